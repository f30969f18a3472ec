/*
 * The legacy command table: one row per command word with its handler,
 * description, generation mask, help flags and option records; the help
 * command and the usage, limitation and firmware-list printers.
 */
#ifndef SPADM_CMDTABLE_H
#define SPADM_CMDTABLE_H

#include <stdint.h>

#include "spadm.h"

#define SPADM_CMDTABLE_ROWS 128
#define SPADM_CMD_OPTIONS 10
#define SPADM_HELP_SHOWN 3u
#define SPADM_HELP_HIDDEN 2u
#define SPADM_FW_NAME_SIZE 64
#define SPADM_FW_DESC_SIZE 128

typedef struct spadmCmdOption {
    const char *option; /* "" for a positional value; NULL ends the list */
    const char *value;
    const char *description;
    uint32_t mask;
    uint32_t flags;
} spadmCmdOption;

typedef struct spadmCmdRow {
    const char *name; /* NULL ends the table */
    spadmCmdFn handler;
    const char *description;
    uint32_t mask;
    uint32_t helpFlags;
    spadmCmdOption options[SPADM_CMD_OPTIONS];
} spadmCmdRow;

extern const spadmCmdRow spadm_cmdtable[SPADM_CMDTABLE_ROWS];

/* True when card_type offers a row or option of the mask. */
int spadmOffered(uint32_t mask);

int spadm_cmd_help(int argc, char **argv);
int DisplayTirnCommandLimitations(int row, int indent);
void DisplayCommandUsageByIndex(int row);
void DisplayCommandUsage(const char *name);
int displayCommandExtensions(void);
int cmdtableDisplayFirmwareCommandUsage(const char *command);
int cmdTableKnownCommand(const char *command);
const char *cmdtableParseCommandAndDesc(const char *line, char *name, char *description);

/* Handlers of the rows. */
int spadm_cmd_en_dis_rem(int argc, char **argv);
int spadm_cmd_clearasrscreen(int argc, char **argv);
int spadm_cmd_clrqellog(int argc, char **argv);
int spadm_cmd_config(int argc, char **argv);
int spadm_cmd_coredump(int argc, char **argv);
int spadm_cmd_fwupdate(int argc, char **argv);
int spadm_cmd_getconfig(int argc, char **argv);
int spadm_cmd_getqellog(int argc, char **argv);
int spadm_cmd_getqeltime(int argc, char **argv);
int spadm_cmd_getsel(int argc, char **argv);
int spadm_cmd_getsensors(int argc, char **argv);
int spadm_cmd_gettracelog(int argc, char **argv);
int spadm_cmd_kvoldump(int argc, char **argv);
int spadm_cmd_kvolreset(int argc, char **argv);
int spadm_cmd_kvolresetcfg(int argc, char **argv);
int spadm_cmd_localauthenable(int argc, char **argv);
int spadm_cmd_serveraction(int argc, char **argv);
int spadm_cmd_setqel(int argc, char **argv);
int spadm_cmd_setqeltime(int argc, char **argv);
int spadm_cmd_sslcertdownload(int argc, char **argv);
int spadm_cmd_sslcertupload(int argc, char **argv);
int spadm_cmd_sslcsrgen(int argc, char **argv);
int spadm_cmd_testalphapage(int argc, char **argv);
int spadm_cmd_testemail(int argc, char **argv);
int spadm_cmd_testnumpage(int argc, char **argv);
int spadm_cmd_testtrap(int argc, char **argv);
int spadm_cmd_version(int argc, char **argv);

#endif
