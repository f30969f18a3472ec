// Stand-in of the hypervisor's "lspci": "-p" lists one line per PCI function with its driver and
// adapter name, "-d" dumps each function's configuration space.
#include "emu_store.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace nvmeemu;

namespace {

struct Fn {
    std::string bdf, ids, driver, adapter;
    std::vector<uint8_t> config;
};

std::vector<Fn> functions(const Store &s) {
    std::vector<Fn> out;
    Section bridge;
    bridge.set("vid", "0x8086");
    bridge.set("did", "0x2f00");
    bridge.set("ssvid", "0x1028");
    bridge.set("ssid", "0x0600");
    bridge.set("nopcie", "1");
    out.push_back({"0000:00:00.0", "8086:2f00 1028:0600 255/   /     ", "", "", configSpace(bridge)});
    Section nic;
    nic.set("vid", "0x14e4");
    nic.set("did", "0x165f");
    nic.set("ssvid", "0x1028");
    nic.set("ssid", "0x1f5b");
    out.push_back({"0000:02:00.0", "14e4:165f 1028:1f5b 15/ / A V", "ntg3", "vmnic0", configSpace(nic)});
    for (const Section &d : s.drives) {
        if (d.num("unlisted", 0))
            continue;
        char ids[64];
        std::snprintf(ids, sizeof ids, "%04x:%04x %04x:%04x 11/ / A V", unsigned(d.num("vid", 0x8086)),
                      unsigned(d.num("did", 0x0953)), unsigned(d.num("ssvid", 0x8086)),
                      unsigned(d.num("ssid", 0x3702)));
        out.push_back({d.str("bdf", "0000:00:00.0"), ids, d.str("driver", "nvme"), d.str("name"), configSpace(d)});
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 || (std::strcmp(argv[1], "-p") != 0 && std::strcmp(argv[1], "-d") != 0)) {
        std::fprintf(stderr, "usage: lspci -p | -d\n");
        return 1;
    }
    Store s;
    s.load();
    bool dump = argv[1][1] == 'd';
    for (const Fn &f : functions(s)) {
        if (!dump) {
            std::string line = f.bdf + " " + f.ids;
            if (!f.driver.empty())
                line += " " + f.driver + " " + f.adapter;
            std::printf("%s\n", line.c_str());
            continue;
        }
        std::printf("%s %s\n", f.bdf.c_str(), f.adapter.empty() ? "Host bridge" : f.adapter.c_str());
        for (unsigned row = 0; row < 16; row++) {
            std::printf("%02x:", row * 16);
            for (unsigned i = 0; i < 16; i++)
                std::printf(" %02x", f.config[row * 16 + i]);
            std::printf("\n");
        }
        std::printf("\n");
    }
    return 0;
}
