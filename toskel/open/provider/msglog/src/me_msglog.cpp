/*
 * Providers of OEM_ZORV_MessageLog and OEM_ZORV_LogRecord.  Neither has a
 * property map: the answers are built from the log operations (SEL access,
 * controller log, trace log).
 */
#include <cstdio>
#include <cstring>

#include "me_msglog.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_alerts.h"
#include "syscore_logs.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "msglog_provider";
constexpr const char *kMessageLogClass = "OEM_ZORV_MessageLog";
constexpr const char *kLogRecordClass = "OEM_ZORV_LogRecord";

constexpr uint32_t kInstanceSize = 256;
constexpr size_t kDescriptionSize = 256;
constexpr size_t kStampSize = 64;
constexpr const char *kRawStampKey = "TimestampFormat=YYYYMMDDHHMMSS";
constexpr const char *kNoStamp = "Not Applicable"; /* the decoder's time text of a record without a stamp */

#define MSGLOG_ERROR(fmt, ...)                                                                                         \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

/* The three logs and their operations. */
struct LogOps {
    const char *name;
    SyscoreStatus (*count)(uint16_t *count);
    SyscoreStatus (*clear)(void);
};

const LogOps kLogs[] = {
    {"SEL", SelGetNumberOfEntries, SelClear},
    {"QELLOG", QellogGetNumRecords, QellogClear},
    {"TRACELOG", TracelogGetNumRecords, TracelogClear},
};

const LogOps *FindLog(const char *name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const LogOps &log : kLogs) {
        if (std::strcmp(log.name, name) == 0) {
            return &log;
        }
    }
    return nullptr;
}

bool HasRight(const ProviderRecord *record, uint32_t right) {
    return (record->rights->rights & right) != 0;
}

