// Feeds arbitrary bytes as what the NVMe driver answers through the management interface (its
// entry points are defined here): the controller and namespace identify data, the log pages
// and the register dump, as the library's procedures decode them.
//
// Input: byte 0 picks the procedure (log pages 1-3 and an unknown one, inventory, discovery,
// secure erase, firmware update, status change), byte 1 its argument (namespace, erase
// setting), then one answer per driver request.  An answer is one or more patches: a flags
// byte (bit 0 the call fails, bit 1 an NVMe error status, bit 2 a driver error, bit 7 another
// patch of the same answer follows), a u16 LE offset, a length byte and that many bytes,
// written at that offset of the request's data buffer (never past its length).  When the
// input has run out the drive answers every further request with success and zeros, as a
// drive does for a namespace that holds nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "DeviceInterface/NVMeInterface.h"
#include "DeviceInterface/NvmeMgmt.h"

namespace {

const uint8_t *g_data = nullptr;
size_t g_size = 0;
std::string g_image;

uint32_t Get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int Answer(uint8_t *io) {
    const uint32_t length = Get32(io + 88);
    uint8_t *buffer = nullptr;
    uint64_t pointer = 0;
    for (int i = 0; i < 8; ++i)
        pointer |= uint64_t(io[104 + i]) << (8 * i);
    if (io[81] == NVME_DATA_FROM_DRIVE)
        buffer = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(pointer));
    io[78] = io[79] = 0;
    std::memset(io + 84, 0, 4);
    int rc = 0;
    for (bool more = true; more && g_size >= 4;) {
        const uint8_t flags = g_data[0];
        const size_t offset = size_t(g_data[1] | g_data[2] << 8);
        size_t n = g_data[3];
        g_data += 4;
        g_size -= 4;
        n = n < g_size ? n : g_size;
        if (buffer != nullptr && offset < length)
            std::memcpy(buffer + offset, g_data, n < length - offset ? n : length - offset);
        g_data += n;
        g_size -= n;
        more = (flags & 0x80) != 0;
        if (flags & 1)
            rc = VMKMGMT_ERR_IO;
        if (flags & 2)
            io[78] = 0x02;
        if (flags & 4)
            io[84] = 1;
    }
    return rc;
}

} // namespace

extern "C" int vmk_MgmtUserInit(vmkmgmt_signature *signature, uint64_t, uint32_t, uint32_t *handle) {
    if (signature == nullptr || handle == nullptr)
        return VMKMGMT_ERR_BAD_ARGUMENT;
    *handle = 1;
    return 0;
}

extern "C" int vmk_MgmtUserCallbackInvokeInt(uint32_t, uint64_t, uint64_t callbackId, uint32_t, void *arg1,
                                             void *arg2) {
    auto *p1 = static_cast<uint8_t *>(arg1);
    auto *p2 = static_cast<uint8_t *>(arg2);
    if (callbackId == NVME_CB_LIST_ADAPTERS) {
        // one adapter, "vmhba1" on its own channel
        std::memset(p1, 0, 4);
        p1[0] = 1;
        std::memset(p2, 0, NVME_ADAPTER_ENTRY_LEN);
        std::memcpy(p2, "vmhba1", 6);
        std::memcpy(p2 + 32, "nvme_vmhba1", 11);
        return 0;
    }
    if (callbackId == NVME_CB_DRIVER_REQUEST)
        return Answer(p2);
    return VMKMGMT_ERR_NO_CALLBACK;
}

extern "C" int vmk_MgmtUserDestroy(uint32_t) {
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/nvmedrive-image.XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        abort();
    const uint8_t image[512] = {0x4E, 0x56, 0x4D, 0x45};
    if (write(fd, image, sizeof image) != static_cast<ssize_t>(sizeof image))
        abort();
    close(fd);
    g_image = path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 65536)
        return 0;
    g_data = data + 2;
    g_size = size - 2;
    CNVMeInterface drive;
    if (drive.InitDevNames() != 0 || drive.InitHandle("vmhba1") != 0)
        return 0;
    auto *cmd = new _OSV_NVME_COMMAND_SMART_VEC{};
    switch (data[0] % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
        cmd->commandCode = NVME_CMD_GET_LOG_PAGE;
        cmd->logPageId = data[0] % 10 + 1u;
        cmd->logPageNsid = data[1];
        break;
    case 4:
        cmd->commandCode = NVME_CMD_INVENTORY;
        break;
    case 5:
        cmd->commandCode = NVME_CMD_DISCOVERY;
        break;
    case 6:
        cmd->commandCode = NVME_CMD_SECURE_ERASE;
        cmd->secureEraseSetting = data[1] % 3;
        break;
    case 7:
        cmd->commandCode = NVME_CMD_FW_UPDATE;
        std::snprintf(cmd->imagePath, sizeof cmd->imagePath, "%s", g_image.c_str());
        break;
    case 8:
        cmd->commandCode = NVME_CMD_CHANGE_STATUS;
        cmd->controllerStatus = data[1] & 1;
        break;
    default:
        cmd->commandCode = data[1];
        break;
    }
    drive.ExecuteCommand(cmd);
    delete[] cmd->logPageData;
    delete cmd;
    drive.DeInit();
    return 0;
}
