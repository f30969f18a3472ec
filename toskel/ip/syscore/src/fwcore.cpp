// Controller-access start-up and teardown as the settings accessors see it,
// and the wrappers over the firmware command service.
#include "fwcore.h"

#include <cstdlib>

#include "qelipmi.h"
#include "tracelog.h"

QelIpmiInterface *g_pQelIpmi = nullptr;
uint8_t *fwcoreConfig = nullptr;

namespace {

SyscoreStatus MapQelIpmiStatus(QelIpmiStatus status) {
    switch (status) {
    case QELIPMI_SUCCESS:
        return SYSCORE_SUCCESS;
    case QELIPMI_NO_MEMORY:
        return SYSCORE_NO_MEMORY;
    case QELIPMI_LOAD_FAILED:
        return SYSCORE_NO_LIBRARY;
    case QELIPMI_INVALID_PARAM:
        return SYSCORE_BAD_ARGUMENT;
    case QELIPMI_NOT_PRESENT:
        return SYSCORE_NO_CONTROLLER;
    case QELIPMI_IF_NOT_READY:
        return SYSCORE_IPMI_NOT_READY;
    case QELIPMI_CMD_FAILED:
        return SYSCORE_CONTROLLER_FAILED;
    default:
        return SYSCORE_NOT_SUPPORTED;
    }
}

void ReleaseAll() {
    std::free(g_pQelIpmi);
    g_pQelIpmi = nullptr;
    std::free(fwcoreConfig);
    fwcoreConfig = nullptr;
}

} // namespace

SyscoreStatus FwcoreInit(void) {
    // The table is not cleared here: QelIpmiInit zeroes it first.
    g_pQelIpmi = static_cast<QelIpmiInterface *>(std::malloc(sizeof(QelIpmiInterface)));
    if (g_pQelIpmi == nullptr) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_NO_MEMORY;
    }
    fwcoreConfig = static_cast<uint8_t *>(std::calloc(1, QEL_STARTUP_SETTINGS_SIZE));
    if (fwcoreConfig == nullptr) {
        TRACE_ASSERT(__FILE_NAME__);
        ReleaseAll();
        return SYSCORE_NO_MEMORY;
    }
    const SyscoreStatus status = MapQelIpmiStatus(QelIpmiInit(g_pQelIpmi, fwcoreConfig));
    if (status != SYSCORE_SUCCESS) {
        TRACE_ASSERT(__FILE_NAME__);
        // Nothing of the failed start-up stays behind; accessors then find
        // no table.
        ReleaseAll();
    }
    return status;
}

SyscoreStatus FwcoreUninit(void) {
    if (g_pQelIpmi != nullptr) {
        QelIpmiUninit(g_pQelIpmi);
    }
    ReleaseAll();
    return SYSCORE_SUCCESS;
}

uint32_t QelMwCheckAvail(void) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Checking the Qel Middleware Availablility\n\n", __FILE_NAME__,
                    __LINE__);
    uint32_t notAvailable = 1;
    const QelIpmiStatus status = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::KcsPtQelCheckMw, &notAvailable);
    return (status == QELIPMI_SUCCESS && notAvailable == 0) ? 0 : 1;
}

uint32_t QelMwSetDebug(void) {
    QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::KcsPtSetDebug);
    return 0;
}

uint32_t QelMwProcessCmd(const char *commandText, char *reply, uint32_t capacity) {
    // The command text is not traced: it may carry a PIN or a password.
    if (g_pQelIpmi == nullptr) {
        return QELIPMI_CMD_FAILED;
    }
    return QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::KcsPtQelProcessCmd, commandText, reply, capacity);
}

uint32_t KcsPtSendFile(const uint8_t *data, uint8_t fileType, uint32_t count, void * /*context*/) {
    if (g_pQelIpmi == nullptr) {
        return QELIPMI_CMD_FAILED;
    }
    return QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::KcsPtQelTransferFile, data, fileType, count);
}

uint32_t KcsPtReceiveFile(uint8_t *buffer, uint8_t fileType, uint32_t capacity, void * /*context*/) {
    if (g_pQelIpmi == nullptr) {
        return QELIPMI_CMD_FAILED;
    }
    return QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::KcsPtQelReceiveFile, buffer, fileType, capacity);
}
