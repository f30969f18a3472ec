// The power operations' request envelope over the scriptable host library:
// the request records, the gate, and the edges the emulated controller
// cannot show (answers with other bits set, exact copies).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_hapi.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PowerOps : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};
    std::vector<RawIpmiCommand> requests;
    uint8_t cc = 0;
    Bytes data; // response data after the completion code

    void SetUp() override {
        FakeHapiReset(&hapi);
        priv.pHapi = &hapi;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        table.getQelStatus = getQelStatus;
        QelPowerFillSlots(&table);
        OSSetSleepHook([](unsigned) {});
        g_fake.command = [this](RawIpmiCommand *req, RawIpmiCommand *rsp) {
            requests.push_back(*req);
            rsp->Parameters.IRREx.ReqRspBuffer[2] = cc;
            std::memcpy(&rsp->Parameters.IRREx.ReqRspBuffer[3], data.data(), data.size());
            return uint16_t(1);
        };
    }
    void TearDown() override { OSSetSleepHook(nullptr); }
    Bytes Sent(size_t i) const {
        const RawIpmiCommand &r = requests.at(i);
        return Bytes(r.Parameters.IRREx.ReqRspBuffer, r.Parameters.IRREx.ReqRspBuffer + r.RequestLength);
    }
};

TEST_F(PowerOps, RequestRecords) {
    data = Bytes(26, 0);
    uint16_t watts = 0;
    uint32_t seconds = 0;
    uint8_t byte = 0;
    const uint16_t cap = 400;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGetInstHeadroom, &watts), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGetLastWeekMaxTime, &seconds), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGetLastDayAvg, &watts), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerSupplyStatus, uint8_t{9}, &byte), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerPeakAmp, &watts), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupConsumption, &watts), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelPowerGroupCapWatts, &cap), 0u);
    byte = 1;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setPowerPeakPowerClear, &byte), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::enableQelPowerGroupCap, &byte), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupStatus, &byte), 0u);
    const struct {
        Bytes bytes;
        uint32_t responseLength;
    } expected[] = {
        {{0xC0, 0xBB}, 8},
        {{0x18, 0x59, 0x00, 0xEC, 0x00, 0x00}, 28},
        {{0x18, 0x59, 0x00, 0xEB, 0x00, 0x00}, 16},
        {{0xC0, 0xB0, 0x0A, 0x09}, 28}, // the instance goes as given
        {{0xC0, 0x9C, 0x0A, 0x01}, 29},
        {{0xC0, 0xB3, 0x0A, 0x00}, 11},
        {{0x18, 0x58, 0xEA, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
        {{0xC0, 0x9D, 0x0A, 0x01, 0x02}, 4},
        {{0xC0, 0xBA, 0x00, 0x01}, 4},
        {{0x00, 0x01}, 8},
    };
    ASSERT_EQ(requests.size(), std::size(expected));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(Sent(i), expected[i].bytes) << i;
        EXPECT_EQ(requests[i].ResponseLength, expected[i].responseLength) << i;
        EXPECT_EQ(requests[i].RequestType, 11u);
        EXPECT_EQ(requests[i].RsSlaveAddr, 0x20);
        EXPECT_EQ(requests[i].Channel, 0);
    }
}

TEST_F(PowerOps, SwitchAndPowerStateKeepOnlyBitZero) {
    data = {0xFF};
    uint8_t value = 7;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupEnabled, &value), 0u);
    EXPECT_EQ(value, 1);
    data = {0xFE};
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupStatus, &value), 0u);
    EXPECT_EQ(value, 0);
    cc = 0xC1;
    value = 7;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupStatus, &value), 1u);
    EXPECT_EQ(value, 7) << "a failed single request leaves the value";
    uint16_t watts = 9;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupMax, &watts), 1u);
    EXPECT_EQ(watts, 9);
}

TEST_F(PowerOps, CapFieldsAndVersionCopy) {
    data = {0x11, 0x2C, 0x01, 0x00, 0xEE, 0x02, 0xFA, 0x00, 0, 0, 0, 0, 0};
    uint16_t cap = 0, max = 0, min = 0;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupCapWatts, &cap), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupMax, &max), 0u);
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGroupMin, &min), 0u);
    EXPECT_EQ(cap, 300);
    EXPECT_EQ(max, 750);
    EXPECT_EQ(min, 250);
    EXPECT_EQ(requests.size(), 3u) << "each field asks again";

    data = Bytes(25, 0);
    std::memcpy(&data[10], "AB\0\0\0\0\0\0", 8);
    uint8_t version[10];
    std::memset(version, 'x', sizeof(version));
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerSupplyFwVer, uint8_t{1}, version), 0u);
    EXPECT_EQ(std::memcmp(version, "AB\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(version[8], 'x') << "exactly eight bytes";
}

TEST_F(PowerOps, NothingSentWhenThereIsNothingToDo) {
    const uint16_t zero = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelPowerGroupCapWatts, &zero), 0u);
    for (uint8_t flag : {0, 2}) {
        EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelPowerCumulPowerClear, &flag), 0u);
    }
    uint16_t value = 5;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getQelPciePowerAllocation, &value), 0u);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::setQelPciePowerAllocation, &value), 0u);
    EXPECT_TRUE(requests.empty());
    // A null table, or a failing detection: nothing sent, the value as it was.
    EXPECT_EQ(getQelPowerGetPeakHeadroom(nullptr, &value), 4u);
    QelIpmiForgetDetection(&priv);
    g_fake.sensorStatuses = {0x10C1};
    value = 5;
    EXPECT_NE(QelIpmiCall(&table, &QelIpmiInterface::getQelPowerGetPeakHeadroom, &value), 0u);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(requests.empty());
}

} // namespace
