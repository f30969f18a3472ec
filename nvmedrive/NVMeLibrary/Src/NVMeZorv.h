// Public interface of libnvmedrive: the ten exported functions, their records and result codes.
//
// The library is built for 64-bit hosts: records without a pointer have the exact layout shown
// below; the log page record holds one 8-byte pointer.
#ifndef NVME_ZORV_H
#define NVME_ZORV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(NVMEDRIVE_BUILD)
#define NVMEDRIVE_API __attribute__((visibility("default")))
#else
#define NVMEDRIVE_API
#endif

// Result codes
#define NVME_ZORV_SUCCESS 0x00000000u
#define NVME_ZORV_GENERAL_FAILURE 0x0FFFFFFFu
#define NVME_ZORV_NO_ADAPTER_NAME 0x2FFFFFFFu
#define NVME_ZORV_NO_ADAPTER_LIST 0x4FFFFFFFu
#define NVME_ZORV_NOT_POSSIBLE 0x20000000u
#define NVME_ZORV_NOT_POSSIBLE_FLAG 0x00000001u
#define NVME_ZORV_HANDLE_OR_ARGUMENT 0x20000001u
#define NVME_ZORV_FW_NEEDS_RESET 267u
#define NVME_ZORV_ERASE_REFUSED 1u

#pragma pack(push, 1)

typedef struct _NVME_ZORV_BDF {
    uint8_t bus;
    uint8_t device;
    uint8_t function;
} _NVME_ZORV_BDF;

typedef struct _NVME_ZORV_DEVICE_DISCOVERY_DATA {
    uint16_t subSystemVendorId;
    uint16_t subSystemDeviceId;
    uint16_t vendorId;
    uint16_t deviceId;
    _NVME_ZORV_BDF bdf;
    uint8_t reserved;
    uint32_t present;
    uint16_t versionMinor;
    uint16_t versionMajor;
    uint32_t pcieDevCap;
    char modelNumber[40];
    char serialNumber[20];
} _NVME_ZORV_DEVICE_DISCOVERY_DATA;

typedef struct _NVME_ZORV_DEVICE_INVENTORY_DATA {
    char firmwareRevision[8];
    uint64_t totalSize;
    uint32_t supportedLinkSpeed;
    uint32_t maxLinkWidth;
    uint32_t currentLinkSpeed;
    uint32_t negotiatedLinkWidth;
    uint32_t formFactor;
} _NVME_ZORV_DEVICE_INVENTORY_DATA;

#define NVME_ZORV_DRIVER_NAME_LEN 256
#define NVME_ZORV_DRIVER_VERSION_LEN 31

typedef struct _NVME_ZORV_DRIVERINFO {
    char driverName[NVME_ZORV_DRIVER_NAME_LEN];
    char driverVersion[NVME_ZORV_DRIVER_VERSION_LEN + 1];
} _NVME_ZORV_DRIVERINFO;

typedef struct _NVME_ZORV_LOG_PAGE_BUF {
    uint8_t *pLogPage;
} _NVME_ZORV_LOG_PAGE_BUF;

#define NVME_ZORV_DEVICE_NAME_LEN 10

typedef struct _NVME_ZORV_DEVICE_NAME {
    char deviceName[NVME_ZORV_DEVICE_NAME_LEN];
} _NVME_ZORV_DEVICE_NAME;

#pragma pack(pop)

typedef uint32_t _NVME_ZORV_ERASE_TYPE;
#define NVME_ZORV_ERASE_CRYPTOGRAPHIC 0u
#define NVME_ZORV_ERASE_USER_DATA 1u

typedef uint32_t _NVME_ZORV_DRIVE_FORM_FACTOR;

NVMEDRIVE_API uint32_t NVMEDiscoverDrives(uint32_t *count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list);
NVMEDRIVE_API uint32_t NVMEDeleteDrives(uint32_t count, _NVME_ZORV_DEVICE_DISCOVERY_DATA ***list);
NVMEDRIVE_API uint32_t NVMEGetDriverInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DRIVERINFO *info);
NVMEDRIVE_API uint32_t NVMEGetLogPage(const _NVME_ZORV_BDF *bdf, uint16_t logPageId, _NVME_ZORV_LOG_PAGE_BUF *page,
                                      uint32_t *length);
NVMEDRIVE_API uint32_t NVMEDeleteLogPage(_NVME_ZORV_LOG_PAGE_BUF *page);
NVMEDRIVE_API uint32_t NVMEGetDriveInfo(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_INVENTORY_DATA *inventory);
NVMEDRIVE_API uint32_t NVMEGetDriveDeviceName(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_DEVICE_NAME *name);
NVMEDRIVE_API uint32_t NVMEEraseDrive(const _NVME_ZORV_BDF *bdf, _NVME_ZORV_ERASE_TYPE eraseType);
NVMEDRIVE_API uint32_t NVMEShutdownDrive(const _NVME_ZORV_BDF *bdf);
NVMEDRIVE_API uint32_t NVMEUpdateFirmware(const _NVME_ZORV_BDF *bdf, char *imagePath);

#ifdef __cplusplus
}

static_assert(sizeof(_NVME_ZORV_BDF) == 3);
static_assert(sizeof(_NVME_ZORV_DEVICE_DISCOVERY_DATA) == 84);
static_assert(sizeof(_NVME_ZORV_DEVICE_INVENTORY_DATA) == 36);
static_assert(sizeof(_NVME_ZORV_LOG_PAGE_BUF) == sizeof(void *));
#endif

#endif
