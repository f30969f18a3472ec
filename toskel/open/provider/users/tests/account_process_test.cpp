/*
 * toskel getconfig / config of the user and directory-service groups, as a
 * user runs them, against the emulated controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"

namespace {

// The text holds standard output and standard error together, since Shell() joins the two streams.
// Checks on it therefore cover a message whichever stream it was written to.
struct Outcome {
    int rc = -1;
    std::string out;
};

// Each check starts the real program in a new process, so nothing carries over between two calls
// except what the emulated controller stored.
class AccountProcess : public ::testing::Test {
protected:
    qeltest::EmulatedController emu{"account-proc"};

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        // The folder must exist before the reset command, which works on the state in it. A fatal
        // failure in SetUp() keeps the test body from running.
        ASSERT_TRUE(emu.Dir().Valid());
        ASSERT_EQ(Shell(qeltest::BinPath("qel-emulator") + " reset").rc, 0);
    }

    /* Runs a command line of this test (fixed texts only) with the test's state and pid file. */
    Outcome Shell(const std::string &command) {
        qeltest::RunOptions options;
        options.timeoutMs = 60000;
        const qeltest::RunResult r = qeltest::RunProgram({"/bin/sh", "-c", command + " 2>&1"}, emu.Env(), options);
        // A timeout is recorded as a failure but does not end the test; the caller still gets the
        // outcome and goes on to its own checks.
        EXPECT_FALSE(r.timedOut) << command;
        return {r.exitCode, r.out};
    }
    Outcome Toskel(const std::string &args) { return Shell(qeltest::BinPath("toskel") + " " + args); }
    // An index of 0 stands for a group without an index, and -i is then left out. The single
    // quotes keep an empty value as an argument of its own: clearing slot 3 becomes config -g
    // cfgUserAdmin -i 3 -o cfgUserAdminUserName ''. The value itself must not contain a single
    // quote, as that would end the quoting early.
    Outcome Set(const std::string &group, int index, const std::string &object, const std::string &value) {
        std::string args = "config -g " + group;
        if (index > 0) {
            args += " -i " + std::to_string(index);
        }
        return Toskel(args + " -o " + object + " '" + value + "'");
    }
};

// Tests look for this text after an accepted change and for its absence after a refused one, so
// the message and the exit code have to agree.
constexpr const char *kModified = "Object value modified successfully";

TEST_F(AccountProcess, ShowsAndFindsAccounts) {
    Outcome r = Toskel("getconfig -g cfgUserAdmin -i 2");
    EXPECT_EQ(r.rc, 0) << r.out;
    // The newline in the search text closes the value, so index 20 would not pass for index 2. The
    // index and the masked password are printed behind a '# ', while the user name is printed as a
    // plain assignment.
    EXPECT_NE(r.out.find("# cfgUserAdminIndex=2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cfgUserAdminUserName=root\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("# cfgUserAdminPassword=******** (Write-Only)\n"), std::string::npos) << r.out;

    r = Toskel("getconfig -u root");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("cfgUserAdminUserName=root\n"), std::string::npos) << r.out;
    r = Toskel("getconfig -u nobody");
    EXPECT_NE(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("The specified user does not exist."), std::string::npos) << r.out;
}

TEST_F(AccountProcess, CreatesAndEnablesAnAccountUnderTheRules) {
    // The order matters: the first and fifth rows are the same Enable=1 request, refused while
    // slot 3 has no name and accepted once it has a name and a password.
    const struct {
        const char *object, *value;
        bool ok;
    } steps[] = {
        {"cfgUserAdminEnable", "1", false},      /* no name yet */
        {"cfgUserAdminUserName", "root", false}, /* taken by account 2 */
        {"cfgUserAdminUserName", "alice", true}, {"cfgUserAdminPassword", "Alice-pw1", true},
        {"cfgUserAdminEnable", "1", true},       {"cfgUserAdminPrivilege", "0x1ff", true},
    };
    for (const auto &s : steps) {
        const Outcome r = Set("cfgUserAdmin", 3, s.object, s.value);
        EXPECT_EQ(r.rc == 0, s.ok) << s.object << "=" << s.value << ": " << r.out;
        EXPECT_EQ(r.out.find(kModified) != std::string::npos, s.ok) << r.out;
    }
    // This duplicate is asked for from another slot than alice's, and the user must be told the
    // reason, not just see a failing exit code.
    const Outcome dup = Set("cfgUserAdmin", 4, "cfgUserAdminUserName", "alice");
    EXPECT_NE(dup.rc, 0);
    EXPECT_NE(dup.out.find("The specified user already exists. Duplicate user names are not allowed."),
              std::string::npos)
        << dup.out;

    // The lookup is by name alone, so the index line proves that slot 3 was found. The privilege
    // written as 0x1ff is shown padded to eight hex digits.
    Outcome r = Toskel("getconfig -u alice");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("# cfgUserAdminIndex=3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cfgUserAdminEnable=1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cfgUserAdminPrivilege=0x000001ff\n"), std::string::npos) << r.out;

    /* Deleting alice leaves root, the last account, which cannot be deleted. */
    EXPECT_EQ(Set("cfgUserAdmin", 3, "cfgUserAdminUserName", "").rc, 0);
    EXPECT_NE(Set("cfgUserAdmin", 2, "cfgUserAdminUserName", "").rc, 0);
    r = Toskel("getconfig -g cfgUserAdmin -i 2");
    EXPECT_NE(r.out.find("cfgUserAdminUserName=root\n"), std::string::npos) << r.out;
}

