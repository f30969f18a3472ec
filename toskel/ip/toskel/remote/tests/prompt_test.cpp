// The interactive credentials of the remote entry (-i): each run is a child
// process whose standard input is a pipe or a pseudo-terminal, over the
// scripted session operations.  The child reports the user name and
// password that reached the login.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "entry_harness.h"
#include "fake_remote.h"
#include "ostime_hook.h"

namespace {

const std::vector<std::string> kWords = {"-r", "10.0.0.1", "-i", "getsysinfo"};

struct ChildRun {
    int exitStatus = -1;
    std::string output;
    bool loggedIn = false;
    std::string user;
    std::string password;
};

void WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// Reads what is available within the time-out; false at end of data.
bool ReadSome(int fd, std::string &into, int timeoutMs) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) {
        return true;
    }
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) {
        return false; // end of data (EIO on a pseudo-terminal whose child is gone)
    }
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

// Reads until end of data, at most about ten seconds.
void ReadToEnd(int fd, std::string &into) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && ReadSome(fd, into, 100)) {
    }
}

// The child's side: runs the entry and writes its report.
[[noreturn]] void ChildMain(int reportFd) {
    FakeReset();
    Argv av(kWords);
    int result = RemoteToskelMain(av.argc(), av.argv());
    std::fflush(stdout);
    std::fflush(stderr);
    std::string report;
    bool loggedIn = false;
    for (const auto &e : Fake().events) {
        loggedIn = loggedIn || e == "login";
    }
    report += loggedIn ? '1' : '0';
    report += Fake().loginUser;
    report += '\0';
    report += Fake().loginPassword;
    WriteAll(reportFd, report);
    close(reportFd);
    _exit(result & 0xff);
}

void ParseReport(const std::string &report, ChildRun &run) {
    if (report.empty()) {
        return;
    }
    run.loggedIn = report[0] == '1';
    size_t nul = report.find('\0', 1);
    if (nul == std::string::npos) {
        return;
    }
    run.user = report.substr(1, nul - 1);
    run.password = report.substr(nul + 1);
}

int WaitChild(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Standard input is a pipe holding `input`; output is captured.
ChildRun RunWithPipe(const std::string &input) {
    ChildRun run;
    int in[2], out[2], report[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(report) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        close(report[0]);
        ChildMain(report[1]);
    }
    close(in[0]);
    close(out[1]);
    close(report[1]);
    WriteAll(in[1], input);
    close(in[1]);
    ReadToEnd(out[0], run.output);
    std::string rep;
    ReadToEnd(report[0], rep);
    close(out[0]);
    close(report[0]);
    run.exitStatus = WaitChild(pid);
    ParseReport(rep, run);
    return run;
}

TEST(RemotePrompt, PasswordThroughAPseudoTerminalIsNotEchoed) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        close(report[0]);
        ChildMain(report[1]);
    }
    close(report[1]);

    // The user name is typed as a line, with the terminal's echo.
    WriteAll(master, "root\n");
    std::string output;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output.find("Password: ") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (!ReadSome(master, output, 50)) {
            break;
        }
    }
    ASSERT_NE(output.find("Password: "), std::string::npos) << output;
    // Type only once the entry has switched the echo off.
    bool echoOff = false;
    while (!echoOff && std::chrono::steady_clock::now() < deadline) {
        struct termios t;
        echoOff = tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) == 0;
        if (!echoOff) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_TRUE(echoOff);
    // Four characters, one Backspace, Enter.
    WriteAll(master, "abcd\x08\r");
    ReadToEnd(master, output);
    close(master);
    std::string rep;
    ReadToEnd(report[0], rep);
    close(report[0]);
    ChildRun run;
    run.exitStatus = WaitChild(pid);
    ParseReport(rep, run);

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.loggedIn);
    EXPECT_EQ(run.user, "root");
    EXPECT_EQ(run.password, "abc");
    std::string afterPrompt = output.substr(output.find("Password: ") + std::strlen("Password: "));
    EXPECT_EQ(afterPrompt.find("ab"), std::string::npos) << afterPrompt;
}

struct PromptCase {
    const char *name;
    std::string input;
    int exitStatus;
    bool loggedIn;
    std::string user;
    std::string password;
    std::string output; // empty: not checked
};

TEST(RemotePrompt, EntriesFromAPipe) {
    const std::string u254(254, 'u'), u255(255, 'u');
    const std::string p254(254, 'p'), p255(255, 'p'), p300(300, 'p');
    const std::vector<PromptCase> cases = {
        {"backspace removes one character each", "bob\nabcd\b\n", 0, true, "bob", "abc",
         "UserName: Password: \n"}, // piped: no terminal wipe before the output
        {"backspace with nothing held does nothing", "bob\nxy\b\b\bz\n", 0, true, "bob", "z", ""},
        {"carriage return ends the password", "bob\npw\rignored\n", 0, true, "bob", "pw", ""},
        {"NUL ends the password", std::string("bob\npw\0zz\n", 10), 0, true, "bob", "pw", ""},
        {"end of input ends the password", "bob\npw", 0, true, "bob", "pw", ""},
        {"empty password", "bob\n\n", 0, true, "bob", "", ""},
        {"254-character user name", u254 + "\npw\n", 0, true, u254, "pw", ""},
        {"255-character user name", u255 + "\npw\n", 1, false, "", "",
         "UserName: ERROR: Specified username is too long\n"},
        {"254-character password", "bob\n" + p254 + "\n", 0, true, "bob", p254, ""},
        {"255-character password", "bob\n" + p255 + "\n", 1, false, "", "",
         "UserName: Password: \nERROR: Specified password is too long\n"},
        {"characters past the limit are dropped", "bob\n" + p300 + "\n", 1, false, "", "", ""},
        {"backspace after the limit still counts", "bob\n" + p300 + "\b\n", 0, true, "bob", p254, ""},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        ChildRun run = RunWithPipe(tc.input);
        EXPECT_EQ(run.exitStatus, tc.exitStatus) << run.output;
        EXPECT_EQ(run.loggedIn, tc.loggedIn);
        if (tc.loggedIn) {
            EXPECT_EQ(run.user, tc.user);
            EXPECT_EQ(run.password, tc.password);
        }
        if (!tc.output.empty()) {
            EXPECT_EQ(run.output, tc.output);
        }
    }
}

} // namespace
