/*
 * Providers of OEM_ZORV_POWER (a property map over the base provider; the
 * class is read and written property by property) and OEM_ZORV_PowerSupply
 * (an indexed provider, key PowerSupplyIndex 1-8, read only).
 */
#ifndef ME_POWER_H
#define ME_POWER_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemPowerPropertyTable[];
extern const IndexedPropertyMapRow oemPowerSupplyPropTable[];

/* The base provider's get, except that an unknown cap (the BTU and percent
 * views answering "not supported") reaches the client as 7. */
CIM_STATUS MePowerGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                              char *buf);
CIM_STATUS MePowerInit(void);
CIM_STATUS MePowerUninit(void);

CIM_STATUS MePowerSupplyGroupId(const char *objectPath, uint8_t *index);
CIM_STATUS MePowerSupplyGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                    uint16_t bufLen, char *buf);
CIM_STATUS MePowerSupplyGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                    InstanceBuffer *inst);
CIM_STATUS MePowerSupplyInit(void);
CIM_STATUS MePowerSupplyUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_POWER_H */
