// Trace log: process-wide switches and the printf-style entry point.
#include "tracelog.h"

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

int32_t g_levelMask = 0;
int32_t g_componentMask = -1;
int32_t g_targetBits = TRACE_TARGET_STDOUT;
int32_t g_timestamps = 1;
char g_logFile[256] = TRACE_DEFAULT_LOG_FILE;
// Set once a trace write to standard output failed (a closed pipe, a full
// disk): tracing to that stream ends there, also in signal handlers.
volatile sig_atomic_t g_stdoutFailed = 0;

bool Enabled(uint32_t level) {
    return g_levelMask != 0 && g_componentMask != 0 && g_targetBits != 0 &&
           (static_cast<uint32_t>(g_levelMask) & level) != 0;
}

void WriteAll(int fd, const char *text, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n <= 0) {
            return;
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
}

struct FreeDeleter {
    void operator()(char *p) const { free(p); }
};

} // namespace

extern "C" int32_t TraceLogSetLevel(int32_t mask) {
    return g_levelMask = mask;
}
extern "C" int32_t TraceLogSetComponent(int32_t mask) {
    return g_componentMask = mask;
}
extern "C" int32_t TraceLogSetTarget(int32_t bits) {
    return g_targetBits = bits;
}
extern "C" int32_t TraceLogEnableTimestamps(int32_t flag) {
    return g_timestamps = flag;
}

extern "C" int TraceLogSetLogFile(const char *path) {
    if (path == nullptr || strlen(path) > TRACE_LOG_FILE_MAX) {
        return 0;
    }
    strcpy(g_logFile, path);
    return 1;
}

extern "C" int TraceLogMessage(uint32_t level, const char *format, ...) {
    if (!Enabled(level) || format == nullptr) {
        return 0;
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char *>(calloc(TRACE_BUFFER_SIZE, 1)));
    if (!buffer) {
        return 0;
    }
    char *text = buffer.get();
    size_t used = 0;
    if (g_timestamps) {
        int n = snprintf(text, TRACE_BUFFER_SIZE, "%08u ", GetTickCount());
        used = n > 0 ? static_cast<size_t>(n) : 0;
    }
    va_list args;
    va_start(args, format);
    vsnprintf(text + used, TRACE_BUFFER_SIZE - used, format, args);
    va_end(args);
    size_t length = strlen(text);

    if ((g_targetBits & TRACE_TARGET_STDOUT) && !g_stdoutFailed) {
        if (fwrite(text, 1, length, stdout) != length || fflush(stdout) != 0) {
            g_stdoutFailed = 1;
        }
    }
    if ((g_targetBits & TRACE_TARGET_FILE) && g_logFile[0] != '\0') {
        // Never follow a link planted at the trace path; keep the file private.
        int fd = open(g_logFile, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            WriteAll(fd, text, length);
            close(fd);
        }
    }
    return 1;
}

extern "C" int TraceLogWriteStdout(const char *text, size_t length) {
    if (g_stdoutFailed || text == nullptr) {
        return 0;
    }
    const int savedErrno = errno;
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, text, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            g_stdoutFailed = 1;
            break;
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
    errno = savedErrno;
    return g_stdoutFailed ? 0 : 1;
}

extern "C" int TraceHexDump(uint32_t level, const char *title, const void *data, int32_t length) {
    if (!Enabled(level) || data == nullptr || length <= 0 || g_stdoutFailed) {
        return 0;
    }
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    uintptr_t address = reinterpret_cast<uintptr_t>(data);
    if (title != nullptr) {
        fputs(title, stdout);
    }
    printf("             Starting Address: 0x%08" PRIXPTR "   Length: %d(0x%02X)\n", address, length,
           static_cast<unsigned>(length));

    // The line after the address: hex fields from column 2, characters from column 48.
    static const char kTemplate[] = "  __ __ __ __ __ __ __ __-__ __ __ __ __ __ __ __|        -        |";
    for (int32_t offset = 0; offset < length; offset += 16) {
        char tail[sizeof(kTemplate)];
        memcpy(tail, kTemplate, sizeof(kTemplate));
        int32_t count = length - offset < 16 ? length - offset : 16;
        for (int32_t i = 0; i < count; ++i) {
            static const char kHex[] = "0123456789ABCDEF";
            uint8_t b = bytes[offset + i];
            tail[2 + 3 * i] = kHex[b >> 4];
            tail[3 + 3 * i] = kHex[b & 0x0F];
            tail[(i < 8 ? 50 : 51) + i] = (b >= 32 && b <= 126) ? static_cast<char>(b) : '.';
        }
        printf("   %08" PRIXPTR "%s\n", address + static_cast<uintptr_t>(offset), tail);
    }
    printf("\n");
    if (fflush(stdout) != 0 || ferror(stdout)) {
        g_stdoutFailed = 1;
    }
    return 1;
}
