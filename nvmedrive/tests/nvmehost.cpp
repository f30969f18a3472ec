// A host process for libnvmedrive: loads the library by name, resolves its exported functions and
// runs one operation given on the command line, printing the result code and records. Exits 0
// when the library's calls succeeded (an update also when the drive needs a reset), 1 when one
// failed (named with its result on standard error), 2 for a wrong command line, 3 when the
// library cannot be loaded.
//
//   nvmehost discover | info BB:DD.F | name BB:DD.F | driver BB:DD.F | log BB:DD.F LID
//          | erase BB:DD.F TYPE | shutdown BB:DD.F | update BB:DD.F IMAGE
#include "NVMeZorv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

struct NvmeExports {
    decltype(&::NVMEDiscoverDrives) discover;
    decltype(&::NVMEDeleteDrives) deleteDrives;
    decltype(&::NVMEGetDriverInfo) driverInfo;
    decltype(&::NVMEGetLogPage) getLogPage;
    decltype(&::NVMEDeleteLogPage) deleteLogPage;
    decltype(&::NVMEGetDriveInfo) driveInfo;
    decltype(&::NVMEGetDriveDeviceName) deviceName;
    decltype(&::NVMEEraseDrive) erase;
    decltype(&::NVMEShutdownDrive) shutdown;
    decltype(&::NVMEUpdateFirmware) update;
};

template <typename T> bool Resolve(void *lib, const char *name, T &fn) {
    fn = reinterpret_cast<T>(dlsym(lib, name));
    if (!fn)
        std::fprintf(stderr, "nvmehost: %s not exported\n", name);
    return fn != nullptr;
}

bool ParseBdf(const char *text, _NVME_ZORV_BDF &bdf) {
    unsigned b = 0, d = 0, f = 0;
    char tail = 0;
    if (std::sscanf(text, "%x:%x.%x%c", &b, &d, &f, &tail) != 3 || b > 0xFF || d > 0x1F || f > 7)
        return false;
    bdf = {uint8_t(b), uint8_t(d), uint8_t(f)};
    return true;
}

// A library result that reports a failure: anything but success and the firmware update's
// "committed, the drive needs a reset".
bool Failed(uint32_t rc) {
    return rc != NVME_ZORV_SUCCESS && rc != NVME_ZORV_FW_NEEDS_RESET;
}

