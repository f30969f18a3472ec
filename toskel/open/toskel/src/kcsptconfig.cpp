// config and getconfig handed to the firmware's command service.
#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fwcore.h"
#include "inifile.h"
#include "inisecrets.h"
#include "kcspt_internal.h"
#include "osservices.h"
#include "safewrite.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"

using namespace kcspt;

namespace {
constexpr size_t kSectionCommandSize = 4095;
constexpr size_t kGroupListSize = 4096;

bool Carriable(const char *word) {
    return std::strpbrk(word, "\"\r\n") == nullptr;
}
} // namespace

// Options of the pass-through config, rebuilt on every call.
struct arg_str *kcsptconfig_f = nullptr;
struct arg_lit *kcsptconfig_p = nullptr;
struct arg_lit *kcsptconfig_c = nullptr;
struct arg_str *kcsptconfig_g = nullptr;
struct arg_str *kcsptconfig_o = nullptr;
struct arg_str *kcsptconfig_i = nullptr;
struct arg_str *kcsptconfig_value = nullptr;
struct arg_end *kcsptconfig_end = nullptr;

void **KcsPtConfigInit(void) {
    kcsptconfig_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptconfig_p = arg_lit0("p", nullptr, nullptr);
    kcsptconfig_c = arg_lit0("c", nullptr, nullptr);
    kcsptconfig_g = arg_str0("g", nullptr, "<group>", nullptr);
    kcsptconfig_o = arg_str0("o", nullptr, "<object>", nullptr);
    kcsptconfig_i = arg_str0("i", nullptr, "<index>", nullptr);
    kcsptconfig_value = arg_str0(nullptr, nullptr, "<value>", nullptr);
    kcsptconfig_end = arg_end(20);
    return toskel_platform::NewTable({kcsptconfig_f, kcsptconfig_p, kcsptconfig_c, kcsptconfig_g, kcsptconfig_o,
                                      kcsptconfig_i, kcsptconfig_value, kcsptconfig_end});
}

void KcsPtConfigUninit(void **table) {
    toskel_platform::FreeTable(table, {kcsptconfig_f, kcsptconfig_p, kcsptconfig_c, kcsptconfig_g, kcsptconfig_o,
                                       kcsptconfig_i, kcsptconfig_value, kcsptconfig_end});
    kcsptconfig_f = nullptr;
    kcsptconfig_p = nullptr;
    kcsptconfig_c = nullptr;
    kcsptconfig_g = nullptr;
    kcsptconfig_o = nullptr;
    kcsptconfig_i = nullptr;
    kcsptconfig_value = nullptr;
    kcsptconfig_end = nullptr;
}

// Options of the pass-through getconfig, rebuilt on every call.
struct arg_str *kcsptgetconfig_f = nullptr;
struct arg_end *kcsptgetconfig_end = nullptr;

void **KcsPtGetconfigInit(void) {
    kcsptgetconfig_f = arg_str0("f", nullptr, "<file>", "save QEL configuration to file");
    kcsptgetconfig_end = arg_end(20);
    return toskel_platform::NewTable({kcsptgetconfig_f, kcsptgetconfig_end});
}

void KcsPtGetconfigUninit(void **table) {
    toskel_platform::FreeTable(table, {kcsptgetconfig_f, kcsptgetconfig_end});
    kcsptgetconfig_f = nullptr;
    kcsptgetconfig_end = nullptr;
}

