// The data object viewer: one object, its children, its subtree or the objects of one type, with header
// fields, parent chains and bodies, optionally written into a binary object dump file.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objdump.h"
#include "qzsmil.h"
#include "quillet.h"
#include "safewrite.h"
#include "txttree.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kOIDViewParams[] = {
    {"showheader", SM_VT_BOOLN, 0, "(opt.) include object header info"},
    {"showbody", SM_VT_BOOLN, 0, "(opt.) include object body data"},
    {"showparents", SM_VT_BOOLN, 0, "(opt.) display parent tree (reversed)"},
    {"recurse", SM_VT_BOOLN, 0, "(opt.) display object tree recursively"},
    {"getchildren", SM_VT_BOOLN, 0, "(opt.) display object list (one level)"},
    {"objtype", SM_VT_U16, 0, "(opt.) filter result by object type"},
    {"oid", SM_VT_U32, 0, "(opt.) start search from this OID (default: ROOT)"},
    {"instance", SM_VT_U32, 0, "(opt.) filter by instance on multiple result"},
    {"xmlbody", SM_VT_BOOLN, 0, "(opt.) display object body in XML (default: hexdump)"},
    {"xmloutpfn", SM_VT_STRING, 0, "(opt.) redirect XML output to file"},
    {"bindumppfn", SM_VT_STRING, 0, "(opt.) generate object body binary dump to file"},
    {"smiltimeout", SM_VT_S32, 0, "(opt.) wait in msecs for Data Manager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "(opt.) ping in msecs while timeout, < smiltimeout"},
};
const CmdHelpRecord kOIDViewHelp = {
    "DataObject OID Viewer",
    "When no parameter is specified, a dump of the entire OID tree starting\nfrom root is displayed. By default, "
    "showheader is false; showbody is\nfalse showparents is false; recurse is true; getchildren is false;\nobjtype "
    "is undefined; oid is set to root; and instance is undefined.\nIf showbody is true it overrides recurse.\nThe "
    "order of a display entry has the following format:\nOID, ObjType, Status, ObjSize, ObjFlags, RefreshInt, "
    "PopAlias",
    kOIDViewParams, 13};

#define VIEW_RECURSE 0x02
#define VIEW_GETCHILDREN 0x04
#define VIEW_TYPE 0x08
#define VIEW_OID 0x10
#define VIEW_INSTANCE 0x20
#define VIEW_SHOWHEADER 0x40
#define VIEW_SHOWBODY 0x80
#define VIEW_SHOWPARENTS 0x100
#define VIEW_XMLBODY 0x200

struct ViewState {
    NDXLibrary *pNDX;
    BinObjDumpIO *pDump;
    SMXGBuf *pContent;
    SMXGBuf *pAttributes;
    SafeWriteFile *pXMLFile;
    u32 instance;
    u32 nodeCount;
    u16 type;
    u16 flags;
    CmdControl *pControl;
    const char *dumpPath;
    const char *xmlPath;
    s32 writeFailure;      // -1 once a dump or XML write failed
    std::vector<u32> path; // the OIDs from the walk's start to the node shown, for loops in the answers
};

struct WalkState {
    u32 oid;
    LevelFlags flags;
    u32 depth;
    u16 hasNext;
};

const char *const kStatusNames[] = {"Other", "Unknown", "OK", "NonCritical", "Critical", "NonRecoverable"};
const char *const kRedundancyNames[] = {"Other", "Unknown", "N/A", "Offline", "Full", "Degreded", "Lost"};

bool readBool(s32 n, char **p, const char *name, bool *value) {
    u16 v = 0;
    if (SMNVPUTF8ToTypeValue(n, p, name, 1, &v, sizeof v, SM_VT_BOOLN) != 0)
        return false;
    *value = v != 0;
    return true;
}

bool onPath(const ViewState *v, u32 oid) {
    for (u32 seen : v->path)
        if (seen == oid)
            return true;
    return false;
}

void writeFailed(ViewState *v, const char *path) {
    if (v->writeFailure == 0)
        VnCmdErrf(v->pControl, "Failed to write file: %s\n", path);
    v->writeFailure = -1;
}

