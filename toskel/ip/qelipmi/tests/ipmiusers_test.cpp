// IPMI user and session operations against a scripted host library: the
// exact request bytes, how answers are read and released, the enabled-state
// decision, the two password forms and that no password is ever traced.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_hapi.h"
#include "qeltest/traced.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "tracelog.h"

using qeltest::Traced;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kLanChan = 2;
constexpr uint8_t kSerialChan = 5;

struct Call {
    std::string entry;
    std::vector<unsigned> args;
    Bytes data;
    bool nullData = false;
};

struct UserFake {
    std::vector<Call> calls;
    std::map<std::string, std::deque<uint32_t>> statuses; // per entry, one per call
    std::map<std::pair<uint8_t, uint8_t>, Bytes> access;  // (channel, user) -> 4 answer bytes
    std::map<uint8_t, Bytes> names;                       // user -> 16 bytes
    Bytes session = {0x00, 0x00, 0x00};
    Bytes payload = {0x00, 0x00, 0x00, 0x00};
};
UserFake g_user;
std::vector<unsigned> g_sleeps;

uint32_t NextStatus(const std::string &entry) {
    auto &q = g_user.statuses[entry];
    if (q.empty()) {
        return 0;
    }
    const uint32_t s = q.front();
    q.pop_front();
    return s;
}

uint8_t *Read(const std::string &entry, std::vector<unsigned> args, const Bytes &answer, uint32_t *status) {
    g_user.calls.push_back({entry, std::move(args), {}, false});
    *status = NextStatus(entry);
    return *status == 0 ? FakeAnswer(answer) : nullptr;
}

uint32_t Write(const std::string &entry, std::vector<unsigned> args, const uint8_t *data, size_t n) {
    Call c{entry, std::move(args), {}, data == nullptr};
    if (data != nullptr) {
        c.data.assign(data, data + n);
    }
    g_user.calls.push_back(c);
    return NextStatus(entry);
}

uint8_t *GetUserName(uint8_t rsv, uint8_t user, uint32_t *status, uint32_t timeout) {
    Bytes name = g_user.names.count(user) ? g_user.names[user] : Bytes(16, 0);
    return Read("GetUserName", {rsv, user, timeout}, name, status);
}
uint32_t SetUserName(uint8_t rsv, uint8_t user, const uint8_t *name16, uint32_t timeout) {
    return Write("SetUserName", {rsv, user, timeout}, name16, 16);
}
uint32_t SetUserPassword(uint8_t rsv, uint8_t user, uint8_t op, uint8_t len, const uint8_t *buf, uint32_t timeout) {
    // the request buffer is always 20 bytes
    return Write("SetUserPassword", {rsv, user, op, len, timeout}, buf, buf != nullptr ? 20 : 0);
}
uint8_t *GetUserAccessInfo(uint8_t rsv, uint8_t chan, uint8_t user, uint32_t *status, uint32_t timeout) {
    const auto it = g_user.access.find({chan, user});
    return Read("GetUserAccessInfo", {rsv, chan, user, timeout}, it != g_user.access.end() ? it->second : Bytes(4, 0),
                status);
}
uint32_t SetUserAccessInfo(uint8_t rsv, uint8_t data1, uint8_t user, uint8_t limits, uint32_t timeout) {
    return Write("SetUserAccessInfo", {rsv, data1, user, limits, timeout}, nullptr, 0);
}
uint8_t *GetUserPayloadAccessData(uint8_t chan, uint8_t user, uint32_t *status, uint32_t timeout) {
    return Read("GetUserPayloadAccessData", {chan, user, timeout}, g_user.payload, status);
}
uint32_t SetUserPayloadAccessData(uint8_t chan, uint8_t userByte, const uint8_t *payload4, uint32_t timeout) {
    return Write("SetUserPayloadAccessData", {chan, userByte, timeout}, payload4, 4);
}
uint8_t *GetSessionInfo(uint8_t rsv, uint8_t index, const uint8_t *key, uint8_t keyLen, uint32_t *status,
                        uint8_t answerLen, uint32_t timeout) {
    return Read("GetSessionInfo", {rsv, index, static_cast<unsigned>(key != nullptr), keyLen, answerLen, timeout},
                g_user.session, status);
}