// The exit status of a run whose library calls gave these results: 0, or 1 after naming the
// first failing call and its result on standard error.
int Outcome(std::initializer_list<std::pair<const char *, uint32_t>> calls) {
    for (const auto &[name, rc] : calls) {
        if (Failed(rc)) {
            std::fprintf(stderr, "nvmehost: %s failed: result=0x%08X\n", name, rc);
            return 1;
        }
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: nvmehost discover | info|name|driver|shutdown BB:DD.F | log BB:DD.F LID | erase "
                         "BB:DD.F TYPE | update BB:DD.F IMAGE\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return Usage();
    const char *libName = std::getenv("NVMEHOST_LIBRARY");
    void *lib = dlopen(libName && *libName ? libName : "libnvmedrive.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib && !(libName && *libName)) {
        // Under some loaders' interposers the run path of this program is not consulted: look
        // beside it.
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            std::string path(exe, size_t(n));
            path = path.substr(0, path.rfind('/')) + "/../lib/libnvmedrive.so";
            lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    if (!lib) {
        std::fprintf(stderr, "nvmehost: %s\n", dlerror());
        return 3;
    }
    NvmeExports x{};
    bool ok = Resolve(lib, "NVMEDiscoverDrives", x.discover) & Resolve(lib, "NVMEDeleteDrives", x.deleteDrives) &
              Resolve(lib, "NVMEGetDriverInfo", x.driverInfo) & Resolve(lib, "NVMEGetLogPage", x.getLogPage) &
              Resolve(lib, "NVMEDeleteLogPage", x.deleteLogPage) & Resolve(lib, "NVMEGetDriveInfo", x.driveInfo) &
              Resolve(lib, "NVMEGetDriveDeviceName", x.deviceName) & Resolve(lib, "NVMEEraseDrive", x.erase) &
              Resolve(lib, "NVMEShutdownDrive", x.shutdown) & Resolve(lib, "NVMEUpdateFirmware", x.update);
    if (!ok)
        return 3;

    std::string op = argv[1];
    if (op == "discover" && argc == 2) {
        uint32_t count = 0;
        _NVME_ZORV_DEVICE_DISCOVERY_DATA **list = nullptr;
        uint32_t rc = x.discover(&count, &list);
        std::printf("result=0x%08X count=%u\n", rc, count);
        for (uint32_t i = 0; list && i < count; i++) {
            const _NVME_ZORV_DEVICE_DISCOVERY_DATA *d = list[i];
            std::printf("drive bdf=%02x:%02x.%x vid=%04x did=%04x ssvid=%04x ssid=%04x present=%u version=%u.%u "
                        "devcap=0x%08x model='%.40s' serial='%.20s'\n",
                        d->bdf.bus, d->bdf.device, d->bdf.function, d->vendorId, d->deviceId, d->subSystemVendorId,
                        d->subSystemDeviceId, d->present, d->versionMajor, d->versionMinor, d->pcieDevCap,
                        d->modelNumber, d->serialNumber);
        }
        uint32_t del = NVME_ZORV_SUCCESS;
        if (rc == 0 && list) {
            del = x.deleteDrives(count, &list);
            std::printf("deleted=0x%08X list=%s\n", del, list ? "set" : "null");
        }
        std::fflush(stdout);
        return Outcome({{"NVMEDiscoverDrives", rc}, {"NVMEDeleteDrives", del}});
    }
    if (argc < 3)
        return Usage();
    _NVME_ZORV_BDF bdf{};
    if (!ParseBdf(argv[2], bdf))
        return Usage();
    const char *call = nullptr;
    uint32_t rc = NVME_ZORV_SUCCESS, del = NVME_ZORV_SUCCESS;
    if (op == "info" && argc == 3) {
        call = "NVMEGetDriveInfo";
        _NVME_ZORV_DEVICE_INVENTORY_DATA inv{};
        rc = x.driveInfo(&bdf, &inv);
        std::printf("result=0x%08X fr='%.8s' size=%llu linkspeed=%u maxwidth=%u curspeed=%u width=%u formfactor=%u\n",
                    rc, inv.firmwareRevision, static_cast<unsigned long long>(inv.totalSize), inv.supportedLinkSpeed,
                    inv.maxLinkWidth, inv.currentLinkSpeed, inv.negotiatedLinkWidth, inv.formFactor);
    } else if (op == "name" && argc == 3) {
        call = "NVMEGetDriveDeviceName";
        _NVME_ZORV_DEVICE_NAME name{};
        rc = x.deviceName(&bdf, &name);
        std::printf("result=0x%08X name='%.9s'\n", rc, name.deviceName);
    } else if (op == "driver" && argc == 3) {
        call = "NVMEGetDriverInfo";
        _NVME_ZORV_DRIVERINFO info{};
        rc = x.driverInfo(&bdf, &info);
        std::printf("result=0x%08X driver='%.255s' version='%.31s'\n", rc, info.driverName, info.driverVersion);
    } else if (op == "log" && argc == 4) {
        call = "NVMEGetLogPage";
        _NVME_ZORV_LOG_PAGE_BUF page{};
        uint32_t length = 0;
        rc = x.getLogPage(&bdf, uint16_t(std::strtoul(argv[3], nullptr, 0)), &page, &length);
        std::printf("result=0x%08X length=%u page=%s\n", rc, length, page.pLogPage ? "set" : "null");
        if (page.pLogPage) {
            std::printf("data=");
            for (uint32_t i = 0; i < length; i++)
                std::printf("%02x", page.pLogPage[i]);
            std::printf("\n");
            del = x.deleteLogPage(&page);
            std::printf("deleted=0x%08X page=%s\n", del, page.pLogPage ? "set" : "null");
        }
    } else if (op == "erase" && argc == 4) {
        call = "NVMEEraseDrive";
        rc = x.erase(&bdf, uint32_t(std::strtoul(argv[3], nullptr, 0)));
        std::printf("result=0x%08X\n", rc);
    } else if (op == "shutdown" && argc == 3) {
        call = "NVMEShutdownDrive";
        rc = x.shutdown(&bdf);
        std::printf("result=0x%08X\n", rc);
    } else if (op == "update" && argc == 4) {
        call = "NVMEUpdateFirmware";
        rc = x.update(&bdf, argv[3]);
        std::printf("result=0x%08X\n", rc);
    } else {
        return Usage();
    }
    std::fflush(stdout);
    return Outcome({{call, rc}, {"NVMEDeleteLogPage", del}});
}
