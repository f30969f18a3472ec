#include "NVMeLibrary.h"

#include "DeviceInterface/NVMeInterface.h"
#include "LogDebug.h"
#include "OSAL/VMwareOSAL.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

namespace {

struct FormFactorEntry {
    uint16_t subDeviceId;
    _NVME_ZORV_DRIVE_FORM_FACTOR formFactor;
};

// The maker's NVMe drive models: eight of form factor 1, three of form factor 2.
const FormFactorEntry kFormFactors[] = {
    {0x1F01, 1}, {0x1F02, 1}, {0x1F03, 1}, {0x1F04, 1}, {0x1F05, 1}, {0x1F06, 1},
    {0x1F07, 1}, {0x1F08, 1}, {0x2F01, 2}, {0x2F02, 2}, {0x2F03, 2},
};

// An opened drive: its OS abstraction, device interface and adapter name.
struct OpenDrive {
    CVMwareOSAL osal;
    CNVMeInterface device;
    char name[NVME_ZORV_DEVICE_NAME_LEN] = {};
    uint32_t result = 0;

    explicit OpenDrive(const _NVME_ZORV_BDF *bdf) {
        osal.GetDeviceName(bdf, name);
        device.InitDevNames();
        result = device.InitHandle(name);
    }
    ~OpenDrive() { device.DeInit(); }
};

} // namespace

uint32_t CNVMeLibrary::MapSubDevIdToFormFactor(const uint16_t &subDeviceId, _NVME_ZORV_DRIVE_FORM_FACTOR &formFactor) {
    for (const FormFactorEntry &e : kFormFactors)
        if (e.subDeviceId == subDeviceId) {
            formFactor = e.formFactor;
            return 0;
        }
    return NVME_ZORV_GENERAL_FAILURE;
}

uint32_t CNVMeLibrary::NVMEDiscoverDrives(uint32_t *count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) {
    if (!count || !list)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    CVMwareOSAL osal;
    CNVMeInterface device;
    std::vector<_NVME_ZORV_BDF> addresses;
    osal.GetAllConnectedNVMeDevices(addresses);
    size_t n = addresses.size();
    // Without the driver's adapter list nothing is known about the drives: that is no empty host.
    if (osal.GetAdapterListResult() != 0)
        return osal.GetAdapterListResult();
    if (n == 0) {
        *count = 0;
        return 0;
    }
    auto **array = new (std::nothrow) _NVME_ZORV_DEVICE_DISCOVERY_DATA *[n]();
    if (!array)
        return NVME_ZORV_NOT_POSSIBLE;
    uint32_t stored = 0;
    uint32_t failure = 0;
    for (const _NVME_ZORV_BDF &bdf : addresses) {
        auto *record = new (std::nothrow) _NVME_ZORV_DEVICE_DISCOVERY_DATA();
        if (!record) {
            failure = NVME_ZORV_ERASE_REFUSED;
            break;
        }
        char name[NVME_ZORV_DEVICE_NAME_LEN] = {};
        osal.GetDeviceName(&bdf, name);
        device.InitDevNames();
        uint32_t rc = device.InitHandle(name);
        if (rc != 0) {
            delete record;
            failure = rc;
            break;
        }
        if (device.GetNvmeDeviceSts(name) == 0) {
            delete record;
            device.DeInit();
            continue;
        }
        _OSV_NVME_COMMAND_SMART_VEC cmd{};
        cmd.commandCode = NVME_CMD_DISCOVERY;
        rc = device.ExecuteCommand(&cmd);
        if (rc != 0) {
            delete record;
            device.DeInit();
            failure = rc;
            break;
        }
        const _NVME_ZORV_DEVICE_DISCOVERY_DATA &d = cmd.discovery;
        record->subSystemVendorId = d.subSystemVendorId;
        record->vendorId = d.vendorId;
        record->versionMinor = d.versionMinor;
        record->versionMajor = d.versionMajor;
        std::memcpy(record->modelNumber, d.modelNumber, sizeof record->modelNumber);
        std::memcpy(record->serialNumber, d.serialNumber, sizeof record->serialNumber);
        record->bdf = bdf;
        record->present = 1;
        try {
            osal.getPCIeCapabilityBuffer(name);
            uint32_t devCap = 0;
            osal.getPCIeCapPCIexpDevCap(devCap);
            record->pcieDevCap = devCap;
            char deviceId[NVME_ID_TEXT_LEN] = {};
            char subDeviceId[NVME_ID_TEXT_LEN] = {};
            osal.GetDeviceID(name, deviceId, subDeviceId);
            record->deviceId = uint16_t(CVMwareOSAL::hex2int(deviceId));
            record->subSystemDeviceId = uint16_t(CVMwareOSAL::hex2int(subDeviceId));
        } catch (const std::exception &) {
            NVME_TRACE("drive %s dropped", name);
            delete record;
            device.DeInit();
            continue;
        }
        array[stored++] = record;
        device.DeInit();
    }
    if (failure != 0) {
        for (uint32_t i = 0; i < stored; i++)
            delete array[i];
        delete[] array;
        *list = nullptr;
        *count = 0;
        return failure;
    }
    *list = array;
    *count = stored;
    return 0;
}

