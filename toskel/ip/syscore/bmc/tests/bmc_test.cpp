// BMC and watchdog accessors against an in-test table: version texts,
// session counts, the LAN switch, countdowns and recovery actions, buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_bmc.h"
#include "syscore_test_table.h"

namespace {

struct FakeBmc {
    BmcDeviceInfo info{};
    WatchdogTimerInfo watchdog{};
    uint32_t sessions = 0;
    uint32_t lanState = 0;
    bool fail = false;
    int lanWrites = 0;
};
FakeBmc *fake = nullptr;

QelIpmiStatus Result() {
    return fake->fail ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

class BmcTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = &state_;
        QelIpmiInterface &t = Table();
        t.getBmcInfo = [](QelIpmiInterface *, BmcDeviceInfo *i) {
            *i = fake->info;
            return Result();
        };
        t.getWatchdogTimer = [](QelIpmiInterface *, WatchdogTimerInfo *w) {
            *w = fake->watchdog;
            return Result();
        };
        t.getMaxActiveSessions = [](QelIpmiInterface *, uint32_t *n) {
            *n = fake->sessions;
            return Result();
        };
        t.getNumbActiveSessions = t.getMaxActiveSessions;
        t.getLanChanState = [](QelIpmiInterface *, uint32_t *s) {
            *s = fake->lanState;
            return Result();
        };
        t.setLanChanState = [](QelIpmiInterface *, uint32_t s) {
            fake->lanState = s;
            ++fake->lanWrites;
            return Result();
        };
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
    FakeBmc state_;
};

TEST_F(BmcTest, VersionTexts) {
    struct Case {
        uint8_t rev1, rev2, ipmi;
        const char *firmware, *ipmiText;
    };
    const Case cases[] = {
        {0x01, 0x40, 0x02, "01.40", "2.0"},
        {0x81, 0x05, 0x51, "01.05", "1.5"},
        {0x00, 0x00, 0x00, "0.0", "0.0"},
        {0x7F, 0xAB, 0x20, "715.1011", "0.2"},
    };
    for (const Case &c : cases) {
        state_.info.firmwareRev1 = c.rev1;
        state_.info.firmwareRev2 = c.rev2;
        state_.info.ipmiVersion = c.ipmi;
        Buffer buf(16);
        ASSERT_EQ(BmcGetFirmwareVersion(buf.data(), 16), 0u);
        EXPECT_EQ(buf.text(), c.firmware);
        ASSERT_EQ(BmcGetIpmiVersion(buf.data(), 16), 0u);
        EXPECT_EQ(buf.text(), c.ipmiText);
    }
    // a version that does not fit the caller's length: 10, nothing written past it
    Buffer buf(6);
    EXPECT_EQ(BmcGetFirmwareVersion(buf.data(), 6), 10u);
    EXPECT_TRUE(buf.untouchedFrom(0));
    EXPECT_EQ(BmcGetFirmwareVersion(buf.data(), 4), 2u);
    EXPECT_EQ(BmcGetIpmiVersion(buf.data(), 3), 2u);
    Buffer name(32);
    ASSERT_EQ(BmcGetName(name.data(), 32), 0u);
    EXPECT_EQ(name.text(), "Baseboard Management Controller");
    EXPECT_EQ(BmcGetName(name.data(), 31), 2u);
    state_.fail = true;
    EXPECT_EQ(BmcGetFirmwareVersion(buf.data(), 16), 11u);
}

TEST_F(BmcTest, SessionsAndLan) {
    state_.sessions = 4;
    Buffer buf(16);
    ASSERT_EQ(BmcGetMaxActiveSessions(buf.data(), 2), 0u);
    EXPECT_EQ(buf.text(), "4");
    state_.sessions = 12;
    EXPECT_EQ(BmcGetNumActiveSessions(buf.data(), 2), 10u) << "two digits do not fit in 2 bytes";
    EXPECT_EQ(BmcGetNumActiveSessions(buf.data(), 1), 2u);

    state_.lanState = 1;
    ASSERT_EQ(BmcIsLanEnabled(buf.data(), 2), 0u);
    EXPECT_EQ(buf.text(), "1");
    state_.lanState = 2;
    ASSERT_EQ(BmcIsLanEnabled(buf.data(), 2), 0u);
    EXPECT_EQ(buf.text(), "0");
    EXPECT_EQ(BmcEnableLan("1"), 0u);
    EXPECT_EQ(state_.lanState, 1u);
    EXPECT_EQ(BmcEnableLan("0"), 0u);
    EXPECT_EQ(state_.lanState, 0u);
    for (const char *bad : {"1 ", "true", "", "2"}) {
        EXPECT_EQ(BmcEnableLan(bad), 2u) << bad;
    }
    EXPECT_EQ(state_.lanWrites, 2);
}

TEST_F(BmcTest, WatchdogCountdownsAndActions) {
    state_.watchdog.initialCountdown[0] = 150;
    state_.watchdog.presentCountdown[0] = 159;
    Buffer buf(80);
    ASSERT_EQ(WatchdogGetInitialCountdown(buf.data(), 65), 0u);
    EXPECT_EQ(buf.text(), "15");
    ASSERT_EQ(WatchdogGetPresentCountdown(buf.data(), 65), 0u);
    EXPECT_EQ(buf.text(), "15");
    state_.watchdog.presentCountdown[0] = 9;
    ASSERT_EQ(WatchdogGetPresentCountdown(buf.data(), 65), 0u);
    EXPECT_EQ(buf.text(), "0");
    state_.watchdog.initialCountdown[0] = 0x10;
    state_.watchdog.initialCountdown[1] = 0x27; // 10000 units, little-endian
    ASSERT_EQ(WatchdogGetInitialCountdown(buf.data(), 65), 0u);
    EXPECT_EQ(buf.text(), "1000");

    const char *actions[] = {"None", "Reboot", "Power Off", "Power Cycle"};
    for (uint8_t a = 0; a < 4; ++a) {
        state_.watchdog.timerActions = a;
        ASSERT_EQ(WatchdogGetRecoveryAction(buf.data(), 65), 0u);
        EXPECT_EQ(buf.text(), actions[a]);
    }
    Buffer untouched(80);
    state_.watchdog.timerActions = 0x12;
    EXPECT_EQ(WatchdogGetRecoveryAction(untouched.data(), 65), 0u);
    EXPECT_TRUE(untouched.untouchedFrom(0));

    for (SyscoreGetFn get : {WatchdogGetRecoveryAction, WatchdogGetInitialCountdown, WatchdogGetPresentCountdown}) {
        EXPECT_EQ(get(buf.data(), 64), 2u);
        EXPECT_EQ(get(nullptr, 65), 2u);
    }
    state_.fail = true;
    EXPECT_EQ(WatchdogGetPresentCountdown(buf.data(), 65), 11u);
}

TEST(SensorStubs, DeliverNoSensor) {
    uint16_t count = 7;
    EXPECT_EQ(SensorGetNumSensors(&count), 2u);
    EXPECT_EQ(count, 0u);
    SensorInfo info;
    for (uint16_t index : {0, 256}) {
        std::memset(&info, 0xAB, sizeof(info));
        EXPECT_EQ(SensorGetInfo(index, &info), 2u);
        EXPECT_EQ(info.status, 0xAB) << index;
    }
    EXPECT_EQ(SensorGetInfo(1, &info), 2u);
    EXPECT_EQ(info.status, 0);
}

} // namespace
