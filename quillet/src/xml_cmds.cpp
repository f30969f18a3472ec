// XML buffer and XML log tests.
#include <cstring>

#include "quillet.h"
#include "qzsmil.h"
#include "vncmd_util.h"

namespace {

const CmdHelpRecord kXMLBufHelp = {"Basal tests for QZSUPT XML Buffer API", nullptr, nullptr, 0};
const CmdParamRecord kXMLLogParams[] = {
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
    {"poid", SM_VT_U32, 0, "the parent oid, defaults to ROOT"},
};
const CmdHelpRecord kXMLLogHelp = {"XML logging API test",
                                   "Range for numiterate [1...-1], default (1), and (-N) indicates infinite",
                                   kXMLLogParams, 2};
const char XMLLogTestUserInfo[] = "quillet";

void InitSMXGValOpts(SMXGValOpts *opts) {
    opts->flags = 0;
    opts->format = 0;
}

u32 readLE32(const void *p) {
    const u8 *b = static_cast<const u8 *>(p);
    return static_cast<u32>(b[0]) | static_cast<u32>(b[1]) << 8 | static_cast<u32>(b[2]) << 16 |
           static_cast<u32>(b[3]) << 24;
}

struct XMLLogData {
    CmdControl *pControl;
    const u8 *children;
};

s32 XMLLogTestIterator(void *data, s32, s32) {
    auto *d = static_cast<XMLLogData *>(data);
    VnCmdOutf(d->pControl, ".");
    u32 count = readLE32(d->children);
    for (u32 i = 0; i < count; ++i) {
        ObjID oid{readLE32(d->children + 4 + 4 * static_cast<size_t>(i))};
        void *obj = SMILGetObjByOID(&oid);
        if (obj == nullptr) {
            VnCmdErrf(d->pControl, "Error: failed to get object for oid: %u\n", oid.ObjIDUnion);
            return SM_STATUS_DATA_NOT_FOUND;
        }
        u32 size = readLE32(obj), id = readLE32(static_cast<u8 *>(obj) + 4);
        char text[256];
        SMsnprintf(text, sizeof text, "OID(0x%08X)", id);
        s32 st = SMAppendToXMLLog("xlogtst.xml", 12, 1, id, XMLLogTestUserInfo, text, text, 0, obj, size, 0x8000);
        SMILFreeGeneric(obj);
        if (st != 0)
            return st;
    }
    return 0;
}

} // namespace

s32 CMDSuptXMLBufTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kXMLBufHelp, &done);
    if (done)
        return st;
    FTestData t;
    FTestDataInit(&t, c);
    SMXGValOpts opts;
    InitSMXGValOpts(&opts);
    opts.format = 3;
    SMXGBuf *a = nullptr, *b = nullptr;
    s32 status = 0;
    auto group = [&](const char *title, auto body) {
        if (status != 0)
            return;
        FTestBeginOutf(&t, "%s", title);
        status = body();
        FTestEndOutf(&t, status);
    };
    const u32 u32Value = 320;
    const s32 s32Value = -320;
    group("Testing SMXGBufAlloc", [&] { return (a = SMXGBufAlloc(64, 1)) != nullptr ? 0 : -1; });
    group("Testing SMXGBufCatAttribute", [&] {
        if ((b = SMXGBufAlloc(64, 0)) == nullptr)
            return -1;
        return SMXGBufCatAttribute(b, "type", "u32", 0, SM_VT_STRING, nullptr);
    });
    group("Testing SMXGBufCatBeginNode", [&] {
        s32 r = SMXGBufCatBeginNode(a, "TESTING", nullptr);
        return r != 0 ? r : SMXGBufCatBeginNode(a, "u32Test", b);
    });
    group("Testing SMXGBufCatNodeValue", [&] { return SMXGBufCatNodeValue(a, &u32Value, 4, SM_VT_U32, 0); });
    group("Testing SMXGBufCatEndNode", [&] { return SMXGBufCatEndNode(a, "u32Test"); });
    group("Testing SMXGBufFree", [&] {
        SMXGBufFree(b);
        b = nullptr;
        return 0;
    });
    group("Testing SMXGBufCatAttribute", [&] {
        if ((b = SMXGBufAlloc(64, 0)) == nullptr)
            return -1;
        s32 r = SMXGBufCatAttribute(b, "displayName", "You're Friend", 0, SM_VT_STRING, &opts);
        return r != 0 ? r : SMXGBufCatAttribute(b, "type", "s32", 0, SM_VT_STRING, nullptr);
    });
    group("Testing SMXGBufCatNode", [&] { return SMXGBufCatNode(a, "s32Test", b, &s32Value, 4, SM_VT_S32, 0); });
    group("Testing SMXGBufCatEmptyNode", [&] {
        s32 r = SMXGBufCatEmptyNode(a, "EmptyNodeTest", nullptr);
        return r != 0 ? r : SMXGBufCatEndNode(a, "TESTING");
    });
    if (status == 0) {
        FTestBeginOutf(&t, "%s", "");
        VnCmdOutf(c, "Result XML:\n%s\n", a->pStr);
        FTestEndOutf(&t, 0);
    }
    SMXGBufFree(b);
    SMXGBufFree(a);
    return status;
}

s32 CMDSuptXMLLogTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kXMLLogHelp, &done);
    if (done)
        return st;
    VnCmdOutf(c, "XML Log API test begin\n");
    u32 poid = SMIL_OID_ROOT;
    if (SMNVPUTF8ToTypeValue(n, p, "poid", 1, &poid, sizeof poid, SM_VT_U32) != 0 &&
        SMNVPUTF8ToTypeValue(n, p, "poid", 1, &poid, sizeof poid, SM_VT_U32 | SM_VT_MOD_HEX) != 0)
        poid = SMIL_OID_ROOT;
    ObjID parent{poid};
    void *children = SMILListChildOID(&parent);
    s32 status;
    if (children == nullptr) {
        VnCmdErrf(c, "Error: failed to get child objects for oid: %u\n", poid);
        status = SM_STATUS_DATA_NOT_FOUND;
    } else {
        XMLLogData d{c, static_cast<const u8 *>(children)};
        status = 0;
        VnCmdFunctionIterator(c, n, p, XMLLogTestIterator, &d, &status, 1, -1, 1);
        SMILFreeGeneric(children);
        if (status == 0) {
            VnCmdOutf(c, "\nXML Log API test success\n");
            return 0;
        }
    }
    VnCmdErrf(c, "\nXML Log API test failed status: %d\n", status);
    return status;
}
