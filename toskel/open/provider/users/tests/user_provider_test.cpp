/*
 * OEM_ZORV_User's provider operations called directly, over an in-memory
 * account table standing in for the user settings accessors: the rights and
 * the controller failures the emulated controller does not produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "me_user.h"
#include "syscore_users.h"

namespace {

// The defaults describe an unused slot: no name or password, no QEL rights, 15 for both channel
// privileges, and disabled. Values are kept as text because the accessors exchange text.
struct Account {
    std::string name, password, qel = "0", lan = "15", serial = "15", sol = "0", enabled = "0";
};

// The extra element lets indexes 1 to 16 be used directly. Element 0 is not an account, as Valid()
// refuses it.
Account g_accounts[17];
// 0 switches the failure off, since it is not a valid account index.
int g_failNameReadAt = 0;          /* UserGetName of this index fails */
std::string g_failSetter;          /* this setter fails */
std::vector<std::string> g_writes; /* "Setter(index)" in call order */

SyscoreStatus Copy(const std::string &value, char *buffer, uint16_t length) {
    // One byte is needed for the terminator: in a 64-byte buffer 63 characters fit and 64 do not.
    // On refusal the buffer is left untouched.
    if (value.size() >= length) {
        return 2;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return 0;
}

bool Valid(uint32_t index) {
    return index >= 1 && index <= 16;
}

// All setters pass through here, so each attempt on a valid index is logged the same way. The
// member pointer selects which field of the account is changed.
SyscoreStatus Write(const char *setter, uint32_t index, std::string Account::*field, const char *value) {
    if (!Valid(index)) {
        return 2;
    }
    // Logged before the injected failure is tested, so a failing setter still shows up as the last
    // entry while its field keeps the old value.
    g_writes.push_back(std::string(setter) + "(" + std::to_string(index) + ")");
    if (g_failSetter == setter) {
        return 9;
    }
    g_accounts[index].*field = value;
    return 0;
}

} // namespace

// The provider reaches these accessors as ordinary external functions, so they have to stay
// outside the unnamed namespaces. This one answers from the index alone and does not check its
// range.
SyscoreStatus UserGetUserID(uint32_t index, char *buffer, uint16_t length) {
    return Copy(std::to_string(index), buffer, length);
}
SyscoreStatus UserEnabled(uint32_t index, char *buffer, uint16_t length) {
    return Valid(index) ? Copy(g_accounts[index].enabled, buffer, length) : 2;
}
SyscoreStatus UserEnable(uint32_t index, const char *value) {
    return Write("UserEnable", index, &Account::enabled, value);
}
SyscoreStatus UserGetName(uint32_t index, char *buffer, uint16_t length) {
    // A bad index and an injected failure give the same status, so the provider sees just a name
    // that cannot be read.
    if (!Valid(index) || static_cast<int>(index) == g_failNameReadAt) {
        return 5;
    }
    return Copy(g_accounts[index].name, buffer, length);
}
SyscoreStatus UserSetName(uint32_t index, const char *value) {
    return Write("UserSetName", index, &Account::name, value);
}
SyscoreStatus UserSetPassword(uint32_t index, const char *value) {
    return Write("UserSetPassword", index, &Account::password, value);
}
SyscoreStatus UserGetQelPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return Valid(index) ? Copy(g_accounts[index].qel, buffer, length) : 2;
}
SyscoreStatus UserSetQelPrivilege(uint32_t index, const char *value) {
    return Write("UserSetQelPrivilege", index, &Account::qel, value);
}
SyscoreStatus UserGetLanPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return Valid(index) ? Copy(g_accounts[index].lan, buffer, length) : 2;
}
SyscoreStatus UserSetLanPrivilege(uint32_t index, const char *value) {
    return Write("UserSetLanPrivilege", index, &Account::lan, value);
}
SyscoreStatus UserGetSerialPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return Valid(index) ? Copy(g_accounts[index].serial, buffer, length) : 2;
}
SyscoreStatus UserSetSerialPrivilege(uint32_t index, const char *value) {
    return Write("UserSetSerialPrivilege", index, &Account::serial, value);
}
SyscoreStatus UserSolEnabled(uint32_t index, char *buffer, uint16_t length) {
    return Valid(index) ? Copy(g_accounts[index].sol, buffer, length) : 2;
}
SyscoreStatus UserSolEnable(uint32_t index, const char *value) {
    return Write("UserSolEnable", index, &Account::sol, value);
}
SyscoreStatus UserValidate(uint32_t index, const char *name, const char *password) {
    if (!Valid(index)) {
        return 2;
    }
    return g_accounts[index].name == name && g_accounts[index].password == password ? 0 : 11;
}

namespace {

class UserProvider : public ::testing::Test {
protected:
    AuthContext auth{0xFFFFFFFFu, 0, 1};
    ProviderRecord record{};

