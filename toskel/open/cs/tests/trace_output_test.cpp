// Trace log and console output.
#include "ostime_hook.h"
#include "qeltest/files.h"
#include "toskelout.h"
#include "tracelog.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the exact text that the trace log and the console functions write, by capturing the
// standard streams and reading back a file in a temporary directory. A fixed tick replaces the
// clock, so a stamp reads 00012345. The switches, the log path, the output buffer and the context
// are process-wide, so the shared fixture puts them back after each test. Level 0 writes no trace,
// so a test that expects trace output raises the level first.
uint32_t FixedTick() {
    return 12345;
}

using qeltest::ReadFile;

// Restores the process-wide trace and output settings around every test.
class CsTrace : public ::testing::Test {
protected:
    void SetUp() override {
        OSSetTickHook(FixedTick);
        // A fatal failure here skips the test body, so no test runs without its own directory.
        ASSERT_TRUE(tmp_.Valid());
        dir_ = tmp_.Path();
        // Set for every test, so that one which turns on the file target writes into its own
        // directory and not to the default log file.
        ASSERT_EQ(TraceLogSetLogFile((dir_ + "/trace.txt").c_str()), 1);
    }
    void TearDown() override {
        TraceLogSetLevel(0);
        TraceLogSetComponent(-1);
        TraceLogSetTarget(1);
        TraceLogEnableTimestamps(1);
        TraceLogSetLogFile(TRACE_DEFAULT_LOG_FILE);
        // Tests hand in arrays from their own stack, which are gone by now, so the pointer must be
        // dropped before anything else prints.
        ToskelSetOutputBuffer(nullptr, 0);
        ToskelSetOutputContext(2);
        OSSetTickHook(nullptr);
    }
    std::string TraceFile() const { return dir_ + "/trace.txt"; }
    qeltest::TempDir tmp_{"cs_trace"};
    std::string dir_;
};

// Only standard output is captured, so an empty result can also mean that the message went to the
// file. The text is passed as an argument, so a percent sign in it is not read as a format.
std::string TraceOut(uint32_t level, const char *text) {
    testing::internal::CaptureStdout();
    TraceLogMessage(level, "%s", text);
    return testing::internal::GetCapturedStdout();
}

// Level, component and target must all let a message through; a zero in one of them is enough to
// silence it. The level is a mask and not a threshold: 8 lets TRACE_ERROR pass but holds back
// TRACE_DEBUG.
TEST_F(CsTrace, SwitchesDecideWhatIsWritten) {
    struct Case {
        int32_t level, component, target;
        uint32_t messageLevel;
        bool written;
    } cases[] = {
        {0, -1, 1, TRACE_ERROR, false},                                       // start-up settings: off
        {0, -1, 1, TRACE_DEBUG, false},  {8, -1, 1, TRACE_ERROR, true},       // ERROR only
        {8, -1, 1, TRACE_DEBUG, false},  {-1, -1, 1, TRACE_ENTER_EXIT, true}, // everything
        {-1, 0, 1, TRACE_DEBUG, false},                                       // component mask zero
        {-1, -1, 0, TRACE_DEBUG, false},                                      // no target
    };
    for (const Case &c : cases) {
        TraceLogSetLevel(c.level);
        TraceLogSetComponent(c.component);
        TraceLogSetTarget(c.target);
        std::string out = TraceOut(c.messageLevel, "hello\n");
        // The stamp is the tick padded to eight digits, followed by one blank.
        EXPECT_EQ(out, c.written ? "00012345 hello\n" : "") << c.level << "/" << c.messageLevel;
    }
}

// The result is the value just set, not the one it replaces, so it cannot be used to save and
// restore a setting.
TEST_F(CsTrace, SettersReturnTheValueGiven) {
    EXPECT_EQ(TraceLogSetLevel(24), 24);
    EXPECT_EQ(TraceLogSetComponent(0), 0);
    EXPECT_EQ(TraceLogSetTarget(3), 3);
    EXPECT_EQ(TraceLogEnableTimestamps(0), 0);
}

