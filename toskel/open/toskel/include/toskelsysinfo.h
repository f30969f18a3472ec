/*
 * getsysinfo: a summary of the controller and the managed system in up to
 * seven titled sections, read from the object model.
 */
#ifndef TOSKELSYSINFO_H
#define TOSKELSYSINFO_H

#include <stdint.h>

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Section bits of sysinfoTable rows (low byte of the mask). */
#define SYSINFO_SECTION_QEL 0x01u
#define SYSINFO_SECTION_SYSTEM 0x02u
#define SYSINFO_SECTION_WATCHDOG 0x04u
#define SYSINFO_SECTION_IPV4 0x08u
#define SYSINFO_SECTION_IPV6 0x10u
#define SYSINFO_SECTION_COMMON 0x20u
#define SYSINFO_SECTION_NICMAC 0x40u
#define SYSINFO_SECTIONS_ALL 0x7Fu

typedef struct SysinfoItem {
    const char *label;
    const char *className;
    const char *property;
} SysinfoItem;

typedef struct SysinfoRow {
    const char *title;
    const SysinfoItem *items;
    uint32_t mask;
} SysinfoRow;

extern const SysinfoRow sysinfoTable[];

int ToskelGetsysinfo(ExecutionContext *ctx, int argc, char **argv);
int ToskelGetsysinfoHelp(ExecutionContext *ctx);
void **ToskelGetsysinfoInit(void);
void ToskelGetsysinfoUninit(void **table);
/* 0, 1 (a value could not be read), 9 (no read right), 7 (no memory), 2 (NULL context). */
int ToskelShowSysinfo(ExecutionContext *ctx, uint8_t sections, int noHeaders);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELSYSINFO_H */
