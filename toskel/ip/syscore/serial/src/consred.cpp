// Serial-console (serial shell) and console-redirection settings: single
// fields of the serial-shell group, of the console-redirection group and of
// its two-byte disable group.  Every setter sends a zeroed record carrying
// its one field under that field's mask bit.
#include <cstring>

#include "qelext_records.h"
#include "syscore_group.h"
#include "syscore_serial.h"

template <> struct SyscoreGroup<QelSerialShell> {
    static constexpr auto get = &QelIpmiInterface::getQelSerialShell;
    static constexpr auto set = &QelIpmiInterface::setQelSerialShell;
};
template <> struct SyscoreGroup<QelCrCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelCrCfg;
    static constexpr auto set = &QelIpmiInterface::setQelCrCfg;
};

namespace {

// Serial-shell mask bits.
constexpr uint16_t kShellEnabled = 0x01;
constexpr uint16_t kShellType = 0x02;
constexpr uint16_t kShellRedirect = 0x04;
constexpr uint16_t kShellIdleTimeout = 0x08;
constexpr uint16_t kShellBaudRate = 0x10;
constexpr uint16_t kShellAuthDisabled = 0x20;
constexpr uint16_t kShellEscapeKey = 0x40;
constexpr uint16_t kShellHistBuf = 0x80;
constexpr uint16_t kShellLoginCommand = 0x100;

// Console-redirection mask bits.
constexpr uint16_t kCrEnabled = 0x01;
constexpr uint16_t kCrMaxSessions = 0x02;
constexpr uint16_t kCrKMPort = 0x08;
constexpr uint16_t kCrEncryption = 0x10;
constexpr uint16_t kCrVideoPort = 0x40;
constexpr uint16_t kCrLocalVideo = 0x80;
constexpr uint16_t kCrJavaPlugin = 0x100;
constexpr uint16_t kCrAccessPriv = 0x200;

constexpr uint16_t kLocalDisableMask = 0x01;
constexpr uint16_t kPostDisableMask = 0x02;

constexpr size_t kValueLimit = 64;
// The sample cells bounding the console-redirection getters' buffers.
const SyscoreSampleValues &S = syscoreSampleValues;

// A number of fewer than 64 characters below limit into a field of R.
template <typename R, typename Field>
SyscoreStatus SetBelow(const char *value, uint32_t limit, uint16_t mask, Field R::*field) {
    if (value == nullptr || SyscoreBoundedLength(value, kValueLimit) >= kValueLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t number = StrToUINT32(value);
    if (number >= limit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SyscoreSetField<R>(mask, [&](R &rec) { rec.*field = static_cast<Field>(number); });
}

// A number of the serial shell, stored as StrToUINT32 reads it.
SyscoreStatus SetShellNumber(const char *value, uint16_t mask, uint32_t QelSerialShell::*field) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t number = StrToUINT32(value);
    return SyscoreSetField<QelSerialShell>(mask, [&](QelSerialShell &rec) { rec.*field = number; });
}

// A text field of the serial shell of at most max characters (longer: 9).
template <typename Field> SyscoreStatus SetShellText(const char *value, uint16_t mask, Field QelSerialShell::*field) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    constexpr size_t max = sizeof(Field::text);
    const size_t n = SyscoreBoundedLength(value, max);
    if (n > max) {
        return SYSCORE_FAIL(SYSCORE_TEXT_TOO_LONG);
    }
    return SyscoreSetField<QelSerialShell>(mask, [&](QelSerialShell &rec) { SyscoreStoreField(rec.*field, value, n); });
}

// The disable group through its own pair of slots.
using DisableGet = QelIpmiStatus (*QelIpmiInterface::*)(QelIpmiInterface *, QelConsredDisableGroup *);
using DisableSet = QelIpmiStatus (*QelIpmiInterface::*)(QelIpmiInterface *, uint16_t, const QelConsredDisableGroup *);

SyscoreStatus GetDisable(char *buffer, uint16_t length, DisableGet slot, uint8_t QelConsredDisableGroup::*field) {
    if (buffer == nullptr || length < 2) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelConsredDisableGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, slot, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, (*rec).*field == 1);
    return SYSCORE_SUCCESS;
}

