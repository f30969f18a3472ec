/*
 * Provider of OEM_ZORV_SELLogging: a property map over the base provider.
 */
#include "base_provider.h"
#include "me_sellogging.h"
#include "provider_registration.h"
#include "syscore_alerts.h"

namespace {
constexpr const char *kModule = "sellogging_provider";
constexpr const char *kClassName = "OEM_ZORV_SELLogging";
} // namespace

const PropertyMapRow oemSELLoggingPropertyTable[] = {
    {"EventFilter", LoggingSELOEFEnabled, LoggingSELOEFEnable},
    {"CircularLogging", LoggingSELSLEnabled, LoggingSELSLEnable},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeSELLoggingInit(void) {
    ProviderRecord record = MeBaseProviderRecord(oemSELLoggingPropertyTable, nullptr, MeInvokeMethod);
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeSELLoggingUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
