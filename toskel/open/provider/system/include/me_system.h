/*
 * Provider of OEM_ZORV_System: the managed server's identity and state
 * (read-only) and its power actions as methods ("Reset", "Stop", "Start";
 * rights bit 0x10).
 */
#ifndef ME_SYSTEM_H
#define ME_SYSTEM_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Rights bit that grants the server power actions. */
#define SYSTEM_RIGHT_POWER 0x10u

extern const PropertyMapRow oemSystemPropertyTable[];

CIM_STATUS MeSystemInit(void);
CIM_STATUS MeSystemUninit(void);
/*
 * "Reset": hard reset without an input list, power cycle when the list holds
 * "PowerCycle", nothing for any other list; "Stop" powers off, "Start" on.
 * 0 when the operation succeeded, 1 when it failed (method status stays 0).
 */
CIM_STATUS MeSystemInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

#ifdef __cplusplus
}
#endif

#endif /* ME_SYSTEM_H */
