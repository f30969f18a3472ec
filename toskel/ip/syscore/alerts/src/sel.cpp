// System Event Log access for the message-log and log-record providers:
// entry count, one entry as raw bytes or as decoded text, clearing.
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_alerts.h"

static_assert(SEL_RECORD_SIZE == QEL_SEL_RECORD_SIZE, "one SEL record size");

namespace {

// Entries are numbered from 1; the controller-access table counts from 0.
bool ValidEntry(uint16_t entry) {
    return entry >= 1;
}

SyscoreStatus ReadEntry(uint16_t entry, uint8_t *record, uint16_t *nextRecord) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getSel, static_cast<uint16_t>(entry - 1), record, nextRecord) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

SyscoreStatus SelGetNumberOfEntries(uint16_t *count) {
    if (count == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getNumbOfSelEntries, count) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SelGetData(uint16_t entry, uint8_t *record, uint16_t *nextRecord) {
    if (record == nullptr || nextRecord == nullptr || !ValidEntry(entry)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return ReadEntry(entry, record, nextRecord);
}

SyscoreStatus SelGet(uint16_t entry, uint16_t *nextRecord, char *message, uint16_t messageSize, char *timeText,
                     uint16_t timeSize, uint8_t *severity, uint8_t *record) {
    if (nextRecord == nullptr || message == nullptr || timeText == nullptr || severity == nullptr ||
        record == nullptr || !ValidEntry(entry)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyscoreStatus status = ReadEntry(entry, record, nextRecord);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::convertSelToString, static_cast<const uint8_t *>(record), message,
                    messageSize, timeText, timeSize, severity) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SelGetTextByIndex(uint16_t entry, char *message, uint16_t messageSize, char *timeText, uint16_t timeSize,
                                uint8_t *severity, uint8_t *record) {
    uint16_t next = 0;
    return SelGet(entry, &next, message, messageSize, timeText, timeSize, severity, record);
}

SyscoreStatus SelClear(void) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::clearSel) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
