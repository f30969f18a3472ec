/*
 * The user-account, directory-service, LDAP, smart-card and local-config
 * classes through the object manager over the whole local stack (providers,
 * settings accessors, IPMI access) against the emulated controller.  The
 * emulated controller starts with account 2 "root" (with a password) as the
 * only named account.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator_stack.h"
#include "objmgr.h"

namespace {

// The tests share no controller state: GoogleTest builds a new fixture object for each one, and
// SetUp() resets the emulator. A slot number used in one test can therefore be reused in another,
// but the steps inside a test do build on each other.
class AccountStack : public EmulatorStack {
protected:
    // The read buffer must hold the longest value read back through Get(), the 1024-character
    // ServerName plus its terminator. Get() passes the size on as a uint16_t, so it must also stay
    // at or below 65535.
    AccountStack() : EmulatorStack("account-emu", 2048) {}
};

// The index is not checked here; tests that want a path outside 1 to 16 write it out by hand.
std::string User(int index) {
    return "OEM_ZORV_User.UserID=" + std::to_string(index);
}

// The path and value own their text, so generated strings such as std::string(17, 'n') live as
// long as the table. The property is only a borrowed pointer and should be a string literal.
struct Step {
    std::string path;
    const char *property;
    std::string value;
    CIM_STATUS want;
};

// The steps run in order against one controller, so a step may depend on what earlier ones left
// behind. A mismatch is recorded with EXPECT and the run goes on, which means one unexpected
// refusal can make later steps fail too.
void RunSteps(AccountStack &t, const std::vector<Step> &steps) {
    for (const Step &s : steps) {
        EXPECT_EQ(t.Set(s.path, s.property, s.value.c_str()), s.want) << s.path << " " << s.property << "=" << s.value;
    }
}

} // namespace

/* Naming, password and enable rules, in the order an administrator meets them. */
TEST_F(AccountStack, AccountRulesOnTheWayToAnEnabledAccount) {
    /* Naming and clearing a slot leaves it with a stored empty password. */
    ASSERT_EQ(Set(User(3), "UserName", "tmp"), 0u);
    ASSERT_EQ(Set(User(3), "UserName", ""), 0u);
    // The order carries the meaning. LanPrivilege is refused while slot 3 has no name and accepted
    // once it is alice; Enabled=1 is refused first for the missing name, then for the empty
    // password, and passes only after both are set. The refused values sit just past a limit where
    // there is one: 512 against the accepted 511 (0x1ff) for QelPrivilege. The accepted password
    // contains characters such as '.' and '@' that a user name may not have.
    RunSteps(*this, {
                        {User(3), "LanPrivilege", "4", CIM_STATUS_NOT_SUPPORTED}, /* blank-named slot */
                        {User(3), "Enabled", "1", CIM_STATUS_NOT_SUPPORTED},      /* no name */
                        {User(3), "UserName", "root", CIM_STATUS_ALREADY_EXISTS}, /* account 2's name */
                        {User(3), "UserName", "a b", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "UserName", "a.b", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "UserName", "a@b", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "UserName", std::string(17, 'n'), CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "UserName", "alice", 0},
                        {User(3), "UserName", "alice", CIM_STATUS_ALREADY_EXISTS}, /* its own name counts */
                        {User(3), "Enabled", "1", CIM_STATUS_NOT_SUPPORTED},       /* password still empty */
                        {User(3), "Enabled", "0", 0},
                        {User(3), "Password", "", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "Password", "pass word", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "Password", std::string(21, 'p'), CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "Password", "Se/cr\\et.p@w\"1%", 0},
                        {User(3), "Enabled", "1", 0},
                        {User(3), "QelPrivilege", "512", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "QelPrivilege", "511", 0},
                        {User(3), "QelPrivilege", "0x1ff", 0},
                        {User(3), "LanPrivilege", "5", CIM_STATUS_INVALID_PARAMETER},
                        {User(3), "LanPrivilege", "3", 0},
                        {User(3), "SerialPrivilege", "15", 0},
                        {User(4), "UserName", "user_01", 0},
                    });
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test as well,
    // so the reads below do not run on a handle that failed to open.
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(User(3), "UserName"), "alice");
    EXPECT_EQ(Get(User(3), "Enabled"), "1");
    // The last accepted write was 0x1ff, the same number as the 511 before it. It reads back as
    // eight hex digits, whereas LanPrivilege reads back in plain decimal.
    EXPECT_EQ(Get(User(3), "QelPrivilege"), "0x000001ff");
    EXPECT_EQ(Get(User(3), "LanPrivilege"), "3");
    EXPECT_EQ(Get(User(3), "UserID"), "3");
    EXPECT_EQ(Get(User(4), "UserName"), "user_01");

    // 99 is a start value that none of the expected results has, so a status that was not filled
    // in would show. Passing &s also switches off the check inside Get() that the read succeeds,
    // which is needed when a refusal is the expected result.
    CIM_STATUS s = 99;
    Get(User(3), "Password", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_SUPPORTED) << "a password is never read back";
    const std::string instance = Instance(User(3), nullptr, &s);
    EXPECT_EQ(s, 0u);
    // The search is for the bare word, so neither a Password entry nor any value containing that
    // word may appear in the instance text.
    EXPECT_EQ(instance.find("Password"), std::string::npos) << instance;
    // The semicolon that Instance() puts after each entry closes the match, so a longer name
    // starting with alice would not pass.
    EXPECT_NE(instance.find("UserName=alice;"), std::string::npos) << instance;
}

