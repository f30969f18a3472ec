// The XML transport's connection to the controller, in the test's process
// against peers of the test's own on loopback: a peer that trickles its side
// of the TLS handshake is given up at the deadline of the connect and the
// handshake together, the progress line of the login is shown on a terminal
// only, and an exchange whose answer the peer trickles, or whose request it
// stops reading, ends at the bounds of each attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <vector>

#include "answer_peer.h"
#include "fast_clock.h"
#include "libqel_transport.h"
#include "os_common_hook.h"
#include "os_common_svc.h"
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "qeltest/trickle.h"
#include "sslsocket.h"
#include "suite_certs.h"
#include "xmltcp.h"

using namespace qellegacy;

namespace {

using Clock = std::chrono::steady_clock;

class XmlConnect : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the library's start-up does: a peer that closes must not end
        // the process.
        libqelOsInit();
    }
    void TearDown() override {
        OSCommonSetSteadyClockHook(nullptr);
        xmlTcpUninit();
        libqelOutputEnable = 1;
    }
    // What xmlTcpInit writes to standard output, which is a file or a
    // pseudo-terminal.
    static std::string InitOutput(int port, bool terminal) {
        int32_t rc = -1;
        const std::string out = qeltest::CaptureOutput([&] { rc = Init(port); }, terminal);
        EXPECT_EQ(rc, 520) << "the peer closes at once";
        return out;
    }
    static int32_t Init(int port) {
        TIRN_TRANSPORT_INFO info = {};
        info.u32SessionKind = 3;
        info.u32TransportType = TIRN_TRANSPORT_TYPE_XML;
        std::snprintf(info.host, sizeof(info.host), "127.0.0.1");
        std::snprintf(info.user, sizeof(info.user), "admin");
        std::snprintf(info.password, sizeof(info.password), "pw");
        info.i32Port = port;
        EXPECT_EQ(xmlTcpSetSessionInfo(&info), 0);
        return xmlTcpInit();
    }
};

TEST_F(XmlConnect, TricklingHandshakeEndsAtTheDeadline) {
    libqelOutputEnable = 0;
    // A TLS record header that announces 16 KiB, then its body, a byte every
    // 40 ms (4 s of the fast clock); the peer gives up after 10 s of real
    // time, long after the client should have.
    qeltest::TricklingPeer peer(std::string("\x16\x03\x03\x40\x00", 5) + std::string(16384, '\0'), 40, 10000);
    ASSERT_GT(peer.Port(), 0);
    legacytest::FastClock::Start(100);
    OSCommonSetSteadyClockHook(legacytest::FastClock::Now);
    const uint32_t started = OSCommonGetSteadyTickCount();
    EXPECT_EQ(Init(peer.Port()), 520);
    const uint32_t took = OSCommonGetSteadyTickCount() - started;
    OSCommonSetSteadyClockHook(nullptr);
    ASSERT_TRUE(peer.WaitForConnections(1, 20000));
    const auto connections = peer.Connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_TRUE(connections[0].clientHungUp) << "the client gave up while the peer was still sending";
    EXPECT_GT(connections[0].bytesSent, 5u) << "the peer did trickle";
    EXPECT_GE(took, 30000u);
    EXPECT_LT(took, 30000u + 30000u);
}

// "User authentication in progress. Please wait..." and its wipe (CR, 73
// blanks, CR) are shown on a terminal; into a file or a pipe neither.
TEST_F(XmlConnect, ProgressLineOnATerminalOnly) {
    qeltest::TricklingPeer closesAtOnce("", 0, 0);
    ASSERT_GT(closesAtOnce.Port(), 0);
    EXPECT_EQ(InitOutput(closesAtOnce.Port(), true),
              "User authentication in progress. Please wait...\r" + std::string(73, ' ') + "\r");
    EXPECT_EQ(InitOutput(closesAtOnce.Port(), false), "");
    libqelOutputEnable = 0;
    EXPECT_EQ(InitOutput(closesAtOnce.Port(), true), "") << "progress output switched off";
}

