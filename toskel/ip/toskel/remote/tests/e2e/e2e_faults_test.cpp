// Certificates the client must refuse, and a web server that misbehaves:
// proxy refusals, redirections (followed, and endless), a login refresh,
// replies without length, over the size limit, cut short, never sent, sent
// late or sent twice.  Every run must end with the documented message and
// status, and soon; no answer is ever read as another request's.
#include "e2e_fixture.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {
namespace {

class RemoteFaults : public RemoteTest {
protected:
    // openssl s_server on 127.0.0.1 with a port of its own choosing.
    int StartSServer(const std::string &cert) {
        const std::string log = Path("s_server.log");
        if (!sserver_.Start({"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                             CertDir() + "/" + cert + ".pem", "-key", CertDir() + "/" + cert + ".key", "-www"},
                            Env(), log)) {
            return 0;
        }
        // It names the address and the port it took on a line "ACCEPT 127.0.0.1:<port>".
        const std::string marker = "ACCEPT 127.0.0.1:";
        int port = 0;
        WaitFor(
            [&] {
                std::string text = ReadFile(log);
                size_t at = text.find(marker);
                if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                    port = std::atoi(text.c_str() + at + marker.size());
                    return true;
                }
                return !sserver_.Running();
            },
            30000);
        port_ = port;
        return port;
    }
    void TearDown() override {
        sserver_.Stop();
        RemoteTest::TearDown();
    }
    void Restart(const std::vector<std::string> &switches) {
        StopServer();
        ASSERT_GT(StartServer(switches), 0);
    }

