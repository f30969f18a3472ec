// Address-security and local-configuration-lock accessors against an in-test
// controller-access table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_ipfilter.h"
#include "syscore_test_table.h"

namespace {

struct FakeSecurity {
    QelOobSecurity oob{};
    QelCfgDisableGroup cfg{};
    bool failGet = false;
    bool failSet = false;
    int sets = 0;
    uint16_t lastMask = 0;
    QelOobSecurity sentOob{};
    QelCfgDisableGroup sentCfg{};
    std::string lastOp;
};
FakeSecurity *fake = nullptr;

QelIpmiStatus GetOob(QelIpmiInterface *, QelOobSecurity *r) {
    if (fake->failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *r = fake->oob;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetOob(QelIpmiInterface *, uint16_t m, const QelOobSecurity *r) {
    ++fake->sets;
    fake->lastMask = m;
    fake->sentOob = *r;
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetCfg(QelIpmiInterface *, QelCfgDisableGroup *r) {
    if (fake->failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *r = fake->cfg;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetCfg(const char *op, uint16_t m, const QelCfgDisableGroup *r) {
    ++fake->sets;
    fake->lastMask = m;
    fake->sentCfg = *r;
    fake->lastOp = op;
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus SetPost(QelIpmiInterface *, uint16_t m, const QelCfgDisableGroup *r) {
    return SetCfg("post", m, r);
}
QelIpmiStatus SetLocal(QelIpmiInterface *, uint16_t m, const QelCfgDisableGroup *r) {
    return SetCfg("local", m, r);
}

bool OobIsZero(const QelOobSecurity &r) {
    return r.IpRangeEnabled == 0 && r.IpRangeAddress[0] == 0 && r.IpRangeAddress[1] == 0 && r.IpRangeAddress[2] == 0 &&
           r.IpRangeAddress[3] == 0 && r.IpRangeMask[0] == 0 && r.IpRangeMask[1] == 0 && r.IpRangeMask[2] == 0 &&
           r.IpRangeMask[3] == 0 && r.IpBlockEnabled == 0 && r.IpBlockFailCount == 0 && r.IpBlockFailWindow == 0 &&
           r.IpBlockPenaltyTime == 0;
}

class SecurityTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        state_ = std::make_unique<FakeSecurity>();
        fake = state_.get();
        QelIpmiInterface &t = Table();
        t.getQelOobSecurity = GetOob;
        t.setQelOobSecurity = SetOob;
        t.QelGetQelPostConfigDisable = GetCfg;
        t.QelGetQelLocalConfigDisable = GetCfg;
        t.QelSetQelPostConfigDisable = SetPost;
        t.QelSetQelLocalConfigDisable = SetLocal;
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
    std::unique_ptr<FakeSecurity> state_;
};

// ---- flags -------------------------------------------------------------------

struct FlagCase {
    const char *name;
    SyscoreGetFn get;
    SyscoreSetFn set;
    uint16_t mask;
    uint8_t QelOobSecurity::*field;
};

TEST_F(SecurityTest, FlagsSendTheirByteAloneUnderTheirMask) {
    const FlagCase cases[] = {
        {"range filter", SecEnforcedClientIpEnabled, SecEnforcedClientIpEnable, 0x01, &QelOobSecurity::IpRangeEnabled},
        {"blocking", SecGetEnforcedIpBlockEnabled, SecSetEnforcedIpBlockEnable, 0x08, &QelOobSecurity::IpBlockEnabled},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.name);
        fake->sentOob = {};
        ASSERT_EQ(c.set("1"), 0u);
        EXPECT_EQ(fake->lastMask, c.mask);
        EXPECT_EQ(fake->sentOob.*c.field, 1);
        QelOobSecurity others = fake->sentOob;
        others.*c.field = 0;
        EXPECT_TRUE(OobIsZero(others)) << "only the flag is set";
        ASSERT_EQ(c.set("0"), 0u);
        EXPECT_EQ(fake->sentOob.*c.field, 0);
        fake->sets = 0;
        for (const char *bad : {"true", "01", "", "2", " 1"}) {
            EXPECT_EQ(c.set(bad), SYSCORE_BAD_ARGUMENT) << bad;
        }
        EXPECT_EQ(c.set(nullptr), SYSCORE_BAD_ARGUMENT);
        EXPECT_EQ(fake->sets, 0);

        Buffer b1(1), b2(2);
        EXPECT_EQ(c.get(b1.data(), 1), SYSCORE_BAD_ARGUMENT);
        fake->oob.*c.field = 1;
        ASSERT_EQ(c.get(b2.data(), 2), 0u);
        EXPECT_EQ(b2.text(), "1");
        fake->oob.*c.field = 2; // anything but 1 reads as off
        ASSERT_EQ(c.get(b2.data(), 2), 0u);
        EXPECT_EQ(b2.text(), "0");
        EXPECT_TRUE(b2.untouchedFrom(2));
    }
}

TEST_F(SecurityTest, LocalConfigurationLocksUseTheirOwnOperationAndByte) {
    ASSERT_EQ(LocalCfgDisable("1"), 0u);
    EXPECT_EQ(fake->lastOp, "local");
    EXPECT_EQ(fake->lastMask, 0x02);
    EXPECT_EQ(fake->sentCfg.bbb_conf_Disable, 0);
    EXPECT_EQ(fake->sentCfg.local_cfg_disable, 1);
    ASSERT_EQ(BbbCfgDisable("1"), 0u);
    EXPECT_EQ(fake->lastOp, "post");
    EXPECT_EQ(fake->lastMask, 0x01);
    EXPECT_EQ(fake->sentCfg.bbb_conf_Disable, 1);
    EXPECT_EQ(fake->sentCfg.local_cfg_disable, 0);

    fake->cfg = {0, 1};
    Buffer local(2), post(2);
    ASSERT_EQ(LocalCfgDisabled(local.data(), 2), 0u);
    ASSERT_EQ(BbbCfgDisabled(post.data(), 2), 0u);
    EXPECT_EQ(local.text(), "1");
    EXPECT_EQ(post.text(), "0");

    for (SyscoreSetFn set : {LocalCfgDisable, BbbCfgDisable}) {
        for (const char *bad : {"true", "01", ""}) {
            EXPECT_EQ(set(bad), SYSCORE_BAD_ARGUMENT) << bad;
        }
    }
    EXPECT_EQ(LocalCfgDisabled(local.data(), 1), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(BbbCfgDisabled(nullptr, 2), SYSCORE_BAD_ARGUMENT);
}

// ---- addresses ---------------------------------------------------------------

TEST_F(SecurityTest, AddressSettersSendFourBytesOrRefuse) {
    struct Case {
        SyscoreSetFn set;
        const char *value;
        SyscoreStatus expect;
        uint8_t bytes[4];
    };
    const Case cases[] = {
        {SecSetEnforcedClientIp, "10.0.0.1", 0, {10, 0, 0, 1}},
        {SecSetEnforcedClientIpMask, "255.255.255.0", 0, {255, 255, 255, 0}},
        {SecSetEnforcedClientIp, "10.0.0.256", SYSCORE_BAD_ARGUMENT, {}},
        {SecSetEnforcedClientIp, "10.0.0", SYSCORE_BAD_ARGUMENT, {}},
        {SecSetEnforcedClientIp, "10..0.1", SYSCORE_BAD_ARGUMENT, {}},
        {SecSetEnforcedClientIp, "a.b.c.d", SYSCORE_BAD_ARGUMENT, {}},
        {SecSetEnforcedClientIpMask, "", SYSCORE_BAD_ARGUMENT, {}},
        {SecSetEnforcedClientIpMask, "0000000000000000000000000001.0.0.0", SYSCORE_BAD_ARGUMENT, {}},
        {SecSetEnforcedClientIpMask, nullptr, SYSCORE_BAD_ARGUMENT, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(null)");
        fake->sets = 0;
        fake->sentOob = {};
        ASSERT_EQ(c.set(c.value), c.expect);
        if (c.expect != 0) {
            EXPECT_EQ(fake->sets, 0) << "a refused value changes nothing";
            continue;
        }
        const bool mask = c.set == SecSetEnforcedClientIpMask;
        EXPECT_EQ(fake->lastMask, mask ? 0x04 : 0x02);
        const uint8_t *sent = mask ? fake->sentOob.IpRangeMask : fake->sentOob.IpRangeAddress;
        EXPECT_EQ(std::memcmp(sent, c.bytes, 4), 0);
    }
}

TEST_F(SecurityTest, AddressGettersKeepTheirMinimumBuffers) {
    const uint8_t all[4] = {255, 255, 255, 255};
    std::memcpy(fake->oob.IpRangeMask, all, 4);
    const uint8_t addr[4] = {192, 168, 0, 1};
    std::memcpy(fake->oob.IpRangeAddress, addr, 4);
    Buffer b15(15), b16(16), b11(11), b12(12);
    EXPECT_EQ(SecGetEnforcedClientIpMask(b15.data(), 15), SYSCORE_BAD_ARGUMENT);
    ASSERT_EQ(SecGetEnforcedClientIpMask(b16.data(), 16), 0u);
    EXPECT_EQ(b16.text(), "255.255.255.255");
    EXPECT_EQ(SecGetEnforcedClientIp(b11.data(), 11), SYSCORE_BAD_ARGUMENT);
    ASSERT_EQ(SecGetEnforcedClientIp(b12.data(), 12), 0u);
    EXPECT_EQ(b12.text(), "192.168.0.1");
    // An address longer than the caller's buffer is refused, never cut.
    const uint8_t wide[4] = {192, 168, 100, 200};
    std::memcpy(fake->oob.IpRangeAddress, wide, 4);
    EXPECT_EQ(SecGetEnforcedClientIp(b12.data(), 12), SYSCORE_BUFFER_TOO_SMALL);
}

// ---- numbers -------------------------------------------------------------------

TEST_F(SecurityTest, NumberSettersStoreTheValueOrRefuseIt) {
    struct Case {
        SyscoreSetFn set;
        const char *value;
        SyscoreStatus expect;
        uint16_t mask;
        uint32_t stored;
    };
    const std::string longText(32, '1');
    const Case cases[] = {
        {SecSetEnforcedIpBlockFailcount, "5", 0, 0x10, 5},
        {SecSetEnforcedIpBlockFailcount, "0x10", 0, 0x10, 16},
        {SecSetEnforcedIpBlockFailcount, "255", 0, 0x10, 255},
        {SecSetEnforcedIpBlockFailcount, "300", SYSCORE_BAD_ARGUMENT, 0, 0}, // never cut to 44
        {SecSetEnforcedIpBlockFailcount, "-1", SYSCORE_BAD_ARGUMENT, 0, 0},
        {SecSetEnforcedIpBlockFailcount, "abc", SYSCORE_BAD_ARGUMENT, 0, 0},
        {SecSetEnforcedIpBlockFailWindow, "4294967295", 0, 0x20, 4294967295u},
        {SecSetEnforcedIpBlockFailWindow, "4294967296", SYSCORE_BAD_ARGUMENT, 0, 0},
        {SecSetEnforcedIpBlockPenaltyTime, "300", 0, 0x40, 300},
        {SecSetEnforcedIpBlockPenaltyTime, longText.c_str(), SYSCORE_BAD_ARGUMENT, 0, 0},
        {SecSetEnforcedIpBlockPenaltyTime, nullptr, SYSCORE_BAD_ARGUMENT, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(null)");
        fake->sets = 0;
        fake->sentOob = {};
        ASSERT_EQ(c.set(c.value), c.expect);
        if (c.expect != 0) {
            EXPECT_EQ(fake->sets, 0);
            continue;
        }
        EXPECT_EQ(fake->lastMask, c.mask);
        const uint32_t sent = c.mask == 0x10   ? fake->sentOob.IpBlockFailCount
                              : c.mask == 0x20 ? fake->sentOob.IpBlockFailWindow
                                               : fake->sentOob.IpBlockPenaltyTime;
        EXPECT_EQ(sent, c.stored);
    }
}

TEST_F(SecurityTest, NumberGettersPrintDecimal) {
    fake->oob.IpBlockFailCount = 7;
    fake->oob.IpBlockFailWindow = 60;
    fake->oob.IpBlockPenaltyTime = 4000000000u;
    Buffer b(16), one(1);
    ASSERT_EQ(SecGetEnforcedIpBlockFailcount(b.data(), 16), 0u);
    EXPECT_EQ(b.text(), "7");
    ASSERT_EQ(SecGetEnforcedIpBlockFailWindow(b.data(), 16), 0u);
    EXPECT_EQ(b.text(), "60");
    ASSERT_EQ(SecGetEnforcedIpBlockPenaltyTime(b.data(), 16), 0u);
    EXPECT_EQ(b.text(), "4000000000");
    EXPECT_EQ(SecGetEnforcedIpBlockFailcount(one.data(), 1), SYSCORE_BAD_ARGUMENT);
    Buffer small(2);
    EXPECT_EQ(SecGetEnforcedIpBlockFailWindow(small.data(), 2), SYSCORE_BUFFER_TOO_SMALL);
    EXPECT_TRUE(small.untouchedFrom(0));
}

TEST_F(SecurityTest, ControllerFailuresGiveEleven) {
    Buffer b(16);
    fake->failGet = true;
    EXPECT_EQ(SecGetEnforcedClientIp(b.data(), 16), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(SecGetEnforcedIpBlockPenaltyTime(b.data(), 16), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(LocalCfgDisabled(b.data(), 16), SYSCORE_CONTROLLER_FAILED);
    fake->failSet = true;
    EXPECT_EQ(SecSetEnforcedClientIpMask("255.0.0.0"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(SecSetEnforcedIpBlockFailcount("3"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(BbbCfgDisable("0"), SYSCORE_CONTROLLER_FAILED);
}

} // namespace