std::vector<Call> CallsOf(const std::string &entry) {
    std::vector<Call> out;
    for (const auto &c : g_user.calls) {
        if (c.entry == entry) {
            out.push_back(c);
        }
    }
    return out;
}

Bytes NameBytes(const std::string &name) {
    Bytes b(16, 0);
    std::memcpy(b.data(), name.data(), name.size() < 16 ? name.size() : 16);
    return b;
}

Bytes PasswordBytes(const std::string &password) {
    Bytes b(20, 0);
    std::memcpy(b.data(), password.data(), password.size());
    return b;
}

class UsersOpsTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};

    void SetUp() override {
        FakeHapiReset(&hapi);
        g_user = UserFake{};
        g_sleeps.clear();
        hapi.QZHIPMGetUserName = GetUserName;
        hapi.QZHIPMSetUserName = SetUserName;
        hapi.QZHIPMSetUserPassword = SetUserPassword;
        hapi.QZHIPMGetUserAccessInfo = GetUserAccessInfo;
        hapi.QZHIPMSetUserAccessInfo = SetUserAccessInfo;
        hapi.QZHIPMGetUserPayloadAccessData = GetUserPayloadAccessData;
        hapi.QZHIPMSetUserPayloadAccessData = SetUserPayloadAccessData;
        hapi.QZHIPMGetSessionInfo = GetSessionInfo;
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        priv.chanNumbersLoaded = 1;
        priv.lanChan = kLanChan;
        priv.serialChan = kSerialChan;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        OSSetSleepHook([](unsigned ms) { g_sleeps.push_back(ms); });
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        TraceLogSetLevel(0);
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
        EXPECT_EQ(g_fake.freeOfUnknown, 0);
    }
};

TEST_F(UsersOpsTest, PasswordFormFollowsItsLength) {
    const struct {
        std::string password;
        unsigned userArg;
        unsigned length;
    } cases[] = {
        {"", 3, 16},
        {std::string(16, 'p'), 3, 16},
        {std::string(17, 'p'), 3 | 0x80, 20},
        {std::string(20, 'p'), 3 | 0x80, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password.size());
        g_user.calls.clear();
        std::string trace;
        trace = Traced([&] { ASSERT_EQ(setPassword(&table, 3, c.password.c_str()), 0u); });
        const auto calls = CallsOf("SetUserPassword");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (std::vector<unsigned>{0, c.userArg, 2, c.length, QZHIPM_TIMEOUT}));
        EXPECT_EQ(calls[0].data, PasswordBytes(c.password));
        if (!c.password.empty()) {
            EXPECT_EQ(trace.find(c.password), std::string::npos) << "password traced";
            EXPECT_EQ(trace.find("70 70 70"), std::string::npos) << "password dumped";
        }
    }
}

TEST_F(UsersOpsTest, ValidateUserTestsBothFormsAndNeverTracesThePassword) {
    const std::string password(20, 'S');
    g_user.names[4] = NameBytes("alice");

    // A 20-character password: the 16-byte test fails, the 20-byte one passes.
    g_user.statuses["SetUserPassword"] = {0xCC};
    std::string trace = Traced([&] { EXPECT_EQ(validateUser(&table, 4, "alice", password.c_str()), 0u); });
    auto tests = CallsOf("SetUserPassword");
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].args, (std::vector<unsigned>{0, 4, 3, 16, QZHIPM_TIMEOUT}));
    EXPECT_EQ(tests[1].args, (std::vector<unsigned>{0, 4 | 0x80, 3, 20, QZHIPM_TIMEOUT}));
    EXPECT_EQ(tests[1].data, PasswordBytes(password));
    EXPECT_EQ(trace.find("SSSS"), std::string::npos);
    EXPECT_EQ(trace.find("53 53 53"), std::string::npos);

    // Wrong password: both tests fail -> 15.
    g_user.calls.clear();
    g_user.statuses["SetUserPassword"] = {0xCC, 0xCC};
    trace = Traced([&] { EXPECT_EQ(validateUser(&table, 4, "alice", "wrong-secret"), 15u); });
    EXPECT_EQ(CallsOf("SetUserPassword").size(), 2u);
    EXPECT_EQ(trace.find("wrong-secret"), std::string::npos);
    EXPECT_NE(trace.find("Test Password Return Status: 0xCC"), std::string::npos);
}

