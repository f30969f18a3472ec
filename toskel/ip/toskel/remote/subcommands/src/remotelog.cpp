// Remote log paging: getsel, getqellog and gettracelog.
//
// One controller reply holds only so much text, so the handler asks for the
// number of records first and then fetches the records in pages of 10 with
// the controller's own form of the subcommand, printing each page as it
// arrives; with --more it stops at every screenful and waits for a key.
#include <argtable2.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "remotehandler.h"
#include "remotesubcommands.h"
#include "toskelout.h"
#include "toskelpager.h"
#include "tracelog.h"

namespace {

const char kModule[] = "remotelog.cpp";

const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kCountNotPositive[] = "The number of records to display must be greater than zero.";
const char kStartNotPositive[] = "The starting record must be greater than zero.";
const char kBadModule[] = "Invalid -m option. Try --more or refer help for proper usage";
const char kNoMemory[] = "Unable to allocate memory needed to perform operation.";
const char kStartBeyondCount[] = "Number of records specified exceeds number of records available.";
const char kNoRecords[] = "There are no records available to display.";
const char kModulePrefix[] = "server-";

constexpr uint32_t kReplySize = 4096;
constexpr int64_t kPageRecords = 10;

constexpr int kResultFailed = 1;
constexpr int kResultSyntax = 2;

// Option bits of one call.
enum : uint32_t {
    kOptCount = 0x001,
    kOptStart = 0x002,
    kOptMore = 0x004,
    kOptInfo = 0x008,
    kOptA = 0x010,
    kOptDelay = 0x020,
    kOptE = 0x040,
    kOptR = 0x080,
    kOptO = 0x100,
    kOptModule = 0x200,
};

#define LOG_DEBUG(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// The option entries of one call, in table order.
struct GetlogOptions {
    struct arg_lit *info;
    struct arg_int *count;
    struct arg_int *start;
    struct arg_lit *more;
    struct arg_str *module;
    struct arg_lit *a;
    struct arg_int *delay;
    struct arg_lit *e;
    struct arg_lit *r;
    struct arg_lit *o;
    struct arg_end *end;
};
constexpr size_t kGetlogEntries = sizeof(GetlogOptions) / sizeof(void *);

// Builds the option table of one call; NULL when it could not be built
// (whatever was made is freed).
void **ToskelGetqellogInit_qvt(GetlogOptions *options) {
    options->info = arg_lit0("i", nullptr, nullptr);
    options->count = arg_int0("c", "count", "<count>", nullptr);
    options->start = arg_int0("s", "start", "<start>", nullptr);
    options->more = arg_lit0(nullptr, "more", nullptr);
    options->module = arg_str0("m", nullptr, "<module>", nullptr);
    options->a = arg_lit0("A", nullptr, nullptr);
    options->delay = arg_int0("d", "delay", "<delay>", nullptr);
    options->e = arg_lit0("E", nullptr, nullptr);
    options->r = arg_lit0("R", nullptr, nullptr);
    options->o = arg_lit0("o", nullptr, nullptr);
    options->end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(kGetlogEntries, sizeof(void *)));
    if (table == nullptr) {
        void *made[] = {options->info,  options->count, options->start, options->more, options->module, options->a,
                        options->delay, options->e,     options->r,     options->o,    options->end};
        arg_freetable(made, kGetlogEntries);
        return nullptr;
    }
    table[0] = options->info;
    table[1] = options->count;
    table[2] = options->start;
    table[3] = options->more;
    table[4] = options->module;
    table[5] = options->a;
    table[6] = options->delay;
    table[7] = options->e;
    table[8] = options->r;
    table[9] = options->o;
    table[10] = options->end;
    if (arg_nullcheck(table) != 0) {
        arg_freetable(table, kGetlogEntries);
        std::free(table);
        return nullptr;
    }
    return table;
}

void ToskelGetqellogUninit(void **table) {
    if (table != nullptr) {
        arg_freetable(table, kGetlogEntries);
        std::free(table);
    }
}

struct TableCloser {
    void operator()(void **table) const { ToskelGetqellogUninit(table); }
};

uint32_t OptionBits(const GetlogOptions &o) {
    uint32_t bits = 0;
    bits |= o.count->count > 0 ? kOptCount : 0u;
    bits |= o.start->count > 0 ? kOptStart : 0u;
    bits |= o.more->count > 0 ? kOptMore : 0u;
    bits |= o.info->count > 0 ? kOptInfo : 0u;
    bits |= o.a->count > 0 ? kOptA : 0u;
    bits |= o.delay->count > 0 ? kOptDelay : 0u;
    bits |= o.e->count > 0 ? kOptE : 0u;
    bits |= o.r->count > 0 ? kOptR : 0u;
    bits |= o.o->count > 0 ? kOptO : 0u;
    bits |= o.module->count > 0 ? kOptModule : 0u;
    return bits;
}

// Decimal number at the start of a text (after blanks); no digits read as 0.
// A number beyond the range of int is held at its nearest end, and `fits`
// tells so.
int ReadNumber(const char *text, bool *fits) {
    errno = 0;
    char *end = nullptr;
    const long number = std::strtol(text, &end, 10);
    *fits = errno != ERANGE && number <= INT_MAX && number >= INT_MIN;
    if (end == text) {
        return 0;
    }
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
}

