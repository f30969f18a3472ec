// Memory, thread and yield tests on worker-thread groups.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kMemoryParams[] = {
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
    {"numthreads", SM_VT_S32, 0, "(opt.) number of threads to run"},
    {"pausemsecs", SM_VT_U32, 0, "(opt.) pause in milliseconds"},
    {"suptmallocfn", SM_VT_BOOLN, 0, "(opt.) use SMAllocMem/malloc function"},
};
const CmdHelpRecord kMemoryHelp = {
    "Module qzsupt memory alloc/free tests",
    "Range for numiterate [1...-1], default (1), and (-N) indicates infinite\nRange for numthreads [1...64], default "
    "(1), and (-N) indicates maximum\n'suptmallocfn' has a default value of TRUE, to use malloc set the value to "
    "FALSE\n",
    kMemoryParams, 4};
const CmdHelpRecord kThreadHelp = {"Module qzsupt thread tests",
                                   "Range for numiterate [1...-1], default (1), and (-N) indicates infinite\nRange "
                                   "for numthreads [1...64], default (1), and (-N) indicates maximum",
                                   kMemoryParams, 3};
const CmdHelpRecord kStartReleaseHelp = {"Qzsupt thread start and release test",
                                         "Tests the qzsupt SMThreadStartAndRelease API.", nullptr, 0};
const CmdHelpRecord kYieldHelp = {"Tests the ThreadYield and ThreadYieldDelay API",
                                  "Range for numiterate [1...-1], default (1), and (-N) indicates infinite",
                                  kMemoryParams, 1};

// The one plain sleep of the test utility's threads.
void sleepMs(long ms) {
    struct timespec ts {
        ms / 1000, (ms % 1000) * 1000000L
    };
    while (nanosleep(&ts, &ts) != 0) {
    }
}

struct MemoryTestData {
    CmdControl *pControl;
    char **params;
    s32 count;
    std::atomic<s32> failure;
    u16 useSupportAllocator;
};

struct ThreadTestData {
    CmdControl *pControl;
    char **params;
    s32 count;
    std::atomic<s32> status;
};

template <class Shared> struct TestThreadArg {
    Shared *shared;
    s32 index;
};

s32 MemoryTestIteration(void *arg, s32 i, s32) {
    auto *a = static_cast<TestThreadArg<MemoryTestData> *>(arg);
    MemoryTestData *d = a->shared;
    CmdControl *c = d->pControl;
    s32 k = a->index;
    VnCmdOutf(c, "MemoryTestIteration: Enter iteration: %d threadIndex: %d\n", i, k);
    VnCmdOutf(c, "MemoryTestIteration: threadIndex: %d allocating memory...\n", k);
    size_t bytes = static_cast<size_t>(k);
    void *chunk = d->useSupportAllocator ? SMAllocMem(bytes) : std::malloc(bytes);
    s32 st;
    if (chunk == nullptr) {
        VnCmdErrf(c, "MemoryTestIteration: threadIndex: %d failed to allocate memory\n", k);
        QTestFoldStatus(&d->failure, -1);
        st = -1;
    } else {
        VnCmdOutf(c, "MemoryTestIteration: threadIndex: %d obtained memory chunk.\n", k);
        std::memset(chunk, k & 0xFF, bytes);
        if (d->useSupportAllocator)
            SMFreeMem(chunk);
        else
            std::free(chunk);
        VnCmdOutf(c, "MemoryTestIteration: threadIndex: %d passed iteration: %d\n", k, i);
        st = 0;
    }
    VnCmdOutf(c, "MemoryTestIteration: Exit iteration: %d threadIndex: %d status: %d\n", i, k, st);
    return st;
}

s32 MemoryTestThread(void *data, s32 index, s32) {
    auto *d = static_cast<MemoryTestData *>(data);
    TestThreadArg<MemoryTestData> arg{d, index};
    VnCmdOutf(d->pControl, "MemoryTestThread: Enter threadIndex: %d\n", index);
    s32 own = 0;
    VnCmdFunctionIterator(d->pControl, d->count, d->params, MemoryTestIteration, &arg, &own, 1, -1, 1);
    s32 shown = QTestFoldStatus(&d->failure, own);
    VnCmdOutf(d->pControl, "MemoryTestThread: Exit threadIndex: %d status: %d\n", index, shown);
    return shown;
}

s32 SuptThreadTestIteration(void *arg, s32 i, s32) {
    auto *a = static_cast<TestThreadArg<ThreadTestData> *>(arg);
    CmdControl *c = a->shared->pControl;
    VnCmdOutf(c, "Enter: thread: %d, iteration: %d\n", a->index, i);
    VnCmdModExitListenerPause(a->index * 600);
    VnCmdOutf(c, "Exit: thread: %d, iteration: %d\n", a->index, i);
    return 0;
}