SyscoreStatus SetDisable(const char *value, DisableSet slot, uint16_t mask, bool bothBytes) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelConsredDisableGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    const uint8_t flag = value[0] == '1' ? 1 : 0;
    rec->Post_Disable = flag;
    if (bothBytes) {
        rec->Local_disable = flag;
    }
    if (QelIpmiCall(g_pQelIpmi, slot, mask, static_cast<const QelConsredDisableGroup *>(rec.get())) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

// ---------------------------------------------------------------- serial console

SyscoreStatus SerialEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelSerialShell>(buffer, length, &QelSerialShell::Enabled);
}
SyscoreStatus SerialEnable(const char *value) {
    return SyscoreSetFlag<QelSerialShell>(value, &QelSerialShell::Enabled, kShellEnabled);
}
SyscoreStatus SerialGetShellType(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelSerialShell>(buffer, length, 4, &QelSerialShell::ShellType);
}
SyscoreStatus SerialSetShellType(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const auto type = static_cast<uint8_t>(StrToUINT32(value));
    return SyscoreSetField<QelSerialShell>(kShellType, [&](QelSerialShell &rec) { rec.ShellType = type; });
}
SyscoreStatus SerialRedirectEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelSerialShell>(buffer, length, &QelSerialShell::RedirectEnabled);
}
SyscoreStatus SerialRedirectEnable(const char *value) {
    return SyscoreSetFlag<QelSerialShell>(value, &QelSerialShell::RedirectEnabled, kShellRedirect);
}
SyscoreStatus SerialGetMaxSessions(char *, uint16_t) {
    return SYSCORE_FAIL(SYSCORE_NOT_SUPPORTED);
}
SyscoreStatus SerialGetIdleTimeout(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelSerialShell>(buffer, length, 11, &QelSerialShell::IdleTimeout);
}
SyscoreStatus SerialSetIdleTimeout(const char *value) {
    return SetShellNumber(value, kShellIdleTimeout, &QelSerialShell::IdleTimeout);
}
SyscoreStatus SerialGetBaudRate(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelSerialShell>(buffer, length, 11, &QelSerialShell::BaudRate);
}
SyscoreStatus SerialSetBaudRate(const char *value) {
    return SetShellNumber(value, kShellBaudRate, &QelSerialShell::BaudRate);
}
SyscoreStatus SerialAuthDisabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelSerialShell>(buffer, length, &QelSerialShell::AuthDisabled);
}
SyscoreStatus SerialAuthDisable(const char *value) {
    return SyscoreSetFlag<QelSerialShell>(value, &QelSerialShell::AuthDisabled, kShellAuthDisabled);
}
SyscoreStatus SerialGetEscKey(char *buffer, uint16_t length) {
    return SyscoreGetText<QelSerialShell>(buffer, length, 1, &QelSerialShell::EscapeKey);
}
SyscoreStatus SerialSetEscKey(const char *value) {
    return SetShellText(value, kShellEscapeKey, &QelSerialShell::EscapeKey);
}
SyscoreStatus SerialGetHistBufferSize(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelSerialShell>(buffer, length, 11, &QelSerialShell::HistBufSize);
}
SyscoreStatus SerialSetHistBufferSize(const char *value) {
    return SetShellNumber(value, kShellHistBuf, &QelSerialShell::HistBufSize);
}
SyscoreStatus SerialGetConsoleLoginCommand(char *buffer, uint16_t length) {
    return SyscoreGetText<QelSerialShell>(buffer, length, 1, &QelSerialShell::LoginCommand);
}
SyscoreStatus SerialSetConsoleLoginCommand(const char *value) {
    return SetShellText(value, kShellLoginCommand, &QelSerialShell::LoginCommand);
}

// ---------------------------------------------------------------- console redirection