    Background sserver_;
};

const std::string kUnableToConnect = "ERROR: Unable to connect to QEL at specified IP address.\n";

TEST_F(RemoteFaults, CertificateMustBeTrustedAndNameTheAddress) {
    struct Case {
        const char *name;
        bool sserver;     // openssl s_server, else the emulated web server
        std::string cert; // of the test certificates
        std::string host; // the -r address
        std::string why;  // the library's text for the refusal ("" accepted)
    };
    const std::vector<Case> cases = {
        {"self-signed", true, "self", "127.0.0.1", "self-signed certificate"},
        // signed by the trusted CA, but for another name
        {"other name, by address", false, "other", "127.0.0.1", "IP address mismatch"},
        {"other name, by name", false, "other", "localhost", "hostname mismatch"},
        {"right name", false, "server", "localhost", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host_ = c.host;
        if (c.sserver) {
            ASSERT_GT(StartSServer(c.cert), 0);
        } else {
            ASSERT_GT(StartServer({}, c.cert), 0);
        }
        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.seconds, 60);
        if (c.why.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            EXPECT_NE(r.out.find("cfgNicIpAddress="), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
            const std::string both = r.out + r.err;
            EXPECT_TRUE(both.find("Security Alert: Certificate is invalid - " + c.why + "\n") != std::string::npos)
                << both;
            EXPECT_NE(r.out.find("Toskel not continuing execution of the command.\n"), std::string::npos) << r.out;
            EXPECT_TRUE(
                r.err.size() >= kUnableToConnect.size() &&
                r.err.compare(r.err.size() - kUnableToConnect.size(), kUnableToConnect.size(), kUnableToConnect) == 0)
                << r.err;
            // no request ever reached the server
            EXPECT_TRUE(Journal().empty());
        }
        sserver_.Stop();
        StopServer();
    }
}

// One request per connection (discover 1, login 2, command 3, logout 4),
// and from connection N on the server presents a certificate the client
// refuses.  The first connection's refusal keeps its three lines; a later
// one, met while the transport connects again by itself, is named once at
// the end, behind what the run prints anyway, and the status stays.
TEST_F(RemoteFaults, CertificateRefusedOnALaterConnectionIsNamedOnce) {
    const std::string alert = "ERROR: Security Alert: Certificate is invalid - self-signed certificate\n";
    const std::string noLogin = "ERROR: Unable to login to QEL using the specified address\n";
    struct Case {
        const char *name;
        unsigned from; // first connection that presents the refused certificate (0: none does)
        int exitCode;
        std::string err;                // exact standard error
        bool output;                    // the command's output is printed
        std::vector<std::string> paths; // the requests that reached the server, in order
    };
    const std::vector<Case> cases = {
        {"none refused", 0, 0, "", true, {"discover", "login", "exec", "logout"}},
        {"the logout's", 4, 0, alert, true, {"discover", "login", "exec"}},
        // the logout's connection is refused as well: still one alert
        {"the command's", 3, 1, alert, false, {"discover", "login"}},
        {"the login's", 2, 1, noLogin + alert, false, {"discover"}},
        {"the first", 1, 1, alert + kUnableToConnect, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> switches = {"--close-after-answer"};
        if (c.from != 0) {
            switches.insert(switches.end(), {"--alt-cert", CertDir() + "/self.pem", "--alt-key",
                                             CertDir() + "/self.key", "--alt-cert-from", std::to_string(c.from)});
        }
        ASSERT_NO_FATAL_FAILURE(Restart(switches));
        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.find("cfgNicIpAddress=192.168.0.120") != std::string::npos, c.output) << r.out;
        EXPECT_EQ(r.out.find("Toskel not continuing execution of the command.\n") != std::string::npos, c.from == 1)
            << r.out;
        std::vector<JournalRecord> journal = Journal();
        ASSERT_EQ(journal.size(), c.paths.size());
        for (size_t i = 0; i < journal.size(); ++i) {
            EXPECT_EQ(journal[i]["path"], "/cgi-bin/" + c.paths[i]);
            // each request on a connection of its own, none on a refused one
            EXPECT_EQ(journal[i]["conn"], std::to_string(i + 1));
        }
    }
}

TEST_F(RemoteFaults, ServerFaultsGiveTheirMessageAndStatusInTime) {
    const std::string proxy =
        "ERROR: A proxy error occurred.  Please make sure your proxy is configured\ncorrectly and try again.\n";
    const std::string noLogin = "ERROR: Unable to login to QEL using the specified address\n";
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        int exitCode;
        std::string err;        // exact standard error
        std::string failedPath; // the request that met the fault
    };
    const std::vector<Case> cases = {
        {"403 on discover", {"--fault", "403:discover"}, 1, proxy, "discover"},
        {"407 on discover", {"--fault", "407:discover"}, 1, proxy, "discover"},
        {"404 on discover", {"--fault", "404:discover"}, 1, kUnableToConnect, "discover"},
        {"endless 302", {"--fault", "302:discover"}, 1, kUnableToConnect, "discover"},
        {"no Content-Length", {"--fault", "nolength:discover"}, 1, kUnableToConnect, "discover"},
        {"oversized login reply", {"--fault", "oversize:login"}, 1, noLogin, "login"},
        {"login reply cut short", {"--fault", "close:login"}, 1, noLogin, "login"},
        {"stalled login reply", {"--fault", "stall:login", "--stall-seconds", "40"}, 1, noLogin, "login"},
        // a failed pass-through send prints nothing
        {"command reply cut short", {"--fault", "close:exec"}, 1, "", "exec"},
        {"stalled command reply", {"--fault", "stall:exec", "--stall-seconds", "40"}, 1, "", "exec"},
        {"oversized command reply", {"--fault", "oversize:exec"}, 1, "", "exec"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        // generous for a loaded machine: only proves that nothing hangs
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.find("cfgNic"), std::string::npos) << r.out;
        std::vector<JournalRecord> met = Requests(c.failedPath);
        ASSERT_FALSE(met.empty());
        EXPECT_FALSE(met[0]["fault"].empty());
        if (c.name == std::string("endless 302")) {
            // redirections are capped: a handful of requests, not an endless loop
            EXPECT_GE(met.size(), 2u);
            EXPECT_LE(met.size(), 7u);
        }
        if (c.failedPath == "discover") {
            EXPECT_TRUE(Requests("login").empty());
        }
    }
}

TEST_F(RemoteFaults, RedirectionAndRefreshAreFollowed) {
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::string path; // sent twice, the second time on a new connection
    };
    const std::vector<Case> cases = {
        {"302 on discover", {"--fault", "302:discover:1", "--redirect-host", "127.0.0.1"}, "discover"},
        {"302 on the command", {"--fault", "302:exec:1", "--redirect-host", "127.0.0.1"}, "exec"},
        {"refresh on login", {"--refresh-host", "127.0.0.1"}, "login"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("cfgNicIpAddress=192.168.0.120"), std::string::npos) << r.out;
        std::vector<JournalRecord> twice = Requests(c.path);
        ASSERT_EQ(twice.size(), 2u);
        EXPECT_NE(twice[0]["conn"], twice[1]["conn"]);
        EXPECT_EQ(twice[1].count("fault"), 0u);
        // the rest of the session goes on on the new connection
        std::vector<JournalRecord> j = Journal();
        EXPECT_EQ(j.back()["path"], "/cgi-bin/logout");
        EXPECT_EQ(j.back()["conn"], twice[1]["conn"]);
        if (c.path == "login") {
            EXPECT_EQ(twice[1]["user"], kUser);
            EXPECT_EQ(twice[1]["nul"], "1");
        }
    }
}

