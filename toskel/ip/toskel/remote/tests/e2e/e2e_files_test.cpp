// Remote handlers that move files or page logs, against the emulated
// controller web server: configuration files both ways, the chunked uploads,
// log paging, certificate download, signing request, web server reset,
// firmware update from a local file and the key-management test.
#include "e2e_fixture.h"

#include <filesystem>
#include <sys/stat.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

class RemoteFiles : public RemoteTest {
protected:
    // Starts a fresh server (and journal) for one case of a table.
    void Restart(const std::vector<std::string> &switches) {
        StopServer();
        std::error_code ec;
        fs::remove_all(Path("uploads"), ec);
        fs::create_directories(Path("uploads"));
        ASSERT_GT(StartServer(switches), 0);
    }
};

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// ---- configuration files ----

TEST_F(RemoteFiles, GetconfigSavesEveryGroupToAPrivateFile) {
    // The group list ends without a line end; one group answers with an error.
    ASSERT_GT(
        StartServer({"--cmd-answer",
                     "toskel getconfig -h=0:Available Configuration Groups:\\ncfgLanNetworking\\ncfgBroken\\ncfgSerial",
                     "--cmd-answer", "toskel getconfig -f config -g cfgBroken=0:ERROR: Invalid group name specified."}),
        0);
    const std::string file = Path("saved.cfg");
    RunResult r = Remote({"getconfig", "-f", file});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "QEL configuration saved to file successfully\n")) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Commands(), (std::vector<std::string>{
                              "toskel getconfig -h", "toskel getconfig -f config -g cfgLanNetworking",
                              "toskel getconfig -f config -g cfgBroken", "toskel getconfig -f config -g cfgSerial"}));
    // what the controller wrote for each good group, with CR LF line ends,
    // each followed by one more CR LF
    std::string expected;
    for (const char *group : {"cfgLanNetworking", "cfgSerial"}) {
        const std::string part = Path(std::string(group) + ".local");
        RunResult local = Local({"getconfig", "-f", part, "-g", group});
        ASSERT_EQ(local.exitCode, 0) << local.err;
        expected += CrLf(ReadFile(part)) + "\r\n";
    }
    EXPECT_TRUE(Has(expected, "[cfgLanNetworking]"));
    EXPECT_EQ(ReadFile(file), expected);
    EXPECT_EQ(FileMode(file), 0600);

    // An existing longer file is emptied first.
    WriteFile(file, std::string(200000, '#'));
    r = Remote({"getconfig", "-f", file});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(RemoteFiles, ConfigVerifiesEverySectionThenAppliesThem) {
    const std::string file = Path("apply.cfg");
    WriteFile(file, "[cfgLanNetworking]\n"
                    "cfgDNSQelName=remote-qel ; the new name\n"
                    "# cfgNicMacAddress=00:1a:2b:3c:4d:60\n"
                    "cfgNicVLanEnable=******** (Write-Only)\n"
                    "[cfgUserAdmin]\n"
                    "# cfgUserAdminIndex=2\n"
                    "    cfgUserAdminUserName=op\n"
                    "# cfgUserAdminPassword=Secret9\n");
    // The controller's own reader keeps the commented index and password
    // lines, drops the write-only placeholder and the comment after ';'.
    const std::string lanRemote = "cfgLanNetworking\ncfgDNSQelName=remote-qel\n";
    const std::string userRemote =
        "cfgUserAdmin\ncfgUserAdminIndex=2\ncfgUserAdminUserName=op\ncfgUserAdminPassword=Secret9\n";
    const std::string userPlain = "cfgUserAdmin\ncfgUserAdminUserName=op\n";
    const std::string verify = "toskel config -f -c -g ", apply = "toskel config -f -g ";
    const std::string info = "toskel getconfig -g idqelinfo";
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> options;
        std::string userSection; // "" when the section is not checked exactly
        bool applied;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"newer controller", {}, {}, userRemote, true, "QEL configuration from file completed successfully\n"},
        {"verify only", {}, {"-c"}, userRemote, false, "QEL configuration file is valid\n"},
        {"Pelmo 2.10",
         {"--endpoint-type", "Pelmo", "--qel-version", "2.10"},
         {},
         userRemote,
         true,
         "QEL configuration from file completed successfully\n"},
        {"Pelmo 1.45",
         {"--endpoint-type", "Pelmo", "--qel-version", "1.45"},
         {},
         userPlain,
         true,
         "QEL configuration from file completed successfully\n"},
        {"Tirn4",
         {"--endpoint-type", "Tirn4"},
         {},
         userPlain,
         true,
         "QEL configuration from file completed successfully\n"},
        // a section the controller refuses in the verify pass does not stop the run
        {"first section refused",
         {"--reject-section", "cfgLanNetworking", "--reject-verify-only"},
         {},
         userRemote,
         true,
         "QEL configuration from file completed successfully\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        std::vector<std::string> args = {"config", "-f", file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = Remote(args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(Has(r.out, c.message)) << r.out;
        EXPECT_TRUE(Has(r.out, "Verifying: [cfgLanNetworking]")) << r.out;
        EXPECT_EQ(Has(r.out, "Configuring: [cfgUserAdmin]"), c.applied) << r.out;
        std::vector<std::string> cmds = Commands();
        ASSERT_EQ(cmds.size(), c.applied ? 5u : 3u);
        EXPECT_EQ(cmds[0], info);
        // the section commands: verify both in file order, then apply both
        EXPECT_EQ(cmds[1].rfind(verify + "cfgLanNetworking\n", 0), 0u) << cmds[1];
        EXPECT_EQ(cmds[2], verify + c.userSection);
        if (c.userSection == userRemote) {
            EXPECT_EQ(cmds[1], verify + lanRemote);
        }
        EXPECT_FALSE(Has(cmds[1], "MacAddress"));
        if (c.applied) {
            EXPECT_EQ(cmds[3], apply + cmds[1].substr(verify.size()));
            EXPECT_EQ(cmds[4], apply + cmds[2].substr(verify.size()));
        }
        if (c.switches.size() > 1 && c.switches[0] == "--reject-section") {
            EXPECT_TRUE(Has(Unix(r.out), "ERROR: Configuration of group cfgLanNetworking failed.")) << r.out;
        }
    }

    // A section too long to be sent fails the pass, even when a later
    // section is taken: nothing is applied and no success is claimed.
    std::string lan = "[cfgLanNetworking]\n";
    for (int i = 0; i < 12; ++i) {
        lan += "cfgDNSDomainName=" + std::string(200, static_cast<char>('a' + i)) + "\n";
    }
    WriteFile(file, lan + "[cfgSerial]\ncfgSerialSshEnable=1\n");
    ASSERT_NO_FATAL_FAILURE(Restart({}));
    RunResult r = Remote({"config", "-f", file});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_FALSE(Has(r.out, "completed successfully")) << r.out;
    for (const auto &cmd : Commands()) {
        EXPECT_NE(cmd.rfind(apply, 0), 0u) << "applied: " << cmd;
        EXPECT_FALSE(Has(cmd, "cfgLanNetworking")) << "a section of 2,048 characters or more was sent";
    }
}

