// Subcommands served by the controller firmware's command service.
//
// Command texts may carry a PIN: they are never traced.  A reply is printed
// as it came; the firmware's own error texts arrive inside it.
#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "fwcore.h"
#include "inifile.h"
#include "kcspt.h"
#include "osservices.h"
#include "qelipmi.h"
#include "safewrite.h"
#include "toskelout.h"
#include "toskelconfig.h"
#include "tracelog.h"

namespace {

const char kModule[] = "kcsptcmds.cpp";
const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kNoMemory[] = "Unable to allocate memory needed to perform operation.";
const char kUnsupported[] = "The current firmware version does not support this sub command.\n For more information, "
                            "see the TOSKEL Command Line Reference Guide";
const char kInvalidSubcommand[] = "Invalid subcommand specified";
const char kReplyError[] = "ERROR: ";
const char kClearProgress[] = "\r                                                                             \r";

constexpr size_t kUploadBufferSize = 65536;
constexpr size_t kDownloadBufferSize = 32768;
constexpr long kUploadLimit = 65536;

constexpr uint8_t kTypeCertificate = 0;
constexpr uint8_t kTypePrivateKey = 2;
constexpr uint8_t kTypeCsr = 6;

#define KCSPT_DEBUG(fmt, ...)                                                                                          \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// Zeroed buffers of one call, freed on every way out.
struct Buffer {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    bool Allocate(size_t n) {
        data.reset(new (std::nothrow) char[n]());
        size = n;
        return data != nullptr;
    }
    ~Buffer() {
        if (data) {
            std::memset(data.get(), 0, size); // may hold a PIN or a key
        }
    }
};

// Message of a failed request; the exit status is the request's code.
void PrintRequestFailure(uint32_t code) {
    switch (code) {
    case 11:
    case 192:
        ToskelError("%s", "Unable to perform requested operation");
        break;
    case 193:
        ToskelError("%s", "The specified subcommand is not supported in the interface that is \ncurrently being used");
        break;
    case 255:
        ToskelError("%s", "Failed to perform the requested operation");
        break;
    default:
        ToskelError("%s", "Unknown error occurred");
        break;
    }
}

// Sends a command text and judges code and reply as the generic rows do.
int SendAndJudge(const char *text, char *reply, bool checkUnsupported) {
    const uint32_t code = QelMwProcessCmd(text, reply, KCSPT_REPLY_SIZE - 1);
    if (code != 0) {
        PrintRequestFailure(code);
        return static_cast<int>(code);
    }
    if (checkUnsupported && std::strstr(reply, kInvalidSubcommand) != nullptr) {
        ToskelError("%s", kUnsupported);
        return 1;
    }
    ToskelPrint("%s", reply);
    return std::strstr(reply, kReplyError) != nullptr ? 1 : 0;
}

bool WordNeedsQuotes(const char *word) {
    return word[0] == '\0' || std::strpbrk(word, " \t") != nullptr;
}

// Appends " <word>" with the word rules; false when it does not fit.
bool AppendWord(char *text, size_t size, size_t *used, const char *word) {
    const bool quote = WordNeedsQuotes(word);
    const size_t n = std::strlen(word) + 1 + (quote ? 2 : 0);
    if (*used + n >= size) {
        return false;
    }
    char *p = text + *used;
    *p++ = ' ';
    if (quote) {
        *p++ = '"';
    }
    std::memcpy(p, word, std::strlen(word));
    p += std::strlen(word);
    if (quote) {
        *p++ = '"';
    }
    *p = '\0';
    *used += n;
    return true;
}

// Reads a whole local file for an upload.  0 read; otherwise the message has
// been printed (the handler ends with 0).
bool ReadUploadFile(const char *path, long limit, const char *tooBig, char *buffer, size_t capacity, uint32_t *size) {
    if (!OSFileExists(path)) {
        ToskelError("Specified file %s does not exist.", path);
        return false;
    }
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        ToskelError("%s", "Unable to open specified file for reading.");
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> closer(f, std::fclose);
    if (std::fseek(f, 0, SEEK_END) != 0) {
        ToskelError("%s", "Unable to open specified file for reading.");
        return false;
    }
    const long length = std::ftell(f);
    if (length < 0) {
        ToskelError("%s", "Unable to open specified file for reading.");
        return false;
    }
    if (length > limit || static_cast<size_t>(length) > capacity) {
        ToskelError("%s", tooBig);
        return false;
    }
    std::rewind(f);
    if (length > 0 && std::fread(buffer, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
        ToskelError("%s", "Unable to open specified file for reading.");
        return false;
    }
    *size = static_cast<uint32_t>(length);
    return true;
}

// Writes a received text up to its first zero byte.  false when the file
// cannot be created or written (`openFailed` tells which).
// The safe-write rule: the old file stays whole until the new one is complete.
bool WriteReceived(const char *path, const char *content, size_t capacity, bool *openFailed) {
    const int written = SafeWriteWhole(path, content, strnlen(content, capacity), 0);
    *openFailed = written == SAFEWRITE_ERR_OPEN;
    return written == SAFEWRITE_OK;
}

// Receives a file of a type into `file` (kDownloadBufferSize bytes) and
// writes it to `path`; false ends the handler with `*result`.
bool ReceiveToFile(Buffer &file, uint8_t type, const char *path, const char *openFailedText, int *result) {
    const uint32_t code = KcsPtReceiveFile(reinterpret_cast<uint8_t *>(file.data.get()), type,
                                           static_cast<uint32_t>(kDownloadBufferSize - 1));
    if (code != 0) {
        *result = static_cast<int>(code);
        return false;
    }
    bool openFailed = false;
    if (!WriteReceived(path, file.data.get(), kDownloadBufferSize, &openFailed)) {
        ToskelError("%s", openFailed ? openFailedText : "Unable to write to specified file");
        *result = 0;
        return false;
    }
    return true;
}

// Allocates the command and reply buffers of one request; false after the
// message.
bool AllocateRequest(Buffer &command, Buffer &reply) {
    if (!command.Allocate(KCSPT_COMMAND_SIZE) || !reply.Allocate(KCSPT_REPLY_SIZE)) {
        ToskelError("%s", kNoMemory);
        return false;
    }
    return true;
}

// Sends a command text; false ends the handler with `*result`: the code of a
// failed request, or 1 after printing an "ERROR: " reply.
bool SendChecked(const char *text, char *reply, int *result) {
    const uint32_t code = QelMwProcessCmd(text, reply, KCSPT_REPLY_SIZE - 1);
    if (code != 0) {
        *result = static_cast<int>(code);
        return false;
    }
    if (std::strstr(reply, kReplyError) != nullptr) {
        ToskelPrint("%s", reply);
        *result = 1;
        return false;
    }
    return true;
}

// Sends a local file of a type with a size limit; false ends the handler
// with `*result`.
bool SendLimited(const char *path, uint8_t type, long limit, const char *tooBig, int *result) {
    Buffer content;
    if (!content.Allocate(kUploadBufferSize)) {
        ToskelError("%s", kNoMemory);
        *result = 0;
        return false;
    }
    uint32_t size = 0;
    if (!ReadUploadFile(path, limit, tooBig, content.data.get(), content.size, &size)) {
        *result = 0;
        return false;
    }
    const uint32_t code = KcsPtSendFile(reinterpret_cast<const uint8_t *>(content.data.get()), type, size);
    *result = static_cast<int>(code);
    return code == 0;
}

// Builds the command text of the arguments; false after the message.
bool BuildCommandOrComplain(int argc, char **argv, char *text) {
    switch (KcsPtBuildCommandText(argc, argv, text, KCSPT_COMMAND_SIZE)) {
    case 0:
        return true;
    case 1:
        ToskelError("%s", kSyntax);
        return false;
    default:
        ToskelError("%s", "Command line too long");
        return false;
    }
}

} // namespace

int KcsPtBuildCommandText(int argc, char **argv, char *text, size_t size) {
    if (text == nullptr || size == 0 || (argc > 0 && argv == nullptr)) {
        return 2;
    }
    text[0] = '\0';
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr || std::strpbrk(argv[i], "\"\r\n") != nullptr) {
            text[0] = '\0';
            return 1;
        }
    }
    static const char kTool[] = "toskel";
    if (sizeof(kTool) > size) {
        return 2;
    }
    std::memcpy(text, kTool, sizeof(kTool));
    size_t used = sizeof(kTool) - 1;
    for (int i = 0; i < argc; ++i) {
        if (!AppendWord(text, size, &used, argv[i])) {
            text[0] = '\0';
            return 2;
        }
    }
    return 0;
}

