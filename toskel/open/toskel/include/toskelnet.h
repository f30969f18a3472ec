/*
 * Network commands: getniccfg, setniccfg and the diagnostic commands ping,
 * arp, netstat and ifconfig (and getteaminfo, which no table lists).
 */
#ifndef TOSKELNET_H
#define TOSKELNET_H

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* setniccfg flags word */
#define SETNICCFG_D 0x01u
#define SETNICCFG_O 0x02u
#define SETNICCFG_S 0x04u
#define SETNICCFG_VALUES 0x08u
#define SETNICCFG_6 0x10u

int ToskelGetniccfg(ExecutionContext *ctx, int argc, char **argv);
int ToskelSetniccfg(ExecutionContext *ctx, int argc, char **argv);
int ToskelPing(ExecutionContext *ctx, int argc, char **argv);
int ToskelArp(ExecutionContext *ctx, int argc, char **argv);
int ToskelNetstat(ExecutionContext *ctx, int argc, char **argv);
int ToskelIfconfig(ExecutionContext *ctx, int argc, char **argv);
int ToskelGetteaminfo(ExecutionContext *ctx, int argc, char **argv);

void **ToskelSetniccfgInit(void);
void ToskelSetniccfgUninit(void **table);

int ToskelGetniccfgHelp(ExecutionContext *ctx);
int ToskelSetniccfgHelp(ExecutionContext *ctx);
int ToskelPingHelp(ExecutionContext *ctx);
int ToskelArpHelp(ExecutionContext *ctx);
int ToskelNetstatHelp(ExecutionContext *ctx);
int ToskelIfconfigHelp(ExecutionContext *ctx);
int ToskelGetteaminfoHelp(ExecutionContext *ctx);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELNET_H */
