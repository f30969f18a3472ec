// TCP and TLS client sockets of the remote client, the HTTP request head,
// response header reading and the run-time binding of the TLS library.
//
// The TLS library's headers are included for its constants only; every call
// into the library goes through the table bound by LoadSSLLibrary.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "sslsocket.h"
#include "osservices.h"
#include "tracelog.h"
#include "xmlhttp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#define SSLSOCK_DEBUG(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", "sslsocket.cpp", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define SSLSOCK_ERROR(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt "\n", "sslsocket.cpp", __LINE__ __VA_OPT__(, ) __VA_ARGS__)

openSslInterface *pSsl = nullptr;
void *pSslLib = nullptr;

const char *const sslLibraryNames[SSL_LIBRARY_NAME_COUNT] = {"libssl.so.4", "libssl.so.2",     "libssl.so.0.9.7",
                                                             "libssl.so.6", "libssl.so.0.9.8", "libssl.so.1.0.0",
                                                             "libssl.so.3", "libssl.so"};

namespace {

openSslInterface g_table;

// Verification record and read state (process-wide).
long g_certErrorCode = 0;
bool g_certErrorRecorded = false;
bool g_waitBeforeRead = true;

SocketPollFn g_pollHook = nullptr;
SSLSocketConnectFn g_connectHook = nullptr;

// Set while a connection is made in place: a failed connect is only traced.
bool g_quietConnect = false;

constexpr int kVerifyDepth = 10;

int Poll(struct pollfd *fds, nfds_t count, int timeoutMs) {
    return g_pollHook ? g_pollHook(fds, count, timeoutMs) : poll(fds, count, timeoutMs);
}

// Waits up to `waitMs` for `events` on the descriptor, waiting again after a
// signal.  1 ready, 0 time-out, -1 error.
int WaitMs(int descriptor, short events, int waitMs) {
    for (;;) {
        struct pollfd entry = {descriptor, events, 0};
        int ready = Poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready < 0 ? -1 : (ready > 0 ? 1 : 0);
    }
}

// Waits up to the time-out's whole seconds for `events` on the descriptor.
int WaitForDescriptor(int descriptor, short events, uint32_t timeoutMs) {
    return WaitMs(descriptor, events, static_cast<int>(timeoutMs / 1000u) * 1000);
}

// What is left of `limitMs` from `started` (a tick count), 0 once it passed.
uint32_t TimeLeft(uint32_t started, uint32_t limitMs) {
    const uint32_t elapsed = OSGetTimeDiff(started);
    return elapsed >= limitMs ? 0 : limitMs - elapsed;
}

// Waits for `events` until `limitMs` from `started` have passed; a wait that
// runs out early reads the clock again.  1 ready, 0 past the deadline, -1
// error.
int WaitWithin(int descriptor, short events, uint32_t started, uint32_t limitMs) {
    for (;;) {
        const uint32_t left = TimeLeft(started, limitMs);
        if (left == 0) {
            return 0;
        }
        const int ready = WaitMs(descriptor, events, static_cast<int>(left));
        if (ready != 0) {
            return ready;
        }
    }
}

// The descriptor is non-blocking while the object lives, so that the TLS
// library hands each wait for the peer back to this layer.  A descriptor
// that cannot be switched (a record without one) is left as it is.
class NonBlocking {
public:
    explicit NonBlocking(int descriptor) : descriptor_(descriptor) {
        flags_ = descriptor >= 0 ? fcntl(descriptor, F_GETFL, 0) : -1;
        switched_ = flags_ >= 0 && (flags_ & O_NONBLOCK) == 0 && fcntl(descriptor, F_SETFL, flags_ | O_NONBLOCK) == 0;
    }
    ~NonBlocking() {
        if (switched_) {
            fcntl(descriptor_, F_SETFL, flags_);
        }
    }
    NonBlocking(const NonBlocking &) = delete;
    NonBlocking &operator=(const NonBlocking &) = delete;

private:
    int descriptor_;
    int flags_ = -1;
    bool switched_ = false;
};

// A peer that closed its end must not end the process by SIGPIPE while the
// TLS library writes: the signal is held back around each library call and a
// SIGPIPE raised meanwhile is consumed.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    }
    ~SigpipeGuard() {
        if (!wasPending_) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                struct timespec zero = {0, 0};
                sigtimedwait(&pipeOnly_, nullptr, &zero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard &) = delete;
    SigpipeGuard &operator=(const SigpipeGuard &) = delete;

private:
    sigset_t pipeOnly_;
    sigset_t previous_;
    bool wasPending_ = false;
};

// Leaves the library's error queue empty, so that a failure seen once does
// not colour how a later result is read.
void DrainErrors() {
    if (pSsl && pSsl->ERR_get_error) {
        for (int i = 0; i < 64 && pSsl->ERR_get_error() != 0; ++i) {
        }
    }
}

// Successors of the classic initialisers in newer libraries.
int NewLibraryInit(void) {
    return (pSsl && pSsl->OPENSSL_init_ssl) ? pSsl->OPENSSL_init_ssl(0, nullptr) : 0;
}
void NewLoadErrorStrings(void) {
    if (pSsl && pSsl->OPENSSL_init_ssl) {
        pSsl->OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    }
}

template <typename Fn> bool Bind(void *handle, SslSymbolLookup lookup, const char *name, Fn &slot) {
    void *address = lookup(handle, name);
    slot = reinterpret_cast<Fn>(address);
    return address != nullptr;
}

// Frees what a TLS record holds (connection, context, TCP socket), leaving
// the record itself.
void ReleaseConnection(SSLSocket *record) {
    if (pSsl) {
        if (record->connection) {
            pSsl->SSL_free(record->connection); // frees the BIO with it
        }
        if (record->context) {
            pSsl->SSL_CTX_free(record->context);
        }
    }
    record->connection = nullptr;
    record->bio = nullptr;
    record->context = nullptr;
    SocketDestroy(record->socket);
    record->socket = nullptr;
}

// The client side of the TLS handshake on a connected descriptor.  The
// descriptor is non-blocking meanwhile, so that each wait for the peer lasts
// at most SSLSOCKET_HANDSHAKE_TIMEOUT_MS (a peer that accepts and stays
// silent cannot hold the program), and the handshake ends once the connect
// begun at `started` (a tick count) has taken SSLSOCKET_CONNECT_DEADLINE_MS
// (a peer that trickles its bytes cannot hold it either); it is blocking
// again afterwards.
bool Handshake(SSL *connection, int descriptor, uint32_t started) {
    const int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
        return false;
    }
    bool done = false;
    for (;;) {
        int connected;
        int error;
        {
            SigpipeGuard guard;
            connected = pSsl->SSL_connect(connection);
            error = pSsl->SSL_get_error(connection, connected);
        }
        if (connected == 1) {
            done = true;
            break;
        }
        const short events = error == SSL_ERROR_WANT_READ ? POLLIN : (error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0);
        if (events == 0) {
            break;
        }
        const uint32_t left = TimeLeft(started, SSLSOCKET_CONNECT_DEADLINE_MS);
        if (left == 0) {
            SSLSOCK_ERROR("TLS handshake not done within %u ms", static_cast<unsigned>(SSLSOCKET_CONNECT_DEADLINE_MS));
            break;
        }
        const uint32_t wait = left < SSLSOCKET_HANDSHAKE_TIMEOUT_MS ? left : SSLSOCKET_HANDSHAKE_TIMEOUT_MS;
        if (WaitMs(descriptor, events, static_cast<int>(wait)) <= 0) {
            SSLSOCK_ERROR("TLS handshake timed out");
            break;
        }
    }
    if (fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        return false;
    }
    return done;
}

