// The legacy configuration commands end to end: table mode (groups built
// in, values by group reads) and firmware mode (the controller's lists).
#include "legacy_peer.h"

#include <algorithm>
#include <sstream>

namespace legacytest {
namespace {

// Gets the expected digest from an outside tool, so the stored password is checked against
// something other than the code under test. md5sum prints 32 hex digits before the file name; they
// are cut off and raised to upper case, the form in which the state holds the hash.
std::string Md5Hex(const std::string &text, const std::string &dir) {
    qeltest::WriteFile(dir + "/md5.in", text);
    qeltest::RunResult r = qeltest::RunProgram({"/usr/bin/md5sum", dir + "/md5.in"}, {"PATH=/usr/bin:/bin"});
    std::string hex = r.out.substr(0, 32);
    std::transform(hex.begin(), hex.end(), hex.begin(), ::toupper);
    return hex;
}

// A controller with values that pass their checks: the info and LAN groups,
// two used user entries with distinct names, every other entry unused.
std::string TableState() {
    std::ostringstream s;
    s << Generation("3");
    // Entry n-1 is the value of object n, so the list must stay 14 long to match the loop below.
    // The second entry is there only to keep that numbering, since object 2 is skipped.
    const char *info[] = {"0x1f", "3", "prod", "desc", "3.20", "myqel", "pcm", "x", "x", "x", "x", "x", "x", "misc"};
    for (int o = 1; o <= 14; ++o) {
        if (o == 2) {
            continue; // the generation, given above
        }
        s << "obj\t1/" << o << "/0\t" << info[o - 1] << "\n";
    }
    const char *lan[] = {"0x3", "1", "10.0.0.5", "255.255.255.0", "10.0.0.1", "0"};
    for (int o = 1; o <= 6; ++o) {
        s << "obj\t4/" << o << "/0\t" << lan[o - 1] << "\n";
    }
    // Groups 9 to 11 get an empty object 3 at each of the 16 indexes, and group 8 gets one from
    // index 3 on. An empty object 3 marks the entry as unused.
    for (int i = 1; i <= 16; ++i) {
        for (int g = 9; g <= 11; ++g) {
            s << "obj\t" << g << "/3/" << i << "\t\n";
        }
        if (i > 2) {
            s << "obj\t8/3/" << i << "\t\n";
            continue;
        }
        for (int o = 1; o <= 31; ++o) {
            // Object 1 repeats the index, object 3 is the user name, and the rest default to "1"
            // unless replaced below.
            std::string value = o == 1 ? std::to_string(i) : o == 3 ? (i == 1 ? "root" : "admin") : "1";
            if (o == 4) {
                // 31 fixed characters plus a one-digit index make 32, the length of an MD5 in hex.
                // The export test searches for the first 16 of them, so change both places
                // together.
                value = "0123456789ABCDEF0123456789ABCDE" + std::to_string(i);
            }
            if (o >= 28 && o <= 30) {
                value = "";
            }
            s << "obj\t8/" << o << "/" << i << "\t" << value << "\n";
        }
    }
    return s.str();
}

// Keeps only the object lines and sorts them, so two states compare equal whatever order the lines
// were written in. Other lines, such as scripted command answers, don't count.
std::vector<std::string> ObjectLines(const std::string &state) {
    std::vector<std::string> lines;
    std::istringstream in(state);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("obj\t", 0) == 0) {
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(LegacyEngineTest, TableModeGroupsAndASingleSet) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(TableState()));
    qeltest::RunResult r = Run({"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_EQ(r.exitCode, 0);
    // Six LAN objects are stored but five are printed: the first, with the value 0x3, must not
    // appear.
    EXPECT_EQ(r.out, "cfgNicEnable=1\ncfgNicIpAddress=10.0.0.5\ncfgNicNetmask=255.255.255.0\ncfgNicGateway=10.0.0.1\n"
                     "cfgNicUseDhcp=0\n");
    // Objects 2 to 7 are shown; the first one and the fillers from 8 on are not. Only the name and
    // the lines without "# " can be taken back by a set.
    r = Run({"getconfig", "-g", "idQelInfo"});
    EXPECT_EQ(r.out, "# idQelType=3\n# idQelProductInfo=prod\n# idQelDescriptionInfo=desc\n# idQelVersionInfo=3.20\n"
                     "idQelName=myqel\n# idPcmciaInfo=pcm\n");
    // A group with indexes can't be read without naming one.
    r = Run({"getconfig", "-g", "cfgUserAdmin"});
    EXPECT_EQ(r.exitCode, 12);
    // The search text is shorter than the stored name: "ad" must find the entry "admin".
    r = Run({"getconfig", "-u", "ad"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("cfgUserAdminUserName=admin\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cfgUserAdminPassword"), std::string::npos);

    const std::string password = "Pw-123";
    r = Run({"config", "-g", "cfgUserAdmin", "-i", "2", "-o", "cfgUserAdminPassword", password});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Object value successfully modified\n");
    // The tab before and the newline after the digest make this a match of the whole value, in
    // entry 2 of group 8.
    EXPECT_NE(State().find("obj\t8/4/2\t" + Md5Hex(password, dir_.Path()) + "\n"), std::string::npos) << State();
    EXPECT_EQ(Journal().find(password), std::string::npos);

    struct Refusal {
        std::vector<std::string> words;
        int exitCode;
        std::string out;
    };
    // Each command must end with its own status and exactly this text. The values sit just past a
    // limit where there is one: 21 characters against 20 for the password, 300 against 255 for an
    // address part.
    const std::vector<Refusal> refusals = {
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.0.0.300"},
         33,
         "toskel config: ERROR: invalid IP field, expecting dotted decimal format range of 0-255\n"},
        {{"config", "-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "x"},
         13,
         "ERROR: -i <index> required for indexed group set\n"},
        {{"config", "-g", "cfgUserAdmin", "-i", "2", "-o", "cfgUserAdminPassword", std::string(21, 'p')},
         6,
         "ERROR: password length exceeds max length allowed [20]\n"},
        {{"config", "-g", "idQelInfo", "-o", "idQelName", "a\\\"b"},
         39,
         "ERROR: Invalid parameters passed into setoid\n"},
        // handed over and failing with 20: the local mode never runs
        {{"config", "-g", "cfgLanNetworking", "-o", std::string(257, 'o'), "1"}, 20, "ERROR: objectname too long\n"},
    };
    for (const Refusal &c : refusals) {
        r = Run(c.words);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.out;
        EXPECT_EQ(r.out, c.out);
    }
    // Read after the loop, so it covers all the runs above, the successful ones included.
    EXPECT_EQ(qeltest::ReadFile(dir_.Sub("local/journal")), "");
}

TEST_F(LegacyEngineTest, ExportCheckAndReapplyLeaveTheStateAlone) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(TableState()));
    // Taken before the first command, so the comparison further down covers the export, the check
    // and the reapply together.
    const std::vector<std::string> before = ObjectLines(State());
    qeltest::RunResult r = Run({"getconfig", "-f", "out.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Configuration file created successfully\n"), std::string::npos) << r.out;
    const std::string exported = qeltest::ReadFile(dir_.Sub("out.ini"));
    EXPECT_NE(exported.find("[cfgLanNetworking]\ncfgNicEnable=1\n"), std::string::npos) << exported;
    // The password line is exported commented out and without a value, so reapplying the file
    // can't overwrite the stored hash.
    EXPECT_NE(exported.find("#cfgUserAdminPassword=\n"), std::string::npos);
    EXPECT_EQ(exported.find("0123456789ABCDEF"), std::string::npos) << "a hash was exported";

    r = Run({"config", "-c", "-f", "out.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Configuration file validated successfully"), std::string::npos);
    r = Run({"config", "-f", "out.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Configuration completed\n"), std::string::npos) << r.out;
    EXPECT_EQ(ObjectLines(State()), before);

    // edits with a password, then -p: the edits land and only the secret line goes
    std::string edited = exported;
    edited.replace(edited.find("cfgNicGateway=10.0.0.1"), 22, "cfgNicGateway=10.0.0.9");
    const std::string secret = "cfgUserAdminPassword=Newpw1\n";
    // The password goes right before the admin's name line, which puts it among the settings of
    // entry 2; the hash is looked for at 8/4/2 below.
    size_t adminAt = edited.find("cfgUserAdminUserName=admin\n");
    ASSERT_NE(adminAt, std::string::npos);
    edited.insert(adminAt, secret);
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("edited.ini"), edited));
    r = Run({"config", "-f", "edited.ini", "-p"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(State().find("obj\t4/5/0\t10.0.0.9\n"), std::string::npos);
    EXPECT_NE(State().find("obj\t8/4/2\t" + Md5Hex("Newpw1", dir_.Path()) + "\n"), std::string::npos);
    // Comparing the whole file shows that -p removed one line and left the edited gateway and the
    // commented password line as they were.
    std::string expected = edited;
    expected.erase(expected.find(secret), secret.size());
    EXPECT_EQ(qeltest::ReadFile(dir_.Sub("edited.ini")), expected);
}

TEST_F(LegacyEngineTest, ExportEndsAtATransportFailure) {
    // the first group read (connection 4) gets no reply: after three attempts
    // the export ends with 14 and writes no file
    ASSERT_NO_FATAL_FAILURE(StartPeer(TableState() + "silent-frame-from\t4\n"));
    qeltest::RunResult r = Run({"getconfig", "-f", "out.ini"});
    EXPECT_EQ(r.exitCode, 14) << r.out;
    EXPECT_NE(r.out.find("toskel getconfig: ERROR \nFailed to perform read operation with QEL controller\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Configuration file created successfully"), std::string::npos);
    EXPECT_FALSE(qeltest::ReadFile(dir_.Sub("out.ini")).size() > 0);
}

TEST_F(LegacyEngineTest, FirmwareModeUsesTheControllersLists) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("5") +
                                      "cmd\tgetoid -t\t0\t04 00 00 cfgLanNetworking\\n08 10 03 cfgUserAdmin\\n\n"
                                      "cmd\tgetoid -g cfgLanNetworking\t0\t04 00 01 03 00 00 cfgNicCapabilities 0x3\\n"
                                      "04 00 03 01 11 01 cfgNicIpAddress 10.0.0.5\\n\n"
                                      "cmd\tsetoid\t0\tok\\n\n"));
    // The scripted list gives three numbers before each group name; the output must hold the names
    // alone, in the controller's order.
    qeltest::RunResult r = Run({"getconfig", "-h"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\nAvailable QEL Configuration Groups:\n\ncfgLanNetworking\ncfgUserAdmin\n");
    r = Run({"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.0.0.7"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The value is sent to the controller inside quotes of its own.
    EXPECT_NE(Journal().find("cmd \"setoid -g cfgLanNetworking -o cfgNicIpAddress \"10.0.0.7\"\""), std::string::npos)
        << Journal();
}

} // namespace
} // namespace legacytest
