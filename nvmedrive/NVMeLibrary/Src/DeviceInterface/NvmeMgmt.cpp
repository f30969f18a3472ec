#include "NvmeMgmt.h"

#include "../LogDebug.h"
#include "../NVMeZorv.h"

#include <cstring>
#include <new>

nvme_adapter_list adapterList;

vmkmgmt_callback_desc globalCallbacks[1] = {{{1, 0, 0x201, 4, 5120, 0, 0, 1, 1, 0, 0, 16, 0}}};
vmkmgmt_callback_desc nvmeCallbacks[2] = {{{1, 0, 0x201, 4, 208, 0, 0, 0, 1, 0, 0, 16, 0}},
                                          {{1, 0, 0x201, 4, 120, 0, 0, 0, 2, 0, 0, 17, 0}}};
vmkmgmt_signature globalSignature = {VMKMGMT_SIGNATURE_VERSION, "nvmeMgmt", "VMware", 1, globalCallbacks};

namespace {

uint32_t get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}
void put64(uint8_t *p, uint64_t v) {
    for (int i = 0; i < 8; i++)
        p[i] = uint8_t(v >> (8 * i));
}

void boundedText(const uint8_t *field, size_t fieldLen, char *out, size_t max) {
    size_t n = strnlen(reinterpret_cast<const char *>(field), fieldLen);
    if (n > max)
        n = max;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

} // namespace

uint32_t nvme_adapter_list::count() const {
    uint32_t n = get32(raw);
    return n > NVME_MAX_ADAPTERS ? uint32_t(NVME_MAX_ADAPTERS) : n;
}

void nvme_adapter_list::name(uint32_t k, char *out, size_t max) const {
    boundedText(raw + 4 + k * NVME_ADAPTER_ENTRY_LEN, NVME_ADAPTER_NAME_FIELD, out, max);
}

void nvme_adapter_list::signatureName(uint32_t k, char *out, size_t max) const {
    boundedText(raw + 4 + k * NVME_ADAPTER_ENTRY_LEN + 32, VMKMGMT_NAME_LEN, out, max);
}

uint32_t nvme_adapter_list::status(uint32_t k) const {
    return get32(raw + 4 + k * NVME_ADAPTER_ENTRY_LEN + 64);
}

