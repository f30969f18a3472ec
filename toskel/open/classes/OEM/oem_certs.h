/*
 * Class definitions of the certificate, signing-request, SSH-key and
 * key-management classes (oem_certs.cpp).
 */
#ifndef OEM_CERTS_H
#define OEM_CERTS_H

#include "oem_class_defs.h"

extern "C" {
CIM_STATUS OemCertInit(void);
CIM_STATUS OemCertUninit(void);
CIM_STATUS OemCsrInit(void);
CIM_STATUS OemCsrUninit(void);
CIM_STATUS OemCsrDataInit(void);
CIM_STATUS OemCsrDataUninit(void);
CIM_STATUS OemPKSSHInit(void);
CIM_STATUS OemPKSSHUninit(void);
CIM_STATUS OemKmsProfileInit(void);
CIM_STATUS OemKmsProfileUninit(void);

extern const QualifierRow oemCsrClassQualifierTable[];
extern const ClassPropertyRow oemCsrClassPropertyTable[];
extern const QualifierRow oemCsrDataClassQualifierTable[];
extern const ClassPropertyRow oemCsrDataClassPropertyTable[];
extern const QualifierRow oemKmsProfileClassQualifierTable[];
extern const ClassPropertyRow oemKmsProfileClassPropertyTable[];
}

#endif /* OEM_CERTS_H */
