// Read/write-lock test: writer and reader threads over one shared lock.
#include <atomic>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kRWLParams[] = {
    {"verbose", SM_VT_U32, 0, "(opt.) verbose level; default=1"},
    {"numiterate", SM_VT_S32, 0, "(opt.) number of iterations"},
    {"readthreads", SM_VT_S32, 0, "number of reader threads to run"},
    {"readpause", SM_VT_S32, 0, "reader pause in milliseconds"},
    {"writethreads", SM_VT_S32, 0, "number of writer threads to run"},
    {"writepause", SM_VT_S32, 0, "writer pause in milliseconds"},
};
const CmdHelpRecord kRWLHelp = {
    "ReadWriteLock API Test",
    "Range for numiterate [1...-1], default (1), and (-N) indicates infinite\nRange for read/write threads [1...64], "
    "default (1), and (-N) indicates maximum\nRead/write pause max value is 0xffff. Value of less than 1 indicates "
    "random pause. Verbose level: 1=minimal 2=busy 3=verybusy 4=maximum.",
    kRWLParams, 6};

const u32 kLockLines = 768;
const u32 kIterationLines = 3840;

struct RWLTestData {
    CmdControl *pControl;
    void *hLock;
    char **params;
    s32 count;
    s32 readers, readPause, writers, writePause;
    s32 total;
    std::atomic<s32> status;
    u32 verbosity;
};

struct TestThreadArg {
    void *id;
    RWLTestData *shared;
    s32 index;
};

void *threadID() {
    return reinterpret_cast<void *>(static_cast<uintptr_t>(SMThreadGetID()));
}

s32 readS32(s32 n, char **p, const char *name, s32 fallback) {
    s32 v = 0;
    return SMNVPUTF8ToTypeValue(n, p, name, 1, &v, sizeof v, SM_VT_S32) == 0 ? v : fallback;
}

// One iteration of a writer or reader thread.
s32 RWLTest(void *arg, s32 i, s32 iterations) {
    auto *a = static_cast<TestThreadArg *>(arg);
    RWLTestData *d = a->shared;
    CmdControl *c = d->pControl;
    const s32 k = a->index;
    if (iterations > 1)
        VnCmdOutfv(c, kIterationLines, d->verbosity, "RWLTest: enter iteration: %d id: %p\n", i, a->id);
    s64 seconds = 0;
    GetCurrentRawTime(&seconds);
    std::srand(static_cast<unsigned>(seconds));
    const s32 r = std::rand();
    s32 result;
    if (k < d->writers) {
        s64 gap = (static_cast<s64>(1) << ((k + 1) % 16)) * 1000;
        if (gap <= 0 || gap > 65535)
            gap = 65535;
        s32 hold = d->writePause > 1 ? d->writePause : r % (k + 1);
        VnCmdOutfv(c, kLockLines, d->verbosity, "writer: %p: %d: requesting\n", a->id, i);
        result = SMRWLWriteLockGet(d->hLock, -1);
        if (result == 0) {
            if (hold > 65535)
                hold = 65535;
            VnCmdOutfv(c, kLockLines, d->verbosity, "writer: %p: %d: locked: %d:%d\n", a->id, i, hold,
                       static_cast<s32>(gap));
            VnCmdModExitListenerPause(hold);
            VnCmdOutfv(c, kLockLines, d->verbosity, "writer: %p: %d: releasing\n", a->id, i);
            SMRWLWriteLockRelease(d->hLock);
            if (i + 1 < iterations) {
                VnCmdModExitListenerPause(static_cast<s32>(gap));
                VnCmdOutfv(c, kLockLines, d->verbosity, "writer: %p: %d: exit\n", a->id, i);
            }
        }
    } else {
        s32 dr = r % (k + 1);
        s32 hold = d->readPause > 1 ? d->readPause : (dr == 0 ? 1 : 10 * dr);
        VnCmdOutfv(c, kLockLines, d->verbosity, "reader: %p: %d: requesting\n", a->id, i);
        result = SMRWLReadLockGet(d->hLock, -1);
        if (result == 0) {
            if (hold > 65535)
                hold = 65535;
            s32 gap = 100 * dr;
            if (gap > 65532)
                gap = 65535;
            VnCmdOutfv(c, kLockLines, d->verbosity, "reader: %p: %d: locked: %d:%d\n", a->id, i, hold, gap);
            VnCmdModExitListenerPause(hold);
            VnCmdOutfv(c, kLockLines, d->verbosity, "reader: %p: %d: releasing\n", a->id, i);
            SMRWLReadLockRelease(d->hLock);
            if (i + 1 < iterations) {
                VnCmdModExitListenerPause(gap);
                VnCmdOutfv(c, kLockLines, d->verbosity, "reader: %p: %d: exit\n", a->id, i);
            }
        }
    }
    if (iterations > 1)
        VnCmdOutfv(c, kIterationLines, d->verbosity, "RWLTest: exit iteration: %d id: %p status: %d\n", i, a->id,
                   result);
    QTestFoldStatus(&d->status, result);
    return result;
}

