// Whole-process tests of qel-webserver: a raw TLS client speaks the six
// exchanges to a server started by the test, and checks the answers, the
// keep-alive behaviour, the upload checks, the pending login, the table
// answers of exec and the armed faults.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"

namespace fs = std::filesystem;

namespace {

const std::string kServer = std::string(QEL_BIN_DIR) + "/qel-webserver";
const std::string kCertScript = std::string(QEL_SOURCE_DIR) + "/emulator/webserver/make-test-certs.sh";

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder with the test certificates and a stand-in toskel that
// shows how it was started: its words, its folder, its pid-file setting and
// the sizes of the uploaded files; it writes one line to standard error
// between two lines of standard output and exits with 3.
class Scratch {
public:
    Scratch() {
        char name[] = "/tmp/qel-websrv-test-XXXXXX";
        dir = mkdtemp(name);
        const std::string cmd = "sh " + kCertScript + " " + dir + " >/dev/null 2>&1";
        ok = std::system(cmd.c_str()) == 0 && fs::exists(dir + "/server.pem");
        fakeToskel = dir + "/fake-toskel";
        std::ofstream(fakeToskel) << "#!/bin/sh\n"
                                     "for a in \"$@\"; do echo \"[$a]\"; done\n"
                                     "echo \"to stderr\" >&2\n"
                                     "echo \"pidfile=$TOSKEL_PID_FILE\"\n"
                                     "echo \"cwd=$(pwd)\"\n"
                                     "for f in *; do [ -f \"$f\" ] && echo \"file $f $(wc -c < \"$f\")\"; done\n"
                                     "[ \"$1\" = getconfig ] && [ \"$2\" = -f ] && printf '[%s]\\nk=v\\n' \"$5\" > "
                                     "\"$3\"\n"
                                     "exit 3\n";
        fs::permissions(fakeToskel, fs::perms::owner_all);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    std::string fakeToskel;
    bool ok = false;
};

Scratch &Files() {
    static Scratch s;
    return s;
}

// The server as a child process, stopped with SIGTERM.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extra) {
        static int count = 0;
        const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++count);
        portFile = Files().dir + "/port-" + tag;
        journal = Files().dir + "/journal-" + tag;
        std::vector<std::string> args = {kServer,
                                         "--cert",
                                         Files().dir + "/server.pem",
                                         "--key",
                                         Files().dir + "/server.key",
                                         "--port-file",
                                         portFile,
                                         "--journal",
                                         journal,
                                         "--toskel",
                                         Files().fakeToskel,
                                         "--work-dir",
                                         Files().dir,
                                         "--account",
                                         "root:s3cr&t<pw"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char *> argv;
        for (auto &a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        for (int i = 0; i < 500 && port == 0; ++i) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                break;
            }
            std::string text = ReadFile(portFile);
            if (!text.empty()) {
                port = std::atoi(text.c_str());
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    ~ServerProcess() { Stop(); }
    // SIGTERM, then a bounded wait (SIGKILL after 10 s); the exit status.
    int Stop() {
        if (pid <= 0) {
            return status;
        }
        kill(pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return status = -1;
    }
    std::string Journal() const { return ReadFile(journal); }

    pid_t pid = -1;
    int port = 0;
    int status = -1;
    std::string portFile;
    std::string journal;
};

struct Reply {
    bool ok = false; // a whole answer was read
    int status = 0;
    std::string head;
    std::string body;
    bool hasLength = false;
    size_t length = 0;
    bool closed = false; // the server closed the connection after it
    std::string Header(const std::string &name) const {
        size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) {
            return {};
        }
        at += name.size() + 4;
        return head.substr(at, head.find("\r\n", at) - at);
    }
    std::string Element(const std::string &name) const {
        size_t a = body.find("<" + name + ">");
        size_t b = body.find("</" + name + ">");
        if (a == std::string::npos || b == std::string::npos) {
            return "(none)";
        }
        a += name.size() + 2;
        return body.substr(a, b - a);
    }
};

// A raw TLS client that checks the server's certificate against the test CA
// and the address 127.0.0.1.
class Client {
public:
    explicit Client(int port) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(ctx_, (Files().dir + "/ca.pem").c_str(), nullptr);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        timeval tv{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            return;
        }
        ssl_ = SSL_new(ctx_);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
        SSL_set_fd(ssl_, fd_);
        connected = SSL_connect(ssl_) == 1 && SSL_get_verify_result(ssl_) == X509_V_OK;
    }
    ~Client() {
        if (ssl_) {
            SSL_free(ssl_);
        }
        close(fd_);
        SSL_CTX_free(ctx_);
        ERR_clear_error();
    }

    Reply Send(const std::string &method, const std::string &path, const std::string &sid, const std::string &body,
               bool closeAfter = false) {
        std::string head = method + " " + path + " HTTP/1.1\r\nUser-Agent: libqel\r\nHost: 127.0.0.1:443\r\n";
        if (!sid.empty()) {
            head += "Cookie: sid=" + sid + "; path=/cgi-bin/\r\n";
        }
        if (!body.empty()) {
            head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        }
        if (path.find("putfile") != std::string::npos) {
            head += "Content-Type: application/octet-stream\r\n";
        }
        head += closeAfter ? "Connection: close\r\n\r\n" : "Connection: Keep-Alive\r\n\r\n";
        const std::string bytes = head + body;
        Reply r;
        if (!connected ||
            SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
            return r;
        }
        return Read();
    }

    Reply Read() {
        Reply r;
        std::string in;
        in.swap(pending_); // what came behind the last answer
        size_t end;
        while ((end = in.find("\r\n\r\n")) == std::string::npos) {
            if (!More(in)) {
                r.closed = true;
                return r;
            }
        }
        r.head = in.substr(0, end + 4);
        in.erase(0, end + 4);
        r.status = std::atoi(r.head.c_str() + 9);
        const std::string length = r.Header("Content-Length");
        r.hasLength = !length.empty();
        if (r.hasLength) {
            r.length = std::strtoul(length.c_str(), nullptr, 10);
            while (in.size() < r.length) {
                if (!More(in)) {
                    r.body = in;
                    r.closed = true;
                    return r;
                }
            }
            r.body = in.substr(0, r.length);
            pending_ = in.substr(r.length);
        } else {
            while (More(in)) {
            }
            r.body = in;
            r.closed = true;
        }
        r.ok = true;
        return r;
    }

    // True when the server closes the connection (no further bytes) within the time.
    bool ClosedWithin(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) {
            return false;
        }
        char c;
        return SSL_read(ssl_, &c, 1) <= 0;
    }
    bool Silent(int ms) {
        pollfd p{fd_, POLLIN, 0};
        return pending_.empty() && SSL_pending(ssl_) == 0 && poll(&p, 1, ms) == 0;
    }

