// Managed-system information and chassis power actions against an in-test
// table (and, for the host MAC list, an in-test host library command).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "qzhipm.h"
#include "syscore_system.h"
#include "syscore_test_table.h"

namespace {

struct FakeSystem {
    SysInfoRecord info{};
    bool failGet = false;
    uint32_t encoding = 0;
    std::string text;
    ChassisStatusInfo chassis{};
    std::vector<uint8_t> controls;
    bool failControl = false;
    std::vector<uint8_t> macList; // the host's MAC list as the controller holds it
    bool failMacList = false;
};
FakeSystem *fake = nullptr;

QelIpmiStatus GetText(QelIpmiInterface *, uint32_t *encoding, char *text) {
    if (fake->failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *encoding = fake->encoding;
    std::strncpy(text, fake->text.c_str(), 255);
    return QELIPMI_SUCCESS;
}

// Get System Info Parameters of the host MAC list: a length request, then
// 16-byte blocks (data: 00 DA 00 00 offset count).
uint16_t MacListCommand(RawIpmiCommand *, RawIpmiCommand *rsp) {
    uint8_t *buf = rsp->Parameters.IRREx.ReqRspBuffer;
    const uint8_t offset = buf[6];
    const uint8_t count = buf[7];
    buf[2] = fake->failMacList ? 0xC1 : 0x00;
    if (count == 0) {
        buf[4] = static_cast<uint8_t>(fake->macList.size());
    } else {
        std::memset(buf + 4, 0, 16);
        for (unsigned i = 0; i < 16 && offset + i < fake->macList.size(); ++i) {
            buf[4 + i] = fake->macList[offset + i];
        }
    }
    return 1;
}

void AddMac(uint8_t flags, uint8_t port, std::vector<uint8_t> mac) {
    fake->macList.push_back(flags);
    fake->macList.push_back(port);
    fake->macList.insert(fake->macList.end(), mac.begin(), mac.end());
}

class SystemTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        state_ = std::make_unique<FakeSystem>();
        fake = state_.get();
        QelIpmiInterface &t = Table();
        t.getSysInfo = [](QelIpmiInterface *, SysInfoRecord *r) -> QelIpmiStatus {
            if (fake->failGet) {
                return QELIPMI_CMD_FAILED;
            }
            *r = fake->info;
            return QELIPMI_SUCCESS;
        };
        t.getBiosVersion = GetText;
        t.getHostname = GetText;
        t.getOsName = GetText;
        t.getChassisStatus = [](QelIpmiInterface *, ChassisStatusInfo *c) -> QelIpmiStatus {
            if (fake->failGet) {
                return QELIPMI_CMD_FAILED;
            }
            *c = fake->chassis;
            return QELIPMI_SUCCESS;
        };
        t.executeChassisCtrl = [](QelIpmiInterface *, uint8_t control) -> QelIpmiStatus {
            fake->controls.push_back(control);
            return fake->failControl ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
        };
        hapi_.QZHIPMCommand = MacListCommand;
        priv_.pHapi = &hapi_;
        t.pPrivateData = &priv_;
        std::memset(szGlobalQuorvel, 0, sizeof(szGlobalQuorvel));
    }
    void TearDown() override {
        fake = nullptr;
        std::memset(szGlobalQuorvel, 0, sizeof(szGlobalQuorvel));
        AccessorTableTest::TearDown();
    }
    std::unique_ptr<FakeSystem> state_;
    HapiFunctionTable hapi_{};
    QelIpmiPrivateData priv_{};
};

