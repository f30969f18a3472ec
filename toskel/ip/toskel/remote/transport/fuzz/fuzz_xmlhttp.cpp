// Arbitrary bytes as the controller's reply (headers and body) to each
// exchange: the response reader, the redirection and refresh handling and the
// XML extraction and decoding must neither crash nor misbehave.
//
// The first byte picks the exchange; the rest is what the peer sends.  The TLS
// library is replaced by a table whose read entry serves those bytes, each
// read only after a wait for the peer (so the check for waiting bytes before
// a request, which does not wait, finds none); new connections
// (redirections, refreshes, connects in place) fail without touching the
// network.
#include "ostime_hook.h"
#include "sslsocket.h"
#include "xmlhttp.h"

#include <openssl/ssl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const uint8_t *g_data = nullptr;
size_t g_left = 0;
int g_lastError = SSL_ERROR_NONE;
bool g_arrived = false; // a wait for the peer saw bytes to read
char g_connection;      // the address stands for the TLS connection
openSslInterface g_table;
std::string g_uploadFile;

int Read(SSL *, void *buffer, int length) {
    if (!g_arrived) {
        g_lastError = SSL_ERROR_WANT_READ;
        return -1;
    }
    g_arrived = false;
    if (g_left == 0 || length <= 0) {
        g_lastError = SSL_ERROR_ZERO_RETURN;
        return 0;
    }
    size_t count = g_left < static_cast<size_t>(length) ? g_left : static_cast<size_t>(length);
    memcpy(buffer, g_data, count);
    g_data += count;
    g_left -= count;
    g_lastError = SSL_ERROR_NONE;
    return static_cast<int>(count);
}

int Write(SSL *, const void *, int length) {
    g_lastError = SSL_ERROR_NONE;
    return length;
}

int GetError(const SSL *, int result) {
    return result > 0 ? SSL_ERROR_NONE : g_lastError;
}

unsigned long NoQueuedError(void) {
    return 0;
}

void Free(SSL *) {}
void ContextFree(SSL_CTX *) {}

int Ready(struct pollfd *fds, nfds_t count, int) {
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = fds[i].events;
        g_arrived = g_arrived || (fds[i].events & POLLIN) != 0;
    }
    return static_cast<int>(count);
}

SSLSocket *NoConnection(const char *, uint16_t, uint32_t) {
    return nullptr;
}

void NoSleep(unsigned) {}

SSLSocket *NewSocket() {
    SSLSocket *record = static_cast<SSLSocket *>(calloc(1, sizeof(SSLSocket)));
    record->connection = reinterpret_cast<SSL *>(&g_connection);
    record->port = 443;
    snprintf(record->host, sizeof(record->host), "10.0.0.1");
    record->socket = static_cast<Socket *>(malloc(sizeof(Socket)));
    record->socket->descriptor = -1;
    record->socket->port = 443;
    return record;
}

bool Setup() {
    g_table.SSL_read = Read;
    g_table.SSL_write = Write;
    g_table.SSL_get_error = GetError;
    g_table.ERR_get_error = NoQueuedError;
    g_table.SSL_free = Free;
    g_table.SSL_CTX_free = ContextFree;
    pSsl = &g_table;
    SocketSetPollHook(Ready);
    SSLSocketSetConnectHook(NoConnection);
    OSSetSleepHook(NoSleep);
    if (!freopen("/dev/null", "w", stdout)) { // the login poll prints dots
        return false;
    }
    char name[] = "/tmp/fuzz-xmlhttp-XXXXXX";
    int descriptor = mkstemp(name);
    if (descriptor < 0) {
        return false;
    }
    std::string content(100000, 'u'); // three chunks
    bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(descriptor);
    g_uploadFile = name;
    atexit([] { unlink(g_uploadFile.c_str()); });
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = Setup();
    if (!ready || size == 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    g_data = data + 1;
    g_left = size - 1;
    g_arrived = false;

    XmlHttpSession *session = static_cast<XmlHttpSession *>(calloc(1, sizeof(XmlHttpSession)));
    snprintf(session->host, sizeof(session->host), "10.0.0.1");
    session->port = 443;
    session->socket = NewSocket();
    if (choice & 0x80) {
        snprintf(session->sessionId, sizeof(session->sessionId), "fuzzsid");
    }
    switch (choice % 6) {
    case 0: {
        XmlHttpEndpoint endpoint;
        xmlHttpDiscover(session, &endpoint);
        break;
    }
    case 1:
        xmlHttpLogin(session, "root", "pw");
        break;
    case 2: {
        char output[64];
        uint32_t code;
        xmlHttpSendCommand(session, "getconfig -g cfgLanNetworking", output, (choice & 0x40) ? 5 : sizeof(output),
                           &code);
        break;
    }
    case 3:
        xmlHttpPutFile(session, g_uploadFile.c_str(), "QELSSLCERT1");
        break;
    case 4:
        xmlHttpLogout(session);
        break;
    default: {
        char response[1024];
        uint32_t length = sizeof(response);
        xmlHttpSendMessage(session, "GET", "/cgi-bin/discover", nullptr, nullptr, 0, response, &length);
        break;
    }
    }
    xmlHttpDisconnect(session);
    free(session);
    return 0;
}
