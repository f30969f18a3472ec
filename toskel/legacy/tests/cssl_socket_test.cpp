// The TLS socket of the XML transport: its header text, the name check, the
// library loader's names and required entry points, and real handshakes with
// openssl s_server for the certificates it must take or refuse.
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "buffer_text.h"
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "sslsocket.h"
#include "suite_certs.h"

using namespace qellegacy;

namespace {

// Checks the header text without a connection. No host is set yet, which is why the Host line
// reads ":443".
TEST(CSSLSocketHeaders, RequestLineUserAgentAndHost) {
    CSSLSocket socket;
    EXPECT_EQ(socket.GetPort(), 443u);
    ASSERT_EQ(socket.SetRequestInfo("POST", "/cgi/bin", "HTTP/1.1"), 1);
    EXPECT_STREQ(socket.GetRequestHeaders(), "POST /cgi/bin HTTP/1.1\r\nUser-Agent: libqel\r\nHost: :443\r\n");
    // A second call starts the text anew. An empty URL is left out together with its space.
    ASSERT_EQ(socket.SetRequestInfo("GET", "", "HTTP/1.1"), 1);
    EXPECT_STREQ(socket.GetRequestHeaders(), "GET HTTP/1.1\r\nUser-Agent: libqel\r\nHost: :443\r\n");
    EXPECT_EQ(socket.SetRequestInfo(nullptr, "/", "HTTP/1.1"), 0);
    // method + url + version + 3 may reach 512, not more.
    EXPECT_EQ(socket.SetRequestInfo("POST", std::string(600, 'a').c_str(), "HTTP/1.1"), 0);

    ASSERT_EQ(socket.SetRequestInfo("POST", "/cgi/bin", "HTTP/1.1"), 1);
    EXPECT_EQ(socket.AddRequestHeaders("Content-Length: 5\r\n"), 1);
    EXPECT_EQ(socket.AddRequestHeaders(nullptr), 0);
    // The text is 75 characters long here, so 435 more (436 with the NUL) are refused, while 434
    // fit and bring the total to 509.
    const size_t used = std::strlen(socket.GetRequestHeaders());
    // The added text with its NUL must fit 510 bytes less what is there.
    EXPECT_EQ(socket.AddRequestHeaders(std::string(510 - used, 'x').c_str()), 0);
    EXPECT_EQ(socket.AddRequestHeaders(std::string(509 - used, 'x').c_str()), 1);
    EXPECT_EQ(std::strlen(socket.GetRequestHeaders()), 509u);
}

TEST(CSSLSocketNames, AlternativeNamesAndCommonName) {
    const unsigned char ip11[4] = {127, 0, 2, 11};
    const unsigned char ip12[4] = {127, 0, 2, 12};
    const unsigned char ip6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // One certificate as the name check sees it. ips and ipLengths run in parallel, so each
    // address needs its length at the same position. The CN counts only when hasAltNames is false.
    struct Case {
        const char *host;
        bool hasAltNames;
        std::vector<const unsigned char *> ips;
        std::vector<int> ipLengths;
        std::vector<const char *> dns;
        const char *cn;
        bool expected;
    } cases[] = {
        {"127.0.2.11", true, {ip11}, {4}, {}, nullptr, true},                  // iPAddress entry
        {"127.0.2.11", true, {ip12}, {4}, {}, "127.0.2.11", false},            // another address; CN not asked
        {"127.0.2.11", true, {ip6}, {16}, {}, nullptr, false},                 // IPv6 entry
        {"127.0.2.11", true, {}, {}, {"127.0.2.11"}, nullptr, true},           // address as dNSName text
        {"qel.example.com", true, {}, {}, {"QEL.Example.com"}, nullptr, true}, // dNSName, case ignored
        {"qel.example.com", true, {}, {}, {"other.example.com"}, nullptr, false},
        {"qel.example.com", true, {}, {}, {"*.example.com"}, nullptr, true},
        {"a.qel.example.com", true, {}, {}, {"*.example.com"}, nullptr, false}, // one label only
        {"example.com", true, {}, {}, {"*.example.com"}, nullptr, false},
        {"127.0.2.11", true, {}, {}, {"*.0.2.11"}, nullptr, false}, // no wildcard for addresses
        {"qel.example.com", true, {ip11}, {4}, {}, nullptr, false}, // a name host needs a dNSName
        {"127.0.2.11", false, {}, {}, {}, "127.0.2.11", true},      // CN only
        {"qel.example.com", false, {}, {}, {}, "QEL.EXAMPLE.COM", true},
        {"127.0.2.11", false, {}, {}, {}, "127.0.2.12", false}, // CN mismatch
        {"127.0.2.11", false, {}, {}, {}, nullptr, false},      // no names at all
        {"", true, {}, {}, {""}, "", false},
    };
    // CertificateNames gets pointers into the vectors of the case, which stays alive for the whole
    // call. Empty lists are passed with a count of zero, and a null commonName means there is no
    // CN.
    for (const Case &c : cases) {
        CertificateNames names;
        names.hasAltNames = c.hasAltNames;
        names.ipAddresses = c.ips.data();
        names.ipLengths = c.ipLengths.data();
        names.ipCount = static_cast<int>(c.ips.size());
        names.dnsNames = c.dns.data();
        names.dnsCount = static_cast<int>(c.dns.size());
        names.commonName = c.cn;
        EXPECT_EQ(CertificateNamesMatch(c.host, names), c.expected) << c.host << " " << (c.cn ? c.cn : "-");
    }
}

// The fake library: opens only the names in g_present, and lacks the symbols
// in g_missing.
std::vector<std::string> g_tried;
std::set<std::string> g_present;
std::set<std::string> g_missing;
// Only its address is used, as a library handle that isn't null.
int g_handle;

// Notes the name before answering, so g_tried also holds the names that failed to open.
void *FakeOpen(const char *name, int) {
    g_tried.push_back(name);
    return g_present.count(name) ? &g_handle : nullptr;
}

// Its address stands for each symbol found. These tests can therefore show whether a table was
// built, not whether its functions work.
void Dummy() {}

void *FakeSymbol(void *, const char *name) {
    return g_missing.count(name) ? nullptr : reinterpret_cast<void *>(&Dummy);
}

class SSLLoader : public ::testing::Test {
protected:
    // Unloads first, so that a library left by another test can't satisfy the load, then empties
    // the records and puts the fakes in.
    void SetUp() override {
        UnloadSSLLibrary();
        g_tried.clear();
        g_present.clear();
        g_missing.clear();
        SetSSLLoaderHooks(FakeOpen, FakeSymbol);
    }
    void TearDown() override {
        // The table built from the fakes has to go before the real loader returns; otherwise later
        // tests could call through it.
        UnloadSSLLibrary();
        SetSSLLoaderHooks(nullptr, nullptr);
    }
};

TEST_F(SSLLoader, TriesTheNamesInOrder) {
    // Only the fifth name opens, so the list of tries must hold exactly five and end there.
    g_present = {"libssl.so.0.9.8"};
    ASSERT_EQ(LoadSSLLibrary(), 1);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"libssl.so.4", "libssl.so.0.9.7", "libssl.so.2", "libssl.so.0.9.8b",
                                                 "libssl.so.0.9.8"}));
    EXPECT_NE(pSSL, nullptr);
    EXPECT_EQ(UnloadSSLLibrary(), 1);
    EXPECT_EQ(pSSL, nullptr);
    EXPECT_EQ(pSSLLib, nullptr);

    g_tried.clear();
    // Both names would open; the loader must stop at the first it reaches, libssl.so.3.
    g_present = {"libssl.so.3", "libssl.so"};
    ASSERT_EQ(LoadSSLLibrary(), 1);
    EXPECT_EQ(g_tried.back(), "libssl.so.3");
    UnloadSSLLibrary();

    g_present.clear();
    // With nothing to open the loader runs through its whole list, so the last try is its final
    // name. Only the last element is checked, since g_tried still holds the earlier tries.
    EXPECT_EQ(LoadSSLLibrary(), 0);
    EXPECT_EQ(g_tried.back(), "libssl.so");
    EXPECT_EQ(pSSL, nullptr);
}

