// Event, mutex and global semaphore contention tests.
#include <atomic>
#include <cstring>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

// Runs three console tests of the support library's events, mutexes and a global semaphore. The
// event and mutex commands share one template path: runTwin creates a local and a named object,
// starts a thread group over them, and every thread iterates over both and over a second handle
// opened by name. Threads meet only in the shared record, whose atomic failure word decides the
// command's final status after the join. The semaphore command uses no thread group here; it opens
// or creates one named semaphore and takes and releases it in a loop, so contention comes from
// other holders of that name.
const char kSharedName[] = "Unified Test Utility";
// Both the open and the create call of the semaphore command use this name, so a later run can
// find a semaphore that already exists.
const char kGlobalSemaphoreName[] = "C:\\mydirname\\TestGlobalSemaphore";

const CmdParamRecord kGlbParams[] = {
    {"initialCnt", SM_VT_S32, 0, "initial count for the semaphore"},
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
};
// manualreset has to stay first: the mutex help skips it by pointing one entry further into this
// table.
const CmdParamRecord kEvtParams[] = {
    {"manualreset", SM_VT_BOOLN, 0, "(opt.) create manual-reset event"},
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
    {"numthreads", SM_VT_S32, 0, "(opt.) number of threads to run"},
    {"pausemsecs", SM_VT_U32, 0, "(opt.) pause in milliseconds"},
};
const char kIterateComment[] = "Range for numiterate [1...-1], default (1), and (-N) indicates infinite";
const CmdHelpRecord kGlbHelp = {"Module qzsupt global semaphore tests", kIterateComment, kGlbParams, 2};
const CmdHelpRecord kEvtHelp = {
    "Module qzsupt event tests",
    "Default for manualreset is false.\nRange for numiterate [1...-1], default (1), and (-N) indicates "
    "infinite\nRange for numthreads [1...64], default (1), and (-N) indicates maximum",
    kEvtParams, 4};
// Starts at the second event parameter and counts 3, which leaves numiterate, numthreads and
// pausemsecs. Adding an event parameter means adjusting both this count and the 4 in kEvtHelp.
const CmdHelpRecord kMtxHelp = {"Module qzsupt local mutex tests",
                                "Range for numiterate [1...-1], default (1), and (-N) indicates infinite\nRange for "
                                "numthreads [1...64], default (1), and (-N) indicates maximum",
                                kEvtParams + 1, 3};

// The hold time of iteration i: 7 ms per iteration, at least 7 and at most 1000.
u32 holdTime(s32 i) {
    // Unsigned arithmetic keeps a large or negative index defined: the product may wrap, and the
    // two limits below still bring it into 7 to 1000. Iteration 0 gives 7, iteration 10 gives 70,
    // iteration 142 gives 994, and iteration 143 gives 1001, which is cut to 1000.
    u32 t = static_cast<u32>(i) * 7;
    if (t < 7)
        t = 7;
    if (t > 1000)
        t = 1000;
    return t;
}

// One object kind of the twin tests: take without limit, take with a limit, give back.
struct Ops {
    const char *iterTag;  // "EVTTestIteration" or "MTXTestIteration"
    const char *holdWord; // "event" or "lock"
    // A limit of -1 waits without end and 0 only tries. A return of 0 means obtained;
    // SM_STATUS_TIMEOUT means the object stayed taken for the whole limit.
    s32 (*take)(void *h, s32 ms);
    s32 (*give)(void *h);
    void *(*open)(const char *name);
    s32 (*close)(void *h);
    // Selects the event wording, the reset after a take and the create call in the shared
    // templates; false stands for mutexes.
    bool events;
};

s32 eventTake(void *h, s32 ms) {
    return SMEventWait(h, ms);
}
s32 mutexTake(void *h, s32 ms) {
    return SMMutexLock(h, ms);
}

const Ops kEventOps = {"EVTTestIteration", "event", eventTake, SMEventSet, SMEventOpen, SMEventDestroy, true};
const Ops kMutexOps = {"MTXTestIteration", "lock", mutexTake, SMMutexUnLock, SMMutexOpen, SMMutexDestroy, false};

