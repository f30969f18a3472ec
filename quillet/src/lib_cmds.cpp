// Library load tests: load and bind, bind under three clients, and the service libraries.
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kLibParams[] = {
    {"libPathFileName", SM_VT_STRING, 0, "Library complete PathFileName to be loaded"},
    {"symbolName", SM_VT_STRING, 0, "Known symbol name in the library to be linked into"},
};
const CmdHelpRecord kLibHelp = {
    "Library Load/UnLoad Test",
    "libPathFileName:\n\tComplete path and filename of the library to be tested\n\tfor load/unload "
    "sequence\nsymbolName:\n\tKnown library symbol name to be linked into\n\n\tdefault test parameters will attempt "
    "to load/unload the qzsupt library\n\tdefault test also attempts to link to the SMLibLoad symbol\n",
    kLibParams, 2};
const CmdParamRecord kFLibParams[] = {
    {"librarypfn", SM_VT_STRING, 0, "(req.) The library to test load"},
    {"symbolname", SM_VT_STRING, 0, "(req.) An exported symbol in the library"},
    {"suptautounload", SM_VT_BOOLN, 0, "(opt.) Let SUPT unload the library"},
};
const CmdHelpRecord kFLibHelp = {"SUPT FLib API tester",
                                 "The symbol must have the prototype \"void (__cdecl *PFNTESTVOIDFUNC)(void);\"",
                                 kFLibParams, 3};
const CmdHelpRecord kSvcLibHelp = {"Service Library Test", "None.", nullptr, 0};

const char kDefaultLibrary[] = "libqzsupt.so";

} // namespace

s32 CMDSuptLibTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kLibHelp, &done);
    if (done)
        return st;
    const char *lib = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "libPathFileName", 1);
    if (lib == nullptr)
        lib = kDefaultLibrary;
    const char *symbol = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "symbolName", 1);
    if (symbol == nullptr && std::strcmp(lib, kDefaultLibrary) == 0)
        symbol = "SMLibLoad";
    FTestData t;
    FTestDataInit(&t, c);
    s32 status;
    FTestBeginOutf(&t, "Testing SMLibLoad for libPathFileName: %s", lib);
    void *h = SMLibLoad(lib);
    if (h == nullptr) {
        FTestEndOutf(&t, -1);
        status = -1;
    } else {
        FTestEndOutf(&t, 0);
        s32 link = 0;
        if (symbol != nullptr) {
            FTestBeginOutf(&t, "Testing SMLibLinkToExportFN for symbol: %s in libPathFileName: %s\n", symbol, lib);
            if (SMLibLinkToExportFN(h, symbol) == nullptr) {
                link = -1;
            } else {
                FTestEndOutf(&t, 0);
                FTestBeginOutf(&t, "Testing SMLibUnLinkFromExportFN for symbol: %s in libPathFileName: %s\n", symbol,
                               lib);
                link = SMLibUnLinkFromExportFN(h, symbol);
            }
            FTestEndOutf(&t, link);
        }
        FTestBeginOutf(&t, "Testing SMLibUnLoad for libPathFileName: %s", lib);
        s32 unload = SMLibUnLoad(h);
        FTestEndOutf(&t, unload);
        status = unload != 0 ? unload : link;
    }
    FTestOutf(&t, "Overall Test Status:");
    FTestEndOutf(&t, status);
    return status;
}

// ---- binds under three clients, with a fault handler around the calls ----

namespace {

const char *const kClients[] = {"quillet.exe_FLIBTEST1", "quillet.exe_FLIBTEST2", "quillet.exe_FLIBTEST3"};
typedef void (*PFNTESTVOIDFUNC)(void);

volatile sig_atomic_t gFLibTestFillCounter = 0;
volatile sig_atomic_t gFLibTestFd = 1;
sigjmp_buf gFLibTestJump;

void writeAll(int fd, const char *text, size_t len) {
    while (len > 0) {
        ssize_t w = write(fd, text, len);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        text += w;
        len -= static_cast<size_t>(w);
    }
}

// Completes the open test line with the failure mark, reports the fault, hands the process to the framework's
// exit state and returns to the command, never into the faulting function. Only async-signal-safe calls.
void FLibTestSignalHandler(int sig) {
    if (sig != SIGSEGV)
        return;
    int fd = gFLibTestFd;
    s32 column = gFLibTestFillCounter;
    char dots[80];
    size_t count = column <= 68 ? static_cast<size_t>(69 - column) : 1;
    std::memset(dots, '.', count);
    writeAll(fd, dots, count);
    const char mark[] = "[FAILED]\n";
    writeAll(fd, mark, sizeof mark - 1);
    const char text[] = "FLibTestSignalHandler: error: SIGSEGV, rethrowing SIGINT\n";
    writeAll(fd, text, sizeof text - 1);
    kill(getpid(), SIGINT); // SIGINT is taken by the framework's signal thread only
    siglongjmp(gFLibTestJump, 1);
}

// Calls a bound function with the fault handler installed on an alternate stack; false after a fault.
bool callGuarded(FTestData *t, PFNTESTVOIDFUNC fn) {
    static char altStack[64 * 1024];
    stack_t ss{}, oldSs{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, &oldSs);
    struct sigaction sa {
    }, old{};
    sa.sa_handler = FLibTestSignalHandler;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, &old);
    std::fflush(t->pFile);
    gFLibTestFd = fileno(t->pFile);
    gFLibTestFillCounter = static_cast<sig_atomic_t>(t->column);
    bool ok = true;
    if (sigsetjmp(gFLibTestJump, 1) == 0)
        fn();
    else
        ok = false;
    sigaction(SIGSEGV, &old, nullptr);
    sigaltstack(&oldSs, nullptr);
    if (!ok)
        t->column = 0; // the handler ended the open line
    return ok;
}

} // namespace

