/*
 * Base provider: the operations that work on any property map.
 *
 * Most providers are a property map binding each property name to a settings
 * getter and setter.  The functions here get and set one property, read a
 * whole instance, apply a name=value list, give the standard answers for
 * unsupported operations (each with the caller's rights test), validate the
 * service classes' port numbers and idle time-outs, and dispatch the two
 * console-redirection switch methods.  A provider registers them in its
 * ProviderRecord and adds only what differs.
 *
 * Rights: when the record's AuthContext is NULL no rights test is made;
 * otherwise bit 0 of its rights word is needed to read (get-property,
 * get-instance, enumerations, methods) and bit 1 to write (set-property,
 * modify-, create- and delete-instance).
 */
#ifndef BASE_PROVIDER_H
#define BASE_PROVIDER_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A service port that must stay distinct from the others. */
typedef struct ServicePortRow {
    const char *className;
    const char *propertyName;
    PropertyGetter getter;
} ServicePortRow;

/* The service ports, ending with a row whose class name is NULL. */
extern const ServicePortRow servicePortTable[];

CIM_STATUS MeGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                         char *buf);
CIM_STATUS MeSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, const char *value);
CIM_STATUS MeGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                         InstanceBuffer *inst);
CIM_STATUS MeModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);
CIM_STATUS MeEnumerateInstances(ProviderRecord *record, const char *className, uint32_t flags, InstanceList *list);
CIM_STATUS MeEnumerateInstanceNames(ProviderRecord *record, const char *className, NameList *names);
CIM_STATUS MeCreateInstance(ProviderRecord *record, const char *objectPath);
CIM_STATUS MeDeleteInstance(ProviderRecord *record, const char *objectPath);
CIM_STATUS MeInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName, const char *inParams,
                          uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MeCommonPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                    const char *value, const PropertyMapRow *map);
CIM_STATUS MeInit(void);
CIM_STATUS MeUninit(ProviderRecord *record);

/* 1 when an item of the name=value list is named exactly `name`, else 0 (also for NULL arguments). */
int MeNvListHasName(const char *nvList, const char *name);

/* Rights test of the base operations: 1 when the record has no AuthContext or grants `right`. */
int MeHasRight(const ProviderRecord *record, uint32_t right);

#ifdef __cplusplus
}
#endif

#endif /* BASE_PROVIDER_H */
