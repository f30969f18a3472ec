// Data-manager request tests: timed reads of one object, a multi-threaded consistency walk of the whole
// object tree, and a request followed by a segmentation fault.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qzsmil.h"
#include "quillet.h"
#include "txttree.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kTimingParams[] = {
    {"oid", SM_VT_U32, 0, "target OID"},
    {"numreqs", SM_VT_U32, 0, "number of requests"},
    {"smiltimeout", SM_VT_S32, 0, "wait in millisecs for DataManager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "ping in millisecs while timeout < smiltimeout"},
};
const CmdHelpRecord kTimingHelp = {"SMIL Get Object Timing Test", "None.", kTimingParams, 4};
const CmdParamRecord kStressParams[] = {
    {"smiltimeout", SM_VT_S32, 0, "wait in millisecs for DataManager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "ping in millisecs while timeout, < smiltimeout"},
    {"verbose", SM_VT_BOOLN, 0, "turn on verbose display, default is FALSE"},
    {"numthreads", SM_VT_S32, 0, "(opt.) number of threads to run"},
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
};
const CmdHelpRecord kStressHelp = {
    "Data Manager Request Stress Tester",
    "Range for numthreads [1...64], default (1)\nRange for numiterate [1...-1], default (1), and (-1) indicates "
    "infinite",
    kStressParams, 5};
const CmdParamRecord kSegFaultParams[] = {
    {"smiltimeout", SM_VT_S32, 0, "wait in millisecs for Data Manager, -1 for infinite"},
    {"smilping", SM_VT_S32, 0, "ping in millisecs while Data Manager wait time < smiltimeout"},
};
const CmdHelpRecord kSegFaultHelp = {"Data Manager Request with Segmentation Fault",
                                     "Generate segmentation fault after performing SMIL request", kSegFaultParams, 2};

#define PROGRESS_WIDTH 40

struct ReqStressState {
    CmdControl *pControl;
    s32 smilTimeout;
    s32 smilPing;
    std::atomic<u16> progress;
    u16 verbose;
};

struct ReqStressContext {
    CmdControl *pControl;
    char **params;
    s32 count;
    std::atomic<s32> status; // -1 until the group starts
    ReqStressState *pState;
    u32 startOID;
};

struct ReqStressThreadArg {
    ReqStressContext *pContext;
    s32 thread;
};

void timeoutAndPing(s32 n, char **p, s32 *timeout, s32 *ping) {
    *timeout = *ping = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "smiltimeout", 1, timeout, sizeof *timeout, SM_VT_S32) != 0)
        *timeout = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "smilping", 1, ping, sizeof *ping, SM_VT_S32) != 0)
        *ping = 0;
}

bool onStdout(const CmdControl *c) {
    return c->pOutStream == stdout || (c->pOutStream == nullptr);
}

} // namespace

void ReqLOutf(ReqStressState *s, u32 depth, const char *format, ...) __attribute__((format(printf, 3, 4)));
void ReqLErrf(ReqStressState *s, u32 depth, const char *format, ...) __attribute__((format(printf, 3, 4)));

