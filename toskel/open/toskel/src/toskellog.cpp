// Log commands: getsel, getqellog, gettracelog (one display handler with
// paging), clrsel and clrqellog.
#include "toskellog.h"

#include <argtable2.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "osservices.h"
#include "strlib.h"
#include "toskelout.h"
#include "tracelog.h"

namespace {

const char kModule[] = "toskellog";

const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kNoPrivilege[] = "Insufficient user privileges to perform operation.";
const char kNoOptions[] = "Invalid syntax. The specified subcommand does not require any options.";
const char kSeparator[] = "-------------------------------------------------------------------------------";

const char kMessageLogClass[] = "OEM_ZORV_MessageLog";
const char kLogRecordClass[] = "OEM_ZORV_LogRecord";

constexpr size_t kCountBufferSize = 1024;
constexpr size_t kInstanceSize = 1024;
constexpr size_t kLineSize = 1024;
constexpr unsigned kLinesPerPage = 20;

#define TOSKELLOG_DEBUG(fmt, ...)                                                                                      \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// The severity word of a record's "Severity" text; NULL for "255" (no severity).
const char *SeverityWord(const char *severity) {
    static const char *const kWords[] = {"Unknown",      "Informational", "Ok",
                                         "Non-Critical", "Critical",      "Non-Recoverable"};
    if (std::strcmp(severity, "255") == 0) {
        return nullptr;
    }
    if (severity[0] >= '0' && severity[0] <= '5' && severity[1] == '\0') {
        return kWords[severity[0] - '0'];
    }
    return "Unknown";
}

// The values of one record; NULL where the instance lacks the property.
struct RecordValues {
    const char *recordNum;
    const char *timestamp;
    const char *source;
    const char *severity;
    const char *description;
    const char *logData;
};

struct DisplayOptions {
    bool bare;    // -A
    bool oneLine; // -o
    bool withRaw; // -E
    bool rawOnly; // -R
};

// Prints one record in its form; the number of lines it counts for paging.
unsigned PrintRecord(const RecordValues &r, const DisplayOptions &o) {
    const char *word = r.severity != nullptr ? SeverityWord(r.severity) : nullptr;
    if (o.rawOnly && r.logData != nullptr) {
        ToskelPrint("%s", r.logData);
        return 0;
    }
    if (o.oneLine) {
        char line[kLineSize];
        size_t used = 0;
        // Parts that no longer fit the line are cut at its end.
        auto append = [&](const char *text, bool blank) {
            if (text == nullptr || used >= sizeof(line) - 1) {
                return;
            }
            int n = std::snprintf(line + used, sizeof(line) - used, blank ? "%s " : "%s", text);
            if (n > 0) {
                used += static_cast<size_t>(n);
                if (used > sizeof(line) - 1) {
                    used = sizeof(line) - 1;
                }
            }
        };
        line[0] = '\0';
        append(r.timestamp, true);
        append(r.source, true);
        append(word, true);
        append(r.description, false);
        if (line[0] != '\0') {
            ToskelPrint("%s", line);
        }
        if (o.withRaw && r.logData != nullptr) {
            ToskelPrint("%s", r.logData);
        }
        return r.logData != nullptr && std::strlen(r.logData) >= 80 ? 2 : 1;
    }
    unsigned lines = 0;
    if (r.recordNum != nullptr && !o.bare) {
        ToskelPrint("Record:      %s", r.recordNum);
        ++lines;
    }
    if (r.timestamp != nullptr) {
        ToskelPrint(o.bare ? "%s" : "Date/Time:   %s", r.timestamp);
        ++lines;
    }
    if (r.source != nullptr) {
        ToskelPrint(o.bare ? "%s" : "Source:      %s", r.source);
        ++lines;
    }
    if (word != nullptr) {
        ToskelPrint(o.bare ? "%s" : "Severity:    %s", word);
    }
    if (o.withRaw && r.logData != nullptr) {
        ToskelPrint(o.bare ? "%s" : "Log Data:    %s", r.logData);
        ++lines;
    }
    if (r.description != nullptr) {
        ToskelPrint(o.bare ? "%s" : "Description: %s", r.description);
        lines += std::strlen(r.description) >= (o.bare ? 80u : 67u) ? 2 : 1;
    }
    ToskelPrint("%s", kSeparator);
    return lines + 1;
}

// Shows the paging prompt and waits for a key; true when the listing is to stop.
bool PagePrompt() {
    std::fputs("[more]", stdout);
    std::fflush(stdout);
    int key = getch();
    std::fputs("\r", stdout);
    std::fprintf(stdout, "%77s", "");
    std::fputs("\r", stdout);
    std::fflush(stdout);
    return key == 'q' || key == 'Q';
}

} // namespace

