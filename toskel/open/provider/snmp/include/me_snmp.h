/*
 * Provider of OEM_ZORV_SNMP: the controller's SNMP agent.
 */
#ifndef ME_SNMP_H
#define ME_SNMP_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemSnmpPropertyTable[];

CIM_STATUS MeSnmpInit(void);
CIM_STATUS MeSnmpUninit(void);
/* "Start", "Stop" and "Reset" succeed doing nothing; other names 7. */
CIM_STATUS MeSnmpInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                              const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

#ifdef __cplusplus
}
#endif

#endif /* ME_SNMP_H */
