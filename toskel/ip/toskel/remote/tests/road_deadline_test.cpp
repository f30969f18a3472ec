// The whole remote road, in the test's own process over the real transport,
// against peers that hold it up:
//  - a peer that trickles its side of the TLS handshake: each byte comes well
//    within the wait for the peer, but the connect and the handshake together
//    end at their deadline (30 s); the run tries once more after 2 s and ends
//    with the connection message, about 62 s in all;
//  - peers that take the handshake at once and then trickle an answer or stop
//    reading a request: the exchange ends at its bound (60 s for the send,
//    60 s from the request's last byte for the whole answer) with the road's
//    failure, and the cut connection is used no more.
// The clock runs 100 times as fast here and the pauses only move it on, so a
// run takes about a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "entry_harness.h"
#include "ostime_hook.h"
#include "qeltest/loopback.h"
#include "qeltest/trickle.h"
#include "sslsocket.h"
#include "tls_test_server.h"

// The version lines of the front end, which this program does not hold.
extern "C" int ToskelShowVersionInfo(void) {
    return 1;
}

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;
uint32_t g_slept = 0;

uint32_t FastTicks() {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
    return static_cast<uint32_t>(real * 100) + g_slept;
}

void CountedSleep(unsigned ms) {
    g_slept += ms;
}

// The fast clock, and a port that refuses the legacy probe that goes first
// (whatever else on the machine listens on the protocol's own port), for
// the time of one run.
class FastRoad {
public:
    FastRoad() {
        if (noLegacy_.Port() > 0) {
            setenv("TOSKEL_LEGACY_PORT", std::to_string(noLegacy_.Port()).c_str(), 1);
        }
        g_start = Clock::now();
        g_slept = 0;
        OSSetTickHook(FastTicks);
        OSSetSleepHook(CountedSleep);
    }
    ~FastRoad() {
        OSSetTickHook(nullptr);
        OSSetSleepHook(nullptr);
        unsetenv("TOSKEL_LEGACY_PORT");
    }
    FastRoad(const FastRoad &) = delete;
    FastRoad &operator=(const FastRoad &) = delete;
    bool ok() const { return noLegacy_.Port() > 0; }

    // The run and its length on the fast clock.
    EntryRun Run(const std::vector<std::string> &words, uint32_t *took) {
        const uint32_t started = FastTicks();
        EntryRun run = RunEntry(words);
        *took = FastTicks() - started;
        return run;
    }

private:
    qeltest::RefusedPort noLegacy_;
};

// A TLS record header that announces 16 KiB, then the record's body.
std::string SlowRecord() {
    return std::string("\x16\x03\x03\x40\x00", 5) + std::string(16384, '\0');
}

TEST(RemoteRoad, TricklingHandshakeEndsAtTheDeadlineAndIsTriedOnceMore) {
    // A byte every 40 ms: 4 s of the fast clock.  The peer gives up on a
    // connection after 10 s of real time, long after the client should have.
    qeltest::TricklingPeer peer(SlowRecord(), 40, 10000);
    ASSERT_GT(peer.Port(), 0);
    FastRoad road;
    ASSERT_TRUE(road.ok());
    uint32_t took = 0;
    const EntryRun run =
        road.Run({"-r", "127.0.0.1:" + std::to_string(peer.Port()), "-u", "root", "-p", "pw", "getsysinfo"}, &took);

    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, "ERROR: Unable to connect to QEL at specified IP address.\n");
    EXPECT_EQ(g_slept, 2000u) << "one pause before the second attempt";
    ASSERT_TRUE(peer.WaitForConnections(2, 20000));
    const auto connections = peer.Connections();
    ASSERT_EQ(connections.size(), 2u);
    for (const auto &c : connections) {
        EXPECT_TRUE(c.clientHungUp) << "the client gave up while the peer was still sending";
        EXPECT_GT(c.bytesSent, 5u) << "the peer did trickle";
    }
    // Two attempts of 30 s and the pause; each ends at the first byte after
    // its deadline (a byte comes every 4 s of this clock).
    EXPECT_GE(took, 62000u);
    EXPECT_LT(took, 62000u + 60000u);
}

// Waits for room to write on a connected socket last 10 ms of real time (a
// second of the fast clock), and those that run out are counted; every
// other wait is the real one.
int g_writeWaitsRunOut = 0;

bool Established(int descriptor) {
    struct tcp_info info {};
    socklen_t length = sizeof(info);
    return getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_ESTABLISHED;
}

int ShortWritabilityWaits(struct pollfd *fds, nfds_t count, int timeoutMs) {
    if (count == 1 && (fds[0].events & POLLOUT) != 0 && Established(fds[0].fd)) {
        const int ready = poll(fds, count, std::min(timeoutMs, 10));
        if (ready == 0) {
            ++g_writeWaitsRunOut;
        }
        return ready;
    }
    return poll(fds, count, timeoutMs);
}

// The test CA as the trust file and the short writability waits, for the
// time of the object.
struct TrustedPeers {
    TrustedPeers() {
        setenv("SSL_CERT_FILE", Certificates().caFile.c_str(), 1);
        SocketSetPollHook(ShortWritabilityWaits);
    }
    ~TrustedPeers() {
        SocketSetPollHook(nullptr);
        unsetenv("SSL_CERT_FILE");
    }
    TrustedPeers(const TrustedPeers &) = delete;
    TrustedPeers &operator=(const TrustedPeers &) = delete;
};

