// `toskel -r` end to end against a controller that answers the probe with
// the XML banner: the emulated controller's HTTPS face on 127.0.0.1 (its probe
// on a free port, named by TOSKEL_LEGACY_PORT), and openssl s_server for the
// certificate refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"
#include "random_bytes.h"
#include "suite_certs.h"

namespace {

// Runs toskel as a child process and judges it from outside, by its exit code, its output, the
// files it leaves and the journal of the emulated controller. A test first starts the peer with
// state lines that script the answers; the ports read from the peer's log then go into toskel's
// command line and environment. One counter shared by the suite numbers the scratch files, so the
// journal helpers see the latest peer only. Certificates are made once for the suite, while the
// work directories belong to one test and outlive a change of peer within it.
const char kHost[] = "127.0.0.1";
const char kPassword[] = "Adm1n%pw";
const char kTime[] = "Thu Dec 27 08:00:00 2026";

// Holds the processes, ports and directories of one test. StartPeer must come before Run, because
// Run takes port_ and probePort_ as they are at that moment. A test may also set probePort_, port_
// or sleepDivisor_ itself between the two.
class XmlEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suite_.Make("xmle", kHost); }
    static void TearDownTestSuite() { suite_.Drop(); }
    void SetUp() override {
        // A fatal failure here skips the test body, but googletest still calls TearDown, so the
        // members TearDown uses have to be valid without a started peer.
        ASSERT_TRUE(suite_.ready) << "no test certificates: " << suite_.error;
        ASSERT_GT(refused_.Port(), 0);
        ++runs_;
        // Both directories take the counter's value before StartPeer raises it again. They
        // therefore stay the same for the whole test, and a file written by one run is there for
        // the next, even when another peer has been started in between.
        files_ = suite_.dir->Mkdir("files" + std::to_string(runs_));
        work_ = suite_.dir->Mkdir("work" + std::to_string(runs_));
    }
    void TearDown() override {
        // The journal printed is that of the last peer started; the journals of earlier peers in
        // the same test have other numbers and are not shown.
        if (HasFailure()) {
            std::cerr << "journal:\n" << Journal();
        }
        peer_.Stop();
        sserver_.Stop();
        probe_.Stop();
    }
    // The name depends on the counter at the time of the call: the same argument gives another
    // file after StartPeer. A path needed across such a change has to be kept in a variable.
    std::string Sub(const std::string &name) const { return suite_.dir->Sub(name + std::to_string(runs_)); }
    // The HTTPS face with the state lines and switches, and its probe (call
    // it under ASSERT_NO_FATAL_FAILURE).
    void StartPeer(const std::string &stateLines, const std::vector<std::string> &switches = {},
                   const std::string &cert = "", const std::string &key = "") {
        // The old peer ends before the counter moves, so a loop may call StartPeer for each row.
        // The new number also gives the peer a log of its own; with the old name the wait below
        // could read the ports of the previous process.
        peer_.Stop();
        ++runs_; // fresh state, port and journal files
        // Fields are separated by tabs and a real newline ends each entry. In the state lines of
        // the tests, a doubled backslash before n puts the two characters of an escape into the
        // answer's text, which keeps the entry on one line.
        ASSERT_TRUE(qeltest::WriteFile(Sub("state"),
                                       "user\tadmin\t" + std::string(kPassword) + "\nobj\t1/2/0\t5\n" + stateLines));
        std::vector<std::string> command = {qeltest::BinPath("legacy-emulator"),
                                            "--https",
                                            std::string(host_) + ":0",
                                            "--probe-port",
                                            "0",
                                            "--cert",
                                            cert.empty() ? suite_.certs.serverCert() : cert,
                                            "--key",
                                            key.empty() ? suite_.certs.serverKey() : key,
                                            "--journal",
                                            Sub("journal"),
                                            "--files",
                                            files_,
                                            "--state",
                                            Sub("state")};
        command.insert(command.end(), switches.begin(), switches.end());
        // Both listeners are asked for port 0, so the system picks free ports and their numbers
        // are known only from what the peer writes to its log.
        ASSERT_TRUE(peer_.Start(command, {}, Sub("peer.log")));
        // the HTTPS port, then the probe's
        const std::vector<int> ports = qeltest::WaitForReadyPorts(Sub("peer.log"), 20000, &peer_);
        ASSERT_EQ(ports.size(), 2u) << qeltest::ReadFile(Sub("peer.log"));
        port_ = ports[0];
        probePort_ = ports[1];
    }
    // Built anew for each run, so that changes to probePort_ and sleepDivisor_ made after
    // StartPeer take effect. The PID file, the standalone file and the local emulator state all
    // lie under work_, which keeps a run apart from an installed toskel and from other tests.
    std::vector<std::string> Env() const {
        return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                "HOME=" + work_,
                "TMPDIR=" + work_,
                "QEL_EMULATOR_STATE=" + work_ + "/local",
                "TOSKEL_PID_FILE=" + work_ + "/toskel.pid",
                "TOSKEL_STANDALONE_FILE=" + work_ + "/standalone",
                "TOSKEL_SLEEP_DIVISOR=" + std::to_string(sleepDivisor_),
                "TOSKEL_LEGACY_PORT=" + std::to_string(probePort_),
                "SSL_CERT_FILE=" + suite_.certs.ca(),
                "TZ=UTC"};
    }
    // toskel with the words; with fastClock its clocks run ten times as fast
    // (faketime) against the emulated controller in real time.
    qeltest::RunResult Run(const std::vector<std::string> &words, const std::string &password = kPassword,
                           bool fastClock = false) {
        std::vector<std::string> env = Env();
        std::vector<std::string> command = {qeltest::BinPath("toskel"),
                                            "-r",
                                            std::string(host_) + ":" + std::to_string(port_),
                                            "-u",
                                            "admin",
                                            "-p",
                                            password};
        command.insert(command.end(), words.begin(), words.end());
        // UnderFasterClock is given both the command and the environment to change, so it comes
        // after the last word has been appended.
        if (fastClock) {
            qeltest::UnderFasterClock(10, &command, &env);
        }
        qeltest::RunOptions options;
        options.workDir = work_;
        options.timeoutMs = 90000;
        return qeltest::RunProgram(command, env, options);
    }
    // The file is read again at each call. Checks on one peer's journal have to stand before the
    // next StartPeer, which changes the number in the name.
    std::string Journal() const { return qeltest::ReadFile(suite_.dir->Sub("journal" + std::to_string(runs_))); }
    int Count(const std::string &what) const {
        const std::string j = Journal();
        int n = 0;
        // Counts places in the text, not lines, and the search resumes one character further on,
        // so overlapping matches count too. The patterns therefore carry a trailing space or
        // newline where a longer word must not match.
        for (size_t at = j.find(what); at != std::string::npos; at = j.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    static inline legacytest::SuiteCerts suite_;
    // Shared by all tests of the process and only ever raised, so two tests do not meet in the
    // same directory, log or journal.
    static int runs_;
    qeltest::Background peer_, sserver_, probe_;
    std::string files_, work_;
    // Where the probe goes while nothing runs: nothing answers there.
    qeltest::RefusedPort refused_;
    // The initialiser reads refused_, so refused_ has to stay declared above this line: members
    // are initialised in the order of declaration. Until a peer or a probe is started, toskel is
    // thus pointed at a port that refuses it.
    int port_ = 0, probePort_ = refused_.Port();
    int sleepDivisor_ = 1000; // of toskel's pauses
    const std::string host_ = kHost;
};

int XmlEngine::runs_ = 0;

const char kProgress[] = "User authentication in progress. Please wait...";

// A whole session over one connection: the probe, the login, the read of the generation, the
// command and the logout. The journal shows both the order of magnitude (one connection, two
// probes) and that the password is masked.
TEST_F(XmlEngine, GetQelTimeOverOneTlsConnection) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(std::string("cmd\tgetgmt\t0\t") + kTime + "\\n\n"));
    qeltest::RunResult r = Run({"getqeltime"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // into a pipe: neither the progress line nor its wipe
    EXPECT_EQ(r.out.find(kProgress), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\r" + std::string(73, ' ') + "\r"), std::string::npos);
    EXPECT_NE(r.out.find(std::string(kTime) + "\n"), std::string::npos) << r.out;
    const std::string j = Journal();
    EXPECT_EQ(Count("connection "), 1) << j;
    EXPECT_EQ(Count("probe"), 2) << j; // the remote client's and the engine's
    EXPECT_NE(j.find("login user=admin passwd=***"), std::string::npos);
    EXPECT_NE(j.find("bin getoid -G1 -O2"), std::string::npos);
    EXPECT_NE(j.find("bin getgmt "), std::string::npos);
    EXPECT_NE(j.find("logout"), std::string::npos);
    // Only the part of the password before the percent sign is searched for, so a copy in which
    // that sign was escaped for a URL would be found as well.
    EXPECT_EQ(j.find("Adm1n"), std::string::npos);
    EXPECT_EQ((r.out + r.err).find("Adm1n"), std::string::npos);
}

TEST_F(XmlEngine, FirmwareModeConfiguration) {
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tgetoid -t\t0\t04 00 00 cfgLanNetworking\\n\n"
                                      "cmd\tgetoid -g cfgLanNetworking\t0\t04 00 01 03 00 00 cfgNicCapabilities 0x3\\n"
                                      "04 00 03 01 11 01 cfgNicIpAddress 10.0.0.5\\n\n"
                                      "cmd\tsetoid\t0\tok\\n\n"));
    qeltest::RunResult r = Run({"getconfig", "-h"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nAvailable QEL Configuration Groups:\n\ncfgLanNetworking\n"), std::string::npos) << r.out;
    r = Run({"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("cfgNicIpAddress=10.0.0.5"), std::string::npos) << r.out;
    // The relative name works because toskel runs in work_, where the test then looks for the
    // file.
    r = Run({"getconfig", "-f", "lan.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string ini = qeltest::ReadFile(work_ + "/lan.ini");
    EXPECT_NE(ini.find("cfgNicIpAddress=10.0.0.5"), std::string::npos) << ini;
    r = Run({"config", "-f", "lan.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The address started as an answer of the emulated controller, went through the INI file and
    // returns here as a quoted argument, which proves the round trip.
    EXPECT_NE(Journal().find("bin setoid -g cfgLanNetworking -o cfgNicIpAddress \"10.0.0.5\""), std::string::npos);
    EXPECT_NE(Journal().find("bin getoid -t"), std::string::npos);
    EXPECT_NE(Journal().find("bin getoid -g cfgLanNetworking"), std::string::npos);
}

TEST_F(XmlEngine, LoginRefusalsAndPendingLogin) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(std::string("cmd\tgetgmt\t0\t") + kTime + "\\n\n"));
    qeltest::RunResult r = Run({"getqeltime"}, "wrong");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE((r.out + r.err).find("Authentication failed - Invalid user name or password"), std::string::npos)
        << r.out << r.err;
    // A refused login must end the run before any command is sent.
    EXPECT_EQ(Count("bin "), 0);
    peer_.Stop();

    // No command is scripted for this peer, since the run is expected to end at the login's result
    // code.
    ASSERT_NO_FATAL_FAILURE(StartPeer("", {"--fault", "loginrc=0x14000C"}));
    r = Run({"getqeltime"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE((r.out + r.err).find("Insufficient user privileges to perform operation"), std::string::npos)
        << r.out << r.err;
    peer_.Stop();

    ASSERT_NO_FATAL_FAILURE(StartPeer(std::string("cmd\tgetgmt\t0\t") + kTime + "\\n\n", {"--fault", "pending=3"}));
    r = Run({"getqeltime"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with three dots. The count on the next line fixes the number of polls at
    // exactly three.
    EXPECT_EQ(r.out.rfind("...", 0), 0u) << r.out; // one dot per poll
    EXPECT_EQ(Count("GET /cgi/postlogin_rr"), 3);
    EXPECT_NE(r.out.find(kTime), std::string::npos);
}

const char kNoConnection[] = "A connection to the QEL controller could not be established";

// The first loop serves each certificate from the emulated controller, the second serves the two
// refused ones from openssl s_server. The CA file in the environment stays the same, so the
// outcome depends on the server's certificate alone.
TEST_F(XmlEngine, CertificatesOfTheFaceAndOfSServer) {
    struct Case {
        const char *what;
        std::string cert, key;
        bool accepted;
    } cases[] = {
        {"self-signed", suite_.certs.selfCert(), suite_.certs.selfKey(), false},
        {"another name", suite_.certs.otherCert(), suite_.certs.otherKey(), false},
        {"CN only", suite_.certs.cnOnlyCert(), suite_.certs.cnOnlyKey(), true},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartPeer(std::string("cmd\tgetgmt\t0\t") + kTime + "\\n\n", {}, c.cert, c.key));
        qeltest::RunResult r = Run({"getqeltime"});
        EXPECT_EQ(r.exitCode, c.accepted ? 0 : 255) << c.what << r.out << r.err;
        // Compares two truth values: the message has to be there when the certificate is refused
        // and has to be absent when it is accepted.
        EXPECT_EQ((r.out + r.err).find(kNoConnection) != std::string::npos, !c.accepted) << c.what << r.out << r.err;
        // Zero logins for a refused certificate means that the credentials were not sent before
        // the certificate had been checked.
        EXPECT_EQ(Count("login user="), c.accepted ? 1 : 0) << c.what;
        peer_.Stop();
    }
    // openssl s_server behind the probe answered by the framed face's banner.
    for (const Case &c : {cases[0], cases[1]}) {
        // s_server does not answer the probe, so a second emulator does. Its port replaces
        // probePort_, while port_ below is set to that of s_server: probe and TLS go to different
        // processes.
        ASSERT_TRUE(probe_.Start(
            {qeltest::BinPath("legacy-emulator"), "--listen", std::string(host_) + ":0", "--answer", "banner"}, {},
            Sub("probe.log")));
        const std::vector<int> probePorts = qeltest::WaitForReadyPorts(Sub("probe.log"), 10000, &probe_);
        ASSERT_EQ(probePorts.size(), 1u) << qeltest::ReadFile(Sub("probe.log"));
        probePort_ = probePorts[0];
        const std::string log = Sub("s_server.log");
        ASSERT_TRUE(sserver_.Start({"/usr/bin/openssl", "s_server", "-accept", std::string(host_) + ":0", "-cert",
                                    c.cert, "-key", c.key, "-www"},
                                   {"PATH=/usr/bin:/bin"}, log));
        const std::string marker = std::string("ACCEPT ") + host_ + ":";
        ASSERT_TRUE(qeltest::WaitFor(
            [&] {
                std::string text = qeltest::ReadFile(log);
                size_t at = text.find(marker);
                // The line may be read while it is still being written. Without the test for its
                // newline, a port such as 43127 could be taken as 431.
                if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                    port_ = std::atoi(text.c_str() + at + marker.size());
                    return true;
                }
                return false;
            },
            30000));
        qeltest::RunResult r = Run({"getqeltime"});
        EXPECT_EQ(r.exitCode, 255) << c.what << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(kNoConnection), std::string::npos) << c.what << r.out << r.err;
        EXPECT_EQ(qeltest::ReadFile(log).find("login_rtoskel"), std::string::npos);
        sserver_.Stop();
        probe_.Stop();
        // StartPeer, which otherwise raises the counter, is not called in this loop. Without this
        // step the second round would use the first round's log names and could find the old
        // ACCEPT line with a port that is already closed.
        ++runs_;
    }
}

// Each fault has its own exit code and text, and the journal must show a logout after each, so
// that a failed command does not leave the session open on the controller.
TEST_F(XmlEngine, FaultsEndWithTheTransportErrorAndALogout) {
    struct Case {
        const char *fault;
        int exitCode;
        const char *text;
    } cases[] = {
        {"status403", 52, "LAN Proxy error - please make sure your proxy settings are configured correctly"},
        {"length8193", 50, "Failed to send SPCMP message to QEL"},
        // a stall of 1 s that ends with the connection: the header block is cut
        {"stallheader=1000", 50, "Failed to send SPCMP message to QEL"},
        {"closebody", 9, "Failed to perform read operation with QEL controller"},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tw3debug gethelp\t0\tgetsysinfo \\n\n", {"--fault", c.fault}));
        qeltest::RunResult r = Run({"getsysinfo"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.fault << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << c.fault << r.out << r.err;
        EXPECT_NE(Journal().find("logout"), std::string::npos) << c.fault;
        peer_.Stop();
    }
    // This fault does not end in one of the transport errors of the rows: the run exits with 1 and
    // the message carries the prefix of an answer from the firmware.
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tw3debug gethelp\t0\tgetsysinfo \\n\n", {"--fault", "nolength404"}));
    qeltest::RunResult r = Run({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("toskel getsysinfo: Firmware: "), std::string::npos) << r.out << r.err;
}

// `serveraction powercycle`, whose answer is slow or lost. An answer held
// back 6.5 s (past the 5 s of silence that once ended an attempt, far inside
// the answer's deadline) is waited for, and the command goes once, over one
// connection: the refusal is the command's own answer. An answer held past
// the deadline (toskel's clock ten times as fast, so 60 s pass in 6 s) fails
// the run, and the command, which the controller took whole and may have
// carried out, is not sent again; the logout follows over a new connection.
// A connection closed right after the command was taken is the one outcome
// that sends the command again, as the second attempt; when the web server
// then refuses connections for 2 s, the command is not sent again (the run
// fails), and the logout waits for the web server to come back (pauses of
// 1 s and 2 s, in real time here).
struct HeldAnswer {
    // Also the last part of the test's name, so it has to be unique among the rows and consist of
    // letters, digits and underscores, as googletest requires.
    const char *name;
    // Each entry becomes a --fault switch of its own. An entry that begins with hold= is also read
    // by the test, which expects the rest of it in the journal.
    std::vector<std::string> faults;
    bool fastClock;
    // Goes into the state line right after the command's name, so it needs the tab between code
    // and text: 5, tab, message makes the command fail with 5.
    const char *answer; // the controller's answer to the command: RC and text
    int exitCode;
    const char *text;
    // Counts the command itself, so 2 means that it was sent again; login and logout are expected
    // once in every row whatever this says.
    int commands;            // that reached the controller
    int connections;         // the run made
    int sleepDivisor = 1000; // of toskel's pauses
    // Zero switches the check off. Otherwise the run has to last at least this long and less than
    // ten seconds more: 2.8 allows 2.8 up to 12.8 s, a little under the 3 s that pauses of 1 s and
    // 2 s add up to.
    double minSeconds = 0;   // the run took at least
};

// googletest finds this overload by the argument's type and prints the row's name in its messages;
// without it the parameter would appear as a dump of bytes.
void PrintTo(const HeldAnswer &row, std::ostream *out) {
    *out << row.name;
}

// The code before the tab is the exit code the rows expect, 5, and the text after it comes back in
// kRefusedText behind the command's prefix. Seeing it proves that the held answer itself was read.
const char kRefused[] = "5\tERROR: power control refused by the controller";
const char kRefusedText[] = "toskel serveraction: Firmware: ERROR: power control refused by the controller";

class XmlEngineHeldAnswer : public XmlEngine, public ::testing::WithParamInterface<HeldAnswer> {};

TEST_P(XmlEngineHeldAnswer, TheCommandGoesAgainOnlyAfterAClose) {
    const HeldAnswer &row = GetParam();
    std::vector<std::string> switches;
    for (const std::string &fault : row.faults) {
        switches.insert(switches.end(), {"--fault", fault});
    }
    ASSERT_NO_FATAL_FAILURE(StartPeer(std::string("cmd\tserveraction\t") + row.answer + "\\n\n", switches));
    // Env reads the divisor when Run is called, so it has to be set before that. A divisor of 1
    // leaves the pauses at full length, which the row with a minimum duration needs.
    sleepDivisor_ = row.sleepDivisor;
    qeltest::RunResult r = Run({"serveraction", "powercycle"}, kPassword, row.fastClock);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(row.text), std::string::npos) << r.out << r.err;
    // One login even where two connections are expected: the new connection goes on with the
    // session that the first one opened.
    EXPECT_EQ(Count("login user="), 1);
    EXPECT_EQ(Count("bin getoid -G1 -O2\n"), 1);
    EXPECT_EQ(Count("bin serveraction"), row.commands);
    EXPECT_EQ(Count("connection "), row.connections);
    EXPECT_EQ(Count("GET /cgi/logout_rtoskel"), 1);
    for (const std::string &fault : row.faults) {
        // The prefix includes the equals sign, so hold-ms=20000 is passed over. For hold=getoid
        // -G1 -O2, cutting five characters leaves the command that the journal names after the
        // word hold.
        if (fault.rfind("hold=", 0) == 0) {
            EXPECT_EQ(Count("hold " + fault.substr(5) + "\n"), 1) << "the answer was held back";
            // Only the row with the fast clock reaches the deadline: the peer would hold the
            // answer for 20 s of real time, but toskel gives up after about 6 s and closes the
            // connection first.
            EXPECT_EQ(Count("hold ended by the client"), row.fastClock ? 1 : 0);
        }
    }
    if (row.fastClock) {
        // one deadline (6 s here) and the logout, not one per attempt
        EXPECT_LT(r.seconds, 20) << r.out << r.err;
    }
    if (row.minSeconds > 0) {
        EXPECT_GE(r.seconds, row.minSeconds) << r.out << r.err;
        EXPECT_LT(r.seconds, row.minSeconds + 10) << r.out << r.err;
    }
}

// The fields are given by position, and the last two fall back to their defaults where a row
// leaves them out. In the last row the closing 1, 2, 1, 2.8 are one command, two connections, a
// divisor of 1 and the minimum of 2.8 s.
INSTANTIATE_TEST_SUITE_P(
    Rows, XmlEngineHeldAnswer,
    ::testing::Values(HeldAnswer{"Login", {"hold=login"}, false, kRefused, 5, kRefusedText, 1, 1},
                      HeldAnswer{"GenerationRead", {"hold=getoid -G1 -O2"}, false, kRefused, 5, kRefusedText, 1, 1},
                      HeldAnswer{"Command", {"hold=serveraction"}, false, kRefused, 5, kRefusedText, 1, 1},
                      HeldAnswer{"CommandPastTheDeadline",
                                 {"hold=serveraction", "hold-ms=20000"},
                                 true,
                                 "0\tpower cycle done",
                                 50,
                                 "Failed to send SPCMP message to QEL",
                                 1,
                                 2},
                      HeldAnswer{"ClosedAfterTheCommand",
                                 {"closeonce=serveraction"},
                                 false,
                                 "0\tpower cycle done",
                                 0,
                                 "power cycle done",
                                 2,
                                 2},
                      HeldAnswer{"ClosedAndTheWebServerAwayFor2s",
                                 {"down=serveraction", "down-ms=2000"},
                                 false,
                                 "0\tpower cycle done",
                                 10,
                                 "Failed to perform write operation with QEL controller",
                                 1,
                                 2,
                                 1,
                                 2.8}),
    [](const ::testing::TestParamInfo<HeldAnswer> &info) { return std::string(info.param.name); });

using legacytest::RandomBytes;

// Sends files both ways and compares them byte by byte. Toskel's side is work_, the controller's
// side is files_, and a test that swapped them would compare a file with itself.
TEST_F(XmlEngine, FilesOverTheTransferPath) {
    ASSERT_NO_FATAL_FAILURE(StartPeer("obj\t17/7/0\t5\ncmd\tsslcertdownload\t0\tdone\\n\ncmd\tsslcertget\t0\tready\\n\n"
                                      "cmd\tsslcsrgen -g\t0\tstarted\\n\nseq\tsslcsrgen -s\t0\t0\\r\\n\n"
                                      "cmd\tw_fwupdate\t0\tstarted\\n\nseq\tw_fwupdate -s\t0\t4 updating\\n\n"));
    // An empty file, one of exactly 2048 bytes and one a single byte longer: the sizes at which a
    // transfer in blocks of that length would go wrong at its end.
    for (size_t size : {size_t{0}, size_t{2048}, size_t{2049}}) {
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 3);
        ASSERT_TRUE(qeltest::WriteFile(work_ + "/c.pem", bytes));
        qeltest::RunResult r = Run({"sslcertupload", "-t", "1", "-f", "c.pem"});
        EXPECT_EQ(r.exitCode, 0) << size << r.out << r.err;
        EXPECT_EQ(qeltest::ReadFile(files_ + "/sslcert"), bytes) << size;
    }
    const std::string cert = RandomBytes(5000, 11);
    // Replaces what the last upload left under the same name, so the download cannot succeed with
    // old content.
    ASSERT_TRUE(qeltest::WriteFile(files_ + "/sslcert", cert));
    qeltest::RunResult r = Run({"sslcertdownload", "-t", "1", "-f", "got.pem"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(qeltest::ReadFile(work_ + "/got.pem"), cert);

    const std::string csr = RandomBytes(1200, 12);
    ASSERT_TRUE(qeltest::WriteFile(files_ + "/sslcsr", csr));
    r = Run({"sslcsrgen"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // No file name was given on the command line, so the request is expected under its default
    // name in the work directory.
    EXPECT_EQ(qeltest::ReadFile(work_ + "/sslcsr"), csr);

    // The size is 1536 times 2048 bytes plus 17, so the image is long and does not end on a
    // 2048-byte boundary.
    const std::string image = RandomBytes(3 * 1024 * 1024 + 17, 13);
    ASSERT_TRUE(qeltest::WriteFile(work_ + "/firmimg.wm1", image));
    r = Run({"fwupdate", "-p", "-u", "-f", "firmimg.wm1"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both images, over 3 MiB each, on a
    // mismatch.
    EXPECT_TRUE(qeltest::ReadFile(files_ + "/firmimg.bin") == image);
    EXPECT_NE(r.out.find("Firmware image file transferred successfully"), std::string::npos) << r.out;
    // Three uploads, one download, one certificate request and one firmware update make six runs,
    // each of which has to log out. The bound is a minimum because the word may occur more than
    // once for a run.
    EXPECT_GE(Count("logout"), 6);
}

// The local file exists before the fetch and must survive its failure unchanged. A download that
// wrote straight into got.pem, or emptied it before the transfer was complete, would fail here.
TEST_F(XmlEngine, BrokenFetchKeepsTheLocalFile) {
    for (const char *fault : {"tftp-checksum", "tftp-error", "tftp-close"}) {
        ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tsslcertget\t0\tready\\n\n", {"--fault", fault}));
        ASSERT_TRUE(qeltest::WriteFile(files_ + "/sslcert", RandomBytes(5000, 5)));
        ASSERT_TRUE(qeltest::WriteFile(work_ + "/got.pem", "kept bytes"));
        qeltest::RunResult r = Run({"sslcertdownload", "-t", "1", "-f", "got.pem"});
        EXPECT_NE(r.exitCode, 0) << fault << r.out << r.err;
        EXPECT_EQ(qeltest::ReadFile(work_ + "/got.pem"), "kept bytes") << fault;
        EXPECT_NE(Journal().find("logout"), std::string::npos) << fault;
        peer_.Stop();
    }
}

} // namespace
