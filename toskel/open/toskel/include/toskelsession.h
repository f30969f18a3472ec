/*
 * Session, time, sensor and console-redirection commands: getssninfo and
 * closessn over the session methods of OEM_ZORV_QEL, getqeltime over its
 * clock, localconredirdisable over Local_disable of
 * OEM_ZORV_ConsoleRedirection.  getsensors and the two console switches
 * QelLocalConRedirDisable / QelPostConRedirDisable are handlers that no
 * command table lists.
 */
#ifndef TOSKELSESSION_H
#define TOSKELSESSION_H

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

int ToskelGetssninfo(ExecutionContext *ctx, int argc, char **argv);
void **ToskelGetssninfoInit(void);
void ToskelGetssninfoUninit(void **table);
int ToskelGetssninfoHelp(ExecutionContext *ctx);

int ToskelCloseSsn(ExecutionContext *ctx, int argc, char **argv);
void **ToskelCloseSsnInit(void);
void ToskelCloseSsnUninit(void **table);
int ToskelCloseSsnHelp(ExecutionContext *ctx);

int ToskelGetqeltime(ExecutionContext *ctx, int argc, char **argv);
void **ToskelGetqeltimeInit(void);
void ToskelGetqeltimeUninit(void **table);
int ToskelGetqeltimeHelp(ExecutionContext *ctx);

int ToskelLocalConRedirDisable(ExecutionContext *ctx, int argc, char **argv);
void **ToskelLocalConRedirDisableInit(void);
void ToskelLocalConRedirDisableUninit(void **table);
int ToskelVkvmConReLocalDisHelp(ExecutionContext *ctx);

int ToskelGetsensors(ExecutionContext *ctx, int argc, char **argv);
int ToskelGetsensorsHelp(ExecutionContext *ctx);
int QelLocalConRedirDisable(ExecutionContext *ctx, int argc, char **argv);
int QelPostConRedirDisable(ExecutionContext *ctx, int argc, char **argv);
int ToskelLocalConRedirDisableHelp(ExecutionContext *ctx);
int ToskelVkvmConRePostDisHelp(ExecutionContext *ctx);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELSESSION_H */
