#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>

#include <memory>
#include <random>
#include <thread>

#include "KlepSession.h"
#include "ProtocolWesp.h"
#include "qeltest/process.h"
#include "test_util.h"

using namespace pondra;
using namespace pondra_test;

namespace {

// One scripted controller connection: takes the request, sends the reply as given.
struct WespPeer {
    explicit WespPeer(Bytes reply) : reply_(std::move(reply)) {
        lfd = listenOn(port);
        thread = std::thread([this] {
            int fd = acceptWithin(lfd);
            if (fd < 0)
                return;
            request.resize(53);
            gotRequest = readAll(fd, request.data(), 53);
            if (!reply_.empty() && ::write(fd, reply_.data(), reply_.size()) < 0) {
            }
            // Nothing more comes from this side: a reply cut short ends in end of stream.
            ::shutdown(fd, SHUT_WR);
            unsigned char b;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5000) > 0)
                closedByClient = ::read(fd, &b, 1) == 0;
            ::close(fd);
        });
    }
    ~WespPeer() {
        thread.join();
        ::close(lfd);
    }
    Bytes reply_;
    int lfd = -1, port = 0;
    std::thread thread;
    Bytes request;
    bool gotRequest = false;
    std::atomic<bool> closedByClient{false};
};

Bytes wespReply(int caps, int newPort, const Bytes &random, int lengthOverride = INT32_MIN, int type = 0x8100) {
    Bytes r{'W', 'E', 'S', 'P'};
    Bytes l = be32(lengthOverride != INT32_MIN ? lengthOverride : 21 + int(random.size()));
    r.insert(r.end(), l.begin(), l.end());
    r.push_back(uint8_t(type >> 8));
    r.push_back(uint8_t(type));
    Bytes zero = be32(0), c = be32(caps);
    r.insert(r.end(), zero.begin(), zero.end());
    r.insert(r.end(), c.begin(), c.end());
    r.push_back(uint8_t(newPort >> 8));
    r.push_back(uint8_t(newPort));
    r.push_back(uint8_t(random.size()));
    r.insert(r.end(), random.begin(), random.end());
    return r;
}

struct Outcome {
    std::unique_ptr<ASocket> socket;
    std::string error;
    Bytes random;
    int granted = -1;
};

Outcome runExchange(WespPeer &peer, int offer) {
    Outcome o;
    ProtocolWesp w("127.0.0.1", peer.port);
    w.setSilent(true);
    w.setConnectionCapabilities(offer);
    try {
        o.socket.reset(w.getSocket(2));
    } catch (const char *e) {
        o.error = e;
    }
    o.random.assign(w.getRandomData(), w.getRandomData() + w.getRandomDataLength());
    o.granted = w.getGrantedCapabilities();
    if (o.socket)
        o.socket->close();
    return o;
}

TEST(PondraWesp, RequestIsFiftyThreeFixedBytesAndFreshRandom) {
    Bytes firstRandom;
    for (int round = 0; round < 2; ++round) {
        WespPeer peer(wespReply(1, 0, {}));
        ASSERT_GE(peer.lfd, 0);
        Outcome o = runExchange(peer, ProtocolWesp::CAP_TLS);
        peer.thread.join();
        peer.thread = std::thread([] {});
        ASSERT_TRUE(peer.gotRequest);
        Bytes head(peer.request.begin(), peer.request.begin() + 21);
        EXPECT_EQ(head, (Bytes{'W', 'E', 'S', 'P', 0, 0, 0, 0x35, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 4, 0x20}));
        Bytes rnd(peer.request.begin() + 21, peer.request.end());
        EXPECT_NE(rnd, Bytes(32, 0));
        EXPECT_NE(rnd, firstRandom);
        // R = 0 keeps the client's own initial random data, which is not the per-request one.
        EXPECT_EQ(o.random.size(), 32u);
        EXPECT_NE(o.random, rnd);
        firstRandom = rnd;
    }
}

