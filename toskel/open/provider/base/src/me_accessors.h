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
SyscoreStatus VirtMedGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus VirtMediaGetSslPortNumber(char *buffer, uint16_t length);
/*
 * The console-redirection ports belong to a settings family
 * a program may be built without: weak references, NULL when not linked in
 * (the duplicate-port check then skips their rows).
 */
__attribute__((weak)) SyscoreStatus ConsredGetKMPortNumber(char *buffer, uint16_t length);
__attribute__((weak)) SyscoreStatus ConsredGetVideoPortNumber(char *buffer, uint16_t length);

/*
 * Console-redirection switches: exactly "1" (off) or "0" (on).  They belong
 * to the console-redirection settings, which a program may be built without:
 * the references are weak, and a switch that is not linked in answers as not
 * supported (the console-redirection provider links that settings family in).
 */
__attribute__((weak)) SyscoreStatus PostConsredDisable(const char *value);
__attribute__((weak)) SyscoreStatus LocalConsredDisable(const char *value);

#endif
