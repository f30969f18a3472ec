/*
 * Provider of OEM_ZORV_Alert: the four e-mail alert destinations, an indexed
 * class keyed by AlertID (1 to 4).
 */
#ifndef ME_ALERT_H
#define ME_ALERT_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const IndexedPropertyMapRow meAlertPropertyTable[];

CIM_STATUS MeAlertInit(void);
CIM_STATUS MeAlertUninit(void);

/* Entry index named by the object path (OEM_ZORV_Alert.AlertID=n). */
CIM_STATUS MeAlertGetAlertId(const char *objectPath, uint8_t *index);
CIM_STATUS MeAlertGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                              char *buf);
CIM_STATUS MeAlertSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                              const char *value);
CIM_STATUS MeAlertGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                              InstanceBuffer *inst);
CIM_STATUS MeAlertModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);
/* EmailAddress must be empty (clears the destination) or a valid address with '@'. */
CIM_STATUS MeAlertPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                   const char *value, const PropertyMapRow *map);

#ifdef __cplusplus
}
#endif

#endif /* ME_ALERT_H */
