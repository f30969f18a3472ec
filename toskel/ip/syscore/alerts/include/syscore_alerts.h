/*
 * E-mail alert settings (alerts 1 to 4), access to the System Event Log, and
 * the two SEL-logging settings that only the controller firmware holds.
 * All functions return a SyscoreStatus.
 */
#ifndef SYSCORE_ALERTS_H
#define SYSCORE_ALERTS_H

#include <cstdint>

#include "fwcore.h"

/* E-mail alerts, indexed 1 to 4 (another index gives 2). */
/* "%d" of the index; the length only keeps the text inside the buffer (10 when
 * it does not fit). */
SyscoreStatus AlertGetAlertID(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus AlertEnabled(uint32_t index, char *buffer, uint16_t length);          /* buffer of at least 2 */
SyscoreStatus AlertEnable(uint32_t index, const char *value);                       /* "0" or "1" */
SyscoreStatus AlertGetEmailAddress(uint32_t index, char *buffer, uint16_t length);  /* buffer of at least 64 */
SyscoreStatus AlertSetEmailAddress(uint32_t index, const char *value);              /* over 64 characters: 9 */
SyscoreStatus AlertGetCustomMessage(uint32_t index, char *buffer, uint16_t length); /* buffer of at least 33 */
SyscoreStatus AlertSetCustomMessage(uint32_t index, const char *value);             /* over 32 characters: 9 */

/* System Event Log; entries are numbered from 1 (entry 0 gives 2).  A missing
 * destination or buffer gives 2, a failed controller call 11. */
constexpr unsigned SEL_RECORD_SIZE = 16;
SyscoreStatus SelGetNumberOfEntries(uint16_t *count);
/* The 16 raw bytes of entry n and the number of the next record. */
SyscoreStatus SelGetData(uint16_t entry, uint8_t *record, uint16_t *nextRecord);
/* Entry n as raw bytes and as text: message, time and severity (the decoder's). */
SyscoreStatus SelGet(uint16_t entry, uint16_t *nextRecord, char *message, uint16_t messageSize, char *timeText,
                     uint16_t timeSize, uint8_t *severity, uint8_t *record);
/* SelGet without the next-record number. */
SyscoreStatus SelGetTextByIndex(uint16_t entry, char *message, uint16_t messageSize, char *timeText, uint16_t timeSize,
                                uint8_t *severity, uint8_t *record);
SyscoreStatus SelClear(void);

/* SEL logging: the SEL's OEM event filter and its circular logging, read and
 * written through the firmware command service (cfgLogging group).  Getters:
 * 0, 2 null buffer, 10 the reply does not fit, 11 the pass-through failed.
 * Setters: 0, 2 (null value, a double quote or control character in it, a
 * command that would be too long, a reply holding "ERROR: "), 11. */
SyscoreStatus LoggingSELOEFEnabled(char *buffer, uint16_t length);
SyscoreStatus LoggingSELOEFEnable(const char *value);
SyscoreStatus LoggingSELSLEnabled(char *buffer, uint16_t length);
SyscoreStatus LoggingSELSLEnable(const char *value);

#endif /* SYSCORE_ALERTS_H */
