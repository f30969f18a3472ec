// Reply frames over a real connection: a reply that arrives in pieces is read
// whole, data that do not fit the caller's buffer are refused, the message id
// is checked, the session type picks the port. A small in-process peer on
// 127.0.0.1 and a free port plays the controller; the transport is pointed at
// it with TOSKEL_LEGACY_PORT or TOSKEL_LEGACY_OTHER_PORT.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "libqel.h"
#include "os_common_hook.h"
#include "qeltest/loopback.h"
#include "spcmptcp.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads exactly n bytes before the deadline; false when they did not come.
bool ReadN(int fd, std::string *out, size_t n, Clock::time_point deadline) {
    out->clear();
    while (out->size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        struct pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        char buffer[512];
        ssize_t got = recv(fd, buffer, std::min(sizeof(buffer), n - out->size()), 0);
        if (got <= 0) {
            return false;
        }
        out->append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// Serves one connection: any login succeeds, then the reply goes out in the
// given pieces with a pause between them. One deadline bounds the whole
// exchange.
class Peer {
public:
    Peer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in sin = {};
        sin.sin_family = AF_INET;
        sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(sin);
        if (bind(listener_, reinterpret_cast<struct sockaddr *>(&sin), sizeof(sin)) == 0 && listen(listener_, 4) == 0 &&
            getsockname(listener_, reinterpret_cast<struct sockaddr *>(&sin), &length) == 0) {
            port = ntohs(sin.sin_port);
        }
    }
    ~Peer() {
        if (thread_.joinable()) {
            thread_.join();
        }
        close(listener_);
    }
    // The reply is made from the request's id by `make`; with `closeAfter`
    // the peer closes once it is out.
    void Serve(std::function<std::vector<std::string>(unsigned char id)> make, bool closeAfter = false) {
        thread_ = std::thread([this, make, closeAfter] {
            const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
            struct pollfd p = {listener_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) {
                return;
            }
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            std::string got;
            const std::string challenge = std::string("\x01\x90\x00\x15\x10", 5) + std::string(16, 'c');
            if (!ReadN(fd, &got, 5, deadline) || send(fd, challenge.data(), challenge.size(), 0) < 0 ||
                !ReadN(fd, &got, 4, deadline)) {
                close(fd);
                return;
            }
            size_t length = (static_cast<unsigned char>(got[2]) << 8) | static_cast<unsigned char>(got[3]);
            std::string rest;
            // the response, then the frame's first three bytes and the rest of it
            if (length < 4 || !ReadN(fd, &got, length - 4, deadline) || send(fd, "\x03\x90\x00\x04", 4, 0) < 0 ||
                !ReadN(fd, &got, 3, deadline)) {
                close(fd);
                return;
            }
            size_t total = static_cast<unsigned char>(got[1]) | (static_cast<unsigned char>(got[2]) << 8);
            if (total < 4 || !ReadN(fd, &rest, total - 3, deadline)) {
                close(fd);
                return;
            }
            for (const std::string &piece : make(static_cast<unsigned char>(rest[0]))) {
                send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            std::string sink;
            if (!closeAfter) {
                ReadN(fd, &sink, 1, deadline); // until the client closes
            }
            close(fd);
        });
    }
    int port = 0; // 0 when it could not listen

private:
    int listener_ = -1;
    std::thread thread_;
};

// A reply frame; type 0x60 answers a command, 0x40 an object request.
std::string Reply(unsigned char id, unsigned char status, const std::string &data, unsigned char type = 0x60) {
    size_t field = data.size() + 9;
    std::string frame = {static_cast<char>(type),
                         static_cast<char>(field & 0xFF),
                         static_cast<char>(field >> 8),
                         static_cast<char>(id),
                         static_cast<char>(status),
                         0,
                         0,
                         0};
    frame += data;
    frame += '\0'; // the checksum is not checked
    return frame;
}

class FrameTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv(SPCMP_TCP_PORT_VARIABLE);
        unsetenv(SPCMP_TCP_OTHER_PORT_VARIABLE);
    }
    // The peer on a free port, named by the setting of the session type's
    // port; the other setting names a port that refuses (call it under
    // ASSERT_NO_FATAL_FAILURE).
    void Start(uint32_t sessionType = 3) {
        peer = std::make_unique<Peer>();
        ASSERT_GT(peer->port, 0);
        ASSERT_GT(refused.Port(), 0);
        const bool framedPort = sessionType == 3 || sessionType == 4;
        const std::string peerPort = std::to_string(peer->port), refusedPort = std::to_string(refused.Port());
        setenv(SPCMP_TCP_PORT_VARIABLE, (framedPort ? peerPort : refusedPort).c_str(), 1);
        setenv(SPCMP_TCP_OTHER_PORT_VARIABLE, (framedPort ? refusedPort : peerPort).c_str(), 1);
        TIRN_TRANSPORT_INFO info = {};
        info.u32TransportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
        info.u32SessionType = sessionType;
        std::strcpy(info.host, "127.0.0.1");
        std::strcpy(info.user, "root");
        std::strcpy(info.password, "pw");
        ASSERT_EQ(spcmpTcpSetSessionInfo(&info), 0);
    }
    std::unique_ptr<Peer> peer;
    qeltest::RefusedPort refused;
};

