/*
 * Provider of OEM_ZORV_ConsoleRedirection: a property map over the base
 * provider; its two ports are checked against the other services' ports by
 * the common validator.
 */
#include "base_provider.h"
#include "me_consred.h"
#include "provider_registration.h"
#include "syscore_serial.h"

namespace {
constexpr const char *kModule = "consred_provider";
constexpr const char *kClassName = "OEM_ZORV_ConsoleRedirection";
} // namespace

const PropertyMapRow meConsredPropertyTable[] = {
    {"Enabled", ConsredEnabled, ConsredEnable},
    {"MaxSessions", ConsredGetMaxConnections, ConsredSetMaxConnections},
    {"ActiveSessions", ConsredGetActiveConnections, nullptr},
    {"KMPortNumber", ConsredGetKMPortNumber, ConsredSetKMPortNumber},
    {"VideoPortNumber", ConsredGetVideoPortNumber, ConsredSetVideoPortNumber},
    {"EncryptionEnabled", ConsredEncryptionEnabled, ConsredEncryptionEnable},
    {"LocalServerVideo", ConsredLocalServerVideoEnabled, ConsredLocalServerVideoEnable},
    {"IEConsoleRedirectUsesJava", ConsredIEConsoleUsesJavaEnabled, ConsredIEConsoleUsesJavaEnable},
    {"Post_Disable", PostConsredDisabled, PostConsredDisable},
    {"Local_disable", LocalConsredDisabled, LocalConsredDisable},
    {"AccessPrivilege", ConsredGetAccessPriv, ConsredSetAccessPriv},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeConsredInit(void) {
    ProviderRecord record = MeBaseProviderRecord(meConsredPropertyTable, MeCommonPropertyValidate, MeInvokeMethod);
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeConsredUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
