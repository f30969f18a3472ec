// Typed IPMI operations and raw OEM helpers against a scripted host library:
// the exact requests, how answers are read, failures and retries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake_hapi.h"
#include "qeltest/traced.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "tracelog.h"
#include "typed_fake.h"

using qeltest::Traced;

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) {
    g_sleeps.push_back(ms);
}

bool Contains(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
}

// Hex-dump form of a few bytes ("53 45 43"), to see that a secret's bytes
// are not dumped.
std::string HexRun(const std::string &text, size_t n) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < n && i < text.size(); ++i) {
        std::snprintf(buf, sizeof(buf), i == 0 ? "%02x" : " %02x", static_cast<unsigned char>(text[i]));
        out += buf;
    }
    return out;
}

// Controller detection double for the readiness gate.
QelIpmiStatus g_detectStatus = 0;
uint32_t g_detectFlags = 0x0B;
int g_detectCalls = 0;
QelIpmiStatus FakeDetect(QelIpmiInterface *, uint32_t *flags) {
    ++g_detectCalls;
    *flags |= g_detectFlags;
    return g_detectStatus;
}

constexpr uint8_t kLanChan = 2;

Bytes LanAt(uint8_t param, uint8_t set) {
    return g_typed.lan[{param, set}];
}
Bytes PefAt(uint8_t param, uint8_t set) {
    return g_typed.pef[{param, set}];
}

class OpsTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};

    void SetUp() override {
        FakeHapiReset(&hapi);
        TypedFakeInstall(&hapi);
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        // channel discovery already ran: the LAN channel is 2
        priv.chanNumbersLoaded = 1;
        priv.lanChan = kLanChan;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        table.getQelStatus = FakeDetect;
        g_detectStatus = 0;
        g_detectFlags = 0x0B;
        g_detectCalls = 0;
        g_sleeps.clear();
        OSSetSleepHook(RecordSleep);
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        TraceLogSetLevel(0);
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
        EXPECT_EQ(g_fake.freeOfUnknown, 0) << "released something the library never handed out";
    }
    static void Fail(const std::string &entry, uint32_t status, int times = 1, bool answer = false) {
        for (int i = 0; i < times; ++i) {
            TypedReply r;
            r.status = status;
            r.answer = answer;
            g_typed.replies[entry].push_back(r);
        }
    }
};

// ======================================================================
// LAN configuration parameters
// ======================================================================

TEST_F(OpsTest, NicParameterReads) {
    struct Case {
        const char *name;
        std::function<QelIpmiStatus(uint8_t *)> op;
        uint8_t param;
        uint8_t length;
    };
    const Case cases[] = {
        {"getNicIpAddr", [&](uint8_t *o) { return getNicIpAddr(&table, o); }, 3, 4},
        {"getNicSubnetMask", [&](uint8_t *o) { return getNicSubnetMask(&table, o); }, 6, 4},
        {"getNicGateway", [&](uint8_t *o) { return getNicGateway(&table, o); }, 12, 4},
        {"getNicMacAddr", [&](uint8_t *o) { return getNicMacAddr(&table, o); }, 5, 6},
        {"getNicVlanPriority", [&](uint8_t *o) { return getNicVlanPriority(&table, o); }, 21, 1},
    };
    for (const Case &c : cases) {
        g_typed.calls.clear();
        Bytes stored;
        for (uint8_t i = 0; i < c.length; ++i) {
            stored.push_back(static_cast<uint8_t>(0xA0 + i));
        }
        g_typed.lan[{c.param, 0}] = stored;
        uint8_t out[8];
        std::memset(out, 0xEE, sizeof(out));
        ASSERT_EQ(c.op(out), 0u) << c.name;
        EXPECT_EQ(Bytes(out, out + c.length), stored) << c.name;
        EXPECT_EQ(out[c.length], 0xEE) << c.name << ": wrote past the value";
        auto calls = CallsOf("GetLANConfigurationParameter");
        ASSERT_EQ(calls.size(), 1u) << c.name;
        // 0, channel, parameter, set selector, block selector, length + 1, 320
        EXPECT_EQ(calls[0].args, (std::vector<unsigned>{0, kLanChan, c.param, 0, 0, c.length + 1u, 320})) << c.name;
        EXPECT_EQ(c.op(nullptr), 4u) << c.name;
    }
}

TEST_F(OpsTest, NicParameterWrites) {
    struct Case {
        const char *name;
        std::function<QelIpmiStatus(const uint8_t *)> op;
        uint8_t param;
    };
    const Case cases[] = {
        {"setNicIpAddr", [&](const uint8_t *v) { return setNicIpAddr(&table, v); }, 3},
        {"setNicSubnetMask", [&](const uint8_t *v) { return setNicSubnetMask(&table, v); }, 6},
        {"setNicGateway", [&](const uint8_t *v) { return setNicGateway(&table, v); }, 12},
    };
    const uint8_t value[4] = {10, 1, 2, 3};
    for (const Case &c : cases) {
        g_typed.calls.clear();
        ASSERT_EQ(c.op(value), 0u) << c.name;
        auto calls = CallsOf("SetLANConfigurationParameter");
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].args, (std::vector<unsigned>{0, kLanChan, c.param, 4, 320})) << c.name;
        EXPECT_EQ(calls[0].data, Bytes(value, value + 4)) << c.name;
        EXPECT_EQ(c.op(nullptr), 4u) << c.name;
        Fail("SetLANConfigurationParameter", QZHIPM_STATUS_CC(0xCC));
        EXPECT_EQ(c.op(value), 11u) << c.name;
    }
    // the priority goes out as the low byte of the caller's value
    g_typed.calls.clear();
    ASSERT_EQ(setNicVlanPriority(&table, 0x105), 0u);
    auto calls = CallsOf("SetLANConfigurationParameter");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[2], 21u);
    EXPECT_EQ(calls[0].data, Bytes({0x05}));
}

TEST_F(OpsTest, AddressSource) {
    const struct {
        uint8_t stored;
        QelIpmiStatus status;
        uint32_t state;
    } reads[] = {{0x01, 0, 0}, {0x02, 0, 1}, {0x12, 0, 1}, {0x00, 12, 0}, {0x03, 12, 0}, {0x04, 12, 0}};
    for (const auto &r : reads) {
        g_typed.lan[{4, 0}] = {r.stored};
        uint32_t state = 0xDEAD;
        EXPECT_EQ(getNicUseDhcpState(&table, &state), r.status) << int(r.stored);
        if (r.status == 0) {
            EXPECT_EQ(state, r.state) << int(r.stored);
        }
    }
    // only exactly 1 selects DHCP
    const struct {
        uint32_t state;
        uint8_t written;
    } writes[] = {{1, 2}, {0, 1}, {2, 1}, {0xFFFFFFFF, 1}};
    for (const auto &w : writes) {
        g_typed.calls.clear();
        ASSERT_EQ(setNicUseDhcpState(&table, w.state), 0u);
        auto calls = CallsOf("SetLANConfigurationParameter");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[2], 4u);
        EXPECT_EQ(calls[0].data, Bytes({w.written})) << w.state;
    }
}

