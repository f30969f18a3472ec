// Named, cross-process synchronisation objects. Each object is a file of the object folder mapped into every
// process that holds a handle: process-shared robust primitives in shared memory, the object's full name
// after them. Each handle holds a shared flock on its file; the last handle to close (no other shared lock)
// removes the file, and an opener that finds no live holder treats the file as gone.
//
// The primitives' own links live in the shared page, so whoever can write an object file can make the
// processes that use it misbehave. Objects are therefore shared among the processes of one user only: the
// folder is the caller's own (created 0700, never reached through a link, refused when someone else owns it
// or may write to it), its files are created 0600, and a file that is not the caller's is never used. The
// access word of a creation grants nothing to other users.
#include "qzsupt_named.h"
#include "qzsupt_clock.h"
#include "qzsupt_filelock.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const u32 kMagic = 0x515A4E4F;
const char kDefaultDirPrefix[] = "/tmp/qzsupt-objects-";
const size_t kMaxEncoded = 200;

struct SharedObject {
    u32 magic;
    u32 kind;
    u32 nameLen;
    u32 manualReset;
    pthread_mutex_t lock; // the mutex itself for a mutex; else guards count and state
    pthread_cond_t cond;
    s32 count;
    s32 state;
    char name[1];
};

struct NamedHandle {
    u32 tag = kTagNamed;
    u32 kind = 0;
    int fd = -1;
    SharedObject *obj = nullptr;
    size_t mapSize = 0;
    bool local = false; // a process-local event: heap memory, no file
};

std::atomic<long> gOpenHandles{0};

// The deadline of a timed wait on the library's clock.
struct timespec deadlineAfter(s32 ms) {
    struct timespec ts = qzsuptMonotonicNow();
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_nsec -= 1000000000L;
        ++ts.tv_sec;
    }
    return ts;
}

// The folder of this user's objects: the configured one, or one per user under /tmp.
std::string objectDirPath() {
    const char *d = std::getenv(SM_OBJECT_DIR_ENV);
    std::string dir = (d != nullptr && *d != '\0') ? d : kDefaultDirPrefix + std::to_string(geteuid());
    while (dir.size() > 1 && dir.back() == '/') // with a trailing slash, a link at the end would be followed
        dir.pop_back();
    return dir;
}

// An open file that is the caller's own regular file.
bool callersFile(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// A descriptor that closes when it goes; -1 when the step that opens it refused.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

protected:
    // Keeps `fd` when `accepted`, else closes it.
    void keep(int fd, bool accepted) {
        if (accepted)
            fd_ = fd;
        else if (fd >= 0)
            close(fd);
    }

private:
    int fd_ = -1;
};

// The object folder, created when missing and opened without following a link; not valid unless it is the
// caller's and writable by no one else. The objects' files are reached from it alone.
class ObjectFolder : public Descriptor {
public:
    ObjectFolder() {
        std::string dir = objectDirPath();
        mkdir(dir.c_str(), 0700); // an existing one is judged below
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        keep(fd, fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0);
    }
};