TEST_F(AccountStack, BadAccountPathsAndFixedProperties) {
    // One path for each way to go wrong: the key name in different letter case, the key given
    // twice, and the indexes just above and just below the range 1 to 16.
    const char *paths[] = {"OEM_ZORV_User.userid=3", "OEM_ZORV_User.UserID=3,UserID=4", "OEM_ZORV_User.UserID=17",
                           "OEM_ZORV_User.UserID=0"};
    for (const char *path : paths) {
        CIM_STATUS s = 99;
        Get(path, "UserName", &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << path;
    }
    // Only some refusal is required here, not a particular status. The read that follows shows
    // that the account still answers under its own index.
    EXPECT_NE(Set(User(2), "UserID", "4"), 0u) << "the key cannot be set";
    EXPECT_EQ(Get(User(2), "UserID"), "2");
    std::vector<char> buffer(4096);
    // The refusal comes although the list is properly set up with room to spare: this class is
    // reached by account path and does not support enumeration.
    InstanceList *list = om->ObjMgrInitInstanceList(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(om->ObjMgrEnumerateInstances(h, "OEM_ZORV_User", 0, list), CIM_STATUS_NOT_SUPPORTED);
}

// Two named accounts exist at first, root in slot 2 and eve in slot 5. Clearing eve is allowed
// because root remains; clearing root afterwards is refused because no other name is left.
TEST_F(AccountStack, LastAccountIsNeverDeletedByClearingItsName) {
    ASSERT_EQ(Set(User(5), "UserName", "eve"), 0u);
    ASSERT_EQ(Set(User(5), "LanPrivilege", "4"), 0u);
    EXPECT_EQ(Set(User(5), "UserName", ""), 0u);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(User(5), "UserName"), "");
    // The value 4 written before the deletion is gone, and 15 is what a cleared slot reports for
    // LanPrivilege.
    EXPECT_EQ(Get(User(5), "LanPrivilege"), "15") << "a deleted account loses its privileges";
    EXPECT_EQ(Get(User(2), "UserName"), "root");
    // The last-account rule concerns a slot that holds a name. Slot 5 is already blank, so this
    // succeeds even though root is the only account left.
    EXPECT_EQ(Set(User(5), "UserName", ""), 0u) << "an already blank account";
    EXPECT_EQ(Set(User(2), "UserName", ""), CIM_STATUS_NOT_SUPPORTED) << "root is the last account";
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(User(2), "UserName"), "root");
}

