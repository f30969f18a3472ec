/*
 * Provider of OEM_ZORV_ConsoleRedirection: the virtual console's settings
 * and its two disable switches, a single instance over a property map.
 */
#ifndef ME_CONSRED_H
#define ME_CONSRED_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow meConsredPropertyTable[];

CIM_STATUS MeConsredInit(void);
CIM_STATUS MeConsredUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_CONSRED_H */
