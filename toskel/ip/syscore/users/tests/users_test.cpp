// Local user accessors against an in-test controller-access table: index and
// length checks before any request, the privilege texts, what is sent and
// how answers are formatted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qelipmi.h"
#include "syscore_test_table.h"
#include "syscore_users.h"
#include "tracelog.h"

namespace {

struct Sent {
    std::string slot;
    unsigned user;
    std::string text; // text argument, or the number as decimal
};

struct FakeUsers {
    std::vector<Sent> sent;
    int requests = 0;
    uint32_t state = 1;
    uint32_t lanPriv = 4;
    uint32_t serialPriv = 15;
    uint32_t solState = 0;
    uint32_t qelPriv = 0;
    std::string name16; // up to 16 bytes, no terminator when full
    bool fail = false;
    std::string validName = "root";
    std::string validPassword = "qelpass1";
};
FakeUsers *fake = nullptr;

QelIpmiStatus Record(const char *slot, uint8_t user, const std::string &text) {
    ++fake->requests;
    fake->sent.push_back({slot, user, text});
    return fake->fail ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus Answer(uint32_t *out, uint32_t value) {
    ++fake->requests;
    if (fake->fail) {
        return QELIPMI_CMD_FAILED;
    }
    *out = value;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus SetState(QelIpmiInterface *, uint8_t u, uint32_t op) {
    return Record("setUserState", u, std::to_string(op));
}
QelIpmiStatus GetState(QelIpmiInterface *, uint8_t, uint32_t *s) {
    return Answer(s, fake->state);
}
QelIpmiStatus SetSol(QelIpmiInterface *, uint8_t u, uint32_t s) {
    return Record("setUserIpmiSolState", u, std::to_string(s));
}
QelIpmiStatus GetSol(QelIpmiInterface *, uint8_t, uint32_t *s) {
    return Answer(s, fake->solState);
}
QelIpmiStatus SetLan(QelIpmiInterface *, uint8_t u, uint8_t p) {
    return Record("setUserIpmiLanPriv", u, std::to_string(p));
}
QelIpmiStatus GetLan(QelIpmiInterface *, uint8_t, uint32_t *p) {
    return Answer(p, fake->lanPriv);
}
QelIpmiStatus SetSerial(QelIpmiInterface *, uint8_t u, uint8_t p) {
    return Record("setUserIpmiSerialPriv", u, std::to_string(p));
}
QelIpmiStatus GetSerial(QelIpmiInterface *, uint8_t, uint32_t *p) {
    return Answer(p, fake->serialPriv);
}
QelIpmiStatus SetQelPriv(QelIpmiInterface *, uint8_t u, uint32_t p) {
    return Record("setQelUserPriv", u, std::to_string(p));
}
QelIpmiStatus GetQelPriv(QelIpmiInterface *, uint8_t, uint32_t *p) {
    return Answer(p, fake->qelPriv);
}
QelIpmiStatus SetName(QelIpmiInterface *, uint8_t u, const char *n) {
    return Record("setUsername", u, n);
}
QelIpmiStatus GetName(QelIpmiInterface *, uint8_t, uint8_t *name16) {
    ++fake->requests;
    if (fake->fail) {
        return QELIPMI_CMD_FAILED;
    }
    std::memset(name16, 0, 16);
    std::memcpy(name16, fake->name16.data(), fake->name16.size());
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetPassword(QelIpmiInterface *, uint8_t u, const char *p) {
    return Record("setPassword", u, p);
}
QelIpmiStatus Validate(QelIpmiInterface *, uint8_t, const char *n, const char *p) {
    ++fake->requests;
    return n == fake->validName && p == fake->validPassword ? QELIPMI_SUCCESS : QELIPMI_FUNCTION_FAILED;
}

class UsersTest : public AccessorTableTest {
protected:
    FakeUsers state;
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = &state;
        auto &t = Table();
        t.setUserState = SetState;
        t.getUserState = GetState;
        t.setUserIpmiSolState = SetSol;
        t.getUserIpmiSolState = GetSol;
        t.setUserIpmiLanPriv = SetLan;
        t.getUserIpmiLanPriv = GetLan;
        t.setUserIpmiSerialPriv = SetSerial;
        t.getUserIpmiSerialPriv = GetSerial;
        t.setQelUserPriv = SetQelPriv;
        t.getQelUserPriv = GetQelPriv;
        t.setUsername = SetName;
        t.getUsername = GetName;
        t.setPassword = SetPassword;
        t.validateUser = Validate;
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
};

using Getter = SyscoreStatus (*)(uint32_t, char *, uint16_t);
using Setter = SyscoreStatus (*)(uint32_t, const char *);

const struct {
    const char *name;
    Getter get;
    uint16_t minimum;
} kGetters[] = {
    {"UserGetUserID", UserGetUserID, 4},
    {"UserEnabled", UserEnabled, 2},
    {"UserGetName", UserGetName, 17},
    {"UserGetQelPrivilege", UserGetQelPrivilege, 11},
    {"UserGetLanPrivilege", UserGetLanPrivilege, 3},
    {"UserGetSerialPrivilege", UserGetSerialPrivilege, 3},
    {"UserSolEnabled", UserSolEnabled, 2},
};

const struct {
    const char *name;
    Setter set;
    const char *good;
} kSetters[] = {
    {"UserEnable", UserEnable, "1"},
    {"UserSetName", UserSetName, "alice"},
    {"UserSetPassword", UserSetPassword, "secret"},
    {"UserSetQelPrivilege", UserSetQelPrivilege, "511"},
    {"UserSetLanPrivilege", UserSetLanPrivilege, "3"},
    {"UserSetSerialPrivilege", UserSetSerialPrivilege, "4"},
    {"UserSolEnable", UserSolEnable, "0"},
};

TEST_F(UsersTest, IndexAndBufferAreCheckedBeforeAnyRequest) {
    for (const auto &g : kGetters) {
        SCOPED_TRACE(g.name);
        Buffer buf(64);
        for (uint32_t index : {0u, 17u, 273u, 257u}) {
            EXPECT_EQ(g.get(index, buf.data(), 64), SYSCORE_BAD_ARGUMENT) << index;
        }
        EXPECT_EQ(g.get(1, nullptr, 64), SYSCORE_BAD_ARGUMENT);
        EXPECT_EQ(g.get(1, buf.data(), static_cast<uint16_t>(g.minimum - 1)), SYSCORE_BAD_ARGUMENT);
        EXPECT_TRUE(buf.untouchedFrom(0));
        EXPECT_EQ(g.get(16, buf.data(), g.minimum), SYSCORE_SUCCESS);
    }
    for (const auto &s : kSetters) {
        SCOPED_TRACE(s.name);
        for (uint32_t index : {0u, 17u, 273u, 257u}) {
            EXPECT_EQ(s.set(index, s.good), SYSCORE_BAD_ARGUMENT) << index;
        }
        EXPECT_EQ(s.set(1, nullptr), SYSCORE_BAD_ARGUMENT);
    }
    EXPECT_EQ(state.requests, static_cast<int>(std::size(kGetters)) - 1); // the ID getter asks nothing
    EXPECT_TRUE(state.sent.empty());
    for (const auto &s : kSetters) {
        EXPECT_EQ(s.set(16, s.good), SYSCORE_SUCCESS) << s.name;
    }
    EXPECT_EQ(state.sent.size(), std::size(kSetters));
}

TEST_F(UsersTest, NameAndPasswordLengths) {
    const struct {
        Setter set;
        std::string value;
        SyscoreStatus want;
    } cases[] = {
        {UserSetName, std::string(16, 'n'), SYSCORE_SUCCESS},
        {UserSetName, "", SYSCORE_SUCCESS},
        {UserSetName, std::string(17, 'n'), SYSCORE_BAD_ARGUMENT},
        {UserSetPassword, std::string(20, 'p'), SYSCORE_SUCCESS},
        {UserSetPassword, "", SYSCORE_SUCCESS},
        {UserSetPassword, std::string(21, 'p'), SYSCORE_BAD_ARGUMENT},
    };
    for (const auto &c : cases) {
        state.sent.clear();
        EXPECT_EQ(c.set(2, c.value.c_str()), c.want) << c.value.size();
        if (c.want == SYSCORE_SUCCESS) {
            ASSERT_EQ(state.sent.size(), 1u);
            EXPECT_EQ(state.sent[0].text, c.value);
            EXPECT_EQ(state.sent[0].user, 2u);
        } else {
            EXPECT_TRUE(state.sent.empty());
        }
    }
}

TEST_F(UsersTest, PrivilegeTexts) {
    const struct {
        Setter set;
        const char *value;
        SyscoreStatus want;
        const char *sent; // nullptr: nothing sent
    } cases[] = {
        {UserSetLanPrivilege, "3", SYSCORE_SUCCESS, "3"},
        {UserSetLanPrivilege, "15", SYSCORE_SUCCESS, "15"},
        {UserSetLanPrivilege, "0", SYSCORE_SUCCESS, "0"},
        {UserSetLanPrivilege, "x", SYSCORE_SUCCESS, "0"}, // no leading number: 0
        {UserSetLanPrivilege, "1", SYSCORE_BAD_ARGUMENT, nullptr},
        {UserSetLanPrivilege, "5", SYSCORE_BAD_ARGUMENT, nullptr},
        {UserSetLanPrivilege, "", SYSCORE_FORMAT_ERROR, nullptr},
        {UserSetLanPrivilege, "   ", SYSCORE_FORMAT_ERROR, nullptr},
        {UserSetLanPrivilege, "4294967299", SYSCORE_BAD_ARGUMENT, nullptr}, // would wrap to 3
        {UserSetSerialPrivilege, "2", SYSCORE_SUCCESS, "2"},
        {UserSetSerialPrivilege, "16", SYSCORE_BAD_ARGUMENT, nullptr},
        {UserSetQelPrivilege, "511", SYSCORE_SUCCESS, "511"},
        {UserSetQelPrivilege, " 7", SYSCORE_SUCCESS, "7"},
        {UserSetQelPrivilege, "-1", SYSCORE_SUCCESS, "4294967295"}, // a mask: all bits
        {UserSetQelPrivilege, "abc", SYSCORE_SUCCESS, "0"},
        {UserSetQelPrivilege, "", SYSCORE_FORMAT_ERROR, nullptr},
        {UserSetQelPrivilege, "99999999999", SYSCORE_BAD_ARGUMENT, nullptr},
        {UserSetQelPrivilege, "0000000000000000000000000000001", SYSCORE_SUCCESS, "1"}, // 31 characters
        {UserSetQelPrivilege, "00000000000000000000000000000001", SYSCORE_BAD_ARGUMENT, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        state.sent.clear();
        EXPECT_EQ(c.set(5, c.value), c.want);
        if (c.sent != nullptr) {
            ASSERT_EQ(state.sent.size(), 1u);
            EXPECT_EQ(state.sent[0].text, c.sent);
        } else {
            EXPECT_TRUE(state.sent.empty());
        }
    }
}

TEST_F(UsersTest, GettersFormatTheAnswer) {
    state.qelPriv = 511;
    state.state = 2; // anything but 1 reads as off
    state.solState = 1;
    state.lanPriv = 15;
    state.name16 = "abcdefghijklmnop";
    const struct {
        Getter get;
        uint16_t length;
        const char *want;
    } cases[] = {
        {UserGetQelPrivilege, 11, "0x000001ff"},
        {UserEnabled, 2, "0"},
        {UserSolEnabled, 2, "1"},
        {UserGetLanPrivilege, 3, "15"},
        {UserGetSerialPrivilege, 3, "15"},
        {UserGetName, 17, "abcdefghijklmnop"},
        {UserGetUserID, 4, "16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.want);
        Buffer buf(c.length);
        ASSERT_EQ(c.get(16, buf.data(), c.length), SYSCORE_SUCCESS);
        EXPECT_EQ(buf.text(), c.want);
        EXPECT_TRUE(buf.untouchedFrom(c.length));
    }
    state.fail = true;
    for (const auto &c : cases) {
        if (c.get != UserGetUserID) {
            Buffer buf(c.length);
            EXPECT_EQ(c.get(16, buf.data(), c.length), SYSCORE_CONTROLLER_FAILED);
        }
    }
}

TEST_F(UsersTest, FlagsAndFailures) {
    const struct {
        Setter set;
        const char *value;
        SyscoreStatus want;
        const char *sent;
    } cases[] = {
        {UserEnable, "1", SYSCORE_SUCCESS, "1"},          {UserEnable, "0", SYSCORE_SUCCESS, "0"},
        {UserEnable, "2", SYSCORE_BAD_ARGUMENT, nullptr}, {UserEnable, "", SYSCORE_BAD_ARGUMENT, nullptr},
        {UserSolEnable, "1", SYSCORE_SUCCESS, "1"},       {UserSolEnable, "yes", SYSCORE_BAD_ARGUMENT, nullptr},
    };
    for (const auto &c : cases) {
        state.sent.clear();
        EXPECT_EQ(c.set(3, c.value), c.want) << c.value;
        EXPECT_EQ(state.sent.size(), c.sent != nullptr ? 1u : 0u);
        if (c.sent != nullptr && !state.sent.empty()) {
            EXPECT_EQ(state.sent[0].text, c.sent);
        }
    }
    state.fail = true;
    for (const auto &s : kSetters) {
        EXPECT_EQ(s.set(3, s.good), SYSCORE_CONTROLLER_FAILED) << s.name;
    }
}

TEST_F(UsersTest, ValidateChecksLengthsThenAsksTheController) {
    EXPECT_EQ(UserValidate(1, "root", "qelpass1"), SYSCORE_SUCCESS);
    EXPECT_EQ(UserValidate(1, "root", "wrong"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(UserValidate(1, "root", ""), SYSCORE_CONTROLLER_FAILED);
    const int asked = state.requests;
    EXPECT_EQ(UserValidate(1, std::string(17, 'n').c_str(), "qelpass1"), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(UserValidate(1, "root", std::string(21, 'p').c_str()), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(UserValidate(0, "root", "qelpass1"), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(UserValidate(1, nullptr, "qelpass1"), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(UserValidate(1, "root", nullptr), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(state.requests, asked);
}

TEST_F(UsersTest, PasswordIsNeverTraced) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    UserSetPassword(2, "Sup3rSecretPw");
    UserSetPassword(2, "Sup3rSecretPw-too-long-for-it");
    UserValidate(2, "root", "Sup3rSecretPw");
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_NE(out.find("ASSERT FAILED"), std::string::npos); // the refusal was traced
    EXPECT_EQ(out.find("Sup3rSecret"), std::string::npos);
}

} // namespace
