/*
 * Whole toskel runs against the emulated controller: the service tuning,
 * IPv6, IPv6 URL, IPMI-over-LAN and LAN tuning groups through getconfig and
 * config, with a temporary controller state per test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"

namespace {

using qeltest::RunResult;

class NetSecProcess : public ::testing::Test {
protected:
    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
        Emulator({"reset"});
    }

    RunResult Emulator(const std::vector<std::string> &args) {
        RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    RunResult Toskel(const std::vector<std::string> &args) {
        qeltest::RunOptions options;
        options.timeoutMs = 60000;
        RunResult r = emu_.Program("toskel", args, options);
        EXPECT_FALSE(r.timedOut) << "program did not finish in time";
        return r;
    }

    /* The value getconfig shows for one object, without its line end. */
    std::string Read(const std::string &group, const std::string &object) {
        RunResult r = Toskel({"getconfig", "-g", group, "-o", object});
        EXPECT_EQ(r.exitCode, 0) << group << " " << object << ": " << r.out << r.err;
        if (!r.out.empty() && r.out.back() == '\n') {
            r.out.pop_back();
        }
        return r.out;
    }

    struct Write {
        const char *object;
        const char *value;
        const char *readBack;
    };

    /* Sets every object in turn and reads each back. */
    void SetAndReadBack(const std::string &group, const std::vector<Write> &writes) {
        for (const Write &w : writes) {
            RunResult r = Toskel({"config", "-g", group, "-o", w.object, w.value});
            EXPECT_EQ(r.exitCode, 0) << w.object << "=" << w.value << ": " << r.out << r.err;
            EXPECT_EQ(r.out, "Object value modified successfully\n") << w.object;
            EXPECT_EQ(Read(group, w.object), w.readBack) << w.object;
        }
    }

    /* A refused set: its exit code and error text, and the value stays as it was. */
    void Refused(const std::string &group, const std::string &object, const std::string &value, int exitCode,
                 const std::string &message) {
        const std::string before = Read(group, object);
        RunResult r = Toskel({"config", "-g", group, "-o", object, value});
        EXPECT_EQ(r.exitCode, exitCode) << object << "=" << value << ": " << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(message), std::string::npos) << object << "=" << value << ": " << r.out << r.err;
        EXPECT_EQ(Read(group, object), before) << object << "=" << value;
    }

    qeltest::EmulatedController emu_{"netsec-proc"};
};

const char kReadOnly[] = "The specified object is READ ONLY and cannot be modified.";
const char kDuplicate[] = "Another object exists with the specified value.";
const char kInvalid[] = "The specified object value is not valid.";

