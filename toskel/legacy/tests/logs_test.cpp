// The legacy log commands end to end: pieces, "[more]" pauses through a
// pseudo-terminal, counts and clearing.
#include "legacy_peer.h"

#include <algorithm>

namespace legacytest {
namespace {

size_t Count(const std::string &text, const std::string &word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

qeltest::RunOptions Pager(int pauses) {
    qeltest::RunOptions o;
    o.terminal = true;
    for (int i = 1; i <= pauses; ++i) {
        o.steps.push_back({"[more]", " ", false, i});
    }
    return o;
}

TEST_F(LegacyEngineTest, SelPagesOfTwelveWithExpandedOutput) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "sel\t30\n"));
    qeltest::RunResult r = Run({"getsel", "-E", "-m"}, Pager(2));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Count(r.out, "[more]"), 2u) << r.out;
    EXPECT_EQ(Count(r.out, "SEL record "), 30u);
    const std::vector<std::string> expected = {"getsel -i", "getsel  -E -s 0 -c 12 -v", "getsel  -E -s 12 -c 12 -v",
                                               "getsel  -E -s 24 -c 6 -v"};
    EXPECT_EQ(JournalCommands(), expected);
}

TEST_F(LegacyEngineTest, QelLogPagesOfTwentyFour) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "qellog\t40\n"));
    qeltest::RunResult r = Run({"getqellog", "-c", "30", "-m"}, Pager(1));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Count(r.out, "[more]"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, "QEL log record "), 30u);
    EXPECT_EQ(r.out.find("NEXTRECORD="), std::string::npos) << r.out; // the trailer is not shown
    const std::vector<std::string> expected = {"gettirnlog  -R -s 0x0 -c 24 -v", "gettirnlog  -R -s 0x18 -c 6 -v"};
    EXPECT_EQ(JournalCommands(), expected);
}

TEST_F(LegacyEngineTest, TraceLogPagesOfTwentyFourLines) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "tracelog\t30\n"));
    qeltest::RunResult r = Run({"gettracelog", "-m"}, Pager(1));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Count(r.out, "[more]"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, "trace line "), 30u);
    // the terminal shows each line end as CR LF
    EXPECT_LT(r.out.find("trace line 24\r\n"), r.out.find("[more]"));
    EXPECT_GT(r.out.find("trace line 25\r\n"), r.out.find("[more]"));
    // the second piece starts right after the 24th line
    const std::vector<std::string> commands = JournalCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], "readsyslog -R 0x0 4000");
    const size_t after24 = 9 * 13 + 15 * 14; // "trace line N\n" for 1-9 and 10-24
    char expected[64];
    std::snprintf(expected, sizeof(expected), "readsyslog -R 0x%zx 4000", after24);
    EXPECT_EQ(commands[1], expected);
}

TEST_F(LegacyEngineTest, LogRefusalsAndCounts) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "tracelog\t30\nsel\t10\nqellog\t5\n"));
    qeltest::RunResult r = Run({"gettracelog", "-i"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\r\nTotal Records: 30\r\n");
    r = Run({"getqellog", "-c", "0"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "toskel getqellog: ERROR: Invalid record count [-c], must be >= 1\n");
    r = Run({"getsel", "-s", "10"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "toskel getsel: ERROR: number of records specified to skip invalid\n");
    r = Run({"getsel", "-s", "4"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Count(r.out, "SEL record "), 6u);
    EXPECT_NE(r.out.find("SEL record 5\n"), std::string::npos);
}

TEST_F(LegacyEngineTest, ClearingEmptiesTheLogs) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "sel\t7\nqellog\t9\n"));
    qeltest::RunResult r = Run({"clrqellog"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    r = Run({"clrsel"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(State().find("sel\t0\n"), std::string::npos) << State();
    EXPECT_NE(State().find("qellog\t0\n"), std::string::npos) << State();
    r = Run({"getsel"});
    EXPECT_EQ(r.out, "No SEL records to display\n");
    const std::vector<std::string> commands = JournalCommands();
    EXPECT_EQ(commands[0], "cleartirnlog  -R ");
    EXPECT_EQ(commands[1], "clrsel ");
}

} // namespace
} // namespace legacytest
