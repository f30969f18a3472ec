// Controller-log and trace-log caches against a scripted host library: how a
// log text becomes records, that a log is fetched once per run, and that the
// clear-log action (and only it) makes the controller log be fetched again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_hapi.h"
#include "ostime_hook.h"
#include "qelext.h"
#include "qelext_fake_table.h"
#include "qellog.h"

namespace {

using Bytes = std::vector<uint8_t>;

unsigned g_sleptMs = 0;
unsigned g_sleeps = 0;
void CountSleep(unsigned ms) {
    g_sleptMs += ms;
    ++g_sleeps;
}

// A group image: the 5-byte header, then the text.
Bytes Image(const std::string &text) {
    const uint16_t total = static_cast<uint16_t>(text.size() + 5);
    Bytes image = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 1, 0, 0};
    image.insert(image.end(), text.begin(), text.end());
    return image;
}

class LogCacheTest : public FakeHapiTableTest {
protected:
    void SetUp() override {
        InstallTable();
        g_sleptMs = 0;
        g_sleeps = 0;
        OSSetSleepHook(CountSleep);
        zobaPresent = 0;
        g_IpmiQelRSSA = 0x26;
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
    }

    void SetLog(uint8_t index, const std::string &text) { g_fake.images[{21, index}] = Image(text); }
    // Header requests of token 21 for one log, i.e. the log fetches.
    int Fetches(uint8_t index) const {
        int n = 0;
        for (const ExtReadCall &c : g_fake.extReads) {
            n += (c.token == 21 && c.index == index && c.offset == 0) ? 1 : 0;
        }
        return n;
    }
    uint16_t Count(uint8_t log) {
        uint16_t n = 0xFFFF;
        const QelIpmiStatus st = log == QEL_LOG_QELLOG
                                     ? QelIpmiCall(&table, &QelIpmiInterface::getQellogRecordCount, &n)
                                     : QelIpmiCall(&table, &QelIpmiInterface::getQelTracelogRecordCount, &n);
        EXPECT_EQ(st, 0u);
        return n;
    }
    std::string Record(uint8_t log, uint16_t number, QelIpmiStatus expect = 0) {
        std::vector<char> line(QEL_LOG_RECORD_SIZE, '#');
        const QelIpmiStatus st =
            log == QEL_LOG_QELLOG ? QelIpmiCall(&table, &QelIpmiInterface::getQellogRecord, number, line.data())
                                  : QelIpmiCall(&table, &QelIpmiInterface::getQelTracelogRecord, number, line.data());
        EXPECT_EQ(st, expect) << "record " << number;
        return st == 0 ? std::string(line.data()) : std::string();
    }
};

TEST_F(LogCacheTest, SplitsTheTextIntoLinesUpToTheFirstEmptyLine) {
    const std::string longLine(300, 'x');
    struct Case {
        const char *what;
        std::string text;
        std::vector<std::string> records;
    } cases[] = {
        {"empty line ends the log", "a\nbb\n\ncc\n", {"a\n", "bb\n"}},
        {"last line without newline", "one\ntwo", {"one\n", "two"}},
        {"long line cut to 255, newline lost", longLine + "\nz\n", {std::string(255, 'x'), "z\n"}},
        {"line of 254 keeps its newline", std::string(254, 'y') + "\n", {std::string(254, 'y') + "\n"}},
        {"empty log", "", {}},
        {"log starting with an empty line", "\nlater\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(static_cast<void *>(&priv->extCache), 0, sizeof(priv->extCache));
        SetLog(QEL_LOG_QELLOG, c.text);
        ASSERT_EQ(Count(QEL_LOG_QELLOG), c.records.size());
        EXPECT_EQ(priv->extCache.qellogCacheValid, 1u);
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(Record(QEL_LOG_QELLOG, static_cast<uint16_t>(i + 1)), c.records[i]);
        }
    }
}

TEST_F(LogCacheTest, RecordNumbersOutsideTheLogAreRefused) {
    SetLog(QEL_LOG_TRACELOG, "first\nsecond\n");
    EXPECT_EQ(Record(QEL_LOG_TRACELOG, 1), "first\n");
    EXPECT_EQ(Record(QEL_LOG_TRACELOG, 2), "second\n");
    Record(QEL_LOG_TRACELOG, 0, QELIPMI_INVALID_PARAM);
    Record(QEL_LOG_TRACELOG, 3, QELIPMI_INVALID_PARAM);

    // A record is the whole 1024-byte slot, zero-filled behind the line.
    std::vector<char> line(QEL_LOG_RECORD_SIZE, '#');
    ASSERT_EQ(getQelTracelogRecord(&table, 1, line.data()), 0u);
    for (size_t i = std::strlen("first\n"); i < line.size(); ++i) {
        ASSERT_EQ(line[i], '\0') << i;
    }
}

