/*
 * Socket classes of the legacy transports. CSocket is a TCP client socket
 * with a connection time-out, used by the framed-request transport and its
 * probe. CSSLSocket (below, in the engine's namespace) adds TLS and the HTTP
 * request and response headers for the XML transport; the TLS library is
 * opened at run time by LoadSSLLibrary.
 */
#ifndef LEGACY_SSLSOCKET_H
#define LEGACY_SSLSOCKET_H

#include <stdint.h>

/* Port a new CSocket reports before its first connection. */
#define CSOCKET_DEFAULT_PORT 5869u
/* Read results besides a byte count. */
#define CSOCKET_READ_ERROR (-1)
#define CSOCKET_READ_TIMEOUT (-2)
/* Write results besides the full length. */
#define CSOCKET_WRITE_ERROR (-1)
#define CSOCKET_WRITE_GAVE_UP (-2)
/* Tries of a write that keeps leaving data over. */
#define CSOCKET_WRITE_TRIES 12
/* Pause between reads of a closed connection and between write tries. */
#define CSOCKET_PAUSE_MS 1000u

class CSocket {
public:
    CSocket() = default;
    virtual ~CSocket();
    CSocket(const CSocket &) = delete;
    CSocket &operator=(const CSocket &) = delete;

    /* Connects to the host's first IPv4 address; 0 when connected, else -1
     * with the socket closed. */
    virtual int Connect(const char *host, uint32_t port, uint32_t timeoutMs);
    /* Bytes of the first read that delivers data, -1 on a read error, -2 when
     * nothing arrived within timeoutMs. A connection the peer closed is read
     * again after 1 s pauses, each counting 1,000 ms of the time-out. */
    virtual int Read(void *buffer, int length, uint32_t timeoutMs);
    /* The full length, -1 on a write error, -2 when 12 tries did not write
     * all the data (1 s between tries). */
    virtual int Write(const void *buffer, int length);
    /* Closes the descriptor when open; 0. */
    virtual int Close();
    /* 1 when connected, else 0. */
    virtual int IsConnected();

    uint32_t GetPort() const { return m_port; }

    /* Longest wait of a connect for the given time-out: whole seconds above
     * 1,000 ms (the remainder dropped), else the time-out itself. */
    static uint32_t ConnectWaitMs(uint32_t timeoutMs);

protected:
    /* Waits for the events on the descriptor for at most waitMs, waiting
     * again with the rest of the time (by the steady clock) when a signal
     * interrupts the wait. Returns the poll result (0 on time-out, -1 on
     * error). */
    static int WaitFor(int fd, short events, uint32_t waitMs, short *revents);

    int m_socket = -1;
    uint32_t m_port = CSOCKET_DEFAULT_PORT;
};

/* The TLS library's headers define macros named like some table entries;
 * the table keeps the library's own names, so those macros must not apply. */
#ifdef SSL_library_init
#undef SSL_library_init
#endif
#ifdef SSL_load_error_strings
#undef SSL_load_error_strings
#endif
#ifdef SSLv23_method
#undef SSLv23_method
#endif
#ifdef SSLv23_client_method
#undef SSLv23_client_method
#endif
#ifdef SSL_get_peer_certificate
#undef SSL_get_peer_certificate
#endif
#ifdef ASN1_STRING_data
#undef ASN1_STRING_data
#endif

/* Opaque types of the TLS library, declared as the library declares them. */
struct bio_st;
struct ssl_st;
struct ssl_ctx_st;
struct ssl_method_st;
struct x509_st;
struct x509_store_ctx_st;
struct X509_name_st;
struct asn1_string_st;
struct stack_st;
struct v3_ext_method;

