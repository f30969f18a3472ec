// The socket layer: library binding, TCP connection, request head, TLS
// handshake with certificate and name checks, and the reconnection after a
// peer closed the connection.
#include "fake_tls.h"
#include "ostime_hook.h"
#include "qeltest/loopback.h"
#include "sslsocket.h"
#include "tls_test_server.h"
#include "xmlhttp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ------------------------------------------------------------ binding

const char *const kClassicNames[] = {"SSL_library_init",
                                     "SSL_CTX_new",
                                     "SSL_CTX_free",
                                     "SSL_CTX_use_certificate_chain_file",
                                     "SSL_CTX_set_default_passwd_cb",
                                     "SSL_CTX_use_PrivateKey_file",
                                     "SSL_CTX_load_verify_locations",
                                     "SSL_new",
                                     "SSL_free",
                                     "SSL_set_bio",
                                     "SSL_connect",
                                     "SSL_read",
                                     "SSL_write",
                                     "SSL_shutdown",
                                     "SSL_get_error",
                                     "ERR_get_error",
                                     "SSLv23_method",
                                     "SSLv23_client_method",
                                     "BIO_new_socket",
                                     "SSL_load_error_strings",
                                     "SSL_CTX_set_verify",
                                     "SSL_CTX_set_verify_depth",
                                     "X509_STORE_CTX_get_error",
                                     "X509_verify_cert_error_string",
                                     "X509_get_default_cert_file"};
const char *const kCheckNames[] = {
    "SSL_get0_param", "X509_VERIFY_PARAM_set1_host",   "X509_VERIFY_PARAM_set1_ip_asc", "SSL_ctrl",
    "SSL_CTX_ctrl",   "X509_get_default_cert_file_env"};

// A library that exports the names in `g_exported`; each name gets an
// address of its own.
std::map<std::string, int> g_exported;
char g_addresses[64];

void *FakeLookup(void *, const char *name) {
    auto found = g_exported.find(name);
    return found == g_exported.end() ? nullptr : &g_addresses[found->second];
}

void Export(std::initializer_list<const char *> names) {
    for (const char *name : names) {
        g_exported.emplace(name, static_cast<int>(g_exported.size()));
    }
}

void ExportClassicLibrary() {
    g_exported.clear();
    for (const char *name : kClassicNames) {
        Export({name});
    }
    for (const char *name : kCheckNames) {
        Export({name});
    }
}

TEST(SslBinding, ClassicNamesBind) {
    ExportClassicLibrary();
    openSslInterface table;
    ASSERT_EQ(BindSSLInterface(nullptr, FakeLookup, &table), 1);
    EXPECT_EQ(reinterpret_cast<void *>(table.SSL_library_init), FakeLookup(nullptr, "SSL_library_init"));
    EXPECT_EQ(reinterpret_cast<void *>(table.SSLv23_client_method), FakeLookup(nullptr, "SSLv23_client_method"));
    EXPECT_EQ(reinterpret_cast<void *>(table.SSL_shutdown), FakeLookup(nullptr, "SSL_shutdown"));
}

TEST(SslBinding, NewerLibraryBindsThroughSuccessors) {
    ExportClassicLibrary();
    for (const char *old : {"SSL_library_init", "SSL_load_error_strings", "SSLv23_method", "SSLv23_client_method"}) {
        g_exported.erase(old);
    }
    Export({"OPENSSL_init_ssl", "TLS_method", "TLS_client_method"});
    openSslInterface table;
    ASSERT_EQ(BindSSLInterface(nullptr, FakeLookup, &table), 1);
    EXPECT_NE(table.SSL_library_init, nullptr);
    EXPECT_NE(table.SSL_load_error_strings, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(table.SSLv23_method), FakeLookup(nullptr, "TLS_method"));
    EXPECT_EQ(reinterpret_cast<void *>(table.SSLv23_client_method), FakeLookup(nullptr, "TLS_client_method"));
}

