// Firmware command service (NetFn 0x30, command 0xD2): availability check
// and the debug switch.
#include "qelipmi.h"
#include "qelipmi_internal.h"

uint8_t debug_flag = 0;

namespace {
constexpr uint8_t kNetFnOem = 0x30;
constexpr uint8_t kCmdPassThrough = 0xD2;
} // namespace

void QelPrintDebugInfo(const uint8_t *buffer, uint32_t length, int kind) {
    if (buffer == nullptr) {
        return;
    }
    QEL_DEBUG("%s", kind == 1 ? "Request data = " : "Response data = ");
    for (uint32_t i = 0; i < length; ++i) {
        QEL_DEBUG(" %02x", buffer[i]);
    }
    QEL_DEBUG("\n");
}

QelIpmiStatus KcsPtQelCheckMw(QelIpmiInterface *table, uint32_t *notAvailable) {
    QEL_TRACE_START("KcsPtQelCheckMw");
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (table == nullptr || notAvailable == nullptr || priv == nullptr || priv->pHapi == nullptr) {
        QEL_TRACE_RC("KcsPtQelCheckMw", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    *notAvailable = 1;

    uint32_t flags = 0;
    QelIpmiStatus status = QelIpmiCall(table, &QelIpmiInterface::getQelStatus, &flags);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("KcsPtQelCheckMw", status);
        return status;
    }
    if ((flags & QEL_FLAG_READY) == 0) {
        QEL_ERROR("\nQEL is in NOT READY State\n\n");
        QEL_TRACE_RC("KcsPtQelCheckMw", QELIPMI_NOT_READY);
        return QELIPMI_NOT_READY;
    }

    const uint8_t data[] = {3, 2};
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    QelIpmiFillRawRequest(&req, kNetFnOem, kCmdPassThrough, data, sizeof(data), 5);
    if (debug_flag) {
        QelPrintDebugInfo(req.Parameters.IRREx.ReqRspBuffer, req.RequestLength, 1);
    }
    // The service judges itself by its status byte, not the completion code.
    status = QelIpmiRawCommand(priv->pHapi, &req, &rsp, false);
    if (status != QELIPMI_SUCCESS) {
        QEL_ERROR("\nKcsPtQelCheckMw: availability check failed\n\n");
        QEL_TRACE_RC("KcsPtQelCheckMw", status);
        return status;
    }
    if (debug_flag) {
        QelPrintDebugInfo(rsp.Parameters.IRREx.ReqRspBuffer, 5, 2);
    }
    if (rsp.Parameters.IRREx.ReqRspBuffer[4] == 1) { // response data byte 1
        *notAvailable = 0;
    }
    QEL_DEBUG("Command service %s\n", *notAvailable == 0 ? "available" : "not available");
    return QELIPMI_SUCCESS;
}

QelIpmiStatus KcsPtSetDebug(QelIpmiInterface *table) {
    if (table == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    debug_flag = 1;
    return QELIPMI_SUCCESS;
}