TEST_F(LogCacheTest, MissingArgumentsAndTypes) {
    uint16_t n = 0;
    char line[QEL_LOG_RECORD_SIZE];
    EXPECT_EQ(getQellogRecordCount(nullptr, &n), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(getQellogRecordCount(&table, nullptr), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(getQelTracelogRecord(&table, 1, nullptr), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(getQellog(&table, nullptr), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(getQelTracelogRecord(nullptr, 1, line), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(loadLogCache(nullptr, QEL_LOG_QELLOG), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(loadLogCache(priv.get(), 2), QELIPMI_INVALID_PARAM);
    EXPECT_TRUE(g_fake.extReads.empty());
}

TEST_F(LogCacheTest, NotReadyControllerIsNotAsked) {
    table.getQelStatus = NotReadyDetection;
    SetLog(QEL_LOG_QELLOG, "a\n");
    uint16_t n = 0;
    EXPECT_EQ(getQellogRecordCount(&table, &n), QELIPMI_NOT_READY);
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 0);
}

TEST_F(LogCacheTest, EachLogIsFetchedOncePerRunAndClearingRefetchesOnlyTheControllerLog) {
    SetLog(QEL_LOG_QELLOG, "q1\nq2\n");
    SetLog(QEL_LOG_TRACELOG, "t1\n");
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 2u);
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 2u);
    EXPECT_EQ(Record(QEL_LOG_QELLOG, 2), "q2\n");
    EXPECT_EQ(Count(QEL_LOG_TRACELOG), 1u);
    EXPECT_EQ(Record(QEL_LOG_TRACELOG, 1), "t1\n");
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 1);
    EXPECT_EQ(Fetches(QEL_LOG_TRACELOG), 1);

    // The controller empties its log on the clear action.
    SetLog(QEL_LOG_QELLOG, "");
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::qelClearQellog), 0u);
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 0u);
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 2);
    EXPECT_EQ(Count(QEL_LOG_TRACELOG), 1u);
    EXPECT_EQ(Fetches(QEL_LOG_TRACELOG), 1) << "the trace log stays cached";
}

TEST_F(LogCacheTest, AFailedClearStillRefetches) {
    SetLog(QEL_LOG_QELLOG, "kept\n");
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 1u);
    g_fake.extWriteStatuses = {QZHIPM_STATUS_CC(0xC1)};
    EXPECT_NE(QelIpmiCall(&table, &QelIpmiInterface::qelClearQellog), 0u);
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 1u);
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 2);
}

TEST_F(LogCacheTest, EachRunHasItsOwnCache) {
    SetLog(QEL_LOG_QELLOG, "run1\n");
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 1u);

    // A second controller-access table with private data of its own.
    auto priv2 = std::make_unique<QelIpmiPrivateData>();
    priv2->pHapi = &hapi;
    QelIpmiInterface table2{};
    std::memset(static_cast<void *>(&table2), 0, sizeof(table2));
    table2.pPrivateData = priv2.get();
    table2.getQelStatus = getQelStatus;
    QelExtFillSlots(&table2);
    SetLog(QEL_LOG_QELLOG, "run2a\nrun2b\n");
    uint16_t n = 0;
    ASSERT_EQ(getQellogRecordCount(&table2, &n), 0u);
    EXPECT_EQ(n, 2u);
    // The first table's cache was replaced, so it reads again.
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 2u);
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 3);
}

TEST_F(LogCacheTest, WholeCacheCopy) {
    SetLog(QEL_LOG_TRACELOG, "x\ny\n");
    auto whole = std::make_unique<QelLogCache>();
    std::memset(static_cast<void *>(whole.get()), '#', sizeof(QelLogCache));
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelTracelog, whole.get()), 0u);
    EXPECT_EQ(whole->count, 2u);
    EXPECT_STREQ(whole->records[0], "x\n");
    EXPECT_STREQ(whole->records[1], "y\n");
    EXPECT_EQ(whole->records[2][0], '\0');
    EXPECT_EQ(whole->records[QEL_LOG_MAX_RECORDS - 1][QEL_LOG_RECORD_SIZE - 1], '\0');
}

TEST_F(LogCacheTest, MoreLinesThanSlotsKeepsTheFirstOnes) {
    std::string text;
    for (unsigned i = 1; i <= QEL_LOG_MAX_RECORDS + 20; ++i) {
        text += std::to_string(i) + "\n";
    }
    SetLog(QEL_LOG_QELLOG, text);
    EXPECT_EQ(Count(QEL_LOG_QELLOG), QEL_LOG_MAX_RECORDS);
    EXPECT_EQ(Record(QEL_LOG_QELLOG, QEL_LOG_MAX_RECORDS), std::to_string(QEL_LOG_MAX_RECORDS) + "\n");
}

TEST_F(LogCacheTest, AFailingReadIsRepeatedAThousandTimesOneSecondApart) {
    // No log image: every fetch is refused by the controller.
    uint16_t n = 0;
    EXPECT_NE(getQellogRecordCount(&table, &n), 0u);
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 1000);
    EXPECT_EQ(g_sleeps, 1000u);
    EXPECT_EQ(g_sleptMs, 1000u * 1000u);
    EXPECT_EQ(priv->extCache.qellogCacheValid, 0u);

    // A read that fails twice and then succeeds.
    g_fake.extReads.clear();
    g_sleeps = 0;
    SetLog(QEL_LOG_QELLOG, "late\n");
    g_fake.extReadStatuses = {QZHIPM_STATUS_CC(0xC1), QZHIPM_STATUS_CC(0xC1)};
    EXPECT_EQ(Count(QEL_LOG_QELLOG), 1u);
    EXPECT_EQ(Fetches(QEL_LOG_QELLOG), 3);
    EXPECT_EQ(g_sleeps, 2u);
}

} // namespace