// The TLS library's socket BIO, bound in place of the library's own.
bio_st *(*g_socketBio)(int descriptor, int closeFlag) = nullptr;

// The library's socket BIO over a descriptor whose send buffer is made the
// smallest the system allows: with the peer's receive buffer as small, a few
// kilobytes fill both once the peer stops reading.
bio_st *SmallSendBufferBio(int descriptor, int closeFlag) {
    const int smallest = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof(smallest));
    return g_socketBio(descriptor, closeFlag);
}

void *OpenLibrary(const char *name, int flags) {
    return dlopen(name, flags);
}

void *BindSymbol(void *handle, const char *name) {
    void *address = dlsym(handle, name);
    if (address != nullptr && std::strcmp(name, "BIO_new_socket") == 0) {
        g_socketBio = reinterpret_cast<bio_st *(*)(int, int)>(address);
        return reinterpret_cast<void *>(&SmallSendBufferBio);
    }
    return address;
}

using legacytest::Answer;
using legacytest::AnswerPeer;
using legacytest::Away;

// The exchange over sslSocket against the test's TLS peer, on a steady clock
// 50 times as fast as the real one: the peer's trickled bytes come 5 ms apart
// (a quarter of a second of that clock, well within the waits of a byte).
class XmlExchange : public ::testing::Test {
protected:
    static constexpr int kPauseMs = 5;
    static constexpr int kPeerLimitMs = 20000;
    // Beyond its bound an attempt may take a wait's last slice and a new
    // connection.
    static constexpr uint32_t kSlackMs = 30000;

    static void SetUpTestSuite() {
        // As the library's start-up does: a peer that closes must not end
        // the process.
        libqelOsInit();
        suite_.Make("xmlx", "127.0.0.1");
    }
    static void TearDownTestSuite() { suite_.Drop(); }
    void SetUp() override {
        ASSERT_TRUE(suite_.ready) << "no test certificates: " << suite_.error;
        setenv("SSL_CERT_FILE", suite_.certs.ca().c_str(), 1);
        SetSSLLoaderHooks(OpenLibrary, BindSymbol);
        ASSERT_EQ(LoadSSLLibrary(), 1);
        legacytest::FastClock::Start(50);
        OSCommonSetSteadyClockHook(legacytest::FastClock::Now);
    }
    void TearDown() override {
        sslSocket.Close();
        OSCommonSetSteadyClockHook(nullptr);
        OSCommonSetTimeOfDayHook(nullptr);
        UnloadSSLLibrary();
        SetSSLLoaderHooks(nullptr, nullptr);
        unsetenv("SSL_CERT_FILE");
    }
    // The body of every answer: an RC and more bytes than the peer trickles
    // within a bound.
    static std::string Body() { return "<RC>0x0</RC><CMDOUTPUT>ok</CMDOUTPUT>" + std::string(1000, ' '); }
    // One exchange of up to three attempts: its result, the answer's body,
    // and how long it took by the transport's clock.
    static int32_t Exchange(const std::string &request, std::string *answer, uint32_t *took) {
        std::vector<char> response(XMLTCP_RESPONSE_SIZE + 1, '\0');
        int32_t length = XMLTCP_RESPONSE_SIZE;
        const uint32_t started = OSCommonGetSteadyTickCount();
        const int32_t rc = xmlTcpSendMessage(3, "POST", "/cgi/bin", "5eed", request.data(),
                                             static_cast<int32_t>(request.size()), response.data(), &length);
        *took = OSCommonGetSteadyTickCount() - started;
        answer->assign(response.data(), rc == 0 ? static_cast<size_t>(length) : 0);
        return rc;
    }

    static inline legacytest::SuiteCerts suite_;
};

