// Scripted session operations, legacy interface and remote handlers for the
// entry's unit tests.
#include "fake_remote.h"

#include <algorithm>
#include <cstring>

#include "ostime_hook.h"
#include "remotesubcommands.h"
#include "toskelout.h"
#include "toskelxt.h"

namespace {

// The one script and record that the functions below share. Tests reach it through Fake().
// FakeReset assigns over it in place, so a reference taken earlier stays valid but then sees
// cleared contents.
FakeRemote g_fake;

void RecordSleep(unsigned ms) {
    g_fake.events.push_back("sleep " + std::to_string(ms));
}

// The scripted answer always goes out through the pointer, but the return value is 2 only when
// that answer is 2. With legacyAnswer 1 the caller gets 1 in *answer and a return of 0.
int FakeGetTransportType(int argc, char **argv, uint32_t *answer) {
    (void)argc;
    (void)argv;
    g_fake.events.push_back("legacy probe");
    *answer = g_fake.legacyAnswer;
    return g_fake.legacyAnswer == 2 ? 2 : 0;
}

int FakeExecute(int argc, char **argv) {
    (void)argv;
    g_fake.events.push_back("legacy execute " + std::to_string(argc));
    return g_fake.legacyExecuteResult;
}

const toskelxtInterface kLegacy = {TOSKELXT_INTERFACE_VERSION, 0, sizeof(toskelxtInterface), FakeGetTransportType,
                                   FakeExecute};

// Common body of the handlers generated at the end. A wrong session adds an extra event but does
// not change the result, so a test notices it only by checking the events.
int Handler(const char *name, XmlHttpSession **ppSession, int argc, char **argv) {
    g_fake.events.push_back(std::string("handler ") + name);
    g_fake.handlerArgc = argc;
    // Copies the words, because the caller's argument vector may be gone by the time the test
    // looks. The first argc entries must not be null.
    g_fake.handlerArgv.assign(argv, argv + argc);
    g_fake.endpointSeenByHandler = remoteEndpoint != nullptr ? remoteEndpoint : "(null)";
    if (ppSession == nullptr || *ppSession != g_fake.session) {
        g_fake.events.push_back("handler got a wrong session");
    }
    // Uses find rather than operator[], which would insert a 0 for an unscripted name and turn a
    // declined command into a successful one.
    auto it = g_fake.handlerResults.find(name);
    return it == g_fake.handlerResults.end() ? REMOTE_TOSKEL_DECLINED : it->second;
}

} // namespace

FakeRemote &Fake() {
    return g_fake;
}

// Must run before each scripted test. The session is deleted before the assignment wipes its
// pointer, and sessionFreed prevents a second delete after xmlHttpUninit.
void FakeReset() {
    if (g_fake.session != nullptr && !g_fake.sessionFreed) {
        delete g_fake.session;
    }
    g_fake = FakeRemote();
    OSSetSleepHook(RecordSleep);
}

const std::vector<std::string> &FakeHandlerNames() {
    static const std::vector<std::string> names = {"RemoteToskelGetconfig",
                                                   "RemoteToskelConfig",
                                                   "RemoteToskelGetsel",
                                                   "RemoteToskelGetqellog",
                                                   "RemoteToskelGettracelog",
                                                   "RemoteToskelSslcertupload",
                                                   "RemoteToskelSslcertdownload",
                                                   "RemoteToskelSslkeyupload",
                                                   "RemoteToskelSslcsrgen",
                                                   "RemoteToskelEdid",
                                                   "RemoteToskelFwupdate",
                                                   "RemoteToskelBootblock",
                                                   "RemoteToskelUsercertupload",
                                                   "RemoteToskelKrbkeytabupload",
                                                   "RemoteToskelPKSSHAuthKeyFileUpload",
                                                   "RemoteToskelTestKmsConnectivity",
                                                   "RemoteToskelSslCertReset"};
    return names;
}

// ---- version lines of the front end ----

extern "C" int ToskelShowVersionInfo(void) {
    ToskelPrint("%s", "TOSKEL version under test");
    return 0;
}

// ---- legacy hand-off ----

extern "C" const toskelxtInterface *toskelxtGetInterface(uint32_t signature) {
    // Recorded before the checks, so calls that get no interface are listed too.
    g_fake.legacySignatures.push_back(signature);
    if (signature != TOSKELXT_INTERFACE_SIGNATURE || g_fake.legacyInterfaceCalls == 0) {
        return nullptr;
    }
    // Only a positive count goes down. With 1 the first call finds the interface and leaves 0, so
    // the second gets null; -1 never changes. A call with a wrong signature uses up nothing.
    if (g_fake.legacyInterfaceCalls > 0) {
        --g_fake.legacyInterfaceCalls;
    }
    return &kLegacy;
}

// ---- session operations ----

extern "C" XmlHttpSession *xmlHttpInit(void) {
    g_fake.events.push_back("init");
    if (g_fake.initFails) {
        return nullptr;
    }
    // The parentheses zero the structure, so the session starts with no socket and an empty
    // identifier.
    g_fake.session = new XmlHttpSession();
    return g_fake.session;
}

