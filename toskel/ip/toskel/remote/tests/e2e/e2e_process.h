// Child processes for the whole-process tests of the remote mode: bounded
// runs with captured output (optionally on a pseudo-terminal), and
// long-running helpers (the emulated web server, openssl s_server) that are
// always stopped.
#ifndef E2E_PROCESS_H
#define E2E_PROCESS_H

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string out; // standard output (on a pseudo-terminal: everything the terminal showed)
    std::string err;
    double seconds = 0;
    bool timedOut = false;
};

// One step of a conversation on a pseudo-terminal: once `waitFor` has shown
// up on the terminal (and, with `echoOff`, the terminal no longer echoes),
// `send` is written.
struct TerminalStep {
    std::string waitFor;
    std::string send;
    bool echoOff = false;
};

struct RunOptions {
    int timeoutMs = 90000;
    std::string input;               // standard input (a pipe) when no terminal is used
    bool terminal = false;           // standard input and output on a pseudo-terminal
    std::vector<TerminalStep> steps; // the conversation on that terminal
};

// Runs a program with exactly the given environment (plus the sanitizer
// options of the test's own), killing it after the time-out.
RunResult RunChild(const std::vector<std::string> &command, const std::vector<std::string> &env,
                   const RunOptions &options = {});

// A program that runs in the background until Stop (or destruction).  Its
// standard output and error go to a file.
class Background {
public:
    Background() = default;
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;
    ~Background();

    bool Start(const std::vector<std::string> &command, const std::vector<std::string> &env,
               const std::string &logFile);
    // SIGTERM, a bounded wait, then SIGKILL.  Returns the exit status.
    int Stop();
    bool Running() const;
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Polls `ready` every 20 ms until it returns true or the time is over.
bool WaitFor(const std::function<bool()> &ready, int timeoutMs);

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);

} // namespace e2e

#endif
