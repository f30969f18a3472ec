// The remote entry over scripted session operations, handlers and legacy
// interface: port forms, connection and its retry, discover, credentials,
// login messages, dispatch, pass-through, legacy hand-off and teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "entry_harness.h"
#include "fake_remote.h"
#include "ostime_hook.h"
#include "remotesubcommands.h"
#include "remotetoskel.h"
#include "toskelxt.h"

namespace {

// Drives the remote entry through RunEntry against the shared Fake() record: a test scripts
// results in Fake(), runs a command line, then compares the result, the output and the ordered
// event list. The event list is the main evidence, since it shows which steps were reached and
// which were not. Fake() outlives a single run, so tests with several runs call SetUp() again
// between them; without that, events and scripted results of one case would count for the next.
class RemoteEntry : public testing::Test {
protected:
    // Also called by hand inside the tables, without a TearDown() in between, so it must work from
    // any state. The reset comes first so that the endpoint texts, which the handlers are later
    // expected to see, are written into a fresh record.
    void SetUp() override {
        FakeReset();
        XmlHttpEndpoint &ep = Fake().endpoint;
        std::strcpy(ep.endpointType, "QEL-X");
        std::strcpy(ep.endpointVersion, "1.0");
        std::strcpy(ep.protocolType, "XMLHTTP");
        std::strcpy(ep.protocolVersion, "2.0");
    }
    // The sleep hook is process-wide, so it is cleared again after FakeReset(): whatever the reset
    // does with it, no later test is left with a hook of this fixture.
    void TearDown() override {
        OSSetSleepHook(nullptr);
        FakeReset();
        OSSetSleepHook(nullptr);
    }

    // Compares the whole event text. Events that carry details must be given in full, such as
    // "connect host 443 1000" or "handler RemoteToskelEdid"; the first word alone would not match.
    static bool Has(const std::string &event) {
        const auto &ev = Fake().events;
        return std::find(ev.begin(), ev.end(), event) != ev.end();
    }
    static bool Connected() {
        return std::any_of(Fake().events.begin(), Fake().events.end(),
                           [](const std::string &e) { return e.rfind("connect", 0) == 0; });
    }
    // The run made a session: it must end with logout, disconnect and
    // uninit, in that order and nothing after them.
    static void ExpectTeardown() {
        const auto &ev = Fake().events;
        // Guards the end() - 3 below against a short list. A failed ASSERT leaves this helper
        // only, so the calling test carries on with its next statement.
        ASSERT_GE(ev.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(ev.end() - 3, ev.end()),
                  (std::vector<std::string>{"logout", "disconnect", "uninit"}));
        // Checked apart from the events, because the release of the session leaves no entry among
        // the three compared above.
        EXPECT_TRUE(Fake().sessionFreed);
    }
    // Joins two word lists in order. Both are taken by value, so shared lists such as kCredentials
    // stay unchanged. Calls are nested to build a line: options first, then credentials, then the
    // subcommand with its own arguments.
    static std::vector<std::string> Words(std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), after.begin(), after.end());
        return before;
    }
};

// A complete pair that passes the credential checks, for tests whose subject is something else.
// Leaving it out makes a run that gets past discover stop with the "-r requires" message.
const std::vector<std::string> kCredentials = {"-u", "bob", "-p", "pw"};

// ---------------------------------------------------------------- ports

struct PortCase {
    const char *name;
    std::vector<std::string> options;
    const char *connectEvent; // nullptr: refused before any connection
    // 0 for the rows that connect, as the fakes let the rest of the run succeed; 2 for a refused
    // address or port, distinct from the 1 of a connection that fails.
    int result;
    const char *output; // exact output for a refusal
};

