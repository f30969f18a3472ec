// SD-card commands: mirrinsd, mirrinpartition and the hidden vmkey.
#include "toskelmirrin.h"

#include <argtable2.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "me_mirrin.h"
#include "objpath.h"
#include "strlib.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"
#include "tracelog.h"

using toskel_platform::kNoMemory;
using toskel_platform::kNoPrivilege;
using toskel_platform::kRefused;
using toskel_platform::kSyntax;

namespace {

const char kModule[] = "toskelmirrin";

const char kSdFailed[] = "Failed to perform Mirrin SD operation.";
const char kPartitionFailed[] = "Failed to perform Mirrin Partition operation.";
const char kNoStatus[] = "Failed to get Status of Mirrin Partitions.";
const char kMissingTags[] = "Some Necessary tag(s) are missing: -i -o -e -t -f & -s must be specified for create "
                            "partition.";

const char kSDClass[] = "OEM_ZORV_MirrinSD";
const char kPartitionClass[] = "OEM_ZORV_MirrinPartition";
const char kVirtualMediaClass[] = "OEM_ZORV_VirtualMedia";

constexpr size_t kCheckBuffer = 64;
constexpr uint32_t kCheckOutLen = 512;
constexpr size_t kParamBuffer = 2048;
constexpr size_t kField = 64;
constexpr size_t kCardStatusSize = 3 * kField;
constexpr size_t kOpRowSize = 4 * kField;
constexpr size_t kListRowSize = 7 * kField;
constexpr unsigned kPartitions = 16;

#define TOSKELMIRRIN_DEBUG(fmt, ...)                                                                                   \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

bool Succeeds(uint32_t word) {
    const uint32_t lo = word & 0xFFFFu, hi = word >> 16;
    return (lo == 0 || lo == 2) && (hi == 0 || hi == 26);
}

// A word that counts as success but says the card is still busy.
bool Pending(uint32_t word) {
    return word != 0 && Succeeds(word);
}

// Step 5: the status word's text (exit 2), or 0 when it counts as success.
int Translate(uint32_t word) {
    TOSKELMIRRIN_DEBUG("u32 Status = %d", static_cast<int>(word));
    const uint32_t lo = word & 0xFFFFu, hi = word >> 16;
    if (lo != 0 && lo != 2) {
        TOSKELMIRRIN_DEBUG("CIM_STATUS = %d, Pirn Status = %d", 0, static_cast<int>(lo));
        if (const char *text = MirrinErrorText(arrstMirrinPirnError, lo)) {
            ToskelError("%s", text);
        }
        return 2;
    }
    if (hi != 0 && hi != 26) {
        TOSKELMIRRIN_DEBUG("CIM_STATUS = %d, SD Status = %d", 0, static_cast<int>(hi));
        if (const char *text = MirrinErrorText(arrstMirrinError, hi)) {
            ToskelError("%s", text);
        }
        return 2;
    }
    return 0;
}

// The pending word of a check: the action was not sent, so its report is not printed.
int ReportPending(uint32_t word) {
    const uint32_t lo = word & 0xFFFFu;
    ToskelError("%s", lo == 2 ? MirrinErrorText(arrstMirrinPirnError, 2) : MirrinErrorText(arrstMirrinError, 26));
    return 2;
}

enum class Who { Sd, Partition, Vmkey };

const char *FailureText(Who who) {
    return who == Who::Partition ? kPartitionFailed : kSdFailed;
}

// Steps 1 to 3: -1 when the card is present and enabled and the check word is 0;
// else the exit code, *word holding the check's status word when it is to be translated.
int CheckCard(ExecutionContext *ctx, Who who, uint32_t *word, bool *translate) {
    char check[kCheckBuffer] = {};
    *word = 0;
    *translate = false;
    const char *cls = who == Who::Partition ? kPartitionClass : kSDClass;
    const char *method = who == Who::Partition ? "MirrinPartitionCheck" : "check";
    const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, cls, method, check, kCheckOutLen, nullptr, word);
    if (who != Who::Vmkey && s != CIM_STATUS_SUCCESS) {
        ToskelError("%s", s == CIM_STATUS_ACCESS_DENIED ? kNoPrivilege : FailureText(who));
        return 9;
    }
    if (*word != 0) {
        *translate = true;
        return 0;
    }
    if (who != Who::Partition) {
        TOSKELMIRRIN_DEBUG("Reached here.......... %s", check);
    }
    char value[32];
    if (who != Who::Vmkey) {
        if (NvPairListGetValue(check, "Present", sizeof(value), value) != NVPAIR_OK) {
            TRACE_ASSERT(kModule);
            ToskelError("%s", kPartitionFailed);
            return 2;
        }
        if (std::strcmp(value, "0") == 0) {
            TRACE_ASSERT(kModule);
            ToskelError("%s", "SD card not present.");
            return 2;
        }
    }
    if (NvPairListGetValue(check, "Enabled", sizeof(value), value) != NVPAIR_OK) {
        TRACE_ASSERT(kModule);
        ToskelError("%s", FailureText(who));
        return 2;
    }
    if (std::strcmp(value, "0") == 0) {
        TRACE_ASSERT(kModule);
        ToskelError("%s", "Mirrin not enabled.");
        return 2;
    }
    return -1;
}

