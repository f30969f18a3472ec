// Controller action commands: power, resets, crash screen and core dump,
// the diagnostic report, test alerts and the quorvel identifier.
#include "toskelactions.h"

#include <argtable2.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "fwupdate.h"
#include "objpath.h"
#include "osservices.h"
#include "strlib.h"
#include "toskelnet.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"
#include "toskelsysinfo.h"
#include "tracelog.h"

using namespace toskel_platform;

namespace {

const char kModule[] = "toskelactions";
const char kPetClass[] = "OEM_ZORV_PET";
const char kPartitionClass[] = "OEM_ZORV_MirrinPartition";

constexpr size_t kPowerSize = 32;
constexpr size_t kDumpSize = 65536;
constexpr size_t kQeldumpSize = 32768;
constexpr size_t kTrapValueSize = 32;
constexpr size_t kQuorvelSize = 64;
constexpr size_t kBusyInputSize = 2048;
constexpr size_t kBusyOutputSize = 4096;
constexpr size_t kBusyRowSize = 256;
constexpr unsigned kBusyRows = 16;
constexpr size_t kBusyOperationAt = 128;
constexpr size_t kBusyResultAt = 192;
constexpr int kAlertMin = 1;
constexpr int kAlertMax = 4;
constexpr unsigned kPowerWaitReads = 30;

#define ACTIONS_DEBUG(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ACTIONS_ERROR(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

struct arg_str *serveraction_action = nullptr;
struct arg_end *serveraction_end = nullptr;
constexpr int serveraction_numopt = 2;
struct arg_str *qelreset_type = nullptr;
struct arg_lit *qelreset_force = nullptr;
struct arg_end *qelreset_end = nullptr;
constexpr int qelreset_numopt = 3;
struct arg_lit *qelresetcfg_force = nullptr;
struct arg_end *qelresetcfg_end = nullptr;
constexpr int qelresetcfg_numopt = 2;

// The power status text into a cleared 32-byte buffer.
CIM_STATUS ReadPower(ExecutionContext *ctx, char *status) {
    std::memset(status, 0, kPowerSize);
    return ctx->iface->ObjMgrGetProperty(ctx->handle, kSystemPath, "PowerStatus", kPowerSize, status);
}

// A create or format operation still running on a partition of the SD card.
bool PartitionBusy(ExecutionContext *ctx, bool *noMemory) {
    *noMemory = false;
    std::unique_ptr<char[]> out(new (std::nothrow) char[kBusyOutputSize]());
    if (!out) {
        *noMemory = true;
        return false;
    }
    char in[kBusyInputSize] = {};
    uint32_t methodStatus = 0;
    Invoke(ctx, kPartitionClass, "MirrinPartitionStatusAll", in, out.get(), kBusyOutputSize, &methodStatus);
    if (methodStatus != 0) {
        return false;
    }
    char count[32] = {};
    in[kBusyInputSize - 1] = '\0';
    if (NvPairListGetValue(in, "NumPartitions", sizeof(count), count) != 0 || !StrIsNumeric(count)) {
        return false; // no count: no rows
    }
    unsigned rows = static_cast<unsigned>(std::strtoul(count, nullptr, 10));
    rows = rows < kBusyRows ? rows : kBusyRows;
    for (unsigned i = 0; i < rows; ++i) {
        char *row = out.get() + i * kBusyRowSize;
        row[kBusyRowSize - 1] = '\0';
        const char *operation = row + kBusyOperationAt;
        const char *result = row + kBusyResultAt;
        if ((std::strstr(operation, "Create") != nullptr || std::strstr(operation, "Format") != nullptr) &&
            std::strcmp(result, "In Progress") == 0) {
            return true;
        }
    }
    return false;
}

// The index word of testemail and testtrap: a decimal number 1 to 4.
bool AlertIndexValid(const char *text) {
    if (!StrIsNumeric(text)) {
        return false;
    }
    const long n = std::strtol(text, nullptr, 10);
    return n >= kAlertMin && n <= kAlertMax;
}

int ReportIndex() {
    ToskelError("Invalid index value. Only index values %d - %d are permitted.", kAlertMin, kAlertMax);
    return 2;
}

// clearasrscreen and coredumpdelete.
int SimpleAction(ExecutionContext *ctx, int argc, const char *method, const char *what, const char *done) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc >= 2) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kQelPath, method, nullptr, nullptr, 0, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_ERROR("InvokeMethod failed for %s operation, cimstatus = %d, status = %u", what, static_cast<int>(s),
                      methodStatus);
        ToskelError("%s", kRefused);
        return 2;
    }
    if (methodStatus == 0 || methodStatus == 5) {
        ToskelPrint("%s", done);
        return 0;
    }
    ToskelError("%s", kRefused);
    return 1;
}

