// Remote entry of toskel: legacy hand-off, option scan, connection to the
// controller's web server, credentials, login, dispatch to the remote
// handlers or pass-through of the whole command line, and teardown.
#include "remotetoskel.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

#include "osservices.h"
#include "remotesubcommands.h"
#include "strlib.h"
#include "toskelout.h"
#include "toskelxt.h"
#include "tracelog.h"
#include "xmlhttp.h"

// Version lines of the program (front end).
extern "C" int ToskelShowVersionInfo(void);

namespace {

constexpr const char *kModule = "remotetoskel";

#define REMOTE_DEBUG(fmt, ...)                                                                                         \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// One bit per option seen.
constexpr unsigned kOptRemote = 0x01;
constexpr unsigned kOptUser = 0x02;
constexpr unsigned kOptPassword = 0x04;
constexpr unsigned kOptInteractive = 0x08;
constexpr unsigned kOptSkipCertCheck = 0x10;
constexpr unsigned kOptPort = 0x20;

constexpr size_t kAddressSize = 255; // at most 254 characters and the terminator
constexpr size_t kPortSize = 16;     // at most 15 characters and the terminator

// Longest user name or password, from the prompt or the command line; two
// such values always fit in the 1,023-character login body.
constexpr size_t kMaxCredentialLength = 254;

constexpr uint16_t kDefaultPort = 443;
constexpr uint32_t kConnectTimeoutMs = 1000;
constexpr unsigned kConnectRetryWaitMs = 2000;

constexpr int kBackspace = 8;

// Option state of one run.
struct RemoteOptions {
    unsigned flags = 0;
    char address[kAddressSize] = {};
    char port[kPortSize] = {};
    const char *userName = nullptr;
    const char *password = nullptr;
};

// Where the run connects to.
struct RemoteTarget {
    char host[kAddressSize] = {};
    uint16_t port = kDefaultPort;
};

// The interactive entries.  A word of 255 characters must fit with its
// terminator so that it can be recognised as too long.  The password is
// wiped when the buffers go away.
struct PromptBuffers {
    char userName[256] = {};
    char password[256] = {};
    PromptBuffers() = default;
    PromptBuffers(const PromptBuffers &) = delete;
    PromptBuffers &operator=(const PromptBuffers &) = delete;
    ~PromptBuffers() { WipePassword(); }
    void WipePassword() { explicit_bzero(password, sizeof(password)); }
};

// Copies an option value into a fixed buffer; false (and the buffer left
// empty) when it does not fit.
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

// Scans the options in front of the subcommand.  Returns -1 when the run goes
// on, else the result of RemoteToskelMain.
int ScanOptions(int argc, char **argv, RemoteOptions &opts) {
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
        case ':':
            // ':' itself, or an option whose value is missing: optopt tells.
            ToskelError("Invalid option -%c specified", optopt);
            return 2;
        case 't':
        default:
            ToskelError("Invalid option -%c specified", c);
            return 2;
        }
    }
    return -1;
}

void PrintEmptyLine() {
    ToskelPrint("%s", "");
}

void PrintRule(char c) {
    const std::string rule(79, c);
    ToskelPrint("%s", rule.c_str());
}

void PrintBanner() {
    PrintEmptyLine();
    PrintRule('=');
    ToskelShowVersionInfo();
    PrintRule('=');
    PrintEmptyLine();
    RemoteToskelUsage();
    PrintEmptyLine();
    PrintRule('-');
    PrintEmptyLine();
}

// A port text: a 16-bit number (decimal, or hexadecimal after "0x") other
// than 0, of at most 15 characters.
bool ParsePortText(const char *text, uint16_t *port) {
    if (text == nullptr || std::strlen(text) >= kPortSize || !StrIsUINT16(text)) {
        return false;
    }
    uint16_t value = StrToUINT16(text);
    if (value == 0) {
        return false;
    }
    *port = value;
    return true;
}

void CopyHost(RemoteTarget &target, const char *text, size_t length) {
    std::memset(target.host, 0, sizeof(target.host));
    if (length >= sizeof(target.host)) {
        length = sizeof(target.host) - 1;
    }
    std::memcpy(target.host, text, length);
}

