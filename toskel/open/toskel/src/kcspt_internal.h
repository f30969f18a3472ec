// Helpers shared by the handlers of the firmware's command service
// (kcsptgeneric.cpp, kcsptupload.cpp, kcsptcsr.cpp, kcsptcertdownload.cpp,
// kcsptkeyfiles.cpp, kcsptconfig.cpp): the send-and-judge step, the word
// rules of a command text and the moving of a file through the service.
#ifndef KCSPT_INTERNAL_H
#define KCSPT_INTERNAL_H

#include <argtable2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "kcspt.h"
#include "tracelog.h"

namespace kcspt {

// Module name of every trace of these handlers.
inline constexpr char kModule[] = "kcsptcmds.cpp";
inline constexpr char kSyntax[] = "The syntax of the command specified is not correct.";
inline constexpr char kNoMemory[] = "Unable to allocate memory needed to perform operation.";
inline constexpr char kReplyError[] = "ERROR: ";
inline constexpr char kClearProgress[] =
    "\r                                                                             \r";

inline constexpr size_t kDownloadBufferSize = 32768;
inline constexpr long kUploadLimit = 65536;

inline constexpr uint8_t kTypeCertificate = 0;

#define KCSPT_DEBUG(fmt, ...)                                                                                          \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, kcspt::kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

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

// Frees an argtable2 table of `count` entries on every way out.
struct ArgTable {
    std::vector<void *> parts;
    ArgTable(std::initializer_list<void *> p) : parts(p) {}
    ~ArgTable() { arg_freetable(parts.data(), parts.size()); }
    bool Parse(int argc, char **argv) {
        return arg_nullcheck(parts.data()) == 0 && arg_parse(argc, argv, parts.data()) == 0;
    }
};

// Message of a failed request; the exit status is the request's code.
void PrintRequestFailure(uint32_t code);

// Sends a command text and judges code and reply as the generic rows do.
int SendAndJudge(const char *text, char *reply, bool checkUnsupported);

// Appends " <word>" with the word rules; false when it does not fit.
bool AppendWord(char *text, size_t size, size_t *used, const char *word);

// Receives a file of a type into `file` (kDownloadBufferSize bytes) and
// writes it to `path`; false ends the handler with `*result`.
bool ReceiveToFile(Buffer &file, uint8_t type, const char *path, const char *openFailedText, int *result);

// Allocates the command and reply buffers of one request; false after the
// message.
bool AllocateRequest(Buffer &command, Buffer &reply);

// Sends a command text; false ends the handler with `*result`: the code of a
// failed request (its message printed when `reportFailure`), or 1 after
// printing an "ERROR: " reply.
bool SendChecked(const char *text, char *reply, int *result, bool reportFailure = false);

// Sends a local file of a type with a size limit; false ends the handler
// with `*result`.
bool SendLimited(const char *path, uint8_t type, long limit, const char *tooBig, int *result);

// Builds the command text of the arguments; false after the message.
bool BuildCommandOrComplain(int argc, char **argv, char *text);

// Both: the buffers of one request and its command text; false after the message.
bool PrepareRequest(int argc, char **argv, Buffer &command, Buffer &reply);

} // namespace kcspt

#endif
