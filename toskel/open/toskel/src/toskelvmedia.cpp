// Virtual-media commands: remoteimage, vmdisconnect and the unlisted vmimage.
#include "toskelvmedia.h"

#include <argtable2.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toskelout.h"
#include "toskelplatform_internal.h"
#include "tracelog.h"

using namespace toskel_platform;

namespace {

const char kModule[] = "toskelvmedia";

const char kStateUnknown[] = "Unable to determine current Remote Image state.";
const char kPasswordMask[] = "********";

const char kRemoteImageClass[] = "OEM_ZORV_RemoteImage";
const char kVirtualMediaClass[] = "OEM_ZORV_VirtualMedia";

constexpr size_t kValueSize = 512;
constexpr uint32_t kNothingConnected = 5;
constexpr uint32_t kAlreadyConnected = 6;

#define TOSKELVM_DEBUG(fmt, ...)                                                                                       \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// Action flags of remoteimage.
constexpr unsigned kConnect = 0x01;
constexpr unsigned kDisconnect = 0x02;
constexpr unsigned kShow = 0x04;

// Outcome of one remote-share step: 0 on success, else the exit code (its text printed).
int SetShare(ExecutionContext *ctx, const char *property, const char *value) {
    const CIM_STATUS s = ctx->iface->ObjMgrSetProperty(ctx->handle, kRemoteImageClass, property, value);
    if (s == CIM_STATUS_SUCCESS) {
        return 0;
    }
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    TOSKELVM_DEBUG("GetProperty FAILED - %s->%s, CIM_STATUS = %d", kRemoteImageClass, property, static_cast<int>(s));
    ToskelError("%s", kRefused);
    return 1;
}

int GetShare(ExecutionContext *ctx, const char *property, char *value) {
    value[0] = '\0';
    const CIM_STATUS s = ctx->iface->ObjMgrGetProperty(ctx->handle, kRemoteImageClass, property, kValueSize, value);
    if (s == CIM_STATUS_SUCCESS) {
        return 0;
    }
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    TOSKELVM_DEBUG("GetProperty FAILED - %s->%s, CIM_STATUS = %d", kRemoteImageClass, property, static_cast<int>(s));
    ToskelError("%s", kStateUnknown);
    return 1;
}

bool IsTrue(const char *value) {
    return std::strcmp(value, "1") == 0;
}

int ShowShare(ExecutionContext *ctx) {
    char value[kValueSize];
    int rc = GetShare(ctx, "Enabled", value);
    if (rc != 0) {
        return rc;
    }
    ToskelPrint("%s", IsTrue(value) ? "Remote File Share is Enabled" : "Remote File Share is Disabled");
    if ((rc = GetShare(ctx, "UserName", value)) != 0) {
        return rc;
    }
    ToskelPrint("UserName %s", value);
    ToskelPrint("Password %s", kPasswordMask);
    if ((rc = GetShare(ctx, "ShareName", value)) != 0) {
        return rc;
    }
    ToskelPrint("ShareName %s", value);
    return 0;
}

// Switches the share on or off when it is not so already.
int SwitchShare(ExecutionContext *ctx, bool on) {
    char value[kValueSize];
    const int rc = GetShare(ctx, "Enabled", value);
    if (rc != 0) {
        return rc;
    }
    if (IsTrue(value) == on) {
        return 0;
    }
    return SetShare(ctx, "Enabled", on ? "1" : "0");
}

} // namespace

// Options of remoteimage, rebuilt on every call.
struct arg_lit *remoteimage_c = nullptr;
struct arg_lit *remoteimage_d = nullptr;
struct arg_str *remoteimage_u = nullptr;
struct arg_str *remoteimage_p = nullptr;
struct arg_str *remoteimage_l = nullptr;
struct arg_lit *remoteimage_s = nullptr;
struct arg_end *remoteimage_end = nullptr;
int remoteimage_numopt = 7;

void **ToskelRemoteImageInit(void) {
    remoteimage_c = arg_lit0("c", nullptr, "make available to server number");
    remoteimage_d = arg_lit0("d", nullptr, "make available to server number");
    remoteimage_u = arg_str0("u", nullptr, "userName", nullptr);
    remoteimage_p = arg_str0("p", nullptr, "passWord", nullptr);
    remoteimage_l = arg_str0("l", nullptr, "pathToISO", nullptr);
    remoteimage_s = arg_lit0("s", nullptr, "make available to server number");
    remoteimage_end = arg_end(20);
    return NewTable(
        {remoteimage_c, remoteimage_d, remoteimage_u, remoteimage_p, remoteimage_l, remoteimage_s, remoteimage_end});
}

