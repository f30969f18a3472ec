// Text-tree drawing, the text-tree list, the silent readiness wait and the parent and child listings.
#include "txttree.h"

#include <cstdlib>
#include <cstring>

#include "qzsmil.h"
#include "vncmd_util.h"

LevelFlags LevelFlagsInit(LevelFlags) {
    return 0;
}

LevelFlags LevelFlagsLevelSet(LevelFlags flags, u32 level, u32 off) {
    if (level >= 64)
        return flags;
    LevelFlags bit = static_cast<LevelFlags>(1) << level;
    return off == 0 ? (flags | bit) : (flags & ~bit);
}

LevelFlags LevelFlagsLevelOn(LevelFlags flags, u32 level) {
    return LevelFlagsLevelSet(flags, level, 0);
}

LevelFlags LevelFlagsLevelOff(LevelFlags flags, u32 level) {
    return LevelFlagsLevelSet(flags, level, 1);
}

s32 LevelFlagsIsOn(LevelFlags flags, u32 level) {
    return level < 64 && ((flags >> level) & 1) != 0 ? 1 : 0;
}

void DisplayTreeConnectors(CmdControl *control, LevelFlags flags, u32 depth, s32 hasNext) {
    if (depth == 0)
        return;
    for (u32 i = 1; i < depth; ++i)
        VnCmdOutf(control, "%c   ", LevelFlagsIsOn(flags, i) ? '|' : ' ');
    VnCmdOutf(control, "%c---", hasNext ? '+' : '`');
}

TxtTreeLList *TxtTreeLListAlloc(TxtTreeValueFreeFn freeValue) {
    if (freeValue == nullptr)
        return nullptr;
    TxtTreeLList *list = static_cast<TxtTreeLList *>(std::calloc(1, sizeof(TxtTreeLList)));
    if (list != nullptr)
        list->pfnFree = freeValue;
    return list;
}

TxtTreeLListEntry *TxtTreeLListEntryAlloc(TxtTreeLList *list, void *value) {
    TxtTreeLListEntry *entry = static_cast<TxtTreeLListEntry *>(std::calloc(1, sizeof(TxtTreeLListEntry)));
    if (entry != nullptr) {
        entry->pList = list;
        entry->pValue = value;
    }
    return entry;
}

TxtTreeLListEntry *TxtTreeLListAppend(TxtTreeLList *list, void *value) {
    if (list == nullptr)
        return nullptr;
    TxtTreeLListEntry *entry = TxtTreeLListEntryAlloc(list, value);
    if (entry == nullptr)
        return nullptr;
    entry->pPrev = list->pLast;
    if (list->pLast != nullptr)
        list->pLast->pNext = entry;
    else
        list->pFirst = entry;
    list->pLast = entry;
    ++list->count;
    return entry;
}

void TxtTreeLListEntryFree(TxtTreeLListEntry *entry) {
    if (entry == nullptr)
        return;
    TxtTreeLList *list = entry->pList;
    if (list != nullptr) {
        if (entry->pPrev != nullptr)
            entry->pPrev->pNext = entry->pNext;
        else if (list->pFirst == entry)
            list->pFirst = entry->pNext;
        if (entry->pNext != nullptr)
            entry->pNext->pPrev = entry->pPrev;
        else if (list->pLast == entry)
            list->pLast = entry->pPrev;
        if (list->count > 0)
            --list->count;
        if (list->pfnFree != nullptr && entry->pValue != nullptr)
            list->pfnFree(entry->pValue);
    }
    std::free(entry);
}

void TxtTreeLListFree(TxtTreeLList *list) {
    if (list == nullptr)
        return;
    while (list->pFirst != nullptr)
        TxtTreeLListEntryFree(list->pFirst);
    std::free(list);
}

s32 DTModIsDataManagerReady(s32 timeout, s32 ping) {
    s32 ready = SMILIsDataManagerReady() == 1 ? 1 : 0;
    if (ready || timeout == 0)
        return ready;
    if (timeout < 0) { // without end, until the module exits
        while (!VnCmdIsModuleExiting()) {
            VnCmdModExitListenerPause(3000);
            if (VnCmdIsModuleExiting())
                break;
            if (SMILIsDataManagerReady() == 1)
                return 1;
        }
        return 0;
    }
    if (ping <= 0 || ping >= timeout)
        ping = timeout;
    // the last check falls on the largest multiple of the ping not above the timeout
    for (s64 elapsed = ping; elapsed <= timeout && !VnCmdIsModuleExiting(); elapsed += ping) {
        VnCmdModExitListenerPause(ping);
        if (VnCmdIsModuleExiting())
            break;
        if (SMILIsDataManagerReady() == 1)
            return 1;
    }
    return 0;
}

s32 DTModWaitForDataManager(CmdControl *control, s32 count, char **params) {
    s32 timeout = 0, ping = 0;
    SMNVPUTF8ToTypeValue(count, params, "smiltimeout", 1, &timeout, sizeof timeout, SM_VT_S32);
    SMNVPUTF8ToTypeValue(count, params, "smilping", 1, &ping, sizeof ping, SM_VT_S32);
    if (DTModIsDataManagerReady(timeout, ping))
        return 1;
    VnCmdErrf(control, "Failed to connect to Data Manager, try later\n");
    return 0;
}

u32 QGetLE32(const void *record, size_t at) {
    const u8 *b = static_cast<const u8 *>(record) + at;
    return static_cast<u32>(b[0]) | static_cast<u32>(b[1]) << 8 | static_cast<u32>(b[2]) << 16 |
           static_cast<u32>(b[3]) << 24;
}

