// The legacy controller commands that send firmware command texts end to
// end: alert tests, the crash screen, the reset to defaults, the core dump in
// parts, the status dump, local authentication and the firmware update from
// a TFTP server, each with the texts the controller received.
#include "legacy_peer.h"

#include <algorithm>

namespace legacytest {
namespace {

struct CommandCase {
    std::vector<std::string> words;
    std::vector<std::string> sent; // the command texts, in order
    std::string out;
    int exitCode;
};

std::string Header(const std::string &title) {
    return "\n/*******************************************************************\n*   " + title +
           "\n********************************************************************/\n";
}

class LegacyCommandsTest : public LegacyEngineTest {
protected:
    // A controller of its own journal (call it under ASSERT_NO_FATAL_FAILURE).
    void Restart(const std::string &state) {
        std::remove(dir_.Sub("journal").c_str());
        ASSERT_NO_FATAL_FAILURE(StartPeer(state));
    }
    // Runs each case and compares what it sent (the commands the journal
    // gained), its output and its exit status.
    void Check(const std::vector<CommandCase> &cases) {
        for (const CommandCase &c : cases) {
            const size_t before = JournalCommands().size();
            qeltest::RunResult r = Run(c.words);
            EXPECT_EQ(r.exitCode, c.exitCode) << c.words[0] << "\n" << r.out;
            EXPECT_EQ(r.out, c.out) << c.words[0];
            const std::vector<std::string> all = JournalCommands();
            const std::vector<std::string> sent(all.begin() + static_cast<long>(std::min(before, all.size())),
                                                all.end());
            EXPECT_EQ(sent, c.sent) << c.words[0];
        }
    }
};

TEST_F(LegacyCommandsTest, AlertTestsCrashScreenResetToDefaultsAndCoreDump) {
    ASSERT_NO_FATAL_FAILURE(Restart(Generation("3") + "cmd\ttestalert -e\t0\tTest e-mail sent\\n\n"
                                                      "cmd\ttestalert -a\t0\tTest page sent\\n\n"
                                                      "cmd\ttestalert -n\t7\tUSER NOT IN DATABASE\\n\n"
                                                      "cmd\tclearasr\t0\tASR screen cleared\\n\n"
                                                      "cmd\tkvolresetcfg\t0\tResetting to the defaults\\n\n"
                                                      "cmd\tcoredump  0x0\t0\tfirst part\\nNEXTRECORD=0x1c\n"
                                                      "cmd\tcoredump  0x1c\t0\tsecond part\\n\n"));
    Check({
        {{"testemail", "-i", "2"}, {"testalert -e -i 2 "}, "Test e-mail sent\n", 0},
        {{"testalphapage", "-u", "bob"}, {"testalert -a -u bob "}, "Test page sent\n", 0},
        // a firmware refusal: its answer after the header, its status
        {{"testnumpage", "-i", "3"}, {"testalert -n -i 3 "}, "toskel testnumpage: Firmware: USER NOT IN DATABASE\n", 7},
        {{"clearasrscreen"}, {"clearasr  -i toskel_LINUX"}, "ASR screen cleared\n", 0},
        {{"qelresetcfg"}, {"kvolresetcfg "}, "Resetting to the defaults\n", 0},
        // a part that names the next one, then a part without the marker
        {{"coredump"}, {"coredump  0x0 ", "coredump  0x1c "}, "first part\nsecond part\n", 0},
    });
}

// The status dump runs five firmware commands, six on a TIRN 3 controller.
TEST_F(LegacyCommandsTest, StatusDumpByGeneration) {
    const std::string answers = "cmd\tgetsysinfo\t0\tsystem facts\\n\ncmd\tcoredump\t0\tno core dump\\n\n"
                                "cmd\tmemmap\t0\tmemory map\\n\ncmd\tnetstat\t0\tconnections\\n\n"
                                "cmd\tgetssninfo\t0\tsessions\\n\ncmd\tgetw3sensors\t0\tsensors\\n\n";
    const std::vector<std::string> five = {"getsysinfo", "coredump", "memmap", "netstat", "getssninfo"};
    const std::string fiveOut = Header("\n*   qeldump command\n*") + Header("getsysinfo") + "system facts\n" +
                                Header("coredump") + "no core dump\n" + Header("memmap") + "memory map\n" +
                                Header("netstat") + "connections\n" + Header("getssninfo") + "sessions\n";
    std::vector<std::string> six = five;
    six.push_back("getw3sensors");
    ASSERT_NO_FATAL_FAILURE(Restart(Generation("5") + answers));
    Check({{{"qeldump"}, five, fiveOut, 0}});
    // on TIRN 3 the sensors too, and the last command's status is the result
    ASSERT_NO_FATAL_FAILURE(Restart(Generation("3") + answers + "cmd\tgetw3sensors\t6\tRESOURCE LOCKED\\n\n"));
    Check({{{"qeldump"}, six, fiveOut + Header("getw3sensors") + "RESOURCE LOCKED\n", 6}});
}

TEST_F(LegacyCommandsTest, LocalAuthenticationReadAndWritten) {
    const std::string revision = "cmd\tw3debug propget FIRMWARE_REVISION\t0\tFIRMWARE_REVISION=";
    ASSERT_NO_FATAL_FAILURE(Restart(Generation("3") + revision + "3.10\\n\nobj\t18/13/0\t1\n"));
    const std::string usage = "toskel localauthenable: ERROR: Usage: toskel  localauthenable [<TRUE | FALSE>]\n";
    const std::vector<std::string> version = {"w3debug propget FIRMWARE_REVISION"};
    Check({
        {{"localauthenable"}, version, "localauthenable setting is TRUE\n", 0},
        {{"localauthenable", "false"}, version, "", 0},
        {{"localauthenable"}, version, "localauthenable setting is FALSE\n", 0},
        {{"localauthenable", "maybe"}, version, usage, 255},
        {{"localauthenable", "TRUE", "now"}, version, usage, 255},
    });
    EXPECT_NE(State().find("obj\t18/13/0\tFALSE\n"), std::string::npos) << State();
    // an unreadable setting
    ASSERT_NO_FATAL_FAILURE(Restart(Generation("3") + revision + "3.10\\n\n"));
    Check({{{"localauthenable"},
            version,
            "toskel localauthenable: FIRMWARE: Failure reading localauthenable internal setting.\n",
            255}});
    // firmware 3.20 and later refuse the command before the setting is touched
    ASSERT_NO_FATAL_FAILURE(Restart(Generation("3") + revision + "3.20\\n\nobj\t18/13/0\t1\n"));
    Check({{{"localauthenable", "FALSE"},
            version,
            "ERROR: This command is not supported in QEL firmware 3.20 and later\n",
            255}});
    EXPECT_EQ(Journal().find("18/13"), std::string::npos);
    EXPECT_NE(State().find("obj\t18/13/0\t1\n"), std::string::npos);
}

// The controller fetches the image from a TFTP server (-g): the command text
// with its options in their order, then the state polls of the transfer and,
// with -u, of the update.
TEST_F(LegacyCommandsTest, FirmwareUpdateFromATftpServer) {
    struct TftpCase {
        std::string state;
        std::vector<std::string> words;
        std::vector<std::string> sent;
        std::string last; // the output's end
        int exitCode;
    };
    const std::string poll = "w_fwupdate -s";
    const std::vector<TftpCase> cases = {
        {"cmd\tw_fwupdate\t0\tstarted\\n\nseq\tw_fwupdate -s\t0\t2 transferring\\n\n"
         "seq\tw_fwupdate -s\t0\t3 transferred\\n\n",
         {"fwupdate", "-g", "-a", "10.0.0.5", "-d", "fw\\images"},
         {"w_fwupdate  -g  -a 10.0.0.5 -d fw\\\\images", poll, poll},
         "File transferred successfully\n",
         0},
        {"cmd\tw_fwupdate\t0\tstarted\\n\nseq\tw_fwupdate -s\t0\t2 transferring\\n\n"
         "seq\tw_fwupdate -s\t0\t3 transferred\\n\nseq\tw_fwupdate -s\t0\t4 updating\\n\n"
         "seq\tw_fwupdate -s\t0\t0 done\\n\n",
         {"fwupdate", "-g", "-u"},
         {"w_fwupdate  -g  -u  -i toskel_LINUX -d \"\"", poll, poll, poll, poll},
         "Updating firmware, please wait...\r" + std::string(75, ' ') + "\rFirmware update completed successfully\n",
         0},
        // the updater refuses the command: its answer and status, no polls
        {"cmd\tw_fwupdate\t78\tFWUPD is already in progress\\n\n",
         {"fwupdate", "-g"},
         {"w_fwupdate  -g  -d \"\""},
         "toskel fwupdate: Firmware: FWUPD is already in progress\n",
         78},
    };
    for (const TftpCase &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Restart(Generation("3") + c.state));
        qeltest::RunResult r = Run(c.words);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_EQ(r.out.rfind("Loading file from TFTP server. Please wait...", 0), 0u) << r.out;
        ASSERT_GE(r.out.size(), c.last.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - c.last.size()), c.last) << r.out;
        EXPECT_EQ(JournalCommands(), c.sent);
    }
}

} // namespace
} // namespace legacytest
