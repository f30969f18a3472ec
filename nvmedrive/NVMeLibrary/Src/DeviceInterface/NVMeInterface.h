// The library's road to the drives: adapter names and handles, NVMe admin commands and the
// composite procedures behind ExecuteCommand.
#pragma once

#include "../NVMeZorv.h"
#include "NvmeMgmt.h"

#include <cstdint>
#include <vector>

constexpr size_t NVME_MAX_DEVICE_NAMES = 10;
constexpr size_t NVME_IMAGE_PATH_LEN = 1024;
constexpr size_t NVME_MESSAGE_BUFFER_LEN = 512;

// Command codes of ExecuteCommand
enum : uint32_t {
    NVME_CMD_GET_LOG_PAGE = 4,
    NVME_CMD_FLUSH = 6,
    NVME_CMD_SECURE_ERASE = 8,
    NVME_CMD_FW_UPDATE = 9,
    NVME_CMD_INVENTORY = 10,
    NVME_CMD_DISCOVERY = 11,
    NVME_CMD_CHANGE_STATUS = 12,
};

struct _OSV_NVME_COMMAND_SMART_VEC {
    uint32_t commandCode;
    uint32_t logPageNsid;
    char imagePath[NVME_IMAGE_PATH_LEN];
    uint32_t logPageId;
    uint32_t controllerStatus;
    uint8_t *messageBuffer;
    uint32_t secureEraseSetting;
    uint8_t *logPageData;
    uint32_t logPageLength;
    _NVME_ZORV_DEVICE_INVENTORY_DATA inventory;
    _NVME_ZORV_DEVICE_DISCOVERY_DATA discovery;
};

class CNVMeInterface {
public:
    CNVMeInterface();
    virtual ~CNVMeInterface();
    CNVMeInterface(const CNVMeInterface &) = delete;
    CNVMeInterface &operator=(const CNVMeInterface &) = delete;

    uint32_t InitDevNames();
    uint32_t InitHandle(const char *name);
    uint32_t DeInit();
    uint32_t GetNvmeDeviceSts(const char *name);
    int GetDeviceCount() const { return m_deviceCount; }
    // Appends a new[]-allocated copy of each adapter name; the receiver releases them with delete[].
    uint32_t ExportDeviceList(std::vector<char *> &names, int *count);

    uint32_t ExecuteCommand(_OSV_NVME_COMMAND_SMART_VEC *cmd);

    uint32_t ExecuteNVMeIDRequest(int kind, uint8_t *data, uint32_t nsid);
    uint32_t ExecuteNVMeGetLogPageRequest(uint32_t logId, uint32_t nsid, uint8_t **data, uint32_t *length);
    uint32_t GetTargetFWSlotNo(const uint8_t *slotLog, uint32_t *slot);
    uint32_t ExecuteNVMeFWDownloadRequest(const char *imagePath);
    uint32_t ExecuteZORVNVMeFWDownloadRequest(const char *imagePath);
    uint32_t ExecuteNVMeActivateFWSlotRequest(uint32_t slot, uint32_t action);
    uint32_t ExecuteSecureErase(uint32_t ses);
    uint32_t ExecuteNVMeFormatCmd(uint32_t nsid, uint32_t ses, uint32_t pil, uint32_t pi, uint32_t ms, uint32_t lbaf);
    uint32_t ExecuteGetDriveInfo(_NVME_ZORV_DEVICE_INVENTORY_DATA *inventory);
    uint32_t ExecuteGetDevDiscoveryData(_NVME_ZORV_DEVICE_DISCOVERY_DATA *discovery);
    uint32_t ExecuteChangeDeviceStatus(uint32_t status);
    uint32_t ReadNVMeDeviceRegs(uint8_t *buffer, uint32_t *length);
    uint32_t ExecuteNVMeFlushData() { return 0; }
    static uint32_t GetZorvErrorCode(uint32_t a, uint32_t b) { return a | b; }

private:
    char m_devNames[NVME_MAX_DEVICE_NAMES][NVME_ZORV_DEVICE_NAME_LEN];
    nvme_handle *m_handle;
    int m_deviceCount;
    bool m_opened;
};