// A file name of its own for every name and kind: hex bytes, or a hash of a name too long for that.
std::string fileName(NamedKind kind, const char *name) {
    static const char kKinds[] = "?mse";
    static const char kHex[] = "0123456789abcdef";
    size_t len = std::strlen(name);
    std::string out;
    if (len * 2 <= kMaxEncoded) {
        out = std::string(1, kKinds[kind]) + "-";
        for (size_t i = 0; i < len; ++i) {
            unsigned char b = static_cast<unsigned char>(name[i]);
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        return out;
    }
    u64 h = 1469598103934665603ULL;
    for (size_t i = 0; i < len; ++i)
        h = (h ^ static_cast<unsigned char>(name[i])) * 1099511628211ULL;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%c#%016llx", kKinds[kind], static_cast<unsigned long long>(h));
    return buf;
}

// The folder-wide lock that makes create, open and close one step each across processes.
class FolderLock : public Descriptor {
public:
    explicit FolderLock(const ObjectFolder &folder) {
        if (!folder.ok())
            return;
        int fd = openat(folder.fd(), ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        keep(fd, fd >= 0 && callersFile(fd) && fchmod(fd, 0600) == 0 && qzsuptLockFile(fd, LOCK_EX));
    }
};

int lockRobust(pthread_mutex_t *m) {
    int r = pthread_mutex_lock(m);
    if (r == EOWNERDEAD) {
        pthread_mutex_consistent(m);
        r = 0;
    }
    return r;
}

void initShared(SharedObject *o, NamedKind kind, const char *name, size_t nameLen, s32 count, booln manual,
                booln state) {
    pthread_mutexattr_t ma;
    pthread_mutexattr_init(&ma);
    pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&o->lock, &ma);
    pthread_mutexattr_destroy(&ma);
    pthread_condattr_t ca;
    pthread_condattr_init(&ca);
    pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
    pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
    pthread_cond_init(&o->cond, &ca);
    pthread_condattr_destroy(&ca);
    o->kind = kind;
    o->count = count;
    o->state = state ? 1 : 0;
    o->manualReset = manual ? 1 : 0;
    o->nameLen = static_cast<u32>(nameLen);
    std::memcpy(o->name, name, nameLen);
    o->name[nameLen] = '\0';
    o->magic = kMagic;
}

size_t objectSize(size_t nameLen) {
    return offsetof(SharedObject, name) + nameLen + 1;
}

// Maps an open object file and checks that it is the object asked for.
NamedHandle *mapObject(int fd, NamedKind kind, const char *name, size_t nameLen) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != objectSize(nameLen))
        return nullptr;
    void *p = mmap(nullptr, objectSize(nameLen), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return nullptr;
    auto *o = static_cast<SharedObject *>(p);
    if (o->magic != kMagic || o->kind != kind || o->nameLen != nameLen || std::memcmp(o->name, name, nameLen) != 0) {
        munmap(p, objectSize(nameLen));
        return nullptr;
    }
    auto *h = new (std::nothrow) NamedHandle;
    if (h == nullptr) {
        munmap(p, objectSize(nameLen));
        return nullptr;
    }
    h->kind = kind;
    h->fd = fd;
    h->obj = o;
    h->mapSize = objectSize(nameLen);
    return h;
}

NamedHandle *asNamed(void *handle, NamedKind kind) {
    if (handle == nullptr || handleTag(handle) != kTagNamed)
        return nullptr;
    auto *h = static_cast<NamedHandle *>(handle);
    return h->kind == kind ? h : nullptr;
}

// Waits on the object's condition until pred holds, with the object's lock held; 0, 3 or 11.
template <class Pred> s32 waitShared(SharedObject *o, s32 ms, Pred pred) {
    struct timespec until = deadlineAfter(ms < 0 ? 0 : ms);
    while (!pred()) {
        int r = ms < 0 ? pthread_cond_wait(&o->cond, &o->lock)
                       : pthread_cond_clockwait(&o->cond, &o->lock, CLOCK_MONOTONIC, &until);
        if (r == EOWNERDEAD) {
            pthread_mutex_consistent(&o->lock);
        } else if (r == ETIMEDOUT) {
            return pred() ? 0 : SM_STATUS_TIMEOUT;
        } else if (r != 0) {
            return SM_STATUS_FAILED;
        }
    }
    return 0;
}

// Waits on a semaphore's or event's condition, then takes it (under the object's lock); 0, 3 or a failure.
template <class Ready, class Take> s32 takeShared(void *handle, NamedKind kind, s32 ms, Ready ready, Take take) {
    NamedHandle *h = asNamed(handle, kind);
    if (h == nullptr)
        return SM_STATUS_BAD_VALUE;
    SharedObject *o = h->obj;
    if (lockRobust(&o->lock) != 0)
        return SM_STATUS_FAILED;
    s32 st = waitShared(o, ms, [o, &ready] { return ready(o); });
    if (st == 0)
        take(o);
    pthread_mutex_unlock(&o->lock);
    return st;
}

} // namespace

