/*
 * Puts a scripted TLS peer behind the pSsl table and the poll and connect hooks. Installing clears
 * the shared state and swaps these in; uninstalling restores the saved table pointer and clears
 * the hooks. A write records the request and appends the next scripted reply to the readable
 * bytes, which later reads drain and the poll hook reports. Those bytes, the counters and the last
 * error belong to the one global state, not to a single connection.
 */
#include "fake_tls.h"

#include <openssl/ssl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Lives behind the opaque SSL pointer: FakeTlsSocket allocates it, Connection casts the pointer
// back and FakeFree deletes it.
struct FakeConnection {
    std::string host;
    int number;
};

FakeTls g_state;
openSslInterface g_fake;
openSslInterface *g_saved = nullptr;

FakeConnection *Connection(const SSL *ssl) {
    return reinterpret_cast<FakeConnection *>(const_cast<SSL *>(ssl));
}

int g_lastError = SSL_ERROR_NONE;

int FakeRead(SSL *, void *buffer, int length) {
    if (g_state.readable.empty()) {
        g_lastError = g_state.readsWouldBlock ? SSL_ERROR_WANT_READ : SSL_ERROR_ZERO_RETURN;
        return g_state.readsWouldBlock ? -1 : 0;
    }
    // What does not fit stays for the next call: with 10 bytes readable and a length of 4, three
    // reads return 4, 4 and 2.
    size_t count = std::min(static_cast<size_t>(length), g_state.readable.size());
    memcpy(buffer, g_state.readable.data(), count);
    g_state.readable.erase(0, count);
    g_lastError = SSL_ERROR_NONE;
    return static_cast<int>(count);
}

int FakeSslWrite(SSL *ssl, const void *buffer, int length) {
    // A failed write is not recorded and uses up no reply, so the next successful write still gets
    // that reply.
    if (g_state.failWrites > 0) {
        --g_state.failWrites;
        g_lastError = SSL_ERROR_SYSCALL;
        return -1;
    }
    g_state.writes.push_back(
        {Connection(ssl)->host, std::string(static_cast<const char *>(buffer), length), Connection(ssl)->number});
    if (g_state.nextReply < g_state.replies.size()) {
        g_state.readable += g_state.replies[g_state.nextReply++];
    }
    g_lastError = SSL_ERROR_NONE;
    return length;
}

int FakeGetError(const SSL *, int result) {
    // A result of 0 or less takes its reason from the latest read or write, whichever connection
    // made it.
    return result > 0 ? SSL_ERROR_NONE : g_lastError;
}

unsigned long FakeErrGetError(void) {
    return 0;
}

// Bytes still waiting go with the connection.
void FakeFree(SSL *ssl) {
    delete Connection(ssl);
    --g_state.liveConnections;
    g_state.readable.clear();
}

// The context is the record's own address, so freeing it here would release the record itself.
void FakeContextFree(SSL_CTX *) {}

const char *FakeErrorString(long) {
    return "fake verification error";
}

// Room to write is always there; bytes to read only when some are scripted
// (or the peer's close is).
int FakePoll(struct pollfd *fds, nfds_t count, int) {
    int ready = 0;
    const bool readable = !g_state.readable.empty() || !g_state.readsWouldBlock;
    for (nfds_t i = 0; i < count; ++i) {
        // Waiting for POLLIN alone while a read would block gives revents 0 and a result of 0, as
        // a time-out does.
        fds[i].revents = static_cast<short>(fds[i].events & (readable ? (POLLIN | POLLOUT) : POLLOUT));
        ready += fds[i].revents != 0 ? 1 : 0;
    }
    return ready;
}

SSLSocket *FakeConnect(const char *host, uint16_t port, uint32_t timeoutMs) {
    // Recorded before the refusal check, so refused attempts are listed too.
    g_state.connects.push_back({host, port, timeoutMs});
    if (g_state.refusedHosts.count(host)) {
        return nullptr;
    }
    return FakeTlsSocket(host, port);
}

} // namespace

FakeTls &FakeState() {
    return g_state;
}

void FakeTlsInstall() {
    g_state = FakeTls();
    // Entries not set below stay null; code that calls another one needs a fake for it here.
    memset(&g_fake, 0, sizeof(g_fake));
    g_fake.SSL_read = FakeRead;
    g_fake.SSL_write = FakeSslWrite;
    g_fake.SSL_get_error = FakeGetError;
    g_fake.ERR_get_error = FakeErrGetError;
    g_fake.SSL_free = FakeFree;
    g_fake.SSL_CTX_free = FakeContextFree;
    g_fake.X509_verify_cert_error_string = FakeErrorString;
    g_saved = pSsl;
    pSsl = &g_fake;
    SocketSetPollHook(FakePoll);
    SSLSocketSetConnectHook(FakeConnect);
}

void FakeTlsUninstall() {
    pSsl = g_saved;
    SocketSetPollHook(nullptr);
    SSLSocketSetConnectHook(nullptr);
}

SSLSocket *FakeTlsSocket(const char *host, uint16_t port) {
    SSLSocket *record = static_cast<SSLSocket *>(calloc(1, sizeof(SSLSocket)));
    record->connection = reinterpret_cast<SSL *>(new FakeConnection{host, ++g_state.connectionsMade});
    ++g_state.liveConnections;
    record->context = reinterpret_cast<SSL_CTX *>(record); // any non-null value; never dereferenced
    record->port = port;
    snprintf(record->host, sizeof(record->host), "%s", host);
    record->socket = static_cast<Socket *>(malloc(sizeof(Socket)));
    record->socket->descriptor = -1;
    record->socket->port = port;
    return record;
}

XmlHttpSession *FakeSession(const char *host, uint16_t port) {
    XmlHttpSession *session = static_cast<XmlHttpSession *>(calloc(1, sizeof(XmlHttpSession)));
    snprintf(session->host, sizeof(session->host), "%s", host);
    session->port = port;
    session->socket = FakeTlsSocket(host, port);
    return session;
}

void FakeSessionFree(XmlHttpSession *session) {
    // The disconnect works on the session, so it has to come before the free.
    xmlHttpDisconnect(session);
    free(session);
}