// Sends one command; on a controller failure its output (when there is any)
// is printed.  Returns 0 or 1.
int Run(XmlHttpSession *session, const std::string &command, char *reply) {
    uint32_t returnCode = 1;
    const int sent = xmlHttpSendCommand(session, command.c_str(), reply, kReplySize, &returnCode);
    if (sent != XMLHTTP_SUCCESS) {
        LOG_DEBUG("log command not sent: %d\n", sent);
        return kResultFailed;
    }
    if (returnCode != 0) {
        LOG_DEBUG("log command refused: %08x\n", returnCode);
        if (reply[0] != '\0') {
            ToskelPrintReceived(reply, 1);
        }
        return kResultFailed;
    }
    return 0;
}

} // namespace

extern "C" int RemoteToskelGetlog(XmlHttpSession **ppSession, int argc, char **argv) {
    if (ppSession == nullptr || argv == nullptr || argc < 1 || argv[0] == nullptr) {
        TRACE_ASSERT(kModule);
        return kResultSyntax;
    }
    GetlogOptions options{};
    std::unique_ptr<void *, TableCloser> table(ToskelGetqellogInit_qvt(&options));
    if (!table) {
        LOG_DEBUG("option table not built\n");
        return kResultSyntax;
    }
    if (arg_parse(argc, argv, table.get()) != 0) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    const uint32_t bits = OptionBits(options);
    if ((bits & kOptCount) != 0 && options.count->ival[0] < 1) {
        ToskelError("%s", kCountNotPositive);
        return kResultSyntax;
    }
    if ((bits & kOptStart) != 0 && options.start->ival[0] < 1) {
        ToskelError("%s", kStartNotPositive);
        return kResultSyntax;
    }
    if ((bits & kOptInfo) != 0 && (bits & kOptModule) == 0 && (bits & ~(kOptInfo | kOptA)) != 0) {
        ToskelError("%s", kSyntax);
        return kResultSyntax;
    }
    int module = 0;
    if ((bits & kOptModule) != 0) {
        const char *text = options.module->sval[0];
        bool fits = false;
        if (std::strncmp(text, kModulePrefix, std::strlen(kModulePrefix)) == 0) {
            module = ReadNumber(std::strchr(text, '-') + 1, &fits);
        }
        if (!fits) {
            ToskelError("%s", kBadModule);
            return kResultSyntax;
        }
    }
    std::unique_ptr<char[]> reply(new (std::nothrow) char[kReplySize]());
    if (!reply) {
        ToskelError("%s", kNoMemory);
        return kResultFailed;
    }

    XmlHttpSession *session = *ppSession;
    const std::string word = argv[0];
    const std::string moduleOption = (bits & kOptModule) != 0 ? " -m server-" + std::to_string(module) : "";

    // How many records there are.
    if (Run(session, "toskel " + word + " -i" + moduleOption, reply.get()) != 0) {
        return kResultFailed;
    }
    const char *colon = std::strchr(reply.get(), ':');
    bool fits = false;
    const int count = ReadNumber(colon != nullptr ? colon + 1 : reply.get(), &fits);
    LOG_DEBUG("%s holds %d records\n", word.c_str(), count);
    if ((bits & kOptStart) != 0 && count < options.start->ival[0]) {
        ToskelError("%s", kStartBeyondCount);
        return kResultFailed;
    }
    if ((bits & kOptInfo) != 0) {
        return REMOTE_TOSKEL_DECLINED; // the controller prints the count itself
    }
    if (count == 0) {
        ToskelError("%s", kNoRecords);
        return 0;
    }

    // The pages.
    const int64_t number = (bits & kOptCount) != 0 ? options.count->ival[0] : count;
    const int64_t first = (bits & kOptStart) != 0 ? options.start->ival[0] : 1;
    const int64_t last = first + number - 1 < count ? first + number - 1 : count;
    std::string passOn;
    if ((bits & kOptA) != 0) {
        passOn += " -A";
    }
    if ((bits & kOptDelay) != 0) {
        passOn += " -d " + std::to_string(static_cast<unsigned>(options.delay->ival[0]));
    }
    if ((bits & kOptE) != 0) {
        passOn += " -E";
    }
    if ((bits & kOptR) != 0) {
        passOn += " -R";
    }
    if ((bits & kOptO) != 0) {
        passOn += " -o";
    }
    passOn += moduleOption;

    ToskelPager pager(true);
    for (int64_t record = first; record <= last; record += kPageRecords) {
        const int64_t size = last - record + 1 < kPageRecords ? last - record + 1 : kPageRecords;
        const std::string command =
            "toskel " + word + " -c " + std::to_string(size) + " -s " + std::to_string(record) + passOn;
        if (Run(session, command, reply.get()) != 0) {
            return kResultFailed;
        }
        if ((bits & kOptMore) == 0) {
            ToskelPrintReceived(reply.get(), 0);
        } else if (!pager.Page(reply.get())) {
            return 0;
        }
    }
    return 0;
}

extern "C" int RemoteToskelGetsel(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!remotehandler::IsSubcommand(argc, argv, "getsel")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    return RemoteToskelGetlog(ppSession, argc, argv);
}

extern "C" int RemoteToskelGetqellog(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!remotehandler::IsSubcommand(argc, argv, "getqellog")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    return RemoteToskelGetlog(ppSession, argc, argv);
}

extern "C" int RemoteToskelGettracelog(XmlHttpSession **ppSession, int argc, char **argv) {
    if (!remotehandler::IsSubcommand(argc, argv, "gettracelog")) {
        return REMOTE_TOSKEL_DECLINED;
    }
    return RemoteToskelGetlog(ppSession, argc, argv);
}