TEST_F(RemoteFiles, AppliedSectionsChangeTheController) {
    const std::string file = Path("change.cfg");
    WriteFile(file, "[cfgLanNetworking]\n"
                    "cfgDNSQelName=changed-qel\n"
                    "[cfgUserAdmin]\n"
                    "# cfgUserAdminIndex=3\n"
                    "cfgUserAdminUserName=op3\n");
    // what the local toskel shows of the two values
    auto values = [this] {
        RunResult lan = Local({"getconfig", "-g", "cfgLanNetworking"});
        RunResult user = Local({"getconfig", "-g", "cfgUserAdmin", "-i", "3"});
        EXPECT_EQ(lan.exitCode, 0) << lan.err;
        EXPECT_EQ(user.exitCode, 0) << user.err;
        return std::make_pair(Has(lan.out, "\ncfgDNSQelName=changed-qel\n"),
                              Has(user.out, "\ncfgUserAdminUserName=op3\n"));
    };
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> options;
        bool lanChanged, userChanged;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"applied", {}, {}, true, true, "QEL configuration from file completed successfully\n"},
        {"verify only", {}, {"-c"}, false, false, "QEL configuration file is valid\n"},
        {"one section refused",
         {"--reject-section", "cfgLanNetworking"},
         {},
         false,
         true,
         "QEL configuration from file completed successfully\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // the emulated controller of every case starts from its defaults
        std::error_code ec;
        fs::remove_all(Path("emu"), ec);
        fs::create_directories(Path("emu"));
        ASSERT_EQ(values(), std::make_pair(false, false));
        Restart(c.switches);
        std::vector<std::string> args = {"config", "-f", file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = Remote(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(Has(r.out, c.message)) << r.out;
        EXPECT_EQ(values(), std::make_pair(c.lanChanged, c.userChanged));
        // each section taken in the apply form ran the local config -f, which succeeded
        unsigned applied = 0;
        for (const auto &rec : Requests("exec")) {
            if (rec.count("applied") != 0) {
                ++applied;
                EXPECT_EQ(rec.count("localrc") != 0 ? rec.at("localrc") : "(none)", "0x0") << rec.at("applied");
            }
        }
        EXPECT_EQ(applied, (c.lanChanged ? 1u : 0u) + (c.userChanged ? 1u : 0u));
    }
}

// ---- uploads ----

struct Chunk {
    int kind;
    size_t count;
};

TEST_F(RemoteFiles, UploadsTravelInChunksBeforeTheCommand) {
    const std::string reset = "Certificate successfully uploaded to the QEL. The QEL will now reset\n"
                              "to enable the new certificate and may be offline temporarily.\n";
    const std::string plain = "Certificate successfully uploaded to the QEL.\n";
    const std::string info = "toskel getconfig -g idQelInfo";
    struct Upload {
        std::string file; // in the test folder
        size_t size;
        std::string tag;
        std::vector<Chunk> chunks;
    };
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> args; // $name stands for the path of that file
        std::vector<Upload> uploads;
        std::vector<std::string> commands;
        std::string out; // standard output ends with this
    };
    const std::vector<Case> cases = {
        {"certificate in two chunks",
         {},
         {"sslcertupload", "-f", "$cert", "-t", "1"},
         {{"cert", 60000, "QELSSLCERT1", {{1, 49152}, {3, 10848}}}},
         {info, "toskel sslcertupload -f sslcertfile -t 1"},
         reset},
        // one full chunk is the whole file; the key's own size counts
        {"certificate and key, controller type 10",
         {"--qel-type", "10"},
         {"sslcertupload", "-f", "$cert", "-k", "$key", "-t", "2"},
         {{"cert", 49152, "QELSSLCERT1", {{0, 49152}}}, {"key", 30000, "QELSSLPVTKEY1", {{0, 30000}}}},
         {info, "toskel sslcertupload -f sslcertfile -k pvtkeyfile -t 2"},
         plain},
        {"PKCS12 with PIN, controller type 10",
         {"--qel-type", "10"},
         {"sslcertupload", "-f", "$cert", "-t", "4", "-e", "2", "-p", "4321"},
         {{"cert", 2000, "QELSSLCERT1", {{0, 2000}}}},
         {info, "toskel sslcertupload -f sslcertfile -e 2 -t 4 -p 4321"},
         reset},
        {"key",
         {},
         {"sslkeyupload", "-f", "$key", "-t", "1"},
         {{"key", 900, "QELSSLCERT1", {{0, 900}}}},
         {"toskel sslkeyupload -f sslcertfile -t 1"},
         "SSL key successfully uploaded to the QEL.\n"},
        {"user CA certificate",
         {},
         {"usercertupload", "-f", "$cert", "-t", "2", "-i", "3"},
         {{"cert", 1500, "QELSSLCERT1", {{0, 1500}}}},
         {"toskel usercertupload -f usercertfile -t 2 -i 3"},
         "User CA certificate successfully uploaded to the QEL.\n"},
        {"keytab at the size limit",
         {},
         {"krbkeytabupload", "-f", "$tab"},
         {{"tab", 65536, "QELKRBKEYTAB1", {{1, 49152}, {3, 16384}}}},
         {"toskel krbkeytabupload -f krbkeytabfile"},
         "Kerberos Keytab successfully uploaded to the QEL.\n"},
        {"SSH key at the size limit",
         {},
         {"sshpkauth", "-i", "1", "-k", "1", "-f", "$ssh"},
         {{"ssh", 1024, "QELPKSSHAUTHKEY1", {{0, 1024}}}},
         {"toskel sshpkauth -i 1 -k 1 -f $ssh"},
         "PK SSH Authentication Key file successfully uploaded to the QEL.\n"},
        {"EDID",
         {},
         {"edid", "update", "-f", "$edid"},
         {{"edid", 256, "QELEDID", {{0, 256}}}},
         {"toskel edid update"},
         "EDID update completed successfully.\n\n"},
        // two full chunks: the second is marked as the last
        {"boot block of two full chunks",
         {},
         {"bootblock", "-u", "$boot"},
         {{"boot", 98304, "QELBOOTBLOCK", {{1, 49152}, {3, 49152}}}},
         {"toskel bootblock -u"},
         "Bootblock update completed successfully.\n\n"},
    };
    auto expand = [&](std::string s) {
        for (const char *name : {"cert", "key", "tab", "ssh", "edid", "boot"}) {
            const std::string var = std::string("$") + name;
            for (size_t at; (at = s.find(var)) != std::string::npos;) {
                s.replace(at, var.size(), Path(name));
            }
        }
        return s;
    };
    unsigned seed = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        std::map<std::string, std::string> contents;
        for (const Upload &u : c.uploads) {
            contents[u.tag] = Pattern(u.size, seed++);
            WriteFile(Path(u.file), contents[u.tag]);
        }
        std::vector<std::string> args;
        for (const auto &a : c.args) {
            args.push_back(expand(a));
        }
        RunResult r = Remote(args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_GE(r.out.size(), c.out.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - c.out.size()), c.out) << r.out;

        std::vector<std::string> commands;
        for (const auto &cmd : c.commands) {
            commands.push_back(expand(cmd));
        }
        EXPECT_EQ(Commands(), commands);
        // every chunk before the command that uses it, in order and whole
        std::vector<JournalRecord> puts = Requests("putfile");
        size_t next = 0;
        for (const Upload &u : c.uploads) {
            for (const Chunk &ch : u.chunks) {
                ASSERT_LT(next, puts.size());
                JournalRecord &p = puts[next++];
                EXPECT_EQ(p["tag"], u.tag);
                EXPECT_EQ(p["kind"], std::to_string(ch.kind));
                EXPECT_EQ(p["count"], std::to_string(ch.count));
                EXPECT_EQ(p["bodylen"], std::to_string(40 + ch.count));
                EXPECT_EQ(p.count("error"), 0u) << p["error"];
                EXPECT_NE(p["head"].find("Content-Type: application/octet-stream\r\n"), std::string::npos);
            }
            EXPECT_EQ(ReadFile(Path("uploads/" + u.tag)), contents[u.tag]) << u.tag;
        }
        EXPECT_EQ(next, puts.size());
        std::vector<JournalRecord> j = Journal();
        size_t lastPut = 0, firstExec = j.size();
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i]["path"] == "/cgi-bin/putfile") {
                lastPut = i;
            }
            if (j[i]["path"] == "/cgi-bin/exec" && j[i]["cmd"] == commands.back() && firstExec == j.size()) {
                firstExec = i;
            }
        }
        EXPECT_LT(lastPut, firstExec);
    }
}

