/*
 * Providers of the serial access paths: OEM_ZORV_Serial (the serial
 * console), OEM_ZORV_IPMISerial (the IPMI serial channel) and OEM_ZORV_SOL
 * (serial over LAN), each a single instance over a property map.
 */
#ifndef ME_SERIAL_H
#define ME_SERIAL_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemSerialPropertyTable[];
extern const PropertyMapRow oemIpmiSerialPropertyTable[];
extern const PropertyMapRow oemSolPropertyTable[];

/* The common validator, then the escape key: a caret and a letter or one of "[]\^_". */
CIM_STATUS MeSerialPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                    const char *value, const PropertyMapRow *map);
/* Held by no provider record: 0 for "Start", "Stop" and "Reset", 7 otherwise. */
CIM_STATUS MeSolInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                             const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

CIM_STATUS MeSerialInit(void);
CIM_STATUS MeSerialUninit(void);
CIM_STATUS MeIpmiSerialInit(void);
CIM_STATUS MeIpmiSerialUninit(void);
CIM_STATUS MeSolInit(void);
CIM_STATUS MeSolUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_SERIAL_H */