TEST_F(OpsTest, VlanWordKeepsTheOtherField) {
    // ID 100 on a word with the enable bit and ID 5: the enable bit stays
    g_typed.lan[{20, 0}] = {0x05, 0x80};
    ASSERT_EQ(setNicVlanID(&table, 100), 0u);
    EXPECT_EQ(LanAt(20, 0), Bytes({0x64, 0x80}));
    // disabling keeps ID 100
    ASSERT_EQ(setNicVlanState(&table, 0), 0u);
    EXPECT_EQ(LanAt(20, 0), Bytes({0x64, 0x00}));
    ASSERT_EQ(setNicVlanState(&table, 1), 0u);
    EXPECT_EQ(LanAt(20, 0), Bytes({0x64, 0x80}));
    ASSERT_EQ(setNicVlanState(&table, 2), 0u) << "only 1 enables";
    EXPECT_EQ(LanAt(20, 0), Bytes({0x64, 0x00}));

    // reserved bits 14-12 are not part of the ID
    g_typed.lan[{20, 0}] = {0x23, 0xF1};
    uint16_t id = 0;
    ASSERT_EQ(getNicVlanID(&table, &id), 0u);
    EXPECT_EQ(id, 0x123);
    uint32_t state = 0;
    ASSERT_EQ(getNicVlanState(&table, &state), 0u);
    EXPECT_EQ(state, 1u);
    g_typed.lan[{20, 0}] = {0xFF, 0x7F};
    ASSERT_EQ(getNicVlanState(&table, &state), 0u);
    EXPECT_EQ(state, 0u);

    // a failed read writes nothing
    g_typed.calls.clear();
    Fail("GetLANConfigurationParameter", QZHIPM_STATUS_CC(0xC1));
    EXPECT_EQ(setNicVlanID(&table, 7), 11u);
    EXPECT_TRUE(CallsOf("SetLANConfigurationParameter").empty());
}

TEST_F(OpsTest, LanParameterRetryAndFailure) {
    // two time-outs, then the answer: two one-second sleeps, counts 3 and 2
    g_typed.lan[{3, 0}] = {192, 168, 0, 120};
    Fail("GetLANConfigurationParameter", QZHIPM_STATUS_CC(0xC3));
    Fail("GetLANConfigurationParameter", QZHIPM_STATUS_TIMEOUT, 1, true); // an answer with the time-out
    uint8_t ip[4] = {};
    std::string trace = Traced([&] { EXPECT_EQ(getNicIpAddr(&table, ip), 0u); });
    EXPECT_EQ(Bytes(ip, ip + 4), Bytes({192, 168, 0, 120}));
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000, 1000}));
    EXPECT_TRUE(Contains(trace, "\nIPMI Timeout occured. Retry count: 3\n\n"));
    EXPECT_TRUE(Contains(trace, "\nIPMI Timeout occured. Retry count: 2\n\n"));

    // four time-outs: four calls, four sleeps, 11 and the operation's line
    g_sleeps.clear();
    g_typed.calls.clear();
    Fail("GetLANConfigurationParameter", QZHIPM_STATUS_CC(0xC3), 4);
    trace = Traced([&] { EXPECT_EQ(getNicIpAddr(&table, ip), 11u); });
    EXPECT_EQ(CallsOf("GetLANConfigurationParameter").size(), 4u);
    EXPECT_EQ(g_sleeps.size(), 4u);
    EXPECT_TRUE(Contains(trace, "QZHIPMGetLANConfigurationParameter IPMI Completion Code: 0x10C3 -- Timeout while "
                                "processing command"));
    EXPECT_TRUE(Contains(trace, "QelIpmi::getNicIpAddr Return Code: 11 -- Command failed"));

    // status 0 without an answer is a failure too; other statuses fail at once
    g_typed.calls.clear();
    Fail("GetLANConfigurationParameter", 0);
    EXPECT_EQ(getNicIpAddr(&table, ip), 11u);
    Fail("GetLANConfigurationParameter", QZHIPM_STATUS_CC(0xCC), 1, true);
    EXPECT_EQ(getNicIpAddr(&table, ip), 11u);
    EXPECT_EQ(CallsOf("GetLANConfigurationParameter").size(), 2u);
}

TEST_F(OpsTest, ChannelDiscoveryFailureComesFirst) {
    priv.chanNumbersLoaded = 0;
    g_fake.channels[1] = {QZHIPM_STATUS_CC(0xC1), 4};
    uint8_t ip[4] = {};
    uint32_t state = 0;
    int32_t pet = 0;
    EXPECT_EQ(getNicIpAddr(&table, ip), 11u);
    EXPECT_EQ(setNicIpAddr(&table, ip), 11u);
    EXPECT_EQ(getLanChanState(&table, &state), 11u);
    EXPECT_EQ(getPetState(&table, &pet), 11u);
    EXPECT_EQ(setChanSecurityKey(&table, 1, ip), 11u);
    EXPECT_TRUE(g_typed.calls.empty()) << "no request before the LAN channel is known";

    // a discovered LAN channel is the one addressed
    g_fake.channels[1] = {0, 1};
    g_fake.channels[5] = {0, 4};
    ASSERT_EQ(getNicIpAddr(&table, ip), 0u);
    EXPECT_EQ(CallsOf("GetLANConfigurationParameter").at(0).args[1], 5u);
}

// ======================================================================
// Channel access of the LAN channel
// ======================================================================

TEST_F(OpsTest, ChannelStateWrites) {
    const struct {
        uint8_t access, limit;
        uint32_t state;
        uint8_t nv, vol, limits;
    } cases[] = {
        {0x20, 0x44, 1, 0x62, 0xA2, 0x04}, // alerting disabled, access disabled -> always available
        {0x22, 0x04, 0, 0x60, 0xA0, 0x04}, // disabled; the alerting bit stays
        {0xDB, 0xF3, 7, 0x5A, 0x9A, 0x03}, // old bits 7-6 dropped, all three disable bits kept
    };
    for (const auto &c : cases) {
        g_typed.calls.clear();
        g_typed.access[0] = c.access;
        g_typed.access[1] = c.limit;
        ASSERT_EQ(setLanChanState(&table, c.state), 0u);
        auto reads = CallsOf("GetChannelAccessInfo");
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].args, (std::vector<unsigned>{0, kLanChan, 0x40, 320}));
        auto sets = CallsOf("SetChannelAccessInfo");
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, kLanChan, c.nv, c.limits, 320})) << int(c.access);
        EXPECT_EQ(sets[1].args, (std::vector<unsigned>{0, kLanChan, c.vol, c.limits, 320})) << int(c.access);
    }
}

TEST_F(OpsTest, ChannelPrivilegeLimit) {
    g_typed.access[0] = 0xE2;
    g_typed.access[1] = 0x43;
    ASSERT_EQ(setLanChanPrivLimit(&table, 4), 0u);
    auto sets = CallsOf("SetChannelAccessInfo");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, kLanChan, 0x22, 0x44, 320}));
    EXPECT_EQ(sets[1].args, (std::vector<unsigned>{0, kLanChan, 0x22, 0x84, 320}));

    g_typed.calls.clear();
    EXPECT_EQ(setLanChanPrivLimit(&table, 0), 4u);
    EXPECT_TRUE(g_typed.calls.empty());

    uint32_t limit = 0;
    ASSERT_EQ(getLanChanPrivLimit(&table, &limit), 0u);
    EXPECT_EQ(limit, 3u);
    EXPECT_EQ(getLanChanPrivLimit(&table, nullptr), 4u);
}

TEST_F(OpsTest, ChannelStateReads) {
    const struct {
        uint8_t access;
        uint32_t state;
    } cases[] = {{0x00, 0}, {0x01, 1}, {0x02, 1}, {0x03, 1}, {0x38, 0}, {0x3A, 1}};
    for (const auto &c : cases) {
        g_typed.access[0] = c.access;
        uint32_t state = 0xDEAD;
        ASSERT_EQ(getLanChanState(&table, &state), 0u);
        EXPECT_EQ(state, c.state) << int(c.access);
    }
    EXPECT_EQ(getLanChanState(&table, nullptr), 4u);
    EXPECT_EQ(getLanChanState(nullptr, nullptr), 4u);
}