// Step 4: the action method; 0 or the exit code of a failed call.
int Invoke(ExecutionContext *ctx, Who who, const char *cls, const char *method, const char *in, uint32_t outLen,
           char *out, uint32_t *word) {
    const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, cls, method, in, outLen, out, word);
    if (who == Who::Partition) {
        TOSKELMIRRIN_DEBUG("Reached Here .................%d", static_cast<int>(*word));
    }
    if (s == CIM_STATUS_SUCCESS) {
        return 0;
    }
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (who == Who::Vmkey) {
        ToskelError("%s", kRefused);
        TOSKELMIRRIN_DEBUG("CIM_STATUS = %d", static_cast<int>(s));
        return 1;
    }
    ToskelError("%s", FailureText(who));
    return 9;
}

// The whole request sequence of one action; report() prints the step-6 report.
// pendingReport: a pending check word leads to its text (the action never ran)
// rather than to the report.
template <typename Report>
int Sequence(ExecutionContext *ctx, Who who, const char *cls, const char *method, const char *in, uint32_t outLen,
             char *out, bool pendingReport, Report report) {
    uint32_t word = 0;
    bool translate = false;
    int rc = CheckCard(ctx, who, &word, &translate);
    if (rc >= 0 && !translate) {
        return rc;
    }
    if (translate) {
        if ((rc = Translate(word)) != 0) {
            return rc;
        }
        if (pendingReport && Pending(word)) {
            return ReportPending(word);
        }
        return report(false);
    }
    word = 0;
    if ((rc = Invoke(ctx, who, cls, method, in, outLen, out, &word)) != 0) {
        return rc;
    }
    if ((rc = Translate(word)) != 0) {
        return rc;
    }
    return report(true);
}

void PrintLine(char ch, int n) {
    ToskelPrint("%s", std::string(static_cast<size_t>(n), ch).c_str());
}

// The count in the result list ("NumPartitions" or "Return"), or -1.
int ResultCount(const char *list, const char *name, int max) {
    char value[32];
    if (NvPairListGetValue(list, name, sizeof(value), value) != NVPAIR_OK) {
        return -1;
    }
    const int n = static_cast<uint16_t>(std::strtoul(value, nullptr, 10));
    return n > max ? -1 : n;
}

const char *Field(const char *row, unsigned i) {
    return row + i * kField;
}

} // namespace

// ---- mirrinsd -------------------------------------------------------------------

int ToskelMirrinsdControl(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc != 2) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const bool initialize = std::strcmp(argv[1], "initialize") == 0;
    if (!initialize && std::strcmp(argv[1], "status") != 0) {
        ToskelError("%s", "Invalid subcommand specified.");
        return 2;
    }
    if (initialize) {
        return Sequence(ctx, Who::Sd, kSDClass, "initialize", nullptr, 0, nullptr, true, [](bool) {
            ToskelPrint("%s", "Initialization of the Mirrin SD Card is now in progress.");
            return 0;
        });
    }
    char record[kCardStatusSize] = {};
    return Sequence(ctx, Who::Sd, kSDClass, "status", nullptr, sizeof(record), record, true, [&](bool) {
        ToskelPrint("\n %-20s  %-12s   %-20s ", "LastAction", "Progress", "Status");
        PrintLine('=', 58);
        ToskelPrint(" %-20s  %-12s   %-20s", Field(record, 0), Field(record, 1), Field(record, 2));
        ToskelPrint("%s", "  \n");
        return 0;
    });
}

