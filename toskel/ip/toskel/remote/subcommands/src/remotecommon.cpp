// Helpers shared by the remote entry and the remote handlers.
#include "remotesubcommands.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "toskelout.h"

const char *remoteEndpoint = nullptr;

extern "C" int RemoteToskelQuoteArguments(int argc, char **argv, char *out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return 1;
    }
    std::memset(out, 0, capacity);
    size_t used = 0;
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        const char *arg = argv[i] != nullptr ? argv[i] : "";
        size_t len = std::strlen(arg);
        // The text so far, the argument, two quotes, the blank and the terminator.
        if (used + len + 4 > capacity) {
            ToskelError("Command line too long");
            return 1;
        }
        if (i > 0) {
            out[used++] = ' ';
        }
        bool quote = len == 0 || std::strchr(arg, ' ') != nullptr;
        if (quote) {
            out[used++] = '"';
        }
        std::memcpy(out + used, arg, len);
        used += len;
        if (quote) {
            out[used++] = '"';
        }
        out[used] = '\0';
    }
    return 0;
}

extern "C" void RemoteToskelClearLine(void) {
    ToskelPrintClearLine(1);
}

extern "C" void RemoteToskelReportCommandFailure(const char *output, uint32_t returnCode) {
    if (output != nullptr && output[0] != '\0') {
        ToskelPrintReceived(output, 1);
    } else {
        ToskelError("Firmware failed request rc = %08x", returnCode);
    }
}
