// Redirection packets, the request loop and the client sockets.
#include "LIBCDROM/src/Common/imagereader.h"
#include "redirect.h"
#include "sslsocket.h"
#include "test_util.h"

#include <csignal>
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <thread>

using namespace tt;

namespace {

// As in the program: a peer that went away must show as a failed write.
const bool kIgnoreSigpipe = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
}();

struct SocketPair {
    int client = -1, peer = -1;
    SocketPair() {
        int sv[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
        client = sv[0], peer = sv[1];
    }
    ~SocketPair() {
        if (client >= 0)
            close(client);
        if (peer >= 0)
            close(peer);
    }
    void ClosePeer() {
        close(peer);
        peer = -1;
    }
};

bool ReadAll(int fd, uint8_t *buf, size_t len) {
    while (len) {
        ssize_t n = read(fd, buf, len);
        if (n <= 0)
            return false;
        buf += n, len -= size_t(n);
    }
    return true;
}

std::vector<uint8_t> Header(uint32_t after, const char *sig = "IUSB    ") {
    std::vector<uint8_t> h(32, 0);
    memcpy(h.data(), sig, 8);
    iusb_put_le32(h.data() + 12, after);
    return h;
}

TEST(IusbReceive, WholePacketsAndFailures) {
    auto buf = std::make_unique<IUSB_SCSI_PACKET>();
    {
        // a packet written one byte at a time is assembled
        SocketPair sp;
        auto req = Request(Cdb10(0x28, 16, 1));
        std::thread w([&] {
            for (size_t i = 0; i < 61; ++i)
                ASSERT_EQ(write(sp.peer, req->raw + i, 1), 1);
        });
        EXPECT_EQ(ReceiveIusbPacket(sp.client, 0, buf->raw, nullptr), 0);
        w.join();
        EXPECT_EQ(0, memcmp(buf->raw, req->raw, 61));
    }
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int want;
    } cases[] = {
        {"header only", Header(0), 0},
        {"wrong signature", Header(0, "IUSBxxxx"), 1},
        {"length beyond the buffer", Header(262175), 1},
        {"peer closes inside the header", std::vector<uint8_t>(10, 'I'), 1},
        {"peer closes inside the body", Header(29), 1},
    };
    for (const auto &c : cases) {
        SocketPair sp;
        ASSERT_EQ(write(sp.peer, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        sp.ClosePeer();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReceiveIusbPacket(sp.client, 0, buf->raw, nullptr), c.want) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        if (std::string(c.what) == "wrong signature") {
            EXPECT_EQ(out, "Wrong Signature received  \n");
        }
    }
}

TEST(IusbResponse, HeaderChecksumAndLength) {
    for (int b11 : {0, 1, 0x7F, 0xFF}) {
        auto req = Request({0x28});
        req->raw[11] = uint8_t(b11);
        req->raw[9] = 0x5C;
        req->raw[19] = 0x01;
        uint8_t res[32];
        BuildResponseHeader(req->raw, res, 2048);
        uint8_t sum = 0;
        for (uint8_t b : res)
            sum = uint8_t(sum + b);
        EXPECT_EQ(sum, 0) << "byte 11 of the request was " << b11;
        EXPECT_EQ(res[19], 0x80);
        EXPECT_EQ(res[9], 0x5C);
        EXPECT_EQ(iusb_get_le32(res + 12), 2077u);
    }
}

TEST(IusbAuth, PacketLayout) {
    SocketPair sp;
    ASSERT_EQ(SendIusbAuthPacket(sp.client, "ABCDEFGHIJKLMNOPQRS", 0, nullptr), 0);
    uint8_t pkt[161];
    ASSERT_TRUE(ReadAll(sp.peer, pkt, sizeof pkt));
    uint8_t want[161] = {};
    memcpy(want, "IUSB    ", 8);
    want[12] = 129;
    want[41] = 0xF2;
    memcpy(want + 63, "ABCDEFGHIJKLMNOP", 16);
    EXPECT_EQ(0, memcmp(pkt, want, sizeof want));
}

TEST(IusbSend, ClosedPeerFailsWithoutKillingTheProcess) {
    SocketPair sp;
    sp.ClosePeer();
    std::vector<uint8_t> data(100000, 1);
    EXPECT_EQ(SendAll(sp.client, 0, nullptr, data.data(), data.size()), -1);
}

class RequestLoop : public testing::Test {
protected:
    TempDir dir;
    std::vector<uint8_t> image = MakeIso(64, 3);
    void SetUp() override {
        WriteFile(dir / "cd.iso", image);
        auto *r = new CCDROMImgFileReader();
        ASSERT_EQ(r->OpenDevice((dir / "cd.iso").c_str(), 0), 0);
        gCDROMReader = r;
        cdromkiller = 0;
        m_HandleEjectCmd = 0;
    }
    void TearDown() override {
        delete gCDROMReader;
        gCDROMReader = nullptr;
        cdromimage = 0;
    }
    // Sends a request and reads its response; the response length.
    size_t Exchange(SocketPair &sp, const std::vector<uint8_t> &cdb, std::vector<uint8_t> &res) {
        auto req = Request(cdb);
        EXPECT_EQ(write(sp.peer, req->raw, 61), 61);
        res.assign(61, 0);
        if (!ReadAll(sp.peer, res.data(), 61))
            return 0;
        uint32_t n = iusb_get_le32(res.data() + 57);
        res.resize(61 + n);
        EXPECT_TRUE(ReadAll(sp.peer, res.data() + 61, n));
        return res.size();
    }
};

TEST_F(RequestLoop, ServesImageUntilEject) {
    cdromimage = 1;
    SocketPair sp;
    std::thread loop([&] { CDProcessiUsbRequests(sp.client, 0, nullptr); });
    std::vector<uint8_t> res;
    EXPECT_EQ(Exchange(sp, {0x12}, res), 61u) << "first command: good and empty";
    EXPECT_EQ(Exchange(sp, {0x00}, res), 61u);
    EXPECT_EQ(res[54], 6);
    ASSERT_EQ(Exchange(sp, Cdb10(0x28, 16, 1), res), 2109u);
    EXPECT_EQ(iusb_get_le32(res.data() + 12), 2077u);
    EXPECT_EQ(0, memcmp(res.data() + 61, image.data() + 32768, 2048));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Exchange(sp, {0x1B, 0, 0, 0, 0x02, 0}, res), 61u) << "the eject is still answered";
    // the medium is off now: the next packet is not served, and a closed connection ends the loop too
    auto next = Request({0x00});
    EXPECT_EQ(write(sp.peer, next->raw, 61), 61);
    loop.join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CD Eject command issued. Closing the CDROM Image Redirection \n");
    EXPECT_EQ(cdromkiller, 1);
    EXPECT_EQ(m_HandleEjectCmd, 1);
}

