// Threads, mutexes, semaphores, export context, ticks and run-time libraries.
#include "qzsupt.h"
#include "qzsupt_clock.h"
#include "qzsupt_named.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <cstring>
#include <string>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

// The library's waits and ticks on its one clock (the steady clock is the monotonic one).
Clock::time_point now() {
    struct timespec ts = qzsuptMonotonicNow();
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(ts.tv_sec) +
                                                                         std::chrono::nanoseconds(ts.tv_nsec)));
}

struct Thread {
    pthread_t tid{};
    SMThreadProc proc = nullptr;
    void *arg = nullptr;
};

void *threadMain(void *p) {
    Thread *t = static_cast<Thread *>(p);
    t->proc(t->arg);
    return nullptr;
}

// A released thread owns its record and frees it before it runs.
void *releasedMain(void *p) {
    Thread *t = static_cast<Thread *>(p);
    SMThreadProc proc = t->proc;
    void *arg = t->arg;
    delete t;
    proc(arg);
    return nullptr;
}

struct Mutex {
    u32 tag = kTagLocalMutex;
    std::mutex m;
    std::condition_variable cv;
    bool locked = false;
    pthread_t owner{};
};

struct Semaphore {
    u32 tag = kTagLocalSemaphore;
    std::mutex m;
    std::condition_variable cv;
    long count = 0;
};

// Waits on cv until pred holds; ms < 0 waits without limit. Returns false on time-out.
template <class Pred> bool waitFor(std::condition_variable &cv, std::unique_lock<std::mutex> &lk, s32 ms, Pred pred) {
    if (ms < 0) {
        cv.wait(lk, pred);
        return true;
    }
    return cv.wait_until(lk, now() + std::chrono::milliseconds(ms), pred);
}

// Read/write lock: writers exclude everyone; a waiting writer holds new readers back so it is never starved.
struct RWLock {
    std::mutex m;
    std::condition_variable cv;
    long readers = 0;
    long writersWaiting = 0;
    bool writer = false;
};

char gProcessContext;
thread_local void *tContext = nullptr;

} // namespace

struct timespec qzsuptMonotonicNow() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

s64 qzsuptCalendarSeconds() {
    return static_cast<s64>(std::time(nullptr));
}

