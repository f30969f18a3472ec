// Host side of the legacy transport library on Linux: OS start-up, host facts
// and the local-file functions.
#include "tirn_os.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <sys/utsname.h>

#include "libqel.h"
#include "libqel_transport.h"

namespace {

// Longest host fact text, without its NUL.
const size_t kFactMax = 254;

extern "C" void libqel_sig_handler(int signal) {
    std::signal(signal, libqel_sig_handler);
}

} // namespace

int32_t libqelOsInit(void) {
    std::signal(SIGPIPE, libqel_sig_handler);
    return 0;
}

int32_t libqelOsUninit(void) {
    return 0;
}

int32_t tirnGetOsTime(uint32_t *utcSeconds, int32_t *offsetSeconds) {
    if (utcSeconds == nullptr || offsetSeconds == nullptr) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    if (now.tv_sec == 0) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    // The zone's standard offset east of UTC, without daylight saving.
    tzset();
    *utcSeconds = static_cast<uint32_t>(now.tv_sec);
    *offsetSeconds = static_cast<int32_t>(-timezone);
    return 0;
}

int32_t tirnGetOsHostname(char *hostName) {
    struct utsname names = {};
    if (hostName == nullptr || uname(&names) != 0) {
        return -1;
    }
    size_t length = strnlen(names.nodename, kFactMax);
    std::memcpy(hostName, names.nodename, length);
    hostName[length] = '\0';
    return 0;
}

int32_t tirnOsNameFromFiles(const char *const *paths, char *osName) {
    if (osName == nullptr || paths == nullptr) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    FILE *file = nullptr;
    for (const char *const *path = paths; *path != nullptr && file == nullptr; ++path) {
        file = std::fopen(*path, "r");
    }
    if (file == nullptr) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    char line[kFactMax + 1] = {};
    size_t used = 0;
    bool tooLong = false;
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
        if (used == kFactMax) {
            tooLong = true;
            break;
        }
        line[used++] = static_cast<char>(c);
    }
    std::fclose(file);
    if (tooLong) {
        used = 0;
    }
    std::memcpy(osName, line, used);
    osName[used] = '\0';
    return 0;
}

int32_t tirnGetOsName(char *osName) {
    static const char *const kReleaseFiles[] = {"/etc/redhat-release", "/etc/SuSE-release", nullptr};
    return tirnOsNameFromFiles(kReleaseFiles, osName);
}

int32_t tirnOsIs64Bit(const char *machine) {
    return (machine != nullptr && std::strcmp(machine, "x86_64") == 0) ? 1 : 0;
}

int32_t tirnGetOsType(int32_t *osType) {
    if (osType == nullptr) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    struct utsname names = {};
    *osType = 2 + tirnOsIs64Bit(uname(&names) == 0 ? names.machine : "");
    return 0;
}

FILE *tirnOsOpenFile(const char *path, const char *mode) {
    return (path != nullptr && mode != nullptr) ? std::fopen(path, mode) : nullptr;
}

size_t tirnOsReadFile(FILE *stream, void *buffer, size_t length) {
    return (stream != nullptr && buffer != nullptr) ? std::fread(buffer, 1, length, stream) : 0;
}

size_t tirnOsWriteFile(FILE *stream, const void *data, size_t length) {
    return (stream != nullptr && data != nullptr) ? std::fwrite(data, 1, length, stream) : 0;
}

int tirnOsCloseFile(FILE *stream) {
    return stream != nullptr ? std::fclose(stream) : EOF;
}

uint32_t tirnOsPortSetting(const char *variable, uint32_t defaultPort) {
    const char *text = variable != nullptr ? std::getenv(variable) : nullptr;
    if (text == nullptr || *text == '\0') {
        return defaultPort;
    }
    char *end = nullptr;
    long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value >= 1 && value <= 65535) ? static_cast<uint32_t>(value) : defaultPort;
}
