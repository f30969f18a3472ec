/*
 * Settings accessors of the controller's network services: DNS, the SNMP
 * agent, the mail (SMTP) server and remote syslog.  Getters take (buffer,
 * length) and setters one text value; all return a SyscoreStatus.
 */
#ifndef SYSCORE_NETSVC_H
#define SYSCORE_NETSVC_H

#include <cstdint>

#include "fwcore.h"

/* DNS. */
SyscoreStatus DnsEnabled(char *buffer, uint16_t length);
SyscoreStatus DnsEnable(const char *value);
SyscoreStatus DnsFromDhcp(char *buffer, uint16_t length);
SyscoreStatus DnsEnableDhcp(const char *value);
SyscoreStatus DnsGetPrimaryServerAddress(char *buffer, uint16_t length);
SyscoreStatus DnsSetPrimaryServerAddress(const char *value);
SyscoreStatus DnsGetSecondaryServerAddress(char *buffer, uint16_t length);
SyscoreStatus DnsSetSecondaryServerAddress(const char *value);
SyscoreStatus DnsGetQelName(char *buffer, uint16_t length);
SyscoreStatus DnsSetQelName(const char *value);
SyscoreStatus DnsDomainNameFromDhcp(char *buffer, uint16_t length);
SyscoreStatus DnsDomainNameEnableDhcp(const char *value);
SyscoreStatus DnsGetDomainName(char *buffer, uint16_t length);
SyscoreStatus DnsSetDomainName(const char *value);

/* SNMP agent. */
SyscoreStatus SnmpIsEnabled(char *buffer, uint16_t length);
SyscoreStatus SnmpEnable(const char *value);
SyscoreStatus SnmpGetCommunityNameForGet(char *buffer, uint16_t length);
SyscoreStatus SnmpSetCommunityNameForGet(const char *value);
SyscoreStatus SnmpGetCommunityNameForSet(char *buffer, uint16_t length);
SyscoreStatus SnmpSetCommunityNameForSet(const char *value);

/* Mail (SMTP) server. */
SyscoreStatus SmtpGetServerIpAddress(char *buffer, uint16_t length);
SyscoreStatus SmtpSetServerIpAddress(const char *value);

/* Remote syslog. */
SyscoreStatus RemoteSysLogGetEnable(char *buffer, uint16_t length);
SyscoreStatus RemoteSysLogSetEnable(const char *value);
SyscoreStatus RemoteSysLogGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus RemoteSysLogSetPortNumber(const char *value);
SyscoreStatus RemoteSysLogGetServer1(char *buffer, uint16_t length);
SyscoreStatus RemoteSysLogSetServer1(const char *value);
SyscoreStatus RemoteSysLogGetServer2(char *buffer, uint16_t length);
SyscoreStatus RemoteSysLogSetServer2(const char *value);
SyscoreStatus RemoteSysLogGetServer3(char *buffer, uint16_t length);
SyscoreStatus RemoteSysLogSetServer3(const char *value);

#endif /* SYSCORE_NETSVC_H */