// Shared by the threads of suptevttest.
struct EVTTestData {
    // Both commands fill this record by position, so reordering the fields means changing the
    // initializer as well.
    CmdControl *pControl;
    char **params;
    void *hLocal; // the local event
    void *hNamed; // the named event
    // Number of entries in params; the two are handed on together to the iterator.
    s32 count;
    // Atomic because all threads of the group fold their results into it. It starts at 0, and
    // runTwin reads it after the join.
    std::atomic<s32> failure;
    u16 manualReset;
};

// Shared by the threads of suptmtxtest.
struct MTXTestData {
    CmdControl *pControl;
    char **params;
    void *hLocal; // the local mutex
    void *hNamed; // the named mutex
    s32 count;
    std::atomic<s32> failure;
};

// What tells the twins apart where their code is shared.
const Ops &opsOf(const EVTTestData *) {
    return kEventOps;
}
const Ops &opsOf(const MTXTestData *) {
    return kMutexOps;
}
u16 manualResetOf(const EVTTestData *d) {
    return d->manualReset;
}
// A mutex has no reset mode; the constant 0 lets the shared templates ask either record the same
// question.
u16 manualResetOf(const MTXTestData *) {
    return 0;
}

// Each thread has its own copy, so the index differs while shared points to the same record.
struct TestThreadArg {
    void *shared; // the EVTTestData or MTXTestData of the command
    s32 index;
};

// Takes one object and checks that a second take by the same holder times out, then holds and gives it back.
// Returns the failure text, or null after a pass. `label` names the handle in the lines.
template <class Data> const char *exercise(Data *d, s32 k, void *h, const char *label, u32 t, bool obtainedAfterCheck) {
    CmdControl *c = d->pControl;
    const Ops &o = opsOf(d);
    // The returned failure text lives here, one buffer per thread, so threads can't overwrite each
    // other's message. It holds until the same thread fails in this function again.
    static thread_local char text[128];
    if (!o.events)
        VnCmdOutf(c, "%s: threadIndex: %d waiting to obtain %s\n", o.iterTag, k, label);
    // Waits without limit, since another thread may hold the object for its whole pause. Nothing
    // has been obtained on failure, so this path returns without giving back.
    if (o.take(h, -1) != 0) {
        SMsnprintf(text, sizeof text, "failed %s %s on create", label, o.events ? "wait on event" : "lock");
        return text;
    }
    if (!o.events && !obtainedAfterCheck)
        VnCmdOutf(c, "%s: threadIndex: %d obtained %s\n", o.iterTag, k, label);
    // A manual-reset event stays set after a successful wait. Without this reset the next take
    // would succeed at once and be reported as a failure.
    if (o.events && manualResetOf(d))
        SMEventReset(h);
    const char *what = o.events ? "wait on event" : "lock";
    // Only a timeout passes: 0 would mean the object could be taken twice, and another error also
    // counts as a failure. The object is given back before returning so that other waiting threads
    // aren't left blocked.
    if (o.take(h, 0) != SM_STATUS_TIMEOUT) {
        o.give(h);
        SMsnprintf(text, sizeof text, "failed %s %s on recursion without timeout", label, what);
        return text;
    }
    // The flag only moves the "obtained" line behind the first check; localAndNamed sets it for
    // the named mutex alone.
    if (!o.events && obtainedAfterCheck)
        VnCmdOutf(c, "%s: threadIndex: %d obtained %s\n", o.iterTag, k, label);
    // Repeats the check with a 1 ms limit, so that the timed wait is covered as well as the
    // immediate try.
    if (o.take(h, 1) != SM_STATUS_TIMEOUT) {
        o.give(h);
        SMsnprintf(text, sizeof text, "failed %s %s on recursion with timeout", label, what);
        return text;
    }
    VnCmdOutf(c, "%s: threadIndex: %d sleeping on %s %s for %u ms.\n", o.iterTag, k, label, o.holdWord, t);
    // The pause comes while the object is still held, which is what makes the other threads
    // contend for it.
    VnCmdModExitListenerPause(static_cast<s32>(t));
    o.give(h);
    return nullptr;
}

