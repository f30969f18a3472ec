// Whole-process tests of the toskel program: entry paths, banner, dispatcher
// and the single-instance guard, against the stand-in host library of the
// build and with the library absent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "support/bounded_run.h"

namespace fs = std::filesystem;

namespace {

// Both folders come from string macros that the build must define. The first holds the programs
// under test, toskel and qel-emulator; the second is used just for LD_LIBRARY_PATH.
const std::string kBinDir = QEL_BIN_DIR;
const std::string kLibDir = QEL_LIB_DIR;

using qeltest::ReadFile;
using qeltest::RunResult;
using qeltest::WriteFile;

// The count must not be negative: the cast to size_t would turn -1 into a huge length and the
// string constructor would throw.
std::string Repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

// Compared byte for byte in three places: alone for a plain `version`, between the two rules of
// the banner, and framed by a line holding one space before and after when the dispatcher prints
// it.
const std::string kVersionBlock = "TOSKEL version 8.5.0\n"
                                  "Copyright (c) 2003-2026 Zorv Inc.\n"
                                  "All rights reserved.\n";

const std::string kLocalUsage = "TOSKEL usage syntax:\n\n"
                                " toskel <subcommand> <options>\n\n"
                                "Examples:\n\n"
                                " toskel getsysinfo\n"
                                " toskel getsysinfo -d\n"
                                " toskel getniccfg\n"
                                " toskel setniccfg -d\n"
                                " toskel setniccfg -s 192.168.0.120 255.255.255.0 192.168.0.1\n"
                                " toskel getconfig -g cfgLanNetworking\n"
                                "\n"
                                "Display a list of available subcommands for the QEL:\n"
                                "\n"
                                " toskel help\n"
                                "\n"
                                "Display more detailed help for a specific subcommand:\n"
                                "\n"
                                " toskel help <subcommand>\n";

// The remote usage is pinned by its first and last lines only, so its middle may change without
// touching a test. The first line also contains the heading of the local usage, seven characters
// in, which matters to any search for that heading.
const std::string kRemoteUsageFirstLine = "Remote TOSKEL usage syntax:\n\n";
const std::string kRemoteUsageLastLine = " toskel -r <QEL IP address> -u <username> -p <password> help <subcommand>\n";

// The order of the rows and the padding before each dash are part of the expectation, since the
// whole text is compared as one string. Plain help frames it with a line holding one space, while
// help after -d frames it with empty lines.
const std::string kListing = " help [subcommand]      -- display usage summary for a subcommand\n"
                             " clearasrscreen         -- clear the last ASR (crash) screen\n"
                             " closessn               -- close a session\n"
                             " clrqellog              -- clear the QEL log\n"
                             " clrsel                 -- clear the System Event Log (SEL)\n"
                             " config                 -- modify QEL configuration properties\n"
                             " coredump               -- display the last QEL coredump\n"
                             " coredumpdelete         -- delete the last QEL coredump\n"
                             " fwupdate               -- update the QEL firmware\n"
                             " getconfig              -- display QEL configuration properties\n"
                             " getniccfg              -- display current network settings\n"
                             " getqellog              -- display the QEL log\n"
                             " getqeltime             -- display the current QEL time\n"
                             " getsel                 -- display records from the System Event Log (SEL)\n"
                             " getssninfo             -- display session information\n"
                             " getqrvl                -- display quorvel information\n"
                             " getsysinfo             -- display general QEL and system information\n"
                             " gettracelog            -- display the QEL diagnostic trace log\n"
                             " krbkeytabupload        -- upload kerberose keytab file to the QEL\n"
                             " localconredirdisable   -- disable the Virtual Console from a local Console\n"
                             " qelreset               -- perform a QEL reset operation\n"
                             " qelresetcfg            -- restore the QEL configuration to factory defaults\n"
                             " remoteimage            -- Makes a remote ISO image available to the server\n"
                             " serveraction           -- perform system power management operations\n"
                             " setniccfg              -- modify network configuration properties\n"
                             " sshpkauth              -- manage SSH PK authentication keys on the QEL\n"
                             " sslcertdownload        -- download an SSL certificate from the QEL\n"
                             " sslcertupload          -- upload an SSL certificate to the QEL\n"
                             " sslcertview            -- view SSL certificate information\n"
                             " sslcsrgen              -- generate a certificate CSR from the QEL\n"
                             " testemail              -- test QEL e-mail notifications\n"
                             " testtrap               -- test QEL SNMP trap notifications\n"
                             " version                -- display the version info of TOSKEL\n"
                             " mirrinpartition        -- manage partitions on the Mirrin SD card\n"
                             " mirrinsd               -- perform Mirrin SD Card initialization\n"
                             " vmdisconnect           -- disconnect Virtual Media connections\n";

const std::string kVersionHelp = "version -- display the version info of TOSKEL\n"
                                 "\nUsage:\n\n"
                                 "toskel version\n\n";

const std::string kNoLocalConfig = "ERROR: TOSKEL is unable to process the requested subcommand because there is no\n"
                                   "local QEL configuration to communicate with.\n\n"
                                   "Local TOSKEL subcommand execution requires the following:\n\n"
                                   " 1. A Remote Access Controller (QEL) must be present on the managed server\n"
                                   " 2. Appropriate managed node software must be installed and running on the\n"
                                   "    server\n\n";

const std::string kPrivilege = "ERROR: Insufficient privilege level - You do not have\n"
                               "the required privileges to run this application locally\n";

// Expected on standard output together with exit code 0, unlike the other refusals here, whose
// text goes to standard error.
const std::string kOneInstance =
    "\nOne Instance of Local TOSKEL is already executing. Exiting the current session.\n\n";

// Each test gets a fresh object of this class, and so its own folder, pid file path and emulator
// state. Runs within one test share that state through the folder. This is how a value set by one
// run, or a fault added through qel-emulator, reaches the next toskel process.
class ToskelProcess : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no program is started with an
    // unusable folder or port. The pid file is named but not created: if it exists later, a run or
    // the test itself made it.
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        ASSERT_GT(legacyPort_.Port(), 0);
        dir_ = tmp_.Path();
        fs::create_directories(dir_ / "emu");
        pidFile_ = dir_ / "local_toskel.pid";
    }

    // The legacy probe of a `toskel -r` goes to a port that refuses.
    std::vector<std::string> Env() const {
        // PATH must stay the first entry, because the flasher test replaces it by index. The paths
        // are read from the members at each call, so a test can change pidFile_ before a run and
        // the program sees the new value.
        return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "QEL_EMULATOR_STATE=" + (dir_ / "emu").string(),
                "TOSKEL_PID_FILE=" + pidFile_.string(), "TOSKEL_STANDALONE_FILE=" + (dir_ / "standalone").string(),
                "TOSKEL_LEGACY_PORT=" + std::to_string(legacyPort_.Port())};
    }

    // Environment of a run that finds the stand-in of the build.  Under
    // AddressSanitizer a library loaded by name does not see the program's
    // run path (the sanitizer's dlopen is the caller), so the sanitized tree
    // names the library folder explicitly.
    std::vector<std::string> EnvWithLibrary() const {
        std::vector<std::string> env = Env();
#if defined(__SANITIZE_ADDRESS__)
        env.push_back("LD_LIBRARY_PATH=" + kLibDir);
#endif
        return env;
    }

    static std::string Toskel() {
        return kBinDir + "/toskel";
    }

    // A copy of the program whose run path ../lib holds no host library.
    std::string ToskelWithoutLibrary() {
        // The copy finds its library relative to its own place, so the empty lib folder beside bin
        // hides the one of the build. Several calls in one test are fine: the copy is made once,
        // as fs::copy_file would throw on an existing target.
        fs::create_directories(dir_ / "nolib" / "bin");
        fs::create_directories(dir_ / "nolib" / "lib");
        fs::path copy = dir_ / "nolib" / "bin" / "toskel";
        if (!fs::exists(copy)) {
            fs::copy_file(Toskel(), copy);
        }
        return copy.string();
    }

    // The environment is picked by comparing the path with Toskel(). A copy therefore gets the
    // plain one, where no LD_LIBRARY_PATH could lead it back to the library it is meant to miss.
    // The arguments are taken by value because the program name is put in front of them.
    RunResult RunToskel(const std::string &binary, std::vector<std::string> args) {
        const bool withLibrary = binary == Toskel();
        args.insert(args.begin(), binary);
        return toskel_test::Run(args, withLibrary ? EnvWithLibrary() : Env());
    }

    // Runs a copy of the program as an ordinary user.  The copy lives in the
    // test's own folder, opened up for that user, so that the build tree's
    // location does not matter; neither path below needs the host library.
    RunResult RunAsNobody(std::vector<std::string> args) {
        // Without root there is no identity to change, so the built program is run directly. With
        // root the copy is started under another user id.
        if (geteuid() != 0) {
            args.insert(args.begin(), Toskel());
        } else {
            // The copy has to come first: it creates the nolib folders, and fs::permissions throws
            // on a path that does not exist.
            std::string binary = ToskelWithoutLibrary();
            // The three folders get mode 0755. An ordinary user needs search permission on each
            // folder of a path to start a program in it, so leaving one closed would make the
            // start fail before toskel runs.
            for (const fs::path &p : {dir_, dir_ / "nolib", dir_ / "nolib" / "bin"}) {
                fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
            }
            // setpriv changes the ids and then executes the program in its own place, so the exit
            // code is the one of toskel. The supplementary groups are cleared because root's
            // groups would otherwise stay with the process, and setpriv wants a choice about them
            // when the group id is set.
            std::vector<std::string> prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                               binary};
            args.insert(args.begin(), prefix.begin(), prefix.end());
        }
        return toskel_test::Run(args, Env());
    }

    // under /tmp whatever $TMPDIR is: the ordinary user runs a copy of the program from here
    qeltest::TempDir tmp_{"toskel-proc", qeltest::TempDir::Base::Tmp};
    fs::path dir_;
    // Tests may point this elsewhere or put a file or link there before the first run.
    fs::path pidFile_;
    qeltest::RefusedPort legacyPort_;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body.
