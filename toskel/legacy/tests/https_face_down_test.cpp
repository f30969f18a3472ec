// The emulated controller's HTTPS face going down after a chosen request (the
// down fault), seen by a TLS client of the test's own on 127.0.0.1: the
// request is carried out and its connection closed without an answer; then
// connects are refused on the same port, or taken and never given a
// handshake byte, or given a record header and then one byte at a time; the
// probe port answers meanwhile, and after down-ms the web server is back.
// Also the one-shot close of closeonce with several prefixes.
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"
#include "suite_certs.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kHost[] = "127.0.0.1";
const char kPassword[] = "pw4down";
// The bound of one exchange: connect, handshake, request and answer.
const int kExchangeMs = 5000;

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

int MsSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

Clock::time_point In(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

struct sockaddr_in Loopback(int port) {
    struct sockaddr_in sin = {};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, kHost, &sin.sin_addr);
    return sin;
}

// A non-blocking TCP connection to the port of 127.0.0.1 by the deadline;
// -1 with the reason in *error.
int Connect(int port, Clock::time_point deadline, int *error) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const struct sockaddr_in sin = Loopback(port);
    *error = 0;
    if (connect(fd, reinterpret_cast<const struct sockaddr *>(&sin), sizeof(sin)) != 0) {
        *error = errno;
        if (errno == EINPROGRESS) {
            struct pollfd p = {fd, POLLOUT, 0};
            socklen_t length = sizeof(*error);
            *error = poll(&p, 1, MsLeft(deadline)) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, error, &length) == 0
                         ? *error
                         : ETIMEDOUT;
        }
    }
    if (*error != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Bytes of a raw connection by the deadline: at most `most` per read, each
// read's bytes in turn with the time it came.
struct Arrival {
    std::string bytes;
    Clock::time_point at;
};
std::vector<Arrival> ReadRaw(int fd, size_t total, size_t most, Clock::time_point deadline) {
    std::vector<Arrival> got;
    size_t count = 0;
    while (count < total) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, MsLeft(deadline)) != 1) {
            break;
        }
        char bytes[64];
        const ssize_t n = recv(fd, bytes, std::min(most, sizeof(bytes)), 0);
        if (n <= 0) {
            break;
        }
        got.push_back({std::string(bytes, static_cast<size_t>(n)), Clock::now()});
        count += static_cast<size_t>(n);
    }
    return got;
}

// A TLS connection of the test on a non-blocking socket; every call keeps to
// the deadline it is given.
class TlsClient {
public:
    explicit TlsClient(SSL_CTX *context) : context_(context) {}
    TlsClient(const TlsClient &) = delete;
    TlsClient &operator=(const TlsClient &) = delete;
    ~TlsClient() { Close(); }

    bool Open(int port, Clock::time_point deadline) {
        int error = 0;
        const int fd = Connect(port, deadline, &error);
        return fd >= 0 && Attach(fd, deadline);
    }
    // Shakes hands on a connected socket, which it then owns.
    bool Attach(int fd, Clock::time_point deadline) {
        Close();
        fd_ = fd;
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, fd_);
        return Run([this] { return SSL_connect(ssl_); }, deadline) > 0;
    }
    bool Send(const std::string &bytes, Clock::time_point deadline) {
        for (size_t done = 0; done < bytes.size();) {
            const int n = Run(
                [&] { return SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done)); }, deadline);
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // One HTTP answer as read (head and Content-Length body); *closed is set
    // when the server closed the connection first.
    std::string Answer(Clock::time_point deadline, bool *closed) {
        std::string text;
        *closed = false;
        for (;;) {
            const size_t end = text.find("\r\n\r\n");
            if (end != std::string::npos) {
                const size_t at = text.find("\r\nContent-Length: ");
                const size_t length = at == std::string::npos || at > end ? 0 : std::stoul(text.substr(at + 18));
                if (text.size() >= end + 4 + length) {
                    return text;
                }
            }
            char bytes[4096];
            const int n = Run([&] { return SSL_read(ssl_, bytes, sizeof(bytes)); }, deadline);
            if (n <= 0) {
                *closed = !timedOut_;
                return text;
            }
            text.append(bytes, static_cast<size_t>(n));
        }
    }
    int Fd() const { return fd_; }
    void Close() {
        if (ssl_ != nullptr) {
            SSL_free(ssl_);
            ssl_ = nullptr;
        }
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    // The call's result above 0; else 0 or -1 when it failed (timedOut_ set
    // when the deadline passed first).
    template <typename Call> int Run(Call call, Clock::time_point deadline) {
        timedOut_ = false;
        for (;;) {
            const int rc = call();
            if (rc > 0) {
                return rc;
            }
            const int error = SSL_get_error(ssl_, rc);
            const short events =
                error == SSL_ERROR_WANT_READ ? POLLIN : (error == SSL_ERROR_WANT_WRITE ? POLLOUT : short{0});
            if (events == 0) {
                return -1;
            }
            struct pollfd p = {fd_, events, 0};
            if (poll(&p, 1, MsLeft(deadline)) != 1) {
                timedOut_ = true;
                return -1;
            }
        }
    }

    SSL_CTX *context_;
    SSL *ssl_ = nullptr;
    int fd_ = -1;
    bool timedOut_ = false;
};