// A method of OEM_ZORV_QEL with no input whose text qeldump prints; -1 to go on, else the exit code.
int QeldumpSection(ExecutionContext *ctx, char *buffer, const char *method, const char *none) {
    std::memset(buffer, 0, kQeldumpSize);
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kQelPath, method, nullptr, buffer, kQeldumpSize, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_ERROR("InvokeMethod failed for %s operation, status = %d", method, static_cast<int>(s));
        ToskelError("%s", kRefused);
    }
    buffer[kQeldumpSize - 1] = '\0';
    if (methodStatus != 0) {
        ToskelError("%s", kRefused);
    } else if (buffer[0] != '\0') {
        ToskelPrint("%s", buffer);
    } else {
        ToskelPrint("%s", none);
    }
    return -1;
}

// The partition busy check (unless forced) and one reset method of OEM_ZORV_QEL.
int ResetController(ExecutionContext *ctx, bool force, const char *command, const char *method, const char *what,
                    const char *done) {
    if (!force) {
        bool noMemory = false;
        if (PartitionBusy(ctx, &noMemory)) {
            ToskelError("A Mirrin SD card partition operation is in progress.  Resetting the Pelmo may corrupt the "
                        "Mirrin SD card. Use -f flag to force %s.",
                        command);
            return 2;
        }
        if (noMemory) {
            ToskelError("%s", kNoMemory);
            TRACE_ASSERT(kModule);
            return 2;
        }
    }
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kQelPath, method, nullptr, nullptr, 0, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_ERROR("InvokeMethod failed for %s operation, status = %d", what, static_cast<int>(s));
        ToskelError("%s", kRefused);
        return 1;
    }
    if (methodStatus != 0) {
        ToskelError("%s", kRefused);
        return 1;
    }
    ToskelPrint("%s", done);
    return 0;
}

// TestEmail or TestTrap with the index as typed.  The e-mail's failure note
// goes to standard output, the trap's to standard error.
int SendTestAlert(ExecutionContext *ctx, const char *method, const char *index, bool email, const char *failed,
                  const char *done) {
    char in[64];
    std::snprintf(in, sizeof(in), "Index=%s", index);
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kQelPath, method, in, nullptr, 0, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        if (email) {
            TRACE_ASSERT(kModule);
        }
        ToskelError("%s", kRefused);
        ACTIONS_DEBUG("CIM_STATUS = %d, FuncStatus = %d", static_cast<int>(s), static_cast<int>(methodStatus));
        return 2;
    }
    if (methodStatus != 0) {
        if (email) {
            ToskelPrint("%s", failed);
        } else {
            ToskelError("%s", failed);
        }
        return 1;
    }
    ToskelPrint("%s", done);
    return 0;
}