// The local sequence of one iteration: the event's lines differ from the named ones, the mutex's do not.
const char *localEvent(EVTTestData *d, s32 k, u32 t) {
    CmdControl *c = d->pControl;
    const char *tag = kEventOps.iterTag;
    // Follows the same steps as exercise, but its failure texts are literals. The "waiting" line
    // for it is printed by twinIteration beforehand.
    if (SMEventWait(d->hLocal, -1) != 0)
        return "failed pLclEvtC wait on event on create";
    VnCmdOutf(c, "%s: threadIndex: %d obtained local event.\n", tag, k);
    if (d->manualReset)
        SMEventReset(d->hLocal);
    if (SMEventWait(d->hLocal, 0) != SM_STATUS_TIMEOUT) {
        SMEventSet(d->hLocal);
        return "failed pLclEvtC wait on event on recursion without timeout";
    }
    if (SMEventWait(d->hLocal, 1) != SM_STATUS_TIMEOUT) {
        SMEventSet(d->hLocal);
        return "failed pLclEvtC wait on event on recursion with timeout";
    }
    VnCmdOutf(c, "%s: threadIndex: %d sleeping on pLclEvtC event for %u ms.\n", tag, k, t);
    VnCmdModExitListenerPause(static_cast<s32>(t));
    SMEventSet(d->hLocal);
    return nullptr;
}

// The local and the named sequences of one iteration.
const char *localAndNamed(EVTTestData *d, s32 k, u32 t) {
    const char *failed = localEvent(d, k, t);
    // The named object is tried only after the local one has passed, so the first failure is the
    // one reported.
    return failed != nullptr ? failed : exercise(d, k, d->hNamed, "pGlbEvtC", t, false);
}
const char *localAndNamed(MTXTestData *d, s32 k, u32 t) {
    const char *failed = exercise(d, k, d->hLocal, "pLclMtxC", t, false);
    return failed != nullptr ? failed : exercise(d, k, d->hNamed, "pGlbMtxC", t, true);
}

template <class Data> s32 twinIteration(void *arg, s32 i) {
    auto *a = static_cast<TestThreadArg *>(arg);
    auto *d = static_cast<Data *>(a->shared);
    CmdControl *c = d->pControl;
    const Ops &o = opsOf(d);
    const s32 k = a->index;
    // The same hold time serves all three sequences of the iteration: index 10 holds 70 ms on each
    // handle, about 210 ms in total without waiting for other threads.
    const u32 t = holdTime(i);
    const bool ev = o.events;
    VnCmdOutf(c, "%s: Enter iteration: %d threadIndex: %d\n", o.iterTag, i, k);
    if (ev) {
        VnCmdOutf(c, "%s: threadIndex: %d manualResetFlag: %u\n", o.iterTag, k, manualResetOf(d));
        VnCmdOutf(c, "%s: threadIndex: %d waiting to obtain local event.\n", o.iterTag, k);
    }
    const char *failed = localAndNamed(d, k, t);
    // A failure here ends the iteration before the name is opened again, and the shared word is
    // set so the whole command fails.
    if (failed != nullptr) {
        VnCmdErrf(c, "%s: threadIndex: %d %s\n", o.iterTag, k, failed);
        QTestFoldStatus(&d->failure, -1);
        VnCmdOutf(c, "%s: Exit iteration: %d threadIndex: %d status: %d\n", o.iterTag, i, k, -1);
        return -1;
    }
    s32 st = 0;
    // Opens the name that runTwin created, so a handle from open passes the same checks as one
    // from create. The named sequence has already given the object back, so this thread doesn't
    // wait on itself.
    void *opened = o.open(kSharedName);
    if (opened == nullptr) {
        VnCmdErrf(c, ev ? "failed to create pGlbEvtO\n" : "failed to create pGlbMtxO\n");
        QTestFoldStatus(&d->failure, -1);
        st = -1;
    } else {
        failed = exercise(d, k, opened, ev ? "pGlbEvtO" : "pGlbMtxO", t, false);
        if (failed != nullptr) {
            VnCmdErrf(c, "%s: threadIndex: %d %s\n", o.iterTag, k, failed);
            st = -1;
        } else {
            VnCmdOutf(c, "%s: threadIndex: %d passed iteration: %d\n", o.iterTag, k, i);
        }
        // Closed after a pass and after a failure alike; this handle belongs to the iteration,
        // while hLocal and hNamed belong to runTwin.
        o.close(opened);
        if (st != 0)
            QTestFoldStatus(&d->failure, -1);
    }
    VnCmdOutf(c, "%s: Exit iteration: %d threadIndex: %d status: %d\n", o.iterTag, i, k, st);
    return st;
}

s32 EVTTestIteration(void *arg, s32 i, s32) {
    return twinIteration<EVTTestData>(arg, i);
}
s32 MTXTestIteration(void *arg, s32 i, s32) {
    return twinIteration<MTXTestData>(arg, i);
}

