// Helpers of the support library's tests: the names in a folder, and child processes, one that runs a body
// and one that runs it as another user (the super-user switches; the caller checks that it is one).
#ifndef QZSUPT_TESTS_TESTKIT_H
#define QZSUPT_TESTS_TESTKIT_H

#include <algorithm>
#include <dirent.h>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qeltest/process.h"

namespace qzsupttest {

const uid_t kOtherUser = 54321;

// The names in a folder ("." and ".." left out), sorted; none when it cannot be read.
inline std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    DIR *d = opendir(folder.c_str());
    if (d == nullptr)
        return names;
    while (dirent *e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process and returns its exit status.
template <class F> int inChild(F body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int st = 0;
    waitpid(pid, &st, 0);
    return qeltest::StatusToExit(st);
}

inline bool becomeOtherUser() {
    return setgroups(0, nullptr) == 0 && setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0;
}

// Runs `body` in a child process of another user and returns its exit status (100: could not switch).
template <class F> int asOtherUser(F body) {
    return inChild([&body] { return becomeOtherUser() ? body() : 100; });
}

// A child process of another user that runs a body, reports its result and then keeps what it opened until
// the object goes.
class OtherUserHolding {
public:
    OtherUserHolding() = default;
    OtherUserHolding(const OtherUserHolding &) = delete;
    OtherUserHolding &operator=(const OtherUserHolding &) = delete;
    template <class F> int Start(F body) {
        int result[2], release[2];
        if (pipe(result) != 0 || pipe(release) != 0)
            return -1;
        pid_ = fork();
        if (pid_ == 0) {
            close(result[0]);
            close(release[1]);
            char r = static_cast<char>(becomeOtherUser() ? body() : 100);
            if (write(result[1], &r, 1) != 1)
                _exit(1);
            char x;
            while (read(release[0], &x, 1) > 0) {
            }
            _exit(0);
        }
        close(result[1]);
        close(release[0]);
        release_ = release[1];
        char r = -1;
        bool got = read(result[0], &r, 1) == 1;
        close(result[0]);
        return got ? r : -1;
    }
    ~OtherUserHolding() {
        if (pid_ > 0) {
            close(release_);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

} // namespace qzsupttest

#endif
