// Steps shared by the handlers of the firmware's command service: the
// send-and-judge step, the word rules of a command text and the moving of a
// file through the service (kcspt_internal.h).
#include <cstdio>
#include <cstring>
#include <memory>

#include "fwcore.h"
#include "kcspt_internal.h"
#include "osservices.h"
#include "safewrite.h"
#include "toskelout.h"

namespace kcspt {

namespace {

const char kUnsupported[] = "The current firmware version does not support this sub command.\n For more information, "
                            "see the TOSKEL Command Line Reference Guide";
const char kInvalidSubcommand[] = "Invalid subcommand specified";

constexpr size_t kUploadBufferSize = 65536;

bool WordNeedsQuotes(const char *word) {
    return word[0] == '\0' || std::strpbrk(word, " \t") != nullptr;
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

} // namespace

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
// failed request (its message printed when `reportFailure`), or 1 after
// printing an "ERROR: " reply.
bool SendChecked(const char *text, char *reply, int *result, bool reportFailure) {
    const uint32_t code = QelMwProcessCmd(text, reply, KCSPT_REPLY_SIZE - 1);
    if (code != 0) {
        if (reportFailure) {
            PrintRequestFailure(code);
        }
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

bool PrepareRequest(int argc, char **argv, Buffer &command, Buffer &reply) {
    return AllocateRequest(command, reply) && BuildCommandOrComplain(argc, argv, command.data.get());
}

} // namespace kcspt

using namespace kcspt;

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