// An answer that comes after the client gave up on it, or once more behind
// itself, is never read as the next request's answer: that request goes
// out on a new connection and gets its own.  Before, the late answer of the
// ignored endpoint read passed for the upload command's (a success), and the
// second login answer for the command's (exit 0, nothing printed).
TEST_F(RemoteFaults, LateOrDoubledAnswerIsNotTheNextOnesAnswer) {
    const std::string cert = Path("cert.pem");
    WriteFile(cert, Pattern(3000));
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> args;
        int exitCode;
        std::string out;                 // standard output holds this
        std::string firstPath, nextPath; // the spoilt exchange and the one after it
        size_t firstIndex, nextIndex;    // their places among the requests to those paths
    };
    const std::vector<Case> cases = {
        {"endpoint read answered 7 s late",
         {"--fault", "hold:exec:1", "--hold-seconds", "7", "--cmd-answer",
          "toskel sslcertupload .*=5:certificate refused by the controller"},
         {"sslcertupload", "-t", "1", "-f", cert},
         1,
         "certificate refused by the controller\n",
         "exec",
         "exec",
         0,
         1},
        {"login answer sent twice",
         {"--fault", "twice:login:1"},
         {"getconfig", "-g", "cfgNoSuchGroup"},
         4,
         "",
         "login",
         "exec",
         0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        RunResult r = Remote(c.args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("successfully"), std::string::npos) << r.out;
        std::vector<JournalRecord> first = Requests(c.firstPath);
        std::vector<JournalRecord> next = Requests(c.nextPath);
        ASSERT_GT(first.size(), c.firstIndex);
        ASSERT_GT(next.size(), c.nextIndex);
        EXPECT_FALSE(first[c.firstIndex]["fault"].empty());
        EXPECT_NE(first[c.firstIndex]["conn"], next[c.nextIndex]["conn"]);
        // the session goes on on the new connection, to its logout
        std::vector<JournalRecord> logout = Requests("logout");
        ASSERT_EQ(logout.size(), 1u);
        EXPECT_EQ(logout[0]["rc"], "0x0");
        EXPECT_EQ(logout[0]["conn"], next[c.nextIndex]["conn"]);
    }
}

