/*
 * Whole toskel runs: serial over LAN, the IPMI serial channel, the serial
 * console, console redirection and the local console switch, on the modular
 * controller of the factory state and on the monolithic type 0x07.
 */
#include "console_process_fixture.h"

namespace {

constexpr const char *kInvalid = "The specified object value is not valid.";
constexpr const char *kDuplicate =
    "Another object exists with the specified value. Duplicate values are\nnot allowed for the requested object.";

TEST_F(ConsoleProcess, SerialOverLanReadsChangesAndRefuses) {
    qeltest::RunResult all = Toskel({"getconfig", "-g", "cfgIpmiSol"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 5u) << all.out;
    for (const std::string &line : lines) {
        EXPECT_NE(line.rfind("cfgIpmiSol", 0), std::string::npos) << line; // no read-only "# " line
    }
    SetAndReadBack("cfgIpmiSol", "cfgIpmiSolBaudRate", "19200", "19200");
    SetAndReadBack("cfgIpmiSol", "cfgIpmiSolMinPrivilege", "3", "3");
    SetAndReadBack("cfgIpmiSol", "cfgIpmiSolAccumulateInterval", "20", "20");
    Refused("cfgIpmiSol", "cfgIpmiSolSendThreshold", "0", 2, kInvalid, "QZHIPMSetSOLConfigurationParameter");
    Refused("cfgIpmiSol", "cfgIpmiSolBaudRate", "38400", 2, kInvalid, "QZHIPMSetSOLConfigurationParameter");
    // The rate travels as its code to the non-volatile and the volatile parameter.
    EXPECT_EQ(Emulator({"get", "sol.1.5"}).out, "07\n");
    EXPECT_EQ(Emulator({"get", "sol.1.6"}).out, "07\n");
}

TEST_F(ConsoleProcess, IpmiSerialChannelOnTheMonolithicType) {
    Emulator({"type", "0x07"});
    qeltest::RunResult all = Toskel({"getconfig", "-g", "cfgIpmiSerial"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(Lines(all.out).size(), 10u) << all.out;
    SetAndReadBack("cfgIpmiSerial", "cfgIpmiSerialFlowControl", "1", "1");
    SetAndReadBack("cfgIpmiSerial", "cfgIpmiSerialBaudRate", "9600", "9600");
    Refused("cfgIpmiSerial", "cfgIpmiSerialChanPrivLimit", "5", 2, kInvalid, "QZHIPMSetChannelAccessInfo");
    Refused("cfgIpmiSerial", "cfgIpmiSerialConnectionMode", "2", 2, kInvalid, "QZHIPMSetSerialConfigurationParameter");
}

TEST_F(ConsoleProcess, IpmiSerialGroupIsNotOfTheModularType) {
    qeltest::RunResult r = Toskel({"getconfig", "-g", "cfgIpmiSerial"});
    EXPECT_EQ(r.exitCode, 11);
    EXPECT_EQ(r.out.find("cfgIpmiSerial"), std::string::npos) << r.out;
}

TEST_F(ConsoleProcess, SerialConsoleObjectsFollowTheType) {
    qeltest::RunResult modular = Toskel({"getconfig", "-g", "cfgSerial"});
    EXPECT_EQ(modular.out, "cfgSerialTelnetEnable=0\ncfgSerialSshEnable=1\n") << modular.err;

    Emulator({"type", "0x07"});
    qeltest::RunResult mono = Toskel({"getconfig", "-g", "cfgSerial"});
    const std::vector<std::string> lines = Lines(mono.out);
    ASSERT_EQ(lines.size(), 10u) << mono.out;
    EXPECT_EQ(lines[2], "cfgSerialConsoleQuitKey=^\\");
    EXPECT_EQ(lines[8], "cfgSerialTelnetEnable=0");
    EXPECT_EQ(lines[9], "cfgSerialSshEnable=1");
    SetAndReadBack("cfgSerial", "cfgSerialConsoleQuitKey", "^]", "^]");
    const char *ext = "QZHIPMSetQELExtendedConfigParameter";
    Refused("cfgSerial", "cfgSerialConsoleQuitKey", "~.", 2, kInvalid, ext);
    Refused("cfgSerial", "cfgSerialConsoleIdleTimeout", "30", 2, kInvalid, ext);
    Refused("cfgSerial", "cfgSerialHistorySize", "9000", 2, kInvalid, ext);
}

TEST_F(ConsoleProcess, ConsoleRedirectionObjectsAndPorts) {
    for (const char *type : {"0x81", "0x07"}) {
        SCOPED_TRACE(type);
        Emulator({"type", type});
        const bool modular = std::string(type) == "0x81";
        qeltest::RunResult tuning = Toskel({"getconfig", "-g", "cfgQelTuning"});
        for (const char *object :
             {"cfgQelTuneConRedirEnable", "cfgQelTuneConRedirPort", "cfgQelTuneConRedirEncryptEnable",
              "cfgQelTuneLocalServerVideo", "cfgQelTunePluginType"}) {
            EXPECT_NE(tuning.out.find(std::string("\n") + object + "="), std::string::npos) << object;
        }
        EXPECT_EQ(tuning.out.find("cfgQelTuneConRedirVideoPort=") != std::string::npos, modular);
        EXPECT_EQ(tuning.out.find("cfgQelTuneVirtualConsoleAuthorizeMultipleSessions=") != std::string::npos, !modular);
        EXPECT_NE(Toskel({"getconfig", "-g", "cfgSessionManagement"}).out.find("cfgSsnMgtConsRedirMaxSessions=4"),
                  std::string::npos);
    }
    EXPECT_EQ(Read("cfgQelTuning", "cfgQelTuneConRedirPort"), "5900");
    SetAndReadBack("cfgQelTuning", "cfgQelTuneConRedirPort", "5910", "5910");
    const char *ext = "QZHIPMSetQELExtendedConfigParameter";
    Refused("cfgQelTuning", "cfgQelTuneConRedirPort", "1023", 2, kInvalid, ext);
    Refused("cfgQelTuning", "cfgQelTunePluginType", "2", 2, kInvalid, ext);
    Refused("cfgSessionManagement", "cfgSsnMgtConsRedirMaxSessions", "5", 2, kInvalid, ext);
    // Ports of other services are compared with the console's, and the other way round.
    Refused("cfgQelTuning", "cfgQelTuneConRedirPort", "443", 14, kDuplicate, ext);
    Refused("cfgQelTuning", "cfgQelTuneHttpsPort", "5901", 14, kDuplicate, ext);
}

TEST_F(ConsoleProcess, LocalConsoleSwitch) {
    emu_.Journal(true);
    qeltest::RunResult off = Toskel({"localconredirdisable", "1"});
    EXPECT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(off.out, "Remote console redirection is disabled\n\n");
    // The disable group: both bytes 1 under mask 0x01 (length 7, header 1).
    bool sent = false;
    for (const std::string &line : emu_.Journal()) {
        sent = sent ||
               (line.find("token=30 ") != std::string::npos && line.find("image=07000101000101") != std::string::npos);
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(Emulator({"get", "ext.30.0.LocalDisable"}).out, "1\n");

    qeltest::RunResult on = Toskel({"localconredirdisable", "0"});
    EXPECT_EQ(on.exitCode, 0) << on.err;
    EXPECT_EQ(on.out, "Remote console redirection is enabled\n\n");
    EXPECT_EQ(Emulator({"get", "ext.30.0.LocalDisable"}).out, "0\n");

    for (const char *value : {"2", "256", "x", "-1"}) {
        emu_.Journal(true);
        qeltest::RunResult r = Toskel({"localconredirdisable", value});
        EXPECT_EQ(r.exitCode, 2) << value;
        EXPECT_EQ(r.err, std::string("ERROR: ") + kInvalid + "\n") << value;
        EXPECT_EQ(Requests("QZHIPMSetQELExtendedConfigParameter"), 0u) << value;
    }
    EXPECT_EQ(Emulator({"get", "ext.30.0.LocalDisable"}).out, "0\n");
}

} // namespace