int KcsPtConfigSection(ExecutionContext * /*ctx*/, IniSection **section, int apply) {
    if (section == nullptr || *section == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    const IniSection *s = *section;
    std::string text = apply ? "toskel config -f -g " : "toskel config -f -c -g ";
    text += s->name;
    text += "\n";
    TraceLogMessage(TRACE_INFO, "INFO:  section [%s]\n", s->name);
    for (const IniKey *k = s->firstKey; k != nullptr; k = k->next) {
        // Key names only: values of password objects stay out of the trace.
        TraceLogMessage(TRACE_INFO, "INFO:  key %s\n", k->name != nullptr ? k->name : "");
        text += k->name != nullptr ? k->name : "";
        text += "=";
        text += k->value != nullptr ? k->value : "";
        text += "\n";
    }
    if (text.size() >= kSectionCommandSize) {
        ToskelError("%s", "Command line too long");
        return 2;
    }
    Buffer reply;
    if (!reply.Allocate(KCSPT_REPLY_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 12;
    }
    ToskelPrintNoNewline(apply ? "Configuring: [%s]" : "Verifying: [%s]", s->name);
    const uint32_t code = QelMwProcessCmd(text.c_str(), reply.data.get(), KCSPT_REPLY_SIZE - 1);
    std::fill(text.begin(), text.end(), '\0');
    if (code != 0) {
        ToskelPrint("%s", "");
        PrintRequestFailure(code);
        return static_cast<int>(code);
    }
    ToskelPrintNoNewline("%s", kClearProgress);
    if (std::strstr(reply.data.get(), kReplyError) != nullptr) {
        ToskelPrint("%s", reply.data.get());
        return 1;
    }
    return 0;
}

int KcsPtConfig(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtConfig\n");
    if (argv == nullptr || argc < 1) {
        return 2;
    }
    // A negative value is not an option: the first word of "-" and digits
    // that does not follow "-i..." loses its "-" for the parse.
    std::vector<std::string> words(argv, argv + argc);
    bool negative = false;
    for (int n = 1; n < argc; ++n) {
        const std::string &w = words[static_cast<size_t>(n)];
        const bool digits = w.size() > 1 && w[0] == '-' && w.find_first_not_of("0123456789", 1) == std::string::npos;
        if (digits && words[static_cast<size_t>(n - 1)].rfind("-i", 0) != 0) {
            words[static_cast<size_t>(n)].erase(0, 1);
            negative = true;
            break;
        }
    }
    std::vector<char *> args;
    for (auto &w : words) {
        args.push_back(w.data());
    }
    toskel_platform::OptionTable table(KcsPtConfigInit, KcsPtConfigUninit);
    if (!table.Parsed(argc, args.data())) {
        KCSPT_DEBUG("Parsing Error\n");
        return 2;
    }
    struct arg_str *f = kcsptconfig_f;
    struct arg_lit *p = kcsptconfig_p;
    struct arg_lit *c = kcsptconfig_c;
    struct arg_str *g = kcsptconfig_g;
    struct arg_str *o = kcsptconfig_o;
    struct arg_str *i = kcsptconfig_i;
    struct arg_str *value = kcsptconfig_value;

    if (f->count == 0) {
        Buffer command;
        Buffer reply;
        if (!AllocateRequest(command, reply)) {
            return 0;
        }
        char *text = command.data.get();
        std::snprintf(text, KCSPT_COMMAND_SIZE, "%s", "toskel config");
        size_t used = std::strlen(text);
        const std::pair<const char *, struct arg_str *> parts[] = {{"-g", g}, {"-i", i}, {"-o", o}};
        for (const auto &[option, arg] : parts) {
            if (arg->count == 0) {
                continue;
            }
            if (!Carriable(arg->sval[0])) {
                ToskelError("%s", kSyntax);
                return 0;
            }
            if (!AppendWord(text, KCSPT_COMMAND_SIZE, &used, option) ||
                !AppendWord(text, KCSPT_COMMAND_SIZE, &used, arg->sval[0])) {
                ToskelError("%s", "Command line too long");
                return 0;
            }
        }
        if (value->count > 0) {
            if (!Carriable(value->sval[0])) {
                ToskelError("%s", kSyntax);
                return 0;
            }
            const int n =
                std::snprintf(text + used, KCSPT_COMMAND_SIZE - used, " \"%s%s\"", negative ? "-" : "", value->sval[0]);
            if (n < 0 || used + static_cast<size_t>(n) >= KCSPT_COMMAND_SIZE) {
                ToskelError("%s", "Command line too long");
                return 0;
            }
        }
        return SendAndJudge(text, reply.data.get(), false);
    }

    const char *path = f->sval[0];
    IniFile *file = nullptr;
    if (KcsPtIniFileOpen(path, &file) != INIFILE_OK || file == nullptr) {
        ToskelError("Unable to open file %s \n", path);
        return 0;
    }
    std::unique_ptr<IniFile, int (*)(IniFile *)> closer(file, inifileClose);
    if (file->firstSection == nullptr) {
        ToskelError("%s", "The specified configuration file does not seem to contain valid data");
        return 0;
    }
    int result = 0;
    for (IniSection *s = file->firstSection; s != nullptr && result == 0; s = s->next) {
        result = KcsPtConfigSection(ctx, &s, 0);
    }
    if (result != 0) {
        ToskelError("%s", "Error parsing the QEL configuration file");
    } else if (c->count > 0) {
        ToskelPrint("%s", "QEL configuration file is valid");
    } else {
        for (IniSection *s = file->firstSection; s != nullptr && result == 0; s = s->next) {
            result = KcsPtConfigSection(ctx, &s, 1);
        }
        if (result == 0) {
            ToskelPrint("%s", "QEL configuration from file completed successfully");
        }
    }
    closer.reset();
    if (p->count > 0) {
        result = ToskelConfigRewriteResult(result, ToskelConfigRemovePasswordsFromFile(path));
    }
    return result;
}

int KcsPtGetconfig(ExecutionContext * /*ctx*/, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtGetconfig\n");
    toskel_platform::OptionTable table(KcsPtGetconfigInit, KcsPtGetconfigUninit);
    if (argv == nullptr || !table.Parsed(argc, argv) || kcsptgetconfig_f->count == 0) {
        KCSPT_DEBUG("Parsing Error\n");
        return 2;
    }
    const char *path = kcsptgetconfig_f->sval[0];
    // The safe-write rule: the old file stays whole until the new one is complete.
    SafeWriteFile *file = SafeWriteOpen(path, 0);
    if (file == nullptr) {
        ToskelError("Unable to open file %s for writing\n", path);
        return 0;
    }
    std::unique_ptr<SafeWriteFile, void (*)(SafeWriteFile *)> closer(file, SafeWriteAbort);
    FILE *out = SafeWriteStream(file);
    Buffer reply;
    Buffer command;
    if (!reply.Allocate(KCSPT_REPLY_SIZE) || !command.Allocate(KCSPT_COMMAND_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    uint32_t code = QelMwProcessCmd("toskel getconfig -h", reply.data.get(), KCSPT_REPLY_SIZE - 1);
    if (code != 0) {
        PrintRequestFailure(code);
        return static_cast<int>(code);
    }
    // The group list, one name per line, kept in a copy of at most 4,096 bytes.
    const std::string groups(reply.data.get(), strnlen(reply.data.get(), kGroupListSize - 1));
    std::istringstream lines(groups);
    for (std::string group; std::getline(lines, group);) {
        while (!group.empty() && (group.back() == '\r' || group.back() == ' ')) {
            group.pop_back();
        }
        if (group.empty() || group.find_first_of("\" \t") != std::string::npos) {
            continue;
        }
        ToskelPrintNoNewline("[%s]", group.c_str());
        std::snprintf(command.data.get(), KCSPT_COMMAND_SIZE, "toskel getconfig -f config -g %s", group.c_str());
        std::memset(reply.data.get(), 0, KCSPT_REPLY_SIZE);
        code = QelMwProcessCmd(command.data.get(), reply.data.get(), KCSPT_REPLY_SIZE - 1);
        if (code != 0) {
            ToskelPrint("%s", "");
            PrintRequestFailure(code);
            return static_cast<int>(code);
        }
        OSSleep(1000);
        ToskelPrintNoNewline("%s", kClearProgress);
        if (std::strstr(reply.data.get(), "ERROR:") == nullptr) {
            std::fputs(reply.data.get(), out);
            std::fputs("\r\n\r\n", out);
        }
    }
    if (std::ferror(out) != 0 || SafeWriteCommit(closer.release()) != 0) {
        ToskelError("%s", "Unable to write to specified file");
        return 0;
    }
    ToskelPrint("%s", "QEL configuration saved to file successfully");
    return 0;
}