    void SetUp() override {
        // The table, the failure switches and the log are globals that outlive a test, so all of
        // them are put back here. Slot 2 is then filled again to give each test one existing
        // account.
        for (Account &a : g_accounts) {
            a = Account{};
        }
        g_accounts[2].name = "root";
        g_accounts[2].password = "secret";
        g_failNameReadAt = 0;
        g_failSetter.clear();
        g_writes.clear();
        // The record points at the fixture's own context, so a test that changes auth.rights or
        // auth.mode affects the very next call.
        record.rights = &auth;
        record.GetProperty = MeUserGetProperty;
        record.SetProperty = MeUserSetProperty;
    }
    CIM_STATUS Set(int index, const char *property, const char *value) {
        const std::string path = "OEM_ZORV_User.UserID=" + std::to_string(index);
        return MeUserSetProperty(&record, path.c_str(), property, value);
    }
    CIM_STATUS Get(int index, const char *property, std::string *out = nullptr) {
        const std::string path = "OEM_ZORV_User.UserID=" + std::to_string(index);
        char buf[64] = {};
        const CIM_STATUS s = MeUserGetProperty(&record, path.c_str(), property, sizeof(buf), buf);
        if (out != nullptr) {
            *out = buf;
        }
        return s;
    }
};

TEST_F(UserProvider, RightsAreCheckedBeforeAnything) {
    auth.rights = 4; /* change, no read */
    EXPECT_EQ(Get(2, "UserName"), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(Set(2, "LanPrivilege", "4"), 0u);
    auth.rights = 1; /* read, no change */
    EXPECT_EQ(Get(2, "UserName"), 0u);
    EXPECT_EQ(Set(2, "LanPrivilege", "3"), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(MeUserCreateInstance(&record, "OEM_ZORV_User.UserID=3,UserName=x"), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(MeUserDeleteInstance(&record, "OEM_ZORV_User.UserID=2"), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(MeUserModifyInstance(&record, "OEM_ZORV_User.UserID=2", "SOLEnabled=1"), CIM_STATUS_ACCESS_DENIED);
    // The permitted write of 4 is still there; the refused write of 3 never reached the table.
    EXPECT_EQ(g_accounts[2].lan, "4");

    // Without any rights information the property calls report an invalid parameter, while
    // modifying an instance reports a general failure.
    record.rights = nullptr;
    EXPECT_EQ(Get(2, "UserName"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(2, "LanPrivilege", "3"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeUserModifyInstance(&record, "OEM_ZORV_User.UserID=2", "SOLEnabled=1"), CIM_STATUS_FAILED);
    EXPECT_TRUE(g_writes.size() == 1) << "only the permitted set was written";
}

TEST_F(UserProvider, NameReadFailuresStopTheRuleChecks) {
    g_accounts[3].name = "alice";
    // Only slot 3 becomes unreadable, yet naming slot 4 fails as well, because a new name has to
    // be compared with the names in the other slots.
    g_failNameReadAt = 3;
    EXPECT_EQ(Set(3, "Enabled", "1"), CIM_STATUS_FAILED);
    EXPECT_EQ(Set(3, "LanPrivilege", "4"), CIM_STATUS_FAILED);
    EXPECT_EQ(Set(4, "UserName", "bob"), CIM_STATUS_FAILED) << "uniqueness cannot be proven";
    EXPECT_EQ(Set(3, "UserName", ""), CIM_STATUS_FAILED);
    // The name checks come before the first write, so a failed check leaves no trace in the table.
    EXPECT_TRUE(g_writes.empty());

    /* In mode 2 the blank-name rule is not applied. */
    g_failNameReadAt = 0;
    auth.mode = 2;
    EXPECT_EQ(Set(5, "LanPrivilege", "4"), 0u);
    auth.mode = 1;
    // The same request on an equally blank slot was accepted in mode 2 two lines earlier; only the
    // mode differs.
    EXPECT_EQ(Set(6, "LanPrivilege", "4"), CIM_STATUS_NOT_SUPPORTED);
}

TEST_F(UserProvider, DeletionByEmptyNameClearsInOrderAndStopsAtAFailure) {
    g_accounts[5].name = "eve";
    g_accounts[5].password = "pw";
    g_accounts[5].enabled = "1";
    g_accounts[5].lan = "4";
    ASSERT_EQ(Set(5, "UserName", ""), 0u);
    // The privileges and serial-over-LAN go first and the name after them, so a failure among the
    // early writes leaves the account still named. UserEnable is absent from the list, which is
    // why the enabled state survives.
    const std::vector<std::string> order = {
        "UserSetQelPrivilege(5)", "UserSetLanPrivilege(5)", "UserSetSerialPrivilege(5)",
        "UserSolEnable(5)",       "UserSetName(5)",         "UserSetPassword(5)"};
    EXPECT_EQ(g_writes, order);
    EXPECT_EQ(g_accounts[5].name, "");
    EXPECT_EQ(g_accounts[5].password, "");
    EXPECT_EQ(g_accounts[5].lan, "15");
    EXPECT_EQ(g_accounts[5].enabled, "1") << "the enabled state is left as it was";

    g_accounts[6].name = "frank";
    // The failure is placed at the fourth of the six writes: the three privileges have been
    // written by then, and the name and password are not reached. The log is cleared so that its
    // last entry belongs to this deletion.
    g_failSetter = "UserSolEnable";
    g_writes.clear();
    EXPECT_EQ(Set(6, "UserName", ""), CIM_STATUS_FAILED);
    EXPECT_EQ(g_writes.back(), "UserSolEnable(6)");
    EXPECT_EQ(g_accounts[6].name, "frank") << "nothing after the failed write";
}

TEST_F(UserProvider, InstanceDeletionAndCreationFailures) {
    g_accounts[4].name = "gina";
    // Deleting the instance takes another order than clearing the name: the name goes before the
    // LAN privilege. When that write fails the slot is already blank, so a second deletion finds
    // no account and reports an invalid parameter.
    g_failSetter = "UserSetLanPrivilege";
    EXPECT_EQ(MeUserDeleteInstance(&record, "OEM_ZORV_User.UserID=4"), CIM_STATUS_FAILED);
    EXPECT_EQ(g_accounts[4].name, "") << "the name was cleared before the failing write";
    EXPECT_EQ(MeUserDeleteInstance(&record, "OEM_ZORV_User.UserID=4"), CIM_STATUS_INVALID_PARAMETER);

    g_failSetter = "UserSetPassword";
    EXPECT_EQ(MeUserCreateInstance(&record, "OEM_ZORV_User.UserID=7,UserName=hal,Password=pw1"), CIM_STATUS_FAILED);
    // Cleared so that the refusals below can only come from the 32-character name and from the
    // unreadable slot.
    g_failSetter.clear();
    EXPECT_EQ(MeUserCreateInstance(&record, ("OEM_ZORV_User.UserID=8,UserName=" + std::string(32, 'n')).c_str()),
              CIM_STATUS_INVALID_PARAMETER);
    // Slot 9 has nothing to do with the account being created in slot 3, but its name must be
    // readable to rule out a duplicate.
    g_failNameReadAt = 9;
    EXPECT_EQ(MeUserCreateInstance(&record, "OEM_ZORV_User.UserID=3,UserName=ivy"), CIM_STATUS_FAILED);
}

TEST_F(UserProvider, ValidatorCharacterSets) {
    // An empty UserName passes because it is the request to delete an account, while an empty
    // Password does not. 0x200 is 512, one above the highest QelPrivilege. LanPrivilege accepts
    // any text here, so passing the validator does not mean that the value will be accepted when
    // it is set.
    const struct {
        const char *property, *value;
        CIM_STATUS want;
    } cases[] = {
        {"UserName", "", 0},
        {"UserName", "Az09~`!#$^&*()_-+={}[]|:;'<>?,%", 0},
        {"UserName", "a/b", CIM_STATUS_INVALID_PARAMETER},
        {"UserName", "a\\b", CIM_STATUS_INVALID_PARAMETER},
        {"UserName", "a\"b", CIM_STATUS_INVALID_PARAMETER},
        {"UserName", "tab\there", CIM_STATUS_INVALID_PARAMETER},
        {"Password", "/\\.@\"%", 0},
        {"Password", "", CIM_STATUS_INVALID_PARAMETER},
        {"Password", "new\nline", CIM_STATUS_INVALID_PARAMETER},
        {"QelPrivilege", "0x200", CIM_STATUS_INVALID_PARAMETER},
        {"QelPrivilege", "-1", CIM_STATUS_INVALID_PARAMETER},
        {"QelPrivilege", "0", 0},
        {"LanPrivilege", "anything", 0},
    };
    for (const auto &c : cases) {
        // The validator is called without a record, so these results depend only on the class, the
        // property and the value, not on rights or stored accounts.
        EXPECT_EQ(MeUserPropertyValidate(nullptr, "OEM_ZORV_User", c.property, c.value, nullptr), c.want)
            << c.property << "=" << c.value;
    }
    // The class name is checked too: a UserName that would be fine for an account is refused under
    // another class.
    EXPECT_EQ(MeUserPropertyValidate(nullptr, "OEM_ZORV_LDAP", "UserName", "x", nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeUserPropertyValidate(nullptr, "OEM_ZORV_User", "UserName", nullptr, nullptr),
              CIM_STATUS_INVALID_PARAMETER);
}

} // namespace