// An attempt ends at its own bound with the failure of its kind. An answer
// cut at the answer's deadline ends the exchange: the request went out whole
// and is not sent again. A request the peer stops reading is tried three
// times, each attempt over a connection of its own. Either way the next
// exchange (a logout, say) reads a whole answer of its own over a new
// connection.
TEST_F(XmlExchange, EveryAttemptEndsAtItsBound) {
    struct Case {
        const char *what;
        Answer answer;
        int32_t expected;
        uint32_t bound;
        int attempts;
    } cases[] = {
        {"header block trickled", Answer::kTrickleHeader, 562, CSSL_ANSWER_DEADLINE_MS, 1},
        {"body trickled", Answer::kTrickleBody, 521, CSSL_ANSWER_DEADLINE_MS, 1},
        {"request not read", Answer::kStopReading, 522, CSSL_SEND_DEADLINE_MS, 3},
    };
    // Three times what the kernel takes of a request the peer does not read
    // (about 5 KB with both buffers at their smallest), within the largest
    // request the socket sends.
    const std::string request(15000, 'r');
    for (const Case &c : cases) {
        const uint32_t attempts = static_cast<uint32_t>(c.attempts);
        AnswerPeer peer(suite_.certs.serverCert(), suite_.certs.serverKey(),
                        std::vector<Answer>(static_cast<size_t>(c.attempts), c.answer), Answer::kAtOnce, Body(),
                        kPauseMs, kPeerLimitMs);
        ASSERT_GT(peer.Port(), 0) << c.what;
        ASSERT_EQ(sslSocket.Connect("127.0.0.1", static_cast<uint32_t>(peer.Port()), XMLTCP_CONNECT_TIMEOUT_MS), 0)
            << c.what;
        std::string answer;
        uint32_t took = 0;
        EXPECT_EQ(Exchange(request, &answer, &took), c.expected) << c.what;
        EXPECT_GE(took, attempts * c.bound) << c.what;
        EXPECT_LT(took, attempts * (c.bound + kSlackMs)) << c.what;

        EXPECT_EQ(Exchange(request, &answer, &took), 0) << c.what;
        EXPECT_EQ(answer, Body()) << c.what;
        EXPECT_LT(took, kSlackMs) << c.what;

        const size_t requests = static_cast<size_t>(c.attempts) + 1;
        ASSERT_TRUE(peer.WaitForAnswers(requests, 20000)) << c.what;
        const std::vector<AnswerPeer::Served> served = peer.Answers();
        ASSERT_EQ(served.size(), requests) << c.what;
        for (size_t i = 0; i < served.size(); ++i) {
            const bool cut = i + 1 < requests;
            const bool read = !cut || c.answer != Answer::kStopReading;
            EXPECT_EQ(served[i].connection, static_cast<int>(i) + 1) << c.what << " " << i;
            EXPECT_EQ(served[i].requestLine, read ? "POST /cgi/bin HTTP/1.1" : "") << c.what << " " << i;
            EXPECT_EQ(served[i].bodyLength, read ? request.size() : 0u) << c.what << " " << i;
            EXPECT_EQ(served[i].clientHungUp, cut && read) << c.what << " " << i;
        }
        sslSocket.Close();
    }
}

