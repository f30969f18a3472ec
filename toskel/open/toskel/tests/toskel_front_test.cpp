// In-process tests of the front end: signal handling, the row filter, the
// listing and help over small tables, and dispatch through ToskelMain with
// extra rows against the stand-in host library.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "toskel.h"
#include "toskel_internal.h"

namespace {

// ---- signals ----

TEST(ToskelSignals, HandledSignalsAreTracedAndDoNotEndTheProgram) {
    ASSERT_EQ(ToskelOsInit(), 0);
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(sig);
        struct sigaction sa;
        ASSERT_EQ(sigaction(sig, nullptr, &sa), 0);
        EXPECT_EQ(sa.sa_handler, ToskelControlHandler);
        EXPECT_EQ(sa.sa_flags & SA_RESTART, 0);

        g_toskelTraceEverything = 1;
        testing::internal::CaptureStdout();
        raise(sig);
        std::string out = testing::internal::GetCapturedStdout();
        g_toskelTraceEverything = 0;
        EXPECT_NE(out.find("ToskelControlHandler(" + std::to_string(sig) + ") called\n"), std::string::npos) << out;

        // Still installed after it ran, and silent while the trace is off.
        ASSERT_EQ(sigaction(sig, nullptr, &sa), 0);
        EXPECT_EQ(sa.sa_handler, ToskelControlHandler);
        testing::internal::CaptureStdout();
        raise(sig);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(ToskelOsUninit(), 0);
}

TEST(ToskelSignals, BlockingCallReturnsWithEintr) {
    ASSERT_EQ(ToskelOsInit(), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pthread_t self = pthread_self();
    std::atomic<bool> done{false};
    std::thread poker([&] {
        usleep(100 * 1000);
        pthread_kill(self, SIGINT);
        // Fallback so that a restarted read cannot hang the test.
        for (int i = 0; i < 30 && !done; ++i) {
            usleep(100 * 1000);
        }
        if (!done) {
            char c = 'x';
            ssize_t w = write(fds[1], &c, 1);
            (void)w;
        }
    });
    char c;
    ssize_t got = read(fds[0], &c, 1);
    int err = errno;
    done = true;
    poker.join();
    EXPECT_EQ(got, -1);
    EXPECT_EQ(err, EINTR);
    close(fds[0]);
    close(fds[1]);
}

// ---- row filter, listing and help over a small table ----

int g_calls = 0;
int g_lastArgc = 0;
std::string g_lastArgv0;
std::string g_lastArgv1;
int g_nextResult = 0;

int RecordingHandler(ExecutionContext *, int argc, char **argv) {
    ++g_calls;
    g_lastArgc = argc;
    g_lastArgv0 = argc > 0 ? argv[0] : "";
    g_lastArgv1 = argc > 1 ? argv[1] : "";
    return g_nextResult;
}

int ArpHelp(ExecutionContext *) {
    ToskelPrint("arp -- help text");
    return 0;
}

// Sets the controller type the filter sees; false when the access layer
// does not take it from the detected type byte.
bool SetQelType(int type) {
    zobaPresent = type == 1 ? 0x81 : 0x07;
    return getQelType() == type;
}

struct FilterCase {
    uint32_t mask;
    int qelType;
    int allowed;
};

TEST(ToskelRowFilter, InterfaceMaskAndControllerTypeRule) {
    uint16_t saved = zobaPresent;
    const std::vector<FilterCase> cases = {
        {0xFFFFFFFFu, 0, 1}, {0xFFFFFFFFu, 1, 1}, {0x3000003Au, 0, 0}, {0x3000003Au, 1, 0},
        {0x30000001u, 1, 1}, {0x20000003u, 0, 1}, {0x20000003u, 1, 0}, {0x2000003Bu, 1, 0},
        {0x10000000u, 0, 0}, {0x10000001u, 0, 1}, {0x10000001u, 1, 1},
    };
    ExecutionContext ctx{};
    ctx.interfaceMask = TOSKEL_INTERFACE_LOCAL;
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << tc.mask << " type " << tc.qelType);
        if (!SetQelType(tc.qelType)) {
            zobaPresent = saved;
            GTEST_SKIP() << "controller type cannot be set from here";
        }
        CommandTableEntry row{"x", RecordingHandler, "d", nullptr, tc.mask};
        EXPECT_EQ(ToskelRowAllowed(&ctx, &row), tc.allowed);
    }
    // Another interface: only its own bit counts.
    ctx.interfaceMask = 2;
    CommandTableEntry row{"x", RecordingHandler, "d", nullptr, 0x3000003Au};
    EXPECT_EQ(ToskelRowAllowed(&ctx, &row), 1);
    zobaPresent = saved;
}

