/*
 * Settings accessors of the controller NIC's teaming (bonding) settings:
 * bonding mode, link poll mode, ARP interval and targets, LACP rate, down
 * and up delays, link monitor interval and primary port.  Getters take
 * (buffer, length) and setters one text value; all return a SyscoreStatus
 * (fwcore.h).  Numbers are stored and printed as numbers ("%u").
 */
#ifndef SYSCORE_TEAMING_H
#define SYSCORE_TEAMING_H

#include <cstdint>

#include "fwcore.h"

/* 0..6; a stored value above 6 gives 15. */
SyscoreStatus NicGetTeamingMode(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingMode(const char *value);
/* 0 link status, 1 ARP; a stored value above 1 gives 15. */
SyscoreStatus NicGetTeamingPollMode(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingPollMode(const char *value);
SyscoreStatus NicGetTeamingArpInterval(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingArpInterval(const char *value);
/* Text of at most 255 characters; the getter needs a 256-byte buffer. */
SyscoreStatus NicGetTeamingArpIpTarget(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingArpIpTarget(const char *value);
SyscoreStatus NicGetTeamingLacpRate(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingLacpRate(const char *value);
SyscoreStatus NicGetTeamingDownDelay(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingDownDelay(const char *value);
SyscoreStatus NicGetTeamingUpDelay(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingUpDelay(const char *value);
SyscoreStatus NicGetTeamingMiiMon(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingMiiMon(const char *value);
SyscoreStatus NicGetTeamingPrimary(char *buffer, uint16_t length);
SyscoreStatus NicSetTeamingPrimary(const char *value);

#endif /* SYSCORE_TEAMING_H */
