// The local-service road through the engine's Execute, as the remote client
// hands a line over after a probe ("toskel -Lr <host> ..."): the emulated
// controller's local-service face on a socket in a private folder. The cases
// need root; the non-root case runs as an unprivileged user.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"
#include "random_bytes.h"

namespace {

class LocalEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "the local road needs root";
        }
        ASSERT_TRUE(dir_.Valid());
        files_ = dir_.Mkdir("files");
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "journal:\n" << Journal();
        }
        peer_.Stop();
    }
    // The local-service face (call it under ASSERT_NO_FATAL_FAILURE).
    void StartPeer(const std::string &stateLines, const std::vector<std::string> &switches = {},
                   const std::string &generation = "3") {
        ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("state"), "obj\t1/2/0\t" + generation + "\n" + stateLines));
        std::vector<std::string> command = {qeltest::BinPath("legacy-emulator"),
                                            "--service",
                                            dir_.Sub(".QelMessageHandlerService"),
                                            "--state",
                                            dir_.Sub("state"),
                                            "--journal",
                                            dir_.Sub("journal"),
                                            "--files",
                                            files_};
        command.insert(command.end(), switches.begin(), switches.end());
        const std::string out = dir_.Sub("peer.out");
        ASSERT_TRUE(peer_.Start(command, {}, out));
        ASSERT_TRUE(
            qeltest::WaitFor([&] { return qeltest::ReadFile(out).find("ready\n") != std::string::npos; }, 10000));
    }
    std::vector<std::string> Env() const {
        return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",       "HOME=" + dir_.Path(),       "TMPDIR=" + dir_.Path(),
                "TOSKEL_LEGACY_SERVICE_DIR=" + dir_.Path(), "TOSKEL_SLEEP_DIVISOR=1000", "TZ=UTC"};
    }
    // The driver (the build's, or `driver`) with "toskel -Lr" and the words.
    qeltest::RunResult Run(const std::vector<std::string> &words, const std::vector<std::string> &prefix = {},
                           const std::string &driver = "") {
        std::vector<std::string> command = prefix;
        command.push_back(driver.empty() ? qeltest::BinPath("legacy-execute-driver") : driver);
        command.push_back("toskel");
        command.push_back("-Lr");
        command.insert(command.end(), words.begin(), words.end());
        qeltest::RunOptions options;
        options.workDir = dir_.Path();
        options.timeoutMs = 60000;
        return qeltest::RunProgram(command, Env(), options);
    }
    std::string Journal() const { return qeltest::ReadFile(dir_.Sub("journal")); }

    qeltest::TempDir dir_{"qls"};
    qeltest::Background peer_;
    std::string files_;
};