int PowerWait(ExecutionContext *ctx, const char *action) {
    const bool cycle = std::strcmp(action, "powercycle") == 0;
    std::string target = std::strcmp(action, "powerup") == 0 || std::strcmp(action, "hardreset") == 0 ? "ON" : "OFF";
    char status[kPowerSize];
    for (unsigned read = 0; read < kPowerWaitReads; ++read) {
        if (ReadPower(ctx, status) != CIM_STATUS_SUCCESS) {
            ToskelPrint("%s", kRefused);
            return 1;
        }
        if (target == status) {
            if (!(cycle && target == "OFF")) {
                ToskelPrint("Server power operation successful");
                return 0;
            }
            target = "ON";
        }
        OSSleep(1000);
    }
    ToskelPrint("Timeout while waiting for server to perform requested power action.");
    return 15;
}

} // namespace

const ServeractionRow toskelServeractionTable[] = {
    {"powercycle", "Reset", "PowerCycle"}, {"powerdown", "Stop", nullptr}, {"powerup", "Start", nullptr},
    {"hardreset", "Reset", nullptr},       {nullptr, nullptr, nullptr},
};

void **ToskelServeractionInit(void) {
    serveraction_action = arg_str1(nullptr, nullptr, "action", nullptr);
    serveraction_end = arg_end(20);
    return NewTable({serveraction_action, serveraction_end});
}

void ToskelServeractionUninit(void **table) {
    FreeTable(table, {serveraction_action, serveraction_end});
    serveraction_action = nullptr;
    serveraction_end = nullptr;
}

void **ToskelQelresetInit(void) {
    qelreset_type = arg_str0(nullptr, nullptr, "type", nullptr);
    qelreset_force = arg_lit0("f", nullptr, nullptr);
    qelreset_end = arg_end(20);
    return NewTable({qelreset_type, qelreset_force, qelreset_end});
}

void ToskelQelresetUninit(void **table) {
    FreeTable(table, {qelreset_type, qelreset_force, qelreset_end});
    qelreset_type = nullptr;
    qelreset_force = nullptr;
    qelreset_end = nullptr;
}

void **ToskelQelresetcfgInit(void) {
    qelresetcfg_force = arg_lit0("f", nullptr, nullptr);
    qelresetcfg_end = arg_end(20);
    return NewTable({qelresetcfg_force, qelresetcfg_end});
}

void ToskelQelresetcfgUninit(void **table) {
    FreeTable(table, {qelresetcfg_force, qelresetcfg_end});
    qelresetcfg_force = nullptr;
    qelresetcfg_end = nullptr;
}

int ToskelServeraction(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc < 2) {
        ToskelError("A server action command must be specified.");
        return 2;
    }
    OptionTable table(ToskelServeractionInit, ToskelServeractionUninit);
    if (int rc = table.Parse(argc, argv); rc != 0) {
        return rc;
    }
    if (serveraction_action->count == 0) {
        ToskelError("A server action command must be specified.");
        return (2);
    }
    const std::string action = serveraction_action->sval[0];
    char status[kPowerSize];
    const CIM_STATUS read = ReadPower(ctx, status);
    if (read == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return (9);
    }
    if (read != CIM_STATUS_SUCCESS) {
        ToskelPrint("Unable to get the current server power status.");
        ACTIONS_DEBUG("CIM_STATUS = %d", static_cast<int>(read));
        TRACE_ASSERT(kModule);
        return (2);
    }
    if (action == "powerstatus") {
        ToskelPrint("Server power status: %s", status);
        return (0);
    }
    const ServeractionRow *row = toskelServeractionTable;
    while (row->action != nullptr && action != row->action) {
        ++row;
    }
    if (row->action == nullptr) {
        ToskelError("%s", kSyntax);
        return (2);
    }
    const bool on = std::strcmp(status, "ON") == 0;
    const char *method = row->method;
    const char *input = row->input;
    if (on && std::strcmp(method, "Start") == 0) {
        ToskelPrint("Server is already powered ON.");
        return (0);
    }
    if (!on && std::strcmp(method, "Stop") == 0) {
        ToskelPrint("Server is already powered OFF.");
        return (0);
    }
    if (!on && std::strcmp(method, "Reset") == 0) {
        method = "Start"; // a switched-off server is powered up
        input = nullptr;
    }
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kSystemPath, method, input, nullptr, 0, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return (9);
    }
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
        ToskelPrint("%s", kRefused);
        ACTIONS_DEBUG("CIM_STATUS = %d", static_cast<int>(s));
        return (1);
    }
    if (ctx->interfaceMask == TOSKEL_INTERFACE_LOCAL) {
        ToskelPrint("Server power operation successful");
        return (0);
    }
    return (PowerWait(ctx, action.c_str()));
}

