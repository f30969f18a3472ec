// Exit-signal listeners and worker-thread groups.
//
// SIGINT and SIGTERM are blocked in the thread that attaches the module (before it starts any thread, so
// every later thread inherits the mask) and are taken by one dedicated thread with sigwait. That thread
// runs the listeners and wakes the waiters, so no work happens in an asynchronous signal context and the
// SIGTERM hand-shake never waits on the thread that must release it.
#include "vncmd.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>

GlobalContextData gCD;

namespace {

// Where both mutexes are needed, gSigWork is taken before gStateLock. Keep that order in new code,
// or two threads can block each other.
std::mutex gSigWork;   // held while the exit work runs, so detach cannot destroy what it uses
std::mutex gStateLock; // guards the fields of gCD
bool gAttached = false;
bool gSigTermTaken = false;
bool gSigThreadRunning = false;
bool gSigThreadJoinable = false;
pthread_t gSigThread;

// waiterCount starts at 1, not 0, so that releasing the exit semaphore by this count asks for at
// least one permit.
void GlobalContextDataInit() {
    std::memset(&gCD, 0, sizeof gCD);
    gCD.waiterCount = 1;
}

// Caller holds gStateLock. Pointers and counts return to their empty state, so a second call
// destroys no semaphore twice. pOrigECI is left as it is, so output after the teardown still gets
// the saved context.
void GlobalContextDataDestroy() {
    if (gCD.pExitSem != nullptr)
        SMSemaphoreDestroy(gCD.pExitSem);
    if (gCD.pSigTermSem != nullptr)
        SMSemaphoreDestroy(gCD.pSigTermSem);
    SMFreeMem(gCD.pListeners);
    gCD.pExitSem = gCD.pSigTermSem = nullptr;
    gCD.pListeners = nullptr;
    gCD.listenerCount = 0;
    gCD.waiterCount = 1;
    gCD.running = 0;
    gCD.sigTerm = 0;
}

// Ends the running state: listeners in registration order, then every waiter is woken.
// Caller holds gSigWork but not gStateLock, so listeners may ask for the exit state.
void stopRunning() {
    std::unique_lock<std::mutex> lk(gStateLock);
    if (!gCD.running)
        return;
    // Cleared before the listeners run, so a second signal returns above and each listener runs
    // once. It also makes ModExitSignalListenerAdd refuse, so the array can't be reallocated while
    // the loop below reads it without the lock.
    gCD.running = 0;
    ExitSignalListener *listeners = gCD.pListeners;
    u32 n = gCD.listenerCount;
    lk.unlock();
    for (u32 i = 0; i < n; ++i)
        listeners[i].pfn(listeners[i].arg);
    // Waiters are released only after the last listener has returned. The count then goes back to
    // 1 because the permits for the counted waiters have been handed out.
    lk.lock();
    if (gCD.pExitSem != nullptr)
        SMSemaphoreRelease(gCD.pExitSem, gCD.waiterCount, nullptr);
    gCD.waiterCount = 1;
}

void *signalThread(void *) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    while (true) {
        int sig = 0;
        // sigwait takes a blocked, pending signal as an ordinary return value, so the handler runs
        // as normal thread code and may lock mutexes and allocate memory.
        if (sigwait(&set, &sig) != 0)
            continue;
        VnCmdModSignalHandler(sig);
        std::lock_guard<std::mutex> lk(gStateLock);
        // After SIGINT the thread goes on waiting, ready for another signal. It ends only once the
        // handler has completed a SIGTERM for an attached module; the flag is cleared under the
        // lock so that an install sees the end.
        if (sig == SIGTERM && gSigTermTaken) {
            gSigThreadRunning = false;
            return nullptr;
        }
    }
}