// The peer closed the connection: one quiet connect to the same host and
// port; the new connection replaces the record's and, having carried
// nothing, is kept (the failure at hand is still reported by the caller).
void ReconnectAfterPeerClose(SSLSocket *record) {
    SSLSOCK_DEBUG("peer closed the connection; connecting again");
    if (SSLSocketReconnect(record)) {
        SSLSOCK_DEBUG("reconnected");
    }
}

// Address texts are checked as addresses (an IPv6 zone is not part of the
// certificate's address); anything else as a DNS name.
bool AddressForCheck(const char *host, char *address, size_t capacity) {
    size_t length = strcspn(host, "%");
    if (length == 0 || length >= capacity) {
        return false;
    }
    memcpy(address, host, length);
    address[length] = '\0';
    unsigned char binary[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, address, binary) == 1 || inet_pton(AF_INET6, address, binary) == 1;
}

// How a read of SSLSocketRead ended.
enum class ReadEnd {
    Done,       // filled, timed out, or ended by the peer or an error
    PastAnswer, // the answer deadline passed: the connection is to be closed
    PeerClosed, // the peer closed before sending anything: connect again
};

// The read loop of SSLSocketRead on the (non-blocking) descriptor; *total is
// what it read.  Before each read it waits for the peer when the last read
// may have left bytes unread in the library (g_waitBeforeRead), and whenever
// the library has nothing; each wait lasts the time-out's whole seconds, and
// no longer than the answer deadline of the request the record sent last.
ReadEnd ReadWithin(SSLSocket *socket, int descriptor, char *buffer, int length, uint32_t timeoutMs, int *total) {
    const uint32_t ownWaitMs = timeoutMs / 1000u * 1000u;
    bool wait = g_waitBeforeRead;
    short events = POLLIN;
    *total = 0;
    while (*total < length) {
        if (wait) {
            const uint32_t left =
                socket->answerDue ? TimeLeft(socket->requestSentAt, SSLSOCKET_ANSWER_DEADLINE_MS) : UINT32_MAX;
            const bool lastWait = left <= ownWaitMs;
            if (left == 0 || WaitMs(descriptor, events, static_cast<int>(lastWait ? left : ownWaitMs)) == 0) {
                if (lastWait) {
                    SSLSOCK_ERROR("answer not complete within %u ms of the request (%d bytes read)",
                                  static_cast<unsigned>(SSLSOCKET_ANSWER_DEADLINE_MS), *total);
                    g_waitBeforeRead = true;
                    return ReadEnd::PastAnswer;
                }
                SSLSOCK_DEBUG("read timed out after %d bytes", *total);
                return ReadEnd::Done;
            }
        }
        int got;
        int error;
        {
            SigpipeGuard guard;
            got = pSsl->SSL_read(socket->connection, buffer + *total, length - *total);
            error = pSsl->SSL_get_error(socket->connection, got);
        }
        if (error == SSL_ERROR_NONE && got > 0) {
            *total += got;
            if (*total == length) {
                g_waitBeforeRead = false;
                return ReadEnd::Done;
            }
            wait = g_waitBeforeRead;
            events = POLLIN;
            continue;
        }
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            // Nothing to read yet (or the library has to send first).
            wait = true;
            events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            continue;
        }
        if (error == SSL_ERROR_ZERO_RETURN) {
            g_waitBeforeRead = true;
            return ReadEnd::Done;
        }
        const unsigned long queued = pSsl->ERR_get_error();
        DrainErrors();
        g_waitBeforeRead = true;
        if (error == SSL_ERROR_SYSCALL && queued == 0 && *total == 0) {
            return ReadEnd::PeerClosed;
        }
        SSLSOCK_ERROR("read failed, result %d, TLS error %d, queued %lu", got, error, queued);
        return ReadEnd::Done;
    }
    return ReadEnd::Done;
}

} // namespace