template <class Data> s32 twinThread(Data *d, s32 index, VnCmdThreadFn iteration) {
    const char *tag = opsOf(d).events ? "EVTTestThread" : "MTXTestThread";
    // Lives on this thread's stack, which is enough because the iterator call below uses it and
    // leaves its result in own before the function returns.
    TestThreadArg arg{d, index};
    VnCmdOutf(d->pControl, "%s: Enter threadIndex: %d\n", tag, index);
    s32 own = 0;
    VnCmdFunctionIterator(d->pControl, d->count, d->params, iteration, &arg, &own, 1, -1, 1);
    // The thread reports the folded word rather than its own status alone, so its exit line can
    // reflect a failure in another thread.
    s32 word = QTestFoldStatus(&d->failure, own);
    VnCmdOutf(d->pControl, "%s: Exit threadIndex: %d status: %d\n", tag, index, word);
    return word;
}

s32 EVTTestThread(void *data, s32 index, s32) {
    return twinThread(static_cast<EVTTestData *>(data), index, EVTTestIteration);
}
s32 MTXTestThread(void *data, s32 index, s32) {
    return twinThread(static_cast<MTXTestData *>(data), index, MTXTestIteration);
}

// The command after its start line: the two objects, the thread group over them, the done line. `d` is the
// shared record (null when it could not be allocated), freed here.
template <class Data> s32 runTwin(CmdControl *c, s32 n, char **p, Data *d, VnCmdThreadFn thread) {
    // Stays -1 when either object can't be created, so those paths need no assignment of their
    // own.
    s32 status = -1;
    if (d == nullptr) {
        status = SM_STATUS_VNCMD_NO_MEMORY;
    } else {
        const Ops &ops = opsOf(d);
        const bool ev = ops.events;
        const u16 manual = manualResetOf(d);
        // The first take of a fresh event waits without limit, and a set comes only at the end of
        // a sequence, so the event has to start out set.
        d->hLocal = ev ? SMEventCreate(nullptr, manual, 1) : SMMutexCreate(nullptr);
        if (d->hLocal == nullptr) {
            VnCmdErrf(c, ev ? "failed to create pLclEvtC\n" : "failed to create pLclMtxC\n");
        } else {
            d->hNamed = ev ? SMEventCreate(kSharedName, manual, 1) : SMMutexCreate(kSharedName);
            if (d->hNamed == nullptr) {
                VnCmdErrf(c, ev ? "failed to create pGlbEvtC\n" : "failed to create pGlbMtxC\n");
            } else {
                // The closing 1, 64, 1 match the range and default that the help text gives for
                // numthreads. A nonzero status skips the join and is returned as it is.
                NThreadCtrl *g = VnCmdNThreadCreate(c, n, p, thread, d, &status, 1, 64, 1);
                if (g != nullptr) {
                    if (status == 0) {
                        VnCmdNThreadJoin(g, -1);
                        // Any nonzero failure word becomes -1. It is read after the join, when the
                        // threads have made their last change to it.
                        status = d->failure.load() == 0 ? 0 : -1;
                    }
                    VnCmdNThreadDestroy(g);
                }
                // Teardown runs in reverse: the group is gone before the handles are closed, and
                // the record is deleted last because the threads and both close calls use it.
                ops.close(d->hNamed);
            }
            ops.close(d->hLocal);
        }
        delete d;
    }
    VnCmdOutf(c, "\nDone, status: %d\n", status);
    return status;
}

struct GlobalIteration {
    CmdControl *pControl;
    void *hSem;
};