bool VnCmdModInstallSigHandler() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The mask must be set before pthread_create, because a new thread inherits it. A thread with
    // these signals unblocked could receive them with their default action, which ends the
    // process.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return false;
    std::lock_guard<std::mutex> lk(gStateLock);
    // A thread left from an earlier attach is used again, so repeated attaches do not start a
    // second one.
    if (gSigThreadRunning)
        return true;
    if (gSigThreadJoinable) {
        // Reaps a thread that ended after SIGTERM. Clearing gSigThreadRunning was its last step
        // under gStateLock, so the join does not wait for the lock held here.
        pthread_join(gSigThread, nullptr);
        gSigThreadJoinable = false;
        gSigTermTaken = false;
    }
    if (pthread_create(&gSigThread, nullptr, signalThread, nullptr) != 0)
        return false;
    gSigThreadRunning = gSigThreadJoinable = true;
    return true;
}

// Reads a named number into *out. A missing or unreadable value gives defaultValue, which is not
// checked against the limits. A negative one becomes maximum or stays negative, depending on
// negativeIsMax.
s32 readBounded(CmdControl *control, s32 count, char **params, const char *name, s32 minimum, s32 maximum,
                s32 defaultValue, bool negativeIsMax, s32 *out) {
    s32 v = 0;
    if (SMNVPUTF8ToTypeValue(count, params, name, 1, &v, sizeof v, SM_VT_S32) != 0) {
        *out = defaultValue;
        return 0;
    }
    if (v < 0) {
        *out = negativeIsMax ? maximum : v;
        return 0;
    }
    // A maximum of 0 or less means no upper limit. With limits 1 and 8, the values 0 and 9 are
    // refused.
    if (v < minimum || (maximum > 0 && v > maximum)) {
        VnCmdErrf(control, "Parameter %s exceeds limits min: %d max: %d\n", name, minimum, maximum);
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    *out = v;
    return 0;
}

} // namespace

// Runs on signalThread. Both signals stop the running state; SIGTERM then waits until the command
// line has come to its detach, and tears the module down here instead of there.
void VnCmdModSignalHandler(int sig) {
    std::unique_lock<std::mutex> work(gSigWork);
    {
        std::lock_guard<std::mutex> lk(gStateLock);
        if (!gAttached)
            return;
    }
    void *prev = SMSetExportContext(gCD.pOrigECI);
    stopRunning();
    if (sig != SIGTERM) {
        SMResetExportContext(prev);
        return;
    }
    void *handshake;
    {
        std::lock_guard<std::mutex> lk(gStateLock);
        // sigTerm tells VnCmdModuleDetach to release the hand-shake and leave the teardown to this
        // thread. gSigTermTaken lets signalThread end and VnCmdModuleFinish join it.
        gCD.sigTerm = 1;
        gSigTermTaken = true;
        handshake = gCD.pSigTermSem;
    }
    // VnCmdModuleDetach needs gSigWork before it can release the hand-shake, so keeping the lock
    // during the wait would deadlock.
    work.unlock();
    // the command line goes on to its end; its detach releases the hand-shake
    SMSemaphoreAcquireWait(handshake, -1);
    SMResetExportContext(prev);
    work.lock();
    std::lock_guard<std::mutex> lk(gStateLock);
    GlobalContextDataDestroy();
    gAttached = false;
}

// Returns 1 on success and 0 on failure. The signal thread starts early, but gAttached is set
// last, so a signal that comes before the setup is complete is ignored by the handler.
s32 VnCmdModuleAttach(void) {
    {
        std::lock_guard<std::mutex> lk(gStateLock);
        GlobalContextDataInit();
        gCD.pOrigECI = SMGetExportContext();
    }
    if (!VnCmdModInstallSigHandler())
        return 0;
    if (VnCmdSortCmdDispatchTable() != 0)
        return 0;
    std::lock_guard<std::mutex> lk(gStateLock);
    gCD.pExitSem = SMSemaphoreCreate(nullptr, 0);
    gCD.pSigTermSem = SMSemaphoreCreate(nullptr, 0);
    if (gCD.pExitSem == nullptr || gCD.pSigTermSem == nullptr) {
        GlobalContextDataDestroy();
        return 0;
    }
    // The hook runs with gStateLock held, and std::mutex is not recursive, so it must not call
    // functions that take this lock, such as ModExitSignalListenerAdd or VnCmdIsModuleExiting.
    if (CUSTOM_MODULE_ATTACH != nullptr && CUSTOM_MODULE_ATTACH() == 0) {
        GlobalContextDataDestroy();
        return 0;
    }
    gCD.running = 1;
    gAttached = true;
    return 1;
}

