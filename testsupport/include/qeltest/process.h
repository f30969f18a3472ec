// Child processes for the tests: bounded runs with captured output (optionally
// on a pseudo-terminal), and long-running helpers (emulated peers, openssl
// s_server) that are always stopped.  Free of the test framework.
#ifndef QELTEST_PROCESS_H
#define QELTEST_PROCESS_H

#include <functional>
#include <string>

#include "qeltest/files.h"
#include <sys/types.h>
#include <vector>

namespace qeltest {

struct RunResult {
    int exitCode = -1; // the exit status; 128 + the signal when killed; -1 when it never ran
    pid_t pid = -1;    // the child's process ID, once started
    std::string out;   // standard output (on a pseudo-terminal: everything the terminal showed)
    std::string err;
    double seconds = 0;
    bool timedOut = false;
};

// One step of a conversation on a pseudo-terminal: once `waitFor` has shown
// up on the terminal `occurrence` times (and, with `echoOff`, the terminal no
// longer echoes), `send` is written.
struct TerminalStep {
    std::string waitFor;
    std::string send;
    bool echoOff = false;
    int occurrence = 1;
};

struct RunOptions {
    int timeoutMs = 90000;
    std::string input;               // standard input (a pipe) when no terminal is used
    bool terminal = false;           // standard input and output on a pseudo-terminal
    std::vector<TerminalStep> steps; // the conversation on that terminal
    std::string workDir;             // the child's working folder; empty: the test's
    bool stdoutClosed = false;       // standard output a pipe whose reading end is already closed
};

// Runs `command` (its first word a path) with exactly `env` plus the sanitizer
// options of the test's own environment, killing it after the time-out.
RunResult RunProgram(const std::vector<std::string> &command, const std::vector<std::string> &env,
                     const RunOptions &options = {});

// Makes `command` run under faketime with its clocks `times` as fast as the
// real ones ("+0 x<times>"), and adds to `env` the sanitizer setting the
// time library needs to be preloaded ahead of a sanitizer runtime
// (ASAN_OPTIONS, the test's own options kept, with verify_asan_link_order=0).
void UnderFasterClock(int times, std::vector<std::string> *command, std::vector<std::string> *env);

// Runs `script` with /bin/sh as another user (user and group 54321, no
// supplementary groups, through setpriv), in `folder`: its working folder,
// so the folders above it need not be open to that user.  For the "another
// user" cases of tests run as root.
RunResult RunAsAnotherUser(const std::string &folder, const std::string &script, int timeoutMs = 10000);

// A copy of a built program, with the libraries it loads through its run
// path ($ORIGIN/../lib), in a folder under /tmp that every user may enter
// and read: another user can run the copy wherever the checkout lies, also
// inside a folder of mode 0700.  Removed with the object.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::string &program);
    ProgramCopy(const ProgramCopy &) = delete;
    ProgramCopy &operator=(const ProgramCopy &) = delete;

    // The copy's path; empty when the copy could not be made.
    const std::string &Path() const { return path_; }

private:
    TempDir dir_;
    std::string path_;
};

// A program that runs in the background until Stop (or destruction).  Its
// standard output and error go to a file; it gets SIGTERM when the test
// process ends, however it ends.
class Background {
public:
    Background() = default;
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;
    ~Background();

    bool Start(const std::vector<std::string> &command, const std::vector<std::string> &env, const std::string &logFile,
               const std::string &workDir = "");
    // SIGTERM, a bounded wait, then SIGKILL.  Returns the exit status.
    int Stop();
    // Waits at most `timeoutMs` for the program to end by itself (SIGKILL
    // after that).  Returns the exit status.
    int Wait(int timeoutMs);
    bool Running() const;
    pid_t Pid() const { return pid_; }
    // Waits at most `timeoutMs` until the output file holds `text` `occurrence` times.
    bool WaitForOutput(const std::string &text, int timeoutMs, int occurrence = 1) const;
    // Sends `sig` to the running program; false when it is not running.
    bool Signal(int sig) const;

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string logFile_;
};

// Runs `body` in this process with its standard output and standard error
// going to a file, or with `terminal` to a pseudo-terminal in raw mode (the
// bytes as written), and returns what they got, in the order written.
std::string CaptureOutput(const std::function<void()> &body, bool terminal = false);

// Polls `ready` every 20 ms until it returns true or the time is over.
bool WaitFor(const std::function<bool()> &ready, int timeoutMs);

// The words as an argv/envp array: pointers into `words`, ended by a null.
std::vector<char *> Pointers(const std::vector<std::string> &words);
// This process's environment with `overrides` (NAME=value) in place of its
// own entries of those names, for a child that inherits the test's settings.
std::vector<std::string> EnvironmentWith(const std::vector<std::string> &overrides);
// `env` with the sanitizer options of the test's own environment added, save
// those `env` sets itself.
std::vector<std::string> WithSanitizerOptions(std::vector<std::string> env);
// The exit status of a waitpid status word: 128 + the signal when killed.
int StatusToExit(int status);

} // namespace qeltest

#endif
