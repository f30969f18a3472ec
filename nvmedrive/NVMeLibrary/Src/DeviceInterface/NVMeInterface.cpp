#include "NVMeInterface.h"

#include "../LogDebug.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {

constexpr size_t kIdentifyLen = 4096;

uint16_t le16(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t le64(const uint8_t *p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

// The namespace count of the controller data (bytes 516-519), for the procedures that visit
// every namespace.  A count above kMaxNamespaces (the most the emulated drives hold, far above
// what drives report) is refused: taken as it is, a corrupt or hostile count would mean up to
// 2^32 requests.
constexpr uint32_t kMaxNamespaces = 1024;
bool namespaceCount(const uint8_t *ctrl, uint32_t *count) {
    *count = le32(ctrl + 516);
    if (*count <= kMaxNamespaces)
        return true;
    NVME_TRACE("namespace count %u is above %u", *count, kMaxNamespaces);
    return false;
}

struct FormatParams {
    uint32_t ses, pil, pi, ms, lbaf, numLbaFormats;
};

} // namespace

CNVMeInterface::CNVMeInterface() : m_devNames{}, m_handle(nullptr), m_deviceCount(0), m_opened(false) {}

CNVMeInterface::~CNVMeInterface() {
    if (m_opened && m_handle)
        Nvme_Close(m_handle);
}

uint32_t CNVMeInterface::InitDevNames() {
    std::memset(m_devNames, 0, sizeof m_devNames);
    m_deviceCount = 0;
    std::memset(adapterList.raw, 0, sizeof adapterList.raw);
    if (Nvme_GetAdapterList(&adapterList) != 0)
        return NVME_ZORV_NO_ADAPTER_LIST;
    uint32_t n = adapterList.count();
    if (n > NVME_MAX_DEVICE_NAMES)
        n = NVME_MAX_DEVICE_NAMES;
    for (uint32_t k = 0; k < n; k++)
        adapterList.name(k, m_devNames[k], NVME_ZORV_DEVICE_NAME_LEN - 1);
    m_deviceCount = int(n);
    return 0;
}

uint32_t CNVMeInterface::InitHandle(const char *name) {
    if (!name)
        return NVME_ZORV_NO_ADAPTER_NAME;
    bool known = false;
    for (int k = 0; k < m_deviceCount; k++)
        if (std::strcmp(m_devNames[k], name) == 0)
            known = true;
    if (!known || !*name)
        return NVME_ZORV_NO_ADAPTER_NAME;
    nvme_handle *h = Nvme_Open(&adapterList, name);
    if (!h)
        return NVME_ZORV_GENERAL_FAILURE;
    if (m_handle)
        Nvme_Close(m_handle);
    m_handle = h;
    m_opened = true;
    return 0;
}

uint32_t CNVMeInterface::DeInit() {
    if (m_handle)
        Nvme_Close(m_handle);
    m_handle = nullptr;
    m_opened = false;
    return 0;
}

uint32_t CNVMeInterface::GetNvmeDeviceSts(const char *name) {
    if (!name)
        return NVME_ZORV_GENERAL_FAILURE;
    uint32_t n = adapterList.count();
    for (uint32_t k = 0; k < n; k++) {
        char entry[NVME_ZORV_DEVICE_NAME_LEN];
        adapterList.name(k, entry, NVME_ZORV_DEVICE_NAME_LEN - 1);
        if (std::strcmp(entry, name) == 0)
            return adapterList.status(k);
    }
    return NVME_ZORV_GENERAL_FAILURE;
}

uint32_t CNVMeInterface::ExportDeviceList(std::vector<char *> &names, int *count) {
    for (int k = 0; k < m_deviceCount; k++) {
        char *copy = new char[NVME_ZORV_DEVICE_NAME_LEN];
        std::memcpy(copy, m_devNames[k], NVME_ZORV_DEVICE_NAME_LEN);
        names.push_back(copy);
    }
    if (count)
        *count = m_deviceCount;
    return 0;
}

uint32_t CNVMeInterface::ExecuteCommand(_OSV_NVME_COMMAND_SMART_VEC *cmd) {
    if (!cmd)
        return NVME_ZORV_GENERAL_FAILURE;
    std::unique_ptr<uint8_t[]> message(new (std::nothrow) uint8_t[NVME_MESSAGE_BUFFER_LEN]());
    if (!message)
        return NVME_ZORV_NOT_POSSIBLE;
    cmd->messageBuffer = message.get();
    uint32_t rc;
    switch (cmd->commandCode) {
    case NVME_CMD_GET_LOG_PAGE:
        cmd->logPageLength = 0;
        rc = ExecuteNVMeGetLogPageRequest(cmd->logPageId, cmd->logPageNsid, &cmd->logPageData, &cmd->logPageLength);
        break;
    case NVME_CMD_FLUSH:
        rc = ExecuteNVMeFlushData();
        break;
    case NVME_CMD_SECURE_ERASE:
        rc = ExecuteSecureErase(cmd->secureEraseSetting);
        break;
    case NVME_CMD_FW_UPDATE:
        cmd->imagePath[NVME_IMAGE_PATH_LEN - 1] = '\0';
        rc = ExecuteZORVNVMeFWDownloadRequest(cmd->imagePath);
        break;
    case NVME_CMD_INVENTORY:
        rc = ExecuteGetDriveInfo(&cmd->inventory);
        break;
    case NVME_CMD_DISCOVERY:
        rc = ExecuteGetDevDiscoveryData(&cmd->discovery);
        break;
    case NVME_CMD_CHANGE_STATUS:
        rc = ExecuteChangeDeviceStatus(cmd->controllerStatus);
        break;
    default:
        rc = NVME_ZORV_GENERAL_FAILURE;
        break;
    }
    cmd->messageBuffer = nullptr;
    return rc;
}

uint32_t CNVMeInterface::ExecuteNVMeIDRequest(int kind, uint8_t *data, uint32_t nsid) {
    if (kind == 1)
        return Nvme_Identify(m_handle, -1, data);
    return Nvme_Identify(m_handle, int(nsid & 0x7FFFFFFF), data);
}

uint32_t CNVMeInterface::ExecuteNVMeGetLogPageRequest(uint32_t logId, uint32_t nsid, uint8_t **data, uint32_t *length) {
    uint8_t ctrl[kIdentifyLen] = {};
    uint32_t len;
    switch (logId) {
    case 1: {
        uint32_t rc = ExecuteNVMeIDRequest(1, ctrl, 0);
        if (rc != 0)
            return rc;
        len = (uint32_t(ctrl[262]) + 1) * 64;
        break;
    }
    case 2: {
        len = 512;
        if (ExecuteNVMeIDRequest(1, ctrl, 0) == 0 && !(ctrl[261] & 1))
            nsid = 0xFFFFFFFF;
        break;
    }
    case 3:
        len = 512;
        break;
    default:
        return NVME_ZORV_NOT_POSSIBLE;
    }
    if (length)
        *length = len;
    uint8_t *buf = new (std::nothrow) uint8_t[len]();
    if (!buf)
        return NVME_ZORV_NOT_POSSIBLE;
    uint32_t rc = Nvme_GetLogPage(m_handle, logId, len, buf, nsid);
    if (rc != 0) {
        delete[] buf;
        return rc;
    }
    *data = buf;
    return 0;
}

uint32_t CNVMeInterface::GetTargetFWSlotNo(const uint8_t *slotLog, uint32_t *slot) {
    uint8_t ctrl[kIdentifyLen] = {};
    uint32_t rc = ExecuteNVMeIDRequest(1, ctrl, 0);
    if (rc != 0)
        return rc;
    if (!(ctrl[256] & 0x04))
        return NVME_ZORV_NOT_POSSIBLE;
    bool slot1ReadOnly = ctrl[260] & 1;
    uint32_t n = (ctrl[260] >> 1) & 7;
    if (n == 1 && slot1ReadOnly)
        return NVME_ZORV_NOT_POSSIBLE;
    for (uint32_t s = 1; s <= n; s++) {
        static const uint8_t empty[8] = {};
        if (std::memcmp(slotLog + 8 * s, empty, 8) == 0) {
            *slot = s;
            return 0;
        }
    }
    uint32_t active = slotLog[0] & 7;
    if (active != n)
        *slot = active + 1;
    else
        *slot = slot1ReadOnly ? 2 : 1;
    return 0;
}

uint32_t CNVMeInterface::ExecuteNVMeFWDownloadRequest(const char *imagePath) {
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(imagePath, "rb"), &std::fclose);
    if (!f)
        return GetZorvErrorCode(NVME_ZORV_NOT_POSSIBLE, NVME_ZORV_NOT_POSSIBLE_FLAG);
    struct stat st {};
    if (fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return NVME_ZORV_GENERAL_FAILURE;
    size_t size = size_t(st.st_size);
    if (size % 4 != 0) {
        NVME_TRACE("image size %zu is not a multiple of 4", size);
        return NVME_ZORV_GENERAL_FAILURE;
    }
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!image)
        return NVME_ZORV_NOT_POSSIBLE;
    if (size && std::fread(image.get(), 1, size, f.get()) != size)
        return NVME_ZORV_GENERAL_FAILURE;
    return Nvme_FWDownload(m_handle, image.get(), size);
}