u16 QGetLE16(const void *record, size_t at) {
    const u8 *b = static_cast<const u8 *>(record) + at;
    return static_cast<u16>(b[0] | b[1] << 8);
}

s32 QReadIdParam(s32 count, char **params, const char *name, void *value, u32 size, u32 type) {
    s32 st = SMNVPUTF8ToTypeValue(count, params, name, 1, value, size, SM_VT_MOD_HEX | type);
    if (st == 0 || st == SM_STATUS_DATA_NOT_FOUND)
        return st;
    return SMNVPUTF8ToTypeValue(count, params, name, 1, value, size, type);
}

namespace {

const CmdParamRecord kListParentParams[] = {
    {"oid", SM_VT_U32, 0, "(opt.) target OID (default: ROOT)"},
    {"objtype", SM_VT_U16, 0, "(opt.) parent object type"},
    {"smiltimeout", SM_VT_S32, 0, "(opt.) wait in msecs for Data Manager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "(opt.) ping in msecs while timeout, < smiltimeout"},
};
const CmdParamRecord kListChildParams[] = {
    {"oid", SM_VT_U32, 0, "(opt.) target OID (default: ROOT)"},
    {"objtype", SM_VT_U16, 0, "(opt.) child object type"},
    {"smiltimeout", SM_VT_S32, 0, "(opt.) wait in msecs for Data Manager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "(opt.) ping in msecs while timeout, < smiltimeout"},
};
const CmdHelpRecord kListParentHelp = {
    "List Parent OID",
    "This command lists parent OIDs for data object of given OID.\nIf no OID is specified, the parent OIDs of the "
    "ROOT data object\nare listed.  If objtype is specifed, parent and grandparent OIDs\nof specified object type "
    "are listed; else only parent OIDs of\nspecified object type are listed.",
    kListParentParams, 4};
const CmdHelpRecord kListChildHelp = {
    "List Child OID",
    "This command lists child OIDs for data object of given OID.\nIf no OID is specified, the child OIDs of the "
    "ROOT data object\nare listed.  If objtype is specifed, child and grandchild OIDs\nof specified object type "
    "are listed; else only child OIDs of\nspecified object type are listed.",
    kListChildParams, 4};

// The words of one listing; the child listing exchanges the roles.
struct ListTexts {
    const char *givenLine;
    const char *typeLine;
    const char *countLine;
    const char *entryLine;
    const char *byTypeName;
    const char *plainName;
    void *(*byType)(const ObjID *, uint16_t);
    void *(*plain)(const ObjID *);
};
const ListTexts kParentTexts = {"Child OID: 0x%08X\n",     "Parent objType: 0x%04X\n", "Parent objCount: %u\n",
                                "Parent OID %u: 0x%08X\n", "SMILListParentOIDByType",  "SMILListParentOID",
                                SMILListParentOIDByType,   SMILListParentOID};
const ListTexts kChildTexts = {"Parent OID: 0x%08X\n",   "Child objType: 0x%04X\n", "Child objCount: %u\n",
                               "Child OID %u: 0x%08X\n", "SMILListChildOIDByType",  "SMILListChildOID",
                               SMILListChildOIDByType,   SMILListChildOID};

s32 listOIDs(CmdControl *c, s32 n, char **p, const CmdHelpRecord *help, const ListTexts &t) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, help, &done);
    if (done)
        return st;
    ObjID oid = {SMIL_OID_ROOT};
    u32 value = 0;
    if (QReadIdParam(n, p, "oid", &value, sizeof value, SM_VT_U32) == 0)
        oid.ObjIDUnion = value;
    u16 type = 0;
    st = QReadIdParam(n, p, "objtype", &type, sizeof type, SM_VT_U16);
    bool byType = st == 0;
    if (st == SM_STATUS_BAD_VALUE) {
        VnCmdErrf(c, "Error! Invalid objtype value specified\n");
        return st;
    }
    if (st != 0 && st != SM_STATUS_DATA_NOT_FOUND) {
        VnCmdErrf(c, "Error! GetNVPTVal for objtype failed with status: %d\n", st);
        return st;
    }
    if (!DTModWaitForDataManager(c, n, p))
        return SM_STATUS_TIMEOUT;
    VnCmdOutf(c, t.givenLine, oid.ObjIDUnion);
    void *list;
    if (byType) {
        VnCmdOutf(c, t.typeLine, type);
        list = t.byType(&oid, type);
    } else {
        list = t.plain(&oid);
    }
    if (list == nullptr) {
        VnCmdOutf(c, "%s returned NULL\n", byType ? t.byTypeName : t.plainName);
        return SM_STATUS_VNCMD_FAILURE;
    }
    const u8 *b = static_cast<const u8 *>(list);
    u32 count = QGetLE32(b, 0);
    VnCmdOutf(c, t.countLine, count);
    for (u32 i = 0; i < count; ++i)
        VnCmdOutf(c, t.entryLine, i + 1, QGetLE32(b, 4 + 4 * static_cast<size_t>(i)));
    SMILFreeGeneric(list);
    return 0;
}

} // namespace

s32 CMDListParentOID(CmdControl *c, s32 n, char **p) {
    return listOIDs(c, n, p, &kListParentHelp, kParentTexts);
}

s32 CMDListChildOID(CmdControl *c, s32 n, char **p) {
    return listOIDs(c, n, p, &kListChildHelp, kChildTexts);
}
