/*
 * Providers of OEM_ZORV_IPv6LanNetworking and OEM_ZORV_IPv6URL: property get
 * and set only (no instance operation), over the IPv6 settings.
 */
#ifndef ME_IPV6_H
#define ME_IPV6_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemIpv6PropertyTable[];
extern const PropertyMapRow oemIpv6URLPropertyTable[];

CIM_STATUS MeIPv6Init(void);
CIM_STATUS MeIPv6Uninit(void);
CIM_STATUS MeIPv6URLInit(void);
CIM_STATUS MeIPv6URLUninit(void);
CIM_STATUS MeIPv6PropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                  const char *value, const PropertyMapRow *map);

#ifdef __cplusplus
}
#endif

#endif /* ME_IPV6_H */
