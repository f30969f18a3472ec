/*
 * Providers of the platform event filters (OEM_ZORV_PEF, the filters the
 * display rule shows, numbered from 1 in controller order) and of the IPv4
 * and IPv6 trap destinations (OEM_ZORV_PET, OEM_ZORV_PETIpv6, entries 1-4).
 */
#ifndef ME_PEF_H
#define ME_PEF_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Rows with an 8-bit index first: the controller filter number, the destination number. */
extern const IndexedPropertyMapRow mePefPropertyTable[];
extern const IndexedPropertyMapRow mePetPropertyTable[];
extern const IndexedPropertyMapRow mePetIpv6PropertyTable[];

/* The mapping of shown filter numbers to controller filter numbers, built once per run. */
extern uint32_t pefMappingTable[64];
extern uint32_t pefMaxIndex;
extern int bPefMappingTableInitialized;

CIM_STATUS MePefInitializeMappingTable(void);
/* The controller filter number of shown filter n, 0 when there is none. */
uint8_t MePefGetIpmiFilterIndex(uint8_t shown);
/* 4 for a path without exactly one key FilterIndex (or when the mapping
 * cannot be built), 6 for a number outside 1..pefMaxIndex. */
CIM_STATUS MePefGetIndexFromObjectPath(const char *objectPath, uint8_t *shown);
CIM_STATUS MePefGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf);
CIM_STATUS MePefSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                            const char *value);
CIM_STATUS MePefGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                            InstanceBuffer *inst);
CIM_STATUS MePefModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);

CIM_STATUS MePetGetIndexFromObjectPath(const char *objectPath, uint8_t *index);
CIM_STATUS MePetIpv6GetIndexFromObjectPath(const char *objectPath, uint8_t *index);
CIM_STATUS MePetGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf);
/* DestinationAddress is read as four octets and handed on as "%d.%d.%d.%d". */
CIM_STATUS MePetSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                            const char *value);
CIM_STATUS MePetGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                            InstanceBuffer *inst);
CIM_STATUS MePetModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);
CIM_STATUS MePetIpv6GetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                uint16_t bufLen, char *buf);
CIM_STATUS MePetIpv6SetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value);
CIM_STATUS MePetIpv6GetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                InstanceBuffer *inst);
CIM_STATUS MePetIpv6ModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);
CIM_STATUS MePetPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                 const char *value, const PropertyMapRow *map);
CIM_STATUS MePetIpv6PropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                     const char *value, const PropertyMapRow *map);

CIM_STATUS MePefInit(void);
CIM_STATUS MePefUninit(void);
CIM_STATUS MePetInit(void);
CIM_STATUS MePetUninit(void);
CIM_STATUS MePetIpv6Init(void);
CIM_STATUS MePetIpv6Uninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_PEF_H */
