#include "emu_store.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace nvmeemu {

const std::string *Section::find(const std::string &key) const {
    for (const auto &kv : keys)
        if (kv.first == key)
            return &kv.second;
    return nullptr;
}

std::string Section::str(const std::string &key, const std::string &def) const {
    const std::string *v = find(key);
    return v ? *v : def;
}

uint64_t Section::num(const std::string &key, uint64_t def) const {
    const std::string *v = find(key);
    if (!v || v->empty())
        return def;
    return std::strtoull(v->c_str(), nullptr, 0);
}

std::vector<std::string> Section::all(const std::string &key) const {
    std::vector<std::string> out;
    for (const auto &kv : keys)
        if (kv.first == key)
            out.push_back(kv.second);
    return out;
}

void Section::set(const std::string &key, const std::string &value) {
    for (auto &kv : keys)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    keys.emplace_back(key, value);
}

static std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

static bool fileId(const std::string &path, FileId &id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = uint64_t(st.st_size);
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    id.ctimeSec = st.st_ctim.tv_sec;
    id.ctimeNsec = st.st_ctim.tv_nsec;
    return true;
}

bool Store::load() {
    const char *d = std::getenv("NVME_EMU_DIR");
    if (!d || !*d)
        return false;
    dir = d;
    std::ifstream in(dir + "/drives.conf");
    if (!in)
        return false;
    Section *cur = &global;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "[drive]") {
            drives.emplace_back();
            cur = &drives.back();
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        cur->keys.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return true;
}

namespace {
// The process's copy of the drives; written back at exit when a change is still unsaved.
struct Cached {
    std::unique_ptr<Store> store;
    ~Cached() {
        if (store && store->dirty)
            store->save();
    }
};
Cached g_cached;
} // namespace

Store *Store::current() {
    const char *d = std::getenv("NVME_EMU_DIR");
    if (!d || !*d)
        return nullptr;
    FileId now;
    if (!fileId(std::string(d) + "/drives.conf", now))
        return nullptr;
    Store *s = g_cached.store.get();
    if (s && s->dir == d && s->id == now)
        return s;
    if (s && s->dirty && s->dir != d)
        s->save(); // the former folder keeps its drives' state
    auto fresh = std::make_unique<Store>();
    // the identity taken before reading: a change while reading is seen next time
    if (!fresh->load())
        return nullptr;
    fresh->id = now;
    g_cached.store = std::move(fresh);
    return g_cached.store.get();
}

bool Store::save() {
    std::string tmp = dir + "/drives.conf.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            return false;
        for (const auto &kv : global.keys)
            out << kv.first << '=' << kv.second << '\n';
        for (const auto &d : drives) {
            out << "[drive]\n";
            for (const auto &kv : d.keys)
                out << kv.first << '=' << kv.second << '\n';
        }
        if (!out)
            return false;
    }
    if (std::rename(tmp.c_str(), (dir + "/drives.conf").c_str()) != 0)
        return false;
    dirty = false;
    fileId(dir + "/drives.conf", id);
    return true;
}

Section *Store::bySignature(const std::string &sig) {
    for (auto &d : drives)
        if (signatureOf(d) == sig)
            return &d;
    return nullptr;
}

Store::~Store() {
    closeImage();
    if (logFd_ >= 0)
        ::close(logFd_);
}

void Store::log(const std::string &line) const {
    struct stat st;
    if (logFd_ >= 0 && (::fstat(logFd_, &st) != 0 || st.st_nlink == 0)) {
        ::close(logFd_); // removed meanwhile: a new log starts
        logFd_ = -1;
    }
    if (logFd_ < 0)
        logFd_ = ::open((dir + "/commands.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (logFd_ < 0)
        return;
    std::string text = line + '\n';
    ssize_t n = ::write(logFd_, text.data(), text.size());
    (void)n;
}

void Store::writeImage(const std::string &path, uint64_t offset, const uint8_t *data, size_t length) {
    if (imageFd_ >= 0 && imagePath_ != path)
        closeImage();
    if (imageFd_ < 0) {
        imageFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        imagePath_ = path;
    }
    if (imageFd_ < 0)
        return;
    ssize_t n = ::pwrite(imageFd_, data, length, off_t(offset));
    (void)n;
}

void Store::closeImage() {
    if (imageFd_ >= 0)
        ::close(imageFd_);
    imageFd_ = -1;
    imagePath_.clear();
}

std::string signatureOf(const Section &d) {
    return d.str("sig", "nvme_" + d.str("name"));
}

std::vector<std::string> splitList(const std::string &s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep))
        out.push_back(trim(item));
    return out;
}

bool parseBdf(const std::string &s, unsigned &bus, unsigned &dev, unsigned &fn) {
    unsigned dom = 0;
    return std::sscanf(s.c_str(), "%x:%x:%x.%x", &dom, &bus, &dev, &fn) == 4;
}

std::vector<uint8_t> configSpace(const Section &d) {
    std::vector<uint8_t> c(256, 0);
    auto put16 = [&](size_t off, uint64_t v) {
        c[off] = uint8_t(v);
        c[off + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t off, uint64_t v) {
        put16(off, v);
        put16(off + 2, v >> 16);
    };
    put16(0x00, d.num("vid", 0x8086));
    put16(0x02, d.num("did", 0x0953));
    put16(0x04, 0x0406);
    put32(0x08, 0x01080201);
    put16(0x2c, d.num("ssvid", 0x8086));
    put16(0x2e, d.num("ssid", 0x3702));
    // a chain of other capabilities before the PCI Express one
    static const uint8_t others[] = {0x01, 0x05, 0x11, 0x09, 0x09, 0x09, 0x09, 0x09};
    unsigned steps = unsigned(d.num("capsteps", 2));
    if (steps > 8)
        steps = 8;
    c[0x34] = 0x40;
    size_t off = 0x40;
    for (unsigned i = 0; i < steps; i++) {
        c[off] = others[i];
        c[off + 1] = uint8_t(off + 0x10);
        off += 0x10;
    }
    if (d.num("nopcie", 0)) {
        c[off] = 0x09;
        c[off + 1] = 0;
        return c;
    }
    c[off] = 0x10;
    c[off + 1] = 0;
    put16(off + 2, 0x0002);
    put32(off + 4, d.num("devcap", 0x10008fc2));
    put32(off + 12, d.num("linkcap", 0x43));
    put16(off + 18, d.num("linksta", 0x43));
    return c;
}

} // namespace nvmeemu
