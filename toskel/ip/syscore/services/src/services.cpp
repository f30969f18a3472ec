// Settings accessors of the web server, telnet, SSH, the remote command
// service and SM-CLP.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_services.h"

namespace {

constexpr uint16_t kBoolMin = 2;
/* Setters of numbers refuse a value of this many characters or more. */
constexpr size_t kShortValueMax = 64;

// Field masks shared by the three service groups.
constexpr uint16_t kMaskEnabled = 0x01;
constexpr uint16_t kMaskMaxSessions = 0x02;
constexpr uint16_t kMaskIdleTimeout = 0x08;
constexpr uint16_t kMaskPort = 0x10;
constexpr uint16_t kMaskHttpsPort = 0x20;
constexpr uint16_t kMaskBackspace = 0x20;
// Remote command service fields of the miscellaneous group.
constexpr uint16_t kMiscEnabled = 0x01;
constexpr uint16_t kMiscMaxSessions = 0x04;
constexpr uint16_t kMiscIdleTimeout = 0x08;

/* The get and set slots of one settings group. */
template <typename R> struct GroupSlots;
template <> struct GroupSlots<QelWebServerCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelWebServerCfg;
    static constexpr auto set = &QelIpmiInterface::setQelWebServerCfg;
};
template <> struct GroupSlots<QelTelnetCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelTelnetCfg;
    static constexpr auto set = &QelIpmiInterface::setQelTelnetCfg;
};
template <> struct GroupSlots<QelSshCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelSshCfg;
    static constexpr auto set = &QelIpmiInterface::setQelSshCfg;
};
template <> struct GroupSlots<QelMisc> {
    static constexpr auto get = &QelIpmiInterface::getQelMisc;
    static constexpr auto set = &QelIpmiInterface::setQelMisc;
};

size_t Min(const char *cell) {
    return SyscoreSampleMin(cell);
}

/* Reads the whole group into a fresh record: null (with *status set) on failure. */
template <typename R>
std::unique_ptr<R> ReadGroup(char *buffer, uint16_t length, size_t minimum, SyscoreStatus *status) {
    if (buffer == nullptr || length < minimum) {
        *status = SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        return nullptr;
    }
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        *status = SYSCORE_FAIL(SYSCORE_NO_MEMORY);
        return nullptr;
    }
    if (QelIpmiCall(g_pQelIpmi, GroupSlots<R>::get, rec.get()) != QELIPMI_SUCCESS) {
        *status = SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
        return nullptr;
    }
    *status = SYSCORE_SUCCESS;
    return rec;
}

template <typename R> SyscoreStatus GetBool(char *buffer, uint16_t length, uint8_t R::*field) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup<R>(buffer, length, kBoolMin, &status);
    if (!rec) {
        return status;
    }
    SyscoreWriteBool(buffer, (*rec).*field == 1);
    return SYSCORE_SUCCESS;
}

template <typename R, typename T> SyscoreStatus GetNumber(char *buffer, uint16_t length, size_t minimum, T R::*field) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup<R>(buffer, length, minimum, &status);
    if (!rec) {
        return status;
    }
    status = SyscoreFormat(buffer, length, "%u", static_cast<unsigned>((*rec).*field));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

