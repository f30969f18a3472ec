/*
 * Extended controller features: the settings-group operations, controller
 * actions and firmware-update status of the controller-access table.
 *
 * Accessors call these only through their slots:
 *
 *     QelDnsDdnsGroup dns{};
 *     QelIpmiStatus st = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelDnsDdnsGroup, &dns);
 *
 * Every operation takes the table first and returns a QelIpmiStatus.  The
 * getters of cached groups read a group from the controller once per run and
 * serve later reads from the cache in the private data; a successful write of
 * the group (of the index, for indexed groups) clears it.  Setters take the
 * caller's 16-bit field mask and send it unchanged in the write header; a
 * selected text longer than its limit gives 10 and nothing is sent.  Record
 * layouts: qelext_records.h.
 */
#ifndef QELEXT_H
#define QELEXT_H

#include <cstdint>

#include "qelext_records.h"
#include "qelipmi.h"

/* Stores the operations below into their slots of the table. */
void QelExtFillSlots(QelIpmiInterface *table);

/* Invalidates a log cache (1 controller log, 3 trace log): 0, or 4 for no
 * private data or another type. */
QelIpmiStatus clearLogCache(QelIpmiPrivateData *priv, uint8_t logType);

/* Not in the table; no readiness gate. */
QelIpmiStatus getQelInitStatus(QelIpmiInterface *table, uint32_t *status);

/* Stores the operations above into their slots (called by QelExtFillSlots). */
void QelExtDirectoryFillSlots(QelIpmiInterface *table);

#endif /* QELEXT_H */
