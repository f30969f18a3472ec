#include <gtest/gtest.h>

#include <filesystem>
#include <openssl/evp.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "qeltest/files.h"
#include "testutil/run_program.h"

using qeltest::ReadFile;
using qeltest::TempDir;
using qeltest::WriteFile;
using testutil::Result;

namespace {

std::string sha256(const std::string &text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
    std::string hex;
    char b[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(b, sizeof b, "%02x", md[i]);
        hex += b;
    }
    return hex;
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

class Ostrel : public testing::Test {
protected:
    TempDir dir;
    std::string root = dir.Sub("root");
    std::string lra = root + "/instrumentation/ini/qzlrdy32.ini";
    std::string objects = root + "/instrumentation/dm/objects.txt";

    void SetUp() override {
        std::filesystem::copy(QEL_SOURCE_DIR "/platform/qzsupt/fixtures/root", root,
                              std::filesystem::copy_options::recursive);
    }
    Result run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), QEL_BIN_DIR "/ostrel");
        env.emplace_back("QZSUPT_INSTALL_ROOT", root);
        env.emplace_back("QZICFL_LOG", dir.Sub("icfl.log"));
        env.emplace_back("QZINSTR_FIXTURE", objects);
        env.emplace_back("QZINSTR_LOG", dir.Sub("instr.log"));
        return testutil::run(args, env);
    }
};

} // namespace

TEST_F(Ostrel, ListsItsCommands) {
    Result r = run({"command=?"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "8.4.0 (BLD_2193)"));
    EXPECT_TRUE(has(r.out,
                    "\nCOMMANDS:\n  command=addlraprotconfig\n  command=addlrarespconfig\n  "
                    "command=clearmemfailures\n  command=clearthresholds\n  command=hello\n  "
                    "command=removelraprotconfig\n  command=removelrarespconfig\n  command=setmasteruserpw\n\n"));
    r = run({"command=hello"});
    EXPECT_EQ("Hello from ambrel\n", r.out);
    r = run({"command=setmasteruserpw", "-?"});
    EXPECT_TRUE(has(r.out, "  newpw=STRING        new password (required); maximum length is 255\n"));
}

TEST_F(Ostrel, ResponseAndProtectEntries) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"command=addlrarespconfig", "type=2", "settings=5", "epfname=/bin/two"}, 271 & 0xFF},
        {{"command=addlrarespconfig", "type=2", "settings=-5", "epfname=/bin/two", "update=false"}, 271 & 0xFF},
        {{"command=addlrarespconfig", "type=2", "settings=5", "epfname=/bin/two", "update=false"}, 0},
        {{"command=addlrarespconfig", "type=1", "settings=9", "epfname=/bin/one", "update=false"}, 258 & 0xFF},
        {{"command=addlrarespconfig", "type=1", "settings=9", "epfname=/bin/one", "update=true"}, 0},
        {{"command=addlraprotconfig", "type=1", "activatetimeout=10", "rechecktimeout=-3", "condition=7",
          "canbeforced=true", "update=false"},
         0},
        {{"command=addlraprotconfig", "type=1", "activatetimeout=10", "rechecktimeout=-3", "condition=7",
          "canbeforced=true"},
         271 & 0xFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.status, run(c.args).status) << c.args[1] << " " << c.args.back();
    std::string f = ReadFile(lra);
    EXPECT_TRUE(has(f, "[LRA Resp Configuration Section]\nlrarespid.0x00=1\nlrarespid.0x01=2\n")) << f;
    EXPECT_TRUE(has(f, "[1]\nsettings=9\nepfName=/bin/one\nactivateTimeout=10\nreCheckTimeout=-3\ncondition=7\n"
                       "canBeForced=true\n"))
        << f;
    EXPECT_TRUE(has(f, "[2]\nsettings=5\nepfName=/bin/two\n"));
    EXPECT_TRUE(has(f, "[Prot Object Config]\nlraprotid.0x00=1\n"));

    // each remove takes only its own keys; the section goes once it is empty
    EXPECT_EQ(0, run({"command=removelraprotconfig", "type=1"}).status);
    f = ReadFile(lra);
    EXPECT_TRUE(has(f, "[1]\nsettings=9\nepfName=/bin/one\n")) << f;
    EXPECT_FALSE(has(f, "activateTimeout"));
    EXPECT_FALSE(has(f, "lraprotid"));
    EXPECT_TRUE(has(f, "lrarespid.0x00=1\n"));
    Result r = run({"command=removelraprotconfig", "type=1"});
    EXPECT_EQ(263 & 0xFF, r.status);
    EXPECT_TRUE(has(r.err, "The INI " + lra + " has no entries\n"));
    EXPECT_EQ(0, run({"command=removelrarespconfig", "type=1"}).status);
    f = ReadFile(lra);
    EXPECT_FALSE(has(f, "[1]"));
    EXPECT_FALSE(has(f, "=1\n"));
    EXPECT_TRUE(has(f, "lrarespid.0x01=2\n"));
    EXPECT_EQ(264 & 0xFF, run({"command=removelrarespconfig", "type=1"}).status);
    EXPECT_EQ(271 & 0xFF, run({"command=removelrarespconfig", "type=x"}).status);
    // a file without the list section has no entries; a missing file is not found
    for (const char *cmd : {"command=removelrarespconfig", "command=removelraprotconfig"}) {
        WriteFile(lra, "[Other]\nk=1\n");
        r = run({cmd, "type=2"});
        EXPECT_EQ(262 & 0xFF, r.status) << cmd;
        EXPECT_TRUE(has(r.err, "The INI " + lra + " has no entries\n")) << cmd;
        std::filesystem::remove(lra);
        r = run({cmd, "type=2"});
        EXPECT_EQ(260 & 0xFF, r.status) << cmd;
        EXPECT_TRUE(has(r.err, "Failed to find INI: " + lra + "\n")) << cmd << r.err;
    }
}

