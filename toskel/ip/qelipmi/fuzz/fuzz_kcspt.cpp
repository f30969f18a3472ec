// Feeds arbitrary bytes as the firmware command service's answers: byte 0
// picks the exchange (a command and its reply, a file received, a file sent,
// the availability check), byte 1 the caller's buffer size, the rest one
// answer per request (see fuzz_answers.h; the bytes are the response data
// after the completion code, a time-out bit is a failed request).  The
// caller's buffer is exactly as large as it says.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_answers.h"
#include "qelipmi.h"
#include "qelipmi_slot_ops.h"

FuzzAnswers g_answers;

namespace {

FuzzLayer g_layer;

uint16_t Service(RawIpmiCommand *, RawIpmiCommand *rsp) {
    std::vector<uint8_t> bytes;
    uint32_t status = 0;
    bool buffer = false;
    if (!g_answers.Next(&bytes, &status, &buffer) || status != 0) {
        return 0;
    }
    uint8_t *out = rsp->Parameters.IRREx.ReqRspBuffer;
    std::memset(out + 2, 0, QZHIPM_RAW_BUFFER_SIZE - 2);
    const size_t room = QZHIPM_RAW_BUFFER_SIZE - 3;
    if (!bytes.empty()) {
        std::memcpy(out + 3, bytes.data(), bytes.size() < room ? bytes.size() : room);
    }
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 16384) {
        return 0;
    }
    g_layer.Reset(data + 2, size - 2);
    g_fake.command = Service;
    const uint32_t capacity = 1u + data[1] * 17u;
    std::vector<uint8_t> buffer(capacity);
    switch (data[0] % 4) {
    case 0:
        KcsPtQelProcessCmd(&g_layer.table, "toskel getversion", reinterpret_cast<char *>(buffer.data()), capacity);
        break;
    case 1:
        KcsPtQelReceiveFile(&g_layer.table, buffer.data(), static_cast<uint8_t>(data[0] >> 2), capacity);
        break;
    case 2:
        KcsPtQelTransferFile(&g_layer.table, buffer.data(), static_cast<uint8_t>(data[0] >> 2), capacity);
        break;
    default: {
        uint32_t notAvailable = 0;
        KcsPtQelCheckMw(&g_layer.table, &notAvailable);
        break;
    }
    }
    FuzzCheckReleased();
    return 0;
}
