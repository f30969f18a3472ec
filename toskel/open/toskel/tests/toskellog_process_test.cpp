// Whole toskel runs of the log commands against the emulated controller:
// SEL records decoded and listed, clearing, the controller log, and --more
// paging on a pseudo-terminal and with standard input at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "support/bounded_run.h"

namespace {

const std::string kBinDir = QEL_BIN_DIR;

using qeltest::RunResult;

class LogProcess : public ::testing::Test {
protected:
    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
        Emulator({"sel", "clear"});
    }

    std::vector<std::string> Env() const { return emu_.Env(); }

    RunResult Emulator(const std::vector<std::string> &args) {
        RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    RunResult Toskel(std::vector<std::string> args, const std::vector<std::string> &moreEnv = {}) {
        args.insert(args.begin(), kBinDir + "/toskel");
        return toskel_test::Run(args, emu_.Env(moreEnv));
    }

    // Adds `n` "Log cleared." records (sensor type 0x10, offset 2).
    void AddLogCleared(int n) {
        for (int i = 0; i < n; ++i) {
            Emulator({"sel", "add", "0000020000006020000410726f02ffff"});
        }
    }

    static int Count(const std::string &text, const std::string &what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
            ++n;
        }
        return n;
    }

    qeltest::EmulatedController emu_{"toskellog-proc"};
};

