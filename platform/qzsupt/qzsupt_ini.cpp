// Product paths and INI files.
#include "qzsupt.h"
#include "qzsupt_filelock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Product {
    s32 id;
    const char *sid;
    const char *folder;
};

// Product identifiers, their text identifiers and their folders under the install root.
const Product kProducts[] = {
    {-1, "tarv", ""},
    {33, "storage", "storage"},
    {34, "zqvantilecore", "zqvantilecore"},
    {35, "instrumentation", "instrumentation"},
    {44, "hapi", "hapi"},
    {45, "suptlib", "suptlib"},
};

// The products named by the path-warning switch (a comma list of ids) answer 302 with the path filled in.
bool pathWarning(s32 id) {
    const char *list = std::getenv(SM_PATH_WARNING_ENV);
    if (list == nullptr)
        return false;
    std::string text = list;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char *end = nullptr;
        long v = std::strtol(item.c_str(), &end, 10);
        if (!item.empty() && end != nullptr && *end == '\0' && v == id)
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

const Product *findProduct(s32 id) {
    for (const Product &p : kProducts)
        if (p.id == id)
            return &p;
    return nullptr;
}

bool knownPathType(u32 type) {
    return type == SM_PATH_TYPE_INST || type == SM_PATH_TYPE_VDAT || type == SM_PATH_TYPE_PLOG ||
           type == SM_PATH_TYPE_CFGT || type == SM_PATH_TYPE_LOG || type == SM_PATH_TYPE_INI;
}

bool productPath(s32 id, u32 type, std::string &out) {
    const Product *p = findProduct(id);
    if (p == nullptr || !knownPathType(type))
        return false;
    const char *root = std::getenv(SM_INSTALL_ROOT_ENV);
    out = (root != nullptr && *root != '\0') ? root : SM_INSTALL_ROOT_DEFAULT;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (*p->folder != '\0')
        out += std::string("/") + p->folder;
    return true;
}

// ---- INI model: the file as lines, so comments and order survive a rewrite ----

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string raw, name, value;
};

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

Line parseLine(const std::string &raw) {
    Line l;
    l.raw = raw;
    std::string t = trim(raw);
    if (t.empty() || t[0] == ';' || t[0] == '#')
        return l;
    if (t[0] == '[') {
        size_t close = t.find(']');
        if (close != std::string::npos) {
            l.kind = Line::Section;
            l.name = trim(t.substr(1, close - 1));
        }
        return l;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos || eq == 0)
        return l;
    l.kind = Line::Key;
    l.name = trim(t.substr(0, eq));
    l.value = trim(t.substr(eq + 1));
    return l;
}

s32 statusFromErrno(int e) {
    if (e == ENOENT || e == ENOTDIR)
        return SM_STATUS_FILE_NOT_FOUND;
    if (e == EACCES || e == EPERM)
        return SM_STATUS_NO_RIGHTS;
    return SM_STATUS_FAILED;
}

// The flags of every open of an INI file: a FIFO or a device is not waited on while it opens, and is then
// refused by what the opened descriptor is.
const int kIniOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The lines of an open INI file, which must be a regular file.
s32 readIni(int fd, std::vector<Line> &lines) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return SM_STATUS_FAILED;
    std::string text;
    char buf[8192];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SM_STATUS_FAILED;
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(parseLine(text.substr(start, nl - start)));
    if (start < text.size())
        lines.push_back(parseLine(text.substr(start)));
    return 0;
}

s32 loadIni(const char *path, std::vector<Line> &lines) {
    int fd = ::open(path, O_RDONLY | kIniOpenFlags);
    if (fd < 0)
        return statusFromErrno(errno);
    s32 st = readIni(fd, lines);
    ::close(fd);
    return st;
}