TEST_F(CsTrace, StampAndTextAreWrittenUnchanged) {
    TraceLogSetLevel(-1);
    testing::internal::CaptureStdout();
    // The last argument contains "%s" itself, so the finished text must not be used as a format
    // again.
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", "map", 88, "100% %s done");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "00012345 DEBUG: map [88]: 100% %s done\n");

    TraceLogEnableTimestamps(0);
    // Without the stamp its blank goes too, and no line end is added to text that has none.
    EXPECT_EQ(TraceOut(TRACE_INFO, "INFO:  plain"), "INFO:  plain");
}

TEST_F(CsTrace, LongMessageIsCut) {
    TraceLogSetLevel(-1);
    std::string big(70000, 'x');
    std::string out = TraceOut(TRACE_DEBUG, big.c_str());
    // The limit covers the stamp as well: 9 characters of stamp leave room for 65526 of the 70000.
    EXPECT_EQ(out.size(), 65535u);
    EXPECT_EQ(out.substr(0, 9), "00012345 ");
}

TEST_F(CsTrace, FileTargetAppendsPrivatelyAndNeverFollowsLinks) {
    TraceLogSetLevel(-1);
    TraceLogSetTarget(TRACE_TARGET_FILE);
    EXPECT_EQ(TraceOut(TRACE_DEBUG, "one\n"), "");
    EXPECT_EQ(TraceOut(TRACE_DEBUG, "two\n"), "");
    // The second message follows the first, so the file is appended to and not started afresh.
    EXPECT_EQ(ReadFile(TraceFile()), "00012345 one\n00012345 two\n");
    struct stat st {};
    ASSERT_EQ(stat(TraceFile().c_str(), &st), 0);
    // The mask removes the file type bits; what remains must be read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link planted at the trace path is not written through.
    std::string victim = dir_ + "/victim";
    std::string link = dir_ + "/link.txt";
    { std::ofstream(victim) << "keep"; }
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    // The setter accepts the path of a link. The link is refused only when a message is written.
    ASSERT_EQ(TraceLogSetLogFile(link.c_str()), 1);
    TraceOut(TRACE_DEBUG, "three\n");
    EXPECT_EQ(ReadFile(victim), "keep");

    // Both targets: standard output and the file.
    TraceLogSetLogFile(TraceFile().c_str());
    TraceLogSetTarget(TRACE_TARGET_STDOUT | TRACE_TARGET_FILE);
    EXPECT_EQ(TraceOut(TRACE_DEBUG, "four\n"), "00012345 four\n");
    // The line "three" is missing because it was aimed at the link, while the earlier lines
    // survive the change of path and back.
    EXPECT_EQ(ReadFile(TraceFile()), "00012345 one\n00012345 two\n00012345 four\n");
}

TEST_F(CsTrace, LogFilePathLimit) {
    TraceLogSetLevel(-1);
    TraceLogSetTarget(TRACE_TARGET_FILE);
    // The prefix has 5 characters, so 250 more make 255, one too many. The longest path accepted
    // below has 5 + 249 = 254.
    std::string tooLong = "/tmp/" + std::string(250, 'a'); // 255 characters
    EXPECT_EQ(TraceLogSetLogFile(tooLong.c_str()), 0);
    EXPECT_EQ(TraceLogSetLogFile(nullptr), 0);
    TraceOut(TRACE_DEBUG, "kept\n");
    EXPECT_EQ(ReadFile(TraceFile()), "00012345 kept\n"); // the old path stays
    std::string longest = "/tmp/" + std::string(249, 'a');
    EXPECT_EQ(TraceLogSetLogFile(longest.c_str()), 1);
}

// The length is signed, so a test can also pass a negative one.
std::string Dump(const void *data, int32_t length) {
    testing::internal::CaptureStdout();
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", data, length);
    return testing::internal::GetCapturedStdout();
}

// Line feeds are dropped, and one at the very end adds no entry. An empty last entry therefore
// means that the text ended with a blank line.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The part of a dump line behind the three blanks and the address.
std::string Body(const std::string &line, const void *address) {
    char hex[32];
    // Eight digits are the minimum width. A 64-bit address can take up to 16, so the length of the
    // prefix is measured and not assumed.
    snprintf(hex, sizeof(hex), "%08" PRIXPTR, reinterpret_cast<uintptr_t>(address));
    // A non-fatal check is needed, as the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_EQ(line.substr(0, 3 + strlen(hex)), "   " + std::string(hex));
    return line.substr(3 + strlen(hex));
}

