// Event-filter and trap-destination settings: the accessors call the event
// filter, alert policy and alert destination operations of the
// controller-access table directly, with scalar arguments.
#include <cstdio>
#include <cstring>

#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_accessor.h"
#include "syscore_pef.h"

namespace {

constexpr uint32_t kFilterLast = 39;
constexpr uint32_t kDestLast = 4;
constexpr uint16_t kActionMin = 4;
constexpr uint16_t kFlagMin = 2;
constexpr uint16_t kNameMin = 64;
constexpr uint16_t kPetTextMin = 33;
// A dotted address needs 16 bytes; testtrap reads it into 32.
constexpr uint16_t kPetAddressMin = 16;
constexpr uint16_t kIpv6TextMin = 40;
constexpr size_t kIpv4TextMax = 32;
constexpr size_t kIpv6TextLimit = 40;
constexpr uint32_t kIpv6PolicyOffset = 4;

void Trace(const char *format, uint32_t value) {
    char line[96];
    std::snprintf(line, sizeof(line), format, static_cast<int>(value));
    TraceLogMessage(TRACE_ERROR, "ERROR: %s\n", line);
}

bool FilterIndex(uint32_t index) {
    if (index < 1 || index > kFilterLast) {
        Trace("Invalid PEF index specified: %d", index);
        return false;
    }
    return true;
}

bool Status(QelIpmiStatus status) {
    return status == QELIPMI_SUCCESS;
}

// A flag read through a slot taking an 8-bit number: "1"/"0".
SyscoreStatus GetState(uint8_t number, char *buffer,
                       QelIpmiStatus (*QelIpmiInterface::*slot)(QelIpmiInterface *, uint8_t, int32_t *)) {
    int32_t state = 0;
    if (!Status(QelIpmiCall(g_pQelIpmi, slot, number, &state))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, state == 1);
    return SYSCORE_SUCCESS;
}

SyscoreStatus SetState(uint8_t number, const char *value,
                       QelIpmiStatus (*QelIpmiInterface::*slot)(QelIpmiInterface *, uint8_t, int32_t)) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!Status(QelIpmiCall(g_pQelIpmi, slot, number, static_cast<int32_t>(value[0] == '1' ? 1 : 0)))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// The filter's entry as a record (byte 0 the number); 4 when it cannot be read.
SyscoreStatus ReadRecord(uint32_t index, PefFilterRecord *record) {
    std::memset(record, 0, sizeof(*record));
    record->bytes[0] = static_cast<uint8_t>(index);
    PefFilterEntry entry{};
    const QelIpmiStatus status =
        QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getPefTblEntry, static_cast<uint8_t>(index), &entry);
    if (!Status(status)) {
        TraceLogMessage(TRACE_ERROR, "ERROR: IPMIGetEventFilterEntry() failed, rc = 0x%08x, index = %u\n",
                        static_cast<unsigned>(status), static_cast<unsigned>(index));
        return SYSCORE_FAIL(SYSCORE_PEF_READ_FAILED);
    }
    std::memcpy(record->bytes + 1, &entry, sizeof(entry));
    return SYSCORE_SUCCESS;
}

SyscoreStatus GetIndexText(uint32_t index, uint32_t last, char *buffer, uint16_t length, uint16_t minimum) {
    if (buffer == nullptr || length < minimum || index < 1 || index > last) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%d", static_cast<int>(index));
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

} // namespace

// Display rule of one filter record: OK filters are hidden; information
// filters are shown only for the SD card; trigger-class filters (bit 7 of
// the trigger) only for processor and power supply.
bool PefRecordDisplayable(const PefFilterRecord &record) {
    const uint8_t severity = record.bytes[4];
    const uint8_t sensorType = record.bytes[7];
    const uint8_t trigger = record.bytes[9];
    if (severity == 0x04) {
        return false;
    }
    if (severity == 0x02) {
        return trigger == 0xF0 && sensorType == 0x15;
    }
    if ((trigger & 0x80) != 0) {
        return sensorType == 0x07 || sensorType == 0x08;
    }
    return true;
}

// ---------------------------------------------------------------- event filters

SyscoreStatus PefGetEventFilterAction(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kActionMin) {
        TraceLogMessage(TRACE_ERROR, "ERROR: Invalid PEF Action buffer length\n");
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!FilterIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    int32_t action = 0;
    if (!Status(
            QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getPefTblEntryAction, static_cast<uint8_t>(index), &action))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(action & 0x7F));
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
}

