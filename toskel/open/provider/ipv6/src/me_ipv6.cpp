/*
 * Providers of OEM_ZORV_IPv6LanNetworking and OEM_ZORV_IPv6URL.
 */
#include <cstring>

#include "base_provider.h"
#include "me_ipv6.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_ipv6.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "ipv6_provider";
constexpr const char *kIPv6ClassName = "OEM_ZORV_IPv6LanNetworking";
constexpr const char *kURLClassName = "OEM_ZORV_IPv6URL";

bool Equal(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

/*
 * "::" clears the address; so does an empty text, which is what the getters
 * report for no address (an exported file must apply again).  Anything else
 * must be a valid IPv6 address.
 */
CIM_STATUS CheckAddress(const char *value) {
    if (value[0] == '\0' || Equal(value, "::") || StrIsValidIPv6Address(value)) {
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_INVALID_PARAMETER;
}

} // namespace

#define EXT_ROWS(n)                                                                                                    \
    {"ExtAddr" #n "PrefixLength", IPv6GetExtAddr##n##PrefixLen, nullptr}, {                                            \
        "ExtendedAddress" #n, IPv6GetExtAddr##n, nullptr                                                               \
    }

/* NumberOfExtendedIP has no row: the settings hold no such count. */
const PropertyMapRow oemIpv6PropertyTable[] = {
    {"Enabled", IPv6Enable, IPv6Enabled},
    {"Address", IPv6GetIPAddress, IPv6SetIPAddress},
    {"Gateway", IPv6GetIPGateway, IPv6SetIPGateway},
    {"PrefixLen", IPv6GetPrefixLen, IPv6SetPrefixLen},
    {"AutoConfig", IPv6GetAutoConfig, IPv6SetAutoConfig},
    {"LinkLocalAddress", IPv6GetLinkAddress, nullptr},
    {"ExtendedAddress2", IPv6GetExtAddr2, nullptr},
    {"AutoDns", IPv6GetAutoDns, IPv6SetAutoDns},
    {"DnsServer1", IPv6GetDnsSr1Address, IPv6SetDnsSr1Address},
    {"DnsServer2", IPv6GetDnsSr2Address, IPv6SetDnsSr2Address},
    {"ExtAddr2PrefixLength", IPv6GetExtAddr2PrefixLen, nullptr},
    {"LinkLocalPrefixLength", IPv6GetLinkLocalPrefixLen, nullptr},
    EXT_ROWS(3),
    EXT_ROWS(4),
    EXT_ROWS(5),
    EXT_ROWS(6),
    EXT_ROWS(7),
    EXT_ROWS(8),
    EXT_ROWS(9),
    EXT_ROWS(10),
    EXT_ROWS(11),
    EXT_ROWS(12),
    EXT_ROWS(13),
    EXT_ROWS(14),
    EXT_ROWS(15),
    {nullptr, nullptr, nullptr},
};

#undef EXT_ROWS

const PropertyMapRow oemIpv6URLPropertyTable[] = {
    {"URL", IPv6URLGet, IPv6URLSet},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeIPv6PropertyValidate(ProviderRecord *, const char *, const char *propertyName, const char *value,
                                  const PropertyMapRow *) {
    if (propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (Equal(propertyName, "Address")) {
        return CheckAddress(value);
    }
    if (Equal(propertyName, "Gateway")) {
        if (std::strchr(value, '-') != nullptr || std::strlen(value) == 1) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return CIM_STATUS_SUCCESS;
    }
    if (Equal(propertyName, "DnsServer1") || Equal(propertyName, "DnsServer2")) {
        /* "::" has no letters, so comparing it without regard to case is the exact comparison. */
        return CheckAddress(value);
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeIPv6Init(void) {
    ProviderRecord record{};
    record.map = oemIpv6PropertyTable;
    record.PropertyValidate = MeIPv6PropertyValidate;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kIPv6ClassName, record, kModule);
}

CIM_STATUS MeIPv6Uninit(void) {
    return MeUnregisterProviderRecord(kIPv6ClassName, kModule);
}

CIM_STATUS MeIPv6URLInit(void) {
    ProviderRecord record{};
    record.map = oemIpv6URLPropertyTable;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kURLClassName, record, kModule);
}

CIM_STATUS MeIPv6URLUninit(void) {
    return MeUnregisterProviderRecord(kURLClassName, kModule);
}