uint32_t CNVMeLibrary::NVMEDeleteDrives(uint32_t count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) {
    if (!list || !*list)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        delete (*list)[i];
        (*list)[i] = nullptr;
    }
    delete[] * list;
    *list = nullptr;
    return 0;
}

uint32_t CNVMeLibrary::NVMEGetDriverInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DRIVERINFO *info) {
    if (!bdf || !info)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    CVMwareOSAL osal;
    char name[NVME_ZORV_DEVICE_NAME_LEN] = {};
    osal.GetDeviceName(bdf, name);
    if (osal.GetDriverInfo(name, info) != 0)
        return GetZorvErrorCode(NVME_ZORV_NOT_POSSIBLE, NVME_ZORV_NOT_POSSIBLE_FLAG);
    return 0;
}

uint32_t CNVMeLibrary::NVMEGetLogPage(const _NVME_ZORV_BDF *bdf, uint16_t logPageId, _NVME_ZORV_LOG_PAGE_BUF *page,
                                      uint32_t *length) {
    if (!bdf || !page || !length)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    OpenDrive drive(bdf);
    if (drive.result != 0)
        return GetZorvErrorCode(NVME_ZORV_NOT_POSSIBLE, NVME_ZORV_NOT_POSSIBLE_FLAG);
    _OSV_NVME_COMMAND_SMART_VEC cmd{};
    cmd.commandCode = NVME_CMD_GET_LOG_PAGE;
    cmd.logPageId = logPageId;
    cmd.logPageNsid = 0;
    uint32_t rc = drive.device.ExecuteCommand(&cmd);
    if (rc != 0) {
        page->pLogPage = nullptr;
        *length = 0;
        return rc;
    }
    page->pLogPage = cmd.logPageData;
    *length = cmd.logPageLength;
    return 0;
}

uint32_t CNVMeLibrary::NVMEDeleteLogPage(_NVME_ZORV_LOG_PAGE_BUF *page) {
    if (!page)
        return 0;
    delete[] page->pLogPage;
    page->pLogPage = nullptr;
    return 0;
}

uint32_t CNVMeLibrary::NVMEGetDriveInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_INVENTORY_DATA *inventory) {
    if (!bdf || !inventory)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    OpenDrive drive(bdf);
    if (drive.result != 0)
        return GetZorvErrorCode(NVME_ZORV_NOT_POSSIBLE, NVME_ZORV_NOT_POSSIBLE_FLAG);
    _OSV_NVME_COMMAND_SMART_VEC cmd{};
    cmd.commandCode = NVME_CMD_INVENTORY;
    uint32_t rc = drive.device.ExecuteCommand(&cmd);
    if (rc != 0)
        return rc;
    std::memcpy(inventory->firmwareRevision, cmd.inventory.firmwareRevision, sizeof inventory->firmwareRevision);
    inventory->totalSize = cmd.inventory.totalSize;
    rc = drive.osal.getPCIeCapabilityBuffer(drive.name);
    if (rc == 0) {
        uint32_t v = 0;
        drive.osal.getPCIeCapSupportedLinkSpeed(v);
        inventory->supportedLinkSpeed = v;
        drive.osal.getPCIeCapMaxLinkWidth(v);
        inventory->maxLinkWidth = v;
        drive.osal.getPCIeCapCurrentLinkSpeed(v);
        inventory->currentLinkSpeed = v;
        drive.osal.getPCIeCapNegotiatedLinkWidth(v);
        inventory->negotiatedLinkWidth = v;
    }
    char deviceId[NVME_ID_TEXT_LEN] = {};
    char subDeviceId[NVME_ID_TEXT_LEN] = {};
    if (drive.osal.GetDeviceID(drive.name, deviceId, subDeviceId) == 0) {
        uint16_t id = uint16_t(CVMwareOSAL::hex2int(subDeviceId));
        _NVME_ZORV_DRIVE_FORM_FACTOR ff = 0;
        if (MapSubDevIdToFormFactor(id, ff) == 0)
            inventory->formFactor = ff;
    }
    return rc;
}

uint32_t CNVMeLibrary::NVMEGetDriveDeviceName(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_NAME *name) {
    if (!bdf || !name)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    CVMwareOSAL osal;
    char found[NVME_ZORV_DEVICE_NAME_LEN] = {};
    uint32_t rc = osal.GetDeviceName(bdf, found);
    std::memcpy(name->deviceName, found, sizeof found);
    return rc;
}

