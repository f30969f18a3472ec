// The protocol layer: request framing, response rules, redirections and the
// six exchanges, against the fake TLS table (and a real TLS peer for the
// timing and connection-loss cases).
#include "fake_tls.h"
#include "ostime_hook.h"
#include "sslsocket.h"
#include "tls_test_server.h"
#include "xmlhttp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The waits asked for since SetUp, in milliseconds and in order. It is a global because
// RecordSleep is a plain function that cannot reach the fixture.
std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) {
    g_sleeps.push_back(ms);
}

// Builds the header block a request must have: request line, User-Agent, Host, the fields in
// extra, then the blank line. Each field in extra brings its own CRLF. Tests compare whole
// requests byte for byte, so a change in field order or spacing in the client fails them.
std::string Head(const std::string &requestLine, const std::string &extra, const std::string &host = "10.0.0.1:443") {
    return requestLine + "\r\nUser-Agent: libqel\r\nHost: " + host + "\r\n" + extra + "\r\n";
}

// Gives each test a fresh session whose TLS calls go to the fake table. A test queues its replies,
// makes the call, and then looks in FakeState() for the bytes written, the connects made and the
// connections still alive.
class Protocol : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTlsInstall();
        g_sleeps.clear();
        OSSetSleepHook(RecordSleep);
        session_ = FakeSession();
    }
    void TearDown() override {
        FakeSessionFree(session_);
        // Read after the session is freed, so a connection that was opened and never closed shows
        // here, in the test that left it.
        EXPECT_EQ(FakeState().liveConnections, 0);
        OSSetSleepHook(nullptr);
        FakeTlsUninstall();
    }
    // Replies are used up in order, one per request. Several can be queued ahead for a call that
    // sends more than one request, such as a redirection or a polled login.
    void Reply(const std::string &bytes) { FakeState().replies.push_back(bytes); }
    void ReplyOk(const std::string &body) { Reply(HttpOk(body)); }
    const std::vector<FakeWrite> &Writes() { return FakeState().writes; }
    // Sets the id directly, so that commands, uploads and logout can be tested without a login
    // exchange and its entry in Writes().
    void LoggedIn(const char *sid = "abc123") { snprintf(session_->sessionId, sizeof(session_->sessionId), "%s", sid); }

    // Calls the function below the six exchanges with a buffer of 65,536 bytes. length goes in as
    // the capacity and comes back as the size of the body. A failed call gives an empty out, so a
    // test can check result and body together.
    int Send(const char *method, const char *path, const char *sid, const std::string &body, std::string *out) {
        std::vector<char> response(65536);
        uint32_t length = static_cast<uint32_t>(response.size());
        int result = xmlHttpSendMessage(session_, method, path, sid, body.data(), static_cast<uint32_t>(body.size()),
                                        response.data(), &length);
        if (out) {
            *out = result == 0 ? std::string(response.data(), length) : std::string();
        }
        return result;
    }

    XmlHttpSession *session_ = nullptr;
};

// ------------------------------------------------------------ framing

TEST_F(Protocol, RequestFramingOfEachExchange) {
    XmlHttpEndpoint endpoint;
    // An RC other than 0 needs no further elements for discover to return 0, which keeps this
    // reply short.
    ReplyOk("<RC>0x1</RC>");
    ASSERT_EQ(xmlHttpDiscover(session_, &endpoint), 0);
    ReplyOk("<RC>0</RC><SID>s1d</SID>");
    ASSERT_EQ(xmlHttpLogin(session_, "root", "pw"), 0);
    ReplyOk("<RC>0</RC><CMDRC>0</CMDRC>");
    uint32_t code;
    // The 16 bytes offered here do not show in the request, whose MAXOUTPUTLEN is 0x0fff all the
    // same.
    char output[16];
    ASSERT_EQ(xmlHttpSendCommand(session_, "getsysinfo", output, sizeof(output), &code), 0);
    ReplyOk("<RC>0</RC>");
    ASSERT_EQ(xmlHttpLogout(session_), 0);

    const std::string login =
        "<?xml version='1.0'?><LOGIN><REQ><USERNAME>root</USERNAME><PASSWORD>pw</PASSWORD></REQ></LOGIN>";
    const std::string exec = "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>getsysinfo</CMDINPUT>"
                             "<MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN></REQ></EXEC>";
    const std::string cookie = "Cookie: sid=s1d; path=/cgi-bin/\r\n";
    // Both POST documents are sent with their terminating NUL, and Content-Length counts it: the
    // login document has 95 characters and announces 96, the exec document has 111 and announces
    // 112. Discover and login go out before there is a session id and so carry no cookie. Logout
    // is the one request here that asks for the connection to close.
    std::vector<std::string> expected = {
        Head("GET /cgi-bin/discover HTTP/1.1", "Connection: Keep-Alive\r\n"),
        Head("POST /cgi-bin/login HTTP/1.1",
             "Content-Length: " + std::to_string(login.size() + 1) + "\r\nConnection: Keep-Alive\r\n") +
            login + std::string(1, '\0'),
        Head("POST /cgi-bin/exec HTTP/1.1",
             cookie + "Content-Length: " + std::to_string(exec.size() + 1) + "\r\nConnection: Keep-Alive\r\n") +
            exec + std::string(1, '\0'),
        Head("GET /cgi-bin/logout HTTP/1.1", cookie + "Connection: close\r\n"),
    };
    ASSERT_EQ(Writes().size(), expected.size()); // one write per request
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Writes()[i].bytes, expected[i]) << i;
    }
}

// These paths add a Content-Type field. The body goes out as given, so the four bytes of "data"
// announce 4, with no NUL counted. The empty sid leaves the Cookie field out.
TEST_F(Protocol, OctetStreamForTransferPaths) {
    for (const char *path : {"/cgi-bin/putfile", "/cgi-bin/getfile", "/cgi-bin/tftpget"}) {
        ReplyOk("");
        ASSERT_EQ(Send("POST", path, "", "data", nullptr), 0);
        EXPECT_EQ(Writes().back().bytes,
                  Head(std::string("POST ") + path + " HTTP/1.1",
                       "Content-Length: 4\r\nContent-Type: application/octet-stream\r\nConnection: Keep-Alive\r\n") +
                      "data")
            << path;
    }
}

// ------------------------------------------------------------ responses

