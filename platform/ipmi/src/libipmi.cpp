// Stand-in for the controller firmware vendor's IPMI library: the session and
// flash calls of the flasher, answered by the emulated flash (emulator/flash).
#include "libipmi.h"

#include "flashemu.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

const char kSessionMark[] = "emulated-usb-session";

bool Open(const uint8_t *session) {
    return session != nullptr && std::memcmp(session, kSessionMark, sizeof kSessionMark) == 0;
}

} // namespace

extern "C" {

uint16_t LIBIPMI_Create_IPMI20_Session(uint8_t *session, const char *host, int port, const char *user,
                                       const char *password, int, int, int, uint8_t *privilege, int, int, int,
                                       uint8_t *, int, int timeoutMs) {
    if (session == nullptr || host == nullptr || privilege == nullptr)
        return 0x10;
    std::string line = "create host=\"" + std::string(host) + "\" port=" + std::to_string(port) +
                       " user=" + (user ? "set" : "null") + " password=" + (password ? "set" : "null") +
                       " privilege=" + std::to_string(*privilege) + " timeout=" + std::to_string(timeoutMs);
    flashemu::Journal(line);
    uint16_t st = flashemu::CreateSession();
    if (st == 0) {
        std::memset(session, 0, LIBIPMI_SESSION_SIZE);
        std::memcpy(session, kSessionMark, sizeof kSessionMark);
    }
    return st;
}

uint16_t LIBIPMI_CloseSession(uint8_t *session) {
    if (!Open(session))
        return 0x10;
    std::memset(session, 0, LIBIPMI_SESSION_SIZE);
    return flashemu::CloseSession();
}

uint16_t IPMICMD_ZylInitFlash(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int) {
    if (!Open(session) || flashParams == nullptr || response == nullptr)
        return 0x10;
    uint8_t cc = 0;
    std::vector<uint8_t> params;
    uint16_t st = flashemu::InitFlash(cc, params, flashParams[46], flashParams[47]);
    if (st != 0)
        return st;
    response[0] = cc;
    if (cc == 0)
        std::memcpy(response + 1, params.data(), LIBIPMI_FLASH_PARAMS_SIZE);
    return 0;
}

uint16_t LIBIPMI_HL_ZylUpgradeBlock(uint8_t *session, uint8_t *block, int) {
    if (!Open(session) || block == nullptr)
        return 0x10;
    uint32_t offset = Le32(block + LIBIPMI_BLOCK_OFFSET_AT);
    uint16_t st = flashemu::UpgradeBlock(offset, block + LIBIPMI_BLOCK_DATA_AT, Le32(block + LIBIPMI_BLOCK_CRC_AT),
                                         block[LIBIPMI_BLOCK_LAST_AT]);
    PutLe32(block + LIBIPMI_BLOCK_OFFSET_AT, offset);
    return st;
}

static uint16_t OneByte(uint8_t *session, const uint8_t *params, uint8_t *response, uint16_t (*op)(uint8_t &)) {
    if (!Open(session) || params == nullptr || response == nullptr)
        return 0x10;
    uint8_t cc = 0;
    uint16_t st = op(cc);
    response[0] = cc;
    return st;
}

uint16_t IPMICMD_ZylExitFlash(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int) {
    if (!Open(session) || flashParams == nullptr || response == nullptr)
        return 0x10;
    uint8_t cc = 0;
    uint16_t st = flashemu::ExitFlash(cc, Le32(flashParams + 16));
    response[0] = cc;
    return st;
}

uint16_t IPMICMD_ZylStartFirmwareUpdate(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int) {
    return OneByte(session, flashParams, response, flashemu::StartUpdate);
}

uint16_t IPMICMD_ZylResetCard(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int) {
    return OneByte(session, flashParams, response, flashemu::ResetCard);
}

uint16_t IPMICMD_ZylGetFirmwareUpdateStatus(uint8_t *session, const uint8_t *flashParams, uint8_t *status, int) {
    if (!Open(session) || flashParams == nullptr || status == nullptr)
        return 0x10;
    uint8_t cc = 0;
    std::string t1, t2;
    uint32_t state = 0;
    uint16_t st = flashemu::UpdateStatus(cc, t1, t2, state);
    std::memset(status, 0, LIBIPMI_FW_STATUS_SIZE);
    status[0] = cc;
    if (st == 0 && cc == 0) {
        std::memcpy(status + 1, t1.data(), t1.size() < 59 ? t1.size() : 59);
        // the second text fills its field with no terminator when it is long enough
        std::memcpy(status + 61, t2.data(), t2.size() < 30 ? t2.size() : 30);
        PutLe32(status + 91, state);
    }
    return st;
}

} // extern "C"
