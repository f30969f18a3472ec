/*
 * Providers of OEM_ZORV_Certificate (certificate, key and keytab methods),
 * OEM_ZORV_CSR (the signing request's subject and methods), OEM_ZORV_CSRData
 * (the two CSR data sets), OEM_ZORV_PKSSH (SSH login keys) and
 * OEM_ZORV_KMS_Profile (the two key-management profiles).
 */
#ifndef ME_CERTS_H
#define ME_CERTS_H

#include "indexed_provider.h"
#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemCertPropertyTable[];
extern const PropertyMapRow oemCsrPropertyTable[];
extern const IndexedPropertyMapRow oemCsrDataPropertyTable[];
extern const PropertyMapRow oemPKSSHPropertyTable[];
extern const IndexedPropertyMapRow oemKMSProfileTable[];

CIM_STATUS MeCertInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                              const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MeCertInit(void);
CIM_STATUS MeCertUninit(void);

CIM_STATUS MeCsrPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                 const char *value, const PropertyMapRow *map);
CIM_STATUS MeCsrInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                             const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MeCsrInit(void);
CIM_STATUS MeCsrUninit(void);

CIM_STATUS MeCsrDataGetId(const char *objectPath, uint8_t *index);
CIM_STATUS MeCsrDataPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                     const char *value, const PropertyMapRow *map);
CIM_STATUS MeCSRDataGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                uint16_t bufLen, char *buf);
CIM_STATUS MeCSRDataSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value);
CIM_STATUS MeCsrDataInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                 const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MeCsrDataInit(void);
CIM_STATUS MeCsrDataUninit(void);

/* A value that may hold commas (an SSH key text): every character after the
 * pair's "=" to the end of the list.  0 found; 4 not found or empty list; 1
 * malformed; 3 too long for the buffer. */
uint32_t MePkSshNvPairListGetLongValue(const char *list, const char *name, uint32_t bufLen, char *buf);
CIM_STATUS MePKSSHInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                               const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MePKSSHInit(void);
CIM_STATUS MePKSSHUninit(void);

CIM_STATUS MeKmsProfileGetId(const char *objectPath, uint8_t *index);
CIM_STATUS MeKmsProfilePropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                        const char *value, const PropertyMapRow *map);
CIM_STATUS MeKmsProfileGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                   uint16_t bufLen, char *buf);
CIM_STATUS MeKmsProfileSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                   const char *value);
CIM_STATUS MeKmsProfileInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                    const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MeKmsProfileInit(void);
CIM_STATUS MeKmsProfileUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_CERTS_H */