void ToskelRemoteImageUninit(void **table) {
    FreeTable(table, {remoteimage_c, remoteimage_d, remoteimage_u, remoteimage_p, remoteimage_l, remoteimage_s,
                      remoteimage_end});
    remoteimage_c = remoteimage_d = remoteimage_s = nullptr;
    remoteimage_u = remoteimage_p = remoteimage_l = nullptr;
    remoteimage_end = nullptr;
}

int ToskelRemoteImage(ExecutionContext *ctx, int argc, char **argv) {
    void **table = ToskelRemoteImageInit();
    struct TableGuard {
        void **t;
        ~TableGuard() { ToskelRemoteImageUninit(t); }
    } guard{table};

    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (table == nullptr || arg_nullcheck(table) != 0) {
        return 2;
    }
    if (argc <= 1 || arg_parse(argc, argv, table) > 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const bool c = remoteimage_c->count > 0;
    const bool d = remoteimage_d->count > 0;
    const bool u = remoteimage_u->count > 0;
    const bool p = remoteimage_p->count > 0;
    const bool l = remoteimage_l->count > 0;
    if (l && !c) {
        ToskelError("%s", "The -l option requires -c to also be specifed.");
        return 2;
    }
    if (u && !c) {
        ToskelError("%s", "The -u option requires -c to also be specifed.");
        return 2;
    }
    if (p && !c) {
        ToskelError("%s", "The -p option requires -c to also be specifed.");
        return 2;
    }
    if (d) {
        static const struct {
            bool given;
            const char *text;
        } kWithD[] = {{p, "Invalid syntax. The -d option is not valid with -p."},
                      {u, "Invalid syntax. The -d option is not valid with -u."},
                      {l, "Invalid syntax. The -d option is not valid with -l."},
                      {c, "Invalid syntax. The -d option is not valid with -c."}};
        for (const auto &rule : kWithD) {
            if (rule.given) {
                ToskelError("%s", rule.text);
                return 2;
            }
        }
    }
    if (c && !l) {
        ToskelError("%s", "The -c option requires -l to also be specifed.");
        return 2;
    }
    if (c && !u) {
        ToskelError("%s", "The -c option requires -u to also be specifed.");
        return 2;
    }
    if (c && !p) {
        ToskelError("%s", "The -c option requires -p to also be specifed.");
        return 2;
    }
    const unsigned actions = (c ? kConnect : 0) | (d ? kDisconnect : 0) | (remoteimage_s->count > 0 ? kShow : 0);
    if (actions == 0) {
        return 2;
    }

    int rc = 0;
    if ((actions & kConnect) != 0) {
        if ((rc = SetShare(ctx, "UserName", remoteimage_u->sval[0])) != 0 ||
            (rc = SetShare(ctx, "Password", remoteimage_p->sval[0])) != 0 ||
            (rc = SetShare(ctx, "ShareName", remoteimage_l->sval[0])) != 0 || (rc = SwitchShare(ctx, true)) != 0) {
            return rc;
        }
        ToskelPrint("%s", "Remote Image is now Configured");
    } else if ((actions & kDisconnect) != 0) {
        if ((rc = SwitchShare(ctx, false)) != 0) {
            return rc;
        }
        ToskelPrint("%s", "Disable Remote File Started.Please check status using -s option to know Remote File Share "
                          "is ENABLED or DISABLED.");
    }
    if ((actions & kShow) != 0) {
        return ShowShare(ctx);
    }
    return 0;
}

int ToskelRemoteImageHelp(ExecutionContext *) {
    ToskelPrint("remoteimage -- %s", "Makes a remote ISO image available to the server");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel remoteimage -c -u \"user\" -p \"pass\" -l //shrloc/foo.iso");
    ToskelPrint("%s", "toskel remoteimage -d");
    ToskelPrint("%s", "toskel remoteimage -s\n");
    ToskelPrint("%s", "-c                  : connect");
    ToskelPrint("%s", "-d                  : disconnect");
    ToskelPrint("%s", "-u <username>       : Username to access shared folder");
    ToskelPrint("%s", "-p <password>       : Password to access shared folder");
    ToskelPrint("%s", "-l <image_location> : Specify Network Location of ISO Image");
    ToskelPrint("%s", "-s                  : display current Remote Image status");
    return 0;
}

