// Session, time, sensor and console-redirection commands, each a thin layer
// over one class of the object model.
#include <argtable2.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "objpath.h"
#include "strlib.h"
#include "syscore_qelsession.h"
#include "toskel_internal.h"
#include "toskelplatform_internal.h"
#include "toskelsession.h"

using namespace toskel_platform;

namespace {

constexpr const char *kConsredPath = "OEM_ZORV_ConsoleRedirection";
constexpr const char *kSensorClass = "OEM_ZORV_Sensor";
constexpr const char *kInvalidValue = "The specified object value is not valid.";
constexpr const char *kNoSessionInfo = "Unable to get session info from the QEL.";
constexpr const char *kUserTooLong = "Specified user name is too long.";
constexpr const char *kUserInvalid = "The specified user name is not valid.";

constexpr unsigned kSessionRows = 32;
constexpr size_t kListSize = 512;
constexpr size_t kCloseListSize = 32;
constexpr size_t kUserNameMax = 255;
constexpr size_t kTimeText = 255;
constexpr size_t kSensorInstanceSize = 1024;

// Option tables: the entries of the running call.
struct arg_str *getssninfo_u = nullptr;
struct arg_lit *getssninfo_A = nullptr;
struct arg_end *getssninfo_end = nullptr;
constexpr int getssninfo_numopt = 3;

struct arg_str *closessn_i = nullptr;
struct arg_str *closessn_u = nullptr;
struct arg_lit *closessn_a = nullptr;
struct arg_end *closessn_end = nullptr;
constexpr int closessn_numopt = 4;

struct arg_lit *getqeltime_u = nullptr;
struct arg_lit *getqeltime_d = nullptr;
struct arg_end *getqeltime_end = nullptr;
constexpr int getqeltime_numopt = 3;

struct arg_int *setcrcfg_d = nullptr;
struct arg_end *setcrcfg_end = nullptr;
constexpr int setcrcfg_numopt = 2;

// The option table of one call, released on every way out.
struct Options {
    void **table;
    void (*uninit)(void **);
    Options(void **t, void (*u)(void **)) : table(t), uninit(u) {}
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;
    ~Options() { uninit(table); }
    // 0 when the table is whole and argv parses, else `code`: after an
    // assertion trace (when `traced`) for a table that is not whole, after
    // the syntax message for a parse error.
    int Parse(int argc, char **argv, int code, bool traced) const {
        if (table == nullptr || arg_nullcheck(table) != 0) {
            if (traced) {
                TOSKEL_ASSERT_FAILED();
            }
            return code;
        }
        if (arg_parse(argc, argv, table) != 0) {
            ToskelError("%s", kSyntax);
            return code;
        }
        return 0;
    }
};

// A user name goes into a name=value list as it stands: the list's own
// separators in it would add or replace pairs (closessn -u "x,SessionID=6"
// would close session 6), so a name holding one is refused.
bool UserNameFits(const char *user) {
    return std::strpbrk(user, ",=") == nullptr;
}

// A decimal number of at most 19 digits, as one whole text; false otherwise.
bool DecimalValue(const char *text, unsigned long long *value) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) > 19) {
        return false;
    }
    unsigned long long v = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + static_cast<unsigned long long>(*p - '0');
    }
    *value = v;
    return true;
}

// Runs a method of the controller class.
CIM_STATUS InvokeQel(ExecutionContext *ctx, const char *method, const char *in, uint32_t outLen, char *out,
                     uint32_t *methodStatus) {
    *methodStatus = 0;
    return ctx->iface->ObjMgrInvokeMethod(ctx->handle, kQelPath, method, in, outLen, out, methodStatus);
}

void PrintSessionRow(const QelSessionRow &row, bool bare) {
    if (bare) {
        ToskelPrint("\"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", row.sessionId, row.sessionType, row.userName,
                    row.clientAddress, row.loginTime);
    } else {
        ToskelPrint("%-5s %-17s %-16s %-16s %-19s", row.sessionId, row.sessionType, row.userName, row.clientAddress,
                    row.loginTime);
    }
}

// The two console switches that no command table lists: exactly "0" or "1".
int ConsoleSwitch(ExecutionContext *ctx, int argc, char **argv, const char *method, const char *done) {
    OSSleep(500);
    if (ctx == nullptr || argv == nullptr || argc != 2) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const char *value = argv[1];
    if (value == nullptr || (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0)) {
        ToskelError("Invalid index value. Only index values %d - %d are permitted.", 0, 1);
        return 2;
    }
    uint32_t methodStatus = 0;
    const CIM_STATUS s =
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kConsredPath, method, value, 1, nullptr, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        TOSKEL_DEBUG("InvokeMethod failed, status = %d\n", static_cast<int>(s));
        ToskelError("%s", kRefused);
        return 2;
    }
    if (methodStatus != 0) {
        ToskelError("%s", kRefused);
        TOSKEL_DEBUG("status = %d\n", static_cast<int>(methodStatus));
        return 1;
    }
    ToskelPrint("%s", done);
    return 0;
}

} // namespace

