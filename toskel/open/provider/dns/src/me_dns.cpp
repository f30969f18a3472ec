/*
 * Provider of OEM_ZORV_DNS.
 */
#include <cstring>

#include "base_provider.h"
#include "me_dns.h"
#include "me_qel.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_netsvc.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "dns_provider";
constexpr const char *kClassName = "OEM_ZORV_DNS";
constexpr const char *kHostNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";

bool Equal(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/* A DNS server: dotted IPv4, "0.0.0.0" for none, else a unicast host address (first octet 1..223, not 127). */
CIM_STATUS CheckServer(const char *value) {
    if (!StrIsIpAddress(value)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (Equal(value, "0.0.0.0")) {
        return CIM_STATUS_SUCCESS;
    }
    uint8_t octets[4] = {};
    if (!StrToIpAddress(value, octets, sizeof(octets))) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (octets[0] < 1 || octets[0] > 223 || octets[0] == 127) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

} // namespace

const PropertyMapRow oemDnsPropertyTable[] = {
    {"Enabled", DnsEnabled, DnsEnable},
    {"DhcpEnabled", DnsFromDhcp, DnsEnableDhcp},
    {"Server1", DnsGetPrimaryServerAddress, DnsSetPrimaryServerAddress},
    {"Server2", DnsGetSecondaryServerAddress, DnsSetSecondaryServerAddress},
    {"QelName", DnsGetQelName, DnsSetQelName},
    {"DomainNameDhcp", DnsDomainNameFromDhcp, DnsDomainNameEnableDhcp},
    {"DomainName", DnsGetDomainName, DnsSetDomainName},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeDnsPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                 const char *value, const PropertyMapRow *map) {
    if (record == nullptr || className == nullptr || propertyName == nullptr || value == nullptr || map == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!Equal(className, kClassName)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (Equal(propertyName, "Server1") || Equal(propertyName, "Server2")) {
        return CheckServer(value);
    }
    if (Equal(propertyName, "QelName")) {
        if (value[0] == '\0') {
            return CIM_STATUS_SUCCESS;
        }
        if (!IsLetterOrDigit(value[0]) || !StrIsInCharacterDomain(value, kHostNameCharacters)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return CIM_STATUS_SUCCESS;
    }
    if (Equal(propertyName, "DomainName")) {
        if (value[0] == '\0' || StrIsDomainName(value)) {
            return CIM_STATUS_SUCCESS;
        }
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeDnsInvokeMethod(ProviderRecord *, const char *, const char *methodName, const char *, uint32_t, char *,
                             uint32_t *methodStatus) {
    if (methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = 0;
    if (methodName != nullptr &&
        (Equal(methodName, "Start") || Equal(methodName, "Stop") || Equal(methodName, "Reset"))) {
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeDnsInit(void) {
    ProviderRecord record{};
    record.map = oemDnsPropertyTable;
    record.PropertyValidate = MeDnsPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    /* Methods on this class are the controller's (its "Reset" resets the controller). */
    record.InvokeMethod = MeQelInvokeMethod;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeDnsUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
