/*
 * Settings accessors of IPMI over LAN: the LAN channel's state and privilege
 * limit, the community and state of the platform-event traps sent over LAN,
 * and the channel key K_G.  Forms and status codes as in fwcore.h.
 */
#ifndef SYSCORE_IPMILAN_H
#define SYSCORE_IPMILAN_H

#include <cstdint>

#include "fwcore.h"

/* Size of the channel key K_G in bytes. */
constexpr uint8_t IPMILAN_KEY_SIZE = 20;

/* Exactly "0" or "1"; refused with 7 while the directory settings lock
 * IPMI over LAN (whichever way the change goes). */
SyscoreStatus IpmiLanEnabled(char *buffer, uint16_t length);
SyscoreStatus IpmiLanEnable(const char *value);
/* Privilege limit, a number up to 4 (the channel refuses 0: 11). */
SyscoreStatus IpmiLanGetPrivilege(char *buffer, uint16_t length);
SyscoreStatus IpmiLanSetPrivilege(const char *value);
/* Community text of at most 18 characters; the getter needs 19 bytes. */
SyscoreStatus IpmiLanGetPetCommunityName(char *buffer, uint16_t length);
SyscoreStatus IpmiLanSetPetCommunityName(const char *value);
SyscoreStatus IpmiLanAlertsEnabled(char *buffer, uint16_t length);
SyscoreStatus IpmiLanAlertsEnable(const char *value);

/*
 * The channel key (key ID 1) as 20 raw bytes.  A secret: the bytes pass only
 * between the caller's buffer and the controller and are never traced.
 * Key or buffer null, or length below 20: 2; controller failure: 11.
 */
SyscoreStatus IpmiLanSetEncryptionKey(const uint8_t *key, uint8_t length);
SyscoreStatus IpmiLanGetEncryptionKey(uint8_t *buffer, uint8_t length);

#endif /* SYSCORE_IPMILAN_H */