TEST(PondraWesp, GrantDecides) {
    const struct {
        int offer, grant;
        bool connected;
        int granted;
    } cases[] = {
        {5, 5, true, 5}, // both granted: plain wins
        {5, 1, true, 1},  {1, 1, true, 1},
        {4, 1, false, 0}, // plain granted though only TLS was offered: nothing usable
        {5, 2, false, 0}, {5, 0, false, 0},
    };
    for (const auto &c : cases) {
        WespPeer peer(wespReply(c.grant, 0, {}));
        ASSERT_GE(peer.lfd, 0);
        Outcome o = runExchange(peer, c.offer);
        EXPECT_EQ(o.socket != nullptr, c.connected) << c.offer << "/" << c.grant << " " << o.error;
        EXPECT_EQ(o.granted, c.granted);
        if (!c.connected) {
            peer.thread.join();
            peer.thread = std::thread([] {});
            EXPECT_TRUE(peer.closedByClient) << "unusable connection is closed";
        }
    }
}

TEST(PondraWesp, ControllerRandomReplacesClientRandom) {
    for (size_t len : {16u, 32u}) {
        Bytes rnd = pattern(len, unsigned(len));
        WespPeer peer(wespReply(1, 0, rnd));
        ASSERT_GE(peer.lfd, 0);
        Outcome o = runExchange(peer, 5);
        ASSERT_TRUE(o.socket) << o.error;
        EXPECT_EQ(o.random, rnd);
    }
}

TEST(PondraWesp, NewPortReconnectsAndClosesTheFirst) {
    int port2 = 0;
    int lfd2 = listenOn(port2);
    ASSERT_GE(lfd2, 0);
    std::atomic<bool> secondSeen{false};
    std::thread second([&] {
        int fd = acceptWithin(lfd2);
        if (fd >= 0) {
            secondSeen = true;
            unsigned char b;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5000) > 0 && ::read(fd, &b, 1) < 0) {
            }
            ::close(fd);
        }
    });
    WespPeer peer(wespReply(1, port2, {}));
    ASSERT_GE(peer.lfd, 0);
    Outcome o = runExchange(peer, 5);
    ASSERT_TRUE(o.socket) << o.error;
    second.join();
    ::close(lfd2);
    peer.thread.join();
    peer.thread = std::thread([] {});
    EXPECT_TRUE(secondSeen);
    EXPECT_TRUE(peer.closedByClient);
}

TEST(PondraWesp, RefusesMalformedReplies) {
    Bytes badMagic = wespReply(1, 0, {});
    badMagic[0] = 'X';
    Bytes pastEnd = wespReply(1, 0, Bytes(8, 1), 25);
    const struct {
        const char *what;
        Bytes reply;
        const char *error;
    } cases[] = {
        {"bad magic", badMagic, "Protocol error, bad packet signature."},
        {"wrong type", wespReply(1, 0, {}, INT32_MIN, 0x8200),
         "Protocol error, expecting packet of with type id 0x8100."},
        {"too short", dropLast(wespReply(1, 0, {}, 20), 1), WESP_BAD_LENGTH},
        {"negative length", wespReply(1, 0, {}, -3), WESP_BAD_LENGTH},
        {"random past length", pastEnd, WESP_BAD_LENGTH},
        {"cut short", dropLast(wespReply(1, 0, Bytes(8, 1)), 4), WESP_BAD_LENGTH},
        {"no reply", {}, "Protocol error, bad packet signature."},
    };
    for (const auto &c : cases) {
        WespPeer peer(c.reply);
        ASSERT_GE(peer.lfd, 0);
        Outcome o = runExchange(peer, 5);
        EXPECT_EQ(o.error, c.error) << c.what;
        EXPECT_FALSE(o.socket);
    }
}

// Random damage to a valid reply never crashes the parser.
TEST(PondraWesp, SurvivesDamagedReplies) {
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        Bytes r = wespReply(int(rng() % 8), 0, Bytes(rng() % 33, 7));
        for (int e = 0; e < 3; ++e)
            r[rng() % r.size()] = uint8_t(rng());
        r.resize(rng() % (r.size() + 1));
        if (r.size() >= 20)
            r[18] = r[19] = 0;
        WespPeer peer(r);
        ASSERT_GE(peer.lfd, 0);
        Outcome o = runExchange(peer, 1);
    }
}