TEST_F(OpsTest, TwoStepWritesStopAtTheFirstFailure) {
    // non-volatile write refused: no volatile write
    Fail("SetChannelAccessInfo", QZHIPM_STATUS_CC(0xD4));
    EXPECT_EQ(setLanChanState(&table, 1), 11u);
    EXPECT_EQ(CallsOf("SetChannelAccessInfo").size(), 1u);
    // volatile write refused: 11 after both
    g_typed.calls.clear();
    g_typed.replies["SetChannelAccessInfo"].push_back(TypedReply{0, false, {}});
    Fail("SetChannelAccessInfo", QZHIPM_STATUS_CC(0xD4));
    std::string trace = Traced([&] { EXPECT_EQ(setLanChanPrivLimit(&table, 2), 11u); });
    EXPECT_EQ(CallsOf("SetChannelAccessInfo").size(), 2u);
    EXPECT_TRUE(Contains(trace, "QZHIPMSetChannelAccessInfo Return Status: 0x10D4"));
    // the read failing: nothing written
    g_typed.calls.clear();
    Fail("GetChannelAccessInfo", QZHIPM_STATUS_CC(0xC1), 1, true);
    EXPECT_EQ(setLanChanState(&table, 1), 11u);
    EXPECT_TRUE(CallsOf("SetChannelAccessInfo").empty());
}

// ======================================================================
// Channel key K_G
// ======================================================================

TEST_F(OpsTest, ChannelKeyTravelsWithoutTrace) {
    const std::string secret = "SECRETKEYSECRETKEY12";
    std::string trace = Traced(
        [&] { ASSERT_EQ(setChanSecurityKey(&table, 0x101, reinterpret_cast<const uint8_t *>(secret.data())), 0u); });
    auto calls = CallsOf("SetChannelSecurityKeys");
    ASSERT_EQ(calls.size(), 1u);
    // channel, operation 1, key ID (low 8 bits), length 20, 320; no leading 0
    EXPECT_EQ(calls[0].args, (std::vector<unsigned>{kLanChan, 1, 1, 20, 320}));
    EXPECT_EQ(std::string(calls[0].data.begin(), calls[0].data.end()), secret);

    uint8_t key[21];
    std::memset(key, 0xEE, sizeof(key));
    g_typed.key[0] = 0x5A; // lock status
    trace += Traced([&] { ASSERT_EQ(getChanSecurityKey(&table, 1, key), 0u); });
    EXPECT_EQ(std::string(key, key + 20), secret) << "bytes 1-20 of the answer, never the lock byte";
    EXPECT_EQ(key[20], 0xEE);
    calls = CallsOf("SetChannelSecurityKeys");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args, (std::vector<unsigned>{kLanChan, 0, 1, 21, 320}));
    EXPECT_TRUE(calls[1].nullData);

    EXPECT_FALSE(Contains(trace, "SECRET"));
    EXPECT_FALSE(Contains(trace, HexRun(secret, 4)));
}

TEST_F(OpsTest, ChannelKeyFailures) {
    uint8_t key[20] = {};
    std::string trace = Traced([&] {
        EXPECT_EQ(setChanSecurityKey(&table, 1, nullptr), 4u);
        EXPECT_EQ(getChanSecurityKey(nullptr, 1, key), 4u);
    });
    EXPECT_TRUE(Contains(trace, "\nQelIpmi::setChanSecurityKey: Invalid Input Parameter\n\n"));
    EXPECT_TRUE(Contains(trace, "\nQelIpmi::getChanSecurityKey: Invalid Input Parameter\n\n"));
    EXPECT_TRUE(g_typed.calls.empty());

    Fail("SetChannelSecurityKeys", QZHIPM_STATUS_CC(0xCC));
    trace = Traced([&] { EXPECT_EQ(setChanSecurityKey(&table, 1, key), 11u); });
    EXPECT_TRUE(Contains(trace, "QZHIPMSetChannelSecurityKeys IPMI Completion Code: 0x10CC"));
    EXPECT_FALSE(Contains(trace, "Return Code")) << "no return-code line follows";

    Fail("SetChannelSecurityKeys", QZHIPM_STATUS_CC(0xC1), 1, true);
    EXPECT_EQ(getChanSecurityKey(&table, 1, key), 11u);
    Fail("SetChannelSecurityKeys", 0, 1, false);
    EXPECT_EQ(getChanSecurityKey(&table, 1, key), 11u) << "success needs an answer";
}

// ======================================================================
// Event filters and alert policies
// ======================================================================

Bytes FilterEntry(uint8_t config, uint8_t action) {
    Bytes e(20);
    for (size_t i = 0; i < e.size(); ++i) {
        e[i] = static_cast<uint8_t>(0x30 + i);
    }
    e[0] = config;
    e[1] = action;
    return e;
}

TEST_F(OpsTest, FilterEntryReads) {
    g_typed.pef[{6, 7}] = FilterEntry(0x00, 0x81); // filter disabled, alert action on, reserved bit set
    PefFilterEntry entry{};
    ASSERT_EQ(getPefTblEntry(&table, 7, &entry), 0u);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t *>(&entry), reinterpret_cast<uint8_t *>(&entry) + 20), PefAt(6, 7));
    auto calls = CallsOf("GetPEFConfiguration");
    ASSERT_EQ(calls.size(), 1u);
    // 0, parameter 6, set selector = filter, block 0, answer length 22, 320
    EXPECT_EQ(calls[0].args, (std::vector<unsigned>{0, 6, 7, 0, 22, 320}));

    int32_t action = 0;
    ASSERT_EQ(getPefTblEntryAction(&table, 7, &action), 0u);
    EXPECT_EQ(action, 0x01);
    int32_t state = 0;
    ASSERT_EQ(getPefTblEntryState(&table, 7, &state), 0u);
    EXPECT_EQ(state, 1) << "the filter's own enable bit is not looked at";
    g_typed.pef[{6, 7}] = FilterEntry(0x80, 0x7E);
    ASSERT_EQ(getPefTblEntryState(&table, 7, &state), 0u);
    EXPECT_EQ(state, 0);

    EXPECT_EQ(getPefTblEntry(&table, 7, nullptr), 4u);
    EXPECT_EQ(getPefTblEntryAction(&table, 7, nullptr), 4u);
    Fail("GetPEFConfiguration", QZHIPM_STATUS_CC(0xCB), 1, true);
    EXPECT_EQ(getPefTblEntry(&table, 7, &entry), 11u);
}