TEST_F(UsersOpsTest, ValidateUserComparesTheStoredName) {
    g_user.names[2] = NameBytes("abcdefghijklmnop"); // 16 characters, no terminator
    const struct {
        const char *name;
        QelIpmiStatus want;
        size_t passwordTests;
    } cases[] = {
        {"abcdefghijklmnop", 0, 1},
        {"abcdefghijklmnopXYZ", 0, 1}, // only 16 characters count
        {"abcdefghijklmno", 15, 0},    // shorter: must end where the stored one ends
        {"bob", 15, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_user.calls.clear();
        EXPECT_EQ(validateUser(&table, 2, c.name, "pw"), c.want);
        EXPECT_EQ(CallsOf("SetUserPassword").size(), c.passwordTests);
    }
    // A failed name read gives 11 and tests nothing.
    g_user.calls.clear();
    g_user.statuses["GetUserName"] = {0xC1};
    EXPECT_EQ(validateUser(&table, 2, "abcdefghijklmnop", "pw"), 11u);
    EXPECT_TRUE(CallsOf("SetUserPassword").empty());
}

TEST_F(UsersOpsTest, UserStateAsksLanFirstThenSerial) {
    const struct {
        uint8_t lan1, lan3, ser1, ser3;
        uint32_t want;
        bool serialAsked;
    } cases[] = {
        {0x40, 0x00, 0x00, 0x00, 1, false},                                     // enabled by Set User Password on LAN
        {0x80, 0x14, 0x40, 0x00, 1, true},                                      // disabled on LAN, enabled on serial
        {0x80, 0x14, 0x80, 0x14, 0, true},  {0x00, 0x14, 0x00, 0x00, 1, false}, // unspecified, IPMI messaging on
        {0x00, 0x04, 0x00, 0x24, 1, true}, // unspecified, LAN off, serial link auth on
        {0x00, 0x04, 0x00, 0x04, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << unsigned(c.lan1) << "/" << unsigned(c.lan3));
        g_user.calls.clear();
        g_user.access[{kLanChan, 6}] = {0x10, c.lan1, 0, c.lan3};
        g_user.access[{kSerialChan, 6}] = {0x10, c.ser1, 0, c.ser3};
        uint32_t state = 7;
        ASSERT_EQ(getUserState(&table, 6, &state), 0u);
        EXPECT_EQ(state, c.want);
        const auto reads = CallsOf("GetUserAccessInfo");
        ASSERT_EQ(reads.size(), c.serialAsked ? 2u : 1u);
        EXPECT_EQ(reads[0].args, (std::vector<unsigned>{0, kLanChan, 6, QZHIPM_TIMEOUT}));
        if (c.serialAsked) {
            EXPECT_EQ(reads[1].args[1], kSerialChan);
        }
    }
    // A failed serial read fails the whole operation.
    g_user.access[{kLanChan, 6}] = {0x10, 0x80, 0, 0};
    g_user.statuses["GetUserAccessInfo"] = {0, 0xC1};
    uint32_t state = 0;
    EXPECT_EQ(getUserState(&table, 6, &state), 11u);
}

TEST_F(UsersOpsTest, ChannelAccessRequests) {
    g_user.access[{kLanChan, 3}] = {0x10, 0x40, 0, 0x34}; // link auth, messaging, limit 4
    g_user.access[{kSerialChan, 3}] = {0x10, 0x40, 0, 0x03};
    uint32_t word = 0;

    ASSERT_EQ(getUserIpmiLanState(&table, 3, &word), 0u);
    EXPECT_EQ(word, 1u);
    ASSERT_EQ(getUserIpmiLanPriv(&table, 3, &word), 0u);
    EXPECT_EQ(word, 4u);
    ASSERT_EQ(getUserIpmiSerialPriv(&table, 3, &word), 0u);
    EXPECT_EQ(word, 3u);

    const struct {
        std::function<QelIpmiStatus()> op;
        std::vector<unsigned> args; // rsv, data byte 1, user, limits, timeout
    } cases[] = {
        // state 1 enables messaging, the limit read back is written unchanged,
        // callback-only and link authentication are cleared
        {[&] { return setUserIpmiLanState(&table, 3, 1); }, {0, 0x80 | 0x10 | kLanChan, 3, 4, QZHIPM_TIMEOUT}},
        {[&] { return setUserIpmiLanState(&table, 3, 2); }, {0, 0x80 | kLanChan, 3, 4, QZHIPM_TIMEOUT}},
        {[&] { return setUserIpmiLanPriv(&table, 3, 2); }, {0, 0x90 | kLanChan, 3, 2, QZHIPM_TIMEOUT}},
        {[&] { return setUserIpmiSerialPriv(&table, 3, 15); }, {0, kSerialChan, 3, 15, QZHIPM_TIMEOUT}},
    };
    for (const auto &c : cases) {
        g_user.calls.clear();
        ASSERT_EQ(c.op(), 0u);
        const auto sets = CallsOf("SetUserAccessInfo");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].args, c.args);
    }
    // The priv setters send without reading first.
    g_user.calls.clear();
    ASSERT_EQ(setUserIpmiLanPriv(&table, 3, 4), 0u);
    EXPECT_TRUE(CallsOf("GetUserAccessInfo").empty());
    // A refused write is 11; a failed read of the LAN state setter sends nothing.
    g_user.statuses["SetUserAccessInfo"] = {0xD4};
    EXPECT_EQ(setUserIpmiSerialPriv(&table, 3, 2), 11u);
    g_user.calls.clear();
    g_user.statuses["GetUserAccessInfo"] = {0xC1};
    EXPECT_EQ(setUserIpmiLanState(&table, 3, 1), 11u);
    EXPECT_TRUE(CallsOf("SetUserAccessInfo").empty());
}