/* Sends a zeroed record holding only the one field, under its mask. */
template <typename R, typename T> SyscoreStatus WriteField(T R::*field, uint16_t mask, T value) {
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    (*rec).*field = value;
    if (QelIpmiCall(g_pQelIpmi, GroupSlots<R>::set, mask, static_cast<const R *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

template <typename R> SyscoreStatus SetBool(const char *value, uint8_t R::*field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return WriteField<R, uint8_t>(field, mask, value[0] == '1' ? 1 : 0);
}

/* A number setter's value: shorter than 64 characters, then a decimal or
 * 0x-hexadecimal number in minimum..maximum.  A number wider than its field
 * is refused, never cut to its low bits. */
SyscoreStatus ParseShortNumber(const char *value, uint32_t minimum, uint32_t maximum, uint32_t *out) {
    if (value == nullptr || SyscoreBoundedLength(value, kShortValueMax) >= kShortValueMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!SyscoreParseUnsigned(value, maximum, out) || *out < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

template <typename R, typename T>
SyscoreStatus SetNumber(const char *value, uint32_t minimum, uint32_t maximum, T R::*field, uint16_t mask) {
    uint32_t number = 0;
    const SyscoreStatus status = ParseShortNumber(value, minimum, maximum, &number);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return WriteField<R, T>(field, mask, static_cast<T>(number));
}

/* SM-CLP holds no setting: a getter only checks the caller's buffer. */
SyscoreStatus CheckBufferOnly(const char *buffer, uint16_t length, size_t minimum) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

const SyscoreSampleValues &S = syscoreSampleValues;

} // namespace

// ---- web server ----------------------------------------------------------------

SyscoreStatus WebserverEnabled(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelWebServerCfg::Enabled);
}
SyscoreStatus WebserverEnable(const char *value) {
    return SetBool(value, &QelWebServerCfg::Enabled, kMaskEnabled);
}
SyscoreStatus WebserverGetMaxConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szWebserverMaxConnections), &QelWebServerCfg::MaxSessions);
}
SyscoreStatus WebserverSetMaxConnections(const char *value) {
    return SetNumber(value, 0, UINT8_MAX, &QelWebServerCfg::MaxSessions, kMaskMaxSessions);
}
SyscoreStatus WebserverGetActiveConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szWebserverActiveConnections), &QelWebServerCfg::ActiveSessions);
}
SyscoreStatus WebserverGetIdleTimeout(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szWebserverIdleTimeout), &QelWebServerCfg::IdleTimeout);
}
SyscoreStatus WebserverSetIdleTimeout(const char *value) {
    // A 16-bit value on this service, kept in a 32-bit field.
    return SetNumber(value, 0, UINT16_MAX, &QelWebServerCfg::IdleTimeout, kMaskIdleTimeout);
}
SyscoreStatus WebserverGetHttpPortNumber(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szWebserverHttpPortNumber), &QelWebServerCfg::HttpPortNumber);
}
SyscoreStatus WebserverSetHttpPortNumber(const char *value) {
    return SetNumber(value, 1, UINT16_MAX, &QelWebServerCfg::HttpPortNumber, kMaskPort);
}
SyscoreStatus WebserverGetHttpsPortNumber(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szWebserverHttpsPortNumber), &QelWebServerCfg::HttpsPortNumber);
}
SyscoreStatus WebserverSetHttpsPortNumber(const char *value) {
    uint32_t port = 0;
    const SyscoreStatus checked = ParseShortNumber(value, 1, UINT16_MAX, &port);
    if (checked != SYSCORE_SUCCESS) {
        return checked;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: HTTPS port about to be set\n", __FILE_NAME__, __LINE__);
    const SyscoreStatus status = WriteField<QelWebServerCfg, uint16_t>(&QelWebServerCfg::HttpsPortNumber,
                                                                       kMaskHttpsPort, static_cast<uint16_t>(port));
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: HTTPS port set\n", __FILE_NAME__, __LINE__);
    return status;
}

// ---- telnet ----------------------------------------------------------------------

SyscoreStatus TelnetEnabled(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelTelnetCfg::Enabled);
}
SyscoreStatus TelnetEnable(const char *value) {
    return SetBool(value, &QelTelnetCfg::Enabled, kMaskEnabled);
}
SyscoreStatus TelnetGetMaxConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szTelnetMaxConnections), &QelTelnetCfg::MaxSessions);
}
SyscoreStatus TelnetSetMaxConnections(const char *value) {
    return SetNumber(value, 0, UINT8_MAX, &QelTelnetCfg::MaxSessions, kMaskMaxSessions);
}
SyscoreStatus TelnetGetActiveConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szTelnetActiveConnections), &QelTelnetCfg::ActiveSessions);
}
SyscoreStatus TelnetGetIdleTimeout(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szTelnetIdleTimeout), &QelTelnetCfg::IdleTimeout);
}
SyscoreStatus TelnetSetIdleTimeout(const char *value) {
    return SetNumber(value, 0, UINT32_MAX, &QelTelnetCfg::IdleTimeout, kMaskIdleTimeout);
}
SyscoreStatus TelnetGetPortNumber(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szTelnetPortNumber), &QelTelnetCfg::PortNumber);
}
SyscoreStatus TelnetSetPortNumber(const char *value) {
    // No lower bound: port 0 is stored.
    return SetNumber(value, 0, UINT16_MAX, &QelTelnetCfg::PortNumber, kMaskPort);
}
SyscoreStatus Telnet7fBackspaceEnabled(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelTelnetCfg::Backspace7fEnabled);
}
SyscoreStatus Telnet7fBackspaceEnable(const char *value) {
    return SetBool(value, &QelTelnetCfg::Backspace7fEnabled, kMaskBackspace);
}

