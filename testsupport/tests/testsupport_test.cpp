/*
 * Checks the test helpers against real child processes, such as small shell scripts whose output
 * and exit status are known beforehand. The expected statuses follow StatusToExit, so a death by
 * signal shows as 128 plus the signal's number. Tests that need files take a temporary folder of
 * their own, and kEnv gives the children a PATH instead of the caller's environment. The restart
 * test runs this same program again: g_restartProbe catches that run before main and ends it
 * there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qeltest/certs.h"
#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"

using namespace qeltest;

namespace {
const std::vector<std::string> kEnv = {"PATH=/usr/bin:/bin"};

// Started again by RestartsWithTheLibraryFolder: restarts itself, then shows
// the library path it runs with.
const bool g_restartProbe = [] {
    // Globals are initialised before main, so the restarted program ends here without running a
    // test.
    if (std::getenv("QELTEST_RESTART_PROBE") == nullptr) {
        return false;
    }
    if (RestartWithLibraryPath()) {
        std::printf("%s\n", std::getenv("LD_LIBRARY_PATH"));
        // _exit does not flush stdio, so the line would be lost without this.
        std::fflush(stdout);
    }
    // The status is 0 even when the restart failed; the output is then empty, which the test
    // compares.
    _exit(0);
}();
} // namespace

TEST(TestSupportProcess, CapturesOutputsStatusInputAndFolder) {
    struct Case {
        std::string script;
        std::string input;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"echo out; echo err >&2; exit 3", "", 3, "out\n", "err\n"},
        {"cat", "typed\n", 0, "typed\n", ""},
        {"kill -TERM $$", "", 128 + 15, "", ""},
    };
    for (const Case &c : cases) {
        RunOptions o;
        o.input = c.input;
        // The shell that signals itself has to give 128 + 15 = 143, and cat ends only because its
        // input is closed after "typed".
        RunResult r = RunProgram({"/bin/sh", "-c", c.script}, kEnv, o);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(r.out, c.out) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
        EXPECT_GT(r.pid, 0);
    }
    TempDir dir("ts-run");
    RunOptions o;
    o.workDir = dir.Path();
    EXPECT_EQ(RunProgram({"/bin/pwd"}, kEnv, o).out, dir.Path() + "\n");
    // Only the given environment reaches the child.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "echo ${HOME:-none}"}, kEnv).out, "none\n");
}

TEST(TestSupportProcess, EnvironmentWithReplacesAndKeeps) {
    setenv("QELTEST_KEPT", "kept", 1);
    setenv("QELTEST_REPLACED", "old", 1);
    const std::vector<std::string> env = EnvironmentWith({"QELTEST_REPLACED=new", "QELTEST_ADDED=1"});
    RunResult r = RunProgram({"/bin/sh", "-c", "echo $QELTEST_KEPT $QELTEST_REPLACED $QELTEST_ADDED"}, env);
    EXPECT_EQ(r.out, "kept new 1\n");
    // The shell's answer alone would not show a leftover old entry, so the entries are counted.
    int replaced = 0;
    for (const std::string &e : env) {
        replaced += e.rfind("QELTEST_REPLACED=", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(replaced, 1);
    unsetenv("QELTEST_KEPT");
    unsetenv("QELTEST_REPLACED");
}

TEST(TestSupportProcess, TimeOutKillsAndTerminalConversation) {
    RunOptions o;
    o.timeoutMs = 300;
    RunResult r = RunProgram({"/bin/sleep", "30"}, kEnv, o);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, 128 + 9);
    // Well under the 30 seconds of the sleep, so the program was killed and not waited for.
    EXPECT_LT(r.seconds, 20);

    RunOptions t;
    t.terminal = true;
    // The terminal turns the typed "\r" into a newline, which is what read waits for. The script
    // prints its prompt only if its input is a terminal.
    t.steps = {{"name? ", "abc\r", false}};
    RunResult term = RunProgram({"/bin/sh", "-c", "[ -t 0 ] && printf 'name? '; read v; echo got=$v"}, kEnv, t);
    EXPECT_EQ(term.exitCode, 0);
    EXPECT_NE(term.out.find("got=abc"), std::string::npos) << term.out;

    // The second step waits for the prompt's second showing.
    RunOptions again;
    again.terminal = true;
    again.steps = {{"more? ", "a\r"}, {"more? ", "b\r", false, 2}};
    RunResult two = RunProgram(
        {"/bin/sh", "-c", "printf 'more? '; read a; sleep 0.2; printf 'more? '; read b; echo got=$a$b"}, kEnv, again);
    EXPECT_EQ(two.exitCode, 0);
    EXPECT_NE(two.out.find("got=ab"), std::string::npos) << two.out;
    // The terminal echoes the sent "b\r" as "b\r\n". Sent too early, during the sleep, that echo
    // would stand before the second prompt.
    const size_t second = two.out.find("more? ", two.out.find("more? ") + 1);
    ASSERT_NE(second, std::string::npos) << two.out;
    EXPECT_LT(second, two.out.find("b\r\n")) << "typed before the second prompt: " << two.out;
}

TEST(TestSupportProcess, StandardOutputIntoAClosedPipe) {
    RunOptions o;
    o.stdoutClosed = true;
    // With PIPE ignored the shell outlives its failed echo and can report it on the error stream.
    RunResult r = RunProgram({"/bin/sh", "-c", "trap '' PIPE; echo lost || echo refused >&2"}, kEnv, o);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("refused\n"), std::string::npos) << r.err;
    // without the trap the writer dies of SIGPIPE
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "echo lost; exit 0"}, kEnv, o).exitCode, 128 + SIGPIPE);
}

TEST(TestSupportProcess, BackgroundWaitsForItsOwnEnd) {
    TempDir dir;
    Background ends;
    ASSERT_TRUE(ends.Start({"/bin/sh", "-c", "sleep 0.2; echo done; exit 3"}, kEnv, dir.Sub("ends.log")));
    EXPECT_EQ(ends.Wait(10000), 3) << "the status of a program that ended by itself, not of a SIGTERM";
    EXPECT_EQ(ReadFile(dir.Sub("ends.log")), "done\n");
    Background hangs;
    ASSERT_TRUE(hangs.Start({"/bin/sleep", "30"}, kEnv, dir.Sub("hangs.log")));
    // The limit passes long before the 30 seconds, so Wait kills the program itself: 128 + 9 =
    // 137.
    EXPECT_EQ(hangs.Wait(100), 128 + SIGKILL);
}

TEST(TestSupportProcess, BackgroundWaitsForAnOutputLineAndTakesASignal) {
    TempDir dir;
    Background b;
    ASSERT_TRUE(b.Start({"/bin/sh", "-c",
                         "echo ready; echo ready; trap 'echo got; exit 4' USR1; "
                         "while :; do sleep 0.05; done"},
                        kEnv, dir.Sub("b.log")));
    // Each call counts from the start of the log, so the two lines found here do not add to the
    // count of the next call.
    EXPECT_TRUE(b.WaitForOutput("ready\n", 10000, 2));
    EXPECT_FALSE(b.WaitForOutput("ready\n", 100, 3)); // only as often as it was written
    // The script sets its trap after the second "ready", and the 100 ms spent above leave it time
    // for that. Without the trap the signal would end the shell.
    EXPECT_TRUE(b.Signal(SIGUSR1));
    EXPECT_EQ(b.Wait(10000), 4);
    EXPECT_EQ(ReadFile(dir.Sub("b.log")), "ready\nready\ngot\n");
    EXPECT_FALSE(b.Signal(SIGUSR1)); // it has ended
}

TEST(TestSupportProcess, SanitizerOptionsOfTheCallerStayTheOnlyOnes) {
    const char *had = std::getenv("UBSAN_OPTIONS");
    // A copy, because setenv may release the text that getenv pointed to; later had serves only as
    // a flag.
    const std::string saved = had ? had : "";
    setenv("UBSAN_OPTIONS", "of_the_test=1", 1);
    const std::vector<std::string> added = WithSanitizerOptions({"PATH=/bin"});
    const std::vector<std::string> kept = WithSanitizerOptions({"UBSAN_OPTIONS=own=1"});
    if (had) {
        setenv("UBSAN_OPTIONS", saved.c_str(), 1);
    } else {
        unsetenv("UBSAN_OPTIONS");
    }
    EXPECT_NE(std::find(added.begin(), added.end(), "UBSAN_OPTIONS=of_the_test=1"), added.end());
    // A second entry of the same name would leave it open which one the child uses.
    EXPECT_EQ(
        std::count_if(kept.begin(), kept.end(), [](const std::string &e) { return e.rfind("UBSAN_OPTIONS=", 0) == 0; }),
        1);
    EXPECT_NE(std::find(kept.begin(), kept.end(), "UBSAN_OPTIONS=own=1"), kept.end());
}

TEST(TestSupportFiles, TempDirIsPrivateAndRemoved) {
    std::string path;
    {
        // The inner block ends the folder's life before access looks for it.
        TempDir dir("ts-dir");
        ASSERT_TRUE(dir.Valid());
        path = dir.Path();
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        dir.Mkdir("a/b");
        EXPECT_TRUE(WriteFile(dir.Sub("a/b/f"), "bytes"));
        EXPECT_EQ(ReadFile(dir.Sub("a/b/f")), "bytes");
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(TestSupportLoopback, WaitsForThePortFileAndStops) {
    TempDir dir("ts-loop");
    // A stand-in peer that takes the usual switches and writes its port late.
    const std::string peer = dir.Sub("peer.sh");
    // The loop shifts through --port 0 --port-file F and keeps F. The number is moved into place
    // whole, because WaitForPortFile takes the first digits it can parse, and exec lets the
    // SIGTERM of Stop reach the sleep itself.
    WriteFile(peer, "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --port-file ] && f=$2; shift; done\n"
                    "echo started; sleep 0.2; echo 4242 > \"$f.tmp\"; mv \"$f.tmp\" \"$f\"; exec sleep 60\n");
    chmod(peer.c_str(), 0700);
    LoopbackServer server;
    EXPECT_EQ(server.Start({peer}, kEnv, dir.Path(), "peer", 10000), 4242);
    EXPECT_TRUE(server.Running());
    server.Stop();
    EXPECT_FALSE(server.Running());
    EXPECT_NE(server.Log().find("started"), std::string::npos);

    // A peer that never writes its port: 0 within the bound, and it is stopped.
    WriteFile(peer, "#!/bin/sh\nexec sleep 60\n");
    EXPECT_EQ(server.Start({peer}, kEnv, dir.Path(), "silent", 300), 0);
    EXPECT_FALSE(server.Running());
}

TEST(TestSupportLoopback, ReadyLinePorts) {
    TempDir dir("ts-ready");
    struct Case {
        const char *script;
        std::vector<int> ports;
    } cases[] = {
        // the line may follow other output and come in two writes
        {"echo starting; printf 'ready 4242'; sleep 0.2; echo ' 17'; exec sleep 60", {4242, 17}},
        {"echo 'ready 80000'; exec sleep 60", {}}, // not a port
        {"echo 'not ready 5'; exit 0", {}},        // ended without the line
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string out = dir.Sub("out" + std::to_string(++n));
        Background peer;
        ASSERT_TRUE(peer.Start({"/bin/sh", "-c", c.script}, kEnv, out));
        // The first peer's "ready 4242" has no newline yet and must not be taken as complete, or
        // 17 would be lost. 80000 is above 65535 and empties the list. In "not ready 5" the word
        // does not begin the line, and the peer's end cuts the 10 second wait short.
        EXPECT_EQ(WaitForReadyPorts(out, 10000, &peer), c.ports) << c.script;
        peer.Stop();
    }
}

TEST(TestSupportLoopback, RefusedPortRefusesAndIsKept) {
    RefusedPort refused;
    ASSERT_GT(refused.Port(), 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(refused.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    EXPECT_NE(connect(client, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)), 0);
    EXPECT_EQ(errno, ECONNREFUSED);
    close(client);
    // nobody else can listen on it, not even on every address
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    int other = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(other, 0);
    // The wildcard address includes loopback, where the port is held, so the bind collides.
    EXPECT_NE(bind(other, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)), 0);
    close(other);
}

TEST(TestSupportEmulator, PrivateStateToolAndJournal) {
    EmulatedController emu("ts-emu");
    RunResult set = emu.Tool({"type", "0x07"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // A second process reads the value back, so it went through stored state and not through
    // memory.
    EXPECT_NE(emu.Tool({"type"}).out.find("0x07"), std::string::npos);
    EXPECT_EQ(access((emu.State()).c_str(), F_OK), 0);
    bool hasState = false;
    for (const std::string &v : emu.Env()) {
        hasState = hasState || v == "QEL_EMULATOR_STATE=" + emu.State();
    }
    EXPECT_TRUE(hasState);
    RunResult run = emu.Program("toskel", {"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Journal(true) returns the lines it then clears, so the next call finds none.
    EXPECT_FALSE(emu.Journal(true).empty());
    EXPECT_TRUE(emu.Journal().empty());
}

TEST(TestSupportEmulator, RestartsWithTheLibraryFolder) {
    char self[4096] = {};
    // readlink adds no NUL; the zeroed buffer, one byte longer than asked for, provides it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // LD_LIBRARY_PATH is not given here, so the restart sets it to LibDir alone, without a colon.
    RunResult fresh = RunProgram({self}, {"QELTEST_RESTART_PROBE=1"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.out, LibDir() + "\n");
    RunResult kept = RunProgram({self}, {"QELTEST_RESTART_PROBE=1", "LD_LIBRARY_PATH=/opt/x:" + LibDir()});
    EXPECT_EQ(kept.out, "/opt/x:" + LibDir() + "\n") << "already there: no restart, nothing added";
}

TEST(TestSupportCerts, CaServerOtherAndSelfSigned) {
    if (!HaveOpenssl()) {
        GTEST_SKIP() << "the openssl command is not installed";
    }
    TempDir dir("ts-certs");
    TestCerts certs;
    std::string error;
    ASSERT_TRUE(MakeTestCerts(dir.Path(), &certs, &error, "IP:127.0.2.11")) << error;
    // The server certificate was made for this address, so it has to verify here. Below only the
    // address differs, and the same certificate must fail.
    RunResult v = RunProgram(
        {"/usr/bin/openssl", "verify", "-CAfile", certs.ca(), "-verify_ip", "127.0.2.11", certs.serverCert()}, kEnv);
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    RunResult wrong = RunProgram(
        {"/usr/bin/openssl", "verify", "-CAfile", certs.ca(), "-verify_ip", "127.0.0.1", certs.serverCert()}, kEnv);
    EXPECT_NE(wrong.exitCode, 0);
    // A self-signed certificate has no chain to this authority, so the check must fail.
    RunResult self = RunProgram({"/usr/bin/openssl", "verify", "-CAfile", certs.ca(), certs.selfCert()}, kEnv);
    EXPECT_NE(self.exitCode, 0);
    EXPECT_EQ(access(certs.otherKey().c_str(), R_OK), 0);
}