TEST_F(LocalEngine, PassThroughWithoutLogin) {
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tgetsysinfo\t0\tSystem Information:\\nHost Name = qelhost\\n\n"));
    qeltest::RunResult r = Run({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Host Name = qelhost"), std::string::npos) << r.out;
    const std::string j = Journal();
    EXPECT_NE(j.find("service command getsysinfo"), std::string::npos) << j;
    EXPECT_NE(j.find("close-notice"), std::string::npos);
    EXPECT_EQ(j.find("bad"), std::string::npos) << j;
    EXPECT_EQ(j.find("login"), std::string::npos);
}

// Through toskel itself: a private /etc/hosts names the host "getsysinfo" at
// 127.0.0.1, where a framed controller's probe answers on a free port; the
// line is handed over and runs on the local service with the host text as
// its command.
TEST_F(LocalEngine, ThroughToskelWithAPrivateHostsFile) {
    if (qeltest::RunProgram({"/usr/bin/unshare", "--mount", "/bin/true"}, Env()).exitCode != 0) {
        GTEST_SKIP() << "unshare --mount does not work here";
    }
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tgetsysinfo\t0\tHost Name = qelhost\\n\n"));
    qeltest::Background probe;
    ASSERT_TRUE(probe.Start({qeltest::BinPath("legacy-emulator"), "--listen", "127.0.0.1:0", "--answer", "challenge"},
                            {}, dir_.Sub("probe.out")));
    const std::vector<int> ports = qeltest::WaitForReadyPorts(dir_.Sub("probe.out"), 10000, &probe);
    ASSERT_EQ(ports.size(), 1u) << qeltest::ReadFile(dir_.Sub("probe.out"));
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("hosts"), qeltest::ReadFile("/etc/hosts") + "127.0.0.1 getsysinfo\n"));
    std::vector<std::string> env = Env();
    env.push_back("TOSKEL_LEGACY_PORT=" + std::to_string(ports[0]));
    env.push_back("QEL_EMULATOR_STATE=" + dir_.Sub("local"));
    env.push_back("TOSKEL_PID_FILE=" + dir_.Sub("toskel.pid"));
    qeltest::RunOptions options;
    options.workDir = dir_.Path();
    options.timeoutMs = 60000;
    qeltest::RunResult r = qeltest::RunProgram({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                                                "mount --bind \"$0\" /etc/hosts && exec \"$1\" -Lr getsysinfo",
                                                dir_.Sub("hosts"), qeltest::BinPath("toskel")},
                                               env, options);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Host Name = qelhost"), std::string::npos) << r.out << r.err;
    EXPECT_NE(Journal().find("service command getsysinfo"), std::string::npos);
    probe.Stop();
}

