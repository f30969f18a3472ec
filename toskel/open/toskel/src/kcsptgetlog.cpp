// The log display through the firmware's command service: getsel,
// getqellog and gettracelog asked of the firmware's own commands.  The count
// comes first ("toskel <log> -i"), then the records in requests of at most 10,
// each reply printed as it arrives (with -m a screen at a time).
#include <argtable2.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kcspt_internal.h"
#include "toskelout.h"
#include "toskelpager.h"
#include "toskelplatform_internal.h"

using namespace kcspt;

// Options of the display, rebuilt on every call.
struct arg_lit *kcsptgetlog_i = nullptr;
struct arg_int *kcsptgetlog_c = nullptr;
struct arg_int *kcsptgetlog_s = nullptr;
struct arg_lit *kcsptgetlog_m = nullptr;
struct arg_lit *kcsptgetlog_A = nullptr;
struct arg_int *kcsptgetlog_d = nullptr;
struct arg_lit *kcsptgetlog_E = nullptr;
struct arg_lit *kcsptgetlog_R = nullptr;
struct arg_lit *kcsptgetlog_o = nullptr;
struct arg_end *kcsptgetlog_end = nullptr;

void **KcsPtGetlogInit(void) {
    kcsptgetlog_i = arg_lit0("i", nullptr, nullptr);
    kcsptgetlog_c = arg_int0("c", "count", "<count>", nullptr);
    kcsptgetlog_s = arg_int0("s", "start", "<start>", nullptr);
    kcsptgetlog_m = arg_lit0("m", nullptr, nullptr);
    kcsptgetlog_A = arg_lit0("A", nullptr, nullptr);
    kcsptgetlog_d = arg_int0("d", "delay", "<delay>", nullptr);
    kcsptgetlog_E = arg_lit0("E", nullptr, nullptr);
    kcsptgetlog_R = arg_lit0("R", nullptr, nullptr);
    kcsptgetlog_o = arg_lit0("o", nullptr, nullptr);
    kcsptgetlog_end = arg_end(20);
    return toskel_platform::NewTable({kcsptgetlog_i, kcsptgetlog_c, kcsptgetlog_s, kcsptgetlog_m, kcsptgetlog_A,
                                      kcsptgetlog_d, kcsptgetlog_E, kcsptgetlog_R, kcsptgetlog_o, kcsptgetlog_end});
}

void KcsPtGetlogUninit(void **table) {
    toskel_platform::FreeTable(table, {kcsptgetlog_i, kcsptgetlog_c, kcsptgetlog_s, kcsptgetlog_m, kcsptgetlog_A,
                                       kcsptgetlog_d, kcsptgetlog_E, kcsptgetlog_R, kcsptgetlog_o, kcsptgetlog_end});
    kcsptgetlog_i = nullptr;
    kcsptgetlog_c = nullptr;
    kcsptgetlog_s = nullptr;
    kcsptgetlog_m = nullptr;
    kcsptgetlog_A = nullptr;
    kcsptgetlog_d = nullptr;
    kcsptgetlog_E = nullptr;
    kcsptgetlog_R = nullptr;
    kcsptgetlog_o = nullptr;
    kcsptgetlog_end = nullptr;
}

