// Users and directory settings end to end: the accessors, the IPMI user
// operations and the directory groups through the stand-in host library and
// the emulated controller, each test on a fresh controller state.
#include <gtest/gtest.h>

#include <string>

#include "fwcore.h"
#include "syscore_directory.h"
#include "syscore_ldap.h"
#include "syscore_standin_fixture.h"
#include "syscore_users.h"
#include "tracelog.h"

namespace {

class UsersStandIn : public SyscoreStandInTest {
protected:
    UsersStandIn() : SyscoreStandInTest("users-standin") {}
    static std::string Get(SyscoreGetFn get, uint16_t length = 1100) {
        std::string buf(length, '\0');
        const SyscoreStatus st = get(buf.data(), length);
        return st == 0 ? std::string(buf.c_str()) : "<" + std::to_string(st) + ">";
    }
    static std::string Get(SyscoreIndexedGetFn get, uint32_t index, uint16_t length = 1100) {
        std::string buf(length, '\0');
        const SyscoreStatus st = get(index, buf.data(), length);
        return st == 0 ? std::string(buf.c_str()) : "<" + std::to_string(st) + ">";
    }
};

TEST_F(UsersStandIn, CreateEnableAndValidateAnAccount) {
    ASSERT_EQ(UserSetName(3, "alice"), 0u);
    ASSERT_EQ(UserSetPassword(3, "short-pw"), 0u);
    ASSERT_EQ(UserEnable(3, "1"), 0u);
    ASSERT_EQ(UserSetLanPrivilege(3, "4"), 0u);
    ASSERT_EQ(UserSetSerialPrivilege(3, "3"), 0u);
    ASSERT_EQ(UserSetQelPrivilege(3, "511"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(UserGetName, 3), "alice");
    EXPECT_EQ(Get(UserEnabled, 3), "1");
    EXPECT_EQ(Get(UserGetLanPrivilege, 3), "4");
    EXPECT_EQ(Get(UserGetSerialPrivilege, 3), "3");
    EXPECT_EQ(Get(UserGetQelPrivilege, 3), "0x000001ff");
    EXPECT_EQ(UserValidate(3, "alice", "short-pw"), 0u);
    EXPECT_EQ(UserValidate(3, "alice", "wrong"), SYSCORE_CONTROLLER_FAILED);
    EXPECT_EQ(UserValidate(3, "bob", "short-pw"), SYSCORE_CONTROLLER_FAILED);

    // A password of 17 to 20 characters goes in the long form and still validates.
    ASSERT_EQ(UserSetPassword(3, "a-twenty-char-passwd"), 0u);
    EXPECT_EQ(UserValidate(3, "alice", "a-twenty-char-passwd"), 0u);

    ASSERT_EQ(UserEnable(3, "0"), 0u);
    EXPECT_EQ(Get(UserEnabled, 3), "0");
}

TEST_F(UsersStandIn, DirectorySettingsRoundTrip) {
    ASSERT_EQ(AdEnable("1"), 0u);
    ASSERT_EQ(AdSetTimeout("300"), 0u);
    ASSERT_EQ(AdSetQelDomain("corp.example"), 0u);
    ASSERT_EQ(AdSetDcFilter2("dc2.corp.example"), 0u);
    ASSERT_EQ(AdSetRootDomainName("root.example"), 0u);
    ASSERT_EQ(AdLookUpEnable("1"), 0u);
    ASSERT_EQ(LDAPSetServerName("ldap.corp.example"), 0u);
    ASSERT_EQ(LDAPSetPort("389"), 0u);
    ASSERT_EQ(LDAPSetBindPassword("bind-secret"), 0u);
    ASSERT_EQ(LDAPSetRoleGroupDN(2, "cn=admins,dc=corp"), 0u);
    ASSERT_EQ(LDAPSetRoleGroupPrivilege(2, "511"), 0u);
    ASSERT_EQ(SsadSetRoleGroupName(1, "Operators"), 0u);
    ASSERT_EQ(UdSetDomainName(40, "users.corp.example"), 0u);
    ASSERT_EQ(SCLEnable("2"), 0u);
    ASSERT_EQ(CRLEnable("1"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(AdEnabled), "1");
    EXPECT_EQ(Get(AdGetTimeout), "300");
    EXPECT_EQ(Get(AdGetQelDomain), "corp.example");
    EXPECT_EQ(Get(AdGetDcFilter2), "dc2.corp.example");
    EXPECT_EQ(Get(AdGetRootDomainName), "root.example");
    EXPECT_EQ(Get(AdLookUpEnabled), "1");
    EXPECT_EQ(Get(LDAPGetServerName), "ldap.corp.example");
    EXPECT_EQ(Get(LDAPGetPort), "389");
    EXPECT_EQ(Get(LDAPGetRoleGroupDN, 2), "cn=admins,dc=corp");
    EXPECT_EQ(Get(LDAPGetRoleGroupPrivilege, 2), "0x000001ff");
    EXPECT_EQ(Get(SsadGetRoleGroupName, 1), "Operators");
    EXPECT_EQ(Get(UdGetDomainName, 40), "users.corp.example");
    EXPECT_EQ(Get(SCLEnabled), "2");
    EXPECT_EQ(Get(CRLEnabled), "1");
}

TEST_F(UsersStandIn, SecretsNeverReachTheTrace) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    EXPECT_EQ(UserSetName(4, "carol"), 0u);
    EXPECT_EQ(UserSetPassword(4, "Pw-Short-1"), 0u);
    EXPECT_EQ(UserSetPassword(4, "Pw-Long-Enough-2345"), 0u);
    EXPECT_EQ(UserValidate(4, "carol", "Pw-Long-Enough-2345"), 0u);
    EXPECT_EQ(LDAPSetBindPassword("Bind-Secret-9"), 0u);
    std::string buf(1100, '\0');
    EXPECT_EQ(LDAPGetBindDN(buf.data(), 1100), 0u);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_NE(out.find("carol"), std::string::npos) << "tracing was on";
    for (const char *secret : {"Pw-Short", "Pw-Long", "Bind-Secret"}) {
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
    }
    // nor as hex bytes: "Pw-" and "Bin" in a dump
    EXPECT_EQ(out.find("50 77 2d"), std::string::npos);
    EXPECT_EQ(out.find("42 69 6e 64 2d"), std::string::npos);
}

} // namespace