TEST_F(LogProcess, SelRecordsAreDecodedAndListed) {
    Emulator({"sel", "add", "0000020000000020000410726f02ffff"}); // time stamp of the boot (0)
    Emulator({"sel", "add", "02000210000060200004010e0157525a"}); // temperature above its upper warning
    Emulator({"sel", "add", "0000020000006020000410726f02ffff"});

    RunResult r = Toskel({"getsel", "-i"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Total Records: 3\n");
    r = Toskel({"getsel", "-i", "-A"});
    EXPECT_EQ(r.out, "3\n");

    r = Toskel({"getsel"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Record:      1\nDate/Time:   <System Boot>\nSource:      system\nSeverity:    Ok\n"
                          "Description: Log cleared.\n" +
                              std::string(79, '-') + "\nRecord:      2\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("Severity:    Non-Critical\nDescription: "), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, std::string(79, '-')), 3);

    r = Toskel({"getsel", "-s", "3", "-o", "-E"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The raw bytes follow on a line of their own; the record ID is the controller's.
    const std::string rawTail = " 0x00 0x60 0x20 0x00 0x04 0x10 0x72 0x6f 0x02 0xff 0xff\n";
    ASSERT_GT(r.out.size(), rawTail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - rawTail.size()), rawTail) << r.out;
    EXPECT_NE(r.out.find(" system Ok Log cleared.\n0x"), std::string::npos) << r.out;
    r = Toskel({"getsel", "-R", "-c", "1"});
    EXPECT_EQ(r.out.size(), 16u * 5u) << r.out; // 16 "0x%02x" words, blanks between, the line end
    const std::string eventTail = " 0x10 0x72 0x6f 0x02 0xff 0xff\n";
    EXPECT_EQ(r.out.substr(r.out.size() - eventTail.size()), eventTail) << r.out;

    r = Toskel({"getsel", "-s", "4"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Starting record specified exceeds number of records available.\n");
}

// A record without a time stamp shows "Not Applicable"; a stamp past the signed 32-bit range keeps its date,
// the unspecified stamp and one counted from start-up none; in every form.
TEST_F(LogProcess, StampsWithoutDateAndPastTheSignedRange) {
    Emulator({"sel", "add", "0000e0102030405060708090a0b0c0d0"}); // OEM record, no time stamp
    Emulator({"sel", "add", "00000200010080200004013001592c2a"}); // 0x80000100
    Emulator({"sel", "add", "000002ffffffff200004013001592c2a"}); // unspecified
    Emulator({"sel", "add", "00000212000000200004013001592c2a"}); // 18 s after start-up

    RunResult r = Toskel({"getsel"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string dates[] = {"Not Applicable", "01/19/2038 03:18:24", "<System Boot>", "<System Boot>"};
    size_t at = 0;
    for (const auto &d : dates) {
        at = r.out.find("Date/Time:   " + d + "\n", at);
        ASSERT_NE(at, std::string::npos) << d << "\n" << r.out;
        ++at;
    }
    r = Toskel({"getsel", "-A", "-c", "2"});
    EXPECT_EQ(r.out.rfind("Not Applicable\nsystem\nOk\nThis is an OEM record.\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n01/19/2038 03:18:24\nsystem\n"), std::string::npos) << r.out;
    r = Toskel({"getsel", "-o", "-c", "2"});
    EXPECT_EQ(r.out.rfind("Not Applicable system Ok This is an OEM record.\n01/19/2038 03:18:24 system ", 0), 0u)
        << r.out;
}

// Each log command under a time-out, a completion code or an empty answer of
// the host library: its error and exit code, the records before the failure
// and never a listing cut short that ends as if complete.
TEST_F(LogProcess, LogCommandsUnderLibraryFaults) {
    Emulator({"seed"}); // 30 SDRs, 26 SEL records
    const std::string kUnreadable = "ERROR: Unable to read available log records.\n";
    const struct {
        std::vector<std::string> fault;
        int exitCode;
        int records; // listed before the failure
        std::string err;
    } cases[] = {
        {{"QZHIPMGetSELEntryByIndex", "timeout", "--match", "3"}, 1, 3, kUnreadable},
        {{"QZHIPMGetSELEntryByIndex", "status", "--value", "0xC3", "--count", "0"}, 1, 0, kUnreadable},
        {{"QZHIPMGetSELEntryByIndex", "null", "--match", "25"}, 1, 25, kUnreadable},
        // the decoder's walk over the repository
        {{"QZHIPMGetSDRHandleList", "timeout", "--count", "0"}, 1, 0, kUnreadable},
        {{"QZHIPMGetSDR", "null", "--match", "0x1d", "--count", "0"}, 1, 3, kUnreadable},
        {{"QZHIPMGetSDR", "status", "--match", "5", "--count", "0"}, 1, 0, kUnreadable},
        {{"QZHIPMGetNumSDREntries", "status", "--value", "2", "--count", "2"}, 1, 0, kUnreadable},
        // a failed cache attach: the calls answer without the cache
        {{"QZHIPMSDRCacheAttach", "timeout"}, 0, 26, ""},
        {{"QZHIPMSELCacheAttach", "status", "--value", "0xC3"}, 0, 26, ""},
    };
    for (const auto &c : cases) {
        Emulator({"fault", "clear"});
        std::vector<std::string> add = {"fault", "add"};
        add.insert(add.end(), c.fault.begin(), c.fault.end());
        Emulator(add);
        RunResult r = Toskel({"getsel"});
        const std::string what = c.fault[0] + " " + c.fault[1];
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.out << r.err;
        EXPECT_EQ(Count(r.out, "Record:      "), c.records) << what;
        EXPECT_EQ(r.err, c.err) << what;
    }

    // A count of 0 for the whole run is the library's answer for an empty log.
    Emulator({"fault", "clear"});
    Emulator({"fault", "add", "QZHIPMGetNumSELEntries", "null", "--count", "0"});
    RunResult r = Toskel({"getsel"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "There are no records available to display.\n");
    // A count that drops to nothing within the listing (three counts answered, then none): the
    // listing stops at the record it can no longer read.
    Emulator({"fault", "clear"});
    Emulator({"fault", "add", "QZHIPMGetNumSELEntries", "status", "--value", "26", "--count", "3"});
    Emulator({"fault", "add", "QZHIPMGetNumSELEntries", "null", "--count", "0"});
    r = Toskel({"getsel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Count(r.out, "Record:      "), 1) << r.out;
    EXPECT_EQ(r.err, kUnreadable);

    // clrsel: the log stays as it was.
    for (const char *kind : {"timeout", "status"}) {
        Emulator({"fault", "clear"});
        Emulator({"fault", "add", "QZHIPMClearSEL", kind});
        r = Toskel({"clrsel"});
        EXPECT_EQ(r.exitCode, 2) << kind;
        EXPECT_EQ(r.err, "ERROR: Unable to clear the SEL. \nPossible reason may be that Local Configuration using "
                         "TOSKEL is disabled.\n")
            << kind;
        EXPECT_EQ(r.out, "");
    }
    Emulator({"fault", "clear"});
    EXPECT_EQ(Toskel({"getsel", "-i", "-A"}).out, "26\n");

    // The controller log travels through the extended configuration (token 21, index 1).
    Emulator({"log", "controller", "set", "Jan 14 08:25:36 qelhost login[812]: session opened%0A"});
    Emulator({"fault", "add", "QZHIPMGetQELExtendedConfigParameter", "timeout", "--match", "21.1", "--count", "0"});
    r = Toskel({"getqellog"}, {"TOSKEL_SLEEP_DIVISOR=1000000"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    Emulator({"fault", "clear"});
    Emulator({"fault", "add", "QZHIPMSetQELExtendedConfigParameter", "status", "--value", "0xC1", "--match", "20"});
    r = Toskel({"clrqellog"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "Unable to clear the QEL log. \nPossible reason may be that Local Configuration using TOSKEL is "
                     "disabled.\n");
    Emulator({"fault", "clear"});
    EXPECT_EQ(Toskel({"getqellog", "-i", "-A"}).out, "1\n");
}

TEST_F(LogProcess, ClrselEmptiesTheLogAndRefusesOptions) {
    AddLogCleared(2);
    RunResult r = Toskel({"clrsel", "extra"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
    EXPECT_EQ(Toskel({"getsel", "-i", "-A"}).out, "2\n");

    r = Toskel({"clrsel"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "The SEL was cleared successfully\n");
    r = Toskel({"getsel"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "There are no records available to display.\n");
}

TEST_F(LogProcess, ControllerLogIsParsedIntoRecordsAndCleared) {
    Emulator({"set", "blob.21.1",
              "Jan 14 08:25:36 qelhost login[812]: session opened for root%0A"
              "Jan 14 08:26:01 qelhost sshd[90]: connection closed%0A"});
    RunResult r = Toskel({"getqellog"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string sep(79, '-');
    EXPECT_EQ(r.out, "Record:      1\nDate/Time:   Jan 14 08:25:36\nSource:      login[812]\n"
                     "Description: session opened for root\n" +
                         sep +
                         "\nRecord:      2\nDate/Time:   Jan 14 08:26:01\nSource:      sshd[90]\n"
                         "Description: connection closed\n" +
                         sep + "\n");
    r = Toskel({"getqellog", "-E"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The -E option is not valid for the specified log.\n");

    r = Toskel({"clrqellog"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "The QEL log was cleared successfully\n");
    EXPECT_EQ(Toskel({"getqellog", "-i"}).out, "Total Records: 0\n");
}

TEST_F(LogProcess, TraceLogIsListed) {
    Emulator({"set", "blob.21.3", "Jan 14 08:25:36 qelhost kernel: eth0 link up%0A"});
    RunResult r = Toskel({"gettracelog", "-o"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Jan 14 08:25:36 kernel eth0 link up\n");
}

TEST_F(LogProcess, MoreRunsToTheEndWhenInputIsAtItsEnd) {
    AddLogCleared(9); // 5 counted lines each: a pause after records 4 and 8
    RunResult r = Toskel({"getsel", "--more"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.out, "Record:      "), 9);
    EXPECT_EQ(Count(r.out, "[more]"), 2);
}

// Runs toskel on a pseudo-terminal; at each "[more]" prompt the next key of
// `keys` is typed.  The whole screen output and the exit code.
RunResult RunOnTerminal(const std::vector<std::string> &command, const std::vector<std::string> &env,
                        const std::string &keys) {
    qeltest::RunOptions options;
    options.terminal = true;
    options.timeoutMs = 60000;
    for (size_t i = 0; i < keys.size(); ++i) {
        options.steps.push_back({"[more]", std::string(1, keys[i]), false, static_cast<int>(i + 1)});
    }
    return qeltest::RunProgram(command, env, options);
}

TEST_F(LogProcess, MorePausesEveryTwentyLinesAndQEnds) {
    AddLogCleared(10);
    RunResult r = RunOnTerminal({kBinDir + "/toskel", "getsel", "--more"}, Env(), " q");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Count(r.out, "[more]"), 2) << r.out;
    EXPECT_NE(r.out.find("Record:      8"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Record:      9"), std::string::npos) << r.out;
    // The first pause comes after the fourth record, and the prompt is wiped.
    size_t firstPrompt = r.out.find("[more]");
    EXPECT_LT(r.out.find("Record:      4"), firstPrompt);
    EXPECT_GT(r.out.find("Record:      5"), firstPrompt);
    EXPECT_NE(r.out.find("\r" + std::string(77, ' ') + "\r"), std::string::npos);

    // With -o a record counts as one line.
    r = RunOnTerminal({kBinDir + "/toskel", "getsel", "--more", "-o"}, Env(), "q");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Count(r.out, "[more]"), 0) << "ten one-line records fill no page";
}

} // namespace
