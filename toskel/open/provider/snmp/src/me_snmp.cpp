/*
 * Provider of OEM_ZORV_SNMP.
 */
#include <cstring>

#include "base_provider.h"
#include "me_snmp.h"
#include "provider_registration.h"
#include "syscore_netsvc.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "snmp_provider";
constexpr const char *kClassName = "OEM_ZORV_SNMP";
} // namespace

const PropertyMapRow oemSnmpPropertyTable[] = {
    {"Enabled", SnmpIsEnabled, SnmpEnable},
    {"CommunityName", SnmpGetCommunityNameForGet, SnmpSetCommunityNameForGet},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeSnmpInvokeMethod(ProviderRecord *, const char *, const char *methodName, const char *, uint32_t, char *,
                              uint32_t *methodStatus) {
    if (methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = 0;
    if (methodName != nullptr && (std::strcmp(methodName, "Start") == 0 || std::strcmp(methodName, "Stop") == 0 ||
                                  std::strcmp(methodName, "Reset") == 0)) {
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeSnmpInit(void) {
    ProviderRecord record = MeBaseProviderRecord(oemSnmpPropertyTable, nullptr, MeSnmpInvokeMethod);
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeSnmpUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