TEST_F(RemoteFiles, RefusedUploadsSendNoCommand) {
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::string subcommand;
        size_t size;
        std::vector<std::string> options;
        size_t chunks; // putfile requests expected
        std::string err;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"no privilege",
         {"--putfile-code", "1"},
         "sslcertupload",
         1000,
         {"-t", "1"},
         1,
         "ERROR: Insufficient user privileges to perform operation.\n",
         1},
        {"second chunk refused",
         {"--putfile-code", "7:2"},
         "krbkeytabupload",
         60000,
         {},
         2,
         "ERROR: Unable to transfer kerberos keytab to the QEL.\n",
         1},
        {"certificate too big", {}, "sslcertupload", 65537, {"-t", "1"}, 0, "ERROR: Certificate file is too big.\n", 1},
        {"SSH key too big",
         {},
         "sshpkauth",
         1025,
         {"-i", "1", "-k", "1"},
         0,
         "ERROR: SSH PK auth key file is too big.\n",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        const std::string file = Path("upload.bin");
        WriteFile(file, Pattern(c.size));
        std::vector<std::string> args = {c.subcommand};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-f", file});
        RunResult r = Remote(args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(Requests("putfile").size(), c.chunks);
        for (const auto &cmd : Commands()) {
            EXPECT_FALSE(Has(cmd, c.subcommand)) << cmd;
        }
        EXPECT_EQ(Requests("logout").size(), 1u);
    }
    // A file that does not exist.
    ASSERT_NO_FATAL_FAILURE(Restart({}));
    RunResult r = Remote({"sslcertupload", "-f", Path("missing.pem"), "-t", "1"});
    EXPECT_EQ(r.exitCode, 21);
    EXPECT_EQ(r.err, "ERROR: Specified file " + Path("missing.pem") + " does not exist.\n");
    EXPECT_TRUE(Requests("putfile").empty());
}

