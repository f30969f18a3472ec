// Whole toskel runs of the platform and operations commands against the
// emulated controller: getsysinfo, the network and controller-action
// commands, the server-information and sensor-redundancy groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "support/emulated_toskel.h"

namespace fs = std::filesystem;

namespace {

using qeltest::RunResult;

class PlatformProcess : public toskel_test::EmulatedToskel {
protected:
    PlatformProcess() : EmulatedToskel("platform-proc") {}

    // The journal lines of raw requests whose hex starts with `prefix`.
    int Requests(const std::string &prefix) {
        const std::string journal = Emulator({"journal"}).out;
        int n = 0;
        for (size_t at = journal.find("req=" + prefix); at != std::string::npos;
             at = journal.find("req=" + prefix, at + 1)) {
            ++n;
        }
        return n;
    }

    // The section titles: lines ending in ':' after an empty line.
    static std::vector<std::string> Titles(const std::string &out) {
        std::vector<std::string> titles;
        std::string previous = "x";
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos) {
                end = out.size();
            }
            const std::string line = out.substr(at, end - at);
            if (previous.empty() && !line.empty() && line.back() == ':') {
                titles.push_back(line.substr(0, line.size() - 1));
            }
            previous = line;
            at = end + 1;
        }
        return titles;
    }

    // The raw requests of the journal since the last clear.
    std::string Journal() { return Emulator({"journal"}).out; }
    void ClearJournal() { Emulator({"journal", "--clear"}); }
    std::string State(const std::string &key) {
        std::string v = Emulator({"get", key}).out;
        while (!v.empty() && v.back() == '\n') {
            v.pop_back();
        }
        return v;
    }
    static bool Has(const std::string &text, const std::string &what) { return text.find(what) != std::string::npos; }

    static std::string Line(const std::string &label, const std::string &value) {
        std::string padded = label;
        padded.resize(23, ' ');
        return padded + " = " + value + "\n";
    }
};