s32 SuptThreadTestThread(void *data, s32 index, s32) {
    auto *d = static_cast<ThreadTestData *>(data);
    TestThreadArg<ThreadTestData> arg{d, index};
    s32 own = 0;
    VnCmdFunctionIterator(d->pControl, d->count, d->params, SuptThreadTestIteration, &arg, &own, 1, -1, 1);
    return QTestFoldStatus(&d->status, own);
}

struct ReleasedThreads {
    CmdControl *pControl;
    std::atomic<s32> alive{0};
};

void SuptThreadStartAndReleaseTestThread(void *arg) {
    auto *r = static_cast<ReleasedThreads *>(arg);
    void *id = reinterpret_cast<void *>(static_cast<uintptr_t>(SMThreadGetID()));
    VnCmdOutf(r->pControl, "[Thread %p] entry\n", id);
    sleepMs(250);
    VnCmdOutf(r->pControl, "[Thread %p] exit\n", id);
    r->alive.fetch_sub(1);
}

s32 SuptThreadYieldIterator(void *data, s32, s32) {
    VnCmdOutf(static_cast<CmdControl *>(data), ".");
    SMThreadYield();
    return 0;
}

} // namespace

s32 CMDSuptMemoryTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kMemoryHelp, &done);
    if (done)
        return st;
    s32 status = -1;
    auto *d = new (std::nothrow) MemoryTestData{c, p, n, {0}, 1};
    if (d == nullptr) {
        status = SM_STATUS_VNCMD_NO_MEMORY;
    } else {
        u16 flag = 1;
        if (SMNVPUTF8ToTypeValue(n, p, "suptmallocfn", 1, &flag, sizeof flag, SM_VT_BOOLN) != 0) {
            flag = 1;
            VnCmdOutf(c, "Use default suptlib memory function\n");
        }
        d->useSupportAllocator = flag ? 1 : 0;
        VnCmdOutf(c, d->useSupportAllocator ? "Using suptlib memory functions SMAllocMem, SMReAllocMem and SMFreeMem\n"
                                            : "Using clib memory functions malloc, realloc and free\n");
        VnCmdOutf(c, "Start testing memory allocation(s) and free(s) in tight threaded loops...\n");
        NThreadCtrl *g = VnCmdNThreadCreate(c, n, p, MemoryTestThread, d, &status, 1, 64, 1);
        if (g != nullptr && status == 0) {
            VnCmdNThreadJoin(g, -1);
            VnCmdNThreadDestroy(g);
            status = d->failure.load() == 0 ? 0 : -1;
        } else if (g != nullptr) {
            VnCmdNThreadDestroy(g);
        }
        delete d;
    }
    VnCmdOutf(c, "\nDone, status: %d\n", status);
    return status;
}

s32 CMDSuptThreadTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kThreadHelp, &done);
    if (done)
        return st;
    ThreadTestData d{c, p, n, {-1}};
    VnCmdOutf(c, "Start thread test\n");
    s32 status = -1;
    d.status.store(0);
    NThreadCtrl *g = VnCmdNThreadCreate(c, n, p, SuptThreadTestThread, &d, &status, 1, 64, 1);
    if (g == nullptr)
        return -1;
    if (status == 0) {
        VnCmdNThreadJoin(g, -1);
        status = d.status.load();
    }
    VnCmdNThreadDestroy(g);
    VnCmdOutf(c, status != 0 ? "\nTest failed\n" : "\nTest successful\n");
    return status;
}

s32 CMDSuptThreadStartAndReleaseTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kStartReleaseHelp, &done);
    if (done)
        return st;
    VnCmdOutf(c, "Start Thread Start and Release Test\n\n");
    VnCmdOutf(c, "Monitor resource usage of quillet process for resource leaks\n");
    VnCmdOutf(c, "Press Ctrl-C to stop test\n\n");
    ReleasedThreads released;
    released.pControl = c;
    for (u32 count = 1;; ++count) {
        VnCmdOutf(c, "Starting thread: threadCount: %u\n", count);
        released.alive.fetch_add(1);
        s32 r = SMThreadStartAndRelease(SuptThreadStartAndReleaseTestThread, &released);
        if (r != 0) {
            released.alive.fetch_sub(1);
            VnCmdOutf(c, "SMThreadStartAndRelease failed: status: %d\n", r);
            break;
        }
        VnCmdModExitListenerPause(1000);
        if (VnCmdIsModuleExiting())
            break;
    }
    // no released thread may write through the control record once the command has ended
    while (released.alive.load() > 0)
        sleepMs(10);
    VnCmdOutf(c, "\nEnd Thread Start and Release Test\n");
    return 0;
}

s32 CMDSuptThreadYield(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kYieldHelp, &done);
    if (done)
        return st;
    VnCmdOutf(c, "Start thread yield test\n");
    s32 status = 0;
    VnCmdFunctionIterator(c, n, p, SuptThreadYieldIterator, c, &status, 1, -1, 1);
    VnCmdOutf(c, status != 0 ? "\nTest failed\n" : "\nTest successful\n");
    return status;
}
