/*
 * Runs the built quillet program as a child process and checks its exit status, its output and the
 * files it leaves. The Quillet fixture gives each test a temporary folder with a copy of the
 * install root and passes the paths in the environment, so the runs of one test share named
 * objects and logs. Commands that finish by themselves go through run. Those that hold, wait or
 * compete go through start, and the test waits for a line of their output before it acts. Statuses
 * above 255 are masked, since an exit status carries eight bits.
 */
#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
#include "qeltest/process.h"

using qeltest::ReadFile;
using qeltest::TempDir;

namespace {

// The status starts at -1, which no exit code from 0 to 255 can equal.
struct Result {
    int status = -1;
    std::string out, err;
};

// The search goes on one character after each match, so overlapping matches would be counted too.
size_t count(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Fixture for runs of the program under one user. Each test gets its own folder, so objects, logs
// and changes to the install root do not reach other tests.
class Quillet : public testing::Test {
protected:
    explicit Quillet(TempDir::Base base = TempDir::Base::Tmpdir) : dir("qeltest", base) {}
    // The folder must stay the first member: root is built from it, and members are destroyed in
    // reverse order.
    TempDir dir;
    std::string root = dir.Sub("root");
    std::vector<std::string> extraEnv;

    void SetUp() override {
        // The tests work on a copy because some of them add libraries and logs below the root,
        // which must not end up in the source tree.
        std::filesystem::copy(QEL_SOURCE_DIR "/platform/qzsupt/fixtures/root", root,
                              std::filesystem::copy_options::recursive);
    }
    std::vector<std::string> env(const std::vector<std::string> &more = {}) {
        // The shared paths come first, then the variables set for the whole test, then those of a
        // single run. The object folder is only named here, not created.
        std::vector<std::string> e = {"QZSUPT_INSTALL_ROOT=" + root, "QZSUPT_OBJECT_DIR=" + dir.Sub("objects"),
                                      "QZSUPT_CALL_LOG=" + dir.Sub("calls.log")};
        e.insert(e.end(), extraEnv.begin(), extraEnv.end());
        e.insert(e.end(), more.begin(), more.end());
        return qeltest::EnvironmentWith(e);
    }
    // Runs the program to its end and returns its status and both outputs. The arguments are taken
    // by value because the program's path is put in front of them.
    Result run(std::vector<std::string> args, const std::vector<std::string> &more = {}) {
        args.insert(args.begin(), QEL_BIN_DIR "/quillet");
        qeltest::RunOptions o;
        o.workDir = dir.Path();
        qeltest::RunResult r = qeltest::RunProgram(args, env(more), o);
        return {r.exitCode, r.out, r.err};
    }
    // Starts a command in the background with its output in `log`.
    bool start(qeltest::Background &b, std::vector<std::string> args, const std::string &log) {
        // The environment is the same as in run, apart from the variables of a single run, so
        // background and direct runs meet in the same object folder.
        args.insert(args.begin(), QEL_BIN_DIR "/quillet");
        return b.Start(args, env(), dir.Sub(log), dir.Path());
    }
};

// The rows of the data-manager, accessor and network tests: each runs its own handler.
const char *const kDataManagerRows[] = {
    "oidview",
    "listchildoid",
    "listparentoid",
    "datest",
    "daconftest",
    "ndxtest",
    "smilgetobjtimingtest",
    "smgetdnssuffixname",
    "smgetinetaddrlist",
    "smgetipaddrlist",
    "smgetiphostname",
    "sminetaddrutf8tonet",
    "sminetaddrnettoutf8",
    "smipaddrasciitonet",
    "smipaddrnettoascii",
    "smucs2getiphostname",
    "steventlistener",
    "streqstresstest",
    "streqsegfault",
};

} // namespace

TEST_F(Quillet, ListsItsFortySevenCommandsInByteOrder) {
    Result r = run({"command=?"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "8.2.0 (BLD_1739)")) << r.out;
    std::vector<std::string> names;
    // The searched text "  command=" is 10 characters long, so the name starts at p + 10 and runs
    // to the end of the line.
    for (size_t p = r.out.find("  command="); p != std::string::npos; p = r.out.find("  command=", p + 1)) {
        size_t end = r.out.find('\n', p);
        names.push_back(r.out.substr(p + 10, end - p - 10));
    }
    EXPECT_EQ(47u, names.size());
    // Strings compare byte by byte here, so the list must be in byte order and not in the order of
    // some language.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ("daconftest", names.front());
    r = run({"command=suptgetpathtest", "-?"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "  productID=s32"));
    EXPECT_TRUE(has(r.out, "\t45 = SM_PRODUCT_ID_SUPTLIB (shared library qzsupt)\n"));
}

TEST_F(Quillet, DataManagerRowsRunTheirOwnHandlers) {
    for (const char *name : kDataManagerRows) {
        std::string cmd = std::string("command=") + name;
        Result r = run({cmd, "-?"});
        EXPECT_EQ(0, r.status) << name;
        // A NONE line in the help would mean that the row names no parameter of its own.
        EXPECT_FALSE(has(r.out, "  NONE\n")) << name << r.out;
        // The status is left open, because a handler may well reject this argument. Only the
        // answer of a row without a handler is ruled out.
        r = run({cmd, "anything=1"});
        EXPECT_FALSE(has(r.err, "is not available in this version")) << name << r.err;
    }
    Result r = run({"command=suptsdotest", "-?"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "  tmpfilepfn=STRING")) << r.out;
    r = run({"command=dirlist", "startdir=/"});
    // An exit status keeps the low eight bits, so a result of -1 arrives as 255.
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.err, "CMDDirList: not implemented yet\n"));
    r = run({"command=dirlist", "-?"});
    EXPECT_TRUE(has(r.out, "startdir=STRING"));
}

