// A raw request as a host sends it to the emulated firmware: NetFn 0x30 and
// a command, then its data, through the QZHIPMCommand entry, built byte by
// byte.
#ifndef QEL_EMULATOR_RAW_REQUEST_H
#define QEL_EMULATOR_RAW_REQUEST_H

#include <cstdint>
#include <cstring>

#include "qel_emulator.h"
#include "qzhipm.h"

namespace qel_emulator_test {

struct RawAnswer {
    uint16_t result = 0;
    uint8_t cc = 0xFF;
    qelemu::Bytes data; // after the completion code
};

// Sends `data` as command `command`, leaving room for `room` answer bytes.
inline RawAnswer SendRaw(uint8_t command, const qelemu::Bytes &data, uint32_t room) {
    RawIpmiCommand req{}, rsp{};
    req.RequestType = QZHIPM_RAW_REQUEST_TYPE;
    req.RsSlaveAddr = 0x20;
    req.RequestLength = static_cast<uint32_t>(2 + data.size());
    req.ResponseLength = room;
    req.Parameters.IRREx.ReqRspBuffer[0] = 0xC0;
    req.Parameters.IRREx.ReqRspBuffer[1] = command;
    memcpy(req.Parameters.IRREx.ReqRspBuffer + 2, data.data(), data.size());
    RawAnswer a;
    a.result = qelemu::Command(&req, &rsp);
    if (rsp.ResponseLength >= 3) {
        a.cc = rsp.Parameters.IRREx.ReqRspBuffer[2];
        a.data.assign(rsp.Parameters.IRREx.ReqRspBuffer + 3, rsp.Parameters.IRREx.ReqRspBuffer + rsp.ResponseLength);
    }
    return a;
}

} // namespace qel_emulator_test

#endif
