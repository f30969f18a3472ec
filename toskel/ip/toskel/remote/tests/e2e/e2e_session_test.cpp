// A whole remote session against the emulated controller web server: login
// (with and without the pending-login poll), the command passed through
// (quoting, escaping, decoding, length limit), logout and the exit status;
// login refusals; credentials from the command line, missing, with special
// characters, and typed at the prompt on a pseudo-terminal.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class RemoteSession : public RemoteTest {};

// What the remote run prints into a pipe for a command whose controller
// output is `localOut`: the poll dots, the output as the local run prints it
// (the controller's CR LF line ends as LF alone) and one line end of the
// client's own (the progress line is cleared on a terminal only).
std::string ExpectedPassThrough(const std::string &localOut, int dots) {
    return std::string(static_cast<size_t>(dots), '.') + localOut + "\n";
}

TEST_F(RemoteSession, GetconfigPrintsWhatTheLocalRunPrintsAndLogsOut) {
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        int polls; // ssn_stat requests expected
    };
    const std::vector<Case> cases = {
        {"logged in at once", {}, 0},
        {"state 1 in the login answer", {"--login-state", "1"}, 0},
        {"two pending rounds", {"--pending-rounds", "2"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(StartServer(c.switches), 0);
        RunResult local = Local({"getconfig", "-g", "cfgLanNetworking"});
        ASSERT_EQ(local.exitCode, 0) << local.err;
        ASSERT_NE(local.out.find("cfgNicIpAddress="), std::string::npos);

        RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, ExpectedPassThrough(local.out, c.polls));

        std::vector<JournalRecord> j = Journal();
        std::vector<std::string> paths;
        for (auto &rec : j) {
            paths.push_back(rec["path"]);
        }
        std::vector<std::string> expected = {"/cgi-bin/discover", "/cgi-bin/login"};
        expected.insert(expected.end(), static_cast<size_t>(c.polls), "/cgi-bin/ssn_stat");
        expected.insert(expected.end(), {"/cgi-bin/exec", "/cgi-bin/logout"});
        EXPECT_EQ(paths, expected);
        ASSERT_EQ(j.size(), expected.size());

        // one kept-alive connection; the login body carries its NUL byte
        for (auto &rec : j) {
            EXPECT_EQ(rec["conn"], j[0]["conn"]) << rec["path"];
            EXPECT_NE(rec["head"].find("User-Agent: libqel\r\n"), std::string::npos) << rec["path"];
        }
        JournalRecord &login = j[1];
        EXPECT_EQ(login["user"], kUser);
        EXPECT_EQ(login["nul"], "1");
        EXPECT_EQ(login["cookie"], "");
        JournalRecord &exec = j[j.size() - 2];
        JournalRecord &logout = j.back();
        EXPECT_EQ(exec["cmd"], "toskel getconfig -g cfgLanNetworking");
        EXPECT_FALSE(exec["cookie"].empty());
        EXPECT_EQ(logout["cookie"], exec["cookie"]);
        for (size_t i = 2; i < j.size() - 2; ++i) {
            EXPECT_EQ(j[i]["cookie"], exec["cookie"]) << "poll " << i;
        }
        EXPECT_NE(exec["head"].find("Connection: Keep-Alive\r\n"), std::string::npos);
        EXPECT_NE(logout["head"].find("Connection: close\r\n"), std::string::npos);
        EXPECT_EQ(logout["rc"], "0x0");
        // the password is in no request head
        for (auto &rec : j) {
            EXPECT_EQ(rec["head"].find(kPassword), std::string::npos);
        }
        StopServer();
    }
}

// A script gets the value alone: no carriage return of the controller's
// line ends (ip=$(toskel -r ... -o cfgNicIpAddress) compares equal).
TEST_F(RemoteSession, AValueComesWithoutTheControllersCarriageReturn) {
    ASSERT_GT(StartServer({}), 0);
    RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "192.168.0.120\n\n");
    RunResult shell = RunChild({"/bin/sh", "-c",
                                "ip=$(\"$0\" -r \"$1\" -u \"$2\" -p \"$3\" getconfig -g cfgLanNetworking -o "
                                "cfgNicIpAddress) && [ \"$ip\" = 192.168.0.120 ]",
                                Bin("toskel"), host_ + ":" + std::to_string(port_), kUser, kPassword},
                               Env());
    EXPECT_EQ(shell.exitCode, 0) << shell.out << shell.err;
}

