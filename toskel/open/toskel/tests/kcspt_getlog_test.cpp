// The log display through the firmware's command service, called in process
// (no command table lists it) over the real controller access against the
// emulated controller, whose service lists its own logs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fwcore.h"
#include "kcspt.h"
#include "ostime_hook.h"
#include "qeltest/emulator.h"
#include "support/handler_run.h"

namespace {

// The host library is loaded by name; a sanitizer build's loader looks for it
// only on LD_LIBRARY_PATH, so the test restarts itself with the library folder there.
const bool g_libraryPathSet = qeltest::RestartWithLibraryPath();

using toskel_test::Output;

// "line 1" ... "line N", with the line numbers in `wide` made 85 characters long.
std::string Lines(int n, std::vector<int> wide = {}) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
        std::string line = "line " + std::to_string(i);
        for (int w : wide) {
            if (w == i) {
                line.resize(85, 'w');
            }
        }
        text += line + "\n";
    }
    return text;
}

// What the service answers for records `from` to `to` of the trace log.
std::string Records(int from, int to, bool bare = false) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += (bare ? "" : "Record " + std::to_string(i) + ": ") + "line " + std::to_string(i) + "\r\n";
    }
    return text;
}

class KcsPtGetlogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_libraryPathSet);
        ASSERT_TRUE(emu_.Dir().Valid());
        emu_.Export();
        ASSERT_EQ(emu_.Tool({"service", "on"}).exitCode, 0);
        OSSetSleepHook([](unsigned) {});
        testing::internal::CaptureStdout();
        const SyscoreStatus up = FwcoreInit();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(up, SYSCORE_SUCCESS) << "the stand-in host library must load";
        up_ = true;
    }
    void TearDown() override {
        if (up_) {
            FwcoreUninit();
        }
        OSSetSleepHook(nullptr);
    }

    void TraceLog(const std::string &text) {
        const std::string path = emu_.Dir().Sub("trace.log");
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(emu_.Tool({"log", "trace", "load", path}).exitCode, 0);
    }
    // Command lines the service ran since the last call, from "toskel " on.
    std::vector<std::string> RequestLines() {
        std::vector<std::string> lines;
        const std::string mark = "# command service ran: ";
        for (const std::string &line : emu_.Journal(true)) {
            const size_t at = line.find(mark + "toskel ");
            if (at != std::string::npos) {
                lines.push_back(line.substr(at + mark.size()));
            }
        }
        return lines;
    }
    int Requests() { return static_cast<int>(RequestLines().size()); }
    Output Run(toskel_test::Handler handler, std::vector<std::string> words) {
        return toskel_test::RunHandler(&ctx_, handler, std::move(words));
    }
    // A run of a paging listing that reads its keys from `keys`.
    Output RunWithKeys(const std::string &keys, std::vector<std::string> words) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        close(fds[1]);
        const int savedIn = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
        clearerr(stdin);
        Output o = Run(KcsPtGettracelog, std::move(words));
        dup2(savedIn, 0);
        close(savedIn);
        clearerr(stdin);
        return o;
    }

    qeltest::EmulatedController emu_{"kcspt-getlog"};
    ExecutionContext ctx_{};
    bool up_ = false;
};

