// User certificate, keytab and SSH key commands: usercertupload,
// usercertview, krbkeytabupload and sshpkauth.
#include <argtable2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "strlib.h"
#include "toskelcerts.h"
#include "toskelcerts_internal.h"
#include "toskelout.h"
#include "tracelog.h"

using toskel_platform::FreeTable;
using toskel_platform::NewTable;
using toskel_platform::OptionTable;

namespace {

const char kModule[] = "toskelusercerts";
const char kCertPath[] = "OEM_ZORV_Certificate";
const char kPKSSHPath[] = "OEM_ZORV_PKSSH";
const char kInvalidIndex[] = "Invalid index value. Only index values 1 - 16 are permitted.";
const char kKeyTooLong[] = "Key is too long";

constexpr size_t kCertInputSize = 256;
constexpr size_t kKeyInputSize = 2048;
constexpr uint32_t kViewSize = 65536;
constexpr uint32_t kKeyViewSize = 5125;
constexpr size_t kKeyTextMax = 1025;

struct arg_str *ucertupload_f;
struct arg_int *ucertupload_t;
struct arg_int *ucertupload_i;
struct arg_end *ucertupload_end;
constexpr int ucertupload_numopt = 4;
struct arg_int *usercertview_t;
struct arg_int *usercertview_i;
struct arg_lit *usercertview_A;
struct arg_end *usercertview_end;
constexpr int usercertview_numopt = 4;
struct arg_str *krbktabupload_f;
struct arg_end *krbktabupload_end;
constexpr int krbktabupload_numopt = 2;
struct arg_lit *sshpkauth_v;
struct arg_lit *sshpkauth_d;
struct arg_int *sshpkauth_i;
struct arg_str *sshpkauth_k;
struct arg_str *sshpkauth_t;
struct arg_str *sshpkauth_f;
struct arg_end *sshpkauth_end;
constexpr int sshpkauth_numopt = 7;

struct PkSshAuthError {
    uint32_t code;
    const char *message;
};
const PkSshAuthError arrstPkSshAuthError[] = {
    {129, "The key upload failed"},    {130, "Invalid syntax. Missing key text or key file option."},
    {131, "Key is too long."},         {132, "Key text appears to be corrupt."},
    {133, "Failed to save key file."},
};

} // namespace

void **ToskelUsercertuploadInit(void) {
    ucertupload_f = arg_str0("f", nullptr, "file", nullptr);
    ucertupload_t = arg_int0("t", nullptr, "type", nullptr);
    ucertupload_i = arg_int0("i", nullptr, "index", nullptr);
    ucertupload_end = arg_end(20);
    return NewTable({ucertupload_f, ucertupload_t, ucertupload_i, ucertupload_end});
}
void ToskelUsercertuploadUninit(void **table) {
    FreeTable(table, {ucertupload_f, ucertupload_t, ucertupload_i, ucertupload_end});
    ucertupload_f = nullptr;
    ucertupload_t = nullptr;
    ucertupload_i = nullptr;
    ucertupload_end = nullptr;
}
void **ToskelUsercertviewInit(void) {
    usercertview_t = arg_int0("t", nullptr, nullptr, nullptr);
    usercertview_i = arg_int0("i", nullptr, nullptr, nullptr);
    usercertview_A = arg_lit0("A", nullptr, nullptr);
    usercertview_end = arg_end(20);
    return NewTable({usercertview_t, usercertview_i, usercertview_A, usercertview_end});
}
void ToskelUsercertviewUninit(void **table) {
    FreeTable(table, {usercertview_t, usercertview_i, usercertview_A, usercertview_end});
    usercertview_t = nullptr;
    usercertview_i = nullptr;
    usercertview_A = nullptr;
    usercertview_end = nullptr;
}
void **ToskelKrbkeytabuploadInit(void) {
    krbktabupload_f = arg_str0("f", nullptr, "file", nullptr);
    krbktabupload_end = arg_end(20);
    return NewTable({krbktabupload_f, krbktabupload_end});
}
void ToskelKrbkeytabuploadUninit(void **table) {
    FreeTable(table, {krbktabupload_f, krbktabupload_end});
    krbktabupload_f = nullptr;
    krbktabupload_end = nullptr;
}
void **ToskelSSHPKAuthInit(void) {
    sshpkauth_v = arg_lit0("v", nullptr, "view");
    sshpkauth_d = arg_lit0("d", nullptr, "delete");
    sshpkauth_i = arg_int0("i", nullptr, "userindex", nullptr);
    sshpkauth_k = arg_str0("k", nullptr, "keyindex", nullptr);
    sshpkauth_t = arg_str0("t", nullptr, "text", nullptr);
    sshpkauth_f = arg_str0("f", nullptr, "file", nullptr);
    sshpkauth_end = arg_end(20);
    return NewTable({sshpkauth_v, sshpkauth_d, sshpkauth_i, sshpkauth_k, sshpkauth_t, sshpkauth_f, sshpkauth_end});
}
void ToskelSSHPKAuthUninit(void **table) {
    FreeTable(table, {sshpkauth_v, sshpkauth_d, sshpkauth_i, sshpkauth_k, sshpkauth_t, sshpkauth_f, sshpkauth_end});
    sshpkauth_v = nullptr;
    sshpkauth_d = nullptr;
    sshpkauth_i = nullptr;
    sshpkauth_k = nullptr;
    sshpkauth_t = nullptr;
    sshpkauth_f = nullptr;
    sshpkauth_end = nullptr;
}