uint32_t CNVMeLibrary::NVMEEraseDrive(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_ERASE_TYPE eraseType) {
    if (!bdf)
        return NVME_ZORV_ERASE_REFUSED;
    if (eraseType != NVME_ZORV_ERASE_CRYPTOGRAPHIC && eraseType != NVME_ZORV_ERASE_USER_DATA)
        return NVME_ZORV_ERASE_REFUSED;
    OpenDrive drive(bdf);
    if (drive.result != 0)
        return NVME_ZORV_ERASE_REFUSED;
    drive.device.GetNvmeDeviceSts(drive.name);
    _OSV_NVME_COMMAND_SMART_VEC cmd{};
    cmd.commandCode = NVME_CMD_SECURE_ERASE;
    cmd.secureEraseSetting = eraseType == NVME_ZORV_ERASE_CRYPTOGRAPHIC ? 2 : 1;
    return drive.device.ExecuteCommand(&cmd);
}

uint32_t CNVMeLibrary::NVMEShutdownDrive(const _NVME_ZORV_BDF *bdf) {
    if (!bdf)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    OpenDrive drive(bdf);
    if (drive.result != 0)
        return GetZorvErrorCode(NVME_ZORV_NOT_POSSIBLE, NVME_ZORV_NOT_POSSIBLE_FLAG);
    _OSV_NVME_COMMAND_SMART_VEC cmd{};
    cmd.commandCode = NVME_CMD_CHANGE_STATUS;
    cmd.controllerStatus = 0;
    return drive.device.ExecuteCommand(&cmd);
}

uint32_t CNVMeLibrary::NVMEUpdateFirmware(const _NVME_ZORV_BDF *bdf, char *imagePath) {
    if (!bdf || !imagePath || strnlen(imagePath, NVME_IMAGE_PATH_LEN) >= NVME_IMAGE_PATH_LEN)
        return NVME_ZORV_HANDLE_OR_ARGUMENT;
    OpenDrive drive(bdf);
    if (drive.result != 0)
        return GetZorvErrorCode(NVME_ZORV_NOT_POSSIBLE, NVME_ZORV_NOT_POSSIBLE_FLAG);
    _OSV_NVME_COMMAND_SMART_VEC cmd{};
    cmd.commandCode = NVME_CMD_FW_UPDATE;
    std::memcpy(cmd.imagePath, imagePath, std::strlen(imagePath) + 1);
    return drive.device.ExecuteCommand(&cmd);
}

// The exported functions: each runs one operation on a library object of its own.
namespace {

template <typename Op> uint32_t RunOperation(Op op) {
    try {
        std::unique_ptr<CDeviceLibrary> lib(new (std::nothrow) CNVMeLibrary());
        if (!lib)
            return NVME_ZORV_GENERAL_FAILURE;
        return op(*lib);
    } catch (const std::bad_alloc &) {
        return NVME_ZORV_NOT_POSSIBLE;
    } catch (...) {
        return NVME_ZORV_GENERAL_FAILURE;
    }
}

} // namespace

extern "C" {

uint32_t NVMEDiscoverDrives(uint32_t *count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEDiscoverDrives(count, list); });
}
uint32_t NVMEDeleteDrives(uint32_t count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEDeleteDrives(count, list); });
}
uint32_t NVMEGetDriverInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DRIVERINFO *info) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEGetDriverInfo(bdf, info); });
}
uint32_t NVMEGetLogPage(const _NVME_ZORV_BDF *bdf, uint16_t logPageId, _NVME_ZORV_LOG_PAGE_BUF *page,
                        uint32_t *length) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEGetLogPage(bdf, logPageId, page, length); });
}
uint32_t NVMEDeleteLogPage(_NVME_ZORV_LOG_PAGE_BUF *page) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEDeleteLogPage(page); });
}
uint32_t NVMEGetDriveInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_INVENTORY_DATA *inventory) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEGetDriveInfo(bdf, inventory); });
}
uint32_t NVMEGetDriveDeviceName(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_NAME *name) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEGetDriveDeviceName(bdf, name); });
}
uint32_t NVMEEraseDrive(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_ERASE_TYPE eraseType) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEEraseDrive(bdf, eraseType); });
}
uint32_t NVMEShutdownDrive(const _NVME_ZORV_BDF *bdf) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEShutdownDrive(bdf); });
}
uint32_t NVMEUpdateFirmware(const _NVME_ZORV_BDF *bdf, char *imagePath) {
    return RunOperation([&](CDeviceLibrary &l) { return l.NVMEUpdateFirmware(bdf, imagePath); });
}

} // extern "C"
