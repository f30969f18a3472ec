// TCP client socket: connect wait, connect failures, reads and writes against
// a listener the test makes on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "buffer_text.h"
#include "os_common_hook.h"
#include "sslsocket.h"

namespace {

TEST(CSocketConnectWait, WholeSecondsAboveOneSecond) {
    struct WaitCase {
        uint32_t timeoutMs, waitMs;
    };
    // Above 1000 ms the fraction of a second is dropped, so 2999 gives 2000 and 1500 gives 1000.
    // From 1000 down the value is kept, so 999 isn't cut to zero.
    for (const WaitCase &c : {WaitCase{1500, 1000}, WaitCase{3000, 3000}, WaitCase{2999, 2000}, WaitCase{1000, 1000},
                              WaitCase{999, 999}, WaitCase{0, 0}}) {
        EXPECT_EQ(CSocket::ConnectWaitMs(c.timeoutMs), c.waitMs) << c.timeoutMs;
    }
}

// A listening socket on 127.0.0.1 with a free port.
class Listener {
public:
    // The address starts zeroed, so bind gets port 0 and the system picks a free one, which
    // getsockname reads back. The chain stops at the first call that fails, and port then stays 0.
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in sin = {};
        sin.sin_family = AF_INET;
        sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(sin);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&sin), sizeof(sin)) != 0 || listen(fd, 4) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&sin), &len) != 0) {
            ADD_FAILURE() << "cannot listen: " << std::strerror(errno);
            return;
        }
        port = ntohs(sin.sin_port);
    }
    ~Listener() {
        if (peer >= 0) {
            close(peer);
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    // Blocks until a connection is waiting, so call it after the client's Connect. That order
    // works in one thread because the kernel completes the connection from the listen queue. Call
    // ClosePeer before accepting again, as peer is overwritten.
    void Accept() { peer = accept(fd, nullptr, nullptr); }
    void ClosePeer() {
        close(peer);
        // Keeps the destructor from closing the same descriptor number twice.
        peer = -1;
    }
    int fd = -1;
    int peer = -1;
    uint16_t port = 0;
};

// Milliseconds the code under test asked to sleep. With the hook in place the pauses are added up
// here and take no real time.
uint32_t g_slept = 0;
void CountSleep(uint32_t ms) {
    g_slept += ms;
}

class CSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_slept = 0;
        OSCommonSetSleepHook(CountSleep);
    }
    // The hook is global, so it is taken out again for the tests that follow.
    void TearDown() override { OSCommonSetSleepHook(nullptr); }
};

TEST_F(CSocketTest, NewSocketIsClosedOnPort5869) {
    CSocket s;
    EXPECT_EQ(s.IsConnected(), 0);
    EXPECT_EQ(s.GetPort(), 5869u);
    char buf[4];
    EXPECT_EQ(s.Read(buf, sizeof(buf), 100), CSOCKET_READ_ERROR);
    EXPECT_EQ(s.Write("x", 1), CSOCKET_WRITE_ERROR);
    EXPECT_EQ(s.Close(), 0);
}

TEST_F(CSocketTest, ConnectFailuresLeaveTheSocketClosed) {
    uint16_t deadPort;
    {
        Listener gone; // bound and closed again: nothing listens on its port
        deadPort = gone.port;
    }
    CSocket s;
    EXPECT_EQ(s.Connect("127.0.0.1", deadPort, 1000), -1);
    EXPECT_EQ(s.IsConnected(), 0);
    EXPECT_EQ(s.Connect(nullptr, 5869, 1000), -1);
    // 70000 doesn't fit in 16 bits. Cut down it would become port 4464, so it must be refused
    // instead.
    EXPECT_EQ(s.Connect("127.0.0.1", 70000, 1000), -1);
    EXPECT_EQ(s.IsConnected(), 0);
}

TEST_F(CSocketTest, ConnectWriteReadClose) {
    Listener l;
    CSocket s;
    ASSERT_EQ(s.Connect("127.0.0.1", l.port, 1000), 0);
    EXPECT_EQ(s.IsConnected(), 1);
    EXPECT_EQ(s.GetPort(), l.port);
    l.Accept();
    ASSERT_GE(l.peer, 0);

    const unsigned char request[5] = {3, 5, 0xC2, 0x23, 5};
    EXPECT_EQ(s.Write(request, sizeof(request)), 5);
    unsigned char got[8] = {};
    ASSERT_EQ(recv(l.peer, got, sizeof(got), 0), 5);
    EXPECT_EQ(std::memcmp(got, request, 5), 0);

    ASSERT_EQ(send(l.peer, "hello", 5, 0), 5);
    char buf[64] = {};
    // The read returns the five bytes that have arrived and doesn't wait for the buffer to fill.
    EXPECT_EQ(s.Read(buf, sizeof(buf), 5000), 5);
    EXPECT_EQ(legacytest::BufferText(buf), "hello");

    // a read never goes past the asked length
    ASSERT_EQ(send(l.peer, "abcdef", 6, 0), 6);
    char small[3] = {};
    // The other four bytes stay unread, and Close must still succeed with them pending.
    EXPECT_EQ(s.Read(small, 2, 5000), 2);
    EXPECT_EQ(std::string(small, 2), "ab");

    EXPECT_EQ(s.Close(), 0);
    EXPECT_EQ(s.IsConnected(), 0);
    EXPECT_EQ(s.Read(buf, sizeof(buf), 100), CSOCKET_READ_ERROR);
    EXPECT_EQ(g_slept, 0u);
}

TEST_F(CSocketTest, ReadOfClosedConnectionPausesUntilTimeOut) {
    Listener l;
    CSocket s;
    ASSERT_EQ(s.Connect("127.0.0.1", l.port, 1000), 0);
    l.Accept();
    l.ClosePeer();
    char buf[16];
    // The end of the stream is reported as a time-out, not as a read error. After five pauses the
    // count equals 5000, which isn't yet more than the limit, so a sixth follows.
    EXPECT_EQ(s.Read(buf, sizeof(buf), 5000), CSOCKET_READ_TIMEOUT);
    // six pauses of one second: the count must exceed the time-out
    EXPECT_EQ(g_slept, 6000u);
}

TEST_F(CSocketTest, SilentPeerEndsTheReadAtTheTimeOut) {
    Listener l;
    CSocket s;
    ASSERT_EQ(s.Connect("127.0.0.1", l.port, 1000), 0);
    l.Accept();
    char buf[16];
    // These 300 ms are a real wait for data: nothing goes through the sleep hook, and the
    // connection stays open afterwards.
    EXPECT_EQ(s.Read(buf, sizeof(buf), 300), CSOCKET_READ_TIMEOUT);
    EXPECT_EQ(g_slept, 0u);
    EXPECT_EQ(s.IsConnected(), 1);
}

TEST_F(CSocketTest, BadReadArguments) {
    Listener l;
    CSocket s;
    // The socket is connected first, so the errors below come from the arguments and not from a
    // closed socket.
    ASSERT_EQ(s.Connect("127.0.0.1", l.port, 1000), 0);
    char buf[4];
    EXPECT_EQ(s.Read(nullptr, 4, 100), CSOCKET_READ_ERROR);
    EXPECT_EQ(s.Read(buf, 0, 100), CSOCKET_READ_ERROR);
    EXPECT_EQ(s.Write(nullptr, 4), CSOCKET_WRITE_ERROR);
}

} // namespace
