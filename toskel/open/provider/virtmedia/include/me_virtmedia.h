/*
 * Providers of OEM_ZORV_VirtualMedia (virtual-media settings and actions:
 * disconnect all devices, reset the SD-card key, the image-server stubs) and
 * OEM_ZORV_RemoteImage (the remote file share, read and written property by
 * property; its password can be set, never read).
 */
#ifndef ME_VIRTMEDIA_H
#define ME_VIRTMEDIA_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemVirtMedPropertyTable[];
extern const PropertyMapRow oemVMediaSharingPropertyTable[];

CIM_STATUS MeVirtMedSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value);
CIM_STATUS MeVirtMedInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                 const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

CIM_STATUS MeVirtMedInit(void);
CIM_STATUS MeVirtMedUninit(void);
CIM_STATUS MeRemoteShrInit(void);
CIM_STATUS MeRemoteShrUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_VIRTMEDIA_H */
