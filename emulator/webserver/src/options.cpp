// Command line of the emulated web server (see README.md).
#include "webserver.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

namespace websrv {

namespace {

// The ids start at 1000, above every character code, so a value from getopt_long can't be mistaken
// for the '?' it returns on an error.
enum OptionId {
    kCert = 1000,
    kKey,
    kListen,
    kPort,
    kPortFile,
    kJournal,
    kUploadDir,
    kToskel,
    kWorkDir,
    kExecTimeout,
    kIdleTimeout,
    kAltCert,
    kAltKey,
    kAltCertFrom,
    kCloseAfterAnswer,
    kAccount,
    kBadLoginRc,
    kLoginRc,
    kLoginState,
    kPendingRounds,
    kPendingFinal,
    kRefreshHost,
    kRefreshCount,
    kDiscoverRc,
    kEndpointType,
    kEndpointVersion,
    kProtocolType,
    kProtocolVersion,
    kQelType,
    kQelVersion,
    kPutfileCode,
    kRejectSection,
    kRejectVerifyOnly,
    kDropSslresetcfg,
    kLogRecords,
    kCmdAnswer,
    kFault,
    kRedirectHost,
    kStallSeconds,
    kHoldSeconds,
    kCloseLaterMs,
    kHelp,
};

// With a null flag pointer, getopt_long returns the id in the last column, which the switch in
// ParseOptions handles. A new switch needs an id, a row here and a case there. The all-zero row
// ends the table and must stay last.
const struct option kLongOptions[] = {
    {"cert", required_argument, nullptr, kCert},
    {"key", required_argument, nullptr, kKey},
    {"listen", required_argument, nullptr, kListen},
    {"port", required_argument, nullptr, kPort},
    {"port-file", required_argument, nullptr, kPortFile},
    {"journal", required_argument, nullptr, kJournal},
    {"upload-dir", required_argument, nullptr, kUploadDir},
    {"toskel", required_argument, nullptr, kToskel},
    {"work-dir", required_argument, nullptr, kWorkDir},
    {"exec-timeout", required_argument, nullptr, kExecTimeout},
    {"idle-timeout", required_argument, nullptr, kIdleTimeout},
    {"alt-cert", required_argument, nullptr, kAltCert},
    {"alt-key", required_argument, nullptr, kAltKey},
    {"alt-cert-from", required_argument, nullptr, kAltCertFrom},
    {"close-after-answer", no_argument, nullptr, kCloseAfterAnswer},
    {"account", required_argument, nullptr, kAccount},
    {"bad-login-rc", required_argument, nullptr, kBadLoginRc},
    {"login-rc", required_argument, nullptr, kLoginRc},
    {"login-state", required_argument, nullptr, kLoginState},
    {"pending-rounds", required_argument, nullptr, kPendingRounds},
    {"pending-final", required_argument, nullptr, kPendingFinal},
    {"refresh-host", required_argument, nullptr, kRefreshHost},
    {"refresh-count", required_argument, nullptr, kRefreshCount},
    {"discover-rc", required_argument, nullptr, kDiscoverRc},
    {"endpoint-type", required_argument, nullptr, kEndpointType},
    {"endpoint-version", required_argument, nullptr, kEndpointVersion},
    {"protocol-type", required_argument, nullptr, kProtocolType},
    {"protocol-version", required_argument, nullptr, kProtocolVersion},
    {"qel-type", required_argument, nullptr, kQelType},
    {"qel-version", required_argument, nullptr, kQelVersion},
    {"putfile-code", required_argument, nullptr, kPutfileCode},
    {"reject-section", required_argument, nullptr, kRejectSection},
    {"reject-verify-only", no_argument, nullptr, kRejectVerifyOnly},
    {"drop-sslresetcfg", no_argument, nullptr, kDropSslresetcfg},
    {"log-records", required_argument, nullptr, kLogRecords},
    {"cmd-answer", required_argument, nullptr, kCmdAnswer},
    {"fault", required_argument, nullptr, kFault},
    {"redirect-host", required_argument, nullptr, kRedirectHost},
    {"stall-seconds", required_argument, nullptr, kStallSeconds},
    {"hold-seconds", required_argument, nullptr, kHoldSeconds},
    {"close-later-ms", required_argument, nullptr, kCloseLaterMs},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// The result is false in every case, so a caller can report and give up in one return statement. A
// null value prints as nothing.
bool Fail(const char *what, const char *value) {
    std::fprintf(stderr, "qel-webserver: invalid %s: %s\n", what, value ? value : "");
    return false;
}

// A bare name is put under /cgi-bin/, so "login" becomes "/cgi-bin/login". Text with a slash
// anywhere in it stays as it is.
std::string CanonicalPath(const std::string &path) {
    if (path.find('/') == std::string::npos) {
        return "/cgi-bin/" + path;
    }
    return path;
}

bool IsLoopback(const std::string &address) {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) {
        return false;
    }
    return (ntohl(a.s_addr) >> 24) == 127;
}

// Turns \n and \t into a newline and a tab; any other character after a backslash stands for
// itself, so two backslashes give one. A lone backslash at the very end has nothing to escape and
// is kept.
std::string Unbackslash(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Fills o switch by switch, then checks what only the whole command line can show. When it returns
// false, o may be partly filled and must not be used; the reason is already on stderr.
bool ParseOptions(int argc, char **argv, Options &o) {
    optind = 1;
    opterr = 1;
    int c;
    unsigned long n = 0;
    uint32_t hex = 0;
    while ((c = getopt_long(argc, argv, "", kLongOptions, nullptr)) != -1) {
        // optarg is null for the switches that take no argument, and a std::string must not be
        // built from null.
        const std::string arg = optarg ? optarg : "";
        switch (c) {
        case kCert:
            o.cert = arg;
            break;
        case kKey:
            o.key = arg;
            break;
        case kListen:
            if (!IsLoopback(arg)) {
                return Fail("--listen address (127.0.0.0/8 only)", optarg);
            }
            o.listen.push_back(arg);
            break;
        case kPort:
            // Port 0 is allowed: the kernel then picks a free port, which Server::Start reads back
            // and announces.
            if (!ParseUnsigned(arg, 65535, n)) {
                return Fail("--port", optarg);
            }
            o.port = static_cast<unsigned>(n);
            break;
        case kPortFile:
            o.portFile = arg;
            break;
        case kJournal:
            o.journal = arg;
            break;
        case kUploadDir:
            o.uploadDir = arg;
            break;
        case kToskel:
            o.toskel = arg;
            break;
        case kWorkDir:
            o.workDir = arg;
            break;
        case kExecTimeout:
        case kIdleTimeout:
        case kStallSeconds:
        case kHoldSeconds:
            // The four times share one range, 1 to 3600 seconds. Zero is refused, and n is
            // assigned below to the one field that belongs to the switch.
            if (!ParseUnsigned(arg, 3600, n) || n == 0) {
                return Fail("time in seconds", optarg);
            }
            (c == kExecTimeout    ? o.execTimeout
             : c == kIdleTimeout  ? o.idleTimeout
             : c == kStallSeconds ? o.stallSeconds
                                  : o.holdSeconds) = static_cast<unsigned>(n);
            break;
        case kCloseLaterMs:
            // The upper bound is one hour, as for the switches in seconds.
            if (!ParseUnsigned(arg, 3600000, n) || n == 0) {
                return Fail("--close-later-ms", optarg);
            }
            o.closeLaterMs = static_cast<unsigned>(n);
            break;
        case kAltCert:
            o.altCert = arg;
            break;
        case kAltKey:
            o.altKey = arg;
            break;
        case kAltCertFrom:
            // Connections are counted from 1, and 0 in this field means that no second certificate
            // is in use, so an explicit 0 is refused.
            if (!ParseUnsigned(arg, 1000000, n) || n == 0) {
                return Fail("--alt-cert-from", optarg);
            }
            o.altCertFrom = static_cast<unsigned>(n);
            break;
        case kCloseAfterAnswer:
            o.closeAfterAnswer = true;
            break;
        case kAccount: {
            size_t colon = arg.find(':');
            // The split is at the first colon, so a password may hold colons itself: "bob:a:b" is
            // user bob with password a:b. An empty password is accepted, an empty user is not.
            // Giving a user again replaces the password.
            if (colon == std::string::npos || colon == 0) {
                // The argument is not echoed here, so that a password doesn't end up on stderr.
                return Fail("--account (USER:PASSWORD)", "");
            }
            o.accounts[arg.substr(0, colon)] = arg.substr(colon + 1);
            break;
        }
        case kBadLoginRc:
            o.badLoginRc = arg;
            break;
        case kLoginRc:
            if (arg.empty()) {
                return Fail("--login-rc", optarg);
            }
            o.loginRc = arg;
            break;
        case kLoginState:
            // The number is parsed only as a check. The text is stored as given, so the answer
            // carries the same spelling. The same holds for --pending-final and --discover-rc.
            if (!ParseHex(arg, hex)) {
                return Fail("--login-state", optarg);
            }
            o.loginState = arg;
            break;
        case kPendingRounds:
            // Zero is a real setting here: Login then reports a pending state and the first state
            // query already gets the final one. "No pending rounds at all" is a negative value,
            // which is why the field is signed.
            if (!ParseUnsigned(arg, 100000, n)) {
                return Fail("--pending-rounds", optarg);
            }
            o.pendingRounds = static_cast<long>(n);
            break;
        case kPendingFinal:
            if (!ParseHex(arg, hex)) {
                return Fail("--pending-final", optarg);
            }
            o.pendingFinal = arg;
            break;
        case kRefreshHost:
            o.refreshHost = arg;
            break;
        case kRefreshCount:
            if (!ParseUnsigned(arg, 1000000, n)) {
                return Fail("--refresh-count", optarg);
            }
            o.refreshCount = static_cast<unsigned>(n);
            break;
        case kDiscoverRc:
            if (!ParseHex(arg, hex)) {
                return Fail("--discover-rc", optarg);
            }
            o.discoverRc = arg;
            break;
        case kEndpointType:
            o.endpointType = arg;
            break;
        case kEndpointVersion:
            o.endpointVersion = arg;
            break;
        case kProtocolType:
            o.protocolType = arg;
            break;
        case kProtocolVersion:
            o.protocolVersion = arg;
            break;
        case kQelType:
            o.qelType = arg;
            break;
        case kQelVersion:
            o.qelVersion = arg;
            break;
        case kPutfileCode: {
            size_t colon = arg.find(':');
            // Without a colon, substr(0, npos) is the whole argument. "7:3" answers code 7 to the
            // third chunk only, "7" answers it to every chunk.
            if (!ParseUnsigned(arg.substr(0, colon), 0xFFFFFFFFul, n)) {
                return Fail("--putfile-code", optarg);
            }
            o.putfileCode = static_cast<uint32_t>(n);
            // Cleared first, so that a later plain code also drops the chunk number of an earlier
            // --putfile-code.
            o.putfileCodeNth = 0;
            if (colon != std::string::npos) {
                if (!ParseUnsigned(arg.substr(colon + 1), 1000000, n) || n == 0) {
                    return Fail("--putfile-code", optarg);
                }
                o.putfileCodeNth = static_cast<unsigned>(n);
            }
            break;
        }
        case kRejectSection:
            o.rejectSections.push_back(arg);
            break;
        case kRejectVerifyOnly:
            o.rejectVerifyOnly = true;
            break;
        case kDropSslresetcfg:
            o.dropSslresetcfg = true;
            break;
        case kLogRecords: {
            size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            // Only names that logRecords already holds are accepted, so a mistyped name is an
            // error and not a new entry. The test for a missing '=' must come first, since eq + 1
            // would wrap to 0 without it.
            if (eq == std::string::npos || !o.logRecords.count(name) || !ParseUnsigned(arg.substr(eq + 1), 100000, n)) {
                return Fail("--log-records (NAME=N)", optarg);
            }
            o.logRecords[name] = static_cast<unsigned>(n);
            break;
        }
        case kCmdAnswer: {
            // REGEX=CMDRC:OUTPUT: the first '=' that is followed by a hex number and a ':'
            size_t eq = std::string::npos;
            // The regex may contain '=' itself, so each one is tried from the left. In
            // "x=y=0x0:done" the text after the first '=' is "y=0x0", no hex number; the second
            // gives 0x0, so the pattern is "x=y" and the output "done".
            for (size_t i = arg.find('='); i != std::string::npos && eq == std::string::npos;
                 i = arg.find('=', i + 1)) {
                size_t colon = arg.find(':', i);
                uint32_t rc = 0;
                if (colon != std::string::npos && ParseHex(arg.substr(i + 1, colon - i - 1), rc)) {
                    eq = i;
                }
            }
            if (eq == std::string::npos) {
                return Fail("--cmd-answer (REGEX=CMDRC:OUTPUT)", optarg);
            }
            // The loop has found this colon and parsed this number already, so neither can fail
            // now. The output runs to the end of the argument and may hold more colons.
            size_t colon = arg.find(':', eq);
            CommandAnswer answer;
            answer.pattern = arg.substr(0, eq);
            ParseHex(arg.substr(eq + 1, colon - eq - 1), answer.cmdrc);
            answer.output = Unbackslash(arg.substr(colon + 1));
            o.cmdAnswers.push_back(answer);
            break;
        }
        case kFault: {
            Fault f;
            size_t a = arg.find(':');
            if (a == std::string::npos) {
                return Fail("--fault (KIND:PATH[:N])", optarg);
            }
            f.kind = arg.substr(0, a);
            size_t b = arg.find(':', a + 1);
            // The path is what stands between the first and the second colon: "close:login:2"
            // gives kind close, path /cgi-bin/login and request 2. A path with a colon in it can't
            // be expressed.
            f.path = CanonicalPath(arg.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
            if (b != std::string::npos) {
                if (!ParseUnsigned(arg.substr(b + 1), 1000000, n) || n == 0) {
                    return Fail("--fault request number", optarg);
                }
                f.nth = static_cast<unsigned>(n);
            }
            // Handle and Deliver act on these very words, so a new kind needs code there too.
            // Handle also turns any kind that starts with a digit into a status with stoi, which
            // relies on this list.
            static const char *const kinds[] = {"302",      "403",   "407",   "404",  "500",   "nolength",
                                                "oversize", "close", "stall", "hold", "twice", "closelater"};
            bool known = false;
            for (const char *k : kinds) {
                known = known || f.kind == k;
            }
            if (!known || f.path.size() < 2) {
                return Fail("--fault", optarg);
            }
            o.faults.push_back(f);
            break;
        }
        case kRedirectHost:
            o.redirectHost = arg;
            break;
        case kHelp:
            // Help ends the process at once, before the check for the required switches below.
            std::printf("usage: qel-webserver --cert FILE --key FILE [switches]; see README.md\n");
            std::exit(0);
        // Reached for an unknown switch or a missing argument; getopt_long has printed its own
        // message by then, because opterr is 1.
        default:
            return false;
        }
    }
    // Anything left after the switches is a stray word, and the first one is named in the message.
    if (optind != argc) {
        return Fail("argument", argv[optind]);
    }
    if (o.cert.empty() || o.key.empty()) {
        return Fail("command line: --cert and --key are required", "");
    }
    // The first half demands that number and certificate are both given or both absent, the second
    // half the same of certificate and key. With only --alt-cert and --alt-key, the number is 0
    // while the certificate is set, so the first half fails.
    if ((o.altCertFrom != 0) != !o.altCert.empty() || o.altCert.empty() != o.altKey.empty()) {
        return Fail("command line: --alt-cert, --alt-key and --alt-cert-from go together", "");
    }
    if (o.listen.empty()) {
        o.listen.push_back("127.0.0.1");
    }
    if (!o.toskel.empty()) {
        // every command runs in a private folder: a relative path would not be found from there
        std::error_code ec;
        // Resolved against the folder the server was started in, which is what the user meant by a
        // relative path.
        const std::filesystem::path absolute = std::filesystem::absolute(o.toskel, ec);
        struct stat st {};
        // The error code is tested first, as the path is of no use after a failure. A folder can
        // pass the access check too, hence the test for a regular file.
        if (ec || stat(absolute.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(absolute.c_str(), X_OK) != 0) {
            return Fail("--toskel (not an executable file)", o.toskel.c_str());
        }
        // Tidied as text only, without looking at the disk: /srv/a/../b becomes /srv/b.
        o.toskel = absolute.lexically_normal().string();
    }
    return true;
}

} // namespace websrv