TEST_F(UsersOpsTest, SerialOverLanPayloadAccess) {
    const struct {
        uint32_t state;
        unsigned userByte;
    } cases[] = {{1, 7}, {2, 7}, {0, 7 | 0x40}};
    for (const auto &c : cases) {
        g_user.calls.clear();
        ASSERT_EQ(setUserIpmiSolState(&table, 7, c.state), 0u);
        const auto sets = CallsOf("SetUserPayloadAccessData");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].args, (std::vector<unsigned>{kLanChan, c.userByte, QZHIPM_TIMEOUT}));
        EXPECT_EQ(sets[0].data, (Bytes{0x02, 0, 0, 0}));
    }
    uint32_t state = 9;
    g_user.payload = {0x02, 0, 0, 0};
    ASSERT_EQ(getUserIpmiSolState(&table, 7, &state), 0u);
    EXPECT_EQ(state, 1u);
    g_user.payload = {0xFD, 0xFF, 0, 0};
    ASSERT_EQ(getUserIpmiSolState(&table, 7, &state), 0u);
    EXPECT_EQ(state, 0u);
}

TEST_F(UsersOpsTest, UserNames) {
    uint8_t name[17];
    std::memset(name, '#', sizeof(name));
    g_user.names[5] = NameBytes("abcdefghijklmnop");
    ASSERT_EQ(getUsername(&table, 5, name), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name), 16), "abcdefghijklmnop");
    EXPECT_EQ(name[16], '#') << "wrote past the 16 name bytes";

    g_user.names[5] = NameBytes("bob");
    ASSERT_EQ(getUsername(&table, 5, name), 0u);
    EXPECT_EQ(Bytes(name, name + 16), NameBytes("bob"));

    ASSERT_EQ(setUsername(&table, 5, "carol"), 0u);
    ASSERT_EQ(setUsername(&table, 5, "a-name-longer-than-sixteen"), 0u);
    const auto sets = CallsOf("SetUserName");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].data, NameBytes("carol"));
    EXPECT_EQ(sets[1].data, NameBytes("a-name-longer-than-sixteen"));
}