TEST_F(CsTrace, HexDumpLayout) {
    TraceLogSetLevel(-1);
    const uint8_t four[] = {0x41, 0x42, 0x00, 0xFF};
    std::vector<std::string> lines = Lines(Dump(four, 4));
    // A title, a header, one row for up to 16 bytes and a closing blank line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Returned data:");
    char header[128];
    snprintf(header, sizeof(header), "             Starting Address: 0x%08" PRIXPTR "   Length: 4(0x04)",
             reinterpret_cast<uintptr_t>(four));
    EXPECT_EQ(lines[1], header);
    // Cells without data show "__" in the hex part and a blank in the text part. The bytes 00 and
    // FF have no printable form and appear as dots.
    EXPECT_EQ(Body(lines[2], four), "  41 42 00 FF __ __ __ __-__ __ __ __ __ __ __ __|AB..    -        |");
    EXPECT_EQ(lines[3], "");

    uint8_t twenty[20];
    for (int i = 0; i < 20; ++i) {
        twenty[i] = static_cast<uint8_t>('a' + i);
    }
    lines = Lines(Dump(twenty, 20));
    // Twenty bytes take two rows, 16 and 4, which adds one line to the layout above.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Body(lines[2], twenty), "  61 62 63 64 65 66 67 68-69 6A 6B 6C 6D 6E 6F 70|abcdefgh-ijklmnop|");
    // Each row carries the address of its own first byte, here 16 past the start.
    EXPECT_EQ(Body(lines[3], twenty + 16), "  71 72 73 74 __ __ __ __-__ __ __ __ __ __ __ __|qrst    -        |");
}

TEST_F(CsTrace, HexDumpWritesNothingWithoutDataOrWhenDisabled) {
    const uint8_t data[] = {1, 2};
    EXPECT_EQ(Dump(data, 2), ""); // level 0
    TraceLogSetLevel(-1);
    EXPECT_EQ(Dump(data, 0), "");
    EXPECT_EQ(Dump(nullptr, 2), "");
    EXPECT_EQ(Dump(data, -1), "");
    // The dump goes to standard output whatever the target bits say.
    TraceLogSetTarget(TRACE_TARGET_FILE);
    EXPECT_NE(Dump(data, 2), "");
    TraceLogSetTarget(0);
    // With no target bit at all the dump is silent, so the target still matters as a whole
    // although its single bits do not.
    EXPECT_EQ(Dump(data, 2), "");
}

// ---- console output ----

class CsOutput : public CsTrace {};

TEST_F(CsOutput, StreamsGetTextAndLineEnd) {
    testing::internal::CaptureStdout();
    // Empty text still gives a line end, and text that is itself a line feed gets a second one,
    // which makes the three at the start of the expected output.
    ToskelPrint("%s", "");
    ToskelPrint("%s", "\n");
    ToskelPrint("rate %d%%", 50);
    ToskelPrint("%s", "literal %s %n stays");
    ToskelPrintNoNewline("%s", "\rprogress");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\n\nrate 50%\nliteral %s %n stays\n\rprogress");

    testing::internal::CaptureStderr();
    // The function adds the prefix and the line end itself, and its result is 1.
    EXPECT_EQ(ToskelError("%s", "Invalid subcommand specified."), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Invalid subcommand specified.\n");
}

TEST_F(CsOutput, OverlongMessageIsCut) {
    std::string big(70000, 'y');
    testing::internal::CaptureStdout();
    ToskelPrint("%s", big.c_str());
    // The line end comes after the cut, so the stream gets 65536 characters.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(65535, 'y') + "\n");
    testing::internal::CaptureStderr();
    ToskelError("%s", big.c_str());
    // The prefix counts towards the limit: its 7 characters leave 65528 for the text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: " + std::string(65535 - 7, 'y') + "\n");
}

TEST_F(CsOutput, BufferLineEndsFollowTheContext) {
    char buffer[64];
    // The filler makes it visible that setting the buffer clears it.
    memset(buffer, 'z', sizeof(buffer));
    ToskelSetOutputBuffer(buffer, sizeof(buffer));
    EXPECT_EQ(buffer[63], '\0'); // the whole buffer is cleared

    // Context 2 (the start value): CR LF, and a flush leaves the buffer alone.
    testing::internal::CaptureStdout();
    ToskelPrint("a");
    ToskelPrint("b");
    ToskelError("c");
    ToskelFlushOutputBuffer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With a buffer set, the error text lands there too, in order with the other lines.
    EXPECT_STREQ(buffer, "a\r\nb\r\nERROR: c\r\n");

    // Any other context: LF, and a flush writes and empties the buffer.
    ToskelSetOutputBuffer(buffer, sizeof(buffer));
    EXPECT_EQ(ToskelSetOutputContext(1), 1);
    testing::internal::CaptureStdout();
    ToskelPrint("x");
    ToskelPrint("y");
    ToskelFlushOutputBuffer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "x\ny\n");
    EXPECT_STREQ(buffer, "");

    // Text without line end is flushed at once.
    testing::internal::CaptureStdout();
    ToskelPrintNoNewline("%s", "50%");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "50%");
    EXPECT_STREQ(buffer, "");
}

