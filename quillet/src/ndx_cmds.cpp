// The NDX converter test: every worker thread converts all objects of a binary object dump file into one XML
// document per iteration, checks it against its previous iteration's and times the conversions.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "objdump.h"
#include "quillet.h"
#include "safewrite.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kNDXParams[] = {
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
    {"numthreads", SM_VT_S32, 0, "(opt.) number of threads to run"},
    {"pausemsecs", SM_VT_U32, 0, "(opt.) pause in milliseconds"},
    {"bindumppfn", SM_VT_STRING, 0, "(req) binary dump pathfilename to read"},
    {"ndxmappfn", SM_VT_STRING, 0, "(opt) NDX map pathfilename"},
    {"xmloutpfn", SM_VT_STRING, 0, "(opt) output the result XML into this pathfilename"},
    {"sdoconv", SM_VT_BOOLN, 0, "(opt) convert to SDO first then to XML"},
    {"verbose", SM_VT_BOOLN, 0, "(opt) verbose output if TRUE"},
};
const CmdHelpRecord kNDXHelp = {"NDX API tester",
                                "Range for numiterate [1...-1], default (1), and (-N) indicates infinite\nRange for "
                                "numthreads [1...64], default (1), and (-N) indicates maximum",
                                kNDXParams, 8};

struct NDXTestRecord {
    CmdControl *pControl;
    char **argv;
    s32 argc;
    const char *dumpPath;
    const char *mapPath;
    const char *xmlOutPath;
    NDXLibrary *pNDX;
    std::mutex progressLock;
    ProgressBar progress;
    std::atomic<u64> maxMean;
    std::atomic<s32> status;
    u16 verbose;
    u16 sdoConv;
};

struct NDXThreadContext {
    NDXTestRecord *pTest;
    SMSSUTF8Str previous;
    s32 threadIndex;
    s32 iterationStatus;
};

void progressMark(NDXTestRecord *t, char mark) {
    std::lock_guard<std::mutex> hold(t->progressLock);
    DisplayProgressBar(&t->progress, mark);
}

void raiseMax(std::atomic<u64> *max, u64 value) {
    u64 seen = max->load();
    while (value > seen && !max->compare_exchange_weak(seen, value)) {
    }
}

// Converts every record of the dump into `content` (inside "root"); 0, or -1 after its message. The mean
// conversion time goes to *mean.
s32 convertDump(NDXTestRecord *t, SMXGBuf *content, SMXGBuf *attributes, void *scratch, u64 *mean) {
    CmdControl *c = t->pControl;
    BinObjDumpIO *dump = BinObjDumpIOReadOpen(t->dumpPath, "quillet.exe");
    if (dump == nullptr) {
        VnCmdErrf(c, "Failed to get file dump from: %s, may be corrupt or not present\n", t->dumpPath);
        return -1;
    }
    NDXMapRec map = {t->mapPath, 0};
    u64 total = 0, counted = 0;
    s32 st = SMXGBufCatBeginNode(content, "root", nullptr);
    void *record;
    while (st == 0 && (record = BinObjDumpIORead(dump)) != nullptr) {
        const char *name = BinObjDumpGetObjectName(record);
        const void *data = BinObjDumpGetBinary(record);
        u32 size = BinObjDumpGetBinarySize(record);
        u64 start = SMRefTicksGet();
        if (t->sdoConv) {
            u32 length = 65535;
            t->pNDX->NDXchangeCObjToSDO(data, size, name, &map, scratch, &length); // its result is not used
        }
        SMXGBufReset(attributes, 256);
        s32 conv = t->pNDX->NDXchangeCObjToXML(data, size, name, &map, content, attributes);
        u64 end = SMRefTicksGet();
        SMFreeMem(record);
        if (conv != 0) {
            VnCmdErrf(c, "ERROR: NDXchangeCObjToXML failed status: %ld\n", static_cast<long>(conv));
            st = -1;
            break;
        }
        if (end > start) {
            total += end - start;
            ++counted;
        }
    }
    if (st == 0 && dump->readStatus != 0) { // a damaged record is not the end of the file
        VnCmdErrf(c, "Failed to get file dump from: %s, may be corrupt or not present\n", t->dumpPath);
        st = -1;
    }
    BinObjDumpIOReadWriteClose(dump);
    if (st != 0)
        return st;
    *mean = counted != 0 ? total / counted : 0;
    return SMXGBufCatEndNode(content, "root") == 0 ? 0 : -1;
}