namespace qellegacy {

/* Sizes and waits of the TLS socket */
#define CSSL_DEFAULT_PORT 443u
#define CSSL_REQUEST_HEADERS_SIZE 512
#define CSSL_HOST_SIZE 32
#define CSSL_HOST_KEPT_MAX 30 /* longest host name kept for reconnects */
#define CSSL_WRITE_BUFFER_SIZE 16384
#define CSSL_HANDSHAKE_TIMEOUT_MS 5000u /* longest silence of the peer within the handshake */
#define CSSL_CONNECT_DEADLINE_MS 30000u /* longest TCP connect and handshake together */
#define CSSL_SEND_DEADLINE_MS 60000u    /* longest send of one request, headers and body */
#define CSSL_ANSWER_DEADLINE_MS 60000u  /* longest answer, header block and body, after the request went out */
#define CSSL_WAIT_SLICE_MS 100u         /* longest single wait of a read or write before the clock is read again */
#define CSSL_RECONNECT_TIMEOUT_MS 3000u
#define CSSL_LOST_WINDOW_MS 30000u /* connects of one run of failures start within this of its first */
#define CSSL_LOST_CONNECTS_MAX 6   /* failed connects of one run before the controller is given up */
#define CSSL_LOST_REST_MS 30000u   /* after a give-up, attempts fail at once for this long */
#define CSSL_LOST_PAUSE_MAX_MS 8000u
#define CSSL_VERIFY_DEPTH 10
#define CSSL_LIBRARY_NAME_COUNT 9

/* Results of the TLS socket */
#define CSSL_STATUS_CONNECT_FAILED 542
#define CSSL_STATUS_INIT_FAILED 548

typedef int (*SslVerifyCallbackFn)(int verdict, x509_store_ctx_st *context);

/* Entry points of the TLS library, bound by name. The first 25 are the
 * classic set; the ten after them check the controller's certificate against
 * the host. Where the library lacks a classic name its successor is bound. */
struct sslInterface {
    int (*SSL_library_init)(void);
    ssl_ctx_st *(*SSL_CTX_new)(const ssl_method_st *method);
    void (*SSL_CTX_free)(ssl_ctx_st *context);
    int (*SSL_CTX_use_certificate_chain_file)(ssl_ctx_st *context, const char *file);
    void (*SSL_CTX_set_default_passwd_cb)(ssl_ctx_st *context, void *callback);
    int (*SSL_CTX_use_PrivateKey_file)(ssl_ctx_st *context, const char *file, int type);
    int (*SSL_CTX_load_verify_locations)(ssl_ctx_st *context, const char *file, const char *path);
    ssl_st *(*SSL_new)(ssl_ctx_st *context);
    void (*SSL_free)(ssl_st *connection);
    void (*SSL_set_bio)(ssl_st *connection, bio_st *readBio, bio_st *writeBio);
    int (*SSL_connect)(ssl_st *connection);
    int (*SSL_read)(ssl_st *connection, void *buffer, int length);
    int (*SSL_write)(ssl_st *connection, const void *buffer, int length);
    int (*SSL_shutdown)(ssl_st *connection);
    int (*SSL_get_error)(const ssl_st *connection, int result);
    unsigned long (*ERR_get_error)(void);
    const ssl_method_st *(*SSLv23_method)(void);
    const ssl_method_st *(*SSLv23_client_method)(void);
    bio_st *(*BIO_new_socket)(int descriptor, int closeFlag);
    void (*SSL_load_error_strings)(void);
    void (*SSL_CTX_set_verify)(ssl_ctx_st *context, int mode, SslVerifyCallbackFn callback);
    void (*SSL_CTX_set_verify_depth)(ssl_ctx_st *context, int depth);
    int (*X509_STORE_CTX_get_error)(x509_store_ctx_st *context);
    const char *(*X509_verify_cert_error_string)(long code);
    const char *(*X509_get_default_cert_file)(void);
    /* the name check */
    x509_st *(*SSL_get_peer_certificate)(const ssl_st *connection);
    int (*sk_num)(const stack_st *stack);
    void *(*sk_value)(const stack_st *stack, int index);
    const unsigned char *(*ASN1_STRING_data)(const asn1_string_st *text);
    void *(*X509_get_ext_d2i)(const x509_st *certificate, int nid, int *critical, int *index);
    void (*GENERAL_NAMES_free)(stack_st *names);
    int (*ASN1_STRING_length)(const asn1_string_st *text);
    X509_name_st *(*X509_get_subject_name)(const x509_st *certificate);
    int (*X509_NAME_get_text_by_NID)(X509_name_st *name, int nid, char *buffer, int length);
    void (*X509_free)(x509_st *certificate);
};

extern sslInterface *pSSL; /* the bound table while the library is loaded */
extern void *pSSLLib;      /* the library handle */

/* File names LoadSSLLibrary tries, in order. */
extern const char *const sslLibraryNames[CSSL_LIBRARY_NAME_COUNT];

/* 1 when libssl is open and every entry point is bound, else 0. */
int LoadSSLLibrary(void);
/* Closes the library, forgets its handle and the table; 1. */
int UnloadSSLLibrary(void);

/* Test seam: the library opening and symbol look-up (dlopen and dlsym when
 * NULL). */
typedef void *(*SslOpenFn)(const char *name, int flags);
typedef void *(*SslSymbolFn)(void *handle, const char *name);
void SetSSLLoaderHooks(SslOpenFn open, SslSymbolFn symbol);

int verifyCertificateCallback(int verdict, x509_store_ctx_st *context);

/* The names a certificate holds for the name check. */
struct CertificateNames {
    bool hasAltNames = false;                          /* a subjectAltName extension is present */
    const unsigned char *const *ipAddresses = nullptr; /* iPAddress entries */
    const int *ipLengths = nullptr;
    int ipCount = 0;
    const char *const *dnsNames = nullptr; /* dNSName entries */
    int dnsCount = 0;
    const char *commonName = nullptr; /* the subject's CN, or NULL */
};

/* True when the certificate's names cover the host text: with alternative
 * names an IPv4 host must equal an iPAddress (its four bytes) or a dNSName
 * entry, a name host a dNSName entry (case ignored, a leading "*." standing
 * for one whole label); without them the CN must equal the host text. */
bool CertificateNamesMatch(const char *host, const CertificateNames &names);

class CSSLSocket : public CSocket {
public:
    CSSLSocket();
    ~CSSLSocket() override;

