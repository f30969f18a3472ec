/*
 * Providers of OEM_ZORV_Serial, OEM_ZORV_IPMISerial and OEM_ZORV_SOL:
 * property maps over the base provider.
 */
#include <cstring>

#include "base_provider.h"
#include "me_qel.h"
#include "me_serial.h"
#include "provider_registration.h"
#include "syscore_serial.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "serial_provider";
constexpr const char *kSerialClass = "OEM_ZORV_Serial";
constexpr const char *kIpmiSerialClass = "OEM_ZORV_IPMISerial";
constexpr const char *kSolClass = "OEM_ZORV_SOL";

// The characters that may follow the caret of an escape key besides letters.
bool EscapeKeyValid(const char *value) {
    if (std::strlen(value) != 2 || value[0] != '^') {
        return false;
    }
    const char c = value[1];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c != '\0' && std::strchr("[]\\^_", c) != nullptr);
}

CIM_STATUS Register(const char *className, const PropertyMapRow *map, ProviderPropertyValidateFn validate,
                    ProviderInvokeMethodFn invoke) {
    ProviderRecord record = MeBaseProviderRecord(map, validate, invoke);
    return MeRegisterProviderRecord(className, record, kModule);
}
} // namespace

const PropertyMapRow oemSerialPropertyTable[] = {
    {"Enabled", SerialEnabled, SerialEnable},
    {"ShellType", SerialGetShellType, SerialSetShellType},
    {"RedirectEnabled", SerialRedirectEnabled, SerialRedirectEnable},
    {"MaxSessions", SerialGetMaxSessions, nullptr},
    {"IdleTimeout", SerialGetIdleTimeout, SerialSetIdleTimeout},
    {"BaudRate", SerialGetBaudRate, SerialSetBaudRate},
    {"AuthDisabled", SerialAuthDisabled, SerialAuthDisable},
    {"EscapeKey", SerialGetEscKey, SerialSetEscKey},
    {"HistBufSize", SerialGetHistBufferSize, SerialSetHistBufferSize},
    {"LoginCommand", SerialGetConsoleLoginCommand, SerialSetConsoleLoginCommand},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemIpmiSerialPropertyTable[] = {
    {"ConnectionMode", IpmiSerialGetConnectionMode, IpmiSerialSetConnectionMode},
    {"BaudRate", IpmiSerialGetBaudRate, IpmiSerialSetBaudRate},
    {"FlowControl", IpmiSerialGetFlowControl, IpmiSerialSetFlowControl},
    {"ChannelPrivLimit", IpmiSerialGetChannelPrivilegeLimit, IpmiSerialSetChannelPrivilegeLimit},
    {"LineEdit", IpmiSerialGetLineEditing, IpmiSerialSetLineEditing},
    {"DeleteControl", IpmiSerialGetDeleteControl, IpmiSerialSetDeleteControl},
    {"EchoControl", IpmiSerialGetEchoControl, IpmiSerialSetEchoControl},
    {"HandshakeControl", IpmiSerialGetHandshakeControl, IpmiSerialSetHandshakeControl},
    {"NewLineSequence", IpmiSerialGetNewlineSequence, IpmiSerialSetNewlineSequence},
    {"InputNLSequence", IpmiSerialGetInputNLSequence, IpmiSerialSetInputNLSequence},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemSolPropertyTable[] = {
    {"Enabled", SolEnabled, SolEnable},
    {"BaudRate", SolGetBaudRate, SolSetBaudRate},
    {"ChannelPrivLimit", SolGetChannelPrivilegeLimit, SolSetChannelPrivilegeLimit},
    {"AccumulateInterval", SolGetAccumulateInterval, SolSetAccumulateInterval},
    {"SendThreshold", SolGetSendThreshold, SolSetSendThreshold},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeSerialPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                    const char *value, const PropertyMapRow *map) {
    const CIM_STATUS common = MeCommonPropertyValidate(record, className, propertyName, value, map);
    if (common != CIM_STATUS_SUCCESS) {
        return common;
    }
    if (std::strcmp(propertyName, "EscapeKey") == 0 && !EscapeKeyValid(value)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid escape key: %s\n", kModule, __LINE__, value);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeSolInvokeMethod(ProviderRecord *, const char *, const char *methodName, const char *, uint32_t, char *,
                             uint32_t *methodStatus) {
    if (methodStatus != nullptr) {
        *methodStatus = 0;
    }
    if (methodName != nullptr && (std::strcmp(methodName, "Start") == 0 || std::strcmp(methodName, "Stop") == 0 ||
                                  std::strcmp(methodName, "Reset") == 0)) {
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeSerialInit(void) {
    return Register(kSerialClass, oemSerialPropertyTable, MeSerialPropertyValidate, MeInvokeMethod);
}
CIM_STATUS MeSerialUninit(void) {
    return MeUnregisterProviderRecord(kSerialClass, kModule);
}
CIM_STATUS MeIpmiSerialInit(void) {
    return Register(kIpmiSerialClass, oemIpmiSerialPropertyTable, nullptr, MeInvokeMethod);
}
CIM_STATUS MeIpmiSerialUninit(void) {
    return MeUnregisterProviderRecord(kIpmiSerialClass, kModule);
}
CIM_STATUS MeSolInit(void) {
    return Register(kSolClass, oemSolPropertyTable, nullptr, MeQelInvokeMethod);
}
CIM_STATUS MeSolUninit(void) {
    return MeUnregisterProviderRecord(kSolClass, kModule);
}