TEST_F(OpsTest, FilterEntryWrites) {
    const Bytes before = FilterEntry(0x80, 0x02);
    g_typed.pef[{6, 3}] = before;
    ASSERT_EQ(setPefTblEntryAction(&table, 3, 0x81), 0u);
    auto sets = CallsOf("SetPEFConfiguration");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, 6, 21, 320}));
    Bytes expected = {3};
    expected.insert(expected.end(), before.begin(), before.end());
    expected[2] = 0x81; // the whole byte, reserved bit included
    EXPECT_EQ(sets[0].data, expected);
    int32_t action = 0;
    ASSERT_EQ(getPefTblEntryAction(&table, 3, &action), 0u);
    EXPECT_EQ(action, 0x01);

    // state: unchanged -> no write; changed -> only bit 0 moves
    const struct {
        uint8_t action;
        int32_t state;
        bool writes;
        uint8_t written;
    } cases[] = {
        {0x01, 1, false, 0}, {0x00, 0, false, 0}, {0x06, 1, true, 0x07}, {0x07, 0, true, 0x06}, {0x07, 2, true, 0x06}};
    for (const auto &c : cases) {
        g_typed.calls.clear();
        g_typed.pef[{6, 3}] = FilterEntry(0x80, c.action);
        ASSERT_EQ(setPefTblEntryState(&table, 3, c.state), 0u);
        sets = CallsOf("SetPEFConfiguration");
        ASSERT_EQ(sets.size(), c.writes ? 1u : 0u) << int(c.action) << " " << c.state;
        if (c.writes) {
            Bytes want = {3};
            const Bytes e = FilterEntry(0x80, c.written);
            want.insert(want.end(), e.begin(), e.end());
            EXPECT_EQ(sets[0].data, want);
        }
    }

    // a failed write after a good read
    Fail("SetPEFConfiguration", QZHIPM_STATUS_CC(0xD5));
    EXPECT_EQ(setPefTblEntryAction(&table, 3, 0x01), 11u);
}

TEST_F(OpsTest, AlertPolicyEntries) {
    g_typed.pef[{9, 2}] = {0x17, 0x21, 0x05}; // policy 1, enabled, policy 7; channel 2 destination 1
    int32_t state = 0;
    ASSERT_EQ(getPefAlertPolicyTblEntryState(&table, 2, &state), 0u);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(CallsOf("GetPEFConfiguration").at(0).args, (std::vector<unsigned>{0, 9, 2, 0, 5, 320}));

    ASSERT_EQ(setPefAlertPolicyTblEntryState(&table, 2, 1), 0u);
    auto sets = CallsOf("SetPEFConfiguration");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, 9, 4, 320}));
    EXPECT_EQ(sets[0].data, Bytes({2, 0x1F, 0x21, 0x05}));
    ASSERT_EQ(getPefAlertPolicyTblEntryState(&table, 2, &state), 0u);
    EXPECT_EQ(state, 1);

    // written also when nothing changes
    ASSERT_EQ(setPefAlertPolicyTblEntryState(&table, 2, 1), 0u);
    EXPECT_EQ(CallsOf("SetPEFConfiguration").size(), 2u);
    ASSERT_EQ(setPefAlertPolicyTblEntryState(&table, 2, 3), 0u);
    EXPECT_EQ(CallsOf("SetPEFConfiguration").back().data, Bytes({2, 0x17, 0x21, 0x05}));
    EXPECT_EQ(getPefAlertPolicyTblEntryState(&table, 2, nullptr), 4u);
}

// ======================================================================
// PET alerting, test alert, community and destinations
// ======================================================================

TEST_F(OpsTest, PetState) {
    const struct {
        uint8_t access, limit;
        int32_t state;
        uint8_t nv, vol, limits;
    } cases[] = {
        {0x22, 0x44, 1, 0x42, 0x82, 0x04}, {0x02, 0x04, 0, 0x62, 0xA2, 0x04}, {0xE2, 0xF3, 5, 0x42, 0x82, 0x03}};
    for (const auto &c : cases) {
        g_typed.calls.clear();
        g_typed.access[0] = c.access;
        g_typed.access[1] = c.limit;
        ASSERT_EQ(setPetState(&table, c.state), 0u);
        EXPECT_EQ(CallsOf("GetChannelAccessInfo").at(0).args, (std::vector<unsigned>{0, kLanChan, 0x40, 320}));
        auto sets = CallsOf("SetChannelAccessInfo");
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, kLanChan, c.nv, c.limits, 320}));
        EXPECT_EQ(sets[1].args, (std::vector<unsigned>{0, kLanChan, c.vol, c.limits, 320}));
    }
    int32_t state = 0;
    g_typed.access[0] = 0x02;
    ASSERT_EQ(getPetState(&table, &state), 0u);
    EXPECT_EQ(state, 1);
    g_typed.access[0] = 0x22;
    ASSERT_EQ(getPetState(&table, &state), 0u);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(getPetState(&table, nullptr), 4u);

    g_typed.calls.clear();
    Fail("SetChannelAccessInfo", QZHIPM_STATUS_CC(0xC1));
    EXPECT_EQ(setPetState(&table, 1), 11u);
    EXPECT_EQ(CallsOf("SetChannelAccessInfo").size(), 1u);
}

TEST_F(OpsTest, TestAlert) {
    ASSERT_EQ(initiatePetAlertImmed(&table, 3, 0), 0u);
    auto calls = CallsOf("AlertImmediate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<unsigned>{kLanChan, 3, 0, 1, 320}));
    Fail("AlertImmediate", QZHIPM_STATUS_CC(0x81));
    EXPECT_EQ(initiatePetAlertImmed(&table, 3, 0), 11u);
    EXPECT_EQ(initiatePetAlertImmed(nullptr, 3, 0), 4u);
}

TEST_F(OpsTest, CommunityString) {
    std::string trace = Traced([&] { ASSERT_EQ(setLanPetCommunityName(&table, "priv"), 0u); });
    auto sets = CallsOf("SetLANConfigurationParameter");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, kLanChan, 16, 18, 320}));
    Bytes want(18, 0);
    std::memcpy(want.data(), "priv", 4);
    EXPECT_EQ(sets[0].data, want);

    // 18 characters fit; 19 are refused, nothing sent
    g_typed.calls.clear();
    const std::string full = "0123456789abcdefgh";
    ASSERT_EQ(setLanPetCommunityName(&table, full.c_str()), 0u);
    EXPECT_EQ(CallsOf("SetLANConfigurationParameter").at(0).data, Bytes(full.begin(), full.end()));
    g_typed.calls.clear();
    EXPECT_EQ(setLanPetCommunityName(&table, "0123456789abcdefghi"), 4u);
    EXPECT_TRUE(g_typed.calls.empty());

    // read back: 18 bytes and a terminator at byte 18
    char out[19];
    std::memset(out, 'X', sizeof(out));
    trace += Traced([&] { ASSERT_EQ(getLanPetCommunityName(&table, out), 0u); });
    EXPECT_EQ(CallsOf("GetLANConfigurationParameter").at(0).args,
              (std::vector<unsigned>{0, kLanChan, 16, 0, 0, 19, 320}));
    EXPECT_EQ(out[18], '\0');
    EXPECT_EQ(std::string(out), full);
    // the community bytes are never traced
    EXPECT_FALSE(Contains(trace, "priv"));
    EXPECT_FALSE(Contains(trace, HexRun("priv", 4)));
    EXPECT_FALSE(Contains(trace, HexRun(full, 4)));
}

TEST_F(OpsTest, AlertDestinations) {
    // set selector, format, gateway selector, address, MAC
    g_typed.lan[{19, 2}] = {2, 0x00, 0x01, 10, 0, 0, 1, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    uint8_t ip[4] = {};
    ASSERT_EQ(getPetAlertDest(&table, 2, ip), 0u);
    EXPECT_EQ(Bytes(ip, ip + 4), Bytes({10, 0, 0, 1}));
    EXPECT_EQ(CallsOf("GetLANConfigurationParameter").at(0).args,
              (std::vector<unsigned>{0, kLanChan, 19, 2, 0, 14, 320}));

    const uint8_t next[4] = {192, 168, 1, 9};
    ASSERT_EQ(setPetAlertDest(&table, 2, next), 0u);
    auto sets = CallsOf("SetLANConfigurationParameter");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, kLanChan, 19, 13, 320}));
    EXPECT_EQ(sets[0].data, Bytes({2, 0x00, 0x01, 192, 168, 1, 9, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));

    // only destinations 1 to 4, before any request
    g_typed.calls.clear();
    for (uint8_t d : {0, 5, 255}) {
        EXPECT_EQ(setPetAlertDest(&table, d, next), 4u) << int(d);
        EXPECT_EQ(getPetAlertDest(&table, d, ip), 4u) << int(d);
    }
    EXPECT_TRUE(g_typed.calls.empty());

    // a failed read writes nothing
    Fail("GetLANConfigurationParameter", QZHIPM_STATUS_CC(0xC1));
    EXPECT_EQ(setPetAlertDest(&table, 1, next), 11u);
    EXPECT_TRUE(CallsOf("SetLANConfigurationParameter").empty());
}