extern "C" int xmlHttpUninit(XmlHttpSession *session) {
    g_fake.events.push_back("uninit");
    // Frees only the session made by xmlHttpInit, and only once. Any other pointer, or a repeated
    // call, leaves just the event.
    if (session == g_fake.session && !g_fake.sessionFreed) {
        delete session;
        g_fake.sessionFreed = true;
    }
    return 1;
}

extern "C" int xmlHttpConnect(XmlHttpSession *session, const char *host, uint16_t port, uint32_t timeoutMs) {
    (void)session;
    g_fake.events.push_back("connect " + std::string(host) + " " + std::to_string(port) + " " +
                            std::to_string(timeoutMs));
    if (g_fake.connects.empty()) {
        return 0;
    }
    // Taken as a copy, since the erase on the next line would leave a reference pointing at the
    // wrong entry.
    const FakeConnect connect = g_fake.connects.front();
    g_fake.connects.erase(g_fake.connects.begin());
    // State and text are replaced together: state 5 with no text also clears an earlier text. An
    // entry with neither leaves the earlier verdict standing, whatever its result.
    if (connect.certificateState != 0 || connect.certificateText != nullptr) {
        g_fake.certificateState = connect.certificateState;
        g_fake.certificateText = connect.certificateText;
    }
    return connect.result;
}

extern "C" int xmlHttpDisconnect(XmlHttpSession *session) {
    (void)session;
    g_fake.events.push_back("disconnect");
    return 0;
}

extern "C" int16_t sslCertificateError(int operation, int16_t value) {
    if (operation == 0) {
        g_fake.certificateState = value;
    }
    return g_fake.certificateState;
}

extern "C" const char *xmlSslCertErrStr(void) {
    return g_fake.certificateText;
}

extern "C" int xmlHttpDiscover(XmlHttpSession *session, XmlHttpEndpoint *endpoint) {
    (void)session;
    g_fake.events.push_back("discover");
    // A failed discover therefore leaves four empty texts, not the caller's old bytes.
    std::memset(endpoint, 0, sizeof(*endpoint));
    if (g_fake.discoverResult == 0) {
        *endpoint = g_fake.endpoint;
    }
    return g_fake.discoverResult;
}

extern "C" int xmlHttpLogin(XmlHttpSession *session, const char *userName, const char *password) {
    (void)session;
    g_fake.events.push_back("login");
    // The marker lets a test tell a null pointer from an empty string.
    g_fake.loginUser = userName != nullptr ? userName : "(null)";
    g_fake.loginPassword = password != nullptr ? password : "(null)";
    return g_fake.loginResult;
}

extern "C" int xmlHttpLogout(XmlHttpSession *session) {
    (void)session;
    g_fake.events.push_back("logout");
    return 0;
}

extern "C" int xmlHttpSendCommand(XmlHttpSession *session, const char *command, char *output, uint32_t capacity,
                                  uint32_t *returnCode) {
    (void)session;
    g_fake.events.push_back("send");
    g_fake.command = command != nullptr ? command : "(null)";
    *returnCode = 1;
    // On a scripted failure the caller is left with this zeroed buffer and a return code of 1.
    std::memset(output, 0, capacity);
    if (g_fake.sendResult != 0) {
        return g_fake.sendResult;
    }
    *returnCode = g_fake.sendReturnCode;
    // Needs a capacity of at least 1. The last byte stays zero as the terminator: a capacity of 5
    // and the output "abcdefg" give "abcd".
    size_t n = std::min<size_t>(g_fake.sendOutput.size(), capacity - 1);
    std::memcpy(output, g_fake.sendOutput.data(), n);
    return 0;
}

// ---- the remote handlers ----

#define FAKE_HANDLER(name)                                                                                             \
    extern "C" int name(XmlHttpSession **ppSession, int argc, char **argv) {                                           \
        return Handler(#name, ppSession, argc, argv);                                                                  \
    }

// The macro turns each function name into text, so keys in handlerResults and the "handler ..."
// events must use exactly these spellings.
FAKE_HANDLER(RemoteToskelGetconfig)
FAKE_HANDLER(RemoteToskelConfig)
FAKE_HANDLER(RemoteToskelGetsel)
FAKE_HANDLER(RemoteToskelGetqellog)
FAKE_HANDLER(RemoteToskelGettracelog)
FAKE_HANDLER(RemoteToskelSslcertupload)
FAKE_HANDLER(RemoteToskelSslcertdownload)
FAKE_HANDLER(RemoteToskelSslkeyupload)
FAKE_HANDLER(RemoteToskelSslcsrgen)
FAKE_HANDLER(RemoteToskelEdid)
FAKE_HANDLER(RemoteToskelFwupdate)
FAKE_HANDLER(RemoteToskelBootblock)
FAKE_HANDLER(RemoteToskelUsercertupload)
FAKE_HANDLER(RemoteToskelKrbkeytabupload)
FAKE_HANDLER(RemoteToskelPKSSHAuthKeyFileUpload)
FAKE_HANDLER(RemoteToskelTestKmsConnectivity)
FAKE_HANDLER(RemoteToskelSslCertReset)
