/*
 * Settings accessors of the controller's session services: the web server,
 * telnet, SSH, the remote command service (kept in the miscellaneous group)
 * and SM-CLP (validated, never stored).  Forms and status codes as in
 * fwcore.h.  The port getters also serve the duplicate-port check of the
 * service classes: given a cleared 32-byte buffer they leave the port as
 * decimal text, or return non-zero when the controller cannot be read.
 */
#ifndef SYSCORE_SERVICES_H
#define SYSCORE_SERVICES_H

#include <cstdint>

#include "fwcore.h"

/* Web server. */
SyscoreStatus WebserverEnabled(char *buffer, uint16_t length);
SyscoreStatus WebserverEnable(const char *value);
SyscoreStatus WebserverGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus WebserverSetMaxConnections(const char *value);
SyscoreStatus WebserverGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus WebserverGetIdleTimeout(char *buffer, uint16_t length);
SyscoreStatus WebserverSetIdleTimeout(const char *value);
SyscoreStatus WebserverGetHttpPortNumber(char *buffer, uint16_t length);
SyscoreStatus WebserverSetHttpPortNumber(const char *value);
SyscoreStatus WebserverGetHttpsPortNumber(char *buffer, uint16_t length);
SyscoreStatus WebserverSetHttpsPortNumber(const char *value);

/* Telnet. */
SyscoreStatus TelnetEnabled(char *buffer, uint16_t length);
SyscoreStatus TelnetEnable(const char *value);
SyscoreStatus TelnetGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus TelnetSetMaxConnections(const char *value);
SyscoreStatus TelnetGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus TelnetGetIdleTimeout(char *buffer, uint16_t length);
SyscoreStatus TelnetSetIdleTimeout(const char *value);
SyscoreStatus TelnetGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus TelnetSetPortNumber(const char *value);
SyscoreStatus Telnet7fBackspaceEnabled(char *buffer, uint16_t length);
SyscoreStatus Telnet7fBackspaceEnable(const char *value);

/* SSH. */
SyscoreStatus SshEnabled(char *buffer, uint16_t length);
SyscoreStatus SshEnable(const char *value);
SyscoreStatus SshGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus SshSetMaxConnections(const char *value);
SyscoreStatus SshGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus SshGetIdleTimeout(char *buffer, uint16_t length);
SyscoreStatus SshSetIdleTimeout(const char *value);
SyscoreStatus SshGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus SshSetPortNumber(const char *value);

/* Remote command service.  Its active-session count is not available: the
 * getter always answers 2. */
SyscoreStatus ToskelEnabled(char *buffer, uint16_t length);
SyscoreStatus ToskelEnable(const char *value);
SyscoreStatus ToskelGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus ToskelSetMaxConnections(const char *value);
SyscoreStatus ToskelGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus ToskelGetIdleTimeout(char *buffer, uint16_t length);
SyscoreStatus ToskelSetIdleTimeout(const char *value);

/* SM-CLP: the getters only check the buffer and write nothing; the setters
 * check the value and store nothing. */
SyscoreStatus SmclpEnabled(char *buffer, uint16_t length);
SyscoreStatus SmclpEnable(const char *value);
SyscoreStatus SmclpGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus SmclpSetMaxConnections(const char *value);
SyscoreStatus SmclpGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus SmclpGetIdleTimeout(char *buffer, uint16_t length);
SyscoreStatus SmclpSetIdleTimeout(const char *value);

#endif /* SYSCORE_SERVICES_H */
