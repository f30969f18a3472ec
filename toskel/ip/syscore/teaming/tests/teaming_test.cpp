// NIC teaming accessors against an in-test controller-access table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_teaming.h"
#include "syscore_test_table.h"

namespace {

struct FakeTeaming {
    QelNicTeamingGroup stored{};
    bool failGet = false;
    bool failSet = false;
    int sets = 0;
    uint16_t mask = 0;
    QelNicTeamingGroup sent{};
} fake;

class TeamingSettingsTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = FakeTeaming{};
        Table().getQelNicTeamingGroup = [](QelIpmiInterface *, QelNicTeamingGroup *rec) {
            if (fake.failGet) {
                return QelIpmiStatus{QELIPMI_CMD_FAILED};
            }
            *rec = fake.stored;
            return QelIpmiStatus{QELIPMI_SUCCESS};
        };
        Table().setQelNicTeamingGroup = [](QelIpmiInterface *, uint16_t mask, const QelNicTeamingGroup *rec) {
            ++fake.sets;
            fake.mask = mask;
            fake.sent = *rec;
            return QelIpmiStatus{fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS};
        };
    }
};

TEST_F(TeamingSettingsTest, SettersCheckTheirRangeAndSendOneField) {
    struct Case {
        SyscoreSetFn setter;
        const char *value;
        SyscoreStatus want;
        uint16_t mask; // 0: nothing may be sent
        uint32_t stored;
        std::function<uint32_t()> field;
    };
    auto mode = [] { return uint32_t{fake.sent.TeamingMode}; };
    auto poll = [] { return uint32_t{fake.sent.TeamingPollMode}; };
    auto arp = [] { return fake.sent.TeamingArpInterval; };
    auto lacp = [] { return uint32_t{fake.sent.TeamingLacpRate}; };
    auto down = [] { return fake.sent.TeamingDownDelay; };
    auto up = [] { return fake.sent.TeamingUpDelay; };
    auto mii = [] { return fake.sent.TeamingMiiMon; };
    auto primary = [] { return uint32_t{fake.sent.TeamingPrimary}; };
    const Case cases[] = {
        {NicSetTeamingMode, "7", 2, 0, 0, mode},
        {NicSetTeamingMode, "6", 0, 0x01, 6, mode},
        // 263 would be 7 and 256 would be 0 in its low 8 bits: both refused.
        {NicSetTeamingMode, "256", 2, 0, 0, mode},
        {NicSetTeamingMode, "263", 2, 0, 0, mode},
        {NicSetTeamingMode, "abc", 2, 0, 0, mode},
        {NicSetTeamingMode, nullptr, 2, 0, 0, mode},
        {NicSetTeamingPollMode, "2", 2, 0, 0, poll},
        {NicSetTeamingPollMode, "1", 0, 0x02, 1, poll},
        {NicSetTeamingArpInterval, "500", 0, 0x04, 500, arp},
        {NicSetTeamingArpInterval, "0x1F4", 0, 0x04, 500, arp},
        {NicSetTeamingArpInterval, "-5", 2, 0, 0, arp},
        {NicSetTeamingLacpRate, "1", 0, 0x10, 1, lacp},
        {NicSetTeamingLacpRate, "256", 2, 0, 0, lacp},
        {NicSetTeamingDownDelay, "65535", 0, 0x20, 65535, down},
        {NicSetTeamingUpDelay, "200", 0, 0x40, 200, up},
        {NicSetTeamingMiiMon, "4294967295", 0, 0x80, 4294967295u, mii},
        {NicSetTeamingMiiMon, "4294967296", 2, 0, 0, mii},
        {NicSetTeamingPrimary, "2", 0, 0x100, 2, primary},
        {NicSetTeamingPrimary, "300", 2, 0, 0, primary},
    };
    for (const Case &c : cases) {
        fake = FakeTeaming{};
        const std::string label = c.value != nullptr ? c.value : "(null)";
        EXPECT_EQ(c.setter(c.value), c.want) << label;
        EXPECT_EQ(fake.sets, c.mask != 0 ? 1 : 0) << label;
        if (c.mask != 0) {
            EXPECT_EQ(fake.mask, c.mask) << label;
            EXPECT_EQ(c.field(), c.stored) << label;
        }
    }
}