// Options of the display commands, rebuilt on every call.
struct arg_lit *getlog_i = nullptr;
struct arg_int *getlog_c = nullptr;
struct arg_int *getlog_s = nullptr;
struct arg_lit *getlog_more = nullptr;
struct arg_lit *getlog_o = nullptr;
struct arg_lit *getlog_A = nullptr;
struct arg_lit *getlog_E = nullptr;
struct arg_lit *getlog_R = nullptr;
struct arg_end *getlog_end = nullptr;

namespace {
constexpr int kGetlogEntries = 9;
} // namespace

void **ToskelGetlogInit(void) {
    getlog_i = arg_lit0("i", nullptr, nullptr);
    getlog_c = arg_int0("c", "count", nullptr, nullptr);
    getlog_s = arg_int0("s", "start", nullptr, nullptr);
    getlog_more = arg_lit0(nullptr, "more", nullptr);
    getlog_o = arg_lit0("o", nullptr, nullptr);
    getlog_A = arg_lit0("A", nullptr, nullptr);
    getlog_E = arg_lit0("E", nullptr, nullptr);
    getlog_R = arg_lit0("R", nullptr, nullptr);
    getlog_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(kGetlogEntries + 1, sizeof(void *)));
    if (table != nullptr) {
        table[0] = getlog_i;
        table[1] = getlog_c;
        table[2] = getlog_s;
        table[3] = getlog_more;
        table[4] = getlog_o;
        table[5] = getlog_A;
        table[6] = getlog_E;
        table[7] = getlog_R;
        table[8] = getlog_end;
    }
    return table;
}

void ToskelGetlogUninit(void **table) {
    void *parts[] = {getlog_i, getlog_c, getlog_s, getlog_more, getlog_o, getlog_A, getlog_E, getlog_R, getlog_end};
    arg_freetable(parts, kGetlogEntries);
    std::free(table);
    getlog_i = nullptr;
    getlog_c = nullptr;
    getlog_s = nullptr;
    getlog_more = nullptr;
    getlog_o = nullptr;
    getlog_A = nullptr;
    getlog_E = nullptr;
    getlog_R = nullptr;
    getlog_end = nullptr;
}