TEST_F(PlatformProcess, GetsysinfoSectionsAndForms) {
    RunResult r = Toskel({"getsysinfo"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> all = {
        "QEL Information",      "Common settings",           "IPv4 settings", "IPv6 settings", "System Information",
        "Watchdog Information", "Embedded NIC MAC Addresses"};
    EXPECT_EQ(Titles("\n" + r.out), all) << r.out;
    EXPECT_NE(r.out.find(Line("Power Status", "ON")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Line("Present countdown value", "15 seconds")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Line("Link Local IP Address", "fe80::2/64")), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Prefix Length IP 2"), std::string::npos) << "the prefix goes with its address";
    EXPECT_EQ(r.out.find("BMC Firmware Version"), std::string::npos) << "model 1 shows no BMC version";

    r = Toskel({"getsysinfo", "-s"});
    EXPECT_EQ(Titles("\n" + r.out), std::vector<std::string>({"System Information", "Embedded NIC MAC Addresses"}));
    r = Toskel({"getsysinfo", "-w"});
    EXPECT_EQ(r.out, "\nWatchdog Information:\n" + Line("Recovery Action", "None") +
                         Line("Present countdown value", "15 seconds") + Line("Initial countdown value", "15 seconds") +
                         "\n");

    Emulator({"type", "0x07"});
    r = Toskel({"getsysinfo", "-s"});
    EXPECT_NE(r.out.find(Line("BMC Firmware Version", "01.0")), std::string::npos) << r.out;

    // -A: one line, quoted titles and values, no labels; alone it shows every section
    r = Toskel({"getsysinfo", "-w", "-A"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\"Watchdog Information:\" \"None\" \"15 seconds\" \"15 seconds\" \n");
    r = Toskel({"getsysinfo", "-A"});
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_NE(r.out.find("\"Embedded NIC MAC Addresses:\""), std::string::npos);
    EXPECT_EQ(r.out.find(" = "), std::string::npos);

    r = Toskel({"getsysinfo", "-x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The syntax of the command specified is not correct.\n");
}

TEST_F(PlatformProcess, GetsysinfoWatchdogFault) {
    Emulator({"fault", "add", "QZHIPMGetWatchdogTimer", "status", "--count", "0", "--value", "0xCC"});
    RunResult r = Toskel({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\nWatchdog Information:\n" + Line("Recovery Action", "<UNKNOWN>") +
                         Line("Present countdown value", "<UNKNOWN> seconds") +
                         Line("Initial countdown value", "<UNKNOWN> seconds")),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nSystem Information:\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nEmbedded NIC MAC Addresses:\n"), std::string::npos);
}

const char kRefused[] = "ERROR: Unable to perform requested operation. \nIf the operation attempted was to configure "
                        "Tirn, possible reason may be that \nLocal Configuration using TOSKEL is disabled.\n";

TEST_F(PlatformProcess, GetniccfgBlocksByControllerType) {
    RunResult r = Toskel({"getniccfg"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("\nIPv4 settings:\nNIC Enabled     = 1\nIPv4 Enabled    = 1\nDHCP Enabled    = 0\n"
                          "IP Address      = 192.168.0.120\nSubnet Mask     = 255.255.255.0\n"
                          "Gateway         = 192.168.0.1\n\nIPv6 settings:\nIPv6 Enabled       = 0\n",
                          0),
              0u)
        << r.out;
    EXPECT_TRUE(Has(r.out, "Link Local Address = fe80::2/64\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "LOM Status:")) << "the modular controller has no LOM block";

    Emulator({"type", "0x07"});
    r = Toskel({"getniccfg"});
    EXPECT_TRUE(Has(r.out, "\nLOM Status:\nNIC Selection   = Shared with failover (LOM2)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Active LOM in Shared Mode = NIC1\n")) << r.out;
    Emulator({"set", "nic.selection", "2"});
    r = Toskel({"getniccfg"});
    EXPECT_TRUE(Has(r.out, "NIC Selection   = Dedicated\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "Active LOM in Shared Mode")) << r.out;

    r = Toskel({"getniccfg", "-x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
}

TEST_F(PlatformProcess, SetniccfgTogglesDhcpAndStaticAddresses) {
    RunResult r = Toskel({"setniccfg", "-o"});
    EXPECT_EQ(r.out, "NIC is now DISABLED\n");
    r = Toskel({"setniccfg", "-o"});
    EXPECT_EQ(r.out, "NIC is now ENABLED\n");

    r = Toskel({"setniccfg", "-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "DHCP is now ENABLED\n");
    ClearJournal();
    r = Toskel({"setniccfg", "-d"});
    EXPECT_EQ(r.out, "DHCP is already ENABLED\n");
    EXPECT_FALSE(Has(Journal(), "QZHIPMSetLANConfigurationParameter")) << "nothing is written";

    r = Toskel({"setniccfg", "-s", "10.1.2.3", "255.255.255.0", "10.1.2.1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Static IP configuration enabled and modified successfully\n");
    r = Toskel({"getconfig", "-g", "cfgLanNetworking"});
    EXPECT_TRUE(Has(r.out, "cfgNicIpAddress=10.1.2.3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "cfgNicNetmask=255.255.255.0\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "cfgNicGateway=10.1.2.1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "cfgNicUseDhcp=0\n")) << r.out;

    struct Refusal {
        std::vector<std::string> args;
        std::string err;
    };
    const Refusal refusals[] = {
        {{"-s", "256.1.1.1", "255.255.255.0", "10.1.2.1"}, "Invalid IP address specified."},
        {{"-6"}, "The syntax of the command specified is not correct."},
        {{"-o", "-d"}, "The -o option cannot be used with any other options."},
        {{"-d", "-s", "1.2.3.4", "255.0.0.0", "1.2.3.1"}, "The -s option cannot be used with any other options."},
        {{"-s", "1.2.3.4", "255.0.0.0"}, "The -s option requires IP address, subnet mask, and gateway."},
        {{"-d", "1.2.3.4"}, "The syntax of the command specified is not correct."},
        {{}, "The syntax of the command specified is not correct."},
    };
    for (const Refusal &c : refusals) {
        std::vector<std::string> args = {"setniccfg"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err, "ERROR: " + c.err + "\n");
    }
    r = Toskel({"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"});
    EXPECT_EQ(r.out, "10.1.2.3\n") << "a refused address writes nothing";

    // type 0: -6 alone is refused with its own message; -s6 sets the three IPv6 objects
    Emulator({"type", "0x07"});
    r = Toskel({"setniccfg", "-6"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The -6 option can only be used in combination with the -d or -s option.\n");
    r = Toskel({"setniccfg", "-s6", "2001:db8::5", "64", "2001:db8::1"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_TRUE(Has(r.out, "Static IP configuration enabled and modified successfully\n")) << r.out;
    r = Toskel({"getconfig", "-g", "cfgIPv6LanNetworking"});
    EXPECT_TRUE(Has(r.out, "cfgIPv6Address1=2001:db8::5\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "cfgIPv6Gateway=2001:db8::1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "cfgIPv6AutoConfig=0\n")) << r.out;
}

TEST_F(PlatformProcess, DiagnosticCommandsAreNotLocal) {
    for (const char *command : {"arp", "ifconfig", "netstat", "ping", "qeldump"}) {
        RunResult r = Toskel({command, "10.0.0.1"});
        EXPECT_EQ(r.exitCode, 11) << command;
        EXPECT_EQ(r.out, "NOTE: The specified subcommand is not supported in the interface that is \ncurrently being "
                         "used.\n\n")
            << command;
    }
    RunResult r = Toskel({"help"});
    for (const char *command : {" arp ", " ifconfig ", " netstat ", " ping ", " qeldump "}) {
        EXPECT_FALSE(Has(r.out, command)) << command;
    }
    r = Toskel({"getteaminfo"});
    EXPECT_EQ(r.exitCode, 2) << "no table lists it";
}

TEST_F(PlatformProcess, ServeractionPowerControl) {
    RunResult r = Toskel({"serveraction", "powerstatus"});
    EXPECT_EQ(r.out, "Server power status: ON\n");
    r = Toskel({"serveraction", "powerdown"});
    EXPECT_EQ(r.out, "Server power operation successful\n");
    EXPECT_EQ(Toskel({"serveraction", "powerstatus"}).out, "Server power status: OFF\n");

    ClearJournal();
    r = Toskel({"serveraction", "powerdown"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Server is already powered OFF.\n");
    EXPECT_FALSE(Has(Journal(), "QZHIPMChassisControl")) << "no chassis control";

    ClearJournal();
    r = Toskel({"serveraction", "powercycle"});
    EXPECT_EQ(r.out, "Server power operation successful\n");
    EXPECT_TRUE(Has(Journal(), "QZHIPMChassisControl rsv=0 control=1 ")) << "power-up on the off server";
    EXPECT_EQ(Toskel({"serveraction", "powerstatus"}).out, "Server power status: ON\n");

    ClearJournal();
    r = Toskel({"serveraction", "POWERUP"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The syntax of the command specified is not correct.\n");
    EXPECT_TRUE(Has(Journal(), "QZHIPMGetChassisStatus")) << "after the power read";
    r = Toskel({"serveraction"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: A server action command must be specified.\n");
}

TEST_F(PlatformProcess, ControllerResetsAndTheFirmwareUpdateGate) {
    RunResult r = Toskel({"qelreset"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "QEL reset operation initiated successfully. It may take up to a minute \nfor the QEL to come "
                     "back online again.\n");
    EXPECT_EQ(State("action.last"), "1 0");
    r = Toskel({"qelresetcfg"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "The QEL configuration has initiated restoration to factory defaults.")) << r.out;
    EXPECT_EQ(State("action.last"), "4 0");

    r = Toskel({"qelreset", "SOFT"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The syntax of the command specified is not correct.\n");
    r = Toskel({"qelresetcfg", "-f", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");

    // preparing, in progress, resetting: refused; ready: not refused
    for (const char *state : {"0x40060001", "0x40060004", "0x40060005"}) {
        Emulator({"set", "fwupdate.state", state});
        Emulator({"unset", "action.last"});
        r = Toskel({"qelreset", "hard"});
        EXPECT_EQ(r.exitCode, 1) << state;
        EXPECT_EQ(r.err, "ERROR: A firmware update is currently in progress. Unable to reset the\nQEL at this time.\n")
            << state;
        EXPECT_EQ(Emulator({"show", "action.last"}).out, "") << state;
    }
    Emulator({"set", "fwupdate.state", "0x40060009"});
    EXPECT_EQ(Toskel({"qelreset", "soft", "-f"}).exitCode, 0);
}

TEST_F(PlatformProcess, CrashScreenCoreDumpTestEmailAndQuorvel) {
    RunResult r = Toskel({"clearasrscreen"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "ASR request completed successfully\n");
    EXPECT_EQ(State("action.last"), "11 0");

    EXPECT_EQ(Toskel({"coredump"}).out, "There is no coredump currently available.\n");
    Emulator({"coredump", "set", "panic: at 0xc0de%0Acall trace: none"});
    r = Toskel({"coredump"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "panic: at 0xc0de\ncall trace: none\n");
    r = Toskel({"coredumpdelete"});
    EXPECT_EQ(r.out, "Coredump request completed successfully\n");
    EXPECT_EQ(Toskel({"coredump"}).out, "There is no coredump currently available.\n");
    EXPECT_EQ(Toskel({"coredump", "now"}).exitCode, 2);

    r = Toskel({"testemail", "-i", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Test email sent successfully\n");
    for (const char *index : {"5", "0", "x", "-1"}) {
        r = Toskel({"testemail", "-i", index});
        EXPECT_EQ(r.exitCode, 2) << index;
        EXPECT_EQ(r.err, "ERROR: Invalid index value. Only index values 1 - 4 are permitted.\n") << index;
    }
    r = Toskel({"testemail", "-x", "1"});
    EXPECT_EQ(r.err, "ERROR: Invalid syntax. The requestsed subcommand requires -i <index> to\nbe specified.\n");

    // the factory trap destination has no address yet
    r = Toskel({"testtrap", "-i", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Trap destination address must be configured.\n");
    r = Toskel({"testtrap", "-x", "1"});
    EXPECT_EQ(r.err, "ERROR: The syntax of the command specified is not correct.\n");

    r = Toskel({"getqrvl"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "QRV1234\n");
    Emulator({"set", "sysinfo.197.0.0", "00"});
    r = Toskel({"getqrvl"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "The quorvel is not currently populated.\n") << r.out;
}

TEST_F(PlatformProcess, BootDeviceAndBootOnce) {
    RunResult r = Toskel({"getconfig", "-g", "cfgServerInfo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "cfgServerBootOnce=1\ncfgServerFirstBootDevice=No-Override\n");

    struct Case {
        const char *value;
        const char *shown;
        const char *flags; // the boot flags the emulator keeps
    };
    const Case cases[] = {
        {"PXE", "PXE", "0004000000"},
        {"sd", "SD", "007c00001f"},
        {"vFDD", "vFDD", "001c00001f"},
        {"16", "SD", "007c00001f"},
        {"0x10", "SD", "007c00001f"},
        {"3", "UNKNOWN", "000c00001f"},
        {"No-Override", "No-Override", "000000001f"},
    };
    for (const Case &c : cases) {
        r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", c.value});
        EXPECT_EQ(r.exitCode, 0) << c.value << r.err;
        EXPECT_EQ(Toskel({"getconfig", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice"}).out,
                  std::string(c.shown) + "\n")
            << c.value;
        EXPECT_EQ(State("boot.flags"), c.flags) << c.value;
    }
    // a label the card holds arms the next boot and leaves the device as it was
    r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", "VMED01"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice"}).out, "VMED01\n");
    EXPECT_EQ(State("boot.flags"), "800000001f");
    EXPECT_EQ(Emulator({"sd", "boot"}).out, "VMED01 once=0\n");
    // another device ends the partition's turn
    Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", "HDD"});
    EXPECT_EQ(Emulator({"sd", "boot"}).out, "none\n");

    // refusals write no boot flags
    struct Refusal {
        const char *value;
        const char *err;
        int exitCode;
    };
    const Refusal refusals[] = {
        {"NOTADEV", "ERROR: Failed to set the object value.\n", 232},
        {"DATA1", "ERROR: Failed to set the object value.\n", 232},
        {"17", "ERROR: Failed to set the object value.\n", 232},
        {"64", "ERROR: Failed to set the object value.\n", 232},
    };
    for (const Refusal &c : refusals) {
        ClearJournal();
        r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", c.value});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.value;
        EXPECT_EQ(r.err, c.err) << c.value;
        EXPECT_FALSE(Has(Journal(), "req=000805")) << c.value << ": boot flags written";
    }

    // boot once
    r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerBootOnce", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgServerInfo", "-o", "cfgServerBootOnce"}).out, "0\n");
    Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerBootOnce", "1"});
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgServerInfo", "-o", "cfgServerBootOnce"}).out, "1\n");
    r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerBootOnce", "yes"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The specified object value is not valid.\n");
}

TEST_F(PlatformProcess, SensorRedundancyGroup) {
    RunResult r = Toskel({"getconfig", "-g", "cfgSensorRedundancy", "-i", "1"});
    EXPECT_EQ(r.exitCode, 11) << "not on the modular controller";

    Emulator({"type", "0x07"});
    r = Toskel({"getconfig", "-g", "cfgSensorRedundancy", "-i", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "# cfgSensorRedundancyIndex=1\ncfgSensorRedundancyPolicy=NonRedundant\n"
                     "# cfgSensorRedundancyCapabilities=N/A,NonRedundant,1+1Redundant\n"
                     "# cfgSensorRedundancyStatus=Full\n");
    ClearJournal();
    r = Toskel({"config", "-g", "cfgSensorRedundancy", "-i", "1", "-o", "cfgSensorRedundancyPolicy", "2+1redundant"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(Journal(), "req=1858fe0004")) << "code 4 written";
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgSensorRedundancy", "-i", "1", "-o", "cfgSensorRedundancyPolicy"}).out,
              "2+1Redundant\n");
    for (const char *value : {"16", "xyz"}) {
        ClearJournal();
        r = Toskel({"config", "-g", "cfgSensorRedundancy", "-i", "1", "-o", "cfgSensorRedundancyPolicy", value});
        EXPECT_EQ(r.exitCode, 2) << value;
        EXPECT_EQ(r.err, "ERROR: The specified object value is not valid.\n") << value;
        EXPECT_FALSE(Has(Journal(), "req=1858")) << value;
    }
    r = Toskel({"config", "-g", "cfgSensorRedundancy", "-i", "1", "-o", "cfgSensorRedundancyStatus", "Full"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The specified object is READ ONLY and cannot be modified.\n");
}

// The whole export re-applies on the other controller type as well (the modular one is the
// dispatcher tests' case); the two groups of this command set re-apply on both, an edit applies.
TEST_F(PlatformProcess, ExportedGroupsReapply) {
    Emulator({"type", "0x07"});
    const std::string whole = (fs::path(emu_.Dir().Path()) / "whole.ini").string();
    RunResult r = Toskel({"getconfig", "-f", whole});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text = qeltest::ReadFile(whole);
    EXPECT_TRUE(Has(text, "[cfgServerInfo]\ncfgServerBootOnce=1\ncfgServerFirstBootDevice=No-Override\n"));
    EXPECT_TRUE(Has(text, "[cfgSensorRedundancy]\n# cfgSensorRedundancyIndex=1\n"));
    r = Toskel({"config", "-f", whole});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "QEL configuration from file completed successfully")) << r.out;

    for (const char *type : {"0x81", "0x07"}) {
        Emulator({"type", type});
        for (const char *group : {"cfgServerInfo", "cfgSensorRedundancy"}) {
            const std::string file = (fs::path(emu_.Dir().Path()) / (std::string(group) + type + ".ini")).string();
            r = Toskel({"getconfig", "-f", file, "-g", group});
            ASSERT_EQ(r.exitCode, 0) << type << group << r.err;
            text = qeltest::ReadFile(file);
            const bool exported = std::string(group) == "cfgServerInfo" || std::string(type) == "0x07";
            EXPECT_EQ(Has(text, std::string("[") + group + "]"), exported) << type << group;
            if (!exported) {
                continue;
            }
            if (std::string(group) == "cfgServerInfo") {
                const std::string from = "cfgServerFirstBootDevice=No-Override";
                text.replace(text.find(from), from.size(), "cfgServerFirstBootDevice=PXE");
                qeltest::WriteFile(file, text);
            }
            r = Toskel({"config", "-f", file});
            EXPECT_EQ(r.exitCode, 0) << type << group << r.err;
            EXPECT_TRUE(Has(r.out, "QEL configuration from file completed successfully")) << type << group;
        }
        EXPECT_EQ(Toskel({"getconfig", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice"}).out, "PXE\n") << type;
        Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", "No-Override"});
    }
}

} // namespace
