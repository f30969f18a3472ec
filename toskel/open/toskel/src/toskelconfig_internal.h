// Helpers shared by the configuration commands.
#ifndef TOSKELCONFIG_INTERNAL_H
#define TOSKELCONFIG_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>

#include "toskelconfig.h"

#define TOSKEL_CFG_VALUE_SIZE 1026
#define TOSKEL_CFG_PROBE_SIZE 256

// Group row by name (without case), NULL when unknown.
const ConfigGroupEntry *ToskelCfgFindGroup(const char *group);
// Row of a group that is set or displayed, or NULL with *result set: 4 after
// the message when the group is unknown or not served over this link, 11 when
// the type does not have it.
const ConfigGroupEntry *ToskelCfgUsableGroup(const ExecutionContext *ctx, const char *group, int *result);
// First mapping row of a group (without case), NULL when none.
const ConfigMappingEntry *ToskelCfgFindFirstRow(const char *group);
// Mapping row of (group, object) (without case), NULL when none.
const ConfigMappingEntry *ToskelCfgFindRow(const char *group, const char *object);

// Object-manager calls through the context's client interface.
CIM_STATUS ToskelCfgGetProperty(ExecutionContext *ctx, const char *path, const char *property, uint16_t len, char *buf);
int ToskelCfgHasQualifier(ExecutionContext *ctx, const char *className, const char *property, const char *qualifier);

// Names compared without case; a missing name matches nothing.
inline bool SameNoCase(const char *a, const char *b) {
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

// "%s.%s=%d" path of an indexed group's instance.
void ToskelCfgIndexedPath(char *out, size_t size, const char *className, const char *indexName, unsigned index);

// Refusal noted by the set operation while a file is applied: reported with
// the object and section by the section walk (toskelconfigfile.cpp) instead
// of being printed (or dropped) by the set operation itself.
struct ToskelCfgRefusal {
    bool pending = false;
    int code = 0;
    std::string text;
};
extern ToskelCfgRefusal g_refusal;

// Message of a set that failed on the controller's side.
inline constexpr char kToskelCfgSetFailedLocal[] =
    "Failed to set the object value. \nPossible reason may be that Local Configuration using TOSKEL is disabled.";

// "\r", 77 blanks, "\r" without a line end, only when standard output is a terminal.
void ToskelCfgClearLine(void);

// Slot probe of the export: 1 used, 0 not used, -1 the read failed (status in *failed).
int ToskelCfgSlotUsed(ExecutionContext *ctx, const char *group, uint16_t index, uint32_t *failed);

// Index of an -i option: the parsed value when it lies in 1..65535, else 0xFFFE.
uint16_t ToskelCfgIndexFromOption(int parsed);

#endif
