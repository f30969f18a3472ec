/*
 * Configuration groups and objects of the legacy engine: the built-in group
 * and object tables (table mode), the controller's own lists (firmware mode),
 * the lookups and the value checks shared by getconfig and config.
 */
#ifndef SPADM_CFG_H
#define SPADM_CFG_H

#include <stdint.h>

#include "spadm.h"

#define CFG_NAME_SIZE 256
#define CFG_VALUE_SIZE 512
#define CFG_MSG_SIZE 2048
#define CFG_MAX_GROUPS 64
#define CFG_MAX_OBJECTS 64

/* Object flags */
#define CFG_FLAG_SHOWN 0x01u
#define CFG_FLAG_SECRET 0x0Eu
#define CFG_FLAG_HASHED 0x04u
#define CFG_TYPE_MASK 0xF0u

/* One object: a row of a built-in table (value NULL) or of a working list
 * (name and value in buffers of their own). */
typedef struct ConfigObjectRow {
    uint8_t objectId;
    uint8_t kind;
    uint8_t access; /* bit 0: writable */
    uint8_t flags;
    const char *name;
    char *value;
} ConfigObjectRow;

typedef struct ConfigGroupRow {
    uint8_t groupId;
    uint8_t indexMax;
    uint8_t reserved1;
    uint8_t reserved2;
    const char *tag;
    const char *name;
    const ConfigObjectRow *objects;
    uint32_t keyObject;
} ConfigGroupRow;

extern const ConfigGroupRow groupTbl[];

/* Firmware mode: the controller supplies the lists. */
int configFirmwareMode(void);

/* The blanking line (a carriage return, 79 blanks, a carriage return). */
void configBlankLine(void);

/* Set while the export runs: failed table-mode reads are not reported. */
extern int bConfigFile;

int getconfigGetGroupList(ConfigGroupRow **list, int *count);
void getconfigGetGroupListFree(ConfigGroupRow *list, int count);
int getconfigGetGroupObjects(const char *group, int index, ConfigObjectRow **list, int most, int *count);
void getconfigGetGroupObjectsFree(ConfigObjectRow *rows, int count);
int getconfigGetGroupIndexMax(const char *group, int *count);

int spcmpGetGroupIdByName(const char *name, uint32_t *groupId, const ConfigObjectRow **objects);
int spcmpGetGroupByOID(uint32_t groupId, uint32_t *indexMax, const char **tag, const ConfigObjectRow **objects);
int getGroupIndexMax(uint32_t *count, uint32_t groupId);
int spcmpGetColumnIdByName(const ConfigObjectRow *objects, const char *name, uint32_t *objectId);

/* 0 when the value fits the type code, else 1 with the message. */
int verifyDataSize(uint32_t type, const char *value, char *message);

/* Message buffer of getconfig and of config (2048 bytes each). */
extern char getcfgMsg[CFG_MSG_SIZE];
extern char cfgMsg[CFG_MSG_SIZE];
/* The reply buffer of the running configuration command. */
extern char *getOutputBuf;
/* The message buffer of the command that runs (one of the two above). */
extern char *configMsg;
/* The code of the last failed group read (transport code or status). */
extern int configLastReadCode;

#endif