int ToskelGetlog(ExecutionContext *ctx, int argc, char **argv, const char *logName) {
    void **table = ToskelGetlogInit();
    // Every way out frees the option table.
    struct TableGuard {
        void **t;
        ~TableGuard() { ToskelGetlogUninit(t); }
    } guard{table};

    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr || logName == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (table == nullptr || arg_nullcheck(table) != 0) {
        return 2;
    }
    if (arg_parse(argc, argv, table) > 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const bool isSel = std::strcmp(logName, TOSKEL_LOG_SEL) == 0;
    if (getlog_E->count > 0 && !isSel) {
        ToskelError("%s", "The -E option is not valid for the specified log.");
        return 2;
    }
    if (getlog_R->count > 0 && !isSel) {
        ToskelError("%s", "The -R option is not valid for the specified log.");
        return 2;
    }
    if (getlog_c->count > 0 && getlog_c->ival[0] <= 0) {
        ToskelError("%s", "The number of records to display must be greater than zero.");
        return 2;
    }
    if (getlog_s->count > 0 && getlog_s->ival[0] <= 0) {
        ToskelError("%s", "The starting record must be greater than zero.");
        return 2;
    }
    const bool infoOnly = getlog_i->count > 0;
    if (infoOnly && (getlog_c->count > 0 || getlog_s->count > 0 || getlog_more->count > 0 || getlog_o->count > 0 ||
                     getlog_E->count > 0 || getlog_R->count > 0)) {
        ToskelError("%s", kSyntax);
        return 2;
    }

    char path[256];
    std::snprintf(path, sizeof(path), "%s.%s=%s", kMessageLogClass, "Name", logName);
    char countText[kCountBufferSize] = "";
    CIM_STATUS s = ctx->iface->ObjMgrGetProperty(ctx->handle, path, "NumRecords", sizeof(countText), countText);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        TOSKELLOG_DEBUG("NumRecords of %s: status %u", logName, static_cast<unsigned>(s));
        return 1;
    }
    const uint64_t count = StrToUINT32(countText);
    if (getlog_s->count > 0 && count < static_cast<uint64_t>(getlog_s->ival[0])) {
        ToskelError("%s", "Starting record specified exceeds number of records available.");
        return 1;
    }
    if (infoOnly) {
        if (getlog_A->count > 0) {
            ToskelPrint("%u", static_cast<unsigned>(count));
        } else {
            ToskelPrint("Total Records: %d", static_cast<int>(count));
        }
        return 0;
    }
    if (count == 0) {
        ToskelPrint("%s", "There are no records available to display.");
        return 0;
    }

    // 64-bit arithmetic: a large -c must not overflow the range.
    const uint64_t first = getlog_s->count > 0 ? static_cast<uint64_t>(getlog_s->ival[0]) : 1;
    const uint64_t number = getlog_c->count > 0 ? static_cast<uint64_t>(getlog_c->ival[0]) : count;
    const uint64_t last = count < first + number - 1 ? count : first + number - 1;
    const DisplayOptions options{getlog_A->count > 0, getlog_o->count > 0, getlog_E->count > 0, getlog_R->count > 0};
    const bool paging = getlog_more->count > 0;

    unsigned lines = 0;
    alignas(InstanceBuffer) char storage[kInstanceSize];
    for (uint64_t n = first; n <= last; ++n) {
        std::snprintf(path, sizeof(path), "%s.%s=%s,%s=%u", kLogRecordClass, "LogName", logName, "RecordNum",
                      static_cast<unsigned>(n));
        InstanceBuffer *inst = ctx->iface->ObjMgrInitInstance(storage, sizeof(storage));
        if (inst == nullptr) {
            ToskelError("%s", "Insufficient resources to perform operation.");
            return 3;
        }
        s = ctx->iface->ObjMgrGetInstance(ctx->handle, path, nullptr, inst);
        if (s != CIM_STATUS_SUCCESS) {
            TOSKELLOG_DEBUG("record %u of %s: status %u", static_cast<unsigned>(n), logName, static_cast<unsigned>(s));
            ToskelError("%s", "Unable to read available log records.");
            return 1;
        }
        auto value = [&](const char *name) { return ctx->iface->InstanceGetPropertyValue(inst, name); };
        const RecordValues record{value("RecordNum"), value("Timestamp"),   value("Source"),
                                  value("Severity"),  value("Description"), value("LogData")};
        lines += PrintRecord(record, options);
        ToskelFlushOutputBuffer();
        if (paging && lines >= kLinesPerPage) {
            if (PagePrompt()) {
                return 0;
            }
            lines = 0;
        }
    }
    return 0;
}

int ToskelGetsel(ExecutionContext *ctx, int argc, char **argv) {
    return ToskelGetlog(ctx, argc, argv, TOSKEL_LOG_SEL);
}

int ToskelGetqellog(ExecutionContext *ctx, int argc, char **argv) {
    return ToskelGetlog(ctx, argc, argv, TOSKEL_LOG_QELLOG);
}

int ToskelGettracelog(ExecutionContext *ctx, int argc, char **argv) {
    return ToskelGetlog(ctx, argc, argv, TOSKEL_LOG_TRACELOG);
}