// Every entry point is needed, also those that are never called.
TEST(SslBinding, AnyMissingEntryPointFails) {
    std::vector<const char *> needed(std::begin(kClassicNames), std::end(kClassicNames));
    needed.insert(needed.end(), std::begin(kCheckNames), std::end(kCheckNames));
    for (const char *missing : needed) {
        SCOPED_TRACE(missing);
        ExportClassicLibrary();
        g_exported.erase(missing);
        openSslInterface table;
        memset(&table, 0xA5, sizeof(table));
        EXPECT_EQ(BindSSLInterface(nullptr, FakeLookup, &table), 0);
        EXPECT_EQ(table.SSL_CTX_new, nullptr); // the table is left cleared
    }
}

TEST(SslBinding, LoadsTheSystemLibraryAndUnloads) {
    ASSERT_EQ(LoadSSLLibrary(), 1);
    ASSERT_NE(pSsl, nullptr);
    EXPECT_NE(pSslLib, nullptr);
    EXPECT_EQ(UnloadSSLLibrary(), 1);
    EXPECT_EQ(pSsl, nullptr);
    EXPECT_EQ(pSslLib, nullptr);
    // The current library's file name comes after the older ones, before the bare name.
    EXPECT_STREQ(sslLibraryNames[5], "libssl.so.1.0.0");
    EXPECT_STREQ(sslLibraryNames[6], "libssl.so.3");
    EXPECT_STREQ(sslLibraryNames[7], "libssl.so");
}

// ------------------------------------------------------------ TCP

struct Listener {
    int descriptor = -1;
    uint16_t port = 0;
    Listener() {
        descriptor = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        listen(descriptor, 4);
        getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { close(descriptor); }
};

TEST(SocketConnect, RefusedAddressIsNotConnected) {
    qeltest::RefusedPort refused;
    ASSERT_NE(refused.Port(), 0);
    EXPECT_EQ(SocketConnect("127.0.0.1", refused.Port(), 1000), nullptr);
}

TEST(SocketConnect, ConnectsAndCloses) {
    Listener listener;
    Socket *socket = SocketConnect("127.0.0.1", listener.port, 1000);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(SocketIsConnected(socket));
    EXPECT_EQ(socket->port, listener.port);
    EXPECT_EQ(SocketClose(socket), 0);
    EXPECT_FALSE(SocketIsConnected(socket));
    SocketDestroy(socket);
    EXPECT_EQ(SocketConnect("no-such-host.invalid", listener.port, 1000), nullptr);
}

std::vector<int> g_pollWaits;
int TimeOutPoll(struct pollfd *, nfds_t, int timeoutMs) {
    g_pollWaits.push_back(timeoutMs);
    return 0;
}

// The writability wait lasts whole seconds; when it runs out the address
// counts as not connected.
TEST(SocketConnect, WaitsWholeSecondsAndGivesUpOnTimeOut) {
    Listener listener;
    struct Case {
        uint32_t timeoutMs;
        int waitMs;
    } cases[] = {{1500, 1000}, {999, 0}, {3000, 3000}};
    SocketSetPollHook(TimeOutPoll);
    for (const Case &c : cases) {
        g_pollWaits.clear();
        Socket *socket = SocketConnect("127.0.0.1", listener.port, c.timeoutMs);
        if (g_pollWaits.empty()) {
            SocketDestroy(socket);
            GTEST_SKIP() << "loopback connect completed at once";
        }
        EXPECT_EQ(socket, nullptr) << c.timeoutMs;
        EXPECT_EQ(g_pollWaits.front(), c.waitMs) << c.timeoutMs;
    }
    SocketSetPollHook(nullptr);
}

std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) {
    g_sleeps.push_back(ms);
}

// Plain reads return what the first successful read brought; a peer that
// sends nothing more ends the read after the time-out.
TEST(PlainSocket, ReadAndWrite) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Socket socket = {pair[0], 0};
    char buffer[16];
    ASSERT_EQ(write(pair[1], "hello", 5), 5);
    EXPECT_EQ(SocketRead(&socket, buffer, sizeof(buffer), 1000), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(SocketWrite(&socket, "abc", 3), 3);
    ASSERT_EQ(read(pair[1], buffer, sizeof(buffer)), 3);

    close(pair[1]);
    g_sleeps.clear();
    OSSetSleepHook(RecordSleep);
    EXPECT_EQ(SocketRead(&socket, buffer, sizeof(buffer), 2500), -2);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000, 1000, 1000}));
    EXPECT_EQ(SocketWrite(&socket, "abc", 3), -1); // the peer is gone
    OSSetSleepHook(nullptr);
    EXPECT_EQ(SocketRead(&socket, nullptr, 4, 1000), 0);
    EXPECT_EQ(SocketWrite(&socket, "abc", 0), 0);
    SocketClose(&socket);
    EXPECT_EQ(socket.descriptor, -1);
    EXPECT_EQ(SocketRead(&socket, buffer, sizeof(buffer), 1000), 0);
}