int ToskelMirrinSDHelp(ExecutionContext *) {
    ToskelPrint("\nmirrinsd -- %s\n", "perform Mirrin SD Card initialization");
    ToskelPrint("%s", "Usage:\n");
    ToskelPrint("%s", "toskel mirrinsd < initialize | status >\n");
    ToskelPrint("%s\n", std::string(53, '-').c_str());
    ToskelPrint("%s", "Valid Options:\n");
    ToskelPrint("%s", "initialize- Removes all partitions on the Mirrin SD card and initializes it.\n");
    ToskelPrint("%s", "status    - Provides status of the last operation performed on Mirrin SD card\n");
    ToskelPrint("%s\n", std::string(79, '-').c_str());
    ToskelPrint("%s", "Usage Examples: \n");
    ToskelPrint("%s", "- Initialize the Mirrin SD card: \n");
    ToskelPrint("%s", "  toskel mirrinsd initialize \n");
    ToskelPrint("%s", "- Get the status of the Mirrin SD card: \n");
    ToskelPrint("%s", "  toskel mirrinsd status \n");
    ToskelPrint("%s\n", std::string(79, '-').c_str());
    return 0;
}

// ---- mirrinpartition ------------------------------------------------------------

struct arg_str *mirrinpartition_e = nullptr;
struct arg_str *mirrinpartition_o = nullptr;
struct arg_int *mirrinpartition_i = nullptr;
struct arg_str *mirrinpartition_n = nullptr;
struct arg_str *mirrinpartition_t = nullptr;
struct arg_int *mirrinpartition_s = nullptr;
struct arg_str *mirrinpartition_u = nullptr;
struct arg_str *mirrinpartition_p = nullptr;
struct arg_str *mirrinpartition_f = nullptr;
struct arg_end *mirrinpartition_end = nullptr;
int mirrinpartition_numopt = 0;

namespace {
void **Table(std::initializer_list<void *> entries) {
    mirrinpartition_numopt = static_cast<int>(entries.size());
    return toskel_platform::NewTable(entries);
}
} // namespace

void **ToskelMirrinpartitionCreateInit(void) {
    mirrinpartition_e = arg_str0("e", nullptr, "emulationtype", nullptr);
    mirrinpartition_o = arg_str0("o", nullptr, "label", nullptr);
    mirrinpartition_i = arg_int0("i", nullptr, "userindex", nullptr);
    mirrinpartition_n = arg_str0("n", nullptr, "name", nullptr);
    mirrinpartition_t = arg_str0("t", nullptr, "type", nullptr);
    mirrinpartition_s = arg_int0("s", nullptr, "size", nullptr);
    mirrinpartition_u = arg_str0("u", nullptr, "user", nullptr);
    mirrinpartition_p = arg_str0("p", nullptr, "password", nullptr);
    mirrinpartition_f = arg_str0("f", nullptr, "format", nullptr);
    mirrinpartition_end = arg_end(20);
    return Table({mirrinpartition_e, mirrinpartition_o, mirrinpartition_i, mirrinpartition_n, mirrinpartition_t,
                  mirrinpartition_s, mirrinpartition_u, mirrinpartition_p, mirrinpartition_f, mirrinpartition_end});
}

void **ToskelMirrinpartitionDeleteInit(void) {
    mirrinpartition_i = arg_int0("i", nullptr, "userindex", nullptr);
    mirrinpartition_end = arg_end(20);
    return Table({mirrinpartition_i, mirrinpartition_end});
}

void ToskelMirrinpartitionUninit(void **table) {
    if (table != nullptr) {
        arg_freetable(table, static_cast<size_t>(mirrinpartition_numopt));
        std::free(table);
    }
    mirrinpartition_e = mirrinpartition_o = mirrinpartition_n = mirrinpartition_t = nullptr;
    mirrinpartition_u = mirrinpartition_p = mirrinpartition_f = nullptr;
    mirrinpartition_i = mirrinpartition_s = nullptr;
    mirrinpartition_end = nullptr;
    mirrinpartition_numopt = 0;
}

