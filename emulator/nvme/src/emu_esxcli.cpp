// Stand-in of the hypervisor's "esxcli", answering "software vib list" only.
#include "emu_store.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

using namespace nvmeemu;

int main(int argc, char **argv) {
    if (argc != 4 || std::strcmp(argv[1], "software") != 0 || std::strcmp(argv[2], "vib") != 0 ||
        std::strcmp(argv[3], "list") != 0) {
        std::fprintf(stderr, "Error: Unknown command or namespace\n");
        return 1;
    }
    Store s;
    s.load();
    const char *row = "%-30s %-38s %-7s %-17s %s\n";
    std::printf(row, "Name", "Version", "Vendor", "Acceptance Level", "Install Date");
    std::printf(row, "------------------------------", "--------------------------------------", "-------",
                "-----------------", "------------");
    std::printf(row, "ata-pata-amd", "0.3.10-3vmw.600.0.0.2494585", "VMware", "VMwareCertified", "2017-04-01");
    std::printf(row, "nvme-pcie", "1.2.3.11-1vmw.670.3.73.14320388", "VMW", "VMwareCertified", "2019-08-13");
    std::set<std::string> seen;
    for (const Section &d : s.drives) {
        std::string drv = d.str("driver", "nvme");
        if (!seen.insert(drv).second)
            continue;
        std::string ver = d.str("driverversion", "1.2.2.28-1vmw.600.0.0.2494585");
        std::printf(row, drv.c_str(), ver.c_str(), "VMware", "VMwareCertified", "2017-04-01");
    }
    std::printf(row, "vsan", "6.0.0-2.34.3563498", "VMware", "VMwareCertified", "2017-04-01");
    return 0;
}