TEST_F(AccountProcess, ExportedUsersReapplyToTheSameController) {
    ASSERT_EQ(Set("cfgUserAdmin", 5, "cfgUserAdminUserName", "bob").rc, 0);
    ASSERT_EQ(Set("cfgUserAdmin", 5, "cfgUserAdminPassword", "Bob-pw-77").rc, 0);
    // The file goes into the test's own folder, so runs side by side do not overwrite each other's
    // export.
    const std::string file = emu.Dir().Sub("saved.cfg");
    Outcome r = Toskel("getconfig -f '" + file + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string text = qeltest::ReadFile(file);
    // Finding bob's name first shows that the export really covers his account; without it, the
    // missing password below could simply mean an empty file.
    EXPECT_NE(text.find("cfgUserAdminUserName=bob\n"), std::string::npos);
    EXPECT_EQ(text.find("Bob-pw-77"), std::string::npos) << "no password is exported";

    // The names in the file are already in their slots on this controller. Setting a name again
    // counts as a duplicate even for its own slot, so the import has to get past those refusals
    // and still report success.
    r = Toskel("config -f '" + file + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully"), std::string::npos) << r.out;
    // the user accounts' tolerated refusals (the duplicate name of an unchanged account) stay quiet
    EXPECT_EQ(r.out.find("[cfgUserAdmin] was not configured"), std::string::npos) << r.out;
    r = Toskel("getconfig -g cfgUserAdmin -i 5");
    EXPECT_NE(r.out.find("cfgUserAdminUserName=bob\n"), std::string::npos) << r.out;
}

TEST_F(AccountProcess, PasswordsNeverShowInDebugOutput) {
    ASSERT_EQ(Set("cfgUserAdmin", 6, "cfgUserAdminUserName", "carol").rc, 0);
    // The password is an unusual text that would hardly appear by chance, so finding it in the
    // output means that it was echoed. Requiring exit code 0 makes sure the command got as far as
    // handling the password and did not stop early.
    Outcome r = Toskel("-d config -g cfgUserAdmin -i 6 -o cfgUserAdminPassword Zq9secretX");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("Zq9secretX"), std::string::npos) << r.out;
    r = Toskel("-d config -g cfgLDAP -o cfgLdapBindPassword Bq7bindpwY");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("Bq7bindpwY"), std::string::npos) << r.out;
    r = Toskel("-d getconfig -g cfgLDAP");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("Bq7bindpwY"), std::string::npos) << r.out;
    // The masked line shows that the bind password was reached by this listing and replaced, not
    // just skipped.
    EXPECT_NE(r.out.find("# cfgLdapBindPassword=******** (Write-Only)"), std::string::npos) << r.out;
    r = Toskel("-d getconfig -u carol");
    EXPECT_EQ(r.out.find("Zq9secretX"), std::string::npos) << r.out;
}