uint32_t CNVMeInterface::ExecuteZORVNVMeFWDownloadRequest(const char *imagePath) {
    uint8_t *slotLog = nullptr;
    uint32_t len = 0;
    uint32_t rc = ExecuteNVMeGetLogPageRequest(3, 0, &slotLog, &len);
    if (rc != 0)
        return rc;
    std::unique_ptr<uint8_t[]> page(slotLog);
    uint32_t slot = 0;
    if (GetTargetFWSlotNo(page.get(), &slot) != 0)
        return NVME_ZORV_GENERAL_FAILURE;
    rc = ExecuteNVMeFWDownloadRequest(imagePath);
    if (rc != 0)
        return rc;
    // action 1: replace the slot's image, activate it at the next reset
    return ExecuteNVMeActivateFWSlotRequest(slot, 1);
}

uint32_t CNVMeInterface::ExecuteNVMeActivateFWSlotRequest(uint32_t slot, uint32_t action) {
    return Nvme_FWActivate(m_handle, slot, action);
}

uint32_t CNVMeInterface::ExecuteSecureErase(uint32_t ses) {
    uint8_t ctrl[kIdentifyLen] = {};
    uint32_t rc = ExecuteNVMeIDRequest(1, ctrl, 0);
    if (rc != 0)
        return rc;
    if (!(ctrl[256] & 0x02))
        return NVME_ZORV_NOT_POSSIBLE;
    uint8_t fna = ctrl[524];
    if (ses == 2 && !(fna & 0x04))
        return NVME_ZORV_NOT_POSSIBLE;
    uint32_t nn = 0;
    const bool oneFormat = (fna & 0x01) && (fna & 0x02);
    if (!namespaceCount(ctrl, &nn) && !oneFormat)
        return NVME_ZORV_NOT_POSSIBLE;
    uint32_t formats = oneFormat ? 1 : nn;
    for (uint32_t i = 0; i < formats; i++) {
        uint32_t nsid = i + 1;
        uint8_t ns[kIdentifyLen] = {};
        rc = ExecuteNVMeIDRequest(0, ns, nsid);
        if (rc != 0)
            return rc;
        FormatParams p{};
        p.ses = ses;
        p.lbaf = ns[26] & 0x0F;
        p.ms = 0;
        // A format without metadata needs no metadata capability of the namespace.
        if (le16(ns + 128 + 4 * p.lbaf) != 0) {
            p.ms = (ns[26] >> 4) & 1;
            if (p.ms == 0 && !(ns[27] & 0x02))
                return NVME_ZORV_NOT_POSSIBLE;
            if (p.ms == 1 && !(ns[27] & 0x01))
                return NVME_ZORV_NOT_POSSIBLE;
        }
        p.pi = ns[29] & 0x07;
        if (p.pi >= 1 && p.pi <= 3 && !(ns[28] & (1u << (p.pi - 1))))
            return NVME_ZORV_NOT_POSSIBLE;
        p.pil = (ns[29] >> 3) & 1;
        if (p.pi >= 1 && p.pi <= 3) {
            if (p.pil == 1 && !(ns[28] & 0x08))
                return NVME_ZORV_NOT_POSSIBLE;
            if (p.pil == 0 && !(ns[28] & 0x10))
                return NVME_ZORV_NOT_POSSIBLE;
        }
        p.numLbaFormats = ns[25];
        if (p.numLbaFormats < p.lbaf)
            return NVME_ZORV_NOT_POSSIBLE;
        rc = ExecuteNVMeFormatCmd(nsid, p.ses, p.pil, p.pi, p.ms, p.lbaf);
        if (rc != 0)
            return rc;
    }
    return 0;
}

