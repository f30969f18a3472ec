// Log records: parsing of controller-log and trace-log lines, and the record
// functions against an in-test controller-access table whose log slots serve
// a small log held by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qellog.h"
#include "syscore_logs.h"
#include "syscore_test_table.h"

namespace {

struct Parsed {
    std::string timestamp, source, message;
};

Parsed Parse(LogType type, const std::string &line) {
    LogTextRecord rec;
    std::memset(&rec, '#', sizeof(rec));
    LogParseLine(type, line.c_str(), &rec);
    EXPECT_STREQ(rec.severity, "255");
    return {rec.timestamp, rec.source, rec.message};
}

TEST(LogParseLine, LinesOfBothLogs) {
    const LogType Q = LOG_TYPE_QELLOG, T = LOG_TYPE_TRACELOG;
    struct Case {
        const char *what;
        LogType type;
        std::string line;
        Parsed want;
    } cases[] = {
        {"controller log: year dropped",
         Q,
         "Dec 15 07:11:12 qel-host app: 2012 Login ok\n",
         {"Dec 15 07:11:12", "app", "Login ok"}},
        {"controller log before the clock was set",
         Q,
         "Dec 15 07:11:12 qel-host app: 1970 Booting\n",
         {"System Boot 07:11:12", "app", "Booting"}},
        {"1987 still counts as not set",
         Q,
         "Jan  1 00:00:05 h kern: 1987 early",
         {"System Boot 00:00:05", "kern", "early"}},
        {"1988 is a real year", Q, "Jan  1 00:00:05 h kern: 1988 real", {"Jan  1 00:00:05", "kern", "real"}},
        {"padded day keeps the time of day in place",
         Q,
         "Mar  5 10:20:30 host sshd[42]: 2013 Accepted\n",
         {"Mar  5 10:20:30", "sshd[42]", "Accepted"}},
        {"controller log without a year keeps its message",
         Q,
         "Dec 15 07:11:12 h app: no year here",
         {"Dec 15 07:11:12", "app", "no year here"}},
        {"trace log keeps the year",
         T,
         "Dec 15 07:11:12 qel-host tracer: 2012 step 3\n",
         {"Dec 15 07:11:12", "tracer", "2012 step 3"}},
        {"repeat line",
         Q,
         "Dec 15 07:11:12 qel-host last message repeated 3 times\n",
         {"Dec 15 07:11:12", "logger", "last message repeated 3 times"}},
        {"runs of blanks count once", T, "Dec 15 07:11:12   host   comp: msg", {"Dec 15 07:11:12", "comp", "msg"}},
        {"source may hold blanks up to its colon",
         T,
         "Dec 15 07:11:12 h kernel audit: x: y",
         {"Dec 15 07:11:12", "kernel audit", "x: y"}},
        {"no colon after the host: message empty",
         Q,
         "Dec 15 07:11:12 host no colon at all\n",
         {"Dec 15 07:11:12", "", ""}},
        {"line ends after the time", Q, "Dec 15 07:11:12\n", {"", "", ""}},
        {"colon at the end: message empty", T, "Dec 15 07:11:12 h app:", {"Dec 15 07:11:12", "app", ""}},
        {"empty line", Q, "", {"", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed got = Parse(c.type, c.line);
        EXPECT_EQ(got.timestamp, c.want.timestamp);
        EXPECT_EQ(got.source, c.want.source);
        EXPECT_EQ(got.message, c.want.message);
    }
}

TEST(LogParseLine, LongFieldsAreCutToTheirSize) {
    const std::string longWord(100, 'w');
    Parsed p = Parse(LOG_TYPE_TRACELOG,
                     longWord + " 15 07:11:12 h " + std::string(80, 's') + ": " + std::string(400, 'm') + "\n");
    EXPECT_EQ(p.timestamp, std::string(63, 'w'));
    EXPECT_EQ(p.source, std::string(63, 's'));
    EXPECT_EQ(p.message, std::string(255, 'm'));

    // A repeat line whose rest is too long for the message leaves it empty.
    p = Parse(LOG_TYPE_QELLOG, "Dec 15 07:11:12 h last message repeated " + std::string(300, '9'));
    EXPECT_EQ(p.source, "logger");
    EXPECT_EQ(p.message, "");

    // A line of 1023 characters without a terminator in reach is read only
    // that far.
    std::vector<char> line(QEL_LOG_RECORD_SIZE + 16, 'z');
    const char head[] = "Dec 15 07:11:12 h app: ";
    std::memcpy(line.data(), head, sizeof(head) - 1);
    line[QEL_LOG_RECORD_SIZE - 1] = '\0';
    LogTextRecord rec;
    LogParseLine(LOG_TYPE_TRACELOG, line.data(), &rec);
    EXPECT_EQ(std::string(rec.message), std::string(255, 'z'));
}

// ------------------------------------------------------------ the records

// The log the slot doubles serve (1024-byte records, numbered from 1).
struct FakeLog {
    std::vector<std::string> lines;
    QelIpmiStatus countStatus = 0;
    int failLine = 0; // line number whose read fails
    std::vector<uint16_t> reads;
    int clears = 0;
};
FakeLog g_qellog, g_tracelog;

QelIpmiStatus Count(FakeLog &log, uint16_t *count) {
    if (log.countStatus != 0) {
        return log.countStatus;
    }
    *count = static_cast<uint16_t>(log.lines.size());
    return 0;
}
QelIpmiStatus Line(FakeLog &log, uint16_t number, char *line) {
    log.reads.push_back(number);
    if (number == log.failLine || number == 0 || number > log.lines.size()) {
        return QELIPMI_INVALID_PARAM;
    }
    std::memset(line, 0, QEL_LOG_RECORD_SIZE);
    std::strncpy(line, log.lines[number - 1].c_str(), QEL_LOG_RECORD_SIZE - 1);
    return 0;
}

class LogRecordsTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_qellog = FakeLog{};
        g_tracelog = FakeLog{};
        Table().getQellogRecordCount = [](QelIpmiInterface *, uint16_t *n) { return Count(g_qellog, n); };
        Table().getQellogRecord = [](QelIpmiInterface *, uint16_t k, char *l) { return Line(g_qellog, k, l); };
        Table().getQelTracelogRecordCount = [](QelIpmiInterface *, uint16_t *n) { return Count(g_tracelog, n); };
        Table().getQelTracelogRecord = [](QelIpmiInterface *, uint16_t k, char *l) { return Line(g_tracelog, k, l); };
        Table().qelClearQellog = [](QelIpmiInterface *) {
            ++g_qellog.clears;
            return QelIpmiStatus{0};
        };
    }
    static std::vector<std::string> Numbered(int n, LogType type) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) {
            lines.push_back("Dec 15 07:11:" + std::to_string(10 + i) + " host app: " +
                            (type == LOG_TYPE_QELLOG ? "2012 " : "") + "line " + std::to_string(i) + "\n");
        }
        return lines;
    }
};