bool writeAll(int fd, const std::string &data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes the file `st` describes (the one at `path`, under our lock) so that a failure never leaves it half
// written: a new file next to it is renamed over it, carrying the old file's mode and owner. Only where that
// road is closed by what the file is, not by a failure of the disk, is the file rewritten in place: the new
// file cannot be made (another user's folder), cannot carry the owner (another user's file we may write) or
// cannot replace the file (a mount point of its own). That rewrite first reserves the room it grows by, so that
// a full file system leaves the file as it was. Any other failure leaves the file untouched and answers 11.
s32 saveIni(const std::string &path, const struct stat &st, const std::vector<Line> &lines) {
    std::string data;
    for (const Line &l : lines)
        data += l.raw + "\n";
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0 && errno != EACCES && errno != EPERM)
        return SM_STATUS_FAILED;
    if (fd >= 0) {
        bool inPlace = false;
        bool ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        if (ok && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
            ok = ::fchown(fd, st.st_uid, st.st_gid) == 0;
            inPlace = !ok && errno == EPERM;
        }
        ok = ok && writeAll(fd, data) && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        if (ok) {
            if (::rename(tmp.c_str(), path.c_str()) == 0)
                return 0;
            inPlace = errno == EBUSY;
        }
        ::unlink(tmp.c_str());
        if (!inPlace)
            return SM_STATUS_FAILED;
    }
    int ifd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | kIniOpenFlags);
    if (ifd < 0)
        return statusFromErrno(errno);
    struct stat now {};
    bool ok = ::fstat(ifd, &now) == 0 && sameFile(now, st);
    if (ok && static_cast<off_t>(data.size()) > now.st_size) {
        int r;
        while ((r = ::fallocate(ifd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(data.size()))) != 0 && errno == EINTR) {
        }
        ok = r == 0 || errno == EOPNOTSUPP || errno == ENOSYS; // where nothing can be reserved, as ever
    }
    ok = ok && writeAll(ifd, data) && ::ftruncate(ifd, static_cast<off_t>(data.size())) == 0;
    ok = (::close(ifd) == 0) && ok;
    return ok ? 0 : SM_STATUS_FAILED;
}

// Where a write of `path` goes: the path itself, or the file its links lead to when every link on the way is
// the caller's or root's. Another user's link is refused: it may lead anywhere the caller can write.
s32 writeTarget(const std::string &path, std::string &target) {
    std::string cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = cur; // a file, or nothing yet: the open tells
            return 0;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return SM_STATUS_NO_RIGHTS;
        std::string to(PATH_MAX, '\0');
        ssize_t n = ::readlink(cur.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<size_t>(n) >= to.size())
            return SM_STATUS_FAILED;
        to.resize(static_cast<size_t>(n));
        if (to[0] != '/') {
            size_t slash = cur.rfind('/');
            to = (slash == std::string::npos ? std::string() : cur.substr(0, slash + 1)) + to;
        }
        cur = to;
    }
    return SM_STATUS_FAILED;
}

// One change of an INI file under the file's own lock, so that writers of one file never lose each other's
// changes: open, lock, check that the path still names the opened file (an earlier writer may have renamed
// a new one over it; then again), read, change, write. `change` edits the lines and answers 0 to have them
// written. A missing file is created when `create`; else the answer is 7.
template <class Change> s32 changeIni(const char *path, bool create, Change change) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string target;
        s32 st = writeTarget(path, target);
        if (st != 0)
            return st;
        bool created = false;
        int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | kIniOpenFlags);
        if (fd < 0 && errno == ENOENT && create) {
            fd = ::open(target.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kIniOpenFlags, 0644);
            created = fd >= 0;
        }
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) // made, or made a link, since we looked: look again
                continue;
            return statusFromErrno(errno);
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !qzsuptLockFile(fd, LOCK_EX)) {
            ::close(fd);
            return SM_STATUS_FAILED;
        }
        if (::lstat(target.c_str(), &named) != 0 || !sameFile(named, opened)) {
            ::close(fd);
            continue;
        }
        std::vector<Line> lines;
        st = readIni(fd, lines);
        if (st == 0)
            st = change(lines);
        if (st == 0)
            st = saveIni(target, opened, lines);
        if (st != 0 && created && ::lstat(target.c_str(), &named) == 0 && sameFile(named, opened))
            ::unlink(target.c_str());
        ::close(fd);
        return st;
    }
    return SM_STATUS_FAILED;
}

// Index of the section's header line, or -1.
long findSection(const std::vector<Line> &lines, const char *section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && strcasecmp(lines[i].name.c_str(), section) == 0)
            return static_cast<long>(i);
    return -1;
}

size_t sectionEnd(const std::vector<Line> &lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Line::Section)
        ++i;
    return i;
}

long findKey(const std::vector<Line> &lines, size_t header, const char *key) {
    size_t end = sectionEnd(lines, header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && strcasecmp(lines[i].name.c_str(), key) == 0)
            return static_cast<long>(i);
    return -1;
}

s32 putList(const std::vector<std::string> &names, void *buffer, u32 *size) {
    size_t need = 1;
    for (const std::string &n : names)
        need += n.size() + 1;
    if (buffer == nullptr || *size < need) {
        *size = static_cast<u32>(need);
        return SM_STATUS_BUF_TOO_SMALL;
    }
    char *p = static_cast<char *>(buffer);
    for (const std::string &n : names) {
        std::memcpy(p, n.c_str(), n.size() + 1);
        p += n.size() + 1;
    }
    *p = '\0';
    *size = static_cast<u32>(need);
    return 0;
}

