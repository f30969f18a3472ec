// Local command dispatcher: single-instance guard, execution context, table
// choice, row lookup and filter, the listing and the help subcommand.
#include "toskel.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/times.h>
#include <unistd.h>

#include "toskel_internal.h"

AuthContext *pAuthContext = nullptr;
CommandTableEntry *pCommandTableTemp = nullptr;

namespace {

const char kNotSupportedNote[] = "NOTE: The specified subcommand is not supported in the interface that is \n"
                                 "currently being used.";

const char kBmcNote[] = "===============================================================================\n"
                        "IMPORTANT NOTE!\n"
                        "The QEL is unable to communicate with the BMC. This condition may\n"
                        "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
                        "IPMI-related software components. Many QEL features depend on BMC\n"
                        "connectivity in order to work properly, and you may see failures\n"
                        "as a result.\n"
                        "===============================================================================";

// Descriptor of the pid file; held open (and locked) until the process ends.
int g_pidFd = -1;

const char *EnvOr(const char *name, const char *fallback) {
    const char *value = std::getenv(name);
    return (value != nullptr && value[0] != '\0') ? value : fallback;
}

void PrintEmpty() {
    ToskelPrint("%s", "");
}

const CommandTableEntry *FindRowCaseless(const CommandTableEntry *table, const char *word) {
    if (table == nullptr || word == nullptr) {
        return nullptr;
    }
    for (const CommandTableEntry *row = table; row->name != nullptr; ++row) {
        if (strcasecmp(row->name, word) == 0) {
            return row;
        }
    }
    return nullptr;
}

const CommandTableEntry *FindRowExact(const CommandTableEntry *table, const char *word) {
    if (table == nullptr || word == nullptr) {
        return nullptr;
    }
    for (const CommandTableEntry *row = table; row->name != nullptr; ++row) {
        if (std::strcmp(row->name, word) == 0) {
            return row;
        }
    }
    return nullptr;
}

// Small decimal formatter for the signal handler (no allocation, no stdio).
size_t AppendUnsigned(char *out, size_t pos, size_t size, unsigned long value, int minDigits) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < static_cast<int>(sizeof(digits)));
    while (n < minDigits && n < static_cast<int>(sizeof(digits))) {
        digits[n++] = '0';
    }
    while (n > 0 && pos + 1 < size) {
        out[pos++] = digits[--n];
    }
    return pos;
}

size_t AppendText(char *out, size_t pos, size_t size, const char *text) {
    while (*text != '\0' && pos + 1 < size) {
        out[pos++] = *text++;
    }
    return pos;
}

} // namespace

// ---- paths and single-instance guard ----

const char *ToskelPidFilePath(void) {
    return EnvOr(TOSKEL_PID_FILE_ENV, TOSKEL_PID_FILE_DEFAULT);
}

const char *ToskelStandaloneFilePath(void) {
    return EnvOr(TOSKEL_STANDALONE_FILE_ENV, TOSKEL_STANDALONE_FILE_DEFAULT);
}

int ToskelAcquireInstance(void) {
    if (g_pidFd >= 0) {
        return 0;
    }
    // Opened without truncation: the recorded id of a running instance stays
    // intact until this run owns the lock.  A symbolic link is never followed
    // (one planted in a shared folder would aim root's write elsewhere).
    int fd = open(ToskelPidFilePath(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return (err == EWOULDBLOCK) ? 1 : -1;
    }
    char text[32];
    int len = std::snprintf(text, sizeof(text), "%d", static_cast<int>(getpid()));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, static_cast<size_t>(len), 0) != len) {
        close(fd);
        return -1;
    }
    g_pidFd = fd;
    return 0;
}

// ---- signal trace ----

void ToskelTraceSignal(int sig) {
    // The trace is written only when debugging output was asked for; the line
    // is built by hand because the handler may interrupt an allocation.
    if (!g_toskelTraceEverything) {
        return;
    }
    char line[128];
    size_t pos = 0;
    struct tms ignored;
    unsigned long ticks = static_cast<unsigned long>(static_cast<unsigned int>(times(&ignored) * 10));
    pos = AppendUnsigned(line, pos, sizeof(line), ticks, 8);
    pos = AppendText(line, pos, sizeof(line), " DEBUG: toskelmain [");
    pos = AppendUnsigned(line, pos, sizeof(line), static_cast<unsigned long>(__LINE__), 1);
    pos = AppendText(line, pos, sizeof(line), "]: ToskelControlHandler(");
    pos = AppendUnsigned(line, pos, sizeof(line), static_cast<unsigned long>(sig), 1);
    pos = AppendText(line, pos, sizeof(line), ") called\n");
    // never to a standard output that already failed: a closed pipe would
    // raise SIGPIPE again, and this handler would answer it for ever
    TraceLogWriteStdout(line, pos);
}