TEST_F(Ostrel, MasterPasswordReachesOnlyTheLibrary) {
    std::string log = dir.Sub("icfl.log");
    std::string fx = dir.Sub("icfl.txt");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string logged;
    } cases[] = {
        {{"newpw=abc"}, 0, "", "new.sha256=" + sha256("abc") + " old.sha256=none"},
        {{"newpw=abc", "oldpw="}, 0, "", "old.sha256=none"},
        {{"newpw=0x616263", "oldpw=0X7A7a", "encoded=true"},
         0,
         "",
         "new.sha256=" + sha256("abc") + " old.sha256=" + sha256("zz")},
        {{"newpw=0x61626", "encoded=true"},
         271 & 0xFF,
         "Error! new password improperly encoded\nPassword setting failed\n",
         ""},
        {{"newpw=0x6162", "oldpw=61", "encoded=true"}, 271 & 0xFF, "Error! old password improperly encoded\n", ""},
        {{"newpw=0x61gg", "encoded=true"}, 271 & 0xFF, "improperly encoded", ""},
        {{"newpw="}, 271 & 0xFF, "Error! New password must be specified\nPassword setting failed\n", ""},
        {{"newpw=" + std::string(256, 'p')}, 271 & 0xFF, "Error! New password too long; maximum length is 255\n", ""},
        {{"newpw=0x" + std::string(512, 'a'), "encoded=true"}, 0, "", "new.sha256=" + sha256(std::string(256, '\xaa'))},
        {{"newpw=0x" + std::string(514, 'a'), "encoded=true"}, 271 & 0xFF, "maximum length is 255\n", ""},
        {{"newpw=a", "oldpw=" + std::string(256, 'o')},
         271 & 0xFF,
         "Error! Old password too long; maximum length is 255\n",
         ""},
        {{"oldpw=abc"}, 271 & 0xFF, "Password setting failed\n", ""},
        {{"newpw==abc", "OLDPW=abc", "x=abc"},
         271 & 0xFF,
         "Error! invalid parameter: x=abc\nError! invalid parameter: OLDPW=***\nError! invalid parameter: newpw==***\n",
         ""},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(log);
        std::vector<std::string> args = {"command=setmasteruserpw"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = run(args);
        EXPECT_EQ(c.status, r.status) << c.args[0];
        EXPECT_TRUE(has(r.out, c.out)) << c.args[0] << r.out;
        EXPECT_FALSE(has(r.out + r.err, "pw=abc") || has(r.out + r.err, "pw==abc") || has(r.out + r.err, "PW=abc"))
            << "a password is never shown";
        if (!c.logged.empty())
            EXPECT_TRUE(has(ReadFile(log), c.logged)) << c.args[0] << ReadFile(log);
        else
            EXPECT_FALSE(std::filesystem::exists(log)) << c.args[0];
    }
    struct stat st {};
    run({"command=setmasteruserpw", "newpw=x"});
    ASSERT_EQ(0, ::stat(log.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    WriteFile(fx, "setmasterpswd.status=13\n");
    Result r = run({"command=setmasteruserpw", "newpw=x"}, {{"QZICFL_FIXTURE", fx}});
    EXPECT_EQ(13, r.status);
    EXPECT_EQ("Password setting failed\n", r.out);
}

TEST_F(Ostrel, ClearThresholds) {
    EXPECT_EQ(0, run({"command=clearthresholds"}).status);
    EXPECT_EQ(0, run({"command=clearthresholds", "inifile=other.ini", "reboot=true"}).status);
    EXPECT_EQ("ICFLClearFaultThresholds ini=qzisdy32.ini\nICFLClearFaultThresholds ini=other.ini\n",
              ReadFile(dir.Sub("icfl.log")));
    Result r = run({"command=clearthresholds", "bogus=1"});
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.out, "Error! invalid parameter: bogus=1\n"));
    EXPECT_FALSE(has(r.out, "COMMAND:"));
    WriteFile(dir.Sub("icfl.txt"), "clearfaultthresholds.status=6\n");
    EXPECT_EQ(6, run({"command=clearthresholds"}, {{"QZICFL_FIXTURE", dir.Sub("icfl.txt")}}).status);
}