class ToskelSmallTable : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = pCommandTableTemp;
        savedType_ = zobaPresent;
        pCommandTableTemp = table_;
        ctx_.interfaceMask = TOSKEL_INTERFACE_LOCAL;
    }
    void TearDown() override {
        pCommandTableTemp = saved_;
        zobaPresent = savedType_;
    }
    CommandTableEntry table_[6] = {
        {"HELP", ToskelHelp, "display usage summary for a subcommand", ToskelShowHelp, 0xFFFFFFFFu},
        {"arp", RecordingHandler, "display the networking ARP table", ArpHelp, 0x3000003Au},
        {"sslkeyupload", RecordingHandler, "upload an SSL key to the QEL", ArpHelp, 0x20000003u},
        {"nohelp", RecordingHandler, "a row without help", nullptr, 0xFFFFFFFFu},
        {"modonly", RecordingHandler, "modular only", ArpHelp, 0x10000000u},
        {nullptr, nullptr, nullptr, nullptr, 0},
    };
    CommandTableEntry *saved_ = nullptr;
    uint16_t savedType_ = 0;
    ExecutionContext ctx_{};
};

TEST_F(ToskelSmallTable, ListingSkipsRefusedRowsAndNamesHelp) {
    if (!SetQelType(0)) {
        GTEST_SKIP() << "controller type cannot be set from here";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(ToskelShowSubcommands(&ctx_), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " help [subcommand]      -- display usage summary for a subcommand\n"
              " sslkeyupload           -- upload an SSL key to the QEL\n"
              " nohelp                 -- a row without help\n");

    ASSERT_TRUE(SetQelType(1));
    testing::internal::CaptureStdout();
    ToskelShowSubcommands(&ctx_);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " help [subcommand]      -- display usage summary for a subcommand\n"
              " nohelp                 -- a row without help\n");
}

struct HelpCase {
    const char *name;
    int qelType;
    std::vector<std::string> args;
    std::string out;
    std::string err;
};

TEST_F(ToskelSmallTable, HelpOfOneSubcommand) {
    const std::string note = "\nNOTE: The specified subcommand is not supported in the interface that is \n"
                             "currently being used.\n\n";
    const std::string invalid = "ERROR: Invalid subcommand specified.\n";
    const std::vector<HelpCase> cases = {
        {"row refused on this interface still shows its help", 0, {"help", "arp"}, "arp -- help text\n" + note, ""},
        {"row of the other controller type is not found", 1, {"help", "sslkeyupload"}, "", invalid},
        {"row allowed on the type", 0, {"help", "sslkeyupload"}, "arp -- help text\n", ""},
        {"row without a help function", 0, {"help", "nohelp"}, "", invalid},
        {"exact comparison", 0, {"help", "ARP"}, "", invalid},
        {"too many words", 0, {"help", "arp", "x"}, "", "ERROR: Invalid syntax. Too many options specified.\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        if (!SetQelType(tc.qelType)) {
            GTEST_SKIP() << "controller type cannot be set from here";
        }
        std::vector<char *> argv;
        std::vector<std::string> words = tc.args;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ToskelHelp(&ctx_, static_cast<int>(words.size()), argv.data()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), tc.out);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), tc.err);
    }
}

TEST(ToskelDispatcherEdges, NullArguments) {
    testing::internal::CaptureStdout();
    char prog[] = "toskel";
    char *argv[] = {prog, nullptr};
    EXPECT_EQ(ToskelMain(1, argv, nullptr, 1), 9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Insufficient user privileges to perform operation.\n");
    EXPECT_EQ(ToskelFreeExecutionContext(nullptr), 1);
    EXPECT_EQ(ToskelCheckBMCConnectivity(nullptr), 1);
    EXPECT_EQ(ToskelGetExecutionContext(nullptr, 1, argv, 1), 3);
}

// ---- dispatch through ToskelMain with extra rows ----

class ToskelDispatch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        emu_ = new qeltest::EmulatedController("toskel-front");
        emu_->Export();
        // The binding loads the host library by name: this build's stand-in, held by its full path.
        qeltest::StandInHold hold;
        testing::internal::CaptureStdout();
        mapUp_ = MapInit() == 0;
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        if (mapUp_) {
            MapUninit();
        }
        delete emu_;
    }
    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(mapUp_) << "the object model does not come up";
        // Extra rows behind the shipped ones, in the local table and the hidden table.
        for (row_ = 0; toskelCommandTable[row_].name != nullptr; ++row_) {
        }
        toskelCommandTable[row_] = {"arp", RecordingHandler, "display the networking ARP table", nullptr, 0x3000003Au};
        toskelCommandTable[row_ + 1] = {"probe", RecordingHandler, "probe", nullptr, 0xFFFFFFFFu};
        toskelCommandTable[row_ + 2] = {"sslkeyupload", RecordingHandler, "upload", nullptr, 0x20000003u};
        toskelCommandTable[row_ + 3] = {nullptr, nullptr, nullptr, nullptr, 0};
        toskelCommandTableInternal[0] = {"vmkey", RecordingHandler, "perform Mirrin operations", ArpHelp, 0xFFFFFFFFu};
        toskelCommandTableInternal[1] = {nullptr, nullptr, nullptr, nullptr, 0};
        g_calls = 0;
        g_nextResult = 0;
    }
    void TearDown() override {
        if (!mapUp_) {
            return;
        }
        toskelCommandTable[row_] = {nullptr, nullptr, nullptr, nullptr, 0};
        toskelCommandTableInternal[0] = {nullptr, nullptr, nullptr, nullptr, 0};
        TraceLogSetLevel(0);
        g_toskelTraceEverything = 0;
    }

    struct Outcome {
        int result;
        std::string out;
        std::string err;
    };
    Outcome RunMain(std::vector<std::string> words) {
        words.insert(words.begin(), "toskel");
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        AuthContext auth{0xFFFFFFFFu, 0, 1};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = ToskelMain(static_cast<int>(words.size()), argv.data(), &auth, 1);
        Outcome o{result, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
        return o;
    }

    // The emulator's tool on this suite's controller state; its exit status.
    static int EmulatorTool(const std::vector<std::string> &words) { return emu_->Tool(words).exitCode; }

    static qeltest::EmulatedController *emu_;
    static bool mapUp_;
    int row_ = 0;
};