// ---------------------------------------------------------------- getssninfo

void **ToskelGetssninfoInit(void) {
    getssninfo_u = arg_str0("u", nullptr, nullptr, "display session info associated with a user");
    getssninfo_A = arg_lit0("A", nullptr, "do not display headers/labels");
    getssninfo_end = arg_end(20);
    return NewTable({getssninfo_u, getssninfo_A, getssninfo_end});
}

void ToskelGetssninfoUninit(void **table) {
    FreeTable(table, {getssninfo_u, getssninfo_A, getssninfo_end});
    getssninfo_u = nullptr;
    getssninfo_A = nullptr;
    getssninfo_end = nullptr;
}

int ToskelGetssninfo(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 1;
    }
    const Options options(ToskelGetssninfoInit(), ToskelGetssninfoUninit);
    if (const int rc = options.Parse(argc, argv, 1, true); rc != 0) {
        return rc;
    }
    const char *user = getssninfo_u->count > 0 ? getssninfo_u->sval[0] : nullptr;
    if (user != nullptr && std::strlen(user) > kUserNameMax) {
        ToskelError("%s", kUserTooLong);
        return 1;
    }
    if (user != nullptr && !UserNameFits(user)) {
        ToskelError("%s", kUserInvalid);
        return 1;
    }
    std::unique_ptr<QelSessionRow[]> rows(new (std::nothrow) QelSessionRow[kSessionRows]());
    if (!rows) {
        ToskelError("Unable to allocate memory needed to perform operation.");
        return 1;
    }
    // The provider runs in this process and takes the array by its address.
    char in[kListSize];
    int n = std::snprintf(in, sizeof(in), "SessionArray=%" PRIuPTR ",NumSessions=%d",
                          reinterpret_cast<uintptr_t>(rows.get()), static_cast<int>(kSessionRows));
    if (user != nullptr) {
        n = std::snprintf(in + n, sizeof(in) - static_cast<size_t>(n), ",UserName=%s", user);
    }
    char out[kListSize] = {};
    uint32_t methodStatus = 0;
    const CIM_STATUS s = InvokeQel(ctx, "GetSessionInfo", in, sizeof(out), out, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
        ToskelError("%s", kNoSessionInfo);
        return 1;
    }
    char count[32] = {};
    unsigned long long number = 0;
    if (NvPairListGetValue(out, "NumSessions", sizeof(count), count) != NVPAIR_OK || !DecimalValue(count, &number) ||
        static_cast<uint16_t>(number) > kSessionRows) {
        TOSKEL_ASSERT_FAILED();
        ToskelError("%s", kNoSessionInfo);
        return 1;
    }
    const auto rowCount = static_cast<uint16_t>(number);
    if (rowCount == 0) {
        ToskelPrint("%s", user != nullptr ? "No active sessions currently exist for the specified user."
                                          : "No active sessions currently exist.");
        return 0;
    }
    const bool bare = getssninfo_A->count > 0;
    if (!bare) {
        ToskelPrint("%-5s %-17s %-16s %-16s %-19s", "SSNID", "Type", "User", "IP Address", "Login Date/Time");
        ToskelPrint("%s", std::string(75, '-').c_str());
    }
    for (uint16_t i = 0; i < rowCount; ++i) {
        PrintSessionRow(rows[i], bare);
    }
    return 0;
}

int ToskelGetssninfoHelp(ExecutionContext *) {
    ToskelPrint("getssninfo -- %s", "display session information");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel getssninfo [-u] [-A]\n");
    ToskelPrint("%s", "-u : show only sessions associated with a specific user");
    ToskelPrint("%s", "-A : do not show headers or labels\n");
    return 0;
}

// ---------------------------------------------------------------- closessn

void **ToskelCloseSsnInit(void) {
    closessn_i = arg_str0("i", nullptr, "value", nullptr);
    closessn_u = arg_str0("u", nullptr, "WORD", nullptr);
    closessn_a = arg_lit0("a", nullptr, nullptr);
    closessn_end = arg_end(20);
    return NewTable({closessn_i, closessn_u, closessn_a, closessn_end});
}

