/*
 * fwupdate: local firmware update through the flasher program, TFTP update
 * through the controller with status polling, status query and rollback.
 */
#include "fwupdate.h"

#include <argtable2.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "objpath.h"
#include "osservices.h"
#include "qelipmi.h"
#include "strlib.h"
#include "toskelconfig_internal.h"
#include "toskelout.h"
#include "tracelog.h"

#define FW_TRACE(fmt, ...)                                                                                             \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", "fwupdate.cpp", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define FW_ASSERT_FAILED() TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ** ASSERT FAILED\n", "fwupdate.cpp", __LINE__)

struct arg_lit *fwupdate_option_p = nullptr;
struct arg_lit *fwupdate_option_u = nullptr;
struct arg_lit *fwupdate_option_g = nullptr;
struct arg_lit *fwupdate_option_s = nullptr;
struct arg_str *fwupdate_option_a = nullptr;
struct arg_str *fwupdate_option_d = nullptr;
struct arg_lit *fwupdate_option_r = nullptr;
struct arg_end *fwupdate_end = nullptr;
int fwupdate_numopt = 8;

namespace {

constexpr const char *kQelPath = "OEM_ZORV_QEL";
constexpr const char *kServiceScript = "/etc/init.d/pavsvcd";
constexpr const char *kConfigRefused =
    "Unable to perform requested operation. \nIf the operation attempted was to configure Tirn, possible reason "
    "may be that \nLocal Configuration using TOSKEL is disabled.";
constexpr const char *kPrivileges = "Insufficient user privileges to perform operation.";
constexpr const char *kSyntax = "The syntax of the command specified is not correct.";
constexpr const char *kNoStatus = "Unable to get firmware update status.";

bool g_serviceStopped = false;

bool InProgress(uint32_t code) {
    return code == FWUPDATE_PREPARING || code == FWUPDATE_IN_PROGRESS || code == FWUPDATE_RESETTING ||
           code == FWUPDATE_READY;
}

void StatusText(uint32_t code, uint32_t percent, char *text, uint32_t len) {
    const char *t = "Firmware update is not currently in progress";
    switch (code) {
    case FWUPDATE_PREPARING:
        t = "Preparing for firmware update. Please wait...";
        break;
    case FWUPDATE_IN_PROGRESS:
        std::snprintf(text, len, "Firmware update in progress [%u percent complete]", percent);
        return;
    case FWUPDATE_COMPLETED:
        t = "Firmware update completed successfully";
        break;
    case FWUPDATE_FAILED:
        t = "Firmware update operation failed.";
        break;
    case FWUPDATE_RESETTING:
        t = "Resetting the QEL. Please wait...";
        break;
    case FWUPDATE_INVALID_IMAGE:
        t = "Invalid firmware image";
        break;
    case FWUPDATE_READY:
        t = "Ready for firmware update";
        break;
    case FWUPDATE_TFTP_UNREACHABLE:
        t = "TFTP IP address is not reachable.";
        break;
    case FWUPDATE_HW_REFUSED:
        t = "The hardware configuration requires a current version of Pelmo6 firmware.\n Firmware update is "
            "aborted.";
        break;
    default:
        break;
    }
    std::snprintf(text, len, "%s", t);
}

// Reads the status into a 256-byte text: 0, or the exit code after the
// failure's message.
int ReadStatus(ExecutionContext *ctx, uint32_t *code, uint32_t *percent, char (&text)[256]) {
    int rc = ToskelFwupdateGetStatus(ctx, code, percent, text, sizeof text);
    if (rc == 9) {
        ToskelError("%s", kPrivileges);
        return 9;
    }
    if (rc != 0) {
        ToskelError("%s", kNoStatus);
        return rc;
    }
    return 0;
}

// The status gate before an update or a rollback: 0 to go on, else the exit code.
int StatusGate(ExecutionContext *ctx) {
    uint32_t code = 0, percent = 0;
    char text[256];
    if (int rc = ReadStatus(ctx, &code, &percent, text); rc != 0)
        return rc;
    if (InProgress(code)) {
        ToskelError("A firmware update operation is already in progress.");
        return 1;
    }
    return 0;
}

// The flasher is installed beside toskel: the program in the folder of the
// running toskel when it is an executable file there, else "" (the search
// path then).
std::string BesideThisProgram(const char *program) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    self[n] = '\0';
    std::string path(self);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    path.resize(slash + 1);
    path += program;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
        return {};
    return path;
}

