// The support library's one clock and one sleep (internal interface), so that every wait, tick and time
// stamp of the library reads the same functions.
#ifndef QZSUPT_CLOCK_H
#define QZSUPT_CLOCK_H

#include <ctime>

#include "qzsupt.h"

struct timespec qzsuptMonotonicNow();
s64 qzsuptCalendarSeconds();
void qzsuptSleepMs(s32 milliseconds);

#endif
