// getconfig -f and config -f in remote mode: the lines left to the
// controller, the commands sent, the saved file, the reader chosen for the
// controller, the verify and apply passes and their results.
#include "conflog_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace {

const std::string kList = "toskel getconfig -h";
const std::string kInfo = "toskel getconfig -g idqelinfo";

std::string Group(const std::string &name) {
    return "toskel getconfig -f config -g " + name;
}

using RemoteGetconfigTest = ConflogTest;
using RemoteConfigTest = ConflogTest;

TEST_F(RemoteGetconfigTest, LeavesOtherFormsToTheController) {
    const std::vector<std::vector<std::string>> rows = {
        {"getconfigx", "-f", "x"},         {"GETCONFIG", "-f", "x"}, {"getconfig"},
        {"getconfig", "-g", "cfgSerial"},  {"getconfig", "-f"},      {"getconfig", "-f", "x", "-g", "cfgSerial"},
        {"getconfig", "-f", "x", "extra"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        FakeReset();
        std::vector<std::string> words = row;
        if (words.size() > 2 && words[2] == "x") {
            words[2] = Path("x");
        }
        const Outcome run = Call(RemoteToskelGetconfig, words);
        EXPECT_EQ(run.rc, REMOTE_TOSKEL_DECLINED);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(run.out + run.err, "");
        EXPECT_FALSE(std::filesystem::exists(Path("x")));
    }
}

TEST_F(RemoteGetconfigTest, SavesEveryListedGroupWithCrLfAndLeavesOutErrorGroups) {
    // The last name has no CR LF after it and is still a group; the empty
    // line names a group too.
    const std::string list = "Available Configuration Groups:\r\ncfgLan\r\n\r\ncfgBad\r\ncfgSerial";
    Answer([&](const std::string &command) {
        if (command == kList) {
            return Ok(list);
        }
        if (command == Group("cfgLan")) {
            return Ok("[cfgLan]\r\ncfgNicEnable=1\r\n");
        }
        if (command == Group("")) {
            return Ok("# nothing\r\n");
        }
        if (command == Group("cfgBad")) {
            return Ok("ERROR: group not supported\r\n");
        }
        return Ok("[cfgSerial]\r\ncfgSerialBaudRate=115200\r\n");
    });
    const std::string path = Path("saved.cfg");
    const Outcome run = Call(RemoteToskelGetconfig, {"getconfig", "-f", path});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{kList, Group("cfgLan"), Group(""), Group("cfgBad"), Group("cfgSerial")}));
    EXPECT_EQ(Read(path), "[cfgLan]\r\ncfgNicEnable=1\r\n\r\n"
                          "# nothing\r\n\r\n"
                          "[cfgSerial]\r\ncfgSerialBaudRate=115200\r\n\r\n");
    EXPECT_EQ(run.out, "[cfgLan]"
                       "[]"
                       "[cfgBad]"
                       "[cfgSerial]"
                       "QEL configuration saved to file successfully\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Mode(path), 0600u);
}

TEST_F(RemoteGetconfigTest, AnExistingFileIsEmptiedAndKeepsItsMode) {
    const std::string path = Write("saved.cfg", "old text that must go\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    Answer([&](const std::string &command) {
        return command == kList ? Ok("Available Configuration Groups:\r\ncfgA\r\n") : Ok("a=1\r\n");
    });
    const Outcome run = Call(RemoteToskelGetconfig, {"getconfig", "-f", path});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(Read(path), "a=1\r\n\r\n");
    EXPECT_EQ(Mode(path), 0640u);
}

