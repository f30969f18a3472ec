/*
 * Runs a program of the build with a bounded wait, for the whole-process
 * tests: only the given environment (plus the sanitizer options) is passed.
 */
#ifndef RUN_PROGRAM_H
#define RUN_PROGRAM_H

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace run_program {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline RunResult Run(const std::vector<std::string> &command, std::vector<std::string> env, int timeoutMs = 60000) {
    RunResult r;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return r;
    }
    if (pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return r;
    }
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char *v = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + v);
        }
    }
    std::vector<char *> argv, envp;
    for (const auto &s : command) {
        argv.push_back(const_cast<char *>(s.c_str()));
    }
    argv.push_back(nullptr);
    for (const auto &s : env) {
        envp.push_back(const_cast<char *>(s.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, 0);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    int waitedMs = 0;
    while (open > 0 && waitedMs < timeoutMs) {
        int n = poll(fds, 2, 100);
        if (n == 0) {
            waitedMs += 100;
            continue;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buf[4096];
                ssize_t got = read(fds[i].fd, buf, sizeof(buf));
                if (got <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(got));
                }
            }
        }
    }
    if (open > 0) {
        ADD_FAILURE() << "program did not finish in time: " << command[0];
        kill(pid, SIGKILL);
        for (auto &f : fds) {
            if (f.fd >= 0) {
                close(f.fd);
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

} // namespace run_program

#endif