TEST_F(AccountStack, CreateModifyAndDeleteInstances) {
    // The rows run in order on one controller: the second is refused because the first has just
    // filled slot 6. UserID=0003 is refused although slot 3 is free, so leading zeros are not
    // accepted in the key. Leaving out UserName gives NOT_FOUND, a different status from a bad
    // index.
    const struct {
        const char *path;
        CIM_STATUS want;
    } creations[] = {
        {"OEM_ZORV_User.UserID=6,UserName=carol,LanPrivilege=4", 0},
        {"OEM_ZORV_User.UserID=6,UserName=dave", CIM_STATUS_INVALID_PARAMETER}, /* slot taken */
        {"OEM_ZORV_User.UserID=0,UserName=dave", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_User.UserID=17,UserName=dave", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_User.UserID=0003,UserName=dave", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_User.UserID=7", CIM_STATUS_NOT_FOUND},
        {"OEM_ZORV_User.UserID=7,UserName=root", CIM_STATUS_ALREADY_EXISTS},
    };
    for (const auto &c : creations) {
        EXPECT_EQ(om->ObjMgrCreateInstance(h, c.path), c.want) << c.path;
    }
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(User(6), "UserName"), "carol");
    EXPECT_EQ(Get(User(6), "LanPrivilege"), "4");
    EXPECT_EQ(Get(User(6), "Enabled"), "0") << "a new account is not enabled";
    // Both creations aimed at slot 7 were refused, and neither left a name behind.
    EXPECT_EQ(Get(User(7), "UserName"), "");

    /* A change list sets exactly the properties it names: SOLEnabled does not name Enabled. */
    EXPECT_EQ(om->ObjMgrModifyInstance(h, User(2).c_str(), "SOLEnabled=0"), 0u);
    // Naming the key in a change list refuses the list. The SOLEnabled=1 that follows the key is
    // not applied either, which is why the value read after reopening is still the 0 from the call
    // before.
    EXPECT_EQ(om->ObjMgrModifyInstance(h, User(2).c_str(), "UserID=2,SOLEnabled=1"), CIM_STATUS_INVALID_PARAMETER);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(User(2), "SOLEnabled"), "0");
    EXPECT_EQ(Get(User(2), "Enabled"), "1");

    EXPECT_EQ(om->ObjMgrDeleteInstance(h, "OEM_ZORV_User.UserID=6"), 0u);
    // Deleting a blank slot as an instance is an error, unlike setting an empty UserName on a
    // blank slot, which succeeds.
    EXPECT_EQ(om->ObjMgrDeleteInstance(h, "OEM_ZORV_User.UserID=6"), CIM_STATUS_INVALID_PARAMETER);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(User(6), "UserName"), "");
}