s32 CMDSuptFLibTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kFLibHelp, &done);
    if (done)
        return st;
    const char *lib = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "librarypfn", 1);
    const char *symbol = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "symbolname", 1);
    if (lib == nullptr || symbol == nullptr)
        return SM_STATUS_VNCMD_INVALID_PARAM;
    const char *autoText = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "suptautounload", 1);
    bool autoUnload = autoText != nullptr && strcasecmp(autoText, "true") == 0;
    FTestData t;
    FTestDataInit(&t, c);
    PFNTESTVOIDFUNC fns[3] = {};
    bool failed = false;
    bool lineOpen = false; // false once a fault handler has ended the line
    for (int i = 0; i < 3 && !failed; ++i) {
        FTestBeginOutf(&t, "Try%d: load library: %s symbol: %s", i + 1, lib, symbol);
        fns[i] = reinterpret_cast<PFNTESTVOIDFUNC>(SMFLibLinkToExportFN(kClients[i], lib, symbol));
        if (fns[i] == nullptr)
            failed = lineOpen = true;
        else
            FTestEndOutf(&t, 0);
    }
    // calls in reverse order, each client unloaded after its call (client 3 only without the auto-unload)
    for (int i = 2; i >= 0 && !failed; --i) {
        FTestBeginOutf(&t, "Try%d: executing", i + 1);
        if (!callGuarded(&t, fns[i])) {
            failed = true;
            break;
        }
        FTestEndOutf(&t, 0);
        if (i == 0)
            break;
        if (i == 2 && autoUnload) {
            FTestBeginOutf(&t, "Try3: unload skipped! SUPT is expected to autounload");
            FTestEndOutf(&t, 0);
            continue;
        }
        FTestBeginOutf(&t, "Try%d: unloading", i + 1);
        if (SMFLibUnLoad(kClients[i], lib) != 0) {
            failed = lineOpen = true;
            break;
        }
        FTestEndOutf(&t, 0);
    }
    if (failed && lineOpen)
        FTestEndOutf(&t, -1);
    FTestBeginOutf(&t, "Try1: unloading");
    s32 unload = SMFLibUnLoad(kClients[0], lib);
    FTestEndOutf(&t, unload);
    return failed || unload != 0 ? -1 : 0;
}

// ---- service libraries ----

struct SvcLibEntry {
    const char *pName;
    char *pPathFileName;
    char *pAttachName;
    char *pDetachName;
    void *hLib;
    booln (*pfnAttach)(void);
    booln (*pfnDetach)(void);
    booln loaded;
};