// ======================================================================
// Watchdog, chassis and BMC
// ======================================================================

TEST_F(OpsTest, SingleRecordReads) {
    g_typed.watchdog = {0x44, 0x01, 0x00, 0x10, 0x96, 0x00, 0x64, 0x00};
    g_typed.chassis = {0x01, 0x10, 0x40, 0x0F};
    g_typed.deviceId = {0x20, 0x81, 0x02, 0x45, 0x02, 0xBF, 0xA2, 0x02, 0x00, 0x34, 0x12, 1, 2, 3, 4};

    WatchdogTimerInfo wd{};
    ASSERT_EQ(getWatchdogTimer(&table, &wd), 0u);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t *>(&wd), reinterpret_cast<uint8_t *>(&wd) + 8), g_typed.watchdog);
    EXPECT_EQ(QelRecordLe16(wd.initialCountdown), 0x0096);
    EXPECT_EQ(QelRecordLe16(wd.presentCountdown), 0x0064);
    EXPECT_EQ(CallsOf("GetWatchdogTimer").at(0).args, (std::vector<unsigned>{0, 320}));

    ChassisStatusInfo cs{};
    ASSERT_EQ(getChassisStatus(&table, &cs), 0u);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t *>(&cs), reinterpret_cast<uint8_t *>(&cs) + 4), g_typed.chassis);
    EXPECT_EQ(CallsOf("GetChassisStatus").at(0).args, (std::vector<unsigned>{0, 320}));

    BmcDeviceInfo dev{};
    ASSERT_EQ(getBmcInfo(&table, &dev), 0u);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t *>(&dev), reinterpret_cast<uint8_t *>(&dev) + 15), g_typed.deviceId);
    EXPECT_EQ(CallsOf("GetDeviceID").at(0).args, (std::vector<unsigned>{0x22, 0, 320}));

    EXPECT_EQ(getWatchdogTimer(&table, nullptr), 4u);
    EXPECT_EQ(getChassisStatus(nullptr, &cs), 4u);
    EXPECT_EQ(getBmcInfo(&table, nullptr), 4u);
    Fail("GetChassisStatus", QZHIPM_STATUS_CC(0xC1), 1, true);
    EXPECT_EQ(getChassisStatus(&table, &cs), 11u);
    Fail("GetWatchdogTimer", 0, 1, false);
    EXPECT_EQ(getWatchdogTimer(&table, &wd), 11u);
}

TEST_F(OpsTest, DeviceIdAsksTheSlaveAddressEachAttempt) {
    g_typed.deviceId = Bytes(15, 0x01);
    Fail("GetDeviceID", QZHIPM_STATUS_CC(0xC3), 2);
    BmcDeviceInfo dev{};
    ASSERT_EQ(getBmcInfo(&table, &dev), 0u);
    EXPECT_EQ(CallsOf("GetDeviceID").size(), 3u);
    EXPECT_EQ(g_typed.slaveCalls, 3);
    EXPECT_EQ(g_sleeps.size(), 2u);
}

TEST_F(OpsTest, ChassisControl) {
    // two time-outs, then the answer: three calls, two sleeps
    Fail("ChassisControl", QZHIPM_STATUS_CC(0xC3));
    Fail("ChassisControl", QZHIPM_STATUS_TIMEOUT);
    ASSERT_EQ(executeChassisCtrl(&table, QEL_CHASSIS_POWER_CYCLE), 0u);
    auto calls = CallsOf("ChassisControl");
    ASSERT_EQ(calls.size(), 3u);
    for (const auto &c : calls) {
        EXPECT_EQ(c.args, (std::vector<unsigned>{0, 2, 320}));
    }
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000, 1000}));

    Fail("ChassisControl", QZHIPM_STATUS_CC(0xCC));
    std::string trace = Traced([&] { EXPECT_EQ(executeChassisCtrl(&table, 0x7F), 11u); });
    EXPECT_TRUE(Contains(trace, "Return Status: 0x10CC"));
    EXPECT_EQ(CallsOf("ChassisControl").back().args[1], 0x7Fu) << "any byte passes through";
    EXPECT_EQ(executeChassisCtrl(nullptr, 0), 4u);
}

// ======================================================================
// System information
// ======================================================================

// A string parameter as the controller holds it: block 0 = set selector,
// encoding, length, 14 characters; block k = set selector, 16 characters.
void StoreString(uint8_t param, const std::string &text, uint8_t encoding = 0, int reportedLength = -1) {
    const size_t length = reportedLength < 0 ? text.size() : static_cast<size_t>(reportedLength);
    size_t pos = 0;
    for (uint8_t set = 0; set == 0 || pos < text.size(); ++set) {
        Bytes b = {set};
        size_t room = 16;
        if (set == 0) {
            b.push_back(encoding);
            b.push_back(static_cast<uint8_t>(length));
            room = 14;
        }
        for (size_t i = 0; i < room; ++i) {
            b.push_back(pos + i < text.size() ? static_cast<uint8_t>(text[pos + i]) : 0);
        }
        pos += room;
        g_typed.sysinfo[{param, set}] = b;
    }
}

std::string Text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += static_cast<char>('A' + i % 26);
    }
    return s;
}

TEST_F(OpsTest, StringParameters) {
    struct Case {
        const char *name;
        uint8_t param;
        size_t length;
        size_t reads;
        size_t kept;
    };
    const Case cases[] = {
        {"bios 14", 1, 14, 1, 14},     {"bios 30", 1, 30, 2, 30}, {"bios 31", 1, 31, 3, 31},
        {"os 100", 4, 100, 4, 62},     {"os 62", 4, 62, 4, 62},   {"host 100", 2, 100, 7, 100},
        {"host 254", 2, 254, 16, 254}, {"empty", 1, 0, 1, 0},
    };
    for (const Case &c : cases) {
        g_typed.calls.clear();
        g_typed.sysinfo.clear();
        const std::string text = Text(c.length);
        StoreString(c.param, text);
        char out[256];
        std::memset(out, 'X', sizeof(out));
        uint32_t encoding = 99;
        QelIpmiStatus st = c.param == 1   ? getBiosVersion(&table, &encoding, out)
                           : c.param == 2 ? getHostname(&table, &encoding, out)
                                          : getOsName(&table, &encoding, out);
        ASSERT_EQ(st, 0u) << c.name;
        EXPECT_EQ(encoding, 0u) << c.name;
        EXPECT_EQ(std::string(out), text.substr(0, c.kept)) << c.name;
        auto calls = CallsOf("GetSystemInfoParameter");
        ASSERT_EQ(calls.size(), c.reads) << c.name;
        for (size_t k = 0; k < calls.size(); ++k) {
            // 0, 0 (parameter, not revision), parameter, set selector k, block 0, length 18, 320
            EXPECT_EQ(calls[k].args, (std::vector<unsigned>{0, 0, c.param, unsigned(k), 0, 18, 320})) << c.name;
        }
    }
}