TEST_F(RemoteGetconfigTest, FailuresEndWithOneAndLeaveTheOldFile) {
    struct Row {
        const char *name;
        std::map<std::string, FakeCommandReply> replies;
        std::vector<std::string> sent;
        std::string out; // after the progress of the groups
        std::string err;
    };
    const std::string list = "Available Configuration Groups:\r\ncfgA\r\ncfgB\r\ncfgC\r\n";
    const std::vector<Row> rows = {
        {"list not sent", {{kList, NotSent()}}, {kList}, "", ""},
        {"list refused with output",
         {{kList, Refused(2, "ERROR: not allowed\r\n")}},
         {kList},
         "ERROR: not allowed\n\n",
         ""},
        {"list refused without output",
         {{kList, Refused(5)}},
         {kList},
         "",
         "ERROR: Firmware failed request rc = 00000005\n"},
        {"group not sent",
         {{kList, Ok(list)}, {Group("cfgA"), Ok("a=1\r\n")}, {Group("cfgB"), NotSent()}},
         {kList, Group("cfgA"), Group("cfgB")},
         "[cfgA]"
         "[cfgB]",
         ""},
        {"group refused",
         {{kList, Ok(list)}, {Group("cfgA"), Ok("a=1\r\n")}, {Group("cfgB"), Refused(0x10, "")}},
         {kList, Group("cfgA"), Group("cfgB")},
         "[cfgA]"
         "[cfgB]",
         "ERROR: Firmware failed request rc = 00000010\n"},
        {"group name over 254 characters",
         {{kList, Ok("cfgA\r\n" + std::string(255, 'n') + "\r\ncfgC\r\n")}, {Group("cfgA"), Ok("a=1\r\n")}},
         {kList, Group("cfgA")},
         "[cfgA]",
         "ERROR: The list of configuration groups holds a name of more than 254 characters\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const auto replies = row.replies;
        Answer([replies](const std::string &command) {
            auto it = replies.find(command);
            return it != replies.end() ? it->second : Ok();
        });
        // What was saved before stays whole: the part fetched is never
        // written over it.
        const std::string path = Write("out.cfg", "[old]\r\nkept=1\r\n");
        const Outcome run = Call(RemoteToskelGetconfig, {"getconfig", "-f", path});
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(Read(path), "[old]\r\nkept=1\r\n");
        EXPECT_EQ(Listing(), std::vector<std::string>{"out.cfg"}); // no temporary file is left
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
    }
}

TEST_F(RemoteGetconfigTest, AGroupNameOf254CharactersIsFetched) {
    const std::string name(254, 'g');
    Answer([&](const std::string &command) { return command == kList ? Ok(name + "\r\n") : Ok("k=v\r\n"); });
    const Outcome run = Call(RemoteToskelGetconfig, {"getconfig", "-f", Path("out.cfg")});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{kList, Group(name)}));
}

TEST_F(RemoteGetconfigTest, AFileThatCannotBeCreatedSendsNothing) {
    const std::string path = Path("missing/folder/out.cfg");
    const Outcome run = Call(RemoteToskelGetconfig, {"getconfig", "-f", path});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err, "ERROR: Unable to open file " + path + " for writing\n");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RemoteGetconfigTest, ALinkOfAnotherUserIsRefusedOneOfTheCallerFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the super-user to give a link away";
    }
    const std::string target = Write("target.cfg", "precious\n");
    const std::string link = Path("planted.cfg");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), 12345, 12345), 0);
    Answer([](const std::string &) { return Ok("Available Configuration Groups:\r\ncfgA\r\n"); });
    Outcome run = Call(RemoteToskelGetconfig, {"getconfig", "-f", link});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err, "ERROR: Unable to open file " + link + " for writing\n");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Read(target), "precious\n");

    // The caller's own link leads to its target; the link stays.
    const std::string own = Path("own.cfg");
    ASSERT_EQ(symlink("target.cfg", own.c_str()), 0);
    Answer([](const std::string &command) {
        return command == kList ? Ok("Available Configuration Groups:\r\ncfgA\r\n") : Ok("a=1\r\n");
    });
    run = Call(RemoteToskelGetconfig, {"getconfig", "-f", own});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Read(target), "a=1\r\n\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(own));
}

// ---- config -f --------------------------------------------------------------