extern "C" void SocketSetPollHook(SocketPollFn hook) {
    g_pollHook = hook;
}

extern "C" void SSLSocketSetConnectHook(SSLSocketConnectFn hook) {
    g_connectHook = hook;
}

// ---------------------------------------------------------------- binding

extern "C" int BindSSLInterface(void *handle, SslSymbolLookup lookup, openSslInterface *table) {
    if (!lookup || !table) {
        return 0;
    }
    memset(table, 0, sizeof(*table));
    bool ok = true;
    ok &= Bind(handle, lookup, "SSL_CTX_new", table->SSL_CTX_new);
    ok &= Bind(handle, lookup, "SSL_CTX_free", table->SSL_CTX_free);
    ok &= Bind(handle, lookup, "SSL_CTX_use_certificate_chain_file", table->SSL_CTX_use_certificate_chain_file);
    ok &= Bind(handle, lookup, "SSL_CTX_set_default_passwd_cb", table->SSL_CTX_set_default_passwd_cb);
    ok &= Bind(handle, lookup, "SSL_CTX_use_PrivateKey_file", table->SSL_CTX_use_PrivateKey_file);
    ok &= Bind(handle, lookup, "SSL_CTX_load_verify_locations", table->SSL_CTX_load_verify_locations);
    ok &= Bind(handle, lookup, "SSL_new", table->SSL_new);
    ok &= Bind(handle, lookup, "SSL_free", table->SSL_free);
    ok &= Bind(handle, lookup, "SSL_set_bio", table->SSL_set_bio);
    ok &= Bind(handle, lookup, "SSL_connect", table->SSL_connect);
    ok &= Bind(handle, lookup, "SSL_read", table->SSL_read);
    ok &= Bind(handle, lookup, "SSL_write", table->SSL_write);
    ok &= Bind(handle, lookup, "SSL_shutdown", table->SSL_shutdown);
    ok &= Bind(handle, lookup, "SSL_get_error", table->SSL_get_error);
    ok &= Bind(handle, lookup, "ERR_get_error", table->ERR_get_error);
    ok &= Bind(handle, lookup, "BIO_new_socket", table->BIO_new_socket);
    ok &= Bind(handle, lookup, "SSL_CTX_set_verify", table->SSL_CTX_set_verify);
    ok &= Bind(handle, lookup, "SSL_CTX_set_verify_depth", table->SSL_CTX_set_verify_depth);
    ok &= Bind(handle, lookup, "X509_STORE_CTX_get_error", table->X509_STORE_CTX_get_error);
    ok &= Bind(handle, lookup, "X509_verify_cert_error_string", table->X509_verify_cert_error_string);
    ok &= Bind(handle, lookup, "X509_get_default_cert_file", table->X509_get_default_cert_file);
    ok &= Bind(handle, lookup, "SSL_get0_param", table->SSL_get0_param);
    ok &= Bind(handle, lookup, "X509_VERIFY_PARAM_set1_host", table->X509_VERIFY_PARAM_set1_host);
    ok &= Bind(handle, lookup, "X509_VERIFY_PARAM_set1_ip_asc", table->X509_VERIFY_PARAM_set1_ip_asc);
    ok &= Bind(handle, lookup, "SSL_ctrl", table->SSL_ctrl);
    ok &= Bind(handle, lookup, "SSL_CTX_ctrl", table->SSL_CTX_ctrl);
    ok &= Bind(handle, lookup, "X509_get_default_cert_file_env", table->X509_get_default_cert_file_env);

    // Classic names, or their successors where the library has only those.
    Bind(handle, lookup, "OPENSSL_init_ssl", table->OPENSSL_init_ssl);
    if (!Bind(handle, lookup, "SSL_library_init", table->SSL_library_init) && table->OPENSSL_init_ssl) {
        table->SSL_library_init = NewLibraryInit;
    }
    if (!Bind(handle, lookup, "SSL_load_error_strings", table->SSL_load_error_strings) && table->OPENSSL_init_ssl) {
        table->SSL_load_error_strings = NewLoadErrorStrings;
    }
    if (!Bind(handle, lookup, "SSLv23_method", table->SSLv23_method)) {
        Bind(handle, lookup, "TLS_method", table->SSLv23_method);
    }
    if (!Bind(handle, lookup, "SSLv23_client_method", table->SSLv23_client_method)) {
        Bind(handle, lookup, "TLS_client_method", table->SSLv23_client_method);
    }
    ok = ok && table->SSL_library_init && table->SSL_load_error_strings && table->SSLv23_method &&
         table->SSLv23_client_method;
    if (!ok) {
        memset(table, 0, sizeof(*table));
        return 0;
    }
    return 1;
}