TEST_F(Protocol, ResponseRules) {
    // Result 0 takes a 200 status, a Content-Length field and the whole body. 403 and 407 give 13,
    // a 302 without Location gives 2, and the other failures here give 1. In "Content-Length as
    // last text" the words stand behind the blank line, where they are body and do not count as
    // the field.
    struct Case {
        const char *what;
        std::string reply;
        int result;
        std::string body;
    } cases[] = {
        {"body", HttpOk("hello"), 0, "hello"},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, ""},
        {"no Content-Length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nhello", 1, ""},
        {"Content-Length as last text", "HTTP/1.1 200 OK\r\n\r\nContent-Length: 5", 1, ""},
        {"forbidden", "HTTP/1.1 403 Forbidden\r\n\r\n", 13, ""},
        {"proxy", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", 13, ""},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 1, ""},
        {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", 1, ""},
        {"no status", "HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 1, ""},
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", 1, ""},
        {"no body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 1, ""},
        {"headers cut short", "HTTP/1.1 200 OK\r\nContent-Len", 1, ""},
        {"nothing", "", 1, ""},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", 1, ""},
        {"302 without Location", "HTTP/1.1 302 Found\r\n\r\n", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A failed case can leave bytes unread; cleared here, they cannot mix with the answer of
        // the next case.
        FakeState().readable.clear();
        Reply(c.reply);
        std::string body;
        EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), c.result);
        EXPECT_EQ(body, c.body);
        if (!session_->socket) { // a redirection answer closed it
            session_->socket = FakeTlsSocket("10.0.0.1", 443);
        }
    }
}

// The limit is on the sum: 42 bytes of headers and 65,500 of body make 65,542, which is over
// 65,536.
TEST_F(Protocol, HeadersAndBodyTogetherAtMost65536) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 65500\r\n\r\n";
    Reply(head + std::string(65500, 'x')); // the body alone would fit
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), 1);

    FakeState().readable.clear();
    // The 42 header bytes and a NUL take 43, and one more byte stays free: 65536 - 1 - 43 = 65492.
    // The header text measured here says 65000 and the one sent says 65492; both numbers have five
    // digits, so the lengths agree.
    const size_t fits = 65536 - 1 - (std::string("HTTP/1.1 200 OK\r\nContent-Length: 65000\r\n\r\n").size() + 1);
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(fits) + "\r\n\r\n";
    Reply(reply + std::string(fits, 'y'));
    std::string body;
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), 0);
    EXPECT_EQ(body.size(), fits);
}

// 100 bytes for a buffer of 64 make a failed exchange, result 1. A capacity of 0, no session or no
// method is a wrong argument, result 2.
TEST_F(Protocol, ReplyLargerThanTheCallersBufferFails) {
    ReplyOk(std::string(100, 'x'));
    char small[64];
    uint32_t length = sizeof(small);
    EXPECT_EQ(xmlHttpSendMessage(session_, "GET", "/x", nullptr, nullptr, 0, small, &length), 1);
    uint32_t zero = 0;
    EXPECT_EQ(xmlHttpSendMessage(session_, "GET", "/x", nullptr, nullptr, 0, small, &zero), 2);
    EXPECT_EQ(xmlHttpSendMessage(nullptr, "GET", "/x", nullptr, nullptr, 0, small, &length), 2);
    EXPECT_EQ(xmlHttpSendMessage(session_, nullptr, "/x", nullptr, nullptr, 0, small, &length), 2);
}

// Calls the header reader directly, so the text is put straight into readable instead of the reply
// queue. The return value is the header size plus one, or 0 for headers that cannot be used.
// Status and length are set in both cases: the 200 without Content-Length returns 0 and still
// reports status 200. A 302 is usable without the field.
TEST_F(Protocol, HeaderParsing) {
    uint32_t length = 0, status = 0;
    std::vector<char> buffer(65536);
    struct Case {
        std::string reply;
        bool usable; // the length is that of the header text plus one
        uint32_t status;
        uint32_t contentLength;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 42\r\n\r\n", true, 200, 42},
        {"HTTP/1.1 200 OK\r\nContent-Length:7\r\nX: y\r\n\r\n", true, 200, 7},
        {"HTTP/1.1 302 Found\r\nLocation: https://h/\r\n\r\n", true, 302, 0},
        {"HTTP/1.1 200 OK\r\n\r\n", false, 200, 0},
        {"garbage\r\nX: a b c\r\n\r\n", true, 0, 0}, // blanks of later lines do not count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        FakeState().readable = c.reply;
        EXPECT_EQ(xmlReadHttpHeaders(session_->socket, buffer.data(), 65536, &length, 5000, &status),
                  c.usable ? c.reply.size() + 1 : 0u);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(length, c.contentLength);
    }
}

// ------------------------------------------------------------ redirections

TEST_F(Protocol, RedirectionReconnectsAndResends) {
    // One call sends two requests. The second repeats the first with the new host in its Host
    // field, on the port the session already had. A connect for a redirection gets 1,000 ms, while
    // the one for a login refresh gets 3,000.
    Reply("HTTP/1.1 302 Found\r\nLocation: https://10.0.0.2/cgi-bin/discover\r\n\r\n");
    ReplyOk("moved");
    std::string body;
    ASSERT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), 0);
    EXPECT_EQ(body, "moved");
    ASSERT_EQ(FakeState().connects.size(), 1u);
    EXPECT_EQ(FakeState().connects[0].host, "10.0.0.2");
    EXPECT_EQ(FakeState().connects[0].port, 443); // the session's port
    EXPECT_EQ(FakeState().connects[0].timeoutMs, 1000u);
    EXPECT_STREQ(session_->host, "10.0.0.2");
    ASSERT_EQ(Writes().size(), 2u);
    EXPECT_EQ(Writes()[1].host, "10.0.0.2");
    EXPECT_EQ(Writes()[1].bytes, Head("GET /cgi-bin/discover HTTP/1.1", "Connection: Keep-Alive\r\n", "10.0.0.2:443"));
}

// The host alone is taken out of Location: scheme, path, port and the brackets round an IPv6
// address are left behind. A Location that is just a path names no host and gives 3.
TEST_F(Protocol, RedirectionHostForms) {
    struct Case {
        const char *location;
        const char *host; // nullptr: refused without a connection attempt
    } cases[] = {
        {"https://[fd00::5]:8443/x", "fd00::5"},
        {"10.1.1.1:99", "10.1.1.1"},
        {"https://ctl.example.net", "ctl.example.net"},
        {"/cgi-bin/login", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        FakeState().connects.clear();
        // Makes sure that each case starts with a socket, whatever the case before left in the
        // session.
        if (!session_->socket) {
            session_->socket = FakeTlsSocket("10.0.0.1", 443);
        }
        std::string headers = std::string("HTTP/1.1 302 Found\r\nLocation: ") + c.location + "\r\n\r\n";
        EXPECT_EQ(xmlHttpRedirection(session_, headers.c_str()), c.host ? 0 : 3);
        if (c.host) {
            ASSERT_EQ(FakeState().connects.size(), 1u);
            EXPECT_EQ(FakeState().connects[0].host, c.host);
        } else {
            EXPECT_TRUE(FakeState().connects.empty());
        }
    }
    // A host that does not fit the session's 256 bytes is not followed.
    std::string longHost = "HTTP/1.1 302 Found\r\nLocation: https://" + std::string(300, 'h') + "/\r\n\r\n";
    FakeState().connects.clear();
    EXPECT_EQ(xmlHttpRedirection(session_, longHost.c_str()), 3);
    EXPECT_TRUE(FakeState().connects.empty());
    // A missing Location or a missing session gives 2, apart from the 3 for a target that is
    // refused or cannot be reached.
    EXPECT_EQ(xmlHttpRedirection(session_, "HTTP/1.1 302 Found\r\n\r\n"), 2);
    EXPECT_EQ(xmlHttpRedirection(nullptr, "Location: x"), 2);
}

// Six 302 answers are queued. Five are followed, which makes five connects, and the sixth ends the
// call with 3. The six writes are the first request and its five repeats. Without a cap, two hosts
// that name each other could keep the call going for ever.
TEST_F(Protocol, RedirectionsAreCappedAtFive) {
    for (int i = 0; i < 6; ++i) {
        Reply("HTTP/1.1 302 Found\r\nLocation: https://10.0.0." + std::to_string(10 + i) + "/\r\n\r\n");
    }
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), 3);
    EXPECT_EQ(FakeState().connects.size(), 5u);
    EXPECT_EQ(Writes().size(), 6u);
}

