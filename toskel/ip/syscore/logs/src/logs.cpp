// Controller-log and trace-log records: the lines of the controller-access
// layer's log caches parsed into timestamp, source, severity and message.
#include <cstdlib>
#include <cstring>

#include "qelipmi.h"
#include "qellog.h"
#include "syscore_accessor.h"
#include "syscore_logs.h"

namespace {

constexpr char kRepeatPrefix[] = "last message repeated";
constexpr size_t kRepeatPrefixLen = sizeof(kRepeatPrefix) - 1;
constexpr char kBootPrefix[] = "System Boot ";
constexpr size_t kTimeOfDayPos = 7; // "Mon dd hh:mm:ss": the time of day starts here
constexpr size_t kTimeOfDayLen = 8;
constexpr long kLastBootYear = 1987; // years up to this one mean the clock was not set

#define LOG_DEBUG(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define LOG_ERROR(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt, __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

bool ValidType(LogType type) {
    return type == LOG_TYPE_TRACELOG || type == LOG_TYPE_QELLOG;
}

const char *TypeName(LogType type) {
    return type == LOG_TYPE_QELLOG ? "QELLOG" : "TRACELOG";
}

// Copies n characters into a field of `size` bytes with a terminator; a text
// that does not fit is cut (and the cut traced).
void CopyField(char *field, size_t size, const char *text, size_t n) {
    if (n >= size) {
        TRACE_ASSERT(__FILE_NAME__);
        n = size - 1;
    }
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// Length of a text without one final line feed.
size_t WithoutFinalLf(const char *text, size_t n) {
    return (n > 0 && text[n - 1] == '\n') ? n - 1 : n;
}

// The controller writes "yyyy " at the head of each controller-log message.
bool StartsWithYear(const char *text, size_t n) {
    if (n < 5 || text[4] != ' ') {
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

SyscoreStatus CountOf(LogType type, uint16_t *count) {
    const QelIpmiStatus status = type == LOG_TYPE_QELLOG
                                     ? QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQellogRecordCount, count)
                                     : QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelTracelogRecordCount, count);
    return status == QELIPMI_SUCCESS ? SYSCORE_SUCCESS : SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
}

SyscoreStatus LineOf(LogType type, uint16_t number, char *line1024) {
    const QelIpmiStatus status =
        type == LOG_TYPE_QELLOG ? QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQellogRecord, number, line1024)
                                : QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelTracelogRecord, number, line1024);
    return status == QELIPMI_SUCCESS ? SYSCORE_SUCCESS : SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
}

} // namespace

void LogParseLine(LogType type, const char *line, LogTextRecord *record) {
    std::memset(record, 0, sizeof(*record));
    CopyField(record->severity, sizeof(record->severity), "255", 3);
    if (line == nullptr) {
        return;
    }
    const size_t length = strnlen(line, QEL_LOG_RECORD_SIZE - 1);

    // Walk the word gaps (runs of blanks, each counted once at its last blank).
    unsigned gaps = 0;
    size_t sourceStart = 0;
    size_t gapStart = 0;
    for (size_t i = 0; i < length; ++i) {
        if (line[i] != ' ') {
            continue;
        }
        if (i == 0 || line[i - 1] != ' ') {
            gapStart = i;
        }
        if (i + 1 < length && line[i + 1] == ' ') {
            continue;
        }
        ++gaps;
        if (gaps == 3) {
            // Date and time words, without the gap; the host word follows.
            CopyField(record->timestamp, sizeof(record->timestamp), line, gapStart);
        } else if (gaps == 4) {
            sourceStart = i + 1;
            break;
        }
    }
    if (gaps < 4) {
        return;
    }

    const char *rest = line + sourceStart;
    const size_t restLen = length - sourceStart;
    if (restLen >= kRepeatPrefixLen && std::memcmp(rest, kRepeatPrefix, kRepeatPrefixLen) == 0) {
        CopyField(record->source, sizeof(record->source), "logger", 6);
        if (restLen < sizeof(record->message)) {
            CopyField(record->message, sizeof(record->message), rest, WithoutFinalLf(rest, restLen));
        }
        return;
    }

    const void *colonAt = std::memchr(rest, ':', restLen);
    if (colonAt == nullptr) {
        return;
    }
    const size_t colon = static_cast<size_t>(static_cast<const char *>(colonAt) - rest);
    CopyField(record->source, sizeof(record->source), rest, colon);

    // The message starts after the colon and its blank.
    size_t msgStart = colon + 2;
    if (msgStart > restLen) {
        msgStart = restLen;
    }
    const char *message = rest + msgStart;
    size_t messageLen = restLen - msgStart;
    if (type == LOG_TYPE_QELLOG && StartsWithYear(message, messageLen)) {
        if (std::strtol(message, nullptr, 10) <= kLastBootYear) {
            // Written before the clock was set: keep only the time of day.
            char boot[LOG_TIMESTAMP_SIZE];
            const size_t prefix = sizeof(kBootPrefix) - 1;
            std::memcpy(boot, kBootPrefix, prefix);
            const size_t tsLen = std::strlen(record->timestamp);
            size_t n = 0;
            if (tsLen > kTimeOfDayPos) {
                n = tsLen - kTimeOfDayPos < kTimeOfDayLen ? tsLen - kTimeOfDayPos : kTimeOfDayLen;
                std::memcpy(boot + prefix, record->timestamp + kTimeOfDayPos, n);
            }
            CopyField(record->timestamp, sizeof(record->timestamp), boot, prefix + n);
        }
        message += 5;
        messageLen -= 5;
    }
    CopyField(record->message, sizeof(record->message), message, WithoutFinalLf(message, messageLen));
}

