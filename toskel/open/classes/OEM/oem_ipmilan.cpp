/*
 * OEM_ZORV_IPMILan: the IPMI-over-LAN channel, a single instance.  The
 * encryption key is write-only (Write qualifier) and has no property-map row.
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_ipmilan";

const QualifierRow kPrivilege[] = {
    {"ValueMap", 0, "2,3,4", 0, 0}, {"Values", 0, "User,Operator,Admin", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kCommunityLen[] = {{"MaxLen", 6, "18", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kKey[] = {{"MaxLen", 6, "40", 0, 0}, {"Write", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemIpmiLanClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage IPMI-Over-LAN configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemIpmiLanClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"MinPrivilege", "2", PROPERTY_TYPE_UINT8, kPrivilege},
    {"PetCommunityName", "tavern", PROPERTY_TYPE_STRING, kCommunityLen},
    {"AlertsEnabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"EncryptionKey", "", PROPERTY_TYPE_STRING, kKey},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemIpmiLanInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_IPMILan", oemIpmiLanClassPropQualifierTable, oemIpmiLanClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemIpmiLanUninit(void) {
    return OemDeleteClass("OEM_ZORV_IPMILan", kModule);
}
