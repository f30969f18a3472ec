/*
 * Controller-log and trace-log records: the lines that the controller-access
 * layer keeps in its log caches, parsed into structured records for the log
 * providers, their count, and the clearing of the controller log.
 *
 * All functions return a SyscoreStatus.  Lines are numbered from 1.
 */
#ifndef SYSCORE_LOGS_H
#define SYSCORE_LOGS_H

#include <cstddef>
#include <cstdint>

#include "fwcore.h"

/* Which log: 1 the trace log ("TRACELOG"), 2 the controller log ("QELLOG");
 * any other value is refused with 2. */
typedef uint32_t LogType;
enum : LogType {
    LOG_TYPE_TRACELOG = 1,
    LOG_TYPE_QELLOG = 2,
};

constexpr size_t LOG_TIMESTAMP_SIZE = 64;
constexpr size_t LOG_SOURCE_SIZE = 64;
constexpr size_t LOG_SEVERITY_SIZE = 8;
constexpr size_t LOG_MESSAGE_SIZE = 256;

/* One parsed log line; every field is a NUL-terminated text. */
struct LogTextRecord {
    char timestamp[LOG_TIMESTAMP_SIZE]; /* date and time words, or "System Boot hh:mm:ss" */
    char source[LOG_SOURCE_SIZE];       /* writing component; "logger" for repeat lines */
    char severity[LOG_SEVERITY_SIZE];   /* always "255" */
    char message[LOG_MESSAGE_SIZE];     /* rest of the line, without a final line feed */
};

/* Reads up to *count records starting at line `first` into records[0..*count).
 * *count in: the most records wanted (at least 1); out: the records kept
 * (lines that do not parse into timestamp, source and message are skipped).
 * 0; 1 when `first` is beyond the log; 2 bad argument or type (also for a
 * first line of 0); 11 when the controller call fails. */
SyscoreStatus LogGetRecords(LogType type, uint16_t first, uint16_t *count, LogTextRecord *records);
/* Number of lines of the log: 0, 2 or 11. */
SyscoreStatus LogGetNumRecords(LogType type, uint16_t *count);
/* Clears the controller log (type 2): 0 or 11; the trace log (type 1) cannot
 * be cleared and, like any other type, gives 2 without a controller call. */
SyscoreStatus LogClear(LogType type);

/* The same with the type filled in. */
SyscoreStatus TracelogGetRecords(uint16_t first, uint16_t *count, LogTextRecord *records);
SyscoreStatus TracelogGetNumRecords(uint16_t *count);
SyscoreStatus TracelogClear(void);
SyscoreStatus QellogGetRecords(uint16_t first, uint16_t *count, LogTextRecord *records);
SyscoreStatus QellogGetNumRecords(uint16_t *count);
SyscoreStatus QellogClear(void);

/* Kept for the providers' interface; they do nothing else. */
SyscoreStatus LogUpdateLogInfo(void); /* 1 */
SyscoreStatus LogCleanup(void);       /* 0 */

/* Parses one log line (of at most 1023 characters) into a zeroed record;
 * the severity is always "255".  A field that the line does not reach stays
 * empty.  Exposed for the tests; LogGetRecords uses it. */
void LogParseLine(LogType type, const char *line, LogTextRecord *record);

#endif /* SYSCORE_LOGS_H */
