// IPMI-over-LAN accessors against an in-test controller-access table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_ipmilan.h"
#include "syscore_test_table.h"
#include "tracelog.h"

namespace {

struct FakeLan {
    uint32_t chanState = 0;
    uint32_t privLimit = 4;
    int32_t petState = 0;
    std::string community;
    uint8_t key[20] = {};
    uint8_t adFlag = 0;
    bool failAd = false;
    bool failOp = false;
    int adReads = 0;
    int chanSets = 0;
    int keyReads = 0;
    uint32_t keyId = 0;
} fake;

QelIpmiStatus Result() {
    return fake.failOp ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

class IpmiLanSettingsTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = FakeLan{};
        QelIpmiInterface &t = Table();
        t.getQelAdCfg = [](QelIpmiInterface *, QelAdCfg *rec) {
            ++fake.adReads;
            if (fake.failAd) {
                return QelIpmiStatus{QELIPMI_CMD_FAILED};
            }
            rec->IpmiLanFlag = fake.adFlag;
            return QelIpmiStatus{QELIPMI_SUCCESS};
        };
        t.getLanChanState = [](QelIpmiInterface *, uint32_t *s) {
            *s = fake.chanState;
            return Result();
        };
        t.setLanChanState = [](QelIpmiInterface *, uint32_t s) {
            ++fake.chanSets;
            fake.chanState = s;
            return Result();
        };
        t.getLanChanPrivLimit = [](QelIpmiInterface *, uint32_t *p) {
            *p = fake.privLimit;
            return Result();
        };
        t.setLanChanPrivLimit = [](QelIpmiInterface *, uint32_t p) {
            ++fake.chanSets;
            if (p == 0) { // the channel operation refuses 0
                return QelIpmiStatus{QELIPMI_INVALID_PARAM};
            }
            fake.privLimit = p;
            return Result();
        };
        t.getPetState = [](QelIpmiInterface *, int32_t *s) {
            *s = fake.petState;
            return Result();
        };
        t.setPetState = [](QelIpmiInterface *, int32_t s) {
            fake.petState = s;
            return Result();
        };
        t.getLanPetCommunityName = [](QelIpmiInterface *, char *c) {
            std::memset(c, 0, 19);
            std::memcpy(c, fake.community.data(), std::min<size_t>(fake.community.size(), 18));
            return Result();
        };
        t.setLanPetCommunityName = [](QelIpmiInterface *, const char *c) {
            fake.community = c;
            return Result();
        };
        t.setChanSecurityKey = [](QelIpmiInterface *, uint32_t id, const uint8_t *k) {
            fake.keyId = id;
            std::memcpy(fake.key, k, 20);
            return Result();
        };
        t.getChanSecurityKey = [](QelIpmiInterface *, uint32_t id, uint8_t *k) {
            ++fake.keyReads;
            fake.keyId = id;
            std::memcpy(k, fake.key, 20);
            return Result();
        };
    }
};

TEST_F(IpmiLanSettingsTest, EnableIsLockedByTheDirectorySettings) {
    fake.chanState = 1;
    fake.adFlag = 1;
    EXPECT_EQ(IpmiLanEnable("0"), 7u);
    EXPECT_EQ(IpmiLanEnable("1"), 7u);
    EXPECT_EQ(fake.chanSets, 0);
    EXPECT_EQ(fake.chanState, 1u);

    fake.adFlag = 0;
    EXPECT_EQ(IpmiLanEnable("0"), 0u);
    EXPECT_EQ(fake.chanState, 0u);

    fake.failAd = true;
    EXPECT_EQ(IpmiLanEnable("1"), 11u);
    EXPECT_EQ(fake.chanState, 0u);

    const int reads = fake.adReads;
    EXPECT_EQ(IpmiLanEnable("yes"), 2u);
    EXPECT_EQ(IpmiLanEnable(nullptr), 2u);
    EXPECT_EQ(fake.adReads, reads); // a bad value is refused before any request

    fake.failAd = false;
    fake.failOp = true;
    EXPECT_EQ(IpmiLanEnable("1"), 11u);
}