TEST_F(RemoteSession, ExitStatusIsTheControllersReturnCode) {
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> args;
        std::string command; // as the controller receives it
    };
    const std::vector<Case> cases = {
        // local toskel refuses the group: its status and message come back
        {"unknown group", {}, {"getconfig", "-g", "cfgNoSuchGroup"}, "toskel getconfig -g cfgNoSuchGroup"},
        // a value with a blank travels quoted, an empty one as ""
        {"quoted words", {}, {"getconfig", "-g", "a b", ""}, "toskel getconfig -g \"a b\" \"\""},
        // the special characters travel escaped and arrive as typed
        {"special characters", {}, {"getconfig", "-g", "a&b<c>'d\"e"}, "toskel getconfig -g a&b<c>'d\"e"},
        // a table answer of the controller
        {"controller code 5",
         {"--cmd-answer", "toskel getqeltime=5:clock not set"},
         {"getqeltime"},
         "toskel getqeltime"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(StartServer(c.switches), 0);
        RunResult r = Remote(c.args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(Commands(), std::vector<std::string>{c.command});
        if (c.switches.empty()) {
            RunResult local = Local(c.args);
            ASSERT_NE(local.exitCode, 0);
            EXPECT_EQ(r.exitCode, local.exitCode) << r.out << r.err;
            // standard output and error of the controller's run, merged
            EXPECT_NE(Unix(r.out).find(local.err), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.exitCode, 5);
            EXPECT_EQ(r.out, "clock not set\n");
        }
        EXPECT_EQ(Requests("logout").size(), 1u);
        StopServer();
    }
}

TEST_F(RemoteSession, RefusedLoginGivesTheMessageOfItsCode) {
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::string password;
        std::string message;
    };
    const std::string unable = "ERROR: Unable to login to QEL using the specified address\n";
    const std::vector<Case> cases = {
        {"wrong password", {}, "wrong", "ERROR: Login failed - invalid username or password\n"},
        {"code 0x140005",
         {"--login-rc", "0x140005"},
         kPassword,
         "ERROR: Login failed - invalid password or password\n"},
        {"code 0x14000C", {"--login-rc", "0x14000C"}, kPassword, "ERROR: Login failed.\n"},
        {"code 0x14000c", {"--login-rc", "0x14000c"}, kPassword, "ERROR: Login failed.\n"},
        // leading zeros: not the text 0x140004, so a plain code
        {"code 00140004", {"--login-rc", "00140004"}, kPassword, unable},
        {"other code", {"--login-rc", "0x2"}, kPassword, unable},
        // the poll ends in a state that is neither pending nor logged in
        {"poll fails", {"--pending-rounds", "1", "--pending-final", "5"}, kPassword, unable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(StartServer(c.switches), 0);
        RunResult r = RemoteAs({"-u", kUser, "-p", c.password}, {"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out.find("cfgNic"), std::string::npos);
        EXPECT_EQ(Requests("login").size(), 1u);
        EXPECT_TRUE(Requests("exec").empty());
        StopServer();
    }
}

TEST_F(RemoteSession, CredentialsAreCheckedAfterDiscover) {
    struct Case {
        const char *name;
        std::vector<std::string> credentials;
        std::string out; // standard output contains
        std::string err; // exact standard error
    };
    const std::vector<Case> cases = {
        {"no password", {"-u", kUser}, "-r requires -u and -p or -i to be specified\n", ""},
        {"no user", {"-p", kPassword}, "-r requires -u and -p or -i to be specified\n", ""},
        {"none", {}, "-r requires -u and -p or -i to be specified\n", ""},
        {"-i with -u", {"-i", "-u", kUser}, "", "ERROR: -i may not be specified with -u or -p\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(StartServer({}), 0);
        RunResult r = RemoteAs(c.credentials, {"getsysinfo"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_EQ(r.err, c.err);
        std::vector<JournalRecord> j = Journal();
        ASSERT_EQ(j.size(), 1u) << "only the discover request";
        EXPECT_EQ(j[0]["path"], "/cgi-bin/discover");
    }
    // Unreachable controller: the connection message comes first.
    StopServer();
    RunResult r = RemoteAs({"-u", kUser}, {"getsysinfo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to connect to QEL at specified IP address.\n");
    EXPECT_EQ(r.out.find("-r requires"), std::string::npos);
}

TEST_F(RemoteSession, OutputIsDecodedOnceAndLongCommandsAreRefused) {
    // The controller sends "&lt;b&gt;&amp;amp;": printed as "<b>&amp;".
    ASSERT_GT(StartServer({"--cmd-answer", "toskel getqeltime=0:<b>&amp;"}), 0);
    RunResult r = Remote({"getqeltime"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "<b>&amp;\n");

    // A command of 2,048 characters or more is never sent: status 1, nothing printed.
    r = Remote({"getconfig", "-g", std::string(2100, 'x')});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Requests("exec").size(), 1u) << "only the first command";
}

const std::string kNotice = "User authentication in progress.  Please wait...";

TEST_F(RemoteSession, CredentialsTravelAsTyped) {
    struct Case {
        const char *name;
        std::string user, password;
    };
    const std::vector<Case> cases = {
        // a controller takes the values as they stand, without entities
        {"special characters", "op", "a&b<c>'d\"e&amp;"},
        {"directory account", "lab\\op", "pw1"},
        {"directory account with @", "op@lab", "pw2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(StartServer({"--account", c.user + ":" + c.password}), 0);
        RunResult r = RemoteAs({"-u", c.user, "-p", c.password}, {"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // into a pipe the output comes alone: no directory-account notice
        EXPECT_EQ(r.out.rfind("cfgNicEnable=", 0), 0u) << r.out;
        std::vector<JournalRecord> login = Requests("login");
        ASSERT_EQ(login.size(), 1u);
        EXPECT_EQ(login[0]["user"], c.user);
    }
    // A value that holds one of the element tags would change what the
    // controller reads: refused before anything is sent.
    for (const std::string &password : {std::string("x</PASSWORD>y"), std::string("<USERNAME>")}) {
        SCOPED_TRACE(password);
        ASSERT_GT(StartServer({}), 0);
        RunResult r = RemoteAs({"-u", kUser, "-p", password}, {"getconfig", "-g", "cfgLanNetworking"});
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_TRUE(Requests("login").empty());
        EXPECT_TRUE(Requests("exec").empty());
    }
}

// The progress line is wiped (CR, 77 blanks, CR) only on a terminal; into a
// pipe the same run prints the plain text, as the tests above expect.  The
// directory-account notice before the login is shown on a terminal only.
TEST_F(RemoteSession, ProgressLineIsWipedOnATerminalOnly) {
    ASSERT_GT(StartServer({}), 0);
    RunOptions onTerminal;
    onTerminal.terminal = true;
    RunResult r = Remote({"getconfig", "-g", "cfgLanNetworking"}, onTerminal);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t wipe = r.out.find(kClearLine);
    ASSERT_NE(wipe, std::string::npos) << r.out;
    EXPECT_LT(wipe, r.out.find("cfgNicIpAddress=")) << r.out;
    EXPECT_EQ(r.out.find(kNotice), std::string::npos) << r.out;

    ASSERT_GT(StartServer({"--account", "op@lab:pw2"}), 0);
    r = RemoteAs({"-u", "op@lab", "-p", "pw2"}, {"getconfig", "-g", "cfgLanNetworking"}, onTerminal);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(kNotice + kClearLine + "cfgNicEnable="), std::string::npos) << r.out;
    r = RemoteAs({"-u", "op@lab", "-p", "pw2"}, {"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("cfgNicEnable=", 0), 0u) << r.out;

    // the local export's progress lines, which share the wipe with fwupdate
    const std::vector<std::string> exportRun = {Bin("toskel"), "getconfig", "-f", Path("export.ini")};
    RunResult local = RunChild(exportRun, Env(), onTerminal);
    EXPECT_EQ(local.exitCode, 0) << local.out;
    EXPECT_NE(local.out.find(kClearLine + "QEL configuration saved to file successfully"), std::string::npos)
        << local.out;
    local = RunChild(exportRun, Env());
    EXPECT_EQ(local.exitCode, 0) << local.out << local.err;
    EXPECT_EQ(local.out.find('\r'), std::string::npos) << local.out;
    EXPECT_NE(local.out.find("][cfg"), std::string::npos) << local.out;
    EXPECT_NE(local.out.find("]QEL configuration saved to file successfully\n"), std::string::npos) << local.out;
}

TEST_F(RemoteSession, InteractiveCredentialsOnATerminal) {
    ASSERT_GT(StartServer({}), 0);
    RunOptions o;
    o.terminal = true;
    o.steps = {
        {"UserName: ", kUser + "\n", false},
        // typed with a mistake corrected by Backspace, ended by Enter
        {"Password: ", kPassword.substr(0, 4) + "X\b" + kPassword.substr(4) + "\r", true},
    };
    RunResult r = RemoteAs({"-i"}, {"getconfig", "-g", "cfgLanNetworking"}, o);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("cfgNicIpAddress=192.168.0.120"), std::string::npos) << r.out;
    // the password is never shown, the user name is echoed as typed
    EXPECT_EQ(r.out.find(kPassword.substr(0, 4)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("UserName: " + kUser), std::string::npos) << r.out;
    std::vector<JournalRecord> login = Requests("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["user"], kUser);
    EXPECT_EQ(login[0]["rc"], "0x0");
}

} // namespace
} // namespace e2e
