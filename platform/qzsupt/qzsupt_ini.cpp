// Product paths and INI files.
#include "qzsupt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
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

s32 loadIni(const char *path, std::vector<Line> &lines) {
    FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return statusFromErrno(errno);
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return SM_STATUS_FAILED;
    }
    std::string cur;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            lines.push_back(parseLine(cur));
            cur.clear();
        } else {
            cur += static_cast<char>(c);
        }
    }
    bool err = std::ferror(f) != 0;
    std::fclose(f);
    if (err)
        return SM_STATUS_FAILED;
    if (!cur.empty())
        lines.push_back(parseLine(cur));
    return 0;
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

// Writes the file so that a failure never leaves it half written: a new file next to it is renamed over
// it, carrying the old file's mode and owner. When the owner cannot be carried over (another user's file
// we may write), the file is rewritten in place so its owner stays.
s32 saveIni(const char *path, const std::vector<Line> &lines) {
    std::string data;
    for (const Line &l : lines)
        data += l.raw + "\n";
    struct stat st {};
    bool exists = ::stat(path, &st) == 0;
    if (exists) {
        std::string tmp = std::string(path) + ".XXXXXX";
        int fd = ::mkstemp(tmp.data());
        if (fd >= 0) {
            bool ok = ::fchmod(fd, st.st_mode & 07777) == 0;
            if (ok && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
                ok = ::fchown(fd, st.st_uid, st.st_gid) == 0;
            ok = ok && writeAll(fd, data) && ::fsync(fd) == 0;
            ok = (::close(fd) == 0) && ok;
            if (ok && ::rename(tmp.c_str(), path) == 0)
                return 0;
            ::unlink(tmp.c_str());
        }
        int ifd = ::open(path, O_WRONLY);
        if (ifd < 0)
            return statusFromErrno(errno);
        bool ok = writeAll(ifd, data) && ::ftruncate(ifd, static_cast<off_t>(data.size())) == 0;
        ok = (::close(ifd) == 0) && ok;
        return ok ? 0 : SM_STATUS_FAILED;
    }
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return statusFromErrno(errno);
    bool ok = writeAll(fd, data);
    ok = (::close(fd) == 0) && ok;
    return ok ? 0 : SM_STATUS_FAILED;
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
    std::vector<Line> lines;
    s32 st = loadIni(path, lines);
    bool removing = key == nullptr || value == nullptr;
    if (st == SM_STATUS_FILE_NOT_FOUND && removing)
        return SM_STATUS_INI_NOTHING_REMOVED;
    if (st != 0 && st != SM_STATUS_FILE_NOT_FOUND)
        return st;
    long h = findSection(lines, section);
    if (key == nullptr) {
        if (h < 0)
            return SM_STATUS_INI_NOTHING_REMOVED;
        size_t end = sectionEnd(lines, static_cast<size_t>(h));
        lines.erase(lines.begin() + h, lines.begin() + static_cast<long>(end));
        return saveIni(path, lines);
    }
    if (value == nullptr) {
        long k = h < 0 ? -1 : findKey(lines, static_cast<size_t>(h), key);
        if (k < 0)
            return SM_STATUS_INI_NOTHING_REMOVED;
        lines.erase(lines.begin() + k);
        return saveIni(path, lines);
    }
    std::string text;
    if (!formatValue(type, value, size, text) || !safeText(text))
        return SM_STATUS_BAD_VALUE;
    Line nl;
    nl.kind = Line::Key;
    nl.name = key;
    nl.value = trim(text);
    nl.raw = nl.name + "=" + text;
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
        return saveIni(path, lines);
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
    return saveIni(path, lines);
}

} // extern "C"