TEST_F(SystemTest, RecordTexts) {
    std::strcpy(fake->info.manufacturer, "Maker Inc.");
    std::strcpy(fake->info.description, "Rack server");
    std::memcpy(fake->info.quorvel, "ABC1234", 7);
    Buffer buf(300);
    ASSERT_EQ(SystemGetDescription(buf.data(), 257), 0u);
    EXPECT_EQ(buf.text(), "Rack server");
    EXPECT_EQ(SystemGetDescription(buf.data(), 256), 2u);
    ASSERT_EQ(SystemGetResellerName(buf.data(), 65), 0u);
    EXPECT_EQ(buf.text(), "Maker Inc.");
    EXPECT_EQ(SystemGetResellerName(buf.data(), 64), 2u);

    fake->info.descriptionEncoding = 1; // UTF-8
    EXPECT_EQ(SystemGetDescription(buf.data(), 257), 15u);
    EXPECT_EQ(SystemGetResellerName(buf.data(), 65), 0u) << "the encoding concerns the description only";

    fake->failGet = true;
    for (SyscoreGetFn get :
         {SystemGetDescription, SystemGetResellerName, SystemGetQuorvel, SystemGetSysRevision, SystemGetPowerStatus}) {
        EXPECT_EQ(get(buf.data(), 300), 11u);
    }
    for (SyscoreGetFn get : {SystemGetDescription, SystemGetResellerName, SystemGetQuorvel, SystemGetSysRevision,
                             SystemGetPowerStatus, SystemGetBiosVersion, SystemGetEth1Mac, SystemGetFenxSvcCode}) {
        EXPECT_EQ(get(nullptr, 300), 2u);
    }
}

TEST_F(SystemTest, StringParameters) {
    fake->text = "2.4.1";
    for (SyscoreGetFn get : {SystemGetBiosVersion, SystemGetHostName, SystemGetOsName}) {
        Buffer buf(257);
        EXPECT_EQ(get(buf.data(), 256), 2u);
        ASSERT_EQ(get(buf.data(), 257), 0u);
        EXPECT_EQ(buf.text(), "2.4.1");
        fake->encoding = 1;
        EXPECT_EQ(get(buf.data(), 257), 15u);
        fake->encoding = 0;
        fake->failGet = true;
        EXPECT_EQ(get(buf.data(), 257), 11u);
        fake->failGet = false;
    }
}

TEST_F(SystemTest, PowerStatus) {
    Buffer buf(4);
    fake->chassis.powerState = 0x01;
    ASSERT_EQ(SystemGetPowerStatus(buf.data(), 4), 0u);
    EXPECT_EQ(buf.text(), "ON");
    fake->chassis.powerState = 0x60;
    ASSERT_EQ(SystemGetPowerStatus(buf.data(), 4), 0u);
    EXPECT_EQ(buf.text(), "OFF");
    EXPECT_EQ(SystemGetPowerStatus(buf.data(), 3), 2u);
}

TEST_F(SystemTest, RevisionNames) {
    const struct {
        uint8_t byte;
        const char *text;
    } cases[] = {{0, "I"}, {1, "II"}, {2, "III"}, {0xFF, "[N/A]"}, {3, "UNKNOWN"}};
    for (const auto &c : cases) {
        fake->info.systemRevision = c.byte;
        Buffer buf(8);
        ASSERT_EQ(SystemGetSysRevision(buf.data(), 8), 0u);
        EXPECT_EQ(buf.text(), c.text);
    }
}

