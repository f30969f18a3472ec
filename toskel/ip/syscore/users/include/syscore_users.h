/*
 * Settings accessors of the controller's sixteen local user accounts.  Every
 * accessor takes the user index (1 to 16) first, then the caller's buffer and
 * its length (getters) or one text value (setters); all return a
 * SyscoreStatus.  Passwords are written only: no accessor returns or traces
 * one.
 */
#ifndef SYSCORE_USERS_H
#define SYSCORE_USERS_H

#include <cstdint>

#include "fwcore.h"

constexpr uint32_t SYSCORE_USER_COUNT = 16;
constexpr unsigned SYSCORE_USER_NAME_MAX = 16;
constexpr unsigned SYSCORE_USER_PASSWORD_MAX = 20;

/* The index itself as "%d" (buffer of at least 4). */
SyscoreStatus UserGetUserID(uint32_t index, char *buffer, uint16_t length);
/* "1" / "0" (buffer of at least 2); the setter takes exactly "1" or "0". */
SyscoreStatus UserEnabled(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UserEnable(uint32_t index, const char *value);
/* At most 16 characters, the empty name included (buffer of at least 17). */
SyscoreStatus UserGetName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UserSetName(uint32_t index, const char *value);
/* At most 20 characters, the empty password included; written only. */
SyscoreStatus UserSetPassword(uint32_t index, const char *value);
/* Controller privilege mask: "0x%08x" (buffer of at least 11); the setter
 * takes a decimal number of at most 31 characters. */
SyscoreStatus UserGetQelPrivilege(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UserSetQelPrivilege(uint32_t index, const char *value);
/* IPMI privilege limits on the LAN and serial channels: "%u" (buffer of at
 * least 3); the setters take one of 0, 2, 3, 4, 15 as decimal text. */
SyscoreStatus UserGetLanPrivilege(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UserSetLanPrivilege(uint32_t index, const char *value);
SyscoreStatus UserGetSerialPrivilege(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UserSetSerialPrivilege(uint32_t index, const char *value);
/* Serial-over-LAN access: "1" / "0" (buffer of at least 2); "1" or "0". */
SyscoreStatus UserSolEnabled(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus UserSolEnable(uint32_t index, const char *value);

/* 0 when the controller confirms that user index has this name and this
 * password; 2 for a null text, an index outside 1 to 16, a name over 16 or a
 * password over 20 characters; 11 when it does not confirm. */
SyscoreStatus UserValidate(uint32_t index, const char *name, const char *password);

#endif /* SYSCORE_USERS_H */