int ToskelQelreset(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc > 3) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    OptionTable table(ToskelQelresetInit, ToskelQelresetUninit);
    if (int rc = table.Parse(argc, argv); rc != 0) {
        return rc;
    }
    uint32_t update = FWUPDATE_COMPLETED;
    uint32_t percent = 0;
    char text[256];
    ToskelFwupdateGetStatus(ctx, &update, &percent, text, sizeof(text));
    if (update == FWUPDATE_PREPARING || update == FWUPDATE_IN_PROGRESS || update == FWUPDATE_RESETTING) {
        ToskelError("A firmware update is currently in progress. Unable to reset the\nQEL at this time.");
        return (1);
    }
    if (qelreset_type->count > 0 && std::strcmp(qelreset_type->sval[0], "soft") != 0 &&
        std::strcmp(qelreset_type->sval[0], "hard") != 0) {
        ToskelError("%s", kSyntax);
        return (2);
    }
    return ResetController(ctx, qelreset_force->count > 0, "qelreset", "Reset", "QEL Reset",
                           "QEL reset operation initiated successfully. It may take up to a minute \nfor the QEL to "
                           "come back online again.");
}

int ToskelQelresetcfg(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc >= 3) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    OptionTable table(ToskelQelresetcfgInit, ToskelQelresetcfgUninit);
    if (argv == nullptr) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    if (int rc = table.Parse(argc, argv); rc != 0) {
        return rc;
    }
    return ResetController(ctx, qelresetcfg_force->count > 0, "qelresetcfg", "ResetConfiguration", "QEL Reset Config",
                           "The QEL configuration has initiated restoration to factory defaults. \nPlease wait up to "
                           "a minute for this process to complete before accessing \nthe QEL again.");
}

int ToskelClearasrscreen(ExecutionContext *ctx, int argc, char **) {
    return SimpleAction(ctx, argc, "ClearAsrScreen", "clearasr", "ASR request completed successfully");
}

int ToskelCoredumpdelete(ExecutionContext *ctx, int argc, char **) {
    return SimpleAction(ctx, argc, "DeleteCoredump", "coredumpdelete", "Coredump request completed successfully");
}

int ToskelCoredump(ExecutionContext *ctx, int argc, char **) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc >= 2) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    std::unique_ptr<char[]> dump(new (std::nothrow) char[kDumpSize]());
    if (!dump) {
        ToskelError("%s", kNoMemory);
        return 503;
    }
    // the address at its full width, as the provider reads it
    char in[96];
    std::snprintf(in, sizeof(in), "Buffer=%" PRIuPTR ",Length=%d", reinterpret_cast<uintptr_t>(dump.get()),
                  static_cast<int>(kDumpSize));
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kQelPath, "GetCoredump", in, nullptr, 0, &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_ERROR("InvokeMethod failed for coredump operation, cimstatus = %d, status = %u", static_cast<int>(s),
                      methodStatus);
        ToskelError("%s", kRefused);
        return 2;
    }
    dump[kDumpSize - 1] = '\0';
    if (methodStatus == 0 && dump[0] != '\0') {
        ToskelPrint("%s", dump.get());
        return 0;
    }
    if (methodStatus == 0 || methodStatus == 5) {
        ToskelPrint("There is no coredump currently available.");
        return 0;
    }
    ToskelError("%s", kRefused);
    return 1;
}