TEST_F(IpmiLanSettingsTest, PrivilegeLimit) {
    struct Case {
        const char *value;
        SyscoreStatus want;
        uint32_t stored;
    };
    const Case cases[] = {
        {"5", 2, 3}, {"4", 0, 4}, {"0", 11, 3}, {"2", 0, 2}, {"4294967300", 2, 3}, {"admin", 2, 3}, {nullptr, 2, 3},
    };
    for (const Case &c : cases) {
        fake.privLimit = 3;
        EXPECT_EQ(IpmiLanSetPrivilege(c.value), c.want) << (c.value != nullptr ? c.value : "(null)");
        EXPECT_EQ(fake.privLimit, c.stored);
    }
    Buffer b(4);
    EXPECT_EQ(IpmiLanGetPrivilege(b.data(), 1), 2u);
    EXPECT_EQ(IpmiLanGetPrivilege(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "3");
}

TEST_F(IpmiLanSettingsTest, StatesAndCommunity) {
    Buffer b(32);
    fake.chanState = 1;
    EXPECT_EQ(IpmiLanEnabled(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "1");
    fake.petState = 2; // only 1 reads as on
    EXPECT_EQ(IpmiLanAlertsEnabled(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "0");
    EXPECT_EQ(IpmiLanAlertsEnable("1"), 0u);
    EXPECT_EQ(fake.petState, 1);
    EXPECT_EQ(IpmiLanAlertsEnable("on"), 2u);

    EXPECT_EQ(IpmiLanSetPetCommunityName(std::string(19, 'c').c_str()), 2u);
    EXPECT_EQ(IpmiLanSetPetCommunityName(std::string(18, 'c').c_str()), 0u);
    EXPECT_EQ(fake.community, std::string(18, 'c'));
    Buffer c(32);
    EXPECT_EQ(IpmiLanGetPetCommunityName(c.data(), 18), 2u);
    EXPECT_TRUE(c.untouchedFrom(0));
    EXPECT_EQ(IpmiLanGetPetCommunityName(c.data(), 19), 0u);
    EXPECT_EQ(c.text(), std::string(18, 'c'));

    fake.failOp = true;
    EXPECT_EQ(IpmiLanEnabled(b.data(), 2), 11u);
    EXPECT_EQ(IpmiLanGetPetCommunityName(c.data(), 19), 11u);
}

TEST_F(IpmiLanSettingsTest, ChannelKeyPassesOnlyBetweenCallerAndChannel) {
    uint8_t key[20];
    for (uint8_t i = 0; i < 20; ++i) {
        key[i] = static_cast<uint8_t>(0xA0 + i);
    }
    EXPECT_EQ(IpmiLanSetEncryptionKey(nullptr, 20), 2u);
    EXPECT_EQ(IpmiLanSetEncryptionKey(key, 19), 2u);

    // With every trace level on, neither the set nor the read (nor their
    // failures) writes the key's bytes or their hex text anywhere.
    TraceLogSetLevel(0x1F);
    testing::internal::CaptureStdout();
    EXPECT_EQ(IpmiLanSetEncryptionKey(key, 20), 0u);
    EXPECT_EQ(fake.keyId, 1u);
    EXPECT_EQ(std::memcmp(fake.key, key, 20), 0);
    uint8_t back[20] = {};
    EXPECT_EQ(IpmiLanGetEncryptionKey(back, 20), 0u);
    EXPECT_EQ(std::memcmp(back, key, 20), 0);
    fake.failOp = true;
    EXPECT_EQ(IpmiLanSetEncryptionKey(key, 20), 11u);
    EXPECT_EQ(IpmiLanGetEncryptionKey(back, 20), 11u);
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_NE(out.find("** ASSERT FAILED"), std::string::npos); // tracing was on
    for (const char *hex : {"a0a1a2", "A0A1A2", "a0 a1 a2", "A0 A1 A2"}) {
        EXPECT_EQ(out.find(hex), std::string::npos) << hex;
    }
    EXPECT_EQ(out.find(std::string(reinterpret_cast<const char *>(key), 3)), std::string::npos);

    const int reads = fake.keyReads;
    EXPECT_EQ(IpmiLanGetEncryptionKey(back, 19), 2u);
    EXPECT_EQ(IpmiLanGetEncryptionKey(nullptr, 20), 2u);
    EXPECT_EQ(fake.keyReads, reads);
}

} // namespace
