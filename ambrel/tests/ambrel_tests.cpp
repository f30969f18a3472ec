/*
 * Runs the ambrel program as a child process against a scratch copy of the product tree and checks
 * exit status, output and the INI files left behind. The fixture builds the tree for each test,
 * points the child at it through the environment, and reads files back from disk, so commands
 * within one test act on what the earlier ones left. Statuses above 255 are written as "271 &
 * 0xFF" because a process exit code keeps just eight bits: 271 arrives as 15. The last tests cover
 * concurrent writers, special files, links and held locks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "testutil/run_program.h"

using qeltest::ReadFile;
using qeltest::TempDir;
using qeltest::WriteFile;
using testutil::Result;

namespace {

class Ambrel : public testing::Test {
protected:
    // Members are initialised in declaration order, and root is built from dir and core from root,
    // so these three lines must stay in this order.
    TempDir dir;
    std::string root = dir.Sub("root");
    std::string core = root + "/zqvantilecore/ini/";

    // The commands rewrite the INI files in place, so each test needs its own full copy of the
    // fixture tree; otherwise one test's changes would show up in the next.
    void SetUp() override {
        std::filesystem::copy(QEL_SOURCE_DIR "/platform/qzsupt/fixtures/root", root,
                              std::filesystem::copy_options::recursive);
    }
    // Both parameters are taken by value because the program path and the environment entries are
    // added to them here, while callers pass vectors out of their case tables. The library log
    // goes to one fixed path per test, where a test can read it after several runs.
    Result run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), QEL_BIN_DIR "/ambrel");
        env.emplace_back("QZSUPT_INSTALL_ROOT", root);
        env.emplace_back("QZECFL_LOG", dir.Sub("ecfl.log"));
        return testutil::run(args, env);
    }
    // Reads the file anew on each call, so a string kept from an earlier call does not show later
    // commands' changes.
    std::string ini(const std::string &name) { return ReadFile(core + name); }
};

// An empty part is found in any text. The case tables that compare through this helper use "" to
// mean that the output is not checked, not that it must be empty.
bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(Ambrel, ListsItsCommandsAndTheirHelp) {
    Result r = run({"command=?"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "8.2.0 (BLD_1739)"));
    EXPECT_TRUE(has(r.out, "\nCOMMANDS:\n  command=adddareg\n  command=addepialias\n"));
    // Each command is listed on a line indented by two spaces. The search resumes one character
    // past the last hit, so each is counted once, and adding or removing a command means changing
    // the 29 below.
    size_t lines = 0;
    for (size_t p = r.out.find("  command="); p != std::string::npos; p = r.out.find("  command=", p + 1))
        ++lines;
    EXPECT_EQ(29u, lines);
    r = run({"command=settrapthrottle", "-?"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "\nCOMMAND:\n  settrapthrottle     Sets trap throttle value used by Vantile SNMP\n"
                           "\nPARAMETERS:\n  value=u32           (required) number of milliseconds to delay or "
                           "'default'\n\nCOMMENTS:\nVantile SNMP will not send another trap"))
        << r.out;
    // An unknown command gives 271, seen as 15, and its message is expected on standard output,
    // whereas the value errors of known commands are looked for on standard error.
    r = run({"command=foo"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.out, "Error! command foo not found"));
    r = run({"command=propgetdata"});
    EXPECT_EQ(1, r.status);
}

TEST_F(Ambrel, TrapTimingSettings) {
    // The cases share one tree and run in order. The accepted limits are tested on both sides: 100
    // and 60000 pass while 99 and 60001 fail, and 300000 passes while 300001 fails for the start
    // delay. "Default" is refused because the special word is matched with its case.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err, iniPart;
    } cases[] = {
        {{"command=settrapthrottle", "value=500"},
         0,
         "Command completed successfully\n",
         "",
         "trapthrottle.msecs=500\n"},
        {{"command=settrapthrottle", "value=100"},
         0,
         "Command completed successfully\n",
         "",
         "trapthrottle.msecs=100\n"},
        {{"command=settrapthrottle", "value=60000"}, 0, "", "", "trapthrottle.msecs=60000\n"},
        {{"command=settrapthrottle", "value=99"},
         271 & 0xFF,
         "",
         "Error! Invalid value; minimum value is 100; maximum value is 60000\n",
         ""},
        {{"command=settrapthrottle", "value=60001"}, 271 & 0xFF, "", "maximum value is 60000", ""},
        {{"command=settrapthrottle", "value=-5"}, 271 & 0xFF, "", "Error! Invalid value\n", ""},
        {{"command=settrapthrottle"}, 271 & 0xFF, "", "Error! Value not specified\n", ""},
        {{"command=settrapstartdelay", "value=300000"}, 0, "", "", "trapstartdelay.msecs=300000\n"},
        {{"command=settrapstartdelay", "value=300001"}, 271 & 0xFF, "", "maximum value is 300000", ""},
        {{"command=settrapthrottle", "value=Default"}, 271 & 0xFF, "", "Error! Invalid value\n", ""},
    };
    for (const Case &c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(c.status, r.status) << c.args.back();
        EXPECT_TRUE(has(r.out, c.out)) << c.args.back() << r.out;
        EXPECT_TRUE(has(r.err, c.err)) << c.args.back() << r.err;
        EXPECT_TRUE(has(ini("qzsndy32.ini"), c.iniPart)) << c.args.back();
    }
    // The value "default" deletes the key rather than storing a number. The 300000 written by the
    // table above is what gets removed, and the comment and section header around it must survive
    // the rewrite.
    ASSERT_EQ(0, run({"command=settrapstartdelay", "value=default"}).status);
    EXPECT_FALSE(has(ini("qzsndy32.ini"), "trapstartdelay.msecs"));
    EXPECT_TRUE(has(ini("qzsndy32.ini"), "; settings of the SNMP component\n[MIB Manager]\nsnmpsets.enabled=true\n"));

    // without the SNMP component's settings nothing is written
    std::filesystem::remove(core + "qzsndy32.ini");
    // A missing settings file means the component is not installed. The command reports 301, seen
    // as 45, and must not create the file as a side effect.
    Result r = run({"command=settrapthrottle", "value=500"});
    EXPECT_EQ(301 & 0xFF, r.status);
    EXPECT_EQ("Vantile SNMP not installed\n", r.out);
    EXPECT_FALSE(std::filesystem::exists(core + "qzsndy32.ini"));
    // A file that exists but lacks the [MIB Manager] section counts as not installed too, and its
    // contents stay as they were.
    WriteFile(core + "qzsndy32.ini", "[Other]\nk=1\n");
    r = run({"command=setsmuxpassword", "password=x"});
    EXPECT_EQ(301 & 0xFF, r.status);
    EXPECT_EQ("[Other]\nk=1\n", ini("qzsndy32.ini"));
}

TEST_F(Ambrel, SmuxPasswordIsStoredButNeverShown) {
    // Sets a known mode first, so that the stat below can tell whether rewriting the file kept it.
    // A file created afresh with default permissions would not normally end up as 0640.
    ASSERT_EQ(0, ::chmod((core + "qzsndy32.ini").c_str(), 0640));
    Result r = run({"command=setsmuxpassword", "password=s3cr3tPW"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("Command completed successfully\n", r.out);
    // Both streams are joined so that one check covers the password leaking to either of them.
    EXPECT_FALSE(has(r.out + r.err, "s3cr3tPW"));
    EXPECT_TRUE(has(ini("qzsndy32.ini"), "smux.password=s3cr3tPW\n"));
    struct stat st {};
    ASSERT_EQ(0, ::stat((core + "qzsndy32.ini").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    // 256 characters is one more than the limit of 255. The error may name the limit but must not
    // echo the rejected password.
    r = run({"command=setsmuxpassword", "password=" + std::string(256, 'p')});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.err, "Error! Password too long; maximum length is 255\n"));
    EXPECT_FALSE(has(r.out + r.err, std::string(256, 'p')));
    // The doubled equals sign makes the parameter malformed, and the generic message for that
    // normally quotes the parameter. Here the value has to be masked as ***, even though the
    // command never got to use it.
    r = run({"command=setsmuxpassword", "password==s3cr3tPW"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.out, "Error! invalid parameter: password==***\n"));
    EXPECT_FALSE(has(r.out + r.err, "s3cr3tPW"));
    // An empty password is a valid request that removes the key, while leaving the parameter out
    // altogether is an error.
    EXPECT_EQ(0, run({"command=setsmuxpassword", "password="}).status);
    EXPECT_FALSE(has(ini("qzsndy32.ini"), "smux.password"));
    EXPECT_EQ(271 & 0xFF, run({"command=setsmuxpassword"}).status);
}

// The SNMP commands ask a library for the real work. The file named by QZECFL_FIXTURE sets its
// answers, and the log records the calls it received, so both directions can be checked without a
// real SNMP service.
TEST_F(Ambrel, SnmpSwitchesReportTheLibraryAnswers) {
    std::string fx = dir.Sub("ecfl.txt");
    struct Case {
        std::string fixture;
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {"", {"command=enablesnmp"}, 0, "Vantile SNMP enabled\n"},
        {"", {"command=disablesnmp"}, 0, "Vantile SNMP disabled\n"},
        {"snmp.enabled=0\n", {"command=getsnmpstatus"}, 0, "Vantile SNMP disabled\n"},
        {"enablesnmp.status=300\n", {"command=enablesnmp"}, 300 & 0xFF, "OS SNMP support not installed\n"},
        {"enablesnmp.status=301\n", {"command=enablesnmp"}, 301 & 0xFF, "Vantile SNMP not installed\n"},
        {"disablesnmp.status=5\n", {"command=disablesnmp"}, 5, "Failed to disable Vantile SNMP\n"},
        {"report=0\ngetsnmpstatus.status=7\n", {"command=getsnmpstatus"}, 7, ""},
        {"", {"command=enablesnmpsets", "force=true"}, 0, "Vantile SNMP Sets enabled\n"},
        {"disablesnmpsets.status=9\n", {"command=disablesnmpsets"}, 9, "Failed to disable Vantile SNMP Sets\n"},
        {"snmpsets.enabled=1\n", {"command=getsnmpsetsstatus", "force=yes"}, 0, "Vantile SNMP Sets enabled\n"},
    };
    for (const Case &c : cases) {
        // The fixture file is overwritten for each case, so an answer set for one case does not
        // carry over to the next.
        WriteFile(fx, c.fixture);
        Result r = run(c.args, {{"QZECFL_FIXTURE", fx}});
        EXPECT_EQ(c.status, r.status) << c.args[0] << " " << c.fixture;
        // Output is compared in full here, so an empty string means that the command must print
        // nothing, as with the failed status query that returns 7.
        EXPECT_EQ(c.out, r.out) << c.args[0] << " " << c.fixture;
    }
    // The log gathers the calls of all the runs above. "force=true" arrives as 1, while a missing
    // force and "force=yes" both arrive as 0.
    std::string log = ReadFile(dir.Sub("ecfl.log"));
    EXPECT_TRUE(has(log, "ECFLEnableSNMPSets force=1\n"));
    EXPECT_TRUE(has(log, "ECFLDisableSNMPSets force=0\n"));
    EXPECT_TRUE(has(log, "ECFLGetSNMPSetsStatus force=0\n")) << "a value that is no boolean means false";
}

TEST_F(Ambrel, AliasOrdinalsDuplicatesAndLoadBefore) {
    // The fixture list uses ordinal 0x03 but leaves 0x02 free. The new alias takes the gap instead
    // of 0x04, yet its line is added after the existing ones. "Manual" is stored in lower case.
    Result r = run({"command=addpopalias", "aliasname=newpop", "startuptype=Manual", "pathfname=/x/libnew.so"});
    EXPECT_EQ(0, r.status) << r.err;
    std::string dm = ini("qzdmdy32.ini");
    EXPECT_TRUE(has(dm, "popalias.0x03=dcnetpop\npopalias.0x02=newpop\n")) << dm;
    EXPECT_TRUE(has(dm, "[newpop]\nimage.pathfilename=/x/libnew.so\nstartup.type=manual\n")) << dm;

    // Adding an existing name without update=true is refused with 258, seen as 2, so settings are
    // not replaced by accident.
    r = run({"command=addpopalias", "aliasname=newpop"});
    EXPECT_EQ(258 & 0xFF, r.status);
    EXPECT_TRUE(has(r.err, "Error! Duplicate alias name (newpop) found\n"));
    r = run({"command=addpopalias", "aliasname=newpop", "update=true", "displayname=New"});
    EXPECT_EQ(0, r.status);
    dm = ini("qzdmdy32.ini");
    // The first and the last match fall together when the list holds no second entry for newpop,
    // so the update did not add another ordinal for it.
    EXPECT_EQ(dm.find("=newpop\n"), dm.rfind("=newpop\n")) << "the same key is rewritten";
    EXPECT_TRUE(has(dm, "display.name=New\n"));

    // load before the second of the list: the new alias stands second, the others move down
    r = run({"command=addpopalias", "aliasname=first", "loadbefore=dceppop"});
    EXPECT_EQ(0, r.status) << r.err;
    // The listing follows the order of the lines in the file, not the ordinals first given: newpop
    // got 0x02 and dcnetpop had 0x03, yet newpop still comes last.
    r = run({"command=listpopalias"});
    EXPECT_EQ("dcsipop\nfirst\ndceppop\ndcnetpop\nnewpop\n", r.out);
    // an updated alias that moves keeps every other alias registered
    r = run({"command=addpopalias", "aliasname=dcsipop", "update=true", "loadbefore=newpop"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("first\ndceppop\ndcnetpop\ndcsipop\nnewpop\n", run({"command=listpopalias"}).out);
    // A loadbefore name that is not in the list is no error; the alias simply goes to the end.
    r = run({"command=addpopalias", "aliasname=late", "loadbefore=nosuch"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("first\ndceppop\ndcnetpop\ndcsipop\nnewpop\nlate\n", run({"command=listpopalias"}).out);

    // A startup type outside the accepted words and a missing aliasname are both refused as
    // invalid parameters.
    EXPECT_EQ(271 & 0xFF, run({"command=addpopalias", "aliasname=x", "startuptype=sometimes"}).status);
    EXPECT_EQ(271 & 0xFF, run({"command=addpopalias", "displayname=x"}).status);

    // 0x40 is 64, which equals the maximum, so the bound is exclusive and 0x3f is the last usable
    // ordinal. The command stops with 255 even though ordinals below the bad one are free.
    WriteFile(core + "qzdmdy32.ini", "[Data Populators]\npopalias.0x00=a\npopalias.0x40=b\n");
    r = run({"command=addpopalias", "aliasname=c"});
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.err, "Alias ordinal read: 64 is out of bounds, max: 64\n"));
}

// Both commands run from one script in a single run. Ordinal 0x01 is taken in the populator list,
// so if the used ordinals carried over from the first command, m2 could not get 0x01 in its own
// list.
TEST_F(Ambrel, OrdinalsOfOneListDoNotBlockAnother) {
    WriteFile(dir.Sub("s.txt"), "command=addpopalias aliasname=p9\ncommand=addmpialias aliasname=m2\n");
    Result r = run({"-script", dir.Sub("s.txt"), "-maxerrors", "2"});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_TRUE(has(ini("qzdmdy32.ini"), "popalias.0x02=p9\n"));
    EXPECT_TRUE(has(ini("qzsndy32.ini"), "mpialias.0x01=m2\n")) << ini("qzsndy32.ini");
}

TEST_F(Ambrel, ListAndRemoveAliases) {
    // With details, each attribute follows its alias on a line that starts with three dots, and
    // aliasname limits the listing to that one alias.
    Result r = run({"command=listpopalias", "details=true", "aliasname=dcsipop"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("dcsipop\n...image.pathfilename=/opt/vantile/lib/libdcsipop.so\n...startup.type=automatic\n", r.out);
    // an alias with attributes but no list key is still found; an empty section is reported
    r = run({"command=listmpialias", "aliasname=MIB Manager"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("MIB Manager\n", r.out);
    r = run({"command=listpopalias", "aliasname=QZSMIL"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("Attribute section (QZSMIL) exist but no entries\n", r.out);
    // 256 has its low eight bits clear, so passed on unchanged it would read as 0. The program has
    // to turn it into 1.
    r = run({"command=listpopalias", "aliasname=ghost"});
    EXPECT_EQ(1, r.status) << "status 256 must not reach the shell as success";
    EXPECT_TRUE(has(r.err, "Error! There are no entries for alias name (ghost)\n"));
    // An empty list gives 263, seen as 7, which differs from the 262 expected further down when
    // the INI file holds only an unrelated section.
    r = run({"command=listepialias"});
    EXPECT_EQ(263 & 0xFF, r.status);
    EXPECT_TRUE(has(r.err, "has no entries\n"));

    // Removal takes out the list key as well as the attribute section, so the name must not occur
    // anywhere in the file. The remaining aliases keep their ordinals: dceppop stays at 0x01
    // although 0x00 is now free.
    r = run({"command=removepopalias", "aliasname=dcsipop"});
    EXPECT_EQ(0, r.status);
    std::string dm = ini("qzdmdy32.ini");
    EXPECT_FALSE(has(dm, "dcsipop"));
    EXPECT_TRUE(has(dm, "popalias.0x01=dceppop\n"));
    r = run({"command=removepopalias", "aliasname=dcsipop"});
    EXPECT_EQ(1, r.status);
    EXPECT_TRUE(has(r.err, "Error! There are no entries for alias name (dcsipop)\n"));
    EXPECT_EQ(0, run({"command=removepopalias", "aliasname=dcnetpop"}).status) << "a list key alone is removed";
}

// The list starts empty, so the first alias gets ordinal 0x00. Removing it must clear the key and
// the section, leaving no trace of the name.
TEST_F(Ambrel, EventPluginAliasesCarryTheirMessageFile) {
    Result r = run({"command=addepialias", "aliasname=ep1", "msgpathfname=/x/msg.so", "dispatchfn=EP1Dispatch"});
    EXPECT_EQ(0, r.status) << r.err;
    std::string em = ini("qzemdy32.ini");
    EXPECT_TRUE(has(em, "epialias.0x00=ep1\n"));
    EXPECT_TRUE(has(em, "[ep1]\nepiexport.dispatchfn=EP1Dispatch\nmessage.pathfilename=/x/msg.so\n")) << em;
    EXPECT_EQ(0, run({"command=removeepialias", "aliasname=ep1"}).status);
    EXPECT_FALSE(has(ini("qzemdy32.ini"), "ep1"));
}

TEST_F(Ambrel, IniSetAndCopy) {
    std::string f = dir.Sub("x.ini");
    WriteFile(f, "[S]\nk=1\n");
    // Each case starts from the file left by the one before, and its whole text is compared, so
    // reordering cases breaks the expected contents. Refused commands repeat the previous text to
    // show that nothing was written. A value with a line break is refused because it would add a
    // line of its own to the file, and the path of 256 characters is one over the limit.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
        std::string file;
    } cases[] = {
        {{"command=inisetdata", "pathfname=" + f, "section=S", "key=k", "value=2"}, 0, "", "[S]\nk=2\n"},
        {{"command=inisetdata", "pathfname=" + f, "section=S", "key=k", "value=3", "overwrite=false"},
         271 & 0xFF,
         "The key: k under section S exist\n",
         "[S]\nk=2\n"},
        {{"command=inisetdata", "pathfname=" + f, "section=S", "key=j"},
         271 & 0xFF,
         "A value for value parameter is required to set the INI.\n",
         "[S]\nk=2\n"},
        {{"command=inisetdata", "pathfname=" + f, "section=T", "key=a", "value=b"}, 0, "", "[S]\nk=2\n\n[T]\na=b\n"},
        {{"command=inisetdata", "pathfname=" + f, "section=S", "remove=true"}, 0, "", "[T]\na=b\n"},
        {{"command=inisetdata", "pathfname=" + f, "section=S", "key=k", "remove=true"}, 264 & 0xFF, "", "[T]\na=b\n"},
        {{"command=inisetdata", "pathfname=" + f, "section=T", "key=a", "value=x\ny"},
         271 & 0xFF,
         "Add/Update INI entry operation failed, status (271)\n",
         "[T]\na=b\n"},
        {{"command=inisetdata", "fname=x.ini", "productid=34"},
         271 & 0xFF,
         "The section parameter is required.\n",
         "[T]\na=b\n"},
        {{"command=inisetdata", "section=S"},
         271 & 0xFF,
         "Please specify either pathfname or fname and productid\n",
         "[T]\na=b\n"},
        {{"command=inisetdata", "pathfname=/" + std::string(255, 'a'), "section=S"},
         271 & 0xFF,
         "exceeds max length of (255)\n",
         "[T]\na=b\n"},
    };
    for (const Case &c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(c.status, r.status) << c.args.back();
        EXPECT_TRUE(has(r.err, c.err)) << c.args.back() << r.err;
        EXPECT_EQ(c.file, ReadFile(f)) << c.args.back();
    }
    // Instead of a full path, fname and productid together pick a file in the product's own INI
    // folder, so the change shows up under core.
    Result r =
        run({"command=inisetdata", "fname=qzdady32.ini", "productid=34", "section=NDXRegistry", "key=p", "value=v"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(ini("qzdady32.ini"), "p=v\n"));

    std::string src = dir.Sub("src.ini"), dst = dir.Sub("dst.ini");
    // The copy keeps sections and keys but not the comment, puts one blank line between sections,
    // and drops E because it has no keys. "ab" matches neither A nor B, since section names are
    // compared whole.
    WriteFile(src, "; c\n[A]\na1=1\na2=2\n[B]\nb=3\n[E]\n[C]\nc=4\n");
    r = run({"command=inicopydata", "srcpfname=" + src, "dstpfname=" + dst, "skipsections=ab"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("[A]\na1=1\na2=2\n\n[B]\nb=3\n\n[C]\nc=4\n", ReadFile(dst));
    // The target is removed first so that keys from the first copy cannot appear in the result of
    // the second.
    std::filesystem::remove(dst);
    // skipsections takes a comma-separated list in which an unknown name such as X does no harm,
    // and skipkeys names a key as Section.Key. A.a2 therefore drops a2 but keeps a1.
    r = run({"command=inicopydata", "srcpfname=" + src, "dstpfname=" + dst, "skipsections=B,X", "skipkeys=A.a2",
             "verbose=true"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("[A]\na1=1\n\n[C]\nc=4\n", ReadFile(dst));
    EXPECT_TRUE(has(r.out, "Processing source (" + src + ") destination (" + dst + ")\n"));
    EXPECT_TRUE(has(r.out, "Section.Key (A.a2) skipped\n"));
    EXPECT_TRUE(has(r.out, "Section (B) skipped\n"));
    EXPECT_TRUE(has(r.out, "The section: E is empty, it will be skipped.\n"));
    r = run({"command=inicopydata", "srcpfname=" + (dir.Sub("none.ini")), "dstpfname=" + dst});
    EXPECT_EQ(260 & 0xFF, r.status);
    EXPECT_TRUE(has(r.err, "Failed to read the source (" + dir.Sub("none.ini") + ") status (260)\n")) << r.err;
    EXPECT_EQ(271 & 0xFF, run({"command=inicopydata", "srcpfname=" + src}).status);
}

// Each command is run twice: with its file gone, which gives 260, and with a file that holds only
// an unrelated section, which gives 262. The second step relies on WriteFile putting back the file
// removed in the first.
TEST_F(Ambrel, AliasListsOfAMissingFileOrSection) {
    struct Case {
        std::string file;
        std::vector<std::string> args;
    } cases[] = {
        {"qzdmdy32.ini", {"command=listpopalias"}}, {"qzdmdy32.ini", {"command=removepopalias", "aliasname=dcsipop"}},
        {"qzsndy32.ini", {"command=listmpialias"}}, {"qzsndy32.ini", {"command=removempialias", "aliasname=a"}},
        {"qzemdy32.ini", {"command=listepialias"}}, {"qzemdy32.ini", {"command=removeepialias", "aliasname=a"}},
    };
    for (const Case &c : cases) {
        std::string path = core + c.file;
        std::filesystem::remove(path);
        Result r = run(c.args);
        EXPECT_EQ(260 & 0xFF, r.status) << c.args[0];
        EXPECT_TRUE(has(r.err, "Failed to find INI: " + path + "\n")) << c.args[0] << r.err;
        WriteFile(path, "[Other]\nk=1\n");
        r = run(c.args);
        EXPECT_EQ(262 & 0xFF, r.status) << c.args[0];
        EXPECT_TRUE(has(r.err, "The INI " + path + " has no entries\n")) << c.args[0] << r.err;
    }
}

TEST_F(Ambrel, PrepFileAccessCountsTheFiles) {
    std::string d = dir.Sub("files");
    // A folder and a symbolic link whose names end in .ini are set beside the two regular files.
    // Neither may be counted, so fileext=ini finds one file and no filter at all finds two.
    std::filesystem::create_directories(d + "/sub.ini");
    WriteFile(d + "/a.ini", "[A]\n");
    WriteFile(d + "/b.txt", "x");
    std::filesystem::create_symlink(d + "/a.ini", d + "/link.ini");
    // filename and fileext add up rather than narrow each other: b.txt by name plus a.ini by
    // extension makes two. Finding no file is a success with a count of 0, whereas an empty value
    // is an error.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"dirpath=" + d, "fileext=ini"}, 0, "1 file processed\n", ""},
        {{"dirpath=" + d + "/"}, 0, "2 files processed\n", ""},
        {{"dirpath=" + d, "filename=b.txt"}, 0, "1 file processed\n", ""},
        {{"dirpath=" + d, "filename=b.txt", "fileext=ini"}, 0, "2 files processed\n", ""},
        {{"dirpath=" + d, "fileext=so"}, 0, "0 files processed\n", ""},
        {{"dirpath=" + (dir.Sub("nodir"))}, 7, "", "Error! Directory not found\n"},
        {{"dirpath="}, 271 & 0xFF, "", "Error! dirpath value not specified\n"},
        {{"dirpath=" + d, "fileext="}, 271 & 0xFF, "", "Error! fileext value not specified\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"command=prepfileaccess"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = run(args);
        EXPECT_EQ(c.status, r.status) << c.args.back();
        EXPECT_TRUE(has(r.out, c.out)) << c.args.back();
        EXPECT_TRUE(has(r.err, c.err)) << c.args.back();
    }
}

TEST_F(Ambrel, RegistryAndPrivilegeLevels) {
    // The product may be given as a number or a name, but the name is what gets stored, so 34
    // becomes zqvantilecore. An entry is enabled unless enable=false is passed.
    EXPECT_EQ(0, run({"command=adddareg", "prefix=ndx1", "product=34"}).status);
    EXPECT_EQ(0, run({"command=adddareg", "prefix=ndx2", "product=storage", "enable=false"}).status);
    std::string da = ini("qzdady32.ini");
    EXPECT_TRUE(has(da, "ndx1=zqvantilecore,true\n"));
    EXPECT_TRUE(has(da, "ndx2=storage,false\n"));
    EXPECT_EQ(271 & 0xFF, run({"command=adddareg", "prefix=ndx3", "product=999"}).status);
    EXPECT_EQ(271 & 0xFF, run({"command=adddareg", "prefix=ndx3", "product=nosuch"}).status);
    EXPECT_EQ(0, run({"command=removedareg", "prefix=ndx1"}).status);
    // Removing an entry that is already gone gives 264, seen as 8, and prints nothing on either
    // stream.
    Result r = run({"command=removedareg", "prefix=ndx1"});
    EXPECT_EQ(264 & 0xFF, r.status);
    EXPECT_EQ("", r.out + r.err);

    r = run({"command=setsmilreqglobalrpl", "privlevel=admin"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("Command completed successfully\n", r.out);
    EXPECT_TRUE(has(ini("qzdmdy32.ini"), "[QZSMIL]\nrequest.globalrpl=admin\n"));
    // Privilege levels are matched with their case, so "Admin" is refused and the stored "admin"
    // stays until "default" deletes the key.
    r = run({"command=setsmilreqglobalrpl", "privlevel=Admin"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.out, "\nError! Missing or invalid parameter: privlevel\n"));
    EXPECT_EQ(0, run({"command=setsmilreqglobalrpl", "privlevel=default"}).status);
    EXPECT_FALSE(has(ini("qzdmdy32.ini"), "request.globalrpl"));
    r = run({"command=setsmilreqtyperpl", "reqtype=x", "privlevel=user"});
    EXPECT_TRUE(has(r.out, "Missing or invalid parameter: reqtype\n"));
    EXPECT_EQ(0, run({"command=setsmilreqtyperpl", "reqtype=7", "privlevel=user"}).status);
    EXPECT_TRUE(has(ini("qzdmdy32.ini"), "[SMIL Request Type RPL]\n7=user\n"));
    // The whole subtype list is checked before anything is written: the valid 1 ahead of the x
    // must not leave a section behind. A trailing comma counts as an empty, invalid item.
    r = run({"command=setsmilreqsubtyperpl", "reqtype=5", "subtype=1,x,3", "privlevel=admin"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.out, "Missing or invalid parameter: subtype\n"));
    EXPECT_FALSE(has(ini("qzdmdy32.ini"), "Subtype"));
    EXPECT_EQ(271 & 0xFF, run({"command=setsmilreqsubtyperpl", "reqtype=5", "subtype=1,", "privlevel=admin"}).status);
    // Each subtype in the list gets its own key made of request type and subtype, so 5 with "1,2"
    // writes 5.1 and 5.2.
    EXPECT_EQ(0, run({"command=setsmilreqsubtyperpl", "reqtype=5", "subtype=1,2", "privlevel=poweruser"}).status);
    EXPECT_TRUE(has(ini("qzdmdy32.ini"), "[SMIL Request Subtype RPL]\n5.1=poweruser\n5.2=poweruser\n"));
}

TEST_F(Ambrel, DeviceEventsAppendToAnExistingFile) {
    std::string evt = root + "/zqvantilecore/log/deviceadd.evt";
    EXPECT_EQ(0, run({"command=deviceevt", "evtdata=disk added"}).status);
    // 254 characters is the longest event accepted and 255 is refused. Events are one line each,
    // so data with a line break is refused as well, since it would read back as two events.
    EXPECT_EQ(0, run({"command=deviceevt", "evtdata=" + std::string(254, 'e')}).status);
    EXPECT_EQ("disk added\n" + std::string(254, 'e') + "\n", ReadFile(evt));
    EXPECT_EQ(271 & 0xFF, run({"command=deviceevt", "evtdata=" + std::string(255, 'e')}).status);
    EXPECT_EQ(271 & 0xFF, run({"command=deviceevt", "evtdata=a\nforged"}).status);
    EXPECT_EQ(271 & 0xFF, run({"command=deviceevt"}).status);
    // The command appends but does not create: once the file is gone it fails with 7 and leaves it
    // absent.
    std::filesystem::remove(evt);
    EXPECT_EQ(7, run({"command=deviceevt", "evtdata=x"}).status);
    EXPECT_FALSE(std::filesystem::exists(evt));
}

// Writers of one file started at once, as a package's install scripts may: every key stays.
TEST_F(Ambrel, IniWritersOfOneFileKeepEveryKey) {
    // The folder starts empty, so the writers also compete to create the file. Their logs go
    // outside it, which keeps the final directory listing meaningful.
    const std::string folder = dir.Mkdir("ini"), file = folder + "/shared.ini";
    const int writers = 30;
    std::vector<std::unique_ptr<qeltest::Background>> runs;
    for (int i = 0; i < writers; ++i) {
        const std::string n = std::to_string(i);
        runs.push_back(std::make_unique<qeltest::Background>());
        ASSERT_TRUE(runs.back()->Start(
            {QEL_BIN_DIR "/ambrel", "command=inisetdata", "pathfname=" + file, "section=S", "key=k" + n, "value=" + n},
            qeltest::EnvironmentWith({"QZSUPT_INSTALL_ROOT=" + root}), dir.Sub("writer" + n + ".log")));
    }
    // Waiting happens in a second loop, after all the writers have started; waiting inside the
    // first would run them one after another and test nothing.
    for (int i = 0; i < writers; ++i)
        EXPECT_EQ(0, runs[i]->Wait(60000)) << ReadFile(dir.Sub("writer" + std::to_string(i) + ".log"));
    const std::string text = ReadFile(file);
    // The line breaks on both sides make this match a whole line, so a longer key or value cannot
    // stand in for the expected one.
    for (int i = 0; i < writers; ++i)
        EXPECT_TRUE(has(text, "\nk" + std::to_string(i) + "=" + std::to_string(i) + "\n")) << i << "\n" << text;
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    EXPECT_EQ(std::vector<std::string>{"shared.ini"}, names); // nothing left beside it
}

// A FIFO or a folder named as an INI file fails at once, neither read nor waited on.
TEST_F(Ambrel, IniFilesThatAreNoFilesFailAtOnce) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test.
    const std::string fifo = dir.Sub("fifo.ini");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const std::string &path : {fifo, dir.Sub("root")}) {
        Result r = run({"command=inicopydata", "srcpfname=" + path, "dstpfname=" + dir.Sub("dst.ini")});
        EXPECT_EQ(11, r.status) << path;
        EXPECT_TRUE(has(r.err, "Failed to read the source (" + path + ") status (11)\n")) << r.err;
        r = run({"command=inisetdata", "pathfname=" + path, "section=S", "key=k", "value=v"});
        EXPECT_EQ(11, r.status) << path;
        EXPECT_TRUE(has(r.err, "Add/Update INI entry operation failed, status (11)\n")) << r.err;
    }
    // A failed copy must not create its target, and a failed write must not replace the FIFO with
    // a regular file.
    EXPECT_FALSE(std::filesystem::exists(dir.Sub("dst.ini")));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A write through a link changes where the link leads, when the link is the caller's (or root's); another
// user's link is refused and nothing changes.
TEST_F(Ambrel, IniWritesFollowOnlyTheCallersLinks) {
    const std::string target = dir.Sub("target.ini"), link = dir.Sub("link.ini");
    WriteFile(target, "[S]\nk=1\n");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    Result r = run({"command=inisetdata", "pathfname=" + link, "section=S", "key=j", "value=2"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("[S]\nk=1\nj=2\n", ReadFile(target));
    // The link itself must survive. Renaming a new file over the path would turn it into a regular
    // file and leave the target unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Changing a link's owner needs root, and GTEST_SKIP leaves the test at this point, so other
    // users run only the first half.
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's link needs the super-user to make";
    // lchown changes the link and not its target, so the link's owner is the one thing that
    // differs from the write that succeeded above.
    ASSERT_EQ(0, lchown(link.c_str(), 54321, 54321));
    r = run({"command=inisetdata", "pathfname=" + link, "section=S", "key=k", "value=evil"});
    EXPECT_EQ(270 & 0xFF, r.status);
    EXPECT_TRUE(has(r.err, "Add/Update INI entry operation failed, status (270)\n")) << r.err;
    EXPECT_EQ("[S]\nk=1\nj=2\n", ReadFile(target));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// Whoever may read an INI file may lock it: a writer waits for the lock for a while, then fails, and does not
// hang for ever. The clock runs ten times faster here.
TEST_F(Ambrel, AnIniWriteGivesUpOnALockHeldTooLong) {
    const std::string file = dir.Sub("held.ini");
    WriteFile(file, "[S]\nk=1\n");
    // A read-only descriptor is enough to take an exclusive flock. O_CLOEXEC keeps it out of the
    // child, so the close below releases the lock.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    const char *asan = std::getenv("ASAN_OPTIONS");
    // the time library is preloaded ahead of a sanitizer runtime; let the sanitizer accept that
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    // Calls testutil::run directly because the fixture's run puts ambrel first on the command
    // line, where faketime has to stand; the install root must therefore be passed by hand.
    Result r = testutil::run({"/usr/bin/faketime", "-f", "+0 x10", QEL_BIN_DIR "/ambrel", "command=inisetdata",
                              "pathfname=" + file, "section=S", "key=k", "value=2"},
                             {{"QZSUPT_INSTALL_ROOT", root}, {"ASAN_OPTIONS", asanOptions}});
    EXPECT_EQ(11, r.status);
    EXPECT_TRUE(has(r.err, "Add/Update INI entry operation failed, status (11)\n")) << r.err;
    EXPECT_EQ("[S]\nk=1\n", ReadFile(file));
    close(fd);
    // The same write succeeds once the lock is gone, which shows that the lock alone caused the
    // failure.
    EXPECT_EQ(0, run({"command=inisetdata", "pathfname=" + file, "section=S", "key=k", "value=2"}).status);
    EXPECT_EQ("[S]\nk=2\n", ReadFile(file));
}
