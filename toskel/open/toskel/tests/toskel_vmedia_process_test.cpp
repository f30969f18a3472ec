// Whole toskel runs of virtual media against the emulated controller: the
// cfgQelVirtual group, remoteimage (the remote file share, its password never
// shown) and vmdisconnect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "support/emulated_toskel.h"

namespace {

const std::string kSecret = "S3cretShare";

using qeltest::RunResult;

class VmediaProcess : public toskel_test::EmulatedToskel {
protected:
    VmediaProcess() : EmulatedToskel("toskel-vmedia") {}

    std::string Value(const std::string &key) {
        std::string v = Emulator({"get", "--reveal", key}).out;
        if (!v.empty() && v.back() == '\n') {
            v.pop_back();
        }
        return v;
    }
    std::string JournalText() {
        std::string all;
        for (const auto &line : emu_.Journal()) {
            all += line + "\n";
        }
        return all;
    }
    // Journal lines of extended-configuration writes since the last clear.
    int ExtWrites() {
        int n = 0;
        for (const auto &line : emu_.Journal()) {
            n += line.find("QZHIPMSetQELExtendedConfigParameter") != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

TEST_F(VmediaProcess, VirtualGroupShowsItsObjectsAndSetsTheWritableOnes) {
    RunResult r = Toskel({"getconfig", "-g", "cfgQelVirtual"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "cfgVirMediaAttached=1\ncfgVirtualBootOnce=0\ncfgVirMediaFloppyEmulation=0\ncfgJqdriveEnable=0\n");

    const struct {
        const char *object;
        const char *value;
    } kSets[] = {{"cfgVirMediaAttached", "2"},
                 {"cfgVirtualBootOnce", "1"},
                 {"cfgVirMediaFloppyEmulation", "1"},
                 {"cfgJqdriveEnable", "1"}};
    for (const auto &c : kSets) {
        r = Toskel({"config", "-g", "cfgQelVirtual", "-o", c.object, c.value});
        EXPECT_EQ(r.exitCode, 0) << c.object << ": " << r.err;
        r = Toskel({"getconfig", "-g", "cfgQelVirtual", "-o", c.object});
        EXPECT_EQ(r.out, std::string(c.value) + "\n") << c.object;
    }

    const struct {
        const char *object;
        const char *value;
        const char *err;
    } kRefused[] = {
        {"cfgVirMediaAttached", "3", "ERROR: The specified object value is not valid.\n"},
        {"cfgVirtualBootOnce", "yes", "ERROR: The specified object value is not valid.\n"},
        {"cfgJqdriveEnable", "2", "ERROR: The specified object value is not valid.\n"},
        {"cfgSDWriteProtect", "1", "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
    };
    for (const auto &c : kRefused) {
        emu_.Journal(true);
        r = Toskel({"config", "-g", "cfgQelVirtual", "-o", c.object, c.value});
        EXPECT_EQ(r.exitCode, 2) << c.object;
        EXPECT_EQ(r.err, c.err) << c.object;
        EXPECT_EQ(ExtWrites(), 0) << c.object;
    }
}

TEST_F(VmediaProcess, VirtualMediaPortIsCheckedAsADuplicate) {
    RunResult r = Toskel({"config", "-g", "cfgQelTuning", "-o", "cfgQelTuneHttpsPort", "3668"});
    EXPECT_EQ(r.exitCode, 14) << r.out << r.err;
}

TEST_F(VmediaProcess, RemoteImageConfiguresShowsAndDisablesTheShare) {
    emu_.Journal(true);
    RunResult r = Toskel({"remoteimage", "-c", "-u", "user", "-p", kSecret, "-l", "//srv/iso/boot.iso"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Remote Image is now Configured\n");
    EXPECT_EQ(Value("ext.39.0.UserName"), "user");
    EXPECT_EQ(Value("ext.39.0.ShareName"), "//srv/iso/boot.iso");
    EXPECT_EQ(Value("ext.39.0.Password"), kSecret);
    EXPECT_EQ(Value("ext.39.0.Enabled"), "1");

    r = Toskel({"remoteimage", "-s"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Remote File Share is Enabled\nUserName user\nPassword ********\nShareName //srv/iso/boot.iso\n");

    r = Toskel({"remoteimage", "-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("ext.39.0.Enabled"), "0");
    r = Toskel({"remoteimage", "-s"});
    EXPECT_EQ(r.out.rfind("Remote File Share is Disabled\n", 0), 0u) << r.out;

    // The password shows nowhere: not in the debug trace, the journal or the state display.
    r = Toskel({"-d", "remoteimage", "-c", "-u", "user", "-p", kSecret, "-l", "//srv/iso/boot.iso", "-s"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ((r.out + r.err).find(kSecret), std::string::npos);
    EXPECT_EQ(JournalText().find(kSecret), std::string::npos);
    EXPECT_EQ(Emulator({"show"}).out.find(kSecret), std::string::npos);
}

TEST_F(VmediaProcess, LongShareNameArrivesWhole) {
    const std::string share = "//srv/" + std::string(294, 'x');
    ASSERT_EQ(share.size(), 300u);
    RunResult r = Toskel({"remoteimage", "-c", "-u", "user", "-p", kSecret, "-l", share});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("ext.39.0.ShareName"), share);
    r = Toskel({"remoteimage", "-s"});
    EXPECT_NE(r.out.find("ShareName " + share + "\n"), std::string::npos);
}

TEST_F(VmediaProcess, RemoteImageOptionRules) {
    const struct {
        std::vector<std::string> args;
        const char *err;
    } kCases[] = {
        {{}, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-x"}, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-l", "//a/b.iso"}, "ERROR: The -l option requires -c to also be specifed.\n"},
        {{"-u", "x"}, "ERROR: The -u option requires -c to also be specifed.\n"},
        {{"-d", "-u", "x"}, "ERROR: The -u option requires -c to also be specifed.\n"},
        {{"-p", "x"}, "ERROR: The -p option requires -c to also be specifed.\n"},
        {{"-c", "-d"}, "ERROR: Invalid syntax. The -d option is not valid with -c.\n"},
        {{"-c", "-d", "-p", "x"}, "ERROR: Invalid syntax. The -d option is not valid with -p.\n"},
        {{"-c", "-u", "x", "-p", "y"}, "ERROR: The -c option requires -l to also be specifed.\n"},
        {{"-c", "-l", "x", "-p", "y"}, "ERROR: The -c option requires -u to also be specifed.\n"},
        {{"-c", "-l", "x", "-u", "y"}, "ERROR: The -c option requires -p to also be specifed.\n"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args{"remoteimage"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        emu_.Journal(true);
        RunResult r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ExtWrites(), 0) << c.err;
    }
}

TEST_F(VmediaProcess, VmdisconnectEndsTheConnectionsOrSaysWhyNot) {
    RunResult r = Toskel({"vmdisconnect"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Virtual Media disconnect operation successful\n");
    EXPECT_EQ(Value("action.last"), "12 0");

    Emulator({"fault", "add", "QZHIPMSetQELExtendedConfigParameter", "status", "--value", "1", "--match", "20"});
    r = Toskel({"vmdisconnect"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to disconnect Virtual Media devices.\n");

    Emulator({"fault", "clear"});
    emu_.Journal(true);
    r = Toskel({"vmdisconnect", "now"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
    EXPECT_EQ(ExtWrites(), 0);
}

} // namespace
