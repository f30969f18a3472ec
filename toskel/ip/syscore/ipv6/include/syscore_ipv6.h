/*
 * Settings accessors of the controller's IPv6 stack (static address, prefix
 * length, gateway, autoconfiguration, DNS servers and the read-only link-local
 * and extended addresses) and of its IPv6 web address.  Addresses are kept as
 * the text that was typed: no IPv6 syntax check is made here.  Forms and
 * status codes as in fwcore.h.
 */
#ifndef SYSCORE_IPV6_H
#define SYSCORE_IPV6_H

#include <cstdint>

#include "fwcore.h"

/* Note the names: the getter of the on/off switch is IPv6Enable, its setter IPv6Enabled. */
SyscoreStatus IPv6Enable(char *buffer, uint16_t length);
SyscoreStatus IPv6Enabled(const char *value);
/* Address texts of at most 39 characters; getters of Address and Gateway need 41 bytes. */
SyscoreStatus IPv6GetIPAddress(char *buffer, uint16_t length);
SyscoreStatus IPv6SetIPAddress(const char *value);
SyscoreStatus IPv6GetIPGateway(char *buffer, uint16_t length);
SyscoreStatus IPv6SetIPGateway(const char *value);
/* Prefix length: a decimal number below 5 characters that fits 8 bits. */
SyscoreStatus IPv6GetPrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6SetPrefixLen(const char *value);
SyscoreStatus IPv6GetAutoConfig(char *buffer, uint16_t length);
SyscoreStatus IPv6SetAutoConfig(const char *value);
/* The stored byte as "%u". */
SyscoreStatus IPv6GetAutoDns(char *buffer, uint16_t length);
SyscoreStatus IPv6SetAutoDns(const char *value);
SyscoreStatus IPv6GetDnsSr1Address(char *buffer, uint16_t length);
SyscoreStatus IPv6SetDnsSr1Address(const char *value);
SyscoreStatus IPv6GetDnsSr2Address(char *buffer, uint16_t length);
SyscoreStatus IPv6SetDnsSr2Address(const char *value);

/* Read only. */
SyscoreStatus IPv6GetLinkAddress(char *buffer, uint16_t length);
SyscoreStatus IPv6GetLinkLocalPrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr2(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr2PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr3PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr3(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr4PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr4(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr5PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr5(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr6PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr6(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr7PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr7(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr8PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr8(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr9PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr9(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr10PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr10(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr11PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr11(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr12PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr12(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr13PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr13(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr14PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr14(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr15PrefixLen(char *buffer, uint16_t length);
SyscoreStatus IPv6GetExtAddr15(char *buffer, uint16_t length);

/* IPv6 web address: at most 80 characters; the getter needs 82 bytes. */
SyscoreStatus IPv6URLGet(char *buffer, uint16_t length);
SyscoreStatus IPv6URLSet(const char *value);

#endif /* SYSCORE_IPV6_H */
