// Data-accessor libraries bound by name, shared by the command test and the configuration test.
#ifndef QUILLET_DA_H
#define QUILLET_DA_H

#include "qzeda.h"
#include "vncmd.h"

struct DAPluginImports {
    void *library;
    char *name; // lower case
    DASendCmdFn sendCmd;
    char *sendCmdSymbol;
    DAFreeDataFn freeData;
    char *freeDataSymbol;
    DADestroyFn destroy; // looked up, never called
    char *destroySymbol;
};

// 1 when lib<name>.so (under libPath when given) is loaded with both required entry points, else 0 with
// nothing left bound or loaded.
s32 DAPluginImportsAlloc(DAPluginImports *imports, const char *libPath, const char *name);
void DAPluginImportsFree(DAPluginImports *imports);

s32 CMDDATest(CmdControl *c, s32 n, char **p);
s32 CMDDAConfTest(CmdControl *c, s32 n, char **p);

// Configuration-file helpers of the configuration test.
u32 GetNSVCount(const char *list);
char *MakePathFileNameCheckExist(CmdControl *c, const char *folder, const char *file);

#endif
