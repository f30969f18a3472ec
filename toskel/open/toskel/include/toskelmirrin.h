/*
 * SD-card commands: mirrinsd (initialize the card, status of its last
 * operation), mirrinpartition (create, delete, status, list) and the hidden
 * vmkey (the older form of the card initialization).  Each asks the card's
 * check method first, then the action, then translates the status word.
 */
#ifndef TOSKELMIRRIN_H
#define TOSKELMIRRIN_H

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

int ToskelMirrinsdControl(ExecutionContext *ctx, int argc, char **argv);
int ToskelMirrinSDHelp(ExecutionContext *ctx);

int ToskelCreatepartition(ExecutionContext *ctx, int argc, char **argv);
int ToskelCreatepartitionHelp(ExecutionContext *ctx);
void **ToskelMirrinpartitionCreateInit(void);
void **ToskelMirrinpartitionDeleteInit(void);
void ToskelMirrinpartitionUninit(void **table);

int ToskelVmkey(ExecutionContext *ctx, int argc, char **argv);
int ToskelVmkeyHelp(ExecutionContext *ctx);
void **ToskelVmkeyInit(void);
void ToskelVmkeyUninit(void **table);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELMIRRIN_H */
