// The firmware-served subcommands in process: command texts and how the
// result of a request is judged, over a scripted command-service slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "fwcore.h"
#include "kcspt.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "qeltest/files.h"
#include "support/handler_run.h"

namespace {

struct Slot {
    std::vector<std::string> commands;
    std::vector<std::pair<uint8_t, std::string>> files; // type, bytes
    std::string reply;
    std::map<std::string, std::string> replies; // by command text, before `reply`
    QelIpmiStatus status = 0;
};
Slot g_slot;
using Handler = int (*)(ExecutionContext *, int, char **);

class KcsPtCmdsTest : public ::testing::Test {
protected:
    QelIpmiInterface table{};
    QelIpmiInterface *saved = nullptr;
    void SetUp() override {
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.KcsPtQelProcessCmd = [](QelIpmiInterface *, const char *command, char *reply, uint32_t capacity) {
            g_slot.commands.push_back(command);
            const auto it = g_slot.replies.find(command);
            const std::string &answer = it != g_slot.replies.end() ? it->second : g_slot.reply;
            std::memcpy(reply, answer.data(), std::min<size_t>(answer.size(), capacity));
            return g_slot.status;
        };
        table.KcsPtQelTransferFile = [](QelIpmiInterface *, const uint8_t *data, uint8_t type, uint32_t count) {
            g_slot.files.emplace_back(type, std::string(reinterpret_cast<const char *>(data), count));
            return QelIpmiStatus(0);
        };
        saved = g_pQelIpmi;
        g_pQelIpmi = &table;
        g_slot = Slot{};
    }
    void TearDown() override { g_pQelIpmi = saved; }