// Without -P the port is split off the -r text, or is 443 when there is none; several colons
// without brackets are an IPv6 address, not a port. With -P the -r text goes to the connection
// unchanged, brackets and ":99" included. Hexadecimal is accepted: 0x1bb is 256 + 176 + 11 = 443.
// The valid range is 1 to 65535, probed at 0, 65535 and 65536.
TEST_F(RemoteEntry, AddressAndPortForms) {
    // Sixteen digits are both too long and out of range. Given to -P they produce an extra
    // "Invalid Port Number" line before the usual message; after a bracketed address they produce
    // the usual message alone.
    const std::string port16(16, '4');
    const std::vector<PortCase> cases = {
        {"address and port", {"-r", "10.0.0.1:99"}, "connect 10.0.0.1 99 1000", 0, nullptr},
        {"bracketed address and port", {"-r", "[fe80::1]:99"}, "connect fe80::1 99 1000", 0, nullptr},
        {"bare IPv6 address", {"-r", "fe80::1"}, "connect fe80::1 443 1000", 0, nullptr},
        {"name without port", {"-r", "qel.example"}, "connect qel.example 443 1000", 0, nullptr},
        {"hexadecimal -P", {"-r", "host", "-P", "0x1bb"}, "connect host 443 1000", 0, nullptr},
        {"-P keeps the whole -r text", {"-r", "host:99", "-P", "100"}, "connect host:99 100 1000", 0, nullptr},
        {"-P with a bracketed address", {"-r", "[fe80::1]", "-P", "8443"}, "connect [fe80::1] 8443 1000", 0, nullptr},
        {"highest port", {"-r", "host:65535"}, "connect host 65535 1000", 0, nullptr},
        {"bracketed without port", {"-r", "[fe80::1]"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"bracketed with empty port", {"-r", "[fe80::1]:"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"bracketed with text after the bracket",
         {"-r", "[fe80::1]x99"},
         nullptr,
         2,
         "ERROR: -r port number specified is invalid\n"},
        {"bracket not closed", {"-r", "[fe80::1:99"}, nullptr, 2, "ERROR: Invalid IP address specified\n"},
        {"bracketed with too long port",
         {"-r", "[fe80::1]:" + port16},
         nullptr,
         2,
         "ERROR: -r port number specified is invalid\n"},
        {"address ending in a colon", {"-r", "host:"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"port 0", {"-r", "host:0"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"port above 16 bits", {"-r", "host:65536"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"negative port", {"-r", "host:-1"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"port with letters", {"-r", "host:99x"}, nullptr, 2, "ERROR: -r port number specified is invalid\n"},
        {"-P 0", {"-r", "host", "-P", "0"}, nullptr, 2, "ERROR: -P port number specified is invalid\n"},
        {"-P not a number", {"-r", "host", "-P", "https"}, nullptr, 2, "ERROR: -P port number specified is invalid\n"},
        {"-P of 16 characters",
         {"-r", "host", "-P", port16},
         nullptr,
         2,
         "ERROR: Invalid Port Number\nERROR: -P port number specified is invalid\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        // googletest calls SetUp() once per test, not per row, so each row resets the record
        // itself.
        SetUp();
        EntryRun run = RunEntry(Words(Words(tc.options, kCredentials), {"getsysinfo"}));
        EXPECT_EQ(run.result, tc.result);
        if (tc.connectEvent != nullptr) {
            // Protects the fixed indexes below. Event 0 is the legacy probe, which precedes the
            // start of the transport, so "init" is at 1 and the connection at 2.
            ASSERT_GE(Fake().events.size(), 3u);
            EXPECT_EQ(Fake().events[1], "init");
            EXPECT_EQ(Fake().events[2], tc.connectEvent);
            ExpectTeardown();
        } else {
            EXPECT_EQ(run.output, tc.output);
            // A refused port must stop the run before the transport starts. No session exists
            // then, so no teardown is expected either.
            EXPECT_FALSE(Has("init"));
        }
    }
}

// ---------------------------------------------------------------- banner and version

TEST_F(RemoteEntry, NoSubcommandPrintsTheBannerWithoutConnecting) {
    EntryRun run = RunEntry({"-r", "10.0.0.1", "-u", "bob", "-p", "pw"});
    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(Has("init"));

    // The expected usage text is taken from the function itself, so rewording the usage does not
    // break this test; only the frame around it is fixed here. The capture starts after RunEntry
    // has returned, because googletest allows one stdout capture at a time.
    testing::internal::CaptureStdout();
    RemoteToskelUsage();
    const std::string usage = testing::internal::GetCapturedStdout();
    const std::string equals(79, '='), dashes(79, '-');
    EXPECT_EQ(run.output,
              "\n" + equals + "\nTOSKEL version under test\n" + equals + "\n\n" + usage + "\n" + dashes + "\n\n");
}

TEST_F(RemoteEntry, VersionSubcommandPrintsTheVersionOnly) {
    // Credentials and port are not examined for it.
    EntryRun run = RunEntry({"-r", "[fe80::1]", "version"});
    // The same "[fe80::1]" without a port gives result 2 in the port table; 0 here shows that the
    // version is answered before the port is looked at.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output, "\nTOSKEL version under test\n\n");
    EXPECT_FALSE(Has("init"));
}

// ---------------------------------------------------------------- connection

TEST_F(RemoteEntry, TransportThatCannotStart) {
    Fake().initFails = true;
    EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo"})));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, "ERROR: Failed to initialize transport\n");
    // The exact list matters: after a failed init there is no logout, disconnect or uninit, unlike
    // a connection that fails later.
    EXPECT_EQ(Fake().events, (std::vector<std::string>{"legacy probe", "init"}));
}

// The first connection: a failure without a certificate verdict is tried
// once more after 2 s; a connect refused for the controller's certificate
// (the first, or its retry) gives the alert, the notice and the connection
// failure; any other failure the connection failure alone.  A connection
// not made ends the run there, with its teardown.
TEST_F(RemoteEntry, FirstConnectionAndItsRetry) {
    const std::string connect = "connect 10.0.0.1 443 1000";
    const std::string refused = "ERROR: Security Alert: Certificate is invalid - self-signed certificate\n"
                                "Toskel not continuing execution of the command.\n"
                                "ERROR: Unable to connect to QEL at specified IP address.\n";
    const std::string unable = "ERROR: Unable to connect to QEL at specified IP address.\n";
    const std::vector<std::string> withCredentials = Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo"}));
    struct Case {
        const char *name;
        std::vector<std::string> words;
        // Used up in order: the first entry answers the first connection, the second its retry,
        // and a connection beyond the list succeeds. That is why the single {3} of the first row
        // ends in result 0. A state of -1 counts as a certificate verdict only together with a
        // text; with nullptr the failure is retried like any other.
        std::vector<FakeConnect> connects;
        int result;
        std::string output; // exact
        bool retried;       // a wait of 2 s and a second connect
    };
    const std::vector<Case> cases = {
        {"the retry connects", withCredentials, {{3}}, 0, "", true},
        // the credentials are missing too: the connection message comes first and alone
        {"both fail without a verdict", {"-r", "10.0.0.1", "getsysinfo"}, {{3}, {3}}, 1, unable, true},
        {"the first refused for its certificate",
         withCredentials,
         {{3, -1, "self-signed certificate"}},
         1,
         refused,
         false},
        // -S asks for exactly this behaviour
        {"the first refused for its certificate, with -S",
         Words({"-r", "10.0.0.1", "-S"}, Words(kCredentials, {"getsysinfo"})),
         {{3, -1, "self-signed certificate"}},
         1,
         refused,
         false},
        {"the retry refused for its certificate",
         withCredentials,
         {{3}, {3, -1, "self-signed certificate"}},
         1,
         refused,
         true},
        {"a certificate state without text", withCredentials, {{3, -1, nullptr}, {3}}, 1, unable, true},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        SetUp();
        // Must follow SetUp(), whose reset would otherwise act on the scripted connections.
        Fake().connects = tc.connects;
        EntryRun run = RunEntry(tc.words);
        EXPECT_EQ(run.result, tc.result);
        EXPECT_EQ(run.output, tc.output);
        std::vector<std::string> expected = {"legacy probe", "init", connect};
        if (tc.retried) {
            expected.insert(expected.end(), {"sleep 2000", connect});
        }
        const auto &ev = Fake().events;
        // Needed besides the list comparison: a successful run is compared only up to discover, so
        // a surplus connection after that point would go unnoticed without this count.
        EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](const std::string &e) { return e.rfind("connect", 0) == 0; }),
                  tc.retried ? 2 : 1);
        // A successful run goes on to login and dispatch, which other tests cover, so only its
        // beginning is compared. A failed one is compared whole, which proves that nothing happens
        // between the last connection and the teardown.
        if (tc.result == 0) {
            expected.push_back("discover");
            ASSERT_GE(ev.size(), expected.size());
            EXPECT_EQ(std::vector<std::string>(ev.begin(), ev.begin() + static_cast<long>(expected.size())), expected);
        } else {
            expected.insert(expected.end(), {"logout", "disconnect", "uninit"});
            EXPECT_EQ(ev, expected);
        }
        ExpectTeardown();
    }
}

TEST_F(RemoteEntry, TooLongAddressIsReportedAndLeftEmpty) {
    // Both the first connection and its retry have to fail; with one entry the retry would connect
    // and the run would succeed.
    Fake().connects = {{3}, {3}};
    EntryRun run = RunEntry(Words({"-r", std::string(255, '1')}, Words(kCredentials, {"getsysinfo"})));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, "ERROR: Invalid IP Address\nERROR: Unable to connect to QEL at specified IP address.\n");
    // The two blanks enclose the empty address: the over-long text is dropped rather than cut, and
    // the connection is still attempted with it.
    EXPECT_TRUE(Has("connect  443 1000"));
    ExpectTeardown();
}

// ---------------------------------------------------------------- discover

TEST_F(RemoteEntry, DiscoverFailures) {
    struct Case {
        int discover;
        const char *output;
    };
    // Only 13 has a message of its own, the proxy one; 7 and 1 stand for the other failures, which
    // read the same as a failed connection.
    const std::vector<Case> cases = {
        {13, "ERROR: A proxy error occurred.  Please make sure your proxy is configured\ncorrectly and try again.\n"},
        {7, "ERROR: Unable to connect to QEL at specified IP address.\n"},
        {1, "ERROR: Unable to connect to QEL at specified IP address.\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.discover);
        SetUp();
        Fake().discoverResult = tc.discover;
        // Missing credentials are not reached.
        EntryRun run = RunEntry({"-r", "10.0.0.1", "getsysinfo"});
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.output, tc.output);
        EXPECT_FALSE(Has("login"));
        // Logout is part of the teardown even though no login took place: it belongs to every run
        // that got a session.
        ExpectTeardown();
    }
}

TEST_F(RemoteEntry, EndpointTypeIsOfferedToTheHandlersForTheRun) {
    EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo"})));
    EXPECT_EQ(run.result, 0);
    // The text set in SetUp(), recorded while a handler was running; it can't be read after the
    // run, when the pointer is null again.
    EXPECT_EQ(Fake().endpointSeenByHandler, "QEL-X");
    EXPECT_EQ(remoteEndpoint, nullptr); // not left pointing into the finished run
}

// ---------------------------------------------------------------- credentials

TEST_F(RemoteEntry, CredentialChecksComeAfterDiscover) {
    // The two sides of the length limit: 254 characters are accepted and reach the login whole,
    // 255 are refused.
    const std::string len254(254, 'a'), len255(255, 'a');
    struct Case {
        const char *name;
        std::vector<std::string> options;
        const char *output;
    };
    // The -i conflict is tried with -i before and after the other option, since the order of the
    // words must not matter. It has its own message even when the pair is incomplete as well, as
    // in "-i -u bob".
    const std::vector<Case> cases = {
        {"-i with -u", {"-i", "-u", "bob"}, "ERROR: -i may not be specified with -u or -p\n"},
        {"-i with -p", {"-p", "pw", "-i"}, "ERROR: -i may not be specified with -u or -p\n"},
        {"no credentials", {}, "-r requires -u and -p or -i to be specified\n"},
        {"-u without -p", {"-u", "bob"}, "-r requires -u and -p or -i to be specified\n"},
        {"-p without -u", {"-p", "pw"}, "-r requires -u and -p or -i to be specified\n"},
        {"user name too long for the login", {"-u", len255, "-p", "pw"}, "ERROR: Specified username is too long\n"},
        {"password too long for the login", {"-u", "bob", "-p", len255}, "ERROR: Specified password is too long\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        SetUp();
        EntryRun run = RunEntry(Words(Words({"-r", "10.0.0.1"}, tc.options), {"getsysinfo"}));
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.output, tc.output);
        // Discover without login places the check between the two: an unreachable controller is
        // reported before any complaint about credentials.
        EXPECT_TRUE(Has("discover"));
        EXPECT_FALSE(Has("login"));
        ExpectTeardown();
    }

    SetUp();
    EntryRun run = RunEntry({"-r", "10.0.0.1", "-u", len254, "-p", len254, "getsysinfo"});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(Fake().loginUser, len254);
    EXPECT_EQ(Fake().loginPassword, len254);
}

// ---------------------------------------------------------------- login

// On a terminal a directory account gets a notice before the login, and the
// line is wiped after it; into a file neither is printed (the notice would
// be glued to the first line of the output).
TEST_F(RemoteEntry, DirectoryAccountsGetANoticeBeforeTheLoginOnATerminal) {
    struct Case {
        const char *user;
        bool notice;
    };
    const std::string wipe = "\r" + std::string(77, ' ') + "\r";
    for (const bool terminal : {true, false}) {
        for (const Case &tc :
             std::vector<Case>{{"DOM\\bob", true}, {"bob/ou", true}, {"bob@dom", true}, {"bob", false}}) {
            SCOPED_TRACE(std::string(tc.user) + (terminal ? " on a terminal" : " into a file"));
            SetUp();
            EntryRun run = RunEntry({"-r", "10.0.0.1", "-u", tc.user, "-p", "pw", "getsysinfo"}, terminal);
            EXPECT_EQ(run.result, 0);
            EXPECT_EQ(Fake().loginUser, tc.user);
            const std::string notice = tc.notice ? "User authentication in progress.  Please wait..." : "";
            // On a terminal the wipe is printed for plain "bob" too, with no notice before it;
            // only the notice depends on the form of the user name.
            EXPECT_EQ(run.output, terminal ? notice + wipe : "");
        }
    }
}

TEST_F(RemoteEntry, LoginFailureMessages) {
    struct Case {
        int login;
        const char *message;
    };
    // 8, 15 and 16 have messages of their own. Any other code, whether small like 7 and 10 or
    // large like 0x140011, falls back to the general one.
    const std::vector<Case> cases = {
        {8, "ERROR: Login failed.\n"},
        {15, "ERROR: Login failed - invalid username or password\n"},
        {16, "ERROR: Login failed - invalid password or password\n"},
        {10, "ERROR: Unable to login to QEL using the specified address\n"},
        {7, "ERROR: Unable to login to QEL using the specified address\n"},
        {0x140011, "ERROR: Unable to login to QEL using the specified address\n"},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.login);
        SetUp();
        Fake().loginResult = tc.login;
        EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo"})));
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.output, tc.message);
        // No handler takes getsysinfo, so after a good login all of them would be asked; the
        // absence of this one shows that dispatch never began.
        EXPECT_FALSE(Has("handler RemoteToskelGetconfig"));
        EXPECT_FALSE(Has("send"));
        ExpectTeardown();
    }
}

// ---------------------------------------------------------------- dispatch and pass-through

TEST_F(RemoteEntry, EveryHandlerIsAskedInOrderBeforeThePassThrough) {
    // The controller's code becomes the result of the run. Its output has no line end after "line
    // two", and the client adds one.
    Fake().sendReturnCode = 5;
    Fake().sendOutput = "line one\r\nline two";
    EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo", "-c"})));
    EXPECT_EQ(run.result, 5);
    EXPECT_EQ(run.output, "line one\nline two\n"); // the controller's CR LF as LF alone
    EXPECT_EQ(Fake().command, "toskel getsysinfo -c");

    std::vector<std::string> expected = {"login"};
    // Built from the fake's own list, so the order of the handlers is kept in one place.
    for (const auto &name : FakeHandlerNames()) {
        expected.push_back("handler " + name);
    }
    expected.insert(expected.end(), {"send", "logout", "disconnect", "uninit"});
    const auto &ev = Fake().events;
    // Compared from the login on, as the steps before it have their own tests. If the login were
    // missing, the range would be empty and the comparison would fail without reading past the
    // list.
    auto login = std::find(ev.begin(), ev.end(), "login");
    EXPECT_EQ(std::vector<std::string>(login, ev.end()), expected);
    // Handlers see the arguments from the subcommand on.
    EXPECT_EQ(Fake().handlerArgc, 2);
    EXPECT_EQ(Fake().handlerArgv, (std::vector<std::string>{"getsysinfo", "-c"}));
}

TEST_F(RemoteEntry, DispatchStopsAtTheFirstHandlerThatTakesTheLine) {
    // 0 is among the values because a handler's success must end the dispatch just as an error
    // does, and not be mistaken for "not my subcommand". Each value is returned unchanged.
    for (int taken : {0, 7, 1}) {
        SCOPED_TRACE(taken);
        SetUp();
        Fake().handlerResults["RemoteToskelSslcsrgen"] = taken;
        Fake().handlerResults["RemoteToskelEdid"] = 3; // never reached
        EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"sslcsrgen", "-g"})));
        EXPECT_EQ(run.result, taken);
        EXPECT_TRUE(Has("handler RemoteToskelSslcsrgen"));
        EXPECT_FALSE(Has("handler RemoteToskelEdid"));
        EXPECT_FALSE(Has("send"));
        ExpectTeardown();
    }
}

