// Controller NIC accessors against an in-test controller-access table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelext_records.h"
#include "qelipmi.h"
#include "qzhipm.h"
#include "syscore_nic.h"
#include "syscore_test_table.h"

namespace {

// What the doubles hold and what they were sent.
struct FakeNic {
    QelNicLinkSetGroup link{};
    QelLanTuneGroup tune{};
    bool failGet = false;
    bool failSet = false;
    int linkSets = 0;
    int tuneSets = 0;
    uint16_t lastMask = 0;
    QelNicLinkSetGroup sentLink{};
    std::vector<uint8_t> sentLinkEnabled; // Enabled byte of each link write
    QelLanTuneGroup sentTune{};
    uint8_t ip[4] = {0, 0, 0, 0};
    uint8_t sentIp[4] = {0, 0, 0, 0};
    int ipSets = 0;
    uint8_t lanMac[6] = {0x02, 0, 0, 0, 0, 0x01};
    uint32_t dhcp = 0;
    uint32_t sentState = 99;
    uint16_t vlanId = 0;
    uint16_t sentVlanId = 0;
    uint8_t vlanPriority = 0;
    uint32_t sentPriority = 999;
    int scalarSets = 0;
    uint8_t answer = 0;
    uint8_t selectorSeen = 0xEE;
} fake;

QelIpmiStatus GetLink(QelIpmiInterface *, QelNicLinkSetGroup *rec) {
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *rec = fake.link;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetLink(QelIpmiInterface *, uint16_t mask, const QelNicLinkSetGroup *rec) {
    ++fake.linkSets;
    fake.lastMask = mask;
    fake.sentLink = *rec;
    fake.sentLinkEnabled.push_back(rec->Enabled);
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetTune(QelIpmiInterface *, QelLanTuneGroup *rec) {
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *rec = fake.tune;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetTune(QelIpmiInterface *, uint16_t mask, const QelLanTuneGroup *rec) {
    ++fake.tuneSets;
    fake.lastMask = mask;
    fake.sentTune = *rec;
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetIp(QelIpmiInterface *, uint8_t *ipv4) {
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    std::memcpy(ipv4, fake.ip, 4);
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetIp(QelIpmiInterface *, const uint8_t *ipv4) {
    ++fake.ipSets;
    std::memcpy(fake.sentIp, ipv4, 4);
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetLanMac(QelIpmiInterface *, uint8_t *mac) {
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    std::memcpy(mac, fake.lanMac, 6);
    return QELIPMI_SUCCESS;
}
QelIpmiStatus GetState(QelIpmiInterface *, uint32_t *state) {
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *state = fake.dhcp;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetState(QelIpmiInterface *, uint32_t state) {
    ++fake.scalarSets;
    fake.sentState = state;
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetVlanId(QelIpmiInterface *, uint16_t *id) {
    *id = fake.vlanId;
    return fake.failGet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus SetVlanId(QelIpmiInterface *, uint16_t id) {
    ++fake.scalarSets;
    fake.sentVlanId = id;
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetVlanPriority(QelIpmiInterface *, uint8_t *priority) {
    *priority = fake.vlanPriority;
    return fake.failGet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus SetVlanPriority(QelIpmiInterface *, uint32_t priority) {
    ++fake.scalarSets;
    fake.sentPriority = priority;
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus GetByte(QelIpmiInterface *, uint8_t *answer) {
    fake.selectorSeen = *answer;
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *answer = fake.answer;
    return QELIPMI_SUCCESS;
}

// Raw requests of the chassis-assigned MAC address (modular controllers).
uint8_t chassisMac[6] = {0, 0, 0, 0, 0, 0};
bool chassisFails = false;
int chassisAsked = 0;
uint16_t FakeCommand(RawIpmiCommand *, RawIpmiCommand *rsp) {
    ++chassisAsked;
    uint8_t *buf = rsp->Parameters.IRREx.ReqRspBuffer;
    buf[2] = chassisFails ? 0xC1 : 0x00;
    std::memcpy(buf + 5, chassisMac, 6);
    return 1;
}

class NicTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = FakeNic{};
        QelIpmiInterface &t = Table();
        t.getQelNicLinkSetGroup = GetLink;
        t.setQelNicLinkSetGroup = SetLink;
        t.getQelLanTuneGroup = GetTune;
        t.setQelLanTuneGroup = SetTune;
        t.getNicIpAddr = GetIp;
        t.setNicIpAddr = SetIp;
        t.getNicSubnetMask = GetIp;
        t.setNicSubnetMask = SetIp;
        t.getNicGateway = GetIp;
        t.setNicGateway = SetIp;
        t.getNicMacAddr = GetLanMac;
        t.getNicUseDhcpState = GetState;
        t.setNicUseDhcpState = SetState;
        t.getNicVlanState = GetState;
        t.setNicVlanState = SetState;
        t.getNicVlanID = GetVlanId;
        t.setNicVlanID = SetVlanId;
        t.getNicVlanPriority = GetVlanPriority;
        t.setNicVlanPriority = SetVlanPriority;
        t.getNicSelection = GetByte;
        t.getLOMStatus = GetByte;
        hapi_ = HapiFunctionTable{};
        hapi_.QZHIPMCommand = FakeCommand;
        priv_ = QelIpmiPrivateData{};
        priv_.pHapi = &hapi_;
        t.pPrivateData = &priv_;
        savedType_ = zobaPresent;
        zobaPresent = 0x01; // monolithic
        std::memset(chassisMac, 0, sizeof(chassisMac));
        chassisFails = false;
        chassisAsked = 0;
    }
    void TearDown() override {
        zobaPresent = savedType_;
        AccessorTableTest::TearDown();
    }

private:
    HapiFunctionTable hapi_{};
    QelIpmiPrivateData priv_{};
    uint16_t savedType_ = 0;
};

// ---- link settings booleans -------------------------------------------------

struct LinkBoolCase {
    const char *name;
    SyscoreGetFn get;
    SyscoreSetFn set;
    uint8_t QelNicLinkSetGroup::*field;
    uint16_t mask;
};

const LinkBoolCase kLinkBools[] = {
    {"Enabled", NicIsEnabled, NicEnable, &QelNicLinkSetGroup::Enabled, 0x10},
    {"IPv4Enabled", IPv4IsEnabled, IPv4Enable, &QelNicLinkSetGroup::IPv4Enabled, 0x20},
    {"Speed", NicGetSpeed, NicSetSpeed, &QelNicLinkSetGroup::Speed, 0x04},
    {"Duplex", NicGetDuplex, NicSetDuplex, &QelNicLinkSetGroup::Duplex, 0x01},
    {"AutoNegotiation", NicGetAutoNeg, NicSetAutoNeg, &QelNicLinkSetGroup::AutoNegotiation, 0x02},
};

TEST_F(NicTest, LinkBooleansSendOnlyTheirFieldAndMask) {
    for (const LinkBoolCase &c : kLinkBools) {
        SCOPED_TRACE(c.name);
        fake.linkSets = 0;
        ASSERT_EQ(c.set("1"), 0u);
        EXPECT_EQ(fake.lastMask, c.mask);
        QelNicLinkSetGroup expected{};
        expected.*c.field = 1;
        EXPECT_EQ(std::memcmp(&fake.sentLink, &expected, sizeof(expected)), 0) << "other fields stay zero";
        ASSERT_EQ(c.set("0"), 0u);
        EXPECT_EQ(fake.sentLink.*c.field, 0);
        EXPECT_EQ(fake.linkSets, 2);

        for (const char *bad : {"true", "01", "", " 1", "2"}) {
            EXPECT_EQ(c.set(bad), 2u) << bad;
        }
        EXPECT_EQ(c.set(nullptr), 2u);
        EXPECT_EQ(fake.linkSets, 2) << "refused values send nothing";
    }
}

TEST_F(NicTest, LinkBooleansShowOneOnlyForOne) {
    for (const LinkBoolCase &c : kLinkBools) {
        SCOPED_TRACE(c.name);
        char buf[2];
        fake.link = QelNicLinkSetGroup{};
        fake.link.*c.field = 1;
        ASSERT_EQ(c.get(buf, 2), 0u);
        EXPECT_STREQ(buf, "1");
        fake.link.*c.field = 2;
        ASSERT_EQ(c.get(buf, 2), 0u);
        EXPECT_STREQ(buf, "0");
        EXPECT_EQ(c.get(buf, 1), 2u);
        EXPECT_EQ(c.get(nullptr, 2), 2u);
    }
}

TEST_F(NicTest, ControllerFailuresGiveEleven) {
    fake.failGet = true;
    char buf[64];
    EXPECT_EQ(NicIsEnabled(buf, sizeof(buf)), 11u);
    EXPECT_EQ(NicGetMtu(buf, sizeof(buf)), 11u);
    EXPECT_EQ(NicGetIpAddress(buf, sizeof(buf)), 11u);
    EXPECT_EQ(NicIsDhcpEnabled(buf, sizeof(buf)), 11u);
    EXPECT_EQ(NicGetVLanId(buf, sizeof(buf)), 11u);
    EXPECT_EQ(NicGetMacAddress(buf, sizeof(buf)), 11u);
    fake.failGet = false;
    fake.failSet = true;
    EXPECT_EQ(NicEnable("1"), 11u);
    EXPECT_EQ(IPv4Enable("0"), 11u);
    EXPECT_EQ(NicSetMtu("1500"), 11u);
    EXPECT_EQ(NicSetIpAddress("10.0.0.1"), 11u);
    EXPECT_EQ(NicEnableDhcp("1"), 11u);
    EXPECT_EQ(NicSetVLanId("5"), 11u);
    // An empty slot is a failed controller call too.
    Table().getQelNicLinkSetGroup = nullptr;
    EXPECT_EQ(NicGetSpeed(buf, sizeof(buf)), 11u);
}

TEST_F(NicTest, OperatingModeTakesOneDigitZeroToThree) {
    for (const char *good : {"0", "1", "2", "3"}) {
        ASSERT_EQ(NicSetOperatingMode(good), 0u) << good;
        EXPECT_EQ(fake.sentLink.Mode, good[0] - '0');
        EXPECT_EQ(fake.lastMask, 0x08);
    }
    for (const char *bad : {"00", " 1", "4", "", "1 ", "-1"}) {
        EXPECT_EQ(NicSetOperatingMode(bad), 2u) << bad;
    }
    EXPECT_EQ(fake.linkSets, 4);

    char buf[4];
    fake.link.Mode = 3;
    ASSERT_EQ(NicGetOperatingMode(buf, 2), 0u);
    EXPECT_STREQ(buf, "3");
    fake.link.Mode = 12;
    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(NicGetOperatingMode(buf, 2), 10u) << "a value that does not fit is refused";
    EXPECT_EQ(buf[0], '#');
}

// ---- LAN tuning ----------------------------------------------------------------

struct TuneCase {
    const char *name;
    SyscoreGetFn get;
    SyscoreSetFn set;
    uint32_t QelLanTuneGroup::*field;
    uint16_t mask;
};

const TuneCase kTunes[] = {
    {"TcpRetransmitMin", NicGetTcpRetransmitMin, NicSetTcpRetransmitMin, &QelLanTuneGroup::TcpRetransmitMin, 0x01},
    {"TcpRetransmitMax", NicGetTcpRetransmitMax, NicSetTcpRetransmitMax, &QelLanTuneGroup::TcpRetransmitMax, 0x02},
    {"TcpMsl", NicGetTcpMsl, NicSetTcpMsl, &QelLanTuneGroup::TcpMsl, 0x04},
    {"MTU", NicGetMtu, NicSetMtu, &QelLanTuneGroup::MTU, 0x08},
    {"IpTtl", NicGetIpTtl, NicSetIpTtl, &QelLanTuneGroup::IpTtl, 0x10},
    {"ReassTtl", NicGetIpReassTtl, NicSetIpReassTtl, &QelLanTuneGroup::ReassTtl, 0x20},
    {"SrttBase", NicGetTcpSrttBase, NicSetTcpSrttBase, &QelLanTuneGroup::SrttBase, 0x40},
    {"SrttDefault", NicGetTcpSrttDefault, NicSetTcpSrttDefault, &QelLanTuneGroup::SrttDefault, 0x80},
    {"IpSubnetsLocal", NicGetIpLocalSubnets, NicSetIpLocalSubnets, &QelLanTuneGroup::IpSubnetsLocal, 0x100},
};

TEST_F(NicTest, TuningValuesTravelInTheirOwnField) {
    for (const TuneCase &c : kTunes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.set("0x10"), 0u);
        EXPECT_EQ(fake.lastMask, c.mask);
        QelLanTuneGroup expected{};
        expected.*c.field = 16;
        EXPECT_EQ(std::memcmp(&fake.sentTune, &expected, sizeof(expected)), 0);
        ASSERT_EQ(c.set("4294967295"), 0u);
        EXPECT_EQ(fake.sentTune.*c.field, 4294967295u);

        fake.tune = QelLanTuneGroup{};
        fake.tune.*c.field = 4294967295u;
        Buffer buf(11);
        ASSERT_EQ(c.get(buf.data(), 11), 0u);
        EXPECT_EQ(buf.text(), "4294967295");
        EXPECT_EQ(c.get(buf.data(), 10), 2u);
    }
}

TEST_F(NicTest, TuningRefusesNumbersThatDoNotFit) {
    // The eight tuning values report a conversion error; MTU a bad value.
    for (const TuneCase &c : kTunes) {
        SCOPED_TRACE(c.name);
        const SyscoreStatus expected = c.set == NicSetMtu ? 2u : 14u;
        fake.tuneSets = 0;
        for (const char *bad : {"4294967296", "99999999999", "-1", "abc", ""}) {
            EXPECT_EQ(c.set(bad), expected) << bad;
        }
        EXPECT_EQ(c.set(nullptr), 2u);
        EXPECT_EQ(fake.tuneSets, 0);
    }
}

// ---- IPv4 address, mask, gateway ------------------------------------------------------

struct Ipv4SetCase {
    const char *value;
    SyscoreStatus status;
    uint8_t bytes[4];
};

TEST_F(NicTest, AddressSettersReadFourNumbers) {
    const Ipv4SetCase cases[] = {
        {"10.0.0.1", 0, {10, 0, 0, 1}},
        {"192.168.100.151 and more", 0, {192, 168, 100, 151}},
        {"10.0.0.256", 2, {}},
        {"10.0.0", 2, {}},
        {"300.1.1.1", 2, {}},
        {"", 2, {}},
        {"a.b.c.d", 2, {}},
    };
    for (SyscoreSetFn set : {NicSetIpAddress, NicSetGatewayAddress, NicSetSubnetMask}) {
        for (const Ipv4SetCase &c : cases) {
            SCOPED_TRACE(c.value);
            fake.ipSets = 0;
            std::memset(fake.sentIp, 0xAA, 4);
            EXPECT_EQ(set(c.value), c.status);
            if (c.status == 0) {
                EXPECT_EQ(fake.ipSets, 1);
                EXPECT_EQ(std::memcmp(fake.sentIp, c.bytes, 4), 0);
            } else {
                EXPECT_EQ(fake.ipSets, 0);
            }
        }
        EXPECT_EQ(set(nullptr), 2u);
    }
}

TEST_F(NicTest, OnlyTheMaskSetterLimitsTheTextLength) {
    const std::string padded = "255.255.0.0" + std::string(21, ' '); // 32 characters
    EXPECT_EQ(NicSetSubnetMask(padded.c_str()), 2u);
    EXPECT_EQ(fake.ipSets, 0);
    EXPECT_EQ(NicSetSubnetMask(padded.substr(0, 31).c_str()), 0u);
    EXPECT_EQ(NicSetIpAddress(padded.c_str()), 0u);
    EXPECT_EQ(NicSetGatewayAddress(padded.c_str()), 0u);
}

TEST_F(NicTest, AddressGettersBoundTheCallerBuffer) {
    struct Case {
        SyscoreGetFn get;
        uint16_t min;
    } cases[] = {{NicGetIpAddress, 16}, {NicGetSubnetMask, 14}, {NicGetGatewayAddress, 14}};
    const uint8_t mask[4] = {255, 255, 255, 0};
    std::memcpy(fake.ip, mask, 4);
    for (const Case &c : cases) {
        Buffer buf(c.min);
        EXPECT_EQ(c.get(buf.data(), static_cast<uint16_t>(c.min - 1)), 2u);
        EXPECT_EQ(c.get(buf.data(), 1), 2u);
        ASSERT_EQ(c.get(buf.data(), c.min), 0u);
        EXPECT_EQ(buf.text(), "255.255.255.0");
    }
    const uint8_t full[4] = {255, 255, 255, 255};
    std::memcpy(fake.ip, full, 4);
    Buffer buf(14);
    EXPECT_EQ(NicGetSubnetMask(buf.data(), 14), 10u);
    EXPECT_TRUE(buf.untouchedFrom(0)) << "nothing written when the text does not fit";
    const uint8_t zero[4] = {0, 0, 0, 0};
    std::memcpy(fake.ip, zero, 4);
    ASSERT_EQ(NicGetIpAddress(buf.data(), 16), 0u);
    EXPECT_EQ(buf.text(), "0.0.0.0");
}

// ---- MAC address ------------------------------------------------------------------------

TEST_F(NicTest, MacAddressComesFromTheChassisOnlyWhenItAssignsOne) {
    char buf[18];
    EXPECT_EQ(NicGetMacAddress(buf, 17), 2u);

    ASSERT_EQ(NicGetMacAddress(buf, 18), 0u);
    EXPECT_STREQ(buf, "02:00:00:00:00:01");
    EXPECT_EQ(chassisAsked, 0) << "a monolithic controller has no chassis address";

    zobaPresent = 0x81; // modular
    ASSERT_EQ(NicGetMacAddress(buf, 18), 0u);
    EXPECT_STREQ(buf, "02:00:00:00:00:01") << "all-zero chassis address falls back to the LAN address";
    EXPECT_EQ(chassisAsked, 1);

    const uint8_t assigned[6] = {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03};
    std::memcpy(chassisMac, assigned, 6);
    Table().getNicMacAddr = nullptr; // must not be needed
    ASSERT_EQ(NicGetMacAddress(buf, 18), 0u);
    EXPECT_STREQ(buf, "ab:cd:ef:01:02:03");

    chassisFails = true;
    EXPECT_EQ(NicGetMacAddress(buf, 18), 11u);
}

// ---- DHCP and VLAN --------------------------------------------------------------------------

TEST_F(NicTest, DhcpAndVlanFlagsPassOneOrZero) {
    for (SyscoreSetFn set : {NicEnableDhcp, NicVLanEnable}) {
        ASSERT_EQ(set("1"), 0u);
        EXPECT_EQ(fake.sentState, 1u);
        ASSERT_EQ(set("0"), 0u);
        EXPECT_EQ(fake.sentState, 0u);
        EXPECT_EQ(set("yes"), 2u);
    }
    char buf[2];
    for (SyscoreGetFn get : {NicIsDhcpEnabled, NicVLanEnabled}) {
        fake.dhcp = 1;
        ASSERT_EQ(get(buf, 2), 0u);
        EXPECT_STREQ(buf, "1");
        fake.dhcp = 0;
        ASSERT_EQ(get(buf, 2), 0u);
        EXPECT_STREQ(buf, "0");
        EXPECT_EQ(get(buf, 1), 2u);
    }
}

TEST_F(NicTest, VlanIdAndPriorityAreRangeChecked) {
    struct Case {
        SyscoreSetFn set;
        const char *value;
        SyscoreStatus status;
        uint32_t sent;
    } cases[] = {
        {NicSetVLanId, "0x10", 0, 16},       {NicSetVLanId, "65535", 0, 65535}, {NicSetVLanId, "65536", 2, 0},
        {NicSetVLanId, "-1", 2, 0},          {NicSetVLanId, "abc", 2, 0},       {NicSetVLanPriority, "7", 0, 7},
        {NicSetVLanPriority, "255", 0, 255}, {NicSetVLanPriority, "300", 2, 0}, {NicSetVLanPriority, "", 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        fake.scalarSets = 0;
        fake.sentVlanId = 0;
        fake.sentPriority = 0;
        EXPECT_EQ(c.set(c.value), c.status);
        EXPECT_EQ(fake.scalarSets, c.status == 0 ? 1 : 0);
        if (c.status == 0) {
            EXPECT_EQ(c.set == NicSetVLanId ? fake.sentVlanId : fake.sentPriority, c.sent);
        }
    }
    char buf[6];
    fake.vlanId = 4094;
    EXPECT_EQ(NicGetVLanId(buf, 5), 2u);
    ASSERT_EQ(NicGetVLanId(buf, 6), 0u);
    EXPECT_STREQ(buf, "4094");
    fake.vlanPriority = 255;
    EXPECT_EQ(NicGetVLanPriority(buf, 3), 2u);
    ASSERT_EQ(NicGetVLanPriority(buf, 4), 0u);
    EXPECT_STREQ(buf, "255");
}

// ---- status texts ---------------------------------------------------------------------------------

struct StatusTextCase {
    const char *name;
    SyscoreGetFn get;
    uint8_t selector; // 0xEE: no selector (NIC selection)
    uint8_t answer;
    uint16_t length;
    SyscoreStatus status;
    const char *text;
};

TEST_F(NicTest, StatusTextsFollowTheAnswerByte) {
    const StatusTextCase cases[] = {
        {"selection shared", NicGetNicSelection, 0, 0, 32, 0, "Shared"},
        {"selection failover", NicGetNicSelection, 0, 1, 32, 0, "Shared with failover (LOM2)"},
        {"selection dedicated", NicGetNicSelection, 0, 2, 10, 0, "Dedicated"},
        {"selection dedicated short", NicGetNicSelection, 0, 2, 9, 10, nullptr},
        {"selection all LOMs", NicGetNicSelection, 0, 3, 32, 0, "Shared with failover - All LOMs"},
        {"selection all LOMs short", NicGetNicSelection, 0, 3, 8, 10, nullptr},
        {"selection other", NicGetNicSelection, 0, 9, 32, 0, "Unknown"},
        {"active none", NicGetActiveLOM, 0, 0, 32, 0, "None"},
        {"active NIC2", NicGetActiveLOM, 0, 2, 32, 0, "NIC2"},
        {"active unknown", NicGetActiveLOM, 0, 255, 32, 0, "Unknown"},
        {"link no", NicGetLOMLinkStatus, 1, 0, 32, 0, "No"},
        {"link yes", NicGetLOMLinkStatus, 1, 1, 32, 0, "Yes"},
        {"link other", NicGetLOMLinkStatus, 1, 7, 32, 0, "Unknown"},
        {"speed 1G", NicGetLOMLinkSpeed, 2, 0x12, 32, 0, "1Gb/s"},
        {"speed 10M", NicGetLOMLinkSpeed, 2, 0x10, 32, 0, "10Mb/s"},
        {"speed 100M", NicGetLOMLinkSpeed, 2, 0x01, 32, 0, "100Mb/s"},
        {"speed other", NicGetLOMLinkSpeed, 2, 0x03, 32, 0, "Unknown"},
        {"mode full", NicGetLOMLinkMode, 2, 0x12, 32, 0, "Full Duplex"},
        {"mode half", NicGetLOMLinkMode, 2, 0x02, 32, 0, "Half Duplex"},
        {"mode other", NicGetLOMLinkMode, 2, 0x23, 32, 0, "Unknown"},
    };
    for (const StatusTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        fake.answer = c.answer;
        fake.selectorSeen = 0xEE;
        Buffer buf(c.length);
        EXPECT_EQ(c.get(buf.data(), c.length), c.status);
        if (c.get != NicGetNicSelection) {
            EXPECT_EQ(fake.selectorSeen, c.selector);
        }
        if (c.text != nullptr) {
            EXPECT_EQ(buf.text(), c.text);
        } else {
            EXPECT_TRUE(buf.untouchedFrom(0));
        }
        EXPECT_EQ(c.get(buf.data(), 1), 2u);
    }
}

TEST_F(NicTest, FailedStatusRequestsWriteUnknown) {
    fake.failGet = true;
    for (SyscoreGetFn get :
         {NicGetNicSelection, NicGetActiveLOM, NicGetLOMLinkStatus, NicGetLOMLinkSpeed, NicGetLOMLinkMode}) {
        Buffer buf(32);
        EXPECT_EQ(get(buf.data(), 32), 11u);
        EXPECT_EQ(buf.text(), "Unknown");
        Buffer small(4);
        EXPECT_EQ(get(small.data(), 4), 11u);
        EXPECT_TRUE(small.untouchedFrom(0)) << "Unknown is written only when it fits";
    }
}

// ---- methods ----------------------------------------------------------------------------------------

TEST_F(NicTest, ResetDisablesThenEnables) {
    ASSERT_EQ(NicReset(), 0u);
    EXPECT_EQ(fake.sentLinkEnabled, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(fake.lastMask, 0x10);

    fake.sentLinkEnabled.clear();
    fake.failSet = true;
    EXPECT_EQ(NicReset(), 11u);
    EXPECT_EQ(fake.sentLinkEnabled, (std::vector<uint8_t>{0})) << "stops after the failed first step";
}

TEST_F(NicTest, MethodsThisControllerLacksAreRefused) {
    EXPECT_EQ(NicGetTeamInfo(), 2u);
    EXPECT_EQ(NicGetNetStat(), 2u);
    EXPECT_EQ(NicGetArpInfo(), 2u);
    EXPECT_EQ(NicSendPing(), 2u);
    EXPECT_EQ(NicGetInterfaceInfo(), 2u);
}

} // namespace
