// The XML transport against the emulated controller's HTTPS face on
// 127.0.0.1 and a port of its own choosing: login (refused, pending, privileges), commands and objects in
// the envelope, faults of the exchange, files over the transfer path, and the
// certificates it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "buffer_text.h"
#include "fast_clock.h"
#include "libqel_transport.h"
#include "os_common_hook.h"
#include "os_common_svc.h"
#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"
#include "random_bytes.h"
#include "sslsocket.h"
#include "suite_certs.h"
#include "xmltcp.h"

using namespace qellegacy;

namespace {

const char kHost[] = "127.0.0.1";
// The percent, ampersand and equals signs are the characters that matter in the login form: the
// transport doubles the first, and the other two also separate the form's fields. A login that
// succeeds with this password therefore tests the form's encoding as well.
const char kPassword[] = "s3cr%t&=pw";

// Milliseconds of each sleep the library asks for, in order. SetUp empties it but Start does not,
// so a test that starts several emulators sees the sleeps of all of them together.
std::vector<uint32_t> g_sleeps;
// Returns at once, so waits between login polls cost no real time; the tests check the requested
// durations instead.
void NoSleep(uint32_t ms) {
    g_sleeps.push_back(ms);
}

// Call order within a test is Start, then Init, then the transport calls, then xmlTcpUninit if the
// logout matters, and the journal checks last. Start leaves the port and the journal's name in
// members; Init and the journal helpers read them, so both refer to the latest emulator. The
// transport itself keeps its session in globals, which is why TearDown has to reset them.
class XmlTransport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the library's start-up does: a peer that closes must not end
        // the process.
        libqelOsInit();
        suite_.Make("xmlt", kHost);
    }
    static void TearDownTestSuite() { suite_.Drop(); }
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(suite_.ready) << "no test certificates: " << suite_.error;
        // OpenSSL takes its default trusted authorities from this variable, so the suite's own
        // authority is trusted. It has to be in place before Init makes the TLS connection.
        setenv("SSL_CERT_FILE", suite_.certs.ca().c_str(), 1);
        g_sleeps.clear();
        OSCommonSetSleepHook(NoSleep);
        libqelOutputEnable = 0;
        // The increment happens here and the next line reuses the same number for the directory it
        // creates. There is one directory per test, not per emulator, so stored files outlast a
        // second Start.
        files_ = suite_.dir->Sub("files" + std::to_string(++runs_));
        suite_.dir->Mkdir("files" + std::to_string(runs_));
    }
    void TearDown() override {
        // The logout needs a live peer, so this comes before the emulator is stopped. It also
        // covers tests that end without calling it themselves.
        xmlTcpUninit();
        OSCommonSetSteadyClockHook(nullptr);
        // The session id is process-wide and outlives the fixture object; clearing it keeps one
        // test's session out of the next.
        bSidValid = 0;
        szLocalSid[0] = '\0';
        emulator_.Stop();
        OSCommonSetSleepHook(nullptr);
        libqelOutputEnable = 1;
        unsetenv("SSL_CERT_FILE");
    }
    // Starts the HTTPS face with the switches; its port, or 0.
    int Start(const std::vector<std::string> &switches, const std::string &cert = "", const std::string &key = "") {
        // Stopping the old emulator lets one test call Start repeatedly. The new journal name then
        // makes Count and ConnectionsOf see only the current run.
        emulator_.Stop();
        journal_ = suite_.dir->Sub("journal" + std::to_string(++runs_));
        const std::string portFile = suite_.dir->Sub("port" + std::to_string(runs_));
        // Port 0 lets the system pick a free port, which the emulator reports through the port
        // file. The user and password given here must match what Init sends by default.
        std::vector<std::string> command = {qeltest::BinPath("legacy-emulator"),
                                            "--https",
                                            std::string(host_) + ":0",
                                            "--probe-port",
                                            "0",
                                            "--cert",
                                            cert.empty() ? suite_.certs.serverCert() : cert,
                                            "--key",
                                            key.empty() ? suite_.certs.serverKey() : key,
                                            "--port-file",
                                            portFile,
                                            "--journal",
                                            journal_,
                                            "--files",
                                            files_,
                                            "--user",
                                            std::string("admin:") + kPassword};
        command.insert(command.end(), switches.begin(), switches.end());
        // When the launch fails, port_ keeps its earlier value, so callers must stop on a result
        // of 0, as the tests do with ASSERT_GT.
        if (!emulator_.Start(command, {}, suite_.dir->Sub("emulator" + std::to_string(runs_) + ".log"))) {
            return 0;
        }
        port_ = qeltest::WaitForPortFile(portFile, 20000);
        return port_;
    }
    // Returns the result of xmlTcpInit so that tests can expect refusals as well as success. A
    // failure to set the session info is recorded, but the login is still tried.
    int32_t Init(const char *password = kPassword) {
        TIRN_TRANSPORT_INFO info = {};
        info.u32SessionKind = 3;
        info.u32TransportType = TIRN_TRANSPORT_TYPE_XML;
        std::snprintf(info.host, sizeof(info.host), "%s", host_.c_str());
        std::snprintf(info.user, sizeof(info.user), "admin");
        std::snprintf(info.password, sizeof(info.password), "%s", password);
        info.i32Port = port_;
        EXPECT_EQ(xmlTcpSetSessionInfo(&info), 0);
        return xmlTcpInit();
    }
    std::string Journal() { return qeltest::ReadFile(journal_); }
    // The connection (its number in the journal) of each request line that
    // starts with `what`, in order.
    std::vector<int> ConnectionsOf(const std::string &what) {
        // The journal names a connection once and lists its requests below it, so the last number
        // seen belongs to each request that follows. A request before any such line would get 0.
        std::vector<int> found;
        int connection = 0;
        std::istringstream lines(Journal());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("connection ", 0) == 0) {
                // The word and its blank take 11 characters, so "connection 2" is read from the
                // digit and gives 2.
                connection = std::atoi(line.c_str() + 11);
            } else if (line.rfind(what, 0) == 0) {
                found.push_back(connection);
            }
        }
        return found;
    }
    // Counts matches anywhere in the journal, not only at line starts as ConnectionsOf does. The
    // search resumes one character further on, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    int Count(const std::string &what) {
        std::string j = Journal();
        int n = 0;
        for (size_t at = j.find(what); at != std::string::npos; at = j.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    static inline legacytest::SuiteCerts suite_;
    // Shared by the whole suite so that names in the one directory do not collide. The first test
    // gets files1 from SetUp, and its first Start then uses journal2 and port2.
    static int runs_;
    qeltest::Background emulator_;
    std::string journal_, files_;
    int port_ = 0;
    const std::string host_ = kHost;
};

