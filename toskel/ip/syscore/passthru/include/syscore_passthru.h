/*
 * Settings that the controller firmware keeps itself: an accessor reads or
 * writes one configuration object by running one getconfig / config command
 * line in the firmware's command service.
 *
 *     char value[64];
 *     PtGetObject("cfgKMSProfile", 1, "cfgKMSProfileTimeout", value, sizeof(value));
 *     PtSetObject("cfgKMSProfile", 1, "cfgKMSProfileTimeout", "60");
 *
 * An index of 0 leaves out the "-i" option (groups without instances).
 */
#ifndef SYSCORE_PASSTHRU_H
#define SYSCORE_PASSTHRU_H

#include <cstdint>

#include "fwcore.h"

/* Buffer of the command line and of the reply (terminator included). */
constexpr uint32_t PT_ACCESSOR_BUFFER_SIZE = 512;

/* "toskel getconfig -g G [-i N] -o O"; the value is the reply without its
 * two-character line end.  0; 2 null argument; 10 the value does not fit
 * `length`; 11 the command service call failed. */
SyscoreStatus PtGetObject(const char *group, uint32_t index, const char *object, char *buffer, uint16_t length);

/* "toskel config -g G [-i N] -o O \"value\"".  0; 2 a null argument, a value
 * holding a double quote, CR or LF, a line that does not fit, or a reply
 * holding "ERROR: " (the controller refused the value); 11 the call failed. */
SyscoreStatus PtSetObject(const char *group, uint32_t index, const char *object, const char *value);

/* "toskel config -g G [-i N] -o O digits": a value of decimal digits only
 * (possibly none), not enclosed in quotes.  Statuses as PtSetObject; 2 for a
 * value holding anything but digits. */
SyscoreStatus PtSetObjectUnquoted(const char *group, uint32_t index, const char *object, const char *digits);

#endif /* SYSCORE_PASSTHRU_H */
