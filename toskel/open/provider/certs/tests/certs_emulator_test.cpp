// OEM_ZORV_KMS_Profile and OEM_ZORV_CSRData, which no command names, at the
// object-manager level over the whole local stack: their accessors run
// configuration command lines in the emulated firmware's command service.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "emulator_stack.h"
#include "qeltest/traced.h"
#include "tracelog.h"

namespace {

const std::string kProfile2 = "OEM_ZORV_KMS_Profile.KmsProfileIndex=2";
const std::string kProfile1 = "OEM_ZORV_KMS_Profile.KmsProfileIndex=1";
const std::string kCsrData2 = "OEM_ZORV_CSRData.cfgQelSecCsrIndex=2";

class CertsEmulatorTest : public EmulatorStack {
protected:
    CertsEmulatorTest() : EmulatorStack("certs-emu", 1024) {}

    void SetUp() override {
        EmulatorStack::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Tool({"service", "on"});
        ASSERT_NO_FATAL_FAILURE(Reopen()); // the command service is looked for at start
    }
    void Tool(const std::vector<std::string> &words) const { EXPECT_EQ(Emu().Tool(words).exitCode, 0); }
    std::string Value(const std::string &key) const {
        std::string out = Emu().Tool({"get", key}).out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
    // The command lines the firmware ran since the last call.
    std::vector<std::string> Ran() const {
        std::vector<std::string> lines;
        const std::string mark = "# command service ran: ";
        for (const std::string &line : Emu().Journal(true)) {
            const size_t at = line.find(mark);
            if (at != std::string::npos) {
                lines.push_back(line.substr(at + mark.size()));
            }
        }
        return lines;
    }
};

TEST_F(CertsEmulatorTest, ProfilesAreSetAndReadBackThroughCommandLines) {
    Ran();
    EXPECT_EQ(Set(kProfile2, "KmsProfilePortNumber", "443"), 0u);
    EXPECT_EQ(Set(kProfile2, "KmsProfileTimeout", "600"), 0u);
    EXPECT_EQ(Set(kProfile2, "KmsProfileIPAddress", "192.0.2.7"), 0u);
    EXPECT_EQ(Set(kProfile2, "KmsProfileDevGroup", "Rack_7"), 0u);
    const std::vector<std::string> ran = Ran();
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[0].rfind("toskel config -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber ", 0), 0u) << ran[0];
    EXPECT_EQ(Value("pt.cfgKMSProfile.2.cfgKMSProfilePortNumber"), "443");
    EXPECT_EQ(Value("pt.cfgKMSProfile.1.cfgKMSProfilePortNumber"), "5696");

    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(kProfile2, "KmsProfilePortNumber"), "443");
    EXPECT_EQ(Get(kProfile2, "KmsProfileTimeout"), "600");
    EXPECT_EQ(Get(kProfile2, "KmsProfileIPAddress"), "192.0.2.7");
    EXPECT_EQ(Get(kProfile2, "KmsProfileDevGroup"), "Rack_7");
    EXPECT_EQ(Get(kProfile2, "KmsProfileIndex"), "2");

    CIM_STATUS status = 0;
    Get("OEM_ZORV_KMS_Profile.KmsProfileIndex=3", "KmsProfilePortNumber", &status);
    EXPECT_EQ(status, 4u);
}

TEST_F(CertsEmulatorTest, RefusedProfileValuesSendNothing) {
    const struct {
        const char *property;
        const char *value;
    } refused[] = {
        {"KmsProfilePortNumber", "0"}, {"KmsProfilePortNumber", "65536"}, {"KmsProfilePortNumber", "-1"},
        {"KmsProfileTimeout", "14"},   {"KmsProfileTimeout", "601"},      {"KmsProfileDevGroup", "rack 7"},
        {"KmsProfileDevGroup", "r-7"}, {"KmsProfileDevGroup", ""},        {"KmsProfileIndex", "1"},
    };
    Ran();
    for (const auto &c : refused) {
        EXPECT_NE(Set(kProfile2, c.property, c.value), 0u) << c.property << " " << c.value;
        EXPECT_TRUE(Ran().empty()) << c.property << " " << c.value;
    }
    for (const char *port : {"1", "65535"}) {
        EXPECT_EQ(Set(kProfile2, "KmsProfilePortNumber", port), 0u) << port;
    }
    EXPECT_EQ(Set(kProfile2, "KmsProfileTimeout", "15"), 0u);
}