// The session ends up without a socket, not with its old connection.
// ConnectInPlaceIsMadeOnceAndNeedsTheSocket shows what follows from that: a later request fails
// and no connect is tried.
TEST_F(Protocol, RedirectionToAnUnreachableHostFails) {
    FakeState().refusedHosts.insert("10.0.0.3");
    Reply("HTTP/1.1 302 Found\r\nLocation: https://10.0.0.3/\r\n\r\n");
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), 3);
    EXPECT_EQ(session_->socket, nullptr);
}

// ------------------------------------------------------------ discover

TEST_F(Protocol, Discover) {
    const std::string full = "<RC>0</RC><ENDPOINTTYPE>QEL9</ENDPOINTTYPE><ENDPOINTVER>2.1</ENDPOINTVER>"
                             "<PROTOCOLTYPE>XMLHTTP</PROTOCOLTYPE><PROTOCOLVER>1.0</PROTOCOLVER>";
    XmlHttpEndpoint endpoint;
    ReplyOk(full);
    ASSERT_EQ(xmlHttpDiscover(session_, &endpoint), 0);
    EXPECT_STREQ(endpoint.endpointType, "QEL9");
    EXPECT_STREQ(endpoint.endpointVersion, "2.1");
    EXPECT_STREQ(endpoint.protocolType, "XMLHTTP");
    EXPECT_STREQ(endpoint.protocolVersion, "1.0");
    // Ties the struct to its published size at compile time, so a field that is added or widened
    // without a change to the constant stops the build.
    static_assert(sizeof(XmlHttpEndpoint) == XMLHTTP_ENDPOINT_SIZE);

    // An RC other than 0 is still a valid answer and returns 0 with empty fields. With RC 0 the
    // elements must be present and must fit: 63 characters and their NUL are taken, 64 characters
    // give 7.
    struct Case {
        const char *what;
        std::string body;
        int result;
    } cases[] = {
        {"non-zero RC", "<RC>0x5</RC><ENDPOINTTYPE>QEL9</ENDPOINTTYPE>", 0},
        {"no RC", "<ENDPOINTTYPE>QEL9</ENDPOINTTYPE>", 7},
        {"missing element", "<RC>0</RC><ENDPOINTTYPE>QEL9</ENDPOINTTYPE><ENDPOINTVER>2.1</ENDPOINTVER>", 7},
        {"63 characters",
         "<RC>0</RC><ENDPOINTTYPE>" + std::string(63, 't') + "</ENDPOINTTYPE>" +
             full.substr(full.find("<ENDPOINTVER>")),
         0},
        {"64 characters",
         "<RC>0</RC><ENDPOINTTYPE>" + std::string(64, 't') + "</ENDPOINTTYPE>" +
             full.substr(full.find("<ENDPOINTVER>")),
         7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReplyOk(c.body);
        // Filled with x first, so that an empty string afterwards proves that the call cleared the
        // field itself.
        memset(&endpoint, 'x', sizeof(endpoint));
        EXPECT_EQ(xmlHttpDiscover(session_, &endpoint), c.result);
        // Two cases return 0: the one with RC 0x5 has no fields to give, and the other must hold
        // its 63 characters uncut.
        if (c.result != 0 || c.body.find("0x5") != std::string::npos) {
            EXPECT_EQ(endpoint.endpointType[0], '\0'); // left empty
        } else {
            EXPECT_EQ(strlen(endpoint.endpointType), 63u);
        }
    }
    Reply("HTTP/1.1 403 Forbidden\r\n\r\n");
    EXPECT_EQ(xmlHttpDiscover(session_, &endpoint), 13);
}

// ------------------------------------------------------------ login

TEST_F(Protocol, LoginReplyCodes) {
    // The code for bad credentials is compared as text: 0x140004 gives 15, but with a leading zero
    // it is treated like other codes and comes back as its number, 1,310,724. The last letter of
    // 0x14000C may be of either case. STATE 1, STATE 0 and a missing STATE all complete the login
    // without a poll.
    struct Case {
        const char *what;
        std::string body;
        int result;
    } cases[] = {
        {"bad credentials", "<RC>0x140004</RC>", 15},
        {"leading zero is not the same text", "<RC>0x0140004</RC>", 0x140004},
        {"bad password", "<RC>0x140005</RC>", 16},
        {"refused, lower case", "<RC>0x14000c</RC>", 8},
        {"refused", "<RC>0x14000C</RC>", 8},
        {"other code", "<RC>0x5</RC>", 5},
        {"no RC", "<SID>abc</SID>", 7},
        {"no SID", "<RC>0</RC>", 7},
        {"SID of 64", "<RC>0</RC><SID>" + std::string(64, 's') + "</SID>", 7},
        {"SID of 63", "<RC>0</RC><SID>" + std::string(63, 's') + "</SID>", 0},
        {"state 1", "<RC>0</RC><SID>abc</SID><STATE>1</STATE>", 0},
        {"state 0", "<RC>0</RC><SID>abc</SID><STATE>0x0</STATE>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        memset(session_->sessionId, 0, sizeof(session_->sessionId));
        ReplyOk(c.body);
        EXPECT_EQ(xmlHttpLogin(session_, "root", "qelpass1"), c.result);
        // The id was cleared before the call, so this checks both directions: a success stores an
        // id, and a failure leaves none behind.
        EXPECT_EQ(session_->sessionId[0] != '\0', c.result == 0);
    }
    EXPECT_TRUE(g_sleeps.empty()); // no poll
    EXPECT_EQ(xmlHttpLogin(session_, nullptr, "p"), 2);
    // Comes last because the cases above need the connection. A login on the disconnected session
    // gives 5.
    xmlHttpDisconnect(session_);
    EXPECT_EQ(xmlHttpLogin(session_, "root", "p"), 5);
}

// STATE 0x140008 in the login answer starts the polling. The same state in a poll's answer means
// another wait, and 1 ends the login with success. Each poll prints one dot and follows one wait,
// so three polls give three dots and 10 + 5 + 5 seconds of requested waiting. The polls already
// carry the id from the login answer in their cookie.
TEST_F(Protocol, PendingLoginIsPolledUntilValidated) {
    ReplyOk("<RC>0</RC><SID>pend1</SID><STATE>0x140008</STATE>");
    ReplyOk("<STATE>0x140008</STATE>");
    ReplyOk("<STATE>0x140008</STATE>");
    ReplyOk("<STATE>1</STATE>");
    // Captured round the call alone, so that output of the test runner stays out of the
    // comparison.
    testing::internal::CaptureStdout();
    int result = xmlHttpLogin(session_, "root", "pw");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(printed, "...");
    ASSERT_EQ(g_sleeps.size(), 3u);
    EXPECT_EQ(g_sleeps[0], 10000u); // the first wait is the longer
    EXPECT_EQ(g_sleeps[1], 5000u);
    EXPECT_EQ(g_sleeps[2], 5000u);
    ASSERT_EQ(Writes().size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(Writes()[i].bytes, Head("GET /cgi-bin/ssn_stat HTTP/1.1",
                                          "Cookie: sid=pend1; path=/cgi-bin/\r\nConnection: Keep-Alive\r\n"));
    }
}

// Here the first poll decides: a state that is neither pending nor validated, a missing STATE or a
// failed request ends the login with 10 after one dot. The 0x2 in the login answer shows that
// polling is not tied to 0x140008; this state leads to a poll as well.
TEST_F(Protocol, PendingLoginThatDoesNotValidate) {
    struct Case {
        const char *what;
        std::string poll;
    } cases[] = {
        {"other state", HttpOk("<STATE>0x140009</STATE>")},
        {"no state", HttpOk("<RC>0</RC>")},
        {"failed request", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        ReplyOk("<RC>0</RC><SID>pend1</SID><STATE>0x2</STATE>");
        Reply(c.poll);
        EXPECT_EQ(xmlHttpLogin(session_, "root", "pw"), 10);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ".");
    }
}

// A login can also be moved by a 200 answer whose HTML asks for a refresh. The client connects to
// the host in that URL, sends the login again, and takes the session id from the second answer.
TEST_F(Protocol, LoginRefreshMovesToTheNamedHost) {
    // Differs from the 443 in the refresh URL, so that the port of the connect tells which of the
    // two was used.
    session_->port = 8443;
    ReplyOk("<html><META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=https://10.0.0.9:443/login.html\"></html>");
    ReplyOk("<RC>0</RC><SID>moved</SID>");
    ASSERT_EQ(xmlHttpLogin(session_, "root", "pw"), 0);
    ASSERT_EQ(FakeState().connects.size(), 1u);
    EXPECT_EQ(FakeState().connects[0].host, "10.0.0.9");
    EXPECT_EQ(FakeState().connects[0].port, 8443); // the session keeps its port
    EXPECT_EQ(FakeState().connects[0].timeoutMs, 3000u);
    EXPECT_STREQ(session_->host, "10.0.0.9");
    ASSERT_EQ(Writes().size(), 2u);
    EXPECT_EQ(Writes()[1].host, "10.0.0.9");
    // Compares from the blank line on, because the Host fields of the two requests differ while
    // the login document must not.
    EXPECT_EQ(Writes()[1].bytes.substr(Writes()[1].bytes.find("\r\n\r\n")),
              Writes()[0].bytes.substr(Writes()[0].bytes.find("\r\n\r\n")));
    EXPECT_STREQ(session_->sessionId, "moved");
}

TEST_F(Protocol, LoginRefreshLimitsAndFailures) {
    const std::string refresh = "<META HTTP-EQUIV=\"refresh\" content=\"0;URL=https://10.0.0.9:443/\">";
    // Past five refreshes the reply is taken as it stands (it has no RC).
    for (int i = 0; i < 6; ++i) {
        ReplyOk(refresh);
    }
    EXPECT_EQ(xmlHttpLogin(session_, "root", "pw"), 7);
    EXPECT_EQ(FakeState().connects.size(), 5u);

    // Each body has an RC of 0x5 next to the refresh, so result 5 shows that the client gave the
    // refresh up and read the reply it already had. Three of them are turned down before a
    // connect: no colon for a port, no https URL, and a host of 300 characters. The unreachable
    // host costs one attempt.
    struct Case {
        const char *what;
        std::string body;
        size_t connects;
    } cases[] = {
        {"no port colon", "<META HTTP-EQUIV=\"refresh\" content=\"0;URL=https://10.0.0.9/\"><RC>0x5</RC>", 0},
        {"no https URL", "<META HTTP-EQUIV=\"refresh\" content=\"0;URL=/x\"><RC>0x5</RC>", 0},
        {"host too long", "<META HTTP-EQUIV=\"refresh\" URL=https://" + std::string(300, 'h') + ":1/><RC>0x5</RC>", 0},
        {"unreachable", "<META HTTP-EQUIV=\"refresh\" URL=https://10.0.0.66:1/><RC>0x5</RC>", 1},
    };
    FakeState().refusedHosts.insert("10.0.0.66");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeState().connects.clear();
        if (!session_->socket) {
            session_->socket = FakeTlsSocket("10.0.0.1", 443);
        }
        ReplyOk(c.body);
        EXPECT_EQ(xmlHttpLogin(session_, "root", "pw"), 5); // the reply as it is
        EXPECT_EQ(FakeState().connects.size(), c.connects);
    }
}

// Login values are not escaped, unlike the text of a command: the ampersand, the quotes and the
// angle brackets go out as they are. The checks in the next test depend on this.
TEST_F(Protocol, LoginBodyCarriesTheValuesAsGiven) {
    ReplyOk("<RC>0</RC><SID>x</SID>");
    ASSERT_EQ(xmlHttpLogin(session_, "dom\\us&r", "p<a>\"ss'"), 0);
    const std::string &request = Writes()[0].bytes;
    EXPECT_NE(request.find("<USERNAME>dom\\us&r</USERNAME><PASSWORD>p<a>\"ss'</PASSWORD>"), std::string::npos);
}

// As the values go out unescaped, a tag of either field inside them could end an element or add
// one. Such values get 15, the result for bad credentials, and nothing is sent. The long name
// fails on size instead: the document has 89 characters round the values, so 1,000 for the name
// and 2 for the password make 1,091.
TEST_F(Protocol, LoginRefusesValuesThatWouldChangeTheDocument) {
    const char *names[] = {"a</USERNAME><USERNAME>root", "<PASSWORD>"};
    const char *passwords[] = {"x</PASSWORD><PASSWORD>y", "<USERNAME>"};
    for (const char *name : names) {
        EXPECT_EQ(xmlHttpLogin(session_, name, "pw"), 15) << name;
    }
    for (const char *password : passwords) {
        EXPECT_EQ(xmlHttpLogin(session_, "root", password), 15) << password;
    }
    // A body over 1,023 characters is refused as well.
    EXPECT_EQ(xmlHttpLogin(session_, std::string(1000, 'u').c_str(), "pw"), 2);
    EXPECT_TRUE(Writes().empty());
}

// ------------------------------------------------------------ commands

TEST_F(Protocol, CommandIsEscapedAndOutputDecoded) {
    LoggedIn();
    // The output is decoded in one pass: &amp;amp; turns into &amp; and is not decoded a second
    // time. &x; is not an entity the decoder knows and stays as it is.
    ReplyOk("<RC>0</RC><CMDRC>0</CMDRC><CMDOUTPUT>&lt;b&gt; &amp;amp; &quot;q&apos; &x;</CMDOUTPUT>");
    char output[64];
    uint32_t code = 99;
    ASSERT_EQ(xmlHttpSendCommand(session_, "toskel \"a&b\" 'c' <d>", output, sizeof(output), &code), 0);
    EXPECT_EQ(code, 0u);
    EXPECT_STREQ(output, "<b> &amp; \"q' &x;");
    EXPECT_NE(Writes()[0].bytes.find("<CMDINPUT>toskel &quot;a&amp;b&quot; &apos;c&apos; &lt;d&gt;</CMDINPUT>"),
              std::string::npos);

    // Output is cut to the capacity less one.
    ReplyOk("<RC>0</RC><CMDRC>0</CMDRC><CMDOUTPUT>0123456789</CMDOUTPUT>");
    // Five bytes hold four characters and the NUL. The call still returns 0, so the result does
    // not tell the caller that output was cut.
    char small[5];
    ASSERT_EQ(xmlHttpSendCommand(session_, "x", small, sizeof(small), &code), 0);
    EXPECT_STREQ(small, "0123");
}

// The code is RC when that is not 0, else CMDRC. If the reply has a CMDOUTPUT element the call
// returns 0 even with a failing code; without one it returns the code itself, as for RC 0x3. Two
// replies stand apart: an empty body returns 0 with code 1, and RC 0x14000C returns 0 with empty
// output although the reply carries an x.
TEST_F(Protocol, CommandReplyCodes) {
    LoggedIn();
    struct Case {
        const char *body;
        int result;
        uint32_t code;
        const char *output;
    } cases[] = {
        {"", 0, 1, ""},
        {"<RC>0x14000C</RC><CMDRC>5</CMDRC><CMDOUTPUT>x</CMDOUTPUT>", 0, 0x14000C, ""},
        {"<RC>0</RC>", 0, 0, ""},
        {"<RC>0x3</RC>", 3, 3, ""},
        {"<RC>0</RC><CMDRC>0x5</CMDRC>", 5, 5, ""},
        {"<RC>0</RC><CMDRC>0x5</CMDRC><CMDOUTPUT>failed</CMDOUTPUT>", 0, 5, "failed"},
        {"<RC>0x2</RC><CMDRC>0</CMDRC><CMDOUTPUT>e</CMDOUTPUT>", 0, 2, "e"},
        {"<RC>0</RC><CMDRC>0</CMDRC><CMDOUTPUT></CMDOUTPUT>", 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        ReplyOk(c.body);
        char output[32];
        // Output and code start with values that no case expects, so a case in which the call
        // leaves one of them untouched fails.
        memset(output, 'z', sizeof(output));
        uint32_t code = 77;
        EXPECT_EQ(xmlHttpSendCommand(session_, "getsysinfo", output, sizeof(output), &code), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_STREQ(output, c.output);
    }
    // A transport failure is returned as it is, with the code left at 1.
    Reply("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
    char output[8];
    uint32_t code = 0;
    EXPECT_EQ(xmlHttpSendCommand(session_, "x", output, sizeof(output), &code), 13);
    EXPECT_EQ(code, 1u);
}

// The limit is on the escaped text. 487 times '<' becomes 487 * 4 = 1,948 characters and is
// refused, while 486 of them and "cc" make 1,946 and pass. The envelope has 101 characters, so the
// longest document has 2,047, or 2,048 bytes with its NUL.
TEST_F(Protocol, CommandLengthLimits) {
    LoggedIn();
    char output[8];
    uint32_t code = 0;
    struct Case {
        std::string command;
        bool sent;
    } cases[] = {
        {std::string(2048, 'c'), false},      {std::string(1947, 'c'), false}, // the envelope leaves 1,946 characters
        {std::string(1946, 'c'), true},       {std::string(487, '<'), false},  // 1,948 characters escaped
        {std::string(486, '<') + "cc", true}, {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.size());
        size_t before = Writes().size();
        ReplyOk("<RC>0</RC><CMDRC>0</CMDRC>");
        int result = xmlHttpSendCommand(session_, c.command.c_str(), output, sizeof(output), &code);
        EXPECT_EQ(result, c.sent ? 0 : 1);
        EXPECT_EQ(Writes().size(), before + (c.sent ? 1 : 0));
        if (!c.sent) {
            EXPECT_EQ(code, 1u);
            // A refused command does not read the reply queued for it; left in the queue, it would
            // answer the request of a later case.
            FakeState().replies.pop_back();
        }
    }
    // No room for output and a missing session both give 1 here, where xmlHttpSendMessage gives 2
    // for such arguments.
    EXPECT_EQ(xmlHttpSendCommand(session_, "x", output, 0, &code), 1);
    EXPECT_EQ(xmlHttpSendCommand(nullptr, "x", output, sizeof(output), &code), 1);
}

// ------------------------------------------------------------ uploads

class Upload : public Protocol {
protected:
    // One upload request taken apart. Its body starts with 40 bytes: the tag in 32 bytes filled up
    // with zeros, the count in four bytes with the lowest first, the kind in one byte, and three
    // zero bytes. The file's data follow.
    struct Chunk {
        std::string tag;
        // Counts the file's bytes in this chunk, without the 40 in front of them.
        uint32_t count;
        // 0 for a chunk that is the whole file; otherwise 1 for the first, 2 for those between and
        // 3 for the last.
        unsigned kind;
        std::string data;
        bool padded; // the three bytes after the kind are zero
    };

    // Writes a file of known content and notes its name for TearDown. Byte i is (i * 7 + 3) &
    // 0xFF, so the file starts with 3, 10, 17. content_ belongs to the latest file, so a test
    // compares it before it makes another.
    std::string MakeFile(size_t size) {
        char name[] = "/tmp/transport-upload-XXXXXX";
        int descriptor = mkstemp(name);
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            content[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        }
        if (size) {
            EXPECT_EQ(write(descriptor, content.data(), size), static_cast<ssize_t>(size));
        }
        close(descriptor);
        files_.push_back(name);
        content_ = content;
        return name;
    }
    // Removes the files first and then hands over to the base fixture, whose teardown must still
    // run to free the session and count the live connections.
    void TearDown() override {
        for (const std::string &file : files_) {
            unlink(file.c_str());
        }
        Protocol::TearDown();
    }
    // Takes apart everything in Writes(), so a test empties the writes before the upload it wants
    // to see. Each write must hold a blank line and at least 40 bytes after it, since the header
    // is read by fixed positions.
    std::vector<Chunk> Chunks() {
        std::vector<Chunk> chunks;
        for (const FakeWrite &write : Writes()) {
            std::string body = write.bytes.substr(write.bytes.find("\r\n\r\n") + 4);
            const unsigned char *h = reinterpret_cast<const unsigned char *>(body.data());
            Chunk chunk;
            // The limit of 32 keeps the search for the NUL inside the tag's field, even for a tag
            // that fills it.
            chunk.tag = std::string(body.data(), strnlen(body.data(), 32));
            chunk.padded = std::all_of(body.begin() + static_cast<long>(chunk.tag.size()), body.begin() + 32,
                                       [](char c) { return c == 0; }) &&
                           h[37] == 0 && h[38] == 0 && h[39] == 0;
            // Puts the four bytes together with the lowest first: 0x00 0xC0 0x00 0x00 is 0xC000,
            // or 49,152. The cast makes the shift of the top byte unsigned, so it cannot run into
            // a sign bit.
            chunk.count = h[32] | (h[33] << 8) | (h[34] << 16) | (static_cast<uint32_t>(h[35]) << 24);
            chunk.kind = h[36];
            chunk.data = body.substr(40);
            chunks.push_back(chunk);
        }
        return chunks;
    }
    std::vector<std::string> files_;
    std::string content_;
};

TEST_F(Upload, ChunkSizesAndKinds) {
    LoggedIn();
    struct Case {
        // 100,000 bytes are two chunks of 49,152 and a rest of 1,696. A file of exactly 49,152
        // bytes is a single chunk of kind 0, so the sender must know whether more data follow
        // before it marks a full chunk.
        size_t size;
        std::vector<std::pair<uint32_t, unsigned>> chunks;
    } cases[] = {
        {100000, {{49152, 1}, {49152, 2}, {1696, 3}}},
        {1000, {{1000, 0}}},
        {98304, {{49152, 1}, {49152, 3}}}, // an exact multiple still ends with a last chunk
        {49152, {{49152, 0}}},
        {1, {{1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        FakeState().writes.clear();
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            ReplyOk(""); // an empty reply takes the chunk
        }
        std::string path = MakeFile(c.size);
        ASSERT_EQ(xmlHttpPutFile(session_, path.c_str(), "QELSSLCERT1"), 0);
        std::vector<Chunk> chunks = Chunks();
        ASSERT_EQ(chunks.size(), c.chunks.size());
        std::string joined;
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].tag, "QELSSLCERT1");
            EXPECT_TRUE(chunks[i].padded);
            EXPECT_EQ(chunks[i].count, c.chunks[i].first) << i;
            EXPECT_EQ(chunks[i].kind, c.chunks[i].second) << i;
            EXPECT_EQ(chunks[i].data.size(), chunks[i].count);
            joined += chunks[i].data;
        }
        EXPECT_EQ(joined, content_);
    }
}

TEST_F(Upload, ReplyCodesAndRefusals) {
    LoggedIn();
    std::string path = MakeFile(100000);
    // The answer to a chunk is a code of four bytes: 1 gives 9, and the other two codes here give
    // 14. The third has a value in its last byte alone, so a test of the first byte would take it
    // for acceptance. The explicit length of 4 is needed because a plain literal would end at the
    // first zero byte.
    struct Case {
        std::string reply;
        int result;
    } cases[] = {
        {HttpOk(std::string("\x01\0\0\0", 4)), 9},
        {HttpOk(std::string("\x02\0\0\0", 4)), 14},
        {HttpOk(std::string("\0\0\0\x01", 4)), 14},
        {"HTTP/1.1 403 Forbidden\r\n\r\n", 13},
    };
    for (const Case &c : cases) {
        FakeState().writes.clear();
        Reply(c.reply);
        EXPECT_EQ(xmlHttpPutFile(session_, path.c_str(), "QELEDID"), c.result);
        // The file would take three chunks, so a single write proves that nothing was sent after
        // the refusal.
        EXPECT_EQ(Writes().size(), 1u); // the upload stops at the refused chunk
    }
    FakeState().writes.clear();
    // An empty file, a file that cannot be opened and a missing tag all give 1 before a request is
    // made. A missing session id has a result of its own, 11.
    EXPECT_EQ(xmlHttpPutFile(session_, MakeFile(0).c_str(), "QELEDID"), 1);
    EXPECT_EQ(xmlHttpPutFile(session_, "/nonexistent/file", "QELEDID"), 1);
    EXPECT_EQ(xmlHttpPutFile(session_, path.c_str(), nullptr), 1);
    EXPECT_TRUE(Writes().empty());
    memset(session_->sessionId, 0, sizeof(session_->sessionId));
    EXPECT_EQ(xmlHttpPutFile(session_, path.c_str(), "QELEDID"), 11);
    EXPECT_TRUE(Writes().empty());
}

// ------------------------------------------------------------ logout

TEST_F(Protocol, Logout) {
    // Result 0 does not prove that the session has ended. An answer with RC 0x5 also gives 0, but
    // the id stays; RC 0 clears it. An answer without RC gives 7 and keeps the id too, so the RC 0
    // logout can follow on the same session.
    EXPECT_EQ(xmlHttpLogout(session_), 11);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(xmlHttpLogout(nullptr), 1);

    LoggedIn();
    ReplyOk("<RC>0x5</RC>");
    EXPECT_EQ(xmlHttpLogout(session_), 0);
    EXPECT_STREQ(session_->sessionId, "abc123"); // kept
    ReplyOk("no code");
    EXPECT_EQ(xmlHttpLogout(session_), 7);
    ReplyOk("<RC>0</RC>");
    EXPECT_EQ(xmlHttpLogout(session_), 0);
    EXPECT_STREQ(session_->sessionId, "");
}

// ------------------------------------------------------------ kept connections

// A connection carries the next request only after a 200 answer read to the
// end of its Content-Length.  After any other outcome the failed exchange
// keeps its result, and the next request goes out on a new connection to
// the same host and port and reads its own answer.
TEST_F(Protocol, OnlyAnAnswerReadWholeKeepsTheConnection) {
    // Each case makes two exchanges, the one under test and a plain one. If both writes carry the
    // same connection number, the first connection was used again. In "status read as 0" nothing
    // follows the number in the status line, not even a blank, and the exchange fails although the
    // text says 200.
    struct Case {
        const char *what;
        std::string reply;
        int result;
        bool kept;
    } cases[] = {
        {"200 read whole", HttpOk("hello"), 0, true},
        {"200 without a body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, true},
        {"403 with a body", "HTTP/1.1 403 Forbidden\r\nContent-Length: 9\r\n\r\nForbidden", 13, false},
        {"407 with a body", "HTTP/1.1 407 Proxy\r\nContent-Length: 5\r\n\r\nproxy", 13, false},
        {"404 with a body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", 1, false},
        {"status read as 0", "HTTP/1.1 200\r\nContent-Length: 4\r\n\r\nbody", 1, false},
        {"200 without Content-Length", "HTTP/1.1 200 OK\r\n\r\nhello", 1, false},
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", 1, false},
        {"headers cut short", "HTTP/1.1 200 OK\r\nContent-Len", 1, false},
        {"no answer", "", 1, false},
        {"over the size limit", "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n" + std::string(70000, 'x'), 1, false},
        {"302 without Location", "HTTP/1.1 302 Found\r\nContent-Length: 5\r\n\r\nmoved", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeState().writes.clear();
        FakeState().connects.clear();
        Reply(c.reply);
        EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), c.result);
        ReplyOk("next");
        std::string body;
        EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), 0);
        EXPECT_EQ(body, "next");
        ASSERT_EQ(Writes().size(), 2u);
        EXPECT_EQ(Writes()[1].connection == Writes()[0].connection, c.kept);
        ASSERT_EQ(FakeState().connects.size(), c.kept ? 0u : 1u);
        if (!c.kept) {
            EXPECT_EQ(FakeState().connects[0].host, "10.0.0.1");
            EXPECT_EQ(FakeState().connects[0].port, 443);
            EXPECT_EQ(FakeState().connects[0].timeoutMs, 3000u);
        }
        // A count of one shows that the replaced connection was closed and not merely forgotten.
        EXPECT_EQ(FakeState().liveConnections, 1);
    }
}

// An answer read whole (with a body or of 0 length) whose header block says
// that the connection closes ends it at once: the session keeps its socket
// record, and the next request goes out on a connection made in place to
// the same host and port.  The exchange itself succeeds; other answers keep
// their connection.
TEST_F(Protocol, AnswerThatSaysTheConnectionClosesEndsIt) {
    // The last four cases mark the limits of the match. "closed" is another token and X-Connection
    // another field, so neither ends the connection. HTTP/1.0 stays open when the answer says
    // keep-alive, and HTTP/1.1 stays open unless the answer says close.
    struct Case {
        const char *what;
        std::string head; // status line and fields, Content-Length and the blank line left out
        bool closes;
    } cases[] = {
        {"Connection: close", "HTTP/1.1 200 OK\r\nConnection: close", true},
        {"in other capitals", "HTTP/1.1 200 OK\r\nconnection: CLOSE", true},
        {"behind another token", "HTTP/1.1 200 OK\r\nConnection: keep-alive, close", true},
        {"in the second of two fields", "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nConnection: close", true},
        {"HTTP/1.0 without keep-alive", "HTTP/1.0 200 OK\r\nServer: x", true},
        {"closed", "HTTP/1.1 200 OK\r\nConnection: closed", false},
        {"another field's close", "HTTP/1.1 200 OK\r\nX-Connection: close", false},
        {"HTTP/1.0 with keep-alive", "HTTP/1.0 200 OK\r\nConnection: Keep-Alive", false},
        {"HTTP/1.1 without the field", "HTTP/1.1 200 OK\r\nServer: x", false},
    };
    for (const Case &c : cases) {
        for (const std::string body : {"hello", ""}) {
            SCOPED_TRACE(std::string(c.what) + (body.empty() ? ", 0 length" : ", with a body"));
            FakeState().writes.clear();
            FakeState().connects.clear();
            Reply(c.head + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
            // Remembered to show that the exchange keeps the same record and takes away just the
            // connection inside it. Code that holds the session's socket pointer can rely on that.
            SSLSocket *record = session_->socket;
            std::string got;
            EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &got), 0);
            EXPECT_EQ(got, body);
            ASSERT_EQ(session_->socket, record) << "the socket record is kept";
            EXPECT_EQ(record->connection == nullptr, c.closes);
            EXPECT_TRUE(FakeState().connects.empty()) << "nothing is connected before the next request";

            ReplyOk("next");
            EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &got), 0);
            EXPECT_EQ(got, "next");
            ASSERT_EQ(Writes().size(), 2u);
            EXPECT_EQ(Writes()[1].connection != Writes()[0].connection, c.closes);
            ASSERT_EQ(FakeState().connects.size(), c.closes ? 1u : 0u);
            if (c.closes) {
                EXPECT_EQ(FakeState().connects[0].host, "10.0.0.1");
                EXPECT_EQ(FakeState().connects[0].port, 443);
                EXPECT_EQ(FakeState().connects[0].timeoutMs, 3000u);
            }
            EXPECT_EQ(FakeState().liveConnections, 1);
        }
    }
}

