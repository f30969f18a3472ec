/*
 * Runs programs for tests and captures what they print, with a limit on the waiting. RunProgram
 * starts a child, feeds it through pipes or a pseudo-terminal and collects both output streams
 * until they end; Background starts one that writes to a log file and is later stopped, signalled
 * or waited for. Both build the argument arrays before the fork, tie the child to its parent's
 * life and use 127 as the status of a child that cannot start. Reap turns the end of a child into
 * one number, and WaitFor is the polling loop for conditions such as log output.
 */
#include "qeltest/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace qeltest {

namespace {

using Clock = std::chrono::steady_clock;

// In a child: it gets `sig` when the test process ends, however it ends, so
// that no server or client outlives a killed test.
void DieWithParent(pid_t parent, int sig) {
    prctl(PR_SET_PDEATHSIG, sig);
    // A parent that died before prctl took effect sends no signal; the child then already has
    // another parent, which this shows.
    if (getppid() != parent) {
        _exit(127);
    }
}

// waitpid with a bound; kills the child when it is not done in time.
int Reap(pid_t pid, int timeoutMs, bool *killed) {
    int status = 0;
    // With timeoutMs 100 the child is looked at eleven times, at 0, 10 and so on up to 100, and
    // then killed, which gives 128 + 9 = 137.
    for (int waited = 0;; waited += 10) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            return StatusToExit(status);
        }
        if (got < 0 && errno != EINTR) {
            return -1;
        }
        if (waited >= timeoutMs) {
            kill(pid, SIGKILL);
            if (killed) {
                *killed = true;
            }
            waitpid(pid, &status, 0);
            return StatusToExit(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void WriteAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

} // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::string> &overrides) {
    auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string &o : overrides) {
            replaced = replaced || nameOf(o) == nameOf(entry);
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

void UnderFasterClock(int times, std::vector<std::string> *command, std::vector<std::string> *env) {
    command->insert(command->begin(), {"/usr/bin/faketime", "-f", "+0 x" + std::to_string(times)});
    // faketime preloads a library, which the address sanitizer's check of the link order would
    // reject. The options already set for the test process are kept in front.
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    env->push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") +
                   ":verify_asan_link_order=0");
}

RunResult RunProgram(const std::vector<std::string> &command, const std::vector<std::string> &env,
                     const RunOptions &options) {
    RunResult r;
    const auto start = Clock::now();
    std::vector<std::string> envAll = WithSanitizerOptions(env);
    // The arrays point into command and envAll, so both have to live unchanged until execve.
    std::vector<char *> argv = Pointers(command), envp = Pointers(envAll);

    int errPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, inPipe[2] = {-1, -1};
    if (pipe(errPipe) != 0 || (!options.terminal && (pipe(outPipe) != 0 || pipe(inPipe) != 0))) {
        r.err = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    if (!options.terminal && options.stdoutClosed) {
        close(outPipe[0]); // nobody reads: the child's writes fail with EPIPE
        outPipe[0] = -1;
    }
    int master = -1;
    const pid_t self = getpid();
    pid_t pid;
    if (options.terminal) {
        // forkpty puts the terminal on the child's descriptors 0, 1 and 2. The dup2 of errPipe
        // below takes 2 away again, so errors stay apart from the terminal's output.
        pid = forkpty(&master, nullptr, nullptr, nullptr);
    } else {
        pid = fork();
    }
    if (pid < 0) {
        r.err = std::string("fork: ") + std::strerror(errno);
        return r;
    }
    if (pid == 0) {
        DieWithParent(self, SIGKILL);
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) {
            _exit(127);
        }
        if (!options.terminal) {
            dup2(inPipe[0], 0);
            dup2(outPipe[1], 1);
        }
        dup2(errPipe[1], 2);
        // The child must not keep the write end of its own input, or it would never see the end of
        // that input.
        for (int fd : {errPipe[0], errPipe[1], outPipe[0], outPipe[1], inPipe[0], inPipe[1]}) {
            if (fd > 2) {
                close(fd);
            }
        }
        // execve does not search PATH, so command has to begin with the program's path.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    r.pid = pid;
    // The parent gives up its write ends, since a read reports the end only once no writer is
    // left.
    close(errPipe[1]);
    int outFd = master;
    if (!options.terminal) {
        close(outPipe[1]);
        close(inPipe[0]);
        WriteAll(inPipe[1], options.input);
        close(inPipe[1]);
        outFd = outPipe[0];
    }

    // poll skips a negative descriptor, so a closed standard output is left out here and in the
    // count of open streams.
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = outFd >= 0 ? 2 : 1;
    size_t step = 0;
    // The loop runs until both streams end, not until the child does; a descendant that holds a
    // stream open keeps it going up to the time limit.
    while (open > 0) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (elapsed > options.timeoutMs) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (options.terminal && step < options.steps.size()) {
            const TerminalStep &s = options.steps[step];
            int seen = 0;
            // The whole output so far is counted anew. With waitFor "more? " and occurrence 2, one
            // prompt gives seen 1 and the step waits; the second prompt gives 2 and the text is
            // sent.
            for (size_t at = r.out.find(s.waitFor); at != std::string::npos && seen < s.occurrence;
                 at = r.out.find(s.waitFor, at + 1)) {
                ++seen;
            }
            bool ready = seen >= s.occurrence;
            // A program may print its prompt before it turns echo off, and text sent in between
            // would show up in the output.
            if (ready && s.echoOff) {
                struct termios t {};
                ready = tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) == 0;
            }
            if (ready) {
                WriteAll(master, s.send);
                ++step;
                continue;
            }
        }
        // A change of the echo setting does not wake poll, so a terminal is looked at more often.
        int n = poll(fds, 2, options.terminal ? 5 : 100);
        if (n <= 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buf[8192];
                ssize_t got = read(fds[i].fd, buf, sizeof(buf));
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got <= 0) {
                    // A pseudo-terminal master reads EIO once the child is gone.
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(got));
                }
            }
        }
    }
    bool killed = false;
    // Both streams may end while the child still runs, so it gets up to ten more seconds here;
    // being killed then also counts as timed out.
    r.exitCode = Reap(pid, 10000, &killed);
    r.timedOut = r.timedOut || killed;
    if (outFd >= 0) {
        close(outFd);
    }
    close(errPipe[0]);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
}