// A saved file as the controller's getconfig -f writes it: the index and the
// password are commented out, read-only objects too.
const char kUserFile[] = "[cfgUserAdmin]\n"
                         "# cfgUserAdminIndex=2\n"
                         "cfgUserAdminUserName=root\n"
                         "# cfgUserAdminPassword=qelpass1\n"
                         "# cfgUserAdminState=Enabled\n"
                         "cfgUserAdminPrivilege=0x1ff\n";

const std::string kGeneralText = "toskel config -f -c -g cfgUserAdmin\n"
                                 "cfgUserAdminUserName=root\n"
                                 "cfgUserAdminPrivilege=0x1ff\n";
const std::string kRemoteText = "toskel config -f -c -g cfgUserAdmin\n"
                                "cfgUserAdminIndex=2\n"
                                "cfgUserAdminUserName=root\n"
                                "cfgUserAdminPassword=qelpass1\n"
                                "cfgUserAdminPrivilege=0x1ff\n";

std::string Info(const std::string &version) {
    return "idQelType=8\r\nidQelVersionInfo=" + version + "\r\nidQelBuild=12\r\n";
}

TEST_F(RemoteConfigTest, LeavesOtherFormsToTheController) {
    const std::vector<std::vector<std::string>> rows = {
        {"configx", "-f", "x"},
        {"Config", "-f", "x"},
        {"config"},
        {"config", "-g", "cfgSerial", "-o", "o", "1"},
        {"config", "-f", "x", "-z"},
        {"config", "-c"},
        {"config", "-f", "x", "y"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        FakeReset();
        const Outcome run = Call(RemoteToskelConfig, row);
        EXPECT_EQ(run.rc, REMOTE_TOSKEL_DECLINED);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(run.out + run.err, "");
    }
}

TEST_F(RemoteConfigTest, TheEndpointTypeAndVersionChooseTheReader) {
    struct Row {
        const char *endpoint;
        std::string info;
        bool remoteReader;
    };
    const std::vector<Row> rows = {
        {"Tirn3", Info("9.0"), false},
        {"Tirn4", Info("9.0"), false},
        {"Tirn5", Info("9.0"), false},
        {"Pelmo", Info("1.45"), false},
        {"Pelmo", Info("1.5"), true},
        {"Pelmo", Info("2.10"), true},
        {"QVT", Info("2.9"), false},
        {"QVT", Info("3.0"), true},
        {"Pelmo6M", Info("2.9"), false},
        {"Pelmo6M", Info("3.00"), true},
        {"Zorv", Info("1.0"), true},
        {"tirn3", Info("1.0"), true},
        {nullptr, Info("1.0"), true},
        {"", Info("1.0"), true},
        // Without the version element, or without its CR, the version is 0.
        {"Pelmo", "idQelType=8\r\n", false},
        {"QVT", "idQelVersionInfo=3.5", false},
    };
    const std::string path = Write("users.cfg", kUserFile);
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.endpoint != nullptr ? row.endpoint : "(null)") + " " + row.info);
        FakeReset();
        remoteEndpoint = row.endpoint;
        const std::string info = row.info;
        Answer([info](const std::string &command) { return command == kInfo ? Ok(info) : Ok(); });
        const Outcome run = Call(RemoteToskelConfig, {"config", "-f", path, "-c"});
        EXPECT_EQ(run.rc, 0) << run.err;
        ASSERT_EQ(Sent().size(), 2u);
        EXPECT_EQ(Sent()[0], kInfo);
        EXPECT_EQ(Sent()[1], row.remoteReader ? kRemoteText : kGeneralText);
    }
}