TEST_F(LogRecordsTest, ReadsTheLinesOfEitherLogThroughItsOwnSlots) {
    g_qellog.lines = Numbered(3, LOG_TYPE_QELLOG);
    g_tracelog.lines = Numbered(2, LOG_TYPE_TRACELOG);
    uint16_t n = 0;
    ASSERT_EQ(QellogGetNumRecords(&n), 0u);
    EXPECT_EQ(n, 3u);
    ASSERT_EQ(TracelogGetNumRecords(&n), 0u);
    EXPECT_EQ(n, 2u);

    LogTextRecord recs[3];
    n = 3;
    ASSERT_EQ(QellogGetRecords(1, &n, recs), 0u);
    ASSERT_EQ(n, 3u);
    EXPECT_STREQ(recs[0].timestamp, "Dec 15 07:11:11");
    EXPECT_STREQ(recs[2].message, "line 3");
    EXPECT_STREQ(recs[2].source, "app");
    EXPECT_STREQ(recs[2].severity, "255");
    n = 1;
    ASSERT_EQ(TracelogGetRecords(2, &n, recs), 0u);
    ASSERT_EQ(n, 1u);
    EXPECT_STREQ(recs[0].message, "line 2");
    EXPECT_EQ(g_tracelog.reads, std::vector<uint16_t>({2}));
}