// Inside a helper it would leave the helper alone and the test would go on.
#define REQUIRE_ROOT()                                                                                                 \
    if (geteuid() != 0)                                                                                                \
    GTEST_SKIP() << "needs the super-user"

TEST_F(ToskelProcess, VersionRunsForAnyUserWithoutTheController) {
    // Lower-case `version` succeeds with 0 and the bare block even without the library. The
    // upper-case form takes another path: it needs the rights check and the dispatcher, and ends
    // with 2 there.
    RunResult r = RunAsNobody({"version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kVersionBlock);
    EXPECT_EQ(r.err, "");
    // No rights check and no object model: the pid file is not touched.
    EXPECT_FALSE(fs::exists(pidFile_));
}

// Runs toskel with its standard output on a pipe nobody reads any more;
// the exit code, or -1 when it had not ended after 20 s (then killed).
int RunIntoClosedPipe(const std::vector<std::string> &command, const std::vector<std::string> &env) {
    // A run that hangs is reported as -1, which no normal exit status from 0 to 255 can equal. An
    // endless signal loop thus shows up as a mismatch in the caller's comparison and does not
    // block the test program.
    qeltest::RunOptions options;
    options.stdoutClosed = true;
    options.timeoutMs = 20000;
    const RunResult r = qeltest::RunProgram(command, env, options);
    return r.timedOut ? -1 : r.exitCode;
}

// A trace write to a closed pipe raises SIGPIPE; the handler's own trace line
// must not raise it again for ever: the run ends as it does with a reader.
TEST_F(ToskelProcess, TraceToAClosedPipeEndsTheTraceNotTheRun) {
    // The run with a reader comes first for two reasons. It proves that -d really writes trace
    // lines to standard output, without which a closed pipe would test nothing, and it supplies
    // the exit code to compare with, so no fixed number is assumed.
    RunResult read = RunToskel(Toskel(), {"-d", "version"});
    ASSERT_NE(read.out.find("DEBUG: "), std::string::npos) << read.out;
    EXPECT_EQ(RunIntoClosedPipe({Toskel(), "-d", "version"}, EnvWithLibrary()), read.exitCode);
}

TEST_F(ToskelProcess, NonRootGetsThePrivilegeMessage) {
    // A bare call, help and the upper-case VERSION all stop at the rights check. VERSION is in the
    // list because just the exact lower-case word is let through before that check.
    for (const auto &args : std::vector<std::vector<std::string>>{{}, {"help"}, {"VERSION"}}) {
        SCOPED_TRACE(args.empty() ? "bare" : args[0]);
        RunResult r = RunAsNobody(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, kPrivilege);
    }
}

TEST_F(ToskelProcess, WithoutLibraryHelpReportsNoLocalConfiguration) {
    REQUIRE_ROOT();
    RunResult r = RunToskel(ToskelWithoutLibrary(), {"help"});
    EXPECT_EQ(r.exitCode, 16);
    // rfind with start position 0 can match at the very beginning and nowhere else, so this is a
    // prefix test. The same idiom serves further down for lines and outputs.
    EXPECT_EQ(r.out.rfind("\n\nIMPORTANT NOTE!\nThe QEL is unable to communicate with the BMC.", 0), 0u) << r.out;
    // The note goes to standard output and the error to standard error, and the list of
    // subcommands must not be printed between them.
    EXPECT_EQ(r.out.find(kListing), std::string::npos);
    EXPECT_EQ(r.err, kNoLocalConfig);
    EXPECT_FALSE(fs::exists(pidFile_));
}

TEST_F(ToskelProcess, WithoutLibraryBareCallShowsTheRemoteUsageOnly) {
    REQUIRE_ROOT();
    RunResult r = RunToskel(ToskelWithoutLibrary(), {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // An empty line, 79 equal signs, the version block, 79 equal signs and an empty line.
    // Searching for this as one piece also proves that nothing stands between its parts.
    const std::string bannerHead = "\n" + Repeat('=', 79) + "\n" + kVersionBlock + Repeat('=', 79) + "\n\n";
    const std::string bannerTail = "\n" + Repeat('-', 79) + "\n\n";
    // Both positions are checked with ASSERT before they are used, because the later compare
    // starts at head plus the length of the banner and would throw on a position past the end of
    // the output.
    size_t note = r.out.find("IMPORTANT NOTE!");
    size_t head = r.out.find(bannerHead);
    ASSERT_NE(note, std::string::npos) << r.out;
    ASSERT_NE(head, std::string::npos) << r.out;
    EXPECT_LT(note, head);
    // The remote usage follows the version block directly, and the banner ends the output.
    EXPECT_EQ(r.out.compare(head + bannerHead.size(), kRemoteUsageFirstLine.size(), kRemoteUsageFirstLine), 0) << r.out;
    // The word "Remote" and its space take seven characters, so the first hit of the shorter
    // heading must lie inside the longer one. With the remote heading at 500 both sides give 507;
    // a local usage printed ahead of it would give a smaller left side.
    EXPECT_EQ(r.out.find("TOSKEL usage syntax:"), r.out.find("Remote TOSKEL usage syntax:") + 7);
    const std::string end = kRemoteUsageLastLine + bannerTail;
    // This guard keeps the next line valid. The sizes are unsigned, so with a shorter output the
    // subtraction would wrap to a huge number and substr would throw.
    ASSERT_GE(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

TEST_F(ToskelProcess, BareCallShowsBothUsages) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    RunResult r = RunToskel(Toskel(), {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string dashes = "\n" + Repeat('-', 79) + "\n\n";
    // With the library present the banner starts at the first byte, with no note about the BMC
    // ahead of it. The local usage, a rule of dashes and the start of the remote usage follow
    // without a gap.
    const std::string expectedStart = "\n" + Repeat('=', 79) + "\n" + kVersionBlock + Repeat('=', 79) + "\n\n" +
                                      kLocalUsage + dashes + kRemoteUsageFirstLine;
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart) << r.out;
    const std::string end = kRemoteUsageLastLine + dashes;
    ASSERT_GE(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
    // The bare call never reaches the dispatcher.
    EXPECT_FALSE(fs::exists(pidFile_));
}

// One command line with its full expected result. The name is used as the trace label when a row
// fails.
struct DispatchCase {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
};

TEST_F(ToskelProcess, DispatcherPaths) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string invalid = "ERROR: Invalid subcommand specified.\n";
    // A code other than 0 does not mean that the text is missing: help for a row prints its text
    // on standard output and still gives 1, and VERSION prints the block and gives 2. The plain
    // listing and the help for vmkey give 0, while wrong options or subcommands outside help give
    // 2.
    const std::vector<DispatchCase> cases = {
        {"help lists the local commands", {"help"}, 0, " \n" + kListing + " \n", ""},
        {"help with -d goes through the help row", {"-d", "help"}, 1, "\n\n" + kListing + "\n\n", ""},
        {"-d alone", {"-d"}, 2, "", invalid},
        {"help of a row", {"help", "version"}, 1, kVersionHelp, ""},
        {"help row found regardless of case", {"HeLp", "version"}, 1, kVersionHelp, ""},
        {"help compares the subcommand exactly", {"help", "VERSION"}, 1, "", invalid},
        {"help of an unknown subcommand", {"help", "nosuch"}, 1, "", invalid},
        {"help with too many words",
         {"help", "version", "x"},
         1,
         "",
         "ERROR: Invalid syntax. Too many options specified.\n"},
        {"hidden-table help",
         {"help", "vmkey"},
         0,
         "ATTENTION: vmkey is a deprecated command!\nWhile execution of this command will still be successful we "
         "strongly encourage \n you to use the new functionality.\n\n\nThe functionality of this command is now "
         "covered by mirrinsd.\nPlease type \"toskel help mirrinsd\" to learn more.\n",
         ""},
        {"VERSION reaches the version row", {"VERSION"}, 2, " \n" + kVersionBlock + " \n", ""},
        {"version with an option",
         {"version", "-x"},
         2,
         "",
         "ERROR: The specified subcommand does not take any options\n"},
        {"unknown subcommand", {"nosuch"}, 2, "", invalid},
        {"unknown option before the subcommand", {"-x", "help"}, 2, "", "ERROR: Invalid option -x specified\n"},
        {"-t is refused", {"-t", "1", "help"}, 2, "", "ERROR: Invalid option -t specified\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        RunResult r = RunToskel(Toskel(), tc.args);
        EXPECT_EQ(r.exitCode, tc.exitCode) << r.out << r.err;
        // Looking at the first argument is enough, since the rows that use -d have it in front.
        const bool traced = !tc.args.empty() && tc.args[0] == "-d";
        if (traced) {
            // The trace is on and mixes its lines in: every expected line is there.
            std::istringstream lines(tc.out);
            // Each expected line is looked for on its own, so trace lines may stand between them.
            // Their order is not checked, and an empty expected line is met by any line end in the
            // output.
            for (std::string line; std::getline(lines, line);) {
                EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
            }
        } else {
            EXPECT_EQ(r.out, tc.out);
        }
        if (traced) {
            EXPECT_NE(r.err.find(tc.err), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, tc.err);
        }
    }
}

TEST_F(ToskelProcess, RemoteModeNeverFallsBackToTheLocalMode) {
    // Nothing listens on port 1: the remote mode reports it (after its one
    // retry) and the local start-up never runs, so no pid file appears.
    RunResult r = RunToskel(Toskel(), {"-r", "127.0.0.1:1", "-u", "u", "-p", "p", "getsysinfo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("ERROR: Unable to connect to QEL at specified IP address."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(pidFile_));
}

TEST_F(ToskelProcess, PidFileHoldsThePidWithoutLineEndAndStays) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    // A longer stale content must not leave a tail behind.
    WriteFile(pidFile_, "4194303999\n");
    // The second round starts from the file that the first one left, which shows that a leftover
    // file with no lock on it does not stop a run. The id compared is that of the started process,
    // so toskel itself must write it and not a child.
    for (int round = 0; round < 2; ++round) {
        RunResult r = RunToskel(Toskel(), {"help"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(fs::exists(pidFile_));
        EXPECT_EQ(ReadFile(pidFile_), std::to_string(r.pid));
    }
}

TEST_F(ToskelProcess, HeldPidFileLockEndsWithTheOneInstanceText) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    WriteFile(pidFile_, "12345");
    // A flock belongs to the open file, not to the path, so the lock held through this descriptor
    // conflicts with the one toskel asks for after its own open. LOCK_NB turns an unexpected
    // conflict here into a failed assertion where a plain call would wait.
    int fd = open(pidFile_.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    RunResult r = RunToskel(Toskel(), {"help"});
    EXPECT_EQ(r.exitCode, 0);
    // The refusal depends on the lock and not on the number in the file: 12345 is an arbitrary id,
    // and no process with that id is started for the test.
    EXPECT_EQ(r.out, kOneInstance);
    EXPECT_EQ(r.err, "");
    // The running instance's record is left alone.
    EXPECT_EQ(ReadFile(pidFile_), "12345");
    // Closing the descriptor drops the lock, while the file and its old number stay in place for
    // the next run to replace.
    close(fd);

    // Once the lock is gone the next run proceeds, whatever id the file names.
    r = RunToskel(Toskel(), {"help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, " \n" + kListing + " \n");
    EXPECT_EQ(ReadFile(pidFile_), std::to_string(r.pid));
}

TEST_F(ToskelProcess, UnopenablePidFileGivesTwo) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    // The parent folder does not exist, so the open fails for root too. A folder with closed
    // permissions would not do, since root passes those checks.
    pidFile_ = dir_ / "missing" / "local_toskel.pid";
    RunResult r = RunToskel(Toskel(), {"help"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ERROR: Unable to perform the requested operation\n");
}

} // namespace

namespace {

TEST_F(ToskelProcess, PasswordOnTheCommandLineNeverShowsWithFullTrace) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    // The search is for this exact string, so it must be one that no help text or trace line holds
    // by itself. A plain word such as "password" already occurs in the usage texts.
    const std::string secret = "Zq7-pass-word";
    // The password is given before the subcommand in local mode, together with a remote address,
    // and after the subcommand. The three runs may end differently, so just the two output streams
    // are examined and not the exit code.
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"-d", "-u", "root", "-p", secret, "help"},
             {"-d", "-u", "root", "-p", secret, "-r", "127.0.0.1", "help"},
             {"-d", "help", "-p", secret},
         }) {
        RunResult r = RunToskel(Toskel(), args);
        EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find(secret), std::string::npos) << r.err;
    }
}

} // namespace

// ---- configuration commands against the emulated controller ----
namespace {

// Value of "object=value" (or "# object=value") in a display, or "<none>".
std::string ValueOf(const std::string &text, const std::string &object) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string body = line.rfind("# ", 0) == 0 ? line.substr(2) : line;
        if (body.rfind(object + "=", 0) == 0) {
            return body.substr(object.size() + 1);
        }
    }
    return "<none>";
}

TEST_F(ToskelProcess, GetconfigShowsGroupsOfTheController) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    RunResult r = RunToskel(Toskel(), {"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // These are the values the emulated controller starts with in a new state folder; no earlier
    // command of this test has set them.
    EXPECT_EQ(ValueOf(r.out, "cfgNicIpAddress"), "192.168.0.120") << r.out;
    EXPECT_EQ(ValueOf(r.out, "cfgNicNetmask"), "255.255.255.0");
    EXPECT_EQ(ValueOf(r.out, "cfgNicGateway"), "192.168.0.1");
    EXPECT_EQ(ValueOf(r.out, "cfgDNSServer1"), "192.168.0.2");
    EXPECT_NE(r.out.find("# cfgNicMacAddress="), std::string::npos) << r.out;
    // One object=value line per object, nothing else.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find('='), std::string::npos) << line;
    }

    r = RunToskel(Toskel(), {"getconfig", "-h"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("cfgActiveDirectory\ncfgEmailAlert\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\ncfgLanNetworking\n"), std::string::npos);

    // One object per row, each read by its own run of the program. A row needs the group as well,
    // because getconfig prints a whole group and ValueOf picks the object from it.
    struct Case {
        const char *group;
        const char *object;
        const char *value;
    } cases[] = {
        {"cfgOobSnmp", "cfgOobSnmpAgentCommunity", "public"},
        {"cfgRemoteHosts", "cfgRhostsSyslogPort", "514"},
        {"cfgRemoteHosts", "cfgRhostsSyslogServer1", "192.168.0.30"},
        {"cfgRemoteHosts", "cfgRhostsSmtpServerIpAddr", "192.168.0.25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        r = RunToskel(Toskel(), {"getconfig", "-g", c.group});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ValueOf(r.out, c.object), c.value) << r.out;
    }
    r = RunToskel(Toskel(), {"getconfig", "-g", "idQelInfo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ValueOf(r.out, "idQelName"), "<none>") << r.out;
    EXPECT_NE(ValueOf(r.out, "idQelVersionInfo"), "<none>") << r.out;
}

TEST_F(ToskelProcess, ConfigChangesAValueSeenByTheNextRun) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    // With -g and -o a value after the object name writes it. The read that follows is a separate
    // process, so the new address must have reached the controller state and not just the memory
    // of the first run.
    RunResult r = RunToskel(Toskel(), {"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.1.2.3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Object value modified successfully\n");
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // When one object is asked for with -o, the bare value is printed without its name, so ValueOf
    // is not used here.
    EXPECT_EQ(r.out, "10.1.2.3\n");

    // With DHCP on the address is refused.
    r = RunToskel(Toskel(), {"config", "-g", "cfgLanNetworking", "-o", "cfgNicUseDhcp", "1"});
    // The order matters: the address above could be set because DHCP was still off. The same kind
    // of request is refused with 12 once this command has succeeded.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = RunToskel(Toskel(), {"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.1.2.4"});
    EXPECT_EQ(r.exitCode, 12);
    EXPECT_EQ(r.err, "ERROR: The requested object is not allowed to be configured if DHCP \nis enabled.\n");
    // Reading the switch back shows that the refusal came from the stored setting.
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicUseDhcp"});
    EXPECT_EQ(r.out, "1\n");
}

TEST_F(ToskelProcess, ExportedFileReappliesAndEditsApply) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const fs::path file = dir_ / "out.ini";
    RunResult r = RunToskel(Toskel(), {"getconfig", "-f", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("QEL configuration saved to file successfully\n"), std::string::npos) << r.out;
    const std::string exported = ReadFile(file);
    EXPECT_NE(exported.find("[cfgLanNetworking]\n"), std::string::npos) << exported;
    // The leading line break ties the key to the start of a line, so a commented "# " line would
    // not count.
    EXPECT_NE(exported.find("\ncfgNicIpAddress=192.168.0.120\n"), std::string::npos) << exported;

    r = RunToskel(Toskel(), {"config", "-f", file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully\n"), std::string::npos) << r.out;

    // Edited: a new address and a community holding the word "password"
    // (a secret line for -p).
    std::string edited = exported;
    // The number 29 is the length of the searched text: 15 for the name, 1 for the equal sign and
    // 13 for the address. If the text were not found, replace would get npos and throw, which
    // fails the test.
    edited.replace(edited.find("cfgNicIpAddress=192.168.0.120"), 29, "cfgNicIpAddress=10.7.7.7");
    size_t community = edited.find("cfgOobSnmpAgentCommunity=");
    ASSERT_NE(community, std::string::npos) << edited;
    // The old value is replaced up to the line break, whatever its length, so the break itself
    // stays and the next key is not joined to this line.
    edited.replace(community, edited.find('\n', community) - community, "cfgOobSnmpAgentCommunity=password7");
    const fs::path editedFile = dir_ / "edited.ini";
    WriteFile(editedFile, edited);
    r = RunToskel(Toskel(), {"config", "-f", editedFile.string(), "-p"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully\n"), std::string::npos) << r.out;
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"});
    EXPECT_EQ(r.out, "10.7.7.7\n");
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgOobSnmp", "-o", "cfgOobSnmpAgentCommunity"});
    EXPECT_EQ(r.out, "password7\n");
    // -p removed the secret line and nothing else.
    std::string expected = edited;
    size_t secret = expected.find("cfgOobSnmpAgentCommunity=password7\n");
    expected.erase(secret, std::string("cfgOobSnmpAgentCommunity=password7\n").size());
    EXPECT_EQ(ReadFile(editedFile), expected);

    // A bad value in a later section: nothing of the file is applied.
    std::string bad = exported;
    bad.replace(bad.find("cfgNicIpAddress=192.168.0.120"), 29, "cfgNicIpAddress=10.8.8.8");
    bad.replace(bad.find("cfgOobSnmpAgentEnable=1"), 23, "cfgOobSnmpAgentEnable=7");
    WriteFile(dir_ / "bad.ini", bad);
    r = RunToskel(Toskel(), {"config", "-f", (dir_ / "bad.ini").string()});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.err.find("Invalid value in config file. \nGroup: cfgOobSnmp, Object: cfgOobSnmpAgentEnable, "
                         "Value: \"7\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("completed successfully"), std::string::npos);
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"});
    // The address is still the one from the edited file, so the file was checked as a whole before
    // anything was written.
    EXPECT_EQ(r.out, "10.7.7.7\n");
}

TEST_F(ToskelProcess, FailingCommandChecksTheControllerForReal) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string emulator = kBinDir + "/qel-emulator";
    // A failing handler: the power state is read, the controller answers,
    // and nothing is added to the handler's own output.
    RunResult r = RunToskel(Toskel(), {"getconfig", "-g", "cfgNoSuchGroup"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, "ERROR: Invalid group name specified.\n");
    EXPECT_EQ(r.out, "");
    // The emulator notes the requests it gets in this journal. It is the one trace of the check
    // here, because a controller that answers adds nothing to the output.
    EXPECT_NE(ReadFile(dir_ / "emu" / "journal").find("QZHIPMGetChassisStatus"), std::string::npos);

    // The power state cannot be read: the note follows, the exit code stays.
    RunResult f = toskel_test::Run(
        {emulator, "fault", "add", "QZHIPMGetChassisStatus", "status", "--count", "0", "--value", "0xC3"},
        EnvWithLibrary());
    // The fault is kept in the state folder and so acts on later toskel processes. It is added
    // with count 0; the test further down that needs a single failure uses count 1.
    ASSERT_EQ(f.exitCode, 0) << f.err;
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgNoSuchGroup"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.out.find("IMPORTANT NOTE!\nThe QEL is unable to communicate with the BMC."), std::string::npos)
        << r.out;
    // A successful command makes no check.
    r = RunToskel(Toskel(), {"getconfig", "-g", "cfgOobSnmp"});
    // The fault has not been removed, so a check made after this successful command would have
    // printed the note.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find("IMPORTANT NOTE!"), std::string::npos) << r.out;
}

// The detection requests (slave address, sensor 0x70) in the journal, in
// order, with the line of each failed request ("fault=") among them.
std::vector<std::string> DetectionTrail(const std::string &journal) {
    // The branches are tried in order: a detection request counts as such even if its own line
    // carries a fault, and other lines count just when they do. The spaces around the sensor
    // number keep a longer number from matching.
    std::vector<std::string> trail;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("QZHIPMGetBMCSlaveAddress", 0) == 0) {
            trail.push_back("slave");
        } else if (line.rfind("QZHIPMGetSensorReading", 0) == 0 && line.find(" sensor=0x70 ") != std::string::npos) {
            trail.push_back("sensor");
        } else if (line.find(" fault=") != std::string::npos) {
            trail.push_back("failed");
        }
    }
    return trail;
}

TEST_F(ToskelProcess, ControllerIsDetectedOncePerRunAndAgainAfterAFailedRequest) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string emulator = kBinDir + "/qel-emulator";
    const std::string exported = (dir_ / "export.ini").string();
    // The third word of each command, a file or a group, serves as the trace label.
    const std::vector<std::vector<std::string>> commands = {
        {"getconfig", "-f", exported},
        {"getconfig", "-g", "cfgIPv6LanNetworking"},
        {"getconfig", "-g", "cfgUserAdmin", "-i", "2"},
        {"getconfig", "-g", "idQelInfo"},
    };
    const std::vector<std::string> once = {"slave", "sensor"};
    for (const std::vector<std::string> &command : commands) {
        SCOPED_TRACE(command[2]);
        // The journal grows over the runs of one test, so it is emptied before each command.
        // Otherwise the second command would show two detections.
        ASSERT_EQ(qeltest::RunProgram({emulator, "journal", "--clear"}, EnvWithLibrary()).exitCode, 0);
        RunResult r = RunToskel(Toskel(), command);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(DetectionTrail(ReadFile(dir_ / "emu" / "journal")), once);
    }

    // One group read fails: the export goes on and the next gated request
    // detects the controller again.  The failing read is the firmware
    // version's, read just after the controller's name (a failed name read
    // would change how many event filters the export holds).
    ASSERT_EQ(qeltest::RunProgram({emulator, "journal", "--clear"}, EnvWithLibrary()).exitCode, 0);
    RunResult f = qeltest::RunProgram({emulator, "fault", "add", "QZHIPMGetQELExtendedConfigParameter", "status",
                                       "--count", "1", "--value", "0xC1", "--match", "16"},
                                      EnvWithLibrary());
    ASSERT_EQ(f.exitCode, 0) << f.err;
    RunResult r = RunToskel(Toskel(), {"getconfig", "-f", exported});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The first pair is the detection at the start, then comes the one failed read, and the second
    // pair is the new detection before the next request that needs it. The export still ends with
    // 0.
    EXPECT_EQ(DetectionTrail(ReadFile(dir_ / "emu" / "journal")),
              (std::vector<std::string>{"slave", "sensor", "failed", "slave", "sensor"}));
}

} // namespace

namespace {

// ---- configuration files: what config -f reads, what -p and getconfig -f write ----

class ToskelFiles : public ToskelProcess {
protected:
    // This runs after a failed assertion too. The flag has to go before the fixture's folder is
    // removed, as entries in an immutable folder cannot be deleted even by root.
    void TearDown() override {
        for (const fs::path &p : immutable_) {
            std::string cmd = "chattr -i '" + p.string() + "' 2>/dev/null";
            (void)system(cmd.c_str());
        }
        ToskelProcess::TearDown();
    }
    // The runs of config -f wait 50 ms per key: shortened here.
    RunResult Run(std::vector<std::string> args) {
        // Inside this class an unqualified Run means this method, so the free function below is
        // called with its namespace. The built program is always the one used here.
        args.insert(args.begin(), Toskel());
        std::vector<std::string> env = EnvWithLibrary();
        env.push_back("TOSKEL_SLEEP_DIVISOR=1000");
        return toskel_test::Run(args, env);
    }
    // A folder no file can be added to, even by root; false when the file
    // system does not allow it.
    bool MakeImmutable(const fs::path &p) {
        // The path stands in single quotes for the shell and so must not contain one. It is
        // recorded after success only, and callers skip their check on false, so a file system
        // without the flag does not fail the test.
        std::string cmd = "chattr +i '" + p.string() + "' 2>/dev/null";
        if (system(cmd.c_str()) != 0) {
            return false;
        }
        immutable_.push_back(p);
        return true;
    }
    std::set<std::string> Names(const fs::path &folder) const {
        // A set makes the comparison independent of the order in which the folder is listed.
        // Comparing all names also reveals a temporary file left behind by a rewrite.
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(folder)) {
            names.insert(e.path().filename().string());
        }
        return names;
    }
    // lstat describes a link itself and not its target, so the tests can see whether a link is
    // still a link. EXPECT is used because ASSERT cannot stand in a function that returns a value;
    // after a failure the zeroed structure is returned.
    static struct stat LStat(const fs::path &p) {
        struct stat info {};
        EXPECT_EQ(lstat(p.c_str(), &info), 0) << p;
        return info;
    }
    std::vector<fs::path> immutable_;
};

// No account with this number is needed, as lchown takes the bare id. It must differ from 0, since
// links owned by root are treated differently.
constexpr uid_t kOtherUser = 12345;

TEST_F(ToskelFiles, ConfigFileOfManyKeysIsReadWhole) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    // One section of 200,000 keys: read in full (it used to take minutes),
    // then refused for its missing index key with the line of the section.
    std::string text = "[cfgUserAdmin]\n";
    // Each line has 21 bytes, so the section comes to about 4.2 million bytes. The line named in
    // the message is 1, that of the section header, and not that of the last key read.
    for (int i = 0; i < 200000; ++i) {
        text += "cfgUserAdminEnable=1\n";
    }
    const fs::path file = dir_ / "u.ini";
    WriteFile(file, text);
    RunResult r = Run({"config", "-f", file.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.out.find("Object UserID in cfgUserAdmin group must be specified. Line: [1]\n"), std::string::npos)
        << r.out;
}

TEST_F(ToskelFiles, ConfigFileThatIsNoConfigurationIsRefused) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string notOpened = "ERROR: Unable to open file.\n";
    const std::string noData = "ERROR: The specified configuration file does not seem to contain valid data\n";
    // Bytes that hold no "[" (so no section by chance), from a fixed sequence.
    std::string noise;
    // Unsigned arithmetic wraps at 32 bits by definition, so the bytes are the same on each run
    // and platform. The top byte is taken because the low bits of such a generator repeat after a
    // short period.
    uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        char c = static_cast<char>(seed >> 24);
        noise += c == '[' ? 'x' : c;
    }
    WriteFile(dir_ / "empty.ini", "");
    WriteFile(dir_ / "random.bin", noise);
    WriteFile(dir_ / "open-header.ini", "[cfgLanNetworking\ncfgNicIpAddress=10.9.9.9\n");
    WriteFile(dir_ / "keys-only.ini", "cfgNicIpAddress=10.9.9.9\n");
    fs::create_directories(dir_ / "folder");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string err;
    };
    // The kind of file decides between the two messages. An empty regular file is opened and found
    // to hold no data, whereas /dev/null, which also yields no bytes, is refused as not openable.
    const std::vector<Case> cases = {
        {(dir_ / "empty.ini").string(), noData},
        {(dir_ / "random.bin").string(), noData},
        {(dir_ / "open-header.ini").string(), noData},
        {(dir_ / "keys-only.ini").string(), noData},
        {"/dev/null", notOpened},
        {"/dev/zero", notOpened}, // never ended
        {(dir_ / "folder").string(), notOpened},
        {(dir_ / "fifo").string(), notOpened}, // would wait for a writer
        {(dir_ / "missing.ini").string(), notOpened},
    };
    for (const Case &c : cases) {
        // Each path is tried as a real run and as a check with -c, and both must give the same
        // code and message. The first entry adds no argument to the command.
        for (const char *check : {"", "-c"}) {
            SCOPED_TRACE(c.path + " " + check);
            std::vector<std::string> args = {"config", "-f", c.path};
            if (check[0] != '\0') {
                args.push_back(check);
            }
            RunResult r = Run(args);
            EXPECT_EQ(r.exitCode, 17);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.out.find("successfully"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("is valid"), std::string::npos) << r.out;
        }
    }
    // Nothing was applied.
    RunResult r = Run({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"});
    // This is the controller's starting address, so neither the 9.9 files nor the noise changed
    // it.
    EXPECT_EQ(r.out, "192.168.0.120\n");

    // An unedited export still applies.
    const fs::path exported = dir_ / "export.ini";
    r = Run({"getconfig", "-f", exported.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The counterpart to the refusals: a file written by getconfig passes the same checks.
    r = Run({"config", "-f", exported.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully\n"), std::string::npos) << r.out;
}

TEST_F(ToskelFiles, PasswordRemovalThatCannotRewriteFails) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string withPassword = "[cfgUserAdmin]\n"
                                     "cfgUserAdminIndex=2\n"
                                     "cfgUserAdminUserName=bob\n"
                                     "cfgUserAdminPassword=Tz9-secret\n"
                                     "cfgUserAdminEnable=1\n";
    const std::string withoutPassword = "[cfgUserAdmin]\n"
                                        "cfgUserAdminIndex=2\n"
                                        "cfgUserAdminUserName=bob\n"
                                        "cfgUserAdminEnable=1\n";
    const std::string cannotWrite = "ERROR: Unable to open config file for writing.\n";

    // A folder nothing can be added to: the file keeps its password and the
    // command fails.
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    WriteFile(locked / "users.ini", withPassword);
    if (MakeImmutable(locked)) {
        RunResult r = Run({"config", "-f", (locked / "users.ini").string(), "-p"});
        EXPECT_EQ(r.exitCode, 1);
        // Applying and rewriting are judged separately. The settings have been taken over and the
        // success text is printed, yet the exit code is 1 because the password is still in the
        // file.
        EXPECT_NE(r.out.find("QEL configuration from file completed successfully"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, cannotWrite);
        EXPECT_EQ(ReadFile(locked / "users.ini"), withPassword);
    }

    // A link of root: its target is rewritten in its own folder, the link stays.
    fs::create_directories(dir_ / "real");
    WriteFile(dir_ / "real" / "users.ini", withPassword);
    // The mode is set explicitly so that the umask has no say, and 0640 differs from the 0600 of a
    // new export. The check after the run thus shows that the target's own mode was kept.
    ASSERT_EQ(chmod((dir_ / "real" / "users.ini").c_str(), 0640), 0);
    // The target is relative and is resolved from the folder of the link, so it means
    // dir_/real/users.ini whatever the working folder of toskel is.
    ASSERT_EQ(symlink("real/users.ini", (dir_ / "own-link.ini").c_str()), 0);
    RunResult r = Run({"config", "-f", (dir_ / "own-link.ini").string(), "-p"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(LStat(dir_ / "own-link.ini").st_mode));
    EXPECT_EQ(ReadFile(dir_ / "real" / "users.ini"), withoutPassword);
    EXPECT_EQ(LStat(dir_ / "real" / "users.ini").st_mode & 07777, 0640u);
    // The rewritten file is alone in its folder, so no helper file remains beside it.
    EXPECT_EQ(Names(dir_ / "real"), std::set<std::string>{"users.ini"});

    // A link of another user: applied (reading is harmless), but the rewrite
    // is refused and everything stays as it was.
    WriteFile(dir_ / "real" / "users.ini", withPassword);
    ASSERT_EQ(symlink("real/users.ini", (dir_ / "other-link.ini").c_str()), 0);
    // lchown changes the owner of the link and leaves the target with root. The target is the same
    // file that was rewritten a moment ago, so the owner of the link is the one thing that leads
    // to the refusal.
    ASSERT_EQ(lchown((dir_ / "other-link.ini").c_str(), kOtherUser, kOtherUser), 0);
    r = Run({"config", "-f", (dir_ / "other-link.ini").string(), "-p"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, cannotWrite);
    EXPECT_TRUE(S_ISLNK(LStat(dir_ / "other-link.ini").st_mode));
    EXPECT_EQ(ReadFile(dir_ / "real" / "users.ini"), withPassword);

    // A FIFO is neither read nor rewritten.
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    r = Run({"config", "-f", (dir_ / "fifo").string(), "-p"});
    EXPECT_EQ(r.exitCode, 17);
    // Both steps report: first the read that was refused, then the rewrite asked for by -p. The
    // exit code stays that of the read.
    EXPECT_EQ(r.err, "ERROR: Unable to open file.\n" + cannotWrite);
}

TEST_F(ToskelFiles, ExportIsWrittenWholeOrNotAtAll) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string previous = "[cfgLanNetworking]\ncfgNicIpAddress=10.1.1.1\n\n";
    const fs::path file = dir_ / "k.ini";

    // What a complete run writes.
    const fs::path reference = dir_ / "reference.ini";
    RunResult r = Run({"getconfig", "-f", reference.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Runs in this test read the same unchanged controller state, so a finished export must equal
    // this text byte for byte.
    const std::string complete = ReadFile(reference);

    // Killed during the run: the previous export stays whole (or the run
    // had completed its file).
    WriteFile(file, previous);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    {
        const std::vector<std::string> args = {Toskel(), "getconfig", "-f", file.string()};
        qeltest::Background run;
        ASSERT_TRUE(run.Start(args, EnvWithLibrary(), "/dev/null"));
        // The kill may come before, during or after the write, depending on the speed of the
        // machine. Both complete contents are therefore accepted below, and a mixture or a cut
        // file is not.
        usleep(100000);
        kill(run.Pid(), SIGKILL);
        run.Stop();
    }
    const std::string after = ReadFile(file);
    EXPECT_TRUE(after == previous || after == complete) << after;

    // Completed: replaced, keeping the mode; a new export is private.
    r = Run({"getconfig", "-f", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadFile(file).find("cfgNicIpAddress=192.168.0.120\n"), std::string::npos);
    // The replaced file keeps the 0644 it was given above, while a file that did not exist is
    // created with 0600 because an export may hold secrets.
    EXPECT_EQ(LStat(file).st_mode & 07777, 0644u);
    r = Run({"getconfig", "-f", (dir_ / "new.ini").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LStat(dir_ / "new.ini").st_mode & 07777, 0600u);

    // A link planted in a shared folder by another user is refused: its
    // target is neither overwritten nor created.
    const fs::path shared = dir_ / "shared";
    fs::create_directories(shared);
    // World-writable with the sticky bit, as /tmp is. chmod is used since the mode given when a
    // folder is made is reduced by the umask.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    WriteFile(dir_ / "something", "precious\n");
    // One target exists and must keep its content; the other does not, and a write through the
    // link would create it.
    for (const fs::path &aim : {dir_ / "something", dir_ / "not-yet"}) {
        SCOPED_TRACE(aim);
        // This removes the link of the previous pass and not its target. In the first pass there
        // is nothing to remove, which fs::remove reports without an error.
        fs::remove(shared / "config.ini");
        ASSERT_EQ(symlink(aim.c_str(), (shared / "config.ini").c_str()), 0);
        ASSERT_EQ(lchown((shared / "config.ini").c_str(), kOtherUser, kOtherUser), 0);
        r = Run({"getconfig", "-f", (shared / "config.ini").string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "ERROR: Unable to open file " + (shared / "config.ini").string() + " for writing\n");
    }
    EXPECT_EQ(ReadFile(dir_ / "something"), "precious\n");
    EXPECT_FALSE(fs::exists(dir_ / "not-yet"));

    // A device (through root's link /dev/stdout) is written in place.
    r = Run({"getconfig", "-f", "/dev/stdout"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[cfgLanNetworking]\ncfgNicEnable=1\n"), std::string::npos) << r.out;

    // A folder the export cannot be added to: the old file stays, exit 1.
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    WriteFile(locked / "k.ini", previous);
    if (MakeImmutable(locked)) {
        r = Run({"getconfig", "-f", (locked / "k.ini").string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "ERROR: Unable to open file " + (locked / "k.ini").string() + " for writing\n");
        EXPECT_EQ(ReadFile(locked / "k.ini"), previous);
    }
}

TEST_F(ToskelFiles, PidFileLinkIsNotFollowed) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    WriteFile(dir_ / "target", "precious");
    // The link belongs to root and its target is an ordinary file, yet the run is refused with 2.
    // The pid file is stricter here than config -f, which accepts a link owned by root.
    ASSERT_EQ(symlink((dir_ / "target").c_str(), pidFile_.c_str()), 0);
    RunResult r = Run({"help"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Unable to perform the requested operation\n");
    EXPECT_EQ(ReadFile(dir_ / "target"), "precious");
}

// What another user has put in a shared folder before the run: the export
// neither lands in that user's file nor reaches that user's reader of a FIFO,
// and the -p rewrite leaves such a file alone, without a word.
TEST_F(ToskelFiles, ExportRefusesWhatAnotherUserPutInASharedFolder) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const fs::path shared = dir_ / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string users = "[cfgUserAdmin]\n"
                              "cfgUserAdminIndex=2\n"
                              "cfgUserAdminUserName=bob\n"
                              "cfgUserAdminPassword=Tz9-secret\n"
                              "cfgUserAdminEnable=1\n";
    // With umask 0 the planted files are writable for all, so their mode gives no reason to refuse
    // them; their owner does. The users text serves as the printf format inside single quotes and
    // so must not contain a percent sign, a backslash or a single quote.
    const std::string plant =
        "umask 0 && printf planted > export.ini && mkfifo export.fifo && printf '" + users + "' > users.ini";
    ASSERT_EQ(qeltest::RunAsAnotherUser(shared.string(), plant).exitCode, 0);
    ASSERT_EQ(ReadFile(shared / "users.ini"), users);

    // O_NONBLOCK lets the open return although no writer exists. With a reader in place, opening
    // the FIFO for writing would succeed at once, so the refusal below cannot come from a missing
    // reader.
    const int reader = open((shared / "export.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (const char *name : {"export.ini", "export.fifo"}) {
        SCOPED_TRACE(name);
        const fs::path target = shared / name;
        RunResult r = Run({"getconfig", "-f", target.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "ERROR: Unable to open file " + target.string() + " for writing\n");
    }
    char piece[256];
    // The read gives 0 when no writer has the FIFO open and -1 when one has it open but sent
    // nothing. A positive count would mean that part of the export reached the reader.
    EXPECT_LE(read(reader, piece, sizeof(piece)), 0); // no writer ever came
    close(reader);
    EXPECT_EQ(ReadFile(shared / "export.ini"), "planted");

    RunResult r = Run({"config", "-f", (shared / "users.ini").string(), "-p"});
    // The file of another user is read and applied, and leaving the password in it is not an
    // error. A link of another user in the earlier test ends with 1 instead.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(shared / "users.ini"), users);
    EXPECT_EQ(Names(shared), (std::set<std::string>{"export.fifo", "export.ini", "users.ini"}));
}

// The flasher installed beside toskel is started before one on the search path.
TEST_F(ToskelProcess, FlasherBesideTheProgramComesBeforeTheSearchPath) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const fs::path bin = dir_ / "inst" / "bin", path = dir_ / "path", images = dir_ / "images";
    for (const fs::path &p : {bin, path, images}) {
        fs::create_directories(p);
    }
    fs::copy_file(Toskel(), bin / "toskel");
    WriteFile(images / "firmimg.nuv", "image");
    // The script stands in for the flasher and writes its word into one file, replacing the
    // previous word, so the file names the script that ran last. Owner permissions include
    // execution, without which it could not be started.
    auto flasher = [&](const fs::path &file, const std::string &word) {
        WriteFile(file, "#!/bin/sh\necho " + word + " > " + (dir_ / "ran").string() + "\n");
        fs::permissions(file, fs::perms::owner_all);
    };
    flasher(path / "vornflash", "path");
    std::vector<std::string> env = Env();
    // Replaces the PATH entry that Env() puts first. The library folder has to be named as well,
    // since this copy has no lib folder beside its bin.
    env[0] = "PATH=" + path.string() + ":/usr/bin:/bin";
    env.push_back("LD_LIBRARY_PATH=" + kLibDir);
    const std::vector<std::string> update = {(bin / "toskel").string(), "fwupdate", "-p", "-u", "-d", images.string()};
    RunResult r = qeltest::RunProgram(update, env);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // No flasher lies beside the copy yet, so the one on the search path must run. This proves
    // that the search path works before the second script is added; the reverse order would leave
    // that open.
    EXPECT_EQ(ReadFile(dir_ / "ran"), "path\n");
    flasher(bin / "vornflash", "beside");
    r = qeltest::RunProgram(update, env);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir_ / "ran"), "beside\n");
}

TEST_F(ToskelProcess, UnreadableFirmwareUpdateStatusIsAFailure) {
    REQUIRE_ROOT();
    QELTEST_REQUIRE_STAND_IN();
    const std::string emulator = kBinDir + "/qel-emulator";
    RunResult r = RunToskel(Toskel(), {"fwupdate", "-s"});
    // The same query without a fault gives the plain answer and 0, so the failure below comes from
    // the added fault.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Firmware update is not currently in progress\n");
    RunResult f = qeltest::RunProgram(
        {emulator, "fault", "add", "QZHIPMGetQELExtendedConfigParameter", "status", "--value", "0xD4", "--count", "0"},
        EnvWithLibrary());
    ASSERT_EQ(f.exitCode, 0) << f.err;
    // the query and the gate before an update both give the read failure
    for (std::vector<std::string> args : {std::vector<std::string>{"fwupdate", "-s"}, {"fwupdate", "-u"}}) {
        SCOPED_TRACE(args[1]);
        r = RunToskel(Toskel(), args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "ERROR: Unable to get firmware update status.\n");
        // For -u the unreadable status must stop the command before the update begins, and not be
        // taken as "no update in progress".
        EXPECT_EQ(r.out.find("Preparing for firmware update"), std::string::npos) << r.out;
    }
}

} // namespace