SyscoreStatus LogGetNumRecords(LogType type, uint16_t *count) {
    if (count == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidType(type)) {
        LOG_ERROR("Invalid LogType: %u\n", static_cast<unsigned>(type));
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    LOG_DEBUG("LogType = %s [%d]\n", TypeName(type), static_cast<int>(type));
    uint16_t n = 0;
    const SyscoreStatus status = CountOf(type, &n);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    *count = n;
    return SYSCORE_SUCCESS;
}

SyscoreStatus LogGetRecords(LogType type, uint16_t first, uint16_t *count, LogTextRecord *records) {
    if (count == nullptr || records == nullptr || *count == 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidType(type)) {
        LOG_ERROR("Invalid LogType: %u\n", static_cast<unsigned>(type));
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    LOG_DEBUG("LogType = %s [%d]\n", TypeName(type), static_cast<int>(type));
    uint16_t lines = 0;
    SyscoreStatus status = CountOf(type, &lines);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (first > lines) {
        return SYSCORE_NOT_SUPPORTED;
    }
    if (first == 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const unsigned available = static_cast<unsigned>(lines) - first + 1;
    const unsigned wanted = *count < available ? *count : available;
    const unsigned last = first + wanted - 1;

    char line[QEL_LOG_RECORD_SIZE];
    uint16_t kept = 0;
    for (unsigned number = first; number <= last; ++number) {
        std::memset(line, 0, QEL_LOG_RECORD_SIZE);
        LogTextRecord *record = &records[kept];
        std::memset(record, 0, sizeof(*record));
        status = LineOf(type, static_cast<uint16_t>(number), line);
        if (status != SYSCORE_SUCCESS) {
            return status;
        }
        line[QEL_LOG_RECORD_SIZE - 1] = '\0';
        LOG_DEBUG("LOG Buffer:\n%s\n", line);
        LogParseLine(type, line, record);
        if (record->message[0] == '\0' || record->source[0] == '\0' || record->timestamp[0] == '\0') {
            LOG_DEBUG("Blank fields exist, skipping this record...\n");
            continue;
        }
        ++kept;
    }
    *count = kept;
    return SYSCORE_SUCCESS;
}

SyscoreStatus LogClear(LogType type) {
    if (type != LOG_TYPE_QELLOG) {
        if (!ValidType(type)) {
            LOG_ERROR("Invalid LogType: %u\n", static_cast<unsigned>(type));
        }
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::qelClearQellog) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus TracelogGetRecords(uint16_t first, uint16_t *count, LogTextRecord *records) {
    return LogGetRecords(LOG_TYPE_TRACELOG, first, count, records);
}
SyscoreStatus TracelogGetNumRecords(uint16_t *count) {
    return LogGetNumRecords(LOG_TYPE_TRACELOG, count);
}
SyscoreStatus TracelogClear(void) {
    return LogClear(LOG_TYPE_TRACELOG);
}
SyscoreStatus QellogGetRecords(uint16_t first, uint16_t *count, LogTextRecord *records) {
    return LogGetRecords(LOG_TYPE_QELLOG, first, count, records);
}
SyscoreStatus QellogGetNumRecords(uint16_t *count) {
    return LogGetNumRecords(LOG_TYPE_QELLOG, count);
}
SyscoreStatus QellogClear(void) {
    return LogClear(LOG_TYPE_QELLOG);
}

SyscoreStatus LogUpdateLogInfo(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus LogCleanup(void) {
    return SYSCORE_SUCCESS;
}