void *namedObtain(NamedKind kind, const char *name, bool create, u32 access, s32 count, booln manual, booln state) {
    (void)access; // taken as the callers give it; it opens nothing to other users (see the top of the file)
    if (name == nullptr)
        return nullptr;
    size_t nameLen = std::strlen(name);
    if (nameLen > 65536)
        return nullptr;
    ObjectFolder folder;
    FolderLock lock(folder);
    if (!lock.ok())
        return nullptr;
    const std::string file = fileName(kind, name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = openat(folder.fd(), file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            if (!callersFile(fd)) {
                close(fd);
                return nullptr;
            }
            // no live holder: what is left of a killed process
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                unlinkat(folder.fd(), file.c_str(), 0);
                close(fd);
                if (!create)
                    return nullptr;
                continue;
            }
            // only a closing or cleaning process takes it exclusively, and never while we hold the folder
            if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
                close(fd);
                return nullptr;
            }
            NamedHandle *h = mapObject(fd, kind, name, nameLen);
            if (h == nullptr) {
                close(fd);
                return nullptr;
            }
            ++gOpenHandles;
            return h;
        }
        if (errno != ENOENT || !create)
            return nullptr;
        fd = openat(folder.fd(), file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        size_t size = objectSize(nameLen);
        bool ok =
            fchmod(fd, 0600) == 0 && flock(fd, LOCK_SH | LOCK_NB) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
        void *p = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (p == MAP_FAILED) {
            unlinkat(folder.fd(), file.c_str(), 0);
            close(fd);
            return nullptr;
        }
        initShared(static_cast<SharedObject *>(p), kind, name, nameLen, count, manual, state);
        munmap(p, size);
        NamedHandle *h = mapObject(fd, kind, name, nameLen);
        if (h == nullptr) {
            unlinkat(folder.fd(), file.c_str(), 0);
            close(fd);
            return nullptr;
        }
        ++gOpenHandles;
        return h;
    }
    return nullptr;
}

void *localEventCreate(booln manual, booln state) {
    auto *h = new (std::nothrow) NamedHandle;
    if (h == nullptr)
        return nullptr;
    void *mem = std::calloc(1, objectSize(0));
    if (mem == nullptr) {
        delete h;
        return nullptr;
    }
    h->obj = static_cast<SharedObject *>(mem);
    initShared(h->obj, kNamedEvent, "", 0, 0, manual, state);
    h->kind = kNamedEvent;
    h->local = true;
    return h;
}

bool namedIsKind(void *handle, NamedKind kind) {
    return asNamed(handle, kind) != nullptr;
}