int ToskelVmdisconnect(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc > 1) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    uint32_t status = 0;
    const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kVirtualMediaClass, "DisconnectDevices", nullptr,
                                                        0, nullptr, &status);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ToskelError("%s", kRefused);
        TOSKELVM_DEBUG("CIM_STATUS = %d, status = %d", static_cast<int>(s), static_cast<int>(status));
        return 1;
    }
    if (status == 0) {
        ToskelPrint("%s", "Virtual Media disconnect operation successful");
        return 0;
    }
    if (status == kNothingConnected) {
        ToskelError("%s", "No Virtual Media devices are currently connected.");
        return 1;
    }
    ToskelError("%s", "Unable to disconnect Virtual Media devices.");
    TOSKELVM_DEBUG("status = %d", static_cast<int>(status));
    return 1;
}

int ToskelVmdisconnectHelp(ExecutionContext *) {
    ToskelPrint("vmdisconnect -- %s", "disconnect Virtual Media connections");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel vmdisconnect\n");
    return 0;
}

// Options of vmimage, rebuilt on every call.
struct arg_str *vmimage_action = nullptr;
struct arg_end *vmimage_end = nullptr;
int vmimage_numopt = 2;

void **ToskelVmimageInit(void) {
    vmimage_action = arg_str1(nullptr, nullptr, nullptr, nullptr);
    vmimage_end = arg_end(20);
    return NewTable({vmimage_action, vmimage_end});
}

void ToskelVmimageUninit(void **table) {
    FreeTable(table, {vmimage_action, vmimage_end});
    vmimage_action = nullptr;
    vmimage_end = nullptr;
}

int ToskelVmimage(ExecutionContext *ctx, int argc, char **argv) {
    static const char kChoose[] = "Either 'connect' or 'disconnect' must be specified.";
    void **table = ToskelVmimageInit();
    struct TableGuard {
        void **t;
        ~TableGuard() { ToskelVmimageUninit(t); }
    } guard{table};
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (table == nullptr || arg_nullcheck(table) != 0) {
        return 2;
    }
    if (argc < 2) {
        ToskelError("%s", kChoose);
        return 2;
    }
    if (arg_parse(argc, argv, table) > 0) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    const char *action = vmimage_action->count > 0 ? vmimage_action->sval[0] : nullptr;
    const bool connect = action != nullptr && std::strcmp(action, "connect") == 0;
    if (!connect && (action == nullptr || std::strcmp(action, "disconnect") != 0)) {
        ToskelError("%s", kChoose);
        return 2;
    }
    if (connect) {
        char attached[32] = "";
        if (ctx->iface->ObjMgrGetProperty(ctx->handle, kVirtualMediaClass, "Attached", sizeof(attached), attached) !=
            CIM_STATUS_SUCCESS) {
            ToskelError("%s", "Unable to determine current state of Virtual Media USB interface.");
            return 9;
        }
        if (IsTrue(attached)) {
            ToskelError("%s", "Virtual Media services is currently attached to the USB interface.\nIt must be "
                              "detached before the image server can be connected.");
            return 1;
        }
    }
    uint32_t status = 0;
    const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kVirtualMediaClass,
                                                        connect ? "ConnectImageServer" : "DisconnectImageServer",
                                                        nullptr, 0, nullptr, &status);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        ToskelError("%s", kRefused);
        TOSKELVM_DEBUG("CIM_STATUS = %d", static_cast<int>(s));
        return 1;
    }
    if (!connect && status == kNothingConnected) {
        ToskelError("%s", "The Virtual Media image server is not currently connected.");
        return 1;
    }
    if (connect && status == kAlreadyConnected) {
        ToskelError("%s", "The Virtual Media image server is already connected.");
        return 1;
    }
    if (status != 0) {
        ToskelError("%s", kRefused);
        TOSKELVM_DEBUG("status = %d", static_cast<int>(status));
        return 1;
    }
    ToskelPrint("%s", "Virtual Media image server operation successful");
    return 0;
}

int ToskelVmimageHelp(ExecutionContext *) {
    ToskelPrint("vmimage -- %s", "connect or disconnect image server connections");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel vmimage [connect | disconnect]\n");
    ToskelPrint("%s", "connect    : connect to the virtual media image server");
    ToskelPrint("%s", "disconnect : disconnect from the virtual media image server\n");
    return 0;
}
