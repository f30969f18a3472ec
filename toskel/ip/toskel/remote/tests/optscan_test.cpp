// Option scan of the remote entry: the scanner itself and the decisions of
// RemoteToskelMain that do not need a controller.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "entry_harness.h"
#include "fake_remote.h"
#include "remotetoskel.h"
#include "tracelog.h"

namespace {

struct ScanStep {
    int option;
    const char *arg; // expected optarg, nullptr for none
};

struct ScanCase {
    const char *name;
    std::vector<std::string> words;
    const char *options;
    std::vector<ScanStep> steps;
    int optindAfter;
};

TEST(Getopt2, ScansOptionsAsDocumented) {
    const std::vector<ScanCase> cases = {
        {"cluster then argument word",
         {"-ab", "-c", "val", "rest"},
         "abc:",
         {{'a', nullptr}, {'b', nullptr}, {'c', "val"}},
         4},
        {"argument glued to its letter", {"-cval", "rest"}, "abc:", {{'c', "val"}}, 2},
        {"argument inside a cluster", {"-acval"}, "abc:", {{'a', nullptr}, {'c', "val"}}, 2},
        {"double dash ends and is consumed", {"-a", "--", "-b"}, "abc:", {{'a', nullptr}}, 3},
        {"first non-option word ends", {"word", "-a"}, "abc:", {}, 1},
        {"lone dash ends", {"-", "-a"}, "abc:", {}, 1},
        {"unknown letter returned as is", {"-z", "x"}, "abc:", {{'z', nullptr}}, 2},
        {"colon returned as is", {"-:"}, "abc:", {{':', nullptr}}, 2},
        {"no words", {}, "abc:", {}, 1},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        Argv av(tc.words);
        getopt2Reset();
        optarg = nullptr;
        for (const auto &step : tc.steps) {
            int c = getopt2(av.argc(), av.argv(), tc.options);
            ASSERT_EQ(c, step.option);
            EXPECT_EQ(optopt, step.option);
            if (step.arg != nullptr) {
                ASSERT_NE(optarg, nullptr);
                EXPECT_STREQ(optarg, step.arg);
            } else if (std::string(tc.options).find(static_cast<char>(step.option)) != std::string::npos) {
                EXPECT_EQ(optarg, nullptr);
            }
        }
        EXPECT_EQ(getopt2(av.argc(), av.argv(), tc.options), -1);
        EXPECT_EQ(optind, tc.optindAfter);
    }
}

TEST(Getopt2, MissingValueOnLastWordIsReportedWithItsLetter) {
    Argv av({"-a", "-c"});
    getopt2Reset();
    char previous[] = "previous";
    optarg = previous;
    EXPECT_EQ(getopt2(av.argc(), av.argv(), "ac:"), 'a');
    EXPECT_EQ(optarg, nullptr);
    optarg = previous;
    EXPECT_EQ(getopt2(av.argc(), av.argv(), "ac:"), ':');
    EXPECT_EQ(optopt, 'c');
    EXPECT_EQ(optarg, nullptr); // never a stale value
    EXPECT_EQ(optind, 3);
    EXPECT_EQ(getopt2(av.argc(), av.argv(), "ac:"), -1);

    // The same letter inside a cluster that ends the command line.
    Argv cluster({"-ac"});
    getopt2Reset();
    EXPECT_EQ(getopt2(cluster.argc(), cluster.argv(), "ac:"), 'a');
    EXPECT_EQ(getopt2(cluster.argc(), cluster.argv(), "ac:"), ':');
    EXPECT_EQ(optopt, 'c');
    EXPECT_EQ(getopt2(cluster.argc(), cluster.argv(), "ac:"), -1);
}

TEST(Getopt2, HighBytesAreNotTakenForTheEnd) {
    Argv av({"-\xff"});
    getopt2Reset();
    EXPECT_EQ(getopt2(av.argc(), av.argv(), "a"), 0xff);
    EXPECT_EQ(getopt2(av.argc(), av.argv(), "a"), -1);
}

struct MainCase {
    const char *name;
    std::vector<std::string> words;
    int result;
    const char *output; // everything printed; nullptr: nothing
};

// Results of the option scan that end before any connection is made.
TEST(RemoteToskelMain, OptionScanResults) {
    const std::string longPort(16, '4');
    const std::vector<MainCase> cases = {
        {"no words", {}, 20, nullptr},
        {"subcommand only", {"help"}, 20, nullptr},
        {"ignored options with arguments", {"-v", "1", "-l", "x", "-L", "y", "getsysinfo"}, 20, nullptr},
        {"glued arguments", {"-v1", "-lx", "getsysinfo"}, 20, nullptr},
        {"credentials without -r", {"-u", "bob", "-p", "secret", "help"}, 20, nullptr},
        {"cluster of flags", {"-iS", "help"}, 20, nullptr},
        {"options after the subcommand are not scanned", {"help", "-x", "-r", "1.2.3.4"}, 20, nullptr},
        {"double dash ends the scan", {"--", "-x"}, 20, nullptr},
        {"-r after double dash is not seen", {"--", "-r", "1.2.3.4"}, 20, nullptr},
        {"too long port without -r", {"-P", longPort, "help"}, 20, "ERROR: Invalid Port Number\n"},
        {"unknown option", {"-x", "help"}, 2, "ERROR: Invalid option -x specified\n"},
        {"unknown letter inside a cluster", {"-iSx", "help"}, 2, "ERROR: Invalid option -x specified\n"},
        {"-t is refused", {"-t", "5", "help"}, 2, "ERROR: Invalid option -t specified\n"},
        {"-t alone is refused", {"-t"}, 2, "ERROR: Invalid option -t specified\n"},
        {"colon is refused", {"-:"}, 2, "ERROR: Invalid option -: specified\n"},
        {"scan stops at the first refusal", {"-x", "-r", "1.2.3.4"}, 2, "ERROR: Invalid option -x specified\n"},
        {"unknown option with -r", {"-r", "1.2.3.4", "-x", "help"}, 2, "ERROR: Invalid option -x specified\n"},
        // A value-taking option as the last word has no value.
        {"-r without value", {"-r"}, 2, "ERROR: Invalid option -r specified\n"},
        {"-u without value", {"-r", "1.2.3.4", "-u"}, 2, "ERROR: Invalid option -u specified\n"},
        {"-p without value", {"-r", "1.2.3.4", "-u", "bob", "-p"}, 2, "ERROR: Invalid option -p specified\n"},
        {"-P without value", {"-r", "1.2.3.4", "-P"}, 2, "ERROR: Invalid option -P specified\n"},
        {"-v without value", {"-r", "1.2.3.4", "-v"}, 2, "ERROR: Invalid option -v specified\n"},
        {"-l without value", {"-l"}, 2, "ERROR: Invalid option -l specified\n"},
        {"-L without value", {"-r", "1.2.3.4", "-iL"}, 2, "ERROR: Invalid option -L specified\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        FakeReset();
        EntryRun run = RunEntry(tc.words);
        EXPECT_EQ(run.result, tc.result);
        if (tc.output == nullptr) {
            EXPECT_EQ(run.output, "");
        } else {
            EXPECT_EQ(run.output, tc.output);
        }
        // Nothing here reaches the transport.
        for (const auto &event : Fake().events) {
            EXPECT_EQ(event, "legacy probe");
        }
    }
}

TEST(RemoteToskelMain, DebugOptionSwitchesTraceOn) {
    TraceLogSetLevel(0);
    g_toskelTraceEverything = 0;
    Argv av({"-d", "help"});
    EXPECT_EQ(RemoteToskelMain(av.argc(), av.argv()), 20);
    EXPECT_EQ(g_toskelTraceEverything, 1);
    // With everything on, a DEBUG message reaches standard output.
    testing::internal::CaptureStdout();
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: probe\n", "test", 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DEBUG: test [1]: probe"), std::string::npos) << out;
    TraceLogSetLevel(0);
    g_toskelTraceEverything = 0;
}

