// Feeds arbitrary bytes as the output of the host's listing programs ("lspci -p", "lspci -d"
// and "esxcli software vib list") and runs every reader of them: adapter addresses, device
// identifiers, the configuration-space dump and its PCI Express capability, the owning driver.
// The adapter list itself comes from the emulated drives of a sample configuration.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "OSAL/HostCommand.h"
#include "OSAL/VMwareOSAL.h"

namespace {
std::string g_listing;

int FuzzRunner(const std::vector<std::string> &, std::string &out) {
    out = g_listing;
    return nvmeosal::kRunOk;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char dir[] = "/tmp/nvmedrive-fuzz.XXXXXX";
    if (!mkdtemp(dir))
        abort();
    std::string conf = std::string(dir) + "/drives.conf";
    FILE *f = fopen(conf.c_str(), "w");
    if (!f)
        abort();
    fputs("[drive]\nname=vmhba1\nbdf=0000:03:00.0\n\n[drive]\nname=vmhba2\nbdf=0000:04:00.0\n", f);
    fclose(f);
    setenv("NVME_EMU_DIR", dir, 1);
    setenv("NVMEDRIVE_PCICONFIG_DIR", dir, 1);
    nvmeosal::SetProgramRunner(FuzzRunner);
    nvmeosal::SetSleeper([](unsigned) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    g_listing.assign(reinterpret_cast<const char *>(data), size);
    CVMwareOSAL osal;
    std::vector<_NVME_ZORV_BDF> addresses;
    osal.GetAllConnectedNVMeDevices(addresses);
    for (const char *name : {"vmhba1", "vmhba2"}) {
        _NVME_ZORV_BDF bdf{};
        if (osal.FindBDF(name, &bdf) == 0) {
            char found[NVME_ZORV_DEVICE_NAME_LEN + 1] = {};
            osal.GetDeviceName(&bdf, found);
        }
        char deviceId[NVME_ID_TEXT_LEN] = {}, subDeviceId[NVME_ID_TEXT_LEN] = {};
        osal.GetDeviceID(name, deviceId, subDeviceId);
        _NVME_ZORV_DRIVERINFO info{};
        osal.GetDriverInfo(name, &info);
        uint8_t config[NVME_CONFIG_SPACE_LEN] = {};
        osal.ReadPCIecConfigSpaceRegion(name, config);
        if (osal.getPCIeCapabilityBuffer(name) == 0) {
            uint32_t value = 0;
            osal.getPCIeCapPCIexpDevCap(value);
            osal.getPCIeCapSupportedLinkSpeed(value);
            osal.getPCIeCapMaxLinkWidth(value);
            osal.getPCIeCapCurrentLinkSpeed(value);
            osal.getPCIeCapNegotiatedLinkWidth(value);
        }
    }
    return 0;
}
