/*
 * Opens client connections to a controller in two ways: a plain TCP socket handled as a bare
 * descriptor, and a TLS connection held in a CSslSocket. For TLS, Create builds the OpenSSL
 * objects, Connect sets up the certificate check, connects and judges the peer, and after that
 * Send and Receive carry the data. Which check applies comes from one process-wide setting guarded
 * by a mutex, so it has to be set before Connect is called. The remaining functions open
 * short-lived connections of their own to learn the peer's key or why a handshake fails.
 */
#include "sslsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Guards g_check. Both accessors copy the whole struct under the lock, so a connecting thread
// never sees a new mode paired with an old file name or key.
std::mutex g_checkLock;
TlsPeerCheck g_check;

// The buffer has the size of an IPv6 address (16 bytes), which also holds the 4 bytes of an IPv4
// address. inet_pton returns 1 only for a well-formed literal, so host names give false.
bool IsIpAddress(const char *text) {
    unsigned char buf[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, text, buf) == 1 || inet_pton(AF_INET6, text, buf) == 1;
}

bool IsVersionRefusalCode(unsigned long err) {
    // Reason numbers are defined per OpenSSL library, so the same number from another library
    // would mean something else.
    if (ERR_GET_LIB(err) != ERR_LIB_SSL)
        return false;
    int reason = ERR_GET_REASON(err);
    return reason == SSL_R_UNSUPPORTED_PROTOCOL || reason == SSL_R_TLSV1_ALERT_PROTOCOL_VERSION ||
           reason == SSL_R_WRONG_VERSION_NUMBER || reason == SSL_R_NO_PROTOCOLS_AVAILABLE ||
           reason == SSL_R_UNSUPPORTED_SSL_VERSION ||
           // the handshake of the old versions needs signature algorithms the library no longer allows
           reason == SSL_R_LEGACY_SIGALG_DISALLOWED_OR_UNSUPPORTED;
}

// Looks through the whole error queue of the failed handshake (and empties it).
bool IsVersionRefusal() {
    bool refused = false;
    unsigned long err;
    // The loop keeps popping after a match; only the classification is skipped then. No entry is
    // left to confuse a later check on this thread.
    while ((err = ERR_get_error()) != 0) {
        refused = refused || IsVersionRefusalCode(err);
    }
    return refused;
}
} // namespace

void SetTlsPeerCheck(const TlsPeerCheck &check) {
    std::lock_guard<std::mutex> lock(g_checkLock);
    g_check = check;
}

TlsPeerCheck GetTlsPeerCheck() {
    std::lock_guard<std::mutex> lock(g_checkLock);
    return g_check;
}

std::vector<uint8_t> PublicKeySha256(X509 *cert) {
    std::vector<uint8_t> out;
    if (!cert)
        return out;
    // The key is borrowed from the certificate and must not be freed here; the DER buffer is
    // allocated by i2d_PUBKEY because der is null, and is freed below.
    EVP_PKEY *key = X509_get0_pubkey(cert);
    if (!key)
        return out;
    unsigned char *der = nullptr;
    int len = i2d_PUBKEY(key, &der);
    if (len <= 0)
        return out;
    out.resize(32);
    unsigned int mdLen = 0;
    EVP_Digest(der, size_t(len), out.data(), &mdLen, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    out.resize(mdLen);
    return out;
}

CSslSocket::CSslSocket() {
    // The SSL and crypto error strings (the BIO strings among them: their own loader is deprecated
    // on OpenSSL 3), and all ciphers and digests.
    SSL_load_error_strings();
    OPENSSL_add_all_algorithms_noconf();
}

CSslSocket::~CSslSocket() {
    Release();
}

void CSslSocket::Release() {
    if (m_bio) {
        // Freeing the chain also frees the SSL object inside it, so m_ssl is only cleared.
        // Clearing every pointer lets Release run again, as happens when a failed Connect is
        // followed by the destructor.
        BIO_free_all(m_bio);
        m_bio = nullptr;
    }
    m_ssl = nullptr;
    if (m_ctx) {
        SSL_CTX_free(m_ctx);
        m_ctx = nullptr;
    }
}

// Must succeed before Connect, which returns 0 while any of the three objects is missing. Starting
// with Release allows a second Create on the same object.
int CSslSocket::Create(int, int) {
    Release();
    m_ctx = SSL_CTX_new(TLS_client_method());
    if (!m_ctx)
        return 0;
    m_bio = BIO_new_ssl_connect(m_ctx);
    if (!m_bio) {
        Release();
        return 0;
    }
    // m_ssl is a borrowed pointer into the BIO chain and lives exactly as long as m_bio.
    BIO_get_ssl(m_bio, &m_ssl);
    // With auto-retry a blocking read continues after a record without application data, such as a
    // session ticket, instead of reporting a failure.
    SSL_set_mode(m_ssl, SSL_MODE_AUTO_RETRY);
    m_connected = 1;
    return 1;
}

X509 *CSslSocket::getPeerCert(long *verifyResult) {
    *verifyResult = SSL_get_verify_result(m_ssl);
    X509 *cert = SSL_get1_peer_certificate(m_ssl);
    if (!cert)
        printf("The server didnot return the Certificate \n");
    return cert;
}

int verifycert(X509 *cert, const char *expectedName) {
    if (!cert || !expectedName)
        return -1;
    char cn[512] = "";
    // The common name is read only for the log line; the result comes from X509_check_host.
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, cn, sizeof cn);
    fprintf(stderr, "verifycert - Common Name on certificate: %s\n", cn);
    // Subject alternative names first, then the common name; letter case does not matter.
    return X509_check_host(cert, expectedName, 0, 0, nullptr) == 1 ? 1 : 0;
}