// Before a request goes out on a kept connection, what already waits there
// (an answer sent twice, the late rest of one, the peer's close) sends the
// request over a new connection; a connection with nothing waiting is kept.
TEST_F(Protocol, WaitingBytesOrACloseSendTheRequestOverANewConnection) {
    struct Case {
        const char *what;
        std::string waiting; // left on the connection after an answer read whole
        bool peerClosed;
        bool kept;
    } cases[] = {
        {"nothing waiting", "", false, true},
        {"the answer once more", HttpOk("first"), false, false},
        {"one byte", "x", false, false},
        {"the peer's close", "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeState().writes.clear();
        FakeState().connects.clear();
        // The extra bytes come in the same reply, right behind an answer that is complete in
        // itself, so the first exchange succeeds and leaves them unread.
        Reply(HttpOk("first") + c.waiting);
        std::string body;
        ASSERT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), 0);
        EXPECT_EQ(body, "first");
        // With nothing left to read, true makes the fake connection look open and idle, and false
        // makes it look closed by the peer. The reply queued on the next line does not count as
        // waiting: the first case keeps its connection with that reply already in the queue.
        FakeState().readsWouldBlock = !c.peerClosed;
        ReplyOk("second");
        EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), 0);
        // Set back at once, so that the first exchange of the next case starts on a connection
        // that looks open.
        FakeState().readsWouldBlock = true;
        EXPECT_EQ(body, "second");
        ASSERT_EQ(Writes().size(), 2u);
        EXPECT_EQ(Writes()[1].connection == Writes()[0].connection, c.kept);
        EXPECT_EQ(FakeState().connects.size(), c.kept ? 0u : 1u);
    }
}