s32 namedClose(void *handle) {
    if (handle == nullptr || handleTag(handle) != kTagNamed)
        return SM_STATUS_BAD_VALUE;
    auto *h = static_cast<NamedHandle *>(handle);
    if (h->local) {
        pthread_cond_destroy(&h->obj->cond);
        pthread_mutex_destroy(&h->obj->lock);
        std::free(h->obj);
    } else {
        const std::string file = fileName(static_cast<NamedKind>(h->kind), h->obj->name);
        ObjectFolder folder;
        FolderLock lock(folder);
        munmap(h->obj, h->mapSize);
        // the last holder removes the object: no other handle holds a shared lock on it. Without the folder
        // lock the file stays, for the next opener to find without a live holder.
        if (lock.ok() && flock(h->fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat a, b;
            if (fstat(h->fd, &a) == 0 && fstatat(folder.fd(), file.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
                a.st_ino == b.st_ino && a.st_dev == b.st_dev)
                unlinkat(folder.fd(), file.c_str(), 0);
        }
        close(h->fd);
    }
    if (!h->local)
        --gOpenHandles;
    h->tag = 0;
    delete h;
    return 0;
}

s32 namedMutexLock(void *handle, s32 ms) {
    NamedHandle *h = asNamed(handle, kNamedMutex);
    if (h == nullptr)
        return SM_STATUS_BAD_VALUE;
    int r;
    if (ms < 0) {
        r = pthread_mutex_lock(&h->obj->lock);
    } else {
        struct timespec until = deadlineAfter(ms);
        r = pthread_mutex_clocklock(&h->obj->lock, CLOCK_MONOTONIC, &until);
    }
    switch (r) {
    case 0:
        return 0;
    case EOWNERDEAD: // the holder died: the mutex is free again, and now ours
        pthread_mutex_consistent(&h->obj->lock);
        return 0;
    case ETIMEDOUT:
        return SM_STATUS_TIMEOUT;
    case EDEADLK: // not recursive: the holder's own lock never succeeds
        if (ms < 0)
            return SM_STATUS_FAILED;
        qzsuptSleepMs(ms);
        return SM_STATUS_TIMEOUT;
    default:
        return SM_STATUS_FAILED;
    }
}

s32 namedMutexUnLock(void *handle) {
    NamedHandle *h = asNamed(handle, kNamedMutex);
    if (h == nullptr)
        return SM_STATUS_BAD_VALUE;
    return pthread_mutex_unlock(&h->obj->lock) == 0 ? 0 : SM_STATUS_FAILED;
}

s32 namedSemaphoreAcquire(void *handle, s32 ms) {
    return takeShared(
        handle, kNamedSemaphore, ms, [](SharedObject *o) { return o->count > 0; }, [](SharedObject *o) { --o->count; });
}

s32 namedSemaphoreRelease(void *handle, s32 count, s32 *previous) {
    NamedHandle *h = asNamed(handle, kNamedSemaphore);
    if (h == nullptr || count < 1)
        return SM_STATUS_BAD_VALUE;
    SharedObject *o = h->obj;
    if (lockRobust(&o->lock) != 0)
        return SM_STATUS_FAILED;
    s32 st = 0;
    if (o->count > INT_MAX - count) {
        st = SM_STATUS_BAD_VALUE;
    } else {
        if (previous != nullptr)
            *previous = o->count;
        o->count += count;
        pthread_cond_broadcast(&o->cond);
    }
    pthread_mutex_unlock(&o->lock);
    return st;
}

long namedOpenHandles() {
    return gOpenHandles.load();
}

// When QZSUPT_LIVE_REPORT names a file, the library writes there what is still alive as it unloads.
__attribute__((destructor)) static void writeLiveReport() {
    const char *path = std::getenv(SM_LIVE_REPORT_ENV);
    if (path == nullptr || *path == '\0')
        return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char text[96];
    int n = std::snprintf(text, sizeof text, "configurations: %ld\nhandles: %ld\n", qzsuptLiveConfigurations(),
                          namedOpenHandles());
    if (n > 0 && write(fd, text, static_cast<size_t>(n)) < 0) {
        // nothing more to do as the library unloads
    }
    close(fd);
}

extern "C" {

void *SMMutexCreate_s(const char *name, u32 access) {
    return namedObtain(kNamedMutex, name, true, access, 0, 0, 0);
}

void *SMMutexOpen(const char *name) {
    return namedObtain(kNamedMutex, name, false, 0, 0, 0, 0);
}

void *SMSemaphoreCreate_s(const char *name, s32 initialCount, u32 access) {
    if (initialCount < 0)
        return nullptr;
    return namedObtain(kNamedSemaphore, name, true, access, initialCount, 0, 0);
}

void *SMSemaphoreOpen(const char *name) {
    return namedObtain(kNamedSemaphore, name, false, 0, 0, 0, 0);
}

void *SMEventCreate(const char *name, booln manualReset, booln initialState) {
    if (name == nullptr)
        return localEventCreate(manualReset, initialState);
    return namedObtain(kNamedEvent, name, true, 0, 0, manualReset, initialState);
}

void *SMEventOpen(const char *name) {
    return namedObtain(kNamedEvent, name, false, 0, 0, 0, 0);
}

s32 SMEventWait(void *event, s32 milliseconds) {
    return takeShared(
        event, kNamedEvent, milliseconds, [](SharedObject *o) { return o->state != 0; },
        [](SharedObject *o) {
            if (!o->manualReset)
                o->state = 0;
        });
}

static s32 eventSetState(void *event, s32 state) {
    NamedHandle *h = asNamed(event, kNamedEvent);
    if (h == nullptr)
        return SM_STATUS_BAD_VALUE;
    SharedObject *o = h->obj;
    if (lockRobust(&o->lock) != 0)
        return SM_STATUS_FAILED;
    o->state = state;
    if (state)
        pthread_cond_broadcast(&o->cond);
    pthread_mutex_unlock(&o->lock);
    return 0;
}

s32 SMEventSet(void *event) {
    return eventSetState(event, 1);
}

s32 SMEventReset(void *event) {
    return eventSetState(event, 0);
}

s32 SMEventDestroy(void *event) {
    if (asNamed(event, kNamedEvent) == nullptr)
        return SM_STATUS_BAD_VALUE;
    return namedClose(event);
}

} // extern "C"
