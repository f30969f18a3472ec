/*
 * Settings accessors of the generic LDAP login, its role groups (1 to 5),
 * the standard-schema role groups (1 to 5), the user domains (1 to 40) and
 * smart card logon.  Indexed accessors take the entry index first.  All
 * return a SyscoreStatus.  The bind password is written only.
 */
#ifndef SYSCORE_LDAP_H
#define SYSCORE_LDAP_H

#include <cstdint>

#include "fwcore.h"

/* LDAP.  Flags "1" / "0" (buffer of at least 2).  ServerName and
 * SearchFilter: at most 1024 characters (buffer of at least 1026).  Other
 * texts: at most 255 (buffer of at least 257).  Port "%u" (buffer of at
 * least 4), set from a decimal number 0 to 65535 of fewer than 64 characters. */
SyscoreStatus LDAPEnabled(char *buffer, uint16_t length);
SyscoreStatus LDAPEnable(const char *value);
SyscoreStatus LDAPGetServerName(char *buffer, uint16_t length);
SyscoreStatus LDAPSetServerName(const char *value);
SyscoreStatus LDAPGetPort(char *buffer, uint16_t length);
SyscoreStatus LDAPSetPort(const char *value);
SyscoreStatus LDAPGetBaseDN(char *buffer, uint16_t length);
SyscoreStatus LDAPSetBaseDN(const char *value);
SyscoreStatus LDAPGetUserAttribute(char *buffer, uint16_t length);
SyscoreStatus LDAPSetUserAttribute(const char *value);
SyscoreStatus LDAPGetGroupAttribute(char *buffer, uint16_t length);
SyscoreStatus LDAPSetGroupAttribute(const char *value);
SyscoreStatus LDAPGetGroupAttrIsDN(char *buffer, uint16_t length);
SyscoreStatus LDAPSetGroupAttrIsDN(const char *value);
SyscoreStatus LDAPGetBindDN(char *buffer, uint16_t length);
SyscoreStatus LDAPSetBindDN(const char *value);
SyscoreStatus LDAPSetBindPassword(const char *value);
SyscoreStatus LDAPGetFilter(char *buffer, uint16_t length);
SyscoreStatus LDAPSetFilter(const char *value);
SyscoreStatus LDAPGetCertValidationEnabled(char *buffer, uint16_t length);
SyscoreStatus LDAPSetCertValidationEnable(const char *value);

/* LDAP role groups 1 to 5: the DN (at most 1025 characters; 10 when it does
 * not fit the caller's buffer) and the privilege mask "0x%08x" (buffer of at
 * least 11), set from a decimal number of at most 10 characters. */
SyscoreStatus LDAPGetRoleGroupID(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus LDAPGetRoleGroupDN(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus LDAPSetRoleGroupDN(uint32_t index, const char *value);
SyscoreStatus LDAPGetRoleGroupPrivilege(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus LDAPSetRoleGroupPrivilege(uint32_t index, const char *value);

/* Standard-schema role groups 1 to 5: name and domain (at most 255
 * characters, buffer of at least 257) and the privilege mask as above. */
SyscoreStatus SsadGetRoleGroupID(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus SsadGetRoleGroupName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus SsadSetRoleGroupName(uint32_t index, const char *value);
SyscoreStatus SsadGetRoleGroupDomain(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus SsadSetRoleGroupDomain(uint32_t index, const char *value);
SyscoreStatus SsadGetRoleGroupPrivilege(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus SsadSetRoleGroupPrivilege(uint32_t index, const char *value);

/* User domains 1 to 40: the name (at most 255 characters, buffer of at
 * least 256).  The ID getter writes the index it is given. */
SyscoreStatus UdGetDomainID(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UdGetDomainName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UdSetDomainName(uint32_t index, const char *value);

/* Smart card: logon "0", "1" or "2" ("%u", buffer of at least 2) and the
 * CRL check "1" / "0". */
SyscoreStatus SCLEnabled(char *buffer, uint16_t length);
SyscoreStatus SCLEnable(const char *value);
SyscoreStatus CRLEnabled(char *buffer, uint16_t length);
SyscoreStatus CRLEnable(const char *value);

#endif /* SYSCORE_LDAP_H */
