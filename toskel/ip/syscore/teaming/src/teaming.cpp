// Settings accessors of the controller NIC's teaming settings.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_teaming.h"

namespace {

constexpr uint16_t kByteMin = 2;
constexpr uint16_t kLacpMin = 3;
constexpr uint16_t kNumberMin = 9;
constexpr uint16_t kArpTargetMin = 256;
/* The ARP target text holds at most 255 characters. */
constexpr size_t kArpTargetMax = 255;

constexpr uint16_t kMaskMode = 0x001;
constexpr uint16_t kMaskPollMode = 0x002;
constexpr uint16_t kMaskArpInterval = 0x004;
constexpr uint16_t kMaskArpTarget = 0x008;
constexpr uint16_t kMaskLacpRate = 0x010;
constexpr uint16_t kMaskDownDelay = 0x020;
constexpr uint16_t kMaskUpDelay = 0x040;
constexpr uint16_t kMaskMiiMon = 0x080;
constexpr uint16_t kMaskPrimary = 0x100;

constexpr uint8_t kModeMax = 6;
constexpr uint8_t kPollModeMax = 1;

using ByteField = uint8_t QelNicTeamingGroup::*;
using WordField = uint32_t QelNicTeamingGroup::*;

std::unique_ptr<QelNicTeamingGroup> ReadTeaming(char *buffer, uint16_t length, uint16_t minimum,
                                                SyscoreStatus *status) {
    if (buffer == nullptr || length < minimum) {
        *status = SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        return nullptr;
    }
    auto rec = SyscoreNewRecord<QelNicTeamingGroup>();
    if (!rec) {
        *status = SYSCORE_FAIL(SYSCORE_NO_MEMORY);
        return nullptr;
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelNicTeamingGroup, rec.get()) != QELIPMI_SUCCESS) {
        *status = SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
        return nullptr;
    }
    *status = SYSCORE_SUCCESS;
    return rec;
}

/* A stored number as "%u"; above `maximum` it is a value outside the known set (15). */
template <typename T>
SyscoreStatus GetNumber(char *buffer, uint16_t length, uint16_t minimum, T QelNicTeamingGroup::*field,
                        uint32_t maximum = UINT32_MAX) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadTeaming(buffer, length, minimum, &status);
    if (!rec) {
        return status;
    }
    const uint32_t value = (*rec).*field;
    if (value > maximum) {
        return SYSCORE_FAIL(SYSCORE_UNKNOWN_VALUE);
    }
    status = SyscoreFormat(buffer, length, "%u", value);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus Write(const QelNicTeamingGroup &rec, uint16_t mask) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelNicTeamingGroup, mask, &rec) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

/* A number of the field's width (a wider one is refused, never cut), at most
 * `maximum`, sent alone under its mask. */
template <typename T>
SyscoreStatus SetNumber(const char *value, T QelNicTeamingGroup::*field, uint16_t mask, uint32_t maximum) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t number = 0;
    if (!SyscoreParseUnsigned(value, maximum, &number)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelNicTeamingGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    (*rec).*field = static_cast<T>(number);
    return Write(*rec, mask);
}

} // namespace

SyscoreStatus NicGetTeamingMode(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kByteMin, &QelNicTeamingGroup::TeamingMode, kModeMax);
}
SyscoreStatus NicSetTeamingMode(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingMode, kMaskMode, kModeMax);
}
SyscoreStatus NicGetTeamingPollMode(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kByteMin, &QelNicTeamingGroup::TeamingPollMode, kPollModeMax);
}
SyscoreStatus NicSetTeamingPollMode(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingPollMode, kMaskPollMode, kPollModeMax);
}
SyscoreStatus NicGetTeamingArpInterval(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kNumberMin, &QelNicTeamingGroup::TeamingArpInterval);
}
SyscoreStatus NicSetTeamingArpInterval(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingArpInterval, kMaskArpInterval, UINT32_MAX);
}

SyscoreStatus NicGetTeamingArpIpTarget(char *buffer, uint16_t length) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadTeaming(buffer, length, kArpTargetMin, &status);
    if (!rec) {
        return status;
    }
    // At most 255 characters, so the text stays terminated in a 256-byte buffer.
    size_t n = SyscoreFieldLength(rec->TeamingArpTarget);
    if (n > kArpTargetMax) {
        n = kArpTargetMax;
    }
    std::memset(buffer, 0, length);
    std::memcpy(buffer, rec->TeamingArpTarget.text, n);
    return SYSCORE_SUCCESS;
}
SyscoreStatus NicSetTeamingArpIpTarget(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kArpTargetMax);
    if (n > kArpTargetMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelNicTeamingGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    SyscoreStoreField(rec->TeamingArpTarget, value, n);
    return Write(*rec, kMaskArpTarget);
}

SyscoreStatus NicGetTeamingLacpRate(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kLacpMin, &QelNicTeamingGroup::TeamingLacpRate);
}
SyscoreStatus NicSetTeamingLacpRate(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingLacpRate, kMaskLacpRate, UINT8_MAX);
}
SyscoreStatus NicGetTeamingDownDelay(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kNumberMin, &QelNicTeamingGroup::TeamingDownDelay);
}
SyscoreStatus NicSetTeamingDownDelay(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingDownDelay, kMaskDownDelay, UINT32_MAX);
}
SyscoreStatus NicGetTeamingUpDelay(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kNumberMin, &QelNicTeamingGroup::TeamingUpDelay);
}
SyscoreStatus NicSetTeamingUpDelay(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingUpDelay, kMaskUpDelay, UINT32_MAX);
}
SyscoreStatus NicGetTeamingMiiMon(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kNumberMin, &QelNicTeamingGroup::TeamingMiiMon);
}
SyscoreStatus NicSetTeamingMiiMon(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingMiiMon, kMaskMiiMon, UINT32_MAX);
}
SyscoreStatus NicGetTeamingPrimary(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, kByteMin, &QelNicTeamingGroup::TeamingPrimary);
}
SyscoreStatus NicSetTeamingPrimary(const char *value) {
    return SetNumber(value, &QelNicTeamingGroup::TeamingPrimary, kMaskPrimary, UINT8_MAX);
}