TEST_F(TeamingSettingsTest, ArpTargetTextUpTo255Characters) {
    const std::string text255(255, 'a');
    EXPECT_EQ(NicSetTeamingArpIpTarget(text255.c_str()), 0u);
    EXPECT_EQ(fake.mask, 0x08);
    EXPECT_EQ(fake.sent.TeamingArpTarget.length, 255);
    EXPECT_EQ(std::string(fake.sent.TeamingArpTarget.text, 255), text255);
    EXPECT_EQ(fake.sent.TeamingMode, 0);

    fake.sets = 0;
    EXPECT_EQ(NicSetTeamingArpIpTarget(std::string(256, 'a').c_str()), 2u);
    EXPECT_EQ(NicSetTeamingArpIpTarget(nullptr), 2u);
    EXPECT_EQ(fake.sets, 0);

    // The getter needs 256 bytes, zero-fills them and copies the text.
    fake.stored.TeamingArpTarget.length = 17;
    std::memcpy(fake.stored.TeamingArpTarget.text, "10.0.0.1,10.0.0.2", 17);
    Buffer b(256);
    EXPECT_EQ(NicGetTeamingArpIpTarget(b.data(), 255), 2u);
    EXPECT_TRUE(b.untouchedFrom(0));
    EXPECT_EQ(NicGetTeamingArpIpTarget(b.data(), 256), 0u);
    EXPECT_EQ(b.text(), "10.0.0.1,10.0.0.2");
    EXPECT_EQ(b.bytes.substr(17, 256 - 17), std::string(256 - 17, '\0'));

    // A full-length stored text stays terminated.
    fake.stored.TeamingArpTarget.length = 255;
    std::memset(fake.stored.TeamingArpTarget.text, 'b', 256);
    EXPECT_EQ(NicGetTeamingArpIpTarget(b.data(), 256), 0u);
    EXPECT_EQ(b.text(), std::string(255, 'b'));
}

TEST_F(TeamingSettingsTest, GettersFormatAndRefuseUnknownModes) {
    fake.stored.TeamingMode = 4;
    fake.stored.TeamingPollMode = 1;
    fake.stored.TeamingMiiMon = 500;
    fake.stored.TeamingLacpRate = 1;
    fake.stored.TeamingPrimary = 2;
    fake.stored.TeamingUpDelay = 4000000000u;
    Buffer b(16);
    EXPECT_EQ(NicGetTeamingMode(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "4");
    EXPECT_EQ(NicGetTeamingPollMode(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(NicGetTeamingLacpRate(b.data(), 2), 2u);
    EXPECT_EQ(NicGetTeamingLacpRate(b.data(), 3), 0u);
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(NicGetTeamingPrimary(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "2");
    EXPECT_EQ(NicGetTeamingMiiMon(b.data(), 8), 2u);
    EXPECT_EQ(NicGetTeamingMiiMon(b.data(), 9), 0u);
    EXPECT_EQ(b.text(), "500");

    Buffer fresh(16);
    EXPECT_EQ(NicGetTeamingUpDelay(fresh.data(), 9), 10u); // ten digits
    EXPECT_EQ(NicGetTeamingUpDelay(fresh.data(), 11), 0u);
    EXPECT_EQ(fresh.text(), "4000000000");

    fake.stored.TeamingMode = 9;
    fake.stored.TeamingPollMode = 2;
    Buffer untouched(16);
    EXPECT_EQ(NicGetTeamingMode(untouched.data(), 16), 15u);
    EXPECT_EQ(NicGetTeamingPollMode(untouched.data(), 16), 15u);
    EXPECT_TRUE(untouched.untouchedFrom(0));
}

TEST_F(TeamingSettingsTest, ControllerFailures) {
    fake.failGet = true;
    char buffer[256] = {};
    EXPECT_EQ(NicGetTeamingMode(buffer, sizeof(buffer)), 11u);
    EXPECT_EQ(NicGetTeamingArpIpTarget(buffer, sizeof(buffer)), 11u);
    EXPECT_EQ(NicGetTeamingMode(nullptr, 2), 2u);
    fake.failSet = true;
    EXPECT_EQ(NicSetTeamingDownDelay("10"), 11u);
    EXPECT_EQ(NicSetTeamingArpIpTarget("10.0.0.1"), 11u);
}

} // namespace
