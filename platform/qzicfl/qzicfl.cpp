// Stand-in of the instrumentation-configuration library: answers from a fixture file and records each call.
#include "qzicfl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <string>
#include <unistd.h>

namespace {

long fixture(const char *key, long fallback) {
    const char *path = std::getenv(QZICFL_FIXTURE_ENV);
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

void record(const std::string &text) {
    const char *path = std::getenv(QZICFL_LOG_ENV);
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

std::string digest(const char *text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text, std::strlen(text), md, &len, EVP_sha256(), nullptr) != 1)
        return "?";
    std::string hex;
    char b[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(b, sizeof b, "%02x", md[i]);
        hex += b;
    }
    return hex;
}

} // namespace

extern "C" {

int32_t ICFLSetMasterPswd(const char *newPassword, const char *oldPassword) {
    std::string line = "ICFLSetMasterPswd new.sha256=";
    line += newPassword ? digest(newPassword) : "none";
    line += " old.sha256=";
    line += oldPassword ? digest(oldPassword) : "none";
    record(line);
    return static_cast<int32_t>(fixture("setmasterpswd.status", 0));
}

int32_t ICFLClearFaultThresholds(const char *iniFileName) {
    record(std::string("ICFLClearFaultThresholds ini=") + (iniFileName ? iniFileName : "none"));
    return static_cast<int32_t>(fixture("clearfaultthresholds.status", 0));
}

} // extern "C"