void ToskelCloseSsnUninit(void **table) {
    FreeTable(table, {closessn_i, closessn_u, closessn_a, closessn_end});
    closessn_i = nullptr;
    closessn_u = nullptr;
    closessn_a = nullptr;
    closessn_end = nullptr;
}

int ToskelCloseSsn(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 1;
    }
    const Options options(ToskelCloseSsnInit(), ToskelCloseSsnUninit);
    if (const int rc = options.Parse(argc, argv, 1, true); rc != 0) {
        return rc;
    }
    const int given = (closessn_i->count > 0) + (closessn_u->count > 0) + (closessn_a->count > 0);
    if (given > 1) {
        ToskelError("More than one option is not allowed with this command.");
        return 1;
    }
    char in[kCloseListSize] = {};
    int sessionId = 0;
    const char *user = nullptr;
    if (closessn_i->count > 0) {
        // A session id is a number of 1 to 65534; anything else names no
        // session.  65535 (0xFFFF) is the request's mark for all sessions:
        // closing them all is the -a form.
        unsigned long long id = 0;
        if (!DecimalValue(closessn_i->sval[0], &id) || id == 0 || id >= 0xFFFF) {
            ToskelError("Invalid Session ID.");
            return 1;
        }
        sessionId = static_cast<int>(id);
        std::snprintf(in, sizeof(in), "SessionID=%d", sessionId);
    } else if (closessn_u->count > 0) {
        user = closessn_u->sval[0];
        if (!UserNameFits(user)) {
            ToskelError("%s", kUserInvalid);
            return 1;
        }
        const int n = std::snprintf(in, sizeof(in), "User=%s", user);
        if (n < 0 || static_cast<size_t>(n) >= sizeof(in)) {
            ToskelError("%s", kUserTooLong);
            return 1;
        }
    } else if (closessn_a->count > 0) {
        std::snprintf(in, sizeof(in), "All=%d", 1);
    }
    char out[kCloseListSize] = {};
    uint32_t methodStatus = 0;
    const CIM_STATUS s = InvokeQel(ctx, "CloseSsn", in, sizeof(out), out, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ToskelError("%s", kRefused);
        TOSKEL_DEBUG("Error Code = %d\n", static_cast<int>(s));
        return 1;
    }
    TOSKEL_DEBUG("Error Code = %d\n", static_cast<int>(methodStatus));
    if (methodStatus != 0) {
        if (user != nullptr) {
            ToskelPrint("ERROR: Sessions of user \"%s\" close failed", user);
        } else if (closessn_a->count > 0) {
            ToskelPrint("ERROR: All sessions close failed");
        } else {
            ToskelPrint("ERROR: Session %d close failed", sessionId);
        }
        return 1;
    }
    if (user != nullptr) {
        ToskelPrint("Session(s) of user \"%s\" closed successfully", user);
    } else if (closessn_a->count > 0) {
        ToskelPrint("All sessions closed successfully");
    } else {
        ToskelPrint("Session %d closed successfully", sessionId);
    }
    return 0;
}

int ToskelCloseSsnHelp(ExecutionContext *) {
    ToskelPrint("closessn -- %s", "close a session");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel closessn -i <session ID>");
    ToskelPrint("%s", "toskel closessn -a");
    ToskelPrint("%s", "toskel closessn -u <username>");
    ToskelPrint("%s", "NOTE: Session executing this command can not be closed.\n");
    ToskelPrint("%s", "Usage Examples: ");
    ToskelPrint("%s", std::string(33, '=').c_str());
    ToskelPrint("%s", " ");
    ToskelPrint("%s", "- Close session 1234.");
    ToskelPrint("%s", "    toskel closessn -i 1234");
    ToskelPrint("%s", " ");
    ToskelPrint("%s", "- Close all sessions for user root.");
    ToskelPrint("%s", "    toskel closessn -u root");
    ToskelPrint("%s", " ");
    ToskelPrint("%s", "- Close all sessions.");
    ToskelPrint("%s", "    toskel closessn -a");
    return 0;
}

// ---------------------------------------------------------------- getqeltime

void **ToskelGetqeltimeInit(void) {
    getqeltime_u = arg_lit0("u", nullptr, nullptr);
    getqeltime_d = arg_lit0("d", nullptr, nullptr);
    getqeltime_end = arg_end(20);
    return NewTable({getqeltime_u, getqeltime_d, getqeltime_end});
}

void ToskelGetqeltimeUninit(void **table) {
    FreeTable(table, {getqeltime_u, getqeltime_d, getqeltime_end});
    getqeltime_u = nullptr;
    getqeltime_d = nullptr;
    getqeltime_end = nullptr;
}