qeltest::EmulatedController *ToskelDispatch::emu_ = nullptr;
bool ToskelDispatch::mapUp_ = false;

const std::string kNote = "NOTE: The specified subcommand is not supported in the interface that is \n"
                          "currently being used.\n";

TEST_F(ToskelDispatch, HandlerSeesTheSubcommandAndItsOptions) {
    Outcome o = RunMain({"PROBE", "-a", "b"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastArgc, 3);
    EXPECT_EQ(g_lastArgv0, "PROBE");
    EXPECT_EQ(g_lastArgv1, "-a");
    EXPECT_EQ(pCommandTableTemp, toskelCommandTable);

    // With -d in front the vector starts one word later.
    o = RunMain({"-d", "probe", "x"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(g_lastArgc, 2);
    EXPECT_EQ(g_lastArgv0, "probe");
    EXPECT_EQ(g_lastArgv1, "x");
    EXPECT_NE(o.out.find("Before .func()"), std::string::npos);
}

TEST_F(ToskelDispatch, RefusedRowsNeverReachTheirHandler) {
    Outcome o = RunMain({"arp"});
    EXPECT_EQ(o.result, 11);
    EXPECT_EQ(o.out, kNote + "\n");
    EXPECT_EQ(g_calls, 0);

    if (getQelType() == 1) {
        o = RunMain({"sslkeyupload"});
        EXPECT_EQ(o.result, 11);
        EXPECT_EQ(g_calls, 0);
    }
}

TEST_F(ToskelDispatch, HandlerResultElevenOnTheModularTypeRepeatsTheNote) {
    g_nextResult = 11;
    Outcome o = RunMain({"probe"});
    EXPECT_EQ(o.result, 11);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(o.out, getQelType() == 1 ? kNote : "");
}

TEST_F(ToskelDispatch, FailingHandlerResultIsKeptAfterTheControllerCheck) {
    g_nextResult = 7;
    Outcome o = RunMain({"probe"});
    EXPECT_EQ(o.result, 7);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
}

TEST_F(ToskelDispatch, HiddenTableIsSearchedButNotListed) {
    Outcome o = RunMain({"VMKEY", "x"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastArgv0, "VMKEY");

    o = RunMain({"help"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.out.find("vmkey"), std::string::npos);
    EXPECT_NE(o.out.find(" probe                  -- probe\n"), std::string::npos) << o.out;

    o = RunMain({"help", "vmkey"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.out, "arp -- help text\n");
}

} // namespace

namespace {

TEST_F(ToskelDispatch, CommandServiceChoosesThePassThroughTable) {
    ASSERT_EQ(EmulatorTool({"service", "on"}), 0);
    Outcome o = RunMain({"help"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(pCommandTableTemp, Kcs_Pt_CommandTable);
    // The extra row sits in the local table only.
    EXPECT_EQ(o.out.find(" probe "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(" version                -- display the version info of TOSKEL\n"), std::string::npos);
    o = RunMain({"probe"});
    EXPECT_EQ(o.result, 2);
    EXPECT_EQ(o.err, "ERROR: Invalid subcommand specified.\n");

    // Asked again on the next run.
    ASSERT_EQ(EmulatorTool({"service", "off"}), 0);
    o = RunMain({"help"});
    EXPECT_EQ(pCommandTableTemp, toskelCommandTable);
    EXPECT_NE(o.out.find(" probe "), std::string::npos) << o.out;
}

} // namespace