TEST_F(FrameTest, ReplyInPiecesIsReadWhole) {
    ASSERT_NO_FATAL_FAILURE(Start());
    peer->Serve([](unsigned char id) {
        std::string frame = Reply(id, 0, std::string(3000, 'd') + std::string(1, '\0'));
        return std::vector<std::string>{frame.substr(0, 2), frame.substr(2, 1000), frame.substr(1002)};
    });
    std::vector<char> reply(4096, 'x');
    int32_t status = 77;
    EXPECT_EQ(spcmpTcpObjectName(3, "getsysinfo", reply.data(), 4096, &status), 0);
    EXPECT_EQ(status, 0);
    // the data with their own NUL and the terminating one, the rest untouched
    EXPECT_EQ(std::string(reply.data(), reply.size()),
              std::string(3000, 'd') + std::string(2, '\0') + std::string(1094, 'x'));
}

TEST_F(FrameTest, DataThatDoNotFitAreRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    peer->Serve([](unsigned char id) { return std::vector<std::string>{Reply(id, 0, "0123456789abcdef", 0x40)}; });
    char reply[16];
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 16, 2, 0, reply, sizeof(reply), &status), 526);
}

TEST_F(FrameTest, SixteenCharactersWithTheirNulFitSixteenBytes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    peer->Serve([](unsigned char id) {
        return std::vector<std::string>{Reply(id, 0, "192.168.100.101" + std::string(1, '\0'), 0x40)};
    });
    char reply[16];
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 16, 2, 0, reply, sizeof(reply), &status), 0);
    EXPECT_EQ(std::string(reply, sizeof(reply)), "192.168.100.101" + std::string(1, '\0'));
}

TEST_F(FrameTest, NineBytesGiveTheStatusAndNoData) {
    ASSERT_NO_FATAL_FAILURE(Start());
    peer->Serve([](unsigned char id) { return std::vector<std::string>{Reply(id, 12, "")}; });
    char reply[8] = "xxxxxxx";
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectName(3, "getgmt", reply, sizeof(reply), &status), 0);
    EXPECT_EQ(status, 12);
    EXPECT_EQ(reply[0], '\0');
}

// Header and status are the reply's first nine bytes: a reply that ends
// before they have all come is a failed read, not a status read from bytes
// that never came.
TEST_F(FrameTest, ReplyShorterThanNineBytesIsAReadFailure) {
    // the pauses of a read on the closed connection pass at once
    OSCommonSetSleepHook([](uint32_t) {});
    for (size_t keep : {size_t{4}, size_t{5}, size_t{8}}) {
        ASSERT_NO_FATAL_FAILURE(Start());
        peer->Serve([keep](unsigned char id) { return std::vector<std::string>{Reply(id, 0, "data").substr(0, keep)}; },
                    true);
        char reply[8] = {};
        int32_t status = 77;
        EXPECT_EQ(spcmpTcpObjectName(3, "getgmt", reply, sizeof(reply), &status), 521) << keep;
        EXPECT_EQ(status, 77) << keep;
        peer.reset();
    }
    OSCommonSetSleepHook(nullptr);
}

TEST_F(FrameTest, AnotherMessageIdIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    peer->Serve(
        [](unsigned char id) { return std::vector<std::string>{Reply(static_cast<unsigned char>(id + 1), 0, "x")}; });
    char reply[8];
    int32_t status = 0;
    const uint8_t before = spcmpTcpMessageId;
    EXPECT_EQ(spcmpTcpObjectName(3, "getgmt", reply, sizeof(reply), &status), 523);
    EXPECT_EQ(static_cast<uint8_t>(before + 1), spcmpTcpMessageId);
}

// Session types 3 and 4 go to the probe's port, every other one to the
// other port: the peer answers only on the one the type must pick.
TEST_F(FrameTest, SessionTypePicksThePort) {
    for (uint32_t sessionType : {1u, 3u, 4u, 0u}) {
        ASSERT_NO_FATAL_FAILURE(Start(sessionType));
        peer->Serve([](unsigned char id) { return std::vector<std::string>{Reply(id, 0, "ok")}; });
        char reply[8] = {};
        int32_t status = 77;
        EXPECT_EQ(spcmpTcpObjectName(3, "getgmt", reply, sizeof(reply), &status), 0) << sessionType;
        EXPECT_EQ(status, 0) << sessionType;
        EXPECT_EQ(std::string(reply, 3), std::string("ok\0", 3)) << sessionType;
        peer.reset();
    }
}

} // namespace