SyscoreStatus ConsredEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelCrCfg>(buffer, length, &QelCrCfg::Enabled);
}
SyscoreStatus ConsredEnable(const char *value) {
    return SyscoreSetFlag<QelCrCfg>(value, &QelCrCfg::Enabled, kCrEnabled);
}
SyscoreStatus ConsredGetMaxConnections(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelCrCfg>(buffer, length, SyscoreSampleMin(S.szConsredMaxConnections),
                                      &QelCrCfg::MaxSessions);
}
SyscoreStatus ConsredSetMaxConnections(const char *value) {
    return SetBelow<QelCrCfg>(value, 256, kCrMaxSessions, &QelCrCfg::MaxSessions);
}
SyscoreStatus ConsredGetActiveConnections(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelCrCfg>(buffer, length, SyscoreSampleMin(S.szConsredActiveConnections),
                                      &QelCrCfg::ActiveSessions);
}
SyscoreStatus ConsredGetKMPortNumber(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelCrCfg>(buffer, length, SyscoreSampleMin(S.szConsredPortNumber), &QelCrCfg::KMPortNumber);
}
SyscoreStatus ConsredSetKMPortNumber(const char *value) {
    return SetBelow<QelCrCfg>(value, 65536, kCrKMPort, &QelCrCfg::KMPortNumber);
}
SyscoreStatus ConsredGetVideoPortNumber(char *buffer, uint16_t length) {
    return SyscoreGetNumber<QelCrCfg>(buffer, length, SyscoreSampleMin(S.szConsredPortNumber),
                                      &QelCrCfg::VideoPortNumber);
}
SyscoreStatus ConsredSetVideoPortNumber(const char *value) {
    return SetBelow<QelCrCfg>(value, 65536, kCrVideoPort, &QelCrCfg::VideoPortNumber);
}
SyscoreStatus ConsredEncryptionEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelCrCfg>(buffer, length, &QelCrCfg::EncryptionEnabled);
}
SyscoreStatus ConsredEncryptionEnable(const char *value) {
    return SyscoreSetFlag<QelCrCfg>(value, &QelCrCfg::EncryptionEnabled, kCrEncryption);
}
SyscoreStatus ConsredLocalServerVideoEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelCrCfg>(buffer, length, &QelCrCfg::LocalServerVideo);
}
SyscoreStatus ConsredLocalServerVideoEnable(const char *value) {
    return SyscoreSetFlag<QelCrCfg>(value, &QelCrCfg::LocalServerVideo, kCrLocalVideo);
}
SyscoreStatus ConsredIEConsoleUsesJavaEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelCrCfg>(buffer, length, &QelCrCfg::IEConsoleRedirectUsesJava);
}
SyscoreStatus ConsredIEConsoleUsesJavaEnable(const char *value) {
    if (value == nullptr || !StrIsNumeric(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SyscoreSetFlag<QelCrCfg>(value, &QelCrCfg::IEConsoleRedirectUsesJava, kCrJavaPlugin);
}
SyscoreStatus ConsredGetAccessPriv(char *buffer, uint16_t length) {
    return SyscoreGetField<QelCrCfg>(buffer, length, 2, [&](const QelCrCfg &rec) {
        (void)SyscoreFormat(buffer, length, "%d", static_cast<int>(static_cast<int8_t>(rec.AccessPrivilege)));
        return SYSCORE_SUCCESS;
    });
}
SyscoreStatus ConsredSetAccessPriv(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const auto level = static_cast<uint8_t>(StrToINT32(value));
    return SyscoreSetField<QelCrCfg>(kCrAccessPriv, [&](QelCrCfg &rec) { rec.AccessPrivilege = level; });
}

SyscoreStatus PostConsredDisabled(char *buffer, uint16_t length) {
    return GetDisable(buffer, length, &QelIpmiInterface::QelGetQelPostConsRedDisable,
                      &QelConsredDisableGroup::Post_Disable);
}
SyscoreStatus PostConsredDisable(const char *value) {
    return SetDisable(value, &QelIpmiInterface::QelSetQelPostConsRedDisable, kPostDisableMask, false);
}
SyscoreStatus LocalConsredDisabled(char *buffer, uint16_t length) {
    return GetDisable(buffer, length, &QelIpmiInterface::QelGetQelLocalConsredDisable,
                      &QelConsredDisableGroup::Local_disable);
}
SyscoreStatus LocalConsredDisable(const char *value) {
    return SetDisable(value, &QelIpmiInterface::QelSetQelLocalConsredDisable, kLocalDisableMask, true);
}
