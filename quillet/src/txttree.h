// Text-tree drawing for character terminals, the silent data-manager readiness wait and the data-manager,
// accessor and network-address test commands.
#ifndef QUILLET_TXTTREE_H
#define QUILLET_TXTTREE_H

#include "vncmd.h"

// ---- level flags: bit d set means that more siblings follow at depth d (a bar in that column) ----
typedef u64 LevelFlags;
LevelFlags LevelFlagsInit(LevelFlags flags);
// Bit `level` set (off 0) or cleared (off 1); levels of 64 and more leave the flags unchanged.
LevelFlags LevelFlagsLevelSet(LevelFlags flags, u32 level, u32 off);
LevelFlags LevelFlagsLevelOn(LevelFlags flags, u32 level);
LevelFlags LevelFlagsLevelOff(LevelFlags flags, u32 level);
s32 LevelFlagsIsOn(LevelFlags flags, u32 level);
// The connector in front of a node at `depth` (nothing at depth 0).
void DisplayTreeConnectors(CmdControl *control, LevelFlags flags, u32 depth, s32 hasNext);

// ---- text-tree list: a doubly linked list whose entries own their values ----
typedef void (*TxtTreeValueFreeFn)(void *value);
struct TxtTreeLList;
struct TxtTreeLListEntry {
    TxtTreeLListEntry *pNext;
    TxtTreeLListEntry *pPrev;
    TxtTreeLList *pList;
    void *pValue;
};
struct TxtTreeLList {
    TxtTreeLListEntry *pFirst;
    TxtTreeLListEntry *pLast;
    u32 count;
    TxtTreeValueFreeFn pfnFree;
};
TxtTreeLList *TxtTreeLListAlloc(TxtTreeValueFreeFn freeValue); // null without a free function
TxtTreeLListEntry *TxtTreeLListEntryAlloc(TxtTreeLList *list, void *value);
TxtTreeLListEntry *TxtTreeLListAppend(TxtTreeLList *list, void *value);
void TxtTreeLListEntryFree(TxtTreeLListEntry *entry); // unlinks the entry and frees its value
void TxtTreeLListFree(TxtTreeLList *list);

// Little-endian words of the data manager's records, read byte by byte at `at`.
u32 QGetLE32(const void *record, size_t at);
u16 QGetLE16(const void *record, size_t at);

// 1 when the data manager answers within `timeout` ms, asking every `ping` ms (-1: every 3 s without end,
// until the module exits); prints nothing.
s32 DTModIsDataManagerReady(s32 timeout, s32 ping);
// The same wait with the smiltimeout and smilping parameters (0 when absent): 1 when ready, else 0 after a
// message on the error stream.
s32 DTModWaitForDataManager(CmdControl *control, s32 count, char **params);

// An identifier parameter: hexadecimal after "0x" (value type 0x400 | type), else decimal. 0 when read,
// 256 when absent, else the conversion's status.
s32 QReadIdParam(s32 count, char **params, const char *name, void *value, u32 size, u32 type);

// ---- commands ----
s32 CMDListParentOID(CmdControl *c, s32 n, char **p);
s32 CMDListChildOID(CmdControl *c, s32 n, char **p);

s32 CMDSMILGetObjTimingTest(CmdControl *c, s32 n, char **p);
s32 CMDSTReqStressTest(CmdControl *c, s32 n, char **p);
s32 CMDSTReqSegFault(CmdControl *c, s32 n, char **p);

s32 CMDSTEventListener(CmdControl *c, s32 n, char **p);

s32 CMDSMGetInetAddrList(CmdControl *c, s32 n, char **p);
s32 CMDSMInetAddrNetworkToUTF8(CmdControl *c, s32 n, char **p);
s32 CMDSMInetAddrUTF8ToNetwork(CmdControl *c, s32 n, char **p);
s32 CMDSMIPAddrNetworkToASCII(CmdControl *c, s32 n, char **p);
s32 CMDSMIPAddrASCIIToNetwork(CmdControl *c, s32 n, char **p);
s32 CMDSMGetDNSSuffixName(CmdControl *c, s32 n, char **p);
s32 CMDSMGetIPAddrList(CmdControl *c, s32 n, char **p);
s32 CMDSMUCS2GetIPHostName(CmdControl *c, s32 n, char **p);
s32 CMDSMGetIPHostName(CmdControl *c, s32 n, char **p);

#endif