int XmlTransport::runs_ = 0;

TEST_F(XmlTransport, LoginCommandsObjectsLogout) {
    ASSERT_GT(Start({"--command", "getgmt =0:0x5f5e1000 0x0\\n", "--object", "4/3/0=10.1.2.3"}), 0);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(bLoggedOn, 1u);
    char output[256];
    // Starts away from 0, so the check for 0 below shows that the call wrote it.
    int32_t status = 7;
    EXPECT_EQ(xmlTcpObjectName(3, "getgmt ", output, sizeof(output), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(legacytest::BufferText(output), "0x5f5e1000 0x0\r\n");
    char value[32];
    EXPECT_EQ(xmlTcpObjectIdGet(3, 4, 3, 0, value, sizeof(value), &status), 0);
    EXPECT_EQ(legacytest::BufferText(value), "10.1.2.3");
    EXPECT_EQ(xmlTcpObjectIdGet(3, 4, 3, 0, value, 8, &status), 526);           // does not fit
    EXPECT_EQ(xmlTcpObjectIdGet(3, 4, 9, 0, value, sizeof(value), &status), 4); // the controller's refusal
    // The value passed contains a backslash before the quote. The controller's command line uses
    // it up, so the read below returns the quote alone.
    EXPECT_EQ(xmlTcpObjectIdSet(3, 4, 3, 0, "a\\\"b<c>", &status), 0);
    EXPECT_EQ(xmlTcpObjectIdSet(3, 4, 3, 0, std::string(250, 'v').c_str(), &status), 514); // nothing sent
    EXPECT_EQ(xmlTcpObjectIdGet(3, 4, 3, 0, value, sizeof(value), &status), 0);
    EXPECT_EQ(legacytest::BufferText(value), "a\"b<c>");
    // A command of 512 characters is refused by its length, with the same code as the oversized
    // value above.
    EXPECT_EQ(xmlTcpObjectName(3, std::string(512, 'x').c_str(), output, sizeof(output), &status), 514);
    // Called before the journal is read, so that the logout is in it.
    xmlTcpUninit();
    EXPECT_EQ(bLoggedOn, 0u);

    const std::string j = Journal();
    EXPECT_EQ(Count("connection "), 1) << j; // one TLS connection for the whole session
    EXPECT_NE(j.find("login user=admin passwd=***"), std::string::npos) << j;
    EXPECT_NE(j.find("bin getgmt "), std::string::npos);
    EXPECT_NE(j.find("bin getoid -G4 -O3"), std::string::npos);
    EXPECT_NE(j.find("bin setoid -G4 -O3 \"a\\\"b<c>\""), std::string::npos) << j;
    EXPECT_EQ(j.find("raw-quote"), std::string::npos); // the quotes travelled as entities
    // Only the accepted value produced a command; the one of 250 characters was stopped before
    // sending.
    EXPECT_EQ(Count("setoid"), 1);
    EXPECT_NE(j.find("logout"), std::string::npos);
    EXPECT_EQ(j.find("s3cr"), std::string::npos);
    EXPECT_EQ(j.find("5f3c9a21"), std::string::npos);
}

TEST_F(XmlTransport, LoginOutcomes) {
    ASSERT_GT(Start({}), 0);
    EXPECT_EQ(Init("wrong"), 527);
    EXPECT_EQ(bLoggedOn, 0u);

    // This login code is turned into the transport's own 531, while 0x12 below comes back
    // unchanged.
    ASSERT_GT(Start({"--fault", "loginrc=0x14000C"}), 0);
    EXPECT_EQ(Init(), 531);
    ASSERT_GT(Start({"--fault", "loginrc=0x12"}), 0);
    EXPECT_EQ(Init(), 0x12);

    // Three pending answers give three polls and six sleeps: 10000 + 5000 ms before the first,
    // then 5000 + 5000 ms before each of the other two. Since the list was last emptied in SetUp,
    // the exact match also shows that the three failed logins above did not sleep.
    ASSERT_GT(Start({"--fault", "pending=3"}), 0);
    EXPECT_EQ(Init(), 0);
    // 15 s before the first poll, 10 s before each later one.
    EXPECT_EQ(g_sleeps, (std::vector<uint32_t>{10000, 5000, 5000, 5000, 5000, 5000}));
    EXPECT_EQ(Count("GET /cgi/postlogin_rr sid=***"), 3);
}

// A certificate from an unknown issuer or for another name ends the connection with 520, while a
// name given only in the CN is accepted.
TEST_F(XmlTransport, CertificatesRefusedBeforeTheLogin) {
    struct Case {
        const char *what;
        std::string cert, key;
        int32_t expected;
    } cases[] = {
        {"self-signed", suite_.certs.selfCert(), suite_.certs.selfKey(), 520},
        {"another name", suite_.certs.otherCert(), suite_.certs.otherKey(), 520},
        {"CN only", suite_.certs.cnOnlyCert(), suite_.certs.cnOnlyKey(), 0},
    };
    for (const Case &c : cases) {
        ASSERT_GT(Start({}, c.cert, c.key), 0) << c.what;
        EXPECT_EQ(Init(), c.expected) << c.what;
        // Zero logins in the journal shows that a refused peer was never sent the user name or
        // password. Each case has its own journal, so the count does not add up over the loop.
        EXPECT_EQ(Count("login user="), c.expected == 0 ? 1 : 0) << c.what;
        xmlTcpUninit();
    }
}

// Each fault in the table makes the transport try the command three times before it reports the
// error. The stall test below shows the opposite case, where a command is sent once.
TEST_F(XmlTransport, ExchangeFaults) {
    struct Case {
        const char *fault;
        int32_t expected;
        int requests; // /cgi/bin requests the peer saw
    } cases[] = {
        {"status403", 564, 3},
        {"length8193", 562, 3},
        {"closebody", 521, 3},
        {"closeheader", 562, 3},
    };
    for (const Case &c : cases) {
        ASSERT_GT(Start({"--fault", c.fault}), 0) << c.fault;
        // The login must succeed with the fault switched on, so a failure further down belongs to
        // the command exchange.
        ASSERT_EQ(Init(), 0) << c.fault;
        char output[64];
        int32_t status = 0;
        EXPECT_EQ(xmlTcpObjectName(3, "getsysinfo", output, sizeof(output), &status), c.expected) << c.fault;
        EXPECT_EQ(Count("POST /cgi/bin"), c.requests) << c.fault << "\n" << Journal();
        xmlTcpUninit();
        EXPECT_NE(Journal().find("logout"), std::string::npos) << c.fault;
    }
    // A 404 without Content-Length: an empty success, status -1.
    ASSERT_GT(Start({"--fault", "nolength404"}), 0);
    ASSERT_EQ(Init(), 0);
    // Filled beforehand, so the empty result shows that the call cleared the buffer.
    char output[64] = "x";
    int32_t status = 0;
    EXPECT_EQ(xmlTcpObjectName(3, "getsysinfo", output, sizeof(output), &status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(legacytest::BufferText(output), "");
    // A chosen RC, with and without CMDOUTPUT, and the privilege RCs.
    ASSERT_GT(Start({"--command", "getled=0x5:LED FAIL", "--command-nooutput", "getsysinfo=0x7", "--command",
                     "clrsel=0x63:denied"}),
              0);
    // The previous session was not closed, and its emulator is gone. Init has to log in afresh all
    // the same.
    ASSERT_EQ(Init(), 0);
    // With output present, the controller's code goes into status and the call itself returns 0.
    EXPECT_EQ(xmlTcpObjectName(3, "getled", output, sizeof(output), &status), 0);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(legacytest::BufferText(output), "LED FAIL");
    // Without output there is nothing to hand over, so the controller's code 7 becomes the return
    // value.
    EXPECT_EQ(xmlTcpObjectName(3, "getsysinfo", output, sizeof(output), &status), 7);
    // This code counts as missing privilege and gives 531, even though the answer carries output.
    EXPECT_EQ(xmlTcpObjectName(3, "clrsel", output, sizeof(output), &status), 531);
    // "LED FAIL" needs 9 bytes with its NUL, so 4 are too few.
    char tiny[4];
    EXPECT_EQ(xmlTcpObjectName(3, "getled", tiny, sizeof(tiny), &status), 526);
}

// A peer that stalls within the header block or the body holds the command
// until the answer's deadline (on a steady clock 50 times as fast as the real
// one), once: the command went out whole and is not sent again. The logout
// after it goes over a new connection.
TEST_F(XmlTransport, StallsEndWithinTheTimeOuts) {
    for (const char *fault : {"stallheader", "stallbody"}) {
        ASSERT_GT(Start({"--fault", fault}), 0);
        ASSERT_EQ(Init(), 0);
        // Started only after the login, which therefore runs on the real clock.
        legacytest::FastClock::Start(50);
        OSCommonSetSteadyClockHook(legacytest::FastClock::Now);
        char output[64];
        int32_t status = 0;
        // Measured on the same fast clock that the transport's deadline uses, so both are in the
        // same milliseconds. The unsigned difference stays right if the counter wraps.
        const uint32_t started = OSCommonGetSteadyTickCount();
        const int32_t rc = xmlTcpObjectName(3, "getsysinfo", output, sizeof(output), &status);
        const uint32_t took = OSCommonGetSteadyTickCount() - started;
        EXPECT_EQ(rc, std::string(fault) == "stallheader" ? 562 : 521) << fault;
        EXPECT_GE(took, CSSL_ANSWER_DEADLINE_MS) << fault;
        // A second attempt would wait out a second deadline, so staying below twice the deadline
        // confirms a single one.
        EXPECT_LT(took, 2 * CSSL_ANSWER_DEADLINE_MS) << fault;
        xmlTcpUninit();
        OSCommonSetSteadyClockHook(nullptr);
        EXPECT_EQ(Count("POST /cgi/bin"), 1) << fault;
        const std::vector<int> logout = ConnectionsOf("GET /cgi/logout_rtoskel");
        ASSERT_EQ(logout.size(), 1u) << fault << "\n" << Journal();
        // Connection 1 carried the login and the stalled command. The logout must be on 2, because
        // a late answer could still arrive on the first.
        EXPECT_EQ(logout[0], 2) << fault << "\n" << Journal();
    }
}

// An answer the exchange does not read to its end (a 403 with a body, a 200
// without Content-Length, a 404 with a body, a status line read as 0), or one
// the controller sends twice, leaves bytes behind: the next exchange (an
// object read, which the faults spare) goes over a new connection and reads
// its own answer.
TEST_F(XmlTransport, UnreadAndDoubledAnswersGoWithTheirConnection) {
    struct Case {
        const char *fault;
        int32_t expected; // of the command
        int requests;     // its attempts
    } cases[] = {
        {"status403", 564, 3}, {"nolength200", 562, 3}, {"body404", 0, 1}, {"noreason200", 0, 1}, {"twice", 0, 1},
    };
    for (const Case &c : cases) {
        ASSERT_GT(Start({"--fault", c.fault, "--command", "getsysinfo=0x0:1 2 3 4 5 6 7 stale", "--object",
                         "4/3/0=10.1.2.3"}),
                  0)
            << c.fault;
        ASSERT_EQ(Init(), 0) << c.fault;
        char output[64];
        int32_t status = 0;
        EXPECT_EQ(xmlTcpObjectName(3, "getsysinfo", output, sizeof(output), &status), c.expected) << c.fault;
        char value[32] = "";
        EXPECT_EQ(xmlTcpObjectIdGet(3, 4, 3, 0, value, sizeof(value), &status), 0) << c.fault;
        EXPECT_EQ(legacytest::BufferText(value), "10.1.2.3") << c.fault;
        xmlTcpUninit();

        const std::vector<int> command = ConnectionsOf("bin getsysinfo");
        const std::vector<int> read = ConnectionsOf("bin getoid -G4 -O3");
        ASSERT_EQ(command.size(), static_cast<size_t>(c.requests)) << c.fault << "\n" << Journal();
        ASSERT_EQ(read.size(), 1u) << c.fault << "\n" << Journal();
        for (size_t i = 1; i < command.size(); ++i) {
            // A retry is no exception: each attempt must open the next connection, since the one
            // before may still hold unread bytes.
            EXPECT_EQ(command[i], command[i - 1] + 1) << c.fault << " attempt " << i;
        }
        // With three attempts on connections 1, 2 and 3, the object read belongs on 4; with a
        // single attempt on 1, it belongs on 2.
        EXPECT_EQ(read[0], command.back() + 1) << c.fault << "\n" << Journal();
    }
}

using legacytest::RandomBytes;

// The sizes lie on and around the 2048-byte block. A transfer ends with a block that is not full,
// so exact multiples need an extra empty one. The largest size makes 4096 full blocks and a last
// one of 7 bytes.
TEST_F(XmlTransport, FilesBothWays) {
    ASSERT_GT(Start({}), 0);
    ASSERT_EQ(Init(), 0);
    const std::string local = suite_.dir->Sub("c.pem");
    const std::string got = suite_.dir->Sub("got.pem");
    for (size_t size :
         {size_t{0}, size_t{1}, size_t{2047}, size_t{2048}, size_t{2049}, size_t{4096}, size_t{8 * 1024 * 1024 + 7}}) {
        // The size is also the seed, so a failing size can be repeated with the same bytes.
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        ASSERT_TRUE(qeltest::WriteFile(local, bytes));
        EXPECT_EQ(xmlTcpPutFile(3, local.c_str(), "sslcert"), 0) << size;
        EXPECT_EQ(qeltest::ReadFile(files_ + "/sslcert"), bytes) << size;
        EXPECT_EQ(xmlTcpGetFile(3, got.c_str(), "sslcert"), 0) << size;
        EXPECT_EQ(qeltest::ReadFile(got), bytes) << size;
    }
    const std::string j = Journal();
    // 4096 bytes: blocks 1 and 2 full, then the empty block 3.
    EXPECT_NE(j.find("tftp data 3 0\ntftp stored sslcert 4096"), std::string::npos);
    // An empty file still sends one block, number 1 with no data.
    EXPECT_NE(j.find("tftp data 1 0\ntftp stored sslcert 0"), std::string::npos);
}

TEST_F(XmlTransport, BrokenTransfers) {
    const std::string got = suite_.dir->Sub("got.pem");
    // 5000 bytes make two full blocks and a third of 904, so block 2 can be awaited, lost or
    // repeated in mid-file.
    const std::string served = RandomBytes(5000, 9);
    for (const char *fault : {"tftp-checksum", "tftp-error", "tftp-close"}) {
        ASSERT_GT(Start({"--fault", fault}), 0);
        // Written straight into the emulator's directory, so the download does not depend on an
        // upload that the fault might break.
        ASSERT_TRUE(qeltest::WriteFile(files_ + "/sslcert", served));
        ASSERT_EQ(Init(), 0) << fault;
        // The local file exists beforehand: a failed download must leave its old contents in place
        // and not a partial file.
        ASSERT_TRUE(qeltest::WriteFile(got, "kept bytes"));
        EXPECT_NE(xmlTcpGetFile(3, got.c_str(), "sslcert"), 0) << fault;
        EXPECT_EQ(qeltest::ReadFile(got), "kept bytes") << fault;
        xmlTcpUninit();
    }
    // An acknowledgement of the previous block makes the block go again.
    ASSERT_GT(Start({"--fault", "tftp-lagack"}), 0);
    ASSERT_EQ(Init(), 0);
    const std::string local = suite_.dir->Sub("img");
    ASSERT_TRUE(qeltest::WriteFile(local, served));
    EXPECT_EQ(xmlTcpPutFile(3, local.c_str(), "firmimg.wm1"), 0);
    EXPECT_EQ(qeltest::ReadFile(files_ + "/firmimg.wm1"), served);
    // Two full-size arrivals of block 2 prove the repeat, and the stored file above proves that
    // the repeat was not appended twice.
    EXPECT_EQ(Count("tftp data 2 2048"), 2);
    // A file that cannot be read.
    EXPECT_EQ(xmlTcpPutFile(3, suite_.dir->Sub("missing").c_str(), "x"), 538);
}

} // namespace