// ------------------------------------------------------------ request head

class RequestHead : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTlsInstall();
        socket_ = FakeTlsSocket("192.168.0.120", 443);
    }
    void TearDown() override {
        SSLSocketClose(socket_);
        FakeTlsUninstall();
    }
    SSLSocket *socket_ = nullptr;
};

TEST_F(RequestHead, BuildsRequestLineAgentAndHost) {
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/cgi-bin/discover", "HTTP/1.1"), 1);
    EXPECT_STREQ(socket_->requestHead,
                 "GET /cgi-bin/discover HTTP/1.1\r\nUser-Agent: libqel\r\nHost: 192.168.0.120:443\r\n");
    ASSERT_EQ(SSLSocketAddRequestHeaders(socket_, "Connection: close\r\n"), 1);
    // Rebuilt from the start for the next request.
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "POST", "/x", "HTTP/1.1"), 1);
    EXPECT_STREQ(socket_->requestHead, "POST /x HTTP/1.1\r\nUser-Agent: libqel\r\nHost: 192.168.0.120:443\r\n");
}

TEST_F(RequestHead, RefusesWhatDoesNotFit) {
    EXPECT_EQ(SSLSocketSetRequestInfo(socket_, "GET", nullptr, "HTTP/1.1"), 0);
    // method + path + version + 3 = 513
    EXPECT_EQ(SSLSocketSetRequestInfo(socket_, "GET", std::string(499, 'p').c_str(), "HTTP/1.1"), 0);
    // passes the line check but leaves no room for the agent and host lines
    EXPECT_EQ(SSLSocketSetRequestInfo(socket_, "GET", std::string(480, 'p').c_str(), "HTTP/1.1"), 0);

    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/", "HTTP/1.1"), 1);
    const std::string before = socket_->requestHead;
    const size_t room = SSLSOCKET_REQUEST_HEAD_MAX - before.size();
    EXPECT_EQ(SSLSocketAddRequestHeaders(socket_, std::string(room + 1, 'h').c_str()), 0);
    EXPECT_EQ(before, socket_->requestHead);
    EXPECT_EQ(SSLSocketAddRequestHeaders(socket_, std::string(room, 'h').c_str()), 1);
    EXPECT_EQ(strlen(socket_->requestHead), static_cast<size_t>(SSLSOCKET_REQUEST_HEAD_MAX));
}

TEST_F(RequestHead, HeadAndBodyGoInOneWrite) {
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "POST", "/p", "HTTP/1.1"), 1);
    ASSERT_EQ(SSLSocketWrite(socket_, "abc", 3), 3);
    ASSERT_EQ(FakeState().writes.size(), 1u);
    EXPECT_EQ(FakeState().writes[0].bytes,
              "POST /p HTTP/1.1\r\nUser-Agent: libqel\r\nHost: 192.168.0.120:443\r\n\r\nabc");
    // Head and body over 131,072 bytes are refused.
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "POST", "/p", "HTTP/1.1"), 1);
    std::string big(SSLSOCKET_SEND_BUFFER_SIZE, 'b');
    EXPECT_EQ(SSLSocketWrite(socket_, big.data(), static_cast<int>(big.size())), 0);
    EXPECT_EQ(FakeState().writes.size(), 1u);
}

