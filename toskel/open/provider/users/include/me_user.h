/*
 * Provider of OEM_ZORV_User: the sixteen local user accounts, keyed by
 * UserID (1 to 16).  It keeps its own property map, whose accessors take the
 * account index first, and applies the account rules across properties:
 * a blank-named slot changes only by getting a name, no enable without a
 * name and a password, an empty name deletes the account (never the last
 * one), names are unique.  Passwords are written only and never traced.
 */
#ifndef ME_USER_H
#define ME_USER_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const IndexedPropertyMapRow meUserPropertyTable[];

CIM_STATUS MeUserInit(void);
CIM_STATUS MeUserUninit(void);

CIM_STATUS MeUserGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                             char *buf);
CIM_STATUS MeUserSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                             const char *value);
CIM_STATUS MeUserGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                             InstanceBuffer *inst);
CIM_STATUS MeUserCreateInstance(ProviderRecord *record, const char *objectPath);
CIM_STATUS MeUserDeleteInstance(ProviderRecord *record, const char *objectPath);
CIM_STATUS MeUserModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);
CIM_STATUS MeUserEnumerateInstances(ProviderRecord *record, const char *className, uint32_t flags, InstanceList *list);
CIM_STATUS MeUserEnumerateInstanceNames(ProviderRecord *record, const char *className, NameList *names);
CIM_STATUS MeUserPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                  const char *value, const PropertyMapRow *map);

/* The account index of a path "OEM_ZORV_User.UserID=n" (0 to 16). */
CIM_STATUS MeUserGetUserId(const char *objectPath, uint8_t *index);
/* The value of one key of the path: 6 when absent, 4 when it does not fit. */
CIM_STATUS MeUserGetKeyValue(const char *objectPath, const char *keyName, char *value, uint16_t bufLen);
/* 11 when an account has this name, 6 when none has, 1 when a name cannot be read. */
CIM_STATUS MeUserDoesUserExist(const char *name);

#ifdef __cplusplus
}
#endif

#endif /* ME_USER_H */
