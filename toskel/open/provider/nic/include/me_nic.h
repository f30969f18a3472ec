/*
 * Provider of OEM_ZORV_NIC: the property map over the NIC settings, the
 * address and mask checks made before a value is set, and the network
 * information methods.
 */
#ifndef ME_NIC_H
#define ME_NIC_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Rights bit that grants the network diagnostics (ping, interface, ARP and statistics). */
#define NIC_RIGHT_DIAGNOSTICS 0x100u

extern const PropertyMapRow oemNicPropertyTable[];

CIM_STATUS MeNicInit(void);
CIM_STATUS MeNicUninit(void);
CIM_STATUS MeNicPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                 const char *value, const PropertyMapRow *map);
/* 0 for a contiguous mask from 0.0.0.0 to 255.255.255.254, else 4. */
CIM_STATUS MeNicValidateSubnetMask(const char *value);
CIM_STATUS MeNicInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                             const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

#ifdef __cplusplus
}
#endif

#endif /* ME_NIC_H */