int ToskelGetlogHelp(ExecutionContext *, const char *name, const char *description) {
    const bool isSel = std::strcmp(name, "getsel") == 0;
    ToskelPrint("%s", "");
    ToskelPrint("%s -- %s", name, description);
    ToskelPrint("%s", "\nUsage:\n");
    if (isSel) {
        ToskelPrint(" toskel %s [-s <start>] [-c <count>] [-A] [-o] [-E] [-R] [--more]", name);
    } else {
        ToskelPrint(" toskel %s [-s <start>] [-c <count>] [--more] [-A] [-o]", name);
    }
    ToskelPrint(" toskel %s -i [-A]", name);
    ToskelPrint("%s", "");
    ToskelPrint("%s", kSeparator);
    ToskelPrint("%s", "");
    ToskelPrint("%s", "Valid Options:\n");
    ToskelPrint("%s", " -s : starting record number");
    ToskelPrint("%s", " -c : number of records to display");
    ToskelPrint("%s", " -i : display number of total records available");
    ToskelPrint("%s", " --more : display a screen at a time");
    ToskelPrint("%s", " -A : do not display headers or labels");
    ToskelPrint("%s", " -o : display each record on a single line");
    if (isSel) {
        ToskelPrint("%s", " -E : display RAW SEL data along with other record data");
        ToskelPrint("%s", " -R : display only RAW SEL data for each record");
    }
    ToskelPrint("%s", "");
    ToskelPrint("%s", kSeparator);
    ToskelPrint("%s", "");
    ToskelPrint("%s", "Usage Examples:\n");
    ToskelPrint("%s", "- Display entire log:\n");
    ToskelPrint("  toskel %s\n", name);
    ToskelPrint("%s", "- Display number of records in log:\n");
    ToskelPrint("  toskel %s -i\n", name);
    ToskelPrint("%s", kSeparator);
    ToskelPrint("%s", "");
    return 0;
}

int ToskelGetselHelp(ExecutionContext *ctx) {
    return ToskelGetlogHelp(ctx, "getsel", "display records from the System Event Log (SEL)");
}

int ToskelGetqellogHelp(ExecutionContext *ctx) {
    return ToskelGetlogHelp(ctx, "getqellog", "display the QEL log");
}

int ToskelGettracelogHelp(ExecutionContext *ctx) {
    return ToskelGetlogHelp(ctx, "gettracelog", "display the QEL diagnostic trace log");
}

namespace {

// Invokes "Clear" on the log; the object manager's status, the method's in *methodStatus.
CIM_STATUS ClearLog(ExecutionContext *ctx, const char *logName, uint32_t *methodStatus) {
    char path[128];
    std::snprintf(path, sizeof(path), "%s.%s=%s", kMessageLogClass, "Name", logName);
    *methodStatus = 0;
    return ctx->iface->ObjMgrInvokeMethod(ctx->handle, path, "Clear", nullptr, 0, nullptr, methodStatus);
}

// Clears one log for the clrsel/clrqellog rows; `failureIsError` selects the
// stream of the failure text.
int ClearLogCommand(ExecutionContext *ctx, int argc, char **argv, const char *logName, const char *cleared,
                    const char *failure, bool failureIsError, const char *debugName) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc > 1) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    uint32_t methodStatus = 0;
    CIM_STATUS s = ClearLog(ctx, logName, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s == CIM_STATUS_SUCCESS && methodStatus == 0) {
        ToskelPrint("%s", cleared);
        return 0;
    }
    if (failureIsError) {
        ToskelError("%s", failure);
    } else {
        ToskelPrint("%s", failure);
    }
    TOSKELLOG_DEBUG("Clear %s: status %u, method status %u", debugName, static_cast<unsigned>(s),
                    static_cast<unsigned>(methodStatus));
    return 2;
}

} // namespace

int ToskelClrsel(ExecutionContext *ctx, int argc, char **argv) {
    return ClearLogCommand(ctx, argc, argv, TOSKEL_LOG_SEL, "The SEL was cleared successfully",
                           "Unable to clear the SEL. \nPossible reason may be that Local Configuration using TOSKEL is "
                           "disabled.",
                           true, "SEL");
}

int ToskelClrqellog(ExecutionContext *ctx, int argc, char **argv) {
    return ClearLogCommand(ctx, argc, argv, TOSKEL_LOG_QELLOG, "The QEL log was cleared successfully",
                           "Unable to clear the QEL log. \nPossible reason may be that Local Configuration using "
                           "TOSKEL is disabled.",
                           false, "QELLOG");
}

int ToskelClrselHelp(ExecutionContext *) {
    ToskelPrint("clrsel -- %s", "clear the System Event Log (SEL)");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel clrsel\n");
    return 0;
}

int ToskelClrqellogHelp(ExecutionContext *) {
    ToskelPrint("clrqellog -- %s", "clear the QEL log");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel clrqellog\n");
    return 0;
}
