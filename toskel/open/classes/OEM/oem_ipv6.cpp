/*
 * OEM_ZORV_IPv6LanNetworking and OEM_ZORV_IPv6URL: the controller's IPv6
 * settings and acquired addresses, and the URL of its web interface over
 * IPv6.  Both are single instances.
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_ipv6";

#define QROW(name, type, value)                                                                                        \
    { name, type, value, 0, 0 }
#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }

const QualifierRow kAddressLen[] = {QROW("MaxLen", 0, "40"), QEND};
const QualifierRow kPrefixLen[] = {QROW("Min", 6, "1"), QROW("Max", 6, "128"), QEND};
const QualifierRow kReadAddress[] = {QROW("Read", 10, "1"), QROW("MaxLen", 0, "40"), QEND};
const QualifierRow kReadExt2Prefix[] = {QROW("Read", 10, "1"), QROW("MaxLen", 10, "1"), QEND};
const QualifierRow kReadPrefix[] = {QROW("Read", 10, "1"), QROW("Min", 0, "1"), QROW("Max", 0, "128"), QEND};
const QualifierRow kReadCount[] = {QROW("Read", 10, "1"), QROW("Min", 0, "1"), QROW("Max", 0, "255"), QEND};
const QualifierRow kUrl[] = {QROW("Read", 10, "1"), QROW("MaxLen", 6, "80"), QEND};

#undef QROW
#undef QEND

} // namespace

const QualifierRow oemIPv6ClassQualifierTable[] = {
    {"Description", 0, "A class to manage IPv6 configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

#define EXT_ROWS(n)                                                                                                    \
    {"ExtAddr" #n "PrefixLength", "0", PROPERTY_TYPE_STRING, kReadPrefix}, {                                           \
        "ExtendedAddress" #n, "", PROPERTY_TYPE_STRING, kReadAddress                                                   \
    }

const ClassPropertyRow oemIPv6ClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"Address", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"Gateway", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"PrefixLen", "0", PROPERTY_TYPE_UINT32, kPrefixLen},
    {"AutoConfig", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"LinkLocalAddress", "", PROPERTY_TYPE_STRING, kReadAddress},
    {"ExtendedAddress2", "", PROPERTY_TYPE_STRING, kReadAddress},
    {"AutoDns", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"DnsServer1", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"DnsServer2", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"ExtAddr2PrefixLength", "0", PROPERTY_TYPE_BOOLEAN, kReadExt2Prefix},
    {"LinkLocalPrefixLength", "0", PROPERTY_TYPE_STRING, kReadPrefix},
    {"NumberOfExtendedIP", "0", PROPERTY_TYPE_STRING, kReadCount},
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
    {nullptr, nullptr, 0, nullptr},
};

#undef EXT_ROWS

const QualifierRow oemIPv6URLClassQualifierTable[] = {
    {"Description", 0, "A class to manage IPv6URL configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemIPv6URLClassPropertyTable[] = {
    {"URL", "", PROPERTY_TYPE_STRING, kUrl},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemIPv6Init(void) {
    return OemCreateAndDefineClass("OEM_ZORV_IPv6LanNetworking", oemIPv6ClassQualifierTable, oemIPv6ClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemIPv6Uninit(void) {
    return OemDeleteClass("OEM_ZORV_IPv6LanNetworking", kModule);
}

CIM_STATUS OemIPv6URLInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_IPv6URL", oemIPv6URLClassQualifierTable, oemIPv6URLClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemIPv6URLUninit(void) {
    return OemDeleteClass("OEM_ZORV_IPv6URL", kModule);
}