// Works in stages joined by ok: set up the check, connect and shake hands, then judge the
// certificate. Any failure releases all objects, so another attempt needs Create first.
int CSslSocket::Connect(const char *host, int port) {
    if (!m_bio || !m_ctx || !m_ssl)
        return 0;
    // One copy serves the whole attempt, so a change of the setting meanwhile cannot mix two
    // modes.
    const TlsPeerCheck check = GetTlsPeerCheck();
    bool ok = true;
    switch (check.mode) {
    case TlsPeerCheck::CaFileName:
        if (SSL_CTX_load_verify_locations(m_ctx, check.caFile.c_str(), nullptr) != 1) {
            printf("Error loading trust store\n");
            ok = false;
        }
        // The SSL object took over the context's verify mode when it was created, so the mode is
        // set on m_ssl. The trust store is reached through the context, so loading it this late
        // still works.
        SSL_set_verify(m_ssl, SSL_VERIFY_PEER, nullptr);
        SSL_set1_host(m_ssl, check.expectedName.c_str());
        // The server name extension carries host names only, so it is left out for an address
        // literal.
        if (!check.expectedName.empty() && !IsIpAddress(check.expectedName.c_str()))
            SSL_set_tlsext_host_name(m_ssl, check.expectedName.c_str());
        break;
    case TlsPeerCheck::SystemStoreAddress:
        if (SSL_CTX_set_default_verify_paths(m_ctx) != 1) {
            printf("Error loading trust store\n");
            ok = false;
        }
        SSL_set_verify(m_ssl, SSL_VERIFY_PEER, nullptr);
        // Accepts only an address literal as host. The handshake then compares it with the
        // certificate's IP names, and a mismatch shows up in the verification result.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host) != 1)
            ok = false;
        break;
    case TlsPeerCheck::PinnedKey:
        // The chain was refused during the login and the user accepted this key: compare it after the handshake.
        SSL_set_verify(m_ssl, SSL_VERIFY_NONE, nullptr);
        break;
    }
    if (ok) {
        char peer[192];
        // An IPv6 literal needs brackets to keep its colons apart from the port: "::1" with port
        // 5000 becomes "[::1]:5000".
        if (strchr(host, ':'))
            snprintf(peer, sizeof peer, "[%s]:%d", host, port);
        else
            snprintf(peer, sizeof peer, "%s:%d", host, port);
        BIO_set_conn_hostname(m_bio, peer);
        // Errors left by earlier calls on this thread would otherwise be taken for the reason of
        // this failure.
        ERR_clear_error();
        bool connected = BIO_do_connect(m_bio) > 0;
        if (connected) {
            // answers are written as several TLS records: send each one at once
            int one = 1;
            int fd = int(BIO_get_fd(m_bio, nullptr));
            if (fd >= 0)
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        if (!connected || BIO_do_handshake(m_bio) <= 0) {
            if (IsVersionRefusal())
                printf("TLS connection refused: the controller offers only an old TLS protocol version (or its "
                       "legacy algorithms), which this system does not accept\n");
            ok = false;
        }
    }
    if (ok) {
        long verifyResult = X509_V_OK;
        X509 *cert = getPeerCert(&verifyResult);
        // OpenSSL reports X509_V_OK when the peer sent no certificate, so a missing one has to be
        // refused before the result is looked at.
        if (!cert) {
            ok = false;
        } else {
            if (check.mode == TlsPeerCheck::PinnedKey) {
                // The chain result is ignored in this mode. PublicKeySha256 returns an empty
                // vector on failure, so without the test for an empty pin two empty values would
                // compare equal.
                ok = !check.pinnedKeySha256.empty() && PublicKeySha256(cert) == check.pinnedKeySha256;
            } else {
                ok = verifyResult == X509_V_OK;
                if (ok && check.mode == TlsPeerCheck::CaFileName)
                    ok = verifycert(cert, check.expectedName.c_str()) == 1;
            }
            X509_free(cert);
        }
    }
    if (!ok) {
        printf("Error Connecting to the ssl socket \n");
        Release();
        return 0;
    }
    return 1;
}

// Returns the bytes written or -1; a result of 0 from the BIO also becomes -1. The flags argument
// is ignored.
int CSslSocket::Send(const void *buf, size_t len, int) {
    if (!m_bio)
        return -1;
    int n = BIO_write(m_bio, buf, int(len));
    return n > 0 ? n : -1;
}

int CSslSocket::Receive(void *buf, size_t len, int) {
    if (!m_bio)
        return -1;
    int n = BIO_read(m_bio, buf, int(len));
    if (n > 0)
        return n;
    // 0 tells the caller that the peer ended the connection, -1 that reading failed.
    if (n == 0 || SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN)
        return 0;
    return -1;
}

void CSslSocket::Close() {
    // Wakes a thread blocked in Receive; the objects stay valid until the destructor.
    if (m_ssl) {
        // The descriptor is shut down but not closed, so its number cannot be reused for another
        // file while a thread still reads from it.
        int fd = SSL_get_fd(m_ssl);
        if (fd >= 0)
            shutdown(fd, SHUT_RDWR);
    }
}

int SSL_InitializeClient(CSslSocket *sock, const char *host, uint16_t port) {
    if (sock->Create() == 1 && sock->Connect(host, port) == 1)
        return 1;
    printf("Unable to create SSL socket for media redirection\n ");
    return -1;
}

void SSL_ShutDownClient(CSslSocket *sock, int) {
    sock->Close();
}

int InitializeClient(const char *host, uint16_t port, int) {
    // Eight bytes hold the longest port text, "65535", and its terminator.
    char portText[8];
    snprintf(portText, sizeof portText, "%u", unsigned(port));
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo *results = nullptr;
    int rc = getaddrinfo(host, portText, &hints, &results);
    if (rc != 0) {
        printf("Couldn't resolve server name %s: %s\n", host, gai_strerror(rc));
        return -1;
    }
    if (!results) {
        printf("No addresses to bind to.\n");
        return -1;
    }
    int fd = -1;
    // Tries the addresses in the resolver's order and keeps the first that connects. Resetting fd
    // after a failed connect makes the function return -1 when the last address fails too.
    for (addrinfo *ai = results; ai; ai = ai->ai_next) {
        fd = socket(ai->ai_family, ai->ai_socktype, IPPROTO_TCP);
        if (fd < 0) {
            printf("Server socket failure %d\n", errno);
            continue;
        }
        if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            break;
        }
        printf("Client connect failure %d\n", errno);
        close(fd);
        fd = -1;
    }
    freeaddrinfo(results);
    return fd;
}