// The first flight of a handshake of the context, made in memory: sent raw,
// it leaves what the server sends unread by the TLS library.
std::string ClientHello(SSL_CTX *context) {
    SSL *ssl = SSL_new(context);
    BIO *in = BIO_new(BIO_s_mem());
    BIO *out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_connect(ssl);
    char *bytes = nullptr;
    const long n = BIO_get_mem_data(out, &bytes);
    std::string hello(bytes, n > 0 ? static_cast<size_t>(n) : 0);
    SSL_free(ssl);
    return hello;
}

std::string Post(const std::string &path, const std::string &sid, const std::string &body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (sid.empty() ? "" : "Cookie: sid=" + sid + "; path=/cgi/\r\n") +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string LoginRequest() {
    return Post("/cgi/login_rtoskel", "", std::string("user=admin&passwd=") + kPassword + '\0');
}

std::string LogoutRequest(const std::string &sid) {
    return Post("/cgi/logout_rtoskel", sid, "");
}

// A command in the envelope, its quotes as entities, with the closing NUL.
std::string CommandRequest(const std::string &sid, const std::string &command) {
    std::string encoded;
    for (char c : command) {
        encoded += c == '"' ? std::string("&quot;") : std::string(1, c);
    }
    return Post("/cgi/bin", sid,
                "<?xml version='1.0'?><?RMCXML version='1.0'?><RMCSEQ><REQ CMD=\"xml2cli2\"><CMDINPUT>" + encoded +
                    "</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN><PREPEND_RC>N</PREPEND_RC></REQ></RMCSEQ>" + '\0');
}

// The text between <TAG> and </TAG>, or "".
std::string Element(const std::string &answer, const std::string &tag) {
    const size_t open = answer.find("<" + tag + ">");
    const size_t end = answer.find("</" + tag + ">");
    if (open == std::string::npos || end == std::string::npos || end < open) {
        return "";
    }
    return answer.substr(open + tag.size() + 2, end - open - tag.size() - 2);
}

class HttpsFace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A server that closes must not end the test.
        signal(SIGPIPE, SIG_IGN);
        suite_.Make("httpsdown", kHost);
        context_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
        if (suite_.ready) {
            SSL_CTX_load_verify_locations(context_, suite_.certs.ca().c_str(), nullptr);
        }
    }
    static void TearDownTestSuite() {
        SSL_CTX_free(context_);
        context_ = nullptr;
        suite_.Drop();
    }
    void SetUp() override { ASSERT_TRUE(suite_.ready) << "no test certificates: " << suite_.error; }
    void TearDown() override { emulator_.Stop(); }

    // Starts the HTTPS face with the switches; false when it did not come up.
    bool Start(const std::vector<std::string> &switches) {
        const std::string run = std::to_string(++runs_);
        journal_ = suite_.dir->Sub("journal" + run);
        const std::string out = suite_.dir->Sub("emulator" + run + ".log");
        std::vector<std::string> command = {qeltest::BinPath("legacy-emulator"),
                                            "--https",
                                            std::string(kHost) + ":0",
                                            "--probe-port",
                                            "0",
                                            "--cert",
                                            suite_.certs.serverCert(),
                                            "--key",
                                            suite_.certs.serverKey(),
                                            "--journal",
                                            journal_,
                                            "--user",
                                            std::string("admin:") + kPassword,
                                            "--command",
                                            "getgmt=0:Thu Dec 27 08:00:00 2026\\n"};
        command.insert(command.end(), switches.begin(), switches.end());
        if (!emulator_.Start(command, {}, out)) {
            return false;
        }
        const std::vector<int> ports = qeltest::WaitForReadyPorts(out, 20000, &emulator_);
        if (ports.size() != 2) {
            return false;
        }
        port_ = ports[0];
        probePort_ = ports[1];
        return true;
    }
    std::vector<std::string> Journal() const {
        std::vector<std::string> lines;
        std::istringstream text(qeltest::ReadFile(journal_));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::string JournalText() const { return qeltest::ReadFile(journal_); }
    int Count(const std::string &line) const {
        int n = 0;
        for (const std::string &l : Journal()) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    int CountStarting(const std::string &start) const {
        int n = 0;
        for (const std::string &l : Journal()) {
            n += l.rfind(start, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // The place of the first journal line `line`, or -1.
    int Place(const std::string &line) const {
        const std::vector<std::string> lines = Journal();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool WaitForLine(const std::string &line, int timeoutMs) const {
        return qeltest::WaitFor([&] { return Place(line) >= 0; }, timeoutMs);
    }
    // Logs in on the connection; the session ID, or "".
    std::string LogIn(TlsClient &link, Clock::time_point deadline) {
        bool closed = false;
        if (!link.Send(LoginRequest(), deadline)) {
            return "";
        }
        const std::string answer = link.Answer(deadline, &closed);
        return Element(answer, "RC") == "0x0" ? Element(answer, "SID") : "";
    }
    // A connection, a login and `command` by one deadline; the command's answer.
    std::string CommandAnswer(const std::string &command) {
        const Clock::time_point deadline = In(kExchangeMs);
        TlsClient link(context_);
        if (!link.Open(port_, deadline)) {
            return "no connection";
        }
        const std::string sid = LogIn(link, deadline);
        bool closed = false;
        if (sid.empty() || !link.Send(CommandRequest(sid, command), deadline)) {
            return "no login";
        }
        return link.Answer(deadline, &closed);
    }
    // Sends `request` ("login", "logout" or a command), logged in first save
    // for the login, and reads until the server closes: what came, "" when
    // nothing did.
    std::string Unanswered(const std::string &request, bool *closed) {
        const Clock::time_point deadline = In(kExchangeMs);
        TlsClient link(context_);
        *closed = false;
        if (!link.Open(port_, deadline)) {
            return "no connection";
        }
        std::string sid;
        if (request != "login") {
            sid = LogIn(link, deadline);
            if (sid.empty()) {
                return "no login";
            }
        }
        const std::string bytes = request == "login"    ? LoginRequest()
                                  : request == "logout" ? LogoutRequest(sid)
                                                        : CommandRequest(sid, request);
        if (!link.Send(bytes, deadline)) {
            return "not sent";
        }
        return link.Answer(deadline, closed);
    }
    // The probe's five bytes on the probe port and the banner's end, by one deadline.
    std::string ProbeAnswer() {
        const Clock::time_point deadline = In(kExchangeMs);
        int error = 0;
        const int fd = Connect(probePort_, deadline, &error);
        if (fd < 0) {
            return "no connection";
        }
        const unsigned char request[] = {0x03, 0x05, 0xC2, 0x23, 0x05};
        std::string banner;
        if (send(fd, request, sizeof(request), MSG_NOSIGNAL) == sizeof(request)) {
            while (banner.size() < 8 || banner.compare(banner.size() - 8, 8, "TIRN4_01") != 0) {
                const std::vector<Arrival> got = ReadRaw(fd, 1, 64, deadline);
                if (got.empty()) {
                    break;
                }
                banner += got[0].bytes;
            }
        }
        close(fd);
        return banner.size() >= 8 ? banner.substr(banner.size() - 8) : banner;
    }

    static inline legacytest::SuiteCerts suite_;
    static inline SSL_CTX *context_ = nullptr;
    static inline int runs_ = 0;
    qeltest::Background emulator_;
    std::string journal_;
    int port_ = 0;
    int probePort_ = 0;
};

struct DownCase {
    const char *name;
    const char *mode;    // down-mode; "" leaves it to its default
    const char *down;    // the down switch's text
    const char *request; // "login", "logout" or a command that it matches
    int downMs;          // down-ms; 0 leaves it out: down for good
};

void PrintTo(const DownCase &c, std::ostream *os) {
    *os << c.name;
}

class HttpsFaceDown : public HttpsFace, public ::testing::WithParamInterface<DownCase> {};

// The pace of the trickled handshake in these cases, and how long a
// connection is held while the web server is down: a silent one for
// kSilentMs, a trickled one for three bytes.
const int kTrickleMs = 200;
const int kSilentMs = 1000;

TEST_P(HttpsFaceDown, TheRequestIsCarriedOutThenTheServerIsAwayUntilDownMs) {
    const DownCase &c = GetParam();
    const std::string mode = *c.mode != '\0' ? c.mode : "refuse";
    std::vector<std::string> switches = {"--fault", std::string("down=") + c.down, "--fault",
                                         "down-trickle-ms=" + std::to_string(kTrickleMs)};
    if (*c.mode != '\0') {
        switches.insert(switches.end(), {"--fault", std::string("down-mode=") + c.mode});
    }
    if (c.downMs > 0) {
        switches.insert(switches.end(), {"--fault", "down-ms=" + std::to_string(c.downMs)});
    }
    ASSERT_TRUE(Start(switches));
    const bool login = std::string(c.request) == "login";
    const bool sets = std::string(c.request).rfind("setoid", 0) == 0;
    if (!login) {
        // Requests before the chosen one are answered.
        EXPECT_NE(CommandAnswer("getgmt").find("<CMDOUTPUT>Thu Dec 27"), std::string::npos);
    }

    bool closed = false;
    EXPECT_EQ(Unanswered(c.request, &closed), "");
    EXPECT_TRUE(closed) << "the connection stayed open";
    const Clock::time_point away = Clock::now();
    EXPECT_EQ(Count(std::string("down ") + c.down), 1) << JournalText();
    const int connections = CountStarting("connection ");

    if (mode == "refuse") {
        int error = 0;
        EXPECT_EQ(Connect(port_, In(kExchangeMs), &error), -1);
        EXPECT_EQ(error, ECONNREFUSED);
        EXPECT_EQ(CountStarting("connection "), connections);
        EXPECT_EQ(ProbeAnswer(), "TIRN4_01");
    } else {
        // The connection is taken, and its ClientHello read and dropped.
        int error = 0;
        const int fd = Connect(port_, In(kExchangeMs), &error);
        ASSERT_GE(fd, 0) << error;
        const std::string hello = ClientHello(context_);
        ASSERT_FALSE(hello.empty());
        EXPECT_EQ(send(fd, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
        EXPECT_TRUE(WaitForLine("connection " + std::to_string(connections + 1), kExchangeMs)) << JournalText();
        if (mode == "silent") {
            struct pollfd p = {fd, POLLIN, 0};
            EXPECT_EQ(poll(&p, 1, kSilentMs), 0) << "a byte came";
        } else {
            // The record header at once, then a byte at a time at the pace.
            const std::vector<Arrival> header = ReadRaw(fd, 5, 5, In(kTrickleMs * 5));
            std::string headerBytes;
            for (const Arrival &a : header) {
                headerBytes += a.bytes;
            }
            ASSERT_EQ(headerBytes, std::string("\x16\x03\x03\x40\x00", 5));
            const std::vector<Arrival> bytes = ReadRaw(fd, 3, 64, In(kTrickleMs * 3 * 5));
            ASSERT_EQ(bytes.size(), 3u) << "not one byte at a time";
            Clock::time_point before = header.back().at;
            for (const Arrival &a : bytes) {
                EXPECT_EQ(a.bytes.size(), 1u);
                const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(a.at - before).count();
                EXPECT_GE(gap, kTrickleMs / 2);
                EXPECT_LE(gap, kTrickleMs * 7 / 2);
                before = a.at;
            }
        }
        // The probe is answered while the connection is held.
        EXPECT_EQ(ProbeAnswer(), "TIRN4_01");
        close(fd);
        const std::string end = mode == "silent" ? "handshake withheld" : "handshake trickled";
        EXPECT_TRUE(WaitForLine(end, kExchangeMs)) << JournalText();
    }

    if (c.downMs == 0) {
        // Still away a while later (the table's case refuses).
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        int error = 0;
        EXPECT_EQ(Connect(port_, In(kExchangeMs), &error), -1);
        EXPECT_EQ(error, ECONNREFUSED);
        EXPECT_EQ(Count("up"), 0) << JournalText();
        return;
    }
    // Back after down-ms: on the same port for a refusing server, whose
    // connects are refused until then.
    const Clock::time_point giveUp = away + std::chrono::milliseconds(c.downMs + kExchangeMs);
    if (mode == "refuse") {
        int fd = -1, error = 0;
        while (fd < 0 && Clock::now() < giveUp) {
            fd = Connect(port_, giveUp, &error);
            if (fd < 0) {
                ASSERT_EQ(error, ECONNREFUSED);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        ASSERT_GE(fd, 0) << "not back";
        EXPECT_GE(MsSince(away), c.downMs - 100);
        TlsClient link(context_);
        ASSERT_TRUE(link.Attach(fd, In(kExchangeMs)));
        EXPECT_NE(LogIn(link, In(kExchangeMs)), "");
    } else {
        EXPECT_TRUE(WaitForLine("up", MsLeft(giveUp))) << JournalText();
        EXPECT_GE(MsSince(away), c.downMs - 100);
    }
    EXPECT_NE(CommandAnswer("getgmt").find("<CMDOUTPUT>Thu Dec 27"), std::string::npos);
    if (sets) {
        // The chosen request was carried out.
        EXPECT_NE(CommandAnswer("getoid -G4 -O3").find("Value: back"), std::string::npos);
    }

    EXPECT_EQ(Count("up"), 1);
    const int down = Place(std::string("down ") + c.down);
    const int up = Place("up");
    EXPECT_LT(down, up) << JournalText();
    if (mode != "refuse") {
        // Back on time also while a connection taken meanwhile is held,
        // which stays held until the client hangs up.
        const int held = Place(mode == "silent" ? "handshake withheld" : "handshake trickled");
        if (c.downMs < (mode == "silent" ? kSilentMs : 3 * kTrickleMs)) {
            EXPECT_LT(up, held) << JournalText();
        } else {
            EXPECT_LT(held, up) << JournalText();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HttpsFaceDown,
    ::testing::Values(DownCase{"RefuseAfterACommand", "refuse", "setoid -G4", "setoid -G4 -O3 \"back\"", 1500},
                      DownCase{"RefuseForGoodAfterTheLogin", "", "login", "login", 0},
                      DownCase{"SilentAfterACommand", "silent", "setoid", "setoid -G4 -O3 \"back\"", 1500},
                      DownCase{"SilentBackWhileAConnectionIsHeld", "silent", "setoid", "setoid -G4 -O3 \"back\"", 400},
                      DownCase{"TrickleAfterACommand", "trickle", "setoid -G", "setoid -G4 -O3 \"back\"", 1500},
                      DownCase{"TrickleAfterTheLogout", "trickle", "logout", "logout", 1200}),
    [](const ::testing::TestParamInfo<DownCase> &info) { return std::string(info.param.name); });

// A down mode the face does not know ends it at once.
TEST_F(HttpsFace, AnUnknownDownModeIsRefused) {
    qeltest::RunOptions options;
    options.timeoutMs = 10000;
    const qeltest::RunResult run =
        qeltest::RunProgram({qeltest::BinPath("legacy-emulator"), "--https", std::string(kHost) + ":0", "--probe-port",
                             "0", "--cert", suite_.certs.serverCert(), "--key", suite_.certs.serverKey(), "--fault",
                             "down=login", "--fault", "down-mode=sometimes"},
                            {}, options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("down-mode is refuse, silent or trickle"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("ready"), std::string::npos) << run.out;
}

TEST_F(HttpsFace, CloseOnceTakesSeveralPrefixesEachOnce) {
    ASSERT_TRUE(Start({"--fault", "closeonce=getoid -G4,getgmt"}));
    bool closed = false;
    EXPECT_EQ(Unanswered("getgmt", &closed), "");
    EXPECT_TRUE(closed);
    EXPECT_NE(CommandAnswer("setoid -G4 -O3 \"x\"").find("<RC>0x0</RC>"), std::string::npos);
    EXPECT_EQ(Unanswered("getoid -G4 -O3", &closed), "");
    EXPECT_TRUE(closed);
    // Both spent: answered from now on, the server still up.
    EXPECT_NE(CommandAnswer("getgmt").find("<CMDOUTPUT>Thu Dec 27"), std::string::npos);
    EXPECT_NE(CommandAnswer("getoid -G4 -O3").find("Value: x"), std::string::npos);
    EXPECT_EQ(Count("closeonce getgmt"), 1) << JournalText();
    EXPECT_EQ(Count("closeonce getoid -G4"), 1) << JournalText();
}

} // namespace