// ---- row filter ----

int ToskelRowAllowedForQelType(const CommandTableEntry *row) {
    if (row == nullptr) {
        return 0;
    }
    if (getQelType() == 1) {
        return (row->interfaceMask & TOSKEL_IFMASK_MODULAR) != 0;
    }
    return row->interfaceMask != TOSKEL_IFMASK_MODULAR;
}

int ToskelRowAllowed(const ExecutionContext *ctx, const CommandTableEntry *row) {
    if (ctx == nullptr || row == nullptr) {
        return 0;
    }
    if ((ctx->interfaceMask & row->interfaceMask) == 0) {
        return 0;
    }
    if (ctx->interfaceMask == TOSKEL_INTERFACE_LOCAL && !ToskelRowAllowedForQelType(row)) {
        return 0;
    }
    return 1;
}

// ---- execution context ----

int ToskelGetExecutionContext(ExecutionContext **out, int argc, char **argv, int interface) {
    (void)argc;
    (void)argv;
    if (out == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 3;
    }
    auto *ctx = static_cast<ExecutionContext *>(std::calloc(1, sizeof(ExecutionContext)));
    if (ctx == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 3;
    }
    ctx->interfaceMask = static_cast<uint32_t>(interface);
    ToskelSetOutputContext(interface);
    ToskelInstallClassRegistry();
    ctx->iface = ObjMgrGetInterface();
    if (ctx->iface == nullptr) {
        TOSKEL_ASSERT_FAILED();
        ToskelFreeExecutionContext(ctx);
        return 1;
    }
    ObjMgrHandle *handle = nullptr;
    if (ctx->iface->ObjMgrOpen != nullptr) {
        ctx->iface->ObjMgrOpen(&handle);
    }
    ctx->handle = handle;
    *out = ctx;
    return 0;
}

int ToskelFreeExecutionContext(ExecutionContext *ctx) {
    if (ctx == nullptr) {
        return 1;
    }
    if (ctx->iface != nullptr && ctx->handle != nullptr && ctx->iface->ObjMgrClose != nullptr) {
        ctx->iface->ObjMgrClose(ctx->handle);
    }
    std::free(ctx);
    return 1;
}

int ToskelSetAuthContext(AuthContext *auth) {
    pAuthContext = auth;
    return 0;
}

// ---- listing and help ----

int ToskelShowSubcommands(ExecutionContext *ctx) {
    if (ctx == nullptr || pCommandTableTemp == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 0;
    }
    for (const CommandTableEntry *row = pCommandTableTemp; row->name != nullptr; ++row) {
        if (!ToskelRowAllowed(ctx, row)) {
            continue;
        }
        const char *name = (strcasecmp(row->name, "help") == 0) ? "help [subcommand]" : row->name;
        ToskelPrint(" %-22s -- %s", name, row->description != nullptr ? row->description : "");
    }
    return 0;
}

int ToskelHelp(ExecutionContext *ctx, int argc, char **argv) {
    if (argc == 1) {
        ToskelPrint("\n");
        ToskelShowSubcommands(ctx);
        ToskelPrint("\n");
    } else if (argc > 2) {
        ToskelError("Invalid syntax. Too many options specified.");
    } else if (argc == 2 && argv != nullptr && argv[1] != nullptr && pCommandTableTemp != nullptr) {
        const CommandTableEntry *found = nullptr;
        for (const CommandTableEntry *row = pCommandTableTemp; row->name != nullptr; ++row) {
            if (std::strcmp(row->name, argv[1]) == 0 && ToskelRowAllowedForQelType(row)) {
                found = row;
                break;
            }
        }
        if (found == nullptr || found->help == nullptr) {
            ToskelError("Invalid subcommand specified.");
        } else {
            found->help(ctx);
            if (ctx != nullptr && (ctx->interfaceMask & found->interfaceMask) == 0) {
                PrintEmpty();
                ToskelPrint("%s", kNotSupportedNote);
                PrintEmpty();
            }
        }
    } else {
        ToskelError("Invalid subcommand specified.");
    }
    return 1;
}

int ToskelShowHelp(ExecutionContext *ctx) {
    (void)ctx;
    ToskelPrint("help -- %s", "display usage summary for a subcommand");
    ToskelPrint("\nUsage:\n");
    ToskelPrint("toskel help <subcommand>\n");
    return 0;
}

int ToskelDefaultCommand(void) {
    ToskelPrint("Subcommand not implemented yet!");
    return 0;
}

