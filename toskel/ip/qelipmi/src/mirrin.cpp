// The SD-card feature's request envelope and its boot-partition operations.
#include "mirrin.h"

#include <cstring>

#include "../qelext/qelext_access.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kNetFnOem = 0x30;
constexpr uint8_t kCmdMirrin = 0xA4;

constexpr uint8_t kSubSetBootPartition = 0x14;
constexpr uint8_t kSubGetBootPartition = 0x15;

constexpr size_t kLabelSize = 6;

// Where the completion code and the answer bytes stand in the response buffer.
constexpr unsigned kCcAt = 2;
constexpr unsigned kAnswerAt = 3;

} // namespace

QelIpmiStatus MirrinExchange(QelIpmiInterface *table, const char *name, const uint8_t *data, uint32_t dataLen,
                             uint32_t room, uint8_t *answer, size_t answerBytes, uint32_t *opStatus) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (priv == nullptr || opStatus == nullptr || data == nullptr || dataLen == 0 || answerBytes == 0 ||
        kAnswerAt + answerBytes > room) {
        return qelext::Failed(name, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, qelext::Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(name, status);
    }
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    if (!QelIpmiFillRawRequest(&req, kNetFnOem, kCmdMirrin, data, dataLen, room)) {
        return qelext::Failed(name, QELIPMI_INVALID_PARAM);
    }
    TraceHexDump(TRACE_DEBUG, "Request data:\n", req.Parameters.IRREx.ReqRspBuffer, req.RequestLength);
    status = QelIpmiRawCommand(priv->pHapi, &req, &rsp, false);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(name, status);
    }
    const uint8_t *buf = rsp.Parameters.IRREx.ReqRspBuffer;
    if (rsp.ResponseLength < kAnswerAt + answerBytes || rsp.ResponseLength > QZHIPM_RAW_BUFFER_SIZE) {
        // an answer without the bytes read here is not carried out
        QEL_DEBUG("QZHIPMCommand failed: result 1, Status %u, IOCTL data status %u, completion code 0x%02X, "
                  "%u answer bytes of %zu\n",
                  rsp.Status, rsp.IoctlStatus, buf[kCcAt],
                  rsp.ResponseLength > kAnswerAt ? rsp.ResponseLength - kAnswerAt : 0u, answerBytes);
        return qelext::Failed(name, QELIPMI_CMD_FAILED);
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", buf, rsp.ResponseLength);
    *opStatus = static_cast<uint32_t>(buf[kAnswerAt]) << 16 | buf[kCcAt];
    if (answer != nullptr) {
        std::memcpy(answer, buf + kAnswerAt, answerBytes);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQelMirrinSDBootPartition(QelIpmiInterface *table, uint32_t *value, uint8_t *label6,
                                          uint32_t *opStatus) {
    static const char kOp[] = "getQelMirrinSDBootPartition";
    QEL_TRACE_START(kOp);
    if (value == nullptr || label6 == nullptr || opStatus == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubGetBootPartition, 0x00, 0x00};
    uint8_t answer[2 + kLabelSize];
    uint32_t word = 0;
    const QelIpmiStatus status = MirrinExchange(table, kOp, data, sizeof(data), 15, answer, sizeof(answer), &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    if (word == 0) {
        *value = answer[1];
        std::memcpy(label6, answer + 2, kLabelSize);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setQelMirrinSDBootPartition(QelIpmiInterface *table, const uint32_t *value, const uint8_t *label6,
                                          uint32_t *opStatus) {
    static const char kOp[] = "setQelMirrinSDBootPartition";
    QEL_TRACE_START(kOp);
    if (value == nullptr || label6 == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    uint8_t data[11] = {kSubSetBootPartition, static_cast<uint8_t>(*value == 0 ? 0x01 : 0x00),
                        static_cast<uint8_t>(*value)};
    std::memcpy(data + 3, label6, kLabelSize);
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 7, answer, sizeof(answer), opStatus);
}

QelIpmiStatus setQelMirrinSDResetBootDevice(QelIpmiInterface *table, uint32_t *opStatus) {
    static const char kOp[] = "setQelMirrinSDResetBootDevice";
    QEL_TRACE_START(kOp);
    const uint8_t data[11] = {kSubSetBootPartition};
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 7, answer, sizeof(answer), opStatus);
}

void MirrinFillSlots(QelIpmiInterface *table) {
    if (table == nullptr) {
        return;
    }
#define QEL_FILL_sd(name) table->name = name;
#include "qelipmi_slot_fill.inc"
}
