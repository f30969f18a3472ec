/*
 * Provider of OEM_ZORV_IPMILan: the IPMI-over-LAN channel.  Enabled,
 * MinPrivilege, PetCommunityName and AlertsEnabled follow the base provider;
 * EncryptionKey is write-only: it is set from a hexadecimal text of up to 40
 * digits (20 bytes to the controller) by a caller holding every right of
 * bits 0 to 8, is never read back and never traced.
 */
#ifndef ME_IPMILAN_H
#define ME_IPMILAN_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemIpmiLanPropertyTable[];

CIM_STATUS MeIpmiLanInit(void);
CIM_STATUS MeIpmiLanUninit(void);
CIM_STATUS MeIpmiLanPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                     const char *value, const PropertyMapRow *map);
CIM_STATUS MeIpmiLanSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value);
CIM_STATUS MeIpmiLanGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                uint16_t bufLen, char *buf);

#ifdef __cplusplus
}
#endif

#endif /* ME_IPMILAN_H */
