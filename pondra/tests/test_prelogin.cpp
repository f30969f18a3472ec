#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "PondraAPP.h"
#include "test_util.h"

using namespace pondra;
using namespace pondra_test;

namespace {

class PondraPreLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.Sub("cd.iso"), Bytes(4096, 0));
        iso = dir.Sub("cd.iso");
        const char *argv[] = {"pondra", "-r", "127.0.0.1", "-u", "root", "-p", "pw", "-c", iso.c_str()};
        app = std::make_unique<PondraAPP>(9, argv);
    }
    TempDir dir;
    std::string iso;
    std::unique_ptr<PondraAPP> app;
};

TEST_F(PondraPreLoginTest, BodyOutcomes) {
    const struct {
        const char *body;
        int outcome, vport;
        const char *user, *password;
    } cases[] = {
        {"<r><status>0</status><vport>5900</vport><userName>t</userName><password>x</password></r>", 0, 5900, "t", "x"},
        {"<status>0</status><userName>t</userName><password></password>", -1, -1, "t", ""},
        {"<status>5</status><userName>t</userName><password>x</password>", 5, -1, "", ""},
        {"<userName>t</userName><password>x</password>", -2, -1, "t", "x"},
        {"<status></status><userName>t</userName><password>x</password>", -2, -1, "t", "x"},
        {"<status>1</status><userName>t</userName><password>x</password>", -2, -1, "", ""},
        {"<?xml version=\"1.0\"?><!-- note --><a x=\"1\"><status>0</status><userName>u2</userName>"
         "<password>p/w</password><e/></a>",
         0, -1, "u2", "p/w"},
        {"<status>8</status>", 8, -1, "", ""},
        {"", -2, -1, "", ""},
        {"<<<<<<<<<<<<<<<", -2, -1, "", ""},
        {"<status>0<status>0</status><userName>ab", -1, -1, "", ""},
    };
    for (const auto &c : cases) {
        PreLoginResult r = app->scanCredentials(c.body, int(strlen(c.body)));
        EXPECT_EQ(r.outcome, c.outcome) << c.body;
        EXPECT_EQ(r.vport, c.vport) << c.body;
        if (c.outcome == 0 || c.outcome == -2) {
            EXPECT_EQ(r.userName, c.user) << c.body;
            EXPECT_EQ(r.password, c.password) << c.body;
        }
    }
}

TEST_F(PondraPreLoginTest, LongElementsAreCut) {
    std::string body = "<status>0</status><userName>" + std::string(200, 'u') + "</userName><password>p</password>";
    PreLoginResult r = app->scanCredentials(body.c_str(), int(body.size()));
    EXPECT_EQ(r.outcome, 0);
    EXPECT_EQ(r.userName, std::string(127, 'u'));
}

TEST(PondraPreLogin, HeaderLines) {
    char line[8];
    const char *src = "HTTP/1.0 200 OK\r\nX: y\n\r\n";
    int n = PondraAPP::httpGetNext(src, int(strlen(src)), line, sizeof line);
    EXPECT_EQ(n, 17);
    EXPECT_STREQ(line, "HTTP/1.");
    EXPECT_EQ(PondraAPP::httpGetNext(src + 17, int(strlen(src)) - 17, line, sizeof line), 5);
    EXPECT_STREQ(line, "X: y");
    EXPECT_EQ(PondraAPP::httpGetNext("a\n", 2, line, sizeof line), 0);
    EXPECT_EQ(PondraAPP::httpGetNext("a", 1, line, sizeof line), 0);
}

