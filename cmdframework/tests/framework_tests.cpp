/*
 * Tests the command framework from two sides: whole runs through ModuleMain with captured output,
 * and direct calls of the output, help, script and thread functions. The runs use test commands
 * that leave what they saw in the global gTest, which a test resets before it reads it.
 * Redirection tests work in child processes where a pipe, another user or a blocking open is
 * involved, so that a hang can be ended from outside. The allocation trigger and the clock are
 * global as well, and each is set back after use.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <atomic>
#include <chrono>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_cdt.h"
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "vncmd.h"
#include "vncmd_util.h"

using qeltest::ReadFile;
using qeltest::TempDir;
using qeltest::WriteFile;

// One allocation of the given size fails, so the tests can reach the out-of-memory paths.
static size_t gFailAllocOfSize = 0;
// The trigger clears itself when it fires, so exactly one allocation fails and the clean-up after
// it can allocate again. A size of 0 asks for one byte, because malloc(0) may return null and
// would look like a failure.
extern "C" void *SMAllocMem(size_t size) {
    if (gFailAllocOfSize != 0 && size == gFailAllocOfSize) {
        gFailAllocOfSize = 0;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

namespace {

struct ModRun {
    s32 status;
    std::string out, err;
};

// Takes the arguments by value because argv needs writable strings that live until ModuleMain has
// returned.
ModRun runModule(std::vector<std::string> args) {
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    s32 st = ModuleMain(static_cast<s32>(args.size()), argv.data());
    // Joins the signal thread after a SIGTERM, so it has ended before the captured text is read
    // and before the next run attaches again.
    VnCmdModuleFinish();
    ModRun r{st, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return r;
}

// Only the beginning of the options block is compared, so options can be added after -? without
// changing the cases.
const char kFooterStart[] = "\nOPTIONS:\n  -?                  Display help\n";

} // namespace

TEST(CommandLine, GrammarStatusesAndTexts) {
    // One row is one command line with its status, the pieces of text that must appear in stdout,
    // and those that must not. The absent list shows, for example, that a handler did not run or
    // that no usage text followed its own output.
    struct Case {
        std::vector<std::string> args;
        s32 status;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {{"/usr/bin/prog"},
         271,
         {"Usage: prog command=COMMAND [PARAMETERS...] [OPTIONS...]\n", kFooterStart},
         {"Error!"}},
        {{"prog", "command=?"},
         0,
         {"Usage: prog", "\nCOMMANDS:\n  command=alpha\n  command=echo\n  command=wait\n  command=zeta\n",
          kFooterStart},
         {"Error!"}},
        {{"prog", "command", "-?"}, 0, {"\nCOMMANDS:\n  command=alpha\n", kFooterStart}, {}},
        {{"prog", "command=echo", "-?"},
         0,
         {"Usage: prog", "\nCOMMAND:\n  echo                Echo the parameters\n", kFooterStart},
         {"echo \n", "COMMANDS:"}},
        {{"prog", "-?"}, 0, {"Usage: prog", kFooterStart}, {"COMMANDS:"}},
        {{"prog", "hello"}, 271, {"Usage: prog", kFooterStart}, {"Error!"}},
        {{"prog", "command=foo"}, 271, {"Error! command foo not found\n\n\nVantile", kFooterStart}, {}},
        {{"prog", "command=echo", "-ts", "5"}, 271, {"Error! invalid timestamp level\n"}, {"echo \n"}},
        {{"prog", "command=echo", "-ts"}, 0, {"echo \n"}, {"Error!"}},
        {{"prog", "command=echo", "text=a", "-bogus"}, 271, {"Error! invalid option -bogus\n"}, {"echo a"}},
        {{"prog", "command=echo", "-?", "text=a"}, 271, {"Error! invalid option text=a\n"}, {"COMMAND:"}},
        {{"prog", "command="}, 271, {"Error! command name length out of range [1...256]\n"}, {}},
        {{"prog", "command=" + std::string(256, 'x')}, 271, {"out of range"}, {}},
        {{"prog", "command=ECHO"}, 271, {"Error! command ECHO not found"}, {}},
        {{"prog", "command=echo", "text=hi"}, 0, {"echo hi\n"}, {"Usage:", "OPTIONS:"}},
        {{"prog", "command=echo", "rc=5"}, 5, {"echo \nError! handler says 5\n"}, {"Usage:"}},
        {{"prog", "command=echo", "rc=271"}, 271, {"echo \n", "Usage: prog", "\nCOMMAND:\n  echo", kFooterStart}, {}},
        {{"prog", "command=echo", "text==x", "rc=x="},
         271,
         {"Error! invalid parameter: text==x\n", "\nCOMMAND:\n  echo"},
         {"invalid parameter: rc"}},
        {{"prog", "command=echo", "bad1", "bad2"},
         271,
         {"Error! invalid parameter: bad2\nError! invalid parameter: bad1\n"},
         {}},
    };
    // In the row with two bad parameters, bad2 is expected before bad1, because the validator
    // walks the list from its end.
    for (const Case &c : cases) {
        std::string label;
        // Arguments are cut to 40 characters, since one row has a command name of 256 characters
        // that would flood a failure message.
        for (const std::string &a : c.args)
            label += a.substr(0, 40) + " ";
        ModRun r = runModule(c.args);
        EXPECT_EQ(c.status, r.status) << label;
        for (const std::string &s : c.present)
            EXPECT_NE(std::string::npos, r.out.find(s)) << label << "\nmissing: " << s << "\nin:\n" << r.out;
        for (const std::string &s : c.absent)
            EXPECT_EQ(std::string::npos, r.out.find(s)) << label << "\nunexpected: " << s << "\nin:\n" << r.out;
    }
}

TEST(CommandLine, ParametersStopAtTheFirstOptionAndRedirectionWorks) {
    TempDir dir;
    gTest = TestRecord{};
    ModRun r = runModule(
        {"prog", "command=echo", "text=one", "rc=0", "-erra", dir.Sub("err.txt"), "-outc", dir.Sub("out.txt")});
    EXPECT_EQ(0, r.status);
    // The handler gets only what stands between the command and the first option; the redirection
    // options and their paths do not reach it.
    EXPECT_EQ((std::vector<std::string>{"text=one", "rc=0"}), gTest.params);
    // No stamp and no extra text: the file holds exactly what the handler printed, and the empty
    // r.out below shows that nothing was printed twice.
    EXPECT_EQ("echo one\n", ReadFile(dir.Sub("out.txt")));
    EXPECT_EQ("", r.out);
    // appending keeps what was there; an unopenable file is reported and output stays on stdout
    r = runModule({"prog", "command=echo", "text=two", "-outa", dir.Sub("out.txt")});
    EXPECT_EQ("echo one\necho two\n", ReadFile(dir.Sub("out.txt")));
    // The parent folders do not exist, so the open must fail and the run ends with 271 before the
    // handler's output.
    r = runModule({"prog", "command=echo", "-outc", dir.Sub("missing/dir/out.txt")});
    EXPECT_EQ(271, r.status);
    EXPECT_NE(std::string::npos,
              r.out.find("Error! unable to open file " + (dir.Sub("missing/dir/out.txt")) + " for writing"));
}

namespace {

// The redirection options given a standard stream of the program, as a
// shell user would: in a child whose standard output and error are a pipe,
// what reached the pipe before it closed (one deadline for the whole run).
std::string RunWithStdoutAPipe(const std::vector<std::string> &args) {
    // Index 0 is the read end that the parent keeps, index 1 the write end that becomes the
    // child's stdout and stderr.
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<std::string> words = args;
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        s32 st = ModuleMain(static_cast<s32>(words.size()), argv.data());
        // _exit does not flush stdio buffers, so text still held there would be lost without this
        // call.
        std::fflush(nullptr);
        _exit(VnCmdExitCode(st));
    }
    // The parent must close its own write end, or read would not report the end of the pipe after
    // the child has gone.
    close(fds[1]);
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // Waits at most 50 ms at a time, so the deadline is checked again even if the child writes
        // nothing.
        if (poll(&p, 1, 50) <= 0)
            continue;
        char piece[512];
        ssize_t n = read(fds[0], piece, sizeof piece);
        if (n <= 0)
            break;
        got.append(piece, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (child > 0) {
        // The child has not been reaped yet, so its pid can't belong to another process, and the
        // kill has no effect if it has already ended. waitpid then removes the zombie.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return got;
}

} // namespace

TEST(Redirection, StandardStreamsAndDevicesAreWrittenAsTheyAre) {
    // Both the creating and the appending option must write into the existing pipe. The exact
    // comparison also shows that the text came once and without an error message.
    for (const char *opt : {"-outc", "-outa"}) {
        EXPECT_EQ("echo piped\n", RunWithStdoutAPipe({"prog", "command=echo", "text=piped", opt, "/dev/stdout"}))
            << opt;
    }
    // Redirecting only the error stream must leave normal output on stdout; both reach the same
    // pipe here.
    EXPECT_EQ("echo piped\n", RunWithStdoutAPipe({"prog", "command=echo", "text=piped", "-errc", "/dev/stderr"}));
    ModRun r = runModule({"prog", "command=echo", "text=gone", "-outc", "/dev/null"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out);

    // The caller's own FIFO is waited on until its reader comes.
    TempDir dir;
    const std::string fifo = dir.Sub("fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // The delay lets the module reach its open first, so the run has to wait for a reader
        // instead of finding one already there.
        usleep(200000);
        // A failed expectation in the child would not be seen by the parent, so the result of the
        // comparison travels in the exit code.
        _exit(ReadFile(fifo) == "echo later\n" ? 0 : 1);
    }
    r = runModule({"prog", "command=echo", "text=later", "-outc", fifo});
    EXPECT_EQ(0, r.status);
    int status = 0;
    ASSERT_EQ(reader, waitpid(reader, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Redirection, WhatAnotherUserPutInASharedFolderIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the super-user to act as another user";
    TempDir dir;
    const std::string shared = dir.Mkdir("shared");
    // Like a system-wide temporary folder: everybody may create files, and the sticky bit stops
    // users from removing those of others.
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    const std::string victim = dir.Sub("root-only");
    ASSERT_TRUE(WriteFile(victim, "keep"));
    ASSERT_EQ(0, chmod(victim.c_str(), 0600));
    const std::string notYet = dir.Sub("not-yet");
    // Plants four kinds of names: a link to a file only root can read, a link to a file that does
    // not exist, a plain file and a FIFO. umask 0 leaves the last two open to everyone, so access
    // rights alone would not stop the write.
    const std::string plant = "umask 0 && ln -s '" + victim + "' link.txt && ln -s '" + notYet +
                              "' dangling.txt && printf planted > planted.txt && mkfifo planted.fifo";
    ASSERT_EQ(0, qeltest::RunAsAnotherUser(shared, plant).exitCode);
    // With a reader already present, opening the FIFO for writing would succeed at once. The
    // refusal expected below therefore can't come from a missing reader. O_NONBLOCK keeps this
    // open from waiting for a writer.
    const int reader = open((shared + "/planted.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    for (const char *name : {"link.txt", "dangling.txt", "planted.txt", "planted.fifo"}) {
        const std::string path = shared + "/" + name;
        for (const char *opt : {"-outc", "-outa", "-errc", "-erra"}) {
            ModRun r = runModule({"prog", "command=echo", "text=secret", opt, path});
            EXPECT_EQ(271, r.status) << name << " " << opt;
            // The character at index 4 tells the modes apart: 'a' in "-outa" and "-erra" appends,
            // 'c' creates. The message names the mode.
            const std::string how = opt[4] == 'a' ? "appending" : "writing";
            EXPECT_NE(std::string::npos, r.out.find("Error! unable to open file " + path + " for " + how))
                << name << " " << opt << "\n"
                << r.out;
        }
    }
    // An output path stored without its stream is opened by the same checks:
    // the text goes to standard output instead.
    CmdControl c{};
    char *argv[] = {const_cast<char *>("prog"), const_cast<char *>("command=echo")};
    ASSERT_EQ(0, VnCmdControlAttach(2, argv, &c, nullptr));
    // Leaves a path without a stream, the state in which VnCmdOutErrf opens the file itself, so
    // its fallback to stdout is reached without a command line.
    c.pOutStream = nullptr;
    std::snprintf(c.outPath, sizeof c.outPath, "%s/link.txt", shared.c_str());
    testing::internal::CaptureStdout();
    VnCmdOutf(&c, "secret\n");
    EXPECT_EQ("secret\n", testing::internal::GetCapturedStdout());
    VnCmdControlDetach(&c);

    char piece[64];
    // Returns 0 at the end of file or -1 with no data; a positive count would mean that text had
    // reached the FIFO.
    EXPECT_LE(read(reader, piece, sizeof piece), 0); // no writer ever came
    close(reader);
    EXPECT_EQ("keep", ReadFile(victim));
    EXPECT_EQ("planted", ReadFile(shared + "/planted.txt"));
    struct stat info;
    // The target of the dangling link must still not exist, because an open that followed the link
    // could have created it.
    EXPECT_NE(0, lstat(notYet.c_str(), &info));

    // The caller's own files there are written as before.
    ModRun r = runModule({"prog", "command=echo", "text=mine", "-outc", shared + "/mine.txt"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("echo mine\n", ReadFile(shared + "/mine.txt"));
}

namespace {

// A child of the test that, as user and group 54321, makes and removes a FIFO
// at `path` as fast as it can, for at most `seconds`; its pid, or -1.
pid_t StartFifoFlipper(const std::string &path, int seconds) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The order matters: after setuid the process has lost the right to change its groups, so
    // groups and group id go first. Exit code 3 stands for a failure here.
    if (setgroups(0, nullptr) != 0 || setgid(54321) != 0 || setuid(54321) != 0)
        _exit(3);
    // The end time makes the child stop by itself even if the test ends without killing it.
    const time_t end = time(nullptr) + seconds;
    while (time(nullptr) < end) {
        // The clock is read once per 1000 rounds, which keeps nearly all the time on making and
        // removing the FIFO.
        for (int i = 0; i < 1000; ++i) {
            mkfifo(path.c_str(), 0666);
            unlink(path.c_str());
        }
    }
    _exit(0);
}

// One run of the module in a child with `args`: its status (the module's, as
// an exit code), or -1 when it had not ended after `timeoutMs` (then killed).
int RunModuleBounded(const std::vector<std::string> &args, int timeoutMs) {
    // A separate process for each run means that an open which blocks can be ended by SIGKILL
    // without stopping the test program.
    const pid_t child = fork();
    // -2 differs from the time-out value -1, so a failed fork is not taken for a run that hung.
    if (child < 0)
        return -2;
    if (child == 0) {
        const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        std::vector<std::string> words = args;
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        const s32 st = ModuleMain(static_cast<s32>(words.size()), argv.data());
        VnCmdModuleFinish();
        // Maps the status to three codes: 0 for success, 15 for the refusal 271, and 1 for the
        // rest, so the caller can tell an expected refusal from another failure.
        _exit(st == 0 ? 0 : (st == 271 ? 15 : 1));
    }
    int status = 0;
    // WNOHANG makes each check return at once, so the time limit lies with WaitFor and not with
    // waitpid.
    if (!qeltest::WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, timeoutMs)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return qeltest::StatusToExit(status);
}

} // namespace

// Another user who makes and removes a FIFO at the output name in a loop
// must never catch a root run in an open that waits for a reader: each run
// ends, the text written to a file of root's own or the name refused.
TEST(Redirection, AFifoRacedInByAnotherUserNeverHoldsARun) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the super-user to act as another user";
    TempDir dir("fifo-race", TempDir::Base::Tmp);
    ASSERT_TRUE(dir.Valid());
    // The other user must be able to pass through the parent folder to reach the shared one inside
    // it.
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    const std::string shared = dir.Mkdir("shared");
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    const std::string out = shared + "/out.txt";
    // 30 seconds outlast the 4 seconds of runs plus the 5 seconds the last one may take, so the
    // name is contested during every run.
    const pid_t flipper = StartFifoFlipper(out, 30);
    ASSERT_GT(flipper, 0);
    int written = 0, refused = 0, runs = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    const char *const options[] = {"-outc", "-outa", "-errc", "-erra"};
    while (std::chrono::steady_clock::now() < end && runs < 400) {
        // root's own file from the last run goes, so that the name is raced again
        struct stat info;
        // Only a file that root owns is removed here; the FIFO of the other user is left for the
        // run to meet.
        if (lstat(out.c_str(), &info) == 0 && info.st_uid == 0)
            unlink(out.c_str());
        // Takes the four options in turn, so both streams and both open modes are raced about
        // equally often.
        const char *opt = options[runs % 4];
        const int code = RunModuleBounded({"prog", "command=echo", "text=secret", opt, out}, 5000);
        ++runs;
        ASSERT_NE(-1, code) << "run " << runs << " (" << opt << ") still waited after 5 s";
        // Both outcomes are right, depending on who wins the race. What must not happen is a
        // time-out or any other code.
        ASSERT_TRUE(code == 0 || code == 15) << "run " << runs << " (" << opt << ") ended with " << code;
        (code == 0 ? written : refused) += 1;
    }
    kill(flipper, SIGKILL);
    waitpid(flipper, nullptr, 0);
    // A very low count would mean that the race had hardly been tried, so the test asks for more
    // than 10 runs.
    EXPECT_GT(runs, 10);
    std::printf("%d runs: %d written, %d refused\n", runs, written, refused);
}

TEST(CommandLine, ParameterArrayAllocationFailureNeverRunsTheHandler) {
    gTest = TestRecord{};
    // The size picks out the array that holds text=x and its closing null pointer. If the way this
    // array is sized changes, the trigger has to change with it.
    gFailAllocOfSize = sizeof(char *) * 2; // one parameter and the terminating null
    ModRun r = runModule({"prog", "command=echo", "text=x"});
    EXPECT_EQ(SM_STATUS_VNCMD_NO_MEMORY, r.status);
    // An empty parameter list would hide the lost argument from the handler, so the handler must
    // not be called at all.
    EXPECT_EQ(0, gTest.calls);
}

TEST(CommandLine, ExitCodesNeverTurnFailureIntoSuccess) {
    // A process exit code keeps only the low 8 bits: 271 becomes 15 and -1 becomes 255. 256 and
    // 512 would become 0, which means success, so 1 is expected for them.
    struct Case {
        s32 status;
        int code;
    } cases[] = {{0, 0}, {256, 1}, {512, 1}, {271, 15}, {-1, 255}, {273, 17}, {258, 2}, {7, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(c.code, VnCmdExitCode(c.status)) << c.status;
}

TEST(Output, TimeStampsFollowThePriorityMask) {
    ::setenv("TZ", "UTC", 1);
    // The new time zone is taken over here, so the stamp does not depend on the machine's
    // settings.
    tzset();
    // A fixed clock at time 0 gives a stamp that can be compared as text.
    VnCmdSetClock([] { return static_cast<time_t>(0); });
    CmdControl c{};
    char *argv[] = {const_cast<char *>("prog"), const_cast<char *>("command=echo")};
    ASSERT_EQ(0, VnCmdControlAttach(2, argv, &c, nullptr));
    const std::string stamp = "[Thu Jan  1 00:00:00 1970] ";
    testing::internal::CaptureStdout();
    // The result counts the stamp too: 27 characters and the 2 of "a\n" make 29.
    EXPECT_EQ(static_cast<int>(stamp.size() + 2), VnCmdOutfv(&c, 16, 0x10, "a\n"));
    VnCmdOutf(&c, "b\n");
    // Class bits 0x300 are not in level 0x80, so nothing is printed; level 0x380 in the next call
    // contains them.
    EXPECT_EQ(SM_STATUS_VNCMD_NOT_PRINTED, VnCmdOutfv(&c, 768, 0x80, "hidden\n"));
    EXPECT_GT(VnCmdOutfv(&c, 768, 0x380, "shown\n"), 0);
    EXPECT_EQ(SM_STATUS_VNCMD_NOT_PRINTED, VnCmdOutf(nullptr, "x"));
    // With all four time-stamp bits set, even the low priority of VnCmdOutf gets a stamp, which
    // the earlier "b" did not.
    c.flags |= 0xF0; // level 4
    VnCmdOutf(&c, "c\n");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stamp + "a\nb\nshown\n" + stamp + "c\n", out);
    VnCmdControlDetach(&c);
    // The clock is global, so the system clock has to return before other tests print.
    VnCmdSetClock(nullptr);
}

TEST(Output, MessagesAndNameValueLines) {
    CmdControl c{};
    char *argv[] = {const_cast<char *>("prog"), const_cast<char *>("command=echo")};
    ASSERT_EQ(0, VnCmdControlAttach(2, argv, &c, nullptr));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    VnCmdControlAddErrorMssgf(&c, "first %d", 1);
    // 300 characters do not fit the 256-byte buffer; this message appears only as a report on
    // stderr, which is checked at the end.
    VnCmdControlAddErrorMssgf(&c, "%s", std::string(300, 'y').c_str());
    VnCmdControlAddErrorMssgf(&c, "%s", std::string(130, 'z').c_str()); // a long result is fine...
    VnCmdControlAddErrorMssgf(&c, std::string(128, 'f').c_str());       // ...a long format is not
    // An empty result is not stored; otherwise an "Error! " line without text would stand before
    // "second".
    VnCmdControlAddErrorMssgf(&c, "%s", "");
    VnCmdControlAddErrorMssgf(&c, "second");
    VnCmdPrintParamErrMssg(&c);
    VnCmdOutNVLinef(&c, "name", 8, "%d\n", 5);
    // Both limits apply: the name is cut to 62 characters, and the width of 80 is lowered to 63,
    // which leaves one space.
    VnCmdOutNVLinef(&c, std::string(70, 'n').c_str(), 80, "v\n");
    const unsigned char bytes[] = {0x41, 0x42};
    EXPECT_EQ(0, VnCmdDumpBufOutf(&c, bytes, 2));
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Expecting position 0 fixes the order and the start of the output, while the rest of the hex
    // dump line is left open.
    EXPECT_EQ(0u, out.find("Error! first 1\nError! " + std::string(130, 'z') + "\nError! second\nname    5\n" +
                           std::string(62, 'n') + " v\n00000000  41 42"));
    EXPECT_NE(std::string::npos, err.find("VnCmdControlAddErrorMssgf: ERROR: buffer overflow with size (300)\n"
                                          "Message format is (%s)\n"));
    VnCmdControlDetach(&c);
}

TEST(Help, BlockLayoutAndValidation) {
    const CmdParamRecord params[] = {
        {"rc", SM_VT_S32, 0, "two"},
        {"averyveryverylongname", SM_VT_STRING, 0, "long"},
        {"abcdefghijklmn", SM_VT_BOOLN, 0, "exact"},
        {"odd", 99, 0, "unknown type"},
    };
    const CmdHelpRecord withParams = {"Sum", "Notes.", params, 4};
    const CmdHelpRecord none = {"", nullptr, nullptr, 0};
    // A list pointer with a count of 0, which must leave the section empty, in contrast to the
    // null pointer of the record above that prints NONE.
    const CmdHelpRecord zero = {"Zero", nullptr, params, 0};
    CmdControl c{};
    char *argv[] = {const_cast<char *>("prog"), const_cast<char *>("command=averyveryverylongcommand")};
    ASSERT_EQ(0, VnCmdControlAttach(2, argv, &c, nullptr));
    testing::internal::CaptureStdout();
    // The help flag is not set, so the plain call prints nothing; the text compared below comes
    // from the forced calls.
    EXPECT_EQ(0, VnCmdPrintHelpCmdParamList(&c, &withParams));
    EXPECT_EQ(1, VnCmdPrintHelpCmdParamListForce(&c, &withParams, 1));
    VnCmdPrintHelpCmdParamListForce(&c, &none, 1);
    VnCmdPrintHelpCmdParamListForce(&c, &zero, 1);
    std::string out = testing::internal::GetCapturedStdout();
    // The command name has 24 characters, more than the column of 20, so the summary stands right
    // behind it.
    EXPECT_EQ("\nCOMMAND:\n  averyveryverylongcommandSum\n\nPARAMETERS:\n"
              "  rc=s32" +
                  std::string(14, ' ') +
                  "two\n"
                  "  averyveryverylongname=STRING" +
                  std::string(22, ' ') +
                  "long\n"
                  "  abcdefghijklmn=BOOLNexact\n"
                  "  odd=???" +
                  std::string(13, ' ') +
                  "unknown type\n"
                  "\nCOMMENTS:\nNotes.\n"
                  "\nCOMMAND:\n  averyveryverylongcommand\n\nPARAMETERS:\n  NONE\n"
                  "\nCOMMAND:\n  averyveryverylongcommandZero\n\nPARAMETERS:\n",
              out);

    char p0[] = "rc=", p1[] = "command=x", p2[] = "rcx=1", p3[] = "rc==1";
    char *good[] = {p0, p1};
    // An empty value and the command word itself are both accepted.
    EXPECT_EQ(1, VnCmdValidateInputParameter(&c, 2, good, &withParams));
    // "rcx" only begins with a known name, and the doubled '=' is refused although the name is
    // right.
    char *bad[] = {p2, p3};
    EXPECT_EQ(0, VnCmdValidateInputParameter(&c, 2, bad, &withParams));
    EXPECT_EQ(0, VnCmdValidateInputParameter(&c, 1, good, &none)) << "no names: every parameter is invalid";
    EXPECT_EQ(1, VnCmdValidateInputParameter(&c, 0, nullptr, &none));
    EXPECT_EQ(0, VnCmdValidateInputParameter(nullptr, 0, nullptr, &none));
    VnCmdControlDetach(&c);
    EXPECT_STREQ("D64", VnCmdSMNativeVTypeToStr(0x10000 | 40));
}

TEST(Help, HandlerPrologueStopsOnHelpOrBadParameters) {
    const CmdParamRecord params[] = {{"rc", SM_VT_S32, 0, "two"}};
    const CmdHelpRecord help = {"Sum", nullptr, params, 1};
    CmdControl c{};
    char *argv[] = {const_cast<char *>("prog"), const_cast<char *>("command=sum")};
    ASSERT_EQ(0, VnCmdControlAttach(2, argv, &c, nullptr));
    char good[] = "rc=1", bad[] = "rcx=1";
    char *goodParams[] = {good};
    char *badParams[] = {bad};
    // The last row asks for help and also passes a bad parameter. Status 0 shows that the
    // validation was not reached.
    struct Case {
        bool helpAsked;
        char **params;
        s32 status;
        bool done;
    } cases[] = {
        {false, goodParams, 0, false},
        {false, badParams, SM_STATUS_VNCMD_INVALID_PARAM, true},
        {true, badParams, 0, true}, // help wins over validation
    };
    for (const Case &k : cases) {
        if (k.helpAsked)
            c.flags |= VNCMD_FLAG_HELP;
        else
            c.flags &= ~VNCMD_FLAG_HELP;
        // Starts with the opposite of the expected value, so a prologue that does not set the flag
        // at all fails the test.
        bool done = !k.done;
        testing::internal::CaptureStdout();
        EXPECT_EQ(k.status, VnCmdPrologue(&c, 1, k.params, &help, &done));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(k.done, done);
        EXPECT_EQ(k.helpAsked, out.find("COMMAND:") != std::string::npos) << out;
    }
    VnCmdControlDetach(&c);
}

TEST(Help, ArgumentHelpers) {
    char a0[] = "prog", a1[] = "-Key", a2[] = "val", a3[] = "x=1";
    char *args[] = {a0, a1, a2, a3};
    EXPECT_STREQ("val", VnCmdGetArgKeyValue(4, args, "-key", 0));
    EXPECT_STREQ("-Key", VnCmdGetArgKeyValue(4, args, "-KEY", 1));
    // The key is the last argument, so there is no value after it.
    EXPECT_EQ(nullptr, VnCmdGetArgKeyValue(4, args, "x=1", 0));
    // With a count of 1 there is only the program name, which is not searched even though it would
    // match.
    EXPECT_EQ(nullptr, VnCmdGetArgKeyValue(1, args, "prog", 1));
    EXPECT_EQ(1, VnCmdNVPIsUTF8ParamPresent(4, args, "X=1", 1));
    EXPECT_EQ(0, VnCmdNVPIsUTF8ParamPresent(4, args, "X=1", 0));
    EXPECT_EQ(0, VnCmdNVPIsUTF8ParamPresent(4, args, nullptr, 1));
    // The literal adds one more terminator, so the list is closed by an empty string as
    // NNSVContainsString needs.
    const char list[] = "DIMM_A\0DIMM_B\0";
    EXPECT_EQ(1, NNSVContainsString(list, "dimm_b", 1));
    EXPECT_EQ(0, NNSVContainsString(list, "dimm_b", 0));
    EXPECT_EQ(0, NNSVContainsString("", "x", 1));
}

TEST(Script, LinesSplitLikeTheWindowsRules) {
    // In these rules, two backslashes before a quote give one backslash and the quote still
    // groups; one backslash gives a literal quote; backslashes elsewhere stay as they are. Inside
    // quotes, a doubled quote gives one quote.
    struct Case {
        const char *line;
        std::vector<std::string> args;
    } cases[] = {
        {"command=echo \"x y\"=z", {"command=echo", "x y=z"}},
        {"  a\t\tb  ", {"a", "b"}},
        {"\"\"", {""}},
        {"\"a\"\"b\" c", {"a\"b c"}},
        {"\"a\"\"b c", {"a\"b", "c"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\b", {"a\\\\b"}},
        {"\"unterminated quote", {"unterminated quote"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        s32 argc = 0;
        char **argv = nullptr;
        ASSERT_EQ(0, CmdScriptParseLine("my \"prog", c.line, &argc, &argv)) << c.line;
        ASSERT_EQ(static_cast<s32>(c.args.size() + 1), argc) << c.line;
        // The program name is also passed through the parser: the quote inside it ends the name,
        // and the arguments of the line still come out complete.
        EXPECT_STREQ("my ", argv[0]);
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(c.args[i], argv[i + 1]) << c.line;
        EXPECT_EQ(nullptr, argv[argc]);
        // A single free releases the argument list, so the strings need no call of their own.
        SMFreeMem(argv);
    }
    s32 argc = 0;
    char **argv = nullptr;
    EXPECT_EQ(271, CmdScriptParseLine("prog", nullptr, &argc, &argv));
}

TEST(Script, StatusesMaxErrorsAndSkippedLines) {
    TempDir dir;
    // calls counts how often the handler ran. An error does not stop a script by itself, so later
    // lines still run; with -maxerrors 2, the third failing line is not reached. A value that is
    // not a number leaves the run without a limit, and a script without any command gives -1.
    struct Case {
        std::string text;
        std::vector<std::string> extra;
        s32 status;
        int calls;
    } cases[] = {
        {"command=echo text=1\n  ; comment\n# also\n\n\tcommand=echo text=2\n", {}, 0, 2},
        {"command=echo rc=0\ncommand=echo rc=5\ncommand=echo rc=0\n", {}, SM_STATUS_VNCMD_SCRIPT_ERROR, 3},
        {"command=echo rc=5\ncommand=echo rc=0\n", {}, SM_STATUS_VNCMD_SCRIPT_ERROR, 2},
        {"command=echo rc=5\ncommand=echo rc=6\ncommand=echo rc=7\ncommand=echo\n",
         {"-maxerrors", "2"},
         SM_STATUS_VNCMD_SCRIPT_ERROR,
         2},
        {"command=echo rc=5\ncommand=echo rc=0\n", {"-MAXERRORS", "x"}, SM_STATUS_VNCMD_SCRIPT_ERROR, 2},
        {"", {}, -1, 0},
        {"; only comments\n", {}, -1, 0},
        {"command=echo text=last", {}, 0, 1},
    };
    for (const Case &c : cases) {
        WriteFile(dir.Sub("s.txt"), c.text);
        // The counter would otherwise carry over from the previous row.
        gTest = TestRecord{};
        // Upper case shows that the option name is matched without regard to case; the runs below
        // use lower case.
        std::vector<std::string> args = {"prog", "-SCRIPT", dir.Sub("s.txt")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ModRun r = runModule(args);
        EXPECT_EQ(c.status, r.status) << c.text;
        EXPECT_EQ(c.calls, gTest.calls) << c.text;
    }
    // the last line without a line end loses its last character
    WriteFile(dir.Sub("s.txt"), "command=echo text=last");
    ModRun r = runModule({"prog", "-script", dir.Sub("s.txt")});
    EXPECT_NE(std::string::npos, r.out.find("echo las\n"));
    r = runModule({"prog", "-script", dir.Sub("none.txt")});
    EXPECT_EQ(-1, r.status);
    EXPECT_EQ("", r.out);
    // After a command, -script is refused as an invalid option; it counts only in place of a
    // command.
    r = runModule({"prog", "command=echo", "-script"});
    EXPECT_EQ(271, r.status);
    EXPECT_NE(std::string::npos, r.out.find("Error! invalid option -script"));
}

TEST(Signals, ListenersRunOnceInOrderAndWakeTheWaiters) {
    // Both signals are needed because they take different paths: SIGINT leaves the teardown to the
    // detach, SIGTERM hands it to the signal thread.
    for (int sig : {SIGINT, SIGTERM}) {
        gTest = TestRecord{};
        ModRun r = runModule({"prog", "command=wait", "signal=" + std::to_string(sig)});
        EXPECT_EQ(0, r.status) << sig;
        EXPECT_EQ((std::vector<int>{1, 2}), gTest.listenerOrder) << sig;
        EXPECT_EQ(1, gTest.exitingAfterWait) << sig;
        // By then the running flag is cleared, so a listener can't be added too late to be called.
        EXPECT_EQ(-1, gTest.listenerAddAfterExit) << sig;
    }
    // a long pause ends when the signal comes
    gTest = TestRecord{};
    ModRun r = runModule({"prog", "command=wait", "pause=120000"});
    EXPECT_EQ(0, r.status);
    EXPECT_GE(gTest.pausedMs, 0);
    // The limit lies at half the 120-second pause: far enough from both ends to show an early
    // wake-up even on a slow machine.
    EXPECT_LT(gTest.pausedMs, 60000);
    EXPECT_EQ((std::vector<int>{1, 2}), gTest.listenerOrder);
    // after the run the module is gone: nothing can register
    EXPECT_EQ(-1, ModExitSignalListenerAdd([](void *) {}, nullptr));
}

namespace {

// Atomic because the worker threads of a group increase it at the same time.
std::atomic<int> gThreadCalls{0};
s32 countCall(void *, s32, s32) {
    ++gThreadCalls;
    return 0;
}
// Ends the iteration on the third call with a status that the framework does not use in these
// tests, so 42 must have come from here.
s32 stopAtTwo(void *, s32 index, s32) {
    return index == 2 ? 42 : 0;
}

} // namespace

TEST(Threads, GroupsAndIterationBounds) {
    // Attaches directly, without ModuleMain, because both the iteration and the waits need a
    // running module. The detach below is the counterpart.
    ASSERT_EQ(1, VnCmdModuleAttach());
    CmdControl c{};
    char *argv[] = {const_cast<char *>("prog"), const_cast<char *>("command=echo")};
    ASSERT_EQ(0, VnCmdControlAttach(2, argv, &c, nullptr));
    char zero[] = "numthreads=0", all[] = "numthreads=-1", three[] = "numiterate=3", big[] = "numthreads=9";
    s32 st = 0;
    testing::internal::CaptureStderr();
    char *pz[] = {zero};
    // 0 lies below the minimum and is refused; only negative values have the special meaning of
    // "maximum".
    EXPECT_EQ(nullptr, VnCmdNThreadCreate(&c, 1, pz, countCall, nullptr, &st, 1, 8, 1));
    EXPECT_EQ(271, st);
    char *pb[] = {big};
    EXPECT_EQ(nullptr, VnCmdNThreadCreate(&c, 1, pb, countCall, nullptr, &st, 1, 8, 1));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Parameter numthreads exceeds limits min: 1 max: 8\n"));

    gThreadCalls = 0;
    char *pa[] = {all};
    // -1 is replaced by the maximum, so 8 threads are expected.
    NThreadCtrl *g = VnCmdNThreadCreate(&c, 1, pa, countCall, nullptr, &st, 1, 8, 1);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(8, g->threadCount);
    // Without this wait the counter could be read before the last thread has added to it.
    VnCmdNThreadJoin(g, -1);
    EXPECT_EQ(8, gThreadCalls.load());
    VnCmdNThreadDestroy(g);

    gThreadCalls = 0;
    char *pi[] = {three};
    // The maximum of -1 switches the upper limit off, so 3 is accepted and gives three calls.
    EXPECT_EQ(0, VnCmdFunctionIterator(&c, 1, pi, countCall, nullptr, &st, 1, -1, 1));
    EXPECT_EQ(3, gThreadCalls.load());
    // -1 iterations would go on without end; the status 42 at index 2 is what stops the loop, and
    // it comes back both as the result and in st.
    EXPECT_EQ(42, VnCmdFunctionIteratorNum(&c, stopAtTwo, nullptr, &st, -1, 0));
    EXPECT_EQ(42, st);
    VnCmdControlDetach(&c);
    VnCmdModuleDetach();
    // once the module has stopped, an endless iteration ends before its first call
    gThreadCalls = 0;
    // The stop is checked before the first call of the function, so it is not called once, and
    // ending this way counts as success.
    EXPECT_EQ(0, VnCmdFunctionIteratorNum(&c, countCall, nullptr, &st, -1, 0));
    EXPECT_EQ(0, gThreadCalls.load());
}
