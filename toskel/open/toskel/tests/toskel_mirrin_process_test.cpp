// Whole toskel runs of the SD card against the emulated card: the cfgMirrinSD
// and cfgMirrinPartition groups, their export, mirrinsd, mirrinpartition and
// vmkey, with the request bytes the card receives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "support/emulated_toskel.h"

namespace {

using qeltest::RunResult;

class MirrinProcess : public toskel_test::EmulatedToskel {
protected:
    MirrinProcess() : EmulatedToskel("toskel-mirrin") {}

    std::string Value(const std::string &key) {
        std::string v = emu_.Tool({"get", key}).out;
        if (!v.empty() && v.back() == '\n') {
            v.pop_back();
        }
        return v;
    }
    // The SD-card requests (hex from the sub-command on) since the last clear.
    std::vector<std::string> SdRequests() {
        std::vector<std::string> out;
        for (const auto &line : emu_.Journal()) {
            const size_t at = line.find("req=c0a4");
            if (at != std::string::npos) {
                out.push_back(line.substr(at + 8, line.find(' ', at) - at - 8));
            }
        }
        return out;
    }
    bool Sent(const std::string &hex) {
        for (const auto &r : SdRequests()) {
            if (r == hex) {
                return true;
            }
        }
        return false;
    }
    // Requests that change the card (enable, attach, detach, access, create, delete).
    int CardWrites() {
        int n = 0;
        for (const auto &r : SdRequests()) {
            const std::string sub = r.substr(0, 2);
            n += (sub == "01" || sub == "12" || sub == "13" || sub == "20" || sub == "22" || sub == "23") ? 1 : 0;
        }
        return n;
    }
};

TEST_F(MirrinProcess, CardGroupShowsReadsAndSetsTheCard) {
    RunResult r = Toskel({"getconfig", "-g", "cfgMirrinSD"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "# cfgMirrinSDSize=8192 MB\n# cfgMirrinSDAvailableSize=7936 MB\n# cfgMirrinSDHealth=OK\n"
                     "# cfgMirrinSDWriteProtect=0\ncfgMirrinSDEnable=1\n");

    for (const char *v : {"0", "1"}) {
        r = Toskel({"config", "-g", "cfgMirrinSD", "-o", "cfgMirrinSDEnable", v});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Toskel({"getconfig", "-g", "cfgMirrinSD", "-o", "cfgMirrinSDEnable"}).out, std::string(v) + "\n");
    }
    // "0x1" enables in the setter's reading, as the validator reads it
    Emulator({"sd", "card", "disable"});
    r = Toskel({"config", "-g", "cfgMirrinSD", "-o", "cfgMirrinSDEnable", "0x1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("sd.enabled"), "1");

    const struct {
        const char *object, *value, *err;
    } kRefused[] = {
        {"cfgMirrinSDEnable", "2", "ERROR: The specified object value is not valid.\n"},
        {"cfgMirrinSDEnable", "yes", "ERROR: The specified object value is not valid.\n"},
        {"cfgMirrinSDEnable", "0x5", "ERROR: The specified object value is not valid.\n"},
        {"cfgMirrinSDSize", "5", "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
    };
    for (const auto &c : kRefused) {
        emu_.Journal(true);
        r = Toskel({"config", "-g", "cfgMirrinSD", "-o", c.object, c.value});
        EXPECT_EQ(r.exitCode, 2) << c.value;
        EXPECT_EQ(r.err, c.err) << c.value;
        EXPECT_TRUE(SdRequests().empty()) << c.value;
    }

    Emulator({"sd", "card", "absent"});
    r = Toskel({"getconfig", "-g", "cfgMirrinSD"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ERROR: SD card not present.\n");
}

TEST_F(MirrinProcess, KeyOfTheVirtualMediaIsTheCardsEnableSwitch) {
    emu_.Journal(true);
    RunResult r = Toskel({"config", "-g", "cfgQelVirtual", "-o", "cfgVirMediaKeyEnable", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Sent("01000000"));
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgMirrinSD", "-o", "cfgMirrinSDEnable"}).out, "0\n");
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgQelVirtual", "-o", "cfgVirMediaKeyEnable"}).out, "0\n");

    Emulator({"sd", "card", "absent"});
    r = Toskel({"config", "-g", "cfgQelVirtual", "-o", "cfgVirMediaKeyEnable", "1"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_EQ(r.err, "ERROR: Unable to perform the requested operation. Make sure SD card is inserted.\n");
}

TEST_F(MirrinProcess, PartitionGroupShowsAndSetsAPartition) {
    RunResult r = Toskel({"getconfig", "-g", "cfgMirrinPartition", "-i", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "# cfgMirrinPartitionIndex=1\n# cfgMirrinPartitionSize=256 MB\n"
                     "# cfgMirrinPartitionFlashOSVolLabel=VMED01\n# cfgMirrinPartitionFormatType=RAW\n"
                     "# cfgMirrinPartitionEmulationType=HDD\ncfgMirrinPartitionAccessType=0\n"
                     "cfgMirrinPartitionAttachState=0 \n");

    Emulator({"sd", "partition", "3", "DATA3", "64"});
    emu_.Journal(true);
    r = Toskel({"config", "-g", "cfgMirrinPartition", "-i", "3", "-o", "cfgMirrinPartitionAttachState", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Sent("1200040000"));
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgMirrinPartition", "-i", "3", "-o", "cfgMirrinPartitionAttachState"}).out,
              "1 \n");
    Emulator({"sd", "partition", "2", "DATA2", "64"});
    emu_.Journal(true);
    r = Toskel({"config", "-g", "cfgMirrinPartition", "-i", "2", "-o", "cfgMirrinPartitionAccessType", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Sent("22000201"));
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgMirrinPartition", "-i", "2", "-o", "cfgMirrinPartitionAccessType"}).out,
              "1\n");

    const struct {
        const char *index, *object, *value, *err;
    } kRefused[] = {
        {"2", "cfgMirrinPartitionAccessType", "2", "ERROR: The specified object value is not valid.\n"},
        {"2", "cfgMirrinPartitionAttachState", "yes", "ERROR: The specified object value is not valid.\n"},
        {"2", "cfgMirrinPartitionIndex", "3", "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
        {"2", "cfgMirrinPartitionSize", "3", "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
        {"2", "cfgMirrinPartitionFlashOSVolLabel", "X",
         "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
        {"2", "cfgMirrinPartitionFormatType", "RAW",
         "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
        {"2", "cfgMirrinPartitionEmulationType", "hdd",
         "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
        {"17", "cfgMirrinPartitionAccessType", "1",
         "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n"},
    };
    for (const auto &c : kRefused) {
        emu_.Journal(true);
        r = Toskel({"config", "-g", "cfgMirrinPartition", "-i", c.index, "-o", c.object, c.value});
        EXPECT_EQ(r.exitCode, 2) << c.object;
        EXPECT_EQ(r.err, c.err) << c.object;
        EXPECT_EQ(CardWrites(), 0) << c.object;
    }
    r = Toskel({"getconfig", "-g", "cfgMirrinPartition", "-i", "17"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n");
}

TEST_F(MirrinProcess, EmulationTypeTravelsThroughTheCommandService) {
    Emulator({"service", "on"});
    emu_.Journal(true);
    RunResult r =
        Toskel({"config", "-g", "cfgMirrinPartition", "-i", "1", "-o", "cfgMirrinPartitionEmulationType", "floppy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("sd.part.1.emulation"), "2");
    r = Toskel({"config", "-g", "cfgMirrinPartition", "-i", "1", "-o", "cfgMirrinPartitionEmulationType", "hdd"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgMirrinPartition", "-i", "1", "-o", "cfgMirrinPartitionEmulationType"}).out,
              "HDD\n");

    emu_.Journal(true);
    r = Toskel({"config", "-g", "cfgMirrinPartition", "-i", "1", "-o", "cfgMirrinPartitionEmulationType", "usb"});
    EXPECT_EQ(r.exitCode, 2);
    for (const auto &line : emu_.Journal()) {
        // the start of a command-service exchange (data byte 0 is 0 or 2)
        EXPECT_EQ(line.find("req=c0d200"), std::string::npos) << "no command sent: " << line;
        EXPECT_EQ(line.find("req=c0d202"), std::string::npos) << "no command sent: " << line;
    }
    EXPECT_EQ(Value("sd.part.1.emulation"), "1");
}

TEST_F(MirrinProcess, ExportWritesTheCardAndItsPartitionsAndReappliesCleanly) {
    Emulator({"sd", "partition", "4", "DATA4", "128"});
    const std::string file = emu_.Dir().Sub("all.cfg");
    RunResult r = Toskel({"getconfig", "-f", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    EXPECT_NE(all.find("[cfgQelVirtual]\n"), std::string::npos);
    EXPECT_NE(all.find("[cfgMirrinSD]\n# cfgMirrinSDSize=8192 MB\n"), std::string::npos);
    size_t sections = 0;
    for (size_t at = all.find("[cfgMirrinPartition]"); at != std::string::npos;
         at = all.find("[cfgMirrinPartition]", at + 1)) {
        ++sections;
    }
    EXPECT_EQ(sections, 2u) << "partitions 1 and 4";
    EXPECT_NE(all.find("# cfgMirrinPartitionIndex=4\n"), std::string::npos);

    r = Toskel({"config", "-f", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully"), std::string::npos);

    // a card of size 0 that answers with status 0 is still written; an absent card is not
    Emulator({"sd", "card", "size", "0"});
    r = Toskel({"getconfig", "-f", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream zero(file);
    std::stringstream zeroText;
    zeroText << zero.rdbuf();
    EXPECT_NE(zeroText.str().find("# cfgMirrinSDSize=0 MB\n"), std::string::npos);
    Emulator({"sd", "card", "absent"});
    r = Toskel({"getconfig", "-f", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    std::ifstream absent(file);
    std::stringstream absentText;
    absentText << absent.rdbuf();
    EXPECT_EQ(absentText.str().find("[cfgMirrinSD]"), std::string::npos);
    EXPECT_EQ(absentText.str().find("[cfgMirrinPartition]"), std::string::npos);
}

TEST_F(MirrinProcess, PartitionCreateStatusListDelete) {
    Emulator({"sd", "job", "step", "50"});
    emu_.Journal(true);
    RunResult r = Toskel({"mirrinpartition", "create", "-i", "2", "-o", "data", "-e", "hdd", "-t", "empty", "-f",
                          "fat32", "-s", "1024", "-u", "someone", "-p", "Pw0rd"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Partition creation has been initiated.\n");
    EXPECT_TRUE(Sent("200244415441000021000400000000")) << ::testing::PrintToString(SdRequests());

    r = Toskel({"mirrinpartition", "status", "-i", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" 2            Create Partition      50 %         In Progress    "), std::string::npos)
        << r.out;
    r = Toskel({"mirrinpartition", "status", "-a"});
    EXPECT_NE(r.out.find(" 2            Create Partition      100 %        Complete"), std::string::npos) << r.out;
    r = Toskel({"mirrinpartition", "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" 2           DATA     1024 MB   Detached   Read Only    HDD        "), std::string::npos)
        << r.out;
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgMirrinSD", "-o", "cfgMirrinSDAvailableSize"}).out, "6912 MB\n");

    emu_.Journal(true);
    r = Toskel({"mirrinpartition", "delete", "-i", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Partition deletion has been initiated.\n");
    EXPECT_TRUE(Sent("2300020000"));
    EXPECT_EQ(Toskel({"mirrinpartition", "list"}).out.find("DATA"), std::string::npos);
}

TEST_F(MirrinProcess, PartitionCommandRefusals) {
    // create with the options -i -o -e -t -f -s, one of them replaced
    const auto create = [](const std::string &option, const std::string &value) {
        std::vector<std::string> args = {"mirrinpartition", "create"};
        const std::pair<const char *, const char *> options[] = {{"-i", "2"},     {"-o", "abc"},   {"-e", "hdd"},
                                                                 {"-t", "empty"}, {"-f", "fat32"}, {"-s", "16"}};
        for (const auto &[o, v] : options) {
            args.push_back(o);
            args.push_back(option == o ? value : v);
        }
        return args;
    };
    const struct {
        const char *option, *value, *err;
        bool cardAsked;
    } kCases[] = {
        {"-o", "abcdefg", "ERROR: Partition label exceeds maximum limit of 6 alphanumeric characters.\n", false},
        {"-o", "ab_c", "ERROR: Partition label must be an alphanumeric character string.\n", false},
        {"-t", "image", "ERROR: Partition of type \"image\" not supported on local toskel.\n", false},
        {"-i", "0", "ERROR: Invalid partition index value.\n", false},
        {"-e", "usb", "ERROR: Invalid partition emulation type.\n", false},
        {"-f", "ntfs", "ERROR: Invalid partition format type.\n", false},
        // the card's own refusals
        {"-i", "1", "ERROR: Partition index not unique. The requested partition is in use.\n", true},
        {"-s", "100000", "ERROR: Not enough space available on the SD card.\n", true},
        {"-o", "vmed01", "ERROR: Partition with this label exists, duplicate labels are not supported.\n", true},
    };
    for (const auto &c : kCases) {
        emu_.Journal(true);
        RunResult r = Toskel(create(c.option, c.value));
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        if (!c.cardAsked) {
            EXPECT_TRUE(SdRequests().empty()) << c.err;
        }
    }
    RunResult r =
        Toskel({"mirrinpartition", "create", "-i", "2", "-o", "abc", "-e", "hdd", "-t", "empty", "-f", "raw"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out,
              "Some Necessary tag(s) are missing: -i -o -e -t -f & -s must be specified for create partition.\n");
    for (const auto &words : std::vector<std::vector<std::string>>{
             {"status", "-i", "0"}, {"status", "-i", "17"}, {"status"}, {"list", "x"}, {"Create"}}) {
        std::vector<std::string> args{"mirrinpartition"};
        args.insert(args.end(), words.begin(), words.end());
        r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2) << words[0];
        EXPECT_EQ(r.err, "ERROR: The syntax of the command specified is not correct.\n") << words[0];
    }
    // 257 is read modulo 256: partition 1
    r = Toskel({"mirrinpartition", "status", "-i", "257"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "ERROR: Partition 1 does not exist.\n");
}

TEST_F(MirrinProcess, CardInitializationAndItsStatus) {
    Emulator({"sd", "job", "step", "50"});
    emu_.Journal(true);
    RunResult r = Toskel({"mirrinsd", "initialize"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Initialization of the Mirrin SD Card is now in progress.\n");
    EXPECT_TRUE(Sent("01020000"));
    r = Toskel({"mirrinsd", "status"});
    EXPECT_NE(r.out.find(" Initialize SD Card    50 %           In Progress"), std::string::npos) << r.out;
    r = Toskel({"mirrinsd", "status"});
    EXPECT_NE(r.out.find(" Initialize SD Card    100 %          Complete"), std::string::npos) << r.out;
    r = Toskel({"mirrinpartition", "list"});
    EXPECT_EQ(r.out, "No Mirrin partitions currently exist.\n");

    r = Toskel({"vmkey", "reset"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Mirrin operation successful\n");
    EXPECT_EQ(Toskel({"help"}).out.find("vmkey"), std::string::npos);

    Emulator({"sd", "card", "disable"});
    for (const auto &args : std::vector<std::vector<std::string>>{{"mirrinsd", "initialize"}, {"vmkey", "reset"}}) {
        r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(r.err, "ERROR: Mirrin not enabled.\n") << args[0];
    }
    Emulator({"sd", "card", "absent"});
    r = Toskel({"mirrinsd", "initialize"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: SD card not present.\n");

    const struct {
        std::vector<std::string> args;
        const char *err;
    } kSyntax[] = {{{"mirrinsd"}, "ERROR: The syntax of the command specified is not correct.\n"},
                   {{"mirrinsd", "status", "extra"}, "ERROR: The syntax of the command specified is not correct.\n"},
                   {{"mirrinsd", "Status"}, "ERROR: Invalid subcommand specified.\n"},
                   {{"vmkey", "Reset"}, "ERROR: The syntax of the command specified is not correct.\n"}};
    for (const auto &c : kSyntax) {
        r = Toskel(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

// A check that answers the pending word reports the busy card, not work that was never sent.
TEST_F(MirrinProcess, PendingCardIsReportedAsBusy) {
    Emulator({"sd", "job", "hold"});
    Emulator({"sd", "pending", "on"});
    RunResult r = Toskel({"mirrinsd", "initialize"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    emu_.Journal(true);
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"mirrinsd", "initialize"},
             {"mirrinsd", "status"},
             {"vmkey", "reset"},
             {"mirrinpartition", "delete", "-i", "1"},
             {"mirrinpartition", "create", "-i", "3", "-o", "x", "-e", "hdd", "-t", "empty", "-f", "raw", "-s", "1"}}) {
        r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.err, "ERROR: Status pending. Requested operation in progress.\n") << args[0];
        EXPECT_EQ(r.out, "") << args[0];
    }
    EXPECT_EQ(CardWrites(), 0);
    r = Toskel({"mirrinpartition", "list"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Failed to get Status of Mirrin Partitions.\n");
}

// A create job held in progress keeps qelreset from resetting the controller, unless forced.
TEST_F(MirrinProcess, ResetWaitsForARunningCreate) {
    Emulator({"sd", "job", "hold"});
    RunResult r = Toskel(
        {"mirrinpartition", "create", "-i", "2", "-o", "data", "-e", "hdd", "-t", "empty", "-f", "fat32", "-s", "16"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Toskel({"qelreset"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: A Mirrin SD card partition operation is in progress.  Resetting the Pelmo may corrupt the "
                     "Mirrin SD card. Use -f flag to force qelreset.\n");
    EXPECT_FALSE(emu_.Tool({"get", "action.last"}).exitCode == 0) << "no reset";
    r = Toskel({"qelreset", "-f"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("action.last"), "1 0");
}

// A partition's label is a boot device, read back; a label no partition has is refused.
TEST_F(MirrinProcess, PartitionLabelAsBootDevice) {
    Emulator({"sd", "partition", "2", "DATA", "16"});
    RunResult r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", "DATA"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Toskel({"getconfig", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice"}).out, "DATA\n");
    r = Toskel({"config", "-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice", "NOPE"});
    EXPECT_EQ(r.exitCode, 1000 & 0xFF);
    EXPECT_EQ(r.err, "ERROR: Failed to set the object value.\n");
    // deleting the partition takes the boot partition with it
    Emulator({"sd", "job", "step", "100"});
    ASSERT_EQ(Toskel({"mirrinpartition", "delete", "-i", "2"}).exitCode, 0);
    EXPECT_EQ(Value("sd.boot.label"), "");
}

} // namespace
