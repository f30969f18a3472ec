/*
 * Providers of OEM_ZORV_LDAP, OEM_ZORV_LDAP_ROLE, OEM_ZORV_SmartCard and
 * OEM_ZORV_LocalConfig.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "base_provider.h"
#include "me_ldap.h"
#include "objpath.h"
#include "provider_registration.h"
#include "syscore_ipfilter.h"
#include "syscore_ldap.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "ldap_provider";
constexpr const char *kLdapClass = "OEM_ZORV_LDAP";
constexpr const char *kRoleClass = "OEM_ZORV_LDAP_ROLE";
constexpr const char *kSmartCardClass = "OEM_ZORV_SmartCard";
constexpr const char *kLocalConfigClass = "OEM_ZORV_LocalConfig";
/* Distinguished names run to 1024 characters: instance reads and change lists use buffers of that size. */
constexpr uint32_t kDnValueBuf = 1024;

} // namespace

/* BindPassword has a setter only: it is never read back. */
const PropertyMapRow oemLDAPPropertyTable[] = {
    {"Enabled", LDAPEnabled, LDAPEnable},
    {"ServerName", LDAPGetServerName, LDAPSetServerName},
    {"Port", LDAPGetPort, LDAPSetPort},
    {"BaseDN", LDAPGetBaseDN, LDAPSetBaseDN},
    {"UserAttribute", LDAPGetUserAttribute, LDAPSetUserAttribute},
    {"GroupAttribute", LDAPGetGroupAttribute, LDAPSetGroupAttribute},
    {"GroupAttrIsDN", LDAPGetGroupAttrIsDN, LDAPSetGroupAttrIsDN},
    {"BindDN", LDAPGetBindDN, LDAPSetBindDN},
    {"BindPassword", nullptr, LDAPSetBindPassword},
    {"SearchFilter", LDAPGetFilter, LDAPSetFilter},
    {"CertValidationEnabled", LDAPGetCertValidationEnabled, LDAPSetCertValidationEnable},
    {nullptr, nullptr, nullptr},
};

const IndexedPropertyMapRow oemLDAPRoleGroupPropertyTable[] = {
    {"LDAPRoleGroupId", LDAPGetRoleGroupID, nullptr},
    {"LDAPRoleGroupDN", LDAPGetRoleGroupDN, LDAPSetRoleGroupDN},
    {"LDAPRoleGroupPrivilege", LDAPGetRoleGroupPrivilege, LDAPSetRoleGroupPrivilege},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemSmartCardPropertyTable[] = {
    {"SCLEnabled", SCLEnabled, SCLEnable},
    {"CRLEnabled", CRLEnabled, CRLEnable},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemLocalConfigPropertyTable[] = {
    {"bbb_conf_Disable", BbbCfgDisabled, BbbCfgDisable},
    {"local_cfg_disable", LocalCfgDisabled, LocalCfgDisable},
    {nullptr, nullptr, nullptr},
};

namespace {

const IndexedProviderDef kRoleDef = {kRoleClass,
                                     "LDAPRoleGroupId",
                                     1,
                                     5,
                                     "Invalid LDAP RoleGroupID specifiedin Object Path: %s",
                                     1024,
                                     oemLDAPRoleGroupPropertyTable};

CIM_STATUS RegisterBase(const char *className, const PropertyMapRow *map) {
    ProviderRecord record = MeBaseProviderRecord(map, nullptr, MeInvokeMethod);
    return MeRegisterProviderRecord(className, record, kModule);
}

} // namespace

CIM_STATUS MeLDAPGetRoleGroupId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kRoleDef, objectPath, index);
}

CIM_STATUS MeLDAPRoleGroupGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                      uint16_t bufLen, char *buf) {
    return MeIndexedGetProperty(&kRoleDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeLDAPRoleGroupSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                      const char *value) {
    return MeIndexedSetProperty(&kRoleDef, record, objectPath, propertyName, value);
}

CIM_STATUS MeLDAPRoleGroupGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                      InstanceBuffer *inst) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || inst == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & AUTH_RIGHT_READ) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t index = 0;
    CIM_STATUS s = MeLDAPGetRoleGroupId(objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid LDAP Role Group ID specifiedin Object Path: %s\n",
                        kModule, __LINE__, objectPath);
        return s;
    }
    char key[8];
    std::snprintf(key, sizeof(key), "%d", static_cast<int>(index));
    s = pi->ObjMgrInstanceAddProperty(inst, kRoleDef.keyName, key);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    std::vector<char> value(kDnValueBuf);
    for (const IndexedPropertyMapRow *row = oemLDAPRoleGroupPropertyTable; row->name != nullptr; ++row) {
        if (row->getter == nullptr ||
            (propertyFilter != nullptr && std::strstr(row->name, propertyFilter) == nullptr)) {
            continue;
        }
        if (record->GetProperty == nullptr) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        std::fill(value.begin(), value.end(), '\0');
        s = record->GetProperty(record, objectPath, row->name, static_cast<uint16_t>(value.size()), value.data());
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        value.back() = '\0';
        s = pi->ObjMgrInstanceAddProperty(inst, row->name, value.data());
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeLDAPRoleGroupModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if ((record->rights->rights & AUTH_RIGHT_WRITE) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (nvList == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    bool taken = false;
    std::vector<char> value(kDnValueBuf);
    for (const IndexedPropertyMapRow *row = oemLDAPRoleGroupPropertyTable; row->name != nullptr; ++row) {
        if (!MeNvListHasName(nvList, row->name)) {
            continue;
        }
        taken = true;
        if (NvPairListGetLongValue(nvList, row->name, kDnValueBuf, value.data()) != NVPAIR_OK) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        if (record->SetProperty == nullptr) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        CIM_STATUS s = record->SetProperty(record, objectPath, row->name, value.data());
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    return taken ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MeLdapRolePropValidate(ProviderRecord *, const char *, const char *, const char *, const PropertyMapRow *) {
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeLDAPInit(void) {
    return RegisterBase(kLdapClass, oemLDAPPropertyTable);
}

CIM_STATUS MeLDAPUninit(void) {
    return MeUnregisterProviderRecord(kLdapClass, kModule);
}

CIM_STATUS MeLDAPRoleInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.PropertyValidate = MeLdapRolePropValidate;
    record.GetInstance = MeLDAPRoleGroupGetInstance;
    record.ModifyInstance = MeLDAPRoleGroupModifyInstance;
    record.GetProperty = MeLDAPRoleGroupGetProperty;
    record.SetProperty = MeLDAPRoleGroupSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kRoleClass, record, kModule);
}

CIM_STATUS MeLDAPRoleUninit(void) {
    return MeUnregisterProviderRecord(kRoleClass, kModule);
}

CIM_STATUS MeSmartCardInit(void) {
    return RegisterBase(kSmartCardClass, oemSmartCardPropertyTable);
}

CIM_STATUS MeSmartCardUninit(void) {
    return MeUnregisterProviderRecord(kSmartCardClass, kModule);
}

CIM_STATUS MeLocalConfigInit(void) {
    return RegisterBase(kLocalConfigClass, oemLocalConfigPropertyTable);
}

CIM_STATUS MeLocalConfigUninit(void) {
    return MeUnregisterProviderRecord(kLocalConfigClass, kModule);
}
