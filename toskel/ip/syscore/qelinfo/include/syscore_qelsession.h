/*
 * The controller's session listing as text rows.
 */
#ifndef SYSCORE_QELSESSION_H
#define SYSCORE_QELSESSION_H

#include <cstdint>

#include "fwcore.h"

/* Session types of the listing. */
typedef uint32_t QelSessionType;
enum : QelSessionType {
    QEL_SESSION_UNKNOWN = 0,
    QEL_SESSION_SERIAL = 1,
    QEL_SESSION_TELNET = 2,
    QEL_SESSION_SSH = 3,
    QEL_SESSION_GUI = 4,
    QEL_SESSION_TOSKEL = 5,
    QEL_SESSION_LOCAL = 6,
    QEL_SESSION_SM_SP = 7,
    QEL_SESSION_SM_CLP = 8,
    QEL_SESSION_SERIAL_NOAUTH = 9,
    QEL_SESSION_VIRTUAL_MEDIA = 10,
    QEL_SESSION_VIRTUAL_CONSOLE = 11,
    QEL_SESSION_SOL = 12,
};

/* One session as text: six terminated 41-byte fields (246 bytes). */
constexpr unsigned QEL_SESSION_FIELD_SIZE = 41;
struct QelSessionRow {
    char userName[QEL_SESSION_FIELD_SIZE];
    char sessionType[QEL_SESSION_FIELD_SIZE];
    char clientAddress[QEL_SESSION_FIELD_SIZE];
    char loginTime[QEL_SESSION_FIELD_SIZE]; /* "MM/DD/YYYY hh:mm:ss", UTC */
    char media[QEL_SESSION_FIELD_SIZE];
    char sessionId[QEL_SESSION_FIELD_SIZE];
};
static_assert(sizeof(QelSessionRow) == 246);

/* Rows the caller offers at least (the controller lists up to 32 sessions). */
constexpr unsigned QEL_SESSION_LIST_MAX = 32;

/* userName: null or "*" lists every session, else only that user's (case
 * counts); *count: rows offered (at least 32) in, rows written out.
 * 0; 2 missing argument or fewer rows; 12 no memory; 11 controller failed. */
SyscoreStatus QelGetSessionInfo(const char *userName, QelSessionRow *rows, uint16_t *count);

#endif /* SYSCORE_QELSESSION_H */