int KcsPtGenericHandler(ExecutionContext * /*ctx*/, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtGenericHandler\n");
    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    if (!BuildCommandOrComplain(argc, argv, command.data.get())) {
        return 0;
    }
    return SendAndJudge(command.data.get(), reply.data.get(), true);
}

int KcsPtGenericHelpHandler(const char *subcommand) {
    KCSPT_DEBUG("KcsPtGenericHelpHandler\n");
    if (subcommand == nullptr) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    std::snprintf(command.data.get(), KCSPT_COMMAND_SIZE, "toskel help %s", subcommand);
    return SendAndJudge(command.data.get(), reply.data.get(), true);
}

// Help of the rows the firmware serves: its own "help <subcommand>" text.
#define KCSPT_HELP(function, subcommand)                                                                               \
    int function(ExecutionContext *) {                                                                                 \
        return KcsPtGenericHelpHandler(subcommand);                                                                    \
    }
KCSPT_HELP(KcsPtGetLedHelp, "getled")
KCSPT_HELP(KcsPtSetLedHelp, "setled")
KCSPT_HELP(KcsPtGetVersionHelp, "getversion")
KCSPT_HELP(KcsPtGetWovVersionHelp, "getwovversion")
KCSPT_HELP(KcsPtGenSslEncrStrenghtHelp, "sslencryptionstrength")
KCSPT_HELP(KcsPtSslKeyUploadHelp, "sslkeyupload")
KCSPT_HELP(KcsPtSslResetCfgHelp, "sslresetcfg")
KCSPT_HELP(KcsPtSslCertViewHelp, "sslcertview")
KCSPT_HELP(KcsPtSslCertUploadHelp, "sslcertupload")
KCSPT_HELP(KcsPtTestKmsConnectivityHelp, "testkmsconnectivity")
KCSPT_HELP(KcsPtGenSelfSignedCertHelp, "kmcselfsignedcertgen")
#undef KCSPT_HELP