uint32_t CNVMeInterface::ExecuteNVMeFormatCmd(uint32_t nsid, uint32_t ses, uint32_t pil, uint32_t pi, uint32_t ms,
                                              uint32_t lbaf) {
    usr_io io;
    io.clear();
    io.setOpcode(0x80);
    io.setNsid(nsid);
    io.setNsidLow(uint8_t(nsid));
    io.setCdw10((ses & 7) << 9 | (pil & 1) << 8 | (pi & 7) << 5 | (ms & 1) << 4 | (lbaf & 0xF));
    io.setTimeout(NVME_TIMEOUT_FORMAT);
    uint32_t rc = Nvme_AdminPassthru(m_handle, &io);
    if (rc != 0)
        return rc;
    // Nvme_Ioctl already counts a non-zero request status as a failure.
    io.clear();
    io.setNsidLow(uint8_t(nsid));
    rc = Nvme_Ioctl(m_handle, NVME_REQ_NAMESPACE_UPDATE, &io);
    if (rc != 0)
        return rc;
    io.clear();
    io.setNsidLow(uint8_t(nsid));
    return Nvme_Ioctl(m_handle, NVME_REQ_NAMESPACE_ONLINE, &io);
}

uint32_t CNVMeInterface::ExecuteGetDriveInfo(_NVME_ZORV_DEVICE_INVENTORY_DATA *inventory) {
    std::memset(inventory, 0, sizeof *inventory);
    uint8_t ctrl[kIdentifyLen] = {};
    uint32_t rc = ExecuteNVMeIDRequest(1, ctrl, 0);
    if (rc != 0)
        return rc;
    std::memcpy(inventory->firmwareRevision, ctrl + 64, 8);
    uint32_t nn = 0;
    if (!namespaceCount(ctrl, &nn))
        return NVME_ZORV_NOT_POSSIBLE;
    uint64_t total = 0;
    for (uint32_t nsid = 1; nsid <= nn && nsid != 0; nsid++) {
        uint8_t ns[kIdentifyLen] = {};
        rc = ExecuteNVMeIDRequest(0, ns, nsid);
        if (rc != 0)
            return rc;
        total += le64(ns);
    }
    inventory->totalSize = total;
    return 0;
}

