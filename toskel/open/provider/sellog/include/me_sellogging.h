/*
 * Provider of OEM_ZORV_SELLogging: the SEL's event filter and circular
 * logging switches, held by the controller firmware.
 */
#ifndef ME_SELLOGGING_H
#define ME_SELLOGGING_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemSELLoggingPropertyTable[];

CIM_STATUS MeSELLoggingInit(void);
CIM_STATUS MeSELLoggingUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_SELLOGGING_H */
