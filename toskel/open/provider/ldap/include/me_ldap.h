/*
 * Providers of OEM_ZORV_LDAP (base provider; the bind password is written
 * only), OEM_ZORV_LDAP_ROLE (indexed, LDAPRoleGroupId 1 to 5, with buffers
 * long enough for a distinguished name), OEM_ZORV_SmartCard and
 * OEM_ZORV_LocalConfig (base provider).
 */
#ifndef ME_LDAP_H
#define ME_LDAP_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemLDAPPropertyTable[];
extern const IndexedPropertyMapRow oemLDAPRoleGroupPropertyTable[];
extern const PropertyMapRow oemSmartCardPropertyTable[];
extern const PropertyMapRow oemLocalConfigPropertyTable[];

CIM_STATUS MeLDAPInit(void);
CIM_STATUS MeLDAPUninit(void);
CIM_STATUS MeLDAPRoleInit(void);
CIM_STATUS MeLDAPRoleUninit(void);
CIM_STATUS MeSmartCardInit(void);
CIM_STATUS MeSmartCardUninit(void);
CIM_STATUS MeLocalConfigInit(void);
CIM_STATUS MeLocalConfigUninit(void);

CIM_STATUS MeLDAPGetRoleGroupId(const char *objectPath, uint8_t *index);
CIM_STATUS MeLDAPRoleGroupGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                      uint16_t bufLen, char *buf);
CIM_STATUS MeLDAPRoleGroupSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                      const char *value);
CIM_STATUS MeLDAPRoleGroupGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                      InstanceBuffer *inst);
CIM_STATUS MeLDAPRoleGroupModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);
/* Accepts every value. */
CIM_STATUS MeLdapRolePropValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                  const char *value, const PropertyMapRow *map);

#ifdef __cplusplus
}
#endif

#endif /* ME_LDAP_H */