// A controller whose answer says the connection closes, and that closes its
// end only later (reading nothing more meanwhile): the client ends that
// connection at once and sends the next request over a new one.  Before,
// the next request went over the dying connection: after the discover
// answer the login failed, after the login answer the command, and after
// the command's answer the logout never arrived.
TEST_F(RemoteFaults, AnswerThatSaysTheConnectionClosesEndsIt) {
    const unsigned closeLaterMs = 20000;
    struct Case {
        const char *name;
        std::string path; // the request whose answer says the connection closes
    };
    const std::vector<Case> cases = {
        {"the discover answer", "discover"},
        {"the login answer", "login"},
        {"the command's answer", "exec"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(
            Restart({"--fault", "closelater:" + c.path + ":1", "--close-later-ms", std::to_string(closeLaterMs)}));
        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.seconds, closeLaterMs / 1000.0 / 4) << "nothing waited for the close";
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("cfgNicIpAddress=192.168.0.120"), std::string::npos) << r.out;
        EXPECT_EQ(Commands().size(), 1u);
        std::vector<JournalRecord> logout = Requests("logout");
        EXPECT_EQ(logout.size(), 1u);
        EXPECT_TRUE(!logout.empty() && logout[0]["rc"] == "0x0");
        // the request after the closing answer came over a new connection
        std::vector<JournalRecord> journal = Journal();
        size_t closing = 0;
        while (closing < journal.size() && journal[closing]["path"] != "/cgi-bin/" + c.path) {
            ++closing;
        }
        if (closing + 1 < journal.size()) {
            EXPECT_EQ(journal[closing]["fault"], "closelater");
            EXPECT_NE(journal[closing + 1]["conn"], journal[closing]["conn"]);
        } else {
            ADD_FAILURE() << "no request after the " << c.path << " answer";
        }
    }
}

// An answer sent twice inside an export leaves the file that the same
// export writes without it (before: one group twice, the last one missing).
TEST_F(RemoteFaults, DoubledAnswerInsideAnExportLeavesTheSameFile) {
    ASSERT_NO_FATAL_FAILURE(Restart({}));
    const std::string plain = Path("plain.cfg");
    RunResult r = Remote({"getconfig", "-f", plain});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t groups = Requests("exec").size() - 1; // the group list, then one read per group
    ASSERT_GT(groups, 3u);

    ASSERT_NO_FATAL_FAILURE(Restart({"--fault", "twice:exec:3"}));
    const std::string spoilt = Path("spoilt.cfg");
    r = Remote({"getconfig", "-f", spoilt});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(spoilt), ReadFile(plain));
    std::vector<JournalRecord> exec = Requests("exec");
    ASSERT_EQ(exec.size(), groups + 1);
    EXPECT_EQ(exec[2]["fault"], "twice");
    EXPECT_NE(exec[3]["conn"], exec[2]["conn"]) << "the read after the doubled answer went over a new connection";
}

// A redirection or a login refresh to an address that the certificate does
// not name: the client must not go on there (the password would follow),
// and the refusal is named after the login's failure.
TEST_F(RemoteFaults, CredentialsGoOnlyToAHostTheCertificateNames) {
    const std::vector<std::pair<const char *, std::vector<std::string>>> cases = {
        {"302 on login", {"--fault", "302:login:1", "--redirect-host", "127.0.0.2"}},
        {"refresh on login", {"--refresh-host", "127.0.0.2"}},
    };
    for (const auto &[name, switches] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> all = {"--listen", "127.0.0.1", "--listen", "127.0.0.2"};
        all.insert(all.end(), switches.begin(), switches.end());
        ASSERT_NO_FATAL_FAILURE(Restart(all));
        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(r.err, "ERROR: Unable to login to QEL using the specified address\n"
                         "ERROR: Security Alert: Certificate is invalid - IP address mismatch\n");
        for (auto &rec : Journal()) {
            EXPECT_EQ(rec["peer"], "127.0.0.1") << rec["path"];
        }
        EXPECT_TRUE(Requests("exec").empty());
    }
}

// A peer that takes the connection and never answers the TLS handshake:
// each attempt gives up after the handshake limit, then the connection
// failure.
TEST_F(RemoteFaults, SilentPeerEndsTheHandshake) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0); // the kernel completes the connections; nobody accepts them
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
    RunOptions bounded;
    bounded.timeoutMs = 45000;
    RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"}, bounded);
    close(listener);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_EQ(r.err, kUnableToConnect);
}

} // namespace
} // namespace e2e
