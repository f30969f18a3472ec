/*
 * Log commands: getsel, getqellog and gettracelog show the System Event Log,
 * the controller log and the controller's trace log record by record (with
 * paging); clrsel and clrqellog clear the first two.  They reach the logs
 * through OEM_ZORV_MessageLog.Name=<log> and
 * OEM_ZORV_LogRecord.LogName=<log>,RecordNum=<n>.
 */
#ifndef TOSKELLOG_H
#define TOSKELLOG_H

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Log names of the commands. */
#define TOSKEL_LOG_SEL "SEL"
#define TOSKEL_LOG_QELLOG "QELLOG"
#define TOSKEL_LOG_TRACELOG "TRACELOG"

int ToskelGetsel(ExecutionContext *ctx, int argc, char **argv);
int ToskelGetqellog(ExecutionContext *ctx, int argc, char **argv);
int ToskelGettracelog(ExecutionContext *ctx, int argc, char **argv);
/* The shared display handler. */
int ToskelGetlog(ExecutionContext *ctx, int argc, char **argv, const char *logName);
/* Option table of the display commands (rebuilt on every call) and its release. */
void **ToskelGetlogInit(void);
void ToskelGetlogUninit(void **table);

int ToskelGetselHelp(ExecutionContext *ctx);
int ToskelGetqellogHelp(ExecutionContext *ctx);
int ToskelGettracelogHelp(ExecutionContext *ctx);
int ToskelGetlogHelp(ExecutionContext *ctx, const char *name, const char *description);

int ToskelClrsel(ExecutionContext *ctx, int argc, char **argv);
int ToskelClrqellog(ExecutionContext *ctx, int argc, char **argv);
int ToskelClrselHelp(ExecutionContext *ctx);
int ToskelClrqellogHelp(ExecutionContext *ctx);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELLOG_H */
