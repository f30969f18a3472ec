/*
 * Providers of OEM_ZORV_BMC (the baseboard management controller; IPMI over
 * LAN writable) and OEM_ZORV_Watchdog (the server's watchdog timer, read
 * only).  Both work through the base provider over their property maps.
 */
#ifndef ME_BMC_H
#define ME_BMC_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemBmcPropertyTable[];
extern const PropertyMapRow oemWatchdogPropertyTable[];

CIM_STATUS MeBmcInit(void);
CIM_STATUS MeBmcUninit(void);
CIM_STATUS MeWatchdogInit(void);
CIM_STATUS MeWatchdogUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_BMC_H */