/* Parses a path with exactly one key named "Name"; its value in *logName. */
CIM_STATUS ParseLogPath(ObjectPathBuffer *buf, const char *objectPath, const char **logName) {
    if (objectPath == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    CIM_STATUS s = ObjectPathInit(&buf->path, sizeof(*buf), objectPath);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (buf->path.keyCount != 1) {
        MSGLOG_ERROR("Invalid number of keys in object path");
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const ObjectPathKey &key = buf->path.keys[0];
    if (key.name == nullptr || std::strcmp(key.name, "Name") != 0) {
        MSGLOG_ERROR("Invalid keyname specified: %s", key.name != nullptr ? key.name : "");
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *logName = key.value != nullptr ? key.value : "";
    return CIM_STATUS_SUCCESS;
}

/* The instance properties, in order; the first failing add ends it. */
CIM_STATUS AddProperties(InstanceBuffer *inst, const char *const (*pairs)[2], size_t n) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    for (size_t i = 0; i < n; ++i) {
        CIM_STATUS s = pi->ObjMgrInstanceAddProperty(inst, pairs[i][0], pairs[i][1]);
        if (s != CIM_STATUS_SUCCESS) {
            TRACE_ASSERT(kModule);
            return s;
        }
    }
    return CIM_STATUS_SUCCESS;
}

/* Display form of a SEL stamp: raw when asked for, "<System Boot>" for a stamp of the boot, the decoder's
 * "Not Applicable" (a record without a time stamp) as it stands, else the month/day/year text of its first
 * 14 digits. */
CIM_STATUS SelDisplayStamp(const char *objectPath, const char *stamp, char *out, size_t outSize) {
    if (std::strstr(objectPath, kRawStampKey) != nullptr || std::strcmp(stamp, kNoStamp) == 0) {
        std::snprintf(out, outSize, "%.63s", stamp);
        return CIM_STATUS_SUCCESS;
    }
    if (std::strstr(stamp, "1970") != nullptr || std::strstr(stamp, "System Boot") != nullptr) {
        std::snprintf(out, outSize, "%s", "<System Boot>");
        return CIM_STATUS_SUCCESS;
    }
    char digits[15];
    std::snprintf(digits, sizeof(digits), "%.14s", stamp);
    if (StrToDisplayTime(digits, out, static_cast<uint32_t>(outSize)) == 0) {
        MSGLOG_ERROR("Unable to convert timestamp to display format");
        return CIM_STATUS_FAILED;
    }
    return CIM_STATUS_SUCCESS;
}

} // namespace

CIM_STATUS MeMessageLogGetInstance(ProviderRecord *record, const char *objectPath, const char *, InstanceBuffer *inst) {
    if (record == nullptr || inst == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!HasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    ObjectPathBuffer path;
    const char *logName = nullptr;
    CIM_STATUS s = ParseLogPath(&path, objectPath, &logName);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const LogOps *log = FindLog(logName);
    if (log == nullptr) {
        MSGLOG_ERROR("Invalid Log Name specified in object path: %s", logName);
        return CIM_STATUS_FAILED;
    }
    uint16_t count = 0;
    if (log->count(&count) != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    char countText[12];
    std::snprintf(countText, sizeof(countText), "%u", static_cast<unsigned>(count));
    const char *const pairs[][2] = {{"Name", logName}, {"NumRecords", countText}};
    return AddProperties(inst, pairs, 2);
}

CIM_STATUS MeMessageLogGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                   uint16_t bufLen, char *buf) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record->rights == nullptr || objectPath == nullptr || propertyName == nullptr || bufLen == 0 ||
        buf == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!HasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    alignas(InstanceBuffer) char storage[kInstanceSize];
    InstanceBuffer *inst = ObjMgrInitInstance(storage, sizeof(storage));
    if (inst == nullptr) {
        return CIM_STATUS_NO_MEMORY_MANAGER;
    }
    CIM_STATUS s = MeMessageLogGetInstance(record, objectPath, nullptr, inst);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    for (uint32_t i = 0; i < inst->count; ++i) {
        const InstanceEntry *e = inst->entries[i];
        if (e->name == nullptr || std::strcmp(e->name, propertyName) != 0) {
            continue;
        }
        if (e->value == nullptr) {
            return CIM_STATUS_NOT_FOUND;
        }
        size_t len = std::strlen(e->value);
        if (len >= bufLen) {
            return CIM_STATUS_BUFFER_TOO_SMALL;
        }
        std::memcpy(buf, e->value, len + 1);
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_FOUND;
}

CIM_STATUS MeMessageLogInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                    const char *, uint32_t, char *, uint32_t *methodStatus) {
    if (record == nullptr || record->rights == nullptr || methodStatus == nullptr || methodName == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!HasRight(record, MSGLOG_RIGHT_CLEAR)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    *methodStatus = 0;
    ObjectPathBuffer path;
    const char *logName = nullptr;
    CIM_STATUS s = ParseLogPath(&path, objectPath, &logName);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (std::strcmp(methodName, "Clear") != 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const LogOps *log = FindLog(logName);
    if (log == nullptr) {
        MSGLOG_ERROR("Invalid log name in object path: %s", logName);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = log->clear();
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeLogRecordGetInstance(ProviderRecord *record, const char *objectPath, const char *, InstanceBuffer *inst) {
    if (record == nullptr || inst == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!HasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (objectPath == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjectPathBuffer path;
    CIM_STATUS s = ObjectPathInit(&path.path, sizeof(path), objectPath);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (path.path.keyCount != 2 && path.path.keyCount != 3) {
        MSGLOG_ERROR("Invalid number of keys in object path");
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const char *logName = ObjectPathGetPropertyValue(&path.path, "LogName");
    const char *recordText = ObjectPathGetPropertyValue(&path.path, "RecordNum");
    if (logName == nullptr || recordText == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const uint16_t recordNum = StrToUINT16(recordText);

    char description[kDescriptionSize] = "";
    char stamp[kStampSize] = "";
    char severity[LOG_SEVERITY_SIZE] = "0";
    char source[LOG_SOURCE_SIZE] = "system";
    char logData[SEL_RECORD_SIZE * 5] = "";
    const bool isSel = std::strcmp(logName, "SEL") == 0;

    uint16_t count = 0;
    if (isSel) {
        if (SelGetNumberOfEntries(&count) != SYSCORE_SUCCESS) {
            return CIM_STATUS_FAILED;
        }
        /* Records are numbered from 1: 0 lies outside the log like a number beyond it. */
        if (recordNum == 0 || recordNum > count) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        char rawStamp[kStampSize] = "";
        uint8_t sev = 0;
        uint8_t raw[SEL_RECORD_SIZE] = {};
        if (SelGetTextByIndex(recordNum, description, sizeof(description), rawStamp, sizeof(rawStamp), &sev, raw) !=
            SYSCORE_SUCCESS) {
            return CIM_STATUS_FAILED;
        }
        description[sizeof(description) - 1] = '\0';
        rawStamp[sizeof(rawStamp) - 1] = '\0';
        s = SelDisplayStamp(objectPath, rawStamp, stamp, sizeof(stamp));
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        std::snprintf(severity, sizeof(severity), "%u", static_cast<unsigned>(sev));
        size_t used = 0;
        for (unsigned i = 0; i < SEL_RECORD_SIZE; ++i) {
            used += static_cast<size_t>(std::snprintf(logData + used, sizeof(logData) - used,
                                                      i == 0 ? "0x%02x" : " 0x%02x", static_cast<unsigned>(raw[i])));
        }
    } else if (std::strcmp(logName, "QELLOG") == 0 || std::strcmp(logName, "TRACELOG") == 0) {
        const bool qel = logName[0] == 'Q';
        if ((qel ? QellogGetNumRecords(&count) : TracelogGetNumRecords(&count)) != SYSCORE_SUCCESS) {
            return CIM_STATUS_FAILED;
        }
        if (recordNum == 0 || recordNum > count) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        LogTextRecord rec{};
        uint16_t n = 1;
        if ((qel ? QellogGetRecords(recordNum, &n, &rec) : TracelogGetRecords(recordNum, &n, &rec)) !=
            SYSCORE_SUCCESS) {
            return CIM_STATUS_FAILED;
        }
        /* The reader terminates its texts; stay within the fields all the same. */
        std::snprintf(description, sizeof(description), "%.*s", static_cast<int>(sizeof(rec.message) - 1), rec.message);
        std::snprintf(stamp, sizeof(stamp), "%.*s", static_cast<int>(sizeof(rec.timestamp) - 1), rec.timestamp);
        std::snprintf(severity, sizeof(severity), "%.*s", static_cast<int>(sizeof(rec.severity) - 1), rec.severity);
        std::snprintf(source, sizeof(source), "%.*s", static_cast<int>(sizeof(rec.source) - 1), rec.source);
    } else {
        MSGLOG_ERROR("Invalid Log Name specified in object path: %s", logName);
        return CIM_STATUS_FAILED;
    }

    const char *const pairs[][2] = {{"LogName", logName}, {"RecordNum", recordText}, {"Timestamp", stamp},
                                    {"Source", source},   {"Severity", severity},    {"Description", description},
                                    {"LogData", logData}};
    return AddProperties(inst, pairs, isSel ? 7 : 6);
}

CIM_STATUS MeMessageLogInit(void) {
    ProviderRecord record{};
    record.GetInstance = MeMessageLogGetInstance;
    record.GetProperty = MeMessageLogGetProperty;
    record.InvokeMethod = MeMessageLogInvokeMethod;
    return MeRegisterProviderRecord(kMessageLogClass, record, kModule);
}

CIM_STATUS MeMessageLogUninit(void) {
    return MeUnregisterProviderRecord(kMessageLogClass, kModule);
}

CIM_STATUS MeLogRecordInit(void) {
    ProviderRecord record{};
    record.GetInstance = MeLogRecordGetInstance;
    return MeRegisterProviderRecord(kLogRecordClass, record, kModule);
}

CIM_STATUS MeLogRecordUninit(void) {
    return MeUnregisterProviderRecord(kLogRecordClass, kModule);
}