void usr_io::clear() {
    std::memset(raw, 0, sizeof raw);
}
void usr_io::setNsid(uint32_t nsid) {
    put32(raw + 4, nsid);
}
void usr_io::setCdw10(uint32_t v) {
    put32(raw + 40, v);
}
void usr_io::setCdw11(uint32_t v) {
    put32(raw + 44, v);
}
void usr_io::setLength(uint32_t v) {
    put32(raw + 88, v);
}
void usr_io::setTimeout(uint64_t v) {
    put64(raw + 96, v);
}
void usr_io::setData(void *p) {
    put64(raw + 104, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}
uint16_t usr_io::completionStatus() const {
    return uint16_t(raw[78] | raw[79] << 8);
}
uint32_t usr_io::requestStatus() const {
    return get32(raw + 84);
}

int Nvme_GetAdapterList(nvme_adapter_list *list) {
    uint32_t session = 0;
    int rc = vmk_MgmtUserInit(&globalSignature, 0, 0, &session);
    if (rc != 0) {
        NVME_TRACE("vmk_MgmtUserInit failed: %d", rc);
        return rc;
    }
    rc = vmk_MgmtUserCallbackInvokeInt(session, 0, NVME_CB_LIST_ADAPTERS, 2, list->raw, list->raw + 4);
    vmk_MgmtUserDestroy(session);
    return rc;
}

nvme_handle *Nvme_Open(const nvme_adapter_list *list, const char *name) {
    if (!list || !name)
        return nullptr;
    uint32_t n = list->count();
    for (uint32_t k = 0; k < n; k++) {
        char entryName[NVME_ZORV_DEVICE_NAME_LEN];
        list->name(k, entryName, NVME_ZORV_DEVICE_NAME_LEN - 1);
        if (std::strcmp(entryName, name) != 0)
            continue;
        auto *h = new (std::nothrow) nvme_handle();
        if (!h)
            return nullptr;
        std::strncpy(h->name, name, sizeof h->name - 1);
        vmkmgmt_signature sig{};
        sig.version = VMKMGMT_SIGNATURE_VERSION;
        list->signatureName(k, sig.name, VMKMGMT_NAME_LEN - 1);
        std::strncpy(sig.vendor, "VMware", VMKMGMT_NAME_LEN - 1);
        sig.numCallbacks = 2;
        sig.callbacks = nvmeCallbacks;
        if (vmk_MgmtUserInit(&sig, 0, 0, &h->mgmtHandle) != 0) {
            delete h;
            return nullptr;
        }
        return h;
    }
    return nullptr;
}

void Nvme_Close(nvme_handle *handle) {
    if (!handle)
        return;
    if (handle->mgmtHandle)
        vmk_MgmtUserDestroy(handle->mgmtHandle);
    delete handle;
}

uint32_t Nvme_Ioctl(nvme_handle *handle, uint32_t requestCode, usr_io *io) {
    if (!handle || !io)
        return NVME_ZORV_GENERAL_FAILURE;
    uint8_t code[4];
    put32(code, requestCode);
    int rc = vmk_MgmtUserCallbackInvokeInt(handle->mgmtHandle, 0, NVME_CB_DRIVER_REQUEST, 2, code, io->raw);
    uint16_t st = io->completionStatus();
    if (st & 0xFFE) {
        uint32_t sc = (st >> 1) & 0xFF, sct = (st >> 9) & 0x7;
        return sct << 8 | sc;
    }
    // A failed call or a driver-reported error with clear completion bits is still a failure.
    if (rc != 0 || io->requestStatus() != 0) {
        NVME_TRACE("driver request %u failed: %d/%u", requestCode, rc, io->requestStatus());
        return NVME_ZORV_GENERAL_FAILURE;
    }
    return 0;
}

uint32_t Nvme_AdminPassthru(nvme_handle *handle, usr_io *io) {
    return Nvme_Ioctl(handle, NVME_REQ_ADMIN_PASSTHRU, io);
}

uint32_t Nvme_Identify(nvme_handle *handle, int selector, uint8_t *data) {
    usr_io io;
    io.clear();
    io.setOpcode(0x06);
    if (selector < 0) {
        io.setCdw10(1);
    } else {
        io.setCdw10(0);
        io.setNsid(uint32_t(selector));
    }
    io.setDirection(NVME_DATA_FROM_DRIVE);
    io.setLength(4096);
    io.setTimeout(NVME_TIMEOUT_ADMIN);
    io.setData(data);
    return Nvme_AdminPassthru(handle, &io);
}

uint32_t Nvme_GetLogPage(nvme_handle *handle, uint32_t logId, uint32_t length, uint8_t *data, uint32_t nsid) {
    usr_io io;
    io.clear();
    io.setOpcode(0x02);
    io.setNsid(nsid);
    io.setNsidLow(uint8_t(nsid));
    io.setCdw10((logId & 0xFFFF) | (((length / 4 - 1) & 0xFFF) << 16));
    io.setDirection(NVME_DATA_FROM_DRIVE);
    io.setLength(length);
    io.setTimeout(NVME_TIMEOUT_ADMIN);
    io.setData(data);
    return Nvme_AdminPassthru(handle, &io);
}

uint32_t Nvme_FWDownload(nvme_handle *handle, const uint8_t *data, size_t size) {
    constexpr size_t piece = 256;
    for (size_t off = 0; off < size; off += piece) {
        size_t len = size - off < piece ? size - off : piece;
        uint32_t dwords = uint32_t(len / 4);
        usr_io io;
        io.clear();
        io.setOpcode(0x11);
        io.setCdw10(dwords - 1);
        io.setCdw11(uint32_t(off / 4));
        io.setDirection(NVME_DATA_NONE_OR_TO_DRIVE);
        io.setLength(dwords * 4);
        io.setTimeout(NVME_TIMEOUT_DOWNLOAD);
        io.setData(const_cast<uint8_t *>(data + off));
        uint32_t rc = Nvme_AdminPassthru(handle, &io);
        if (rc != 0)
            return rc;
    }
    return 0;
}

uint32_t Nvme_FWActivate(nvme_handle *handle, uint32_t slot, uint32_t action) {
    usr_io io;
    io.clear();
    io.setOpcode(0x10);
    io.setCdw10(((action & 3) << 3) | (slot & 7));
    io.setTimeout(NVME_TIMEOUT_ADMIN);
    return Nvme_AdminPassthru(handle, &io);
}
