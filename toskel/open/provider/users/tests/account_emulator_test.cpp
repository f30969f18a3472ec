/*
 * The user-account, directory-service, LDAP, smart-card and local-config
 * classes through the object manager over the whole local stack (providers,
 * settings accessors, IPMI access) against the emulated controller.  The
 * emulated controller starts with account 2 "root" (with a password) as the
 * only named account.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "map.h"
#include "objmgr.h"
#include "ostime_hook.h"

namespace fs = std::filesystem;

namespace {

// The host library is loaded by name; a sanitizer build's loader looks for it
// only on LD_LIBRARY_PATH, so the test restarts itself with the library folder there.
const bool g_libraryPathSet = [] {
    const char *ld = std::getenv("LD_LIBRARY_PATH");
    if (ld != nullptr && std::string(ld).find(QEL_LIB_DIR) != std::string::npos) {
        return true;
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) {
            end = all.size();
        }
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    std::string path = std::string(QEL_LIB_DIR) + (ld != nullptr && *ld ? std::string(":") + ld : std::string());
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    std::vector<char *> argv;
    for (auto &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    return false;
}();

std::string Emulator(const std::string &args) {
    std::string cmd = std::string(QEL_BIN_DIR) + "/qel-emulator " + args + " 2>&1";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p) != nullptr) {
            out += buf;
        }
        pclose(p);
    }
    return out;
}

class AccountStack : public ::testing::Test {
public:
    fs::path state;
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;

    void SetUp() override {
        if (!fs::exists(fs::path(QEL_LIB_DIR) / "libqzhipm.so.8")) {
            GTEST_SKIP() << "no stand-in host library in this build";
        }
        char tmpl[] = "/tmp/account-emu-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        state = tmpl;
        setenv("QEL_EMULATOR_STATE", state.c_str(), 1);
        Emulator("reset");
        OSSetSleepHook([](unsigned) {});
        Open();
    }
    void Open() {
        ASSERT_EQ(MapInit(), 0u);
        om = ObjMgrGetInterface();
        ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
    }
    /* A fresh bring-up: nothing is cached between runs, so what reads back came from the controller. */
    void Reopen() {
        Close();
        Open();
    }
    void Close() {
        if (h != nullptr) {
            om->ObjMgrClose(h);
            h = nullptr;
            MapUninit();
        }
    }
    void TearDown() override {
        Close();
        OSSetSleepHook(nullptr);
        std::error_code ec;
        if (!state.empty()) {
            fs::remove_all(state, ec);
        }
    }

    std::string Get(const std::string &path, const char *property, CIM_STATUS *status = nullptr) {
        char buf[2048] = {};
        CIM_STATUS s = om->ObjMgrGetProperty(h, path.c_str(), property, sizeof(buf), buf);
        if (status != nullptr) {
            *status = s;
        }
        EXPECT_TRUE(status != nullptr || s == 0) << path << " " << property << ": " << s;
        return buf;
    }
    CIM_STATUS Set(const std::string &path, const char *property, const char *value) {
        return om->ObjMgrSetProperty(h, path.c_str(), property, value);
    }
    std::string Instance(const std::string &path, const char *filter, CIM_STATUS *status) {
        std::vector<char> buffer(16384);
        InstanceBuffer *inst = om->ObjMgrInitInstance(buffer.data(), static_cast<uint32_t>(buffer.size()));
        *status = om->ObjMgrGetInstance(h, path.c_str(), filter, inst);
        std::string out;
        for (uint32_t i = 0; *status == 0 && i < inst->count; ++i) {
            out += std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value + ";";
        }
        return out;
    }
};

std::string User(int index) {
    return "OEM_ZORV_User.UserID=" + std::to_string(index);
}

struct Step {
    std::string path;
    const char *property;
    std::string value;
    CIM_STATUS want;
};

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
    Reopen();
    EXPECT_EQ(Get(User(3), "UserName"), "alice");
    EXPECT_EQ(Get(User(3), "Enabled"), "1");
    EXPECT_EQ(Get(User(3), "QelPrivilege"), "0x000001ff");
    EXPECT_EQ(Get(User(3), "LanPrivilege"), "3");
    EXPECT_EQ(Get(User(3), "UserID"), "3");
    EXPECT_EQ(Get(User(4), "UserName"), "user_01");

    CIM_STATUS s = 99;
    Get(User(3), "Password", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_SUPPORTED) << "a password is never read back";
    const std::string instance = Instance(User(3), nullptr, &s);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(instance.find("Password"), std::string::npos) << instance;
    EXPECT_NE(instance.find("UserName=alice;"), std::string::npos) << instance;
}

