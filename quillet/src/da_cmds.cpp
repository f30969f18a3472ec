// Data-accessor binding and the command-driven accessor test: one command sent from a group of worker
// threads, each repeating it, with the shortest and longest response times.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "da.h"
#include "quillet.h"
#include "safewrite.h"

namespace {

const CmdParamRecord kDATestParams[] = {
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
    {"numthreads", SM_VT_S32, 0, "(opt.) number of threads to run"},
    {"pausemsecs", SM_VT_U32, 0, "(opt.) pause in milliseconds"},
    {"verbose", SM_VT_U32, 0, "(opt.) verbose level; default=1"},
    {"libpath", SM_VT_STRING, 0, "(opt.) path prefix to DA binary"},
    {"daname", SM_VT_STRING, 0, "(req.) name of the DA; example \"qzeda\""},
    {"zqacmd", SM_VT_STRING, 0, "(req.) the DA command name; example \"getsummary\""},
    {"daoutpfn", SM_VT_STRING, 0, "(opt.) file to redirect XML result"},
    {"daoutpfna", SM_VT_STRING, 0, "(opt.) file to redirect (append) XML result"},
    {"[NVP]*", 255, 0, "DA name-value pairs; example \"details=true ...\""},
};
const CmdHelpRecord kDATestHelp = {
    "Command (CMD) driven Data Accessor (DA) tester",
    "Range for numiterate [1...-1], default (1), and (-N) indicates infinite\nRange for numthreads [1...64], "
    "default (1), and (-N) indicates maximum.\nVerbose level: 1=minimal 2=busy 3=verybusy 4=maximum.",
    kDATestParams, 10};

#define DA_VERBOSE_BUSY 0x700
#define DA_VERBOSE_MAX 0xF00

struct DATestObj {
    CmdControl *pControl;
    const char *daName;
    const char *command;
    const char *libPath;
    const char *outPath;
    const char *outMode;
    std::vector<char *> argv;
    std::vector<std::string> extra; // the two user pairs
    s32 iterArgc;
    char **iterArgv;
    DAPluginImports imports;
    std::atomic<s64> lowTime;
    std::atomic<s64> highTime;
    s32 argc;
    std::atomic<s32> status;
    u32 verbosity;
};

struct DATestContext {
    u64 threadId;
    DATestObj *pTest;
    s32 index;
};

void *asPointer(u64 id) {
    return reinterpret_cast<void *>(static_cast<uintptr_t>(id));
}

char *copyOf(const std::string &text) {
    char *p = static_cast<char *>(SMAllocMem(text.size() + 1));
    if (p != nullptr)
        std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

void lowerTo(std::atomic<s64> *word, s64 v) {
    s64 seen = word->load();
    while (v < seen && !word->compare_exchange_weak(seen, v)) {
    }
}

void raiseTo(std::atomic<s64> *word, s64 v) {
    s64 seen = word->load();
    while (v > seen && !word->compare_exchange_weak(seen, v)) {
    }
}

// The XML result: in mode "a" appended to what the file holds (rewritten whole through the safe-write routine).
bool writeResult(const DATestObj *t, const std::string &text) {
    std::string whole;
    struct stat st;
    if (std::strcmp(t->outMode, "a") == 0 && lstat(t->outPath, &st) == 0 && S_ISREG(st.st_mode)) {
        FILE *old = std::fopen(t->outPath, "rb");
        if (old == nullptr)
            return false;
        char buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, old)) > 0)
            whole.append(buf, got);
        std::fclose(old);
    }
    whole += text;
    return SafeWriteWhole(t->outPath, whole.data(), whole.size(), 0) == SAFEWRITE_OK;
}