// An answer held back is waited for until the answer's deadline, with no
// shorter limit on the silence: within it, the one request is answered over
// its connection; past it, the exchange fails with the cut header block and
// the request is not sent again. The next exchange goes over the connection
// of the last answer read whole, or over a new one after the cut; the record
// of the cut goes with the next request written, so a next exchange whose
// answers are closed within the header block has its three attempts.
TEST_F(XmlExchange, HeldAnswerWaitedForUntilTheDeadline) {
    struct Case {
        const char *what;
        int holdMs; // of real time: 50 times as long by the transport's clock
        bool cut;
        Answer next;          // the answers of the next exchange
        int32_t nextExpected; // its result
        size_t nextRequests;  // and its attempts
    } cases[] = {
        {"held 25 s", 500, false, Answer::kAtOnce, 0, 1},
        {"held past the deadline", 3000, true, Answer::kAtOnce, 0, 1},
        {"held past the deadline, then closed within the header block", 3000, true, Answer::kCloseInHeader, 562, 3},
    };
    const std::string request(100, 'r');
    for (const Case &c : cases) {
        std::vector<Answer> script = {Answer::kHold};
        script.insert(script.end(), c.nextRequests, c.next);
        AnswerPeer peer(suite_.certs.serverCert(), suite_.certs.serverKey(), script, Answer::kAtOnce, Body(), c.holdMs,
                        kPeerLimitMs);
        ASSERT_GT(peer.Port(), 0) << c.what;
        ASSERT_EQ(sslSocket.Connect("127.0.0.1", static_cast<uint32_t>(peer.Port()), XMLTCP_CONNECT_TIMEOUT_MS), 0)
            << c.what;
        std::string answer;
        uint32_t took = 0;
        EXPECT_EQ(Exchange(request, &answer, &took), c.cut ? 562 : 0) << c.what;
        if (c.cut) {
            EXPECT_EQ(answer, "") << c.what;
            EXPECT_GE(took, CSSL_ANSWER_DEADLINE_MS) << c.what;
            EXPECT_LT(took, CSSL_ANSWER_DEADLINE_MS + kSlackMs) << c.what;
        } else {
            EXPECT_EQ(answer, Body()) << c.what;
            EXPECT_GE(took, static_cast<uint32_t>(c.holdMs) * 50 * 4 / 5) << c.what;
            EXPECT_LT(took, CSSL_ANSWER_DEADLINE_MS) << c.what;
        }
        EXPECT_EQ(Exchange(request, &answer, &took), c.nextExpected) << c.what;
        EXPECT_EQ(answer, c.nextExpected == 0 ? Body() : "") << c.what;

        ASSERT_TRUE(peer.WaitForAnswers(1 + c.nextRequests, 20000)) << c.what;
        const std::vector<AnswerPeer::Served> served = peer.Answers();
        ASSERT_EQ(served.size(), 1 + c.nextRequests) << c.what;
        EXPECT_EQ(served[0].connection, 1) << c.what;
        EXPECT_EQ(served[0].clientHungUp, c.cut) << c.what;
        for (size_t i = 1; i < served.size(); ++i) {
            EXPECT_EQ(served[i].connection, static_cast<int>(c.cut ? i + 1 : i)) << c.what << " " << i;
            EXPECT_EQ(served[i].requestLine, "POST /cgi/bin HTTP/1.1") << c.what << " " << i;
        }
        sslSocket.Close();
    }
}

// An answer that says "Connection: close" ends its connection at once: the
// next exchange goes over a new one without waiting for the controller to
// close (here 3 s later, reading nothing more meanwhile), one request.
TEST_F(XmlExchange, AnAnswerThatSaysCloseEndsItsConnection) {
    const int delayMs = 3000;
    AnswerPeer peer(suite_.certs.serverCert(), suite_.certs.serverKey(), {Answer::kCloseLater}, Answer::kAtOnce, Body(),
                    delayMs, kPeerLimitMs);
    ASSERT_GT(peer.Port(), 0);
    ASSERT_EQ(sslSocket.Connect("127.0.0.1", static_cast<uint32_t>(peer.Port()), XMLTCP_CONNECT_TIMEOUT_MS), 0);
    const std::string request(100, 'r');
    std::string answer;
    uint32_t took = 0;
    EXPECT_EQ(Exchange(request, &answer, &took), 0);
    EXPECT_EQ(answer, Body());
    const Clock::time_point started = Clock::now();
    EXPECT_EQ(Exchange(request, &answer, &took), 0);
    EXPECT_EQ(answer, Body());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count(), delayMs / 3);

    ASSERT_TRUE(peer.WaitForAnswers(2, 20000));
    const std::vector<AnswerPeer::Served> served = peer.Answers();
    ASSERT_EQ(served.size(), 2u);
    EXPECT_EQ(served[0].connection, 1);
    EXPECT_EQ(served[1].connection, 2);
    EXPECT_EQ(served[1].requestLine, "POST /cgi/bin HTTP/1.1");
}

// The time of day, stepped back (as an NTP step does) or far forward while an
// answer is awaited, neither cuts the wait nor sends the request again: the
// socket's bounds run on the steady clock, here the real one.
struct timeval g_step = {};
std::chrono::steady_clock::time_point g_stepAt;

