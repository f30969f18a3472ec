// Stand-in for version 9 of the maker's IPMI host library: only the two entry
// points the flasher binds.  Raw requests are answered by the emulated flash
// controller (emulator/flash).
#include "qzhipm.h"

#include "flashemu.h"

#include <cstring>

namespace {

uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

extern "C" uint8_t QZHIPMGetBMCSlaveAddress(void) {
    flashemu::Journal("slave-address");
    return 0x20;
}

extern "C" uint16_t QZHIPMCommand(RawIpmiCommand *req, RawIpmiCommand *rsp) {
    if (req == nullptr || rsp == nullptr)
        return 0;
    const auto *q = reinterpret_cast<const uint8_t *>(req);
    auto *r = reinterpret_cast<uint8_t *>(rsp);
    if (Le32(q + 16) != QZHIPM_RAW_REQUEST_TYPE || q[20] != 0x20 || Le32(q + 24) < 2)
        return 0;
    uint32_t room = Le32(q + 28);
    uint8_t netFnLun = q[32];
    uint8_t cmd = q[33];
    uint8_t cc = 0;
    std::vector<uint8_t> data;
    if (!flashemu::RawRequest(static_cast<uint8_t>(netFnLun >> 2), cmd, cc, data))
        return 0;
    std::memset(r + 8, 0, 72 - 8);
    PutLe32(r + 16, QZHIPM_RAW_REQUEST_TYPE);
    r[20] = 0x20;
    r[32] = static_cast<uint8_t>(netFnLun | 0x04); // response NetFn
    r[33] = cmd;
    r[34] = cc;
    size_t n = cc == 0 ? data.size() : 0;
    // the buffer holds [netfn][cmd][cc][data...] and the caller's room bounds it
    size_t limit = QZHIPM_RAW_BUFFER_SIZE - 3;
    if (room >= 1 && room - 1 < limit)
        limit = room - 1;
    if (n > limit)
        n = limit;
    if (n != 0)
        std::memcpy(r + 35, data.data(), n);
    PutLe32(r + 28, static_cast<uint32_t>(n + 1));
    return 1;
}