// The address and port forms: -P with the whole -r text, "[v6]:port",
// "host:port", or a text without a port (a bare IPv6 address included).
// Returns 0, or 2 after the message.
int ResolveTarget(const RemoteOptions &opts, RemoteTarget &target) {
    const char *address = opts.address;
    target.port = kDefaultPort;

    if ((opts.flags & kOptPort) != 0) {
        if (!ParsePortText(opts.port, &target.port)) {
            ToskelError("-P port number specified is invalid");
            return 2;
        }
        CopyHost(target, address, std::strlen(address));
        return 0;
    }

    if (address[0] == '[') {
        const char *close = std::strchr(address, ']');
        if (close == nullptr) {
            ToskelError("Invalid IP address specified");
            return 2;
        }
        if (close[1] != ':' || !ParsePortText(close + 2, &target.port)) {
            ToskelError("-r port number specified is invalid");
            return 2;
        }
        CopyHost(target, address + 1, static_cast<size_t>(close - (address + 1)));
        return 0;
    }

    const char *colon = std::strchr(address, ':');
    if (colon != nullptr && std::strchr(colon + 1, ':') == nullptr) {
        if (!ParsePortText(colon + 1, &target.port)) {
            ToskelError("-r port number specified is invalid");
            return 2;
        }
        CopyHost(target, address, static_cast<size_t>(colon - address));
        return 0;
    }

    // No colon, or several (a bare IPv6 address): the whole text, port 443.
    CopyHost(target, address, std::strlen(address));
    return 0;
}

// The library's text of why the controller's certificate was refused, or
// nullptr when no connect was refused for it.
const char *CertificateRefusal() {
    return sslCertificateError(1, 0) == -1 ? xmlSslCertErrStr() : nullptr;
}

void PrintCertificateAlert(const char *reason) {
    ToskelError("Security Alert: Certificate is invalid - %s", reason);
}

// The first connection failed: the certificate's refusal when there was
// one, and the connection failure.
void PrintConnectFailure() {
    if (const char *reason = CertificateRefusal(); reason != nullptr) {
        PrintCertificateAlert(reason);
        ToskelPrint("Toskel not continuing execution of the command.");
    }
    ToskelError("Unable to connect to QEL at specified IP address.");
}

// Connects, waiting 2 s and trying once more unless the controller's
// certificate was refused.  Returns 0, or 1 after the messages.
int ConnectToController(XmlHttpSession *session, const RemoteTarget &target) {
    REMOTE_DEBUG("connecting to %s port %u", target.host, static_cast<unsigned>(target.port));
    if (xmlHttpConnect(session, target.host, target.port, kConnectTimeoutMs) == XMLHTTP_SUCCESS) {
        return 0;
    }
    if (CertificateRefusal() == nullptr) {
        REMOTE_DEBUG("first connection attempt failed, retrying");
        OSSleep(kConnectRetryWaitMs);
        if (xmlHttpConnect(session, target.host, target.port, kConnectTimeoutMs) == XMLHTTP_SUCCESS) {
            return 0;
        }
    }
    PrintConnectFailure();
    return 1;
}

// Returns 0, or 1 after the message.
int DiscoverController(XmlHttpSession *session, XmlHttpEndpoint &endpoint) {
    int result = xmlHttpDiscover(session, &endpoint);
    if (result == XMLHTTP_PROXY_ERROR) {
        ToskelError("A proxy error occurred.  Please make sure your proxy is configured\ncorrectly and try again.");
        return 1;
    }
    if (result != XMLHTTP_SUCCESS) {
        ToskelError("Unable to connect to QEL at specified IP address.");
        return 1;
    }
    REMOTE_DEBUG("endpoint type: %s", endpoint.endpointType);
    REMOTE_DEBUG("endpoint version: %s", endpoint.endpointVersion);
    REMOTE_DEBUG("protocol type: %s", endpoint.protocolType);
    REMOTE_DEBUG("protocol version: %s", endpoint.protocolVersion);
    remoteEndpoint = endpoint.endpointType;
    return 0;
}

// Reads the user name (one word) and the password (without echo) from
// standard input.  Returns false after the message when one is too long.
bool PromptCredentials(PromptBuffers &buffers) {
    std::memset(buffers.userName, 0, sizeof(buffers.userName));
    ToskelPrintNoNewline("UserName: ");
    if (std::scanf("%255s", buffers.userName) != 1) {
        buffers.userName[0] = '\0';
    }
    if (std::strlen(buffers.userName) > kMaxCredentialLength) {
        ToskelError("Specified username is too long");
        return false;
    }

    buffers.WipePassword();
    ToskelPrintNoNewline("Password: ");
    // The line end of the user-name entry.
    (void)std::getchar();
    size_t held = 0;
    for (;;) {
        int c = getch();
        // End of input ends the entry as a line end does.
        if (c == EOF || c == '\0' || c == '\r' || c == '\n') {
            break;
        }
        if (c == kBackspace) {
            if (held > 0) {
                buffers.password[--held] = '\0';
            }
            continue;
        }
        if (held < kMaxCredentialLength + 1) {
            buffers.password[held++] = static_cast<char>(c);
        }
    }
    PrintEmptyLine();
    if (held > kMaxCredentialLength) {
        buffers.WipePassword();
        ToskelError("Specified password is too long");
        return false;
    }
    return true;
}