TEST_F(SSLLoader, EveryEntryPointIsRequiredUnderOneOfItsNames) {
    g_present = {"libssl.so.3"};
    // Each case takes symbols away from a library that otherwise has them all. Where a function
    // has several names, the load fails only when every accepted name is gone: without
    // SSL_get_peer_certificate it succeeds, without its successor too it fails. No set may be
    // empty, because the failure message prints its first element.
    struct Case {
        std::set<std::string> missing;
        int expected;
    } cases[] = {
        {{"SSL_CTX_use_PrivateKey_file"}, 0}, // never called, still required
        {{"X509_NAME_get_text_by_NID"}, 0},   // the name check's
        {{"GENERAL_NAMES_free"}, 0},
        {{"SSL_get_peer_certificate", "SSL_get1_peer_certificate"}, 0},
        {{"SSL_get_peer_certificate"}, 1}, // its successor is there
        {{"sk_num", "sk_value", "ASN1_STRING_data", "SSLv23_method", "SSLv23_client_method"}, 1},
        {{"SSL_library_init", "SSL_load_error_strings"}, 1}, // OPENSSL_init_ssl stands in
        {{"SSL_library_init", "OPENSSL_init_ssl"}, 0},
        {{"TLS_method", "SSLv23_method"}, 0},
    };
    for (const Case &c : cases) {
        g_missing = c.missing;
        EXPECT_EQ(LoadSSLLibrary(), c.expected) << *c.missing.begin();
        // The table and the library handle go together: both are set after a successful load and
        // both are null after a failed one.
        EXPECT_EQ(pSSL != nullptr, c.expected == 1);
        EXPECT_EQ(pSSLLib != nullptr, c.expected == 1);
        // Makes the next case load afresh with its own missing symbols.
        UnloadSSLLibrary();
    }
}