int ToskelGetqeltime(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 2;
    }
    const Options options(ToskelGetqeltimeInit(), ToskelGetqeltimeUninit);
    if (const int rc = options.Parse(argc, argv, 2, false); rc != 0) {
        return rc;
    }
    if (getqeltime_u->count > 0) {
        ToskelError("The -u option is not supported on the current QEL configuration.");
        return 2;
    }
    char text[kTimeText] = {};
    uint32_t methodStatus = 0;
    const CIM_STATUS s = InvokeQel(ctx, "GetQelTime", getqeltime_d->count > 0 ? "Format=YYYYMMDDHHMMSS" : nullptr,
                                   sizeof(text), text, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS || methodStatus != 0) {
        TOSKEL_DEBUG("InvokeMethod failed for GetQelTime operation, status = %u, qelstatus = %u\n",
                     static_cast<unsigned>(s), static_cast<unsigned>(methodStatus));
        ToskelError("%s", kRefused);
        return 2;
    }
    text[sizeof(text) - 1] = '\0';
    ToskelPrint("%s", text);
    return 0;
}

int ToskelGetqeltimeHelp(ExecutionContext *) {
    const std::string dashes(79, '-');
    ToskelPrint("%s", "");
    ToskelPrint("getqeltime -- %s", "display the current QEL time");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", " toskel getqeltime");
    ToskelPrint("%s", " toskel getqeltime -d");
    ToskelPrint("%s", "");
    ToskelPrint("%s", dashes.c_str());
    ToskelPrint("%s", "");
    ToskelPrint("%s", "Valid Options:");
    ToskelPrint("%s", "");
    ToskelPrint("%s", " -d : display time in YYYYMMDDHHMMSS format");
    ToskelPrint("%s", "");
    ToskelPrint("%s", dashes.c_str());
    ToskelPrint("%s", "");
    ToskelPrint("%s", "Usage Examples:");
    ToskelPrint("%s", "");
    ToskelPrint("%s", "- Display QEL time in default format:\n");
    ToskelPrint("%s", "  toskel getqeltime\n");
    ToskelPrint("%s", "- Display QEL time in YYYYMMDDHHMMSS format:\n");
    ToskelPrint("%s", "  toskel getqeltime -d\n");
    ToskelPrint("%s", dashes.c_str());
    ToskelPrint("%s", "");
    return 0;
}

// ---------------------------------------------------------------- localconredirdisable

void **ToskelLocalConRedirDisableInit(void) {
    setcrcfg_d = arg_int0(nullptr, nullptr, nullptr, nullptr);
    setcrcfg_end = arg_end(20);
    return NewTable({setcrcfg_d, setcrcfg_end});
}

void ToskelLocalConRedirDisableUninit(void **table) {
    FreeTable(table, {setcrcfg_d, setcrcfg_end});
    setcrcfg_d = nullptr;
    setcrcfg_end = nullptr;
}

int ToskelLocalConRedirDisable(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 2;
    }
    TOSKEL_DEBUG("argc = %d, argv[0] = %s\n", argc, argv[0] != nullptr ? argv[0] : "(null)");
    if (argc != 2) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    // The table is built only to be checked; the value is read from argv.
    const Options options(ToskelLocalConRedirDisableInit(), ToskelLocalConRedirDisableUninit);
    if (options.table == nullptr || arg_nullcheck(options.table) != 0) {
        return 2;
    }
    // Only 0 and 1 switch the console; a wider number is refused rather than
    // cut to 8 bits (256 would otherwise switch the remote console on).
    const char *value = argv[1];
    unsigned long long number = 0;
    if (value == nullptr || !StrIsNumeric(value) || !DecimalValue(value, &number) || number > 1) {
        ToskelError("%s", kInvalidValue);
        return 2;
    }
    const CIM_STATUS s =
        ctx->iface->ObjMgrSetProperty(ctx->handle, kConsredPath, "Local_disable", number == 1 ? "1" : "0");
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        TOSKEL_DEBUG("GetProperty FAILED - %s->%s, CIM_STATUS = %d\n", kConsredPath, "Local_disable",
                     static_cast<int>(s));
        ToskelError("%s", kRefused);
        return 1;
    }
    ToskelPrint("%s",
                number == 1 ? "Remote console redirection is disabled\n" : "Remote console redirection is enabled\n");
    return 0;
}

int ToskelVkvmConReLocalDisHelp(ExecutionContext *) {
    ToskelPrint("localConRedirDisable -- %s", "disable the Virtual Console from a local Console");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel localConRedirDisable  0/1");
    ToskelPrint("%s", "\n0 : Enable");
    ToskelPrint("%s", "\n1 : Disable");
    return 0;
}

// ---------------------------------------------------------------- handlers no table lists