TEST_F(CertsEmulatorTest, DeviceGroupFallsBackToTheOlderName) {
    Tool({"unset", "pt.cfgKMSProfile.1.cfgKMSProfileDeviceGroup"});
    Tool({"set", "pt.cfgKMSProfile.1.cfgDevGroup", "modular_grp"});
    Tool({"set", "pt.cfgKMSProfile.1.cfgKMSProfileDevGroup", "rack_grp"});
    ASSERT_NO_FATAL_FAILURE(Reopen()); // the default type: modular
    EXPECT_EQ(Get(kProfile1, "KmsProfileDevGroup"), "modular_grp");
    Tool({"type", "0x07"});
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(kProfile1, "KmsProfileDevGroup"), "rack_grp");
}

TEST_F(CertsEmulatorTest, CsrDataSetsAreKeptPerIndex) {
    EXPECT_EQ(Set(kCsrData2, "cfgQelSecCsrCommonName", "second.lab"), 0u);
    EXPECT_EQ(Set(kCsrData2, "cfgQelSecCsrCountryCode", "D"), 0u); // one letter is enough here
    EXPECT_EQ(Set(kCsrData2, "cfgQelSecCsrEmail", "x@y"), 0u);
    EXPECT_EQ(Value("pt.cfgQelSecurityData.2.cfgQelSecCsrCommonName"), "second.lab");
    EXPECT_EQ(Value("pt.cfgQelSecurityData.1.cfgQelSecCsrCommonName"), "");
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(kCsrData2, "cfgQelSecCsrCommonName"), "second.lab");
    EXPECT_EQ(Get(kCsrData2, "cfgQelSecCsrCountryCode"), "D");
    Ran();
    for (const auto &[property, value] :
         std::vector<std::pair<const char *, const char *>>{{"cfgQelSecCsrCountryCode", "DEU"},
                                                            {"cfgQelSecCsrCountryCode", "D1"},
                                                            {"cfgQelSecCsrEmail", "nobody"},
                                                            {"cfgQelSecCsrKeySize", "4096"}}) {
        EXPECT_NE(Set(kCsrData2, property, value), 0u) << property << " " << value;
    }
    EXPECT_TRUE(Ran().empty());
    CIM_STATUS status = 0;
    Get("OEM_ZORV_CSRData.cfgQelSecCsrIndex=3", "cfgQelSecCsrCommonName", &status);
    EXPECT_EQ(status, 4u);
}

