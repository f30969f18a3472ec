// Transport to the hypervisor's NVMe driver through its management interface: the driver's
// adapter list, the management signatures, the driver request record and the calls that
// carry it.
#pragma once

#include "vmkmgmt.h"

#include <cstddef>
#include <cstdint>

// Driver request codes (first parameter of the driver-request callback)
enum : uint32_t {
    NVME_REQ_ADMIN_PASSTHRU = 1,
    NVME_REQ_DUMP_REGISTERS = 8,
    NVME_REQ_CONTROLLER_ONLINE = 9,
    NVME_REQ_CONTROLLER_OFFLINE = 10,
    NVME_REQ_NAMESPACE_ONLINE = 12,
    NVME_REQ_NAMESPACE_UPDATE = 14,
};

constexpr uint64_t NVME_CB_LIST_ADAPTERS = 16;
constexpr uint64_t NVME_CB_DRIVER_REQUEST = 17;

constexpr size_t NVME_MAX_ADAPTERS = 64;
constexpr size_t NVME_ADAPTER_ENTRY_LEN = 80;
constexpr size_t NVME_ADAPTER_NAME_FIELD = 32;
constexpr size_t NVME_ADAPTER_LIST_LEN = 4 + NVME_MAX_ADAPTERS * NVME_ADAPTER_ENTRY_LEN;
constexpr size_t NVME_REGISTER_DUMP_LEN = 8192;

// The driver's adapter list: u32 count, then 64 entries of 80 bytes (name at +0, management
// signature name at +32, status word at +64).
struct nvme_adapter_list {
    uint8_t raw[NVME_ADAPTER_LIST_LEN];

    uint32_t count() const; // clamped to 64
    // Name text of entry k, at most `max` characters, into out (terminated).
    void name(uint32_t k, char *out, size_t max) const;
    void signatureName(uint32_t k, char *out, size_t max) const;
    uint32_t status(uint32_t k) const;
};
static_assert(sizeof(nvme_adapter_list) == 5124);

extern nvme_adapter_list adapterList;

extern vmkmgmt_callback_desc globalCallbacks[1];
extern vmkmgmt_callback_desc nvmeCallbacks[2];
extern vmkmgmt_signature globalSignature;

// Driver request record passed with the driver-request callback, 120 bytes, little-endian.
constexpr size_t USR_IO_LEN = 120;
struct usr_io {
    uint8_t raw[USR_IO_LEN];

    void clear();
    void setOpcode(uint8_t opcode) { raw[0] = opcode; }
    void setNsid(uint32_t nsid);
    void setCdw10(uint32_t v);
    void setCdw11(uint32_t v);
    void setNsidLow(uint8_t v) { raw[80] = v; }
    void setDirection(uint8_t v) { raw[81] = v; }
    void setLength(uint32_t v);
    void setTimeout(uint64_t v);
    void setData(void *p);
    uint16_t completionStatus() const; // u16 at 78
    uint32_t requestStatus() const;    // u32 at 84
};
static_assert(sizeof(usr_io) == 120);

constexpr uint8_t NVME_DATA_FROM_DRIVE = 1;
constexpr uint8_t NVME_DATA_NONE_OR_TO_DRIVE = 0;
constexpr uint64_t NVME_TIMEOUT_ADMIN = 2000000;
constexpr uint64_t NVME_TIMEOUT_DOWNLOAD = 60000000;
constexpr uint64_t NVME_TIMEOUT_FORMAT = 600000000;

struct nvme_handle {
    char name[32];
    uint32_t mgmtHandle;
};

int Nvme_GetAdapterList(nvme_adapter_list *list);
nvme_handle *Nvme_Open(const nvme_adapter_list *list, const char *name);
void Nvme_Close(nvme_handle *handle);
uint32_t Nvme_Ioctl(nvme_handle *handle, uint32_t requestCode, usr_io *io);
uint32_t Nvme_AdminPassthru(nvme_handle *handle, usr_io *io);

uint32_t Nvme_Identify(nvme_handle *handle, int selector, uint8_t *data);
uint32_t Nvme_GetLogPage(nvme_handle *handle, uint32_t logId, uint32_t length, uint8_t *data, uint32_t nsid);
uint32_t Nvme_FWDownload(nvme_handle *handle, const uint8_t *data, size_t size);
uint32_t Nvme_FWActivate(nvme_handle *handle, uint32_t slot, uint32_t action);