SvcLibEntry gSvcLibTable[] = {
    {"pym_ko_datamgr", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"pym_ko_eventmgr", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"pym_ko_snmp", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

namespace {

char *SvcLibTestGetSvcLibPathFileName(const char *name) {
    char file[256];
    if (SMsnprintf(file, sizeof file, "%s%s%s", "lib", name, ".so") >= static_cast<int>(sizeof file))
        return nullptr;
    return SMMakePathFileNameByPIDAndType(34, SM_PATH_TYPE_INST, "lib/harbrook", file);
}

// The library name in upper case followed by the suffix, allocated at its exact length.
char *SvcLibTestGetSvcLibAPIName(const char *name, const char *suffix) {
    size_t nameLen = std::strlen(name), len = nameLen + std::strlen(suffix) + 1;
    char *api = static_cast<char *>(SMAllocMem(len));
    if (api == nullptr)
        return nullptr;
    std::memcpy(api, name, nameLen + 1);
    SMUTF8StrUpperCase(api);
    std::memcpy(api + nameLen, suffix, len - nameLen);
    return api;
}

void SvcLibTestUnLoadSvcLibCfg(SvcLibEntry *e) {
    SMFreeMem(e->pDetachName);
    SMFreeMem(e->pAttachName);
    SMFreeGeneric(e->pPathFileName);
    e->pDetachName = e->pAttachName = e->pPathFileName = nullptr;
}

s32 SvcLibTestLoadSvcLibCfg(CmdControl *c, SvcLibEntry *e) {
    e->pPathFileName = SvcLibTestGetSvcLibPathFileName(e->pName);
    if (e->pPathFileName == nullptr) {
        VnCmdErrf(c, "Failed to get pathfilename for service library: %s\n", e->pName);
        return SM_STATUS_VNCMD_NO_MEMORY;
    }
    VnCmdOutf(c, "PathFileName: %s\n", e->pPathFileName);
    e->pAttachName = SvcLibTestGetSvcLibAPIName(e->pName, "_SMSvcLibAttach");
    if (e->pAttachName == nullptr) {
        VnCmdErrf(c, "Failed to get attach API name for service library: %s\n", e->pName);
        SvcLibTestUnLoadSvcLibCfg(e);
        return SM_STATUS_VNCMD_NO_MEMORY;
    }
    VnCmdOutf(c, "AttachAPIName: %s\n", e->pAttachName);
    e->pDetachName = SvcLibTestGetSvcLibAPIName(e->pName, "_SMSvcLibDetach");
    if (e->pDetachName == nullptr) {
        VnCmdErrf(c, "Failed to get detach API name for service library: %s\n", e->pName);
        SvcLibTestUnLoadSvcLibCfg(e);
        return SM_STATUS_VNCMD_NO_MEMORY;
    }
    VnCmdOutf(c, "DetachAPIName: %s\n", e->pDetachName);
    return 0;
}

s32 SvcLibTestLoadSvcLib(CmdControl *c, SvcLibEntry *e) {
    VnCmdOutf(c, "Loading service library: %s\n", e->pName);
    s32 st = SvcLibTestLoadSvcLibCfg(c, e);
    if (st != 0)
        return st;
    bool ok = false;
    e->hLib = SMLibLoad(e->pPathFileName);
    if (e->hLib == nullptr) {
        VnCmdErrf(c, "SMLibLoad failed for file: %s\n", e->pPathFileName);
    } else {
        e->pfnAttach = reinterpret_cast<booln (*)(void)>(SMLibLinkToExportFN(e->hLib, e->pAttachName));
        if (e->pfnAttach == nullptr) {
            VnCmdErrf(c, "SMLibLinkToExportFN failed for API: %s\n", e->pAttachName);
        } else {
            e->pfnDetach = reinterpret_cast<booln (*)(void)>(SMLibLinkToExportFN(e->hLib, e->pDetachName));
            if (e->pfnDetach == nullptr) {
                VnCmdErrf(c, "SMLibLinkToExportFN failed for API: %s\n", e->pDetachName);
                SMLibUnLinkFromExportFN(e->hLib, e->pAttachName);
            } else if (!e->pfnAttach()) {
                VnCmdErrf(c, "Attach API failed for service library: %s\n", e->pName);
                SMLibUnLinkFromExportFN(e->hLib, e->pDetachName);
                SMLibUnLinkFromExportFN(e->hLib, e->pAttachName);
            } else {
                ok = true;
            }
        }
    }
    if (!ok) {
        if (e->hLib != nullptr)
            SMLibUnLoad(e->hLib);
        e->hLib = nullptr;
        e->pfnAttach = e->pfnDetach = nullptr;
        SvcLibTestUnLoadSvcLibCfg(e);
        return -1;
    }
    e->loaded = 1;
    VnCmdOutf(c, "Loaded service library: %s\n", e->pName);
    return 0;
}

void SvcLibTestUnLoadSvcLib(CmdControl *c, SvcLibEntry *e) {
    if (!e->loaded)
        return;
    VnCmdOutf(c, "Unloading service library: %s\n", e->pName);
    if (!e->pfnDetach())
        VnCmdErrf(c, "Detach API failed for service library: %s\n", e->pName);
    e->pfnAttach = e->pfnDetach = nullptr;
    SMLibUnLinkFromExportFN(e->hLib, e->pAttachName);
    SMLibUnLinkFromExportFN(e->hLib, e->pDetachName);
    SMLibUnLoad(e->hLib);
    e->hLib = nullptr;
    SvcLibTestUnLoadSvcLibCfg(e);
    e->loaded = 0;
    VnCmdOutf(c, "Unloaded service library: %s\n", e->pName);
}

} // namespace

s32 CMDSvcLibTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kSvcLibHelp, &done);
    if (done)
        return st;
    const size_t rows = sizeof gSvcLibTable / sizeof gSvcLibTable[0];
    size_t loaded = 0;
    for (size_t i = 0; i < rows; ++i)
        if (SvcLibTestLoadSvcLib(c, &gSvcLibTable[i]) == 0)
            ++loaded;
    if (loaded == 0) {
        VnCmdOutf(c, "Failed to load any service libraries\n");
        return -1;
    }
    VnCmdOutf(c, "\nPress Ctrl-C to unload service libraries and terminate...\n\n");
    while (!VnCmdIsModuleExiting())
        VnCmdModExitListenerWait();
    for (size_t i = rows; i-- > 0;)
        SvcLibTestUnLoadSvcLib(c, &gSvcLibTable[i]);
    return 0;
}
