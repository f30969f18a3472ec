// The lock waits of the support library's files.
#include "qzsupt_filelock.h"
#include "qzsupt_clock.h"

#include <cerrno>
#include <sys/file.h>

namespace {

const long long kLockWaitMs = 10000;
const s32 kLongestPauseMs = 10;

long long msSince(const struct timespec &start) {
    struct timespec now = qzsuptMonotonicNow();
    return static_cast<long long>(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

} // namespace

bool qzsuptLockFile(int fd, int operation) {
    const struct timespec start = qzsuptMonotonicNow();
    s32 pause = 1;
    while (true) {
        if (flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || msSince(start) >= kLockWaitMs)
            return false;
        qzsuptSleepMs(pause);
        if (pause < kLongestPauseMs)
            pause *= 2;
    }
}