Background::~Background() {
    Stop();
}

// True means only that the fork worked; a program that cannot be executed shows later as status
// 127. pid_ is overwritten, so an earlier child has to be stopped or waited for before.
bool Background::Start(const std::vector<std::string> &command, const std::vector<std::string> &env,
                       const std::string &logFile, const std::string &workDir) {
    std::vector<std::string> envAll = WithSanitizerOptions(env);
    std::vector<char *> argv = Pointers(command), envp = Pointers(envAll);
    const pid_t self = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        DieWithParent(self, SIGTERM);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) {
            _exit(127);
        }
        // Opened after chdir, so a relative name would be taken from workDir. An existing log is
        // added to, not emptied, and both streams share it in the order of writing.
        int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, 0);
        }
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
    status_ = -1;
    logFile_ = logFile;
    return true;
}

int Background::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        status_ = Reap(pid_, 5000, nullptr);
        // Forgetting the pid makes another call return the stored status and keeps a later signal
        // from reaching a process that got the same number.
        pid_ = -1;
    }
    return status_;
}

int Background::Wait(int timeoutMs) {
    if (pid_ > 0) {
        status_ = Reap(pid_, timeoutMs, nullptr);
        pid_ = -1;
    }
    return status_;
}

bool Background::Running() const {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
}

bool Background::WaitForOutput(const std::string &text, int timeoutMs, int occurrence) const {
    // The log is read on from where the last look ended (keeping a text's length less one byte,
    // so a text cut by the end is found whole the next time): a program that writes fast is
    // never read from the start again.
    std::streamoff offset = 0;
    std::string carry;
    int seen = 0;
    return WaitFor(
        [&] {
            std::ifstream in(logFile_, std::ios::binary);
            if (!in) {
                return false;
            }
            in.seekg(offset);
            std::string chunk = carry;
            char buffer[1 << 16];
            while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
                offset += in.gcount();
                chunk.append(buffer, static_cast<size_t>(in.gcount()));
                for (size_t at = chunk.find(text); at != std::string::npos; at = chunk.find(text, at + 1)) {
                    if (++seen >= occurrence) {
                        return true;
                    }
                }
                // For "ready\n" five bytes are kept: enough to complete a split line, too few to
                // hold a whole match, so nothing is counted twice.
                const size_t keep = text.empty() ? 0 : std::min(chunk.size(), text.size() - 1);
                chunk.erase(0, chunk.size() - keep);
                if (in.eof()) {
                    break;
                }
            }
            carry = chunk;
            return false;
        },
        timeoutMs);
}

bool Background::Signal(int sig) const {
    // kill with a pid of -1 would signal every process it may reach, hence the check.
    return pid_ > 0 && kill(pid_, sig) == 0;
}