TEST_F(UsersOpsTest, SessionCountsAndEnable) {
    g_user.session = {0x01, 0xCA, 0xC3};
    uint32_t count = 0;
    ASSERT_EQ(getNumbActiveSessions(&table, &count), 0u);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(getMaxActiveSessions(&table, &count), 0u);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(CallsOf("GetSessionInfo")[0].args, (std::vector<unsigned>{0, 0, 0, 0, 3, QZHIPM_TIMEOUT}));

    ASSERT_EQ(setUserState(&table, 9, 1), 0u);
    ASSERT_EQ(setUserState(&table, 9, 0), 0u);
    const auto sets = CallsOf("SetUserPassword");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].args, (std::vector<unsigned>{0, 9, 1, 0, QZHIPM_TIMEOUT}));
    EXPECT_TRUE(sets[0].nullData);
    EXPECT_EQ(sets[1].args[2], 0u);
}

TEST_F(UsersOpsTest, TimeoutsAreRetriedOtherFailuresAreNot) {
    uint32_t count = 0;
    g_user.statuses["GetSessionInfo"] = {3, 0x10C3, 3};
    g_user.session = {0, 0, 0x02};
    ASSERT_EQ(getNumbActiveSessions(&table, &count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(CallsOf("GetSessionInfo").size(), 4u);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000, 1000, 1000}));

    g_user.calls.clear();
    g_user.statuses["SetUserName"] = {0xC1};
    EXPECT_EQ(setUsername(&table, 1, "x"), 11u);
    EXPECT_EQ(CallsOf("SetUserName").size(), 1u);
}

TEST_F(UsersOpsTest, MissingArgumentsAreRefusedBeforeAnyRequest) {
    uint32_t word = 0;
    uint8_t name[16];
    const std::function<QelIpmiStatus()> ops[] = {
        [&] { return getNumbActiveSessions(&table, nullptr); },
        [&] { return getMaxActiveSessions(nullptr, &word); },
        [&] { return setUserState(nullptr, 1, 1); },
        [&] { return getUserState(&table, 1, nullptr); },
        [&] { return getUserIpmiLanState(&table, 1, nullptr); },
        [&] { return getUserIpmiLanPriv(&table, 1, nullptr); },
        [&] { return getUserIpmiSerialPriv(&table, 1, nullptr); },
        [&] { return getUserIpmiSolState(&table, 1, nullptr); },
        [&] { return setUserIpmiLanPriv(nullptr, 1, 2); },
        [&] { return getUsername(&table, 1, nullptr); },
        [&] { return getUsername(nullptr, 1, name); },
        [&] { return setUsername(&table, 1, nullptr); },
        [&] { return setPassword(&table, 1, nullptr); },
        [&] { return validateUser(&table, 1, nullptr, "pw"); },
        [&] { return validateUser(&table, 1, "n", nullptr); },
    };
    for (const auto &op : ops) {
        EXPECT_EQ(op(), 4u);
    }
    EXPECT_TRUE(g_user.calls.empty());
}

} // namespace