    struct Out {
        int result;
        std::string out, err;
    };
    Out Run(std::vector<std::string> words) {
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Out o;
        o.result = KcsPtGenericHandler(nullptr, static_cast<int>(argv.size()), argv.data());
        o.out = testing::internal::GetCapturedStdout();
        o.err = testing::internal::GetCapturedStderr();
        return o;
    }
};

TEST(KcsPtCommandText, WordRules) {
    struct Case {
        std::vector<std::string> words;
        int result;
        std::string text;
    };
    const Case cases[] = {
        {{"setled", "-l", "1"}, 0, "toskel setled -l 1"},
        {{"config", "-o", "a b", ""}, 0, "toskel config -o \"a b\" \"\""},
        {{"x", "tab\there"}, 0, "toskel x \"tab\there\""},
        {{"x", "a\"b"}, 1, ""},
        {{"x", "a\rb"}, 1, ""},
        {{"x", "a\nb"}, 1, ""},
        {{}, 0, "toskel"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words = c.words;
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        char text[64];
        EXPECT_EQ(KcsPtBuildCommandText(static_cast<int>(argv.size()), argv.data(), text, sizeof(text)), c.result);
        if (c.result == 0) {
            EXPECT_EQ(std::string(text), c.text);
        }
    }
    // the text and its terminator must fit: 6 + 1 + n characters
    std::string word(56, 'w');
    char *argv[] = {word.data()};
    char text[64];
    EXPECT_EQ(KcsPtBuildCommandText(1, argv, text, sizeof(text)), 0);
    word.push_back('w');
    argv[0] = word.data();
    EXPECT_EQ(KcsPtBuildCommandText(1, argv, text, sizeof(text)), 2);
}

TEST_F(KcsPtCmdsTest, ResultCodesAndReplies) {
    struct Case {
        QelIpmiStatus status;
        std::string reply;
        int result;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {0, "LED State : Blinking", 0, "LED State : Blinking\n", ""},
        {0, "100%s done", 0, "100%s done\n", ""}, // printed as it came, never used as a format
        {0, "ERROR: Invalid subcommand specified.", 1, "",
         "The current firmware version does not support this sub command.\n For more information, see the TOSKEL "
         "Command Line Reference Guide"},
        {0, "ERROR: Invalid syntax.", 1, "ERROR: Invalid syntax.\n", ""},
        {11, "", 11, "", "Unable to perform requested operation"},
        {192, "", 192, "", "Unable to perform requested operation"},
        {193, "", 193, "", "The specified subcommand is not supported in the interface that is \ncurrently being used"},
        {255, "", 255, "", "Failed to perform the requested operation"},
        {7, "", 7, "", "Unknown error occurred"},
    };
    for (const Case &c : cases) {
        g_slot = Slot{};
        g_slot.status = c.status;
        g_slot.reply = c.reply;
        const Out o = Run({"getled"});
        EXPECT_EQ(o.result, c.result) << c.status << " " << c.reply;
        EXPECT_EQ(o.out, c.out) << c.status;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << c.status << " " << o.err;
        EXPECT_EQ(g_slot.commands, std::vector<std::string>{"toskel getled"});
    }
}

TEST_F(KcsPtCmdsTest, TooLongOrUncarriableLinesAreNotSent) {
    Out o = Run({"setled", "-l", std::string(KCSPT_COMMAND_SIZE, 'x')});
    EXPECT_EQ(o.result, 0);
    EXPECT_NE(o.err.find("Command line too long"), std::string::npos);
    o = Run({"setled", "-l", "1\" ; \"2"});
    EXPECT_EQ(o.result, 0);
    EXPECT_NE(o.err.find("The syntax of the command specified is not correct."), std::string::npos);
    EXPECT_TRUE(g_slot.commands.empty());
}

TEST_F(KcsPtCmdsTest, HelpTextsComeFromTheFirmware) {
    g_slot.reply = "getversion -- display the current version information";
    testing::internal::CaptureStdout();
    EXPECT_EQ(KcsPtGetVersionHelp(nullptr), 0);
    EXPECT_EQ(KcsPtSslcertdownloadHelp(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("getversion -- display"), std::string::npos);
    EXPECT_EQ(g_slot.commands, (std::vector<std::string>{"toskel help getversion", "toskel help sslcertdownload"}));
}

// The help functions of the signing request and the download send their fixed
// texts and print what comes back, an unknown-subcommand answer included.
TEST_F(KcsPtCmdsTest, FixedHelpTextsPrintTheAnswerAsItCame) {
    g_slot.reply = "ERROR: Invalid subcommand specified.";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = KcsPtSslcsrgenHelp();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, 1) << "an answer holding \"ERROR: \"";
    EXPECT_EQ(out, "ERROR: Invalid subcommand specified.\n");
    EXPECT_EQ(g_slot.commands, std::vector<std::string>{"toskel help sslcsrgen"});

    g_slot = Slot{};
    g_slot.status = 255;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KcsPtSslcsrgenHelp(), 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Failed to perform the requested operation\n");
}

// KcsPtGenHandler only shows the command text it would send.
TEST_F(KcsPtCmdsTest, GenHandlerPrintsTheTextAndSendsNothing) {
    const struct {
        std::vector<std::string> words;
        std::string out;
        std::string err;
    } cases[] = {
        {{"setled", "-l", "a b", ""}, "toskel setled -l \"a b\" \"\"\n", ""},
        {{"setled", "-l", "1\"2"}, "", "ERROR: The syntax of the command specified is not correct.\n"},
        {{"setled", std::string(KCSPT_COMMAND_SIZE, 'x')}, "", "ERROR: Command line too long\n"},
    };
    for (const auto &c : cases) {
        const toskel_test::Output o = toskel_test::RunHandler(nullptr, KcsPtGenHandler, c.words);
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
    EXPECT_TRUE(g_slot.commands.empty());
}

TEST_F(KcsPtCmdsTest, UploadsNoTableListsYet) {
    qeltest::TempDir dir("kcspt-cmds");
    ASSERT_TRUE(dir.Valid());
    const std::string tmpl = dir.Path();
    const std::string file = std::string(tmpl) + "/f.bin";
    FILE *f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("file-bytes", f);
    std::fclose(f);
    const std::string bigKey = std::string(tmpl) + "/big.pub";
    f = std::fopen(bigKey.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(std::string(1025, 'k').c_str(), f);
    std::fclose(f);

    struct Case {
        Handler handler;
        std::vector<std::string> words;
        std::string err;
        std::string command; // empty: nothing sent
        int fileType;        // -1: no file sent
    };
    const Case cases[] = {
        {KcsPtKrbkeytabupload, {"krbkeytabupload"}, "Invalid syntax. -f must be specified.", "", -1},
        {KcsPtKrbkeytabupload, {"krbkeytabupload", "-f", file}, "", "toskel krbkeytabupload -f krbkeytabfile", 1},
        {KcsPtUsercertupload,
         {"usercertupload", "-f", file, "-t", "3", "-i", "2"},
         "Invalid certificate type specified with -t option.",
         "",
         -1},
        {KcsPtUsercertupload,
         {"usercertupload", "-f", file, "-t", "1"},
         "Invalid syntax. User index (-i) must be specified.",
         "",
         -1},
        {KcsPtUsercertupload,
         {"usercertupload", "-f", file, "-t", "1", "-i", "17"},
         "Invalid index value. Only index values 1 - 16 are permitted.",
         "",
         -1},
        {KcsPtUsercertupload,
         {"usercertupload", "-f", file, "-t", "2", "-i", "16"},
         "",
         "toskel usercertupload -f usercertfile -t 2 -i 16",
         0},
        {KcsPtPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "2", "-k", "1", "-f", bigKey},
         "SSH PK auth key file is too big.",
         "",
         -1},
        {KcsPtPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-v", "-i", "2", "-k", "all"},
         "",
         "toskel sshpkauth -v -i 2 -k all",
         -1},
        {KcsPtTestKmsConnectivity,
         {"testkmsconnectivity"},
         "The syntax of the command specified is not correct.",
         "",
         -1},
        {KcsPtTestKmsConnectivity, {"testkmsconnectivity", "-p", "1"}, "", "toskel testkmsconnectivity -p 1", -1},
    };
    ExecutionContext ctx{};
    for (const Case &c : cases) {
        g_slot = Slot{};
        g_slot.reply = "done";
        std::vector<std::string> words = c.words;
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = c.handler(&ctx, static_cast<int>(argv.size()), argv.data());
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 0) << c.words[0];
        EXPECT_NE(err.find(c.err), std::string::npos) << c.words[0] << ": " << err;
        if (c.command.empty()) {
            EXPECT_TRUE(g_slot.commands.empty()) << c.words[0];
        } else {
            EXPECT_EQ(g_slot.commands, std::vector<std::string>{c.command});
        }
        if (c.fileType < 0) {
            EXPECT_TRUE(g_slot.files.empty()) << c.words[0];
        } else {
            ASSERT_EQ(g_slot.files.size(), 1u);
            EXPECT_EQ(g_slot.files[0].first, c.fileType);
            EXPECT_EQ(g_slot.files[0].second, "file-bytes");
        }
    }
}

TEST_F(KcsPtCmdsTest, ConfigThroughTheFirmware) {
    auto run = [](Handler h, std::vector<std::string> words) {
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        ExecutionContext ctx{};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = h(&ctx, static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return std::make_pair(result, out);
    };
    g_slot.reply = "Object value modified successfully";
    auto r = run(KcsPtConfig, {"config", "-g", "cfgKMSProfile", "-i", "2", "-o", "cfgKMSProfileTimeout", "-5"});
    EXPECT_EQ(r.first, 0) << r.second;
    r = run(KcsPtConfig, {"config", "-g", "cfgA", "-o", "objB", "a\"b"});
    EXPECT_NE(r.second.find("The syntax of the command specified is not correct."), std::string::npos);
    EXPECT_EQ(g_slot.commands,
              std::vector<std::string>{"toskel config -g cfgKMSProfile -i 2 -o cfgKMSProfileTimeout \"-5\""});

    qeltest::TempDir dir("kcspt-cfg");
    ASSERT_TRUE(dir.Valid());
    const std::string tmpl = dir.Path();
    const std::string path = std::string(tmpl) + "/qel.cfg";
    std::ofstream(path) << "[cfgA]\nobjA=1\n# cfgUserAdminPassword=secret\n\n[cfgB]\nobjB=two\n";
    for (bool checkOnly : {true, false}) {
        g_slot = Slot{};
        g_slot.reply = "ok";
        std::vector<std::string> words = {"config", "-f", path};
        if (checkOnly) {
            words.push_back("-c");
        }
        r = run(KcsPtConfig, words);
        EXPECT_EQ(r.first, 0) << r.second;
        std::vector<std::string> expected = {"toskel config -f -c -g cfgA\nobjA=1\ncfgUserAdminPassword=secret\n",
                                             "toskel config -f -c -g cfgB\nobjB=two\n"};
        if (!checkOnly) {
            expected.push_back("toskel config -f -g cfgA\nobjA=1\ncfgUserAdminPassword=secret\n");
            expected.push_back("toskel config -f -g cfgB\nobjB=two\n");
        }
        EXPECT_EQ(g_slot.commands, expected);
        EXPECT_NE(r.second.find(checkOnly ? "QEL configuration file is valid"
                                          : "QEL configuration from file completed successfully"),
                  std::string::npos)
            << r.second;
    }
    // a refused section stops before anything is applied
    g_slot = Slot{};
    g_slot.reply = "ok";
    g_slot.replies["toskel config -f -c -g cfgB\nobjB=two\n"] = "ERROR: objB is read-only";
    r = run(KcsPtConfig, {"config", "-f", path});
    EXPECT_NE(r.first, 0);
    EXPECT_NE(r.second.find("Error parsing the QEL configuration file"), std::string::npos);
    EXPECT_EQ(g_slot.commands.size(), 2u);

    // getconfig -f: the group list, then one export per group
    OSSetSleepHook([](unsigned) {});
    g_slot = Slot{};
    g_slot.replies["toskel getconfig -h"] = "cfgA\r\ncfgB\r\n";
    g_slot.replies["toskel getconfig -f config -g cfgA"] = "[cfgA]\r\nobjA=1";
    g_slot.replies["toskel getconfig -f config -g cfgB"] = "ERROR: not available";
    const std::string saved = std::string(tmpl) + "/saved.cfg";
    r = run(KcsPtGetconfig, {"getconfig", "-f", saved});
    OSSetSleepHook(nullptr);
    EXPECT_EQ(r.first, 0) << r.second;
    EXPECT_NE(r.second.find("QEL configuration saved to file successfully"), std::string::npos);
    std::ifstream in(saved, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "[cfgA]\r\nobjA=1\r\n\r\n");
    EXPECT_EQ(run(KcsPtGetconfig, {"getconfig"}).first, 2);
}

} // namespace