// Runs the flasher with the argument vector (no shell); its exit status, or
// -1 when it could not be started or did not end normally.
int RunFlasher(const char *program, char *const argv[]) {
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        return -1;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        close(errPipe[0]);
        close(errPipe[1]);
        return -1;
    }
    if (pid == 0) {
        close(errPipe[0]);
        execvp(program, argv);
        int e = errno;
        ssize_t ignored = write(errPipe[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    close(errPipe[1]);
    int childErr = 0;
    ssize_t n;
    do {
        n = read(errPipe[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    close(errPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    FW_TRACE("Returned value: %x", static_cast<unsigned>(status));
    if (n > 0) {
        ToskelError("Unable to start the firmware update program %s.", program);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        ToskelError("The firmware update program %s was ended by signal %d.", program, WTERMSIG(status));
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ClientUpdateBody(const char *folder) {
    if (std::strlen(folder) > 128) {
        ToskelError("File path too long.");
        return 1;
    }
    char image[256];
    int n = std::snprintf(image, sizeof image, getQelType() == 1 ? "%s%sfirmimg.nuv" : "%s%sfirmimg.w6", folder, "/");
    if (n < 0 || n >= static_cast<int>(sizeof image)) {
        ToskelError("File path too long.");
        return 1;
    }
    FW_TRACE("Image filename: %s", image);
    if (!OSFileExists(image)) {
        ToskelError("Unable to locate firmware image file %s.", image);
        return 1;
    }
    std::string imageArg = std::string("-i=") + image;
    const bool vornflash = getQelType() == 1;
    const char *program = vornflash ? "vornflash" : "plovex.so";
    const std::string beside = BesideThisProgram(program);
    std::string shown = std::string(program) + (vornflash ? " -noxml" : "") + " -f -i=\"" + image + "\"";
    FW_TRACE("Full command: %s", shown.c_str());
    char noxml[] = "-noxml", force[] = "-f";
    char *argv[5];
    int i = 0;
    argv[i++] = const_cast<char *>(program);
    if (vornflash)
        argv[i++] = noxml;
    argv[i++] = force;
    argv[i++] = imageArg.data();
    argv[i] = nullptr;
    int rc = RunFlasher(beside.empty() ? program : beside.c_str(), argv);
    // the flasher's own exit status is the command's result
    return rc < 0 ? 1 : rc;
}

} // namespace

void **ToskelFwupdateInit(void) {
    fwupdate_option_p = arg_lit0("p", nullptr, nullptr);
    fwupdate_option_u = arg_lit0("u", nullptr, nullptr);
    fwupdate_option_g = arg_lit0("g", nullptr, nullptr);
    fwupdate_option_s = arg_lit0("s", nullptr, nullptr);
    fwupdate_option_a = arg_str0("a", nullptr, nullptr, nullptr);
    fwupdate_option_d = arg_str0("d", nullptr, nullptr, nullptr);
    fwupdate_option_r = arg_lit0("r", nullptr, nullptr);
    fwupdate_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(static_cast<size_t>(fwupdate_numopt), sizeof(void *)));
    if (table != nullptr) {
        table[0] = fwupdate_option_p;
        table[1] = fwupdate_option_u;
        table[2] = fwupdate_option_g;
        table[3] = fwupdate_option_s;
        table[4] = fwupdate_option_a;
        table[5] = fwupdate_option_d;
        table[6] = fwupdate_option_r;
        table[7] = fwupdate_end;
    }
    return table;
}

void ToskelFwupdateUninit(void **table) {
    if (table != nullptr) {
        arg_freetable(table, static_cast<size_t>(fwupdate_numopt));
        std::free(table);
    } else {
        void *parts[] = {fwupdate_option_p, fwupdate_option_u, fwupdate_option_g, fwupdate_option_s,
                         fwupdate_option_a, fwupdate_option_d, fwupdate_option_r, fwupdate_end};
        arg_freetable(parts, 8);
    }
    fwupdate_option_p = fwupdate_option_u = fwupdate_option_g = fwupdate_option_s = fwupdate_option_r = nullptr;
    fwupdate_option_a = fwupdate_option_d = nullptr;
    fwupdate_end = nullptr;
}

int ToskelFwupdateGetStatus(ExecutionContext *ctx, uint32_t *status, uint32_t *percent, char *text, uint32_t len) {
    if (ctx == nullptr || ctx->iface == nullptr || status == nullptr || percent == nullptr || text == nullptr ||
        len < 64)
        return 2;
    std::memset(text, 0, len);
    char out[256] = {};
    uint32_t methodStatus = 0;
    CIM_STATUS st = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kQelPath, "GetFirmwareUpdateStatus", nullptr,
                                                   sizeof out, out, &methodStatus);
    if (st == CIM_STATUS_ACCESS_DENIED)
        return 9;
    // the method status word is the provider's own report; only the call's result counts here
    if (st != CIM_STATUS_SUCCESS) {
        FW_TRACE("InvokeMethod failed for firmware update status, status = %u", static_cast<unsigned>(st));
        return 1;
    }
    out[sizeof out - 1] = '\0';
    char code[64] = {}, pct[64] = {};
    if (NvPairListGetValue(out, "Status", sizeof code, code) != NVPAIR_OK ||
        NvPairListGetValue(out, "PercentComplete", sizeof pct, pct) != NVPAIR_OK)
        return 1;
    *status = StrToUINT32(code);
    if (*status == FWUPDATE_IN_PROGRESS)
        *percent = StrToUINT32(pct);
    StatusText(*status, *percent, text, len);
    FW_TRACE("Firmware update status code %u", static_cast<unsigned>(*status));
    return 0;
}

int ToskelFwupdateStatus(ExecutionContext *ctx) {
    uint32_t code = 0, percent = 0;
    char text[256];
    // a status that cannot be read is reported as the gate reports it, never
    // as a silent 2
    if (int rc = ReadStatus(ctx, &code, &percent, text); rc != 0)
        return rc;
    ToskelPrint("%s", text);
    return 0;
}

int ToskelFwupdateClientUpdate(ExecutionContext *ctx, const char *folder, uint32_t flags) {
    int status = 2;
    if (ctx != nullptr && folder != nullptr && flags != 0)
        status = ClientUpdateBody(folder);
    ToskelPrintNoNewline("Uninitializing firmware update services. Please wait...");
    ToskelStartZqServices();
    ToskelCfgClearLine();
    FW_TRACE("Exiting TOSKEL fwupdate, status = %u", static_cast<unsigned>(status));
    return status;
}

namespace {

int TftpBody(ExecutionContext *ctx, const char *address, const char *path) {
    ObjMgrClientInterface *om = ctx->iface;
    char enabled[8] = {};
    if (om->ObjMgrGetProperty(ctx->handle, kQelPath, "TftpEnabled", sizeof enabled, enabled) != CIM_STATUS_SUCCESS) {
        ToskelError("%s", kConfigRefused);
        return 1;
    }
    if (StrToBoolean(enabled) != 1) {
        ToskelError("TFTP firmware update is currently disabled.");
        return 12;
    }
    if (path != nullptr && std::strlen(path) > 64) {
        ToskelError("TFTP Source path too long.");
        return 2;
    }
    char addr[64] = {};
    if (address == nullptr) {
        if (om->ObjMgrGetProperty(ctx->handle, kQelPath, "TftpIpAddress", sizeof addr, addr) != CIM_STATUS_SUCCESS) {
            ToskelError("%s", kConfigRefused);
            return 1;
        }
        addr[sizeof addr - 1] = '\0';
        if (addr[0] == '\0' || std::strcmp(addr, "0.0.0.0") == 0) {
            ToskelError("A TFTP IP address has not been specified but is required.");
            return 2;
        }
        address = addr;
    }
    char src[256] = {};
    if (path == nullptr) {
        if (om->ObjMgrGetProperty(ctx->handle, kQelPath, "TftpPath", sizeof src, src) != CIM_STATUS_SUCCESS) {
            ToskelError("%s", kConfigRefused);
            return 1;
        }
        src[sizeof src - 1] = '\0';
        path = src[0] == '\0' ? "." : src;
    }
    char params[512];
    int n = std::snprintf(params, sizeof params, "IpAddress=%s,SourcePath=%s,SID=%u", address, path,
                          static_cast<unsigned>(ctx->sessionId));
    if (n < 0 || n >= static_cast<int>(sizeof params)) {
        // an address this long cannot be a server address
        ToskelError("A TFTP IP address has not been specified but is required.");
        return 2;
    }
    FW_TRACE("Calling TFTP firmware update: %s", params);
    uint32_t methodStatus = 0;
    CIM_STATUS st =
        om->ObjMgrInvokeMethod(ctx->handle, kQelPath, "UpdateFirmwareFromTFTP", params, 0, nullptr, &methodStatus);
    if (st == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kPrivileges);
        return 9;
    }
    if (st != CIM_STATUS_SUCCESS || methodStatus != 0) {
        FW_TRACE("InvokeMethod failed for firmware update, status = %u", static_cast<unsigned>(st));
        ToskelError("%s", kConfigRefused);
        return 2;
    }
    FW_TRACE("Started TFTP firmware update");
    OSSleep(3000);
    FW_TRACE("Polling for status...");
    for (;;) {
        uint32_t code = 0, percent = 0;
        char text[256];
        std::memset(text, 0, sizeof text);
        int rc = ToskelFwupdateGetStatus(ctx, &code, &percent, text, sizeof text);
        if (rc != 0) {
            ToskelError("%s", kNoStatus);
            return rc;
        }
        FW_TRACE("FWUPDATE status: 0x%08x, %s", static_cast<unsigned>(code), text);
        ToskelCfgClearLine();
        ToskelPrintNoNewline("%s", text);
        if (code == FWUPDATE_PREPARING || code == FWUPDATE_IN_PROGRESS || code == FWUPDATE_READY) {
            OSSleep(3000);
            continue;
        }
        if (code == FWUPDATE_COMPLETED) {
            ToskelCfgClearLine();
            ToskelPrintNoNewline("Firmware update completed successfully. The QEL is in the process of\nresetting. "
                                 "Your connection will be lost. Please wait up to a minute before starting a new "
                                 "session.");
            OSSleep(15000);
            return 0;
        }
        // a failed update ends the command with an error status
        if (code == FWUPDATE_FAILED || code == FWUPDATE_INVALID_IMAGE || code == FWUPDATE_TFTP_UNREACHABLE ||
            code == FWUPDATE_HW_REFUSED)
            return 1;
        return 0;
    }
}

} // namespace

int ToskelFwupdateTftpUpdate(ExecutionContext *ctx, const char *address, const char *path) {
    if (ctx == nullptr || ctx->iface == nullptr)
        return 2;
    int status = TftpBody(ctx, address, path);
    ToskelPrint("%s", "");
    ToskelFlushOutputBuffer();
    std::fflush(stdout);
    return status;
}

int ToskelFwupdateRollback(ExecutionContext *ctx) {
    if (ctx == nullptr || ctx->iface == nullptr)
        return 2;
    char out[256] = {};
    uint32_t methodStatus = 0;
    CIM_STATUS st = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kQelPath, "GetFirmwareUpdateRollback", nullptr,
                                                   sizeof out, out, &methodStatus);
    if (st == CIM_STATUS_SUCCESS)
        return 0;
    if (st == CIM_STATUS_ACCESS_DENIED)
        return 9;
    FW_TRACE("InvokeMethod failed for firmware update status, status = %u", static_cast<unsigned>(st));
    return 1;
}

int ToskelStopZqServices(void) {
    if (OSFileExists(kServiceScript)) {
        // fixed command line, nothing from the user in it
        int rc = std::system("/etc/init.d/pavsvcd stopusers > /dev/null");
        (void)rc;
        g_serviceStopped = true;
    } else {
        FW_TRACE("Host instrumentation service is not installed");
    }
    return 0;
}

int ToskelStartZqServices(void) {
    if (!OSFileExists(kServiceScript)) {
        FW_TRACE("Host instrumentation service is not installed");
    } else if (g_serviceStopped) {
        int rc = std::system("/etc/init.d/pavsvcd startusers > /dev/null");
        (void)rc;
    } else {
        FW_TRACE("HAPI not stopped by us, so exiting now");
    }
    return 0;
}

namespace {

int Rollback(ExecutionContext *ctx) {
    if (int gate = StatusGate(ctx); gate != 0)
        return gate;
    FW_TRACE("Scanning...");
    int rc = ToskelFwupdateRollback(ctx);
    FW_TRACE("Scanning complete... status=0x%x", static_cast<unsigned>(rc));
    if (rc != 0) {
        ToskelError("Firmware rollback failed");
        return rc;
    }
    ToskelPrint("Firmware rollback initiated successfully. \nThe Pelmo will now reset to complete the firmware "
                "rollback operation.");
    uint32_t methodStatus = 0;
    CIM_STATUS st = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kQelPath, "Reset", nullptr, 0, nullptr, &methodStatus);
    if (st != CIM_STATUS_SUCCESS) {
        FW_TRACE("InvokeMethod failed for QEL Reset operation, status = %d", static_cast<int>(st));
        ToskelError("Pelmo reset failed. Please reset the Pelmo manually to complete the firmware rollback "
                    "operation.");
    } else {
        ToskelPrint("QEL reset operation initiated successfully. It may take up to a minute \nfor the QEL to come "
                    "back online again.");
    }
    return 0;
}

} // namespace

int ToskelFwupdate(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        FW_ASSERT_FAILED();
        return 2;
    }
    void **table = ToskelFwupdateInit();
    if (table == nullptr || arg_nullcheck(table) != 0) {
        ToskelFwupdateUninit(table);
        return 2;
    }
    auto done = [&](int rc) {
        ToskelFwupdateUninit(table);
        return rc;
    };
    if (argc <= 1 || arg_parse(argc, argv, table) != 0) {
        ToskelError("%s", kSyntax);
        return done(2);
    }
    uint32_t flags = 0;
    if (fwupdate_option_p->count > 0)
        flags |= FWUPDATE_OPT_P;
    if (fwupdate_option_u->count > 0)
        flags |= FWUPDATE_OPT_U;
    const char *folder = nullptr;
    if (fwupdate_option_d->count > 0) {
        flags |= FWUPDATE_OPT_D;
        folder = fwupdate_option_d->sval[0];
        if (std::strlen(folder) > 64) {
            ToskelError("Specified path is too long.");
            return done(2);
        }
    }
    if (fwupdate_option_g->count > 0)
        flags |= FWUPDATE_OPT_G;
    const char *address = nullptr;
    if (fwupdate_option_a->count > 0) {
        flags |= FWUPDATE_OPT_A;
        address = fwupdate_option_a->sval[0];
    }
    if (fwupdate_option_s->count > 0)
        flags |= FWUPDATE_OPT_S;
    if (fwupdate_option_r->count > 0)
        flags |= FWUPDATE_OPT_R;

    if ((flags & FWUPDATE_OPT_P) && !(flags & FWUPDATE_OPT_U)) {
        ToskelError("The -p option requires -u to also be specifed.");
        return done(2);
    }
    if ((flags & FWUPDATE_OPT_P) && (flags & (FWUPDATE_OPT_G | FWUPDATE_OPT_A | FWUPDATE_OPT_S))) {
        ToskelError("%s", kSyntax);
        return done(2);
    }
    if (flags & FWUPDATE_OPT_S) {
        if (flags != FWUPDATE_OPT_S) {
            ToskelError("The -s option is not valid with any other option.");
            return done(2);
        }
        return done(ToskelFwupdateStatus(ctx));
    }
    if (flags & FWUPDATE_OPT_R) {
        if (flags != FWUPDATE_OPT_R) {
            ToskelError("The -r option is not valid with any other option.");
            return done(2);
        }
        return done(Rollback(ctx));
    }
    if ((flags & FWUPDATE_OPT_G) && !(flags & FWUPDATE_OPT_U)) {
        ToskelError("The -g option requires -u to also be specifed.");
        return done(2);
    }
    if ((flags & FWUPDATE_OPT_A) && !((flags & FWUPDATE_OPT_G) && (flags & FWUPDATE_OPT_U))) {
        ToskelError("The -a option requires -g and -u to also be specifed.");
        return done(2);
    }
    if ((flags & FWUPDATE_OPT_D) && !(flags & (FWUPDATE_OPT_P | FWUPDATE_OPT_G))) {
        ToskelError("The -d option requires -p or -g to also be specifed.");
        return done(2);
    }
    if (int gate = StatusGate(ctx); gate != 0)
        return done(gate);
    if (flags & FWUPDATE_OPT_P)
        return done(ToskelFwupdateClientUpdate(ctx, folder != nullptr ? folder : ".", flags));
    if (flags & FWUPDATE_OPT_G)
        return done(ToskelFwupdateTftpUpdate(ctx, address, folder));
    return done(0);
}

int ToskelFwupdateHelp(ExecutionContext *ctx) {
    (void)ctx;
    const bool type0 = getQelType() == 0;
    const char *dashes = "-------------------------------------------------------------------------------";
    ToskelPrint("%s", "");
    ToskelPrint("fwupdate -- %s\n", FWUPDATE_DESCRIPTION);
    ToskelPrint("Usage:\n");
    if (type0)
        ToskelPrint("toskel fwupdate -p -u [-d <path>]");
    ToskelPrint("toskel fwupdate -g -u -a <ip address> [-d <path>]");
    ToskelPrint("toskel fwupdate -s");
    ToskelPrint("toskel fwupdate -r");
    auto rule = [&] {
        ToskelPrint("%s", "");
        ToskelPrint("%s", dashes);
        ToskelPrint("%s", "");
    };
    rule();
    ToskelPrint("Valid Options:\n");
    if (type0)
        ToskelPrint("-p : upload firmware image from the client (TOSKEL) (used with -u)");
    ToskelPrint("-g : use TFTP download process for firmware update (used with -u)");
    if (getQelType() == 1)
        ToskelPrint("-u : perform firmware update operation (used with -g)");
    else
        ToskelPrint("-u : perform firmware update operation (used with -p and -g)");
    ToskelPrint("-a : specifies TFTP server IP address used for firmware image (used with -g)");
    ToskelPrint("-d : specifies source path where firmware image exists (default is local)");
    ToskelPrint("-s : query for current firmware update process status");
    ToskelPrint("-r : rollback to the standby firmware");
    rule();
    ToskelPrint("Usage Examples:\n");
    if (type0) {
        ToskelPrint("- Upload a firmware image from the client and start firmware update:\n");
        ToskelPrint("  toskel fwupdate -p -u -d %s\n", "/tmp/images");
    }
    ToskelPrint("- Upload firmware image from TFTP server and start firmware update:\n");
    ToskelPrint("  toskel fwupdate -g -u -a 192.168.0.100 -d /tmp/images\n");
    ToskelPrint("- Query the current status of the firmware update process:\n");
    ToskelPrint("  toskel fwupdate -s\n");
    ToskelPrint("- Rollback to the standby firmware:\n");
    ToskelPrint("  toskel fwupdate -r\n");
    rule();
    if (type0) {
        ToskelPrint("NOTE:");
        ToskelPrint("Please ensure the following conditions are satisfied for local firmware\nupdate operations to "
                    "be successful:\n\n1. Appropriate IPMI and managed node drivers must be installed and "
                    "enabled.\n2. On Windows, WMI services must be enabled and running.\n3. QEL Mirrin must not be "
                    "in use by the operating system\n   or another application.\n4. USB must be enabled.");
    }
    return 0;
}