TEST_F(SSLLoader, NotLoadedSocketRefuses) {
    // SetUp has unloaded the library and nothing loads it here. Initialize and Connect report
    // codes of their own, while Read and Write return 0.
    CSSLSocket socket;
    EXPECT_EQ(socket.Initialize(), 548);
    EXPECT_EQ(socket.Connect("127.0.0.1", 443, 100), 542);
    char buffer[4];
    EXPECT_EQ(socket.Read(buffer, 4, 100), 0);
    EXPECT_EQ(socket.Write("x", 1), 0);
}

// What a fake TLS connection gives the look for waiting bytes before a
// request, and how often it was read and freed.
int g_peekResult = 0, g_peekError = 0, g_peekReads = 0, g_frees = 0;

// Leaves the buffer untouched and returns the result of the case, so the decision rests on the
// result and the error code alone.
int PeekRead(ssl_st *, void *, int) {
    ++g_peekReads;
    return g_peekResult;
}
int PeekError(const ssl_st *, int) {
    return g_peekError;
}
void CountFree(ssl_st *) {
    ++g_frees;
}
// Reports success, as the OpenSSL function does with 1, so that the reconnect gets as far as
// asking for a context.
int InitLibrary() {
    return 1;
}
// Without a context the reconnect ends here, before any handshake.
ssl_ctx_st *NoContext(const ssl_method_st *) {
    return nullptr;
}
const ssl_method_st *NoMethod() {
    return nullptr;
}

