/*
 * Provider of OEM_ZORV_DNS: the property map over the DNS settings and the
 * checks of server addresses, the controller's DNS name and the domain name.
 * Methods invoked on this class run the controller class's methods.
 */
#ifndef ME_DNS_H
#define ME_DNS_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemDnsPropertyTable[];

CIM_STATUS MeDnsInit(void);
CIM_STATUS MeDnsUninit(void);
CIM_STATUS MeDnsPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                 const char *value, const PropertyMapRow *map);
/* "Start", "Stop" and "Reset" succeed doing nothing; other names 7.  No provider registers it. */
CIM_STATUS MeDnsInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                             const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

#ifdef __cplusplus
}
#endif

#endif /* ME_DNS_H */