s32 putTyped(const std::string &text, u32 type, void *buffer, u32 *size) {
    if (type == SM_INI_TYPE_TEXT) {
        size_t need = text.size() + 1;
        if (buffer == nullptr || *size < need) {
            *size = static_cast<u32>(need);
            return SM_STATUS_BUF_TOO_SMALL;
        }
        std::memcpy(buffer, text.c_str(), need);
        *size = static_cast<u32>(need);
        return 0;
    }
    u32 vt;
    switch (type) {
    case SM_INI_TYPE_BOOLN:
        vt = SM_VT_BOOLN;
        break;
    case SM_INI_TYPE_U32:
        vt = SM_VT_U32;
        break;
    case SM_INI_TYPE_S32:
        vt = SM_VT_S32;
        break;
    default:
        return SM_STATUS_BAD_VALUE;
    }
    u32 need = vt == SM_VT_BOOLN ? 2 : 4;
    if (buffer == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    u32 sz = *size;
    std::string t = text;
    if (vt == SM_VT_BOOLN) {
        if (strcasecmp(t.c_str(), "yes") == 0 || strcasecmp(t.c_str(), "on") == 0)
            t = "1";
        else if (strcasecmp(t.c_str(), "no") == 0 || strcasecmp(t.c_str(), "off") == 0)
            t = "0";
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        vt |= SM_VT_MOD_HEX;
    }
    s32 st = SMXLTUTF8ToTypeValue(t.c_str(), buffer, &sz, vt);
    if (st != 0)
        return SM_STATUS_BAD_VALUE;
    *size = sz;
    return 0;
}

bool formatValue(u32 type, const void *value, u32 size, std::string &out) {
    const char *p = static_cast<const char *>(value);
    switch (type) {
    case SM_INI_TYPE_TEXT: {
        size_t n = 0;
        while (n < size && p[n] != '\0')
            ++n;
        out.assign(p, n);
        return true;
    }
    case SM_INI_TYPE_BOOLN: {
        if (size < 2)
            return false;
        u16 b;
        std::memcpy(&b, p, 2);
        out = b ? "true" : "false";
        return true;
    }
    case SM_INI_TYPE_U32: {
        if (size < 4)
            return false;
        u32 v;
        std::memcpy(&v, p, 4);
        out = std::to_string(v);
        return true;
    }
    case SM_INI_TYPE_S32: {
        if (size < 4)
            return false;
        s32 v;
        std::memcpy(&v, p, 4);
        out = std::to_string(v);
        return true;
    }
    default:
        return false;
    }
}

// A line break in a name or value would let the text add sections and keys of its own.
bool safeText(const std::string &s) {
    return s.find_first_of("\r\n") == std::string::npos;
}

} // namespace

