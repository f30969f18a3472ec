/*
 * Controller-log and trace-log caches.  Each log is read once per run as one
 * text (token 21, index 1 controller log, index 3 trace log), split into its
 * lines up to the first empty line, and served from the cache until the
 * clear-log action invalidates the controller-log cache (clearLogCache,
 * qelext.h).  The slot operations below take the table first and return a
 * QelIpmiStatus; records are numbered from 1.
 */
#ifndef QELLOG_H
#define QELLOG_H

#include <cstdint>

#include "qelipmi.h"

/* Log types, also the token 21 index of the log. */
constexpr uint8_t QEL_LOG_QELLOG = 1;
constexpr uint8_t QEL_LOG_TRACELOG = 3;

constexpr unsigned QEL_LOG_MAX_RECORDS = 2730;
constexpr unsigned QEL_LOG_RECORD_SIZE = 1024;
/* Most characters of a line kept in a record (a zero byte follows). */
constexpr unsigned QEL_LOG_LINE_MAX = 255;
/* Capacity of the token 21 read. */
constexpr unsigned QEL_LOG_TEXT_MAX = 65535;

/* u16 record count, then the record slots; a slot holds one line (with the
 * newline that ended it when it fits) cut to 255 characters and a zero byte.
 * Only `count` slots are meaningful. */
struct QelLogCache {
    uint16_t count;
    char records[QEL_LOG_MAX_RECORDS][QEL_LOG_RECORD_SIZE];
};
static_assert(sizeof(QelLogCache) == 2795522, "QelLogCache is 2 + 2730 x 1024 bytes");

/* Fills the cache of a log (type 1 or 3) unless it is valid: 0, 4 for no
 * private data or another type, 2 when memory runs out, else the status of
 * the last failed read (a failed read is repeated after 1 s, 1000 attempts
 * in all). */
QelIpmiStatus loadLogCache(QelIpmiPrivateData *priv, uint8_t logType);

/* Stores the six operations into slots 168-173. */
void QelLogFillSlots(QelIpmiInterface *table);

#endif /* QELLOG_H */