void VnCmdModuleDetach(void) {
    if (CUSTOM_MODULE_DETACH != nullptr)
        CUSTOM_MODULE_DETACH();
    std::unique_lock<std::mutex> work(gSigWork);
    std::unique_lock<std::mutex> lk(gStateLock);
    if (!gAttached)
        return;
    // After SIGTERM the signal thread owns the teardown. Both locks are given up before the
    // release because that thread takes them as soon as it wakes, and the semaphore pointer is
    // copied while the lock still protects it.
    if (gCD.sigTerm) {
        void *handshake = gCD.pSigTermSem;
        lk.unlock();
        work.unlock();
        SMSemaphoreRelease(handshake, 1, nullptr);
        return;
    }
    gCD.running = 0;
    if (gCD.pExitSem != nullptr)
        SMSemaphoreRelease(gCD.pExitSem, gCD.waiterCount, nullptr);
    gCD.waiterCount = 1;
    GlobalContextDataDestroy();
    gAttached = false;
}

void VnCmdModuleFinish(void) {
    std::unique_lock<std::mutex> lk(gStateLock);
    // Without a SIGTERM the signal thread stays in sigwait for a later attach, and joining it
    // would hang. The lock is dropped for the join because the thread takes it once more before it
    // returns.
    bool join = gSigTermTaken && gSigThreadJoinable;
    lk.unlock();
    if (join) {
        pthread_join(gSigThread, nullptr);
        lk.lock();
        gSigThreadJoinable = false;
        gSigThreadRunning = false;
        gSigTermTaken = false;
    }
}

// Returns 0, -1 for a null function or a module that is not running, or SM_STATUS_VNCMD_NO_MEMORY.
// arg is stored as given and handed to the listener on exit, so it must stay valid until then.
s32 ModExitSignalListenerAdd(ExitSignalListenerFn fn, void *arg) {
    std::lock_guard<std::mutex> lk(gStateLock);
    if (fn == nullptr || !gCD.running)
        return -1;
    auto *grown = static_cast<ExitSignalListener *>(
        SMReAllocMem(gCD.pListeners, sizeof(ExitSignalListener) * (gCD.listenerCount + 1)));
    if (grown == nullptr)
        return SM_STATUS_VNCMD_NO_MEMORY;
    // Pointer and count change only after the allocation succeeded, so a failure leaves the
    // registered listeners in place.
    gCD.pListeners = grown;
    gCD.pListeners[gCD.listenerCount].pfn = fn;
    gCD.pListeners[gCD.listenerCount].arg = arg;
    ++gCD.listenerCount;
    return 0;
}

static void exitWait(s32 milliseconds) {
    void *sem;
    {
        std::lock_guard<std::mutex> lk(gStateLock);
        if (!gCD.running || gCD.pExitSem == nullptr)
            return;
        // Counted under the lock before the wait starts. If the exit comes between the unlock and
        // the wait, the permit for this thread is already in the semaphore.
        if (gCD.waiterCount < INT_MAX) // an endless polling loop must not overflow the count
            ++gCD.waiterCount;
        sem = gCD.pExitSem;
    }
    SMSemaphoreAcquireWait(sem, milliseconds);
}

void VnCmdModExitListenerWait(void) {
    exitWait(-1);
}

void VnCmdModExitListenerPause(s32 milliseconds) {
    // A negative time becomes 0, because -1 would mean waiting without limit.
    exitWait(milliseconds < 0 ? 0 : milliseconds);
}

// Also returns 1 before an attach and after a detach, since it only looks at the running flag.
s32 VnCmdIsModuleExiting(void) {
    std::lock_guard<std::mutex> lk(gStateLock);
    return gCD.running ? 0 : 1;
}

