// Console output: standard output and error, or a caller's output buffer.
#include "toskelout.h"
#include "tracelog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

char *g_outputBuffer = nullptr;
int g_outputCapacity = 0;
int g_outputContext = TOSKEL_OUTPUT_CONTEXT_COLLECT;

struct FreeDeleter {
    void operator()(char *p) const { free(p); }
};
using Scratch = std::unique_ptr<char, FreeDeleter>;

enum class Stream { Out, Err };

size_t BufferedLength() {
    return strnlen(g_outputBuffer, static_cast<size_t>(g_outputCapacity));
}

// Appends text (and the line end) to the output buffer when all of it and the
// terminating NUL fit; otherwise drops it whole.
bool AppendToBuffer(const char *text, const char *lineEnd) {
    size_t used = BufferedLength();
    size_t needed = strlen(text) + strlen(lineEnd) + 1;
    if (used + needed > static_cast<size_t>(g_outputCapacity)) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Not enough space for TOSKEL output buffer print\n", "toskelout",
                        __LINE__);
        return false;
    }
    memcpy(g_outputBuffer + used, text, strlen(text));
    used += strlen(text);
    memcpy(g_outputBuffer + used, lineEnd, strlen(lineEnd) + 1);
    return true;
}

const char *BufferLineEnd() {
    return g_outputContext == TOSKEL_OUTPUT_CONTEXT_COLLECT ? "\r\n" : "\n";
}

Scratch Format(const char *prefix, const char *format, va_list args) {
    Scratch scratch(static_cast<char *>(calloc(TOSKEL_OUTPUT_SCRATCH_SIZE, 1)));
    if (!scratch || format == nullptr) {
        return nullptr;
    }
    size_t used = strlen(prefix);
    memcpy(scratch.get(), prefix, used);
    // Over-long messages are cut at the scratch size.
    vsnprintf(scratch.get() + used, TOSKEL_OUTPUT_SCRATCH_SIZE - used, format, args);
    return scratch;
}

void PrintLine(Stream stream, const char *prefix, const char *format, va_list args) {
    Scratch text = Format(prefix, format, args);
    if (!text) {
        return;
    }
    if (g_outputBuffer != nullptr) {
        AppendToBuffer(text.get(), BufferLineEnd());
        return;
    }
    FILE *out = stream == Stream::Out ? stdout : stderr;
    fputs(text.get(), out);
    fputc('\n', out);
    fflush(out);
}

} // namespace

extern "C" int ToskelPrint(const char *format, ...) {
    va_list args;
    va_start(args, format);
    PrintLine(Stream::Out, "", format, args);
    va_end(args);
    return 1;
}

extern "C" int ToskelError(const char *format, ...) {
    va_list args;
    va_start(args, format);
    PrintLine(Stream::Err, "ERROR: ", format, args);
    va_end(args);
    return 1;
}

extern "C" int ToskelPrintNoNewline(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Scratch text = Format("", format, args);
    va_end(args);
    if (!text) {
        return 1;
    }
    if (g_outputBuffer == nullptr) {
        fputs(text.get(), stdout);
        fflush(stdout);
        return 1;
    }
    AppendToBuffer(text.get(), "");
    ToskelFlushOutputBuffer();
    return 1;
}

extern "C" void ToskelPrintClearLine(int terminalOnly) {
    if (terminalOnly && !isatty(STDOUT_FILENO)) {
        return;
    }
    ToskelPrintNoNewline("\r%77s\r", "");
}

extern "C" char *ToskelCrLfToLf(char *text) {
    if (text == nullptr) {
        return text;
    }
    char *to = text;
    for (const char *from = text; *from != '\0'; ++from) {
        if (from[0] == '\r' && from[1] == '\n') {
            continue; // the LF that follows is kept
        }
        *to++ = *from;
    }
    *to = '\0';
    return text;
}

extern "C" int ToskelPrintReceived(const char *text, int lineEnd) {
    if (text == nullptr) {
        return 1;
    }
    Scratch shown(strdup(text));
    if (!shown) {
        return 1;
    }
    ToskelCrLfToLf(shown.get());
    return lineEnd != 0 ? ToskelPrint("%s", shown.get()) : ToskelPrintNoNewline("%s", shown.get());
}

extern "C" void ToskelSetOutputBuffer(char *buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        g_outputBuffer = nullptr;
        g_outputCapacity = 0;
        return;
    }
    g_outputBuffer = buffer;
    g_outputCapacity = capacity;
    memset(g_outputBuffer, 0, static_cast<size_t>(g_outputCapacity));
}

extern "C" void ToskelFlushOutputBuffer(void) {
    if (g_outputBuffer == nullptr || g_outputBuffer[0] == '\0' || g_outputContext == TOSKEL_OUTPUT_CONTEXT_COLLECT) {
        return;
    }
    fwrite(g_outputBuffer, 1, BufferedLength(), stdout);
    fflush(stdout);
    memset(g_outputBuffer, 0, static_cast<size_t>(g_outputCapacity));
}

extern "C" int ToskelSetOutputContext(int context) {
    return g_outputContext = context;
}

extern "C" int ToskelCIMStatus(int status) {
    switch (status) {
    case 0:
        return 0;
    case 2:
        ToskelError("%s", "Insufficient user privileges to perform operation.");
        return 9;
    case 4:
        ToskelError("%s", "Invalid NIC IP address parameter specified.");
        return 1;
    default:
        ToskelError("%s", "Unable to perform requested operation. \nIf the operation attempted was to configure Tirn, "
                          "possible reason may be that \nLocal Configuration using TOSKEL is disabled.");
        return 1;
    }
}
