#include "cfl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cfl_standin {

long fixture(const char *fixtureEnv, const char *key, long fallback) {
    const char *path = std::getenv(fixtureEnv);
    if (path == nullptr)
        return fallback;
    FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return fallback;
    char line[256];
    long v = fallback;
    size_t kl = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, key, kl) == 0 && line[kl] == '=') {
            v = std::strtol(line + kl + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return v;
}

void record(const char *logEnv, const std::string &text) {
    const char *path = std::getenv(logEnv);
    if (path == nullptr)
        return;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0)
        return;
    std::string line = text + "\n";
    ssize_t n = ::write(fd, line.data(), line.size());
    (void)n;
    ::close(fd);
}

} // namespace cfl_standin
