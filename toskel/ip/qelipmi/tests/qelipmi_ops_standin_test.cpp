// Typed IPMI operations and raw OEM helpers end to end: through the start-up,
// the table and the stand-in host library to the emulated controller, each
// test with a fresh controller state of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ostime_hook.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "qeltest/emulator.h"
#include "qeltest/standin.h"

namespace {

using Bytes = std::vector<uint8_t>;

void NoSleep(unsigned) {}

class StandIn : public ::testing::Test {
protected:
    qeltest::EmulatedController emu_{"qelipmi-ops"};
    QelIpmiInterface table{};
    bool up_ = false;

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
        emu_.Export();
        OSSetSleepHook(NoSleep);
        qeltest::StandInHold hold; // the layer loads the stand-in by name: this one, by its full path
        ASSERT_EQ(hold.Error(), "");
        const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
        ASSERT_EQ(QelIpmiInit(&table, settings), 0u);
        up_ = true;
    }
    void TearDown() override {
        if (up_) {
            EXPECT_EQ(QelIpmiUninit(&table), 0u);
        }
        OSSetSleepHook(nullptr);
    }
};

TEST_F(StandIn, StartUpFillsTheSlots) {
    const void *slots[] = {
        reinterpret_cast<const void *>(table.getSysInfo),
        reinterpret_cast<const void *>(table.getBmcInfo),
        reinterpret_cast<const void *>(table.getWatchdogTimer),
        reinterpret_cast<const void *>(table.getChassisStatus),
        reinterpret_cast<const void *>(table.executeChassisCtrl),
        reinterpret_cast<const void *>(table.setLanChanState),
        reinterpret_cast<const void *>(table.getPefTblEntry),
        reinterpret_cast<const void *>(table.getPetAlertDest),
        reinterpret_cast<const void *>(table.getNicIpAddr),
        reinterpret_cast<const void *>(table.getChanSecurityKey),
        reinterpret_cast<const void *>(table.getLOMStatus),
        reinterpret_cast<const void *>(table.getNicSelection),
        reinterpret_cast<const void *>(table.getQelSensorRedundancyStatus),
    };
    for (const void *slot : slots) {
        EXPECT_NE(slot, nullptr);
    }
}

TEST_F(StandIn, LanSettingsRoundTrip) {
    const uint8_t ip[4] = {10, 1, 2, 3};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setNicIpAddr, ip), 0u);
    uint8_t back[4] = {};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNicIpAddr, back), 0u);
    EXPECT_EQ(Bytes(back, back + 4), Bytes(ip, ip + 4));

    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setNicVlanID, uint16_t{100}), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setNicVlanState, 1u), 0u);
    uint16_t id = 0;
    uint32_t vlanOn = 0;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNicVlanID, &id), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNicVlanState, &vlanOn), 0u);
    EXPECT_EQ(id, 100);
    EXPECT_EQ(vlanOn, 1u);

    for (uint32_t want : {1u, 0u}) {
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setNicUseDhcpState, want), 0u);
        uint32_t dhcp = 7;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNicUseDhcpState, &dhcp), 0u);
        EXPECT_EQ(dhcp, want);
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setLanChanState, want), 0u);
        uint32_t on = 7;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getLanChanState, &on), 0u);
        EXPECT_EQ(on, want);
    }
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setLanChanPrivLimit, 3u), 0u);
    uint32_t limit = 0;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getLanChanPrivLimit, &limit), 0u);
    EXPECT_EQ(limit, 3u);

    const uint8_t key[20] = {'k', 'e', 'y', '-', '0', '1'};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setChanSecurityKey, 1u, key), 0u);
    uint8_t keyBack[20] = {};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getChanSecurityKey, 1u, keyBack), 0u);
    EXPECT_EQ(Bytes(keyBack, keyBack + 20), Bytes(key, key + 20));
}

TEST_F(StandIn, AlertingRoundTrip) {
    for (int32_t want : {0, 1}) {
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setPetState, want), 0u);
        int32_t pet = 7;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getPetState, &pet), 0u);
        EXPECT_EQ(pet, want);
    }
    const uint8_t dest[4] = {192, 168, 10, 20};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setPetAlertDest, uint8_t{3}, dest), 0u);
    uint8_t back[4] = {};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getPetAlertDest, uint8_t{3}, back), 0u);
    EXPECT_EQ(Bytes(back, back + 4), Bytes(dest, dest + 4));

    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setLanPetCommunityName, "traps"), 0u);
    char community[19];
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getLanPetCommunityName, community), 0u);
    EXPECT_STREQ(community, "traps");

    for (int32_t want : {1, 0}) {
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setPefTblEntryState, uint8_t{2}, want), 0u);
        int32_t state = 7;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getPefTblEntryState, uint8_t{2}, &state), 0u);
        EXPECT_EQ(state, want);
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setPefAlertPolicyTblEntryState, uint8_t{1}, want), 0u);
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getPefAlertPolicyTblEntryState, uint8_t{1}, &state), 0u);
        EXPECT_EQ(state, want);
    }
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::initiatePetAlertImmed, uint8_t{1}, uint8_t{0}), 0u);
}

TEST_F(StandIn, SystemAndChassis) {
    SysInfoRecord info{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getSysInfo, &info), 0u);
    // the emulated controller's factory FRU product area and parameters
    EXPECT_STREQ(info.manufacturer, "Emulated Systems");
    EXPECT_EQ(std::string(info.quorvel, 7), "QRV1234");
    EXPECT_EQ(info.systemRevision, 0x01);

    uint32_t encoding = 9;
    char text[256];
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getBiosVersion, &encoding, text), 0u);
    EXPECT_EQ(encoding, 0u);

    BmcDeviceInfo dev{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getBmcInfo, &dev), 0u);
    WatchdogTimerInfo wd{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getWatchdogTimer, &wd), 0u);

    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::executeChassisCtrl, QEL_CHASSIS_POWER_DOWN), 0u);
    ChassisStatusInfo cs{};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getChassisStatus, &cs), 0u);
    EXPECT_EQ(cs.powerState & 1, 0);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::executeChassisCtrl, QEL_CHASSIS_POWER_UP), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getChassisStatus, &cs), 0u);
    EXPECT_EQ(cs.powerState & 1, 1);
}

TEST_F(StandIn, RawHelpers) {
    const uint8_t flags[5] = {0x80, 0x08, 0x00, 0x00, 0x00};
    ASSERT_EQ(setBootFlags(&table, flags), 0u);
    ASSERT_EQ(setBootFlagsClearOverride(&table, 8), 0u);
    uint8_t back[5] = {};
    ASSERT_EQ(getBootFlags(&table, back), 0u);
    EXPECT_EQ(Bytes(back, back + 5), Bytes(flags, flags + 5));

    uint8_t length = 0;
    uint8_t list[QEL_MAC_LIST_SIZE] = {};
    ASSERT_EQ(getMacAddress(&table, &length, list), 0u);
    EXPECT_EQ(length % 8, 0) << "whole 8-byte entries";

    uint8_t mac[6];
    EXPECT_EQ(getChassisAssignedMACAddress(&table, mac), 0u);
    uint8_t selection = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNicSelection, &selection), 0u);
    uint8_t port = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getLOMStatus, &port), 0u);
    uint8_t redundancy = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelSensorRedundancyStatus, 1u, &redundancy), 0u);
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelSensorRedundancyCap, 1u, &redundancy), 0u);
}

} // namespace
