// Host services of the stand-in: the operating-system shutdown is only recorded, never carried out.
#include "qzsupt.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Appends one line to the call log named by QZSUPT_CALL_LOG (nothing when unset).
void logCall(const std::string &line) {
    const char *path = std::getenv(SM_CALL_LOG_ENV);
    if (path == nullptr || *path == '\0')
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    std::string text = line + "\n";
    ssize_t n = write(fd, text.data(), text.size());
    (void)n;
    close(fd);
}

} // namespace

extern "C" {

s32 SMOSShutdown(booln force, booln restart) {
    logCall("SMOSShutdown force=" + std::to_string(force ? 1 : 0) + " restart=" + std::to_string(restart ? 1 : 0));
    const char *answer = std::getenv(SM_SHUTDOWN_ANSWER_ENV);
    if (answer != nullptr && *answer != '\0')
        return static_cast<s32>(std::strtol(answer, nullptr, 10));
    return 1;
}

} // extern "C"