TEST(RemoteToskelMain, PasswordNeverReachesTheTrace) {
    TraceLogSetLevel(0);
    FakeReset();
    Fake().sendOutput = "done";
    EntryRun run = RunEntry({"-d", "-u", "admin", "-p", "Zq7-secret", "-r", "127.0.0.1", "help"});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(Fake().loginPassword, "Zq7-secret");
    // The whole run was traced, without the password.
    EXPECT_NE(run.output.find("DEBUG: remotetoskel"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Zq7-secret"), std::string::npos) << run.output;
    TraceLogSetLevel(0);
    g_toskelTraceEverything = 0;
}

TEST(RemoteToskelUsage, PrintsTheUsageText) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoteToskelUsage(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    const std::string expected = "Remote TOSKEL usage syntax:\n\n"
                                 " toskel -r <QEL IP address> -u <username> -p <password> <subcommand> <options>\n"
                                 " toskel -r <QEL IP address> -i <subcommand> <options>\n\n"
                                 " The \"-i\" option allows the username and password to be entered interactively.\n"
                                 "\n"
                                 "Examples:\n\n"
                                 " toskel -r 192.168.0.120 -u qeluser1 -p pelro47m getsysinfo\n"
                                 " toskel -r 192.168.0.120 -u qeluser2 -p wekz83tn getqeltime\n"
                                 " toskel -r 192.168.0.120 -u qeluser3 -p rub7olqe getconfig -g cfgSerial\n"
                                 " toskel -r 192.168.0.120 -u qeluser5 -p ftowmynr help getsysinfo\n"
                                 "\n"
                                 "Display a list of available subcommands for the remote QEL:\n"
                                 "\n"
                                 " toskel -r <QEL IP address> -u <username> -p <password> help\n"
                                 "\n"
                                 "Display more detailed help for a specific subcommand:\n"
                                 "\n"
                                 " toskel -r <QEL IP address> -u <username> -p <password> help <subcommand>\n";
    EXPECT_EQ(out, expected);
}

} // namespace
