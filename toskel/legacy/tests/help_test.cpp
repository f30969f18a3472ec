// The legacy help, limitation lines and the firmware's own commands, end to
// end on the generations that show them.
#include "legacy_peer.h"

namespace legacytest {
namespace {

// The firmware's command lists: the short one (a word, a blank, a line end)
// and the described one.
const std::string kFirmwareLists = "cmd\tw3debug gethelp\t0\tgetfanspeed \\nmemmap \\n\n"
                                   "cmd\tw3debug gethelp -v\t0\tgetfanspeed   show the fans\\ngetsysinfo  general\\n\n"
                                   "cmd\tgetfanspeed\t0\tfan 1: 4200 rpm\\n\n";

TEST_F(LegacyEngineTest, HelpOnModularChassisController) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("4") + "obj\t1/6/0\tmodel=BRAV/MC 2\n" + kFirmwareLists));
    qeltest::RunResult r = Run({"help"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char *shown :
         {" getled           -- display the LED settings on a module\n                     (BRAV/MC only)\n",
          " setled ", " getsensorinfo ", " getsysinfo ", "\nTOSKEL version 7.1.0 \n"}) {
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    }
    for (const char *hidden : {" getsensors ", " vmdisconnect ", " w3debug ", " setqrvl "}) {
        EXPECT_EQ(r.out.find(hidden), std::string::npos) << hidden;
    }
    // the firmware's extra command after the table's rows, its own line end kept
    const size_t extra = r.out.find(" getfanspeed      -- show the fans\n\n");
    EXPECT_NE(extra, std::string::npos) << r.out;
    EXPECT_GT(extra, r.out.find(" version          -- "));
    EXPECT_NE(r.out.find("(not valid on TIRN 4)\n"), std::string::npos);
}

TEST_F(LegacyEngineTest, HelpForACommandOfAnotherGeneration) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("5") + kFirmwareLists));
    qeltest::RunResult r = Run({"help", "getsensors"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("\nSpecified subcommand \"getsensors\" is not supported on the \ntarget TIRN configuration\n"
                         "(TIRN 3 only)\n\ntoskel help: ERROR: invalid subcommand \"getsensors\"\n"),
              std::string::npos)
        << r.out;
    r = Run({"help", "fwupdate"});
    EXPECT_EQ(r.exitCode, 0);
    // the usage line breaks before the part that passes column 69
    EXPECT_NE(r.out.find("\nUsage:\n\ntoskel fwupdate [-p -u -d<path>] [-g -u -a<TFTP server IP address>] \n"
                         "                [-d<TFTP server root path>] "),
              std::string::npos)
        << r.out;
}

TEST_F(LegacyEngineTest, FirmwareCommandsPassThroughAndUnknownWordsAreRefused) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + kFirmwareLists));
    qeltest::RunResult r = Run({"getfanspeed", "-x"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "fan 1: 4200 rpm\n");
    EXPECT_NE(Journal().find("cmd \"getfanspeed -x \""), std::string::npos) << Journal();
    r = Run({"nosuchword"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "ERROR: the command that was entered is not valid\n");
    r = Run({"GETQELTIME", "-u"});
    EXPECT_NE(Journal().find("cmd \"getgmt -u \""), std::string::npos) << Journal();
    r = Run({"clrsel", "now"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "toskel clrsel: ERROR: The specified subcommand does not accept options\n");
}

} // namespace
} // namespace legacytest
