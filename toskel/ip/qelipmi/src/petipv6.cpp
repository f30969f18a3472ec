// The four IPv6 trap destinations, held by the controller in the maker's
// System Info parameter 0xF0 as one text per destination, written and read
// in blocks: block 0 carries the length and the first 11 characters, every
// later block at most 16 more.
#include <cstring>
#include <memory>

#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kParamIpv6Dest = 0xF0;
constexpr size_t kFirstChars = 11;
constexpr size_t kLaterChars = 16;
constexpr size_t kBlockSize = 19;
constexpr size_t kMaxChars = 39;
constexpr size_t kScratchSize = 256;

// The parameter data of parameter 0xF0 as sent (Set) and as read back after
// the revision byte (Get). Block 0: set selector 0, destination, 0, text
// length + 3, three zero bytes, then up to 11 characters from byte 7; block
// k >= 1: set selector k, destination, then up to 16 characters from byte 2.
// The text is not terminated on the wire.
using Ipv6AlertDestBlock = uint8_t[kBlockSize];

HapiFunctionTable *HapiOf(QelIpmiInterface *table) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    return priv != nullptr ? priv->pHapi : nullptr;
}

// One block read of length answer bytes (the revision byte included, at most
// the block's size): the block after the revision byte (length - 1 bytes) into out.
QelIpmiStatus ReadBlock(HapiFunctionTable *hapi, uint8_t setSelector, uint8_t destination, uint8_t length,
                        Ipv6AlertDestBlock &out) {
    QEL_DEBUG("QZHIPMGetSystemInfoParameter\n Parameter: %02x\n Set selector: %02x\n Block selector: %02x\n"
              " Length: %02x\n",
              kParamIpv6Dest, setSelector, destination, length);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetSystemInfoParameter",
        [&](uint32_t *st) {
            return hapi->QZHIPMGetSystemInfoParameter(0, 0, kParamIpv6Dest, setSelector, destination, length, st,
                                                      QZHIPM_TIMEOUT);
        },
        &answer);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, length);
    std::memcpy(out, answer + 1, length - 1u);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

} // namespace

QelIpmiStatus setPetIpv6AlertDest(QelIpmiInterface *table, uint8_t destination, const char *address) {
    const char *name = "setSysInfoParamType";
    QEL_TRACE_START("setPetIpv6AlertDest");
    if (table == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr || address == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    const size_t n = std::strlen(address);
    Ipv6AlertDestBlock block = {};
    block[1] = destination;
    block[3] = static_cast<uint8_t>(n + 3);
    size_t sent = 0;
    size_t put = n < kFirstChars ? n : kFirstChars;
    std::memcpy(block + 7, address, put);
    uint8_t dataLength = static_cast<uint8_t>(7 + put);
    for (;;) {
        QEL_DEBUG("QZHIPMSetSystemInfoParameter\n Parameter: %02x\n Length: %02x\n", kParamIpv6Dest, dataLength);
        TraceHexDump(TRACE_DEBUG, "ParameterData:\n", block, dataLength);
        const QelIpmiStatus status = QelIpmiWriteWithRetry("QZHIPMSetSystemInfoParameter", [&] {
            return hapi->QZHIPMSetSystemInfoParameter(0, kParamIpv6Dest, dataLength, block, QZHIPM_TIMEOUT);
        });
        if (status != QELIPMI_SUCCESS) {
            QEL_TRACE_RC(name, QELIPMI_CMD_FAILED);
            return QELIPMI_CMD_FAILED;
        }
        sent += put;
        if (sent >= n) {
            return QELIPMI_SUCCESS;
        }
        const uint8_t selector = static_cast<uint8_t>(block[0] + 1);
        std::memset(block, 0, sizeof(block));
        block[0] = selector;
        block[1] = destination;
        put = n - sent < kLaterChars ? n - sent : kLaterChars;
        std::memcpy(block + 2, address + sent, put);
        dataLength = static_cast<uint8_t>(2 + put);
    }
}

QelIpmiStatus getPetIpv6AlertDest(QelIpmiInterface *table, uint8_t destination, char *address) {
    const char *name = "getSysInfoParamType3";
    QEL_TRACE_START("getPetIpv6AlertDest");
    if (table == nullptr || address == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[kScratchSize]());
    if (!scratch) {
        QEL_TRACE_RC(name, QELIPMI_NO_MEMORY);
        return QELIPMI_NO_MEMORY;
    }
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    Ipv6AlertDestBlock block = {};
    if (ReadBlock(hapi, 0, destination, kBlockSize, block) != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    // The length byte counts three bytes besides the text; a value below 3
    // holds no text (and never makes the count wrap around).
    const size_t length = block[3];
    size_t remaining = length > 3 ? length - 3 : 0;
    if (remaining > kMaxChars) {
        remaining = kMaxChars;
    }
    size_t gathered = remaining < kFirstChars ? remaining : kFirstChars;
    std::memcpy(scratch.get(), block + 7, gathered);
    remaining -= gathered;
    for (uint8_t k = 1; remaining > 0; ++k) {
        const size_t chars = remaining < kLaterChars ? remaining : kLaterChars;
        std::memset(block, 0, sizeof(block));
        if (ReadBlock(hapi, k, destination, static_cast<uint8_t>(chars + 3), block) != QELIPMI_SUCCESS) {
            QEL_TRACE_RC(name, QELIPMI_CMD_FAILED);
            return QELIPMI_CMD_FAILED;
        }
        std::memcpy(scratch.get() + gathered, block + 2, chars);
        gathered += chars;
        remaining -= chars;
    }
    const size_t n = strnlen(scratch.get(), kMaxChars);
    std::memcpy(address, scratch.get(), n);
    return QELIPMI_SUCCESS;
}