// A file of one whole upload chunk (49,152 bytes), removed at the end.
class UploadFile {
public:
    UploadFile() {
        char name[] = "/tmp/road-upload-XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor < 0) {
            return;
        }
        const std::string content(49152, 'k');
        const bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        close(descriptor);
        path_ = name;
        if (!written) {
            unlink(name);
            path_.clear();
        }
    }
    ~UploadFile() {
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    UploadFile(const UploadFile &) = delete;
    UploadFile &operator=(const UploadFile &) = delete;
    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

// After a quick handshake the peer trickles an answer (a byte every 40 ms,
// 4 s of the fast clock, each well within the wait for a byte) or stops
// reading a request larger than the connection can take in: the exchange
// ends at its bound with the road's failure.  The connection it cut is not
// used again: a session that holds an identifier logs out over a new
// connection, and when the peer takes no more connections the logout is
// given up without a word.  Before these bounds the answers were read to
// their end (hundreds of seconds) and the send waited for as long as the
// peer held the connection; before the connect in place no logout followed
// a cut.
TEST(RemoteRoad, ExchangeEndsAtItsBound) {
    if (Certificates().folder.empty()) {
        GTEST_SKIP() << "test certificates could not be made";
    }
    UploadFile upload;
    ASSERT_FALSE(upload.Path().empty());
    const std::string discover = HttpOk("<RC>0</RC><ENDPOINTTYPE>T</ENDPOINTTYPE><ENDPOINTVER>1</ENDPOINTVER>"
                                        "<PROTOCOLTYPE>P</PROTOCOLTYPE><PROTOCOLVER>2</PROTOCOLVER>");
    const std::string login = HttpOk("<RC>0</RC><SID>road-sid</SID>");
    const std::string logout = HttpOk("<RC>0</RC>");
    const std::string output = "<RC>0</RC><CMDRC>0</CMDRC><CMDOUTPUT>" + std::string(80, 'o') + "</CMDOUTPUT>";
    const std::string outputHead = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(output.size()) + "\r\n\r\n";
    struct Case {
        const char *what;
        std::vector<ServerStep> steps;
        std::vector<std::string> command;
        bool narrowWindow; // the peer's window is small: the send has to wait for room
        std::string output;
        size_t requests; // what the peer received
        bool logout;     // the last of them is the logout, on a connection of its own
        int handshakes;
    } cases[] = {
        {"discover answer trickled from its first byte",
         {{ServerStep::Trickle, "", discover, 40}},
         {"getsysinfo"},
         false,
         "ERROR: Unable to connect to QEL at specified IP address.\n",
         1,
         false, // no login, no logout
         1},
        {"command answer with its header at once and the body trickled",
         {{ServerStep::Reply, discover},
          {ServerStep::Reply, login},
          {ServerStep::Trickle, outputHead, output, 40},
          {ServerStep::Reply, logout}},
         {"getsysinfo"},
         false,
         "", // a failed pass-through command prints nothing
         4,
         true,
         2},
        {"command answer trickled, and the listener gone after it",
         {{ServerStep::Reply, discover},
          {ServerStep::Reply, login},
          {ServerStep::Trickle, outputHead, output, 40, true}},
         {"getsysinfo"},
         false,
         "", // the logout's failed connect prints nothing either
         3,
         false,
         1},
        {"pending-login poll answer trickled",
         {{ServerStep::Reply, discover},
          {ServerStep::Reply, HttpOk("<RC>0</RC><SID>road-sid</SID><STATE>0x140008</STATE>")},
          {ServerStep::Trickle, outputHead, output, 40},
          {ServerStep::Reply, logout}},
         {"getsysinfo"},
         false,
         ".ERROR: Unable to login to QEL using the specified address\n",
         4,
         true,
         2},
        {"upload request never read",
         {{ServerStep::Reply, discover}, {ServerStep::ReplyAndStopReading, login}, {ServerStep::Reply, logout}},
         {"krbkeytabupload", "-f", upload.Path()},
         true,
         "ERROR: Unable to transfer kerberos keytab to the QEL.\n",
         3,
         true,
         2},
    };
    TrustedPeers trusted;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestTlsServer server(Certificates().serverCert, Certificates().serverKey, c.narrowWindow);
        ASSERT_TRUE(server.ok());
        for (const ServerStep &step : c.steps) {
            server.Add(step);
        }
        g_writeWaitsRunOut = 0;
        uint32_t took = 0;
        EntryRun run;
        {
            FastRoad road;
            ASSERT_TRUE(road.ok());
            std::vector<std::string> words = {"-r", "127.0.0.1:" + std::to_string(server.port()), "-u", "root", "-p",
                                              "pw"};
            words.insert(words.end(), c.command.begin(), c.command.end());
            run = road.Run(words, &took);
        }
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.output, c.output);
        // The bound and the exchanges before it, the first byte after it
        // (4 s of this clock), and a generous margin for a loaded machine.
        EXPECT_GE(took, 60000u);
        EXPECT_LT(took, 60000u + 60000u);
        const std::vector<std::string> requests = server.Requests();
        const std::vector<int> connections = server.RequestConnections();
        ASSERT_EQ(requests.size(), c.requests);
        EXPECT_EQ(server.Handshakes(), c.handshakes);
        for (size_t i = 0; i + 1 < requests.size(); ++i) {
            EXPECT_EQ(connections[i], 1) << "request " << i << " before the cut";
        }
        const std::string &last = requests.back();
        EXPECT_EQ(last.rfind("GET /cgi-bin/logout HTTP/1.1\r\n", 0) == 0, c.logout) << last;
        if (c.logout) {
            EXPECT_NE(last.find("Cookie: sid=road-sid; path=/cgi-bin/\r\n"), std::string::npos) << last;
            EXPECT_EQ(connections.back(), 2) << "the logout went over a new connection";
        }
        if (c.narrowWindow) {
            EXPECT_GT(g_writeWaitsRunOut, 0) << "the request did wait for room to write";
        }
    }
}

} // namespace
