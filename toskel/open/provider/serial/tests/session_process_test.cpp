/*
 * Whole toskel runs of the session and time commands against sessions
 * seeded in the emulated controller.
 */
#include <cstdint>
#include <cstdio>

#include "console_process_fixture.h"

namespace {

struct SeedSession {
    uint8_t type; // 1 serial, 2 telnet, 3 SSH
    uint32_t loginTime;
    const char *user;
    const char *address;
    uint16_t id;
};

// The controller's session rows: type, login time, IPv4 address, media
// byte, user and address texts (length first) and the id, little-endian.
std::string SessionRows(const std::vector<SeedSession> &sessions) {
    std::string hex;
    auto byte = [&](unsigned b) {
        char two[3];
        std::snprintf(two, sizeof(two), "%02x", b & 0xFF);
        hex += two;
    };
    auto text = [&](const std::string &t) {
        byte(static_cast<unsigned>(t.size()));
        for (char c : t) {
            byte(static_cast<unsigned char>(c));
        }
    };
    for (const SeedSession &s : sessions) {
        byte(s.type);
        for (int i = 0; i < 4; ++i) {
            byte(s.loginTime >> (8 * i));
        }
        for (int i = 0; i < 4; ++i) {
            byte(10);
        }
        byte(0);
        text(s.user);
        text(s.address);
        byte(s.id);
        byte(s.id >> 8);
    }
    return hex;
}

class SessionProcess : public ConsoleProcess {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConsoleProcess::SetUp());
        if (IsSkipped()) {
            return;
        }
        Emulator({"set", "sessions.rows",
                  SessionRows({{1, 1700000000, "root", "10.0.0.5", 5},
                               {2, 1700000100, "admin", "10.0.0.6", 6},
                               {3, 1700000200, "root", "10.0.0.7", 7}})});
    }
};

const std::string kHeader =
    "SSNID Type              User             IP Address       Login Date/Time    \n" + std::string(75, '-') + "\n";
const std::string kRow5 = "5     Serial            root             10.0.0.5         11/14/2023 22:13:20\n";
const std::string kRow6 = "6     Telnet            admin            10.0.0.6         11/14/2023 22:15:00\n";
const std::string kRow7 = "7     SSH               root             10.0.0.7         11/14/2023 22:16:40\n";

TEST_F(SessionProcess, ListsSessionsPlainBareAndByUser) {
    qeltest::RunResult all = Toskel({"getssninfo"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.out, kHeader + kRow5 + kRow6 + kRow7);
    qeltest::RunResult bare = Toskel({"getssninfo", "-A"});
    EXPECT_EQ(bare.out, "\"5\" \"Serial\" \"root\" \"10.0.0.5\" \"11/14/2023 22:13:20\"\n"
                        "\"6\" \"Telnet\" \"admin\" \"10.0.0.6\" \"11/14/2023 22:15:00\"\n"
                        "\"7\" \"SSH\" \"root\" \"10.0.0.7\" \"11/14/2023 22:16:40\"\n");
    EXPECT_EQ(Toskel({"getssninfo", "-u", "root"}).out, kHeader + kRow5 + kRow7);
    qeltest::RunResult nobody = Toskel({"getssninfo", "-u", "nobody"});
    EXPECT_EQ(nobody.exitCode, 0);
    EXPECT_EQ(nobody.out, "No active sessions currently exist for the specified user.\n");
}

TEST_F(SessionProcess, ClosesOneByIdThenByUserThenAll) {
    qeltest::RunResult one = Toskel({"closessn", "-i", "6"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "Session 6 closed successfully\n");
    EXPECT_EQ(Toskel({"getssninfo"}).out, kHeader + kRow5 + kRow7);

    qeltest::RunResult user = Toskel({"closessn", "-u", "root"});
    EXPECT_EQ(user.exitCode, 0) << user.err;
    EXPECT_EQ(user.out, "Session(s) of user \"root\" closed successfully\n");
    qeltest::RunResult none = Toskel({"getssninfo"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "No active sessions currently exist.\n");

    Emulator({"set", "sessions.rows", SessionRows({{2, 1700000100, "admin", "10.0.0.6", 6}})});
    qeltest::RunResult all = Toskel({"closessn", "-a"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.out, "All sessions closed successfully\n");
    EXPECT_EQ(Toskel({"getssninfo"}).out, "No active sessions currently exist.\n");
}

TEST_F(SessionProcess, RefusedCloseRequestsCloseNothing) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"closessn", "-i", "5", "-a"}, "ERROR: More than one option is not allowed with this command.\n"},
        {{"closessn", "-i", "65537"}, "ERROR: Invalid Session ID.\n"}, // not session 1
        {{"closessn", "-i", "65536"}, "ERROR: Invalid Session ID.\n"},
        {{"closessn", "-i", "65535"}, "ERROR: Invalid Session ID.\n"}, // the request's mark for all sessions
        {{"closessn", "-i", "0"}, "ERROR: Invalid Session ID.\n"},
        {{"closessn", "-i", "x"}, "ERROR: Invalid Session ID.\n"},
        {{"closessn", "-u", std::string(27, 'u')}, "ERROR: Specified user name is too long.\n"},
        // A name cannot carry a second pair into the request.
        {{"closessn", "-u", "nobody,SessionID=1"}, "ERROR: The specified user name is not valid.\n"},
        {{"closessn", "-u", "a=b"}, "ERROR: The specified user name is not valid.\n"},
    };
    Emulator({"set", "sessions.rows", SessionRows({{1, 1700000000, "root", "10.0.0.5", 1}})});
    for (const auto &c : cases) {
        emu_.Journal(true);
        qeltest::RunResult r = Toskel(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(r.err, c.err) << c.args[2];
        EXPECT_EQ(Requests("QZHIPMSetQELExtendedConfigParameter"), 0u) << c.args[2];
    }
    EXPECT_NE(Toskel({"getssninfo"}).out.find("root"), std::string::npos);
    // A close the controller cannot carry out: the failure line on standard output.
    qeltest::RunResult missing = Toskel({"closessn", "-i", "9"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "ERROR: Session 9 close failed\n");
    qeltest::RunResult nobody = Toskel({"closessn", "-u", "nobody"});
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_EQ(nobody.out, "ERROR: Sessions of user \"nobody\" close failed\n");
}

TEST_F(ConsoleProcess, ControllerTime) {
    qeltest::RunResult text = Toskel({"getqeltime"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // "Thu Jan  1 00:00:00 1970": day, month, day of month, time, year.
    ASSERT_EQ(text.out.size(), 25u) << text.out;
    EXPECT_EQ(text.out[3], ' ');
    EXPECT_EQ(text.out.substr(13, 1) + text.out.substr(16, 1), "::");
    qeltest::RunResult stamp = Toskel({"getqeltime", "-d"});
    EXPECT_EQ(stamp.exitCode, 0) << stamp.err;
    ASSERT_EQ(stamp.out.size(), 22u) << stamp.out;
    EXPECT_EQ(stamp.out.substr(14), ".000000\n");
    EXPECT_EQ(stamp.out.find_first_not_of("0123456789"), 14u);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"getqeltime", "-u"}, std::vector<std::string>{"getqeltime", "-d", "-u"}}) {
        qeltest::RunResult r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "ERROR: The -u option is not supported on the current QEL configuration.\n");
    }
}

} // namespace
