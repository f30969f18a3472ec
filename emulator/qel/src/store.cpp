// State directory, locked transactions, value notation, faults.
#include "qel_emulator.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qelemu {

namespace {

// flock() keeps processes apart but not threads here, as they share one open lock file and a
// second flock() on it succeeds at once. Held from the constructor of a Session to its destructor;
// the mutex is not recursive, so a second Session in the same thread would hang.
std::mutex g_processLock; // threads of one process take turns as well
pid_t g_runMarked = 0;    // the journal names each process once

std::string ProgramName() {
    std::string name;
    FILE *f = fopen("/proc/self/comm", "r");
    if (f) {
        char buf[64] = {};
        if (fgets(buf, sizeof buf, f))
            name = buf;
        fclose(f);
    }
    while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
        name.pop_back();
    return name.empty() ? "?" : name;
}

// Creates each leading part in turn: "/var", "/var/lib", then the whole path. A part that exists
// is accepted even when it is not a directory; the stat at the end settles that for the whole.
bool MakeDirs(const std::string &path) {
    if (path.empty())
        return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = path.find('/', pos + 1);
        cur = path.substr(0, next);
        if (!cur.empty() && cur != "/") {
            if (mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
        pos = next;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadAll(int fd, std::string &out) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void ParseState(const std::string &text, std::map<std::string, std::string> &kv) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The first " = " splits the line, so a value may contain that text but a key may not: "a
        // = b = c" gives key a, value "b = c". A repeated key takes its last value.
        size_t eq = line.find(" = ");
        if (eq == std::string::npos) {
            // "key =" with an empty value
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, " =") == 0)
                kv[line.substr(0, line.size() - 2)] = "";
            continue;
        }
        kv[line.substr(0, eq)] = line.substr(eq + 3);
    }
}

} // namespace

std::string StateDir() {
    const char *env = getenv("QEL_EMULATOR_STATE");
    if (env && *env)
        return env;
    return "/var/lib/qel-emulator";
}

// ---- notation ----

std::string Hex(const uint8_t *p, size_t n) {
    // Lowercase is part of the stored format: CheckSecret compares this text with the saved hash,
    // so uppercase digits would make existing secrets fail.
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[p[i] >> 4]);
        s.push_back(digits[p[i] & 15]);
    }
    return s;
}

