/*
 * Generic LDAP login: OEM_ZORV_LDAP (one instance; the bind password is
 * write-only) and OEM_ZORV_LDAP_ROLE (role groups, LDAPRoleGroupId 1 to 5).
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_ldap";

const QualifierRow kText254[] = {{"MaxLen", 6, "254", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kText1024[] = {{"MaxLen", 6, "1024", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kPort[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "65535", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kBindPassword[] = {
    {"MaxLen", 6, "254", 0, 0}, {"Write", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kRoleGroupId[] = {
    {"Read", 10, "1", 0, 0}, {"Key", 10, "1", 0, 0},      {"Min", 6, "1", 0, 0},
    {"Max", 6, "5", 0, 0},   {nullptr, 0, nullptr, 0, 0},
};
const QualifierRow kRolePrivilege[] = {{"Max", 6, "511", 0, 0}, {"Min", 6, "0", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemLDAPClassQualifierTable[] = {
    {"Description", 0, "A class to manage Open LDAP configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemLDAPClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"ServerName", "", PROPERTY_TYPE_STRING, kText1024},
    {"Port", "636", PROPERTY_TYPE_UINT16, kPort},
    {"BaseDN", "", PROPERTY_TYPE_STRING, kText254},
    {"UserAttribute", "", PROPERTY_TYPE_STRING, kText254},
    {"GroupAttribute", "", PROPERTY_TYPE_STRING, kText254},
    {"GroupAttrIsDN", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"BindDN", "", PROPERTY_TYPE_STRING, kText254},
    {"BindPassword", "", PROPERTY_TYPE_STRING, kBindPassword},
    {"SearchFilter", "", PROPERTY_TYPE_STRING, kText1024},
    {"CertValidationEnabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemLDAPRoleClassQualifierTable[] = {
    {"Description", 0, "A class to manage Open LDAP Role Group configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemLDAPRoleClassPropertyTable[] = {
    {"LDAPRoleGroupId", "", PROPERTY_TYPE_UINT8, kRoleGroupId},
    {"LDAPRoleGroupDN", "", PROPERTY_TYPE_STRING, kText1024},
    {"LDAPRoleGroupPrivilege", "", PROPERTY_TYPE_UINT32, kRolePrivilege},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemLDAPInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_LDAP", oemLDAPClassQualifierTable, oemLDAPClassPropertyTable, kModule);
}

CIM_STATUS OemLDAPUninit(void) {
    return OemDeleteClass("OEM_ZORV_LDAP", kModule);
}

CIM_STATUS OemLDAPRoleInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_LDAP_ROLE", oemLDAPRoleClassQualifierTable, oemLDAPRoleClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemLDAPRoleUninit(void) {
    return OemDeleteClass("OEM_ZORV_LDAP_ROLE", kModule);
}