TEST_F(Quillet, GetPathAsksEveryProductAndType) {
    Result r = run({"command=suptgetpathtest"});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    // Sixteen paths are asked for, each with its own OK tag, and the overall line adds the
    // seventeenth.
    EXPECT_EQ(16u, count(r.out, "path(")) << r.out;
    EXPECT_EQ(17u, count(r.out, "[  OK  ]"));
    EXPECT_TRUE(has(r.out, "path(" + root + "/zqvantilecore"));
    EXPECT_TRUE(has(r.out, "\nOverall Test Status:"));

    r = run({"command=suptgetpathtest", "productID=35", "pathType=32"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(1u, count(r.out, "path("));
    EXPECT_TRUE(has(r.out, " pathType: 32path(" + root + "/instrumentation)....")) << r.out;
    r = run({"command=suptgetpathtest", "pathType=32"});
    // Without a product the same path type is asked of several products, four of which answer it.
    EXPECT_EQ(4u, count(r.out, "path("));

    // The variable makes the support library answer with a warning for product 35. Four lines then
    // carry the warning tag, the paths shown drop from 16 to 12, and the run as a whole no longer
    // counts as a success.
    r = run({"command=suptgetpathtest"}, {"QZSUPT_PATH_WARNING=35"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(4u, count(r.out, "[ WARN ]")) << r.out;
    EXPECT_EQ(12u, count(r.out, "path("));

    // Values next to the accepted ones and in the gaps between them. The status 271 is 256 + 15,
    // so the parent sees 15, and no path may be printed before the refusal.
    for (const char *bad :
         {"productID=33", "productID=44", "productID=0", "productID=46", "pathType=3", "pathType=128"}) {
        r = run({"command=suptgetpathtest", bad});
        EXPECT_EQ(271 & 0xFF, r.status) << bad;
        EXPECT_EQ(0u, count(r.out, "path(")) << bad;
        EXPECT_TRUE(has(r.out, "[FAILED]")) << bad;
    }
}

TEST_F(Quillet, HashIdentifiersWalkQuietly) {
    Result r = run({"command=supthashid"});
    EXPECT_EQ(0, r.status);
    // The whole output is compared, so a single extra line from the long walk would fail the test.
    EXPECT_EQ("Start testing hash id generation\nThis may take a while\n\nDone\n", r.out);
}

TEST_F(Quillet, ShutdownIsOnlyRecorded) {
    Result r = run({"command=smosshutdown", "restartaftershutdown=false", "forceit=true"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("SMOSShutdown called successfully\n", r.out);
    // The call is written to a log in place of a real shutdown, which lets the test see the flags
    // that were passed: true became 1 and false became 0.
    EXPECT_EQ("SMOSShutdown force=1 restart=0\n", ReadFile(dir.Sub("calls.log")));
    // The restart choice has no default. This run must stop before the call, and the log compared
    // further down has no line for it.
    r = run({"command=smosshutdown"});
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(has(r.out, "Error! restartaftershutdown parameter not specified\n"));
    // The prepared answer 0 makes the call report failure. It is still recorded, and force falls
    // back to 0 when it is not given.
    r = run({"command=smosshutdown", "restartaftershutdown=true"}, {"QZSUPT_SHUTDOWN_ANSWER=0"});
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.out, "Error! SMOSShutdown failed\n"));
    EXPECT_EQ("SMOSShutdown force=1 restart=0\nSMOSShutdown force=0 restart=1\n", ReadFile(dir.Sub("calls.log")));
    r = run({"command=sysdebugset", "loglevel=2"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("Error! SysDebug is not compiled in.\nSysDebugSet failed\n", r.err);
}

TEST_F(Quillet, ThreadGroupsAndYield) {
    Result r = run({"command=suptthreadyield", "numiterate=5"});
    EXPECT_EQ(0, r.status);
    // One dot is printed for each of the five iterations.
    EXPECT_EQ("Start thread yield test\n.....\nTest successful\n", r.out);

    r = run({"command=suptmemorytest", "numthreads=8", "numiterate=3"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "Use default suptlib memory function\nUsing suptlib memory functions"));
    // Eight threads with three iterations each give 24 lines.
    EXPECT_EQ(24u, count(r.out, "passed iteration"));
    EXPECT_TRUE(has(r.out, "\nDone, status: 0\n"));
    r = run({"command=suptmemorytest", "suptmallocfn=false"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "Using clib memory functions malloc, realloc and free\n"));
    EXPECT_FALSE(has(r.out, "Use default"));
    // One more than the 64 threads that EndlessRunsEndOnEitherSignal sees started; the request is
    // refused with 271.
    r = run({"command=suptmemorytest", "numthreads=65"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.out, "\nDone, status: 271\n"));

    r = run({"command=suptthreadtest", "numthreads=2", "numiterate=2"});
    EXPECT_EQ(0, r.status);
    // Two threads with two iterations each give four exit lines.
    EXPECT_EQ(4u, count(r.out, "Exit: thread: "));
    EXPECT_TRUE(has(r.out, "\nTest successful\n"));
    r = run({"command=suptthreadtest", "numthreads=0"});
    EXPECT_EQ(255, r.status);
    // Neither a success nor a failure line may appear, because the test must not start with zero
    // threads.
    EXPECT_FALSE(has(r.out, "Test "));
}

// The last bytes of a file (all of it when it is shorter).
std::string ReadTail(const std::string &path, std::streamoff bytes) {
    // The file is opened at its end, so the position read next is its size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::string();
    }
    const std::streamoff size = in.tellg();
    // With a limit of 16 MiB, a file of 20 MiB is read from 4 MiB on and one of 3 MiB from its
    // start.
    const std::streamoff start = size > bytes ? size - bytes : 0;
    in.seekg(start);
    std::string text(static_cast<size_t>(size - start), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The text is cut to what was really read, in case the read came up short.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Endless tests must end in good order on SIGINT and on SIGTERM alike: status 0, every thread gone
// and the closing lines printed.
TEST_F(Quillet, EndlessRunsEndOnEitherSignal) {
    for (int sig : {SIGINT, SIGTERM}) {
        qeltest::Background mem, rel;
        // The signal's number goes into the file names, so the second round cannot find the output
        // of the first.
        std::string tag = std::to_string(sig);
        // The quiet program is started first and has reached its third thread before the memory
        // test begins to fill its file.
        ASSERT_TRUE(start(rel, {"command=suptthreadsandrtest"}, "rel" + tag));
        ASSERT_TRUE(rel.WaitForOutput("Starting thread: threadCount: 3\n", 30000));
        // the group starts all 64 threads whatever comes; the output grows fast, so it is stopped at once
        ASSERT_TRUE(start(mem, {"command=suptmemorytest", "numthreads=-1", "numiterate=-1"}, "mem" + tag));
        ASSERT_TRUE(mem.WaitForOutput("MemoryTestIteration: threadIndex: ", 30000));
        mem.Signal(sig);
        rel.Signal(sig);
        // The memory test writes fast (hundreds of MB a minute under the sanitizers): a run that
        // does not end is stopped, and only the end of its output is read.
        const int memStatus = mem.Wait(120000);
        EXPECT_EQ(0, memStatus);
        EXPECT_EQ(0, rel.Wait(30000));
        // A run that ignored the signal is killed and collected here, so that it no longer writes
        // while its output is read.
        if (memStatus != 0) {
            mem.Signal(SIGKILL);
            mem.Wait(10000);
        }
        // The limit is 16 MiB. The end of the file is enough, since the exit lines and the final
        // status are the last things written.
        std::string m = ReadTail(dir.Sub("mem" + tag), 16 << 20), t = ReadFile(dir.Sub("rel" + tag));
        EXPECT_TRUE(has(m, "\nDone, status: 0\n")) << m.substr(m.size() > 400 ? m.size() - 400 : 0);
        EXPECT_EQ(64u, count(m, "MemoryTestThread: Exit threadIndex:"));
        EXPECT_TRUE(has(t, "\nEnd Thread Start and Release Test\n"));
        // Every thread that reported its entry must also report its exit, whatever moment the
        // signal came at.
        EXPECT_EQ(count(t, "] entry\n"), count(t, "] exit\n"));
        // Looks for an exit line after the last entry line and wants it ahead of the closing text.
        // If there were none, find would return npos, the largest value, and the comparison would
        // fail.
        EXPECT_LT(t.find("] exit\n", t.rfind("] entry\n")), t.find("\nEnd Thread Start"));
    }
}

TEST_F(Quillet, IniGridIsRepairedThenRead) {
    const std::string ini = dir.Sub("t.ini");
    Result r = run({"command=suptinitest", "iniPFName=" + ini});
    EXPECT_EQ(0, r.status);
    // The grid has 10 sections with 10 keys each. In a new file no key can be read, so the 10
    // failures with 260 and the 90 with 261 add up to the 100 writes that follow.
    EXPECT_EQ(10u, count(r.err, "failed with status:260\n")) << r.err.substr(0, 300); // each section's first key
    EXPECT_EQ(90u, count(r.err, "failed with status:261\n"));
    EXPECT_EQ(100u, count(r.err, "returned with status:0\n"));
    EXPECT_TRUE(has(r.out, "\nTest successful\n"));
    r = run({"command=suptinitest", "iniPFName=" + ini, "numiterate=2"});
    EXPECT_EQ(0, r.status);
    // The first run stored every value, so this one must read without a single error line.
    EXPECT_EQ("", r.err);
    // One hundred keys read in two iterations.
    EXPECT_EQ(200u, count(r.out, "SMReadINIPathFileValue: Read Section:"));
    EXPECT_TRUE(has(r.out, "Read Section:Section Header Number 10 Key:Key Number 7 Value:7\n"));

    // a stored value is shown as it is; a missing key is written back with its number
    std::string text = qeltest::ReadFile(ini);
    // find stops at the first match, which lies in section 1. The line is 15 characters long with
    // its line end, and that is the length replaced or erased in the edits here.
    size_t at = text.find("Key Number 1=1\n");
    text.replace(at, 15, "Key Number 1=50\n");
    at = text.find("Key Number 2=2\n");
    text.erase(at, 15);
    at = text.find("Key Number 3=3\n");
    // This is the largest unsigned 32-bit number. All its bits are set, so it appears as -1 when
    // shown signed.
    text.replace(at, 15, "Key Number 3=4294967295\n");
    qeltest::WriteFile(ini, text);
    r = run({"command=suptinitest", "iniPFName=" + ini});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "Read Section:Section Header Number 1 Key:Key Number 1 Value:50\n"));
    EXPECT_TRUE(has(r.out, "Read Section:Section Header Number 1 Key:Key Number 3 Value:-1\n")) << "shown signed";
    EXPECT_EQ(1u, count(r.err, "Key:Key Number 2 failed with status:261\n")) << r.err;
    // Each key is either read or written back, so 99 reads and one write still make 100.
    EXPECT_EQ(100u, count(r.out, "Read Section:") + count(r.err, "Write Section:"));
}

TEST_F(Quillet, IniListings) {
    const std::string ini = dir.Sub("l.ini");
    qeltest::WriteFile(ini, "[First]\na=1\nbb=2\n[Second]\n[Third]\nc=3\n");
    Result r = run({"command=suptinilistsections", "inipfname=" + ini, "hexdump=true"});
    EXPECT_EQ(0, r.status);
    // The size counts the names with their NULs and one closing NUL: 6 + 7 + 6 + 1 = 20.
    EXPECT_TRUE(has(r.out, "\nINI file: " + ini + "\n\nSections\n--------\nFirst\nSecond\nThird\n\nData size: 20\n"))
        << r.out;
    r = run({"command=suptinilistseckeys", "inipfname=" + ini, "secname=First"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("\nINI file: " + ini + "\nSection name: First\n\nKeys\n----\na\nbb\n\n", r.out);

    // Each way to fail has its own status, of which the parent sees the low eight bits: 260
    // arrives as 4, 262 as 6, 263 as 7 and 271 as 15. A section without keys (263) is told apart
    // from one that does not exist (262).
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"command=suptinilistseckeys", "inipfname=" + ini, "secname=Nope"}, 262 & 0xFF, "Error! Section not found\n"},
        {{"command=suptinilistseckeys", "inipfname=" + ini, "secname=Second"},
         263 & 0xFF,
         "Error! Command failed with status: 263\n"},
        {{"command=suptinilistseckeys", "inipfname=" + dir.Sub("none.ini"), "secname=First"},
         260 & 0xFF,
         "Error! INI file not found\n"},
        {{"command=suptinilistsections", "inipfname=" + dir.Sub("none.ini")},
         260 & 0xFF,
         "Error! INI file not found\n"},
        {{"command=suptinilistseckeys", "secname=First"}, 271 & 0xFF, "Error! INI pathfilename not specified\n"},
        {{"command=suptinilistseckeys", "inipfname=" + ini}, 271 & 0xFF, "Error! Section name not specified\n"},
        {{"command=suptinilistsections"}, 271 & 0xFF, "Error! INI pathfilename not specified\n"},
    };
    for (const Case &c : cases) {
        r = run(c.args);
        // The last argument is printed with a failure to show which row it belongs to.
        EXPECT_EQ(c.status, r.status) << c.args.back();
        EXPECT_TRUE(has(r.err, c.err)) << c.args.back() << r.err;
    }
    // a file without sections answers 262 from the section list
    qeltest::WriteFile(ini, "");
    r = run({"command=suptinilistsections", "inipfname=" + ini});
    EXPECT_EQ(262 & 0xFF, r.status);
    // The section list reports 262 with the general message, not with the "Section not found" text
    // of the key list.
    EXPECT_TRUE(has(r.err, "Error! Command failed with status: 262\n"));
}

TEST_F(Quillet, WritersHoldTheLockAlone) {
    // At verbose level 2 each lock and release is printed, and the checks below depend on those
    // lines.
    Result r = run({"command=suptrwltest", "readthreads=4", "writethreads=2", "numiterate=3", "verbose=2"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "\nReadWriteLock: end testing status: 0\n"));
    std::vector<std::string> lines;
    // Splits the output at line ends. Text after the last line end is left out.
    for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(r.out.substr(at, nl - at));
    size_t writerLocks = 0, readerLocks = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // rfind with position 0 can match at the start of the line only, so it works as a test for
        // a prefix.
        if (lines[i].rfind("reader: ", 0) == 0 && has(lines[i], ": locked: "))
            ++readerLocks;
        if (lines[i].rfind("writer: ", 0) != 0 || !has(lines[i], ": locked: "))
            continue;
        ++writerLocks;
        // The text before ": locked: " names the holder and is used to find that writer's own
        // release line.
        const std::string who = lines[i].substr(0, lines[i].find(": locked: "));
        size_t j = i + 1;
        // From a writer's lock line to its release no other thread may report a lock, be it a
        // reader or a writer.
        for (; j < lines.size() && lines[j] != who + ": releasing"; ++j)
            EXPECT_FALSE(has(lines[j], ": locked: ")) << lines[i] << " / " << lines[j];
        // Reaching the end of the output means that the writer never reported its release.
        EXPECT_LT(j, lines.size()) << lines[i];
    }
    // Two writers and four readers lock three times each.
    EXPECT_EQ(6u, writerLocks);
    EXPECT_EQ(12u, readerLocks);

    r = run({"command=suptrwltest"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0u, count(r.out, ": locked: ")); // verbose 1: only the thread and end lines
    EXPECT_EQ(2u, count(r.out, "RWLTestThread: exit thread: "));

    // The two counts are added, so the limit for readers is the largest signed 32-bit number less
    // the five writers: 2147483647 - 5 = 2147483642.
    r = run({"command=suptrwltest", "readthreads=2147483647", "writethreads=5"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_EQ("Parameter readthreads exceeds limits min: 1 max: 2147483642\n", r.err);
    // The end line must follow the begin line directly, so no thread was started.
    EXPECT_EQ(0u, r.out.rfind("ReadWriteLock: begin testing...\n\nReadWriteLock: end testing status: 271\n", 0));
}

// A second process must find the object by name, wait while the first one holds it, and get it
// after the release. The same steps are run for semaphores and mutexes.
TEST_F(Quillet, NamedObjectsPassBetweenProcesses) {
    struct Kind {
        std::string create, open, param, what;
    } kinds[] = {{"suptsemcreate", "suptsemopen", "semname", "Semaphore"},
                 {"suptmtxcreate", "suptmtxopen", "mtxname", "Mutex"}};
    for (const Kind &k : kinds) {
        // The name is passed with its colon and backslashes, and both processes must reach the
        // same object through it. Both also write to the file f, so the order of its lines shows
        // the order of events across the two processes.
        const std::string name = k.param + "=C:\\mydirname\\s1", f = dir.Sub(k.create + ".out");
        qeltest::Background creator, opener;
        // the creator holds until told to stop, so the opener surely waits for it whatever the load
        ASSERT_TRUE(start(creator, {"command=" + k.create, name, "sleepsecs=3600", "-outa", f}, k.create + ".log"));
        ASSERT_TRUE(qeltest::WaitFor([&] { return has(ReadFile(f), k.what + " acquired\n"); }, 30000));
        ASSERT_TRUE(start(opener, {"command=" + k.open, name, "-outa", f}, k.open + ".log"));
        ASSERT_TRUE(qeltest::WaitFor([&] { return has(ReadFile(f), k.what + " opened\n"); }, 30000));
        // The creator is stopped only after the opener has the object open. Earlier, the object
        // could be gone before the opener found it.
        creator.Signal(SIGINT);
        EXPECT_EQ(0, creator.Wait(30000));
        EXPECT_EQ(0, opener.Wait(30000));
        std::string out = ReadFile(f);
        size_t released = out.find(k.what + " released\n");
        // The first "acquired" line is the creator's. The search starts one character past it and
        // so finds the opener's.
        size_t second = out.find(k.what + " acquired\n", out.find(k.what + " acquired\n") + 1);
        EXPECT_NE(std::string::npos, released) << out;
        EXPECT_NE(std::string::npos, second) << out;
        // The opener may report the object as its own only after the creator has let it go.
        EXPECT_LT(released, second) << out;
        EXPECT_TRUE(has(out, k.what + " opened\nWaiting to acquire")) << out;
        // Both processes have ended, so the name must no longer exist for a new opener.
        Result r = run({"command=" + k.open, name});
        EXPECT_EQ(255, r.status);
        std::string lower = k.what == "Mutex" ? "mutex" : "semaphore";
        EXPECT_TRUE(has(r.err, "Error! Failed to open " + lower + "\n")) << r.err;
        // The value in capitals is refused, although other access parameters take "all" in small
        // letters elsewhere in these tests.
        r = run({"command=" + k.create, name, "adminaccess=ALL"});
        EXPECT_EQ(271 & 0xFF, r.status);
        EXPECT_TRUE(has(r.err, "Invalid adminaccess value\n"));
    }
    // With zero seconds to sleep the run releases and destroys the semaphore by itself, without a
    // signal.
    Result r = run({"command=suptsemcreate", "semname=x", "poweraccess=readwrite", "useraccess=readexecute",
                    "adminaccess=readonly", "sleepsecs=0"});
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(has(r.out, "Initial count:  1\nACL attribute:  0x02060A00\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Sleeping for 0 seconds\nSemaphore released\nSemaphore destroyed\n")) << r.out;
    EXPECT_EQ(271 & 0xFF, run({"command=suptmtxcreate"}).status);
}

TEST_F(Quillet, HoldsAndWaitsEndOnEitherSignal) {
    for (int sig : {SIGINT, SIGTERM}) {
        const std::string tag = std::to_string(sig);
        qeltest::Background holder, waiter;
        // The long sleep ensures that the semaphore is still held when the waiter asks for it.
        ASSERT_TRUE(start(holder, {"command=suptsemcreate", "semname=held", "sleepsecs=3600"}, "h" + tag));
        ASSERT_TRUE(holder.WaitForOutput("Sleeping for 3600 seconds\n", 30000));
        ASSERT_TRUE(start(waiter, {"command=suptsemopen", "semname=held"}, "w" + tag));
        ASSERT_TRUE(waiter.WaitForOutput("Waiting to acquire semaphore\n", 30000));
        // The waiter is signalled while the holder still has the semaphore, so only the signal can
        // end its wait. It must close its handle and report failure with status 3.
        waiter.Signal(sig);
        EXPECT_EQ(3, waiter.Wait(30000));
        std::string w = ReadFile(dir.Sub("w" + tag));
        EXPECT_TRUE(has(w, "Error! Failed to acquire semaphore\n")) << w;
        EXPECT_TRUE(has(w, "Semaphore closed\n"));
        EXPECT_FALSE(has(w, "Semaphore acquired"));
        // The holder is stopped last. If it let go earlier, the waiter could acquire the semaphore
        // and the checks above would not hold.
        holder.Signal(sig);
        EXPECT_EQ(0, holder.Wait(30000));
        EXPECT_TRUE(has(ReadFile(dir.Sub("h" + tag)), "Semaphore released\nSemaphore destroyed\n"));

        // The same hold and signal with a mutex, which must also be released and destroyed on the
        // way out.
        qeltest::Background mtx;
        ASSERT_TRUE(start(mtx, {"command=suptmtxcreate", "mtxname=m", "sleepsecs=3600"}, "m" + tag));
        ASSERT_TRUE(mtx.WaitForOutput("Sleeping for 3600 seconds\n", 30000));
        mtx.Signal(sig);
        EXPECT_EQ(0, mtx.Wait(30000));
        EXPECT_TRUE(has(ReadFile(dir.Sub("m" + tag)), "Mutex released\nMutex destroyed\n"));
    }
}

// Several copies of one command run at the same time on the same named objects, and each has to
// finish with its success line.
TEST_F(Quillet, ContentionTestsRunSideBySide) {
    struct Case {
        std::vector<std::string> args;
        int copies;
        std::string end;
    } cases[] = {
        {{"command=suptmtxtest", "numthreads=8", "numiterate=3"}, 2, "\nDone, status: 0\n"},
        {{"command=suptevttest", "numthreads=8", "numiterate=3"}, 2, "\nDone, status: 0\n"},
        {{"command=suptevttest", "numthreads=1", "numiterate=3", "manualreset=true"}, 1, "\nDone, status: 0\n"},
        {{"command=suptglbsmptest", "numiterate=2"}, 3, "\nTest successful\n"},
    };
    for (const Case &c : cases) {
        // Each process object is held by pointer, so it keeps its address while the vector grows.
        std::vector<std::unique_ptr<qeltest::Background>> runs;
        for (int i = 0; i < c.copies; ++i) {
            // All copies are started before the first one is waited for; otherwise they would run
            // one after another and never compete.
            runs.push_back(std::make_unique<qeltest::Background>());
            ASSERT_TRUE(start(*runs.back(), c.args, "c" + std::to_string(i)));
        }
        for (int i = 0; i < c.copies; ++i) {
            EXPECT_EQ(0, runs[i]->Wait(120000)) << c.args[0];
            std::string out = ReadFile(dir.Sub("c" + std::to_string(i)));
            EXPECT_TRUE(has(out, c.end)) << c.args[0] << out.substr(out.size() > 500 ? out.size() - 500 : 0);
            // The next case uses the names c0, c1 and so on again, so the old output is removed.
            std::filesystem::remove(dir.Sub("c" + std::to_string(i)));
        }
    }
    Result r = run({"command=suptmtxtest"});
    EXPECT_EQ(0, r.status);
    // Within one thread the lines must come in this order: waiting, obtained, and only then
    // sleeping under the lock.
    EXPECT_TRUE(has(r.out, "MTXTestIteration: threadIndex: 0 waiting to obtain pGlbMtxC\n"
                           "MTXTestIteration: threadIndex: 0 obtained pGlbMtxC\n"
                           "MTXTestIteration: threadIndex: 0 sleeping on pGlbMtxC lock for 7 ms.\n"))
        << r.out;
    // every named handle was closed when the support library unloads
    r = run({"command=suptmtxtest", "numthreads=2"}, {"QZSUPT_LIVE_REPORT=" + dir.Sub("live.txt")});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("configurations: 0\nhandles: 0\n", ReadFile(dir.Sub("live.txt")));
    r = run({"command=suptmtxtest", "numthreads=0"});
    EXPECT_EQ(271 & 0xFF, r.status);
    EXPECT_TRUE(has(r.out, "\nDone, status: 271\n"));
    size_t left = 0; // every object went with its last handle; only the folder's lock file stays
    // Every entry but the lock file counts as left over.
    for (const auto &e : std::filesystem::directory_iterator(dir.Sub("objects")))
        left += e.path().filename() != ".lock";
    EXPECT_EQ(0u, left);
}

TEST_F(Quillet, ConversionChainAndTypeReport) {
    // Runs one value through a chain of conversions and back. "Hello, uWorld" has 13 characters,
    // so it takes 14 bytes with its NUL, and 28 when each character takes two.
    Result r = run({"command=suptxltapitest"});
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_TRUE(has(r.out, "  ustr->astr size(14)  val(Hello, uWorld)\n  astr->ustr size(28)  langid->astr size(5)"));
    for (const char *back :
         {"astr->langid size(4)  val(1028)", "astr->s8 size(1)  val(-8)", "astr->s16 size(2)  val(-16)",
          "astr->s32 size(4)  val(-32)", "astr->s64 size(8)  val(-64)", "astr->u8 size(1)  val(8)",
          "astr->u16 size(2)  val(16)", "astr->u32 size(4)  val(32)", "astr->u64 size(8)  val(64)",
          "astr->d64 size(8)  val(6.400000)", "astr->binary_hex_list size(14)  val(Hello, aWorld)"})
        EXPECT_TRUE(has(r.out, back)) << back;
    // The closing line has 69 dots, an 8-character tag and the line end, which makes the 78
    // characters cut from the end.
    EXPECT_EQ(std::string(69, '.') + "[  OK  ]\n", r.out.substr(r.out.size() - 78));
    r = run({"command=datatypeinfo"});
    EXPECT_EQ(0, r.status);
    // These answers are those of a 64-bit little-endian x86 machine, so the test passes on that
    // platform only.
    EXPECT_EQ(0u, r.out.find("NATIVE_PROCESSOR_TYPE:  NATIVE_PROCESSOR_TYPE_X86_64\nNATIVE_ENDIAN_TYPE:     "
                             "LITTLE_ENDIAN\nNATIVE_DATA_WIDTH:      64\n\nsizeof(s8):             1\n"));
    EXPECT_TRUE(has(r.out, "sizeof(ustring):        2\n\nsizeof(char):           1\n"));
    EXPECT_TRUE(has(r.out, "sizeof(void *):         8\n"));
}

TEST_F(Quillet, LibraryLoadAndClientBinds) {
    Result r = run({"command=suptlibtest"});
    EXPECT_EQ(0, r.status);
    // Without a path the command does five successful steps, among them the link to exported
    // functions. With a path there are three and that link is left out.
    EXPECT_EQ(5u, count(r.out, "[  OK  ]")) << r.out;
    EXPECT_TRUE(has(r.out, "Overall Test Status:......"));
    const std::string lib = QEL_LIB_DIR "/libflibtest.so";
    r = run({"command=suptlibtest", "libPathFileName=" + lib});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(3u, count(r.out, "[  OK  ]"));
    EXPECT_FALSE(has(r.out, "SMLibLinkToExportFN"));
    // A path that does not exist must show up as failed steps and not end the run early.
    r = run({"command=suptlibtest", "libPathFileName=" + dir.Sub("none.so")});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(2u, count(r.out, "[FAILED]"));

    // oks is the exact number of success tags in the output, and parts are texts that must appear
    // somewhere in it.
    struct Case {
        std::vector<std::string> extra;
        int status;
        size_t oks;
        std::vector<std::string> parts;
    } cases[] = {
        {{"symbolname=FLibTestVoid"}, 0, 9, {"Try1: executing", "Try3: unloading"}},
        {{"symbolname=FLibTestVoid", "suptautounload=TRUE"},
         0,
         9,
         {"Try3: unload skipped! SUPT is expected to autounload...."}},
        {{"symbolname=FLibTestFault"},
         255,
         4,
         {"Try3: executing......................................................[FAILED]\n"
          "FLibTestSignalHandler: error: SIGSEGV, rethrowing SIGINT\nTry1: unloading"}},
        {{"symbolname=NoSuchSymbol"}, 255, 0, {"[FAILED]\nTry1: unloading"}},
    };
    for (const Case &c : cases) {
        const std::string out = dir.Sub("flib.out");
        // The output is appended, so what the previous case wrote has to go first.
        std::filesystem::remove(out);
        std::vector<std::string> args = {"command=suptflibtest", "librarypfn=" + lib};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The program and the test library write to the same file. The line about the unload
        // therefore falls at its true place between the program's own lines.
        args.insert(args.end(), {"-outa", out});
        // With handle_segv=0 a sanitizer build leaves SIGSEGV alone, so the program's own handler
        // gets the fault.
        r = run(args, {"FLIBTEST_LOG=" + out, "ASAN_OPTIONS=handle_segv=0"});
        EXPECT_EQ(c.status, r.status) << c.extra[0];
        std::string text = ReadFile(out);
        EXPECT_EQ(c.oks, count(text, "[  OK  ]")) << c.extra[0] << text;
        for (const std::string &part : c.parts)
            EXPECT_TRUE(has(text, part)) << c.extra[0] << text;
        size_t unloaded = text.find("flibtest library unloaded\n");
        // For the unknown symbol no unload line is looked for. In the other cases the library must
        // be unloaded, even after the fault.
        if (c.extra[0] != "symbolname=NoSuchSymbol") {
            EXPECT_NE(std::string::npos, unloaded) << text;
            EXPECT_LT(text.find("Try1: unloading"), unloaded) << text; // the library stays while a client holds it
        }
    }
    // The symbol name is required; a library alone is refused with 271.
    EXPECT_EQ(271 & 0xFF, run({"command=suptflibtest", "librarypfn=" + lib}).status);
}

TEST_F(Quillet, ServiceLibrariesAttachAndDetachInReverse) {
    // The command looks for its service libraries in this folder below the install root, so the
    // test builds are copied there.
    const std::string harbrook = root + "/zqvantilecore/lib/harbrook/";
    std::filesystem::create_directories(harbrook);
    for (const char *name : {"datamgr", "eventmgr", "snmp"})
        std::filesystem::copy_file(std::string(QEL_LIB_DIR "/libpym_ko_") + name + ".so",
                                   harbrook + "libpym_ko_" + name + ".so");
    extraEnv = {"SVCLIB_LOG=" + dir.Sub("svc.log")};
    for (int sig : {SIGINT, SIGTERM}) {
        // The libraries' log would still hold the lines of the first signal, and the exact
        // comparisons below would fail.
        std::filesystem::remove(dir.Sub("svc.log"));
        qeltest::Background b;
        ASSERT_TRUE(start(b, {"command=svclibtest"}, "svc" + std::to_string(sig)));
        ASSERT_TRUE(b.WaitForOutput("Press Ctrl-C to unload service libraries and terminate...\n", 30000));
        // The libraries are attached in this fixed order before the prompt appears.
        EXPECT_EQ("pym_ko_datamgr.attach\npym_ko_eventmgr.attach\npym_ko_snmp.attach\n", ReadFile(dir.Sub("svc.log")));
        b.Signal(sig);
        EXPECT_EQ(0, b.Wait(30000));
        // The file still holds the attach lines, followed by the detach lines in the opposite
        // order: the last one attached goes first.
        EXPECT_EQ("pym_ko_datamgr.attach\npym_ko_eventmgr.attach\npym_ko_snmp.attach\npym_ko_snmp.detach\n"
                  "pym_ko_eventmgr.detach\npym_ko_datamgr.detach\n",
                  ReadFile(dir.Sub("svc.log")));
        std::string out = ReadFile(dir.Sub("svc" + std::to_string(sig)));
        EXPECT_TRUE(has(out, "AttachAPIName: PYM_KO_SNMP_SMSvcLibAttach\n")) << out;
        EXPECT_TRUE(has(out, "Unloaded service library: pym_ko_datamgr\n"));
    }
    // a failing attach and missing libraries leave their rows unloaded
    qeltest::WriteFile(dir.Sub("svc.fix"), "pym_ko_datamgr.attach=0\n");
    // One library now refuses to attach and another is gone, so only pym_ko_eventmgr stays loaded.
    // That is why a single unload line is expected below.
    std::filesystem::remove(harbrook + "libpym_ko_snmp.so");
    extraEnv.push_back("SVCLIB_FIXTURE=" + dir.Sub("svc.fix"));
    qeltest::Background b;
    ASSERT_TRUE(start(b, {"command=svclibtest"}, "svc.one"));
    ASSERT_TRUE(b.WaitForOutput("Press Ctrl-C", 30000));
    b.Signal(SIGINT);
    EXPECT_EQ(0, b.Wait(30000));
    std::string out = ReadFile(dir.Sub("svc.one"));
    EXPECT_TRUE(has(out, "Attach API failed for service library: pym_ko_datamgr\n"));
    EXPECT_TRUE(has(out, "SMLibLoad failed for file: " + harbrook + "libpym_ko_snmp.so\n"));
    EXPECT_EQ(1u, count(out, "Unloading service library: "));
    std::filesystem::remove_all(harbrook);
    // With no library left the command ends by itself with an error and does not wait for a
    // signal, so run can be used.
    Result r = run({"command=svclibtest"});
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.out, "Failed to load any service libraries\n"));
}

namespace {

// xmllint's verdict on one document.
bool wellFormed(const TempDir &dir, const std::string &xml) {
    const std::string path = dir.Sub("check.xml");
    qeltest::WriteFile(path, xml);
    // The --noout option checks the document without printing it, and exit code 0 means that it
    // parsed.
    return qeltest::RunProgram({"/usr/bin/xmllint", "--noout", path}, {}).exitCode == 0;
}

} // namespace

TEST_F(Quillet, XmlBufferAndXmlLog) {
    Result r = run({"command=suptxmlbuftest"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(10u, count(r.out, "[  OK  ]")) << r.out;
    size_t at = r.out.find("Result XML:\n");
    ASSERT_NE(std::string::npos, at);
    // "Result XML:\n" is 12 characters long. The document is the single line after it.
    std::string xml = r.out.substr(at + 12, r.out.find('\n', at + 12) - at - 12);
    EXPECT_TRUE(wellFormed(dir, xml)) << xml;
    EXPECT_TRUE(has(xml, "<u32Test type=\"u32\">320</u32Test>"));
    EXPECT_TRUE(has(xml, ">-320</s32Test><EmptyNodeTest/></TESTING>"));

    const std::string state = dir.Sub("dm");
    // Set before the emulator is loaded, so that the loader and the command work on the same state
    // folder.
    extraEnv = {"DATAMGR_EMULATOR_STATE=" + state};
    ASSERT_EQ(
        0, qeltest::RunProgram(
               {QEL_BIN_DIR "/datamgr-emulator", "load", QEL_SOURCE_DIR "/emulator/datamgr/fixtures/tree.txt"}, env())
               .exitCode);
    r = run({"command=suptxmllogtest", "poid=1", "numiterate=3"});
    EXPECT_EQ(0, r.status) << r.err;
    // One dot is printed for each of the three iterations.
    EXPECT_EQ("XML Log API test begin\n...\nXML Log API test success\n", r.out);
    const std::string log = ReadFile(root + "/zqvantilecore/log/xlogtst.xml");
    std::vector<std::string> records;
    // Each line of the log is a record of its own, so every line is checked as a separate
    // document.
    for (size_t p = 0, nl; (nl = log.find('\n', p)) != std::string::npos; p = nl + 1)
        records.push_back(log.substr(p, nl - p));
    ASSERT_EQ(9u, records.size()); // three children of the root, three iterations
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_TRUE(wellFormed(dir, records[i])) << records[i];
        // The children 2, 3 and 4 repeat in each iteration: record 0 has id 2, record 2 has id 4,
        // and record 3 starts again with id 2.
        std::string id = std::to_string(2 + i % 3);
        EXPECT_TRUE(has(records[i], " id=\"" + id + "\"")) << records[i];
    }
    struct stat st;
    ASSERT_EQ(0, stat((root + "/zqvantilecore/log/xlogtst.xml").c_str(), &st));
    // The mask leaves the permission bits: the owner may read and write the log, and nobody else
    // may open it.
    EXPECT_EQ(0600u, st.st_mode & 0777);

    r = run({"command=suptxmllogtest", "poid=4"}); // no children: only the dot
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("XML Log API test begin\n.\nXML Log API test success\n", r.out);
    r = run({"command=suptxmllogtest", "poid=99"});
    // Cut to eight bits, 256 would look like success to the parent, so the expected exit status is
    // 1.
    EXPECT_EQ(1, r.status); // 256: the low eight bits are 0
    EXPECT_EQ("Error: failed to get child objects for oid: 99\n\nXML Log API test failed status: 256\n", r.err);
}

namespace {

// The named objects of these runs live in a shared folder (1777, as /tmp is) that another user reaches too,
// under /tmp whatever $TMPDIR is.
class QuilletAcrossUsers : public Quillet {
protected:
    QuilletAcrossUsers() : Quillet(TempDir::Base::Tmp) {}
    std::string shared;
    void SetUp() override {
        // The skip returns from SetUp at once, so nothing is copied and the test body does not
        // run.
        if (geteuid() != 0)
            GTEST_SKIP() << "another user's attacks need the super-user to switch users";
        Quillet::SetUp();
        // The other user must be able to pass through the temporary folder to reach the shared one
        // inside it.
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
        shared = dir.Mkdir("shared");
        // The mode is set with chmod because the process mask could take bits away when a folder
        // is created. With the sticky bit anyone may add entries, but users other than the
        // folder's owner can remove only their own.
        ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    }
    // `program` with its arguments, run as the other user when `other`.
    static std::vector<std::string> as(bool other, std::vector<std::string> command) {
        // Dropping the supplementary groups matters as well: with them the process would keep
        // group rights of the super-user.
        if (other)
            command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=54321", "--regid=54321", "--clear-groups"});
        return command;
    }
    // The other user runs a copy that lies where that user can reach it, wherever the checkout is.
    std::vector<std::string> quillet(bool other, std::vector<std::string> args) {
        // The copy is made at the first call for the other user and kept for later ones.
        if (other && !copy)
            copy = std::make_unique<qeltest::ProgramCopy>(QEL_BIN_DIR "/quillet");
        const std::string program = other ? copy->Path() : QEL_BIN_DIR "/quillet";
        EXPECT_FALSE(program.empty()) << "the program could not be copied for the other user";
        args.insert(args.begin(), program);
        return as(other, args);
    }
    std::unique_ptr<qeltest::ProgramCopy> copy;
    // Unlike env, this takes the object folder as an argument, since these tests place it in the
    // shared folder.
    std::vector<std::string> envWith(const std::string &objects) const {
        return qeltest::EnvironmentWith({"QZSUPT_INSTALL_ROOT=" + root, "QZSUPT_OBJECT_DIR=" + objects});
    }
    bool startIn(qeltest::Background &b, const std::string &objects, const std::vector<std::string> &command,
                 const std::string &log) {
        return b.Start(command, envWith(objects), dir.Sub(log), dir.Path());
    }
    // A run bounded in time: a run that hangs ends killed (137).
    Result runIn(const std::string &objects, const std::vector<std::string> &command) {
        qeltest::RunOptions o;
        o.workDir = dir.Path();
        o.timeoutMs = 30000;
        qeltest::RunResult r = qeltest::RunProgram(command, envWith(objects), o);
        return {r.exitCode, r.out, r.err};
    }
};

} // namespace

// Another user creates and holds mutex "x" first: a root process never takes that user's object, and root's
// own object made open to everyone is out of that user's reach.
TEST_F(QuilletAcrossUsers, AnotherUsersMutexIsNeverTaken) {
    const std::string theirs = shared + "/objects";
    qeltest::Background holder;
    // The object folder does not exist yet, so the other user is the one who creates it and the
    // mutex in it.
    ASSERT_TRUE(
        startIn(holder, theirs, quillet(true, {"command=suptmtxcreate", "mtxname=x", "sleepsecs=3600"}), "theirs.log"));
    ASSERT_TRUE(holder.WaitForOutput("Mutex acquired\n", 30000)) << ReadFile(dir.Sub("theirs.log"));
    // Root could open the files by its rights alone, so the refusal has to come from the program's
    // own checks.
    Result r = runIn(theirs, quillet(false, {"command=suptmtxopen", "mtxname=x", "sleepsecs=0"}));
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.err, "Error! Failed to open mutex\n")) << r.err;
    // An open that failed must not be followed by a claim to hold the mutex.
    EXPECT_FALSE(has(r.out, "Mutex acquired")) << r.out;

    // The second half swaps the roles, in a folder of its own: root holds the mutex and the other
    // user asks for it.
    const std::string mine = shared + "/mine";
    qeltest::Background own;
    ASSERT_TRUE(startIn(own, mine,
                        quillet(false, {"command=suptmtxcreate", "mtxname=y", "useraccess=all", "sleepsecs=3600"}),
                        "mine.log"));
    ASSERT_TRUE(own.WaitForOutput("Mutex acquired\n", 30000)) << ReadFile(dir.Sub("mine.log"));
    r = runIn(mine, quillet(true, {"command=suptmtxopen", "mtxname=y", "sleepsecs=0"}));
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.err, "Error! Failed to open mutex\n")) << r.err;
}

// Another user plants the object folder as a link: nothing is made where it leads.
TEST_F(QuilletAcrossUsers, AnObjectFolderLinkIsNeverFollowed) {
    const std::string target = dir.Mkdir("target"), objects = shared + "/objects";
    // runIn runs any command, so the link is made with ln as the other user, before the program
    // first uses the folder.
    ASSERT_EQ(0, runIn(objects, as(true, {"/bin/ln", "-s", target, objects})).status);
    Result r = runIn(objects, quillet(false, {"command=suptmtxcreate", "mtxname=m", "sleepsecs=0"}));
    EXPECT_EQ(255, r.status);
    EXPECT_TRUE(has(r.err, "Error! Failed to create mutex\n")) << r.err;
    // The refusal must come before anything is created, so the folder behind the link stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

// Another user owns the object folder and removes the files of a held mutex: a second process must still
// not get the mutex; the folder is refused from the start.
TEST_F(QuilletAcrossUsers, AnObjectFolderOfAnotherUserIsRefused) {
    const std::string theirs = shared + "/theirs";
    // The mode lets everyone write to the folder, so it is the owner and not the permissions that
    // has to cause the refusal.
    ASSERT_EQ(0, runIn(theirs, as(true, {"/bin/mkdir", "-m", "0777", theirs})).status);
    qeltest::Background first;
    ASSERT_TRUE(
        startIn(first, theirs, quillet(false, {"command=suptmtxcreate", "mtxname=m", "sleepsecs=3600"}), "first.log"));
    // Waits for either outcome, success or error, so that the checks below decide the result and
    // not a timeout.
    ASSERT_TRUE(qeltest::WaitFor(
        [&] {
            const std::string out = ReadFile(dir.Sub("first.log"));
            return has(out, "Mutex acquired\n") || has(out, "Error!");
        },
        30000));
    // Empties the folder but keeps the folder itself, which -mindepth 1 leaves out.
    ASSERT_EQ(0, runIn(theirs, as(true, {"/usr/bin/find", theirs, "-mindepth", "1", "-delete"})).status);
    Result second = runIn(theirs, quillet(false, {"command=suptmtxcreate", "mtxname=m", "sleepsecs=0"}));
    // If the first process held the mutex through a file that is now gone, a second one could
    // create it anew and both would hold it.
    EXPECT_FALSE(has(second.out, "Mutex acquired")) << second.out;
    EXPECT_TRUE(has(second.err, "Error! Failed to create mutex\n")) << second.err;
    EXPECT_TRUE(has(ReadFile(dir.Sub("first.log")), "Error! Failed to create mutex\n"));
}

// Another user flocks the folder's lock, or the file an object open to everyone left behind when its holder
// was killed: root's named calls go on.
TEST_F(QuilletAcrossUsers, NoOtherUserCanFreezeTheNamedObjects) {
    const std::string objects = shared + "/objects";
    // The first round locks the folder's lock file, the second the file of the semaphore itself.
    for (bool objectFile : {false, true}) {
        const std::string tag = objectFile ? "object" : "lock", holderLog = "holder-" + tag + ".log";
        qeltest::Background holder;
        ASSERT_TRUE(startIn(holder, objects,
                            quillet(false, {"command=suptsemcreate", "semname=all", "useraccess=all", "poweraccess=all",
                                            "sleepsecs=3600"}),
                            holderLog));
        ASSERT_TRUE(holder.WaitForOutput("Semaphore acquired\n", 30000)) << ReadFile(dir.Sub(holderLog));
        // SIGKILL cannot be handled, so the holder has no chance to release the semaphore or
        // remove its file.
        holder.Signal(SIGKILL);
        holder.Wait(30000);
        std::string target = objects + "/.lock";
        for (const auto &e : std::filesystem::directory_iterator(objects))
            if (objectFile && e.path().filename() != ".lock")
                target = e.path();
        // In the object round the loop must have found another file, and in the lock round the
        // target must still be the lock file.
        ASSERT_NE(objectFile, target == objects + "/.lock");
        // The script gets the target as $0 and opens it for reading only, which is enough for
        // flock. It prints "locked" after the lock is held, so that word in the log is proof.
        const std::string log = "locker-" + tag + ".log";
        qeltest::Background locker;
        // one process from the shell to the sleep, holding the lock on its descriptor 9 until stopped
        ASSERT_TRUE(
            startIn(locker, objects,
                    as(true, {"/bin/sh", "-c", "exec 9<\"$0\" && /usr/bin/flock -x 9 && echo locked && exec sleep 3600",
                              target}),
                    log));
        // the locker holds the lock, or has given up because it cannot open the file
        ASSERT_TRUE(
            qeltest::WaitFor([&] { return has(ReadFile(dir.Sub(log)), "locked") || !locker.Running(); }, 30000));
        // runIn stops a run after 30 seconds, so a call blocked by the other user's lock would
        // fail here and not hang the test.
        Result r = runIn(objects, quillet(false, {"command=suptsemcreate", "semname=all", "sleepsecs=0"}));
        EXPECT_EQ(0, r.status) << target;
        EXPECT_TRUE(has(r.out, "Semaphore acquired\n")) << target << r.out;
        // Ends the other user's process before the next round works in the same folder.
        locker.Stop();
    }
}

// The folder's lock is the user's own; one of the user's processes that never lets it go (stopped, say)
// holds up another only for a while, and a termination ends the wait. The clock runs ten times faster here.
TEST_F(Quillet, AWaitForTheObjectFolderEnds) {
    // This run creates the object folder and its lock file, since the open below does not create
    // anything.
    ASSERT_EQ(0, run({"command=suptmtxcreate", "mtxname=m", "sleepsecs=0"}).status);
    // The lock belongs to the open file, which a child process would share if it inherited the
    // descriptor. Closing it on exec keeps the lock with the test alone.
    int fd = open(dir.Sub("objects/.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    const char *asan = std::getenv("ASAN_OPTIONS");
    // the time library is preloaded ahead of a sanitizer runtime; let the sanitizer accept that
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    qeltest::Background waiter;
    ASSERT_TRUE(waiter.Start({"/usr/bin/faketime", "-f", "+0 x10", QEL_BIN_DIR "/quillet", "command=suptmtxcreate",
                              "mtxname=w", "sleepsecs=0"},
                             env({"ASAN_OPTIONS=" + asanOptions}), dir.Sub("waiter.log"), dir.Path()));
    // The program prints the name before it waits for the folder, so from here on it is running
    // and heading for the lock.
    ASSERT_TRUE(waiter.WaitForOutput("Mutex name:", 30000));
    // the time wrapper runs the program as its child: the termination goes there
    pid_t program = 0;
    const std::string children =
        "/proc/" + std::to_string(waiter.Pid()) + "/task/" + std::to_string(waiter.Pid()) + "/children";
    // The file lists the wrapper's children. Reading a number fails while the list is empty, so
    // the check repeats until the program has started.
    ASSERT_TRUE(qeltest::WaitFor([&] { return static_cast<bool>(std::ifstream(children) >> program); }, 30000));
    ASSERT_EQ(0, kill(program, SIGTERM));
    // The signal must end the wait for the folder, and the command reports that it could not
    // create the mutex.
    EXPECT_EQ(255, waiter.Wait(30000));
    EXPECT_TRUE(has(ReadFile(dir.Sub("waiter.log")), "Error! Failed to create mutex\n"));
    // Closing the only descriptor drops the lock, and the same command that failed before now
    // succeeds.
    close(fd);
    EXPECT_EQ(0, run({"command=suptmtxcreate", "mtxname=w", "sleepsecs=0"}).status);
}
