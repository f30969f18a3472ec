// The abstract device library behind the exported functions.
#pragma once

#include "NVMeZorv.h"

class CDeviceLibrary {
public:
    virtual uint32_t NVMEDiscoverDrives(uint32_t *count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) = 0;
    virtual uint32_t NVMEDeleteDrives(uint32_t count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) = 0;
    virtual uint32_t NVMEGetDriverInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DRIVERINFO *info) = 0;
    virtual uint32_t NVMEGetLogPage(const _NVME_ZORV_BDF *bdf, uint16_t logPageId, _NVME_ZORV_LOG_PAGE_BUF *page,
                                    uint32_t *length) = 0;
    virtual uint32_t NVMEDeleteLogPage(_NVME_ZORV_LOG_PAGE_BUF *page) = 0;
    virtual uint32_t NVMEGetDriveInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_INVENTORY_DATA *inventory) = 0;
    virtual uint32_t NVMEGetDriveDeviceName(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_NAME *name) = 0;
    virtual uint32_t NVMEEraseDrive(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_ERASE_TYPE eraseType) = 0;
    virtual uint32_t NVMEShutdownDrive(const _NVME_ZORV_BDF *bdf) = 0;
    virtual uint32_t NVMEUpdateFirmware(const _NVME_ZORV_BDF *bdf, char *imagePath) = 0;
    virtual ~CDeviceLibrary() = default;
};