TEST_F(OpsTest, StringParameterLimitsAndEncodings) {
    // a reported length of 255 reads at most 15 further blocks and never
    // more than the 254 characters that fit
    StoreString(2, Text(300), 0, 255);
    char out[256];
    uint32_t encoding = 0;
    ASSERT_EQ(getHostname(&table, &encoding, out), 0u);
    EXPECT_EQ(CallsOf("GetSystemInfoParameter").size(), 16u);
    EXPECT_EQ(std::string(out), Text(254));

    // another encoding: its number and the raw bytes, length byte first
    g_typed.sysinfo.clear();
    StoreString(1, "abc", 0x21);
    ASSERT_EQ(getBiosVersion(&table, &encoding, out), 0u);
    EXPECT_EQ(encoding, 1u);
    EXPECT_EQ(Bytes(out, out + 4), Bytes({3, 'a', 'b', 'c'}));

    // failures: BIOS and OS name give 11, the host name the reader's status
    g_typed.sysinfo.clear();
    EXPECT_EQ(getBiosVersion(&table, &encoding, out), 11u);
    EXPECT_EQ(getOsName(&table, &encoding, out), 11u);
    EXPECT_EQ(getHostname(&table, &encoding, out), 11u);
    QelIpmiInterface bare{};
    EXPECT_EQ(getHostname(&bare, &encoding, out), 4u);
    EXPECT_EQ(getBiosVersion(&bare, &encoding, out), 11u);
    EXPECT_EQ(getBiosVersion(&table, &encoding, nullptr), 4u);
    EXPECT_EQ(getOsName(&table, nullptr, out), 4u);

    // a later block failing fails the read
    StoreString(1, Text(40));
    g_typed.sysinfo.erase({1, 2});
    EXPECT_EQ(getBiosVersion(&table, &encoding, out), 11u);
}

TEST(CopyString, Forms) {
    char out[256];
    // the text stops at its length or at a zero byte, and is terminated
    const uint8_t a[] = {5, 'h', 'e', 'l', 'l', 'o', 'X', 'X'};
    ASSERT_EQ(copyString(out, 0, a), 0u);
    EXPECT_STREQ(out, "hello");
    const uint8_t b[] = {6, 'h', 'i', 0, 'Z', 'Z', 'Z'};
    ASSERT_EQ(copyString(out, 0, b), 0u);
    EXPECT_STREQ(out, "hi");
    EXPECT_EQ(out[4], 0) << "nothing after the zero byte";
    // a length byte of 255 reads no further than the 254 characters there are
    std::vector<uint8_t> full(255, 'q');
    full[0] = 255;
    ASSERT_EQ(copyString(out, 0, full.data()), 0u);
    EXPECT_EQ(std::strlen(out), 254u);
    EXPECT_EQ(copyString(nullptr, 0, a), 4u);
    EXPECT_EQ(copyString(out, 0, nullptr), 4u);
}

Bytes FruArea(const Bytes &manufacturerField) {
    Bytes a = {0x01, 0x00, 0x19};
    a.insert(a.end(), manufacturerField.begin(), manufacturerField.end());
    a.push_back(0xC1);
    while (a.size() % 8 != 0) {
        a.push_back(0);
    }
    a[1] = static_cast<uint8_t>(a.size() / 8);
    return a;
}

TEST(DecodeString, FieldTypes) {
    struct Case {
        const char *name;
        Bytes field;
        std::string text;
    };
    Bytes latin63 = {0xFF};
    std::string text63;
    for (int i = 0; i < 63; ++i) {
        latin63.push_back(static_cast<uint8_t>('a' + i % 26));
        text63 += static_cast<char>('a' + i % 26);
    }
    const Case cases[] = {
        {"8-bit", {0xC5, 'A', 'C', 'M', 'E', '!'}, "ACME!"},
        {"empty", {0x00}, ""},
        {"binary", {0x03, 'x', 'y', 'z'}, "xyz"},
        // "ABCD" packed: 0x21 0x22 0x23 0x24 - 0x20 offsets
        {"6-bit, 3 bytes", {0x83, 0xA1, 0x38, 0x92}, "ABCD"},
        {"6-bit, 6 bytes", {0x86, 0xA1, 0x38, 0x92, 0xA5, 0x79, 0xA2}, "ABCDEFGH"},
        {"8-bit 63", latin63, text63},
        {"BCD plus", {0x43, 0x21, 0xBA, 0xC9}, "12 -9."},
    };
    for (const Case &c : cases) {
        const Bytes area = FruArea(c.field);
        char out[64];
        std::memset(out, 'X', sizeof(out));
        ASSERT_EQ(decodeString(area.data() + 3, area.data() + area.size(), out), 0u) << c.name;
        EXPECT_EQ(std::string(out), c.text) << c.name;
        EXPECT_EQ(out[63], 0) << c.name;
    }
}