int ToskelGetsensors(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 2;
    }
    if (argc > 1) {
        ToskelError("Invalid syntax. The specified subcommand does not require any options.");
        return 2;
    }
    alignas(InstanceBuffer) static char storage[kSensorInstanceSize];
    char path[128];
    for (unsigned index = 1;; ++index) {
        std::snprintf(path, sizeof(path), "%s.%s=%u", kSensorClass, "Index", index);
        InstanceBuffer *inst = ctx->iface->ObjMgrInitInstance(storage, sizeof(storage));
        if (inst == nullptr) {
            ToskelError("Insufficient resources to perform operation.");
            return 0;
        }
        const CIM_STATUS s = ctx->iface->ObjMgrGetInstance(ctx->handle, path, nullptr, inst);
        if (s == CIM_STATUS_NOT_FOUND) {
            TOSKEL_DEBUG("Done with sensor enumeration\n");
            break;
        }
        if (s != CIM_STATUS_SUCCESS) {
            TOSKEL_DEBUG("GetInstance failed, cimstatus = %u\n", static_cast<unsigned>(s));
            break;
        }
        auto value = [&](const char *name) { return ctx->iface->InstanceGetPropertyValue(inst, name); };
        const char *name = value("Name");
        const char *type = value("TypeText");
        const char *status = value("StatusText");
        const char *format = value("Format");
        if (name == nullptr || type == nullptr || status == nullptr || format == nullptr) {
            TOSKEL_ASSERT_FAILED();
            break;
        }
        const char *formatText = nullptr;
        const unsigned kind = static_cast<unsigned>(std::strtoul(format, nullptr, 10));
        if (kind == 1) {
            formatText = "Threshold";
        } else if (kind == 2) {
            formatText = "Discrete";
        } else if (kind == 3) {
            formatText = "Redundent";
        } else {
            TOSKEL_DEBUG("Unknown sensor format: %u\n", kind);
            break;
        }
        const char *state = nullptr;
        const char *reading = nullptr;
        const char *warnMin = nullptr;
        const char *warnMax = nullptr;
        const char *failMin = nullptr;
        const char *failMax = nullptr;
        if (kind == 1) {
            reading = value("Reading");
            warnMin = value("WarningThresholdMin");
            warnMax = value("WarningThresholdMax");
            failMin = value("FailThresholdMin");
            failMax = value("FailThresholdMax");
            if (reading == nullptr || warnMin == nullptr || warnMax == nullptr || failMin == nullptr ||
                failMax == nullptr) {
                TOSKEL_ASSERT_FAILED();
                break;
            }
        } else {
            state = value("State");
            if (state == nullptr) {
                TOSKEL_ASSERT_FAILED();
                break;
            }
        }
        ToskelPrint("Number             : %u", index);
        ToskelPrint("Name               : %s", name);
        ToskelPrint("Type               : %s", type);
        ToskelPrint("Status             : %s", status);
        ToskelPrint("Format             : %s", formatText);
        if (kind == 1) {
            ToskelPrint("Reading            : %s", reading);
            ToskelPrint("Warn Threshold Min : %s", warnMin);
            ToskelPrint("Warn Threshold Max : %s", warnMax);
            ToskelPrint("Fail Threshold Min : %s", failMin);
            ToskelPrint("Fail Threshold Max : %s", failMax);
        } else {
            ToskelPrint("State              : %s", state);
        }
        ToskelPrint("%s", "");
        std::fflush(stdout);
    }
    return 0;
}

int ToskelGetsensorsHelp(ExecutionContext *) {
    ToskelPrint("getsensors -- %s", "display system sensors");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel getsensors\n");
    return 0;
}

int QelLocalConRedirDisable(ExecutionContext *ctx, int argc, char **argv) {
    return ConsoleSwitch(ctx, argc, argv, "Local_vKVM_disable",
                         "\nLocal console redirection status modified successfully");
}

int QelPostConRedirDisable(ExecutionContext *ctx, int argc, char **argv) {
    return ConsoleSwitch(ctx, argc, argv, "Post_vKVM_disable",
                         "\nPost console redirection status modified successfully");
}

int ToskelLocalConRedirDisableHelp(ExecutionContext *ctx) {
    return ToskelVkvmConReLocalDisHelp(ctx);
}

int ToskelVkvmConRePostDisHelp(ExecutionContext *) {
    ToskelPrint("postConRedirDisable -- %s", "perform POST Virtual Console disable from local system");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel postConRedirDisable  0/1");
    ToskelPrint("%s", "\n0 : Enable");
    ToskelPrint("%s", "\n1 : Disable");
    return 0;
}