void *VnCmdModGetOrigECI(void) {
    return gCD.pOrigECI;
}

// ---- worker-thread groups ----

void VnCmdNThreadRunner(void *arg) {
    NThreadEntry *e = static_cast<NThreadEntry *>(arg);
    NThreadCtrl *g = e->pCtrl;
    e->pfn(e->data, e->index, e->numThreads);
    // running goes down before the semaphore is released, so a joiner woken by the release reads
    // the new count.
    SMMutexLock(g->hMutex, -1);
    --g->running;
    SMMutexUnLock(g->hMutex);
    SMSemaphoreRelease(g->pThreadCtrlExitEvt, 1, nullptr);
}

// Starts number threads that each call fn with the same data and their own index. A number of 0
// gives an empty group. The caller ends with VnCmdNThreadDestroy, which frees the group.
NThreadCtrl *VnCmdNThreadCreateNum(CmdControl *control, VnCmdThreadFn fn, void *data, s32 *status, s32 number) {
    s32 dummy;
    if (status == nullptr)
        status = &dummy;
    if (control == nullptr || fn == nullptr || number < 0) {
        *status = -1;
        return nullptr;
    }
    // NThreadCtrl already contains one entry, so 4 threads need room for 3 more, and 0 or 1 thread
    // need none.
    size_t bytes = sizeof(NThreadCtrl) + sizeof(NThreadEntry) * static_cast<size_t>(number > 0 ? number - 1 : 0);
    auto *g = static_cast<NThreadCtrl *>(SMAllocMem(bytes));
    if (g == nullptr) {
        *status = SM_STATUS_VNCMD_NO_MEMORY;
        return nullptr;
    }
    std::memset(static_cast<void *>(g), 0, bytes);
    g->pControl = control;
    g->hMutex = SMMutexCreate(nullptr);
    if (g->hMutex == nullptr) {
        SMFreeMem(g);
        *status = -1;
        return nullptr;
    }
    // Held until the loop ends, so a thread that finishes early can't decrement running before its
    // start has been counted.
    SMMutexLock(g->hMutex, -1);
    // the exit semaphore exists before any thread can finish and release it
    g->pThreadCtrlExitEvt = SMSemaphoreCreate(nullptr, 0);
    if (g->pThreadCtrlExitEvt == nullptr) {
        VnCmdErrf(control, "SMSemaphoreCreate failed on pNTC->pThreadCtrlExitEvt\n");
        SMMutexUnLock(g->hMutex);
        SMMutexDestroy(g->hMutex);
        SMFreeMem(g);
        *status = -1;
        return nullptr;
    }
    for (s32 i = 0; i < number; ++i) {
        NThreadEntry &e = g->entries[i];
        e.pCtrl = g;
        e.pfn = fn;
        e.data = data;
        e.index = i;
        e.numThreads = number;
        e.hThread = SMThreadStart(VnCmdNThreadRunner, &e);
        if (e.hThread != nullptr)
            ++g->running;
        else
            VnCmdErrf(control, "Failed to create thread index: %d\n", i);
        // Counts failed starts too. threadCount is the number of slots for VnCmdNThreadDestroy to
        // walk, while running covers only threads that really started.
        ++g->threadCount;
    }
    SMMutexUnLock(g->hMutex);
    *status = 0;
    return g;
}

// Takes the number from the "numthreads" parameter: a negative value means maximum, a missing one
// defaultValue.
NThreadCtrl *VnCmdNThreadCreate(CmdControl *control, s32 count, char **params, VnCmdThreadFn fn, void *data,
                                s32 *status, s32 minimum, s32 maximum, s32 defaultValue) {
    s32 dummy;
    if (status == nullptr)
        status = &dummy;
    if (control == nullptr || fn == nullptr) {
        *status = -1;
        return nullptr;
    }
    s32 n = 0;
    *status = readBounded(control, count, params, "numthreads", minimum, maximum, defaultValue, true, &n);
    if (*status != 0)
        return nullptr;
    return VnCmdNThreadCreateNum(control, fn, data, status, n);
}

