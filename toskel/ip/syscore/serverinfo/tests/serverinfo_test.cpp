// Boot-device and sensor-redundancy accessors against an in-test table and
// an in-test host library command: the boot-flag bytes written, the texts
// read back, the redundancy names and buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "qzhipm.h"
#include "syscore_serverinfo.h"
#include "syscore_test_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FakeServer {
    Bytes flags = Bytes(5, 0);      // boot flags the controller holds
    std::vector<Bytes> writes;      // boot-flag writes (parameter 5 data)
    std::vector<uint8_t> overrides; // parameter 3 writes
    int sdResets = 0;
    std::string bootLabel; // the SD card's boot partition ("" none)
    std::vector<std::string> labels = {"VMED01"};
    uint8_t policy = 1, capabilities = 0x06, status = 0x01;
    std::vector<uint8_t> policyWrites;
    bool failSlots = false;
};
FakeServer *fake = nullptr;

// Boot options (NetFn 0x00, 0x08/0x09) and the SD card's boot-device reset (0x30 0xA4 0x14).
uint16_t Command(RawIpmiCommand *req, RawIpmiCommand *rsp) {
    // the request may share its record with the answer
    const Bytes request(req->Parameters.IRREx.ReqRspBuffer, req->Parameters.IRREx.ReqRspBuffer + 16);
    const uint8_t *q = request.data();
    uint8_t *a = rsp->Parameters.IRREx.ReqRspBuffer;
    a[2] = 0;
    rsp->ResponseLength = 3;
    if (q[0] == 0x00 && q[1] == 0x08 && q[2] == 0x05) {
        fake->flags.assign(q + 3, q + 8);
        fake->writes.push_back(fake->flags);
    } else if (q[0] == 0x00 && q[1] == 0x08 && q[2] == 0x03) {
        fake->overrides.push_back(q[3]);
    } else if (q[0] == 0x00 && q[1] == 0x09) {
        a[3] = 0x01;
        a[4] = 0x05;
        std::memcpy(a + 5, fake->flags.data(), 5);
        rsp->ResponseLength = 10;
    } else if (q[0] == 0xC0 && q[1] == 0xA4 && q[2] == 0x14) {
        ++fake->sdResets;
        fake->bootLabel.clear();
        a[3] = 0;
        rsp->ResponseLength = 4;
    }
    rsp->Status = 0;
    rsp->IoctlStatus = 0;
    return 1;
}

QelIpmiStatus Detect(QelIpmiInterface *, uint32_t *flags) {
    *flags |= QEL_FLAG_PRESENT | QEL_FLAG_IPMI_READY | QEL_FLAG_READY;
    return QELIPMI_SUCCESS;
}

class ServerInfoTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = &state_;
        QelIpmiInterface &t = Table();
        hapi_.QZHIPMCommand = Command;
        priv_.pHapi = &hapi_;
        t.pPrivateData = &priv_;
        t.getQelStatus = Detect;
        t.getQelMirrinSDBootPartition = [](QelIpmiInterface *, uint32_t *value, uint8_t *label,
                                           uint32_t *st) -> QelIpmiStatus {
            *st = fake->bootLabel.empty() ? 0x80000 : 0;
            if (*st == 0) {
                *value = 0;
                std::memcpy(label, fake->bootLabel.data(), fake->bootLabel.size());
            }
            return fake->failSlots ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
        };
        t.setQelMirrinSDBootPartition = [](QelIpmiInterface *, const uint32_t *, const uint8_t *label,
                                           uint32_t *st) -> QelIpmiStatus {
            const std::string l(reinterpret_cast<const char *>(label),
                                strnlen(reinterpret_cast<const char *>(label), 6));
            const bool held = std::find(fake->labels.begin(), fake->labels.end(), l) != fake->labels.end();
            *st = held ? 0 : 0x80000;
            if (held) {
                fake->bootLabel = l;
            }
            return QELIPMI_SUCCESS;
        };
        t.getQelSensorRedundancyPolicy = [](QelIpmiInterface *, uint32_t, uint8_t *v) -> QelIpmiStatus {
            *v = fake->policy;
            return fake->failSlots ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
        };
        t.setQelSensorRedundancyPolicy = [](QelIpmiInterface *, uint32_t, uint8_t v) -> QelIpmiStatus {
            fake->policyWrites.push_back(v);
            return QELIPMI_SUCCESS;
        };
        t.getQelSensorRedundancyCap = [](QelIpmiInterface *, uint32_t, uint8_t *v) -> QelIpmiStatus {
            *v = fake->capabilities;
            return QELIPMI_SUCCESS;
        };
        t.getQelSensorRedundancyStatus = [](QelIpmiInterface *, uint32_t, uint8_t *v) -> QelIpmiStatus {
            *v = fake->status;
            return QELIPMI_SUCCESS;
        };
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
    std::string BootDevice() {
        Buffer buf(16);
        EXPECT_EQ(ServerInfoGetBootDevice(buf.data(), 12), 0u);
        return buf.text();
    }
    FakeServer state_;
    HapiFunctionTable hapi_{};
    QelIpmiPrivateData priv_{};
};