void ToskelQeldumpDisplayHeader(const char *title) {
    if (title == nullptr) {
        return;
    }
    const std::string rule(79, '=');
    ToskelPrint("%s", rule.c_str());
    ToskelPrint(" %s", title);
    ToskelPrint("%s", rule.c_str());
}

int ToskelQeldump(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc != 1) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kQeldumpSize]());
    if (!buffer) {
        ToskelError("%s", kNoMemory);
        return 7;
    }
    ToskelQeldumpDisplayHeader("General System/QEL Information");
    ToskelGetsysinfo(ctx, 1, argv);
    ToskelPrint("%s", "");
    ToskelQeldumpDisplayHeader("Coredump Information");
    ToskelCoredump(ctx, 1, argv);
    ToskelPrint("%s", "");
    ToskelQeldumpDisplayHeader("Network Interface Statistics");
    const int rc = ToskelNetstat(ctx, 1, argv);
    ToskelPrint("%s", "");
    ToskelQeldumpDisplayHeader("Process Information");
    int r = QeldumpSection(ctx, buffer.get(), "GetProcessInfo", "No process information is currently available.");
    if (r >= 0) {
        return r;
    }
    ToskelPrint("%s", "");
    ToskelQeldumpDisplayHeader("QEL Firmware Build Log");
    r = QeldumpSection(ctx, buffer.get(), "GetBuildLog", "No build information is currently available.");
    if (r >= 0) {
        return r;
    }
    ToskelPrint("%s", "");
    return rc;
}

int ToskelTestemail(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc != 3) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    if (std::strcmp(argv[1], "-i") != 0) {
        ToskelError("Invalid syntax. The requestsed subcommand requires -i <index> to\nbe specified.");
        return 2;
    }
    if (!AlertIndexValid(argv[2])) {
        return ReportIndex();
    }
    return SendTestAlert(ctx, "TestEmail", argv[2], true,
                         "Unable to send test email. Please make sure that your email alerts\nhave been configured "
                         "correctly and connectivity to \nthe SMTP server exists.",
                         "Test email sent successfully");
}

int ToskelTesttrap(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc != 3 || std::strcmp(argv[1], "-i") != 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    if (!AlertIndexValid(argv[2])) {
        return ReportIndex();
    }
    char path[128];
    std::snprintf(path, sizeof(path), "%s.%s=%s", kPetClass, "EventIndex", argv[2]);
    char value[kTrapValueSize] = {};
    CIM_STATUS s = ctx->iface->ObjMgrGetProperty(ctx->handle, path, "Enabled", kTrapValueSize, value);
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_DEBUG("CIM_STATUS = %u", static_cast<unsigned>(s));
        ToskelError("%s", kRefused);
        return 1;
    }
    if (StrToBoolean(value) != 1) {
        ToskelError("Trap at specified index is not currently enabled.");
        return 1;
    }
    std::memset(value, 0, sizeof(value));
    s = ctx->iface->ObjMgrGetProperty(ctx->handle, path, "DestinationAddress", kTrapValueSize, value);
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_DEBUG("CIM_STATUS = %u", static_cast<unsigned>(s));
        ToskelError("%s", kRefused);
        return 1;
    }
    if (std::strcmp(value, "0.0.0.0") == 0) {
        ToskelError("Trap destination address must be configured.");
        return 1;
    }
    return SendTestAlert(ctx, "TestTrap", argv[2], false,
                         "Unable to send test trap. Please make sure that your trap\nhas been configured correctly "
                         "and connectivity to \nthe destination endpoint exists.",
                         "Test trap sent successfully");
}