namespace {
int FixedHelp(const char *text) {
    Buffer reply;
    if (!reply.Allocate(KCSPT_REPLY_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    return SendAndJudge(text, reply.data.get(), false);
}
} // namespace

int KcsPtSslcsrgenHelp(void) {
    return FixedHelp("toskel help sslcsrgen");
}
int KcsPtSslcertdownloadHelp(void) {
    return FixedHelp("toskel help sslcertdownload");
}

int KcsPtGenHandler(ExecutionContext * /*ctx*/, int argc, char **argv) {
    Buffer command;
    if (!command.Allocate(KCSPT_COMMAND_SIZE)) {
        ToskelError("%s", kNoMemory);
        return 0;
    }
    if (BuildCommandOrComplain(argc, argv, command.data.get())) {
        ToskelPrint("%s", command.data.get());
    }
    return 0;
}

/* ---------------------------------------------------------------------------
 * Certificate and key uploads (one option table for both).
 * ------------------------------------------------------------------------- */
struct arg_str *kcsptupload_f = nullptr;
struct arg_str *kcsptupload_k = nullptr;
struct arg_int *kcsptupload_t = nullptr;
struct arg_int *kcsptupload_e = nullptr;
struct arg_str *kcsptupload_p = nullptr;
struct arg_end *kcsptupload_end = nullptr;

namespace {
constexpr int kUploadEntries = 6;

void **KcsPtSslUploadInit() {
    kcsptupload_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptupload_k = arg_str0("k", nullptr, "<privatekeyfile>", nullptr);
    kcsptupload_t = arg_int0("t", nullptr, "<type>", nullptr);
    kcsptupload_e = arg_int0("e", nullptr, "<encrypt>", nullptr);
    kcsptupload_p = arg_str0("p", nullptr, "<pin>", nullptr);
    kcsptupload_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(kUploadEntries + 1, sizeof(void *)));
    if (table != nullptr) {
        table[0] = kcsptupload_f;
        table[1] = kcsptupload_k;
        table[2] = kcsptupload_t;
        table[3] = kcsptupload_e;
        table[4] = kcsptupload_p;
        table[5] = kcsptupload_end;
    }
    return table;
}

void KcsPtSslUploadUninit(void **table) {
    void *parts[] = {kcsptupload_f, kcsptupload_k, kcsptupload_t, kcsptupload_e, kcsptupload_p, kcsptupload_end};
    arg_freetable(parts, kUploadEntries);
    std::free(table);
    kcsptupload_f = nullptr;
    kcsptupload_k = nullptr;
    kcsptupload_t = nullptr;
    kcsptupload_e = nullptr;
    kcsptupload_p = nullptr;
    kcsptupload_end = nullptr;
}

struct UploadTable {
    void **table = KcsPtSslUploadInit();
    ~UploadTable() { KcsPtSslUploadUninit(table); }
};

// Parses the shared upload options; false after the syntax message.
bool ParseUpload(UploadTable &t, ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr || t.table == nullptr || arg_nullcheck(t.table) != 0 ||
        arg_parse(argc, argv, t.table) > 0) {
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

/* ---------------------------------------------------------------------------
 * Certificate signing request.
 * ------------------------------------------------------------------------- */
struct arg_lit *kcsptcsrgen_g = nullptr;
struct arg_str *kcsptcsrgen_f = nullptr;
struct arg_lit *kcsptcsrgen_s = nullptr;
struct arg_int *kcsptcsrgen_t = nullptr;
struct arg_end *kcsptcsrgen_end = nullptr;

namespace {
constexpr int kCsrEntries = 5;

void **KcsPtSslcsrgenInit() {
    kcsptcsrgen_g = arg_lit0("g", nullptr, nullptr);
    kcsptcsrgen_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptcsrgen_s = arg_lit0("s", nullptr, nullptr);
    kcsptcsrgen_t = arg_int0("t", nullptr, "<type>", nullptr);
    kcsptcsrgen_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(kCsrEntries + 1, sizeof(void *)));
    if (table != nullptr) {
        table[0] = kcsptcsrgen_g;
        table[1] = kcsptcsrgen_f;
        table[2] = kcsptcsrgen_s;
        table[3] = kcsptcsrgen_t;
        table[4] = kcsptcsrgen_end;
    }
    return table;
}

void KcsPtSslcsrgenUninit(void **table) {
    void *parts[] = {kcsptcsrgen_g, kcsptcsrgen_f, kcsptcsrgen_s, kcsptcsrgen_t, kcsptcsrgen_end};
    arg_freetable(parts, kCsrEntries);
    std::free(table);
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
    void **table = KcsPtSslcsrgenInit();
    struct Guard {
        void **t;
        ~Guard() { KcsPtSslcsrgenUninit(t); }
    } guard{table};
    if (ctx == nullptr || argv == nullptr || table == nullptr || arg_nullcheck(table) != 0 ||
        arg_parse(argc, argv, table) > 0) {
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

/* ---------------------------------------------------------------------------
 * Certificate download.
 * ------------------------------------------------------------------------- */
struct arg_str *kcsptcertdownload_f = nullptr;
struct arg_int *kcsptcertdownload_t = nullptr;
struct arg_end *kcsptcertdownload_end = nullptr;

namespace {
constexpr int kDownloadEntries = 3;

void **KcsPtSslcertdownloadInit() {
    kcsptcertdownload_f = arg_str0("f", nullptr, "<file>", nullptr);
    kcsptcertdownload_t = arg_int0("t", nullptr, "<type>", nullptr);
    kcsptcertdownload_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(kDownloadEntries + 1, sizeof(void *)));
    if (table != nullptr) {
        table[0] = kcsptcertdownload_f;
        table[1] = kcsptcertdownload_t;
        table[2] = kcsptcertdownload_end;
    }
    return table;
}

void KcsPtSslcertdownloadUninit(void **table) {
    void *parts[] = {kcsptcertdownload_f, kcsptcertdownload_t, kcsptcertdownload_end};
    arg_freetable(parts, kDownloadEntries);
    std::free(table);
    kcsptcertdownload_f = nullptr;
    kcsptcertdownload_t = nullptr;
    kcsptcertdownload_end = nullptr;
}
} // namespace

int KcsPtSslcertdownload(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtSslcertdownload\n");
    void **table = KcsPtSslcertdownloadInit();
    struct Guard {
        void **t;
        ~Guard() { KcsPtSslcertdownloadUninit(t); }
    } guard{table};
    if (ctx == nullptr || argv == nullptr || table == nullptr || arg_nullcheck(table) != 0 ||
        arg_parse(argc, argv, table) > 0) {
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

/* ---------------------------------------------------------------------------
 * Keytab, SSH authentication key and user certificate uploads, and the
 * key-management connectivity test.
 * ------------------------------------------------------------------------- */
namespace {

constexpr uint8_t kTypeKeytab = 1;
constexpr uint8_t kTypeSshKey = 5;
constexpr long kSshKeyLimit = 1024;

// Frees an argtable2 table of `count` entries on every way out.
struct ArgTable {
    std::vector<void *> parts;
    ArgTable(std::initializer_list<void *> p) : parts(p) {}
    ~ArgTable() { arg_freetable(parts.data(), parts.size()); }
    bool Parse(int argc, char **argv) {
        return arg_nullcheck(parts.data()) == 0 && arg_parse(argc, argv, parts.data()) == 0;
    }
};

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

int KcsPtTestKmsConnectivity(ExecutionContext *ctx, int argc, char **argv) {
    KCSPT_DEBUG("KcsPtTestKmsConnectivity\n");
    struct arg_int *p = arg_int0("p", nullptr, "<profile>", nullptr);
    struct arg_end *end = arg_end(20);
    ArgTable table{p, end};
    if (ctx == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        ToskelError("%s", kSyntax);
        return 0;
    }
    if (!table.Parse(argc, argv) || p->count == 0) {
        ToskelError("%s", kSyntax);
        return 0;
    }
    Buffer command;
    Buffer reply;
    if (!AllocateRequest(command, reply)) {
        return 0;
    }
    if (!BuildCommandOrComplain(argc, argv, command.data.get())) {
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

/* ---------------------------------------------------------------------------
 * config and getconfig through the firmware.
 * ------------------------------------------------------------------------- */
namespace {
constexpr size_t kSectionCommandSize = 4095;
constexpr size_t kGroupListSize = 4096;

bool Carriable(const char *word) {
    return std::strpbrk(word, "\"\r\n") == nullptr;
}
} // namespace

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
    struct arg_str *f = arg_str0("f", nullptr, "<file>", nullptr);
    struct arg_lit *p = arg_lit0("p", nullptr, nullptr);
    struct arg_lit *c = arg_lit0("c", nullptr, nullptr);
    struct arg_str *g = arg_str0("g", nullptr, "<group>", nullptr);
    struct arg_str *o = arg_str0("o", nullptr, "<object>", nullptr);
    struct arg_str *i = arg_str0("i", nullptr, "<index>", nullptr);
    struct arg_str *value = arg_str0(nullptr, nullptr, "<value>", nullptr);
    struct arg_end *end = arg_end(20);
    ArgTable table{f, p, c, g, o, i, value, end};
    if (!table.Parse(argc, args.data())) {
        KCSPT_DEBUG("Parsing Error\n");
        return 2;
    }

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
    struct arg_str *f = arg_str0("f", nullptr, "<file>", "save QEL configuration to file");
    struct arg_end *end = arg_end(20);
    ArgTable table{f, end};
    if (argv == nullptr || !table.Parse(argc, argv) || f->count == 0) {
        KCSPT_DEBUG("Parsing Error\n");
        return 2;
    }
    const char *path = f->sval[0];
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
