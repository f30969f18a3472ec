// Entry points of the instrumentation-configuration library (libqzicfl.so.8).
#ifndef QZICFL_H
#define QZICFL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t ICFLSetMasterPswd(const char *newPassword, const char *oldPassword);
int32_t ICFLClearFaultThresholds(const char *iniFileName);

// The stand-in answers from the key=value file named by QZICFL_FIXTURE ("setmasterpswd.status",
// "clearfaultthresholds.status") and appends one line per call to the file named by QZICFL_LOG (mode 0600).
// Passwords are recorded only as their SHA-256 digests, never as text.
#define QZICFL_FIXTURE_ENV "QZICFL_FIXTURE"
#define QZICFL_LOG_ENV "QZICFL_LOG"

#ifdef __cplusplus
}
#endif

#endif