namespace {

constexpr long long kBatchRecords = 10;

// The record count of the firmware's "-i" reply: the number after its first
// ':' (the whole reply when it has none); no digits count as 0.
int RecordCount(const char *reply) {
    const char *colon = std::strchr(reply, ':');
    const char *text = colon != nullptr ? colon + 1 : reply;
    errno = 0;
    const long number = std::strtol(text, nullptr, 10);
    if (number < 0) {
        return 0;
    }
    return errno == ERANGE || number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

} // namespace

int KcsPtGetlog(ExecutionContext *ctx, int argc, char **argv, const char *subcommand) {
    KCSPT_DEBUG("KcsPtGetlog\n");
    toskel_platform::OptionTable table(KcsPtGetlogInit, KcsPtGetlogUninit);
    if (ctx == nullptr || argv == nullptr || subcommand == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (!table.Built()) {
        return 2;
    }
    // Option errors end the command with 0.
    if (!table.Parsed(argc, argv)) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    const bool haveCount = kcsptgetlog_c->count > 0;
    const bool haveStart = kcsptgetlog_s->count > 0;
    if (haveCount && kcsptgetlog_c->ival[0] <= 0) {
        ToskelError("%s", "The number of records to display must be greater than zero.");
        return 0;
    }
    if (haveStart && kcsptgetlog_s->ival[0] <= 0) {
        ToskelError("%s", "The starting record must be greater than zero.");
        return 0;
    }
    const bool infoOnly = kcsptgetlog_i->count > 0;
    if (infoOnly && (haveCount || haveStart || kcsptgetlog_m->count > 0 || kcsptgetlog_d->count > 0 ||
                     kcsptgetlog_E->count > 0 || kcsptgetlog_R->count > 0 || kcsptgetlog_o->count > 0)) {
        ToskelError("%s", kSyntax);
        return 0;
    }

    Buffer reply;
    if (!reply.Allocate(KCSPT_REPLY_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    const std::string word = subcommand;
    int result = 0;
    if (!SendChecked(("toskel " + word + " -i").c_str(), reply.data.get(), &result, true)) {
        return result;
    }
    const int count = RecordCount(reply.data.get());
    KCSPT_DEBUG("%s holds %d records\n", word.c_str(), count);
    if (haveStart && count < kcsptgetlog_s->ival[0]) {
        ToskelError("%s", "Number of records specified exceeds number of records available.");
        return 1;
    }
    if (infoOnly) {
        ToskelPrint("Record Count = %d", count);
        return 0;
    }
    if (count == 0) {
        ToskelPrint("%s", "There are no records available to display.");
        return 0;
    }

    const long long first = haveStart ? kcsptgetlog_s->ival[0] : 1;
    const long long number = haveCount ? kcsptgetlog_c->ival[0] : count;
    const long long last = first + number - 1 < count ? first + number - 1 : count;
    std::string options;
    if (kcsptgetlog_A->count > 0) {
        options += " -A";
    }
    if (kcsptgetlog_d->count > 0) {
        options += " -d " + std::to_string(static_cast<unsigned>(kcsptgetlog_d->ival[0]));
    }
    if (kcsptgetlog_E->count > 0) {
        options += " -E";
    }
    if (kcsptgetlog_R->count > 0) {
        options += " -R";
    }
    if (kcsptgetlog_o->count > 0) {
        options += " -o";
    }
    const bool paging = kcsptgetlog_m->count > 0;
    ToskelPager pager;
    for (long long record = first; record <= last; record += kBatchRecords) {
        const long long size = last - record + 1 < kBatchRecords ? last - record + 1 : kBatchRecords;
        const std::string text =
            "toskel " + word + " -c " + std::to_string(size) + " -s " + std::to_string(record) + options;
        std::memset(reply.data.get(), 0, reply.size);
        if (!SendChecked(text.c_str(), reply.data.get(), &result, true)) {
            return result;
        }
        if (!paging) {
            ToskelPrintNoNewline("%s", reply.data.get());
        } else if (!pager.Page(reply.data.get())) {
            return 0;
        }
    }
    return 0;
}

int KcsPtGetsel(ExecutionContext *ctx, int argc, char **argv) {
    return KcsPtGetlog(ctx, argc, argv, "getsel");
}

int KcsPtGetqellog(ExecutionContext *ctx, int argc, char **argv) {
    return KcsPtGetlog(ctx, argc, argv, "getqellog");
}

int KcsPtGettracelog(ExecutionContext *ctx, int argc, char **argv) {
    return KcsPtGetlog(ctx, argc, argv, "gettracelog");
}
