// Controller and trace logs, e-mail alerts and the SEL through the whole
// controller-access layer, the stand-in host library and the emulated
// controller, which each test prepares with its tool on a state of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fwcore.h"
#include "syscore_alerts.h"
#include "syscore_logs.h"
#include "syscore_standin_fixture.h"

namespace {

class LogsStandIn : public SyscoreStandInTest {
protected:
    LogsStandIn() : SyscoreStandInTest("syscore-logs") {}
};

TEST_F(LogsStandIn, ControllerLogIsReadOnceAndClearedOnTheController) {
    ASSERT_EQ(Tool({"set", "blob.21.1",
                    "Dec 15 07:11:12 qel-host app: 2012 User root logged in%0A"
                    "Dec 15 07:11:13 qel-host kernel: 1970 Booting%0A"
                    "Dec 15 07:11:14 qel-host last message repeated 2 times%0A"
                    "Dec 15 07:11:15 qel-host broken line without colon%0A"}),
              0);
    ASSERT_EQ(Tool({"set", "blob.21.3", "Dec 15 08:00:00 qel-host tracer: 2012 step one%0A"}), 0);

    uint16_t n = 0;
    ASSERT_EQ(QellogGetNumRecords(&n), 0u);
    EXPECT_EQ(n, 4u);
    LogTextRecord recs[4];
    n = 4;
    ASSERT_EQ(QellogGetRecords(1, &n, recs), 0u);
    ASSERT_EQ(n, 3u);
    EXPECT_STREQ(recs[0].timestamp, "Dec 15 07:11:12");
    EXPECT_STREQ(recs[0].source, "app");
    EXPECT_STREQ(recs[0].message, "User root logged in");
    EXPECT_STREQ(recs[1].timestamp, "System Boot 07:11:13");
    EXPECT_STREQ(recs[2].source, "logger");

    // The controller's log changes behind this run's back: still the cache.
    ASSERT_EQ(Tool({"set", "blob.21.1", "Dec 16 01:00:00 h app: 2012 new%0A"}), 0);
    ASSERT_EQ(QellogGetNumRecords(&n), 0u);
    EXPECT_EQ(n, 4u);

    ASSERT_EQ(QellogClear(), 0u);
    ASSERT_EQ(QellogGetNumRecords(&n), 0u);
    EXPECT_EQ(n, 0u) << "the cleared log is read again";

    ASSERT_EQ(TracelogGetNumRecords(&n), 0u);
    ASSERT_EQ(n, 1u);
    n = 1;
    ASSERT_EQ(TracelogGetRecords(1, &n, recs), 0u);
    ASSERT_EQ(n, 1u);
    EXPECT_STREQ(recs[0].message, "2012 step one");
    EXPECT_EQ(TracelogClear(), 2u);
}

TEST_F(LogsStandIn, EmailAlertsRoundTrip) {
    ASSERT_EQ(AlertSetEmailAddress(2, "ops@example.com"), 0u);
    ASSERT_EQ(AlertSetCustomMessage(2, "rack 7"), 0u);
    ASSERT_EQ(AlertEnable(2, "1"), 0u);
    ASSERT_EQ(AlertSetEmailAddress(4, std::string(65, 'a').c_str()), 9u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    char buf[80];
    ASSERT_EQ(AlertGetEmailAddress(2, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "ops@example.com");
    ASSERT_EQ(AlertGetCustomMessage(2, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "rack 7");
    ASSERT_EQ(AlertEnabled(2, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "1");

    // Setting one field leaves the others of the alert alone.
    ASSERT_EQ(AlertEnable(2, "0"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_EQ(AlertGetEmailAddress(2, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "ops@example.com");
    ASSERT_EQ(AlertEnabled(2, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "0");
}

TEST_F(LogsStandIn, SelEntriesAndClear) {
    ASSERT_EQ(Tool({"sel", "clear"}), 0);
    ASSERT_EQ(Tool({"sel", "add", "0000020000006020000410726f02ffff"}), 0);
    ASSERT_EQ(Tool({"sel", "add", "0000020000006120000401016f010203"}), 0);
    ASSERT_NO_FATAL_FAILURE(Restart());
    uint16_t n = 0;
    ASSERT_EQ(SelGetNumberOfEntries(&n), 0u);
    ASSERT_EQ(n, 2u);
    uint8_t rec[SEL_RECORD_SIZE] = {};
    uint16_t next = 0;
    ASSERT_EQ(SelGetData(2, rec, &next), 0u);
    EXPECT_EQ(rec[2], 0x02) << "record type of the second entry";
    EXPECT_EQ(rec[7], 0x20);
    EXPECT_EQ(rec[15], 0x03);
    // The same entry as text, through the decoder.
    char message[256] = {}, timeText[64] = {};
    uint8_t severity = 0xFF;
    ASSERT_EQ(SelGetTextByIndex(2, message, sizeof message, timeText, sizeof timeText, &severity, rec), 0u);
    EXPECT_EQ(rec[15], 0x03);
    EXPECT_NE(message[0], '\0');
    EXPECT_NE(timeText[0], '\0');
    EXPECT_LE(severity, 5u);

    ASSERT_EQ(SelClear(), 0u);
    ASSERT_EQ(SelGetNumberOfEntries(&n), 0u);
    EXPECT_EQ(n, 0u);
}

} // namespace
