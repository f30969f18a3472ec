// Operating-system services and the clock/sleep seam.
#include "osservices.h"
#include "ostime_hook.h"
#include "tracelog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>
#include <vector>

namespace {

// Tests the operating-system services partly with fakes and partly against the real system. The
// sleep tests install FakeNanosleep, which logs requests here and is steered by the two counters
// below, so no time passes; the clock tests swap in a fake sleep and tick in the same way. Hooks,
// the time zone and standard input belong to the whole process, so each test that changes one puts
// it back before the next runs. The remaining tests use real files, shell commands, pipes and
// semaphores.
std::vector<timespec> g_requests;
int g_interruptions = 0;
int g_failWith = 0;

// Records each request; the first g_interruptions calls "slept" half the time.
int FakeNanosleep(const timespec *request, timespec *remain) {
    g_requests.push_back(*request);
    // Checked before the interruptions, so a set error wins over any that are still pending.
    if (g_failWith != 0) {
        errno = g_failWith;
        return -1;
    }
    if (g_interruptions > 0) {
        --g_interruptions;
        // Seconds and nanoseconds are halved separately in whole numbers: 4 s leaves 2, then 1,
        // then 0.
        remain->tv_sec = request->tv_sec / 2;
        remain->tv_nsec = request->tv_nsec / 2;
        errno = EINTR;
        return -1;
    }
    return 0;
}

class CsOsSleep : public ::testing::Test {
protected:
    // The globals outlive a test, so each one starts from a clean log and no planned failures.
    void SetUp() override {
        g_requests.clear();
        g_interruptions = 0;
        g_failWith = 0;
        OSSetNanosleepHook(FakeNanosleep);
    }
    void TearDown() override { OSSetNanosleepHook(nullptr); }
};

// 2500 ms splits into 2 s and 500 * 1000000 ns. A sleep of 0 still makes one request.
TEST_F(CsOsSleep, SplitsIntoSecondsAndNanoseconds) {
    struct Case {
        unsigned ms;
        time_t sec;
        long nsec;
    } cases[] = {{2500, 2, 500000000}, {999, 0, 999000000}, {0, 0, 0}, {1000, 1, 0}};
    for (const Case &c : cases) {
        g_requests.clear();
        OSSleep(c.ms);
        ASSERT_EQ(g_requests.size(), 1u);
        EXPECT_EQ(g_requests[0].tv_sec, c.sec) << c.ms;
        EXPECT_EQ(g_requests[0].tv_nsec, c.nsec) << c.ms;
    }
}

TEST_F(CsOsSleep, InterruptedSleepGoesOnWithTheRest) {
    g_interruptions = 2;
    OSSleep(4000);
    ASSERT_EQ(g_requests.size(), 3u);
    EXPECT_EQ(g_requests[1].tv_sec, 2);
    EXPECT_EQ(g_requests[2].tv_sec, 1);

    // At most ten retries after the first attempt.
    g_requests.clear();
    g_interruptions = 100;
    // The remainder reaches zero after a few halvings, yet the requests go on: the count of
    // attempts ends the loop, not the time left.
    OSSleep(4000);
    EXPECT_EQ(g_requests.size(), 11u);

    // Any other error ends the sleep.
    g_requests.clear();
    g_interruptions = 0;
    g_failWith = EINVAL;
    OSSleep(10);
    EXPECT_EQ(g_requests.size(), 1u);
}

unsigned g_slept = 0;
void FakeSleep(unsigned ms) {
    g_slept += ms;
}
uint32_t g_now = 0;
uint32_t FakeTick() {
    return g_now;
}

// A null hook takes the fake out again; the next test depends on that to read the real clock.
TEST(CsOsTime, HooksReplaceSleepAndClock) {
    OSSetSleepHook(FakeSleep);
    OSSleep(5000);
    OSSleep(1000);
    OSSetSleepHook(nullptr);
    EXPECT_EQ(g_slept, 6000u);

    OSSetTickHook(FakeTick);
    g_now = 1234;
    EXPECT_EQ(OSGetTickCount(), 1234u);
    EXPECT_EQ(GetTickCount(), 1234u);
    // Once the counter has wrapped, the difference is the distance from start to 0xFFFFFFFF plus
    // the new reading: 15 + 5 = 20 for 0xFFFFFFF0 and 5. The step from 0xFFFFFFFF to 0 adds
    // nothing.
    struct Case {
        uint32_t start, now, diff;
    } cases[] = {{100, 350, 250}, {5, 5, 0}, {0xFFFFFFF0u, 5, 20}, {0xFFFFFFFFu, 0, 0}};
    for (const Case &c : cases) {
        g_now = c.now;
        EXPECT_EQ(OSGetTimeDiff(c.start), c.diff) << c.start << " " << c.now;
    }
    OSSetTickHook(nullptr);
}

TEST(CsOsTime, RealClockAdvances) {
    uint32_t start = OSGetTickCount();
    usleep(30000);
    uint32_t diff = OSGetTimeDiff(start);
    // The bounds are wide to tolerate coarse ticks and busy machines, but a clock in microseconds
    // would give about 30000 and fail.
    EXPECT_GE(diff, 10u);
    EXPECT_LT(diff, 10000u);
}

TEST(CsOsTime, TimeZoneOffsets) {
    const char *saved = getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer getenv returned; afterwards saved
    // only tells whether TZ was set.
    std::string restore = saved ? saved : "";
    // TZ strings count hours west of Greenwich as positive while the offset here is minutes east,
    // so EST5 becomes -300 and IST-5:30 becomes 330. The daylight offset is 60 for a zone that has
    // summer time, whatever the date of the run.
    struct Case {
        const char *tz;
        int offset, daylight;
    } cases[] = {{"UTC0", 0, 0}, {"EST5EDT", -300, 60}, {"IST-5:30", 330, 0}};
    for (const Case &c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        EXPECT_EQ(OSGetTimezoneOffset(), c.offset) << c.tz;
        EXPECT_EQ(OSGetDaylightOffset(), c.daylight) << c.tz;
    }
    if (saved) {
        setenv("TZ", restore.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(CsOs, RightsAndFiles) {
    EXPECT_EQ(OSIsAdmin(), geteuid() == 0 ? 1 : 0);
    char path[] = "/tmp/cs_os_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(OSFileExists(path), 1);
    // Root can read a file whatever its mode, so this case means nothing for it.
    if (geteuid() != 0) {
        chmod(path, 0);
        EXPECT_EQ(OSFileExists(path), 0); // exists but cannot be read
    }
    unlink(path);
    EXPECT_EQ(OSFileExists(path), 0);
    EXPECT_EQ(OSFileExists(nullptr), 0);
}

// A shell killed by a signal has no exit status and answers 1, the same as a null command; exit
// codes up to 255 come through unchanged.
TEST(CsOs, ExecuteCommandResults) {
    struct Case {
        const char *command;
        int wait;
        int result;
    } cases[] = {
        {"true", 1, 0},       {"false", 1, 1}, {"exit 3", 1, 3},
        {"kill -9 $$", 1, 1}, {nullptr, 1, 1}, {"true", 0, 1}, // not waiting answers 1
        {"exit 255", 1, 255},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OSExecuteCommand(c.command, c.wait, nullptr, 0), c.result) << (c.command ? c.command : "NULL");
    }
}

// With an output buffer the result is 0 once output was captured, even without waiting. Longer
// output is cut to size - 1 characters and terminated, and a size of 0 is refused with 1.
TEST(CsOs, ExecuteCommandCapturesBoundedOutput) {
    char small[4];
    memset(small, 'z', sizeof(small));
    EXPECT_EQ(OSExecuteCommand("printf abcdef", 0, small, sizeof(small)), 0);
    EXPECT_STREQ(small, "abc");

    char big[64];
    EXPECT_EQ(OSExecuteCommand("echo hello; exit 7", 1, big, sizeof(big)), 0); // exit status not examined
    EXPECT_STREQ(big, "hello\n");
    EXPECT_EQ(OSExecuteCommand("true", 0, big, 0), 1);
    EXPECT_EQ(OSExecuteCommand(nullptr, 0, big, sizeof(big)), 1);
}

TEST(CsOs, ProcessRunning) {
    if (access("/bin/ps", X_OK) != 0) {
        GTEST_SKIP() << "/bin/ps not installed";
    }
    // The name is looked for in the text ps prints, so its header matches too.
    EXPECT_EQ(OSProcessRunning("PID"), 1); // the header line of ps
    EXPECT_EQ(OSProcessRunning("no-such-process-name-xyz"), 0);
    EXPECT_EQ(OSProcessRunning(nullptr), 0);
}

TEST(CsOs, GetchReadsOneCharacter) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int saved = dup(0);
    ASSERT_EQ(write(fds[1], "q", 1), 1);
    // With the last writing end closed, the second getch meets the end of the pipe instead of
    // blocking.
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    // Clears an end-of-file mark that stdin may still carry from earlier; the one after the
    // restore clears the mark this test causes.
    clearerr(stdin);
    EXPECT_EQ(getch(), 'q');
    EXPECT_EQ(getch(), EOF);
    dup2(saved, 0);
    close(saved);
    clearerr(stdin);
}

TEST(CsOsLock, LifecycleAndPrivateMode) {
    OSLock *lock = OSLockInit("cs-test");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->magic, OSLOCK_MAGIC);
    EXPECT_STREQ(lock->name, "cs-test");
    // Without IPC_CREAT, semget only finds an existing set, which proves that OSLockInit made it
    // under lock->key.
    int id = semget(static_cast<key_t>(lock->key), 1, 0);
    ASSERT_GE(id, 0);
    struct semid_ds info {};
    // On Linux the caller has to define this union for semctl.
    union {
        int val;
        struct semid_ds *buf;
    } arg;
    arg.buf = &info;
    ASSERT_EQ(semctl(id, 0, IPC_STAT, arg), 0);
    EXPECT_EQ(info.sem_perm.mode & 0777, 0600u);

    EXPECT_EQ(OSLockAcquire(lock), 1);
    // Taken: a second taker would block.
    struct sembuf take = {0, -1, IPC_NOWAIT};
    EXPECT_EQ(semop(id, &take, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(OSLockRelease(lock), 1);
    // A value of 1 means free, 0 means taken.
    EXPECT_EQ(semctl(id, 0, GETVAL), 1);

    EXPECT_EQ(OSLockUninit(lock), 1);
    EXPECT_EQ(semctl(id, 0, GETVAL), -1); // the set is gone
}

TEST(CsOsLock, RefusesBadHandlesAndNames) {
    EXPECT_EQ(OSLockAcquire(nullptr), 0);
    EXPECT_EQ(OSLockRelease(nullptr), 0);
    EXPECT_EQ(OSLockUninit(nullptr), 0);
    // All zero, so it lacks OSLOCK_MAGIC and each call must turn it away.
    OSLock fake{};
    EXPECT_EQ(OSLockAcquire(&fake), 0);
    EXPECT_EQ(OSLockRelease(&fake), 0);
    EXPECT_EQ(OSLockUninit(&fake), 0);
    std::string longName(256, 'n');
    EXPECT_EQ(OSLockInit(longName.c_str()), nullptr);
    OSLock *unnamed = OSLockInit(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->name, "");
    // System V semaphores outlive the process, so the set has to be removed here.
    EXPECT_EQ(OSLockUninit(unnamed), 1);
}

} // namespace
