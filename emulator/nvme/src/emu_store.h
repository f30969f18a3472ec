// Text store of the emulated drives: "[drive]" sections of key=value lines.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nvmeemu {

struct Section {
    std::vector<std::pair<std::string, std::string>> keys;

    const std::string *find(const std::string &key) const;
    std::string str(const std::string &key, const std::string &def = "") const;
    uint64_t num(const std::string &key, uint64_t def = 0) const;
    std::vector<std::string> all(const std::string &key) const;
    void set(const std::string &key, const std::string &value);
};

// What identifies one version of drives.conf on disk.
struct FileId {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const FileId &) const = default;
};

struct Store {
    Section global;
    std::vector<Section> drives;
    std::string dir;
    FileId id;          // drives.conf as last read or written by this process
    bool dirty = false; // changes not yet written (the download progress)

private:
    mutable int logFd_ = -1; // commands.log, opened again once removed
    int imageFd_ = -1;
    std::string imagePath_;

public:
    Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    ~Store();

    bool load(); // false without NVME_EMU_DIR or file
    bool save();
    Section *bySignature(const std::string &sig);
    void log(const std::string &line) const;
    // Writes bytes of a drive's downloaded image file at an offset (the file stays open).
    void writeImage(const std::string &path, uint64_t offset, const uint8_t *data, size_t length);
    // Closes the image file kept open for writing (before it is read or removed).
    void closeImage();

    // The drives of NVME_EMU_DIR as this process holds them: read once, and read again only when
    // drives.conf changed on disk (a new identity, size or time) or the folder setting changed;
    // unsaved changes are written when the process ends.  nullptr without NVME_EMU_DIR or file.
    static Store *current();
};

std::string signatureOf(const Section &d);
std::vector<std::string> splitList(const std::string &s, char sep);
// "DDDD:BB:DD.F" into bus, device, function.
bool parseBdf(const std::string &s, unsigned &bus, unsigned &dev, unsigned &fn);
// The drive's 256-byte PCI configuration space.
std::vector<uint8_t> configSpace(const Section &d);

} // namespace nvmeemu