SyscoreStatus PefSetEventFilterAction(uint32_t index, const char *value) {
    if (value == nullptr || !FilterIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const auto action = static_cast<uint8_t>(StrToUINT32(value));
    if (!Status(
            QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setPefTblEntryAction, static_cast<uint8_t>(index), action))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus PefGetFilterEnabled(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kFlagMin || !FilterIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return GetState(static_cast<uint8_t>(index), buffer, &QelIpmiInterface::getPefTblEntryState);
}

SyscoreStatus PefSetFilterEnable(uint32_t index, const char *value) {
    return SetState(static_cast<uint8_t>(index), value, &QelIpmiInterface::setPefTblEntryState);
}

SyscoreStatus PefGetFilterName(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kNameMin || !FilterIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    PefFilterRecord record{};
    const SyscoreStatus status = ReadRecord(index, &record);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const char *name = CPDCGetPEFName(&record);
    const SyscoreStatus copied = SyscoreCopyText(buffer, length, name, std::strlen(name));
    return copied == SYSCORE_SUCCESS ? copied : SYSCORE_FAIL(copied);
}

SyscoreStatus PefGetFilterKeyValue(uint32_t, char *buffer, uint16_t length) {
    if (buffer != nullptr && length > 0) {
        buffer[0] = '\0';
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus PefGetFilterDisplayable(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kFlagMin || index > kFilterLast) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    PefFilterRecord record{};
    const SyscoreStatus status = ReadRecord(index, &record);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const SyscoreStatus shown = SyscoreFormat(buffer, length, "%d", PefRecordDisplayable(record) ? 1 : 0);
    return shown == SYSCORE_SUCCESS ? shown : SYSCORE_FAIL(shown);
}

SyscoreStatus PefGetEventFilterIndex(uint32_t index, char *buffer, uint16_t length) {
    return GetIndexText(index, kFilterLast, buffer, length, kPetTextMin);
}

SyscoreStatus PefSetEventFilterAlert(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus PefGetEventFilterAlert(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus PefSetAlerts(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus PefGetAlerts(void) {
    return SYSCORE_NOT_SUPPORTED;
}

// ---------------------------------------------------------------- IPv4 trap destinations

SyscoreStatus PetGetEventIndex(uint32_t index, char *buffer, uint16_t length) {
    return GetIndexText(index, kDestLast, buffer, length, kPetTextMin);
}

SyscoreStatus PetGetDestinationAddress(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kPetAddressMin || index < 1 || index > kDestLast) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t address[4] = {0, 0, 0, 0};
    if (!Status(QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getPetAlertDest, static_cast<uint8_t>(index), address))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SprintfIPaddress(buffer, address);
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

SyscoreStatus PetSetDestinationAddress(uint32_t index, const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (index < 1 || index > kDestLast) {
        Trace("Invalid alert index specified: %d", index);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (SyscoreBoundedLength(value, kIpv4TextMax) > kIpv4TextMax) {
        TraceLogMessage(TRACE_ERROR, "ERROR: Invalid IP address specified: %s\n", value);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    unsigned n[4] = {0, 0, 0, 0};
    if (std::sscanf(value, "%u.%u.%u.%u", &n[0], &n[1], &n[2], &n[3]) != 4) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    const uint8_t address[4] = {static_cast<uint8_t>(n[0]), static_cast<uint8_t>(n[1]), static_cast<uint8_t>(n[2]),
                                static_cast<uint8_t>(n[3])};
    if (!Status(QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setPetAlertDest, static_cast<uint8_t>(index),
                            static_cast<const uint8_t *>(address)))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus PetGetAlertEnable(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kFlagMin || index < 1 || index > kFilterLast) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return GetState(static_cast<uint8_t>(index), buffer, &QelIpmiInterface::getPefAlertPolicyTblEntryState);
}

SyscoreStatus PetSetAlertEnable(uint32_t index, const char *value) {
    return SetState(static_cast<uint8_t>(index), value, &QelIpmiInterface::setPefAlertPolicyTblEntryState);
}

// ---------------------------------------------------------------- IPv6 trap destinations

SyscoreStatus PetIpv6GetEventIndex(uint32_t index, char *buffer, uint16_t length) {
    return GetIndexText(index, kDestLast, buffer, length, kIpv6TextMin);
}

SyscoreStatus PetIpv6GetDestinationAddress(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kIpv6TextMin || index < 1 || index > kDestLast) {
        Trace("Invalid PETIPV6 Event index specified: %d", index);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char text[kIpv6TextLimit] = {};
    if (!Status(QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getPetIpv6AlertDest, static_cast<uint8_t>(index), text))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreCopyText(buffer, length, text, strnlen(text, sizeof(text) - 1));
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

SyscoreStatus PetIpv6SetDestinationAddress(uint32_t index, const char *value) {
    if (value == nullptr || index < 1 || index > kDestLast) {
        Trace("Invalid PETIPV6 Event index specified: %d", index);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (SyscoreBoundedLength(value, kIpv6TextLimit) >= kIpv6TextLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!Status(QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setPetIpv6AlertDest, static_cast<uint8_t>(index), value))) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus PetIpv6GetAlertEnable(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kFlagMin || index < 1 || index > kFilterLast) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return GetState(static_cast<uint8_t>(index + kIpv6PolicyOffset), buffer,
                    &QelIpmiInterface::getPefAlertPolicyTblEntryState);
}

SyscoreStatus PetIpv6SetAlertEnable(uint32_t index, const char *value) {
    return SetState(static_cast<uint8_t>(index + kIpv6PolicyOffset), value,
                    &QelIpmiInterface::setPefAlertPolicyTblEntryState);
}