void writeXML(ViewState *v, const char *text) {
    if (std::fputs(text, SafeWriteStream(v->pXMLFile)) < 0)
        writeFailed(v, v->xmlPath);
}

// The redundancy summary, or false when the object is too short for it.
bool showRedundancy(CmdControl *c, const void *object, u32 size) {
    if (size < 24)
        return false;
    u8 status = static_cast<const u8 *>(object)[16];
    VnCmdOutf(c, "DataObjRedundancy(%s, %u", status < 7 ? kRedundancyNames[status] : "Undefined", QGetLE16(object, 18));
    const char *name = SMILDOGetByOffsetUTF8Str(object, QGetLE32(object, 20));
    if (name != nullptr)
        VnCmdOutf(c, ", %s", name);
    VnCmdOutf(c, ")\n");
    return true;
}

void showXMLBody(ViewState *v, const void *object, u32 oid, u32 size) {
    CmdControl *c = v->pControl;
    u16 type = QGetLE16(object, 8);
    s32 st = SMXGBufReset(v->pContent, 256);
    if (st == 0)
        st = SMXGBufReset(v->pAttributes, 256);
    if (st == 0)
        st = SMXGBufCatAttribute(v->pAttributes, "objID", &oid, sizeof oid, SM_VT_U32, nullptr);
    if (st == 0)
        st = SMXGBufCatAttribute(v->pAttributes, "objType", &type, sizeof type, SM_VT_U16, nullptr);
    char *ns = st == 0 ? v->pNDX->NDXchangeOIDToONS(oid) : nullptr;
    if (ns != nullptr) {
        st = SMXGBufCatAttribute(v->pAttributes, "namespace", ns, 0, SM_VT_STRING, nullptr);
        v->pNDX->NDXNamespaceFree(ns);
    }
    if (st == 0)
        st = SMXGBufCatBeginNode(v->pContent, "object", v->pAttributes);
    if (st == 0)
        st = v->pNDX->NDXchangeDOHToXML(object, size, nullptr, 0, v->pContent, v->pAttributes);
    if (st == 0)
        st = SMXGBufCatEndNode(v->pContent, "object");
    if (st != 0) {
        VnCmdErrf(c, "ERROR: no XML generated\n");
        return;
    }
    if (v->pXMLFile != nullptr)
        writeXML(v, v->pContent->pStr);
    else
        VnCmdOutf(c, "%s\n", v->pContent->pStr);
}

void showParents(ViewState *v, u32 oid, LevelFlags flags, u32 depth) {
    ObjID id = {oid};
    void *list = SMILListParentOID(&id);
    if (list == nullptr)
        return;
    u32 count = QGetLE32(list, 0);
    v->path.push_back(oid);
    for (u32 i = 0; i < count && !VnCmdIsModuleExiting(); ++i) {
        u32 parent = QGetLE32(list, 4 + 4 * static_cast<size_t>(i));
        bool hasNext = i + 1 < count;
        DisplayTreeConnectors(v->pControl, flags, depth, hasNext);
        VnCmdOutf(v->pControl, "(0x%08X)\n", parent);
        if (!onPath(v, parent)) // a parent already on the chain is drawn, not followed again
            showParents(v, parent, hasNext ? LevelFlagsLevelOn(flags, depth) : LevelFlagsLevelOff(flags, depth),
                        depth + 1);
    }
    v->path.pop_back();
    SMILFreeGeneric(list);
}