TEST_F(AccountStack, BadAccountPathsAndFixedProperties) {
    const char *paths[] = {"OEM_ZORV_User.userid=3", "OEM_ZORV_User.UserID=3,UserID=4", "OEM_ZORV_User.UserID=17",
                           "OEM_ZORV_User.UserID=0"};
    for (const char *path : paths) {
        CIM_STATUS s = 99;
        Get(path, "UserName", &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << path;
    }
    EXPECT_NE(Set(User(2), "UserID", "4"), 0u) << "the key cannot be set";
    EXPECT_EQ(Get(User(2), "UserID"), "2");
    std::vector<char> buffer(4096);
    InstanceList *list = om->ObjMgrInitInstanceList(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(om->ObjMgrEnumerateInstances(h, "OEM_ZORV_User", 0, list), CIM_STATUS_NOT_SUPPORTED);
}

TEST_F(AccountStack, LastAccountIsNeverDeletedByClearingItsName) {
    ASSERT_EQ(Set(User(5), "UserName", "eve"), 0u);
    ASSERT_EQ(Set(User(5), "LanPrivilege", "4"), 0u);
    EXPECT_EQ(Set(User(5), "UserName", ""), 0u);
    Reopen();
    EXPECT_EQ(Get(User(5), "UserName"), "");
    EXPECT_EQ(Get(User(5), "LanPrivilege"), "15") << "a deleted account loses its privileges";
    EXPECT_EQ(Get(User(2), "UserName"), "root");
    EXPECT_EQ(Set(User(5), "UserName", ""), 0u) << "an already blank account";
    EXPECT_EQ(Set(User(2), "UserName", ""), CIM_STATUS_NOT_SUPPORTED) << "root is the last account";
    Reopen();
    EXPECT_EQ(Get(User(2), "UserName"), "root");
}

TEST_F(AccountStack, CreateModifyAndDeleteInstances) {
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
    Reopen();
    EXPECT_EQ(Get(User(6), "UserName"), "carol");
    EXPECT_EQ(Get(User(6), "LanPrivilege"), "4");
    EXPECT_EQ(Get(User(6), "Enabled"), "0") << "a new account is not enabled";
    EXPECT_EQ(Get(User(7), "UserName"), "");

    /* A change list sets exactly the properties it names: SOLEnabled does not name Enabled. */
    EXPECT_EQ(om->ObjMgrModifyInstance(h, User(2).c_str(), "SOLEnabled=0"), 0u);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, User(2).c_str(), "UserID=2,SOLEnabled=1"), CIM_STATUS_INVALID_PARAMETER);
    Reopen();
    EXPECT_EQ(Get(User(2), "SOLEnabled"), "0");
    EXPECT_EQ(Get(User(2), "Enabled"), "1");

    EXPECT_EQ(om->ObjMgrDeleteInstance(h, "OEM_ZORV_User.UserID=6"), 0u);
    EXPECT_EQ(om->ObjMgrDeleteInstance(h, "OEM_ZORV_User.UserID=6"), CIM_STATUS_INVALID_PARAMETER);
    Reopen();
    EXPECT_EQ(Get(User(6), "UserName"), "");
}

TEST_F(AccountStack, DirectoryServiceValuesAndLimits) {
    const std::string ad = "OEM_ZORV_ActiveDirectory";
    const std::string ssad2 = "OEM_ZORV_SSAD.RoleGroupId=2";
    const std::string ldap = "OEM_ZORV_LDAP";
    const std::string role3 = "OEM_ZORV_LDAP_ROLE.LDAPRoleGroupId=3";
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
    EXPECT_EQ(om->ObjMgrModifyInstance(h, ssad2.c_str(), "RoleGroupId=2,RoleGroupPrivilge=5"), CIM_STATUS_FAILED);
    Reopen();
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
    EXPECT_NE(Instance(role3, nullptr, &s).find("LDAPRoleGroupDN=" + dn + ";"), std::string::npos);
    EXPECT_EQ(s, 0u);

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
    for (const auto &b : badPaths) {
        Get(b.path, b.property, &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << b.path;
    }
}
