/*
 * Settings accessors that the base provider itself calls.  They belong to the
 * settings layer; they are declared here with the accessor forms of fwcore.h
 * so that only the service classes' validator and the console-switch method
 * dispatcher (each in its own source file) depend on them.
 */
#ifndef ME_ACCESSORS_H
#define ME_ACCESSORS_H

#include "fwcore.h"

/* Port getters of the service classes: (buffer, length) -> settings status, the port as text. */
SyscoreStatus WebserverGetHttpPortNumber(char *buffer, uint16_t length);
SyscoreStatus WebserverGetHttpsPortNumber(char *buffer, uint16_t length);
SyscoreStatus TelnetGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus SshGetPortNumber(char *buffer, uint16_t length);
/* The console-redirection ports (keyboard/mouse and video) and the virtual-media ports. */
SyscoreStatus ConsredGetKMPortNumber(char *buffer, uint16_t length);
SyscoreStatus ConsredGetVideoPortNumber(char *buffer, uint16_t length);
SyscoreStatus VirtMedGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus VirtMediaGetSslPortNumber(char *buffer, uint16_t length);

/* Console-redirection switches: exactly "1" (off) or "0" (on). */
SyscoreStatus PostConsredDisable(const char *value);
SyscoreStatus LocalConsredDisable(const char *value);

#endif