s32 RWLTestThread(void *data, s32 index, s32 threads) {
    auto *d = static_cast<RWLTestData *>(data);
    TestThreadArg arg{threadID(), d, index};
    if (threads > 1)
        VnCmdOutf(d->pControl, "RWLTestThread: enter thread: %d id: %p\n", index, arg.id);
    s32 own = 0;
    VnCmdFunctionIterator(d->pControl, d->count, d->params, RWLTest, &arg, &own, 1, -1, 1);
    s32 word = QTestFoldStatus(&d->status, own);
    if (threads > 1)
        VnCmdOutf(d->pControl, "RWLTestThread: exit thread: %d id: %p status: %d\n", index, arg.id, word);
    return word;
}

u32 verbosityMask(s32 verbose) {
    switch (verbose) {
    case 2:
        return 0x300;
    case 3:
        return 0x700;
    case 4:
        return 0xF00;
    default:
        return 0x100;
    }
}

} // namespace

s32 CMDSuptRWLTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kRWLHelp, &done);
    if (done)
        return st;
    VnCmdOutf(c, "ReadWriteLock: begin testing...\n");
    s32 status = -1;
    auto *d = new (std::nothrow) RWLTestData{};
    if (d == nullptr) {
        status = SM_STATUS_VNCMD_NO_MEMORY;
    } else {
        d->pControl = c;
        d->params = p;
        d->count = n;
        d->readers = readS32(n, p, "readthreads", 1);
        if (d->readers <= 0)
            d->readers = 64;
        d->readPause = readS32(n, p, "readPause", 1);
        if (d->readPause <= 0)
            d->readPause = 0;
        d->writers = readS32(n, p, "writethreads", 1);
        if (d->writers <= 0)
            d->writers = 64;
        d->writePause = readS32(n, p, "writePause", 1);
        if (d->writePause <= 0)
            d->writePause = 0;
        d->verbosity = verbosityMask(readS32(n, p, "verbose", 1));
        s64 total = static_cast<s64>(d->readers) + d->writers;
        if (total > INT_MAX) {
            VnCmdErrf(c, "Parameter %s exceeds limits min: %d max: %d\n", "readthreads", 1, INT_MAX - d->writers);
            status = SM_STATUS_VNCMD_INVALID_PARAM;
        } else {
            d->total = static_cast<s32>(total);
            d->hLock = SMRWLCreate(0);
            if (d->hLock == nullptr) {
                status = SM_STATUS_VNCMD_NO_MEMORY;
            } else {
                d->status.store(0);
                NThreadCtrl *g = VnCmdNThreadCreateNum(c, RWLTestThread, d, &status, d->total);
                if (g != nullptr) {
                    if (status == 0) {
                        VnCmdNThreadJoin(g, 60000);
                        status = d->status.load() == 0 ? 0 : -1;
                    }
                    VnCmdNThreadDestroy(g);
                }
                SMRWLDestroy(d->hLock);
            }
        }
        delete d;
    }
    VnCmdOutf(c, "\nReadWriteLock: end testing status: %d\n", status);
    return status;
}
