// TLS client socket of the legacy XML transport, its HTTP headers, the check
// of the controller's certificate against the host, and the run-time binding
// of the TLS library.
//
// The TLS library's headers are included for their constants only; every
// call into the library goes through the table bound by LoadSSLLibrary.
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "sslsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "os_common_svc.h"

#define SSL_TAG "LinuxSSLSocket"
#define SSL_ERROR_TRACE(fmt, ...) OSC_TRACE_ERROR(OSC_COMPONENT_SSLSOCKET, SSL_TAG, fmt __VA_OPT__(, ) __VA_ARGS__)

namespace qellegacy {

sslInterface *pSSL = nullptr;
void *pSSLLib = nullptr;

const char *const sslLibraryNames[CSSL_LIBRARY_NAME_COUNT] = {"libssl.so.4",      "libssl.so.0.9.7", "libssl.so.2",
                                                              "libssl.so.0.9.8b", "libssl.so.0.9.8", "libssl.so.0.9.8e",
                                                              "libssl.so.1.0.0",  "libssl.so.3",     "libssl.so"};

CSSLSocket sslSocket;

namespace {

sslInterface g_table;
SslOpenFn g_openHook = nullptr;
SslSymbolFn g_symbolHook = nullptr;

// The successor of SSL_library_init and SSL_load_error_strings.
int (*g_initSsl)(uint64_t options, const void *settings) = nullptr;

int InitThroughSuccessor(void) {
    return g_initSsl(0, nullptr);
}

void LoadStringsThroughSuccessor(void) {
    g_initSsl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
}

void *Symbol(void *handle, const char *name) {
    return g_symbolHook != nullptr ? g_symbolHook(handle, name) : dlsym(handle, name);
}

// Binds `name`, or `successor` when the library lacks the name.
template <typename Fn> bool Bind(void *handle, Fn &slot, const char *name, const char *successor = nullptr) {
    void *address = Symbol(handle, name);
    if (address == nullptr && successor != nullptr) {
        address = Symbol(handle, successor);
    }
    slot = reinterpret_cast<Fn>(address);
    return address != nullptr;
}

bool BindAll(void *handle, sslInterface *t) {
    std::memset(t, 0, sizeof(*t));
    bool ok = true;
    g_initSsl = reinterpret_cast<int (*)(uint64_t, const void *)>(Symbol(handle, "OPENSSL_init_ssl"));
    if (!Bind(handle, t->SSL_library_init, "SSL_library_init") && g_initSsl != nullptr) {
        t->SSL_library_init = InitThroughSuccessor;
    }
    ok &= t->SSL_library_init != nullptr;
    ok &= Bind(handle, t->SSL_CTX_new, "SSL_CTX_new");
    ok &= Bind(handle, t->SSL_CTX_free, "SSL_CTX_free");
    ok &= Bind(handle, t->SSL_CTX_use_certificate_chain_file, "SSL_CTX_use_certificate_chain_file");
    ok &= Bind(handle, t->SSL_CTX_set_default_passwd_cb, "SSL_CTX_set_default_passwd_cb");
    ok &= Bind(handle, t->SSL_CTX_use_PrivateKey_file, "SSL_CTX_use_PrivateKey_file");
    ok &= Bind(handle, t->SSL_CTX_load_verify_locations, "SSL_CTX_load_verify_locations");
    ok &= Bind(handle, t->SSL_new, "SSL_new");
    ok &= Bind(handle, t->SSL_free, "SSL_free");
    ok &= Bind(handle, t->SSL_set_bio, "SSL_set_bio");
    ok &= Bind(handle, t->SSL_connect, "SSL_connect");
    ok &= Bind(handle, t->SSL_read, "SSL_read");
    ok &= Bind(handle, t->SSL_write, "SSL_write");
    ok &= Bind(handle, t->SSL_shutdown, "SSL_shutdown");
    ok &= Bind(handle, t->SSL_get_error, "SSL_get_error");
    ok &= Bind(handle, t->ERR_get_error, "ERR_get_error");
    ok &= Bind(handle, t->SSLv23_method, "SSLv23_method", "TLS_method");
    ok &= Bind(handle, t->SSLv23_client_method, "SSLv23_client_method", "TLS_client_method");
    ok &= Bind(handle, t->BIO_new_socket, "BIO_new_socket");
    if (!Bind(handle, t->SSL_load_error_strings, "SSL_load_error_strings") && g_initSsl != nullptr) {
        t->SSL_load_error_strings = LoadStringsThroughSuccessor;
    }
    ok &= t->SSL_load_error_strings != nullptr;
    ok &= Bind(handle, t->SSL_CTX_set_verify, "SSL_CTX_set_verify");
    ok &= Bind(handle, t->SSL_CTX_set_verify_depth, "SSL_CTX_set_verify_depth");
    ok &= Bind(handle, t->X509_STORE_CTX_get_error, "X509_STORE_CTX_get_error");
    ok &= Bind(handle, t->X509_verify_cert_error_string, "X509_verify_cert_error_string");
    ok &= Bind(handle, t->X509_get_default_cert_file, "X509_get_default_cert_file");
    ok &= Bind(handle, t->SSL_get_peer_certificate, "SSL_get_peer_certificate", "SSL_get1_peer_certificate");
    ok &= Bind(handle, t->sk_num, "sk_num", "OPENSSL_sk_num");
    ok &= Bind(handle, t->sk_value, "sk_value", "OPENSSL_sk_value");
    ok &= Bind(handle, t->ASN1_STRING_data, "ASN1_STRING_data", "ASN1_STRING_get0_data");
    ok &= Bind(handle, t->X509_get_ext_d2i, "X509_get_ext_d2i");
    ok &= Bind(handle, t->GENERAL_NAMES_free, "GENERAL_NAMES_free");
    ok &= Bind(handle, t->ASN1_STRING_length, "ASN1_STRING_length");
    ok &= Bind(handle, t->X509_get_subject_name, "X509_get_subject_name");
    ok &= Bind(handle, t->X509_NAME_get_text_by_NID, "X509_NAME_get_text_by_NID");
    ok &= Bind(handle, t->X509_free, "X509_free");
    return ok;
}

// Sets the receive time-out of the descriptor (0 means none).
void SetReceiveTimeout(int fd, uint32_t timeoutMs) {
    struct timeval tv = {};
    tv.tv_sec = static_cast<time_t>(timeoutMs / 1000u);
    tv.tv_usec = static_cast<suseconds_t>((timeoutMs % 1000u) * 1000u);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

// Makes the descriptor non-blocking for the library's reads and writes,
// which then wait in WaitWithin; its flags before, or -1 when it stays as it
// is (no descriptor, as with a connection attached for a test).
int BeginNonBlocking(int fd) {
    if (fd < 0) {
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        return -1;
    }
    return flags;
}

// Gives the descriptor its flags from before BeginNonBlocking back.
void EndNonBlocking(int fd, int flags) {
    if (fd >= 0 && flags >= 0) {
        fcntl(fd, F_SETFL, flags);
    }
}

// The pause before the next connect of a run that has `failures` failed
// connects: 1 s, 2 s, 4 s, then 8 s.
uint32_t PauseAfter(int failures) {
    return failures >= 4 ? CSSL_LOST_PAUSE_MAX_MS : 1000u << (failures - 1);
}

// One label of a name, compared without case.
bool DnsNameMatches(const char *pattern, const char *host) {
    if (pattern == nullptr || host == nullptr || *pattern == '\0') {
        return false;
    }
    if (pattern[0] == '*' && pattern[1] == '.') {
        const char *dot = std::strchr(host, '.');
        // The star stands for exactly one whole, non-empty label.
        if (dot == nullptr || dot == host) {
            return false;
        }
        return strcasecmp(pattern + 2, dot + 1) == 0;
    }
    return strcasecmp(pattern, host) == 0;
}

} // namespace

void SetSSLLoaderHooks(SslOpenFn open, SslSymbolFn symbol) {
    g_openHook = open;
    g_symbolHook = symbol;
}

int LoadSSLLibrary(void) {
    if (pSSLLib == nullptr) {
        for (const char *name : sslLibraryNames) {
            pSSLLib = g_openHook != nullptr ? g_openHook(name, RTLD_NOW) : dlopen(name, RTLD_NOW);
            if (pSSLLib != nullptr) {
                break;
            }
        }
        if (pSSLLib == nullptr) {
            SSL_ERROR_TRACE("Failed to load SSL library: libssl.so");
            return 0;
        }
    }
    if (!BindAll(pSSLLib, &g_table)) {
        if (g_openHook == nullptr) {
            dlclose(pSSLLib);
        }
        pSSLLib = nullptr;
        pSSL = nullptr;
        std::memset(&g_table, 0, sizeof(g_table));
        SSL_ERROR_TRACE("Failed to load SSL Library interface");
        return 0;
    }
    pSSL = &g_table;
    return 1;
}

int UnloadSSLLibrary(void) {
    if (pSSLLib != nullptr) {
        if (g_openHook == nullptr) {
            dlclose(pSSLLib);
        }
        pSSLLib = nullptr;
    }
    pSSL = nullptr;
    return 1;
}

int verifyCertificateCallback(int verdict, x509_store_ctx_st *context) {
    if (verdict == 0 && pSSL != nullptr && context != nullptr) {
        int code = pSSL->X509_STORE_CTX_get_error(context);
        SSL_ERROR_TRACE("Certificate verification failed: %d %s", code,
                        pSSL->X509_verify_cert_error_string(static_cast<long>(code)));
    }
    return verdict;
}

bool CertificateNamesMatch(const char *host, const CertificateNames &names) {
    if (host == nullptr || *host == '\0') {
        return false;
    }
    struct in_addr address = {};
    const bool isAddress = inet_pton(AF_INET, host, &address) == 1;
    if (!names.hasAltNames) {
        return names.commonName != nullptr && strcasecmp(names.commonName, host) == 0;
    }
    if (isAddress) {
        for (int i = 0; i < names.ipCount; ++i) {
            if (names.ipLengths[i] == 4 && std::memcmp(names.ipAddresses[i], &address, 4) == 0) {
                return true;
            }
        }
        for (int i = 0; i < names.dnsCount; ++i) {
            if (names.dnsNames[i] != nullptr && strcasecmp(names.dnsNames[i], host) == 0) {
                return true;
            }
        }
        return false;
    }
    for (int i = 0; i < names.dnsCount; ++i) {
        if (DnsNameMatches(names.dnsNames[i], host)) {
            return true;
        }
    }
    return false;
}

CSSLSocket::CSSLSocket() {
    m_port = CSSL_DEFAULT_PORT;
}

CSSLSocket::~CSSLSocket() {
    CSSLSocket::Close();
}

int CSSLSocket::Initialize() {
    if (pSSL == nullptr) {
        SSL_ERROR_TRACE("SSL Library not loaded!");
        return CSSL_STATUS_INIT_FAILED;
    }
    pSSL->SSL_library_init();
    m_context = pSSL->SSL_CTX_new(pSSL->SSLv23_client_method());
    if (m_context == nullptr) {
        SSL_ERROR_TRACE("Failed to create SSL context!");
        return CSSL_STATUS_INIT_FAILED;
    }
    return 0;
}

// The certificate's alternative names and CN against the host of this
// connect.
bool CSSLSocket::HostMatchesCertificate() {
    x509_st *certificate = pSSL->SSL_get_peer_certificate(m_ssl);
    if (certificate == nullptr) {
        return false;
    }
    CertificateNames names;
    auto *altNames =
        static_cast<stack_st *>(pSSL->X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    const int count = altNames != nullptr ? pSSL->sk_num(altNames) : 0;
    const int kept = count > 0 ? count : 0;
    const unsigned char **ips = new const unsigned char *[kept + 1];
    int *ipLengths = new int[kept + 1];
    const char **dns = new const char *[kept + 1];
    char **dnsCopies = new char *[kept + 1];
    int dnsCopyCount = 0;
    char commonName[256] = {};
    if (altNames != nullptr) {
        names.hasAltNames = true;
        for (int i = 0; i < count; ++i) {
            auto *entry = static_cast<GENERAL_NAME *>(pSSL->sk_value(altNames, i));
            if (entry == nullptr) {
                continue;
            }
            auto *text = reinterpret_cast<const asn1_string_st *>(entry->d.ia5);
            const int length = pSSL->ASN1_STRING_length(text);
            const unsigned char *data = pSSL->ASN1_STRING_data(text);
            if (data == nullptr || length < 0) {
                continue;
            }
            if (entry->type == GEN_IPADD) {
                ips[names.ipCount] = data;
                ipLengths[names.ipCount] = length;
                ++names.ipCount;
            } else if (entry->type == GEN_DNS) {
                // A name holding a NUL never matches: it is kept cut short
                // and compared as "" only when it starts with the NUL.
                if (std::memchr(data, 0, static_cast<size_t>(length)) != nullptr) {
                    continue;
                }
                char *copy = new char[static_cast<size_t>(length) + 1];
                std::memcpy(copy, data, static_cast<size_t>(length));
                copy[length] = '\0';
                dnsCopies[dnsCopyCount++] = copy;
                dns[names.dnsCount++] = copy;
            }
        }
    } else if (pSSL->X509_NAME_get_text_by_NID(pSSL->X509_get_subject_name(certificate), NID_commonName, commonName,
                                               static_cast<int>(sizeof(commonName))) > 0) {
        names.commonName = commonName;
    }
    names.ipAddresses = ips;
    names.ipLengths = ipLengths;
    names.dnsNames = dns;
    const bool match = CertificateNamesMatch(m_connectHost, names);
    for (int i = 0; i < dnsCopyCount; ++i) {
        delete[] dnsCopies[i];
    }
    delete[] dnsCopies;
    delete[] dns;
    delete[] ipLengths;
    delete[] ips;
    if (altNames != nullptr) {
        pSSL->GENERAL_NAMES_free(altNames);
    }
    pSSL->X509_free(certificate);
    return match;
}

int CSSLSocket::Connect(const char *host, uint32_t port, uint32_t timeoutMs) {
    if (pSSL == nullptr) {
        SSL_ERROR_TRACE("SSL Library not loaded!");
        return CSSL_STATUS_CONNECT_FAILED;
    }
    // A connection still open (a reconnect) goes first, with its TLS
    // objects and context; the base connect must not close them later.
    if (m_ssl != nullptr || m_socket != -1) {
        Close();
    }
    if (m_context == nullptr && Initialize() != 0) {
        SSL_ERROR_TRACE("Failed to initialize SSL context!");
        return CSSL_STATUS_CONNECT_FAILED;
    }
    if (host == nullptr || std::strlen(host) >= sizeof(m_connectHost)) {
        return -1;
    }
    char connectHost[sizeof(m_connectHost)];
    std::snprintf(connectHost, sizeof(connectHost), "%s", host);
    // The TCP connect and the handshake together have one deadline.
    const uint32_t started = OSCommonGetSteadyTickCount();
    int rc = CSocket::Connect(connectHost, port, timeoutMs);
    if (rc != 0) {
        return rc;
    }
    std::snprintf(m_connectHost, sizeof(m_connectHost), "%s", connectHost);
    const char *trust = std::getenv("SSL_CERT_FILE");
    if (trust == nullptr || *trust == '\0') {
        trust = pSSL->X509_get_default_cert_file();
    }
    pSSL->SSL_CTX_load_verify_locations(m_context, trust, nullptr);
    pSSL->SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, verifyCertificateCallback);
    pSSL->SSL_CTX_set_verify_depth(m_context, CSSL_VERIFY_DEPTH);

    m_ssl = pSSL->SSL_new(m_context);
    if (m_ssl == nullptr) {
        SSL_ERROR_TRACE("Failed to create new SSL object");
        CSocket::Close();
        return CSSL_STATUS_CONNECT_FAILED;
    }
    m_bio = pSSL->BIO_new_socket(m_socket, BIO_NOCLOSE);
    if (m_bio == nullptr) {
        SSL_ERROR_TRACE("Failed to create new SSL BIO object");
        Close();
        return CSSL_STATUS_CONNECT_FAILED;
    }
    pSSL->SSL_set_bio(m_ssl, m_bio, m_bio);
    SetReceiveTimeout(m_socket, CSSL_HANDSHAKE_TIMEOUT_MS);
    if (!Handshake(started)) {
        SSL_ERROR_TRACE("Failed SSL connect operation");
        Close();
        return CSSL_STATUS_CONNECT_FAILED;
    }
    if (!HostMatchesCertificate()) {
        SSL_ERROR_TRACE("Failed SSL connect operation: the certificate does not name %s", m_connectHost);
        Close();
        return CSSL_STATUS_CONNECT_FAILED;
    }
    m_port = port;
    const size_t hostLength = std::strlen(connectHost);
    if (hostLength <= CSSL_HOST_KEPT_MAX) {
        std::memcpy(m_host, connectHost, hostLength + 1);
    }
    // The controller is back: a run of failed connects and its give-up end.
    m_runFailures = 0;
    m_gaveUp = false;
    return 0;
}

// The client side of the handshake on the connected descriptor, which is
// non-blocking meanwhile: a peer that stays silent for
// CSSL_HANDSHAKE_TIMEOUT_MS ends it, and so does the deadline of the connect
// begun at `started` (a peer that trickles its bytes cannot hold it). True
// when the handshake is done; the descriptor is blocking again afterwards.
bool CSSLSocket::Handshake(uint32_t started) {
    const int flags = fcntl(m_socket, F_GETFL, 0);
    if (flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        return false;
    }
    bool done = false;
    for (;;) {
        const int rc = pSSL->SSL_connect(m_ssl);
        if (rc == 1) {
            done = true;
            break;
        }
        const int error = pSSL->SSL_get_error(m_ssl, rc);
        const short events = error == SSL_ERROR_WANT_READ ? POLLIN : (error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0);
        if (events == 0) {
            break;
        }
        const uint32_t elapsed = OSCommonGetSteadyTickCount() - started;
        if (elapsed >= CSSL_CONNECT_DEADLINE_MS) {
            SSL_ERROR_TRACE("Handshake not done within %u ms", CSSL_CONNECT_DEADLINE_MS);
            break;
        }
        const uint32_t left = CSSL_CONNECT_DEADLINE_MS - elapsed;
        short revents = 0;
        if (WaitFor(m_socket, events, left < CSSL_HANDSHAKE_TIMEOUT_MS ? left : CSSL_HANDSHAKE_TIMEOUT_MS, &revents) <=
            0) {
            SSL_ERROR_TRACE("Handshake timed out");
            break;
        }
    }
    if (fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        return false;
    }
    return done;
}

void CSSLSocket::Reconnect(bool requestOut) {
    // Errors the library queued for the old connection must not be taken
    // for the new handshake's.
    if (pSSL != nullptr && pSSL->ERR_get_error != nullptr) {
        for (int i = 0; i < 64 && pSSL->ERR_get_error() != 0; ++i) {
        }
    }
    char host[CSSL_HOST_SIZE];
    std::snprintf(host, sizeof(host), "%s", m_host);
    const uint32_t began = OSCommonGetSteadyTickCount();
    if (Connect(host, m_port, CSSL_RECONNECT_TIMEOUT_MS) == 0) {
        return;
    }
    if (m_runFailures == 0) {
        m_runBegan = began;
    }
    if (m_runFailures < CSSL_LOST_CONNECTS_MAX) {
        ++m_runFailures;
    }
    m_runLastEnded = OSCommonGetSteadyTickCount();
    if (requestOut) {
        // The controller took the request whole and may have acted on it;
        // with no connection to read its answer on, it is not asked again.
        SSL_ERROR_TRACE("Connection lost after the request went out and not made again");
        m_requestLost = true;
    }
}

bool CSSLSocket::GiveUp(uint32_t now) {
    SSL_ERROR_TRACE("Controller given up after %d failed connects within %u ms", m_runFailures,
                    static_cast<unsigned>(now - m_runBegan));
    m_gaveUp = true;
    m_gaveUpAt = now;
    return false;
}

void CSSLSocket::ReplaceConnection() {
    if (m_carried) {
        Reconnect(m_answerDue);
    }
}

bool CSSLSocket::ConnectIfLost() {
    if (pSSL == nullptr || m_ssl != nullptr || m_host[0] == '\0') {
        return true;
    }
    uint32_t now = OSCommonGetSteadyTickCount();
    if (m_gaveUp) {
        if (now - m_gaveUpAt < CSSL_LOST_REST_MS) {
            return false;
        }
        // Long enough after the give-up: a new run, its first connect at once.
        m_gaveUp = false;
        m_runFailures = 0;
    }
    SSL_ERROR_TRACE("No connection before the request: connecting to %s port %u", m_host,
                    static_cast<unsigned>(m_port));
    for (;;) {
        if (m_runFailures > 0) {
            if (m_runFailures >= CSSL_LOST_CONNECTS_MAX) {
                return GiveUp(now);
            }
            // The pause counts from the end of the last failed connect, so
            // time spent since (a poll's own sleep) is part of it.
            const uint32_t pause = PauseAfter(m_runFailures);
            const uint32_t since = now - m_runLastEnded;
            const uint32_t wait = since < pause ? pause - since : 0;
            if (now - m_runBegan + OSCommonSleepSpan(wait) >= CSSL_LOST_WINDOW_MS) {
                return GiveUp(now);
            }
            if (wait > 0) {
                OSCommonSleep(wait);
            }
        }
        Reconnect();
        if (m_ssl != nullptr) {
            return true;
        }
        now = OSCommonGetSteadyTickCount();
    }
}

void CSSLSocket::ReplaceIfNotIdle() {
    if (pSSL == nullptr || m_ssl == nullptr) {
        return;
    }
    unsigned char scratch = 0;
    const int flags = BeginNonBlocking(m_socket);
    const int got = pSSL->SSL_read(m_ssl, &scratch, 1);
    const int error = pSSL->SSL_get_error(m_ssl, got);
    EndNonBlocking(m_socket, flags);
    if (got <= 0 && (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)) {
        return;
    }
    SSL_ERROR_TRACE("Connection not idle before the request (%d, error %d): a new one", got, error);
    Reconnect();
}

CSSLSocket::WaitResult CSSLSocket::WaitWithin(short events, uint32_t boundStarted, uint32_t boundMs) {
    if (m_socket < 0) {
        // A connection attached for a test has no descriptor to wait on.
        return kWaitFailed;
    }
    for (;;) {
        const uint32_t spent = OSCommonGetSteadyTickCount() - boundStarted;
        if (spent >= boundMs) {
            return kWaitBound;
        }
        const uint32_t slice = boundMs - spent < CSSL_WAIT_SLICE_MS ? boundMs - spent : CSSL_WAIT_SLICE_MS;
        short revents = 0;
        const int rc = WaitFor(m_socket, events, slice, &revents);
        if (rc > 0) {
            return kWaitReady;
        }
        if (rc < 0) {
            return kWaitFailed;
        }
    }
}

int CSSLSocket::Read(void *buffer, int length, uint32_t) {
    if (buffer == nullptr || length <= 0) {
        return 0;
    }
    std::memset(buffer, 0, static_cast<size_t>(length));
    if (pSSL == nullptr) {
        SSL_ERROR_TRACE("SSL Library not loaded!");
        return 0;
    }
    if (m_ssl == nullptr) {
        return 0;
    }
    unsigned char *data = static_cast<unsigned char *>(buffer);
    int count = 0;
    bool dropped = false;
    // The answer to the last request is waited for until its deadline, with
    // no shorter limit on a silence within it.
    const uint32_t boundStarted = m_answerDue ? m_requestSent : OSCommonGetSteadyTickCount();
    const int flags = BeginNonBlocking(m_socket);
    while (count < length) {
        int got = pSSL->SSL_read(m_ssl, data + count, length - count);
        int error = pSSL->SSL_get_error(m_ssl, got);
        if (error == SSL_ERROR_NONE && got > 0) {
            count += got;
            continue;
        }
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            const WaitResult waited =
                WaitWithin(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, boundStarted, CSSL_ANSWER_DEADLINE_MS);
            if (waited == kWaitReady) {
                continue;
            }
            if (waited == kWaitBound) {
                // The rest of a cut answer must not be read as the answer to
                // the next request, and the request, which went out whole,
                // must not go again.
                SSL_ERROR_TRACE("Answer not read within %u ms", CSSL_ANSWER_DEADLINE_MS);
                dropped = true;
                m_answerCut = true;
            }
            break;
        }
        if (got <= 0 && (error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL)) {
            // The peer closed or dropped the connection.
            dropped = true;
        }
        break;
    }
    EndNonBlocking(m_socket, flags);
    if (dropped) {
        // The next request runs over a new connection.
        Reconnect(m_answerDue);
    }
    return count;
}

int CSSLSocket::Write(const void *buffer, int length) {
    if (pSSL == nullptr) {
        SSL_ERROR_TRACE("SSL Library not loaded!");
        return 0;
    }
    if (m_ssl == nullptr) {
        SSL_ERROR_TRACE("Invalid SSL object!");
        return 0;
    }
    if (length < 0 || (buffer == nullptr && length > 0)) {
        return 0;
    }
    const size_t headerLength = m_requestHeaders[0] != '\0' ? std::strlen(m_requestHeaders) + 2 : 0;
    const size_t total = headerLength + static_cast<size_t>(length);
    if (total > CSSL_WRITE_BUFFER_SIZE) {
        SSL_ERROR_TRACE("buffer length too large (%d), MAX = %d bytes", static_cast<int>(total),
                        CSSL_WRITE_BUFFER_SIZE);
        return 0;
    }
    char *out = new (std::nothrow) char[CSSL_WRITE_BUFFER_SIZE];
    if (out == nullptr) {
        SSL_ERROR_TRACE("Failed to allocate memory!");
        return 0;
    }
    if (headerLength > 0) {
        std::memcpy(out, m_requestHeaders, headerLength - 2);
        std::memcpy(out + headerLength - 2, "\r\n", 2);
    }
    if (length > 0) {
        std::memcpy(out + headerLength, buffer, static_cast<size_t>(length));
    }
    // One TLS write, taken up again with the same bytes while the
    // connection cannot take more, until the send deadline.
    const uint32_t started = OSCommonGetSteadyTickCount();
    m_answerDue = false;
    m_answerCut = false;
    m_requestLost = false;
    m_carried = true;
    bool late = false;
    const int flags = BeginNonBlocking(m_socket);
    int written = 0;
    int error = SSL_ERROR_NONE;
    for (;;) {
        written = pSSL->SSL_write(m_ssl, out, static_cast<int>(total));
        error = pSSL->SSL_get_error(m_ssl, written);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            break;
        }
        const WaitResult waited =
            WaitWithin(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, started, CSSL_SEND_DEADLINE_MS);
        if (waited != kWaitReady) {
            late = waited == kWaitBound;
            break;
        }
    }
    EndNonBlocking(m_socket, flags);
    // The buffer may hold a form body with a password.
    explicit_bzero(out, total);
    delete[] out;
    if (error == SSL_ERROR_NONE && written == static_cast<int>(total)) {
        m_requestSent = OSCommonGetSteadyTickCount();
        m_answerDue = true;
        return length;
    }
    if (late) {
        SSL_ERROR_TRACE("Request not sent within %u ms", CSSL_SEND_DEADLINE_MS);
    } else {
        SSL_ERROR_TRACE("SSL write failed: %d, error %d", written, error);
    }
    // The peer has dropped or closed the connection, or a part of the
    // request may be out: the next request runs over a new one.
    Reconnect();
    return 0;
}

