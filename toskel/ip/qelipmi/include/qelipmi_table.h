/*
 * The controller-access interface table: 304 pointer-sized slots in slot
 * order.  Every operation takes the table first and returns a QelIpmiStatus.
 * Slots 151, 250, 256, 266 and 267 hold no operation; slot 289 holds the
 * layer's private data.  Call operations only through QelIpmiCall (qelipmi.h),
 * which answers 11 for an empty slot.
 *
 * Every slot is one line of qelipmi_slots.def (number, name, the file that
 * fills it, parameters); the enum, the function types, the members and the
 * offset checks below all expand from that list.  Operations that are not
 * built yet have their line there, marked none, and stay empty.
 */
#ifndef QELIPMI_TABLE_H
#define QELIPMI_TABLE_H

#include <cstddef>
#include <cstdint>

#include "qelipmi_types.h"

struct QelIpmiInterface;
struct QelIpmiPrivateData;

/* Slot numbers. */
enum QelIpmiSlot : unsigned {
#define QEL_SLOT(number, name, unit, params) QEL_SLOT_##name = number,
#define QEL_SLOT_EMPTY(number) QEL_SLOT_EMPTY_##number = number,
#define QEL_SLOT_DATA(number) QEL_SLOT_PRIVATE_DATA = number,
#include "qelipmi_slots.def"
#undef QEL_SLOT
#undef QEL_SLOT_EMPTY
#undef QEL_SLOT_DATA
    QEL_SLOT_COUNT = 304
};

/* One function type per operation: QelIpmiFn_<name>. */
#define QEL_SLOT(number, name, unit, params) typedef QelIpmiStatus(*QelIpmiFn_##name) params;
#define QEL_SLOT_EMPTY(number)
#define QEL_SLOT_DATA(number)
#include "qelipmi_slots.def"
#undef QEL_SLOT
#undef QEL_SLOT_EMPTY
#undef QEL_SLOT_DATA

/* The table: slots 151, 250, 256, 266 and 267 are emptyNNN, 289 is pPrivateData. */
struct QelIpmiInterface {
#define QEL_SLOT(number, name, unit, params) QelIpmiFn_##name name;
#define QEL_SLOT_EMPTY(number) void *empty##number;
#define QEL_SLOT_DATA(number) QelIpmiPrivateData *pPrivateData;
#include "qelipmi_slots.def"
#undef QEL_SLOT
#undef QEL_SLOT_EMPTY
#undef QEL_SLOT_DATA
};

/* Every member sits at its slot number: the list is complete and in order. */
static_assert(sizeof(QelIpmiInterface) == QEL_SLOT_COUNT * sizeof(void *), "304 pointer-sized slots");
#define QEL_SLOT(number, name, unit, params)                                                                           \
    static_assert(offsetof(QelIpmiInterface, name) == (number) * sizeof(void *), #name " is not at its slot");
#define QEL_SLOT_EMPTY(number)                                                                                         \
    static_assert(offsetof(QelIpmiInterface, empty##number) == (number) * sizeof(void *), "empty slot out of place");
#define QEL_SLOT_DATA(number)                                                                                          \
    static_assert(offsetof(QelIpmiInterface, pPrivateData) == (number) * sizeof(void *), "private data out of place");
#include "qelipmi_slots.def"
#undef QEL_SLOT
#undef QEL_SLOT_EMPTY
#undef QEL_SLOT_DATA

#endif /* QELIPMI_TABLE_H */
