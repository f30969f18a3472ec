/*
 * Whole toskel runs of the event filters and the IPv4 and IPv6 trap
 * destinations, and the export and re-application of their groups on both
 * controller types.
 */
#include <fstream>
#include <iterator>
#include <regex>

#include "console_process_fixture.h"

namespace {

constexpr const char *kInvalid = "The specified object value is not valid.";
constexpr const char *kReadOnly = "The specified object is READ ONLY and cannot be modified.";

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(ConsoleProcess, EventFilterDisplayAndChanges) {
    qeltest::RunResult first = Toskel({"getconfig", "-g", "cfgIpmiPef", "-i", "1"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "# cfgIpmiPefIndex=1\ncfgIpmiPefEnable=1\n# cfgIpmiPefName=Fan Warning Assert Filter\n"
                         "cfgIpmiPefAction=0\n");
    // The factory table hides filters 5 to 7: the fifth filter shown is filter 8.
    EXPECT_EQ(Read("cfgIpmiPef", "cfgIpmiPefName", 5), "Temperature Warning Assert Filter");

    emu_.Journal(true);
    SetAndReadBack("cfgIpmiPef", "cfgIpmiPefAction", "2", "2", 1);
    // Filter 1's action byte (entry byte 2 after the set selector): the alert
    // bit kept, reset set.
    bool written = false;
    for (const std::string &line : emu_.Journal()) {
        written = written || line.rfind("QZHIPMSetPEFConfiguration rsv=0 param=6 len=21 data=018005", 0) == 0;
    }
    EXPECT_TRUE(written);
    SetAndReadBack("cfgIpmiPef", "cfgIpmiPefEnable", "0", "0", 1);
    EXPECT_EQ(Read("cfgIpmiPef", "cfgIpmiPefAction", 1), "2"); // the action stays

    Refused("cfgIpmiPef", "cfgIpmiPefAction", "4", 2, kInvalid, "QZHIPMSetPEFConfiguration", 1);
    Refused("cfgIpmiPef", "cfgIpmiPefName", "x", 2, kReadOnly, "QZHIPMSetPEFConfiguration", 1);
    Refused("cfgIpmiPef", "cfgIpmiPefIndex", "3", 2, kReadOnly, "QZHIPMSetPEFConfiguration", 1);
    qeltest::RunResult beyond = Toskel({"getconfig", "-g", "cfgIpmiPef", "-i", "16"});
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_EQ(beyond.err, "ERROR: Invalid index value. Only index values 1 - 15 are permitted.\n");
}

TEST_F(ConsoleProcess, TrapDestinations) {
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Read("cfgIpmiPet", "cfgIpmiPetAlertDestIpAddr", i), "0.0.0.0");
        SetAndReadBack("cfgIpmiPet", "cfgIpmiPetAlertDestIpAddr", "010.001.002.00" + std::to_string(i),
                       "10.1.2." + std::to_string(i), i);
        SetAndReadBack("cfgIpmiPet", "cfgIpmiPetAlertEnable", "0", "0", i);
        SetAndReadBack("cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertDestIpAddr", "fd00::" + std::to_string(i),
                       "fd00::" + std::to_string(i), i);
    }
    Refused("cfgIpmiPet", "cfgIpmiPetAlertDestIpAddr", "10.0.0.300", 2, kInvalid, "QZHIPMSetLANConfigurationParameter",
            1);
    Refused("cfgIpmiPet", "cfgIpmiPetIndex", "2", 2, kReadOnly, "QZHIPMSetLANConfigurationParameter", 1);
    // Longer than the MaxLen of 40: refused by the object model; 40 itself by
    // the accessor (fewer than 40 characters fit the controller's field).
    Refused("cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertDestIpAddr", std::string(41, 'a'), 2, kInvalid,
            "QZHIPMSetSystemInfoParameter", 1);
    Refused("cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertDestIpAddr", std::string(40, 'a'), 1,
            "Failed to set the object value.", "QZHIPMSetSystemInfoParameter", 1);
    // A long address travels in three blocks and reads back whole.
    const std::string longest = "fd00:1234:5678:9abc:def0:1234:5678:9abc";
    SetAndReadBack("cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertDestIpAddr", longest, longest, 3);

    // IPv6 destination 2 is alert policy entry 6 (IPv4 destination 2 is entry 2).
    const std::string entry6 = Emulator({"get", "pef.9.6"}).out;
    const std::string entry2 = Emulator({"get", "pef.9.2"}).out;
    SetAndReadBack("cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertEnable", "0", "0", 2);
    EXPECT_NE(Emulator({"get", "pef.9.6"}).out, entry6);
    EXPECT_EQ(Emulator({"get", "pef.9.2"}).out, entry2);
}

TEST_F(ConsoleProcess, TestTrapNeedsAnEnabledDestinationWithAnAddress) {
    qeltest::RunResult r = Toskel({"testtrap", "-i", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Trap destination address must be configured.\n");
    EXPECT_EQ(Emulator({"get", "alert.count"}).out, "0\n");

    SetAndReadBack("cfgIpmiPet", "cfgIpmiPetAlertDestIpAddr", "10.1.2.3", "10.1.2.3", 1);
    r = Toskel({"testtrap", "-i", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Test trap sent successfully\n");
    EXPECT_EQ(Emulator({"get", "alert.count"}).out, "1\n");

    SetAndReadBack("cfgIpmiPet", "cfgIpmiPetAlertEnable", "0", "0", 1);
    r = Toskel({"testtrap", "-i", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Trap at specified index is not currently enabled.\n");
    EXPECT_EQ(Emulator({"get", "alert.count"}).out, "1\n");
}

TEST_F(ConsoleProcess, ExportHoldsTheGroupsAndReapplies) {
    for (const char *type : {"0x07", "0x81"}) {
        SCOPED_TRACE(type);
        Emulator({"reset"});
        Emulator({"type", type});
        const std::string file = emu_.Dir().Sub(std::string("out-") + type + ".ini");
        qeltest::RunResult out = Toskel({"getconfig", "-f", file});
        ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
        std::string ini = ReadFile(file);
        EXPECT_EQ(Count(ini, "[cfgIpmiPef]\n"), std::string(type) == "0x07" ? 22u : 9u);
        EXPECT_EQ(Count(ini, "[cfgIpmiPet]\n"), 4u);
        EXPECT_EQ(Count(ini, "[cfgIpmiPetIPv6]\n"), 4u);

        qeltest::RunResult again = Toskel({"config", "-f", file});
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_NE(again.out.find("QEL configuration from file completed successfully"), std::string::npos) << again.out;

        // An edited trap destination and an edited filter action apply.
        ini = std::regex_replace(ini, std::regex("cfgIpmiPetAlertDestIpAddr=0\\.0\\.0\\.0"),
                                 "cfgIpmiPetAlertDestIpAddr=10.1.1.9", std::regex_constants::format_first_only);
        ini = std::regex_replace(ini, std::regex("cfgIpmiPefAction=0"), "cfgIpmiPefAction=3",
                                 std::regex_constants::format_first_only);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << ini;
        qeltest::RunResult edited = Toskel({"config", "-f", file});
        EXPECT_EQ(edited.exitCode, 0) << edited.out << edited.err;
        EXPECT_EQ(Read("cfgIpmiPet", "cfgIpmiPetAlertDestIpAddr", 1), "10.1.1.9");
        EXPECT_EQ(Read("cfgIpmiPef", "cfgIpmiPefAction", 1), "3");
    }
}

} // namespace
