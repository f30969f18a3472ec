/*
 * Providers of OEM_ZORV_ActiveDirectory, OEM_ZORV_SSAD and OEM_ZORV_UserDomain.
 */
#include <cstring>

#include "base_provider.h"
#include "me_directory.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_directory.h"
#include "syscore_ldap.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "directory_provider";
constexpr const char *kAdClass = "OEM_ZORV_ActiveDirectory";
constexpr const char *kSsadClass = "OEM_ZORV_SSAD";
constexpr const char *kUdClass = "OEM_ZORV_UserDomain";

CIM_STATUS ValidateResult(CIM_STATUS s) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Function Return Value = %d\n", kModule, __LINE__,
                    static_cast<int>(s));
    return s;
}

bool IsServerProperty(const char *name) {
    static const char *const kServers[] = {"DomainController1", "DomainController2", "DomainController3",
                                           "GlobalCatalog1",    "GlobalCatalog2",    "GlobalCatalog3"};
    for (const char *s : kServers) {
        if (std::strcmp(s, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

const PropertyMapRow oemAdPropertyTable[] = {
    {"Enabled", AdEnabled, AdEnable},
    {"QelName", AdGetQelName, AdSetQelName},
    {"Timeout", AdGetTimeout, AdSetTimeout},
    {"QelDomain", AdGetQelDomain, AdSetQelDomain},
    {"Type", AdGetType, AdSetType},
    {"DomainController1", AdGetDcFilter1, AdSetDcFilter1},
    {"DomainController2", AdGetDcFilter2, AdSetDcFilter2},
    {"DomainController3", AdGetDcFilter3, AdSetDcFilter3},
    {"GlobalCatalog1", AdGetGcFilter1, AdSetGcFilter1},
    {"GlobalCatalog2", AdGetGcFilter2, AdSetGcFilter2},
    {"GlobalCatalog3", AdGetGcFilter3, AdSetGcFilter3},
    {"CertValidEnabled", AdCertValidationEnabled, AdCertValidationEnable},
    {"SSOEnabled", AdSSOEnabled, AdSSOEnable},
    {"ADDSrvLookUpEnabled", AdLookUpEnabled, AdLookUpEnable},
    {"ADDSrvLookUpUserDomain", AdUserDomainLookUpEnabled, AdUserDomainLookUpEnable},
    {"ADDSrvLookUpDomainName", AdGetLookUpDomainName, AdSetLookUpDomainName},
    {"GSrvLookUpEnabled", AdGlbLookUpEnabled, AdGlbLookUpEnable},
    {"GSrvRootDomainName", AdGetRootDomainName, AdSetRootDomainName},
    {nullptr, nullptr, nullptr},
};

const IndexedPropertyMapRow oemSsadPropertyTable[] = {
    {"RoleGroupId", SsadGetRoleGroupID, nullptr},
    {"RoleGroupName", SsadGetRoleGroupName, SsadSetRoleGroupName},
    {"RoleGroupDomain", SsadGetRoleGroupDomain, SsadSetRoleGroupDomain},
    {"RoleGroupPrivilge", SsadGetRoleGroupPrivilege, SsadSetRoleGroupPrivilege},
    {nullptr, nullptr, nullptr},
};

const IndexedPropertyMapRow oemUdPropertyTable[] = {
    {"UserDomainId", UdGetDomainID, nullptr},
    {"UserDomainName", UdGetDomainName, UdSetDomainName},
    {nullptr, nullptr, nullptr},
};

namespace {
const IndexedProviderDef kSsadDef = {
    kSsadClass,          "RoleGroupId", 1, 5, "Invalid RoleGroupID specifiedin Object Path: %s", OBJECTPATH_BUFFER_SIZE,
    oemSsadPropertyTable};
const IndexedProviderDef kUdDef = {
    kUdClass,          "UserDomainId", 1, 40, "Invalid RoleGroupID specifiedin Object Path: %s", OBJECTPATH_BUFFER_SIZE,
    oemUdPropertyTable};
} // namespace

CIM_STATUS MeADPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return ValidateResult(CIM_STATUS_FAILED);
    }
    if (std::strcmp(className, kAdClass) != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: entering the validation\n", kModule, __LINE__);
        TRACE_ASSERT(kModule);
        return ValidateResult(CIM_STATUS_INVALID_PARAMETER);
    }
    if (!IsServerProperty(propertyName)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: No Validation\n", kModule, __LINE__);
        return ValidateResult(CIM_STATUS_SUCCESS);
    }
    const size_t length = std::strlen(value);
    if (length == 0) {
        return ValidateResult(CIM_STATUS_SUCCESS);
    }
    if (length == 1) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Less than minimum size\n", kModule, __LINE__);
        return ValidateResult(CIM_STATUS_INVALID_PARAMETER);
    }
    if (StrIsIpAddress(value)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Valid IPv4\n", kModule, __LINE__);
        return ValidateResult(CIM_STATUS_SUCCESS);
    }
    if (StrIsValidIPv6Address(value)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: IPV6 validated correctly\n", kModule, __LINE__);
        return ValidateResult(CIM_STATUS_SUCCESS);
    }
    if (StrIsValidDomainName(value)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Valid Domain Name\n", kModule, __LINE__);
        return ValidateResult(CIM_STATUS_SUCCESS);
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid IP / Domain Name\n", kModule, __LINE__);
    return ValidateResult(CIM_STATUS_INVALID_PARAMETER);
}

CIM_STATUS MeSsadGetRoleGroupId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kSsadDef, objectPath, index);
}

CIM_STATUS MeSsadGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                             char *buf) {
    return MeIndexedGetProperty(&kSsadDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeSsadSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                             const char *value) {
    return MeIndexedSetProperty(&kSsadDef, record, objectPath, propertyName, value);
}

CIM_STATUS MeSsadGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                             InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kSsadDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MeSsadModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kSsadDef, record, objectPath, nvList);
}

CIM_STATUS MeUdGetRoleGroupId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kUdDef, objectPath, index);
}

CIM_STATUS MeUdGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                           char *buf) {
    return MeIndexedGetProperty(&kUdDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeUdSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                           const char *value) {
    return MeIndexedSetProperty(&kUdDef, record, objectPath, propertyName, value);
}

CIM_STATUS MeUdGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                           InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kUdDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MeUdModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kUdDef, record, objectPath, nvList);
}

CIM_STATUS MeAdInit(void) {
    ProviderRecord record{};
    record.map = oemAdPropertyTable;
    record.PropertyValidate = MeADPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kAdClass, record, kModule);
}

CIM_STATUS MeAdUninit(void) {
    return MeUnregisterProviderRecord(kAdClass, kModule);
}

CIM_STATUS MeSsadInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.GetInstance = MeSsadGetInstance;
    record.ModifyInstance = MeSsadModifyInstance;
    record.GetProperty = MeSsadGetProperty;
    record.SetProperty = MeSsadSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kSsadClass, record, kModule);
}

CIM_STATUS MeSsadUninit(void) {
    return MeUnregisterProviderRecord(kSsadClass, kModule);
}

CIM_STATUS MeUdInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.GetInstance = MeUdGetInstance;
    record.ModifyInstance = MeUdModifyInstance;
    record.GetProperty = MeUdGetProperty;
    record.SetProperty = MeUdSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kUdClass, record, kModule);
}

CIM_STATUS MeUdUninit(void) {
    return MeUnregisterProviderRecord(kUdClass, kModule);
}