extern "C" int LoadSSLLibrary(void) {
    if (pSslLib == nullptr) {
        for (const char *name : sslLibraryNames) {
            pSslLib = dlopen(name, RTLD_NOW);
            if (pSslLib) {
                SSLSOCK_DEBUG("loaded %s", name);
                break;
            }
        }
        if (pSslLib == nullptr) {
            SSLSOCK_ERROR("Failed to load SSL library: libssl.so");
            return 0;
        }
    }
    if (!BindSSLInterface(pSslLib, dlsym, &g_table)) {
        dlclose(pSslLib);
        pSslLib = nullptr;
        pSsl = nullptr;
        SSLSOCK_ERROR("Failed to load SSL Library interface");
        return 0;
    }
    pSsl = &g_table;
    pSsl->SSL_library_init();
    pSsl->SSL_load_error_strings();
    return 1;
}

extern "C" int UnloadSSLLibrary(void) {
    if (pSslLib) {
        dlclose(pSslLib);
        pSslLib = nullptr;
    }
    pSsl = nullptr;
    return 1;
}

// ---------------------------------------------------------------- TCP

extern "C" Socket *SocketConnect(const char *host, uint16_t port, uint32_t timeoutMs) {
    if (!host) {
        SSLSOCK_ERROR("no host");
        return nullptr;
    }
    char portText[8];
    snprintf(portText, sizeof(portText), "%u", static_cast<unsigned>(port));
    struct addrinfo *list = nullptr;
    int status = getaddrinfo(host, portText, nullptr, &list);
    if (status != 0 || list == nullptr) {
        SSLSOCK_ERROR("cannot resolve %s: %s", host, status != 0 ? gai_strerror(status) : "no address");
        if (list) {
            freeaddrinfo(list);
        }
        return nullptr;
    }
    Socket *result = nullptr;
    for (struct addrinfo *address = list; address != nullptr && result == nullptr; address = address->ai_next) {
        int descriptor = socket(address->ai_family, SOCK_STREAM, IPPROTO_TCP);
        if (descriptor < 0) {
            SSLSOCK_DEBUG("socket failed for family %d", address->ai_family);
            continue;
        }
        int flags = fcntl(descriptor, F_GETFL, 0);
        if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
            close(descriptor);
            continue;
        }
        if (connect(descriptor, address->ai_addr, address->ai_addrlen) < 0) {
            if (errno != EINPROGRESS) {
                if (!g_quietConnect) {
                    perror("connect failed");
                }
                SSLSOCK_ERROR("connect failed: %s", strerror(errno));
                close(descriptor);
                continue;
            }
            int ready = WaitForDescriptor(descriptor, POLLOUT, timeoutMs);
            if (ready <= 0) {
                SSLSOCK_ERROR("connect %s", ready == 0 ? "timed out" : "wait failed");
                close(descriptor);
                continue;
            }
            int error = 0;
            socklen_t length = sizeof(error);
            if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
                SSLSOCK_ERROR("connect failed: %s", strerror(error));
                close(descriptor);
                continue;
            }
        }
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        result = static_cast<Socket *>(malloc(sizeof(Socket)));
        if (!result) {
            close(descriptor);
            break;
        }
        result->descriptor = descriptor;
        result->port = port;
    }
    freeaddrinfo(list);
    if (!result) {
        SSLSOCK_ERROR("no address of %s could be connected", host);
    }
    return result;
}

