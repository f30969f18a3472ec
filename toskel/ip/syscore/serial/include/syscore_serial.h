/*
 * Settings of the controller's serial access paths and of its virtual
 * console: the IPMI serial channel, the serial console (serial shell),
 * serial over LAN and console redirection with its two disable switches.
 * Getters take a caller buffer and its length and write a terminated text;
 * setters take one text.  All return a SyscoreStatus: 2 for a null pointer,
 * a short buffer or a value outside what the accessor accepts, 9 for a text
 * longer than its field, 10 when a stored text does not fit, 11 when the
 * controller operation fails, 12 when memory runs out, 14 when formatting
 * fails.
 */
#ifndef SYSCORE_SERIAL_H
#define SYSCORE_SERIAL_H

#include <cstdint>

#include "fwcore.h"

/* IPMI serial channel. */
SyscoreStatus IpmiSerialGetConnectionMode(char *buffer, uint16_t length); /* "1" basic, "0" terminal */
SyscoreStatus IpmiSerialSetConnectionMode(const char *value);
SyscoreStatus IpmiSerialGetBaudRate(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetBaudRate(const char *value);                /* a rate the controller does not know: 11 */
SyscoreStatus IpmiSerialGetFlowControl(char *buffer, uint16_t length); /* "0" none, "1" CTS/RTS, "2" */
SyscoreStatus IpmiSerialSetFlowControl(const char *value);
SyscoreStatus IpmiSerialGetChannelPrivilegeLimit(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetChannelPrivilegeLimit(const char *value); /* above 4: 2; 0: 11 */
SyscoreStatus IpmiSerialGetLineEditing(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetLineEditing(const char *value);
SyscoreStatus IpmiSerialGetDeleteControl(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetDeleteControl(const char *value);
SyscoreStatus IpmiSerialGetEchoControl(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetEchoControl(const char *value);
SyscoreStatus IpmiSerialGetHandshakeControl(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetHandshakeControl(const char *value);
SyscoreStatus IpmiSerialGetNewlineSequence(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetNewlineSequence(const char *value); /* 0-5 */
SyscoreStatus IpmiSerialGetInputNLSequence(char *buffer, uint16_t length);
SyscoreStatus IpmiSerialSetInputNLSequence(const char *value); /* 1-2 */

/* Serial console (one field of the serial-shell group each). */
SyscoreStatus SerialEnabled(char *buffer, uint16_t length);
SyscoreStatus SerialEnable(const char *value);
SyscoreStatus SerialGetShellType(char *buffer, uint16_t length);
SyscoreStatus SerialSetShellType(const char *value); /* the low 8 bits are stored */
SyscoreStatus SerialRedirectEnabled(char *buffer, uint16_t length);
SyscoreStatus SerialRedirectEnable(const char *value);
SyscoreStatus SerialGetMaxSessions(char *buffer, uint16_t length); /* always 1, nothing written */
SyscoreStatus SerialGetIdleTimeout(char *buffer, uint16_t length);
SyscoreStatus SerialSetIdleTimeout(const char *value);
SyscoreStatus SerialGetBaudRate(char *buffer, uint16_t length);
SyscoreStatus SerialSetBaudRate(const char *value);
SyscoreStatus SerialAuthDisabled(char *buffer, uint16_t length);
SyscoreStatus SerialAuthDisable(const char *value);
SyscoreStatus SerialGetEscKey(char *buffer, uint16_t length);
SyscoreStatus SerialSetEscKey(const char *value); /* at most 32 characters */
SyscoreStatus SerialGetHistBufferSize(char *buffer, uint16_t length);
SyscoreStatus SerialSetHistBufferSize(const char *value);
SyscoreStatus SerialGetConsoleLoginCommand(char *buffer, uint16_t length);
SyscoreStatus SerialSetConsoleLoginCommand(const char *value); /* at most 129 characters */

/* Serial over LAN. */
SyscoreStatus SolEnabled(char *buffer, uint16_t length);
SyscoreStatus SolEnable(const char *value);
SyscoreStatus SolGetBaudRate(char *buffer, uint16_t length);
SyscoreStatus SolSetBaudRate(const char *value);
SyscoreStatus SolGetChannelPrivilegeLimit(char *buffer, uint16_t length);
SyscoreStatus SolSetChannelPrivilegeLimit(const char *value); /* 0, 2, 3 or 4 (0: 11) */
SyscoreStatus SolGetAccumulateInterval(char *buffer, uint16_t length);
SyscoreStatus SolSetAccumulateInterval(const char *value); /* low 8 bits; 0: 11 */
SyscoreStatus SolGetSendThreshold(char *buffer, uint16_t length);
SyscoreStatus SolSetSendThreshold(const char *value); /* low 8 bits; 0: 11 */

/* Console redirection. */
SyscoreStatus ConsredEnabled(char *buffer, uint16_t length);
SyscoreStatus ConsredEnable(const char *value);
SyscoreStatus ConsredGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus ConsredSetMaxConnections(const char *value); /* below 256 */
SyscoreStatus ConsredGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus ConsredGetKMPortNumber(char *buffer, uint16_t length);
SyscoreStatus ConsredSetKMPortNumber(const char *value); /* below 65536 */
SyscoreStatus ConsredGetVideoPortNumber(char *buffer, uint16_t length);
SyscoreStatus ConsredSetVideoPortNumber(const char *value); /* below 65536 */
SyscoreStatus ConsredEncryptionEnabled(char *buffer, uint16_t length);
SyscoreStatus ConsredEncryptionEnable(const char *value);
SyscoreStatus ConsredLocalServerVideoEnabled(char *buffer, uint16_t length);
SyscoreStatus ConsredLocalServerVideoEnable(const char *value);
SyscoreStatus ConsredIEConsoleUsesJavaEnabled(char *buffer, uint16_t length);
SyscoreStatus ConsredIEConsoleUsesJavaEnable(const char *value); /* exactly "0" or "1" */
SyscoreStatus ConsredGetAccessPriv(char *buffer, uint16_t length);
SyscoreStatus ConsredSetAccessPriv(const char *value); /* low 8 bits of the number, unchecked */
/* The disable switches: "1" off, "0" on.  The local switch is written into
 * both bytes of the disable group, the POST switch into its own byte. */
SyscoreStatus PostConsredDisabled(char *buffer, uint16_t length);
SyscoreStatus PostConsredDisable(const char *value);
SyscoreStatus LocalConsredDisabled(char *buffer, uint16_t length);
SyscoreStatus LocalConsredDisable(const char *value);

#endif /* SYSCORE_SERIAL_H */