// Settles the user name and password from the options or the prompt.
// Returns 0, or 1 after the message.
int GetCredentials(RemoteOptions &opts, PromptBuffers &prompt) {
    bool interactive = (opts.flags & kOptInteractive) != 0;
    unsigned both = kOptUser | kOptPassword;
    if (interactive && (opts.flags & both) != 0) {
        ToskelError("-i may not be specified with -u or -p");
        return 1;
    }
    if (interactive) {
        if (!PromptCredentials(prompt)) {
            return 1;
        }
        opts.userName = prompt.userName;
        opts.password = prompt.password;
        return 0;
    }
    if ((opts.flags & both) != both) {
        ToskelPrint("-r requires -u and -p or -i to be specified");
        return 1;
    }
    // The command line gets the prompt's limits, which keep the login body
    // within its size.
    if (opts.userName == nullptr || std::strlen(opts.userName) > kMaxCredentialLength) {
        ToskelError("Specified username is too long");
        return 1;
    }
    if (opts.password == nullptr || std::strlen(opts.password) > kMaxCredentialLength) {
        ToskelError("Specified password is too long");
        return 1;
    }
    return 0;
}

bool IsDirectoryAccount(const char *userName) {
    return std::strpbrk(userName, "\\/@") != nullptr;
}

// Returns 0, or 1 after the message.
int LoginToController(XmlHttpSession *session, const RemoteOptions &opts, PromptBuffers &prompt) {
    // The notice, like its wipe below, is for a terminal: into a pipe or a
    // file it would only be glued to the first line of the output.
    if (IsDirectoryAccount(opts.userName) && isatty(STDOUT_FILENO) == 1) {
        ToskelPrintNoNewline("User authentication in progress.  Please wait...");
    }
    REMOTE_DEBUG("logging in");
    int result = xmlHttpLogin(session, opts.userName, opts.password);
    prompt.WipePassword();
    RemoteToskelClearLine();
    switch (result) {
    case XMLHTTP_SUCCESS:
        REMOTE_DEBUG("logged in");
        return 0;
    case XMLHTTP_LOGIN_REFUSED:
        ToskelError("Login failed.");
        break;
    case XMLHTTP_LOGIN_BAD_CREDENTIALS:
        ToskelError("Login failed - invalid username or password");
        break;
    case XMLHTTP_LOGIN_BAD_PASSWORD:
        ToskelError("Login failed - invalid password or password");
        break;
    default:
        ToskelError("Unable to login to QEL using the specified address");
        break;
    }
    REMOTE_DEBUG("login failed with %d", result);
    return 1;
}

// Sends the re-quoted line as one controller command and prints its output.
int PassThrough(XmlHttpSession *session, const char *line, char *output) {
    const std::string command = std::string("toskel ") + line;
    uint32_t returnCode = 1;
    int result = xmlHttpSendCommand(session, command.c_str(), output, REMOTE_TOSKEL_OUTPUT_SIZE, &returnCode);
    if (result != XMLHTTP_SUCCESS) {
        REMOTE_DEBUG("command not sent: %d", result);
        return 1;
    }
    if (returnCode != 0) {
        REMOTE_DEBUG("CMDRC = %u", returnCode);
    }
    if (output[0] != '\0') {
        ToskelPrintReceived(output, 1);
    }
    return static_cast<int>(returnCode);
}

// Everything between the session's creation and its teardown; `connected`
// tells whether the first connection was made.
int RunSession(XmlHttpSession **ppSession, RemoteOptions &opts, const RemoteTarget &target, XmlHttpEndpoint &endpoint,
               int subArgc, char **subArgv, bool &connected) {
    if (ConnectToController(*ppSession, target) != 0) {
        return 1;
    }
    // From here on the transport connects again by itself, quietly; the
    // certificate state then tells of those connects only.
    (void)sslCertificateError(0, 0);
    connected = true;
    if (DiscoverController(*ppSession, endpoint) != 0) {
        return 1;
    }

    PromptBuffers prompt;
    if (GetCredentials(opts, prompt) != 0) {
        return 1;
    }

    std::unique_ptr<char[]> line(new (std::nothrow) char[REMOTE_TOSKEL_CMDLINE_SIZE]());
    std::unique_ptr<char[]> output(new (std::nothrow) char[REMOTE_TOSKEL_OUTPUT_SIZE]());
    if (!line || !output) {
        ToskelError("Failed to allocate memory");
        return 1;
    }
    // A line that does not fit is reported and the text built so far stands.
    (void)RemoteToskelQuoteArguments(subArgc, subArgv, line.get(), REMOTE_TOSKEL_CMDLINE_SIZE);

    if (LoginToController(*ppSession, opts, prompt) != 0) {
        return 1;
    }

    int result = 1;
    for (const RemoteToskelCommandFn *handler = remoteToskelCommandTable; *handler != nullptr; ++handler) {
        result = (*handler)(ppSession, subArgc, subArgv);
        if (result != REMOTE_TOSKEL_DECLINED) {
            REMOTE_DEBUG("handled by a remote handler: %d", result);
            return result;
        }
    }
    if (result != REMOTE_TOSKEL_DECLINED) {
        return result;
    }
    return PassThrough(*ppSession, line.get(), output.get());
}

} // namespace