// Shows one node: given its object or its OID (exactly one of them).
void DisplayNodeData(CmdControl *c, ViewState *v, const WalkState *w, void *object, u32 oid, bool inSubtree) {
    if ((object == nullptr) == (oid == 0)) {
        VnCmdErrf(c, "ERR: DisplayNodeData program error, exiting\n");
        return;
    }
    void *owned = nullptr;
    if (object == nullptr) {
        ObjID id = {oid};
        object = owned = SMILGetObjByOID(&id);
        if (object == nullptr) {
            VnCmdOutf(c, "ERR: can't get object from OID(%#x)\n", oid);
            return;
        }
    }
    oid = QGetLE32(object, 4);
    u32 size = QGetLE32(object, 0);
    u8 status = static_cast<const u8 *>(object)[10];
    DisplayTreeConnectors(c, w->flags, w->depth, w->hasNext);
    if (oid == 1)
        VnCmdOutf(c, "[ROOT] ");
    else if (oid == 2)
        VnCmdOutf(c, "[Main System Chassis] ");
    else if (w->depth == 0)
        VnCmdOutf(c, "[] ");
    VnCmdOutf(c, "0x%08X, 0x%04X, ", oid, QGetLE16(object, 8));
    if (status < 6)
        VnCmdOutf(c, "%s", kStatusNames[status]);
    else
        VnCmdOutf(c, "%u", status);
    if (v->flags & VIEW_SHOWHEADER) {
        u8 refresh = static_cast<const u8 *>(object)[12] & 0x0F;
        char text[6] = "0";
        if (refresh != 0) {
            size_t at = 0;
            text[at++] = 'T';
            for (int bit = 0; bit < 4; ++bit)
                if (refresh & (1 << bit))
                    text[at++] = static_cast<char>('0' + bit);
            text[at] = '\0';
        }
        ObjID id = {oid};
        char *alias = SMILDOGetCreatorAliasNameByOID(&id);
        VnCmdOutf(c, ", %u, 0x%02X, %s, %s", size, static_cast<const u8 *>(object)[11], text,
                  alias != nullptr ? alias : "?");
        if (alias != nullptr)
            SMILFreeGeneric(alias);
    }
    VnCmdOutf(c, "\n");
    if ((v->flags & VIEW_SHOWPARENTS) && !inSubtree)
        showParents(v, oid, w->hasNext ? LevelFlagsLevelOn(0, w->depth) : 0, w->depth + 1);
    if (v->pDump != nullptr && BinObjDumpIOWrite(v->pDump, "DataObjHeader", QGetLE16(object, 8), object, size) != 0)
        writeFailed(v, v->dumpPath);
    if (v->flags & VIEW_SHOWBODY) {
        const void *sdo = SMILDOGetObjBody(object);
        if ((v->flags & VIEW_XMLBODY) && v->pNDX != nullptr)
            showXMLBody(v, object, oid, size);
        else if (SMSDOBinaryGetSize(sdo, 0) != 0)
            DisplaySDOBinaryObj(c, sdo);
        else if (QGetLE16(object, 8) != 2 || !showRedundancy(c, object, size))
            DisplayHexDump(c, object, size < 16 ? 16 : size);
    }
    ++v->nodeCount;
    if (owned != nullptr)
        SMILFreeGeneric(owned);
}

s32 walkSubtree(CmdControl *c, ViewState *v, const WalkState *w) {
    ObjID id = {w->oid};
    void *list = SMILListChildOID(&id);
    if (list == nullptr)
        return -1;
    u32 count = QGetLE32(list, 0);
    s32 st = 0;
    v->path.push_back(w->oid);
    // An exit signal ends the walk at the next node: a tree whose objects share children can
    // have more paths than anyone would wait for.
    for (u32 i = 0; i < count && !VnCmdIsModuleExiting(); ++i) {
        if (!DTModIsDataManagerReady(0, 0)) {
            st = -1;
            break;
        }
        WalkState child = {QGetLE32(list, 4 + 4 * static_cast<size_t>(i)), w->flags, w->depth + 1,
                           static_cast<u16>(i + 1 < count)};
        DisplayNodeData(c, v, &child, nullptr, child.oid, true);
        if (onPath(v, child.oid)) // a loop in the answers: drawn, not descended
            continue;
        child.flags =
            child.hasNext ? LevelFlagsLevelOn(w->flags, child.depth) : LevelFlagsLevelOff(w->flags, child.depth);
        st = walkSubtree(c, v, &child);
    }
    v->path.pop_back();
    SMILFreeGeneric(list);
    return st;
}