TEST_F(LocalEngine, TableModeConfiguration) {
    ASSERT_NO_FATAL_FAILURE(
        StartPeer("obj\t4/1/0\t0x3\nobj\t4/2/0\t1\nobj\t4/3/0\t10.0.0.5\nobj\t4/4/0\t255.255.255.0\n"
                  "obj\t4/5/0\t10.0.0.1\nobj\t4/6/0\t0\ncmd\tsetoid\t0\t\n"));
    qeltest::RunResult r = Run({"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "cfgNicEnable=1\ncfgNicIpAddress=10.0.0.5\ncfgNicNetmask=255.255.255.0\ncfgNicGateway=10.0.0.1\n"
                     "cfgNicUseDhcp=0\n");
    r = Run({"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.1.2.3"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(Journal().find("service command setoid -G 4 -O 3 \"10.1.2.3\""), std::string::npos);
}

TEST_F(LocalEngine, SetQelReadsTheHostFacts) {
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tsetoid\t0\t\n"));
    qeltest::RunResult r = Run({"setqel", "-h", "-T", "-d"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nReading Host parameters only:\nHost Name="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nOS Type=0x"), std::string::npos) << r.out;
    EXPECT_EQ(Journal().find("setoid"), std::string::npos);
    r = Run({"setqel", "-h"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    char name[256] = "";
    gethostname(name, sizeof(name) - 1);
    EXPECT_NE(Journal().find("service command setoid -G 17 -O 2 \"" + std::string(name) + "\""), std::string::npos);
}

TEST_F(LocalEngine, HostTextThatIsNoCommand) {
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tw3debug gethelp\t0\tgetsysinfo \\n\n"));
    qeltest::RunResult r = Run({"qelhost.example.com", "getsysinfo"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE((r.out + r.err).find("ERROR: the command that was entered is not valid"), std::string::npos)
        << r.out << r.err;
    EXPECT_NE(Journal().find("service object 1/2/0"), std::string::npos); // after detection
}

using legacytest::RandomBytes;

TEST_F(LocalEngine, FilesInFrames) {
    ASSERT_NO_FATAL_FAILURE(
        StartPeer("cmd\tsslcertdownload\t0\tdone\\n\ncmd\tsslcertget\t0\tready\\n\n", {"--fault", "lagack"}, "5"));
    for (size_t size : {size_t{2047}, size_t{2048}, size_t{2049}, size_t{6 * 2048}}) {
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("c.pem"), bytes));
        qeltest::RunResult r = Run({"sslcertupload", "-t", "1", "-f", "c.pem"});
        EXPECT_EQ(r.exitCode, 0) << size << r.out << r.err;
        EXPECT_TRUE(qeltest::ReadFile(files_ + "/sslcert") == bytes) << size;
        r = Run({"sslcertdownload", "-t", "1", "-f", "got.pem"});
        EXPECT_EQ(r.exitCode, 0) << size << r.out << r.err;
        EXPECT_TRUE(qeltest::ReadFile(dir_.Sub("got.pem")) == bytes) << size;
    }
    const std::string j = Journal();
    // A multiple of 2048 ends without an empty block; the lagging
    // acknowledgement made block 2 go again.
    EXPECT_EQ(j.find(" 0\ntftp stored"), std::string::npos) << j;
    size_t resent = 0;
    for (size_t at = j.find("tftp data 2 2048"); at != std::string::npos; at = j.find("tftp data 2 2048", at + 1)) {
        ++resent;
    }
    EXPECT_EQ(resent, 2u) << j;
}

TEST_F(LocalEngine, BrokenFetchKeepsTheLocalFile) {
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tsslcertget\t0\tready\\n\n", {"--fault", "breakfetch"}, "5"));
    ASSERT_TRUE(qeltest::WriteFile(files_ + "/sslcert", RandomBytes(5000, 2)));
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("got.pem"), "kept bytes"));
    qeltest::RunResult r = Run({"sslcertdownload", "-t", "1", "-f", "got.pem"});
    EXPECT_NE(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(qeltest::ReadFile(dir_.Sub("got.pem")), "kept bytes");
}

TEST_F(LocalEngine, Failures) {
    // No service listening: detection's message after the connect attempts.
    qeltest::RunResult r = Run({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE((r.out + r.err).find("ERROR: Unable to communicate with QEL controller."), std::string::npos)
        << r.out << r.err;

    ASSERT_NO_FATAL_FAILURE(StartPeer("", {"--service-status", "-10"}));
    r = Run({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE((r.out + r.err).find("The QEL is currently being reset.  Please retry again later."), std::string::npos)
        << r.out << r.err;
    peer_.Stop();

    std::remove(dir_.Sub("journal").c_str());
    ASSERT_NO_FATAL_FAILURE(StartPeer("cmd\tgetsysinfo\t0\tok\\n\n"));
    ASSERT_EQ(access("/usr/bin/setpriv", X_OK), 0) << "setpriv is needed for the other user";
    // the other user runs a copy it can reach wherever the checkout lies
    qeltest::ProgramCopy driver(qeltest::BinPath("legacy-execute-driver"));
    ASSERT_FALSE(driver.Path().empty());
    r = Run({"getsysinfo"}, {"/usr/bin/setpriv", "--reuid=54321", "--regid=54321", "--clear-groups"}, driver.Path());
    EXPECT_EQ(r.exitCode, 255) << r.out << r.err;
    EXPECT_NE((r.out + r.err)
                  .find("ERROR: Insufficient privilege level - You do not have\nthe required "
                        "privileges to run this application locally"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(Journal().find("service frame"), std::string::npos);
}

// The controller ends its lines with CR LF: on standard output they are LF
// alone, after the engine has read the answer (a lone CR stays); the
// engine's own texts are as they are.
TEST_F(LocalEngine, ControllerLinesEndWithLineFeedsAlone) {
    StartPeer("cmd\tgetsysinfo\t0\tSystem Information:\\r\\nHost Name = qelhost\\r\\n\\rdone\\r\\n\n"
              "cmd\tgetssninfo\t5\tno sessions\\r\\n\n"
              "cmd\treadsyslog\t0\ttrace one\\r\\ntrace two\\r\\nNEXTRECORD=0x0\\r\\n\n");
    qeltest::RunResult r = Run({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "System Information:\nHost Name = qelhost\n\rdone\n");
    r = Run({"getssninfo"});
    EXPECT_EQ(r.exitCode, 5) << r.out << r.err;
    EXPECT_NE(r.out.find("Firmware: no sessions\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    r = Run({"gettracelog"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "trace one\ntrace two\n");
}

} // namespace
