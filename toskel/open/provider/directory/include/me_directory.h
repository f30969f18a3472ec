/*
 * Providers of the directory-service classes: OEM_ZORV_ActiveDirectory
 * (base provider with a validator of the server names), OEM_ZORV_SSAD
 * (standard-schema role groups, RoleGroupId 1 to 5) and OEM_ZORV_UserDomain
 * (UserDomainId 1 to 40), both indexed.
 */
#ifndef ME_DIRECTORY_H
#define ME_DIRECTORY_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemAdPropertyTable[];
extern const IndexedPropertyMapRow oemSsadPropertyTable[];
extern const IndexedPropertyMapRow oemUdPropertyTable[];

CIM_STATUS MeAdInit(void);
CIM_STATUS MeAdUninit(void);
CIM_STATUS MeSsadInit(void);
CIM_STATUS MeSsadUninit(void);
CIM_STATUS MeUdInit(void);
CIM_STATUS MeUdUninit(void);

/* Domain controllers and global catalogues: empty, or an IPv4 / IPv6 address or a domain name. */
CIM_STATUS MeADPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                const char *value, const PropertyMapRow *map);

CIM_STATUS MeSsadGetRoleGroupId(const char *objectPath, uint8_t *index);
CIM_STATUS MeSsadGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                             char *buf);
CIM_STATUS MeSsadSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                             const char *value);
CIM_STATUS MeSsadGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                             InstanceBuffer *inst);
CIM_STATUS MeSsadModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);

CIM_STATUS MeUdGetRoleGroupId(const char *objectPath, uint8_t *index);
CIM_STATUS MeUdGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                           char *buf);
CIM_STATUS MeUdSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, const char *value);
CIM_STATUS MeUdGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                           InstanceBuffer *inst);
CIM_STATUS MeUdModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);

#ifdef __cplusplus
}
#endif

#endif /* ME_DIRECTORY_H */
