/*
 * Providers of the service classes and of OEM_ZORV_Security: property maps
 * over the service and security settings with the base operations.
 */
#include "base_provider.h"
#include "me_services.h"
#include "provider_registration.h"
#include "syscore_ipfilter.h"
#include "syscore_services.h"

namespace {

constexpr const char *kModule = "services_provider";

/* Registers a single-instance provider with the base operations and the given validator. */
CIM_STATUS Register(const char *className, const PropertyMapRow *map, ProviderPropertyValidateFn validate) {
    ProviderRecord record = MeBaseProviderRecord(map, validate, MeInvokeMethod);
    return MeRegisterProviderRecord(className, record, kModule);
}

} // namespace

const PropertyMapRow oemWebServerPropertyTable[] = {
    {"Enabled", WebserverEnabled, WebserverEnable},
    {"MaxSessions", WebserverGetMaxConnections, WebserverSetMaxConnections},
    {"ActiveSessions", WebserverGetActiveConnections, nullptr},
    {"IdleTimeout", WebserverGetIdleTimeout, WebserverSetIdleTimeout},
    {"HttpPortNumber", WebserverGetHttpPortNumber, WebserverSetHttpPortNumber},
    {"HttpsPortNumber", WebserverGetHttpsPortNumber, WebserverSetHttpsPortNumber},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemTelnetPropertyTable[] = {
    {"Enabled", TelnetEnabled, TelnetEnable},
    {"MaxSessions", TelnetGetMaxConnections, TelnetSetMaxConnections},
    {"ActiveSessions", TelnetGetActiveConnections, nullptr},
    {"IdleTimeout", TelnetGetIdleTimeout, TelnetSetIdleTimeout},
    {"PortNumber", TelnetGetPortNumber, TelnetSetPortNumber},
    {"7fBackspaceEnabled", Telnet7fBackspaceEnabled, Telnet7fBackspaceEnable},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemSshPropertyTable[] = {
    {"Enabled", SshEnabled, SshEnable},
    {"MaxSessions", SshGetMaxConnections, SshSetMaxConnections},
    {"ActiveSessions", SshGetActiveConnections, nullptr},
    {"IdleTimeout", SshGetIdleTimeout, SshSetIdleTimeout},
    {"PortNumber", SshGetPortNumber, SshSetPortNumber},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemSmclpPropertyTable[] = {
    {"Enabled", SmclpEnabled, SmclpEnable},
    {"MaxSessions", SmclpGetMaxConnections, SmclpSetMaxConnections},
    {"ActiveSessions", SmclpGetActiveConnections, nullptr},
    {"IdleTimeout", SmclpGetIdleTimeout, SmclpSetIdleTimeout},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemToskelPropertyTable[] = {
    {"Enabled", ToskelEnabled, ToskelEnable},
    {"MaxSessions", ToskelGetMaxConnections, ToskelSetMaxConnections},
    {"ActiveSessions", ToskelGetActiveConnections, nullptr},
    {"IdleTimeout", ToskelGetIdleTimeout, ToskelSetIdleTimeout},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemSecurityPropertyTable[] = {
    {"IpRangeEnabled", SecEnforcedClientIpEnabled, SecEnforcedClientIpEnable},
    {"IpRangeAddress", SecGetEnforcedClientIp, SecSetEnforcedClientIp},
    {"IpRangeMask", SecGetEnforcedClientIpMask, SecSetEnforcedClientIpMask},
    {"IpBlockEnabled", SecGetEnforcedIpBlockEnabled, SecSetEnforcedIpBlockEnable},
    {"IpBlockFailCount", SecGetEnforcedIpBlockFailcount, SecSetEnforcedIpBlockFailcount},
    {"IpBlockFailWindow", SecGetEnforcedIpBlockFailWindow, SecSetEnforcedIpBlockFailWindow},
    {"IpBlockPenaltyTime", SecGetEnforcedIpBlockPenaltyTime, SecSetEnforcedIpBlockPenaltyTime},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeWebServerInit(void) {
    return Register("OEM_ZORV_Webserver", oemWebServerPropertyTable, MeCommonPropertyValidate);
}

CIM_STATUS MeWebServerUninit(void) {
    return MeUnregisterProviderRecord("OEM_ZORV_Webserver", kModule);
}

CIM_STATUS MeTelnetInit(void) {
    return Register("OEM_ZORV_Telnet", oemTelnetPropertyTable, MeCommonPropertyValidate);
}

CIM_STATUS MeTelnetUninit(void) {
    return MeUnregisterProviderRecord("OEM_ZORV_Telnet", kModule);
}

CIM_STATUS MeSshInit(void) {
    return Register("OEM_ZORV_SSH", oemSshPropertyTable, MeCommonPropertyValidate);
}

CIM_STATUS MeSshUninit(void) {
    return MeUnregisterProviderRecord("OEM_ZORV_SSH", kModule);
}

CIM_STATUS MeSmclpInit(void) {
    return Register("OEM_ZORV_SMCLP", oemSmclpPropertyTable, nullptr);
}

CIM_STATUS MeSmclpUninit(void) {
    return MeUnregisterProviderRecord("OEM_ZORV_SMCLP", kModule);
}

CIM_STATUS MeToskelInit(void) {
    return Register("OEM_ZORV_Toskel", oemToskelPropertyTable, MeCommonPropertyValidate);
}

CIM_STATUS MeToskelUninit(void) {
    return MeUnregisterProviderRecord("OEM_ZORV_Toskel", kModule);
}

CIM_STATUS MeSecurityInit(void) {
    return Register("OEM_ZORV_Security", oemSecurityPropertyTable, nullptr);
}

CIM_STATUS MeSecurityUninit(void) {
    return MeUnregisterProviderRecord("OEM_ZORV_Security", kModule);
}