TEST_F(CsOutput, MessageThatDoesNotFitIsDroppedWhole) {
    char buffer[10];
    ToskelSetOutputBuffer(buffer, sizeof(buffer));
    ToskelSetOutputContext(1);
    ToskelPrint("1234"); // 4 + LF + NUL = 6
    // The trace is switched on only now, so that the refused print can be seen to report itself.
    TraceLogSetLevel(-1);
    testing::internal::CaptureStdout();
    ToskelPrint("abcd"); // 4 + 1 + 1 would need 11 bytes
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(buffer, "1234\n");
    EXPECT_NE(trace.find("Not enough space for TOSKEL output buffer print"), std::string::npos);
    // Five bytes are held; three more, the LF and the terminator make 10. This also shows that the
    // dropped message left nothing behind.
    ToskelPrint("abc"); // exactly fills the buffer
    EXPECT_STREQ(buffer, "1234\nabc\n");
}

// Only a CR directly before an LF is removed, and just that one: "\r\r\n" becomes "\r\n" and is
// not reduced again.
TEST_F(CsOutput, ReceivedTextIsShownWithLineFeedsAlone) {
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\n\r\n", "\n\n"},
        {"lone\rcarriage return\r", "lone\rcarriage return\r"}, // a CR without LF stays
        {"\r\r\n\n\r", "\r\n\n\r"},
        {"plain\n", "plain\n"},
        {"", ""},
    };
    for (const auto &c : cases) {
        // The conversion works in place, so it gets a writable copy and not the literal.
        std::string text = c.text;
        EXPECT_EQ(std::string(ToskelCrLfToLf(text.data())), c.shown) << c.text;
        testing::internal::CaptureStdout();
        ToskelPrintReceived(c.text, 0);
        // The second argument asks for a line end behind the text, so the output is the shown text
        // twice and then one LF.
        ToskelPrintReceived(c.text, 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.shown) + c.shown + "\n") << c.text;
    }
    EXPECT_EQ(ToskelCrLfToLf(nullptr), nullptr);
}

// Status 0 prints nothing and gives 0. Status 2 has its own result, 9, and status 4 its own
// message. The codes 1 and 503 share the general message and the result 1.
TEST_F(CsOutput, CimStatusMessages) {
    struct Case {
        int status;
        int result;
        const char *message;
    } cases[] = {
        {0, 0, ""},
        {2, 9, "ERROR: Insufficient user privileges to perform operation.\n"},
        {4, 1, "ERROR: Invalid NIC IP address parameter specified.\n"},
        {1, 1,
         "ERROR: Unable to perform requested operation. \nIf the operation attempted was to configure Tirn, possible "
         "reason may be that \nLocal Configuration using TOSKEL is disabled.\n"},
        {503, 1,
         "ERROR: Unable to perform requested operation. \nIf the operation attempted was to configure Tirn, possible "
         "reason may be that \nLocal Configuration using TOSKEL is disabled.\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ToskelCIMStatus(c.status), c.result) << c.status;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.status;
    }
}

} // namespace
