/*
 * Checks the helpers that print wrapped test lines with a status tag, the folding of thread
 * results, the raw time helpers and the readiness question put to the data manager. The line tests
 * write through Lines to a temporary file and compare the exact text read back. The readiness
 * tests point an environment variable at an emulated manager's state folder, attach the command
 * module, run the wait, and count the questions in the emulator's journal. The variable and the
 * module belong to the whole process, so one ReadinessRun has to end before the next begins.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datamgr_store.h"
#include "qeltest/files.h"
#include "quillet.h"
#include "txttree.h"

namespace {

// A test-line stream on a temporary file; text() reads back what was written.
struct Lines {
    // Members are initialised in declaration order before the constructor body runs, so the file
    // is open when control takes its pointer.
    FILE *file = std::tmpfile();
    FTestData data{};
    Lines() {
        CmdControl control{};
        control.pOutStream = file;
        FTestDataInit(&data, &control);
    }
    ~Lines() { std::fclose(file); }
    std::string text() { return qeltest::ReadStream(file); }
};

} // namespace

TEST(FTest, StartsUntimedOnTheControlStream) {
    Lines l;
    // All 64 bits set stands for a step whose start was not recorded. TimedStepsRecordTheirStart
    // relies on the same value.
    EXPECT_EQ(~static_cast<u64>(0), l.data.startTick);
    EXPECT_EQ(0u, l.data.column);
    FTestData d{};
    FTestDataInit(&d, nullptr);
    EXPECT_EQ(stdout, d.pFile);
}

TEST(FTest, EndTagsFillToTheTagColumn) {
    // The tag starts at column 69 and text wraps at 66. So 68 characters leave two on the second
    // line and need 67 dots, while a line end inside the text restarts the count: "lines" has five
    // characters and gets 64 dots.
    struct Case {
        std::string text;
        s32 status;
        std::string expected;
    } cases[] = {
        {"", 0, std::string(69, '.') + "[  OK  ]\n"},
        {"abc", 302, "abc" + std::string(66, '.') + "[ WARN ]\n"},
        {std::string(68, 'x'), 11, std::string(66, 'x') + "\nxx" + std::string(67, '.') + "[FAILED]\n"},
        {"two\nlines", -1, "two\nlines" + std::string(64, '.') + "[FAILED]\n"},
    };
    for (const Case &c : cases) {
        Lines l;
        // An empty text makes FTestOutf return 0, not 1, so the empty case goes straight to the
        // end tag.
        if (!c.text.empty()) {
            EXPECT_EQ(1, FTestOutf(&l.data, "%s", c.text.c_str()));
        }
        EXPECT_EQ(1, FTestEndOutf(&l.data, c.status));
        EXPECT_EQ(c.expected, l.text()) << c.text;
        EXPECT_EQ(0u, l.data.column);
    }
    Lines full;
    FTestEndOutf(&full.data, 0);
    EXPECT_EQ(78u, full.text().size()); // 77 characters and the line end
}

TEST(FTest, LongTextsWrapAcrossCalls) {
    Lines l;
    std::string hundred(100, 'a');
    FTestOutf(&l.data, "%s", hundred.c_str());
    // The first 66 of the 100 characters fill a line, which leaves the column at 34.
    EXPECT_EQ(34u, l.data.column);
    FTestOutf(&l.data, "%s", std::string(40, 'b').c_str()); // continues at column 34
    FTestEndOutf(&l.data, 0);
    // From column 34, 32 of the 40 b's complete the line. The other eight open the next one, and
    // 69 - 8 = 61 dots follow.
    EXPECT_EQ(std::string(66, 'a') + "\n" + std::string(34, 'a') + std::string(32, 'b') + "\n" + std::string(8, 'b') +
                  std::string(61, '.') + "[  OK  ]\n",
              l.text());
}

TEST(FTest, NoWrapPrintsOneTextVerbatim) {
    Lines l;
    FTestOutf(&l.data, "x");
    // The flag covers one text: the call that prints it clears the flag again. Eighty characters
    // after the "x" would pass the wrap column of 66, so a wrap would show in the result.
    l.data.flags |= FTEST_FLAG_NO_WRAP;
    std::string wide(80, 'w');
    FTestOutf(&l.data, "%s", wide.c_str());
    EXPECT_EQ(0u, l.data.flags & FTEST_FLAG_NO_WRAP);
    EXPECT_EQ(0, FTestOutf(&l.data, "%s", "")); // an empty text prints nothing
    EXPECT_EQ("x" + wide, l.text());
}

TEST(FTest, TimedStepsRecordTheirStart) {
    Lines l;
    FTestBeginOutf(&l.data, "untimed");
    EXPECT_EQ(~static_cast<u64>(0), l.data.startTick);
    // The flag must be set before the begin call, because that call records the start.
    l.data.flags |= FTEST_FLAG_TIME_STEP;
    FTestBeginOutf(&l.data, " timed");
    EXPECT_NE(~static_cast<u64>(0), l.data.startTick);
}

TEST(FTest, FoldKeepsTheFirstFailure) {
    // The shared word takes the first result that is not 0 and then keeps it. In the last row 271
    // replaces 0, and neither the -1 nor the final 0 changes it.
    struct Case {
        std::vector<s32> results;
        s32 word;
    } cases[] = {
        {{0, 0, 0}, 0},
        {{-1, 0, 0}, -1}, // a later success must not hide an earlier failure
        {{0, 271, -1, 0}, 271},
    };
    for (const Case &c : cases) {
        std::atomic<s32> shared{0};
        for (s32 r : c.results)
            QTestFoldStatus(&shared, r);
        EXPECT_EQ(c.word, shared.load());
    }
}

TEST(FTest, RawTimeHelpers) {
    EXPECT_EQ(-1, GetCurrentRawTime(nullptr));
    EXPECT_EQ(-1, GetCurrentRawTimeDiff(0, nullptr));
    // Both start values would fail the checks below, so a helper that returns 0 without storing
    // its answer is noticed.
    s64 now = 0, diff = -5;
    EXPECT_EQ(0, GetCurrentRawTime(&now));
    EXPECT_GT(now, 0);
    EXPECT_EQ(0, GetCurrentRawTimeDiff(now, &diff));
    EXPECT_GE(diff, 0);
    EXPECT_LT(diff, 60);
}

// The framework's table hooks, which these helpers never reach.
const VnCmdUtilityInfo gVnCmdUtilityInfo = {"helper tests", "0"};
CDTEntry *NVPCmdGetCDT(u32 *count) {
    // The table is static because the caller keeps a pointer to it after the return.
    static CDTEntry rows[] = {{"none", nullptr}};
    if (count != nullptr)
        *count = 1;
    return rows;
}

namespace {

// The readiness wait against the emulated data manager, counting the questions in its journal.
struct ReadinessRun {
    // The folder must be declared before state, whose initialiser asks it for a path.
    qeltest::TempDir dir;
    std::string state = dir.Sub("dm");
    ReadinessRun(bool ready) {
        std::string error;
        EXPECT_TRUE(datamgr::Load(state, "obj 1 0 0\n", error)) << error;
        datamgr::SetReady(state, ready);
        setenv(DATAMGR_STATE_ENV, state.c_str(), 1);
        EXPECT_EQ(1, VnCmdModuleAttach()); // the pauses wait on the running module's exit state
    }
    ~ReadinessRun() {
        VnCmdModuleDetach();
        unsetenv(DATAMGR_STATE_ENV);
    }
    // The arguments are taken by value because argv needs writable strings that stay alive during
    // the call.
    s32 ask(std::vector<std::string> args, std::string *err = nullptr) {
        FILE *out = std::tmpfile(), *errf = std::tmpfile();
        CmdControl control{};
        control.pOutStream = out;
        control.pErrStream = errf;
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        s32 st = VnCmdIsDataManagerReady(&control, static_cast<s32>(argv.size()), argv.data());
        if (err != nullptr) {
            // A stream that was written to must be repositioned before it can be read.
            std::rewind(errf);
            char buf[512] = {};
            size_t n = std::fread(buf, 1, sizeof buf - 1, errf);
            *err = std::string(buf, n);
        }
        std::fclose(out);
        std::fclose(errf);
        return st;
    }
    size_t questions() {
        std::string j = datamgr::ReadJournal(state);
        size_t n = 0;
        for (size_t p = j.find("SMILIsDataManagerReady"); p != std::string::npos;
             p = j.find("SMILIsDataManagerReady", p + 1))
            ++n;
        return n;
    }
};

} // namespace

TEST(DataManagerReadiness, AsksUntilTheTimeoutIsReached) {
    // With a timeout of 1000 and a ping of 250 the questions fall at 0, 250, 500, 750 and 1000,
    // which makes five. A ping of 500 against a timeout of 100 is cut to one wait, so there are
    // two.
    struct Case {
        bool ready;
        std::vector<std::string> args;
        s32 status;
        size_t questions;
    } cases[] = {
        {true, {}, 0, 1},
        {false, {}, 3, 1},                                   // no timeout: one question
        {false, {"smiltimeout=1000", "smilping=250"}, 3, 5}, // four more, up to the timeout itself
        {false, {"smiltimeout=100"}, 3, 2},                  // no ping: one wait for the whole time
        {false, {"smiltimeout=100", "smilping=500"}, 3, 2},  // a ping not below the timeout: the same
        {false, {"smiltimeout=bad", "smilping=250"}, 3, 1},
    };
    for (const Case &c : cases) {
        ReadinessRun run(c.ready);
        std::string err;
        EXPECT_EQ(c.status, run.ask(c.args, &err));
        EXPECT_EQ(c.questions, run.questions()) << (c.args.empty() ? "" : c.args[0]);
        if (c.status != 0) {
            EXPECT_NE(std::string::npos, err.find("Failed to connect to Data Manager, try later\n")) << err;
        }
    }
}

TEST(DataManagerReadiness, TheSilentWaitChecksAtEachPingUpToTheTimeout) {
    // With 700 and 300 the checks fall at 0, 300 and 600. The next one, at 900, would pass the
    // timeout, so three are expected.
    struct Case {
        bool ready;
        s32 timeout, ping;
        s32 answer;
        size_t questions;
    } cases[] = {
        {true, 1000, 250, 1, 1}, {false, 0, 0, 0, 1},     {false, 1000, 250, 0, 5},
        {false, 100, 0, 0, 2},   {false, 100, 500, 0, 2}, {false, 700, 300, 0, 3}, // last check at 600
    };
    for (const Case &c : cases) {
        ReadinessRun run(c.ready);
        EXPECT_EQ(c.answer, DTModIsDataManagerReady(c.timeout, c.ping));
        EXPECT_EQ(c.questions, run.questions()) << c.timeout << "/" << c.ping;
    }
}