TEST(DecodeString, StaysInsideTheArea) {
    // 6-bit field of 4 bytes: the second group takes two bytes after the
    // field; the area ends before them, so they count as zero
    const Bytes area = {0x84, 0xA1, 0x38, 0x92, 0xA1};
    char out[64];
    ASSERT_EQ(decodeString(area.data(), area.data() + area.size(), out), 0u);
    EXPECT_EQ(std::string(out, 8), std::string("ABCDA\"  ", 8));
    // an 8-bit field claiming more than the area holds is cut at the area
    const Bytes longField = {0xCA, 'a', 'b', 'c'};
    ASSERT_EQ(decodeString(longField.data(), longField.data() + longField.size(), out), 0u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(decodeString(nullptr, nullptr, out), 4u);
    EXPECT_EQ(out[0], 0);
}

class SysInfoTest : public OpsTest {
protected:
    void SetUp() override {
        OpsTest::SetUp();
        g_typed.fru = FruArea({0xC5, 'A', 'C', 'M', 'E', '!'});
        StoreString(0xD1, "Rack server, 2U");
        g_typed.sysinfo[{0xC5, 0}] = {7, 'Q', 'R', 'V', '1', '2', '3', '4'};
        g_typed.sysinfo[{0xF4, 0}] = {0x03};
    }
    SysInfoRecord rec{};
};

TEST_F(SysInfoTest, WholeRecord) {
    std::memset(static_cast<void *>(&rec), 0xEE, sizeof(rec));
    ASSERT_EQ(getSysInfo(&table, &rec), 0u);
    EXPECT_STREQ(rec.manufacturer, "ACME!");
    EXPECT_EQ(rec.descriptionEncoding, 0);
    EXPECT_STREQ(rec.description, "Rack server, 2U");
    EXPECT_EQ(std::string(rec.quorvel, 7), "QRV1234") << "seven characters, no terminator";
    EXPECT_EQ(rec.systemRevision, 0x03);
    EXPECT_EQ(CallsOf("ReadFRUData").at(0).args, (std::vector<unsigned>{0x22, 0, 0, 4, 0, 320}));
    // fixed parameters: length n + 1
    auto calls = CallsOf("GetSystemInfoParameter");
    ASSERT_EQ(calls.size(), 4u); // 0xD1 block 0 and 1, 0xC5, 0xF4
    EXPECT_EQ(calls[2].args, (std::vector<unsigned>{0, 0, 0xC5, 0, 0, 9, 320}));
    EXPECT_EQ(calls[3].args, (std::vector<unsigned>{0, 0, 0xF4, 0, 0, 2, 320}));
}

TEST_F(SysInfoTest, PartsThatMayFail) {
    // no revision: the default, still success
    g_typed.sysinfo.erase({0xF4, 0});
    std::string trace = Traced([&] { ASSERT_EQ(getSysInfo(&table, &rec), 0u); });
    EXPECT_EQ(rec.systemRevision, 0xFF);
    EXPECT_TRUE(Contains(trace, "System Revision returned error, setting revision number to default val"));

    // a shorter identifier is zero-padded
    g_typed.sysinfo[{0xC5, 0}] = {3, 'A', 'B', 'C', 'D', 'E', 'F', 'G'};
    ASSERT_EQ(getSysInfo(&table, &rec), 0u);
    EXPECT_EQ(std::string(rec.quorvel, 7), std::string("ABC\0\0\0\0", 7));

    // FRU answer missing with status 0: empty manufacturer, the rest read
    Fail("ReadFRUData", 0, 1, false);
    ASSERT_EQ(getSysInfo(&table, &rec), 0u);
    EXPECT_STREQ(rec.manufacturer, "");
    EXPECT_STREQ(rec.description, "Rack server, 2U");
}

TEST_F(SysInfoTest, Failures) {
    Fail("ReadFRUData", QZHIPM_STATUS_CC(0xCB), 1, true);
    EXPECT_EQ(getSysInfo(&table, &rec), 11u);
    EXPECT_TRUE(CallsOf("GetSystemInfoParameter").empty());

    g_typed.sysinfo.erase({0xD1, 0});
    EXPECT_EQ(getSysInfo(&table, &rec), 11u);
    StoreString(0xD1, "x");
    g_typed.sysinfo.erase({0xC5, 0});
    EXPECT_EQ(getSysInfo(&table, &rec), 11u);

    EXPECT_EQ(getSysInfo(&table, nullptr), 4u);
    EXPECT_EQ(getSysInfo(nullptr, &rec), 4u);
}

// ======================================================================
// Raw OEM helpers
// ======================================================================

struct RawSeen {
    Bytes request; // NetFn/LUN, command, data
    uint32_t requestLength, responseLength;
    bool same;
};

struct RawAnswer {
    uint8_t cc = 0;
    Bytes data;
    uint16_t result = 1;
    uint32_t status = 0;
};

class RawTest : public OpsTest {
protected:
    std::vector<RawSeen> seen;
    std::deque<RawAnswer> answers;
    void SetUp() override {
        OpsTest::SetUp();
        g_fake.command = [this](RawIpmiCommand *req, RawIpmiCommand *rsp) -> uint16_t {
            RawSeen s;
            s.request.assign(req->Parameters.IRREx.ReqRspBuffer,
                             req->Parameters.IRREx.ReqRspBuffer + req->RequestLength);
            s.requestLength = req->RequestLength;
            s.responseLength = req->ResponseLength;
            s.same = req == rsp;
            EXPECT_EQ(req->RequestType, 11u);
            EXPECT_EQ(req->RsSlaveAddr, 0x20);
            EXPECT_EQ(req->Channel, 0);
            seen.push_back(s);
            RawAnswer a;
            if (!answers.empty()) {
                a = answers.front();
                answers.pop_front();
            }
            uint8_t *buf = rsp->Parameters.IRREx.ReqRspBuffer;
            buf[2] = a.cc;
            for (size_t i = 0; i < a.data.size() && 3 + i < QZHIPM_RAW_BUFFER_SIZE; ++i) {
                buf[3 + i] = a.data[i];
            }
            rsp->Status = a.status;
            rsp->IoctlStatus = 0;
            return a.result;
        };
    }
    void Answer(uint8_t cc, Bytes data) {
        RawAnswer a;
        a.cc = cc;
        a.data = std::move(data);
        answers.push_back(a);
    }
};

TEST_F(RawTest, RequestFrames) {
    uint8_t buf[256] = {};
    uint8_t one = 0;
    const uint8_t flags[5] = {0x80, 0x04, 0x00, 0x00, 0x00};
    struct Case {
        const char *name;
        std::function<QelIpmiStatus()> op;
        Bytes request;
        uint32_t reqLen, rspLen;
        bool same;
    };
    const Case cases[] = {
        {"chassis MAC", [&] { return getChassisAssignedMACAddress(&table, buf); }, {0xC0, 0xC9, 0x01}, 3, 35, true},
        {"set boot flags",
         [&] { return setBootFlags(&table, flags); },
         {0x00, 0x08, 0x05, 0x80, 0x04, 0x00, 0x00, 0x00},
         8,
         3,
         true},
        {"get boot flags", [&] { return getBootFlags(&table, buf); }, {0x00, 0x09, 0x05, 0x00, 0x00}, 5, 10, true},
        {"clear override", [&] { return setBootFlagsClearOverride(&table, 8); }, {0x00, 0x08, 0x03, 0x08}, 4, 3, true},
        {"redundancy status",
         [&] { return getQelSensorRedundancyStatus(&table, 1, &one); },
         {0x10, 0x2D, 0x74},
         3,
         8,
         false},
        {"redundancy cap",
         [&] { return getQelSensorRedundancyCap(&table, 1, &one); },
         {0x18, 0x59, 0x00, 0xFE, 0x00, 0x00},
         6,
         9,
         false},
        {"redundancy policy",
         [&] { return getQelSensorRedundancyPolicy(&table, 1, &one); },
         {0x18, 0x59, 0x00, 0xFE, 0x00, 0x00},
         6,
         9,
         false},
        {"set policy",
         [&] { return setQelSensorRedundancyPolicy(&table, 1, 0x02); },
         {0x18, 0x58, 0xFE, 0x00, 0x02, 0x00, 0x00, 0x00},
         8,
         3,
         false},
        {"LOM",
         [&] {
             one = 1;
             return getLOMStatus(&table, &one);
         },
         {0xC0, 0xC1, 0x01, 0x00, 0x00},
         5,
         6,
         false},
        {"NIC selection", [&] { return getNicSelection(&table, &one); }, {0xC0, 0x25}, 2, 5, false},
    };
    for (const Case &c : cases) {
        seen.clear();
        ASSERT_EQ(c.op(), 0u) << c.name;
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].request, c.request) << c.name;
        EXPECT_EQ(seen[0].requestLength, c.reqLen) << c.name;
        EXPECT_EQ(seen[0].responseLength, c.rspLen) << c.name;
        EXPECT_EQ(seen[0].same, c.same) << c.name;
    }
}