// A peer that closed the connection: the failure is reported and the new
// connection replaces the old one in the record (nothing is leaked).
TEST_F(RequestHead, ReconnectionAfterPeerCloseReplacesTheConnection) {
    SSL *before = socket_->connection;
    FakeState().failWrites = 1;
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/", "HTTP/1.1"), 1);
    EXPECT_EQ(SSLSocketWrite(socket_, "x", 1), 0);
    ASSERT_EQ(FakeState().connects.size(), 1u);
    EXPECT_EQ(FakeState().connects[0].host, "192.168.0.120");
    EXPECT_EQ(FakeState().connects[0].port, 443);
    EXPECT_EQ(FakeState().connects[0].timeoutMs, 3000u);
    EXPECT_NE(socket_->connection, before);
    EXPECT_EQ(FakeState().liveConnections, 1);
    // The record works on the new connection.
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/", "HTTP/1.1"), 1);
    EXPECT_EQ(SSLSocketWrite(socket_, "y", 1), 1);

    // When the reconnection fails the record keeps what it had.
    FakeState().failWrites = 1;
    FakeState().refusedHosts.insert("192.168.0.120");
    before = socket_->connection;
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/", "HTTP/1.1"), 1);
    EXPECT_EQ(SSLSocketWrite(socket_, "z", 1), 0);
    EXPECT_EQ(socket_->connection, before);
    EXPECT_EQ(FakeState().liveConnections, 1);
}

// A request without a body (a GET) that could not be written must not read
// as written: its failure is -1, never the body length 0.
TEST_F(RequestHead, UnsentRequestWithoutBodyIsAFailure) {
    FakeState().failWrites = 1;
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/cgi-bin/logout", "HTTP/1.1"), 1);
    EXPECT_EQ(SSLSocketWrite(socket_, nullptr, 0), -1);
    ASSERT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/cgi-bin/logout", "HTTP/1.1"), 1);
    EXPECT_EQ(SSLSocketWrite(socket_, nullptr, 0), 0);
}

uint32_t g_ticks = 0;
uint32_t FakeTicks() {
    return g_ticks;
}

std::vector<int> g_answerWaits;
int AnswerWaitTimesOut(struct pollfd *, nfds_t, int timeoutMs) {
    g_answerWaits.push_back(timeoutMs);
    return 0;
}

// Once a request went out, a wait for its answer lasts the wait's own
// time-out or what is left of the answer deadline, whichever is less; the
// deadline ends the read and closes the connection, and past it the read
// does not wait at all.  A silence within the deadline keeps the connection.
TEST_F(RequestHead, AnswerWaitsEndAtTheAnswerDeadline) {
    struct Case {
        const char *what;
        bool sent;      // a request went out first
        uint32_t after; // ms from its last byte to the read
        std::vector<int> waits;
        bool closed;
    } cases[] = {
        {"no request sent", false, 0, {5000}, false},
        {"request just sent", true, 0, {5000}, false},
        {"3 s of the deadline left", true, 57000, {3000}, true},
        {"deadline passed", true, 60000, {}, true},
    };
    FakeState().readsWouldBlock = true;
    OSSetTickHook(FakeTicks);
    SocketSetPollHook(AnswerWaitTimesOut);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SSLSocketClose(socket_);
        socket_ = FakeTlsSocket("192.168.0.120", 443);
        g_ticks = 1000;
        if (c.sent) {
            EXPECT_EQ(SSLSocketSetRequestInfo(socket_, "GET", "/", "HTTP/1.1"), 1);
            EXPECT_EQ(SSLSocketWrite(socket_, nullptr, 0), 0);
        }
        g_ticks += c.after;
        g_answerWaits.clear();
        char buffer[4];
        EXPECT_EQ(SSLSocketRead(socket_, buffer, sizeof(buffer), SSLSOCKET_HEADER_BYTE_TIMEOUT_MS), 0);
        EXPECT_EQ(g_answerWaits, c.waits);
        EXPECT_EQ(socket_->connection == nullptr, c.closed);
    }
    OSSetTickHook(nullptr);
}

TEST_F(RequestHead, HeaderBlockLimitIsTheBufferLessOne) {
    std::string head = "HTTP/1.1 302 Found\r\nX: ";
    const size_t capacity = 65536;
    std::string exact = head + std::string(capacity - 1 - head.size() - 4, 'a') + "\r\n\r\n";
    ASSERT_EQ(exact.size(), capacity - 1);
    std::vector<char> buffer(capacity);

    FakeState().readable = exact;
    EXPECT_EQ(SSLSocketReadHttpHeaders(socket_, buffer.data(), capacity), 1);
    EXPECT_EQ(std::string(buffer.data()), exact);

    FakeState().readable = head + std::string(capacity - head.size() - 4, 'a') + "\r\n\r\n";
    EXPECT_EQ(SSLSocketReadHttpHeaders(socket_, buffer.data(), capacity), 0);

    FakeState().readable = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n"; // ends before the empty line
    EXPECT_EQ(SSLSocketReadHttpHeaders(socket_, buffer.data(), capacity), 0);
}

