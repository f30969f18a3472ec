/* OEM_ZORV_IPMILan: class table, the base rows and the write-only encryption key. */
#include <string>

#include <gtest/gtest.h>

#include "me_ipmilan.h"
#include "netsec_test.h"
#include "tracelog.h"

namespace {

using netsec_test::NetSecTest;
using settings_doubles::state;

constexpr const char *kLan = "OEM_ZORV_IPMILan";

class IpmiLanTest : public NetSecTest {
protected:
    /* The key setter's recorded call, or "" when it did not run. */
    static std::string KeySent() {
        for (const std::string &call : state.calls) {
            if (call.rfind("IpmiLanSetEncryptionKey=", 0) == 0) {
                return call.substr(std::string("IpmiLanSetEncryptionKey=").size());
            }
        }
        return "";
    }
};

TEST_F(IpmiLanTest, ClassTableAndBaseRows) {
    state.values["IpmiLanEnabled"] = "1";
    state.values["IpmiLanGetPrivilege"] = "4";
    state.values["IpmiLanGetPetCommunityName"] = "tavern";
    state.values["IpmiLanAlertsEnabled"] = "0";
    CIM_STATUS s = 99;
    EXPECT_EQ(Instance(kLan, nullptr, &s), "Enabled=1;MinPrivilege=4;PetCommunityName=tavern;AlertsEnabled=0;");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Describe(kLan, "MinPrivilege"), "2|ValueMap=2,3,4;Values=User,Operator,Admin");
    EXPECT_EQ(Describe(kLan, "PetCommunityName"), "0|MaxLen=18");
    EXPECT_EQ(Describe(kLan, "EncryptionKey"), "0|MaxLen=40;Write=1");

    const struct {
        const char *property, *value;
        CIM_STATUS want;
    } cases[] = {
        {"MinPrivilege", "2", 0},
        {"MinPrivilege", "4", 0},
        {"MinPrivilege", "1", CIM_STATUS_INVALID_PARAMETER},
        {"MinPrivilege", "5", CIM_STATUS_INVALID_PARAMETER},
        {"PetCommunityName", "eighteen-chars-ok!", 0},
        {"PetCommunityName", "nineteen-chars-long", CIM_STATUS_INVALID_PARAMETER},
        {"AlertsEnabled", "1", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Set(kLan, c.property, c.value), c.want) << c.property << "=" << c.value;
    }
    /* The channel switch refused by the settings (directory-service flag) comes back as 1. */
    state.failing["IpmiLanEnable"] = 7;
    EXPECT_EQ(Set(kLan, "Enabled", "0"), CIM_STATUS_FAILED);
}

TEST_F(IpmiLanTest, KeyTextBecomesTwentyBytes) {
    const std::string full = "00112233445566778899aabbccddeeffA0B1C2D3";
    const struct {
        std::string value;
        CIM_STATUS want;
        std::string sent;
    } cases[] = {
        {full, 0, "00112233445566778899aabbccddeeffa0b1c2d3/20"},
        {"a1B2c3", 0, "a1b2c3" + std::string(34, '0') + "/20"},
        {full + "4", CIM_STATUS_INVALID_PARAMETER, ""},
        {full + "45", CIM_STATUS_INVALID_PARAMETER, ""},
        {"abc", CIM_STATUS_INVALID_PARAMETER, ""},
        {"0g", CIM_STATUS_INVALID_PARAMETER, ""},
        {"", CIM_STATUS_INVALID_PARAMETER, ""},
        {"12 4", CIM_STATUS_INVALID_PARAMETER, ""},
    };
    for (const auto &c : cases) {
        settings_doubles::ClearCalls();
        EXPECT_EQ(Set(kLan, "EncryptionKey", c.value.c_str()), c.want) << c.value;
        EXPECT_EQ(KeySent(), c.sent) << c.value;
    }
    state.failing["IpmiLanSetEncryptionKey"] = 11;
    EXPECT_EQ(Set(kLan, "EncryptionKey", "abcd"), CIM_STATUS_FAILED);
}

TEST_F(IpmiLanTest, KeyNeedsEveryRightAndIsNeverReadOrTraced) {
    /* The object manager keeps the pointers: every context lives for the whole test. */
    AuthContext partial[9];
    for (uint32_t missing = 0; missing < 9; ++missing) {
        partial[missing] = AuthContext{0x1ffu & ~(1u << missing), 0, 1};
        ASSERT_EQ(om->ObjMgrSetAuthContext(h, &partial[missing]), 0u);
        settings_doubles::ClearCalls();
        EXPECT_EQ(Set(kLan, "EncryptionKey", "abcd"), CIM_STATUS_ACCESS_DENIED) << "without bit " << missing;
        EXPECT_EQ(KeySent(), "");
    }
    AuthContext none{0x200u, 0, 1};
    EXPECT_EQ(MeIpmiLanPropertyValidate(nullptr, kLan, "EncryptionKey", "abcd", nullptr), 0u);
    AuthContext all{0x1ffu, 0, 1};
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, &all), 0u);
    CIM_STATUS s = 99;
    Get(kLan, "Enabled", &s); /* the record now carries these rights for the next validation too */

    /* Direct provider calls: the set repeats its own length test; a record without rights is not tested. */
    ProviderRecord record{};
    record.rights = &none;
    EXPECT_EQ(MeIpmiLanPropertyValidate(&record, kLan, "EncryptionKey", "abcd", nullptr), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(MeIpmiLanPropertyValidate(&record, kLan, "Enabled", "1", nullptr), 0u);
    EXPECT_EQ(MeIpmiLanPropertyValidate(&record, nullptr, "Enabled", "1", nullptr), CIM_STATUS_INVALID_PARAMETER);
    record.rights = nullptr;
    EXPECT_EQ(MeIpmiLanSetProperty(&record, kLan, "EncryptionKey", ""), CIM_STATUS_FAILED);
    EXPECT_EQ(MeIpmiLanSetProperty(&record, kLan, "EncryptionKey", std::string(41, 'a').c_str()), CIM_STATUS_FAILED);
    EXPECT_EQ(MeIpmiLanSetProperty(&record, kLan, "EncryptionKey", "zz"), CIM_STATUS_FAILED) << "not hexadecimal";
    settings_doubles::ClearCalls();
    EXPECT_EQ(MeIpmiLanSetProperty(&record, kLan, "EncryptionKey", "abc"), 0u) << "a lone last digit is ignored";
    EXPECT_EQ(KeySent(), "ab" + std::string(38, '0') + "/20");

    std::string traced;
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(TRACE_ALL);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Set(kLan, "EncryptionKey", "5ec7e75ec7e7"), 0u);
    EXPECT_EQ(Set(kLan, "EncryptionKey", "5ec7e75ec7e7q1"), CIM_STATUS_INVALID_PARAMETER);
    const std::string read = Get(kLan, "EncryptionKey", &s);
    traced = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    TraceLogSetLevel(0);
    EXPECT_EQ(s, CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(read, "");
    EXPECT_NE(traced.find("DEBUG"), std::string::npos) << "the trace was on";
    EXPECT_EQ(traced.find("5ec7"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("5EC7"), std::string::npos) << traced;
    const std::string inst = Instance(kLan, nullptr, &s);
    EXPECT_EQ(inst.find("EncryptionKey"), std::string::npos) << inst;
    EXPECT_EQ(om->ObjMgrModifyInstance(h, kLan, "EncryptionKey=abcd"), CIM_STATUS_FAILED) << "no map row";
}

} // namespace
