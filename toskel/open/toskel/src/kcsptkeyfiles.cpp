// Key files through the firmware's command service: keytab, SSH
// authentication key and user certificate uploads, and the key-management
// connectivity test.
#include <argtable2.h>

#include <cstdio>
#include <cstring>

#include "fwcore.h"
#include "kcspt_internal.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"

using namespace kcspt;

namespace {

constexpr uint8_t kTypeKeytab = 1;
constexpr uint8_t kTypeSshKey = 5;
constexpr long kSshKeyLimit = 1024;

// Sends a fixed command text; prints an "ERROR: " reply (result 1) or, when
// given, the success text, else a non-empty reply.
int RunFixed(const char *text, const char *success) {
    Buffer reply;
    if (!reply.Allocate(KCSPT_REPLY_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    int result = 0;
    if (!SendChecked(text, reply.data.get(), &result)) {
        return result;
    }
    if (success != nullptr) {
        ToskelPrint("%s", success);
    } else if (reply.data[0] != '\0') {
        ToskelPrint("%s", reply.data.get());
    }
    return 0;
}

} // namespace

int KcsPtKrbkeytabupload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtKrbkeytabupload\n");
    struct arg_str *f = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_end *end = arg_end(20);
    ArgTable table{f, end};
    if (ctx == nullptr || argv == nullptr || !table.Parse(argc, argv)) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    if (f->count == 0) {
        ToskelError("%s", "Invalid syntax. -f must be specified.");
        return 0;
    }
    int result = 0;
    if (!SendLimited(f->sval[0], kTypeKeytab, kUploadLimit, "kerberos keytab file is too big.", &result)) {
        return result;
    }
    return RunFixed("toskel krbkeytabupload -f krbkeytabfile", "Kerberos Keytab successfully uploaded to the QEL.");
}

int KcsPtPKSSHAuthKeyFileUpload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtPKSSHAuthKeyFileUpload\n");
    struct arg_lit *v = arg_lit0("v", nullptr, nullptr);
    struct arg_lit *d = arg_lit0("d", nullptr, nullptr);
    struct arg_str *i = arg_str0("i", nullptr, "<index>", nullptr);
    struct arg_str *k = arg_str0("k", nullptr, "<keyindex>", nullptr);
    struct arg_str *p = arg_str0("p", nullptr, "<privilege>", nullptr);
    struct arg_str *t = arg_str0("t", nullptr, "<text>", nullptr);
    struct arg_str *f = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_end *end = arg_end(20);
    ArgTable table{v, d, i, k, p, t, f, end};
    if (ctx == nullptr || argv == nullptr || !table.Parse(argc, argv)) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    Buffer command;
    if (!command.Allocate(KCSPT_COMMAND_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    if (!BuildCommandOrComplain(argc, argv, command.data.get())) {
        return 0;
    }
    if (f->count > 0) {
        int result = 0;
        if (!SendLimited(f->sval[0], kTypeSshKey, kSshKeyLimit, "SSH PK auth key file is too big.", &result)) {
            return result;
        }
    }
    return RunFixed(command.data.get(), nullptr);
}

int KcsPtUsercertupload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtUsercertupload\n");
    struct arg_str *f = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_int *t = arg_int0("t", nullptr, "<type>", nullptr);
    struct arg_int *i = arg_int0("i", nullptr, "<index>", nullptr);
    struct arg_end *end = arg_end(20);
    ArgTable table{f, t, i, end};
    if (ctx == nullptr || argv == nullptr || !table.Parse(argc, argv)) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    if (f->count == 0) {
        ToskelError("%s", "Invalid syntax. -f must be specified.");
        return 0;
    }
    if (t->count == 0) {
        ToskelError("%s", "Invalid syntax. Certificate type (-t) must be specified.");
        return 0;
    }
    if (t->ival[0] != 1 && t->ival[0] != 2) {
        ToskelError("%s", "Invalid certificate type specified with -t option.");
        return 0;
    }
    if (i->count == 0) {
        ToskelError("%s", "Invalid syntax. User index (-i) must be specified.");
        return 0;
    }
    if (i->ival[0] < 1 || i->ival[0] > 16) {
        ToskelError("%s", "Invalid index value. Only index values 1 - 16 are permitted.");
        return 0;
    }
    int result = 0;
    if (!SendLimited(f->sval[0], kTypeCertificate, kUploadLimit, "Certificate file is too big.", &result)) {
        return result;
    }
    char text[96];
    std::snprintf(text, sizeof(text), "toskel usercertupload -f usercertfile -t %d -i %d", t->ival[0], i->ival[0]);
    return RunFixed(text, nullptr);
}

// Options of the key-management connectivity test, rebuilt on every call.
struct arg_int *testkmsconnect_p = nullptr;
struct arg_end *testkmsconnect_end = nullptr;

void **KcsPtTestKmsConnectInit(void) {
    testkmsconnect_p = arg_int0("p", nullptr, "<profile>", nullptr);
    testkmsconnect_end = arg_end(20);
    return toskel_platform::NewTable({testkmsconnect_p, testkmsconnect_end});
}

void KcsPtTestKmsConnectUninit(void **table) {
    toskel_platform::FreeTable(table, {testkmsconnect_p, testkmsconnect_end});
    testkmsconnect_p = nullptr;
    testkmsconnect_end = nullptr;
}

int KcsPtTestKmsConnectivity(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtTestKmsConnectivity\n");
    toskel_platform::OptionTable table(KcsPtTestKmsConnectInit, KcsPtTestKmsConnectUninit);
    if (ctx == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        ToskelError("%s", kSyntax);
        return 0;
    }
    if (!table.Parsed(argc, argv) || testkmsconnect_p->count == 0) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    Buffer command;
    Buffer reply;
    if (!PrepareRequest(argc, argv, command, reply)) {
        return 0;
    }
    ToskelPrintNoNewline("%s", "Test connectivity is in progress. Please wait...");
    const uint32_t code = QelMwProcessCmd(command.data.get(), reply.data.get(), KCSPT_REPLY_SIZE - 1);
    if (code != 0) {
        PrintRequestFailure(code);
        return static_cast<int>(code);
    }
    ToskelPrintNoNewline("%s", kClearProgress);
    ToskelPrint("%s", reply.data.get());
    return std::strstr(reply.data.get(), kReplyError) != nullptr ? 1 : 0;
}