TEST_F(Ostrel, ClearMemoryFailures) {
    std::string log = dir.Sub("instr.log");
    Result r = run({"command=clearmemfailures", "failures=sbwe,ddvs"});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ("Clearing failures using mask: 17\nDIMM_A: ok\nDIMM_B: ok\n", r.out);
    EXPECT_TRUE(has(ReadFile(log), "HIPSetObjMemDevFailModeClear oid=30 mask=17\n"
                                   "HIPSetObjMemDevFailModeClear oid=31 mask=17\n"));
    std::filesystem::remove(log);
    r = run({"command=clearmemfailures", "connectors=dimm_b,DIMM_X"});
    EXPECT_EQ("Clearing failures using mask: 31\nDIMM_B: ok\n", r.out);
    EXPECT_EQ("SMILIsDataManagerReady\nHIPSetObjMemDevFailModeClear oid=31 mask=31\n", ReadFile(log));
    r = run({"command=clearmemfailures", "listonly=TRUE"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("List of occupied memory connectors:\nDIMM_A failure mode: 17\nDIMM_B failure mode: 4\n", r.out);
    r = run({"command=clearmemfailures", "connectors=DIMM_X"});
    EXPECT_EQ(1, r.status) << "status 256 must not reach the shell as success";
    EXPECT_EQ("failed to find any memory connector based on the names provided\n", r.err);

    WriteFile(objects, ReadFile(objects) + "clearstatus 30 5\n");
    r = run({"command=clearmemfailures"});
    EXPECT_EQ(5, r.status);
    EXPECT_EQ("Clearing failures using mask: 31\nDIMM_A: ", r.out);
    EXPECT_EQ("failed status: 5\n", r.err);
    WriteFile(objects, "ready 1\n");
    r = run({"command=clearmemfailures", "listonly=true"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("none found\n", r.err);
    WriteFile(objects, "ready 0\n");
    r = run({"command=clearmemfailures"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("failed to connect to Data Manager, try later\n", r.out);
}

TEST_F(Ostrel, GlobalOptionsAndScripts) {
    WriteFile(dir.Sub("s.txt"), "command=hello\ncommand=nosuch\ncommand=hello -outa " + (dir.Sub("o.txt")) + "\n");
    Result r = run({"-script", dir.Sub("s.txt")});
    EXPECT_EQ(273 & 0xFF, r.status);
    EXPECT_EQ("Hello from ambrel\n", ReadFile(dir.Sub("o.txt")));
    r = run({"-script", dir.Sub("s.txt"), "-maxerrors", "1"});
    EXPECT_EQ(273 & 0xFF, r.status);
    r = run({"command=hello", "-ts", "4", "-errc", dir.Sub("e.txt")});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ('[', r.out[0]);
    EXPECT_TRUE(has(r.out, "] Hello from ambrel\n"));
}