TEST_F(AccountProcess, DirectoryGroupsReadAndWrite) {
    // An index of 0 means that the group takes none. The shown column is the full line expected
    // from getconfig; it differs from the value where the tool formats the number, as with 0x1ff
    // shown as 0x000001ff.
    const struct {
        const char *group;
        int index;
        const char *object, *value, *shown;
    } cases[] = {
        {"cfgActiveDirectory", 0, "cfgADDomainController1", "dc1.example.com",
         "cfgADDomainController1=dc1.example.com"},
        {"cfgActiveDirectory", 0, "cfgADAuthTimeout", "300", "cfgADAuthTimeout=300"},
        {"cfgStandardSchema", 2, "cfgSSADRoleGroupName", "admins", "cfgSSADRoleGroupName=admins"},
        {"cfgStandardSchema", 2, "cfgSSADRoleGroupPrivilege", "0x1ff", "cfgSSADRoleGroupPrivilege=0x000001ff"},
        {"cfgUserDomain", 40, "cfgUserDomainName", "east.example.com", "cfgUserDomainName=east.example.com"},
        {"cfgLDAP", 0, "cfgLdapServer", "ldap.example.com", "cfgLdapServer=ldap.example.com"},
        {"cfgLDAP", 0, "cfgLdapPort", "389", "cfgLdapPort=389"},
        {"cfgLdapRoleGroup", 3, "cfgLdapRoleGroupDN", "cn=ops,dc=example,dc=com",
         "cfgLdapRoleGroupDN=cn=ops,dc=example,dc=com"},
        {"cfgSmartCard", 0, "cfgSmartCardLogonEnable", "2", "cfgSmartCardLogonEnable=2"},
    };
    // The write and the read are separate processes, so a value can only be found again if it
    // reached the controller's state.
    for (const auto &c : cases) {
        const Outcome set = Set(c.group, c.index, c.object, c.value);
        EXPECT_EQ(set.rc, 0) << c.object << ": " << set.out;
        std::string args = std::string("getconfig -g ") + c.group;
        if (c.index > 0) {
            args += " -i " + std::to_string(c.index);
        }
        const Outcome get = Toskel(args);
        EXPECT_EQ(get.rc, 0) << get.out;
        // The added newline makes the match cover the whole value: cfgLdapPort=3890 would not
        // satisfy the 389 row.
        EXPECT_NE(get.out.find(std::string(c.shown) + "\n"), std::string::npos) << c.object << ": " << get.out;
    }
    // These lie just outside what the group accepts, such as port 0 and privilege 512, one above
    // 0x1ff. Both the exit code and the missing success message are checked for each.
    const struct {
        const char *group;
        int index;
        const char *object, *value;
    } refused[] = {
        {"cfgActiveDirectory", 0, "cfgADDomainController1", "x"},
        {"cfgActiveDirectory", 0, "cfgADAuthTimeout", "14"},
        {"cfgLDAP", 0, "cfgLdapPort", "0"},
        {"cfgLdapRoleGroup", 3, "cfgLdapRoleGroupPrivilege", "512"},
        {"cfgSmartCard", 0, "cfgSmartCardLogonEnable", "3"},
    };
    for (const auto &c : refused) {
        const Outcome r = Set(c.group, c.index, c.object, c.value);
        EXPECT_NE(r.rc, 0) << c.object << "=" << c.value << ": " << r.out;
        EXPECT_EQ(r.out.find(kModified), std::string::npos) << r.out;
    }
}

} // namespace