TEST_F(RemoteEntry, PassThroughResults) {
    struct Case {
        const char *name;
        // 1 and 2 both become result 1 with no output; the code is taken as the result only when
        // the send gave 0.
        int send;
        uint32_t code;
        const char *controllerOutput;
        int result;
        std::string output;
    };
    // In the line-end row "a=1\r\nb=2\r\n\rc\r" first becomes "a=1\nb=2\n\rc\r", then gets the
    // client's "\n". The last carriage return survives because the conversion comes before that
    // line end is added. Empty output gets no line end at all. 0x14000C comes back whole, so the
    // entry does not narrow the code to an exit status.
    const std::vector<Case> cases = {
        {"success without output", 0, 0, "", 0, ""},
        {"success with output", 0, 0, "cfgNicEnable=1", 0, "cfgNicEnable=1\n"},
        {"controller code and output", 0, 5, "ERROR: bad group", 5, "ERROR: bad group\n"},
        // CR LF line ends as LF alone; a carriage return of its own stays
        {"controller line ends", 0, 0, "a=1\r\nb=2\r\n\rc\r", 0, "a=1\nb=2\n\rc\r\n"},
        {"controller code without output", 0, 0x14000C, "", 0x14000C, ""},
        {"send failure is silent", 1, 0, "", 1, ""},
        {"send refused for its size is silent", 2, 0, "", 1, ""},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        SetUp();
        Fake().sendResult = tc.send;
        Fake().sendReturnCode = tc.code;
        Fake().sendOutput = tc.controllerOutput;
        EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getconfig", "-g", "cfgNic"})));
        EXPECT_EQ(run.result, tc.result);
        EXPECT_EQ(run.output, tc.output);
        ExpectTeardown();
    }
}

