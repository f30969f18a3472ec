/*
 * Directory-service login: OEM_ZORV_ActiveDirectory (one instance),
 * OEM_ZORV_SSAD (standard-schema role groups, RoleGroupId 1 to 5) and
 * OEM_ZORV_UserDomain (login domains, UserDomainId 1 to 40).
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_directory";

const QualifierRow kText254[] = {{"MaxLen", 6, "254", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kTimeout[] = {{"Min", 6, "15", 0, 0}, {"Max", 6, "300", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kType[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "2", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kRoleGroupId[] = {
    {"Read", 10, "1", 0, 0}, {"Key", 10, "1", 0, 0},      {"Min", 6, "1", 0, 0},
    {"Max", 6, "5", 0, 0},   {nullptr, 0, nullptr, 0, 0},
};
const QualifierRow kUserDomainId[] = {
    {"Read", 10, "1", 0, 0}, {"Key", 10, "1", 0, 0},      {"Min", 6, "1", 0, 0},
    {"Max", 6, "40", 0, 0},  {nullptr, 0, nullptr, 0, 0},
};

} // namespace

const QualifierRow oemAdClassQualifierTable[] = {
    {"Description", 0, "A class to manage Active Directory configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemAdClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"QelName", "", PROPERTY_TYPE_STRING, kText254},
    {"Timeout", "120", PROPERTY_TYPE_UINT32, kTimeout},
    {"QelDomain", "", PROPERTY_TYPE_STRING, kText254},
    {"Type", "1", PROPERTY_TYPE_UINT32, kType},
    {"DomainController1", "", PROPERTY_TYPE_STRING, kText254},
    {"GlobalCatalog1", "", PROPERTY_TYPE_STRING, kText254},
    {"DomainController2", "", PROPERTY_TYPE_STRING, kText254},
    {"GlobalCatalog2", "", PROPERTY_TYPE_STRING, kText254},
    {"DomainController3", "", PROPERTY_TYPE_STRING, kText254},
    {"GlobalCatalog3", "", PROPERTY_TYPE_STRING, kText254},
    {"CertValidEnabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"SSOEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"ADDSrvLookUpEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"ADDSrvLookUpUserDomain", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"ADDSrvLookUpDomainName", "", PROPERTY_TYPE_STRING, nullptr},
    {"GSrvLookUpEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"GSrvRootDomainName", "", PROPERTY_TYPE_STRING, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemSsadClassQualifierTable[] = {
    {"Description", 0, "A class to manage Standard Schema Active Directory configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSsadClassPropertyTable[] = {
    {"RoleGroupId", "", PROPERTY_TYPE_UINT8, kRoleGroupId},
    {"RoleGroupName", "", PROPERTY_TYPE_STRING, kText254},
    {"RoleGroupDomain", "", PROPERTY_TYPE_STRING, kText254},
    {"RoleGroupPrivilge", "", PROPERTY_TYPE_UINT32, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemUdClassQualifierTable[] = {
    {"Description", 0, "A class to manage User Domain Active Directory configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemUdClassPropertyTable[] = {
    {"UserDomainId", "", PROPERTY_TYPE_UINT8, kUserDomainId},
    {"UserDomainName", "", PROPERTY_TYPE_STRING, kText254},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemAdInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_ActiveDirectory", oemAdClassQualifierTable, oemAdClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemAdUninit(void) {
    return OemDeleteClass("OEM_ZORV_ActiveDirectory", kModule);
}

CIM_STATUS OemSsadInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SSAD", oemSsadClassQualifierTable, oemSsadClassPropertyTable, kModule);
}

CIM_STATUS OemSsadUninit(void) {
    return OemDeleteClass("OEM_ZORV_SSAD", kModule);
}

CIM_STATUS OemUdInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_UserDomain", oemUdClassQualifierTable, oemUdClassPropertyTable, kModule);
}

CIM_STATUS OemUdUninit(void) {
    return OemDeleteClass("OEM_ZORV_UserDomain", kModule);
}