// ------------------------------------------------------------ TLS

class TlsConnect : public ::testing::Test {
protected:
    void SetUp() override {
        if (Certificates().folder.empty()) {
            GTEST_SKIP() << "test certificates could not be made";
        }
        setenv("SSL_CERT_FILE", Certificates().caFile.c_str(), 1);
        ASSERT_EQ(LoadSSLLibrary(), 1);
        sslCertificateError(0, 0);
    }
    void TearDown() override {
        UnloadSSLLibrary();
        unsetenv("SSL_CERT_FILE");
    }
};

TEST_F(TlsConnect, TrustedCertificateForTheAddress) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    server.Add({ServerStep::Reply, HttpOk("pong")});
    SSLSocket *socket = SSLSocketConnect("127.0.0.1", server.port(), 1000);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(sslCertificateError(1, 0), 0);
    ASSERT_EQ(SSLSocketSetRequestInfo(socket, "GET", "/ping", "HTTP/1.1"), 1);
    ASSERT_EQ(SSLSocketWrite(socket, nullptr, 0), 0);
    std::vector<char> headers(65536);
    ASSERT_EQ(SSLSocketReadHttpHeaders(socket, headers.data(), 65536), 1);
    char body[8];
    EXPECT_EQ(SSLSocketRead(socket, body, 4, 5000), 4);
    EXPECT_EQ(std::string(body, 4), "pong");
    SSLSocketClose(socket);
    ASSERT_EQ(server.ServerNames().size(), 1u);
    EXPECT_EQ(server.ServerNames()[0], ""); // no server name for an address
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /ping HTTP/1.1\r\nUser-Agent: libqel\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.port()) + "\r\n\r\n");
}

TEST_F(TlsConnect, NamesGoOutAsServerName) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    SSLSocket *socket = SSLSocketConnect("localhost", server.port(), 1000);
    ASSERT_NE(socket, nullptr);
    // The server may finish its side of the handshake after the client.
    for (int i = 0; i < 200 && server.Handshakes() == 0; ++i) {
        usleep(10000);
    }
    SSLSocketClose(socket);
    ASSERT_EQ(server.ServerNames().size(), 1u);
    EXPECT_EQ(server.ServerNames()[0], "localhost");
}

// A certificate the trust store or the name check refuses ends the handshake;
// the state and the library's text say why.
TEST_F(TlsConnect, RefusedCertificates) {
    struct Case {
        const char *what;
        std::string cert, key;
        const char *host;
        const char *text;
    } cases[] = {
        {"self-signed", Certificates().selfCert, Certificates().selfKey, "127.0.0.1", "self-signed certificate"},
        {"another address", Certificates().otherCert, Certificates().otherKey, "127.0.0.1", "IP address mismatch"},
        {"another name", Certificates().otherCert, Certificates().otherKey, "localhost", "hostname mismatch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sslCertificateError(0, 0);
        TestTlsServer server(c.cert, c.key);
        ASSERT_TRUE(server.ok());
        EXPECT_EQ(SSLSocketConnect(c.host, server.port(), 1000), nullptr);
        EXPECT_EQ(sslCertificateError(1, 0), -1);
        ASSERT_NE(SSLCertErrorStr(), nullptr);
        EXPECT_STREQ(SSLCertErrorStr(), c.text);
        EXPECT_STREQ(xmlSslCertErrStr(), c.text);
    }
}

TEST_F(TlsConnect, UntrustedWithoutTheTrustFile) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    const std::string missing = Certificates().folder + "/none.pem";
    setenv("SSL_CERT_FILE", missing.c_str(), 1);
    EXPECT_EQ(SSLSocketConnect("127.0.0.1", server.port(), 1000), nullptr);
    EXPECT_EQ(sslCertificateError(1, 0), -1);
}

