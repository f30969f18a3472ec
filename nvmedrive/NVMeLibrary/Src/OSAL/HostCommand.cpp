#include "HostCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace nvmeosal {

namespace {

constexpr size_t kMaxOutput = 4u << 20;

ProgramRunner g_runner = nullptr;
Sleeper g_sleeper = nullptr;

bool IsExecFailure(int err) {
    return err == ENOENT || err == EACCES || err == ENOEXEC || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG ||
           err == EPERM;
}

} // namespace

int RunProgram(const std::vector<std::string> &argv, std::string &out) {
    out.clear();
    if (argv.empty())
        return kRunOk;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return kRunNoProcess;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        close(fds[0]);
        close(fds[1]);
        return kRunNoProcess;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        return IsExecFailure(err) ? kRunOk : kRunNoProcess;
    }
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (out.size() < kMaxOutput)
            out.append(buf, size_t(n) < kMaxOutput - out.size() ? size_t(n) : kMaxOutput - out.size());
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        out.clear();
    return kRunOk;
}

void SetProgramRunner(ProgramRunner runner) {
    g_runner = runner;
}

int RunListingProgram(const std::vector<std::string> &argv, std::string &out) {
    return g_runner ? g_runner(argv, out) : RunProgram(argv, out);
}

void SetSleeper(Sleeper sleeper) {
    g_sleeper = sleeper;
}

void Sleep(unsigned seconds) {
    if (g_sleeper)
        g_sleeper(seconds);
    else
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

std::string PciConfigDir() {
    const char *d = std::getenv("NVMEDRIVE_PCICONFIG_DIR");
    return d && *d ? d : "/opt/zorv/pciconfig";
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string FirstField(const std::string &line) {
    size_t b = 0;
    while (b < line.size() && IsBlank(line[b]))
        b++;
    size_t e = b;
    while (e < line.size() && !IsBlank(line[e]))
        e++;
    return line.substr(b, e - b);
}

std::string LastField(const std::string &line) {
    size_t e = line.size();
    while (e > 0 && IsBlank(line[e - 1]))
        e--;
    size_t b = e;
    while (b > 0 && !IsBlank(line[b - 1]))
        b--;
    return line.substr(b, e - b);
}

} // namespace nvmeosal
