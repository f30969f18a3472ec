// E-mail alert settings: enabled flag, destination address and custom
// message of the controller's four e-mail alerts.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_alerts.h"

namespace {

constexpr uint16_t kMaskEnabled = 0x01;
constexpr uint16_t kMaskAddress = 0x02;
constexpr uint16_t kMaskMessage = 0x04;
constexpr size_t kAddressMax = 64;
constexpr size_t kMessageMax = 32;
constexpr uint16_t kEnabledMin = 2;
constexpr uint16_t kAddressMin = 64;
constexpr uint16_t kMessageMin = 33;

bool ValidIndex(uint32_t index) {
    return index >= 1 && index <= QEL_EMAILALERT_COUNT;
}

// Reads the record of one alert for this call.
SyscoreStatus ReadAlert(uint32_t index, std::unique_ptr<QelEmailAlertCfg> &rec) {
    rec = SyscoreNewRecord<QelEmailAlertCfg>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelEmailAlertCfg, static_cast<uint8_t>(index), rec.get()) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Sends a record that carries only the masked field.
SyscoreStatus WriteAlert(uint32_t index, uint16_t mask, const QelEmailAlertCfg *rec) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelEmailAlertCfg, static_cast<uint8_t>(index), mask, rec) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// One text field of an alert's record into the caller's buffer, which must
// hold at least minLength bytes.
template <typename Field>
SyscoreStatus GetAlertText(uint32_t index, char *buffer, uint16_t length, uint16_t minLength,
                           Field QelEmailAlertCfg::*field) {
    if (buffer == nullptr || length < minLength || !ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<QelEmailAlertCfg> rec;
    SyscoreStatus status = ReadAlert(index, rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = SyscoreCopyField(buffer, length, (*rec).*field);
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

// Sends a text of at most maxLength characters as the masked field.
template <typename Field>
SyscoreStatus SetAlertText(uint32_t index, const char *value, size_t maxLength, uint16_t mask,
                           Field QelEmailAlertCfg::*field) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, maxLength);
    if (n > maxLength) {
        return SYSCORE_FAIL(SYSCORE_TEXT_TOO_LONG);
    }
    if (!ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelEmailAlertCfg>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    SyscoreStoreField((*rec).*field, value, n);
    return WriteAlert(index, mask, rec.get());
}

} // namespace

SyscoreStatus AlertGetAlertID(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || !ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%d", static_cast<int>(index));
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

SyscoreStatus AlertEnabled(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kEnabledMin || !ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<QelEmailAlertCfg> rec;
    const SyscoreStatus status = ReadAlert(index, rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    SyscoreWriteBool(buffer, rec->Enabled == 1);
    return SYSCORE_SUCCESS;
}

SyscoreStatus AlertEnable(uint32_t index, const char *value) {
    if (!ValidateBooleanValue(value) || !ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelEmailAlertCfg>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    rec->Enabled = value[0] == '1' ? 1 : 0;
    return WriteAlert(index, kMaskEnabled, rec.get());
}

SyscoreStatus AlertGetEmailAddress(uint32_t index, char *buffer, uint16_t length) {
    return GetAlertText(index, buffer, length, kAddressMin, &QelEmailAlertCfg::EmailAddress);
}

SyscoreStatus AlertSetEmailAddress(uint32_t index, const char *value) {
    return SetAlertText(index, value, kAddressMax, kMaskAddress, &QelEmailAlertCfg::EmailAddress);
}

SyscoreStatus AlertGetCustomMessage(uint32_t index, char *buffer, uint16_t length) {
    return GetAlertText(index, buffer, length, kMessageMin, &QelEmailAlertCfg::CustomMessage);
}

SyscoreStatus AlertSetCustomMessage(uint32_t index, const char *value) {
    return SetAlertText(index, value, kMessageMax, kMaskMessage, &QelEmailAlertCfg::CustomMessage);
}