// Before a request on a kept connection one byte is read without waiting:
// only "would block" keeps the connection; a byte, a close notification, an
// end of stream or an error replace it (its TLS object is freed for the new
// connect, which finds no context here and fails). Without a TLS connection
// nothing is read.
TEST(CSSLSocketIdle, OnlyWouldBlockKeepsTheConnection) {
    // Only the entries set below can be called; the rest are null, and calling one would crash the
    // test.
    sslInterface table = {};
    table.SSL_read = PeekRead;
    table.SSL_get_error = PeekError;
    table.SSL_free = CountFree;
    table.SSL_library_init = InitLibrary;
    table.SSL_CTX_new = NoContext;
    table.SSLv23_client_method = NoMethod;
    sslInterface *const saved = pSSL;
    // The global now points at a local table, so nothing may return before it is restored at the
    // end. That is why this test uses EXPECT and no ASSERT.
    pSSL = &table;
    struct Case {
        const char *what;
        int result, error;
        bool kept;
    } cases[] = {
        {"nothing waiting", -1, SSL_ERROR_WANT_READ, true},
        {"nothing waiting, a write due", -1, SSL_ERROR_WANT_WRITE, true},
        {"a byte waiting", 1, SSL_ERROR_NONE, false},
        {"close notification", 0, SSL_ERROR_ZERO_RETURN, false},
        {"end of stream", 0, SSL_ERROR_SYSCALL, false},
        {"error", -1, SSL_ERROR_SSL, false},
    };
    // Only the address of this byte matters: it passes for a TLS object, and the fakes never look
    // inside it.
    char connection = 0;
    for (const Case &c : cases) {
        CSSLSocket socket;
        socket.AttachForTest(reinterpret_cast<ssl_st *>(&connection));
        g_peekResult = c.result;
        g_peekError = c.error;
        // The counters start at zero for each case, as the checks below expect exact numbers of
        // reads and frees.
        g_peekReads = 0;
        g_frees = 0;
        socket.ReplaceIfNotIdle();
        EXPECT_EQ(g_peekReads, 1) << c.what;
        EXPECT_EQ(g_frees, c.kept ? 0 : 1) << c.what;
        if (!c.kept) {
            // The new connection failed: the request is not written.
            EXPECT_EQ(socket.Write("x", 1), 0) << c.what;
        }
        // Detaches the fake pointer, so the socket doesn't hold it when it is destroyed at the end
        // of the round.
        socket.AttachForTest(nullptr);
    }
    CSSLSocket socket;
    g_peekReads = 0;
    socket.ReplaceIfNotIdle();
    EXPECT_EQ(g_peekReads, 0);
    pSSL = saved;
}

// Real handshakes with openssl s_server on 127.0.0.1 and a port of its own
// choosing.
class CSSLSocketServer : public ::testing::Test {
protected:
    // The certificates are made once and shared by the tests of this suite.
    static void SetUpTestSuite() { suite_.Make("cssl", "127.0.0.1"); }
    static void TearDownTestSuite() { suite_.Drop(); }
    void SetUp() override {
        ASSERT_TRUE(suite_.ready) << "no test certificates: " << suite_.error;
        // OpenSSL takes its default trusted certificates from this variable; the suite's CA
        // becomes the trusted one. It is set before any connection is made.
        setenv("SSL_CERT_FILE", suite_.certs.ca().c_str(), 1);
        ASSERT_EQ(LoadSSLLibrary(), 1);
    }
    void TearDown() override {
        // Also runs when an ASSERT in SetUp failed. The variable is removed so that later tests
        // don't inherit the test CA.
        server_.Stop();
        UnloadSSLLibrary();
        unsetenv("SSL_CERT_FILE");
    }
    // Runs a server with the given certificate and returns its port, or 0 if it didn't start,
    // ended early or gave no port within 30 seconds. A server from an earlier call is stopped
    // first.
    int Start(const std::string &cert, const std::string &key) {
        server_.Stop();
        // Each run logs to a new file, so the port line of an earlier server can't be taken for
        // this one's.
        const std::string log = suite_.dir->Path() + "/s_server." + std::to_string(++runs_) + ".log";
        if (!server_.Start(
                {"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert, "-key", key, "-www"},
                {"PATH=/usr/bin:/bin"}, log)) {
            return 0;
        }
        const std::string marker = "ACCEPT 127.0.0.1:";
        int port = 0;
        qeltest::WaitFor(
            [&] {
                std::string text = qeltest::ReadFile(log);
                size_t at = text.find(marker);
                // Waits for the end of the line as well: a log read in mid-write could show "432"
                // of port 43210.
                if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                    port = std::atoi(text.c_str() + at + marker.size());
                    return true;
                }
                // Ends the wait at once if the server has exited, leaving port at 0.
                return !server_.Running();
            },
            30000);
        return port;
    }

    static inline legacytest::SuiteCerts suite_;
    qeltest::Background server_;
    // Static because each test gets a new fixture object while the log directory is shared; a
    // member would restart at 1.
    static int runs_;
};

int CSSLSocketServer::runs_ = 0;

