// OS common services: tick count, sleep, trace object and critical section.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os_common_hook.h"
#include "os_common_svc.h"

namespace {

struct timeval g_fakeNow = {};
void FakeTimeOfDay(struct timeval *now) {
    *now = g_fakeNow;
}

struct TickCase {
    long long seconds;
    long micros;
    uint32_t ticks;
};

class LegacyTickCountTest : public ::testing::TestWithParam<TickCase> {
protected:
    void SetUp() override { OSCommonSetTimeOfDayHook(FakeTimeOfDay); }
    void TearDown() override { OSCommonSetTimeOfDayHook(nullptr); }
};

TEST_P(LegacyTickCountTest, MillisecondsSinceOrigin) {
    g_fakeNow.tv_sec = static_cast<time_t>(GetParam().seconds);
    g_fakeNow.tv_usec = GetParam().micros;
    EXPECT_EQ(OSCommonGetTickCount(), GetParam().ticks);
}

const TickCase kTickCases[] = {
    {1040688000LL, 0, 0u},                  // 2002-12-24 00:00:00 UTC
    {1040688001LL, 250000, 1250u},          // one and a quarter seconds later
    {1040688001LL, 250999, 1250u},          // microseconds below a millisecond are dropped
    {1040688000LL + 4294967LL, 301000, 5u}, // wraps after 2^32 ms
};

INSTANTIATE_TEST_SUITE_P(Clock, LegacyTickCountTest, ::testing::ValuesIn(kTickCases));

TEST(LegacyTickCount, RealClockAdvances) {
    uint32_t a = OSCommonGetTickCount();
    uint32_t b = OSCommonGetTickCount();
    EXPECT_LE(b - a, 1000u);
}

// The steady clock of the socket's bounds: milliseconds of its source, which
// the time-of-day hook does not reach.
struct timespec g_fakeSteady = {};
void FakeSteady(struct timespec *now) {
    *now = g_fakeSteady;
}

TEST(LegacySteadyTickCount, MillisecondsOfTheSteadyClockOnly) {
    OSCommonSetSteadyClockHook(FakeSteady);
    OSCommonSetTimeOfDayHook(FakeTimeOfDay);
    g_fakeNow = {1040688000, 0};
    g_fakeSteady = {12, 345999999};
    EXPECT_EQ(OSCommonGetSteadyTickCount(), 12345u);
    g_fakeNow = {1040688000 - 3600, 0}; // the time of day set back an hour
    EXPECT_EQ(OSCommonGetSteadyTickCount(), 12345u);
    g_fakeSteady = {4294967LL + 1, 0}; // kept to 32 bits: differences stay right
    EXPECT_EQ(OSCommonGetSteadyTickCount() - 12345u, 4294968000u - 12345u);
    OSCommonSetTimeOfDayHook(nullptr);
    OSCommonSetSteadyClockHook(nullptr);
    const uint32_t a = OSCommonGetSteadyTickCount();
    const uint32_t b = OSCommonGetSteadyTickCount();
    EXPECT_LE(b - a, 1000u);
}

// --- sleep ------------------------------------------------------------------

std::vector<struct timespec> g_requests;
int g_failErrno = 0;    // errno of the fake nanosleep, 0 = success
int g_failuresLeft = 0; // how many calls fail before one succeeds

int FakeNanosleep(const struct timespec *request, struct timespec *remain) {
    g_requests.push_back(*request);
    if (g_failuresLeft > 0) {
        --g_failuresLeft;
        remain->tv_sec = 0;
        remain->tv_nsec = 1000 + static_cast<long>(g_requests.size());
        errno = g_failErrno;
        return -1;
    }
    return 0;
}

class LegacySleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_requests.clear();
        g_failErrno = 0;
        g_failuresLeft = 0;
        OSCommonSetNanosleepHook(FakeNanosleep);
    }
    void TearDown() override { OSCommonSetNanosleepHook(nullptr); }
};