extern "C" {

char *SMMakePathFileNameByPIDAndType(s32 productId, u32 type, const char *subFolder, const char *fileName) {
    std::string path;
    if (fileName == nullptr || *fileName == '\0' || !productPath(productId, type, path))
        return nullptr;
    if (subFolder != nullptr && *subFolder != '\0')
        path += std::string("/") + subFolder;
    path += std::string("/") + fileName;
    return SMUTF8Strdup(path.c_str());
}

s32 SMGetPathByProductIDandType(s32 productId, u32 type, char *buffer, u32 *size) {
    if (size == nullptr)
        return SM_STATUS_BAD_VALUE;
    std::string path;
    if (!productPath(productId, type, path))
        return SM_STATUS_FAILED;
    u32 need = static_cast<u32>(path.size() + 1);
    if (buffer == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(buffer, path.c_str(), need);
    *size = need;
    return pathWarning(productId) ? SM_STATUS_PATH_WARNING : 0;
}

const char *SMProductIDToSID(s32 productId) {
    const Product *p = findProduct(productId);
    return p ? p->sid : nullptr;
}

s32 SMProductSIDToID(const char *sid) {
    if (sid == nullptr)
        return SM_PRODUCT_ID_NONE;
    for (const Product &p : kProducts)
        if (strcasecmp(p.sid, sid) == 0)
            return p.id;
    return SM_PRODUCT_ID_NONE;
}

s32 SMReadINIPathFileValue(const char *section, const char *key, u32 type, void *buffer, u32 *size,
                           const void *defaultValue, u32 defaultSize, const char *path, s32) {
    if (path == nullptr || size == nullptr)
        return SM_STATUS_BAD_VALUE;
    std::vector<Line> lines;
    s32 st = loadIni(path, lines);
    if (st == SM_STATUS_FILE_NOT_FOUND)
        return SM_STATUS_INI_NOT_FOUND; // every read of a missing file
    if (st != 0)
        return st;
    if (section == nullptr) {
        std::vector<std::string> names;
        for (const Line &l : lines)
            if (l.kind == Line::Section)
                names.push_back(l.name);
        if (names.empty())
            return SM_STATUS_INI_NO_SECTIONS;
        return putList(names, buffer, size);
    }
    long h = findSection(lines, section);
    if (h < 0) // the key list of a missing section, or a value of it
        return key == nullptr ? SM_STATUS_INI_NO_SECTIONS : SM_STATUS_INI_NOT_FOUND;
    if (key == nullptr) {
        std::vector<std::string> names;
        size_t end = sectionEnd(lines, static_cast<size_t>(h));
        for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i)
            if (lines[i].kind == Line::Key)
                names.push_back(lines[i].name);
        if (names.empty())
            return SM_STATUS_INI_EMPTY_SECTION;
        return putList(names, buffer, size);
    }
    long k = findKey(lines, static_cast<size_t>(h), key);
    if (k < 0) {
        if (defaultValue == nullptr)
            return SM_STATUS_INI_KEY_NOT_FOUND;
        if (buffer == nullptr || *size < defaultSize) {
            *size = defaultSize;
            return SM_STATUS_BUF_TOO_SMALL;
        }
        std::memcpy(buffer, defaultValue, defaultSize);
        *size = defaultSize;
        return SM_STATUS_INI_KEY_NOT_FOUND; // the default is copied, the key still reported missing
    }
    return putTyped(lines[static_cast<size_t>(k)].value, type, buffer, size);
}

s32 SMWriteINIPathFileValue(const char *section, const char *key, u32 type, const void *value, u32 size,
                            const char *path, s32) {
    if (path == nullptr || section == nullptr || *section == '\0')
        return SM_STATUS_BAD_VALUE;
    std::string sec = section;
    if (!safeText(sec) || sec.find(']') != std::string::npos || trim(sec) != sec)
        return SM_STATUS_BAD_VALUE;
    if (key != nullptr) {
        std::string k = key;
        if (k.empty() || !safeText(k) || k.find('=') != std::string::npos || trim(k) != k || k[0] == '[' ||
            k[0] == ';' || k[0] == '#')
            return SM_STATUS_BAD_VALUE;
    }
    bool removing = key == nullptr || value == nullptr;
    Line nl;
    std::string text;
    if (!removing) {
        if (!formatValue(type, value, size, text) || !safeText(text))
            return SM_STATUS_BAD_VALUE;
        nl.kind = Line::Key;
        nl.name = key;
        nl.value = trim(text);
        nl.raw = nl.name + "=" + text;
    }
    s32 st = changeIni(path, !removing, [&](std::vector<Line> &lines) -> s32 {
        long h = findSection(lines, section);
        if (key == nullptr) {
            if (h < 0)
                return SM_STATUS_INI_NOTHING_REMOVED;
            size_t end = sectionEnd(lines, static_cast<size_t>(h));
            lines.erase(lines.begin() + h, lines.begin() + static_cast<long>(end));
            return 0;
        }
        if (value == nullptr) {
            long k = h < 0 ? -1 : findKey(lines, static_cast<size_t>(h), key);
            if (k < 0)
                return SM_STATUS_INI_NOTHING_REMOVED;
            lines.erase(lines.begin() + k);
            return 0;
        }
        if (h < 0) {
            if (!lines.empty() && !trim(lines.back().raw).empty()) {
                lines.push_back(Line{});
            }
            Line hl;
            hl.kind = Line::Section;
            hl.name = section;
            hl.raw = "[" + sec + "]";
            lines.push_back(hl);
            lines.push_back(nl);
            return 0;
        }
        long k = findKey(lines, static_cast<size_t>(h), key);
        if (k >= 0) {
            nl.name = lines[static_cast<size_t>(k)].name;
            nl.raw = nl.name + "=" + text;
            lines[static_cast<size_t>(k)] = nl;
        } else {
            // append after the section's last key, ahead of trailing blank lines and comments
            size_t end = sectionEnd(lines, static_cast<size_t>(h));
            size_t at = static_cast<size_t>(h) + 1;
            for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i)
                if (lines[i].kind == Line::Key)
                    at = i + 1;
            lines.insert(lines.begin() + static_cast<long>(at), nl);
        }
        return 0;
    });
    if (st == SM_STATUS_FILE_NOT_FOUND && removing)
        return SM_STATUS_INI_NOTHING_REMOVED;
    return st;
}

} // extern "C"