s32 NDXTestIterator(void *data, s32 iteration, s32) {
    auto *ctx = static_cast<NDXThreadContext *>(data);
    NDXTestRecord *t = ctx->pTest;
    CmdControl *c = t->pControl;
    if (t->verbose)
        VnCmdOutf(c, "NDXTestIterator: Enter iteration: 0x%04x tindex: 0x%04x\n", iteration, ctx->threadIndex);
    else
        progressMark(t, t->sdoConv ? '*' : '+');
    SMXGBuf *content = SMXGBufAlloc(256, 0), *attributes = SMXGBufAlloc(256, 0);
    void *scratch = std::malloc(65535);
    u64 mean = 0;
    s32 st;
    if (content == nullptr || attributes == nullptr || scratch == nullptr)
        st = SM_STATUS_NO_MEMORY;
    else
        st = convertDump(t, content, attributes, scratch, &mean);
    if (st == 0) {
        raiseMax(&t->maxMean, mean);
        if (ctx->previous.length != 0) {
            if (ctx->previous.length != content->length) {
                VnCmdErrf(c, "XML result mismatch: previous size: %d current size: %d\n",
                          static_cast<int>(ctx->previous.length), static_cast<int>(content->length));
                st = -1;
            } else if (std::memcmp(ctx->previous.pStr, content->pStr, content->length) != 0) {
                VnCmdErrf(c, "XML result mismatch: previous and current values:\n=======\n%s\n=======\n%s",
                          ctx->previous.pStr, content->pStr);
                st = -1;
            }
        }
    }
    if (st == 0) {
        ctx->previous.length = 0;
        if (ctx->previous.pStr != nullptr)
            ctx->previous.pStr[0] = '\0';
        if (SMSSUTF8StrNCatUTF8Str(&ctx->previous, content->pStr, content->length) == 0)
            st = SM_STATUS_NO_MEMORY;
    }
    if (st == 0 && iteration == 0 && ctx->threadIndex == 0 && t->xmlOutPath != nullptr && *t->xmlOutPath != '\0' &&
        SafeWriteWhole(t->xmlOutPath, content->pStr, content->length, 0) != SAFEWRITE_OK) {
        VnCmdErrf(c, "Failed to open file %s for writing\n", t->xmlOutPath);
        st = -1;
    }
    SMXGBufFree(content);
    SMXGBufFree(attributes);
    std::free(scratch);
    if (t->verbose)
        VnCmdOutf(c, "NDXTestIterator: Exit  iteration: 0x%04x tindex: 0x%04x mean reponse time: %u\n", iteration,
                  ctx->threadIndex, static_cast<u32>(mean));
    else
        progressMark(t, '-');
    ctx->iterationStatus = st;
    return st;
}

s32 NDXTestThread(void *data, s32 index, s32) {
    auto *t = static_cast<NDXTestRecord *>(data);
    CmdControl *c = t->pControl;
    if (t->verbose)
        VnCmdOutf(c, "NDXTestThread: Enter tindex: 0x%04x tid: 0x%08x\n", index, static_cast<u32>(SMThreadGetID()));
    NDXThreadContext ctx{t, {}, index, -1};
    s32 own = 0;
    if (SMSSUTF8StrAlloc(&ctx.previous, 256) == 0) {
        own = -1;
    } else {
        VnCmdFunctionIterator(c, t->argc, t->argv, NDXTestIterator, &ctx, &own, 1, -1, 1);
        if (ctx.iterationStatus != 0)
            own = -1;
    }
    if (own != 0)
        t->status.store(-1); // only ever set to -1
    if (t->verbose)
        VnCmdOutf(c, "NDXTestThread: Exit  tindex: 0x%04x\n", index);
    SMSSUTF8StrFree(&ctx.previous);
    return own;
}

} // namespace

s32 CMDNDXTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kNDXHelp, &done);
    if (done)
        return st;
    auto *t = new (std::nothrow) NDXTestRecord();
    if (t == nullptr)
        return SM_STATUS_NO_MEMORY;
    t->pControl = c;
    t->argv = p;
    t->argc = n;
    t->progress = {stdout, 40, 0};
    t->maxMean.store(0);
    t->status.store(0);
    t->dumpPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "bindumppfn", 1);
    if (t->dumpPath == nullptr) {
        delete t;
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    t->mapPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "ndxmappfn", 1);
    t->xmlOutPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "xmloutpfn", 1);
    if (SMNVPUTF8ToTypeValue(n, p, "verbose", 1, &t->verbose, sizeof t->verbose, SM_VT_BOOLN) != 0)
        t->verbose = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "sdoconv", 1, &t->sdoConv, sizeof t->sdoConv, SM_VT_BOOLN) != 0)
        t->sdoConv = 0;
    t->pNDX = NDXLibraryAlloc();
    if (t->pNDX == nullptr) {
        delete t;
        return SM_STATUS_VNCMD_FAILURE;
    }
    VnCmdOutf(c, "Begin Test\n");
    NThreadCtrl *g = VnCmdNThreadCreate(c, n, p, NDXTestThread, t, &st, 1, 64, 1);
    if (g == nullptr) {
        NDXLibraryFree(t->pNDX);
        delete t;
        return st != 0 ? st : SM_STATUS_VNCMD_FAILURE;
    }
    VnCmdNThreadJoin(g, -1);
    VnCmdNThreadDestroy(g);
    s32 result = st != 0 ? st : t->status.load();
    if (!t->verbose)
        VnCmdOutf(c, "\n");
    if (result == 0)
        VnCmdOutf(c, "End Test: maximum mean response time: %u\n", static_cast<u32>(t->maxMean.load()));
    else
        VnCmdOutf(c, "End Test\n");
    NDXLibraryFree(t->pNDX);
    delete t;
    return result;
}
