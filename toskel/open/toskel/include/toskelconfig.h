/*
 * Configuration engine of toskel: configuration groups and objects, their
 * mapping onto classes and class properties, and the getconfig / config
 * subcommands with the export to and the application of configuration files.
 *
 * A configuration group (cfgLanNetworking) is made of configuration objects
 * (cfgNicIpAddress); each object is one class property (OEM_ZORV_NIC,
 * IpAddress) that is read and written through the object manager's client
 * interface of the execution context.  Both tables are constant data.
 */
#ifndef TOSKELCONFIG_H
#define TOSKELCONFIG_H

#include <stdint.h>

#include "inifile.h"
#include "inisecrets.h"
#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Support-mask bits of groups and objects. */
#define TOSKEL_CFG_MASK_MONOLITHIC 0x0001u
#define TOSKEL_CFG_MASK_MODULAR 0x0002u
#define TOSKEL_CFG_MASK_ALL 0x0FFFu
#define TOSKEL_CFG_MASK_NOT_LISTED 0x1000u /* objects: never in a group display or export */
#define TOSKEL_CFG_MASK_MIDDLEWARE 0x8000u /* groups: only with the firmware's command service */

/* Index values of config: no -i given, and an -i value out of 1..65535. */
#define TOSKEL_CFG_NO_INDEX 0xFFFFu
#define TOSKEL_CFG_BAD_INDEX 0xFFFEu

/* One row of toskelConfigGroupTable; a row whose group is NULL ends it. */
typedef struct ConfigGroupEntry {
    const char *group;
    const char *indexName;  /* key property of the group's class, NULL when not indexed */
    const char *keyName;    /* property read to tell a used slot; non-NULL marks an indexed group */
    const char *emptyValue; /* value of keyName of an unused slot */
    uint16_t maxIndex;      /* highest index (from 1), 0 for groups without index */
    uint16_t supportMask;
} ConfigGroupEntry;

/* One row of toskelConfigMappingTable; a row whose group is NULL ends it. */
typedef struct ConfigMappingEntry {
    const char *group;
    const char *object;
    const char *className;
    const char *classProperty;
    uint16_t supportMask;
} ConfigMappingEntry;

extern const ConfigGroupEntry toskelConfigGroupTable[];
extern const ConfigMappingEntry toskelConfigMappingTable[];

/* Set while config -f works on a section / while getconfig -f works on a group index. */
extern uint8_t file_flag;
extern uint8_t file_flag_getconfig;

/* ---- lookups (names compared without case unless noted) ---- */
const char *ToskelObjTableGetClassNameFromGroupName(const char *group);                                /* exact */
const char *ToskelObjTableGetObjectNameFromPropertyName(const char *group, const char *classProperty); /* exact */
uint16_t ToskelObjTableGetMaxGroupIndex(const char *group);
const char *ToskelGetConfigGetIndexName(const char *group);
const char *ToskelGetConfigGetKeyName(const char *group);
const char *ToskelGetConfigGetEmptyValue(const char *group);
uint16_t ToskelGetGroupSupportMask(const char *group);
uint16_t ToskelGetConfigGetSupportMask(const char *group, const char *object);
const char *ToskelGetConfigGetClassName(const char *group, const char *object);
const char *ToskelGetConfigGetPropertyName(const char *group, const char *object);

/* Support tests: 1 passes, 0 fails.  The type tests apply only with interfaceMask 1. */
int ToskelConfigGroupSupported(const ExecutionContext *ctx, uint16_t groupMask);
int ToskelConfigRowListed(const ExecutionContext *ctx, uint16_t rowMask);
int ToskelConfigObjectSupported(const ExecutionContext *ctx, uint16_t rowMask);
int ToskelConfigMiddlewareOk(uint16_t groupMask);

/*
 * Slot of a configuration-file section of an indexed group: 1..maxIndex,
 * 0xFFFF when no slot is free, 0 when the group or object is unknown or not
 * indexed.  A read that fails for another reason than "not found" makes the
 * answer 0 and sets *failed (when given) to the read's status.
 */
uint16_t ToskelConfigGetIndex(ExecutionContext *ctx, const char *group, const char *object, const char *keyValue);
uint16_t ToskelConfigGetIndexEx(ExecutionContext *ctx, const char *group, const char *object, const char *keyValue,
                                uint32_t *failed);

/* ---- getconfig ---- */
int ToskelGetconfig(ExecutionContext *ctx, int argc, char **argv);
int ToskelGetconfigHelp(ExecutionContext *ctx);
int ToskelGetConfigDisplayGroup(ExecutionContext *ctx, const char *group, uint16_t index, int verbose);
int ToskelGetConfigDisplayObject(ExecutionContext *ctx, const char *group, const char *object, uint16_t index,
                                 uint16_t labelled);
int ToskelGetConfigIPAddress(ExecutionContext *ctx, const char *group, const char *object, uint16_t index);
int ToskelGetConfigDisplayGroupList(ExecutionContext *ctx);
int ToskelGetConfigDisplayUserInfo(ExecutionContext *ctx, const char *userName, int verbose);
int ToskelGetConfigGetPropertyDescriptor(ExecutionContext *ctx, const char *className, const char *classProperty,
                                         const char *value, char *buf, uint32_t len);

/* ---- export to file ---- */
int ToskelGetconfigToFile(ExecutionContext *ctx, const char *path, const char *groupFilter);
int ToskelGetConfigIsEmptyGroup(ExecutionContext *ctx, const char *group, uint16_t index);

/* ---- config ---- */
#define TOSKEL_CONFIG_OPT_F 0x01u
#define TOSKEL_CONFIG_OPT_I 0x02u
#define TOSKEL_CONFIG_OPT_G 0x04u
#define TOSKEL_CONFIG_OPT_O 0x08u
#define TOSKEL_CONFIG_OPT_P 0x10u
#define TOSKEL_CONFIG_OPT_C 0x20u

int ToskelConfig(ExecutionContext *ctx, int argc, char **argv);
int ToskelConfigHelp(ExecutionContext *ctx);
int ToskelConfigSetObjectValue(ExecutionContext *ctx, const char *group, const char *object, uint16_t index,
                               const char *value, int validateOnly);
int ToskelConfigFromFile(ExecutionContext *ctx, const char *path, uint32_t flags);
int ToskelConfigSection(ExecutionContext *ctx, IniSection *section, int validateOnly);
/* -p: ToskelConfigRemovePasswordsFromFile and ToskelConfigRewriteResult are
 * in the common services (inisecrets.h). */

#ifdef __cplusplus
}
#endif

#endif /* TOSKELCONFIG_H */
