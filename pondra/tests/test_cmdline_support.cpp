/*
 * Feeds fixed inputs to the command-line splitter, the trace and component logs, the thread
 * wrapper and the classifier of local paths, and compares the results. The splitter and classifier
 * tests walk tables of cases. The log tests write into a temporary directory, close the file and
 * then read it back, so closing has to come before the comparison. The path test also sets an
 * environment variable, which belongs to the whole process and is removed at the end.
 */
#include <gtest/gtest.h>

#include "ASupport.h"
#include "BrnkCommandLine.h"
#include "PondraAPP.h"
#include "test_util.h"

using namespace pondra;
using pondra_test::TempDir;

namespace {

struct SplitCase {
    std::vector<const char *> args;
    int count;
    // Switches that must be present with exactly these values; an empty list means present without
    // a value.
    std::vector<std::pair<const char *, std::vector<std::string>>> expect;
};

TEST(PondraBrnkCommandLine, SplitsSwitchesAndValues) {
    // A repeated switch counts once, so -r h1 -r h2 x gives 1. A dash before a digit is a value
    // (-5), a lone dash is no switch, words before the first switch are dropped, and an empty
    // string adds no value.
    const std::vector<SplitCase> cases = {
        {{}, 0, {}},
        {{"-r", "host", "-f", "a", "b", "-c"}, 3, {{"-r", {"host"}}, {"-f", {"a", "b"}}, {"-c", {}}}},
        {{"-p", "-u", "admin"}, 2, {{"-p", {}}, {"-u", {"admin"}}}},
        {{"-r", "h1", "-r", "h2", "x"}, 1, {{"-r", {"h1", "x"}}}},
        {{"-D", "-5"}, 1, {{"-D", {"-5"}}}},
        {{"plain", "-", "-s", "-S"}, 2, {{"-s", {}}, {"-S", {}}}},
        {{"-u", ""}, 1, {{"-u", {}}}},
    };
    for (const auto &c : cases) {
        std::vector<const char *> argv{"pondra"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        BrnkCommandLine cl;
        EXPECT_EQ(cl.SplitLine(static_cast<int>(argv.size()), argv.data()), c.count);
        for (const auto &[sw, values] : c.expect) {
            // Stops the test here if the switch is absent, since GetArgument throws for an unknown
            // switch.
            ASSERT_TRUE(cl.HasSwitch(sw)) << sw;
            ASSERT_EQ(cl.GetArgumentCount(sw), static_cast<int>(values.size())) << sw;
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(cl.GetArgument(sw, static_cast<int>(i)), values[i]);
        }
    }
}

TEST(PondraBrnkCommandLine, LookupFailures) {
    const char *argv[] = {"pondra", "-r", "h"};
    BrnkCommandLine cl;
    cl.SplitLine(3, argv);
    // -1 means the switch is absent; a switch given without values counts 0.
    EXPECT_EQ(cl.GetArgumentCount("-x"), -1);
    EXPECT_ANY_THROW(cl.GetArgument("-x", 0));
    EXPECT_ANY_THROW(cl.GetArgument("-r", 1));
    EXPECT_EQ(cl.GetSafeArgument("-r", 1, "fb"), "fb");
    // A null fallback yields an empty string.
    EXPECT_EQ(cl.GetSafeArgument("-x", 0, nullptr), "");
    EXPECT_FALSE(BrnkCommandLine::IsSwitch(nullptr));
    EXPECT_FALSE(BrnkCommandLine::IsSwitch("-"));
    EXPECT_TRUE(BrnkCommandLine::IsSwitch("-x"));
}

TEST(PondraBrnkCommandLine, SplitsAddresses) {
    // Without a port the result is 443, but a colon with no number after it gives 0. Unbracketed
    // fe80::1 is cut at its first colon, leaving host fe80 and a port text of ":1", hence 0. An
    // unclosed bracket stays part of the host.
    const struct {
        const char *address, *host;
        int port;
    } cases[] = {
        {"host", "host", 443},         {"host:8443", "host", 8443}, {"[fe80::1]:444", "fe80::1", 444},
        {"[fe80::1]", "fe80::1", 443}, {"host:abc", "host", 0},     {"host:", "host", 0},
        {"[fe80::1", "[fe80::1", 443}, {"[::1]x", "::1", 443},      {"fe80::1", "fe80", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BrnkCommandLine::GetServerName(c.address), c.host) << c.address;
        EXPECT_EQ(BrnkCommandLine::GetServerPort(c.address), c.port) << c.address;
    }
}

TEST(PondraTrace, LevelsTruncationAndReopen) {
    TempDir dir;
    std::string path = dir.Sub("trace.log");
    pondra_test::writeFile(path, {'o', 'l', 'd', '\n'});
    ATrace t;
    t.TraceLog(0, "before init\n");
    // Init starts the file afresh, so "old" must vanish, and level 1 lets levels 0 and 1 through
    // but not 3.
    t.Init(1, path.c_str());
    t.TraceLog(3, "too detailed\n");
    t.TraceLog(0, "level zero\n");
    t.TraceLog(1, "level one\n");
    t.Close();
    // Tracing after Close opens the file again and appends: both "level zero" and this line must
    // be found.
    t.TraceLog(1, "after close\n");
    t.Close();
    auto text = pondra_test::readFile(path);
    std::string s(text.begin(), text.end());
    EXPECT_EQ(s.find("old"), std::string::npos);
    EXPECT_EQ(s.find("before init"), std::string::npos);
    EXPECT_EQ(s.find("too detailed"), std::string::npos);
    EXPECT_NE(s.find("ATrace::Init: Trace Starting"), std::string::npos);
    EXPECT_NE(s.find("level zero"), std::string::npos);
    EXPECT_NE(s.find("after close"), std::string::npos);
    // "YYYY/MM/DD hh:mm:ss_mmm " before the first message
    const std::string shape = "dddd/dd/dd dd:dd:dd_ddd ";
    ASSERT_GT(s.size(), shape.size());
    for (size_t i = 0; i < shape.size(); ++i)
        EXPECT_TRUE(shape[i] == 'd' ? isdigit(static_cast<unsigned char>(s[i])) != 0 : s[i] == shape[i]) << s;
    // 28 is the length of the compared text, which starts at offset 24, right after the time
    // stamp.
    EXPECT_EQ(s.compare(shape.size(), 28, "ATrace::Init: Trace Starting"), 0) << s;
}

TEST(PondraLogs, ComponentLogReachesBaseOnlyOnceGiven) {
    TempDir dir;
    std::string path = dir.Sub("log.txt");
    FILE *f = fopen(path.c_str(), "w");
    ALog base("base", f);
    base.setShowTimestamp(false);
    AComponentLog parent("parent"), child("child");
    // No base log is attached yet, so this message is lost, not kept for later.
    child.logError("dropped %d\n", 1);
    parent.addChildLog(&child);
    // Giving the parent a base log also reaches the child added before it; the line then carries
    // the base's name, not the child's.
    parent.setBaseLog(&base);
    child.logError("reached %d\n", 2);
    base.flush();
    fclose(f);
    auto text = pondra_test::readFile(path);
    std::string s(text.begin(), text.end());
    EXPECT_EQ(s, "base -reached 2\n");
}

class Counter : public AThread {
public:
    void run() override { ++runs; }
    std::atomic<int> runs{0};
};

TEST(PondraThreads, JoinIsSafeWhenNeverStartedOrRepeated) {
    Counter c;
    c.join();
    c.start();
    c.join();
    c.join();
    EXPECT_EQ(c.runs, 1);
    // Still true after the join, so isRunning() does not tell whether run() has returned.
    EXPECT_TRUE(c.isRunning());
}

TEST(PondraApplication, LocalKindOfPath) {
    TempDir dir;
    // Sends the lookup for hdX names to the temporary directory, where hdc/media says cdrom and
    // hda/media says disk.
    setenv("PONDRA_PROC_IDE", dir.Path().c_str(), 1);
    ASSERT_EQ(system(("mkdir -p " + dir.Sub("hdc") + " " + dir.Sub("hda")).c_str()), 0);
    pondra_test::writeFile(dir.Sub("hdc/media"), {'c', 'd', 'r', 'o', 'm', '\n'});
    pondra_test::writeFile(dir.Sub("hda/media"), {'d', 'i', 's', 'k', '\n'});
    const struct {
        const char *path;
        int type;
    } cases[] = {
        {"/dev/sdb", TYPE_BLOCK},         {"/dev/sdb4", TYPE_BLOCK},         {"/dev/scd0", TYPE_CD_DVD},
        {"/dev/hdc", TYPE_CD_DVD},        {"/dev/hda", TYPE_BLOCK},          {"/dev/sd", 0},
        {"disk.img", TYPE_FLOPPY_IMAGE},  {"disk.bin", TYPE_FLOPPY_IMAGE},   {"cd.ISO", TYPE_ISO_IMAGE},
        {"a.iso.img", TYPE_FLOPPY_IMAGE}, {"/x/My.Iso.d/f", TYPE_ISO_IMAGE}, {"plain", 0},
    };
    // Image names match without regard to case and anywhere in the path, so /x/My.Iso.d/f is an
    // ISO, while .img wins over .iso in a.iso.img. 0 means no known kind.
    for (const auto &c : cases)
        EXPECT_EQ(PondraAPP::checkForFile(c.path), c.type) << c.path;
    unsetenv("PONDRA_PROC_IDE");
}

} // namespace