// The connect in place is made once: when it fails nothing is sent and the
// exchange fails; the next exchange tries once more.  A session whose socket
// is gone (a failed redirection) is not connected again.
TEST_F(Protocol, ConnectInPlaceIsMadeOnceAndNeedsTheSocket) {
    LoggedIn();
    // Three of the ten announced bytes arrive, so the command fails and its connection cannot be
    // used again. The logout below then needs a new one, which is refused: one connect, and still
    // no write but the command's.
    Reply("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\ncut");
    char output[16];
    uint32_t code = 0;
    EXPECT_EQ(xmlHttpSendCommand(session_, "getsysinfo", output, sizeof(output), &code), 1);
    FakeState().refusedHosts.insert("10.0.0.1");
    EXPECT_EQ(xmlHttpLogout(session_), 1);
    EXPECT_EQ(FakeState().connects.size(), 1u);
    EXPECT_EQ(Writes().size(), 1u) << "nothing was sent";
    FakeState().refusedHosts.clear();
    ReplyOk("<RC>0</RC>");
    // The failed logout kept the session id, so this one sends the same cookie and clears the id
    // once it has its answer.
    EXPECT_EQ(xmlHttpLogout(session_), 0);
    EXPECT_EQ(FakeState().connects.size(), 2u);
    ASSERT_EQ(Writes().size(), 2u);
    EXPECT_EQ(Writes()[1].bytes,
              Head("GET /cgi-bin/logout HTTP/1.1", "Cookie: sid=abc123; path=/cgi-bin/\r\nConnection: close\r\n"));
    EXPECT_STREQ(session_->sessionId, "");

    FakeState().refusedHosts.insert("10.0.0.3");
    Reply("HTTP/1.1 302 Found\r\nLocation: https://10.0.0.3/\r\n\r\n");
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), 3);
    ASSERT_EQ(session_->socket, nullptr);
    // Counted here because the failed redirection has made an attempt of its own; the check below
    // is about the exchange after it.
    const size_t connects = FakeState().connects.size();
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), 1);
    EXPECT_EQ(FakeState().connects.size(), connects) << "no connect for a session without a socket";
}

