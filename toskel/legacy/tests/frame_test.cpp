// Reply frames over a real connection: a reply that arrives in pieces is read
// whole, data that do not fit the caller's buffer are refused, the message id
// is checked. A small in-process peer on 127.0.1.71-75:5869 plays the
// controller.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "libqel.h"
#include "spcmptcp.h"

namespace {

bool ReadN(int fd, std::string *out, size_t n) {
    out->clear();
    while (out->size() < n) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) {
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
// given pieces with a pause between them.
class Peer {
public:
    explicit Peer(const char *address) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        struct sockaddr_in sin = {};
        sin.sin_family = AF_INET;
        sin.sin_port = htons(5869);
        inet_pton(AF_INET, address, &sin.sin_addr);
        ok = bind(listener_, reinterpret_cast<struct sockaddr *>(&sin), sizeof(sin)) == 0 && listen(listener_, 4) == 0;
    }
    ~Peer() {
        if (thread_.joinable()) {
            thread_.join();
        }
        close(listener_);
    }
    // The reply is made from the request's id by `make`.
    void Serve(std::vector<std::string> (*make)(unsigned char id)) {
        thread_ = std::thread([this, make] {
            struct pollfd p = {listener_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) {
                return;
            }
            int fd = accept(listener_, nullptr, nullptr);
            std::string got;
            const std::string challenge = std::string("\x01\x90\x00\x15\x10", 5) + std::string(16, 'c');
            if (!ReadN(fd, &got, 5) || send(fd, challenge.data(), challenge.size(), 0) < 0 || !ReadN(fd, &got, 4)) {
                close(fd);
                return;
            }
            size_t length = (static_cast<unsigned char>(got[2]) << 8) | static_cast<unsigned char>(got[3]);
            ReadN(fd, &got, length - 4);
            send(fd, "\x03\x90\x00\x04", 4, 0);
            ReadN(fd, &got, 3);
            size_t total = static_cast<unsigned char>(got[1]) | (static_cast<unsigned char>(got[2]) << 8);
            std::string rest;
            ReadN(fd, &rest, total - 3);
            for (const std::string &piece : make(static_cast<unsigned char>(rest[0]))) {
                send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            std::string sink;
            ReadN(fd, &sink, 1); // until the client closes
            close(fd);
        });
    }
    bool ok = false;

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
    // The peer on its own address (one per case, so that cases run in parallel).
    void Start(const char *address) {
        peer = std::make_unique<Peer>(address);
        ASSERT_TRUE(peer->ok);
        TIRN_TRANSPORT_INFO info = {};
        info.u32TransportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
        info.u32SessionType = 3;
        std::strcpy(info.host, address);
        std::strcpy(info.user, "root");
        std::strcpy(info.password, "pw");
        ASSERT_EQ(spcmpTcpSetSessionInfo(&info), 0);
    }
    std::unique_ptr<Peer> peer;
};

TEST_F(FrameTest, ReplyInPiecesIsReadWhole) {
    Start("127.0.1.71");
    peer->Serve([](unsigned char id) {
        std::string frame = Reply(id, 0, std::string(3000, 'd') + std::string(1, '\0'));
        return std::vector<std::string>{frame.substr(0, 2), frame.substr(2, 1000), frame.substr(1002)};
    });
    std::vector<char> reply(4096, 'x');
    int32_t status = 77;
    EXPECT_EQ(spcmpTcpObjectName(3, "getsysinfo", reply.data(), 4096, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(reply.data()), std::string(3000, 'd'));
}

TEST_F(FrameTest, DataThatDoNotFitAreRefused) {
    Start("127.0.1.72");
    peer->Serve([](unsigned char id) { return std::vector<std::string>{Reply(id, 0, "0123456789abcdef", 0x40)}; });
    char reply[16];
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 16, 2, 0, reply, sizeof(reply), &status), 526);
}

TEST_F(FrameTest, SixteenCharactersWithTheirNulFitSixteenBytes) {
    Start("127.0.1.73");
    peer->Serve([](unsigned char id) {
        return std::vector<std::string>{Reply(id, 0, "192.168.100.101" + std::string(1, '\0'), 0x40)};
    });
    char reply[16];
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 16, 2, 0, reply, sizeof(reply), &status), 0);
    EXPECT_STREQ(reply, "192.168.100.101");
}

TEST_F(FrameTest, NineBytesGiveTheStatusAndNoData) {
    Start("127.0.1.74");
    peer->Serve([](unsigned char id) { return std::vector<std::string>{Reply(id, 12, "")}; });
    char reply[8] = "xxxxxxx";
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectName(3, "getgmt", reply, sizeof(reply), &status), 0);
    EXPECT_EQ(status, 12);
    EXPECT_STREQ(reply, "");
}

TEST_F(FrameTest, AnotherMessageIdIsRefused) {
    Start("127.0.1.75");
    peer->Serve(
        [](unsigned char id) { return std::vector<std::string>{Reply(static_cast<unsigned char>(id + 1), 0, "x")}; });
    char reply[8];
    int32_t status = 0;
    const uint8_t before = spcmpTcpMessageId;
    EXPECT_EQ(spcmpTcpObjectName(3, "getgmt", reply, sizeof(reply), &status), 523);
    EXPECT_EQ(static_cast<uint8_t>(before + 1), spcmpTcpMessageId);
}

} // namespace
