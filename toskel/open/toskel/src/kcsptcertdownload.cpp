// Certificate download through the firmware's command service.
#include <argtable2.h>

#include <cstdio>

#include "kcspt_internal.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"

using namespace kcspt;

struct arg_str *kcsptcertdownload_f = nullptr;
struct arg_int *kcsptcertdownload_t = nullptr;
struct arg_end *kcsptcertdownload_end = nullptr;

namespace {
void **KcsPtSslcertdownloadInit() {
    kcsptcertdownload_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptcertdownload_t = arg_int0("t", nullptr, "<type>", nullptr);
    kcsptcertdownload_end = arg_end(20);
    return toskel_platform::NewTable({kcsptcertdownload_f, kcsptcertdownload_t, kcsptcertdownload_end});
}

void KcsPtSslcertdownloadUninit(void **table) {
    toskel_platform::FreeTable(table, {kcsptcertdownload_f, kcsptcertdownload_t, kcsptcertdownload_end});
    kcsptcertdownload_f = nullptr;
    kcsptcertdownload_t = nullptr;
    kcsptcertdownload_end = nullptr;
}
} // namespace

int KcsPtSslcertdownload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtSslcertdownload\n");
    toskel_platform::OptionTable table(KcsPtSslcertdownloadInit, KcsPtSslcertdownloadUninit);
    if (ctx == nullptr || argv == nullptr || !table.Parsed(argc, argv)) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    if (kcsptcertdownload_t->count == 0) {
        ToskelError("%s", "Subcommand requires certificate type to be specified (-t)");
        return 0;
    }
    if (kcsptcertdownload_f->count == 0) {
        ToskelError("%s", "Invalid syntax. Both -f and -t must be specified.");
        return 0;
    }
    Buffer command;
    Buffer reply;
    Buffer file;
    if (!command.Allocate(KCSPT_COMMAND_SIZE) || !reply.Allocate(KCSPT_REPLY_SIZE) ||
        !file.Allocate(kDownloadBufferSize)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    std::snprintf(command.data.get(), KCSPT_COMMAND_SIZE, "toskel sslcertdownload -f sslcertfile -t %d",
                  kcsptcertdownload_t->ival[0]);
    int result = 0;
    if (!SendChecked(command.data.get(), reply.data.get(), &result)) {
        return result;
    }
    if (!ReceiveToFile(file, kTypeCertificate, kcsptcertdownload_f->sval[0],
                       "Unable to open specified certificate file for writing", &result)) {
        return result;
    }
    if (reply.data[0] != '\0') {
        ToskelPrint("%s", reply.data.get());
    }
    return 0;
}
