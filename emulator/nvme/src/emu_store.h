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

struct Store {
    Section global;
    std::vector<Section> drives;
    std::string dir;

    bool load(); // false without NVME_EMU_DIR or file
    bool save() const;
    Section *bySignature(const std::string &sig);
    void log(const std::string &line) const;
};

std::string signatureOf(const Section &d);
std::vector<std::string> splitList(const std::string &s, char sep);
// "DDDD:BB:DD.F" into bus, device, function.
bool parseBdf(const std::string &s, unsigned &bus, unsigned &dev, unsigned &fn);
// The drive's 256-byte PCI configuration space.
std::vector<uint8_t> configSpace(const Section &d);

} // namespace nvmeemu
