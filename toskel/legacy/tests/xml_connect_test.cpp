// The XML transport's connection to the controller, in the test's process
// against peers of the test's own on loopback: a peer that trickles its side
// of the TLS handshake is given up at the deadline of the connect and the
// handshake together, and the progress line of the login is shown on a
// terminal only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/time.h>

#include "libqel_transport.h"
#include "os_common_hook.h"
#include "os_common_svc.h"
#include "qeltest/process.h"
#include "qeltest/trickle.h"
#include "xmltcp.h"

using namespace qellegacy;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;

// The time of day from the test's start on, 100 times as fast as the real one.
void FastTimeOfDay(struct timeval *now) {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
    const long long fast = 1700000000000LL + real * 100;
    now->tv_sec = static_cast<time_t>(fast / 1000);
    now->tv_usec = static_cast<suseconds_t>((fast % 1000) * 1000);
}

class XmlConnect : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the library's start-up does: a peer that closes must not end
        // the process.
        libqelOsInit();
    }
    void TearDown() override {
        OSCommonSetTimeOfDayHook(nullptr);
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
    g_start = Clock::now();
    OSCommonSetTimeOfDayHook(FastTimeOfDay);
    const uint32_t started = OSCommonGetTickCount();
    EXPECT_EQ(Init(peer.Port()), 520);
    const uint32_t took = OSCommonGetTickCount() - started;
    OSCommonSetTimeOfDayHook(nullptr);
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

} // namespace