TEST_F(LogRecordsTest, ARequestPastTheEndIsLoweredToTheLinesLeft) {
    g_qellog.lines = Numbered(10, LOG_TYPE_QELLOG);
    LogTextRecord recs[5];
    uint16_t n = 5;
    ASSERT_EQ(LogGetRecords(LOG_TYPE_QELLOG, 9, &n, recs), 0u);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(g_qellog.reads, std::vector<uint16_t>({9, 10}));
    EXPECT_STREQ(recs[1].message, "line 10");

    n = 5;
    EXPECT_EQ(LogGetRecords(LOG_TYPE_QELLOG, 11, &n, recs), 1u) << "first line beyond the log";
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(LogGetRecords(LOG_TYPE_QELLOG, 0, &n, recs), 2u);
}

TEST_F(LogRecordsTest, LinesThatDoNotParseAreSkippedAndNotCounted) {
    g_qellog.lines = {"Dec 15 07:11:12 host app: 2012 good one\n", "Dec 15 07:11:12 host no colon here\n",
                      "Dec 15 07:11:13 host app: 2012 good two\n", "garbage\n"};
    LogTextRecord recs[4];
    std::memset(recs, '#', sizeof(recs));
    uint16_t n = 4;
    ASSERT_EQ(QellogGetRecords(1, &n, recs), 0u);
    ASSERT_EQ(n, 2u);
    EXPECT_STREQ(recs[0].message, "good one");
    EXPECT_STREQ(recs[1].message, "good two");
    EXPECT_EQ(recs[2].message[0], '\0') << "the skipped line's record is cleared, not left half-filled";
    EXPECT_EQ(recs[3].message[0], '#') << "nothing written beyond the records used";
}

TEST_F(LogRecordsTest, BadArgumentsAndFailures) {
    g_qellog.lines = Numbered(3, LOG_TYPE_QELLOG);
    LogTextRecord recs[3];
    uint16_t n = 3, zero = 0;
    EXPECT_EQ(LogGetNumRecords(LOG_TYPE_QELLOG, nullptr), 2u);
    EXPECT_EQ(LogGetNumRecords(3, &n), 2u);
    EXPECT_EQ(LogGetNumRecords(0, &n), 2u);
    EXPECT_EQ(LogGetRecords(LOG_TYPE_QELLOG, 1, nullptr, recs), 2u);
    EXPECT_EQ(LogGetRecords(LOG_TYPE_QELLOG, 1, &n, nullptr), 2u);
    EXPECT_EQ(LogGetRecords(LOG_TYPE_QELLOG, 1, &zero, recs), 2u);
    EXPECT_EQ(LogGetRecords(7, 1, &n, recs), 2u);
    EXPECT_TRUE(g_qellog.reads.empty());

    g_qellog.failLine = 2;
    n = 3;
    EXPECT_EQ(QellogGetRecords(1, &n, recs), 11u);
    EXPECT_EQ(n, 3u) << "the count is not written back on failure";
    EXPECT_STREQ(recs[0].message, "line 1") << "records read before the failure stay filled";

    g_qellog.countStatus = QELIPMI_CMD_FAILED;
    EXPECT_EQ(QellogGetNumRecords(&n), 11u);
    EXPECT_EQ(QellogGetRecords(1, &n, recs), 11u);
}

TEST_F(LogRecordsTest, OnlyTheControllerLogCanBeCleared) {
    EXPECT_EQ(TracelogClear(), 2u);
    EXPECT_EQ(LogClear(9), 2u);
    EXPECT_EQ(g_qellog.clears, 0);
    EXPECT_EQ(QellogClear(), 0u);
    EXPECT_EQ(g_qellog.clears, 1);
    Table().qelClearQellog = [](QelIpmiInterface *) { return QelIpmiStatus{QELIPMI_CMD_FAILED}; };
    EXPECT_EQ(QellogClear(), 11u);
    EXPECT_EQ(LogUpdateLogInfo(), 1u);
    EXPECT_EQ(LogCleanup(), 0u);
}

} // namespace
