// The session listing between its two halves: the controller read (which
// sees the controller's session table) and the public entry point (which
// sees the text rows).  Rows are handed over as 246-byte blocks of six
// 41-byte fields in the order of the text row.
#ifndef QELSESSION_TEXT_H
#define QELSESSION_TEXT_H

#include <cstdint>

#include "fwcore.h"

constexpr unsigned kSessionTextField = 41;
constexpr unsigned kSessionTextRow = 6 * kSessionTextField;
enum SessionTextField : unsigned {
    kSessionUser = 0,
    kSessionType = 1,
    kSessionAddress = 2,
    kSessionLogin = 3,
    kSessionMedia = 4,
    kSessionId = 5,
};

/* Reads the controller's sessions and writes the kept ones as text rows;
 * *count is the number of rows written.  rows holds at least 32 rows. */
SyscoreStatus QelSessionsAsText(const char *userName, char *rows, uint16_t *count);

#endif
