/*
 * Provider of OEM_ZORV_SMTP.
 */
#include <cstring>

#include "base_provider.h"
#include "me_smtp.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_netsvc.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "smtp_provider";
constexpr const char *kClassName = "OEM_ZORV_SMTP";
} // namespace

const PropertyMapRow oemSmtpPropertyTable[] = {
    {"ServerIpAddress", SmtpGetServerIpAddress, SmtpSetServerIpAddress},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeSmtpPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                  const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(className, kClassName) != 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(propertyName, "ServerIpAddress") != 0 || StrIsIpAddress(value) || StrIsDomainName(value)) {
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_INVALID_PARAMETER;
}

CIM_STATUS MeSmtpInit(void) {
    ProviderRecord record = MeBaseProviderRecord(oemSmtpPropertyTable, nullptr, MeInvokeMethod);
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeSmtpUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
