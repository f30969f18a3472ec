/*
 * Settings accessors of the controller's address security (client IP range
 * filter, IP blocking after failed logins) and of the two local configuration
 * locks (configuration from the managed system, the configuration utility
 * during POST).  Getters take (buffer, length) and setters one text value;
 * all return a SyscoreStatus.
 */
#ifndef SYSCORE_IPFILTER_H
#define SYSCORE_IPFILTER_H

#include <cstdint>

#include "fwcore.h"

/* Client IP range filter. */
SyscoreStatus SecEnforcedClientIpEnabled(char *buffer, uint16_t length);
SyscoreStatus SecEnforcedClientIpEnable(const char *value);
SyscoreStatus SecGetEnforcedClientIp(char *buffer, uint16_t length);
SyscoreStatus SecSetEnforcedClientIp(const char *value);
SyscoreStatus SecGetEnforcedClientIpMask(char *buffer, uint16_t length);
SyscoreStatus SecSetEnforcedClientIpMask(const char *value);

/* IP blocking. */
SyscoreStatus SecGetEnforcedIpBlockEnabled(char *buffer, uint16_t length);
SyscoreStatus SecSetEnforcedIpBlockEnable(const char *value);
SyscoreStatus SecGetEnforcedIpBlockFailcount(char *buffer, uint16_t length);
SyscoreStatus SecSetEnforcedIpBlockFailcount(const char *value);
SyscoreStatus SecGetEnforcedIpBlockFailWindow(char *buffer, uint16_t length);
SyscoreStatus SecSetEnforcedIpBlockFailWindow(const char *value);
SyscoreStatus SecGetEnforcedIpBlockPenaltyTime(char *buffer, uint16_t length);
SyscoreStatus SecSetEnforcedIpBlockPenaltyTime(const char *value);

/* Local configuration locks. */
SyscoreStatus BbbCfgDisabled(char *buffer, uint16_t length);
SyscoreStatus BbbCfgDisable(const char *value);
SyscoreStatus LocalCfgDisabled(char *buffer, uint16_t length);
SyscoreStatus LocalCfgDisable(const char *value);

#endif /* SYSCORE_IPFILTER_H */