s32 DATest(void *data, s32 iteration, s32 count) {
    auto *ctx = static_cast<DATestContext *>(data);
    DATestObj *t = ctx->pTest;
    CmdControl *c = t->pControl;
    bool max = (t->verbosity & DA_VERBOSE_MAX) == DA_VERBOSE_MAX;
    if (count > 1 && max)
        VnCmdOutf(c, "DATest: enter iteration: %d id: %p\n", iteration, asPointer(ctx->threadId));
    u64 start = SMRefTicksGet();
    if ((t->verbosity & DA_VERBOSE_BUSY) == DA_VERBOSE_BUSY) {
        VnCmdOutf(c, "DATest: numNVP: %d\n", t->argc);
        for (s32 i = 0; i < t->argc; ++i)
            VnCmdOutf(c, "DATest: ppCmdArgv[%d] %s\n", i, t->argv[static_cast<size_t>(i)]);
    }
    char *xml = t->imports.sendCmd(t->argc, t->argv.data());
    if (xml == nullptr) {
        VnCmdOutf(c, "DATest: failed iteration: %d id: %p status: %d\n", iteration, asPointer(ctx->threadId), -1);
        return -1;
    }
    s64 elapsed = SMRefTicksDiffCheckTimer(start);
    raiseTo(&t->highTime, elapsed);
    lowerTo(&t->lowTime, elapsed);
    if (iteration == 0 && ctx->index == 0) {
        std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + "<" + t->imports.name + ">" +
                           xml + "</" + t->imports.name + ">\n";
        if (t->outPath == nullptr)
            VnCmdOutf(c, "%s", text.c_str());
        else if (!writeResult(t, text))
            VnCmdOutf(c, "failed to open file: %s\n", t->outPath);
    }
    t->imports.freeData(xml);
    if (count > 1 && max)
        VnCmdOutf(c, "DATest: exit iteration: %d id: %p status: %d\n", iteration, asPointer(ctx->threadId), 0);
    return 0;
}

s32 DATestThread(void *data, s32 index, s32 count) {
    auto *t = static_cast<DATestObj *>(data);
    DATestContext ctx = {SMThreadGetID(), t, index};
    if (count > 1)
        VnCmdOutf(t->pControl, "DATestThread: enter thread: %d id: %p\n", index, asPointer(ctx.threadId));
    s32 own = 0;
    VnCmdFunctionIterator(t->pControl, t->iterArgc, t->iterArgv, DATest, &ctx, &own, 1, -1, 1);
    s32 shown = QTestFoldStatus(&t->status, own);
    if (count > 1)
        VnCmdOutf(t->pControl, "DATestThread: exit thread: %d id: %p status: %d\n", index, asPointer(ctx.threadId),
                  shown);
    return shown;
}

} // namespace

s32 DAPluginImportsAlloc(DAPluginImports *imports, const char *libPath, const char *name) {
    if (imports == nullptr || name == nullptr)
        return 0;
    std::memset(imports, 0, sizeof *imports);
    char *lower = SMUTF8Strdup(name);
    if (lower == nullptr)
        return 0;
    SMUTF8StrLowerCase(lower);
    std::string file =
        libPath != nullptr ? std::string(libPath) + '/' + "lib" + lower + ".so" : std::string("lib") + lower + ".so";
    imports->library = SMLibLoad(file.c_str());
    if (imports->library == nullptr) {
        SMFreeMem(lower);
        return 0;
    }
    imports->name = lower;
    imports->sendCmdSymbol = copyOf(std::string(lower) + "_sendCmd");
    imports->freeDataSymbol = copyOf(std::string(lower) + "_freeData");
    imports->destroySymbol = copyOf(std::string(lower) + "_destroy");
    if (imports->sendCmdSymbol != nullptr)
        imports->sendCmd = reinterpret_cast<DASendCmdFn>(SMLibLinkToExportFN(imports->library, imports->sendCmdSymbol));
    if (imports->freeDataSymbol != nullptr)
        imports->freeData =
            reinterpret_cast<DAFreeDataFn>(SMLibLinkToExportFN(imports->library, imports->freeDataSymbol));
    if (imports->destroySymbol != nullptr)
        imports->destroy = reinterpret_cast<DADestroyFn>(SMLibLinkToExportFN(imports->library, imports->destroySymbol));
    if (imports->sendCmd == nullptr || imports->freeData == nullptr) {
        DAPluginImportsFree(imports);
        return 0;
    }
    return 1;
}