void ReqLOutf(ReqStressState *s, u32 depth, const char *format, ...) {
    CmdControl *c = s->pControl;
    if (s->verbose) {
        char text[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        VnCmdOutf(c, "%s%s", std::string(depth, '-').c_str(), text);
        return;
    }
    if (!onStdout(c))
        return;
    u16 seen = s->progress.fetch_add(1);
    if (seen > 0 && seen % PROGRESS_WIDTH == 0) {
        std::string back(PROGRESS_WIDTH + 1, '\b'), blank(PROGRESS_WIDTH + 1, ' ');
        VnCmdOutf(c, "%s%s%s", back.c_str(), blank.c_str(), back.c_str());
    }
    VnCmdOutf(c, "#");
}

void ReqLErrf(ReqStressState *s, u32, const char *format, ...) {
    CmdControl *c = s->pControl;
    if (!s->verbose && onStdout(c))
        VnCmdOutf(c, "\n");
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    VnCmdErrf(c, "%s", text);
}

namespace {

// Holds one answer of the data-manager client and releases it at the end of its scope.
struct Held {
    void *p = nullptr;
    Held() = default;
    explicit Held(void *q) : p(q) {}
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held() {
        if (p != nullptr)
            SMILFreeGeneric(p);
    }
    u32 count() const { return QGetLE32(p, 0); }
    u32 at(u32 i) const { return QGetLE32(p, 4 + 4 * static_cast<size_t>(i)); }
    bool contains(u32 oid) const {
        for (u32 i = 0; i < count(); ++i)
            if (at(i) == oid)
                return true;
        return false;
    }
};

// The checks of one child list answer about a ROOT parent: 0, or -1 after the message.
s32 checkRootParentList(ReqStressState *s, u32 depth, const char *call, u32 parent, u32 oid, const Held &list) {
    if (list.p == nullptr) {
        ReqLErrf(s, depth, "%s parent(0x%08X) returned NULL for OID(0x%08X)\n", call, parent, oid);
        return -1;
    }
    if (list.count() == 0) {
        ReqLErrf(s, depth, "%s parent(0x%08X) list is empty for OID(0x%08X)\n", call, parent, oid);
        return -1;
    }
    if (!list.contains(oid)) {
        ReqLErrf(s, depth, "%s parent(0x%08X) list does not contain OID(0x%08X)\n", call, parent, oid);
        return -1;
    }
    return 0;
}

// The checks of an object whose OID has a non-zero top byte: ROOT parents, pass-through and set refused.
s32 checkTopByteObject(ReqStressState *s, u32 depth, u32 oid, u16 type) {
    ObjID id = {oid};
    ReqLOutf(s, depth, "Verifying parents of ROOT type\n");
    Held parents(SMILListParentOIDByType(&id, 1));
    if (parents.p == nullptr) {
        ReqLErrf(s, depth, "SMILListParentOIDByType returned NULL for OID(0x%08X)\n", oid);
        return -1;
    }
    if (parents.count() == 0) {
        ReqLErrf(s, depth, "SMILListParentOIDByType list is empty for OID(0x%08X)\n", oid);
        return -1;
    }
    for (u32 i = 0; i < parents.count(); ++i)
        if (parents.at(i) != SMIL_OID_ROOT) {
            ReqLErrf(s, depth, "SMILListParentOIDByType entry(0x%08X) is not ROOT for OID(0x%08X)\n", parents.at(i),
                     oid);
            return -1;
        }
    // each ROOT parent lists the object among its children of the object's type, by status and by type
    struct Query {
        const char *progress;
        const char *call;
        bool byStatus;
    } queries[] = {{"Verifying ROOT parents query by objtype and status\n", "SMILListChildOIDByStatus", true},
                   {"Verifying ROOT parents query by objtype only\n", "SMILListChildOIDByType", false}};
    for (const Query &q : queries) {
        ReqLOutf(s, depth, "%s", q.progress);
        for (u32 i = 0; i < parents.count(); ++i) {
            if (VnCmdIsModuleExiting())
                return 0;
            ObjID parent = {parents.at(i)};
            Held list(q.byStatus ? SMILListChildOIDByStatus(&parent, type, 1, 0)
                                 : SMILListChildOIDByType(&parent, type));
            if (checkRootParentList(s, depth, q.call, parent.ObjIDUnion, oid, list) != 0)
                return -1;
        }
    }
    u8 request[8] = {};
    for (int i = 0; i < 4; ++i)
        request[i] = static_cast<u8>(oid >> (8 * i));
    ReqLOutf(s, depth, "Performing pass thru test\n");
    u32 size = 0;
    s32 st = SMILPassThruObjByReq(request, sizeof request, nullptr, 0, &size);
    if (st == 0 || size != 0) {
        ReqLErrf(s, depth, "SMILPassThruObjByReq size(%u) stat(%d) test failed for OID(0x%08X)\n", size, st, oid);
        return -1;
    }
    ReqLOutf(s, depth, "Performing invalid set test\n");
    st = SMILSetObjByReq(request, sizeof request);
    if (st == 0) {
        ReqLErrf(s, depth, "SMILSetObjByReq stat (%d) test failed for OID(0x%08X)\n", st, oid);
        return -1;
    }
    return 0;
}

// The tree check of one object and, recursively, of its children. `path` holds the OIDs from the start.
s32 DMReqStressTest(ReqStressState *s, u32 oid, u32 depth, std::vector<u32> &path) {
    if (VnCmdIsModuleExiting())
        return 0;
    if (!DTModIsDataManagerReady(s->smilTimeout, s->smilPing)) {
        VnCmdErrf(s->pControl, "Failed to connect to Data Manager, try later\n");
        return SM_STATUS_TIMEOUT;
    }
    if (oid == 0) {
        ReqLErrf(s, depth, "Invalid OID(0x%08X) encountered\n", oid);
        return -1;
    }
    for (u32 seen : path)
        if (seen == oid) { // a loop in the data manager's answers
            ReqLErrf(s, depth, "OID(0x%08X) is its own ancestor\n", oid);
            return -1;
        }
    ReqLOutf(s, depth, "Processing object from OID(0x%08X)\n", oid);
    ObjID id = {oid};
    Held object(SMILGetObjByOID(&id));
    if (object.p == nullptr) {
        ReqLErrf(s, depth, "SMILGetObjByOID returned NULL on OID(0x%08X)\n", oid);
        return -1;
    }
    if (QGetLE32(object.p, 0) <= 15) {
        ReqLErrf(s, depth, "SMILGetObjByOID obj size smaller than MIN for OID(0x%08X)\n", oid);
        return -1;
    }
    ReqLOutf(s, depth, "Verifying populator name for given OID\n");
    Held alias(SMILDOGetCreatorAliasNameByOID(&id));
    if (alias.p == nullptr) {
        ReqLErrf(s, depth, "Cannot get populator name for OID(0x%08X)\n", oid);
        return -1;
    }
    ReqLOutf(s, depth, "populator name(%s)\n", static_cast<const char *>(alias.p));
    if ((oid >> 24) != 0 && checkTopByteObject(s, depth, oid, QGetLE16(object.p, 8)) != 0)
        return -1;
    ReqLOutf(s, depth, "Checking that each child of curOID has its parent the curOID\n");
    Held children(SMILListChildOID(&id));
    if (children.p == nullptr) {
        ReqLErrf(s, depth, "SMILListChildOID returned NULL for OID(0x%08X)\n", oid);
        return -1;
    }
    if (children.count() == 0)
        return 0;
    for (u32 i = 0; i < children.count(); ++i) {
        if (VnCmdIsModuleExiting())
            return 0;
        ObjID child = {children.at(i)};
        Held parents(SMILListParentOID(&child));
        const char *fault = parents.p == nullptr   ? "SMILListParentOID returned NULL on child(0x%08X) of OID(0x%08X)\n"
                            : parents.count() == 0 ? "SMILListParentOID list is empty on child(0x%08X) of OID(0x%08X)\n"
                            : !parents.contains(oid)
                                ? "SMILListParentOID current OID is not a parent of child(0x%08X) of "
                                  "OID(0x%08X)\n"
                                : nullptr;
        if (fault != nullptr) {
            ReqLErrf(s, depth, fault, child.ObjIDUnion, oid);
            return -1;
        }
    }
    ReqLOutf(s, depth, "Now recursing through children of curOID\n");
    path.push_back(oid);
    s32 result = 0;
    for (u32 i = 0; i < children.count() && result == 0; ++i)
        if (DMReqStressTest(s, children.at(i), depth + 1, path) != 0)
            result = -1;
    path.pop_back();
    return result;
}

s32 DMReqStressTestIteration(void *data, s32 iteration, s32 count) {
    auto *arg = static_cast<ReqStressThreadArg *>(data);
    CmdControl *c = arg->pContext->pControl;
    VnCmdOutf(c, "DMReqStressTestIteration: entry iteration: %d of %d, thread %d\n", iteration, count, arg->thread);
    std::vector<u32> path;
    s32 st = DMReqStressTest(arg->pContext->pState, arg->pContext->startOID, 1, path);
    VnCmdOutf(c, "DMReqStressTestIteration: exit iteration: %d of %d, thread %d\n", iteration, count, arg->thread);
    return st;
}

s32 DMReqStressTestThread(void *data, s32 index, s32 count) {
    auto *ctx = static_cast<ReqStressContext *>(data);
    VnCmdOutf(ctx->pControl, "DMReqStressTestThread: entry thread: %d of %d\n", index, count);
    ReqStressThreadArg arg = {ctx, index};
    s32 own = 0;
    VnCmdFunctionIterator(ctx->pControl, ctx->count, ctx->params, DMReqStressTestIteration, &arg, &own, 1, -1, 1);
    s32 shown = QTestFoldStatus(&ctx->status, own);
    VnCmdOutf(ctx->pControl, "DMReqStressTestThread: exit thread: %d of %d\n", index, count);
    return shown;
}

s32 runStressTest(CmdControl *c, s32 n, char **p, ReqStressState *state) {
    if (!DTModIsDataManagerReady(state->smilTimeout, state->smilPing)) {
        VnCmdErrf(c, "Failed to connect to Data Manager, try later\n");
        return SM_STATUS_TIMEOUT;
    }
    ReqLOutf(state, 0, "Checking get object on invalid OID\n");
    ObjID invalid = {0};
    Held none(SMILGetObjByOID(&invalid));
    if (none.p != nullptr) {
        VnCmdErrf(c, "SMILGetObjByOID returned an object on an invalid OID\n");
        return -1;
    }
    VnCmdOutf(c, "CMDSTReqStressTest: Create threads\n");
    ReqStressContext ctx;
    ctx.pControl = c;
    ctx.params = p;
    ctx.count = n;
    ctx.status.store(-1);
    ctx.pState = state;
    ctx.startOID = SMIL_OID_ROOT;
    s32 st = 0;
    ctx.status.store(0); // set just before the group starts, so the fold does not read the start value
    NThreadCtrl *g = VnCmdNThreadCreate(c, n, p, DMReqStressTestThread, &ctx, &st, 1, 64, 1);
    if (g == nullptr) {
        VnCmdOutf(c, "\nCMDSTReqStressTest:create thread failed\n");
        return -1;
    }
    VnCmdOutf(c, "\nCMDSTReqStressTest:joining all threads ...\n");
    VnCmdNThreadJoin(g, -1);
    VnCmdOutf(c, "\nCMDSTReqStressTest:all threads joined\n");
    s32 result = st != 0 ? st : ctx.status.load();
    VnCmdOutf(c, "\nCMDSTReqStressTest:destroying thread group ...\n");
    VnCmdNThreadDestroy(g);
    VnCmdOutf(c, "\nCMDSTReqStressTest:thread group destroyed\n");
    VnCmdOutf(c, "\nCMDSTReqStressTest: thread running %s", result != 0 ? "failed\n" : "sucessful\n");
    if (result == 0 && !state->verbose && onStdout(c))
        VnCmdOutf(c, "\n");
    return result;
}

// Ends the process by a segmentation fault: the default action restored and unblocked, then a write through
// a null pointer (kept from the undefined-behaviour checker, which would abort first).
__attribute__((no_sanitize("undefined"))) void segfaultNow() {
    std::signal(SIGSEGV, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGSEGV);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    volatile int *volatile target = nullptr;
    *target = 1;
}

} // namespace

s32 CMDSMILGetObjTimingTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kTimingHelp, &done);
    if (done)
        return st;
    u32 oid = 0, numreqs = 0;
    if (QReadIdParam(n, p, "oid", &oid, sizeof oid, SM_VT_U32) != 0) {
        VnCmdErrf(c, "Error! oid parameter not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    if (SMNVPUTF8ToTypeValue(n, p, "numreqs", 1, &numreqs, sizeof numreqs, SM_VT_U32) != 0) {
        VnCmdErrf(c, "Error! numreqs parameter not specified\n");
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    if (!DTModWaitForDataManager(c, n, p))
        return SM_STATUS_TIMEOUT;
    ObjID id = {oid};
    void *object = SMILGetObjByOID(&id);
    if (object == nullptr) {
        VnCmdErrf(c, "Error! SMILGetObjByOID returned NULL for OID: %08X\n", oid);
        return SM_STATUS_VNCMD_FAILURE;
    }
    VnCmdOutf(c, "\nOID: 0x%08X objType: 0x%04X objSize: %u\n\n", oid, QGetLE16(object, 8), QGetLE32(object, 0));
    SMILFreeGeneric(object);
    VnCmdOutf(c, "Performing test...\n\n");
    s64 start = 0, elapsed = 0;
    GetCurrentRawTime(&start);
    u32 made = 0;
    st = 0;
    for (; made < numreqs && !VnCmdIsModuleExiting(); ++made) {
        object = SMILGetObjByOID(&id);
        if (object == nullptr) {
            VnCmdErrf(c, "Error! SMILGetObjByOID returned NULL for OID: %08X\n", oid);
            st = SM_STATUS_VNCMD_FAILURE;
            break;
        }
        SMILFreeGeneric(object);
    }
    GetCurrentRawTimeDiff(start, &elapsed);
    VnCmdOutf(c, "Num requests: %u Elapsed time: %u sec(s)\n", made, static_cast<u32>(elapsed));
    return st;
}

s32 CMDSTReqStressTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kStressHelp, &done);
    if (done)
        return st;
    ReqStressState state;
    state.pControl = c;
    state.progress.store(0);
    state.verbose = 0;
    if (SMNVPUTF8ToTypeValue(n, p, "verbose", 1, &state.verbose, sizeof state.verbose, SM_VT_BOOLN) != 0)
        state.verbose = 0;
    timeoutAndPing(n, p, &state.smilTimeout, &state.smilPing);
    VnCmdOutfv(c, 16, 16, "ReqStressTest begin\n");
    s32 result = runStressTest(c, n, p, &state);
    VnCmdOutfv(c, 16, 16, result == 0 ? "CMDSTReqStressTest end: success\n" : "CMDSTReqStressTest end: failed\n");
    return result;
}

s32 CMDSTReqSegFault(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kSegFaultHelp, &done);
    if (done)
        return st;
    if (!DTModWaitForDataManager(c, n, p))
        return 17;
    VnCmdOutf(c, "Getting main chassis object\n");
    ObjID chassis = {2};
    void *object = SMILGetObjByOID(&chassis);
    if (object == nullptr) {
        VnCmdErrf(c, "Failed to get main chassis object\n");
        return SM_STATUS_DATA_NOT_FOUND;
    }
    VnCmdOutf(c, "Got main chassis object\n");
    SMILFreeGeneric(object);
    VnCmdOutf(c, "Generating segmentation fault\n");
    if (c->pOutStream != nullptr)
        std::fflush(c->pOutStream);
    segfaultNow();
    VnCmdOutf(c, "Shouldn't see this message\n");
    return 0;
}