int CSSLSocket::Close() {
    if (m_ssl != nullptr && pSSL != nullptr) {
        pSSL->SSL_free(m_ssl);
    }
    m_ssl = nullptr;
    m_bio = nullptr;
    m_answerDue = false;
    m_carried = false;
    if (m_context != nullptr && pSSL != nullptr) {
        pSSL->SSL_CTX_free(m_context);
    }
    m_context = nullptr;
    return CSocket::Close();
}

int CSSLSocket::SetRequestInfo(const char *method, const char *url, const char *version) {
    if (method == nullptr || url == nullptr || version == nullptr) {
        return 0;
    }
    if (std::strlen(method) + std::strlen(url) + std::strlen(version) + 3 > CSSL_REQUEST_HEADERS_SIZE) {
        SSL_ERROR_TRACE("HTTP Header start strings too long, %s %s %s", method, url, version);
        return 0;
    }
    int n =
        std::snprintf(m_requestHeaders, sizeof(m_requestHeaders), "%s %s%s%s\r\nUser-Agent: libqel\r\nHost: %s:%u\r\n",
                      method, url, *url != '\0' ? " " : "", version, m_host, static_cast<unsigned>(m_port));
    if (n < 0 || static_cast<size_t>(n) >= sizeof(m_requestHeaders)) {
        m_requestHeaders[0] = '\0';
        return 0;
    }
    return 1;
}

int CSSLSocket::AddRequestHeaders(const char *text) {
    if (text == nullptr) {
        SSL_ERROR_TRACE("Invalid parameters");
        return 0;
    }
    const size_t used = std::strlen(m_requestHeaders);
    const size_t add = std::strlen(text);
    if (add + 1 > CSSL_REQUEST_HEADERS_SIZE - 2 - used) {
        SSL_ERROR_TRACE("Header string too long");
        return 0;
    }
    std::memcpy(m_requestHeaders + used, text, add + 1);
    return 1;
}

int CSSLSocket::ReadHttpHeaders(char *buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    std::memset(buffer, 0, static_cast<size_t>(capacity));
    int count = 0;
    for (;;) {
        if (count >= capacity) {
            SSL_ERROR_TRACE("Buffer overflow!");
            return 0;
        }
        if (Read(buffer + count, 1, 0) != 1) {
            return 0;
        }
        ++count;
        if (count >= 4 && std::memcmp(buffer + count - 4, "\r\n\r\n", 4) == 0) {
            return 1;
        }
    }
}

} // namespace qellegacy