void qzsuptSleepMs(s32 milliseconds) {
    struct timespec ts {
        milliseconds / 1000, (milliseconds % 1000) * 1000000L
    };
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

extern "C" {

void *SMThreadStart(SMThreadProc proc, void *arg) {
    if (proc == nullptr)
        return nullptr;
    Thread *t = new (std::nothrow) Thread;
    if (t == nullptr)
        return nullptr;
    t->proc = proc;
    t->arg = arg;
    if (pthread_create(&t->tid, nullptr, threadMain, t) != 0) {
        delete t;
        return nullptr;
    }
    return t;
}

s32 SMThreadStop(void *thread) {
    if (thread == nullptr)
        return SM_STATUS_BAD_VALUE;
    Thread *t = static_cast<Thread *>(thread);
    s32 st = pthread_join(t->tid, nullptr) == 0 ? 0 : SM_STATUS_FAILED;
    delete t;
    return st;
}

void SMThreadYield(void) {
    sched_yield();
}

s32 SMThreadStartAndRelease(SMThreadProc proc, void *arg) {
    if (proc == nullptr)
        return SM_STATUS_BAD_VALUE;
    Thread *t = new (std::nothrow) Thread;
    if (t == nullptr)
        return SM_STATUS_NO_MEMORY;
    t->proc = proc;
    t->arg = arg;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    int rc = pthread_create(&t->tid, &attr, releasedMain, t);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete t;
        return SM_STATUS_FAILED;
    }
    return 0;
}

u64 SMThreadGetID(void) {
    return static_cast<u64>(pthread_self());
}

void *SMMutexCreate(const char *name) {
    if (name != nullptr)
        return SMMutexCreate_s(name, 0);
    return new (std::nothrow) Mutex;
}

s32 SMMutexLock(void *mutex, s32 milliseconds) {
    if (mutex == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (handleTag(mutex) == kTagNamed)
        return namedMutexLock(mutex, milliseconds);
    Mutex *m = static_cast<Mutex *>(mutex);
    std::unique_lock<std::mutex> lk(m->m);
    if (m->locked && pthread_equal(m->owner, pthread_self())) {
        // not recursive: the holder cannot take it again; waiting for ever would never end
        if (milliseconds < 0)
            return SM_STATUS_FAILED;
        lk.unlock();
        qzsuptSleepMs(milliseconds);
        return SM_STATUS_TIMEOUT;
    }
    if (!waitFor(m->cv, lk, milliseconds, [m] { return !m->locked; }))
        return SM_STATUS_TIMEOUT;
    m->locked = true;
    m->owner = pthread_self();
    return 0;
}

s32 SMMutexUnLock(void *mutex) {
    if (mutex == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (handleTag(mutex) == kTagNamed)
        return namedMutexUnLock(mutex);
    Mutex *m = static_cast<Mutex *>(mutex);
    {
        std::lock_guard<std::mutex> lk(m->m);
        if (!m->locked || !pthread_equal(m->owner, pthread_self()))
            return SM_STATUS_FAILED;
        m->locked = false;
    }
    m->cv.notify_one();
    return 0;
}

s32 SMMutexDestroy(void *mutex) {
    if (mutex == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (handleTag(mutex) == kTagNamed)
        return namedIsKind(mutex, kNamedMutex) ? namedClose(mutex) : SM_STATUS_BAD_VALUE;
    delete static_cast<Mutex *>(mutex);
    return 0;
}

void *SMSemaphoreCreate(const char *name, s32 initialCount) {
    if (initialCount < 0)
        return nullptr;
    if (name != nullptr)
        return SMSemaphoreCreate_s(name, initialCount, 0);
    Semaphore *s = new (std::nothrow) Semaphore;
    if (s != nullptr)
        s->count = initialCount;
    return s;
}

s32 SMSemaphoreAcquireWait(void *sem, s32 milliseconds) {
    if (sem == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (handleTag(sem) == kTagNamed)
        return namedSemaphoreAcquire(sem, milliseconds);
    Semaphore *s = static_cast<Semaphore *>(sem);
    std::unique_lock<std::mutex> lk(s->m);
    if (!waitFor(s->cv, lk, milliseconds, [s] { return s->count > 0; }))
        return SM_STATUS_TIMEOUT;
    --s->count;
    return 0;
}

s32 SMSemaphoreRelease(void *sem, s32 count, s32 *previousCount) {
    if (sem == nullptr || count <= 0)
        return SM_STATUS_BAD_VALUE;
    if (handleTag(sem) == kTagNamed)
        return namedSemaphoreRelease(sem, count, previousCount);
    Semaphore *s = static_cast<Semaphore *>(sem);
    {
        std::lock_guard<std::mutex> lk(s->m);
        if (previousCount != nullptr)
            *previousCount = static_cast<s32>(s->count);
        s->count += count;
    }
    s->cv.notify_all();
    return 0;
}

s32 SMSemaphoreDestroy(void *sem) {
    if (sem == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (handleTag(sem) == kTagNamed)
        return namedIsKind(sem, kNamedSemaphore) ? namedClose(sem) : SM_STATUS_BAD_VALUE;
    delete static_cast<Semaphore *>(sem);
    return 0;
}

void *SMRWLCreate(u32) {
    return new (std::nothrow) RWLock;
}

s32 SMRWLReadLockGet(void *lock, s32 milliseconds) {
    if (lock == nullptr)
        return SM_STATUS_BAD_VALUE;
    RWLock *l = static_cast<RWLock *>(lock);
    std::unique_lock<std::mutex> lk(l->m);
    if (!waitFor(l->cv, lk, milliseconds, [l] { return !l->writer && l->writersWaiting == 0; }))
        return SM_STATUS_TIMEOUT;
    ++l->readers;
    return 0;
}

s32 SMRWLWriteLockGet(void *lock, s32 milliseconds) {
    if (lock == nullptr)
        return SM_STATUS_BAD_VALUE;
    RWLock *l = static_cast<RWLock *>(lock);
    std::unique_lock<std::mutex> lk(l->m);
    ++l->writersWaiting;
    bool got = waitFor(l->cv, lk, milliseconds, [l] { return !l->writer && l->readers == 0; });
    --l->writersWaiting;
    if (!got) {
        lk.unlock();
        l->cv.notify_all(); // readers held back by this writer may go on
        return SM_STATUS_TIMEOUT;
    }
    l->writer = true;
    return 0;
}

s32 SMRWLReadLockRelease(void *lock) {
    if (lock == nullptr)
        return SM_STATUS_BAD_VALUE;
    RWLock *l = static_cast<RWLock *>(lock);
    {
        std::lock_guard<std::mutex> lk(l->m);
        if (l->readers == 0)
            return SM_STATUS_FAILED;
        --l->readers;
    }
    l->cv.notify_all();
    return 0;
}

s32 SMRWLWriteLockRelease(void *lock) {
    if (lock == nullptr)
        return SM_STATUS_BAD_VALUE;
    RWLock *l = static_cast<RWLock *>(lock);
    {
        std::lock_guard<std::mutex> lk(l->m);
        if (!l->writer)
            return SM_STATUS_FAILED;
        l->writer = false;
    }
    l->cv.notify_all();
    return 0;
}

s32 SMRWLDestroy(void *lock) {
    if (lock == nullptr)
        return SM_STATUS_BAD_VALUE;
    delete static_cast<RWLock *>(lock);
    return 0;
}

void *SMGetExportContext(void) {
    return tContext != nullptr ? tContext : &gProcessContext;
}

void *SMSetExportContext(void *context) {
    void *prev = tContext;
    tContext = context;
    return prev;
}

void SMResetExportContext(void *previous) {
    tContext = previous;
}

u64 SMRefTicksGet(void) {
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count());
}

s64 SMRefTicksDiffCheckTimer(u64 start) {
    return static_cast<s64>(SMRefTicksGet() - start);
}

void *SMLibLoad(const char *path) {
    if (path == nullptr || *path == '\0')
        return nullptr;
    void *h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (h != nullptr || std::strchr(path, '/') != nullptr)
        return h;
    // a bare name is also looked for beside this library, where the product's libraries are installed
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&SMLibLoad), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    std::string dir = info.dli_fname;
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    return dlopen((dir.substr(0, slash + 1) + path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *SMLibLinkToExportFN(void *library, const char *symbol) {
    if (library == nullptr || symbol == nullptr)
        return nullptr;
    return dlsym(library, symbol);
}

s32 SMLibUnLinkFromExportFN(void *library, const char *symbol) {
    return (library == nullptr || symbol == nullptr) ? SM_STATUS_BAD_VALUE : 0;
}

s32 SMLibUnLoad(void *library) {
    if (library == nullptr)
        return SM_STATUS_BAD_VALUE;
    return dlclose(library) == 0 ? 0 : SM_STATUS_FAILED;
}

} // extern "C"