TEST_F(RemoteConfigTest, VerifiesEverySectionThenAppliesThem) {
    const std::string path = Write("two.cfg", "[cfgA]\na=1\n\n[cfgB]\nb=2\nc=3\n");
    const Outcome run = Call(RemoteToskelConfig, {"config", "-f", path});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          kInfo, "toskel config -f -c -g cfgA\na=1\n", "toskel config -f -c -g cfgB\nb=2\nc=3\n",
                          "toskel config -f -g cfgA\na=1\n", "toskel config -f -g cfgB\nb=2\nc=3\n"}));
    EXPECT_EQ(run.out, "Verifying: [cfgA]"
                       "Verifying: [cfgB]"
                       "Configuring: [cfgA]"
                       "Configuring: [cfgB]"
                       "QEL configuration from file completed successfully\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(RemoteConfigTest, VerifyOnlyStopsAfterTheVerifyPass) {
    const std::string path = Write("two.cfg", "[cfgA]\na=1\n[cfgB]\nb=2\n");
    const Outcome run = Call(RemoteToskelConfig, {"config", "-c", "-f", path});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{kInfo, "toskel config -f -c -g cfgA\na=1\n",
                                                "toskel config -f -c -g cfgB\nb=2\n"}));
    EXPECT_EQ(run.out, "Verifying: [cfgA]"
                       "Verifying: [cfgB]"
                       "QEL configuration file is valid\n");
}

TEST_F(RemoteConfigTest, ASectionTheControllerRejectsDoesNotStopTheRun) {
    const std::string path = Write("two.cfg", "[cfgA]\na=1\n[cfgB]\nb=2\n");
    Answer([](const std::string &command) {
        if (command == "toskel config -f -c -g cfgA\na=1\n") {
            return Refused(3, "ERROR: a is read-only\r\n");
        }
        if (command == "toskel config -f -g cfgB\nb=2\n") {
            return Refused(4);
        }
        return Ok();
    });
    const Outcome run = Call(RemoteToskelConfig, {"config", "-f", path});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(Sent().size(), 5u);
    EXPECT_EQ(run.out, "Verifying: [cfgA]"
                       "ERROR: a is read-only\n\n"
                       "Verifying: [cfgB]"
                       "Configuring: [cfgA]"
                       "Configuring: [cfgB]"
                       "QEL configuration from file completed successfully\n");
    EXPECT_EQ(run.err, "ERROR: Firmware failed request rc = 00000004\n");
}