extern "C" int SocketClose(Socket *socket) {
    if (socket && socket->descriptor != -1) {
        close(socket->descriptor);
        socket->descriptor = -1;
    }
    return 0;
}

extern "C" void SocketDestroy(Socket *socket) {
    if (socket) {
        SocketClose(socket);
        free(socket);
    }
}

extern "C" int SocketIsConnected(const Socket *socket) {
    return socket != nullptr && socket->descriptor != -1;
}

extern "C" int SocketRead(Socket *socket, char *buffer, int length, uint32_t timeoutMs) {
    if (!SocketIsConnected(socket) || !buffer || length <= 0) {
        return 0;
    }
    uint32_t waited = 0;
    for (;;) {
        ssize_t got = read(socket->descriptor, buffer, static_cast<size_t>(length));
        if (got > 0) {
            return static_cast<int>(got);
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        OSSleep(1000);
        waited += 1000;
        if (waited > timeoutMs) {
            return -2;
        }
    }
}

extern "C" int SocketWrite(Socket *socket, const char *data, int length) {
    if (!SocketIsConnected(socket) || !data || length <= 0) {
        return 0;
    }
    int sent = 0;
    int shortWrites = 0;
    while (sent < length) {
        ssize_t put = send(socket->descriptor, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        sent += static_cast<int>(put);
        if (sent < length) {
            if (++shortWrites >= 12) {
                return -2;
            }
            OSSleep(1000);
        }
    }
    return sent;
}

// ---------------------------------------------------------------- TLS

extern "C" SSLSocket *SSLSocketConnect(const char *host, uint16_t port, uint32_t timeoutMs) {
    if (!host) {
        SSLSOCK_ERROR("Invalid IP Address");
        return nullptr;
    }
    if (strlen(host) > SSLSOCKET_HOST_MAX) {
        SSLSOCK_ERROR("IP Address specified is too long");
        return nullptr;
    }
    if (!pSsl) {
        SSLSOCK_ERROR("SSL Library not loaded!");
        return nullptr;
    }
    if (g_connectHook) {
        return g_connectHook(host, port, timeoutMs);
    }

    pSsl->SSL_library_init();
    // The TCP connect and the handshake together have one deadline.
    const uint32_t started = OSGetTickCount();
    Socket *tcp = SocketConnect(host, port, timeoutMs);
    if (!tcp) {
        SSLSOCK_ERROR("TCP connection failed");
        return nullptr;
    }
    SSLSocket draft;
    memset(&draft, 0, sizeof(draft));
    draft.socket = tcp;
    auto fail = [&draft](const char *text) -> SSLSocket * {
        SSLSOCK_ERROR("%s", text);
        DrainErrors();
        ReleaseConnection(&draft);
        return nullptr;
    };

    draft.context = pSsl->SSL_CTX_new(pSsl->SSLv23_client_method());
    if (!draft.context) {
        return fail("Failed to initialize SSL context");
    }
    if (pSsl->SSL_CTX_ctrl(draft.context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr) != 1) {
        return fail("Failed to set the minimum protocol version");
    }

    // Trust store: the file the environment names, else the library's default.
    const char *variable = pSsl->X509_get_default_cert_file_env();
    const char *trustFile = variable ? getenv(variable) : nullptr;
    if (!trustFile || !*trustFile) {
        trustFile = pSsl->X509_get_default_cert_file();
    }
    if (pSsl->SSL_CTX_load_verify_locations(draft.context, trustFile, nullptr) != 1) {
        SSLSOCK_ERROR("Error when loading trust store");
    }
    pSsl->SSL_CTX_set_verify(draft.context, SSL_VERIFY_PEER, SSLSocketVerifyCallback);
    pSsl->SSL_CTX_set_verify_depth(draft.context, kVerifyDepth);

    draft.connection = pSsl->SSL_new(draft.context);
    if (!draft.connection) {
        return fail("Failed to create new SSL object");
    }

    // The certificate must name the host asked for; names also go out as SNI.
    X509_VERIFY_PARAM *param = pSsl->SSL_get0_param(draft.connection);
    char address[INET6_ADDRSTRLEN + 1];
    if (!param) {
        return fail("Failed to get the verification parameters");
    }
    if (AddressForCheck(host, address, sizeof(address))) {
        if (pSsl->X509_VERIFY_PARAM_set1_ip_asc(param, address) != 1) {
            return fail("Failed to set the expected address");
        }
    } else {
        if (pSsl->X509_VERIFY_PARAM_set1_host(param, host, 0) != 1) {
            return fail("Failed to set the expected host name");
        }
        if (pSsl->SSL_ctrl(draft.connection, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                           const_cast<char *>(host)) != 1) {
            return fail("Failed to set the server name");
        }
    }

    draft.bio = pSsl->BIO_new_socket(tcp->descriptor, BIO_NOCLOSE);
    if (!draft.bio) {
        return fail("Failed to create new SSL BIO object");
    }
    pSsl->SSL_set_bio(draft.connection, draft.bio, draft.bio);

    if (!Handshake(draft.connection, tcp->descriptor, started)) {
        return fail("SslSocket.c : Failed SSL connect operation");
    }

    SSLSocket *record = static_cast<SSLSocket *>(calloc(1, sizeof(SSLSocket)));
    if (!record) {
        return fail("out of memory");
    }
    record->bio = draft.bio;
    record->context = draft.context;
    record->connection = draft.connection;
    record->port = port;
    snprintf(record->host, sizeof(record->host), "%s", host);
    record->socket = tcp;
    return record;
}

extern "C" int SSLSocketClose(SSLSocket *socket) {
    if (socket) {
        ReleaseConnection(socket);
        free(socket);
    }
    return 0;
}

extern "C" int SSLSocketVerifyCallback(int preverifyOk, X509_STORE_CTX *context) {
    if (preverifyOk == 0) {
        g_certErrorCode = (pSsl && context) ? pSsl->X509_STORE_CTX_get_error(context) : 0;
        g_certErrorRecorded = true;
        sslCertificateError(0, -1);
        SSLSOCK_ERROR("certificate verification failed: %ld", g_certErrorCode);
    }
    return preverifyOk;
}

extern "C" const char *SSLCertErrorStr(void) {
    if (!g_certErrorRecorded || !pSsl) {
        return nullptr;
    }
    return pSsl->X509_verify_cert_error_string(g_certErrorCode);
}

// ---------------------------------------------------------------- request head

extern "C" int SSLSocketSetRequestInfo(SSLSocket *socket, const char *method, const char *path, const char *version) {
    if (!socket || !method || !path || !version) {
        TRACE_ASSERT("sslsocket.cpp");
        return 0;
    }
    if (strlen(method) + strlen(path) + strlen(version) + 3 > 512) {
        SSLSOCK_ERROR("HTTP Header start strings too long, %s %s %s", method, path, version);
        return 0;
    }
    char head[SSLSOCKET_REQUEST_HEAD_SIZE + 512];
    int length = snprintf(head, sizeof(head), "%s %s%s%s\r\nUser-Agent: libqel\r\nHost: %s:%d\r\n", method, path,
                          *path ? " " : "", version, socket->host, socket->port);
    socket->requestHead[0] = '\0';
    if (length < 0 || length > SSLSOCKET_REQUEST_HEAD_MAX) {
        SSLSOCK_ERROR("request head too long");
        return 0;
    }
    memcpy(socket->requestHead, head, static_cast<size_t>(length) + 1);
    return 1;
}

extern "C" int SSLSocketAddRequestHeaders(SSLSocket *socket, const char *header) {
    if (!socket || !header) {
        TRACE_ASSERT("sslsocket.cpp");
        return 0;
    }
    size_t current = strlen(socket->requestHead);
    size_t length = strlen(header);
    if (current > SSLSOCKET_REQUEST_HEAD_MAX + 1 || length + 1 > SSLSOCKET_REQUEST_HEAD_MAX + 1 - current) {
        SSLSOCK_ERROR("Header string too long");
        return 0;
    }
    memcpy(socket->requestHead + current, header, length + 1);
    return 1;
}

// ---------------------------------------------------------------- write / read

extern "C" int SSLSocketWrite(SSLSocket *socket, const char *body, int bodyLength) {
    // A failure gives 0; for a request without a body that would read as
    // "everything written", so it gives -1 there.
    const int failed = bodyLength > 0 ? 0 : -1;
    if (!socket || !pSsl || !socket->connection || bodyLength < 0 || (bodyLength > 0 && !body)) {
        SSLSOCK_ERROR("write on a socket that is not usable");
        return failed;
    }
    socket->answerDue = 0;
    char *buffer = static_cast<char *>(malloc(SSLSOCKET_SEND_BUFFER_SIZE));
    if (!buffer) {
        SSLSOCK_ERROR("out of memory");
        return failed;
    }
    size_t headLength = strlen(socket->requestHead);
    if (headLength > 0) {
        memcpy(socket->requestHead + headLength, "\r\n", 3);
        headLength += 2;
    }
    if (headLength + static_cast<size_t>(bodyLength) > SSLSOCKET_SEND_BUFFER_SIZE) {
        SSLSOCK_ERROR("request too long (%d body bytes)", bodyLength);
        socket->requestHead[0] = '\0';
        free(buffer);
        return failed;
    }
    memcpy(buffer, socket->requestHead, headLength);
    if (bodyLength > 0) {
        memcpy(buffer + headLength, body, static_cast<size_t>(bodyLength));
    }
    socket->requestHead[0] = '\0';
    const int total = static_cast<int>(headLength) + bodyLength;
    const int descriptor = socket->socket ? socket->socket->descriptor : -1;
    const uint32_t started = OSGetTickCount();
    int written;
    int error;
    int ready = 1;
    {
        // The library's one write of the request, taken up again with the
        // same bytes each time the peer has made room, until the deadline.
        NonBlocking nonBlocking(descriptor);
        socket->carried = 1;
        for (;;) {
            {
                SigpipeGuard guard;
                written = pSsl->SSL_write(socket->connection, buffer, total);
                error = pSsl->SSL_get_error(socket->connection, written);
            }
            if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ) {
                break;
            }
            ready = WaitWithin(descriptor, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, started,
                               SSLSOCKET_SEND_DEADLINE_MS);
            if (ready <= 0) {
                break;
            }
        }
    }
    free(buffer);
    if (error == SSL_ERROR_NONE && written == total) {
        socket->requestSentAt = OSGetTickCount();
        socket->answerDue = 1;
        return bodyLength;
    }
    DrainErrors();
    if (ready <= 0) {
        // Part of the request may be out: the connection cannot carry another.
        if (ready == 0) {
            SSLSOCK_ERROR("request not sent within %u ms", static_cast<unsigned>(SSLSOCKET_SEND_DEADLINE_MS));
        } else {
            SSLSOCK_ERROR("wait to send failed");
        }
        ReleaseConnection(socket);
        return failed;
    }
    if (error == SSL_ERROR_SYSCALL && written <= 0) {
        ReconnectAfterPeerClose(socket);
        return failed;
    }
    SSLSOCK_ERROR("write failed, TLS error %d", error);
    return failed;
}

extern "C" int SSLSocketRead(SSLSocket *socket, char *buffer, int length, uint32_t timeoutMs) {
    if (!socket || !buffer || length <= 0) {
        TRACE_ASSERT("sslsocket.cpp");
        return 0;
    }
    memset(buffer, 0, static_cast<size_t>(length));
    if (!pSsl || !socket->connection || !socket->socket) {
        SSLSOCK_ERROR("read on a socket that is not usable");
        return 0;
    }
    const int descriptor = socket->socket->descriptor;
    // A descriptor left blocking ends each of the library's reads after the
    // time-out as well.
    struct timeval limit;
    limit.tv_sec = static_cast<time_t>(timeoutMs / 1000u);
    limit.tv_usec = static_cast<suseconds_t>((timeoutMs % 1000u) * 1000u);
    if (timeoutMs == 0) {
        limit.tv_usec = 1000;
    }
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));

    int total = 0;
    ReadEnd end;
    {
        NonBlocking nonBlocking(descriptor);
        end = ReadWithin(socket, descriptor, buffer, length, timeoutMs, &total);
    }
    if (end == ReadEnd::PastAnswer) {
        // The rest of this answer must not be taken for the next one's.
        ReleaseConnection(socket);
    } else if (end == ReadEnd::PeerClosed) {
        ReconnectAfterPeerClose(socket);
    }
    return total;
}