// Waits for the peer's data time out at once; the others are real.
std::vector<int> g_readWaits;
int ReadTimesOutPoll(struct pollfd *fds, nfds_t count, int timeoutMs) {
    if ((fds[0].events & POLLIN) == 0) {
        return poll(fds, count, timeoutMs);
    }
    g_readWaits.push_back(timeoutMs);
    return 0;
}

// A peer that accepts and never answers ends the handshake after the
// handshake limit; the descriptor is left to the kernel's queue, never read.
TEST_F(TlsConnect, SilentPeerEndsTheHandshake) {
    Listener listener;
    // without the limit the handshake would wait until the listener resets
    // its queued connections
    std::atomic<bool> finished{false};
    std::thread closer([&] {
        for (int i = 0; i < 300 && !finished; ++i) {
            usleep(100000);
        }
        if (!finished) {
            shutdown(listener.descriptor, SHUT_RDWR);
        }
    });
    g_readWaits.clear();
    SocketSetPollHook(ReadTimesOutPoll);
    EXPECT_EQ(SSLSocketConnect("127.0.0.1", listener.port, 1000), nullptr);
    SocketSetPollHook(nullptr);
    finished = true;
    closer.join();
    EXPECT_EQ(g_readWaits, std::vector<int>{SSLSOCKET_HANDSHAKE_TIMEOUT_MS});
    EXPECT_EQ(sslCertificateError(1, 0), 0); // not a certificate problem
}

// A connection made again in place goes to the record's host and port with
// the same checks as the first one; a refused connect prints nothing, and
// the record is left as it was.
TEST_F(TlsConnect, ConnectInPlaceIsQuietAndChecksTheCertificate) {
    qeltest::RefusedPort refused;
    ASSERT_NE(refused.Port(), 0);
    SSLSocket record;
    memset(&record, 0, sizeof(record));
    snprintf(record.host, sizeof(record.host), "127.0.0.1");
    record.port = refused.Port();
    testing::internal::CaptureStderr();
    EXPECT_EQ(SSLSocketReconnect(&record), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(record.connection, nullptr);

    TestTlsServer other(Certificates().otherCert, Certificates().otherKey);
    ASSERT_TRUE(other.ok());
    record.port = other.port();
    EXPECT_EQ(SSLSocketReconnect(&record), 0);
    EXPECT_EQ(sslCertificateError(1, 0), -1) << "the certificate names another address";

    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    server.Add({ServerStep::Reply, HttpOk("pong")});
    record.port = server.port();
    ASSERT_EQ(SSLSocketReconnect(&record), 1);
    EXPECT_NE(record.connection, nullptr);
    EXPECT_EQ(SSLSocketIdleOrDrop(&record), 1) << "nothing waits on a new connection";
    ASSERT_EQ(SSLSocketSetRequestInfo(&record, "GET", "/ping", "HTTP/1.1"), 1);
    ASSERT_EQ(SSLSocketWrite(&record, nullptr, 0), 0);
    std::vector<char> headers(65536);
    ASSERT_EQ(SSLSocketReadHttpHeaders(&record, headers.data(), 65536), 1);
    // The body is left unread: the check finds it and frees the connection.
    for (int i = 0; i < 200 && SSLSocketIdleOrDrop(&record) == 1; ++i) {
        usleep(10000);
    }
    EXPECT_EQ(record.connection, nullptr);
    EXPECT_EQ(record.socket, nullptr);
    EXPECT_EQ(SSLSocketIdleOrDrop(&record), 0);
}

TEST_F(TlsConnect, RefusesBeforeConnecting) {
    EXPECT_EQ(SSLSocketConnect(nullptr, 443, 1000), nullptr);
    EXPECT_EQ(SSLSocketConnect(std::string(257, 'h').c_str(), 443, 1000), nullptr);
    qeltest::RefusedPort refused;
    ASSERT_NE(refused.Port(), 0);
    EXPECT_EQ(SSLSocketConnect("127.0.0.1", refused.Port(), 1000), nullptr);
    EXPECT_EQ(sslCertificateError(1, 0), 0); // not a certificate problem
    UnloadSSLLibrary();
    EXPECT_EQ(SSLSocketConnect("127.0.0.1", 443, 1000), nullptr);
}

} // namespace