TEST_F(AccountStack, DirectoryServiceValuesAndLimits) {
    const std::string ad = "OEM_ZORV_ActiveDirectory";
    const std::string ssad2 = "OEM_ZORV_SSAD.RoleGroupId=2";
    const std::string ldap = "OEM_ZORV_LDAP";
    const std::string role3 = "OEM_ZORV_LDAP_ROLE.LDAPRoleGroupId=3";
    // Numeric limits are tried on both sides: Timeout takes 15 and 300 but not 14 or 301, and Port
    // takes 1 and 65535 but not 0 or 65536. String limits work the same way, with 254 characters
    // passing for BindPassword and 1024 for ServerName. The last accepted value for a property is
    // the one read back below, so moving rows can change those expectations. Setting the
    // RoleGroupId key gives FAILED, not INVALID_PARAMETER.
    RunSteps(*this, {
                        {ad, "DomainController1", "x", CIM_STATUS_INVALID_PARAMETER},
                        {ad, "DomainController1", "bad name.example", CIM_STATUS_INVALID_PARAMETER},
                        {ad, "DomainController1", "nodot", CIM_STATUS_INVALID_PARAMETER},
                        {ad, "DomainController1", "", 0},
                        {ad, "DomainController1", "10.0.0.5", 0},
                        {ad, "GlobalCatalog2", "2001:db8::5", 0},
                        {ad, "DomainController3", "dc3.example.com", 0},
                        {ad, "Timeout", "14", CIM_STATUS_INVALID_PARAMETER},
                        {ad, "Timeout", "301", CIM_STATUS_INVALID_PARAMETER},
                        {ad, "Timeout", "15", 0},
                        {ad, "Timeout", "300", 0},
                        {ad, "Type", "3", CIM_STATUS_INVALID_PARAMETER},
                        {ad, "Type", "2", 0},
                        {ad, "QelName", "qel-one", 0},
                        {ssad2, "RoleGroupName", "admins", 0},
                        {ssad2, "RoleGroupDomain", "corp.example.com", 0},
                        {ssad2, "RoleGroupId", "3", CIM_STATUS_FAILED},
                        {"OEM_ZORV_UserDomain.UserDomainId=40", "UserDomainName", "east.example.com", 0},
                        {ldap, "Port", "0", CIM_STATUS_INVALID_PARAMETER},
                        {ldap, "Port", "65536", CIM_STATUS_INVALID_PARAMETER},
                        {ldap, "Port", "1", 0},
                        {ldap, "Port", "65535", 0},
                        {ldap, "BindPassword", std::string(255, 'b'), CIM_STATUS_INVALID_PARAMETER},
                        {ldap, "BindPassword", std::string(254, 'b'), 0},
                        {ldap, "ServerName", std::string(1025, 's'), CIM_STATUS_INVALID_PARAMETER},
                        {ldap, "ServerName", std::string(1024, 's'), 0},
                        {ldap, "SearchFilter", "(objectClass=person)", 0},
                        {role3, "LDAPRoleGroupPrivilege", "512", CIM_STATUS_INVALID_PARAMETER},
                        {role3, "LDAPRoleGroupPrivilege", "-1", CIM_STATUS_INVALID_PARAMETER},
                        {role3, "LDAPRoleGroupPrivilege", "0x1ff", 0},
                        {"OEM_ZORV_SmartCard", "SCLEnabled", "3", CIM_STATUS_INVALID_PARAMETER},
                        {"OEM_ZORV_SmartCard", "SCLEnabled", "2", 0},
                        {"OEM_ZORV_SmartCard", "CRLEnabled", "1", 0},
                        {"OEM_ZORV_LocalConfig", "local_cfg_disable", "true", CIM_STATUS_INVALID_PARAMETER},
                        {"OEM_ZORV_LocalConfig", "bbb_conf_Disable", "1", 0},
                    });
    const std::string dn(1000, 'd');
    EXPECT_EQ(om->ObjMgrModifyInstance(h, role3.c_str(), ("LDAPRoleGroupDN=" + dn).c_str()), 0u)
        << "a long distinguished name passes a change list";
    EXPECT_EQ(om->ObjMgrModifyInstance(h, ssad2.c_str(), "RoleGroupPrivilge=4"), 0u);
    // As with accounts, the key in the list stops the whole change: the privilege stays at the 4
    // set by the previous call and reads back as 0x00000004. The status here is FAILED, where
    // OEM_ZORV_User answers INVALID_PARAMETER.
    EXPECT_EQ(om->ObjMgrModifyInstance(h, ssad2.c_str(), "RoleGroupId=2,RoleGroupPrivilge=5"), CIM_STATUS_FAILED);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(ad, "DomainController1"), "10.0.0.5");
    EXPECT_EQ(Get(ad, "GlobalCatalog2"), "2001:db8::5");
    EXPECT_EQ(Get(ad, "DomainController3"), "dc3.example.com");
    EXPECT_EQ(Get(ad, "Timeout"), "300");
    EXPECT_EQ(Get(ad, "Type"), "2");
    EXPECT_EQ(Get(ad, "QelName"), "qel-one");
    EXPECT_EQ(Get(ssad2, "RoleGroupName"), "admins");
    EXPECT_EQ(Get(ssad2, "RoleGroupDomain"), "corp.example.com");
    EXPECT_EQ(Get(ssad2, "RoleGroupPrivilge"), "0x00000004");
    EXPECT_EQ(Get("OEM_ZORV_UserDomain.UserDomainId=40", "UserDomainName"), "east.example.com");
    EXPECT_EQ(Get(ldap, "Port"), "65535");
    EXPECT_EQ(Get(ldap, "ServerName"), std::string(1024, 's'));
    EXPECT_EQ(Get(ldap, "SearchFilter"), "(objectClass=person)");
    EXPECT_EQ(Get(role3, "LDAPRoleGroupPrivilege"), "0x000001ff");
    EXPECT_EQ(Get(role3, "LDAPRoleGroupDN"), dn);
    EXPECT_EQ(Get("OEM_ZORV_SmartCard", "SCLEnabled"), "2");
    EXPECT_EQ(Get("OEM_ZORV_SmartCard", "CRLEnabled"), "1");
    EXPECT_EQ(Get("OEM_ZORV_LocalConfig", "bbb_conf_Disable"), "1");

    CIM_STATUS s = 99;
    Get(ldap, "BindPassword", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_SUPPORTED) << "the bind password is never read back";
    // Instance() returns an empty string when the call fails, so a match also needs a successful
    // read. The closing semicolon proves that the 1000-character name was not cut or extended.
    EXPECT_NE(Instance(role3, nullptr, &s).find("LDAPRoleGroupDN=" + dn + ";"), std::string::npos);
    EXPECT_EQ(s, 0u);

    // Index 40 of UserDomain was written above, and 41 is the first one past it. The role groups
    // are refused at 0 and at 6, and the key rules on letter case and repetition are the same as
    // for accounts.
    const struct {
        const char *path, *property;
    } badPaths[] = {
        {"OEM_ZORV_SSAD.RoleGroupId=0", "RoleGroupName"},
        {"OEM_ZORV_SSAD.RoleGroupId=6", "RoleGroupName"},
        {"OEM_ZORV_SSAD.roleGroupId=2", "RoleGroupName"},
        {"OEM_ZORV_SSAD.RoleGroupId=2,RoleGroupId=3", "RoleGroupName"},
        {"OEM_ZORV_UserDomain.UserDomainId=41", "UserDomainName"},
        {"OEM_ZORV_LDAP_ROLE.LDAPRoleGroupId=6", "LDAPRoleGroupDN"},
    };
    // Reusing s is fine because Get() overwrites it on each call that passes a status pointer.
    for (const auto &b : badPaths) {
        Get(b.path, b.property, &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << b.path;
    }
}