// A request whose write finds the peer gone fails; the connection made in
// place at once carried nothing and takes the next request.
TEST_F(Protocol, ConnectionMadeAfterAPeerCloseIsKept) {
    // Makes one write fail. The exchange returns 1 and does not repeat the request on the new
    // connection, so a retry is up to the caller. The failed write is not recorded: the one entry
    // in Writes() is the second request, on connection 2.
    FakeState().failWrites = 1;
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", nullptr), 1);
    ASSERT_EQ(FakeState().connects.size(), 1u);
    ReplyOk("after");
    std::string body;
    EXPECT_EQ(Send("GET", "/cgi-bin/discover", nullptr, "", &body), 0);
    EXPECT_EQ(body, "after");
    EXPECT_EQ(FakeState().connects.size(), 1u) << "the new connection was kept";
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].connection, 2);
}

// ------------------------------------------------------------ over TLS

class OverTls : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in here keeps the test body from running, but TearDown still runs.
    // That is why session_ starts as null and is checked there before it is freed.
    void SetUp() override {
        if (Certificates().folder.empty()) {
            GTEST_SKIP() << "test certificates could not be made";
        }
        // OpenSSL takes its default CA file from this variable, so it is set before the session is
        // made and connects. With it the client trusts the test CA that signed the server's
        // certificate.
        setenv("SSL_CERT_FILE", Certificates().caFile.c_str(), 1);
        session_ = xmlHttpInit();
        ASSERT_NE(session_, nullptr);
    }
    void TearDown() override {
        if (session_) {
            xmlHttpUninit(session_);
        }
        unsetenv("SSL_CERT_FILE");
    }
    XmlHttpSession *session_ = nullptr;
};

