/*
 * OEM_ZORV_IPSec (16 IPsec policy entries, key IPSecurityId) and OEM_ZORV_Ike
 * (4 key-exchange policy entries, key IKeyExchangeId): indexed classes.
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_ipsec";

#define QROW(name, type, value)                                                                                        \
    { name, type, value, 0, 0 }
#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }

const QualifierRow kIpSecKey[] = {QROW("Read", 10, "1"), QROW("Key", 10, "1"), QROW("Min", 6, "1"),
                                  QROW("Max", 6, "16"), QEND};
const QualifierRow kIkeKey[] = {QROW("Read", 10, "1"), QROW("Key", 10, "1"), QROW("Min", 6, "1"), QROW("Max", 6, "4"),
                                QEND};
const QualifierRow kNameLen[] = {QROW("MaxLen", 0, "20"), QEND};
const QualifierRow kAddressLen[] = {QROW("MaxLen", 0, "40"), QEND};
const QualifierRow kPrefixLen[] = {QROW("MaxLen", 0, "1"), QEND};
const QualifierRow kPort[] = {QROW("Min", 4, "1"), QROW("Max", 4, "65535"), QEND};
const QualifierRow kGroup[] = {QROW("Min", 2, "0"), QROW("Max", 2, "3"), QEND};
const QualifierRow kGroupSetting[] = {
    QROW("ValueMap", 6, "0,1,2,4,8,10,20"),
    QROW("Values", 0, "NoEncryption,3DES-CBC,AES-CBC,AES-CTR,HMAC-SHA1,AES-XCBC-MAC,HMAC-MD5"), QEND};
const QualifierRow kMax1[] = {QROW("Max", 2, "1"), QEND};
const QualifierRow kMax2[] = {QROW("Max", 2, "2"), QEND};

#undef QROW
#undef QEND

} // namespace

const QualifierRow oemIpSecClassQualifierTable[] = {
    {"Description", 0, "A class to manage IPSec configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemIpSecClassPropertyTable[] = {
    {"IPSecurityId", "", PROPERTY_TYPE_UINT8, kIpSecKey},
    {"FilterPolicyName", "", PROPERTY_TYPE_STRING, kNameLen},
    {"RemoteAddress", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"RemotePrefix", "0", PROPERTY_TYPE_STRING, kPrefixLen},
    {"ProtocolPort", "", PROPERTY_TYPE_UINT16, kPort},
    {"ProtocolPortDirection", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"LocalPort", "", PROPERTY_TYPE_UINT16, kPort},
    {"LocalPortDirection", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"RemotePort", "", PROPERTY_TYPE_UINT16, kPort},
    {"RemotePortDirection", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"TransformGroup", "0", PROPERTY_TYPE_UINT8, kGroup},
    {"TransformGroupSetting", "0", PROPERTY_TYPE_UINT32, kGroupSetting},
    {"TunnelAddress", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"TunnelTransformGroup", "0", PROPERTY_TYPE_UINT8, kGroup},
    {"TunnelTransformGroupSetting", "0", PROPERTY_TYPE_UINT32, kGroupSetting},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemIkeClassQualifierTable[] = {
    {"Description", 0, "A class to manage Ike configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemIkeClassPropertyTable[] = {
    {"IKeyExchangeId", "", PROPERTY_TYPE_UINT8, kIkeKey},
    {"FilterPolicyName", "", PROPERTY_TYPE_STRING, kNameLen},
    {"RemoteAddress", "", PROPERTY_TYPE_STRING, kAddressLen},
    {"RemotePrefix", "", PROPERTY_TYPE_STRING, kPrefixLen},
    {"SAlifetime", "", PROPERTY_TYPE_UINT16, kPort},
    {"PFSmode", "", PROPERTY_TYPE_UINT8, kMax2},
    {"DHgroup", "", PROPERTY_TYPE_UINT8, kMax1},
    {"Authentication", "", PROPERTY_TYPE_UINT8, kMax2},
    {"Encryption", "", PROPERTY_TYPE_UINT8, kMax1},
    {"Hash", "", PROPERTY_TYPE_UINT8, kMax1},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemIPSecInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_IPSec", oemIpSecClassQualifierTable, oemIpSecClassPropertyTable, kModule);
}

CIM_STATUS OemIPSecUninit(void) {
    return OemDeleteClass("OEM_ZORV_IPSec", kModule);
}

CIM_STATUS OemIkeInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Ike", oemIkeClassQualifierTable, oemIkeClassPropertyTable, kModule);
}

CIM_STATUS OemIkeUninit(void) {
    return OemDeleteClass("OEM_ZORV_Ike", kModule);
}