TEST_F(CSSLSocketServer, TakesOnlyACertificateOfTheTrustedCaForTheHost) {
    struct Case {
        const char *what;
        std::string cert, key;
        int expected;
    } cases[] = {
        {"alternative names with the address", suite_.certs.serverCert(), suite_.certs.serverKey(), 0},
        {"the address in the CN only", suite_.certs.cnOnlyCert(), suite_.certs.cnOnlyKey(), 0},
        {"self-signed", suite_.certs.selfCert(), suite_.certs.selfKey(), 542},
        {"signed for another name", suite_.certs.otherCert(), suite_.certs.otherKey(), 542},
    };
    for (const Case &c : cases) {
        int port = Start(c.cert, c.key);
        // Makes sure the server is up, so that a 542 below comes from the certificate and not from
        // a dead port.
        ASSERT_GT(port, 0) << c.what;
        CSSLSocket socket;
        EXPECT_EQ(socket.Connect("127.0.0.1", static_cast<uint32_t>(port), 3000), c.expected) << c.what;
        EXPECT_EQ(socket.IsConnected(), c.expected == 0 ? 1 : 0) << c.what;
        socket.Close();
    }
}

TEST_F(CSSLSocketServer, UntrustedWithoutTheTestCa) {
    int port = Start(suite_.certs.serverCert(), suite_.certs.serverKey());
    ASSERT_GT(port, 0);
    // The server's certificate is the one accepted in the test above; only the trusted file
    // differs. It is switched after SetUp has loaded the library and must still take effect.
    setenv("SSL_CERT_FILE", suite_.certs.selfCert().c_str(), 1);
    CSSLSocket socket;
    EXPECT_EQ(socket.Connect("127.0.0.1", static_cast<uint32_t>(port), 3000), 542);
}

TEST_F(CSSLSocketServer, ExchangeHeadersAndWriteLimit) {
    int port = Start(suite_.certs.serverCert(), suite_.certs.serverKey());
    ASSERT_GT(port, 0);
    CSSLSocket socket;
    ASSERT_EQ(socket.Connect("127.0.0.1", static_cast<uint32_t>(port), 3000), 0);
    ASSERT_EQ(socket.SetRequestInfo("GET", "/", "HTTP/1.0"), 1);
    EXPECT_EQ(std::string(socket.GetRequestHeaders()),
              "GET / HTTP/1.0\r\nUser-Agent: libqel\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n");
    // Sends the headers with an empty body. The return value counts body bytes, so 0 is expected,
    // and the reply read next shows that the request went out.
    ASSERT_EQ(socket.Write("", 0), 0);
    char header[8192];
    ASSERT_EQ(socket.ReadHttpHeaders(header, sizeof(header)), 1);
    const std::string headerText = legacytest::BufferText(header);
    EXPECT_EQ(headerText.rfind("HTTP/1.0 200", 0), 0u) << headerText;
    ASSERT_GE(headerText.size(), 4u);
    // The block must end right at the blank line, with nothing of the body read into it.
    EXPECT_EQ(headerText.substr(headerText.size() - 4), "\r\n\r\n");
    socket.Close();

    // A header block longer than the capacity.
    ASSERT_EQ(socket.Connect("127.0.0.1", static_cast<uint32_t>(port), 3000), 0);
    ASSERT_EQ(socket.SetRequestInfo("GET", "/", "HTTP/1.0"), 1);
    ASSERT_EQ(socket.Write("", 0), 0);
    // Eight bytes can't hold even the status line, so the read must fail rather than return a cut
    // header.
    EXPECT_EQ(socket.ReadHttpHeaders(header, 8), 0);
    socket.Close();

    // Headers and body of 16384 bytes in all go out; one more is refused.
    ASSERT_EQ(socket.Connect("127.0.0.1", static_cast<uint32_t>(port), 3000), 0);
    ASSERT_EQ(socket.SetRequestInfo("POST", "/", "HTTP/1.0"), 1);
    // The 2 is for the blank line that ends the headers. With a five-digit port the head is 62
    // bytes, which leaves 16322 for the body.
    const int head = static_cast<int>(std::strlen(socket.GetRequestHeaders())) + 2;
    std::string body(static_cast<size_t>(16384 - head), 'b');
    // The extra byte is the string's own terminating NUL, so the length stays within its storage.
    // The refusal must leave headers and connection usable, since the next write goes out on the
    // same socket.
    EXPECT_EQ(socket.Write(body.data(), static_cast<int>(body.size()) + 1), 0);
    EXPECT_EQ(socket.Write(body.data(), static_cast<int>(body.size())), static_cast<int>(body.size()));
}

} // namespace
