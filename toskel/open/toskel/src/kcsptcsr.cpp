// Certificate signing request through the firmware's command service.
#include <argtable2.h>

#include <cstdio>
#include <cstring>

#include "fwcore.h"
#include "kcspt_internal.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"

using namespace kcspt;

struct arg_lit *kcsptcsrgen_g = nullptr;
struct arg_str *kcsptcsrgen_f = nullptr;
struct arg_lit *kcsptcsrgen_s = nullptr;
struct arg_int *kcsptcsrgen_t = nullptr;
struct arg_end *kcsptcsrgen_end = nullptr;

namespace {
constexpr uint8_t kTypeCsr = 6;

void **KcsPtSslcsrgenInit() {
    kcsptcsrgen_g = arg_lit0("g", nullptr, nullptr);
    kcsptcsrgen_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptcsrgen_s = arg_lit0("s", nullptr, nullptr);
    kcsptcsrgen_t = arg_int0("t", nullptr, "<type>", nullptr);
    kcsptcsrgen_end = arg_end(20);
    return toskel_platform::NewTable({kcsptcsrgen_g, kcsptcsrgen_f, kcsptcsrgen_s, kcsptcsrgen_t, kcsptcsrgen_end});
}

void KcsPtSslcsrgenUninit(void **table) {
    toskel_platform::FreeTable(table, {kcsptcsrgen_g, kcsptcsrgen_f, kcsptcsrgen_s, kcsptcsrgen_t, kcsptcsrgen_end});
    kcsptcsrgen_g = nullptr;
    kcsptcsrgen_f = nullptr;
    kcsptcsrgen_s = nullptr;
    kcsptcsrgen_t = nullptr;
    kcsptcsrgen_end = nullptr;
}

// "toskel sslcsrgen <what>", with " -t <type>" when a type was given.
void FormatCsrCommand(char *text, const char *what, bool withType, unsigned type) {
    if (withType) {
        std::snprintf(text, KCSPT_COMMAND_SIZE, "toskel sslcsrgen %s -t %u", what, type);
    } else {
        std::snprintf(text, KCSPT_COMMAND_SIZE, "toskel sslcsrgen %s", what);
    }
}
} // namespace

int KcsPtSslcsrgen(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtSslcsrgen\n");
    toskel_platform::OptionTable table(KcsPtSslcsrgenInit, KcsPtSslcsrgenUninit);
    if (ctx == nullptr || argv == nullptr || !table.Parsed(argc, argv)) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    const bool generate = kcsptcsrgen_g->count > 0;
    const bool toFile = kcsptcsrgen_f->count > 0;
    const bool status = kcsptcsrgen_s->count > 0;
    if ((!generate && !toFile && !status) || (status && (generate || toFile))) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    const bool withType = kcsptcsrgen_t->count > 0;
    const unsigned type = withType ? (static_cast<unsigned>(kcsptcsrgen_t->ival[0]) & 0xFFu) : 0u;

    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    char *text = command.data.get();
    char *answer = reply.data.get();

    if (status) {
        FormatCsrCommand(text, "-s", withType, type);
        const uint32_t code = QelMwProcessCmd(text, answer, KCSPT_REPLY_SIZE - 1);
        if (code != 0) {
            return static_cast<int>(code);
        }
        if (answer[0] != '\0') {
            ToskelPrint("%s", answer);
        }
        return std::strstr(answer, kReplyError) != nullptr ? 1 : 0;
    }

    if (generate) {
        ToskelPrintNoNewline("%s", "Generating CSR. Please wait...");
        FormatCsrCommand(text, "-g", withType, type);
        const uint32_t code = QelMwProcessCmd(text, answer, KCSPT_REPLY_SIZE - 1);
        if (code != 0) {
            return static_cast<int>(code);
        }
        ToskelPrintNoNewline("%s", kClearProgress);
        if (std::strstr(answer, kReplyError) != nullptr) {
            ToskelPrint("%s", answer);
            return 1;
        }
        if (!toFile) {
            if (answer[0] != '\0') {
                ToskelPrint("%s", answer);
            }
            return 0;
        }
        std::memset(answer, 0, KCSPT_REPLY_SIZE);
    }

    FormatCsrCommand(text, "-f csrfile", withType, type);
    int result = 0;
    if (!SendChecked(text, answer, &result)) {
        return result;
    }
    Buffer file;
    if (!file.Allocate(kDownloadBufferSize)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    if (!ReceiveToFile(file, kTypeCsr, kcsptcsrgen_f->sval[0], "Unable to open file for writing.", &result)) {
        return result;
    }
    ToskelPrint("%s", generate ? "CSR generated and downloaded from QEL successfully"
                               : "CSR file downloaded from QEL successfully");
    return 0;
}