TEST_F(KcsPtGetlogTest, CountFirstThenBatchesOfTen) {
    ASSERT_NO_FATAL_FAILURE(TraceLog(Lines(10)));
    Requests();
    Output o = Run(KcsPtGettracelog, {"gettracelog"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, Records(1, 10));
    EXPECT_EQ(Requests(), 2) << "the count and one batch";

    o = Run(KcsPtGettracelog, {"gettracelog", "-i", "-A"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "Record Count = 10\n");

    ASSERT_NO_FATAL_FAILURE(TraceLog(Lines(30)));
    Requests();
    // records 3 to 23: batches from 3, 13 and 23; the display options travel along
    o = Run(KcsPtGettracelog, {"gettracelog", "-s", "3", "-c", "21", "-A", "-d", "5", "-o", "-E", "-R"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, Records(3, 23, true));
    // (the journal gives a value's length, not the value)
    const std::vector<std::string> expected = {
        "toskel gettracelog -i",
        "toskel gettracelog -c <2 bytes> -s <1 bytes> -A -d <1 bytes> -E -R -o",
        "toskel gettracelog -c <2 bytes> -s <2 bytes> -A -d <1 bytes> -E -R -o",
        "toskel gettracelog -c <1 bytes> -s <2 bytes> -A -d <1 bytes> -E -R -o",
    };
    EXPECT_EQ(RequestLines(), expected);

    // the SEL's records through their own wrapper
    o = Run(KcsPtGetsel, {"getsel", "-c", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "Record 1: 0100020000006020000410726f02ffff\r\n");
}

TEST_F(KcsPtGetlogTest, EmptyLogStartBeyondTheCountAndOptionErrors) {
    ASSERT_EQ(emu_.Tool({"log", "controller", "clear"}).exitCode, 0);
    Output o = Run(KcsPtGetqellog, {"getqellog"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "There are no records available to display.\n");
    EXPECT_EQ(Run(KcsPtGetqellog, {"getqellog", "-i"}).out, "Record Count = 0\n");

    ASSERT_NO_FATAL_FAILURE(TraceLog(Lines(10)));
    o = Run(KcsPtGettracelog, {"gettracelog", "-s", "11"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "ERROR: Number of records specified exceeds number of records available.\n");
    EXPECT_EQ(o.out, "");

    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {{"gettracelog", "-c", "0"}, "ERROR: The number of records to display must be greater than zero.\n"},
        {{"gettracelog", "-s", "-2"}, "ERROR: The starting record must be greater than zero.\n"},
        {{"gettracelog", "-i", "-o"}, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"gettracelog", "-x"}, "ERROR: The syntax of the command specified is not correct.\n"},
    };
    Requests();
    for (const Case &c : cases) {
        o = Run(KcsPtGettracelog, c.words);
        EXPECT_EQ(o.code, 0) << c.words[1];
        EXPECT_EQ(o.err, c.err) << c.words[1];
    }
    EXPECT_EQ(Requests(), 0) << "nothing is asked after an option error";
}

TEST_F(KcsPtGetlogTest, FailedBatchEndsWithTheRequestsCode) {
    ASSERT_NO_FATAL_FAILURE(TraceLog(Lines(25)));
    ASSERT_EQ(emu_.Tool({"set", "ptlog.failstart", "11"}).exitCode, 0);
    Output o = Run(KcsPtGettracelog, {"gettracelog"});
    EXPECT_EQ(o.code, 11);
    EXPECT_EQ(o.out, Records(1, 10)) << "the batch before the failed one stays printed";
    EXPECT_EQ(o.err, "ERROR: Unable to perform requested operation\n");
}

// Paging: the prompt comes before the line that would make more than 23
// line units; a line of 80 characters or more counts twice.
TEST_F(KcsPtGetlogTest, PagingCountsWideLinesTwiceAndStopsOnQ) {
    ASSERT_NO_FATAL_FAILURE(TraceLog(Lines(30, {5})));
    Output o = RunWithKeys("q", {"gettracelog", "-m"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out.find("[more]"), o.out.find("Record 22: line 22\r\n") + std::string("Record 22: line 22\r\n").size())
        << o.out;
    EXPECT_EQ(o.out.find("Record 23:"), std::string::npos) << "q ends the listing";

    o = RunWithKeys(" ", {"gettracelog", "-m"});
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.out.find("Record 30: line 30\r\n"), std::string::npos) << o.out;
    size_t prompts = 0;
    for (size_t at = o.out.find("[more]"); at != std::string::npos; at = o.out.find("[more]", at + 1)) {
        ++prompts;
    }
    EXPECT_EQ(prompts, 1u);
}

} // namespace