TEST_F(RemoteEntry, LineIsReQuotedForTheController) {
    EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getconfig", "-g", "a b", "", "x\"y"})));
    EXPECT_EQ(run.result, 0);
    // A word is quoted when it holds a blank or is empty, so that the controller counts the same
    // words. A quote mark alone does not cause quoting and is passed on as it stands.
    EXPECT_EQ(Fake().command, "toskel getconfig -g \"a b\" \"\" x\"y");
}

TEST_F(RemoteEntry, TooLongLineIsCutAndStillSent) {
    // As long as the whole command line may be, so it can't fit after "toskel getsysinfo -c".
    const std::string huge(REMOTE_TOSKEL_CMDLINE_SIZE, 'z');
    EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo", "-c", huge, "-d"})));
    EXPECT_EQ(run.result, 0);
    // The cut falls between words: the long one is left out entirely, and so is the "-d" after it
    // although it would fit. The message is printed, yet the result stays that of the shortened
    // command.
    EXPECT_EQ(Fake().command, "toskel getsysinfo -c");
    EXPECT_EQ(run.output, "ERROR: Command line too long\n");
}

// ---------------------------------------------------------------- legacy hand-off

TEST_F(RemoteEntry, LegacyControllerGetsTheWholeCommandLine) {
    for (uint32_t answer : {TOSKELXT_TRANSPORT_FRAMED, TOSKELXT_TRANSPORT_XML}) {
        SCOPED_TRACE(answer);
        SetUp();
        Fake().legacyAnswer = answer;
        Fake().legacyExecuteResult = 42;
        // Even options this entry would refuse are the legacy engine's.
        EntryRun run = RunEntry({"-r", "10.0.0.9", "-x", "getsysinfo"});
        EXPECT_EQ(run.result, 42);
        EXPECT_EQ(run.output, "");
        // 5 counts the program name with the four words given. There is no "init", so the remote
        // mode starts no transport of its own once the legacy side has answered.
        EXPECT_EQ(Fake().events, (std::vector<std::string>{"legacy probe", "legacy execute 5"}));
        // The interface is asked for twice, once for the probe and once for the execution, with
        // the same signature each time.
        EXPECT_EQ(Fake().legacySignatures,
                  (std::vector<uint32_t>{TOSKELXT_INTERFACE_SIGNATURE, TOSKELXT_INTERFACE_SIGNATURE}));
    }
}

TEST_F(RemoteEntry, LegacyInterfaceMissing) {
    // Missing at the probe: the remote mode goes on by itself.
    Fake().legacyInterfaceCalls = 0;
    EntryRun run = RunEntry(Words({"-r", "10.0.0.1"}, Words(kCredentials, {"getsysinfo"})));
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(Has("send"));

    // Found for the probe, gone when the command line is handed over.
    SetUp();
    // The number of times the interface can be obtained: 0 above fails the probe itself, 1 lets
    // the probe succeed and fails the second request.
    Fake().legacyInterfaceCalls = 1;
    Fake().legacyAnswer = TOSKELXT_TRANSPORT_FRAMED;
    run = RunEntry({"-r", "10.0.0.9", "getsysinfo"});
    EXPECT_EQ(run.result, 2);
    // Once the probe has named a legacy controller there is no falling back: neither an execution
    // nor an "init" follows, and the run ends with 2.
    EXPECT_EQ(Fake().events, (std::vector<std::string>{"legacy probe"}));
}

} // namespace