TEST_F(RequestLoop, DriveIsOnlyAnsweredOnEjectAndLoopEndsOnClose) {
    cdromimage = 0;
    SocketPair sp;
    std::thread loop([&] { CDProcessiUsbRequests(sp.client, 0, nullptr); });
    std::vector<uint8_t> res;
    Exchange(sp, {0x12}, res);
    EXPECT_EQ(Exchange(sp, {0x1B, 0, 0, 0, 0x02, 0}, res), 61u);
    EXPECT_EQ(Exchange(sp, {0x00}, res), 61u) << "still served";
    sp.ClosePeer();
    loop.join();
    EXPECT_EQ(cdromkiller, 0);
    EXPECT_EQ(m_HandleEjectCmd, 0);
}

// ---- TLS client socket against a server of the test ----

class TlsSocket : public testing::Test {
protected:
    static inline Certs *certs;
    static void SetUpTestSuite() {
        certs = new Certs();
        ASSERT_TRUE(certs->ok) << certs->error;
    }
    static void TearDownTestSuite() { delete certs; }

    int listenFd = -1;
    int port = 0;
    std::thread server;
    SSL_CTX *ctx = nullptr;

    void SetUp() override {
        listenFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        listen(listenFd, 4);
        socklen_t len = sizeof a;
        getsockname(listenFd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        ctx = SSL_CTX_new(TLS_server_method());
        ASSERT_EQ(SSL_CTX_use_certificate_file(ctx, (certs->files.serverCert()).c_str(), SSL_FILETYPE_PEM), 1);
        ASSERT_EQ(SSL_CTX_use_PrivateKey_file(ctx, (certs->files.serverKey()).c_str(), SSL_FILETYPE_PEM), 1);
    }
    void TearDown() override {
        if (server.joinable())
            server.join();
        close(listenFd);
        SSL_CTX_free(ctx);
        SetTlsPeerCheck(TlsPeerCheck{});
    }
    // One connection: echoes one message of n bytes, then closes cleanly.
    void Serve(size_t n) {
        server = std::thread([this, n] {
            int fd = accept(listenFd, nullptr, nullptr);
            SSL *ssl = SSL_new(ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                std::vector<uint8_t> buf(n);
                size_t got = 0;
                while (got < n) {
                    int r = SSL_read(ssl, buf.data() + got, int(n - got));
                    if (r <= 0)
                        break;
                    got += size_t(r);
                }
                SSL_write(ssl, buf.data(), int(got));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(fd);
        });
    }
    std::string printed;
    bool ConnectWith(const TlsPeerCheck &check) {
        SetTlsPeerCheck(check);
        CSslSocket s;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int rc = SSL_InitializeClient(&s, "127.0.0.1", uint16_t(port));
        printed = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (rc != 1)
            return false;
        std::vector<uint8_t> msg = Pattern(70000, 4), back(msg.size());
        EXPECT_EQ(SendAll(1, 1, &s, msg.data(), msg.size()), long(msg.size()));
        size_t got = 0;
        while (got < back.size()) {
            int n = s.Receive(back.data() + got, back.size() - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        EXPECT_EQ(back, msg);
        EXPECT_EQ(s.Receive(back.data(), 1, 0), 0) << "clean close reads as 0";
        return true;
    }
};

TEST_F(TlsSocket, CaFileAndHostNameIgnoringCase) {
    Serve(70000);
    TlsPeerCheck c;
    c.mode = TlsPeerCheck::CaFileName;
    c.caFile = certs->files.ca();
    c.expectedName = "LocalHost";
    EXPECT_TRUE(ConnectWith(c));
}

TEST_F(TlsSocket, RefusesOtherNameUntrustedChainAndOtherKey) {
    struct Case {
        const char *what;
        TlsPeerCheck check;
    };
    TlsPeerCheck wrongName{TlsPeerCheck::CaFileName, certs->files.ca(), "otherhost", {}};
    TlsPeerCheck untrusted{TlsPeerCheck::CaFileName, certs->files.serverCert(), "localhost", {}};
    TlsPeerCheck otherKey{TlsPeerCheck::PinnedKey, "", "", std::vector<uint8_t>(32, 7)};
    for (const Case &c :
         {Case{"wrong name", wrongName}, Case{"untrusted chain", untrusted}, Case{"other key", otherKey}}) {
        Serve(70000);
        EXPECT_FALSE(ConnectWith(c.check)) << c.what;
        server.join();
    }
    // a trust store that cannot be loaded fails before connecting
    EXPECT_FALSE(
        ConnectWith(TlsPeerCheck{TlsPeerCheck::CaFileName, certs->files.dir + "/missing.pem", "localhost", {}}));
}

TEST_F(TlsSocket, DefaultStoreChecksAddressAndPinnedKeyAccepts) {
    setenv("SSL_CERT_FILE", (certs->files.ca()).c_str(), 1);
    Serve(70000);
    EXPECT_TRUE(ConnectWith(TlsPeerCheck{}));
    unsetenv("SSL_CERT_FILE");
    server.join();
    Serve(70000);
    EXPECT_FALSE(ConnectWith(TlsPeerCheck{})) << "the system store does not trust the test CA";
    server.join();
    Serve(70000);
    std::vector<uint8_t> key = FetchPeerKeySha256("127.0.0.1", port);
    ASSERT_EQ(key.size(), 32u);
    server.join();
    Serve(70000);
    EXPECT_TRUE(ConnectWith(TlsPeerCheck{TlsPeerCheck::PinnedKey, "", "", key}));
}

TEST_F(TlsSocket, OldProtocolVersionIsRefusedWithAClearMessage) {
    SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(ctx, TLS1_VERSION);
    SSL_CTX_set_cipher_list(ctx, "DEFAULT:@SECLEVEL=0");
    Serve(10);
    TlsPeerCheck c{TlsPeerCheck::CaFileName, certs->files.ca(), "localhost", {}};
    if (ConnectWith(c))
        GTEST_SKIP() << "this system's TLS library still accepts TLS 1.0";
    EXPECT_NE(printed.find("offers only an old TLS protocol version"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Unable to create SSL socket for media redirection"), std::string::npos);
}

TEST(PlainSocket, ConnectsAndReportsRefusal) {
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(l, 1);
    socklen_t len = sizeof a;
    getsockname(l, reinterpret_cast<sockaddr *>(&a), &len);
    int port = ntohs(a.sin_port);
    int fd = InitializeClient("127.0.0.1", uint16_t(port), 0);
    EXPECT_GT(fd, 0);
    ShutDownClient(fd);
    close(l);
    testing::internal::CaptureStdout();
    EXPECT_EQ(InitializeClient("127.0.0.1", uint16_t(port), 0), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Client connect failure"), std::string::npos);
}

} // namespace
