// Certificate and key uploads of the firmware's command service: the file
// goes through the service first, then the command text.
#include <argtable2.h>

#include <cstdio>
#include <cstring>

#include "kcspt_internal.h"
#include "qelipmi.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"

using namespace kcspt;

struct arg_str *kcsptupload_f = nullptr;
struct arg_str *kcsptupload_k = nullptr;
struct arg_int *kcsptupload_t = nullptr;
struct arg_int *kcsptupload_e = nullptr;
struct arg_str *kcsptupload_p = nullptr;
struct arg_end *kcsptupload_end = nullptr;

namespace {
constexpr uint8_t kTypePrivateKey = 2;

void **KcsPtSslUploadInit() {
    kcsptupload_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptupload_k = arg_str0("k", nullptr, "<privatekeyfile>", nullptr);
    kcsptupload_t = arg_int0("t", nullptr, "<type>", nullptr);
    kcsptupload_e = arg_int0("e", nullptr, "<encrypt>", nullptr);
    kcsptupload_p = arg_str0("p", nullptr, "<pin>", nullptr);
    kcsptupload_end = arg_end(20);
    return toskel_platform::NewTable(
        {kcsptupload_f, kcsptupload_k, kcsptupload_t, kcsptupload_e, kcsptupload_p, kcsptupload_end});
}

void KcsPtSslUploadUninit(void **table) {
    toskel_platform::FreeTable(
        table, {kcsptupload_f, kcsptupload_k, kcsptupload_t, kcsptupload_e, kcsptupload_p, kcsptupload_end});
    kcsptupload_f = nullptr;
    kcsptupload_k = nullptr;
    kcsptupload_t = nullptr;
    kcsptupload_e = nullptr;
    kcsptupload_p = nullptr;
    kcsptupload_end = nullptr;
}

struct UploadTable : toskel_platform::OptionTable {
    UploadTable() : OptionTable(KcsPtSslUploadInit, KcsPtSslUploadUninit) {}
};

// Parses the shared upload options; false after the syntax message.
bool ParseUpload(UploadTable &t, ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr || !t.Parsed(argc, argv)) {
        ToskelError("%s", kSyntax);
        return false;
    }
    return true;
}

} // namespace

int KcsPtSslcertupload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtSslcertupload\n");
    UploadTable t;
    if (!ParseUpload(t, ctx, argc, argv)) {
        return 0;
    }
    if (kcsptupload_f->count == 0) {
        return 2;
    }
    if (kcsptupload_t->count == 0) {
        ToskelError("%s", "Invalid syntax. Certificate type (-t) must be specified.");
        return 0;
    }
    const int type = kcsptupload_t->ival[0];
    const unsigned encrypt = kcsptupload_e->count > 0 ? (static_cast<unsigned>(kcsptupload_e->ival[0]) & 0xFFu) : 1u;
    const bool withKey = kcsptupload_k->count > 0;

    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    if (type < 1 || type > 4) {
        // No command of the firmware takes another type: nothing is sent.
        ToskelError("%s", kSyntax);
        return 0;
    }
    int result = 0;
    if (!SendLimited(kcsptupload_f->sval[0], kTypeCertificate, kUploadLimit, "Certificate file is too big.", &result)) {
        return result;
    }
    if (withKey && !SendLimited(kcsptupload_k->sval[0], kTypePrivateKey, kUploadLimit,
                                "Certificate key file is too big.", &result)) {
        return result;
    }

    char *text = command.data.get();
    if (type <= 2) {
        std::snprintf(text, KCSPT_COMMAND_SIZE,
                      withKey ? "toskel sslcertupload -f sslcertfile -k pvtkeyfile -t %d"
                              : "toskel sslcertupload -f sslcertfile -t %d",
                      type);
    } else {
        std::snprintf(text, KCSPT_COMMAND_SIZE, "toskel sslcertupload -f sslcertfile -e %u -t %d", encrypt, type);
        if (encrypt == 2) {
            if (kcsptupload_p->count == 0) {
                ToskelError("%s", "Pin not specified for PKCS12 certificate");
                return 0;
            }
            // The PIN is one more word, under the word rules.
            const char *pin = kcsptupload_p->sval[0];
            if (std::strpbrk(pin, "\"\r\n") != nullptr) {
                ToskelError("%s", kSyntax);
                return 0;
            }
            size_t used = std::strlen(text);
            if (!AppendWord(text, KCSPT_COMMAND_SIZE, &used, "-p") ||
                !AppendWord(text, KCSPT_COMMAND_SIZE, &used, pin)) {
                ToskelError("%s", "Command line too long");
                return 0;
            }
        }
    }

    if (!SendChecked(text, reply.data.get(), &result)) {
        return result;
    }
    static const char kResetText[] = "Certificate successfully uploaded to the QEL. The QEL will now reset\nto enable "
                                     "the new certificate and may be offline temporarily.";
    static const char kPlainText[] = "Certificate successfully uploaded to the QEL.";
    const bool reset = getQelType() == 1 ? type == 1 : (type == 1 || type == 3 || type == 4);
    ToskelPrint("%s", reset ? kResetText : kPlainText);
    return 0;
}

int KcsPtSslkeyupload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtSslkeyupload\n");
    UploadTable t;
    if (!ParseUpload(t, ctx, argc, argv)) {
        return 0;
    }
    if (kcsptupload_f->count == 0) {
        return 19;
    }
    if (kcsptupload_t->count == 0) {
        ToskelError("%s", "Invalid syntax. SSL key type (-t) must be specified.");
        return 0;
    }
    const int type = kcsptupload_t->ival[0];
    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    int result = 0;
    if (!SendLimited(kcsptupload_f->sval[0], kTypePrivateKey, kUploadLimit, "Certificate key file is too big.",
                     &result)) {
        return result;
    }
    std::snprintf(command.data.get(), KCSPT_COMMAND_SIZE, "toskel sslkeyupload -f sslcertfile -t %d", type);
    if (!SendChecked(command.data.get(), reply.data.get(), &result)) {
        return result;
    }
    if (type == 1) {
        ToskelPrint("%s", "SSL key successfully uploaded to the QEL.");
    }
    return 0;
}