void DAPluginImportsFree(DAPluginImports *imports) {
    if (imports == nullptr)
        return;
    struct Bound {
        void **fn;
        char **symbol;
    } bound[] = {{reinterpret_cast<void **>(&imports->destroy), &imports->destroySymbol},
                 {reinterpret_cast<void **>(&imports->freeData), &imports->freeDataSymbol},
                 {reinterpret_cast<void **>(&imports->sendCmd), &imports->sendCmdSymbol}};
    for (Bound &b : bound) {
        if (*b.fn != nullptr)
            SMLibUnLinkFromExportFN(imports->library, *b.symbol);
        *b.fn = nullptr;
        SMFreeMem(*b.symbol);
        *b.symbol = nullptr;
    }
    SMFreeMem(imports->name);
    imports->name = nullptr;
    if (imports->library != nullptr)
        SMLibUnLoad(imports->library);
    imports->library = nullptr;
}

s32 CMDDATest(CmdControl *c, s32 n, char **p) {
    if (VnCmdPrintHelpCmdParamList(c, &kDATestHelp))
        return 0;
    auto *t = new (std::nothrow) DATestObj();
    if (t == nullptr)
        return SM_STATUS_NO_MEMORY;
    t->pControl = c;
    s32 level = 1;
    if (SMNVPUTF8ToTypeValue(n, p, "verbose", 1, &level, sizeof level, SM_VT_S32) != 0)
        level = 1;
    t->verbosity = 0x100 | (level == 2 ? 0x200u : level == 3 ? 0x600u : level == 4 ? 0xE00u : 0u);
    t->libPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "libpath", 1);
    t->outPath = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "daoutpfn", 1);
    t->outMode = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "daoutpfna", 1) != nullptr ? "a" : "w";
    t->daName = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "daname", 1);
    t->command = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "zqacmd", 1);
    if (t->daName == nullptr || t->command == nullptr) {
        delete t;
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    // the command's parameters in their order, then the two user pairs
    for (s32 i = 0; i < n; ++i)
        t->argv.push_back(p[i]);
    t->extra = {"zqausrinfo=quillet_datest", "zqausrmask=7"};
    for (std::string &e : t->extra)
        t->argv.push_back(e.data());
    t->argc = static_cast<s32>(t->argv.size());
    t->argv.push_back(nullptr);
    t->iterArgc = n;
    t->iterArgv = p;
    if (!DAPluginImportsAlloc(&t->imports, t->libPath, t->daName)) {
        delete t;
        return SM_STATUS_VNCMD_FAILURE;
    }
    t->status.store(0);
    t->lowTime.store(INT64_MAX);
    t->highTime.store(0);
    s32 st = 0;
    NThreadCtrl *g = VnCmdNThreadCreate(c, n, p, DATestThread, t, &st, 1, 64, 1);
    if (g == nullptr || st != 0) {
        VnCmdErrf(c, "Failed to create thread\n");
        if (g != nullptr)
            VnCmdNThreadDestroy(g);
        DAPluginImportsFree(&t->imports);
        delete t;
        return SM_STATUS_VNCMD_FAILURE;
    }
    VnCmdNThreadJoin(g, 60000);
    VnCmdNThreadDestroy(g);
    s32 status = t->status.load();
    VnCmdOutf(c, "LowResponseTime: %f secs\nHighResponseTime: %f secs\nStatus: %d\n",
              static_cast<double>(t->lowTime.load()) / 1000, static_cast<double>(t->highTime.load()) / 1000, status);
    DAPluginImportsFree(&t->imports);
    delete t;
    return status == 0 ? 0 : SM_STATUS_VNCMD_FAILURE;
}
