// Remote entry of toskel: option scan in front of the subcommand and the
// remote usage text.
#include "remotetoskel.h"

#include <cstring>
#include <unistd.h>

#include "toskelout.h"
#include "tracelog.h"

namespace {

// One bit per option seen.
constexpr unsigned kOptRemote = 0x01;
constexpr unsigned kOptUser = 0x02;
constexpr unsigned kOptPassword = 0x04;
constexpr unsigned kOptInteractive = 0x08;
constexpr unsigned kOptSkipCertCheck = 0x10;
constexpr unsigned kOptPort = 0x20;

constexpr size_t kAddressSize = 255; // at most 254 characters and the terminator
constexpr size_t kPortSize = 16;     // at most 15 characters and the terminator

// Option state of one run.
struct RemoteOptions {
    unsigned flags = 0;
    char address[kAddressSize] = {};
    char port[kPortSize] = {};
    const char *userName = nullptr;
    const char *password = nullptr;
};

// Copies an option value into a fixed buffer; false (and the buffer left empty)
// when it does not fit.  A missing value counts as empty.
bool CopyOptionValue(char *dest, size_t size, const char *value) {
    std::memset(dest, 0, size);
    if (value == nullptr) {
        return true;
    }
    size_t len = std::strlen(value);
    if (len >= size) {
        return false;
    }
    std::memcpy(dest, value, len);
    return true;
}

} // namespace

volatile sig_atomic_t g_toskelTraceEverything = 0;

extern "C" void ToskelTraceEverything(void) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    g_toskelTraceEverything = 1;
}

extern "C" int RemoteToskelMain(int argc, char **argv) {
    RemoteOptions opts;

    getopt2Reset();
    optarg = nullptr;
    int c;
    while ((c = getopt2(argc, argv, REMOTE_TOSKEL_OPTIONS)) != -1) {
        switch (c) {
        case 'v':
        case 'l':
        case 'L':
            // Accepted with their argument and ignored.
            break;
        case 'i':
            opts.flags |= kOptInteractive;
            break;
        case 'S':
            opts.flags |= kOptSkipCertCheck;
            break;
        case 'd':
            ToskelTraceEverything();
            break;
        case 'u':
            opts.flags |= kOptUser;
            opts.userName = optarg;
            break;
        case 'p':
            opts.flags |= kOptPassword;
            opts.password = optarg;
            break;
        case 'r':
            opts.flags |= kOptRemote;
            if (!CopyOptionValue(opts.address, sizeof(opts.address), optarg)) {
                ToskelError("Invalid IP Address");
            }
            break;
        case 'P':
            opts.flags |= kOptPort;
            if (!CopyOptionValue(opts.port, sizeof(opts.port), optarg)) {
                ToskelError("Invalid Port Number");
            }
            break;
        case 't':
        default:
            ToskelError("Invalid option -%c specified", c);
            return 2;
        }
    }

    if ((opts.flags & kOptRemote) == 0) {
        return REMOTE_TOSKEL_NOT_REMOTE;
    }

    TraceLogMessage(16, "DEBUG: %s [%d]: remote mode requested, flags 0x%02x\n", "remotetoskel", __LINE__, opts.flags);
    ToskelError("Remote TOSKEL is not available in this version: the -r option cannot be used yet.");
    return 1;
}

extern "C" int RemoteToskelUsage(void) {
    ToskelPrint("Remote TOSKEL usage syntax:\n");
    ToskelPrint(" toskel -r <QEL IP address> -u <username> -p <password> <subcommand> <options>");
    ToskelPrint(" toskel -r <QEL IP address> -i <subcommand> <options>\n");
    ToskelPrint(" The \"-i\" option allows the username and password to be entered interactively.");
    ToskelPrint("%s", "");
    ToskelPrint("Examples:\n");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser1 -p pelro47m getsysinfo");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser2 -p wekz83tn getqeltime");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser3 -p rub7olqe getconfig -g cfgSerial");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser5 -p ftowmynr help getsysinfo");
    ToskelPrint("%s", "");
    ToskelPrint("Display a list of available subcommands for the remote QEL:");
    ToskelPrint("%s", "");
    ToskelPrint(" toskel -r <QEL IP address> -u <username> -p <password> help");
    ToskelPrint("%s", "");
    ToskelPrint("Display more detailed help for a specific subcommand:");
    ToskelPrint("%s", "");
    ToskelPrint(" toskel -r <QEL IP address> -u <username> -p <password> help <subcommand>");
    return 1;
}