namespace {

bool CertTypeOk(int type) {
    return type == 1 || type == 2;
}
bool UserIndexOk(int index) {
    return index >= 1 && index <= 16;
}

} // namespace

int ToskelUsercertupload(ExecutionContext *ctx, int argc, char **argv) {
    OptionTable table(ToskelUsercertuploadInit, ToskelUsercertuploadUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 7);
    if (parsed != 0) {
        return parsed;
    }
    if (ucertupload_f->count == 0 || ucertupload_t->count == 0 || ucertupload_i->count == 0) {
        ToskelError("%s", kCertSyntax);
        return 2;
    }
    const int type = ucertupload_t->ival[0];
    const int index = ucertupload_i->ival[0];
    if (!CertTypeOk(type)) {
        ToskelError("%s", kInvalidCertType);
        return 2;
    }
    if (!UserIndexOk(index)) {
        ToskelError("%s", kInvalidIndex);
        return 2;
    }
    const std::string file = CertInterfaceFile(ctx, ucertupload_f->sval[0], "sslcertupload.tmp");
    if (!CertFileNameFits(file.c_str(), kCertInputSize)) {
        return 2;
    }
    char input[kCertInputSize];
    std::snprintf(input, sizeof(input), "FileName=%s,Type=%d,Index=%d", file.c_str(), type, index);
    uint32_t methodStatus = 0;
    const CIM_STATUS s =
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCertPath, "UserUpload", input, 0, nullptr, &methodStatus);
    const int failed = CertMethodFailed(s, methodStatus);
    if (failed != 0) {
        return failed;
    }
    ToskelPrint("%s", type == 1 ? "User certificate successfully uploaded to the QEL."
                                : "User CA certificate successfully uploaded to the QEL.");
    return 0;
}

int ToskelUsercertview(ExecutionContext *ctx, int argc, char **argv) {
    OptionTable table(ToskelUsercertviewInit, ToskelUsercertviewUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 2);
    if (parsed != 0) {
        return parsed;
    }
    if (usercertview_t->count > 0 && !CertTypeOk(usercertview_t->ival[0])) {
        ToskelError("%s", kInvalidCertType);
        return 2;
    }
    if (usercertview_i->count == 0) {
        ToskelError("%s", "Invalid syntax. User index (-i) must be specified.");
        return 2;
    }
    if (!UserIndexOk(usercertview_i->ival[0])) {
        ToskelError("%s", kInvalidIndex);
        return 2;
    }
    if (usercertview_t->count == 0) {
        ToskelError("%s", "Invalid syntax. Certificate type (-t) must be specified.");
        return 2;
    }
    std::unique_ptr<char[]> out(new (std::nothrow) char[kViewSize]());
    if (!out) {
        ToskelError("%s", kCertNoMemory);
        return 7;
    }
    char input[kCertInputSize];
    std::snprintf(input, sizeof(input), "Type=%d,Index=%d%s", usercertview_t->ival[0], usercertview_i->ival[0],
                  usercertview_A->count > 0 ? ",ShowHeaders=FALSE" : "");
    uint32_t methodStatus = 0;
    const CIM_STATUS s =
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCertPath, "UserView", input, kViewSize, out.get(), &methodStatus);
    const int failed = CertMethodFailed(s, methodStatus);
    if (failed != 0) {
        return failed;
    }
    out[kViewSize - 1] = '\0';
    ToskelPrint("%s", out.get());
    return 0;
}

