// Internal helpers of the toskel front end.
#ifndef TOSKEL_INTERNAL_H
#define TOSKEL_INTERNAL_H

#include "toskelout.h"
#include "tracelog.h"
#include "osservices.h"
#include "map.h"
#include "oem_classes.h"
#include "fwcore.h"
#include "qelipmi.h"
#include "remotetoskel.h"

#define TOSKEL_DEBUG(fmt, ...)                                                                                         \
    TraceLogMessage(16, "DEBUG: %s [%d]: " fmt, "toskel", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define TOSKEL_ASSERT_FAILED() TraceLogMessage(8, "ERROR: %s [%d]: ** ASSERT FAILED\n", "toskel", __LINE__)

// Writes the signal handler's trace line; safe to call from a signal handler.
void ToskelTraceSignal(int sig);

// Path of the pid file (TOSKEL_PID_FILE or the default) and of the standalone marker.
const char *ToskelPidFilePath(void);
const char *ToskelStandaloneFilePath(void);

// Single-instance guard: 0 when this run holds the pid file, 1 when another
// local run holds it, -1 when the file cannot be opened or written.  The lock
// stays held until the process ends.
int ToskelAcquireInstance(void);

// Hands the program's class registry rows to the object model (before it is used).
inline void ToskelInstallClassRegistry(void) {
    ClassRegistryInstall(ClassRegistry);
}

#endif