TEST_F(NetSecProcess, ServiceTuningShowsTheServicesAndAddressSecurity) {
    RunResult r = Toskel({"getconfig", "-g", "cfgQelTuning"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char *line : {"cfgQelTuneRemoteToskelEnable=1\n", "cfgQelTuneWebserverEnable=1\n",
                             "cfgQelTuneHttpPort=80\n", "cfgQelTuneHttpsPort=443\n", "cfgQelTuneTelnetPort=23\n",
                             "cfgQelTuneSshPort=22\n", "cfgQelTuneIpRangeEnable=0\n", "cfgQelTuneIpRangeAddr=",
                             "cfgQelTuneIpRangeMask=", "cfgQelTuneIpBlkEnable=0\n", "cfgQelTuneIpBlkFailCount=5\n",
                             "cfgQelTuneIpBlkFailWindow=60\n", "cfgQelTuneIpBlkPenaltyTime=300\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
    }

    SetAndReadBack("cfgQelTuning", {
                                       {"cfgQelTuneHttpsPort", "8443", "8443"},
                                       {"cfgQelTuneHttpPort", "8080", "8080"},
                                       {"cfgQelTuneTelnetPort", "2323", "2323"},
                                       {"cfgQelTuneSshPort", "2222", "2222"},
                                       {"cfgQelTuneRemoteToskelEnable", "0", "0"},
                                       {"cfgQelTuneWebserverEnable", "0", "0"},
                                       {"cfgQelTuneIpRangeEnable", "1", "1"},
                                       {"cfgQelTuneIpRangeAddr", "10.1.2.0", "10.1.2.0"},
                                       {"cfgQelTuneIpRangeMask", "255.255.0.0", "255.255.0.0"},
                                       {"cfgQelTuneIpBlkEnable", "1", "1"},
                                       {"cfgQelTuneIpBlkFailCount", "16", "16"},
                                       {"cfgQelTuneIpBlkFailWindow", "120", "120"},
                                       {"cfgQelTuneIpBlkPenaltyTime", "600", "600"},
                                   });
}

TEST_F(NetSecProcess, PortsHeldByAnotherServiceAreRefused) {
    /* The SSH port comes after the console-redirection rows, which this program does not have yet. */
    Refused("cfgQelTuning", "cfgQelTuneHttpsPort", "22", 14, kDuplicate);
    Refused("cfgQelTuning", "cfgQelTuneHttpsPort", "0x50", 14, kDuplicate);
    Refused("cfgQelTuning", "cfgQelTuneTelnetPort", "080", 14, kDuplicate);
    Refused("cfgQelTuning", "cfgQelTuneSshPort", "443", 14, kDuplicate);
    Refused("cfgQelTuning", "cfgQelTuneHttpsPort", "0", 2, kInvalid);
    Refused("cfgQelTuning", "cfgQelTuneIpBlkFailCount", "17", 2, kInvalid);
    Refused("cfgQelTuning", "cfgQelTuneIpRangeAddr", "10.1.2.300", 2, kInvalid);
    /* A service may keep its own port, and a freed port can be taken. */
    SetAndReadBack("cfgQelTuning", {{"cfgQelTuneHttpsPort", "443", "443"},
                                    {"cfgQelTuneSshPort", "2222", "2222"},
                                    {"cfgQelTuneHttpsPort", "22", "22"}});
}

TEST_F(NetSecProcess, IPv6GroupsSetWritableAndRefuseReadOnlyObjects) {
    RunResult r = Toskel({"getconfig", "-g", "cfgIPv6LanNetworking"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("# cfgIPv6LinkLocalAddress="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("# cfgIPv6Address15="), std::string::npos) << r.out;
    r = Toskel({"getconfig", "-g", "cfgIPv6URL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("# cfgIPv6URLString=", 0), 0u) << r.out;

    SetAndReadBack("cfgIPv6LanNetworking", {
                                               {"cfgIPv6Enable", "1", "1"},
                                               {"cfgIPv6AutoConfig", "0", "0"},
                                               {"cfgIPv6Address1", "2001:db8::5", "2001:db8::5"},
                                               {"cfgIPv6Gateway", "2001:db8::1", "2001:db8::1"},
                                               {"cfgIPv6PrefixLength", "48", "48"},
                                               {"cfgIPv6DNSServersFromDHCP6", "0", "0"},
                                               {"cfgIPv6DNSServer1", "2001:db8::53", "2001:db8::53"},
                                               {"cfgIPv6DNSServer2", "2001:db8::54", "2001:db8::54"},
                                               {"cfgIPv6Address1", "::", "::"},
                                           });
    Refused("cfgIPv6LanNetworking", "cfgIPv6Gateway", "x", 2, kInvalid);
    Refused("cfgIPv6LanNetworking", "cfgIPv6Address1", "2001:db8::zz", 2, kInvalid);
    Refused("cfgIPv6LanNetworking", "cfgIPv6DNSServer1", "192.168.0.2", 2, kInvalid);
    Refused("cfgIPv6LanNetworking", "cfgIPv6PrefixLength", "129", 2, kInvalid);
    for (const char *object : {"cfgIPv6LinkLocalAddress", "cfgIPv6Address2", "cfgIPv6Address15", "cfgIPv6PrefixLength7",
                               "cfgIPv6LinkLocationPrefixLength"}) {
        Refused("cfgIPv6LanNetworking", object, "2001:db8::9", 2, kReadOnly);
    }
    Refused("cfgIPv6URL", "cfgIPv6URLString", "https://[2001:db8::5]", 2, kReadOnly);
}

TEST_F(NetSecProcess, IpmiLanKeyIsWriteOnlyAndNeverShown) {
    RunResult r = Toskel({"getconfig", "-g", "cfgIpmiLan"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("# cfgIpmiEncryptionKey=******** (Write-Only)\n"), std::string::npos) << r.out;
    SetAndReadBack("cfgIpmiLan", {
                                     {"cfgIpmiLanPrivilegeLimit", "3", "3"},
                                     {"cfgIpmiPetCommunityName", "ops-traps", "ops-traps"},
                                     {"cfgIpmiLanAlertEnable", "0", "0"},
                                     {"cfgIpmiLanEnable", "0", "0"},
                                     {"cfgIpmiLanEnable", "1", "1"},
                                 });
    Refused("cfgIpmiLan", "cfgIpmiLanPrivilegeLimit", "5", 2, kInvalid);
    Refused("cfgIpmiLan", "cfgIpmiPetCommunityName", "nineteen-characters", 2, kInvalid);

    const std::string key = "0badc0ffee5ec7e7a1b2c3d4e5f60718293a4b5c";
    r = Toskel({"-d", "config", "-g", "cfgIpmiLan", "-o", "cfgIpmiEncryptionKey", key});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Object value modified successfully"), std::string::npos);
    EXPECT_NE(r.out.find("DEBUG"), std::string::npos) << "the trace was on";
    const std::string all = r.out + r.err;
    for (const std::string &fragment :
         {key, key.substr(0, 10), std::string("0BADC0FFEE"), std::string("0b ad c0 ff"), std::string("0B AD C0 FF")}) {
        EXPECT_EQ(all.find(fragment), std::string::npos) << fragment << " in\n" << all;
    }
    /* The controller got the 20 bytes. */
    EXPECT_EQ(Emulator({"get", "--reveal", "kg.1"}).out, key + "\n");

    r = Toskel({"getconfig", "-g", "cfgIpmiLan", "-o", "cfgIpmiEncryptionKey"});
    EXPECT_EQ(r.out.find("0badc0"), std::string::npos) << r.out;
    r = Toskel({"getconfig", "-g", "cfgIpmiLan"});
    EXPECT_EQ(r.out.find("0badc0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("# cfgIpmiEncryptionKey=******** (Write-Only)\n"), std::string::npos) << r.out;

    /* A short key is padded with zero bytes; bad texts are refused and leave the key alone. */
    r = Toskel({"config", "-g", "cfgIpmiLan", "-o", "cfgIpmiEncryptionKey", "a1b2c3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Emulator({"get", "--reveal", "kg.1"}).out, "a1b2c3" + std::string(34, '0') + "\n");
    for (const std::string &bad : {std::string("abc"), std::string("0g"), key + "00"}) {
        r = Toskel({"config", "-g", "cfgIpmiLan", "-o", "cfgIpmiEncryptionKey", bad});
        EXPECT_NE(r.exitCode, 0) << bad;
        EXPECT_NE((r.out + r.err).find(kInvalid), std::string::npos) << bad << ": " << r.out << r.err;
    }
    EXPECT_EQ(Emulator({"get", "--reveal", "kg.1"}).out, "a1b2c3" + std::string(34, '0') + "\n");
}

TEST_F(NetSecProcess, ExportedFileKeepsTheKeyOutAndAppliesAgain) {
    const std::string key = "0badc0ffee5ec7e7";
    ASSERT_EQ(Toskel({"config", "-g", "cfgIpmiLan", "-o", "cfgIpmiEncryptionKey", key}).exitCode, 0);
    SetAndReadBack("cfgQelTuning", {{"cfgQelTuneHttpsPort", "8443", "8443"}, {"cfgQelTuneIpBlkFailCount", "9", "9"}});
    SetAndReadBack("cfgIPv6LanNetworking", {{"cfgIPv6DNSServer2", "2001:db8::54", "2001:db8::54"}});
    const std::string file = emu_.Dir().Sub("export.cfg");
    RunResult r = Toskel({"getconfig", "-f", file});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(key), std::string::npos);
    EXPECT_NE(text.find("# cfgIpmiEncryptionKey=******** (Write-Only)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cfgQelTuneHttpsPort=8443\n"), std::string::npos) << text;

    Emulator({"reset"});
    ASSERT_EQ(Read("cfgQelTuning", "cfgQelTuneHttpsPort"), "443");
    r = Toskel({"config", "-f", file});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Read("cfgQelTuning", "cfgQelTuneHttpsPort"), "8443");
    EXPECT_EQ(Read("cfgQelTuning", "cfgQelTuneIpBlkFailCount"), "9");
    EXPECT_EQ(Read("cfgIPv6LanNetworking", "cfgIPv6DNSServer2"), "2001:db8::54");
    EXPECT_EQ(Read("cfgIPv6LanNetworking", "cfgIPv6DNSServer1"), "") << "an empty server applies as none";
}

TEST_F(NetSecProcess, LanTuningOnTheMonolithicController) {
    Emulator({"type", "0x10"});
    RunResult r = Toskel({"getconfig", "-g", "cfgNetTuning"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("cfgNetTuningNicMtu=1500\n"), std::string::npos) << r.out;
    SetAndReadBack("cfgNetTuning", {
                                       {"cfgNetTuningNicMtu", "1400", "1400"},
                                       {"cfgNetTuningNic100MB", "0", "0"},
                                       {"cfgNetTuningNicFullDuplex", "0", "0"},
                                       {"cfgNetTuningNicAutoneg", "0", "0"},
                                   });
    Refused("cfgNetTuning", "cfgNetTuningNicMtu", "575", 2, kInvalid);
}

} // namespace