TEST_F(RawTest, AnswersAndCompletionCodes) {
    uint8_t mac[6] = {};
    Answer(0, {0xAA, 0xBB, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x99});
    ASSERT_EQ(getChassisAssignedMACAddress(&table, mac), 0u);
    EXPECT_EQ(Bytes(mac, mac + 6), Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    // a carried-out request with a completion code fails
    Answer(0xC1, {});
    EXPECT_EQ(getChassisAssignedMACAddress(&table, mac), 11u);
    RawAnswer notCarried;
    notCarried.result = 0;
    answers.push_back(notCarried);
    EXPECT_EQ(getChassisAssignedMACAddress(&table, mac), 11u);
    RawAnswer badStatus;
    badStatus.status = 5;
    answers.push_back(badStatus);
    EXPECT_EQ(getChassisAssignedMACAddress(&table, mac), 11u);

    uint8_t flags[5] = {};
    Answer(0, {0x01, 0x05, 0x80, 0x3C, 0x00, 0x00, 0x0F});
    ASSERT_EQ(getBootFlags(&table, flags), 0u);
    EXPECT_EQ(Bytes(flags, flags + 5), Bytes({0x80, 0x3C, 0x00, 0x00, 0x0F}));
    Answer(0x80, {});
    EXPECT_EQ(setBootFlags(&table, flags), 11u);
    Answer(0xCC, {});
    EXPECT_EQ(setBootFlagsClearOverride(&table, 0), 11u);

    EXPECT_EQ(getChassisAssignedMACAddress(&table, nullptr), 4u);
    EXPECT_EQ(getBootFlags(nullptr, flags), 4u);
    EXPECT_EQ(setBootFlags(&table, nullptr), 4u);
}

TEST_F(RawTest, MacList) {
    uint8_t length = 0;
    uint8_t list[256];
    std::memset(list, 0xEE, sizeof(list));
    Answer(0, {0x11, 20});
    Bytes block0 = {0x11};
    Bytes block1 = {0x11};
    for (uint8_t i = 0; i < 16; ++i) {
        block0.push_back(i);
        block1.push_back(static_cast<uint8_t>(0x40 + i));
    }
    Answer(0, block0);
    Answer(0, block1);
    ASSERT_EQ(getMacAddress(&table, &length, list), 0u);
    EXPECT_EQ(length, 20);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].request, Bytes({0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(seen[0].responseLength, 5u);
    EXPECT_EQ(seen[1].request, Bytes({0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 0, 16}));
    EXPECT_EQ(seen[2].request, Bytes({0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 16, 4}));
    EXPECT_EQ(seen[2].responseLength, 32u);
    EXPECT_EQ(Bytes(list, list + 16), Bytes(block0.begin() + 1, block0.end()));
    EXPECT_EQ(Bytes(list + 16, list + 32), Bytes(block1.begin() + 1, block1.end())) << "16 bytes of the last block";
    EXPECT_EQ(list[32], 0xEE);

    // empty list: the length request only
    seen.clear();
    Answer(0, {0x11, 0});
    ASSERT_EQ(getMacAddress(&table, &length, list), 0u);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(seen.size(), 1u);

    // the longest list fits the 256 bytes exactly
    seen.clear();
    Answer(0, {0x11, 255});
    ASSERT_EQ(getMacAddress(&table, &length, list), 0u);
    ASSERT_EQ(seen.size(), 17u);
    EXPECT_EQ(seen.back().request, Bytes({0x18, 0x59, 0x00, 0xDA, 0x00, 0x00, 240, 15}));

    // a failed block fails the list
    Answer(0, {0x11, 40});
    Answer(0, block0);
    Answer(0xC9, {});
    EXPECT_EQ(getMacAddress(&table, &length, list), 11u);
    EXPECT_EQ(getMacAddress(&table, nullptr, list), 4u);
}

TEST_F(RawTest, RedundancyQueries) {
    struct Case {
        const char *name;
        uint8_t cc;
        Bytes data;
        uint8_t status, cap, policy; // results; policy 0x55 = left as the caller had it
    };
    const Case cases[] = {
        {"reading 0xCB", 0x00, {0xCB, 0x00, 0x07, 0x00, 0x03}, 0x80, 0x07, 0x03},
        {"flags 0xE0", 0x00, {0x00, 0xE0, 0x07, 0x00, 0x13}, 0xE0, 0x07, 0x03},
        {"state bits", 0x00, {0x00, 0xC0, 0x21, 0x00, 0x02}, 0x21, 0x01, 0x02},
        {"not supported", 0x80, {0x00, 0xC0, 0x21, 0x00, 0x02}, 0x00, 0x80, 0x80},
        {"other code", 0xCC, {0x00, 0xC0, 0x21, 0x00, 0x02}, 0x00, 0x00, 0x55},
        {"other code, 0xCB", 0xCB, {0xCB, 0xC0, 0x21, 0x00, 0x02}, 0x80, 0x00, 0x55},
    };
    for (const Case &c : cases) {
        uint8_t status = 0x55, cap = 0x55, policy = 0x55;
        Answer(c.cc, c.data);
        ASSERT_EQ(getQelSensorRedundancyStatus(&table, 1, &status), 0u) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        Answer(c.cc, c.data);
        ASSERT_EQ(getQelSensorRedundancyCap(&table, 1, &cap), 0u) << c.name;
        EXPECT_EQ(cap, c.cap) << c.name;
        Answer(c.cc, c.data);
        ASSERT_EQ(getQelSensorRedundancyPolicy(&table, 1, &policy), 0u) << c.name;
        EXPECT_EQ(policy, c.policy) << c.name;
    }
    // the library not carrying the request out: 11; the status query's byte is cleared first
    uint8_t status = 0x55;
    RawAnswer failed;
    failed.result = 0;
    answers.push_back(failed);
    EXPECT_EQ(getQelSensorRedundancyStatus(&table, 1, &status), 11u);
    EXPECT_EQ(status, 0);

    // the policy write: 0x80 fails, any other completion code does not
    const struct {
        uint8_t cc;
        QelIpmiStatus result;
    } writes[] = {{0x00, 0}, {0xCC, 0}, {0x80, 11}};
    for (const auto &w : writes) {
        Answer(w.cc, {});
        EXPECT_EQ(setQelSensorRedundancyPolicy(&table, 1, 1), w.result) << int(w.cc);
    }
    answers.push_back(failed);
    EXPECT_EQ(setQelSensorRedundancyPolicy(&table, 1, 1), 11u);
}

TEST_F(RawTest, LomAndNicSelectionAskReadinessFirst) {
    uint8_t port = 0;
    Answer(0, {0x01, 0x02});
    ASSERT_EQ(getLOMStatus(&table, &port), 0u);
    EXPECT_EQ(port, 0x01) << "port 0: data byte 0";
    port = 2;
    Answer(0, {0x01, 0x02});
    ASSERT_EQ(getLOMStatus(&table, &port), 0u);
    EXPECT_EQ(port, 0x02) << "other ports: data byte 1";
    EXPECT_EQ(seen.back().request, Bytes({0xC0, 0xC1, 0x02, 0x00, 0x00}));

    uint8_t sel = 0;
    Answer(0, {0x03});
    ASSERT_EQ(getNicSelection(&table, &sel), 0u);
    EXPECT_EQ(sel, 0x03);
    EXPECT_EQ(g_detectCalls, 1) << "the first gate detects, the later ones use what it found";

    // a request that fails makes the next gate detect again; not ready: 8, no request
    RawAnswer failed;
    failed.result = 0;
    answers.push_back(failed);
    table.getLOMStatus = getLOMStatus;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getLOMStatus, &port), 11u);
    seen.clear();
    g_detectFlags = 0x03;
    std::string trace = Traced([&] {
        EXPECT_EQ(getLOMStatus(&table, &port), 8u);
        EXPECT_EQ(getNicSelection(&table, &sel), 8u);
    });
    EXPECT_EQ(g_detectCalls, 3) << "a detection without the ready state is not remembered";
    EXPECT_TRUE(Contains(trace, "\nQEL is in NOT READY State\n\n"));
    EXPECT_TRUE(Contains(trace, "QelIpmi::getLOMStatus Return Code: 8"));
    // detection failing: its status as it is
    g_detectStatus = 7;
    EXPECT_EQ(getLOMStatus(&table, &port), 7u);
    EXPECT_EQ(getNicSelection(&table, &sel), 7u);
    EXPECT_TRUE(seen.empty());

    g_detectStatus = 0;
    g_detectFlags = 0x0B;
    Answer(0xC1, {});
    EXPECT_EQ(getNicSelection(&table, &sel), 11u);
    EXPECT_EQ(getLOMStatus(&table, nullptr), 4u);
}

} // namespace