int ToskelGetqrvl(ExecutionContext *ctx, int argc, char **) {
    if (argc >= 2) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 1;
    }
    char value[kQuorvelSize] = {};
    const CIM_STATUS s = ctx->iface->ObjMgrGetProperty(ctx->handle, kSystemPath, "Quorvel", kQuorvelSize, value);
    if (s != CIM_STATUS_SUCCESS) {
        ACTIONS_DEBUG("GetProperty FAILED - %s->%s, CIM_STATUS = %d", kSystemPath, "Quorvel", static_cast<int>(s));
        return 1;
    }
    value[kQuorvelSize - 1] = '\0';
    if (value[0] != '\0') {
        ToskelPrint("%s", value);
    } else {
        ToskelPrint("The quorvel is not currently populated.");
    }
    return 0;
}

int ToskelServeractionHelp(ExecutionContext *) {
    ToskelPrint("serveraction -- %s", "perform system power management operations");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel serveraction <action>\n");
    ToskelPrint("%s", "action    server power management operation to peform\n");
    ToskelPrint("%s", "Valid actions:\n");
    ToskelPrint("%s", "powerdown       - power server off");
    ToskelPrint("%s", "powerup         - power server on");
    ToskelPrint("%s", "powercycle      - perform server power cycle");
    ToskelPrint("%s", "hardreset       - force hard server power reset");
    ToskelPrint("%s", "powerstatus     - display current power status of server\n");
    return 0;
}

int ToskelQelresetHelp(ExecutionContext *) {
    ToskelPrint("%s", "");
    ToskelPrint("qelreset -- %s", "perform a QEL reset operation");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel qelreset soft");
    ToskelPrint("%s", "toskel qelreset hard");
    ToskelPrint("%s", "toskel qelreset soft -f");
    ToskelPrint("%s", "toskel qelreset hard -f");
    ToskelPrint("%s", "");
    ToskelPrint("%s", std::string(79, '-').c_str());
    ToskelPrint("%s", "Valid Options:\n");
    ToskelPrint("%s", "-f : force qelrest");
    return 0;
}

int ToskelQelresetcfgHelp(ExecutionContext *) {
    ToskelPrint("%s", "");
    ToskelPrint("qelresetcfg -- %s", "restore the QEL configuration to factory defaults");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel qelresetcfg");
    ToskelPrint("%s", "toskel qelresetcfg -f");
    ToskelPrint("%s", "");
    ToskelPrint("%s", std::string(79, '-').c_str());
    ToskelPrint("%s", "Valid Options:\n");
    ToskelPrint("%s", "-f : force qelrest");
    return 0;
}

namespace {
int ShortHelp(const char *name, const char *description, const char *extra = nullptr) {
    ToskelPrint("%s -- %s", name, description);
    ToskelPrint("%s", "\nUsage:\n");
    if (extra != nullptr) {
        ToskelPrint("toskel %s -i <index>\n", name);
        ToskelPrint("%s", extra);
    } else {
        ToskelPrint("toskel %s\n", name);
    }
    return 0;
}
} // namespace

int ToskelClearasrscreenHelp(ExecutionContext *) {
    return ShortHelp("clearasrscreen", "clear the last ASR (crash) screen");
}
int ToskelCoredumpHelp(ExecutionContext *) {
    return ShortHelp("coredump", "display the last QEL coredump");
}
int ToskelCoredumpdeleteHelp(ExecutionContext *) {
    return ShortHelp("coredumpdelete", "delete the last QEL coredump");
}
int ToskelQeldumpHelp(ExecutionContext *) {
    return ShortHelp("qeldump", "display QEL diagnostic information");
}
int ToskelGetqrvlHelp(ExecutionContext *) {
    return ShortHelp("getqrvl", "display quorvel information");
}
int ToskelTestemailHelp(ExecutionContext *) {
    return ShortHelp("testemail", "test QEL e-mail notifications", "-i : index of email alert to test");
}
int ToskelTesttrapHelp(ExecutionContext *) {
    return ShortHelp("testtrap", "test QEL SNMP trap notifications", "-i : index of the trap to test");
}