// One deadline bounds the Wesp set-up and the login up to the login answer: a controller that
// stays silent or trickles its reply fails the step it is in, and after the login answer a silent
// controller is normal.
TEST(PondraWesp, SetUpAndLoginEndByOneDeadline) {
    const Bytes plainGrant = wespReply(ProtocolWesp::CAP_PLAIN, 0, {});
    const Bytes loginAnswer = klep(0x8100, 0, {0, 0});
    const struct {
        const char *what;
        Bytes reply;   // the Wesp reply
        int gapMs;     // between its bytes
        Bytes answer;  // sent once the login came; none: silent
        bool connects; // the set-up succeeds
        bool stops;    // the session then ends by itself
    } cases[] = {
        {"silent after the request", {}, 0, {}, false, false},
        {"reply trickled", wespReply(ProtocolWesp::CAP_PLAIN, 0, Bytes(255, 7)), 50, {}, false, false},
        {"login never answered", plainGrant, 0, {}, true, true},
        {"login answered, then silent", plainGrant, 0, loginAnswer, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int port = 0;
        int lfd = listenOn(port);
        ASSERT_GE(lfd, 0);
        std::atomic<bool> clientLeft{false};
        std::thread peer([&] {
            Bytes request(53), header(12);
            int fd = acceptWithin(lfd);
            if (c.connects && fd >= 0) {
                // The TLS offer is granted nothing, so the client asks again, offering plain TCP.
                const Bytes none = wespReply(0, 0, {});
                if (readAll(fd, request.data(), 53))
                    ::send(fd, none.data(), none.size(), MSG_NOSIGNAL);
                ::close(fd);
                fd = acceptWithin(lfd);
            }
            if (fd < 0)
                return;
            if (readAll(fd, request.data(), 53)) {
                if (c.reply.empty() || c.gapMs > 0) {
                    clientLeft = trickle(fd, c.reply, c.gapMs);
                } else if (::send(fd, c.reply.data(), c.reply.size(), MSG_NOSIGNAL) == ssize_t(c.reply.size()) &&
                           readAll(fd, header.data(), 12)) {
                    Bytes login(size_t((header[6] << 8) | header[7]) - 12);
                    if (readAll(fd, login.data(), login.size()))
                        clientLeft = trickle(fd, c.answer, 0, c.answer.empty() ? 10000 : 1500);
                }
            }
            ::close(fd);
        });
        KlepSession session;
        session.setSilent(true);
        session.setConnectTimeout(300);
        std::string error;
        testing::internal::CaptureStdout();
        try {
            session.connect("127.0.0.1", port);
            session.sendLogin("user");
        } catch (const char *e) {
            error = e;
        }
        // Three times the deadline shows a session that does not end.
        bool stopped =
            error.empty() && qeltest::WaitFor([&] { return session.isSessionStopped(); }, c.stops ? 10000 : 900);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(error.empty(), c.connects) << error;
        EXPECT_EQ(stopped, c.stops);
        if (!c.connects || c.stops) {
            peer.join();
            EXPECT_TRUE(clientLeft) << "the client gave up first";
        } else {
            session.stopSession();
            peer.join();
        }
        ::close(lfd);
    }
}

// A TLS grant: the connection the exchange hands over ends with the close notification.
TEST(PondraWesp, TlsConnectionEndsWithCloseNotification) {
    Certs certs;
    ASSERT_TRUE(certs.ok) << certs.error;
    setenv("SSL_CERT_FILE", certs.ca().c_str(), 1);
    int port = 0;
    int lfd = listenOn(port);
    ASSERT_GE(lfd, 0);
    std::atomic<bool> handshake{false};
    Ending ending = Ending::StillOpen;
    std::thread peer([&] {
        int fd = acceptWithin(lfd);
        if (fd < 0)
            return;
        Bytes request(53);
        Bytes reply = wespReply(ProtocolWesp::CAP_TLS, 0, {});
        if (!readAll(fd, request.data(), 53) || ::write(fd, reply.data(), reply.size()) != ssize_t(reply.size())) {
            close(fd);
            return;
        }
        TlsServer tls(fd, certs);
        handshake = tls.handshake();
        if (handshake)
            ending = tls.clientEnding();
    });
    ProtocolWesp w("127.0.0.1", port);
    w.setSilent(true);
    w.setConnectionCapabilities(ProtocolWesp::CAP_TLS);
    std::unique_ptr<ASocket> s;
    try {
        s.reset(w.getSocket(2));
    } catch (const char *e) {
        ADD_FAILURE() << e;
    }
    EXPECT_TRUE(s);
    if (s)
        s->close();
    peer.join();
    ::close(lfd);
    EXPECT_TRUE(handshake);
    EXPECT_EQ(ending, Ending::CloseNotify);
}

} // namespace
