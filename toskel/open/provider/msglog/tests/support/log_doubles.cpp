/* Doubles of the log and alert accessors, and the registry of the log providers' tests. */
#include "log_doubles.h"

#include <cstdio>
#include <cstring>

#include "me_alert.h"
#include "me_msglog.h"
#include "me_sellogging.h"
#include "oem_class_defs.h"
#include "oem_classes.h"
#include "syscore_alerts.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_Alert", OemAlertInit, OemAlertUninit, MeAlertInit, MeAlertUninit},
    {"OEM_ZORV_MessageLog", OemMessageLogInit, OemMessageLogUninit, MeMessageLogInit, MeMessageLogUninit},
    {"OEM_ZORV_LogRecord", OemLogRecordInit, OemLogRecordUninit, MeLogRecordInit, MeLogRecordUninit},
    {"OEM_ZORV_SELLogging", OemSELLoggingInit, OemSELLoggingUninit, MeSELLoggingInit, MeSELLoggingUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace log_doubles {

State state;

LogTextRecord TextRecord(const char *stamp, const char *source, const char *severity, const char *message) {
    LogTextRecord r{};
    std::snprintf(r.timestamp, sizeof(r.timestamp), "%s", stamp);
    std::snprintf(r.source, sizeof(r.source), "%s", source);
    std::snprintf(r.severity, sizeof(r.severity), "%s", severity);
    std::snprintf(r.message, sizeof(r.message), "%s", message);
    return r;
}

void LogProviderTest::SetUp() {
    state = State{};
    ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
    om = ObjMgrGetInterface();
    ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, &auth), 0u);
}

void LogProviderTest::TearDown() {
    if (h != nullptr) {
        om->ObjMgrClose(h);
    }
    ObjectModelTest::TearDown();
}

std::string LogProviderTest::Get(const char *path, const char *property, CIM_STATUS *status, uint16_t len) {
    std::string buf(len, '\0');
    CIM_STATUS s = om->ObjMgrGetProperty(h, path, property, len, buf.data());
    if (status != nullptr) {
        *status = s;
    }
    return std::string(buf.c_str());
}

std::string LogProviderTest::Instance(const char *path, CIM_STATUS *status) {
    alignas(InstanceBuffer) char storage[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(storage, sizeof(storage));
    *status = om->ObjMgrGetInstance(h, path, nullptr, inst);
    std::string out;
    for (uint32_t i = 0; i < inst->count; ++i) {
        out += (i == 0 ? "" : ";") + std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value;
    }
    return out;
}

std::string LogProviderTest::Describe(const char *cls, const char *property) {
    PropertyRecord *prop = ObjMgrFindClassProperty(cls, property);
    if (prop == nullptr) {
        return "-";
    }
    std::string out = std::to_string(prop->type) + "|";
    bool first = true;
    for (ListLink *l = ListGetFirst(prop->qualifiers); l != nullptr; l = ListGetNext(l)) {
        auto *q = static_cast<const QualifierRecord *>(l->object);
        out += (first ? "" : ";") + std::string(q->name) + "=" + q->value;
        first = false;
    }
    return out;
}

namespace {

bool Fails(const char *name, uint32_t *status) {
    auto f = state.failing.find(name);
    if (f == state.failing.end()) {
        return false;
    }
    *status = f->second;
    return true;
}

uint32_t GetText(const char *name, const std::string &key, char *buffer, uint16_t length) {
    state.calls.push_back(key);
    uint32_t s = 0;
    if (Fails(name, &s)) {
        return s;
    }
    const std::string &v = state.values[key];
    if (buffer == nullptr || v.size() + 1 > length) {
        return 10;
    }
    std::memcpy(buffer, v.c_str(), v.size() + 1);
    return 0;
}

uint32_t SetText(const char *name, const std::string &key, const char *value) {
    state.calls.push_back(key + "=" + value);
    uint32_t s = 0;
    if (Fails(name, &s)) {
        return s;
    }
    state.values[key] = value;
    return 0;
}

uint32_t Count(const char *name, size_t n, uint16_t *count) {
    state.calls.push_back(name);
    uint32_t s = 0;
    if (Fails(name, &s)) {
        return s;
    }
    *count = static_cast<uint16_t>(n);
    return 0;
}

uint32_t Records(const char *name, const std::vector<LogTextRecord> &log, uint16_t first, uint16_t *count,
                 LogTextRecord *records) {
    state.calls.push_back(std::string(name) + " " + std::to_string(first) + " " + std::to_string(*count));
    uint32_t s = 0;
    if (Fails(name, &s)) {
        return s;
    }
    if (first == 0 || first > log.size()) {
        return 1;
    }
    uint16_t n = 0;
    for (size_t i = first - 1u; i < log.size() && n < *count; ++i) {
        records[n++] = log[i];
    }
    *count = n;
    return 0;
}

uint32_t Operation(const char *name) {
    state.calls.push_back(name);
    uint32_t s = 0;
    return Fails(name, &s) ? s : 0;
}

std::string Indexed(const char *name, uint32_t index) {
    return std::string(name) + "." + std::to_string(index);
}

} // namespace
} // namespace log_doubles