void SteppedTimeOfDay(struct timeval *now) {
    gettimeofday(now, nullptr);
    if (std::chrono::steady_clock::now() >= g_stepAt) {
        timeradd(now, &g_step, now);
    }
}

TEST_F(XmlExchange, AClockStepNeitherCutsNorLengthensTheWait) {
    OSCommonSetSteadyClockHook(nullptr);
    struct Case {
        const char *what;
        struct timeval step;
    } cases[] = {
        {"back 2 s", {-2, 0}},
        {"forward 120 s", {120, 0}},
    };
    const std::string request(100, 'r');
    for (const Case &c : cases) {
        AnswerPeer peer(suite_.certs.serverCert(), suite_.certs.serverKey(), {Answer::kHold}, Answer::kAtOnce, Body(),
                        1000, kPeerLimitMs);
        ASSERT_GT(peer.Port(), 0) << c.what;
        ASSERT_EQ(sslSocket.Connect("127.0.0.1", static_cast<uint32_t>(peer.Port()), XMLTCP_CONNECT_TIMEOUT_MS), 0)
            << c.what;
        g_step = c.step;
        g_stepAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        OSCommonSetTimeOfDayHook(SteppedTimeOfDay);
        std::string answer;
        uint32_t took = 0;
        const int32_t rc = Exchange(request, &answer, &took);
        OSCommonSetTimeOfDayHook(nullptr);
        EXPECT_EQ(rc, 0) << c.what;
        EXPECT_EQ(answer, Body()) << c.what;
        EXPECT_GE(took, 800u) << c.what;
        EXPECT_LT(took, CSSL_ANSWER_DEADLINE_MS) << c.what;

        ASSERT_TRUE(peer.WaitForAnswers(1, 20000)) << c.what;
        const std::vector<AnswerPeer::Served> served = peer.Answers();
        ASSERT_EQ(served.size(), 1u) << c.what;
        EXPECT_EQ(served[0].connection, 1) << c.what;
        EXPECT_FALSE(served[0].clientHungUp) << c.what;
        sslSocket.Close();
    }
}

// The pauses of the legacy engine's sleep while a row runs: each is
// recorded and moves the transport's clock on by its length without
// sleeping; at the chosen pauses the peer comes back.
struct PauseLog {
    static inline std::vector<uint32_t> pauses;
    static inline std::vector<size_t> backAt;
    static inline AnswerPeer *peer = nullptr;
    static void Sleep(uint32_t ms) {
        const size_t index = pauses.size();
        pauses.push_back(ms);
        legacytest::FastClock::Advance(ms);
        if (peer != nullptr && std::find(backAt.begin(), backAt.end(), index) != backAt.end()) {
            peer->ComeBack();
        }
    }
};