TEST_F(SystemTest, IdentifierAndServiceCode) {
    Buffer code(14);
    ASSERT_EQ(SystemGetFenxSvcCode(code.data(), 14), 0u);
    EXPECT_EQ(code.text(), "") << "no identifier read yet";

    const struct {
        const char *id;
        const char *code;
    } cases[] = {
        {"1", "1"}, {"Z", "35"}, {"10", "36"}, {"ZZZZZZZ", "78364164095"}, {"a", "42"}, {"ABC1234", "22453156048"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::memset(fake->info.quorvel, 0, sizeof(fake->info.quorvel));
        std::memcpy(fake->info.quorvel, c.id, std::strlen(c.id));
        Buffer id(8);
        ASSERT_EQ(SystemGetQuorvel(id.data(), 8), 0u);
        EXPECT_EQ(id.text(), c.id);
        ASSERT_EQ(SystemGetFenxSvcCode(code.data(), 14), 0u);
        EXPECT_EQ(code.text(), c.code);
    }
    Buffer id(8);
    EXPECT_EQ(SystemGetQuorvel(id.data(), 7), 2u);
    fake->failGet = true;
    EXPECT_EQ(SystemGetQuorvel(id.data(), 8), 11u);
    ASSERT_EQ(SystemGetFenxSvcCode(code.data(), 14), 0u);
    EXPECT_EQ(code.text(), "22453156048") << "a failed read keeps the identifier read last";
}

TEST_F(SystemTest, PortMacAddresses) {
    AddMac(0x00, 0, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    AddMac(0x10, 0, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
    AddMac(0x00, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    AddMac(0x00, 3, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    AddMac(0x10, 3, {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});
    const struct {
        SyscoreGetFn get;
        const char *text;
    } cases[] = {
        {SystemGetEth1Mac, "00:1A:2B:3C:4D:5E"},
        {SystemGetiSCSI1, "AA:BB:CC:DD:EE:FF"},
        {SystemGetEth2Mac, "N/A"},
        {SystemGetiSCSI2, "N/A"},
        {SystemGetEth3Mac, "N/A"},
        {SystemGetiSCSI3, "N/A"},
        {SystemGetEth4Mac, "01:02:03:04:05:06"},
        {SystemGetiSCSI4, "0A:0B:0C:0D:0E:0F"},
    };
    for (const auto &c : cases) {
        Buffer buf(18);
        ASSERT_EQ(c.get(buf.data(), 18), 0u);
        EXPECT_EQ(buf.text(), c.text);
    }
}

TEST_F(SystemTest, LaterMacEntriesWin) {
    AddMac(0x00, 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    AddMac(0x00, 0, {0, 0, 0, 0, 0, 0});
    Buffer buf(18);
    ASSERT_EQ(SystemGetEth1Mac(buf.data(), 18), 0u);
    EXPECT_EQ(buf.text(), "N/A");
    fake->macList.clear();
    AddMac(0x00, 0, {0, 0, 0, 0, 0, 0});
    AddMac(0x00, 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    ASSERT_EQ(SystemGetEth1Mac(buf.data(), 18), 0u);
    EXPECT_EQ(buf.text(), "11:22:33:44:55:66");
}

TEST_F(SystemTest, EmptyOrFailedMacList) {
    for (SyscoreGetFn get : {SystemGetEth1Mac, SystemGetiSCSI2, SystemGetEth4Mac}) {
        Buffer buf(18);
        ASSERT_EQ(get(buf.data(), 18), 0u);
        EXPECT_EQ(buf.text(), "N/A");
    }
    fake->failMacList = true;
    Buffer buf(18);
    EXPECT_EQ(SystemGetEth1Mac(buf.data(), 18), 11u);
    EXPECT_EQ(SystemGetEth1Mac(buf.data(), 17), 2u) << "a shorter buffer is never written past";
}

TEST_F(SystemTest, AlwaysUnsupportedProperties) {
    Buffer buf(8);
    EXPECT_EQ(SystemGetNumNics(buf.data(), 8), 1u);
    EXPECT_EQ(SystemGetOemStatus(buf.data(), 8), 1u);
    EXPECT_TRUE(buf.untouchedFrom(0));
}

TEST_F(SystemTest, ChassisPowerActions) {
    ASSERT_EQ(SystemReboot(0), 0u);
    ASSERT_EQ(SystemReboot(1), 0u);
    ASSERT_EQ(SystemStart(), 0u);
    ASSERT_EQ(SystemShutdown(), 0u);
    EXPECT_EQ(fake->controls, (std::vector<uint8_t>{3, 2, 1, 0}));
    fake->failControl = true;
    EXPECT_EQ(SystemReboot(0), 11u);
    EXPECT_EQ(SystemStart(), 11u);
    EXPECT_EQ(SystemShutdown(), 11u);
}

TEST(SystemPower, RepeatedMultiplication) {
    EXPECT_EQ(pwr(36, 0), 1.0L);
    EXPECT_EQ(pwr(36, 2), 1296.0L);
    EXPECT_EQ(pwr(2, 10), 1024.0L);
}

} // namespace