using namespace log_doubles;

SyscoreStatus AlertGetAlertID(uint32_t index, char *buffer, uint16_t length) {
    state.values[Indexed("AlertGetAlertID", index)] = std::to_string(index);
    return GetText("AlertGetAlertID", Indexed("AlertGetAlertID", index), buffer, length);
}
SyscoreStatus AlertEnabled(uint32_t index, char *buffer, uint16_t length) {
    return GetText("AlertEnabled", Indexed("AlertEnabled", index), buffer, length);
}
SyscoreStatus AlertEnable(uint32_t index, const char *value) {
    return SetText("AlertEnable", Indexed("AlertEnabled", index), value);
}
SyscoreStatus AlertGetEmailAddress(uint32_t index, char *buffer, uint16_t length) {
    return GetText("AlertGetEmailAddress", Indexed("AlertGetEmailAddress", index), buffer, length);
}
SyscoreStatus AlertSetEmailAddress(uint32_t index, const char *value) {
    return SetText("AlertSetEmailAddress", Indexed("AlertGetEmailAddress", index), value);
}
SyscoreStatus AlertGetCustomMessage(uint32_t index, char *buffer, uint16_t length) {
    return GetText("AlertGetCustomMessage", Indexed("AlertGetCustomMessage", index), buffer, length);
}
SyscoreStatus AlertSetCustomMessage(uint32_t index, const char *value) {
    return SetText("AlertSetCustomMessage", Indexed("AlertGetCustomMessage", index), value);
}

SyscoreStatus LoggingSELOEFEnabled(char *buffer, uint16_t length) {
    return GetText("LoggingSELOEFEnabled", "LoggingSELOEFEnabled", buffer, length);
}
SyscoreStatus LoggingSELOEFEnable(const char *value) {
    return SetText("LoggingSELOEFEnable", "LoggingSELOEFEnabled", value);
}
SyscoreStatus LoggingSELSLEnabled(char *buffer, uint16_t length) {
    return GetText("LoggingSELSLEnabled", "LoggingSELSLEnabled", buffer, length);
}
SyscoreStatus LoggingSELSLEnable(const char *value) {
    return SetText("LoggingSELSLEnable", "LoggingSELSLEnabled", value);
}

SyscoreStatus SelGetNumberOfEntries(uint16_t *count) {
    return Count("SelGetNumberOfEntries", state.sel.size(), count);
}
SyscoreStatus SelGetTextByIndex(uint16_t entry, char *message, uint16_t messageSize, char *timeText, uint16_t timeSize,
                                uint8_t *severity, uint8_t *record) {
    state.calls.push_back("SelGetTextByIndex " + std::to_string(entry));
    uint32_t s = 0;
    if (Fails("SelGetTextByIndex", &s)) {
        return s;
    }
    if (entry == 0 || entry > state.sel.size()) {
        return 11;
    }
    const SelEntry &e = state.sel[entry - 1u];
    std::snprintf(message, messageSize, "%s", e.text.c_str());
    std::snprintf(timeText, timeSize, "%s", e.stamp.c_str());
    *severity = e.severity;
    std::memcpy(record, e.raw.data(), e.raw.size());
    return 0;
}
SyscoreStatus SelClear(void) {
    return Operation("SelClear");
}

SyscoreStatus QellogGetNumRecords(uint16_t *count) {
    return Count("QellogGetNumRecords", state.qellog.size(), count);
}
SyscoreStatus QellogGetRecords(uint16_t first, uint16_t *count, LogTextRecord *records) {
    return Records("QellogGetRecords", state.qellog, first, count, records);
}
SyscoreStatus QellogClear(void) {
    return Operation("QellogClear");
}
SyscoreStatus TracelogGetNumRecords(uint16_t *count) {
    return Count("TracelogGetNumRecords", state.tracelog.size(), count);
}
SyscoreStatus TracelogGetRecords(uint16_t first, uint16_t *count, LogTextRecord *records) {
    return Records("TracelogGetRecords", state.tracelog, first, count, records);
}
SyscoreStatus TracelogClear(void) {
    return Operation("TracelogClear");
}