// A connection lost while the controller takes no connections (its web
// server restarting or hung) is made again at the start of a later attempt,
// after a pause since the last failed connect (1 s, 2 s, 4 s, then 8 s), and
// again after each failure, within 30 s of the first failed connect and for
// at most six failed connects; then the controller is given up and later
// attempts end at once. A request that went out whole and whose connection
// could not be made again is not sent again (522). A connect that succeeds
// ends the run, so the next loss starts with a pause of 1 s again. The rows
// run on the real clock's speed, moved on by each pause.
TEST_F(XmlExchange, AttemptWithoutAConnectionConnectsFirst) {
    struct Case {
        const char *what;
        std::vector<Answer> script; // of the first requests; every later one is answered at once
        Away away;
        std::vector<size_t> backAt;            // the pauses (from 0) at which the peer comes back
        std::vector<int32_t> results;          // of each exchange; the last one is the logout
        std::vector<uint32_t> pauses;          // expected, in order
        std::vector<int> connections;          // of each request the peer read
        int silent;                            // connections taken away and never handshaken
        uint32_t secondTookMin, secondTookMax; // of the second step, by the transport's clock
    } cases[] = {
        {"back at the second pause",
         {Answer::kNotFoundThenAway},
         Away::kRefuse,
         {1},
         {0, 0, 0},
         {1000, 2000},
         {1, 2, 2},
         0,
         3000,
         4000},
        {"away for good",
         {Answer::kNotFoundThenAway},
         Away::kRefuse,
         {},
         {0, 522, 522},
         {1000, 2000, 4000, 8000, 8000},
         {1},
         0,
         23000,
         24000},
        // connects at about 0 (the one at the loss), 6, 13 and 22 s; the next
        // would start after the window
        {"taking connections and never handshaking",
         {Answer::kNotFoundThenAway},
         Away::kSilentHandshake,
         {},
         {0, 522, 522},
         {1000, 2000, 4000},
         {1},
         4,
         20000,
         24000},
        {"back, then away again",
         {Answer::kNotFoundThenAway, Answer::kNotFoundThenAway},
         Away::kRefuse,
         {0, 1},
         {0, 0, 0},
         {1000, 1000},
         {1, 2, 3},
         0,
         1000,
         2000},
        {"closed within the header block, the reconnect refused",
         {Answer::kCloseInHeaderThenAway},
         Away::kRefuse,
         {1},
         {522, 0},
         {1000, 2000},
         {1, 2},
         0,
         3000,
         4000},
    };
    const std::string request(100, 'r');
    for (const Case &c : cases) {
        AnswerPeer peer(suite_.certs.serverCert(), suite_.certs.serverKey(), c.script, Answer::kAtOnce, Body(), 0,
                        kPeerLimitMs, c.away);
        ASSERT_GT(peer.Port(), 0) << c.what;
        ASSERT_EQ(sslSocket.Connect("127.0.0.1", static_cast<uint32_t>(peer.Port()), XMLTCP_CONNECT_TIMEOUT_MS), 0)
            << c.what;
        legacytest::FastClock::Start(1);
        PauseLog::pauses.clear();
        PauseLog::backAt = c.backAt;
        PauseLog::peer = &peer;
        OSCommonSetSleepHook(PauseLog::Sleep);
        std::vector<int32_t> results;
        std::vector<uint32_t> took; // of each step, by the transport's clock
        for (size_t i = 0; i < c.results.size(); ++i) {
            std::string answer;
            const uint32_t started = OSCommonGetSteadyTickCount();
            if (i + 1 < c.results.size()) {
                uint32_t unused = 0;
                results.push_back(Exchange(request, &answer, &unused));
            } else {
                results.push_back(xmlTcpLogout(3, "5eed"));
            }
            took.push_back(OSCommonGetSteadyTickCount() - started);
        }
        OSCommonSetSleepHook(nullptr);
        PauseLog::peer = nullptr;

        EXPECT_EQ(results, c.results) << c.what;
        ASSERT_EQ(PauseLog::pauses.size(), c.pauses.size()) << c.what;
        for (size_t i = 0; i < c.pauses.size(); ++i) {
            EXPECT_LE(PauseLog::pauses[i], c.pauses[i]) << c.what << " pause " << i;
            EXPECT_GE(PauseLog::pauses[i] + 100, c.pauses[i]) << c.what << " pause " << i;
        }
        EXPECT_GE(took[1], c.secondTookMin) << c.what;
        EXPECT_LT(took[1], c.secondTookMax) << c.what;
        if (c.results.back() != 0) {
            EXPECT_LT(took.back(), 1000u) << c.what << ": given up, the logout ends at once";
        }
        EXPECT_EQ(peer.SilentConnections(), c.silent) << c.what;
        ASSERT_TRUE(peer.WaitForAnswers(c.connections.size(), 20000)) << c.what;
        const std::vector<AnswerPeer::Served> served = peer.Answers();
        std::vector<int> connections;
        for (const AnswerPeer::Served &one : served) {
            connections.push_back(one.connection);
        }
        EXPECT_EQ(connections, c.connections) << c.what;
        if (c.results.back() == 0) {
            EXPECT_EQ(served.back().requestLine, "GET /cgi/logout_rtoskel HTTP/1.1") << c.what;
        }
        sslSocket.Close();
    }
}

} // namespace