// Waits until running is 0. milliseconds limits each single wait, not the whole call: after a
// time-out the loop goes on, unless the module is exiting. The group stays allocated.
void VnCmdNThreadJoin(NThreadCtrl *group, s32 milliseconds) {
    if (group == nullptr)
        return;
    while (true) {
        SMMutexLock(group->hMutex, -1);
        s32 running = group->running;
        SMMutexUnLock(group->hMutex);
        if (running == 0)
            return;
        s32 st = SMSemaphoreAcquireWait(group->pThreadCtrlExitEvt, milliseconds);
        if (st != 0 && VnCmdIsModuleExiting())
            return;
        SMThreadYield();
    }
}

void VnCmdNThreadDestroy(NThreadCtrl *group) {
    if (group == nullptr)
        return;
    SMMutexLock(group->hMutex, -1);
    s32 n = group->threadCount;
    for (s32 i = 0; i < n; ++i) {
        if (group->entries[i].hThread != nullptr) {
            // a thread that still runs takes the mutex once more before it ends
            void *h = group->entries[i].hThread;
            // Holding the mutex while stopping a thread would block that thread in its last step,
            // so it is released around the stop and the handle is copied first.
            SMMutexUnLock(group->hMutex);
            SMThreadStop(h);
            SMMutexLock(group->hMutex, -1);
        }
        std::memset(&group->entries[i], 0, sizeof(NThreadEntry));
    }
    group->running = group->threadCount = 0;
    group->pControl = nullptr;
    SMSemaphoreDestroy(group->pThreadCtrlExitEvt);
    SMMutexUnLock(group->hMutex);
    SMMutexDestroy(group->hMutex);
    SMFreeMem(group);
}

// Calls fn in a loop until it returns a nonzero status, which becomes the result, or the count is
// reached, or the module stops. Negative iterations mean no end, and fn then sees INT_MAX as the
// count.
s32 VnCmdFunctionIteratorNum(CmdControl *control, VnCmdThreadFn fn, void *data, s32 *status, s32 iterations,
                             s32 pause) {
    s32 st = 0;
    if (control == nullptr || fn == nullptr) {
        st = SM_STATUS_VNCMD_INVALID_PARAM;
    } else {
        s32 count = iterations < 0 ? INT_MAX : iterations;
        s32 i = 0;
        while (iterations < 0 || i < iterations) {
            if (VnCmdIsModuleExiting())
                break;
            st = fn(data, i, count);
            if (st != 0)
                break;
            SMThreadYield();
            VnCmdModExitListenerPause(pause);
            // In an endless run the index goes from INT_MAX - 1 back to 0, so it stays below the
            // count given to fn and does not overflow.
            i = (iterations < 0 && i == INT_MAX - 1) ? 0 : i + 1;
        }
    }
    if (status != nullptr)
        *status = st;
    return st;
}

s32 VnCmdFunctionIterator(CmdControl *control, s32 count, char **params, VnCmdThreadFn fn, void *data, s32 *status,
                          s32 minimum, s32 maximum, s32 defaultValue) {
    if (control == nullptr || fn == nullptr) {
        if (status != nullptr)
            *status = SM_STATUS_VNCMD_INVALID_PARAM;
        return SM_STATUS_VNCMD_INVALID_PARAM;
    }
    s32 n = 0;
    // Here a negative value is kept, unlike for threads, and makes the iteration endless.
    s32 st = readBounded(control, count, params, "numiterate", minimum, maximum, defaultValue, false, &n);
    if (st != 0) {
        if (status != nullptr)
            *status = st;
        return st;
    }
    s32 pause = 0;
    if (SMNVPUTF8ToTypeValue(count, params, "pausemsecs", 1, &pause, sizeof pause, SM_VT_S32) != 0)
        pause = 0;
    return VnCmdFunctionIteratorNum(control, fn, data, status, n, pause);
}
