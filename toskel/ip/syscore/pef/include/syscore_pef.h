/*
 * Platform event filters (1 to 39) and the platform-event-trap alert
 * destinations (IPv4 and IPv6, 1 to 4), and the filter-naming and
 * filter-list routines.  Indexed accessor forms; all return a
 * SyscoreStatus: 2 for a null pointer, a short buffer, an index out of range
 * or a value not accepted, 4 when a filter entry cannot be read (name and
 * display rule), 11 when a controller operation fails, 14 when an address
 * does not scan or a value cannot be formatted.
 */
#ifndef SYSCORE_PEF_H
#define SYSCORE_PEF_H

#include <cstddef>
#include <cstdint>

#include "fwcore.h"

/* Event filters. */
SyscoreStatus PefGetEventFilterAction(uint32_t index, char *buffer, uint16_t length); /* "%u" of action & 0x7F */
SyscoreStatus PefSetEventFilterAction(uint32_t index, const char *value);             /* low 8 bits written */
SyscoreStatus PefGetFilterEnabled(uint32_t index, char *buffer, uint16_t length);     /* the alert bit */
SyscoreStatus PefSetFilterEnable(uint32_t index, const char *value);
SyscoreStatus PefGetFilterName(uint32_t index, char *buffer, uint16_t length); /* buffer of at least 64 */
/* Holds no value: 0 and nothing written. */
SyscoreStatus PefGetFilterKeyValue(uint32_t index, char *buffer, uint16_t length);
/* "1" when the display rule shows the filter, else "0"; index 0 to 39. */
SyscoreStatus PefGetFilterDisplayable(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus PefGetEventFilterIndex(uint32_t index, char *buffer, uint16_t length);
/* Stubs: 1. */
SyscoreStatus PefSetEventFilterAlert(void);
SyscoreStatus PefGetEventFilterAlert(void);
SyscoreStatus PefSetAlerts(void);
SyscoreStatus PefGetAlerts(void);

/* IPv4 trap destinations; Enabled is alert policy entry n. */
SyscoreStatus PetGetEventIndex(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus PetGetDestinationAddress(uint32_t index, char *buffer, uint16_t length); /* buffer of at least 16 */
SyscoreStatus PetSetDestinationAddress(uint32_t index, const char *value);             /* each number's low 8 bits */
SyscoreStatus PetGetAlertEnable(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus PetSetAlertEnable(uint32_t index, const char *value);

/* IPv6 trap destinations; IPv6Enabled is alert policy entry n + 4. */
SyscoreStatus PetIpv6GetEventIndex(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus PetIpv6GetDestinationAddress(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus PetIpv6SetDestinationAddress(uint32_t index, const char *value); /* fewer than 40 characters */
SyscoreStatus PetIpv6GetAlertEnable(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus PetIpv6SetAlertEnable(uint32_t index, const char *value);

/* Filter records and lists: byte 0 the filter number, bytes 1-20 the entry. */
constexpr unsigned PEF_FILTER_RECORD_SIZE = 21;
struct PefFilterRecord {
    uint8_t bytes[PEF_FILTER_RECORD_SIZE];
};
/* The list: a u32 count, then count packed records (4 + 21 x count bytes). */
struct PefFilterList {
    uint32_t count;
};
inline PefFilterRecord *PefFilterListRecord(PefFilterList *list, uint32_t i) {
    return reinterpret_cast<PefFilterRecord *>(reinterpret_cast<uint8_t *>(list) + sizeof(uint32_t) +
                                               static_cast<size_t>(i) * PEF_FILTER_RECORD_SIZE);
}

/* The operations behind the filter-list routines, stored by CPDCAttach. */
struct CpdcCallbacks {
    uint16_t (*filterCount)(uint8_t *count, void *context);
    uint16_t (*readFilter)(uint8_t filter, PefFilterRecord *record, void *context);
    uint32_t (*writeFilter)(const PefFilterRecord *record, void *context);
    void *reserved; /* stored, never called */
};

/* The display rule of PefGetFilterDisplayable on one record. */
bool PefRecordDisplayable(const PefFilterRecord &record);

uint32_t CPDCAttach(const CpdcCallbacks *callbacks);
uint32_t CPDCDetach(void);
/* Reads the filter, sets its configuration and action bytes, writes it back. */
uint32_t CPDCSetPEFConfig(uint8_t filter, uint8_t config, uint8_t action, void *context);
/* The filter's name, in a static text that the next call overwrites. */
const char *CPDCGetPEFName(const PefFilterRecord *record);
/* The filters to show (all of them with all = 1), or null; the caller frees
 * the list with std::free.  *status takes the last operation's status (-1
 * when memory runs out). */
PefFilterList *CPDCGetPEFListTobeDisplayedOption(uint32_t reserved, int32_t *status, void *context, uint32_t all);
PefFilterList *CPDCGetPEFListTobeDisplayed(uint32_t reserved, int32_t *status, void *context);

#endif /* SYSCORE_PEF_H */
