/*
 * Provider of OEM_ZORV_SMTP: the mail server that e-mail alerts use.
 */
#ifndef ME_SMTP_H
#define ME_SMTP_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemSmtpPropertyTable[];

CIM_STATUS MeSmtpInit(void);
CIM_STATUS MeSmtpUninit(void);
/* Server address as dotted IPv4 text or a domain name.  Not placed in the provider record. */
CIM_STATUS MeSmtpPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                  const char *value, const PropertyMapRow *map);

#ifdef __cplusplus
}
#endif

#endif /* ME_SMTP_H */
