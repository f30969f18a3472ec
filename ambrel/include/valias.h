// Alias registrations of the service's plug-in libraries and the ordinal allocator of numbered list keys.
#ifndef VALIAS_H
#define VALIAS_H

#include "vncmd.h"

#define VALIAS_FLAG_DISABLED 1
#define VALIAS_FLAG_AUTOMATIC 2
#define VALIAS_FLAG_MANUAL 4
#define VALIAS_FLAG_UPDATE 8

#define VALIAS_MAX_ORDINALS 64
#define VALIAS_KEYLIST_SIZE 8451
#define VALIAS_VALUE_SIZE 8193

struct VAliasDescriptor {
    const char *pIniFile;
    const char *pListSection;
    const char *pKeyPrefix;
    const char *pImageKey;
    const char *pDisplayNameKey;
    const char *pDispatchKey;
    const char *pStartupDisabled;
    const char *pStartupManual;
    const char *pStartupAutomatic;
    const char *pStartupKey;
    const char *pDependKey;
    s32 productId;
};

struct VAliasEntry {
    const char *pAliasName;
    const char *pDisplayName;
    const char *pDispatchFn;
    const char *pImagePath;
    const char *pDependOn;
    const char *pLoadBefore;
    u32 flags;
};

extern const VAliasDescriptor gPopAliasDescriptor;
extern const VAliasDescriptor gMPIAliasDescriptor;
extern const VAliasDescriptor gEPIAliasDescriptor;
extern u8 gINIAliasOrdinalMap[VALIAS_MAX_ORDINALS];

// Lowest free ordinal 0..63 of the list section; with VALIAS_FLAG_UPDATE the ordinal of the key that already
// holds the name. -1 failure or none free, -2 the name is already listed.
s32 FindNextOrdinal(CmdControl *control, const char *name, u32 flags, const char *path, const char *listSection);
void PopAliasInit(void);

s32 AddVAliasEntry(CmdControl *control, const VAliasDescriptor *desc, const VAliasEntry *entry);
s32 AddPrecedingVAliasEntry(CmdControl *control, const VAliasDescriptor *desc, const VAliasEntry *entry,
                            const char *path);
s32 RemoveVAliasEntry(CmdControl *control, const VAliasDescriptor *desc, const char *name);
s32 ListVAliasEntries(CmdControl *control, const VAliasDescriptor *desc, const char *name, s32 details);

#endif