TEST_F(RemoteConfigTest, ASectionThatCannotBeSentEndsThePassWithOne) {
    const std::string path = Write("three.cfg", "[cfgA]\na=1\n[cfgB]\nb=2\n[cfgC]\nc=3\n");
    struct Row {
        const char *name;
        std::string failing;
        size_t sent;
        std::string out;
    };
    const std::vector<Row> rows = {
        {"verify of a middle section", "toskel config -f -c -g cfgB\nb=2\n", 3,
         "Verifying: [cfgA]"
         "Verifying: [cfgB]"},
        {"apply of the first section", "toskel config -f -g cfgA\na=1\n", 5,
         "Verifying: [cfgA]"
         "Verifying: [cfgB]"
         "Verifying: [cfgC]"
         "Configuring: [cfgA]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const std::string failing = row.failing;
        Answer([failing](const std::string &command) { return command == failing ? NotSent() : Ok(); });
        const Outcome run = Call(RemoteToskelConfig, {"config", "-f", path});
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(Sent().size(), row.sent);
        EXPECT_EQ(run.out, row.out);
    }
}

TEST_F(RemoteConfigTest, SectionsTooLongForOneCommandAreNeverReportedAsApplied) {
    // 30 keys of about 100 characters: over the 2,047 characters a command
    // may hold; 50 keys: over the 4,096-byte section text.
    struct Row {
        const char *name;
        int keys;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"over the command limit", 30, ""},
        {"over the section text", 50,
         "ERROR: Section [cfgBig] holds more keys than one configuration command can carry\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        std::string text = "[cfgSmall]\ns=1\n[cfgBig]\n";
        for (int i = 0; i < row.keys; ++i) {
            text += "key" + std::to_string(i) + "=" + std::string(95, 'v') + "\n";
        }
        const std::string path = Write("big.cfg", text);
        const Outcome run = Call(RemoteToskelConfig, {"config", "-f", path});
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(Sent(), (std::vector<std::string>{kInfo, "toskel config -f -c -g cfgSmall\ns=1\n"}));
        EXPECT_EQ(run.out.find("completed successfully"), std::string::npos);
        EXPECT_EQ(run.err, row.err);
    }
}

TEST_F(RemoteConfigTest, FileAndControllerInformationFailures) {
    struct Row {
        const char *name;
        std::string file; // empty: no file at the path
        FakeCommandReply info;
        int rc;
        std::string out;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"no file", "", Ok(Info("2.0")), 17, "", "ERROR: Unable to open file.\n"},
        {"no sections", "a=1\n# [cfgA]\n", Ok(Info("2.0")), 17, "",
         "ERROR: The specified configuration file does not seem to contain valid data\n"},
        {"information not sent", "[cfgA]\na=1\n", NotSent(), 1, "", ""},
        {"information refused", "[cfgA]\na=1\n", Refused(7, "ERROR: busy\r\n"), 1, "ERROR: busy\n\n", ""},
        {"information refused silently", "[cfgA]\na=1\n", Refused(7), 1, "",
         "ERROR: Firmware failed request rc = 00000007\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const std::string path = Path("in.cfg");
        std::filesystem::remove(path);
        if (!row.file.empty()) {
            Write("in.cfg", row.file);
        }
        const FakeCommandReply info = row.info;
        Answer([info](const std::string &) { return info; });
        const Outcome run = Call(RemoteToskelConfig, {"config", "-f", path});
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(Sent(), std::vector<std::string>{kInfo});
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
    }
}

TEST_F(RemoteConfigTest, PasswordLinesAreRemovedWhateverTheOutcome) {
    const std::string text = "[cfgUserAdmin]\n"
                             "cfgUserAdminUserName=root\n"
                             "cfgUserAdminPassword=qelpass1\n"
                             "# cfgLdapBindPassword=kept as a comment\n";
    const std::string cleaned = "[cfgUserAdmin]\n"
                                "cfgUserAdminUserName=root\n"
                                "# cfgLdapBindPassword=kept as a comment\n";
    struct Row {
        const char *name;
        std::vector<std::string> words;
        std::function<FakeCommandReply(const std::string &)> answer;
        int rc;
    };
    const std::vector<Row> rows = {
        {"applied", {"config", "-f", "", "-p"}, [](const std::string &) { return Ok(); }, 0},
        {"verify only", {"config", "-p", "-c", "-f", ""}, [](const std::string &) { return Ok(); }, 0},
        {"information not sent", {"config", "-f", "", "-p"}, [](const std::string &) { return NotSent(); }, 1},
        {"section not sent",
         {"config", "-f", "", "-p"},
         [](const std::string &c) { return c == kInfo ? Ok() : NotSent(); },
         1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const std::string path = Write("users.cfg", text);
        std::vector<std::string> words = row.words;
        for (auto &w : words) {
            if (w.empty()) {
                w = path;
            }
        }
        Answer(row.answer);
        const Outcome run = Call(RemoteToskelConfig, words);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(Read(path), cleaned);
    }
    // A rewrite that cannot be made (a link of another user) fails the
    // command, however the configuration went; the file keeps its lines.
    if (geteuid() == 0) {
        FakeReset();
        const std::string target = Write("real.cfg", text);
        const std::string link = Path("link.cfg");
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), 12345, 12345), 0);
        Answer([](const std::string &) { return Ok(); });
        const Outcome run = Call(RemoteToskelConfig, {"config", "-f", link, "-p"});
        EXPECT_EQ(run.rc, 1);
        EXPECT_NE(run.err.find("ERROR: Unable to open config file for writing.\n"), std::string::npos) << run.err;
        EXPECT_EQ(Read(target), text);
    }
    // Without -p the file stays as it is.
    FakeReset();
    const std::string path = Write("users.cfg", text);
    EXPECT_EQ(Call(RemoteToskelConfig, {"config", "-f", path}).rc, 0);
    EXPECT_EQ(Read(path), text);
}

} // namespace
