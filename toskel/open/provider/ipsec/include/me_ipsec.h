/*
 * Providers of OEM_ZORV_IPSec (16 IPsec policy entries, key IPSecurityId) and
 * OEM_ZORV_Ike (4 key-exchange policy entries, key IKeyExchangeId): indexed
 * providers over the IPsec and IKE entry settings.
 */
#ifndef ME_IPSEC_H
#define ME_IPSEC_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const IndexedPropertyMapRow oemIpSecPropertyTable[];
extern const IndexedPropertyMapRow oemIkePropertyTable[];

CIM_STATUS MeIPSecInit(void);
CIM_STATUS MeIPSecUninit(void);
CIM_STATUS MeIkeInit(void);
CIM_STATUS MeIkeUninit(void);

CIM_STATUS MeIpSecGetInstanceId(const char *objectPath, uint8_t *index);
CIM_STATUS MeIpSecGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                              char *buf);
CIM_STATUS MeIpSecSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                              const char *value);
CIM_STATUS MeIpSecGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                              InstanceBuffer *inst);
CIM_STATUS MeIpSecModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);

CIM_STATUS MeIkeGetInstanceId(const char *objectPath, uint8_t *index);
CIM_STATUS MeIkeGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf);
CIM_STATUS MeIkeSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                            const char *value);
CIM_STATUS MeIkeGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                            InstanceBuffer *inst);
CIM_STATUS MeIkeModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList);

#ifdef __cplusplus
}
#endif

#endif /* ME_IPSEC_H */