TEST_F(LegacySleepTest, SplitsIntoSecondsAndNanoseconds) {
    struct Split {
        uint32_t ms;
        time_t sec;
        long nsec;
    };
    for (const Split &s :
         {Split{2500, 2, 500000000L}, Split{999, 0, 999000000L}, Split{3000, 3, 0L}, Split{0, 0, 0L}}) {
        g_requests.clear();
        OSCommonSleep(s.ms);
        ASSERT_EQ(g_requests.size(), 1u) << s.ms;
        EXPECT_EQ(g_requests[0].tv_sec, s.sec) << s.ms;
        EXPECT_EQ(g_requests[0].tv_nsec, s.nsec) << s.ms;
    }
}

TEST_F(LegacySleepTest, ResumesWithRemainingTimeAfterSignal) {
    g_failErrno = EINTR;
    g_failuresLeft = 2;
    OSCommonSleep(1500);
    ASSERT_EQ(g_requests.size(), 3u);
    EXPECT_EQ(g_requests[1].tv_sec, 0);
    EXPECT_EQ(g_requests[1].tv_nsec, 1001); // the remaining time of the first call
    EXPECT_EQ(g_requests[2].tv_nsec, 1002);
}

TEST_F(LegacySleepTest, ResumesAtMostTenTimes) {
    g_failErrno = EINTR;
    g_failuresLeft = 1000;
    OSCommonSleep(1000);
    EXPECT_EQ(g_requests.size(), 11u);
}

TEST_F(LegacySleepTest, OtherInterruptionEndsEarly) {
    g_failErrno = EINVAL;
    g_failuresLeft = 1000;
    OSCommonSleep(1000);
    EXPECT_EQ(g_requests.size(), 1u);
}

uint32_t g_hookedMs = 0;
void FakeSleep(uint32_t ms) {
    g_hookedMs += ms;
}

TEST_F(LegacySleepTest, SleepHookReplacesTheWholeWait) {
    g_hookedMs = 0;
    OSCommonSetSleepHook(FakeSleep);
    OSCommonSleep(2500);
    OSCommonSetSleepHook(nullptr);
    EXPECT_EQ(g_hookedMs, 2500u);
    EXPECT_TRUE(g_requests.empty());
}

// --- trace ------------------------------------------------------------------

class LegacyTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fakeNow.tv_sec = 1040688001;
        g_fakeNow.tv_usec = 250000;
        OSCommonSetTimeOfDayHook(FakeTimeOfDay);
    }
    void TearDown() override {
        SetMasks(0, 0, 1);
        OSCommonSetTimeOfDayHook(nullptr);
    }
    static void SetMasks(uint32_t level, uint32_t component, uint32_t target) {
        tracelog.SetTraceLevel(level);
        tracelog.SetComponent(component);
        tracelog.SetLogTarget(target);
    }
};

TEST_F(LegacyTraceTest, SilentByDefault) {
    EXPECT_EQ(tracelog.GetTraceLevel(), 0u);
    EXPECT_EQ(tracelog.GetComponent(), 0u);
    EXPECT_EQ(tracelog.GetLogTarget(), 1u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tracelog.LogMessage(2048, OSC_TRACE_LEVEL_ERROR, "text\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LegacyTraceTest, MasksDecideWhatIsWritten) {
    struct MaskCase {
        uint32_t level, component, target;
        uint32_t msgComponent, msgLevel;
        bool written;
    };
    const MaskCase cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 2048, OSC_TRACE_LEVEL_ERROR, true},
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 0, OSC_TRACE_LEVEL_ERROR, false}, // component 0 never passes
        {OSC_TRACE_LEVEL_ERROR, 0xFFFFFFFF, 1, 1024, OSC_TRACE_LEVEL_WARN, false},
        {0xFFFFFFFF, 1024, 1, 2048, OSC_TRACE_LEVEL_ERROR, false},
        {0xFFFFFFFF, 0xFFFFFFFF, 2, 2048, OSC_TRACE_LEVEL_ERROR, false}, // no standard-output bit
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 2048, OSC_TRACE_LEVEL_ERROR, false},
    };
    for (const MaskCase &c : cases) {
        SetMasks(c.level, c.component, c.target);
        testing::internal::CaptureStdout();
        tracelog.LogMessage(c.msgComponent, c.msgLevel, "hello %d\n", 7);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.written ? "00001250 hello 7\n" : "") << c.component << "/" << c.msgComponent;
    }
}