// The data sets' record holds the names of its map, so the base provider's
// instance operations reach the fields through the record's indexed slots.
TEST_F(CertsEmulatorTest, CsrDataInstanceIsReadAndChangedWhole) {
    EXPECT_EQ(om->ObjMgrModifyInstance(h, kCsrData2.c_str(), "cfgQelSecCsrCommonName=whole.lab,cfgQelSecCsrEmail=a@b"),
              0u);
    EXPECT_EQ(Value("pt.cfgQelSecurityData.2.cfgQelSecCsrCommonName"), "whole.lab");
    EXPECT_EQ(Value("pt.cfgQelSecurityData.2.cfgQelSecCsrEmailAddr"), "a@b");
    EXPECT_EQ(Value("pt.cfgQelSecurityData.1.cfgQelSecCsrCommonName"), "");

    Reopen();
    CIM_STATUS status = 1;
    EXPECT_EQ(Instance(kCsrData2, "cfgQelSecCsrIndex,cfgQelSecCsrCommonName,cfgQelSecCsrEmail", &status),
              "cfgQelSecCsrIndex=2;cfgQelSecCsrCommonName=whole.lab;cfgQelSecCsrEmail=a@b;");
    EXPECT_EQ(status, 0u);
    const std::string whole = Instance(kCsrData2, nullptr, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(whole.rfind("cfgQelSecCsrIndex=2;cfgQelSecCsrKeySize=", 0), 0u) << whole;
    EXPECT_NE(whole.find(";cfgQelSecCsrCountryCode="), std::string::npos) << whole;
    Instance("OEM_ZORV_CSRData.cfgQelSecCsrIndex=3", nullptr, &status);
    EXPECT_EQ(status, 4u);
}

// The property calls of both indexed classes read the key with the class's
// own key reader and trace a path that names no entry.
TEST_F(CertsEmulatorTest, PropertyCallsTraceTheirKey) {
    const std::string kms3 = "OEM_ZORV_KMS_Profile.KmsProfileIndex=3";
    const std::string csr0 = "OEM_ZORV_CSRData.cfgQelSecCsrIndex=0";
    const struct {
        const std::string &path;
        const char *property;
        const char *value; // NULL: a get
        CIM_STATUS want;
        std::string traced;
    } cases[] = {
        {kProfile2, "KmsProfilePortNumber", nullptr, 0, " In MeKmsProfileGetId Index value = 2\n"},
        {kProfile1, "KmsProfileTimeout", "30", 0, " In MeKmsProfileGetId Index value = 1\n"},
        {kms3, "KmsProfilePortNumber", nullptr, 4, "ERROR: Invalid object path: " + kms3 + "\n"},
        {kms3, "KmsProfileTimeout", "30", 4, "ERROR: Invalid object path: " + kms3 + "\n"},
        {csr0, "cfgQelSecCsrCommonName", nullptr, 4, "ERROR: Invalid object path: " + csr0 + "\n"},
        {csr0, "cfgQelSecCsrCommonName", "x", 4, "ERROR: Invalid object path: " + csr0 + "\n"},
    };
    for (const auto &c : cases) {
        CIM_STATUS status = 0;
        const std::string out = qeltest::Traced([&] {
            if (c.value != nullptr) {
                status = Set(c.path, c.property, c.value);
            } else {
                Get(c.path, c.property, &status);
            }
        });
        EXPECT_EQ(status, c.want) << c.path << " " << c.property;
        EXPECT_NE(out.find(c.traced), std::string::npos) << c.path << " " << c.property << "\n" << out;
    }
}

TEST_F(CertsEmulatorTest, MethodNumbersAboveOneByteAreRefusedWhole) {
    const struct {
        const char *path;
        const char *method;
        const char *input;
        uint32_t result;
    } cases[] = {
        {"OEM_ZORV_Certificate", "Upload", "FileName=/nonexistent,Type=257", 4},
        {"OEM_ZORV_Certificate", "UserUpload", "FileName=/nonexistent,Type=1,Index=259", 4},
        {"OEM_ZORV_Certificate", "Download", "FileName=/nonexistent,Type=65537", 4},
        {"OEM_ZORV_PKSSH", "PKSSHKeyTextUpload", "UserIndex=258,KeyIndex=1,KeyText=ssh-ed25519 AAAA x", 4},
        {"OEM_ZORV_PKSSH", "PKSSHKeyDelete", "UserIndex=2,KeyIndex=257,OptionAll=0", 4},
        {"OEM_ZORV_Certificate", "Upload", "Type=1", 4}, // no file name
        {"OEM_ZORV_Certificate", "NoSuchMethod", "Type=1", 7},
    };
    Emu().Journal(true);
    for (const auto &c : cases) {
        uint32_t methodStatus = 99;
        EXPECT_EQ(om->ObjMgrInvokeMethod(h, c.path, c.method, c.input, 0, nullptr, &methodStatus), c.result)
            << c.method << " " << c.input;
    }
    for (const std::string &line : Emu().Journal(true)) {
        EXPECT_EQ(line.find("SetQELExtendedConfigParameter"), std::string::npos) << line;
    }
    // Within a byte the value goes on as written, and the accessor judges it.
    uint32_t methodStatus = 99;
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, "OEM_ZORV_Certificate", "Upload", "FileName=/nonexistent,Type=1", 0, nullptr,
                                     &methodStatus),
              0u);
    EXPECT_EQ(methodStatus, 16u);
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, "OEM_ZORV_Certificate", "Upload", "FileName=/nonexistent,Type=3", 0, nullptr,
                                     &methodStatus),
              0u);
    EXPECT_EQ(methodStatus, 2u);
    // A key text of 1025 characters does not fit the 1025-byte reader.
    const std::string input = "UserIndex=2,KeyIndex=1,KeyText=" + std::string(1025, 'k');
    EXPECT_EQ(
        om->ObjMgrInvokeMethod(h, "OEM_ZORV_PKSSH", "PKSSHKeyTextUpload", input.c_str(), 0, nullptr, &methodStatus),
        4u);
}

} // namespace