void ShutDownClient(int fd) {
    // 0 counts as "no connection", the value m_connection starts with in MediaRedirect.
    if (fd > 0) {
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
}

std::vector<uint8_t> FetchPeerKeySha256(const char *host, int port) {
    std::vector<uint8_t> key;
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        return key;
    BIO *bio = BIO_new_ssl_connect(ctx);
    if (bio) {
        SSL *ssl = nullptr;
        BIO_get_ssl(bio, &ssl);
        // The chain is deliberately not judged here; the caller gets the key of whoever answered
        // and has to decide about it.
        SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
        char peer[192];
        snprintf(peer, sizeof peer, strchr(host, ':') ? "[%s]:%d" : "%s:%d", host, port);
        BIO_set_conn_hostname(bio, peer);
        if (BIO_do_connect(bio) > 0 && BIO_do_handshake(bio) > 0) {
            X509 *cert = SSL_get1_peer_certificate(ssl);
            key = PublicKeySha256(cert);
            X509_free(cert);
        }
        BIO_free_all(bio);
    }
    SSL_CTX_free(ctx);
    return key;
}

bool TlsVersionRefused(const char *host, int port) {
    bool refused = false;
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        return false;
    if (BIO *bio = BIO_new_ssl_connect(ctx)) {
        SSL *ssl = nullptr;
        BIO_get_ssl(bio, &ssl);
        SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
        char peer[192];
        snprintf(peer, sizeof peer, strchr(host, ':') ? "[%s]:%d" : "%s:%d", host, port);
        BIO_set_conn_hostname(bio, peer);
        ERR_clear_error();
        if (BIO_do_connect(bio) > 0 && BIO_do_handshake(bio) <= 0)
            refused = IsVersionRefusal();
        BIO_free_all(bio);
    }
    SSL_CTX_free(ctx);
    // Empties this thread's error queue so that errors of this trial connection do not reach later
    // OpenSSL calls.
    ERR_clear_error();
    return refused;
}