TEST_F(LegacyTraceTest, PercentInTextIsWrittenUnchanged) {
    SetMasks(0xFFFFFFFF, 0xFFFFFFFF, 1);
    testing::internal::CaptureStdout();
    tracelog.LogMessage(2048, OSC_TRACE_LEVEL_ERROR, "%s\n", "file%d%s.txt");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "00001250 file%d%s.txt\n");
}

TEST_F(LegacyTraceTest, ErrorAndWarnLayout) {
    SetMasks(0xFFFFFFFF, 0xFFFFFFFF, 1);
    testing::internal::CaptureStdout();
    OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid transport type [%d]", 9);
    OSC_TRACE_ERROR(OSC_COMPONENT_XMLTCP, "LibqelXmlTcpXport", "cut tag");
    OSC_TRACE_WARN(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Transport init failed, status = %d", 520);
    std::string out = testing::internal::GetCapturedStdout();
    const std::string head = "00001250 ERROR: [         Libqel] File: os_common_svc_test.cpp, Line ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    size_t digits = out.find_first_not_of("0123456789", head.size());
    ASSERT_NE(digits, std::string::npos);
    EXPECT_GT(digits, head.size()) << out;
    const std::string tail = " - Invalid transport type [9]\n00001250 ";
    EXPECT_EQ(out.compare(digits, tail.size(), tail), 0) << out;
    EXPECT_NE(out.find("ERROR: [LibqelXmlTcpXpo] File:"), std::string::npos) << out;
    EXPECT_NE(out.find("00001250 WARN:  [         Libqel] Transport init failed, status = 520"), std::string::npos)
        << out;
}

TEST_F(LegacyTraceTest, LongLineIsCut) {
    SetMasks(0xFFFFFFFF, 0xFFFFFFFF, 1);
    std::string big(3000, 'x');
    testing::internal::CaptureStdout();
    tracelog.LogMessage(4, OSC_TRACE_LEVEL_ERROR, "%s", big.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.size(), 1023u);
    EXPECT_EQ(out.substr(0, 9), "00001250 ");
}

TEST(LegacyCriticalSection, LocksAndRemakesItsMutex) {
    OSCommonCriticalSection section;
    EXPECT_TRUE(section.hasMutex());
    section.lock();
    section.unlock();
    section.uninit();
    EXPECT_FALSE(section.hasMutex());
    section.unlock(); // no mutex: nothing happens
    section.lock();   // makes a new one
    EXPECT_TRUE(section.hasMutex());
    section.unlock();
}

TEST_F(LegacyTraceTest, ChecksumMakesTheSumZero) {
    struct ChecksumCase {
        std::vector<unsigned char> bytes;
        int checksum;
    };
    const ChecksumCase cases[] = {
        {{0x04, 0x00, 0x01, 0x00}, 0xFB},
        {{0x30, 0x09, 0x00, 0x00, 0x88, 0x02, 0x03, 0x00}, 0x3A},
        {{0x00}, 0x00},
        {{0xFF, 0xFF, 0x02}, 0x00},
        {{0x80}, 0x80},
    };
    for (const ChecksumCase &c : cases) {
        int sum = OSCommonGetChecksum(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(sum, c.checksum);
        unsigned total = static_cast<unsigned>(sum);
        for (unsigned char b : c.bytes) {
            total += b;
        }
        EXPECT_EQ(total % 256u, 0u);
    }
    SetMasks(0xFFFFFFFF, 0xFFFFFFFF, 1);
    const unsigned char one = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OSCommonGetChecksum(nullptr, 4), 0);
    EXPECT_EQ(OSCommonGetChecksum(&one, 0), 0);
    EXPECT_EQ(OSCommonGetChecksum(&one, -3), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OSCommonGetChecksum: Invalid parameters!"), std::string::npos) << out;
}

} // namespace
