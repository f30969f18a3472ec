/*
 * Settings accessors of the Active Directory login: the directory group and
 * the DNS service-record look-up group.  Getters take (buffer, length),
 * setters one text value; all return a SyscoreStatus.
 */
#ifndef SYSCORE_DIRECTORY_H
#define SYSCORE_DIRECTORY_H

#include <cstdint>

#include "fwcore.h"

/* Flags: "1" / "0" (buffer of at least 2); the setters take "1" or "0". */
SyscoreStatus AdEnabled(char *buffer, uint16_t length);
SyscoreStatus AdEnable(const char *value);
SyscoreStatus AdCertValidationEnabled(char *buffer, uint16_t length);
SyscoreStatus AdCertValidationEnable(const char *value);
SyscoreStatus AdSSOEnabled(char *buffer, uint16_t length);
SyscoreStatus AdSSOEnable(const char *value);
SyscoreStatus AdLookUpEnabled(char *buffer, uint16_t length);
SyscoreStatus AdLookUpEnable(const char *value);
SyscoreStatus AdUserDomainLookUpEnabled(char *buffer, uint16_t length);
SyscoreStatus AdUserDomainLookUpEnable(const char *value);
SyscoreStatus AdGlbLookUpEnabled(char *buffer, uint16_t length);
SyscoreStatus AdGlbLookUpEnable(const char *value);

/* Authentication time-out "%u" (buffer of at least 4) and schema type "%u"
 * (buffer of at least 2); setters take an unsigned decimal number of fewer
 * than 256 characters (the type must fit its byte). */
SyscoreStatus AdGetTimeout(char *buffer, uint16_t length);
SyscoreStatus AdSetTimeout(const char *value);
SyscoreStatus AdGetType(char *buffer, uint16_t length);
SyscoreStatus AdSetType(const char *value);

/* Texts of at most 255 characters (buffer of at least 257).  A longer
 * QelDomain or look-up domain name gives 9, another text 2. */
SyscoreStatus AdGetQelName(char *buffer, uint16_t length);
SyscoreStatus AdSetQelName(const char *value);
SyscoreStatus AdGetQelDomain(char *buffer, uint16_t length);
SyscoreStatus AdSetQelDomain(const char *value);
SyscoreStatus AdGetDcFilter1(char *buffer, uint16_t length);
SyscoreStatus AdSetDcFilter1(const char *value);
SyscoreStatus AdGetDcFilter2(char *buffer, uint16_t length);
SyscoreStatus AdSetDcFilter2(const char *value);
SyscoreStatus AdGetDcFilter3(char *buffer, uint16_t length);
SyscoreStatus AdSetDcFilter3(const char *value);
SyscoreStatus AdGetGcFilter1(char *buffer, uint16_t length);
SyscoreStatus AdSetGcFilter1(const char *value);
SyscoreStatus AdGetGcFilter2(char *buffer, uint16_t length);
SyscoreStatus AdSetGcFilter2(const char *value);
SyscoreStatus AdGetGcFilter3(char *buffer, uint16_t length);
SyscoreStatus AdSetGcFilter3(const char *value);
SyscoreStatus AdGetLookUpDomainName(char *buffer, uint16_t length);
SyscoreStatus AdSetLookUpDomainName(const char *value);
SyscoreStatus AdGetRootDomainName(char *buffer, uint16_t length);
SyscoreStatus AdSetRootDomainName(const char *value);

#endif /* SYSCORE_DIRECTORY_H */
