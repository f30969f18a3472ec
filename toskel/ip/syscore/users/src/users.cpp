// Settings accessors of the local user accounts: the IPMI user operations
// of the controller-access table for name, password, enabled state,
// channel privileges and serial-over-LAN access, and the controller
// privilege mask of the extended configuration.  Passwords are never traced
// or returned.
#include <cstring>

#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_numtext.h"
#include "syscore_users.h"

namespace {

constexpr uint16_t kIdMin = 4;
constexpr uint16_t kBoolMin = 2;
constexpr uint16_t kNameMin = SYSCORE_USER_NAME_MAX + 1;
constexpr uint16_t kQelPrivMin = 11;
constexpr uint16_t kIpmiPrivMin = 3;
constexpr size_t kQelPrivTextLimit = 32; // texts of 32 characters or more are refused

bool ValidIndex(uint32_t index) {
    return index >= 1 && index <= SYSCORE_USER_COUNT;
}

uint8_t UserId(uint32_t index) {
    return static_cast<uint8_t>(index);
}

// Front of every getter: buffer and its length, then the index.
SyscoreStatus GetterFront(uint32_t index, const char *buffer, uint16_t length, uint16_t minimum) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

// Front of every setter: the value, then the index.
SyscoreStatus SetterFront(uint32_t index, const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

template <typename Fn>
SyscoreStatus GetFlag(uint32_t index, char *buffer, uint16_t length, Fn QelIpmiInterface::*slot) {
    SyscoreStatus status = GetterFront(index, buffer, length, kBoolMin);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    uint32_t state = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, UserId(index), &state) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, state == 1);
    return SYSCORE_SUCCESS;
}

template <typename Fn> SyscoreStatus SetFlag(uint32_t index, const char *value, Fn QelIpmiInterface::*slot) {
    SyscoreStatus status = SetterFront(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t on = value[0] == '1' ? 1 : 0;
    if (QelIpmiCall(g_pQelIpmi, slot, UserId(index), on) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

template <typename Fn>
SyscoreStatus SetText(uint32_t index, const char *value, size_t limit, Fn QelIpmiInterface::*slot) {
    SyscoreStatus status = SetterFront(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (SyscoreBoundedLength(value, limit) > limit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, slot, UserId(index), value) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// "%d" of a privilege text: 14 with nothing to convert, 0 for a text that
// does not begin with a number, 2 for a number wider than 32 bits.
SyscoreStatus ScanPrivilege(const char *value, int32_t *word) {
    *word = 0;
    switch (SyscoreScanInt32(value, word)) {
    case SYSCORE_SCAN_EMPTY:
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    case SYSCORE_SCAN_TOO_WIDE:
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    case SYSCORE_SCAN_NOT_NUMBER:
        *word = 0;
        return SYSCORE_SUCCESS;
    case SYSCORE_SCAN_OK:
        break;
    }
    return SYSCORE_SUCCESS;
}

bool IsIpmiPrivilege(int32_t word) {
    return word == 0 || word == 2 || word == 3 || word == 4 || word == 15;
}

template <typename Fn> SyscoreStatus SetIpmiPrivilege(uint32_t index, const char *value, Fn QelIpmiInterface::*slot) {
    SyscoreStatus status = SetterFront(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    int32_t word = 0;
    status = ScanPrivilege(value, &word);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (!IsIpmiPrivilege(word)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, slot, UserId(index), static_cast<uint8_t>(word)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

template <typename Fn>
SyscoreStatus GetIpmiPrivilege(uint32_t index, char *buffer, uint16_t length, Fn QelIpmiInterface::*slot) {
    SyscoreStatus status = GetterFront(index, buffer, length, kIpmiPrivMin);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    uint32_t level = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, UserId(index), &level) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    status = SyscoreFormat(buffer, length, "%u", level);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

SyscoreStatus UserGetUserID(uint32_t index, char *buffer, uint16_t length) {
    SyscoreStatus status = GetterFront(index, buffer, length, kIdMin);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = SyscoreFormat(buffer, length, "%d", static_cast<int>(index));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus UserEnabled(uint32_t index, char *buffer, uint16_t length) {
    return GetFlag(index, buffer, length, &QelIpmiInterface::getUserState);
}

SyscoreStatus UserEnable(uint32_t index, const char *value) {
    return SetFlag(index, value, &QelIpmiInterface::setUserState);
}

SyscoreStatus UserGetName(uint32_t index, char *buffer, uint16_t length) {
    const SyscoreStatus status = GetterFront(index, buffer, length, kNameMin);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[SYSCORE_USER_NAME_MAX + 1]());
    if (!work) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getUsername, UserId(index), work.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    work[SYSCORE_USER_NAME_MAX] = 0;
    const char *name = reinterpret_cast<const char *>(work.get());
    return SyscoreCopyText(buffer, length, name, std::strlen(name));
}

SyscoreStatus UserSetName(uint32_t index, const char *value) {
    return SetText(index, value, SYSCORE_USER_NAME_MAX, &QelIpmiInterface::setUsername);
}

SyscoreStatus UserSetPassword(uint32_t index, const char *value) {
    return SetText(index, value, SYSCORE_USER_PASSWORD_MAX, &QelIpmiInterface::setPassword);
}

SyscoreStatus UserGetQelPrivilege(uint32_t index, char *buffer, uint16_t length) {
    SyscoreStatus status = GetterFront(index, buffer, length, kQelPrivMin);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    std::memset(buffer, 0, length);
    uint32_t mask = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelUserPriv, UserId(index), &mask) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    status = SyscoreFormat(buffer, length, "0x%08x", mask);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus UserSetQelPrivilege(uint32_t index, const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, kQelPrivTextLimit) >= kQelPrivTextLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    int32_t word = 0;
    const SyscoreStatus status = ScanPrivilege(value, &word);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelUserPriv, UserId(index), static_cast<uint32_t>(word)) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus UserGetLanPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return GetIpmiPrivilege(index, buffer, length, &QelIpmiInterface::getUserIpmiLanPriv);
}

SyscoreStatus UserSetLanPrivilege(uint32_t index, const char *value) {
    return SetIpmiPrivilege(index, value, &QelIpmiInterface::setUserIpmiLanPriv);
}

SyscoreStatus UserGetSerialPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return GetIpmiPrivilege(index, buffer, length, &QelIpmiInterface::getUserIpmiSerialPriv);
}

SyscoreStatus UserSetSerialPrivilege(uint32_t index, const char *value) {
    return SetIpmiPrivilege(index, value, &QelIpmiInterface::setUserIpmiSerialPriv);
}

SyscoreStatus UserSolEnabled(uint32_t index, char *buffer, uint16_t length) {
    return GetFlag(index, buffer, length, &QelIpmiInterface::getUserIpmiSolState);
}

SyscoreStatus UserSolEnable(uint32_t index, const char *value) {
    return SetFlag(index, value, &QelIpmiInterface::setUserIpmiSolState);
}

SyscoreStatus UserValidate(uint32_t index, const char *name, const char *password) {
    if (name == nullptr || password == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidIndex(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (SyscoreBoundedLength(name, SYSCORE_USER_NAME_MAX) > SYSCORE_USER_NAME_MAX ||
        SyscoreBoundedLength(password, SYSCORE_USER_PASSWORD_MAX) > SYSCORE_USER_PASSWORD_MAX) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::validateUser, UserId(index), name, password) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