// Runs discover, login, command and logout against a real TLS peer, each answered by the next step
// of the script. One handshake for four requests proves that the connection was kept throughout.
// The last step closes the connection, which is also what a logout request asks for.
TEST_F(OverTls, SessionOverOneKeptAliveConnection) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    server.Add({ServerStep::Reply, HttpOk("<RC>0</RC><ENDPOINTTYPE>T</ENDPOINTTYPE><ENDPOINTVER>1</ENDPOINTVER>"
                                          "<PROTOCOLTYPE>P</PROTOCOLTYPE><PROTOCOLVER>2</PROTOCOLVER>")});
    server.Add({ServerStep::Reply, HttpOk("<RC>0</RC><SID>tls-sid</SID>")});
    server.Add({ServerStep::Reply, HttpOk("<RC>0</RC><CMDRC>0</CMDRC><CMDOUTPUT>done</CMDOUTPUT>")});
    server.Add({ServerStep::ReplyAndClose, HttpOk("<RC>0</RC>")});
    ASSERT_EQ(xmlHttpConnect(session_, "127.0.0.1", server.port(), 1000), 0);
    XmlHttpEndpoint endpoint;
    ASSERT_EQ(xmlHttpDiscover(session_, &endpoint), 0);
    EXPECT_STREQ(endpoint.protocolVersion, "2");
    ASSERT_EQ(xmlHttpLogin(session_, "root", "pw"), 0);
    char output[64];
    uint32_t code = 1;
    ASSERT_EQ(xmlHttpSendCommand(session_, "getsysinfo", output, sizeof(output), &code), 0);
    EXPECT_STREQ(output, "done");
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(xmlHttpLogout(session_), 0);
    EXPECT_EQ(xmlHttpDisconnect(session_), 0);
    EXPECT_EQ(server.Handshakes(), 1);
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(OverTls, RedirectionToTheSameServerIsFollowed) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    server.Add({ServerStep::Reply, "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1/cgi-bin/discover\r\n"
                                   "Content-Length: 0\r\n\r\n"});
    server.Add({ServerStep::Reply, HttpOk("<RC>0x1</RC>")});
    ASSERT_EQ(xmlHttpConnect(session_, "localhost", server.port(), 1000), 0);
    XmlHttpEndpoint endpoint;
    EXPECT_EQ(xmlHttpDiscover(session_, &endpoint), 0);
    EXPECT_EQ(server.Handshakes(), 2);
    EXPECT_STREQ(session_->host, "127.0.0.1");
}

