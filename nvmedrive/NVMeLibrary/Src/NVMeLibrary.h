// The library's operations behind the exported functions.
#pragma once

#include "DeviceLibrary.h"

class CNVMeLibrary : public CDeviceLibrary {
public:
    uint32_t NVMEDiscoverDrives(uint32_t *count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) override;
    uint32_t NVMEDeleteDrives(uint32_t count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list) override;
    uint32_t NVMEGetDriverInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DRIVERINFO *info) override;
    uint32_t NVMEGetLogPage(const _NVME_ZORV_BDF *bdf, uint16_t logPageId, _NVME_ZORV_LOG_PAGE_BUF *page,
                            uint32_t *length) override;
    uint32_t NVMEDeleteLogPage(_NVME_ZORV_LOG_PAGE_BUF *page) override;
    uint32_t NVMEGetDriveInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_INVENTORY_DATA *inventory) override;
    uint32_t NVMEGetDriveDeviceName(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_NAME *name) override;
    uint32_t NVMEEraseDrive(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_ERASE_TYPE eraseType) override;
    uint32_t NVMEShutdownDrive(const _NVME_ZORV_BDF *bdf) override;
    uint32_t NVMEUpdateFirmware(const _NVME_ZORV_BDF *bdf, char *imagePath) override;

    static uint32_t MapSubDevIdToFormFactor(const uint16_t &subDeviceId, _NVME_ZORV_DRIVE_FORM_FACTOR &formFactor);
    static uint32_t GetZorvErrorCode(uint32_t a, uint32_t b) { return a | b; }
};
