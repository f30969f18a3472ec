/*
 * OEM_ZORV_Certificate and OEM_ZORV_PKSSH (methods only, no properties),
 * OEM_ZORV_CSR (the signing request's subject), OEM_ZORV_CSRData (two CSR
 * data sets) and OEM_ZORV_KMS_Profile (two key-management profiles).
 */
#include "oem_certs.h"

namespace {

constexpr const char *kModule = "oem_certs";

const QualifierRow kKeySizeQualifiers[] = {{"ValueMap", 0, "1024,2048", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kNameQualifiers[] = {{"MaxLen", 6, "254", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kCountryQualifiers[] = {{"MaxLen", 6, "2", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kIndexQualifiers[] = {
    {"Read", 10, "1", 0, 0}, {"MaxLen", 0, "32", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kKmsValueQualifiers[] = {{"Values", 0, "", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// A class that carries methods only: created, and defined with nothing.
CIM_STATUS CreateOnly(const char *className) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    const CIM_STATUS s = pi->ObjMgrCreateClass(className, nullptr);
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
    }
    return s;
}

} // namespace

const QualifierRow oemCsrClassQualifierTable[] = {
    {"Description", 0, "A class to manage CSR certificates", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemCsrClassPropertyTable[] = {
    {"KeySize", "1024", PROPERTY_TYPE_UINT16, kKeySizeQualifiers},
    {"CommonName", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"OrgName", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"OrgUnit", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"Locality", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"StateName", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"CountryCode", "", PROPERTY_TYPE_STRING, kCountryQualifiers},
    {"Email", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemCsrDataClassQualifierTable[] = {
    {"Description", 0, "A class to manage CSR certificates", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemCsrDataClassPropertyTable[] = {
    {"cfgQelSecCsrIndex", "0", PROPERTY_TYPE_STRING, kIndexQualifiers},
    {"cfgQelSecCsrKeySize", "1024", PROPERTY_TYPE_UINT16, kKeySizeQualifiers},
    {"cfgQelSecCsrCommonName", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"cfgQelSecCsrOrgName", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"cfgQelSecCsrOrgUnit", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"cfgQelSecCsrLocality", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"cfgQelSecCsrStateName", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"cfgQelSecCsrCountryCode", "", PROPERTY_TYPE_STRING, kCountryQualifiers},
    {"cfgQelSecCsrEmail", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemKmsProfileClassQualifierTable[] = {
    {"Description", 0, "A class to manage KMSProfile Configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemKmsProfileClassPropertyTable[] = {
    {"KmsProfileIndex", "0", PROPERTY_TYPE_STRING, kIndexQualifiers},
    {"KmsProfileIPAddress", "", PROPERTY_TYPE_STRING, kKmsValueQualifiers},
    {"KmsProfilePortNumber", "", PROPERTY_TYPE_STRING, kKmsValueQualifiers},
    {"KmsProfileTimeout", "", PROPERTY_TYPE_STRING, kKmsValueQualifiers},
    {"KmsProfileDevGroup", "", PROPERTY_TYPE_STRING, kKmsValueQualifiers},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemCertInit(void) {
    return CreateOnly("OEM_ZORV_Certificate");
}
CIM_STATUS OemCertUninit(void) {
    return OemDeleteClass("OEM_ZORV_Certificate", kModule);
}
CIM_STATUS OemPKSSHInit(void) {
    return CreateOnly("OEM_ZORV_PKSSH");
}
CIM_STATUS OemPKSSHUninit(void) {
    return OemDeleteClass("OEM_ZORV_PKSSH", kModule);
}
CIM_STATUS OemCsrInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_CSR", oemCsrClassQualifierTable, oemCsrClassPropertyTable, kModule);
}
CIM_STATUS OemCsrUninit(void) {
    return OemDeleteClass("OEM_ZORV_CSR", kModule);
}
CIM_STATUS OemCsrDataInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_CSRData", oemCsrDataClassQualifierTable, oemCsrDataClassPropertyTable,
                                   kModule);
}
CIM_STATUS OemCsrDataUninit(void) {
    return OemDeleteClass("OEM_ZORV_CSRData", kModule);
}
CIM_STATUS OemKmsProfileInit(void) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: In OemKmsProfileInit\n", kModule, __LINE__);
    return OemCreateAndDefineClass("OEM_ZORV_KMS_Profile", oemKmsProfileClassQualifierTable,
                                   oemKmsProfileClassPropertyTable, kModule);
}
CIM_STATUS OemKmsProfileUninit(void) {
    return OemDeleteClass("OEM_ZORV_KMS_Profile", kModule);
}
