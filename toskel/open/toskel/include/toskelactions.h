/*
 * Controller action commands: serveraction, qelreset, qelresetcfg,
 * clearasrscreen, coredump, coredumpdelete, qeldump, testemail, testtrap
 * and getqrvl.
 */
#ifndef TOSKELACTIONS_H
#define TOSKELACTIONS_H

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ServeractionRow {
    const char *action;
    const char *method;
    const char *input;
} ServeractionRow;

extern const ServeractionRow toskelServeractionTable[];

int ToskelServeraction(ExecutionContext *ctx, int argc, char **argv);
int ToskelQelreset(ExecutionContext *ctx, int argc, char **argv);
int ToskelQelresetcfg(ExecutionContext *ctx, int argc, char **argv);
int ToskelClearasrscreen(ExecutionContext *ctx, int argc, char **argv);
int ToskelCoredump(ExecutionContext *ctx, int argc, char **argv);
int ToskelCoredumpdelete(ExecutionContext *ctx, int argc, char **argv);
int ToskelQeldump(ExecutionContext *ctx, int argc, char **argv);
int ToskelTestemail(ExecutionContext *ctx, int argc, char **argv);
int ToskelTesttrap(ExecutionContext *ctx, int argc, char **argv);
int ToskelGetqrvl(ExecutionContext *ctx, int argc, char **argv);

void **ToskelServeractionInit(void);
void ToskelServeractionUninit(void **table);
void **ToskelQelresetInit(void);
void ToskelQelresetUninit(void **table);
void **ToskelQelresetcfgInit(void);
void ToskelQelresetcfgUninit(void **table);

int ToskelServeractionHelp(ExecutionContext *ctx);
int ToskelQelresetHelp(ExecutionContext *ctx);
int ToskelQelresetcfgHelp(ExecutionContext *ctx);
int ToskelClearasrscreenHelp(ExecutionContext *ctx);
int ToskelCoredumpHelp(ExecutionContext *ctx);
int ToskelCoredumpdeleteHelp(ExecutionContext *ctx);
int ToskelQeldumpHelp(ExecutionContext *ctx);
int ToskelTestemailHelp(ExecutionContext *ctx);
int ToskelTesttrapHelp(ExecutionContext *ctx);
int ToskelGetqrvlHelp(ExecutionContext *ctx);

void ToskelQeldumpDisplayHeader(const char *title);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELACTIONS_H */