// ---- SSH ---------------------------------------------------------------------------

SyscoreStatus SshEnabled(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelSshCfg::Enabled);
}
SyscoreStatus SshEnable(const char *value) {
    return SetBool(value, &QelSshCfg::Enabled, kMaskEnabled);
}
SyscoreStatus SshGetMaxConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szSshMaxConnections), &QelSshCfg::MaxSessions);
}
SyscoreStatus SshSetMaxConnections(const char *value) {
    return SetNumber(value, 0, UINT8_MAX, &QelSshCfg::MaxSessions, kMaskMaxSessions);
}
SyscoreStatus SshGetActiveConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szSshActiveConnections), &QelSshCfg::ActiveSessions);
}
SyscoreStatus SshGetIdleTimeout(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szSshIdleTimeout), &QelSshCfg::IdleTimeout);
}
SyscoreStatus SshSetIdleTimeout(const char *value) {
    return SetNumber(value, 0, UINT32_MAX, &QelSshCfg::IdleTimeout, kMaskIdleTimeout);
}
SyscoreStatus SshGetPortNumber(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szSshPortNumber), &QelSshCfg::PortNumber);
}
SyscoreStatus SshSetPortNumber(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, kShortValueMax) >= kShortValueMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t port = 0;
    if (!SyscoreParseUnsigned(value, UINT16_MAX, &port)) {
        // A number beyond 16 bits is this setter's conversion range error.
        const bool number = (value[0] != '-' && StrIsNumeric(value)) || StrIsHexValue(value);
        return SYSCORE_FAIL(number ? SYSCORE_FORMAT_ERROR : SYSCORE_BAD_ARGUMENT);
    }
    return WriteField<QelSshCfg, uint16_t>(&QelSshCfg::PortNumber, kMaskPort, static_cast<uint16_t>(port));
}

// ---- remote command service (miscellaneous group) ---------------------------------------

SyscoreStatus ToskelEnabled(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelMisc::Enabled);
}
SyscoreStatus ToskelEnable(const char *value) {
    return SetBool(value, &QelMisc::Enabled, kMiscEnabled);
}
SyscoreStatus ToskelGetMaxConnections(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szToskelMaxConnections), &QelMisc::MaxSessions);
}
SyscoreStatus ToskelSetMaxConnections(const char *value) {
    return SetNumber(value, 0, UINT8_MAX, &QelMisc::MaxSessions, kMiscMaxSessions);
}
SyscoreStatus ToskelGetActiveConnections(char *, uint16_t) {
    // The controller does not report this service's session count.
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus ToskelGetIdleTimeout(char *buffer, uint16_t length) {
    return GetNumber(buffer, length, Min(S.szToskelIdleTimeout), &QelMisc::IdleTimeout);
}
SyscoreStatus ToskelSetIdleTimeout(const char *value) {
    return SetNumber(value, 0, UINT32_MAX, &QelMisc::IdleTimeout, kMiscIdleTimeout);
}

// ---- SM-CLP --------------------------------------------------------------------------------

SyscoreStatus SmclpEnabled(char *buffer, uint16_t length) {
    return CheckBufferOnly(buffer, length, kBoolMin);
}
SyscoreStatus SmclpEnable(const char *value) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}
SyscoreStatus SmclpGetMaxConnections(char *buffer, uint16_t length) {
    return CheckBufferOnly(buffer, length, Min(S.szSmclpMaxConnections));
}
SyscoreStatus SmclpSetMaxConnections(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, kShortValueMax) >= kShortValueMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}
SyscoreStatus SmclpGetActiveConnections(char *buffer, uint16_t length) {
    return CheckBufferOnly(buffer, length, Min(S.szSmclpActiveConnections));
}
SyscoreStatus SmclpGetIdleTimeout(char *buffer, uint16_t length) {
    return CheckBufferOnly(buffer, length, Min(S.szSmclpIdleTimeout));
}
SyscoreStatus SmclpSetIdleTimeout(const char *value) {
    return SmclpSetMaxConnections(value);
}