// ---- log paging ----

// Records as they are printed (the controller's CR LF as LF alone).
std::string Records(const std::string &log, int first, int last) {
    std::string out;
    for (int i = first; i <= last; ++i) {
        out += "Record " + std::to_string(i) + ": " + log + " test record " + std::to_string(i) + "\n";
    }
    return out;
}

TEST_F(RemoteFiles, LogsArePagedTenRecordsAtATime) {
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> args;
        std::vector<std::string> commands;
        int exitCode;
        std::string out; // exact standard output
        std::string err;
    };
    const std::vector<Case> cases = {
        {"whole SEL",
         {},
         {"getsel"},
         {"toskel getsel -i", "toskel getsel -c 10 -s 1", "toskel getsel -c 10 -s 11", "toskel getsel -c 5 -s 21"},
         0,
         Records("getsel", 1, 25),
         ""},
        {"count beyond the end",
         {"--log-records", "getqellog=10"},
         {"getqellog", "-c", "5", "-s", "8"},
         {"toskel getqellog -i", "toskel getqellog -c 3 -s 8"},
         0,
         Records("getqellog", 8, 10),
         ""},
        {"options passed on",
         {},
         {"gettracelog", "-c", "12", "-A", "-m", "server-2"},
         {"toskel gettracelog -i -m server-2", "toskel gettracelog -c 10 -s 1 -A -m server-2",
          "toskel gettracelog -c 2 -s 11 -A -m server-2"},
         0,
         Records("gettracelog", 1, 12),
         ""},
        {"start beyond the count",
         {},
         {"getsel", "-s", "30"},
         {"toskel getsel -i"},
         1,
         "",
         "ERROR: Number of records specified exceeds number of records available.\n"},
        {"empty log",
         {"--log-records", "getsel=0"},
         {"getsel"},
         {"toskel getsel -i"},
         0,
         "",
         "ERROR: There are no records available to display.\n"},
        // the count alone is the controller's own answer
        {"count only", {}, {"getsel", "-i"}, {"toskel getsel -i", "toskel getsel -i"}, 0, "Total Records: 25\n\n", ""},
        // with --more, text after the page's last line end is still shown
        {"page without a final line end",
         {"--cmd-answer", "toskel getsel -i=0:Total Records: 3", "--cmd-answer",
          "toskel getsel -c 3 -s 1=0:Record 1\\nRecord 2\\nRecord 3"},
         {"getsel", "--more"},
         {"toskel getsel -i", "toskel getsel -c 3 -s 1"},
         0,
         "Record 1\nRecord 2\nRecord 3\n",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        RunResult r = Remote(c.args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(RemoteFiles, MorePausesEveryScreenfulOnATerminal) {
    struct Case {
        const char *name;
        std::string key;
        int lastShown; // the last record on the screen
    };
    const std::vector<Case> cases = {{"any key goes on", " ", 30}, {"q ends", "q", 23}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart({"--log-records", "getsel=30"}));
        RunOptions o;
        o.terminal = true;
        o.steps = {{"[more]", c.key, true}};
        RunResult r = Remote({"getsel", "--more"}, o);
        EXPECT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const size_t more = r.out.find("[more]");
        ASSERT_NE(more, std::string::npos) << r.out;
        // 23 lines fill the screen before the prompt
        EXPECT_NE(r.out.rfind("Record 23: getsel test record 23", more), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Record 24:"), c.lastShown > 23 ? r.out.find("Record 24:", more) : std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("[more]", more + 1), std::string::npos) << r.out;
        const std::string last = "Record " + std::to_string(c.lastShown) + ": ";
        EXPECT_NE(r.out.find(last), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Record " + std::to_string(c.lastShown + 1) + ":"), std::string::npos) << r.out;
    }
}

// ---- certificate and controller operations ----

TEST_F(RemoteFiles, CertificateAndControllerOperations) {
    const std::string info = "toskel getconfig -g idQelInfo";
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> args;
        std::vector<std::string> commands;
        int exitCode;
        std::string out;        // standard output contains
        std::string err;        // exact standard error
        std::string file;       // file written ("" none)
        std::string fileBegins; // its first line
    };
    const std::string cert = Path("down.pem"), csr = Path("req.csr");
    const std::vector<Case> cases = {
        {"certificate download",
         {},
         {"sslcertdownload", "-f", cert, "-t", "1"},
         {"toskel sslcertdownload -f sslcertfile -t 1"},
         0,
         "Certificate successfully downloaded from the QEL\n",
         "",
         cert,
         "-----BEGIN CERTIFICATE-----"},
        {"signing request",
         {},
         {"sslcsrgen", "-g", "-f", csr},
         {"toskel sslcsrgen -g", "toskel sslcsrgen -f csrfile"},
         0,
         "Generating CSR. Please wait..."
         "CSR generated and downloaded from QEL successfully\n",
         "",
         csr,
         "-----BEGIN CERTIFICATE REQUEST-----"},
        {"web server reset",
         {},
         {"sslresetcfg"},
         {info, "toskel sslresetcfg"},
         0,
         "Certificate regenerated successfully and webserver restarted\n",
         "",
         "",
         ""},
        // the web server restarts under the request: the connection drops
        {"reset drops the connection",
         {"--drop-sslresetcfg"},
         {"sslresetcfg"},
         {info, "toskel sslresetcfg"},
         2,
         "Certificate regenerated successfully and webserver restarted\n",
         "",
         "",
         ""},
        {"firmware from a local file",
         {},
         {"fwupdate", "-p", "-d", Path("")},
         {},
         1,
         "",
         "ERROR: The -p option is not currently supported for remote TOSKEL and the\noperating system being used.\n",
         "",
         ""},
        {"key-management test",
         {},
         {"testkmsconnectivity", "-p", "1"},
         {"toskel testkmsconnectivity -p 1"},
         0,
         "Test connectivity is in progress. Please wait..."
         "Connection to the key management server succeeded.",
         "",
         "",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart(c.switches));
        RunResult r = Remote(c.args);
        EXPECT_FALSE(r.timedOut);
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_TRUE(Has(r.out, c.out)) << r.out;
        EXPECT_EQ(r.err, c.err);
        if (!c.file.empty()) {
            // secrets may be in it: only the owner may read it
            EXPECT_EQ(FileMode(c.file), 0600);
            std::string text = Unix(ReadFile(c.file));
            EXPECT_EQ(text.rfind(c.fileBegins + "\n", 0), 0u) << text;
            if (c.file == cert) {
                EXPECT_EQ(text, ReadFile(CertDir() + "/server.pem"));
            }
        }
    }
}

} // namespace
} // namespace e2e