s32 SuptGlobalSMPTestIterator(void *data, s32 i, s32) {
    auto *g = static_cast<GlobalIteration *>(data);
    CmdControl *c = g->pControl;
    // Counts as a pass, so leaving the module doesn't turn the remaining iterations into failures.
    if (VnCmdIsModuleExiting())
        return 0;
    VnCmdOutf(c, "Enter iteration: %d\n", i);
    VnCmdOutf(c, "\nWaiting to obtain the semaphore...\n");
    s32 st;
    do {
        // Waits in slices of 250 ms instead of without limit, so that an exit of the module is
        // noticed between two slices while another holder keeps the semaphore.
        st = SMSemaphoreAcquireWait(g->hSem, 250);
    } while (st == SM_STATUS_TIMEOUT && !VnCmdIsModuleExiting());
    if (st != 0) {
        VnCmdErrf(c, "failed SMSemaphoreAcquireWait on SM_WAIT_MSECS_INFINITE\n");
        return st;
    }
    VnCmdOutf(c, "Got the Semaphore. Doing a finitely large task before releasing the semaphore\n");
    // Keeps the semaphore held for 100000 rounds of output and yielding, long enough for other
    // processes to be seen waiting. The carriage return makes the rounds overwrite one console
    // line.
    for (int j = 0; j < 100000; ++j) {
        VnCmdOutf(c, "Holding the Semaphore...\r");
        SMThreadYield();
    }
    VnCmdOutf(c, "Releasing the Semaphore...\n");
    // A release by -1 has to be refused, so here a return of 0 is the failure. The real release by
    // 1 follows only after the refusal.
    if (SMSemaphoreRelease(g->hSem, -1, nullptr) == 0) {
        VnCmdErrf(c, "failed negative SMSemaphoreRelease test\n");
        return -1;
    }
    st = SMSemaphoreRelease(g->hSem, 1, nullptr);
    if (st != 0) {
        VnCmdErrf(c, "failed SMSemaphoreRelease \n");
        return st;
    }
    // Gives a waiter the chance to run before this loop asks for the semaphore again.
    SMThreadYield();
    VnCmdOutf(c, "Released the Semaphore.\n");
    VnCmdOutf(c, "Exit iteration: %d\n", i);
    return 0;
}

} // namespace

s32 CMDSuptEVTTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kEvtHelp, &done);
    // The prologue has already settled the outcome, so its status is returned before anything is
    // allocated.
    if (done)
        return st;
    u16 manual = 0;
    // An absent or unreadable value falls back to auto-reset. Any nonzero value is stored as 1 in
    // the record below.
    if (SMNVPUTF8ToTypeValue(n, p, "manualreset", 1, &manual, sizeof manual, SM_VT_BOOLN) != 0)
        manual = 0;
    VnCmdOutf(c, "Start testing event\n");
    // The nothrow form yields null instead of an exception; runTwin turns that into the no-memory
    // status and otherwise takes over the record and deletes it.
    auto *d = new (std::nothrow) EVTTestData{c, p, nullptr, nullptr, n, {0}, static_cast<u16>(manual ? 1 : 0)};
    return runTwin(c, n, p, d, EVTTestThread);
}

s32 CMDSuptMTXTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kMtxHelp, &done);
    if (done)
        return st;
    VnCmdOutf(c, "Start testing mutex\n");
    auto *d = new (std::nothrow) MTXTestData{c, p, nullptr, nullptr, n, {0}};
    return runTwin(c, n, p, d, MTXTestThread);
}

s32 CMDSuptGlobalSMPTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kGlbHelp, &done);
    if (done)
        return st;
    s32 initial = 1;
    // Used only when the semaphore is created below. If one already exists with a count of 2,
    // passing initialCnt=5 leaves it as it is. With 0, a newly created semaphore makes the first
    // acquire wait until some other holder of the name releases it.
    if (SMNVPUTF8ToTypeValue(n, p, "initialCnt", 1, &initial, sizeof initial, SM_VT_S32) != 0)
        initial = 1;
    VnCmdOutf(c, "Start Global Semaphore test\n");
    // An existing semaphore is preferred, so several runs contend for the same one. Finding none
    // is normal for the first run, although the notice goes to the error output.
    void *h = SMSemaphoreOpen(kGlobalSemaphoreName);
    if (h == nullptr) {
        VnCmdErrf(c, "SMSemaphoreOpen returned no handle. Creating the semaphore\n");
        h = SMSemaphoreCreate(kGlobalSemaphoreName, initial);
        if (h == nullptr) {
            VnCmdErrf(c, "failed SMSemaphoreCreate returned no handle\n");
            return -1;
        }
    }
    // Both the record and the status are locals used during the iterator call, and the handle is
    // destroyed only after it returns.
    GlobalIteration g{c, h};
    s32 status = 0;
    VnCmdFunctionIterator(c, n, p, SuptGlobalSMPTestIterator, &g, &status, 1, -1, 1);
    VnCmdOutf(c, status != 0 ? "\nTest failed\n" : "\nTest successful\n");
    SMSemaphoreDestroy(h);
    return status;
}
