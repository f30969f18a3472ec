// Settings accessors of IPMI over LAN: channel state and privilege limit,
// platform-event trap community and state, and the channel key.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_ipmilan.h"

namespace {

constexpr uint16_t kSmallMin = 2;
/* The community is an 18-byte channel parameter. */
constexpr size_t kCommunityMax = 18;
constexpr uint16_t kCommunityMin = kCommunityMax + 1;
/* Privilege limits above administrator are refused. */
constexpr uint32_t kPrivilegeMax = 4;
/* The channel key K_G has key ID 1. */
constexpr uint32_t kKeyIdKg = 1;

template <typename T, typename Getter>
SyscoreStatus GetState(char *buffer, uint16_t length, Getter QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < kSmallMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    T state = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, &state) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, state == 1);
    return SYSCORE_SUCCESS;
}

template <typename T, typename Setter> SyscoreStatus SetState(const char *value, Setter QelIpmiInterface::*slot) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const T state = value[0] == '1' ? 1 : 0;
    if (QelIpmiCall(g_pQelIpmi, slot, state) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

/* True when the directory settings forbid switching IPMI over LAN. */
SyscoreStatus ReadDirectoryLock(bool *locked) {
    auto rec = SyscoreNewRecord<QelAdCfg>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelAdCfg, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *locked = rec->IpmiLanFlag != 0;
    return SYSCORE_SUCCESS;
}

} // namespace

SyscoreStatus IpmiLanEnabled(char *buffer, uint16_t length) {
    return GetState<uint32_t>(buffer, length, &QelIpmiInterface::getLanChanState);
}

SyscoreStatus IpmiLanEnable(const char *value) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    bool locked = false;
    const SyscoreStatus status = ReadDirectoryLock(&locked);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (locked) {
        // Whichever way the change goes.
        return SYSCORE_FAIL(SYSCORE_REFUSED);
    }
    return SetState<uint32_t>(value, &QelIpmiInterface::setLanChanState);
}

SyscoreStatus IpmiLanGetPrivilege(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kSmallMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t limit = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getLanChanPrivLimit, &limit) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", limit);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus IpmiLanSetPrivilege(const char *value) {
    uint32_t limit = 0;
    if (!SyscoreParseUnsigned(value, kPrivilegeMax, &limit)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // 0 goes to the channel, which refuses it.
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setLanChanPrivLimit, limit) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus IpmiLanGetPetCommunityName(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kCommunityMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char community[kCommunityMin] = {};
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getLanPetCommunityName, community) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    community[kCommunityMax] = '\0';
    const SyscoreStatus status = SyscoreCopyText(buffer, length, community, std::strlen(community));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus IpmiLanSetPetCommunityName(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, kCommunityMax) > kCommunityMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // The channel parameter is 18 bytes: hand over a zero-padded copy.
    char community[kCommunityMin] = {};
    std::memcpy(community, value, std::strlen(value));
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setLanPetCommunityName, static_cast<const char *>(community)) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus IpmiLanAlertsEnabled(char *buffer, uint16_t length) {
    return GetState<int32_t>(buffer, length, &QelIpmiInterface::getPetState);
}
SyscoreStatus IpmiLanAlertsEnable(const char *value) {
    return SetState<int32_t>(value, &QelIpmiInterface::setPetState);
}

// The key bytes go straight between the caller and the channel operation:
// nothing here copies, traces or reports them.
SyscoreStatus IpmiLanSetEncryptionKey(const uint8_t *key, uint8_t length) {
    if (key == nullptr || length < IPMILAN_KEY_SIZE) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setChanSecurityKey, kKeyIdKg, key) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus IpmiLanGetEncryptionKey(uint8_t *buffer, uint8_t length) {
    if (buffer == nullptr || length < IPMILAN_KEY_SIZE) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getChanSecurityKey, kKeyIdKg, buffer) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