volatile sig_atomic_t g_toskelTraceEverything = 0;

extern "C" void ToskelTraceEverything(void) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    g_toskelTraceEverything = 1;
}

extern "C" bool RemoteToskelLegacyQEL(int argc, char **argv) {
    const toskelxtInterface *legacy = toskelxtGetInterface(TOSKELXT_INTERFACE_SIGNATURE);
    if (legacy == nullptr || legacy->GetTransportType == nullptr) {
        TRACE_ASSERT(kModule);
        return false;
    }
    uint32_t answer = 0;
    legacy->GetTransportType(argc, argv, &answer);
    return answer == TOSKELXT_TRANSPORT_FRAMED || answer == TOSKELXT_TRANSPORT_XML;
}

extern "C" int RemoteToskelMain(int argc, char **argv) {
    return RemoteToskelMainHandOff(argc, argv, nullptr);
}

extern "C" int RemoteToskelMainHandOff(int argc, char **argv, bool *handedOver) {
    if (handedOver != nullptr) {
        *handedOver = false;
    }
    if (RemoteToskelLegacyQEL(argc, argv)) {
        if (handedOver != nullptr) {
            *handedOver = true;
        }
        const toskelxtInterface *legacy = toskelxtGetInterface(TOSKELXT_INTERFACE_SIGNATURE);
        if (legacy == nullptr || legacy->Execute == nullptr) {
            TRACE_ASSERT(kModule);
            return 2;
        }
        REMOTE_DEBUG("command line handed to the legacy engine");
        return legacy->Execute(argc, argv);
    }

    RemoteOptions opts;
    int scan = ScanOptions(argc, argv, opts);
    if (scan >= 0) {
        return scan;
    }
    if ((opts.flags & kOptRemote) == 0) {
        return REMOTE_TOSKEL_NOT_REMOTE;
    }
    REMOTE_DEBUG("remote mode, option flags 0x%02x", opts.flags);

    if (optind >= argc) {
        PrintBanner();
        return 0;
    }
    if (std::strcmp(argv[optind], "version") == 0) {
        PrintEmptyLine();
        ToskelShowVersionInfo();
        PrintEmptyLine();
        return 0;
    }

    RemoteTarget target;
    if (ResolveTarget(opts, target) != 0) {
        return 2;
    }

    XmlHttpSession *session = xmlHttpInit();
    if (session == nullptr) {
        ToskelError("Failed to initialize transport");
        return 1;
    }
    XmlHttpEndpoint endpoint = {};
    bool connected = false;
    int result = RunSession(&session, opts, target, endpoint, argc - optind, argv + optind, connected);

    // Logout sends nothing when no login took place.
    if (session != nullptr) {
        (void)xmlHttpLogout(session);
        xmlHttpDisconnect(session);
        // A later connect refused for the certificate (the logout's
        // included) is named once; its text needs the library still bound.
        const char *reason = connected ? CertificateRefusal() : nullptr;
        if (reason != nullptr) {
            PrintCertificateAlert(reason);
        }
        xmlHttpUninit(session);
    }
    remoteEndpoint = nullptr;
    return result;
}

extern "C" int RemoteToskelUsage(void) {
    ToskelPrint("Remote TOSKEL usage syntax:\n");
    ToskelPrint(" toskel -r <QEL IP address> -u <username> -p <password> <subcommand> <options>");
    ToskelPrint(" toskel -r <QEL IP address> -i <subcommand> <options>\n");
    ToskelPrint(" The \"-i\" option allows the username and password to be entered interactively.");
    PrintEmptyLine();
    ToskelPrint("Examples:\n");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser1 -p pelro47m getsysinfo");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser2 -p wekz83tn getqeltime");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser3 -p rub7olqe getconfig -g cfgSerial");
    ToskelPrint(" toskel -r 192.168.0.120 -u qeluser5 -p ftowmynr help getsysinfo");
    PrintEmptyLine();
    ToskelPrint("Display a list of available subcommands for the remote QEL:");
    PrintEmptyLine();
    ToskelPrint(" toskel -r <QEL IP address> -u <username> -p <password> help");
    PrintEmptyLine();
    ToskelPrint("Display more detailed help for a specific subcommand:");
    PrintEmptyLine();
    ToskelPrint(" toskel -r <QEL IP address> -u <username> -p <password> help <subcommand>");
    return 1;
}