    bool connected = false;

private:
    bool More(std::string &in) {
        char buf[16384];
        int n = SSL_read(ssl_, buf, sizeof buf);
        if (n <= 0) {
            return false;
        }
        in.append(buf, static_cast<size_t>(n));
        return true;
    }
    SSL_CTX *ctx_ = nullptr;
    SSL *ssl_ = nullptr;
    int fd_ = -1;
    std::string pending_; // bytes read behind an answer
};

std::string LoginBody(const std::string &user, const std::string &password) {
    std::string body = "<?xml version='1.0'?><LOGIN><REQ><USERNAME>" + user + "</USERNAME><PASSWORD>" + password +
                       "</PASSWORD></REQ></LOGIN>";
    body += '\0';
    return body;
}

std::string ExecBody(const std::string &escapedCommand) {
    std::string body = "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>" + escapedCommand +
                       "</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN></REQ></EXEC>";
    body += '\0';
    return body;
}

std::string Chunk(const std::string &tag, unsigned kind, const std::string &data, uint32_t count) {
    std::string c(40, '\0');
    std::memcpy(c.data(), tag.data(), std::min<size_t>(tag.size(), 32));
    for (int i = 0; i < 4; ++i) {
        c[32 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    }
    c[36] = static_cast<char>(kind);
    return c + data;
}

std::string Chunk(const std::string &tag, unsigned kind, const std::string &data) {
    return Chunk(tag, kind, data, static_cast<uint32_t>(data.size()));
}

uint32_t Code(const Reply &r) {
    if (r.body.size() < 4) {
        return 0xFFFFFFFF;
    }
    auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(r.body[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

const std::string kPassword = "s3cr&t<pw";

std::string Login(Client &c) {
    Reply r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
    EXPECT_EQ(r.Element("RC"), "0x0") << r.body;
    return r.Element("SID");
}

class EmulatedWebServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Files().ok) << "the test certificates could not be made (is openssl installed?)";
    }
};

TEST_F(EmulatedWebServer, SixExchangesOnOneKeptAliveConnection) {
    ServerProcess server({"--endpoint-type", "Pelmo", "--endpoint-version", "1.45"});
    ASSERT_GT(server.port, 0);
    Client c(server.port);
    ASSERT_TRUE(c.connected);

    Reply r = c.Send("GET", "/cgi-bin/discover", "", "");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Element("RC"), "0x0");
    EXPECT_EQ(r.Element("ENDPOINTTYPE"), "Pelmo");
    EXPECT_EQ(r.Element("ENDPOINTVER"), "1.45");
    EXPECT_NE(r.Element("PROTOCOLTYPE"), "(none)");
    EXPECT_NE(r.Element("PROTOCOLVER"), "(none)");

    // wrong password, unknown user: refused; the raw password with & and < is checked as sent
    r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", "s3cr&t"));
    EXPECT_EQ(r.Element("RC"), "0x140004");
    EXPECT_EQ(r.Element("SID"), "(none)");
    r = c.Send("POST", "/cgi-bin/login", "", LoginBody("nobody", kPassword));
    EXPECT_EQ(r.Element("RC"), "0x140004");

    r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
    const std::string sid = r.Element("SID");
    ASSERT_EQ(r.Element("RC"), "0x0");
    ASSERT_EQ(sid.size(), 32u);
    EXPECT_EQ(r.Header("Set-Cookie").rfind("sid=" + sid + ";", 0), 0u) << r.head;
    EXPECT_EQ(r.Element("STATE"), "(none)");

    // exec: entities decoded, words split with quote grouping, output and error merged, CR LF, status as CMDRC
    r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show &quot;a b&quot; &quot;&quot; x&lt;y&amp;z"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.Element("RC"), "0x0");
    EXPECT_EQ(r.Element("CMDRC"), "0x3");
    const std::string out = r.Element("CMDOUTPUT");
    EXPECT_EQ(out.rfind("[show]\r\n[a b]\r\n[]\r\n[x&lt;y&amp;z]\r\nto stderr\r\npidfile=", 0), 0u) << out;
    EXPECT_EQ(out.find("\n", out.find("pidfile=")), out.find("\r\n", out.find("pidfile=")) + 1);
    EXPECT_EQ(out.find("file "), std::string::npos) << "no upload yet, the folder holds nothing";

    // putfile: three chunks of one upload, then the file shows up in the command's folder
    const std::string part(49152, 'c');
    for (unsigned kind : {1u, 2u}) {
        r = c.Send("POST", "/cgi-bin/putfile", sid, Chunk("QELSSLCERT1", kind, part));
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(Code(r), 0u);
    }
    r = c.Send("POST", "/cgi-bin/putfile", sid, Chunk("QELSSLCERT1", 3, "tail"));
    EXPECT_EQ(Code(r), 0u);
    r = c.Send("POST", "/cgi-bin/putfile", sid, Chunk("QELSSLPVTKEY1", 0, "key"));
    EXPECT_EQ(Code(r), 0u);
    r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    const std::string listing = r.Element("CMDOUTPUT");
    EXPECT_NE(listing.find("file sslcertfile 98308\r\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("file usercertfile 98308\r\n"), std::string::npos);
    EXPECT_NE(listing.find("file pvtkeyfile 3\r\n"), std::string::npos);
    // every exec has its own folder and pid file, removed afterwards
    const size_t cwdAt = listing.find("cwd=") + 4;
    const std::string cwd = listing.substr(cwdAt, listing.find('\r', cwdAt) - cwdAt);
    EXPECT_EQ(out.find("cwd=" + cwd), std::string::npos) << "a second exec must not reuse the folder";
    EXPECT_FALSE(fs::exists(cwd));
    EXPECT_NE(listing.find("pidfile=" + cwd + "/"), std::string::npos);

    r = c.Send("GET", "/cgi-bin/ssn_stat", sid, "");
    EXPECT_EQ(r.Element("STATE"), "0x1");

    r = c.Send("GET", "/cgi-bin/logout", sid, "", true);
    EXPECT_EQ(r.Element("RC"), "0x0");
    EXPECT_TRUE(c.ClosedWithin(5000));

    // the session is gone: a new connection with the old identifier is refused
    Client again(server.port);
    r = again.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    EXPECT_EQ(r.Element("CMDRC"), "(none)");
    EXPECT_NE(r.Element("RC"), "0x0");

    const std::string journal = server.Journal();
    EXPECT_EQ(journal.find(kPassword), std::string::npos) << "the login password is never journalled";
    EXPECT_NE(journal.find("user=root\tpassword=***\tnul=1"), std::string::npos);
    EXPECT_NE(journal.find("cmd=toskel show \"a b\" \"\" x<y&z\t"), std::string::npos);
    EXPECT_NE(journal.find("tag=QELSSLCERT1\tkind=3\tcount=4\ttotal=98308\tdone=1\treply=0"), std::string::npos);
    EXPECT_NE(journal.find("head=POST /cgi-bin/login HTTP/1.1\\r\\nUser-Agent: libqel\\r\\n"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(EmulatedWebServer, PutfileRefusesBrokenChunkSequences) {
    ServerProcess server({"--putfile-code", "7:10"});
    Client c(server.port);
    ASSERT_TRUE(c.connected);

    Reply r = c.Send("POST", "/cgi-bin/putfile", "", Chunk("QELEDID", 0, "x"));
    EXPECT_EQ(Code(r), 1u) << "no session";
    const std::string sid = Login(c);

    const std::string full(49152, 'd');
    std::string badTag = Chunk("QELEDID", 0, "x");
    badTag[20] = 'z'; // not zero-filled behind the name
    std::string reserved = Chunk("QELEDID", 0, "x");
    reserved[38] = 1;
    const struct {
        const char *what;
        std::string body;
        uint32_t code;
    } cases[] = {
        {"a middle chunk without a first one", Chunk("QELEDID", 2, full), 2},
        {"a last chunk without a first one", Chunk("QELEDID", 3, "x"), 2},
        {"a count that differs from the data", Chunk("QELEDID", 0, "abc", 4), 2},
        {"an unknown kind", Chunk("QELEDID", 4, "x"), 2},
        {"an empty chunk", Chunk("QELEDID", 0, ""), 2},
        {"a short first chunk", Chunk("QELEDID", 1, "x"), 2},
        {"a tag that is not zero-filled", badTag, 2},
        {"reserved bytes that are not zero", reserved, 2},
        {"a body shorter than the header", std::string(20, '\0'), 2},
        {"the armed reply code on the tenth chunk", Chunk("QELEDID", 0, "x"), 7},
        {"a first chunk", Chunk("QELEDID", 1, full), 0},
        {"a whole file in the middle of an upload", Chunk("QELEDID", 0, "x"), 2},
        {"a good whole file", Chunk("QELEDID", 0, "x"), 0},
        {"a tag with path characters", Chunk("../QELEDID", 0, "x"), 2},
    };
    for (const auto &t : cases) {
        r = c.Send("POST", "/cgi-bin/putfile", sid, t.body);
        EXPECT_EQ(r.status, 200) << t.what;
        EXPECT_EQ(r.Header("Content-Type"), "application/octet-stream") << t.what;
        EXPECT_EQ(Code(r), t.code) << t.what;
    }
    const std::string journal = server.Journal();
    EXPECT_NE(journal.find("error=chunk without a first chunk"), std::string::npos);
    EXPECT_NE(journal.find("tag=QELEDID\tkind=0\tcount=1\ttotal=1\tdone=1\treply=0"), std::string::npos);
}

TEST_F(EmulatedWebServer, PendingLoginIsPolledToItsFinalState) {
    const struct {
        const char *rounds;
        const char *final;
        bool valid;
    } cases[] = {{"2", "1", true}, {"0", "0x5", false}};
    for (const auto &t : cases) {
        ServerProcess server({"--pending-rounds", t.rounds, "--pending-final", t.final});
        Client c(server.port);
        Reply r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
        ASSERT_EQ(r.Element("RC"), "0x0");
        EXPECT_EQ(r.Element("STATE"), "0x140008");
        const std::string sid = r.Element("SID");
        r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
        EXPECT_EQ(r.Element("CMDRC"), "(none)") << "no command before the login is validated";
        for (int i = 0; i < std::atoi(t.rounds); ++i) {
            r = c.Send("GET", "/cgi-bin/ssn_stat", sid, "");
            EXPECT_EQ(r.Element("STATE"), "0x140008");
        }
        r = c.Send("GET", "/cgi-bin/ssn_stat", sid, "");
        EXPECT_EQ(r.Element("STATE"), t.final);
        r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
        EXPECT_EQ(r.Element("CMDRC") == "0x3", t.valid) << r.body;
    }
}

TEST_F(EmulatedWebServer, LoginRefusalCodesAndRefresh) {
    {
        ServerProcess server({"--login-rc", "0x14000C"});
        Client c(server.port);
        Reply r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
        EXPECT_EQ(r.Element("RC"), "0x14000C");
        EXPECT_EQ(r.Element("SID"), "(none)");
    }
    ServerProcess server({"--refresh-host", "localhost"});
    Client c(server.port);
    Reply r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
    EXPECT_NE(r.body.find("META HTTP-EQUIV=\"refresh\""), std::string::npos);
    EXPECT_NE(r.body.find("URL=https://localhost:" + std::to_string(server.port) + "/"), std::string::npos);
    EXPECT_EQ(r.Element("RC"), "(none)");
    r = c.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
    EXPECT_EQ(r.Element("RC"), "0x0") << "only the first login is refreshed";
}

TEST_F(EmulatedWebServer, ControllerFormsGetTableAnswers) {
    ServerProcess server({"--reject-section", "cfgBad", "--log-records", "gettracelog=12", "--cmd-answer",
                          "toskel frobnicate[a-z ]*=0x5:one=1:two\\nthree"});
    Client c(server.port);
    const std::string sid = Login(c);
    c.Send("POST", "/cgi-bin/putfile", sid, Chunk("QELKRBKEYTAB1", 0, "keytab"));
    const struct {
        std::string command; // as the client escapes it
        const char *cmdrc;
        std::string output; // expected start of the (still encoded) output; empty: any
    } cases[] = {
        {"toskel getconfig -h", "0x3", "[getconfig]\r\n[-h]\r\n"}, // the local run failed: passed on as it is
        {"toskel getconfig -f config -g cfgSerial", "0x3", "[cfgSerial]\r\nk=v\r\n"},
        {"toskel config -f -c -g cfgSerial\nA=1\nB=x y\n", "0x0", ""},
        {"toskel config -f -g cfgSerial\nA=1\n", "0x0", ""},
        {"toskel config -f -g cfgBad\nA=1\n", "0x1", "ERROR:"},
        {"toskel config -f -g cfgSerial\nnot a key line\n", "0x1", "ERROR:"},
        {"toskel gettracelog -i", "0x0", "Total Records: 12\r\n"},
        {"toskel getsel -i -m server-2", "0x0", "Total Records: 25\r\n"},
        {"toskel gettracelog -c 3 -s 11 -A -d 5 -E -R -o -m server-1", "0x0",
         "Record 11: gettracelog test record 11\r\nRecord 12: gettracelog test record 12\r\n</"},
        {"toskel getqellog -c 2 -s 30", "0x1", "ERROR:"},
        {"toskel getsel -c 2 -s 1 -m blade-1", "0x1", "ERROR:"},
        {"toskel krbkeytabupload -f krbkeytabfile", "0x0", ""},
        {"toskel usercertupload -f usercertfile -t 1 -i 2", "0x1", "ERROR:"}, // nothing uploaded under that tag
        {"toskel sslcertdownload -f sslcertfile -t 1", "0x0", "-----BEGIN CERTIFICATE-----\r\n"},
        {"toskel sslcsrgen -f csrfile", "0x1", "ERROR:"}, // nothing generated yet
        {"toskel sslcsrgen -g", "0x0", ""},
        {"toskel sslcsrgen -f csrfile -t 1", "0x0", "-----BEGIN CERTIFICATE REQUEST-----\r\n"},
        {"toskel edid update", "0x1", "ERROR:"},
        {"toskel bootblock", "0x0", "Bootblock"},
        {"toskel testkmsconnectivity -p 1", "0x0", ""},
        {"toskel sslresetcfg", "0x0", ""},
        {"toskel frobnicate x", "0x5", "one=1:two\r\nthree</"},
        {"show", "0x1", "ERROR:"}, // not a toskel command line
    };
    for (const auto &t : cases) {
        std::string escaped;
        for (char ch : t.command) {
            escaped += ch == '<' ? "&lt;" : ch == '&' ? "&amp;" : std::string(1, ch);
        }
        Reply r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody(escaped));
        ASSERT_TRUE(r.ok) << t.command;
        EXPECT_EQ(r.Element("RC"), "0x0") << t.command;
        EXPECT_EQ(r.Element("CMDRC"), t.cmdrc) << t.command;
        const size_t at = r.body.find("<CMDOUTPUT>") + 11;
        EXPECT_EQ(r.body.compare(at, t.output.size(), t.output), 0) << t.command << "\n" << r.body;
    }
    const std::string journal = server.Journal();
    EXPECT_NE(journal.find("verified=cfgSerial\tkeys=2\thead="), std::string::npos) << "a verified section is not run";
    // the accepted section ran the local config -f, whose failure (the stand-in exits 3) left the answer as it is
    EXPECT_NE(journal.find("applied=cfgSerial\tkeys=1\tlocalrc=0x3"), std::string::npos);
    EXPECT_EQ(journal.find("applied=cfgBad"), std::string::npos);
}

TEST_F(EmulatedWebServer, ArmedFaultsSpoilTheirAnswers) {
    ServerProcess server({"--fault", "403:exec:1", "--fault", "nolength:exec:2", "--fault", "close:exec:3", "--fault",
                          "oversize:discover:1", "--fault", "302:discover:2", "--fault", "stall:discover:3", "--fault",
                          "407:/cgi-bin/logout", "--stall-seconds", "3", "--drop-sslresetcfg"});
    Client c(server.port);
    const std::string sid = Login(c);

    Reply r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    EXPECT_EQ(r.status, 403);
    EXPECT_FALSE(r.closed) << "a status answer keeps the connection";

    r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.hasLength);
    EXPECT_NE(r.body.find("<CMDRC>0x3</CMDRC>"), std::string::npos);
    EXPECT_TRUE(r.closed);

    Client c3(server.port);
    r = c3.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.closed);
    EXPECT_LT(r.body.size(), r.length) << "half of the announced body, then the close";

    Client c4(server.port);
    r = c4.Send("GET", "/cgi-bin/discover", "", "");
    EXPECT_EQ(r.status, 200);
    EXPECT_GT(r.head.size() + r.body.size(), 65536u);
    EXPECT_EQ(r.Element("RC"), "0x0");

    r = c4.Send("GET", "/cgi-bin/discover", "", "");
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.Header("Location"), "https://127.0.0.1:" + std::to_string(server.port) + "/cgi-bin/discover");

    auto start = std::chrono::steady_clock::now();
    r = c4.Send("GET", "/cgi-bin/discover", "", "");
    EXPECT_FALSE(r.ok) << "a stalled answer sends nothing";
    EXPECT_EQ(r.head, "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    Client c5(server.port);
    r = c5.Send("GET", "/cgi-bin/logout", sid, "");
    EXPECT_EQ(r.status, 407);
    r = c5.Send("GET", "/cgi-bin/discover", "", "");
    EXPECT_EQ(r.status, 200) << "the fourth discover is answered";
    r = c5.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel sslresetcfg"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.head, "") << "the reset drops the connection without an answer";

    const std::string journal = server.Journal();
    EXPECT_NE(journal.find("n=1\tcookie=" + sid + "\tbodylen="), std::string::npos);
    EXPECT_NE(journal.find("fault=nolength"), std::string::npos);
    EXPECT_NE(journal.find("cmd=toskel sslresetcfg\trc=0x0\tcmdrc=0x0\tsource=table\tdropped=1"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

// A held answer comes whole on its own connection once the hold is over,
// while other connections are answered meanwhile; a doubled answer comes
// twice, the second copy right behind the first.
TEST_F(EmulatedWebServer, HeldAndDoubledAnswers) {
    ServerProcess server({"--fault", "hold:discover:1", "--hold-seconds", "2", "--fault", "twice:login:1"});
    Client held(server.port);
    Client other(server.port);
    ASSERT_TRUE(held.connected);
    ASSERT_TRUE(other.connected);
    const auto start = std::chrono::steady_clock::now();
    std::thread waiting([&] {
        Reply r = held.Send("GET", "/cgi-bin/discover", "", "");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.Element("RC"), "0x0") << r.body;
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(r.closed);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Reply r = other.Send("GET", "/cgi-bin/discover", "", "");
    EXPECT_TRUE(r.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500))
        << "the hold keeps no other connection waiting";

    r = other.Send("POST", "/cgi-bin/login", "", LoginBody("root", kPassword));
    EXPECT_TRUE(r.ok);
    const std::string sid = r.Element("SID");
    Reply copy = other.Read();
    EXPECT_TRUE(copy.ok) << "the second copy is there";
    EXPECT_EQ(copy.head, r.head);
    EXPECT_EQ(copy.body, r.body);
    EXPECT_TRUE(other.Silent(300)) << "nothing after the two copies";
    r = other.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    EXPECT_EQ(r.Element("CMDRC"), "0x3") << "the session of the doubled answer is valid";
    waiting.join();

    const std::string journal = server.Journal();
    EXPECT_NE(journal.find("fault=hold"), std::string::npos);
    EXPECT_NE(journal.find("fault=twice"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

// From connection --alt-cert-from on the handshake presents the other
// certificate (here one the test CA's client refuses); with
// --close-after-answer the close is already there behind each first answer.
TEST_F(EmulatedWebServer, LaterConnectionsPresentTheOtherCertificateAndEndAfterOneAnswer) {
    ServerProcess server({"--alt-cert", Files().dir + "/self.pem", "--alt-key", Files().dir + "/self.key",
                          "--alt-cert-from", "3", "--close-after-answer"});
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        Client c(server.port);
        ASSERT_TRUE(c.connected);
        Reply r = c.Send("GET", "/cgi-bin/discover", "", "");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.Element("RC"), "0x0") << r.body;
        EXPECT_EQ(r.Header("Connection"), "close");
        EXPECT_TRUE(c.ClosedWithin(0)) << "the close comes in the answer's write";
    }
    for (int i = 3; i <= 4; ++i) {
        SCOPED_TRACE(i);
        Client c(server.port);
        EXPECT_FALSE(c.connected) << "the self-signed certificate is refused";
    }
    const std::string journal = server.Journal();
    EXPECT_NE(journal.find("conn=2\t"), std::string::npos);
    EXPECT_EQ(journal.find("conn=3\t"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

// A closelater answer is the usual one, saying "Connection: close"; the
// connection stays open for --close-later-ms and ends then, without a
// request sent meanwhile being read.  Other requests to the path keep
// their connection.
TEST_F(EmulatedWebServer, AnswerThatSaysCloseIsFollowedByTheCloseLater) {
    ServerProcess server({"--fault", "closelater:discover:1", "--close-later-ms", "1500"});
    Client c(server.port);
    ASSERT_TRUE(c.connected);
    Reply r = c.Send("GET", "/cgi-bin/discover", "", "");
    const auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.Element("RC"), "0x0") << r.body;
    EXPECT_EQ(r.Header("Connection"), "close");
    EXPECT_EQ(r.head.find("Keep-Alive"), std::string::npos) << r.head;
    EXPECT_TRUE(c.Silent(500)) << "the close is not behind the answer";

    r = c.Send("GET", "/cgi-bin/discover", "", "");
    const auto waited = std::chrono::steady_clock::now() - answered;
    EXPECT_FALSE(r.ok) << "a request sent meanwhile gets no answer";
    EXPECT_TRUE(r.closed);
    EXPECT_GE(waited, std::chrono::milliseconds(1300));
    EXPECT_LT(waited, std::chrono::milliseconds(4000)) << "the client's 5-second read limit was not reached";

    Client next(server.port);
    r = next.Send("GET", "/cgi-bin/discover", "", "");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.Header("Connection"), "Keep-Alive");
    EXPECT_TRUE(next.Silent(300));

    const std::string journal = server.Journal();
    EXPECT_NE(journal.find("n=1\tcookie=\tbodylen=0\tfault=closelater\trc=0x0"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("\tn=3\t"), std::string::npos)
        << "the second request on the closing connection was not read";
    EXPECT_NE(journal.find("\tn=2\t"), std::string::npos) << journal;
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(EmulatedWebServer, CommandsRunWithTheLocalToskelAgainstTheEmulatedController) {
    const std::string toskel = std::string(QEL_BIN_DIR) + "/toskel";
    if (!qeltest::BuildMakesToskel()) {
        GTEST_SKIP() << "this build makes no toskel";
    }
    QELTEST_REQUIRE_STAND_IN();
    ASSERT_TRUE(fs::exists(toskel)) << "missing from this build";
    const std::string state = Files().dir + "/emulator-state";
    setenv("QEL_EMULATOR_STATE", state.c_str(), 1);
    setenv("LD_LIBRARY_PATH", QEL_LIB_DIR, 1);
    const std::string direct =
        "TOSKEL_PID_FILE=" + Files().dir + "/direct.pid " + toskel + " getconfig -g cfgSerial 2>&1";
    std::string expected;
    FILE *p = popen(direct.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        expected.append(buf, n);
    }
    ASSERT_EQ(pclose(p), 0) << expected;
    ASSERT_FALSE(expected.empty());
    std::string crlf;
    for (char ch : expected) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }

    ServerProcess server({"--toskel", toskel});
    Client c(server.port);
    const std::string sid = Login(c);
    Reply r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel getconfig -g cfgSerial"));
    EXPECT_EQ(r.Element("CMDRC"), "0x0");
    EXPECT_EQ(r.Element("CMDOUTPUT"), crlf);
    r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel getconfig -f config -g cfgSerial"));
    EXPECT_EQ(r.Element("CMDRC"), "0x0");
    EXPECT_EQ(r.Element("CMDOUTPUT").rfind("[cfgSerial]\r\n" + crlf, 0), 0u) << r.body;
    r = c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel getconfig -h"));
    EXPECT_EQ(r.Element("CMDOUTPUT").rfind("Available Configuration Groups:\r\n", 0), 0u) << r.body;
    EXPECT_NE(r.Element("CMDOUTPUT").find("\r\ncfgSerial\r\n"), std::string::npos);
    unsetenv("QEL_EMULATOR_STATE");
}

// Commands run in a private folder: a relative --toskel is made absolute at
// start; a program that cannot be started is named with the reason.
TEST_F(EmulatedWebServer, ToskelPathIsAbsoluteAndAFailedStartIsReported) {
    // "toskel show" through a server started with --toskel PATH
    auto show = [](const std::string &toskel) {
        ServerProcess server({"--toskel", toskel});
        EXPECT_GT(server.port, 0);
        Client c(server.port);
        const std::string sid = Login(c);
        return c.Send("POST", "/cgi-bin/exec", sid, ExecBody("toskel show"));
    };
    const std::string relative = fs::relative(Files().fakeToskel).string();
    ASSERT_NE(relative.front(), '/');
    Reply r = show(relative);
    EXPECT_EQ(r.Element("CMDRC"), "0x3");
    EXPECT_EQ(r.Element("CMDOUTPUT").rfind("[show]\r\n", 0), 0u) << r.body;

    // executable, but its interpreter does not exist: exec fails in the child
    const std::string broken = Files().dir + "/broken-toskel";
    std::ofstream(broken) << "#!/no/such/interpreter\n";
    fs::permissions(broken, fs::perms::owner_all);
    r = show(broken);
    EXPECT_EQ(r.Element("CMDRC"), "0x7F");
    EXPECT_EQ(r.Element("CMDOUTPUT"), "ERROR: cannot run " + broken + ": No such file or directory\r\n");
}

TEST_F(EmulatedWebServer, BadCommandLinesAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "10.0.0.1"},
        {"--fault", "teapot:exec"},
        {"--fault", "403"},
        {"--port", "70000"},
        {"--account", "nopassword"},
        // the other certificate needs its key and its first connection, and the reverse
        {"--alt-cert-from", "2"},
        {"--alt-cert", Files().dir + "/self.pem", "--alt-key", Files().dir + "/self.key"},
        {"--alt-cert", Files().dir + "/self.pem", "--alt-cert-from", "2"},
        {"--alt-cert", Files().dir + "/self.pem", "--alt-key", Files().dir + "/self.key", "--alt-cert-from", "0"},
        {"extra-word"},
        // a toskel that is not an executable file: a folder, nothing, a file without the x bit
        {"--toskel", Files().dir},
        {"--toskel", Files().dir + "/no-such-toskel"},
        {"--toskel", Files().dir + "/server.pem"},
        // a close put off by 1 ms to an hour
        {"--close-later-ms", "0"},
        {"--close-later-ms", "3600001"},
        {"--close-later-ms", "soon"},
    };
    for (const auto &extra : cases) {
        ServerProcess server(extra);
        EXPECT_EQ(server.port, 0) << extra[0];
        EXPECT_EQ(server.Stop(), 2) << extra[0];
    }
}

} // namespace