std::string Hex(const Bytes &b) {
    return Hex(b.data(), b.size());
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHex(const std::string &text, Bytes &out) {
    out.clear();
    // high holds a first digit that waits for its partner, -1 when none does. Separators may stand
    // anywhere, even inside a pair, and an odd count fails: "0a:1B" gives two bytes, "abc" returns
    // false with AB already in out.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == ':' || c == '\t')
            continue;
        int d = HexDigit(c);
        if (d < 0)
            return false;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    return high < 0;
}

std::string Escape(const std::string &raw) {
    std::string s;
    for (unsigned char c : raw) {
        // Keeps any value on one printable line of the state file. The percent sign is escaped as
        // well, or Unescape could not tell it from an escape: "5%" and a newline become "5%25%0A".
        if (c < 0x20 || c >= 0x7F || c == '%') {
            char buf[4];
            snprintf(buf, sizeof buf, "%%%02X", c);
            s += buf;
        } else {
            s.push_back(static_cast<char>(c));
        }
    }
    return s;
}

std::string Unescape(const std::string &esc) {
    std::string s;
    for (size_t i = 0; i < esc.size(); ++i) {
        if (esc[i] == '%' && i + 2 < esc.size()) {
            int h = HexDigit(esc[i + 1]), l = HexDigit(esc[i + 2]);
            if (h >= 0 && l >= 0) {
                s.push_back(static_cast<char>(h << 4 | l));
                i += 2;
                continue;
            }
        }
        s.push_back(esc[i]);
    }
    return s;
}

bool ParseNumber(const std::string &text, uint64_t &out) {
    if (text.empty())
        return false;
    const char *p = text.c_str();
    int base = 10;
    if (text.size() > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (*p == '\0')
        return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long v = strtoull(p, &end, base);
    // strtoull() skips leading blanks and accepts a sign, turning "-1" into the largest value,
    // hence the tests on the first character. errno catches overflow and *end any text after the
    // number. out is written only on success.
    if (errno != 0 || *end != '\0' || *p == '-' || *p == '+' || *p == ' ')
        return false;
    out = v;
    return true;
}

uint32_t NowSeconds() {
    return static_cast<uint32_t>(time(nullptr));
}

// Passwords are kept as a salted SHA-256, never as the password itself.
std::string HashSecret(const Bytes &secret) {
    uint8_t salt[8];
    if (RAND_bytes(salt, sizeof salt) != 1)
        memset(salt, 0x5A, sizeof salt);
    Bytes in(salt, salt + sizeof salt);
    in.insert(in.end(), secret.begin(), secret.end());
    uint8_t md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    EVP_Digest(in.data(), in.size(), md, &mdLen, EVP_sha256(), nullptr);
    return "sha256:" + Hex(salt, sizeof salt) + ":" + Hex(md, mdLen);
}

bool CheckSecret(const std::string &stored, const Bytes &secret) {
    // The text has the form "sha256:SALT:HASH", and 7 is the length of the prefix. The saved salt
    // goes in front of the given secret, in the order HashSecret uses; anything in another form is
    // refused rather than compared as plain text.
    if (stored.rfind("sha256:", 0) != 0)
        return false;
    size_t colon = stored.find(':', 7);
    if (colon == std::string::npos)
        return false;
    Bytes salt;
    if (!ParseHex(stored.substr(7, colon - 7), salt))
        return false;
    Bytes in = salt;
    in.insert(in.end(), secret.begin(), secret.end());
    uint8_t md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    EVP_Digest(in.data(), in.size(), md, &mdLen, EVP_sha256(), nullptr);
    return stored.substr(colon + 1) == Hex(md, mdLen);
}

// ---- store ----

std::string Store::get(const std::string &key, const std::string &def) const {
    auto it = kv.find(key);
    return it == kv.end() ? def : it->second;
}

void Store::set(const std::string &key, const std::string &value) {
    // Writing the value already there does not mark the store dirty, and so spares commit() a new
    // state file.
    auto it = kv.find(key);
    if (it != kv.end() && it->second == value)
        return;
    kv[key] = value;
    dirty = true;
}

void Store::erase(const std::string &key) {
    if (kv.erase(key))
        dirty = true;
}

void Store::erasePrefix(const std::string &prefix) {
    // The keys are collected first, as erasing while walking the map would invalidate the iterator
    // in use.
    for (const auto &k : keysWithPrefix(prefix))
        erase(k);
}

std::vector<std::string> Store::keysWithPrefix(const std::string &prefix) const {
    std::vector<std::string> keys;
    // Sorted keys with a common prefix stand together, so the walk starts at the first and stops
    // at the first other key. The order is that of text: "sd.part.10." comes before "sd.part.2.".
    for (auto it = kv.lower_bound(prefix); it != kv.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        keys.push_back(it->first);
    return keys;
}

uint32_t Store::num(const std::string &key, uint32_t def) const {
    auto it = kv.find(key);
    uint64_t v = 0;
    if (it == kv.end() || !ParseNumber(it->second, v))
        return def;
    return static_cast<uint32_t>(v);
}

void Store::setNum(const std::string &key, uint32_t value) {
    set(key, std::to_string(value));
}

Bytes Store::bytes(const std::string &key) const {
    Bytes b;
    auto it = kv.find(key);
    // ParseHex may leave the bytes before a bad digit in b, so a failure has to clear them.
    if (it == kv.end() || !ParseHex(it->second, b))
        b.clear();
    return b;
}

void Store::setBytes(const std::string &key, const Bytes &value) {
    set(key, Hex(value));
}

std::string Store::text(const std::string &key, const std::string &def) const {
    auto it = kv.find(key);
    return it == kv.end() ? def : Unescape(it->second);
}

void Store::setText(const std::string &key, const std::string &value) {
    set(key, Escape(value));
}

std::vector<std::string> RecordKeys(const Store &s, const std::string &kind) {
    std::vector<std::string> keys;
    for (const auto &k : s.keysWithPrefix(kind + ".")) {
        std::string rest = k.substr(kind.size() + 1);
        if (rest.size() == 5 && rest.find_first_not_of("0123456789") == std::string::npos)
            keys.push_back(k);
    }
    return keys;
}

bool IsSecretKey(const std::string &key) {
    return key.rfind("kg.", 0) == 0 || key.find("Password") != std::string::npos || key == "blob.22.7" ||
           key == "blob.22.9" || (key.rfind("user.", 0) == 0 && key.find(".password") != std::string::npos);
}

// ---- session ----

namespace {

// What identifies one version of the state file: a commit renames a new file over it, an edit
// changes its times.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const FileId &) const = default;
};

FileId IdOf(const struct stat &st) {
    FileId id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    id.ctimeSec = st.st_ctim.tv_sec;
    id.ctimeNsec = st.st_ctim.tv_nsec;
    return id;
}

// The state as this process last read or wrote it.  It is used again while the file keeps its
// identity and times and the lock file's commit count is unchanged (the count tells apart two
// commits that the file system's clock cannot).  Guarded by g_processLock.
struct StateCache {
    // False before the first read, while the defaults are not yet written and after a failed
    // write, so that the next Session goes to the file. Sessions work directly on the store below,
    // without a copy.
    bool valid = false;
    std::string dir;
    FileId id;
    uint64_t commits = 0;
    Store store;
};
StateCache g_cache;

// The commit count: 8 bytes, little-endian, at the start of the lock file (missing: 0).
uint64_t ReadCommits(int lockFd) {
    uint8_t b[8] = {};
    // A new lock file is empty, so the short read gives 0. The loop goes from the last byte to the
    // first: 2C 01 and six zeros give 0x012C = 300.
    if (pread(lockFd, b, sizeof b, 0) != static_cast<ssize_t>(sizeof b))
        return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

void WriteCommits(int lockFd, uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
    if (pwrite(lockFd, b, sizeof b, 0) != static_cast<ssize_t>(sizeof b))
        g_cache.valid = false; // others may not see this commit: read the file again next time
}

bool DirExists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The lock and journal files stay open from one call to the next while they are
// the files of the state directory (a child process opens its own: a shared
// lock description would not keep parent and child apart).  Guarded by
// g_processLock.
struct OpenFiles {
    std::string dir;
    pid_t pid = 0;
    int dirFd = -1; // the state directory: its files are looked up from here
    int lockFd = -1;
    int journalFd = -1;
    uint64_t journalCommits = 0; // the commit count when the journal's identity was last checked
    uint64_t journalSize = 0;    // its size then, and what this process has written since
};
OpenFiles g_files;

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The process ID, kept current in a child by the fork handler.
pid_t g_pid = 0;
pid_t ProcessId() {
    // Registers the handler once, on first use. In a child the handler sets g_pid anew, which lets
    // LockFile and CloseFiles notice the descriptors taken over from the parent.
    static const bool registered = [] {
        pthread_atfork(nullptr, nullptr, [] { g_pid = getpid(); });
        g_pid = getpid();
        return true;
    }();
    (void)registered;
    return g_pid;
}

void CloseFiles() {
    if (g_files.pid == ProcessId()) {
        if (g_files.dirFd >= 0)
            close(g_files.dirFd);
        if (g_files.lockFd >= 0)
            close(g_files.lockFd);
        if (g_files.journalFd >= 0)
            close(g_files.journalFd);
    }
    g_files = OpenFiles{};
}

// True when the open lock file is no longer the directory's (removed with its directory).
bool LockFileGone() {
    struct stat st;
    // A link count of 0 means the open file has no name left; a lock on it would not shut out a
    // process that opens the new file.
    return g_files.lockFd < 0 || fstat(g_files.lockFd, &st) != 0 || st.st_nlink == 0;
}

// The lock file of dir, opened once per process (again after LockFileGone).
int LockFile(const std::string &dir, pid_t pid, std::string &error) {
    const std::string lockPath = dir + "/lock";
    if (g_files.lockFd >= 0 && g_files.dir == dir && g_files.pid == pid)
        return g_files.lockFd;
    CloseFiles();
    if (!DirExists(dir) && !MakeDirs(dir)) {
        error = "cannot create state directory " + dir + ": " + strerror(errno);
        return -1;
    }
    // O_PATH is enough, as the descriptor only anchors openat() and fstatat(). The files are then
    // looked up in the directory that holds the lock, even if another takes over its path.
    int dirFd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int fd = dirFd < 0 ? -1 : openat(dirFd, "lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + lockPath + ": " + strerror(errno);
        if (dirFd >= 0)
            close(dirFd);
        return -1;
    }
    g_files.dir = dir;
    g_files.pid = pid;
    g_files.dirFd = dirFd;
    g_files.lockFd = fd;
    return fd;
}

constexpr uint64_t kJournalMax = 8 * 1024 * 1024; // the journal of a long-lived state directory is kept to a few MiB

// The journal, open for appending.  Its identity is checked again whenever the
// commit count moved (a rotation counts as a commit).
int JournalFile(const std::string &dir, int lockFd, uint64_t commits) {
    const std::string path = dir + "/journal";
    struct stat st, own;
    // Another process may have renamed the journal. Device and inode of the name and of the open
    // file must agree, or this process would go on writing to the old one.
    if (g_files.journalFd >= 0 && g_files.journalCommits != commits) {
        if (fstatat(g_files.dirFd, "journal", &st, 0) != 0 || fstat(g_files.journalFd, &own) != 0 ||
            !SameFile(st, own)) {
            close(g_files.journalFd);
            g_files.journalFd = -1;
        } else {
            g_files.journalSize = static_cast<uint64_t>(st.st_size);
            g_files.journalCommits = commits;
        }
    }
    // journalSize covers only what this process has seen, so the real size is asked before
    // rotating. The rename replaces an earlier journal.old, which leaves at most one old journal.
    if (g_files.journalFd >= 0 && g_files.journalSize > kJournalMax &&
        (fstat(g_files.journalFd, &own) != 0 || static_cast<uint64_t>(own.st_size) > kJournalMax)) {
        close(g_files.journalFd);
        g_files.journalFd = -1;
        rename(path.c_str(), (path + ".old").c_str());
        // The new count also makes other processes read the state again, since their cached count
        // no longer matches. g_cache takes the same number, so this process can keep its own.
        g_cache.commits = ReadCommits(lockFd) + 1; // others look at the journal again
        WriteCommits(lockFd, g_cache.commits);
        commits = g_cache.commits;
    }
    if (g_files.journalFd < 0) {
        g_files.journalFd = openat(g_files.dirFd, "journal", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (g_files.journalFd < 0 || fstat(g_files.journalFd, &own) != 0)
            return g_files.journalFd;
        g_files.journalSize = static_cast<uint64_t>(own.st_size);
        g_files.journalCommits = commits;
    }
    return g_files.journalFd;
}

} // namespace

Session::Session() : dir_(StateDir()), store_(&g_cache.store) {
    g_processLock.lock();
    pid_ = ProcessId();
    const std::string path = dir_ + "/state";
    struct stat st;
    int fd = -1;
    // Runs at most twice. While this process waited for the lock, the directory may have been
    // removed; the lock is then on a file nobody else can open by name, so it is given up and
    // LockFile makes the directory again.
    for (int attempt = 0;; ++attempt) {
        fd = LockFile(dir_, pid_, error_);
        if (fd < 0)
            return;
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = "cannot lock " + dir_ + "/lock: " + strerror(errno);
                return;
            }
        }
        commits_ = ReadCommits(fd);
        if (fstatat(g_files.dirFd, "state", &st, 0) == 0) {
            if (g_cache.valid && g_cache.dir == dir_ && g_cache.id == IdOf(st) && g_cache.commits == commits_ &&
                !g_cache.store.dirty) {
                lockFd_ = fd;
                ok_ = true; // unchanged since this process last read or wrote it
                return;
            }
            break;
        }
        if (attempt > 0 || !LockFileGone())
            break;
        flock(fd, LOCK_UN); // the directory was removed (and perhaps made again): start afresh
        CloseFiles();
    }
    lockFd_ = fd;
    const uint64_t commits = commits_;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a file that does not exist leads to the defaults. Any other error ends here, as going
    // on would later replace a state that could not be read.
    if (fd < 0 && errno != ENOENT) {
        error_ = "cannot read " + path + ": " + strerror(errno);
        return;
    }
    if (fd < 0) {
        g_cache.valid = false; // written by the first commit
        g_cache.store.kv = DefaultState();
        g_cache.store.dirty = true;
        ok_ = true;
        return;
    }
    // The identity is taken from the open file before its text. An edit during the read then
    // changes the times after they were noted, and the next Session reads again.
    bool good = fstat(fd, &st) == 0;
    std::string text;
    good = good && ReadAll(fd, text);
    close(fd);
    if (!good) {
        g_cache.valid = false;
        error_ = "cannot read " + path + ": " + strerror(errno);
        return;
    }
    g_cache.store.kv.clear();
    ParseState(text, g_cache.store.kv);
    g_cache.store.dirty = false;
    g_cache.dir = dir_;
    g_cache.id = IdOf(st);
    g_cache.commits = commits;
    g_cache.valid = true;
    ok_ = true;
}

bool Session::commit() {
    if (!ok_)
        return false;
    bool good = true;
    Store &store = *store_;
    if (store.dirty) {
        std::string out = "# emulated controller state; edit with qel-emulator (see qel-emulator --help)\n";
        for (const auto &[k, v] : store.kv)
            out += v.empty() ? k + " =\n" : k + " = " + v + "\n";
        // The order matters: the whole text goes to a temporary file, reaches the disk with
        // fsync() and only then takes the name by rename(), which replaces the old file in one
        // step. A crash on the way leaves the earlier state readable.
        std::string tmp = dir_ + "/state.tmp." + std::to_string(pid_);
        int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || !WriteAll(fd, out) || fsync(fd) != 0) {
            good = false;
        }
        if (fd >= 0 && close(fd) != 0)
            good = false;
        if (good && rename(tmp.c_str(), (dir_ + "/state").c_str()) != 0)
            good = false;
        struct stat st;
        if (!good) {
            unlink(tmp.c_str());
            g_cache.valid = false; // the file keeps the older state: read it again next time
        } else if (stat((dir_ + "/state").c_str(), &st) != 0) {
            g_cache.valid = false;
        } else {
            store.dirty = false;
            g_cache.dir = dir_;
            g_cache.id = IdOf(st);
            g_cache.commits = ReadCommits(lockFd_) + 1;
            g_cache.valid = true;
            // Comes after valid is set, because WriteCommits clears it when the count cannot be
            // written.
            WriteCommits(lockFd_, g_cache.commits);
        }
        store.dirty = false;
    }
    if (!journal_.empty()) {
        std::string out;
        if (g_runMarked != pid_) {
            g_runMarked = pid_;
            out = "# run pid=" + std::to_string(g_runMarked) + " program=" + ProgramName() + "\n";
        }
        for (const auto &l : journal_)
            out += l + "\n";
        // After a state write the cache holds the new count, otherwise commits_ from the start of
        // the session is current. The lines are written even when the state write failed, and the
        // list is then emptied, so a second commit() does not repeat them.
        int fd = JournalFile(dir_, lockFd_, g_cache.valid ? g_cache.commits : commits_);
        if (fd < 0 || !WriteAll(fd, out))
            good = false;
        else
            g_files.journalSize += out.size();
        journal_.clear();
    }
    return good;
}

Session::~Session() {
    if (ok_)
        commit();
    // The file lock goes before the mutex. The other way round, a waiting thread could lock the
    // shared descriptor first, and the LOCK_UN here would then take its lock away.
    if (lockFd_ >= 0)
        flock(lockFd_, LOCK_UN); // the file stays open for the next call
    g_processLock.unlock();
}

void Session::journal(const std::string &line) {
    journal_.push_back(line);
}

// ---- faults: "fault.NNNN = entry kind count value match" ----

static bool ParseFault(const std::string &v, Fault &f) {
    std::istringstream in(v);
    std::string count, value;
    if (!(in >> f.entry >> f.kind >> count >> value))
        return false;
    uint64_t c = 0, val = 0;
    if (!ParseNumber(count, c) || !ParseNumber(value, val))
        return false;
    f.count = static_cast<uint32_t>(c);
    f.value = static_cast<uint32_t>(val);
    in >> f.match;
    if (f.match == "-")
        f.match.clear();
    return true;
}

static std::string FormatFault(const Fault &f) {
    char val[16];
    // Count 2, value 195 and no match end in "2 0xC3 -". The dash holds the place of an empty
    // match, and ParseFault turns it back.
    snprintf(val, sizeof val, "0x%X", f.value);
    return f.entry + " " + f.kind + " " + std::to_string(f.count) + " " + val + " " + (f.match.empty() ? "-" : f.match);
}

std::vector<Fault> ListFaults(const Store &s) {
    std::vector<Fault> out;
    for (const auto &k : s.keysWithPrefix("fault.")) {
        Fault f;
        if (ParseFault(s.get(k), f))
            out.push_back(f);
    }
    return out;
}

void AddFault(Store &s, const Fault &f) {
    // The counter's key lacks the dot of "fault.", so ClearFaults leaves it and numbers are not
    // used again. Six padded digits make the key order the order of adding: 7 becomes
    // "fault.000007".
    uint32_t seq = s.num("faultseq", 0) + 1;
    s.setNum("faultseq", seq);
    char key[32];
    snprintf(key, sizeof key, "fault.%06u", seq);
    s.set(key, FormatFault(f));
}

void ClearFaults(Store &s) {
    s.erasePrefix("fault.");
}

static bool MatchAccepts(const std::string &match, const std::string &subject) {
    if (match.empty())
        return true;
    if (!subject.empty() && subject[0] == '#') { // "#N": a record index or handle, the match names it
        uint64_t want = 0;
        return ParseNumber(match, want) && std::to_string(want) == subject.substr(1);
    }
    // The added dot ends the token: "abc" takes "abc.3" but not "abcd.3".
    if (subject.find('.') != std::string::npos) // "token.index": a token alone takes every index
        return subject == match || subject.rfind(match + ".", 0) == 0;
    std::string m;
    for (char c : match) // hex prefix of the raw request
        if (c != ' ')
            m.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Only the match was put in lower case, so the subject must come with lowercase digits: "30
    // A4" takes a request beginning "30a4".
    return subject.rfind(m, 0) == 0;
}

bool TakeFault(Store &s, const std::string &entry, const std::vector<std::string> &kinds, const std::string &subject,
               Fault &out, const std::function<bool(const Fault &)> &accept) {
    // Faults are tried in key order, and the first that fits entry, kind, match and accept is
    // taken; "*" fits any entry. accept runs last, so it sees only faults that pass the rest. An
    // empty list of kinds takes nothing.
    for (const auto &k : s.keysWithPrefix("fault.")) {
        Fault f;
        if (!ParseFault(s.get(k), f))
            continue;
        if (f.entry != entry && f.entry != "*")
            continue;
        bool kindOk = false;
        for (const auto &kind : kinds)
            kindOk = kindOk || kind == f.kind;
        if (!kindOk || !MatchAccepts(f.match, subject) || (accept && !accept(f)))
            continue;
        out = f;
        // out keeps the count from before. A count of 3 is stored as 2, then 1, then erased, which
        // makes three uses; a count of 0 is never lowered and lasts until the faults are cleared.
        if (f.count == 1) {
            s.erase(k);
        } else if (f.count > 1) {
            --f.count;
            s.set(k, FormatFault(f));
        }
        return true;
    }
    return false;
}

} // namespace qelemu
