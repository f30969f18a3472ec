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
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qelemu {

namespace {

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

bool ReadFile(const std::string &path, std::string &out, bool &exists) {
    exists = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    exists = true;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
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
    for (const auto &k : keysWithPrefix(prefix))
        erase(k);
}

std::vector<std::string> Store::keysWithPrefix(const std::string &prefix) const {
    std::vector<std::string> keys;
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
    return key.rfind("kg.", 0) == 0 || key.find("Password") != std::string::npos ||
           (key.rfind("user.", 0) == 0 && key.find(".password") != std::string::npos);
}

// ---- session ----

Session::Session() : dir_(StateDir()) {
    g_processLock.lock();
    if (!MakeDirs(dir_)) {
        error_ = "cannot create state directory " + dir_ + ": " + strerror(errno);
        return;
    }
    std::string lockPath = dir_ + "/lock";
    lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        error_ = "cannot open " + lockPath + ": " + strerror(errno);
        return;
    }
    while (flock(lockFd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error_ = "cannot lock " + lockPath + ": " + strerror(errno);
            return;
        }
    }
    std::string text;
    bool exists = false;
    if (!ReadFile(dir_ + "/state", text, exists)) {
        error_ = "cannot read " + dir_ + "/state: " + strerror(errno);
        return;
    }
    if (exists) {
        ParseState(text, store_.kv);
    } else {
        store_.kv = DefaultState();
        store_.dirty = true;
    }
    ok_ = true;
}

bool Session::commit() {
    if (!ok_)
        return false;
    bool good = true;
    if (store_.dirty) {
        std::string out = "# emulated controller state; edit with qel-emulator (see qel-emulator --help)\n";
        for (const auto &[k, v] : store_.kv)
            out += v.empty() ? k + " =\n" : k + " = " + v + "\n";
        std::string tmp = dir_ + "/state.tmp." + std::to_string(getpid());
        int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || !WriteAll(fd, out) || fsync(fd) != 0) {
            good = false;
        }
        if (fd >= 0 && close(fd) != 0)
            good = false;
        if (good && rename(tmp.c_str(), (dir_ + "/state").c_str()) != 0)
            good = false;
        if (!good)
            unlink(tmp.c_str());
        else
            store_.dirty = false;
    }
    if (!journal_.empty()) {
        // the journal of a long-lived state directory is kept to a few MiB
        std::string path = dir_ + "/journal";
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && st.st_size > 8 * 1024 * 1024)
            rename(path.c_str(), (path + ".old").c_str());
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        std::string out;
        if (g_runMarked != getpid()) {
            g_runMarked = getpid();
            out = "# run pid=" + std::to_string(g_runMarked) + " program=" + ProgramName() + "\n";
        }
        for (const auto &l : journal_)
            out += l + "\n";
        if (fd < 0 || !WriteAll(fd, out))
            good = false;
        if (fd >= 0)
            close(fd);
        journal_.clear();
    }
    return good;
}

Session::~Session() {
    if (ok_)
        commit();
    if (lockFd_ >= 0) {
        flock(lockFd_, LOCK_UN);
        close(lockFd_);
    }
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
    if (subject.find('.') != std::string::npos) // "token.index": a token alone takes every index
        return subject == match || subject.rfind(match + ".", 0) == 0;
    std::string m;
    for (char c : match) // hex prefix of the raw request
        if (c != ' ')
            m.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return subject.rfind(m, 0) == 0;
}

bool TakeFault(Store &s, const std::string &entry, const std::vector<std::string> &kinds, const std::string &subject,
               Fault &out, const std::function<bool(const Fault &)> &accept) {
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
