/*
 * Runs a program of the build with a bounded wait, for the whole-process
 * tests: only the given environment (plus the sanitizer options) is passed.
 * Shared by the provider service and the toskel process tests.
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

#include "child_args.h"

namespace run_program {

struct RunResult {
    int exitCode = -1;
    pid_t pid = -1; // the child's process ID, once started
    std::string out;
    std::string err;
};

// Waits for the child and gives its exit code, 128 + the signal when killed.
inline int WaitExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `command` (its first word a path) with exactly `env` plus the sanitizer
// options, standard input from /dev/null, and collects both outputs; a program
// still running after `timeoutMs` is a test failure and is killed.
inline RunResult Run(const std::vector<std::string> &command, const std::vector<std::string> &env,
                     int timeoutMs = 60000) {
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
    const std::vector<std::string> envAll = WithSanitizerOptions(env);
    std::vector<char *> argv = Pointers(command), envp = Pointers(envAll);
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
    r.pid = pid;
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
    r.exitCode = WaitExit(pid);
    return r;
}

} // namespace run_program

#endif