s32 walkChildren(CmdControl *c, ViewState *v, const WalkState *w) {
    DisplayNodeData(c, v, w, nullptr, w->oid, false);
    ObjID id = {w->oid};
    void *list = SMILListChildOID(&id);
    if (list == nullptr)
        return -1;
    u32 count = QGetLE32(list, 0);
    // the children to show: all, or those of the type (and then only the instance-th of them)
    std::vector<void *> shown;
    u32 matches = 0;
    s32 st = 0;
    for (u32 i = 0; i < count && !VnCmdIsModuleExiting(); ++i) {
        if (!DTModIsDataManagerReady(0, 0)) {
            st = -1;
            break;
        }
        u32 oid = QGetLE32(list, 4 + 4 * static_cast<size_t>(i));
        ObjID child = {oid};
        void *object = SMILGetObjByOID(&child);
        if (object == nullptr) {
            VnCmdOutf(c, "ERR: can't get object from OID(%#x)\n", oid);
            continue;
        }
        bool keep = !(v->flags & VIEW_TYPE) || QGetLE16(object, 8) == v->type;
        if (keep && (v->flags & VIEW_TYPE))
            keep = !(v->flags & VIEW_INSTANCE) || ++matches == v->instance;
        if (keep)
            shown.push_back(object);
        else
            SMILFreeGeneric(object);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        WalkState child = {QGetLE32(shown[i], 4), LevelFlagsLevelOn(w->flags, 0), w->depth + 1,
                           static_cast<u16>(i + 1 < shown.size())};
        if (!VnCmdIsModuleExiting())
            DisplayNodeData(c, v, &child, shown[i], 0, false);
        SMILFreeGeneric(shown[i]);
    }
    SMILFreeGeneric(list);
    return st;
}

s32 walkByType(CmdControl *c, ViewState *v, const WalkState *w) {
    VnCmdOutf(c, "[query by type]\n");
    ObjID id = {w->oid};
    void *list = SMILListChildOIDByType(&id, v->type);
    if (list == nullptr)
        return SM_STATUS_DATA_NOT_FOUND;
    u32 count = QGetLE32(list, 0);
    for (u32 i = 0; i < count && !VnCmdIsModuleExiting(); ++i) {
        if (!DTModIsDataManagerReady(0, 0)) {
            SMILFreeGeneric(list);
            return -1;
        }
        if ((v->flags & VIEW_INSTANCE) && i != v->instance)
            continue;
        bool last = (v->flags & VIEW_INSTANCE) || i + 1 == count;
        WalkState entry = {QGetLE32(list, 4 + 4 * static_cast<size_t>(i)), LevelFlagsLevelOn(0, 0), 1,
                           static_cast<u16>(!last)};
        DisplayNodeData(c, v, &entry, nullptr, entry.oid, false);
    }
    SMILFreeGeneric(list);
    return 0;
}

// Releases what the command line holds; the writer's failure to complete the dump counts as a failure.
s32 releaseView(ViewState *v, s32 status) {
    if (v->pXMLFile != nullptr && SafeWriteCommit(v->pXMLFile) != 0 && status == 0)
        status = -1;
    v->pXMLFile = nullptr;
    SMXGBufFree(v->pContent);
    SMXGBufFree(v->pAttributes);
    NDXLibraryFree(v->pNDX);
    if (v->pDump != nullptr && BinObjDumpIOReadWriteClose(v->pDump) != 0)
        writeFailed(v, v->dumpPath);
    v->pDump = nullptr;
    return v->writeFailure != 0 && status == 0 ? -1 : status;
}

} // namespace