int ToskelKrbkeytabupload(ExecutionContext *ctx, int argc, char **argv) {
    OptionTable table(ToskelKrbkeytabuploadInit, ToskelKrbkeytabuploadUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 3);
    if (parsed != 0) {
        return parsed;
    }
    if (krbktabupload_f->count == 0) {
        ToskelError("%s", kCertSyntax);
        return 2;
    }
    const std::string file = CertInterfaceFile(ctx, krbktabupload_f->sval[0], "krbkeytabupload.tmp");
    if (!CertFileNameFits(file.c_str(), kCertInputSize)) {
        return 2;
    }
    char input[kCertInputSize];
    std::snprintf(input, sizeof(input), "FileName=%s", file.c_str());
    uint32_t methodStatus = 0;
    const CIM_STATUS s =
        ctx->iface->ObjMgrInvokeMethod(ctx->handle, kCertPath, "KrbKeytabUpload", input, 0, nullptr, &methodStatus);
    const int failed = CertMethodFailed(s, methodStatus);
    if (failed != 0) {
        return failed;
    }
    ToskelPrint("%s", "Kerberos Keytab successfully uploaded to the QEL.");
    return 0;
}

int ToskelSSHPKAuth(ExecutionContext *ctx, int argc, char **argv) {
    OptionTable table(ToskelSSHPKAuthInit, ToskelSSHPKAuthUninit);
    const int parsed = CertParse(ctx, argc, argv, table, 6);
    if (parsed != 0) {
        return parsed;
    }
    const bool view = sshpkauth_v->count > 0;
    const bool remove = sshpkauth_d->count > 0;
    const bool text = sshpkauth_t->count > 0;
    const bool file = sshpkauth_f->count > 0;
    if ((view && remove) || sshpkauth_i->count == 0 || sshpkauth_k->count == 0 || (text && file)) {
        ToskelError("%s", kCertSyntax);
        return 2;
    }
    if (view || remove) {
        if (text || file) {
            ToskelError("%s", kCertSyntax);
            return 2;
        }
    } else if (text) {
        if (std::strlen(sshpkauth_t->sval[0]) > kKeyTextMax) {
            TRACE_ASSERT(kModule);
            ToskelError("%s", kKeyTooLong);
            return 2;
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Key Text Value = %s\n", kModule, __LINE__, sshpkauth_t->sval[0]);
    } else if (!file) {
        ToskelError("%s", kCertSyntax);
        return 2;
    } else if ((ctx->interfaceMask & 0x38u) != 0) {
        ToskelPrint("%s", "The specified option is not supported with the interface being used.");
        return 11;
    }
    const int user = sshpkauth_i->ival[0];
    if (user < 2 || user > 16) {
        ToskelError("%s", "Invalid user index value. Only index values 2 - 16 are permitted.");
        return 2;
    }
    int key = 0;
    int all = 0;
    if (std::strcmp(sshpkauth_k->sval[0], "all") == 0) {
        if (text || file) {
            ToskelError("%s", kCertSyntax);
            return 2;
        }
        key = 4;
        all = 1;
    } else if (StrIsUINT8(sshpkauth_k->sval[0]) && StrToUINT8(sshpkauth_k->sval[0]) >= 1 &&
               StrToUINT8(sshpkauth_k->sval[0]) <= 4) {
        key = StrToUINT8(sshpkauth_k->sval[0]);
    } else {
        ToskelError("%s", "Invalid user key index value. Only index values 1 - 4 or \"all \" are permitted.");
        return 2;
    }
    if (file && !CertFileNameFits(sshpkauth_f->sval[0], kKeyInputSize)) {
        return 2;
    }
    char input[kKeyInputSize];
    const char *method = nullptr;
    if (text) {
        method = "PKSSHKeyTextUpload";
        std::snprintf(input, sizeof(input), "UserIndex=%d,KeyIndex=%d,KeyText=%s", user, key, sshpkauth_t->sval[0]);
    } else if (file) {
        method = "PKSSHKeyFileUpload";
        std::snprintf(input, sizeof(input), "FileName=%s,UserIndex=%d,KeyIndex=%d", sshpkauth_f->sval[0], user, key);
    } else {
        method = view ? "PKSSHKeyView" : "PKSSHKeyDelete";
        std::snprintf(input, sizeof(input), "UserIndex=%d,KeyIndex=%d,OptionAll=%d", user, key, all);
    }
    std::unique_ptr<char[]> out;
    if (view) {
        out.reset(new (std::nothrow) char[kKeyViewSize]());
        if (!out) {
            ToskelError("%s", kCertNoMemory);
            return 7;
        }
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: szParameters = %s\n", kModule, __LINE__, input);
    uint32_t methodStatus = 0;
    const CIM_STATUS s = ctx->iface->ObjMgrInvokeMethod(ctx->handle, kPKSSHPath, method, input, view ? kKeyViewSize : 0,
                                                        out.get(), &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kCertNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: CIM_STATUS = %d, rc = %d\n", kModule, __LINE__,
                        static_cast<int>(s), static_cast<int>(methodStatus));
        TRACE_ASSERT(kModule);
        ToskelError("%s", s == 9 ? kKeyTooLong : kCertRefused);
        return 2;
    }
    if (methodStatus != 0) {
        for (const PkSshAuthError &e : arrstPkSshAuthError) {
            if (e.code == methodStatus) {
                ToskelError("%s", e.message);
            }
        }
        return 2;
    }
    if (view) {
        out[kKeyViewSize - 1] = '\0';
        ToskelPrint("%s", out.get());
    } else if (remove) {
        ToskelPrint("%s", all != 0 ? "All keys successfully deleted" : "Key successfully deleted");
    } else {
        ToskelPrint("%s", file ? "Key file successfully uploaded" : "Key text successfully uploaded");
    }
    return 0;
}

int ToskelUsercertuploadHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n",
                                         "toskel usercertupload -f <filename> -t <type> -i<index>\n",
                                         "-f : source filename on local filesystem to upload from",
                                         "-t : type of certificate [1=user,2=CA]",
                                         "-i : index number of user [1-16]\n",
                                         nullptr};
    return ToskelCertHelp(kLines, "usercertupload", "upload an user certificate to the Tirn");
}

int ToskelUsercertviewHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n",
                                         "toskel usercertview -t <type> -i  <index> [-A]\n",
                                         "-t : type of certificate to view [1=user,2=CA]",
                                         "-i : index number of user [1-16]",
                                         "-A : do not display headers/labels\n",
                                         nullptr};
    return ToskelCertHelp(kLines, "usercertview", "view user certificate information");
}

int ToskelKrbkeytabuploadHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n", "toskel krbkeytabupload -f <filename>\n",
                                         "-f : source filename on local filesystem to upload from", nullptr};
    return ToskelCertHelp(kLines, "krbkeytabupload", "upload kerberose keytab file to the QEL");
}

int ToskelSSHPKAuthHelp(ExecutionContext *) {
    static const char *const kLines[] = {"\nUsage:\n",
                                         "toskel sshpkauth -i <user index> -k <key index> -t <PK key text>\n",
                                         "toskel sshpkauth -i <user index> -k <key index> -f <PK key file>\n",
                                         "toskel sshpkauth -v -i <user index> -k <key index>\n",
                                         "toskel sshpkauth -d -i <user index> -k <key index>\n",
                                         "-i : index for the user",
                                         "-k : index to assign the PK key being uploaded",
                                         "-t : key text for PKA key",
                                         "-f : file containing key text to upload",
                                         "-v : view key text for index provided",
                                         "-d : delete key for index provided",
                                         nullptr};
    return ToskelCertHelp(kLines, "sshpkauth", "manage SSH PK authentication keys on the QEL");
}