TEST_F(ServerInfoTest, BootDeviceEncoding) {
    struct Case {
        const char *value;
        uint8_t byte1, byte4, override;
        const char *shown;
    };
    const Case cases[] = {
        {"pxe", 0x04, 0x00, 8, "PXE"},     {"No-Override", 0x00, 0x00, 0, "No-Override"},
        {"16", 0x7C, 0x1F, 8, "SD"},       {"sd", 0x7C, 0x1F, 8, "SD"},
        {"0x10", 0x7C, 0x1F, 8, "SD"},     {"7", 0x1C, 0x00, 8, "vFDD"},
        {"3", 0x0C, 0x00, 8, "UNKNOWN"},   {"15", 0x3C, 0x00, 8, "FDD"},
        {"0x0b", 0x2C, 0x00, 8, "MIRRIN"}, {"VCD-DVD", 0x20, 0x00, 8, "vCD-DVD"},
    };
    for (const Case &c : cases) {
        state_.flags = Bytes(5, 0);
        state_.writes.clear();
        state_.overrides.clear();
        state_.sdResets = 0;
        ASSERT_EQ(ServerInfoSetBootDevice(c.value), 0u) << c.value;
        ASSERT_EQ(state_.writes.size(), 1u) << c.value;
        EXPECT_EQ(state_.writes[0], Bytes({0x00, c.byte1, 0x00, 0x00, c.byte4})) << c.value;
        EXPECT_EQ(state_.overrides, std::vector<uint8_t>({c.override})) << c.value;
        EXPECT_EQ(state_.sdResets, 1) << c.value;
        EXPECT_EQ(BootDevice(), c.shown) << c.value;
    }
}

TEST_F(ServerInfoTest, BootDeviceRefusalsAndPartitions) {
    // numbers that would reach bits 6-7 of byte 1, and texts that are no device: nothing written
    for (const char *value : {"17", "64", "0x40", "255", "1234", "TOOLONG"}) {
        state_.writes.clear();
        EXPECT_EQ(ServerInfoSetBootDevice(value), 2u) << value;
        EXPECT_TRUE(state_.writes.empty()) << value;
    }
    EXPECT_EQ(ServerInfoSetBootDevice(nullptr), 2u);

    // a held label arms the next boot (byte 0 0x80) and keeps the device as read
    state_.flags = {0x40, 0x08, 0x00, 0x00, 0x00};
    ASSERT_EQ(ServerInfoSetBootDevice("VMED01"), 0u);
    EXPECT_EQ(state_.writes.back(), Bytes({0x80, 0x08, 0x00, 0x00, 0x00}));
    EXPECT_EQ(state_.overrides.back(), 8);
    EXPECT_EQ(BootDevice(), "VMED01");
    // a label the card does not hold: 1, no flags written
    state_.writes.clear();
    EXPECT_EQ(ServerInfoSetBootDevice("DATA1"), 1u);
    EXPECT_TRUE(state_.writes.empty());

    Buffer small(16);
    EXPECT_EQ(ServerInfoGetBootDevice(small.data(), 11), 2u);
    EXPECT_TRUE(small.untouchedFrom(0));
    state_.failSlots = true;
    EXPECT_EQ(ServerInfoGetBootDevice(small.data(), 12), 11u);
}