namespace {

bool OneOf(const char *word, std::initializer_list<const char *> words) {
    for (const char *w : words) {
        if (StrEqualNoCase(word, w)) {
            return true;
        }
    }
    return false;
}

struct TableGuard {
    void **t = nullptr;
    ~TableGuard() { ToskelMirrinpartitionUninit(t); }
};

int Create(ExecutionContext *ctx, int argc, char **argv) {
    TableGuard guard{ToskelMirrinpartitionCreateInit()};
    // the action word leaves the vector; the subcommand name stays as argv[0]
    std::unique_ptr<char *[]> args(new char *[static_cast<size_t>(argc)]);
    args[0] = argv[0];
    for (int i = 2; i < argc; ++i) {
        args[i - 1] = argv[i];
    }
    if (guard.t == nullptr || arg_nullcheck(guard.t) != 0 || arg_parse(argc - 1, args.get(), guard.t) > 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    // -n, -u and -p are accepted and not used (nor traced)
    if (mirrinpartition_i->count == 0 || mirrinpartition_e->count == 0 || mirrinpartition_o->count == 0 ||
        mirrinpartition_f->count == 0 || mirrinpartition_t->count == 0) {
        ToskelError("%s", kSyntax);
        ToskelPrint("%s", kMissingTags);
        return 2;
    }
    char label[kField] = {};
    std::snprintf(label, sizeof(label), "%s", mirrinpartition_o->sval[0]);
    if (!StrIsAlphanumeric(label)) {
        ToskelError("%s", "Partition label must be an alphanumeric character string.");
        return 2;
    }
    if (std::strlen(mirrinpartition_o->sval[0]) > 6) {
        ToskelError("%s", "Partition label exceeds maximum limit of 6 alphanumeric characters.");
        return 2;
    }
    StrToUpper(label);
    const char *emulation = mirrinpartition_e->sval[0];
    const char *type = mirrinpartition_t->sval[0];
    const char *format = mirrinpartition_f->sval[0];
    if (!OneOf(emulation, {"floppy", "hdd", "cddvd"})) {
        ToskelError("%s", "Invalid partition emulation type.");
        return 2;
    }
    if (StrEqualNoCase(type, "image")) {
        ToskelError("%s", "Partition of type \"image\" not supported on local toskel.");
        return 2;
    }
    if (!StrEqualNoCase(type, "empty")) {
        ToskelError("%s", "Invalid partition image type.");
        return 2;
    }
    if (!OneOf(format, {"raw", "ext2", "ext3", "fat16", "fat32"})) {
        ToskelError("%s", "Invalid partition format type.");
        return 2;
    }
    const int index = mirrinpartition_i->ival[0];
    if (index < 1 || index > static_cast<int>(kPartitions)) {
        ToskelError("%s", "Invalid partition index value.");
        return 2;
    }
    if (mirrinpartition_s->count == 0) {
        ToskelError("%s", kSyntax);
        ToskelPrint("%s", kMissingTags);
        return 2;
    }
    char params[kParamBuffer] = {};
    std::snprintf(params, sizeof(params),
                  "emulationtype=%s,oslabel=%s,userindex=%d,readwrite=%d,imagetype=%s,size=%d,format=%s", emulation,
                  label, index, 0, type, mirrinpartition_s->ival[0], format);
    return Sequence(ctx, Who::Partition, kPartitionClass, "MirrinPartitionCreate", params, kCheckOutLen, nullptr, true,
                    [](bool) {
                        ToskelPrint("%s", "Partition creation has been initiated.");
                        return 0;
                    });
}

int Delete(ExecutionContext *ctx, int argc, char **argv) {
    TableGuard guard{ToskelMirrinpartitionDeleteInit()};
    std::unique_ptr<char *[]> args(new char *[static_cast<size_t>(argc)]);
    args[0] = argv[0];
    for (int i = 2; i < argc; ++i) {
        args[i - 1] = argv[i];
    }
    if (guard.t == nullptr || arg_nullcheck(guard.t) != 0 || arg_parse(argc - 1, args.get(), guard.t) > 0 ||
        mirrinpartition_i->count == 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const int index = mirrinpartition_i->ival[0];
    if (index < 1 || index > static_cast<int>(kPartitions)) {
        ToskelError("%s", "Invalid partition index value.");
        return 2;
    }
    char params[kParamBuffer] = {};
    std::snprintf(params, sizeof(params), "userindex=%d", index);
    return Sequence(ctx, Who::Partition, kPartitionClass, "MirrinPartitionDelete", params, kCheckOutLen, nullptr, true,
                    [](bool) {
                        ToskelPrint("%s", "Partition deletion has been initiated.");
                        return 0;
                    });
}

void PrintOpRows(const char *rows, int count) {
    ToskelPrint("\n %-12s %-20s  %-12s %-20s ", "Partition", "LastAction", "Progress", "Status");
    PrintLine('=', 62);
    for (int i = 0; i < count; ++i) {
        const char *row = rows + static_cast<size_t>(i) * kOpRowSize;
        ToskelPrint(" %-12s %-20s  %-12s %-20s", Field(row, 0), Field(row, 2), Field(row, 1), Field(row, 3));
    }
    ToskelPrint("%s", "  \n");
}

int Status(ExecutionContext *ctx, int argc, char **argv) {
    if (argc < 3 || (std::strcmp(argv[2], "-a") != 0 && std::strcmp(argv[2], "-i") != 0)) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const bool all = std::strcmp(argv[2], "-a") == 0;
    int index = 0;
    if (!all) {
        if (argc < 4 || !StrIsNumeric(argv[3])) {
            ToskelError("%s", kSyntax);
            return 2;
        }
        index = static_cast<int>(std::strtoul(argv[3], nullptr, 10) % 256);
        if (index < 1 || index > static_cast<int>(kPartitions)) {
            ToskelError("%s", kSyntax);
            return 2;
        }
    }
    const size_t outSize = all ? kPartitions * kOpRowSize : kOpRowSize;
    std::unique_ptr<char[]> out(new (std::nothrow) char[outSize]());
    if (!out) {
        ToskelError("%s", kNoMemory);
        return 2;
    }
    char params[kParamBuffer] = {};
    if (!all) {
        std::snprintf(params, sizeof(params), "%d", index);
    }
    return Sequence(ctx, Who::Partition, kPartitionClass,
                    all ? "MirrinPartitionStatusAll" : "MirrinPartitionStatusIndex", params, kCheckOutLen, out.get(),
                    false, [&](bool) {
                        const int n = ResultCount(params, all ? "NumPartitions" : "Return", all ? 16 : 1);
                        if (n < 0) {
                            ToskelError("%s", kNoStatus);
                            return 2;
                        }
                        if (n == 0) {
                            if (all) {
                                ToskelPrint("%s", "No Mirrin activity currently in progress.");
                            } else {
                                ToskelError("Partition %d does not exist.", index);
                            }
                            return 0;
                        }
                        PrintOpRows(out.get(), n);
                        return 0;
                    });
}

int List(ExecutionContext *ctx, int argc) {
    if (argc != 2) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    std::unique_ptr<char[]> out(new (std::nothrow) char[kPartitions * kListRowSize]());
    if (!out) {
        ToskelError("%s", kNoMemory);
        return 2;
    }
    char params[kParamBuffer] = {};
    std::snprintf(params, sizeof(params), "ListStruct=%u", 0u);
    return Sequence(ctx, Who::Partition, kPartitionClass, "MirrinPartitionList", params, kCheckOutLen, out.get(), false,
                    [&](bool) {
                        const int n = ResultCount(params, "Return", 16);
                        if (n < 0) {
                            ToskelError("%s", kNoStatus);
                            return 2;
                        }
                        if (n == 0) {
                            ToskelPrint("%s", "No Mirrin partitions currently exist.");
                            return 0;
                        }
                        const char *form = " %-9s   %-6s   %-7s   %-8s   %-10s   %-8s   ";
                        ToskelPrint("\n %-9s   %-6s   %-7s   %-8s   %-10s   %-8s   ", "Partition", "Label", "Size",
                                    "State", "Access", "Device Type");
                        PrintLine('=', 68);
                        for (int i = 0; i < n; ++i) {
                            const char *row = out.get() + static_cast<size_t>(i) * kListRowSize;
                            ToskelPrint(form, Field(row, 0), Field(row, 1), Field(row, 2), Field(row, 3), Field(row, 4),
                                        Field(row, 5));
                        }
                        ToskelPrint("%s", "  \n");
                        return 0;
                    });
}

} // namespace

int ToskelCreatepartition(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    const char *action = argc >= 2 ? argv[1] : "";
    if (std::strcmp(action, "create") == 0) {
        return Create(ctx, argc, argv);
    }
    if (std::strcmp(action, "delete") == 0) {
        return Delete(ctx, argc, argv);
    }
    if (std::strcmp(action, "status") == 0) {
        return Status(ctx, argc, argv);
    }
    if (std::strcmp(action, "list") == 0) {
        return List(ctx, argc);
    }
    ToskelError("%s", kSyntax);
    return 2;
}

int ToskelCreatepartitionHelp(ExecutionContext *) {
    const std::string dashes(79, '-');
    ToskelPrint("\nmirrinpartition -- %s\n", "manage partitions on the Mirrin SD card");
    ToskelPrint("%s", "Usage:\n");
    ToskelPrint("%s", "toskel mirrinpartition <create | delete | status | list> <options>\n");
    ToskelPrint("%s\n\n", dashes.c_str());
    ToskelPrint("%s", "Valid Options:\n");
    ToskelPrint("%s", "-i <index>: Index of partition, integer from 1 to 16\n");
    ToskelPrint("%s", "Create Only Options:\n");
    ToskelPrint("%s", "-o <label>:  Label that is shown when the partition is mounted on the OS. It  ");
    ToskelPrint("%s", "             must be a string up to 6 alphanumeric characters.");
    ToskelPrint("%s", "-e <type> :  Emulation type. Must be either \"floppy\" ,\"cddvd\" or \"hdd\".\n");
    ToskelPrint("%s", "-s <size> :  Partition size in MB.\n");
    ToskelPrint("%s", "-f <type> :  Format type for the partition based on the type of file system:");
    ToskelPrint("%s", "             Valid options : raw, ext2, ext3, fat16, fat32\n");
    ToskelPrint("%s", "-t <type> :  Create a partition of type:");
    ToskelPrint("%s", "    empty :  Create an empty partition\n");
    ToskelPrint("%s", "Status Only Options:\n");
    ToskelPrint("%s", "-a        :  Display status of operations on all existing partitions.\n\n");
    ToskelPrint("%s\n", dashes.c_str());
    ToskelPrint("%s", "Usage Examples:\n");
    ToskelPrint("%s", "- Create a 20MB empty partition:\n");
    ToskelPrint("%s", "  toskel mirrinpartition create -i 1 -o Drive1 -e hdd -t empty -f fat16 -s 20\n");
    ToskelPrint("%s", "- Delete a partition:\n");
    ToskelPrint("%s", "  toskel mirrinpartition delete -i 1\n");
    ToskelPrint("%s", "- Get the status of operation on partition 1: \n");
    ToskelPrint("%s", "  toskel mirrinpartition status -i 1 \n");
    ToskelPrint("%s", "- Get the status of all existing partitions:\n");
    ToskelPrint("%s", "  toskel mirrinpartition status -a \n");
    ToskelPrint("%s", "- List all existing partitions and its properties:\n");
    ToskelPrint("%s", "  toskel mirrinpartition list \n");
    ToskelPrint("%s\n\n", dashes.c_str());
    return 0;
}

// ---- vmkey ----------------------------------------------------------------------

struct arg_str *vmkey_action = nullptr;
struct arg_end *vmkey_end = nullptr;
int vmkey_numopt = 2;

void **ToskelVmkeyInit(void) {
    vmkey_action = arg_str1(nullptr, nullptr, "action", nullptr);
    vmkey_end = arg_end(20);
    return toskel_platform::NewTable({vmkey_action, vmkey_end});
}

void ToskelVmkeyUninit(void **table) {
    toskel_platform::FreeTable(table, {vmkey_action, vmkey_end});
    vmkey_action = nullptr;
    vmkey_end = nullptr;
}

int ToskelVmkey(ExecutionContext *ctx, int argc, char **argv) {
    void **table = ToskelVmkeyInit();
    struct Guard {
        void **t;
        ~Guard() { ToskelVmkeyUninit(t); }
    } guard{table};
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (table == nullptr || arg_nullcheck(table) != 0 || argc < 2 || arg_parse(argc, argv, table) > 0 ||
        std::strcmp(vmkey_action->sval[0], "reset") != 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    return Sequence(ctx, Who::Vmkey, kVirtualMediaClass, "ResetKey", nullptr, 0, nullptr, true, [](bool) {
        ToskelPrint("%s", "Mirrin operation successful");
        return 0;
    });
}

int ToskelVmkeyHelp(ExecutionContext *) {
    ToskelPrint("%s", "ATTENTION: vmkey is a deprecated command!");
    ToskelPrint("%s", "While execution of this command will still be successful we strongly encourage \n you to use "
                      "the new functionality.");
    ToskelPrint("%s", "\n");
    ToskelPrint("%s", "The functionality of this command is now covered by mirrinsd.");
    ToskelPrint("%s", "Please type \"toskel help mirrinsd\" to learn more.");
    return 0;
}