extern "C" int SSLSocketReadHttpHeaders(SSLSocket *socket, char *buffer, uint32_t capacity) {
    if (!socket || !buffer || capacity == 0) {
        return 0;
    }
    memset(buffer, 0, capacity);
    uint32_t count = 0;
    while (count < capacity - 1) {
        char byte = 0;
        if (SSLSocketRead(socket, &byte, 1, SSLSOCKET_HEADER_BYTE_TIMEOUT_MS) != 1) {
            SSLSOCK_ERROR("Failed to read data for HTTP headers (possible timeout or server closed socket)");
            return 0;
        }
        buffer[count++] = byte;
        if (count >= 4 && memcmp(buffer + count - 4, "\r\n\r\n", 4) == 0) {
            return 1;
        }
    }
    SSLSOCK_ERROR("Buffer overflow!");
    return 0;
}

extern "C" int SSLSocketReconnect(SSLSocket *socket) {
    if (!socket) {
        return 0;
    }
    SSLSocket *fresh;
    {
        struct Quiet {
            Quiet() { g_quietConnect = true; }
            ~Quiet() { g_quietConnect = false; }
        } quiet;
        fresh = SSLSocketConnect(socket->host, socket->port, SSLSOCKET_RECONNECT_TIMEOUT_MS);
    }
    if (!fresh) {
        SSLSOCK_ERROR("connection to %s port %u failed", socket->host, static_cast<unsigned>(socket->port));
        return 0;
    }
    ReleaseConnection(socket);
    socket->bio = fresh->bio;
    socket->context = fresh->context;
    socket->connection = fresh->connection;
    socket->socket = fresh->socket;
    socket->answerDue = 0;
    socket->carried = 0;
    free(fresh);
    g_waitBeforeRead = true;
    return 1;
}

extern "C" void SSLSocketDropUsed(SSLSocket *socket) {
    if (socket && socket->connection && socket->carried) {
        SSLSOCK_DEBUG("connection dropped after its exchange");
        ReleaseConnection(socket);
    }
}

extern "C" int SSLSocketIdleOrDrop(SSLSocket *socket) {
    if (!socket || !pSsl || !socket->connection) {
        return 0;
    }
    const int descriptor = socket->socket ? socket->socket->descriptor : -1;
    int got;
    int error;
    {
        NonBlocking nonBlocking(descriptor);
        SigpipeGuard guard;
        char scratch = 0;
        got = pSsl->SSL_read(socket->connection, &scratch, 1);
        error = pSsl->SSL_get_error(socket->connection, got);
    }
    DrainErrors();
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        return 1;
    }
    SSLSOCK_DEBUG("connection not idle before a request (result %d, TLS error %d); dropped", got, error);
    ReleaseConnection(socket);
    g_waitBeforeRead = true;
    return 0;
}