TEST(PondraPreLogin, ReplyBodyLength) {
    const struct {
        const char *header;
        long length;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-length: 42\r\n\r\n", 42},
        {"HTTP/1.0 200 OK\r\ncontent-LENGTH: 7\r\n\r\n", 7},
        {"HTTP/1.0 404 Not Found\r\nContent-length: 42\r\n\r\n", -1},
        {"HTTP/1.0 200 OK\r\nX: y\r\n\r\n", 0},
        // The length must come before the header block ends.
        {"HTTP/1.0 200 OK\r\nContent-length: 9", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PondraAPP::replyBodyLength(c.header), c.length) << c.header;
}

TEST(PondraPreLogin, QueryValuesAreEncoded) {
    EXPECT_EQ(PondraAPP::percentEncode("root"), "root");
    EXPECT_EQ(PondraAPP::percentEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(PondraAPP::percentEncode("p&w=1 #\r\n%"), "p%26w%3D1%20%23%0D%0A%25");
    EXPECT_EQ(PondraAPP::percentEncode("\xC3\xA9"), "%C3%A9");
}

// A web server that accepts and then says nothing, before or after the TLS handshake, or that
// trickles its reply a byte at a time: one deadline bounds the whole pre-login, which then gives up
// as on a failed read (-1) instead of waiting for ever.
TEST(PondraPreLogin, SilentOrTricklingServerEndsIt) {
    signal(SIGPIPE, SIG_IGN);
    Certs certs;
    ASSERT_TRUE(certs.ok) << certs.error;
    setenv("SSL_CERT_FILE", certs.ca().c_str(), 1);
    TempDir dir;
    writeFile(dir.Sub("cd.iso"), Bytes(4096, 0));
    const std::string iso = dir.Sub("cd.iso");
    auto text = [](const std::string &t) { return Bytes(t.begin(), t.end()); };
    const struct {
        const char *what;
        bool handshake;
        Bytes reply; // trickled; none: silent
    } cases[] = {
        {"silent before the handshake", false, {}},
        {"silent after the handshake", true, {}},
        {"header trickled", true, text("HTTP/1.0 200 OK\r\nX-Pad: " + std::string(4000, 'a'))},
        {"body trickled", true, text("HTTP/1.0 200 OK\r\nContent-length: 1000\r\n\r\n" + std::string(1000, 'b'))},
    };
    for (const auto &c : cases) {
        int port = 0;
        int lfd = listenOn(port);
        ASSERT_GE(lfd, 0);
        std::atomic<bool> shook{false}, clientLeft{false};
        // The server keeps going for at most 10 s, far past the client's deadline.
        std::thread peer([&] {
            int fd = acceptWithin(lfd);
            if (fd < 0)
                return;
            if (!c.handshake) {
                clientLeft = trickle(fd, {}, 0);
                close(fd);
                return;
            }
            TlsServer tls(fd, certs);
            shook = tls.handshake();
            clientLeft = shook && tls.trickle(c.reply, 20);
        });
        const std::string web = "127.0.0.1:" + std::to_string(port);
        const char *argv[] = {"pondra", "-r", web.c_str(), "-u", "root", "-p", "pw", "-c", iso.c_str()};
        PondraAPP app(9, argv);
        app.setPreLoginTimeout(300);
        int r = 0;
        testing::internal::CaptureStdout();
        try {
            r = app.getCredentials();
        } catch (const char *e) {
            ADD_FAILURE() << c.what << ": " << e;
        }
        testing::internal::GetCapturedStdout();
        peer.join();
        close(lfd);
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_EQ(shook, c.handshake) << c.what;
        EXPECT_TRUE(clientLeft) << c.what << ": the client gave up first";
    }
}

// A web server whose accept queue is full never lets the connect complete: the same deadline ends
// it as a connection that cannot be opened, long before the system would give up.
TEST(PondraPreLogin, UnacceptedConnectEndsIt) {
    TempDir dir;
    writeFile(dir.Sub("cd.iso"), Bytes(4096, 0));
    const std::string iso = dir.Sub("cd.iso");
    int port = 0;
    int lfd = listenOn(port, 0);
    ASSERT_GE(lfd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    int filler = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr *>(&a), sizeof a), 0) << "fills the accept queue";
    const std::string web = "127.0.0.1:" + std::to_string(port);
    const char *argv[] = {"pondra", "-r", web.c_str(), "-u", "root", "-p", "pw", "-c", iso.c_str()};
    PondraAPP app(9, argv);
    app.setPreLoginTimeout(300);
    std::string error;
    const long long start = monotonicMs();
    testing::internal::CaptureStdout();
    try {
        app.getCredentials();
    } catch (const char *e) {
        error = e;
    }
    testing::internal::GetCapturedStdout();
    const long long took = monotonicMs() - start;
    close(filler);
    close(lfd);
    EXPECT_EQ(error, "Unable to connect");
    EXPECT_LT(took, 10000) << "the connect waited past its deadline";
}

} // namespace