uint32_t CNVMeInterface::ExecuteGetDevDiscoveryData(_NVME_ZORV_DEVICE_DISCOVERY_DATA *discovery) {
    std::memset(discovery, 0, sizeof *discovery);
    uint8_t ctrl[kIdentifyLen] = {};
    uint32_t rc = ExecuteNVMeIDRequest(1, ctrl, 0);
    if (rc != 0)
        return rc;
    discovery->vendorId = le16(ctrl);
    discovery->subSystemVendorId = le16(ctrl + 2);
    std::memcpy(discovery->serialNumber, ctrl + 4, 20);
    std::memcpy(discovery->modelNumber, ctrl + 24, 40);
    std::unique_ptr<uint8_t[]> regs(new (std::nothrow) uint8_t[NVME_REGISTER_DUMP_LEN]());
    if (!regs)
        return NVME_ZORV_NOT_POSSIBLE;
    uint32_t len = 0;
    rc = ReadNVMeDeviceRegs(regs.get(), &len);
    if (rc != 0)
        return rc;
    unsigned tertiary = regs[8], minor = regs[9], major = le16(regs.get() + 10);
    std::string text = std::to_string(minor);
    if (tertiary != 0)
        text += std::to_string(tertiary);
    text.resize(text.size() < 3 ? text.size() : 3);
    discovery->versionMinor = uint16_t(std::stoul(text));
    discovery->versionMajor = uint16_t(major);
    return 0;
}

uint32_t CNVMeInterface::ExecuteChangeDeviceStatus(uint32_t status) {
    usr_io io;
    io.clear();
    return Nvme_Ioctl(m_handle, status ? NVME_REQ_CONTROLLER_ONLINE : NVME_REQ_CONTROLLER_OFFLINE, &io);
}

uint32_t CNVMeInterface::ReadNVMeDeviceRegs(uint8_t *buffer, uint32_t *length) {
    if (!m_handle || !buffer || !length)
        return NVME_ZORV_GENERAL_FAILURE;
    std::unique_ptr<uint8_t[]> regs(new (std::nothrow) uint8_t[NVME_REGISTER_DUMP_LEN]());
    if (!regs)
        return NVME_ZORV_NOT_POSSIBLE;
    usr_io io;
    io.clear();
    io.setDirection(NVME_DATA_FROM_DRIVE);
    io.setLength(NVME_REGISTER_DUMP_LEN);
    io.setTimeout(NVME_TIMEOUT_ADMIN);
    io.setData(regs.get());
    uint32_t rc = Nvme_Ioctl(m_handle, NVME_REQ_DUMP_REGISTERS, &io);
    if (rc != 0)
        return rc;
    std::memcpy(buffer, regs.get(), NVME_REGISTER_DUMP_LEN);
    *length = NVME_REGISTER_DUMP_LEN;
    return 0;
}