// ---- BMC connectivity ----

int ToskelCheckBMCConnectivity(ExecutionContext *ctx) {
    if (ctx == nullptr) {
        TOSKEL_ASSERT_FAILED();
        return 1;
    }
    if (OSFileExists(ToskelStandaloneFilePath())) {
        return 0;
    }
    if (ctx->iface != nullptr && ctx->iface->ObjMgrSetAuthContext != nullptr) {
        ctx->iface->ObjMgrSetAuthContext(ctx->handle, pAuthContext);
    }
    char power[32] = {0};
    CIM_STATUS status = CIM_STATUS_FAILED;
    if (ctx->iface != nullptr && ctx->iface->ObjMgrGetProperty != nullptr) {
        status = ctx->iface->ObjMgrGetProperty(ctx->handle, "OEM_ZORV_System", "PowerStatus", sizeof(power), power);
    }
    if (status == 2) {
        ToskelError("Insufficient user privileges to perform operation.");
        return 9;
    }
    if (status != 0) {
        ToskelPrint("%s", kBmcNote);
        return 1;
    }
    return 0;
}

// ---- dispatcher ----

int ToskelMain(int argc, char **argv, AuthContext *auth, int interface) {
    ToskelSetOutputContext(interface);

    if (auth == nullptr) {
        ToskelPrint("Insufficient user privileges to perform operation.");
        return 9;
    }

    int guard = ToskelAcquireInstance();
    if (guard == 1) {
        ToskelPrint("\nOne Instance of Local TOSKEL is already executing. Exiting the current session.\n");
        return 0;
    }
    if (guard != 0) {
        ToskelError("Unable to perform the requested operation");
        return 2;
    }

    ExecutionContext *ctx = nullptr;
    int status = ToskelGetExecutionContext(&ctx, argc, argv, interface);
    if (status != 0) {
        return status;
    }
    ctx->rights = auth->rights;
    ctx->sid = auth->sid;
    ctx->mode = auth->mode;
    ctx->sessionId = auth->sid;

    int result = 0;
    int index = 1;
    const CommandTableEntry *row = nullptr;

    if (ctx->handle == nullptr) {
        ToskelError("Unable to perform operation.  Please make sure QEL controller and \nappropriate IPMI drivers "
                    "are installed.");
        result = 1;
        goto done;
    }

    if (ctx->iface->ObjMgrSetAuthContext != nullptr) {
        ctx->iface->ObjMgrSetAuthContext(ctx->handle, auth);
    }

    if (argc > 1 && argv[1] != nullptr && std::strcmp(argv[1], "-d") == 0) {
        ToskelTraceEverything();
        QelMwSetDebug();
        if (argc == 2) {
            ToskelError("Invalid subcommand specified.");
            result = 2;
            goto done;
        }
        --argc;
        index = 2;
    }

    pCommandTableTemp = (QelMwCheckAvail() != 0) ? toskelCommandTable : Kcs_Pt_CommandTable;

    if (argc == 2 && std::strcmp(argv[1], "help") == 0) {
        ToskelPrint(" ");
        ToskelShowSubcommands(ctx);
        ToskelPrint(" ");
        result = 0;
        goto done;
    }
    if (argc == 3 && std::strcmp(argv[1], "help") == 0 && std::strcmp(argv[2], "vmkey") == 0) {
        const CommandTableEntry *hidden = FindRowExact(toskelCommandTableInternal, "vmkey");
        if (hidden != nullptr && hidden->help != nullptr) {
            hidden->help(ctx);
            result = 0;
            goto done;
        }
    }

    row = FindRowCaseless(pCommandTableTemp, argv[index]);
    if (row == nullptr) {
        row = FindRowCaseless(toskelCommandTableInternal, argv[index]);
    }
    if (row == nullptr) {
        ToskelError("Invalid subcommand specified.");
        result = 2;
        goto done;
    }

    if (!ToskelRowAllowed(ctx, row)) {
        ToskelPrint("%s", kNotSupportedNote);
        PrintEmpty();
        result = 11;
        goto done;
    }

    TOSKEL_DEBUG("Before .func()\n");
    result = row->handler != nullptr ? row->handler(ctx, argc - 1, argv + index) : ToskelDefaultCommand();
    TOSKEL_DEBUG("After .func()\n");
    if (interface == TOSKEL_INTERFACE_LOCAL && getQelType() == 1 && result == 11) {
        ToskelPrint("%s", kNotSupportedNote);
    }
    if (result != 0) {
        ToskelCheckBMCConnectivity(ctx);
    }

done:
    ToskelFreeExecutionContext(ctx);
    return result;
}