TEST_F(OverTls, PeerClosingMidReplyFails) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
    ASSERT_TRUE(server.ok());
    // 10 of the 100 announced bytes arrive before the close. Result 1 means that the exchange
    // itself failed; if the short body had been parsed, the missing elements would have given 7.
    server.Add({ServerStep::ReplyAndClose, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<RC>0</RC>"});
    ASSERT_EQ(xmlHttpConnect(session_, "127.0.0.1", server.port(), 1000), 0);
    XmlHttpEndpoint endpoint;
    EXPECT_EQ(xmlHttpDiscover(session_, &endpoint), 1);

    server.Add({ServerStep::ReplyAndClose, "HTTP/1.1 200 OK\r\nContent-"});
    // Connects the same session again after the failure; this time the reply breaks off inside a
    // header field.
    ASSERT_EQ(xmlHttpConnect(session_, "127.0.0.1", server.port(), 1000), 0);
    EXPECT_EQ(xmlHttpDiscover(session_, &endpoint), 1);
}

// A peer that stops sending, before its reply or in its middle, fails the
// request after the 5-second wait for a byte, never a hang.
TEST_F(OverTls, StalledPeerFailsAfterTheByteTimeOut) {
    // The first peer never answers. The second sends the first 12 characters of a status line and
    // then waits for another request with the connection still open, so the client sees silence
    // and not a close.
    const ServerStep steps[] = {{ServerStep::Stall, ""}, {ServerStep::Reply, "HTTP/1.1 200"}};
    for (const ServerStep &step : steps) {
        SCOPED_TRACE(step.kind);
        TestTlsServer server(Certificates().serverCert, Certificates().serverKey);
        ASSERT_TRUE(server.ok());
        server.Add(step);
        ASSERT_EQ(xmlHttpConnect(session_, "127.0.0.1", server.port(), 1000), 0);
        auto start = std::chrono::steady_clock::now();
        XmlHttpEndpoint endpoint;
        EXPECT_EQ(xmlHttpDiscover(session_, &endpoint), 1);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A bound of 8 seconds leaves room for one wait of 5 and none for a second.
        EXPECT_LT(seconds, 8.0); // one 5-second wait for the missing byte
        xmlHttpDisconnect(session_);
    }
}

// Waits for room to write on a connected socket, counted; every wait is
// the real one.
int g_writabilityWaits = 0;
// Takes poll's place in the client: it counts, then passes the call on unchanged. A call counts if
// it waits for POLLOUT on a single socket in the ESTABLISHED state, which keeps out waits on a
// socket that is still connecting.
int CountWritabilityWaits(struct pollfd *fds, nfds_t count, int timeoutMs) {
    struct tcp_info info {};
    socklen_t length = sizeof(info);
    if (count == 1 && (fds[0].events & POLLOUT) != 0 &&
        getsockopt(fds[0].fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_ESTABLISHED) {
        ++g_writabilityWaits;
    }
    return poll(fds, count, timeoutMs);
}

// A request larger than the peer's window goes out in the library's one
// write, taken up again as the peer makes room (it starts reading 0.2 s
// late), and arrives whole.
TEST_F(OverTls, RequestLargerThanTheWindowArrivesWhole) {
    TestTlsServer server(Certificates().serverCert, Certificates().serverKey, true);
    ASSERT_TRUE(server.ok());
    // Must stand in the script before the answer: the server takes this step before it reads, so
    // the client's write fills the small window and has to wait.
    server.Add({ServerStep::PauseReading, "", "", 200});
    // Four zero bytes are the code that accepts a chunk.
    server.Add({ServerStep::Reply, HttpOk(std::string(4, '\0'))});
    ASSERT_EQ(xmlHttpConnect(session_, "127.0.0.1", server.port(), 1000), 0);
    // Set by hand, since an upload without a session id returns 11 before it sends anything.
    snprintf(session_->sessionId, sizeof(session_->sessionId), "sid");
    char name[] = "/tmp/transport-window-XXXXXX";
    const int descriptor = mkstemp(name);
    ASSERT_GE(descriptor, 0);
    std::string content(XMLHTTP_CHUNK_DATA_SIZE, '\0');
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    }
    const bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(descriptor);
    g_writabilityWaits = 0;
    // Installed after the connect, so that waits of the connect stay out of the count, and taken
    // out before the checks, because a failed ASSERT leaves the test at once and would leave the
    // hook in place for later tests.
    SocketSetPollHook(CountWritabilityWaits);
    // If the file could not be written, -1 makes the check of the result fail, but after the hook
    // and the file have been removed.
    const int result = written ? xmlHttpPutFile(session_, name, "QELEDID") : -1;
    SocketSetPollHook(nullptr);
    unlink(name);
    EXPECT_EQ(result, 0);
    EXPECT_GT(g_writabilityWaits, 0) << "the peer's window held the write up";
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    ASSERT_GE(request.size(), content.size());
    // Compared from the end, because the HTTP headers and the chunk's own header come before the
    // file's bytes.
    EXPECT_EQ(request.substr(request.size() - content.size()), content);
}

TEST_F(OverTls, ConnectFailures) {
    EXPECT_EQ(xmlHttpConnect(nullptr, "127.0.0.1", 1, 1000), 2);
    EXPECT_EQ(xmlHttpConnect(session_, nullptr, 1, 1000), 2);
    TestTlsServer self(Certificates().selfCert, Certificates().selfKey);
    ASSERT_TRUE(self.ok());
    sslCertificateError(0, 0);
    EXPECT_EQ(xmlHttpConnect(session_, "127.0.0.1", self.port(), 1000), 3);
    EXPECT_EQ(sslCertificateError(1, 0), -1);
    EXPECT_EQ(session_->socket, nullptr);
    sslCertificateError(0, 0);
}

} // namespace