s32 CMDOIDView(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kOIDViewHelp, &done);
    if (done)
        return st;
    ViewState v{};
    v.pControl = c;
    v.dumpPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "bindumppfn", 1);
    if (v.dumpPath != nullptr) {
        v.pDump = BinObjDumpIOWriteOpen(v.dumpPath, "quillet.exe");
        if (v.pDump == nullptr) {
            VnCmdErrf(c, "Failed to open file: %s\n", v.dumpPath);
            return -1;
        }
    }
    bool b = false;
    if (readBool(n, p, "showheader", &b) && b)
        v.flags |= VIEW_SHOWHEADER;
    if (readBool(n, p, "showparents", &b) && b)
        v.flags |= VIEW_SHOWPARENTS;
    v.flags |= VIEW_RECURSE;
    WalkState w = {SMIL_OID_ROOT, 0, 0, 0};
    u32 oid = 0;
    if (QReadIdParam(n, p, "oid", &oid, sizeof oid, SM_VT_U32) == 0) {
        w.oid = oid;
        v.flags = static_cast<u16>((v.flags | VIEW_OID) & ~VIEW_RECURSE);
    }
    if (readBool(n, p, "recurse", &b) && b)
        v.flags |= VIEW_RECURSE;
    if (readBool(n, p, "showbody", &b) && b)
        v.flags |= VIEW_SHOWBODY;
    if (readBool(n, p, "xmlbody", &b) && b) {
        v.flags |= VIEW_SHOWBODY | VIEW_XMLBODY;
        v.pNDX = NDXLibraryAlloc();
        if (v.pNDX == nullptr)
            VnCmdOutf(c, "Warning: Unable to load library: %s\n", "libqzeda.so");
    }
    if (readBool(n, p, "getchildren", &b) && b)
        v.flags |= VIEW_GETCHILDREN;
    if (QReadIdParam(n, p, "objtype", &v.type, sizeof v.type, SM_VT_U16) == 0)
        v.flags |= VIEW_TYPE;
    if (SMNVPUTF8ToTypeValue(n, p, "instance", 1, &v.instance, sizeof v.instance, SM_VT_U32) == 0)
        v.flags |= VIEW_INSTANCE;
    if (!DTModWaitForDataManager(c, n, p))
        return releaseView(&v, SM_STATUS_TIMEOUT);
    v.pContent = SMXGBufAlloc(256, 0);
    v.pAttributes = SMXGBufAlloc(256, 0);
    if (v.pContent == nullptr || v.pAttributes == nullptr)
        return releaseView(&v, SM_STATUS_NO_MEMORY);
    v.xmlPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "xmloutpfn", 1);
    if (v.xmlPath != nullptr && (v.flags & VIEW_XMLBODY)) {
        v.pXMLFile = SafeWriteOpen(v.xmlPath, 0);
        if (v.pXMLFile == nullptr) {
            VnCmdErrf(c, "Failed to open file: %s\n", v.xmlPath);
            return releaseView(&v, -1);
        }
        SMXGBufCatBeginNode(v.pContent, "quillet.exe", nullptr);
        writeXML(&v, v.pContent->pStr);
    }
    VnCmdOutf(c, "LEGEND: OID, ObjType, Status, ObjSize, ObjFlags, RefreshInt, PopAlias\n");
    bool recurse = (v.flags & VIEW_RECURSE) != 0, children = (v.flags & VIEW_GETCHILDREN) != 0,
         typed = (v.flags & VIEW_TYPE) != 0;
    if (recurse && !children && typed) {
        st = walkByType(c, &v, &w);
    } else if (recurse && !children) {
        v.flags = static_cast<u16>(v.flags & ~VIEW_SHOWPARENTS);
        DisplayNodeData(c, &v, &w, nullptr, w.oid, true);
        w.flags = LevelFlagsLevelOn(0, 0);
        st = walkSubtree(c, &v, &w);
    } else if (typed || children) {
        v.flags = static_cast<u16>(typed ? v.flags : (v.flags & ~VIEW_RECURSE));
        st = walkChildren(c, &v, &w);
    } else {
        DisplayNodeData(c, &v, &w, nullptr, w.oid, false);
        st = 0;
    }
    VnCmdOutf(c, "Node Count is %u\n", v.nodeCount);
    if (v.pXMLFile != nullptr) {
        SMXGBufReset(v.pContent, 256);
        SMXGBufCatEndNode(v.pContent, "quillet.exe");
        writeXML(&v, v.pContent->pStr);
    }
    return releaseView(&v, st);
}
