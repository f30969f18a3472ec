// Settings accessors of the client IP range filter, IP blocking and the two
// local configuration locks.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_ipfilter.h"

namespace {

// Reads and writes the address filter and IP blocking fields through one security record, and the
// two configuration locks through a smaller record with a slot pair for each lock. A getter checks
// the buffer, reads the whole record and formats one field; a setter checks the text, fills one
// field of a zeroed record and sends it under that field's mask bit. The public functions only
// choose the field, mask, slot and minimum length. Bad input is refused before the controller is
// called, and a failed call gives status 11.
constexpr uint16_t kBoolMin = 2;

// The seven bits below select fields of one record, QelOobSecurity, so each must stay distinct and
// be paired with its own member.
constexpr uint16_t kRangeEnabled = 0x01;
constexpr uint16_t kRangeAddress = 0x02;
constexpr uint16_t kRangeMask = 0x04;
constexpr uint16_t kBlockEnabled = 0x08;
constexpr uint16_t kBlockFailCount = 0x10;
constexpr uint16_t kBlockFailWindow = 0x20;
constexpr uint16_t kBlockPenaltyTime = 0x40;

// Bits of QelCfgDisableGroup, a different record; the equal values above do not clash with them.
constexpr uint16_t kPostDisable = 0x01;
constexpr uint16_t kLocalDisable = 0x02;

// Values of 32 characters or more are refused before anything is checked.
constexpr size_t kValueLimit = 32;

// The sample texts set the minimum buffer length of the address, count and time getters.
const SyscoreSampleValues &S = syscoreSampleValues;

SyscoreStatus ReadOob(QelOobSecurity &rec) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelOobSecurity, &rec) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// The whole record is handed over and the mask tells which field counts.
SyscoreStatus WriteOob(const QelOobSecurity &rec, uint16_t mask) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelOobSecurity, mask, &rec) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Reads the group and lets show() format one field.
template <typename Show> SyscoreStatus GetOob(char *buffer, uint16_t length, uint16_t minimum, Show show) {
    // Checked first, so an unusable buffer costs no controller request.
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    QelOobSecurity rec{};
    SyscoreStatus status = ReadOob(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = show(rec);
    if (status != SYSCORE_SUCCESS) {
        // show() returns a plain status and this is where it goes through SYSCORE_FAIL, so the
        // functions passed in need not do so themselves.
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// Writes a zeroed record in which fill() set the one masked field.
template <typename Fill> SyscoreStatus SetOob(uint16_t mask, Fill fill) {
    // No current values are read back first. A mask naming more than fill() set would therefore
    // send zeros for the other fields.
    QelOobSecurity rec{};
    fill(rec);
    return WriteOob(rec, mask);
}

SyscoreStatus GetOobFlag(char *buffer, uint16_t length, uint8_t QelOobSecurity::*field) {
    return GetOob(buffer, length, kBoolMin, [&](const QelOobSecurity &rec) {
        // Only a stored 1 reads as on; any other byte gives "0". The minimum of 2 leaves room for
        // the digit and its terminator.
        SyscoreWriteBool(buffer, rec.*field == 1);
        return SYSCORE_SUCCESS;
    });
}

SyscoreStatus SetOobFlag(const char *value, uint8_t QelOobSecurity::*field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // Looking at the first character is enough, because only the exact texts "0" and "1" get this
    // far.
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SetOob(mask, [&](QelOobSecurity &rec) { rec.*field = on; });
}

SyscoreStatus GetOobAddress(char *buffer, uint16_t length, uint16_t minimum, uint8_t (QelOobSecurity::*field)[4]) {
    return GetOob(buffer, length, minimum, [&](const QelOobSecurity &rec) {
        char text[16];
        const SyscoreStatus status = SprintfIPaddress(text, rec.*field);
        if (status != SYSCORE_SUCCESS) {
            return status;
        }
        return SyscoreCopyText(buffer, length, text, std::strlen(text));
    });
}

SyscoreStatus SetOobAddress(const char *value, uint8_t (QelOobSecurity::*field)[4], uint16_t mask) {
    // At most 31 characters pass, and the null test has to come before the length is measured.
    if (value == nullptr || SyscoreBoundedLength(value, kValueLimit) >= kValueLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!StrIsIpAddress(value)) {
        return SYSCORE_BAD_ARGUMENT; // turned away without a trace
    }
    uint8_t address[4] = {0, 0, 0, 0};
    const SyscoreStatus status = SscanfIPaddress(value, address);
    if (status != SYSCORE_SUCCESS) {
        // The parser's own status is kept: 14 for fewer than four numbers, 2 for a number above
        // 255.
        return SYSCORE_FAIL(status);
    }
    return SetOob(mask, [&](QelOobSecurity &rec) { std::memcpy(rec.*field, address, 4); });
}

// A number in 0..max as decimal or 0x-hexadecimal text; a value wider than
// its field is refused rather than cut to fit.
SyscoreStatus ParseNumber(const char *value, uint32_t max, uint32_t *out) {
    // The tests run from left to right, so a null or overlong text is never parsed. With a maximum
    // of 255, "255" and "0xFF" are accepted and "256" is refused.
    if (value == nullptr || SyscoreBoundedLength(value, kValueLimit) >= kValueLimit ||
        !SyscoreParseUnsigned(value, max, out)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus GetOobTime(char *buffer, uint16_t length, const char *sample, uint32_t QelOobSecurity::*field) {
    // The minimum follows the sample, not the stored number; SyscoreFormat gets the real length
    // for a number with more digits.
    return GetOob(buffer, length, SyscoreSampleMin(sample),
                  [&](const QelOobSecurity &rec) { return SyscoreFormat(buffer, length, "%u", rec.*field); });
}

SyscoreStatus SetOobTime(const char *value, uint32_t QelOobSecurity::*field, uint16_t mask) {
    uint32_t number = 0;
    // A time may use its full 32 bits, so no narrowing is needed when it is stored.
    const SyscoreStatus status = ParseNumber(value, UINT32_MAX, &number);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SetOob(mask, [&](QelOobSecurity &rec) { rec.*field = number; });
}

// ---- configuration locks ---------------------------------------------------

using CfgGetSlot = QelIpmiFn_QelGetQelLocalConfigDisable QelIpmiInterface::*;
using CfgSetSlot = QelIpmiFn_QelSetQelLocalConfigDisable QelIpmiInterface::*;

// Both locks use slots of the same function types, so the slot is a parameter and one helper
// serves both.
SyscoreStatus GetCfgFlag(char *buffer, uint16_t length, CfgGetSlot slot, uint8_t QelCfgDisableGroup::*field) {
    if (buffer == nullptr || length < kBoolMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    QelCfgDisableGroup rec{};
    if (QelIpmiCall(g_pQelIpmi, slot, &rec) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, rec.*field == 1);
    return SYSCORE_SUCCESS;
}

// Slot, field and mask must all belong to the same lock; nothing here checks that they agree.
SyscoreStatus SetCfgFlag(const char *value, CfgSetSlot slot, uint8_t QelCfgDisableGroup::*field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    QelCfgDisableGroup rec{};
    rec.*field = value[0] == '1' ? 1 : 0;
    // The cast passes a pointer to const, the same form WriteOob gets from its const reference.
    if (QelIpmiCall(g_pQelIpmi, slot, mask, static_cast<const QelCfgDisableGroup *>(&rec)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

// ---- client IP range filter --------------------------------------------------

SyscoreStatus SecEnforcedClientIpEnabled(char *buffer, uint16_t length) {
    return GetOobFlag(buffer, length, &QelOobSecurity::IpRangeEnabled);
}
SyscoreStatus SecEnforcedClientIpEnable(const char *value) {
    return SetOobFlag(value, &QelOobSecurity::IpRangeEnabled, kRangeEnabled);
}
SyscoreStatus SecGetEnforcedClientIp(char *buffer, uint16_t length) {
    // The address and the mask each take their minimum from their own sample, so the two getters
    // may ask for different lengths.
    return GetOobAddress(buffer, length, SyscoreSampleMin(S.szSecEnforcedClientIp), &QelOobSecurity::IpRangeAddress);
}
SyscoreStatus SecSetEnforcedClientIp(const char *value) {
    return SetOobAddress(value, &QelOobSecurity::IpRangeAddress, kRangeAddress);
}
SyscoreStatus SecGetEnforcedClientIpMask(char *buffer, uint16_t length) {
    return GetOobAddress(buffer, length, SyscoreSampleMin(S.szSecEnforcedClientIpMask), &QelOobSecurity::IpRangeMask);
}
SyscoreStatus SecSetEnforcedClientIpMask(const char *value) {
    return SetOobAddress(value, &QelOobSecurity::IpRangeMask, kRangeMask);
}

// ---- IP blocking -------------------------------------------------------------

SyscoreStatus SecGetEnforcedIpBlockEnabled(char *buffer, uint16_t length) {
    return GetOobFlag(buffer, length, &QelOobSecurity::IpBlockEnabled);
}
SyscoreStatus SecSetEnforcedIpBlockEnable(const char *value) {
    return SetOobFlag(value, &QelOobSecurity::IpBlockEnabled, kBlockEnabled);
}
SyscoreStatus SecGetEnforcedIpBlockFailcount(char *buffer, uint16_t length) {
    return GetOob(buffer, length, SyscoreSampleMin(S.szSecEnforcedIpBlockFailCount), [&](const QelOobSecurity &rec) {
        return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(rec.IpBlockFailCount));
    });
}
SyscoreStatus SecSetEnforcedIpBlockFailcount(const char *value) {
    uint32_t number = 0;
    // The count is a single byte; the limit of 255 keeps the cast below from turning 256 into 0.
    const SyscoreStatus status = ParseNumber(value, UINT8_MAX, &number);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SetOob(kBlockFailCount, [&](QelOobSecurity &rec) { rec.IpBlockFailCount = static_cast<uint8_t>(number); });
}
SyscoreStatus SecGetEnforcedIpBlockFailWindow(char *buffer, uint16_t length) {
    // The window and the penalty time share the time helpers and differ only in sample, field and
    // mask.
    return GetOobTime(buffer, length, S.szSecEnforcedIpBlockFailWindow, &QelOobSecurity::IpBlockFailWindow);
}
SyscoreStatus SecSetEnforcedIpBlockFailWindow(const char *value) {
    return SetOobTime(value, &QelOobSecurity::IpBlockFailWindow, kBlockFailWindow);
}
SyscoreStatus SecGetEnforcedIpBlockPenaltyTime(char *buffer, uint16_t length) {
    return GetOobTime(buffer, length, S.szSecEnforcedIpBlockPenaltyTime, &QelOobSecurity::IpBlockPenaltyTime);
}
SyscoreStatus SecSetEnforcedIpBlockPenaltyTime(const char *value) {
    return SetOobTime(value, &QelOobSecurity::IpBlockPenaltyTime, kBlockPenaltyTime);
}

// ---- local configuration locks -------------------------------------------------

SyscoreStatus BbbCfgDisabled(char *buffer, uint16_t length) {
    // "1" means the lock is set, so configuration is switched off; the sense is the reverse of the
    // Enabled getters above.
    return GetCfgFlag(buffer, length, &QelIpmiInterface::QelGetQelPostConfigDisable,
                      &QelCfgDisableGroup::bbb_conf_Disable);
}
SyscoreStatus BbbCfgDisable(const char *value) {
    return SetCfgFlag(value, &QelIpmiInterface::QelSetQelPostConfigDisable, &QelCfgDisableGroup::bbb_conf_Disable,
                      kPostDisable);
}
SyscoreStatus LocalCfgDisabled(char *buffer, uint16_t length) {
    return GetCfgFlag(buffer, length, &QelIpmiInterface::QelGetQelLocalConfigDisable,
                      &QelCfgDisableGroup::local_cfg_disable);
}
SyscoreStatus LocalCfgDisable(const char *value) {
    // This lock has its own slot and bit 0x02, so setting it sends nothing for the POST lock.
    return SetCfgFlag(value, &QelIpmiInterface::QelSetQelLocalConfigDisable, &QelCfgDisableGroup::local_cfg_disable,
                      kLocalDisable);
}