    /* Initializes the TLS library and makes the context; 0, or 548. */
    int Initialize();
    /* 0 when the TLS session is up and the certificate verified and names the
     * host; 542 for a TLS failure (also a handshake in which the peer stays
     * silent for CSSL_HANDSHAKE_TIMEOUT_MS, or one not done
     * CSSL_CONNECT_DEADLINE_MS after the TCP connect began); -1 when the TCP
     * connect failed. A connect that succeeds ends a run of failed connects
     * and a give-up (ConnectIfLost). Every bound of this socket runs on the
     * steady clock (OSCommonGetSteadyTickCount). */
    int Connect(const char *host, uint32_t port, uint32_t timeoutMs) override;
    /* Fills the buffer from the TLS session; the byte count. timeoutMs is not
     * used: the bytes are waited for until CSSL_ANSWER_DEADLINE_MS after the
     * last request went out whole (after the read began when no answer is
     * due). An answer that deadline cuts (recorded: AnswerCutAtDeadline), or
     * a peer that closes or drops the connection, leaves a new connection
     * for the next request; when that connect fails after a request that
     * went out whole, the request is recorded as lost
     * (RequestLostWithConnection). */
    int Read(void *buffer, int length, uint32_t timeoutMs) override;
    /* Sends the pending request headers, the blank line and the buffer in
     * one TLS write: length on success, else 0. A write begun and not done
     * (also one not done within CSSL_SEND_DEADLINE_MS) leaves a new
     * connection for the next request. Clears the records of a cut answer and of a
     * lost request. */
    int Write(const void *buffer, int length) override;
    int Close() override;