RunResult RunAsAnotherUser(const std::string &folder, const std::string &script, int timeoutMs) {
    RunOptions options;
    options.workDir = folder;
    options.timeoutMs = timeoutMs;
    // RunProgram enters folder before setpriv changes the ids, so that step still has the caller's
    // rights. Changing ids needs privileges; without them setpriv's own failure is the result.
    return RunProgram({"/usr/bin/setpriv", "--reuid=54321", "--regid=54321", "--clear-groups", "/bin/sh", "-c", script},
                      {"PATH=/usr/bin:/bin"}, options);
}

// Copies a program and its libraries to where another user can run them. For /b/bin/x the
// libraries come from /b/lib, and the copy keeps that layout. path_ is set at the very end, so the
// early returns leave it unset.
ProgramCopy::ProgramCopy(const std::string &program) : dir_("program", TempDir::Base::Tmp) {
    namespace fs = std::filesystem;
    if (!dir_.Valid()) {
        return;
    }
    std::error_code ec;
    const fs::path from(program);
    const fs::path libraries = from.parent_path().parent_path() / "lib";
    const fs::path bin = fs::path(dir_.Path()) / "bin";
    const fs::path lib = fs::path(dir_.Path()) / "lib";
    fs::create_directories(bin, ec);
    fs::create_directories(lib, ec);
    if (ec) {
        return;
    }
    // The libraries as they lie: files and the version links between them.
    for (const fs::directory_entry &entry : fs::directory_iterator(libraries, ec)) {
        const fs::path to = lib / entry.path().filename();
        if (entry.is_symlink(ec)) {
            fs::copy_symlink(entry.path(), to, ec);
        } else if (entry.is_regular_file(ec)) {
            fs::copy_file(entry.path(), to, ec);
        }
        if (ec) {
            return;
        }
    }
    const fs::path copy = bin / from.filename();
    fs::copy_file(from, copy, ec);
    if (ec) {
        return;
    }
    // mkdtemp makes the folder 0700, which keeps other users out; these bits add up to 0755.
    constexpr fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path &folder : {fs::path(dir_.Path()), bin, lib}) {
        fs::permissions(folder, open, ec);
        if (ec) {
            return;
        }
    }
    path_ = copy.string();
}

bool WaitFor(const std::function<bool()> &ready, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A last look catches what came true during the final sleep, and gives a timeout of 0 one try.
    return ready();
}

std::vector<char *> Pointers(const std::vector<std::string> &words) {
    std::vector<char *> p;
    for (const auto &w : words) {
        // The pointers borrow from words, which has to outlive them; execve wants char * though it
        // does not write through it.
        p.push_back(const_cast<char *>(w.c_str()));
    }
    p.push_back(nullptr);
    return p;
}

std::vector<std::string> WithSanitizerOptions(std::vector<std::string> env) {
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const std::string prefix = std::string(name) + "=";
        bool given = false; // the caller's own setting of it stays the only one
        for (const std::string &e : env) {
            given = given || e.rfind(prefix, 0) == 0;
        }
        if (const char *v = std::getenv(name); v != nullptr && !given) {
            env.push_back(prefix + v);
        }
    }
    return env;
}

int StatusToExit(int status) {
    // Exit 3 gives 3, and death by SIGTERM, number 15, gives 143, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string CaptureOutput(const std::function<void()> &body, bool terminal) {
    // Text buffered before the call belongs to the old output and must not slip into the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    int master = -1;
    int target = -1;
    FILE *file = nullptr;
    if (terminal) {
        struct termios raw {};
        // Raw mode turns output processing off, so "\n" does not arrive as "\r\n".
        cfmakeraw(&raw);
        if (openpty(&master, &target, nullptr, &raw, nullptr) != 0) {
            return "(no pseudo-terminal)";
        }
    } else {
        file = std::tmpfile();
        if (file == nullptr) {
            return "(no file)";
        }
        target = fileno(file);
    }
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    dup2(target, 1);
    dup2(target, 2);
    // Nothing reads the terminal until body returns, so what it prints there has to fit into the
    // terminal's buffer.
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    std::string out;
    char buffer[4096];
    if (terminal) {
        // What the terminal holds, until it stays quiet for a moment.
        struct pollfd entry = {master, POLLIN, 0};
        ssize_t got;
        while (poll(&entry, 1, 100) > 0 && (got = read(master, buffer, sizeof(buffer))) > 0) {
            out.append(buffer, static_cast<size_t>(got));
        }
        close(target);
        close(master);
        return out;
    }
    std::rewind(file);
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        out.append(buffer, n);
    }
    std::fclose(file);
    return out;
}

} // namespace qeltest