TEST_F(ServerInfoTest, BootOnce) {
    struct Case {
        Bytes before;
        const char *value;
        uint8_t byte0, override;
        const char *shown;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0, 0, 0}, "0", 0x40, 0, "0"},
        {{0x00, 0x04, 0, 0, 0}, "0", 0xC0, 8, "0"},
        {{0x40, 0x04, 0, 0, 0}, "1", 0x80, 8, "1"},
        {{0xC0, 0x04, 0, 0, 0}, "x", 0xC0, 0, "0"},
    };
    for (const Case &c : cases) {
        state_.flags = c.before;
        state_.overrides.clear();
        ASSERT_EQ(ServerInfoSetBootOnce(c.value), 0u);
        EXPECT_EQ(state_.flags[0], c.byte0) << c.value;
        EXPECT_EQ(state_.overrides, std::vector<uint8_t>({c.override})) << c.value;
        Buffer buf(4);
        ASSERT_EQ(ServerInfoGetBootOnce(buf.data(), 2), 0u);
        EXPECT_EQ(buf.text(), c.shown);
    }
    Buffer buf(4);
    EXPECT_EQ(ServerInfoGetBootOnce(buf.data(), 1), 2u);
}

TEST_F(ServerInfoTest, RedundancyTexts) {
    struct Case {
        uint8_t capabilities;
        const char *shown;
    };
    const Case caps[] = {
        {0x06, "NonRedundant,1+1Redundant"},
        {0x01, "N/A"},
        {0x80, "N/A"},
        {0x00, "N/A"},
        {0x1F, "N/A,NonRedundant,1+1Redundant,2+1Redundant,2+2Redundant"},
        {0x20, ""},
    };
    for (const Case &c : caps) {
        state_.capabilities = c.capabilities;
        Buffer buf(64);
        buf.bytes[0] = '\0';
        ASSERT_EQ(SensorRedundancyGetCapabilities(buf.data(), 64), 0u);
        EXPECT_EQ(buf.text(), c.shown) << int(c.capabilities);
    }
    const Case statuses[] = {{0x03, "Full"}, {0x06, "Lost"}, {0x04, "Degraded"},
                             {0xE0, "N/A"},  {0x80, "N/A"},  {0x08, ""}};
    for (const Case &c : statuses) {
        state_.status = c.capabilities;
        Buffer buf(16);
        ASSERT_EQ(SensorRedundancyGetStatus(buf.data(), 16), 0u);
        EXPECT_EQ(buf.text(), c.shown) << int(c.capabilities);
    }
    const Case policies[] = {{1, "NonRedundant"}, {2, "1+1Redundant"}, {4, "2+1Redundant"},
                             {8, "2+2Redundant"}, {0x80, "N/A"},       {0, "N/A"}};
    for (const Case &c : policies) {
        state_.policy = c.capabilities;
        Buffer buf(16);
        ASSERT_EQ(SensorRedundancyGetPolicy(buf.data(), 16), 0u);
        EXPECT_EQ(buf.text(), c.shown);
    }
    state_.policy = 3;
    Buffer buf(16);
    EXPECT_EQ(SensorRedundancyGetPolicy(buf.data(), 16), 11u);
    EXPECT_EQ(buf.text(), "N/A");

    // a text that does not fit with its terminator: 10, nothing written
    state_.policy = 2;
    Buffer small(16);
    EXPECT_EQ(SensorRedundancyGetPolicy(small.data(), 12), 10u);
    EXPECT_TRUE(small.untouchedFrom(0));
    EXPECT_EQ(SensorRedundancyGetIndex(small.data(), 1), 10u);
    ASSERT_EQ(SensorRedundancyGetIndex(small.data(), 2), 0u);
    EXPECT_EQ(small.text(), "1");

    struct Set {
        const char *value;
        SyscoreStatus result;
        std::vector<uint8_t> sent;
    };
    const Set sets[] = {{"2+1redundant", 0, {4}}, {"N/A", 0, {}},   {"n/a", 0, {}}, {"7", 0, {7}},
                        {"0x08", 0, {8}},         {"triple", 2, {}}};
    for (const Set &s : sets) {
        state_.policyWrites.clear();
        EXPECT_EQ(SensorRedundancySetPolicy(s.value), s.result) << s.value;
        EXPECT_EQ(state_.policyWrites, s.sent) << s.value;
    }
}

} // namespace