    /* Starts a new header text; 1, or 0. */
    int SetRequestInfo(const char *method, const char *url, const char *version);
    /* Appends header lines; 1, or 0. */
    int AddRequestHeaders(const char *text);
    /* Reads a response header block up to its blank line; 1, or 0. */
    int ReadHttpHeaders(char *buffer, int capacity);
    /* Before a request on a kept connection: reads one byte without waiting.
     * Only "would block" keeps the connection; a byte (the rest of an answer
     * or one nobody asked for), a close notification, the end of the stream
     * or an error make a new connection first. Nothing without a TLS
     * connection. It sees only bytes that have already arrived. */
    void ReplaceIfNotIdle();
    /* Replaces a connection that has carried a request since it was made by
     * a new one to the kept host and port, as a reconnect does: an answer
     * not read to its end is never taken as the next one's. */
    void ReplaceConnection();
    /* Before an attempt: a socket that holds no TLS connection while a host
     * is kept (its last connect, or reconnect, failed, or the connection was
     * closed on purpose) connects to that host and port, quietly, with the
     * checks and bounds of the first connection. With no run of failed
     * connects open it connects at once; within a run it first waits until
     * the pause after the run's last failure has passed (1 s after the first
     * failure, 2 s, 4 s, then 8 s; one OSCommonSleep), and connects again
     * after each failure while the run lasts. A connect starts only less
     * than CSSL_LOST_WINDOW_MS after the run's first failed connect began,
     * and at most CSSL_LOST_CONNECTS_MAX fail in one run; else the
     * controller is given up, and every attempt fails at once until one
     * starts CSSL_LOST_REST_MS after the give-up, which opens a new run.
     * False when no connection came of it; true when one did or there was
     * nothing to do (a connection held, no library, no host kept). */
    bool ConnectIfLost();
    /* True when the last read ended at the answer deadline: the request had
     * gone out whole, so the controller may have acted on it, and it must
     * not be sent again. Kept through the reconnect that follows the cut;
     * cleared when the next request is written. */
    bool AnswerCutAtDeadline() const { return m_answerCut; }
    /* True when the last request went out whole and the connect made after
     * it, before its answer was used (a close, a drop, an answer not read
     * whole), failed: the controller may have acted on the request, and no
     * connection is left to ask it again. Cleared when the next request is
     * written. */
    bool RequestLostWithConnection() const { return m_requestLost; }

    const char *GetRequestHeaders() const { return m_requestHeaders; }
    /* For fuzz targets only: takes a TLS connection object of a fake table
     * (NULL drops it) without a network connection. */
    void AttachForTest(ssl_st *ssl) {
        m_ssl = ssl;
        m_carried = false;
    }
    const char *GetHost() const { return m_host; }

private:
    enum WaitResult { kWaitReady, kWaitBound, kWaitFailed };

    /* Every connect after the first goes through here; a failure opens or
     * extends the run of failed connects. requestOut: the last request went
     * out whole and its answer was not used, so a failure loses it. */
    void Reconnect(bool requestOut = false);
    /* Gives the controller up (one trace line); false. */
    bool GiveUp(uint32_t now);
    bool Handshake(uint32_t started);
    bool HostMatchesCertificate();
    /* Waits for the events on the connection: kWaitReady when they came,
     * kWaitBound once boundMs have passed since boundStarted, kWaitFailed on
     * a poll error or without a descriptor. The time is read through
     * OSCommonGetSteadyTickCount after each wait of at most
     * CSSL_WAIT_SLICE_MS. */
    WaitResult WaitWithin(short events, uint32_t boundStarted, uint32_t boundMs);

    ssl_st *m_ssl = nullptr;
    bio_st *m_bio = nullptr;
    ssl_ctx_st *m_context = nullptr;
    char m_requestHeaders[CSSL_REQUEST_HEADERS_SIZE] = {};
    char m_host[CSSL_HOST_SIZE] = {};
    char m_connectHost[256] = {}; /* the host of the connect in progress */
    bool m_answerDue = false;     /* the last request went out whole: its answer is bounded */
    uint32_t m_requestSent = 0;   /* when that request's last byte went out */
    bool m_carried = false;       /* a request has gone out (or begun to) on this connection */
    bool m_answerCut = false;     /* the last read ended at the answer deadline */
    bool m_requestLost = false;   /* the last request went out whole and the connect after it failed */
    /* The run of failed connects since the last connect that succeeded, on
     * the steady clock. */
    int m_runFailures = 0;       /* 0: no run open */
    uint32_t m_runBegan = 0;     /* when its first failed connect began */
    uint32_t m_runLastEnded = 0; /* when its last failed connect ended */
    bool m_gaveUp = false;       /* the run ended in a give-up */
    uint32_t m_gaveUpAt = 0;
};

/* The one TLS socket of the XML transport. */
extern CSSLSocket sslSocket;

} // namespace qellegacy

#endif
