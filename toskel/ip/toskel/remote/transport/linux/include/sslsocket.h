/*
 * Plain TCP and TLS client sockets of the remote client, the HTTP request
 * head every request carries, reading of HTTP response headers, and the
 * run-time binding of the TLS library.
 *
 * toskel does not link the TLS library: LoadSSLLibrary opens it by file name
 * and binds its entry points by name into the table below.  Only this layer
 * calls through the table.
 */
#ifndef SSLSOCKET_H
#define SSLSOCKET_H

#include <poll.h>
#include <stddef.h>
#include <stdint.h>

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

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque types of the TLS library (declared the way the library does). */
typedef struct bio_st BIO;
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_method_st SSL_METHOD;
typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct X509_VERIFY_PARAM_st X509_VERIFY_PARAM;
typedef struct ossl_init_settings_st OPENSSL_INIT_SETTINGS;

typedef int (*SslPasswordCallback)(char *buffer, int size, int rwflag, void *userData);
typedef int (*SslVerifyCallback)(int preverifyOk, X509_STORE_CTX *context);

#define SSLSOCKET_HOST_MAX 256 /* longest host text accepted */
#define SSLSOCKET_REQUEST_HEAD_SIZE 514
#define SSLSOCKET_REQUEST_HEAD_MAX 509 /* the empty line must still fit */
#define SSLSOCKET_SEND_BUFFER_SIZE 131072
#define SSLSOCKET_HEADER_BYTE_TIMEOUT_MS 5000
#define SSLSOCKET_RECONNECT_TIMEOUT_MS 3000
#define SSLSOCKET_HANDSHAKE_TIMEOUT_MS 5000 /* longest wait for the peer within the TLS handshake */
#define SSLSOCKET_CONNECT_DEADLINE_MS 30000 /* longest TCP connect and TLS handshake together */
#define SSLSOCKET_SEND_DEADLINE_MS 60000    /* longest send of one request */
#define SSLSOCKET_ANSWER_DEADLINE_MS 60000  /* longest answer (headers and body) after the request went out */
#define SSL_LIBRARY_NAME_COUNT 8

typedef struct Socket {
    int descriptor; /* -1 when closed */
    uint16_t port;
} Socket;

typedef struct SSLSocket {
    BIO *bio;
    SSL_CTX *context;
    SSL *connection;
    uint16_t port;
    char host[SSLSOCKET_HOST_MAX + 1];
    char requestHead[SSLSOCKET_REQUEST_HEAD_SIZE];
    Socket *socket;
    uint32_t requestSentAt; /* tick count when the last request's last byte went out */
    int answerDue;          /* 1 from then on: reads end at the answer deadline */
    int carried;            /* 1 once a request was written to the connection; 0 for one just made */
} SSLSocket;

/* Entry points of the TLS library, bound by name.  The first 25 are the
 * classic set; where a newer library lacks one of SSL_library_init,
 * SSL_load_error_strings, SSLv23_method or SSLv23_client_method, its
 * successor is bound instead.  The entries after them are needed for the
 * host-name check, SNI and the minimum protocol version. */
typedef struct openSslInterface {
    int (*SSL_library_init)(void);
    SSL_CTX *(*SSL_CTX_new)(const SSL_METHOD *method);
    void (*SSL_CTX_free)(SSL_CTX *context);
    int (*SSL_CTX_use_certificate_chain_file)(SSL_CTX *context, const char *file);
    void (*SSL_CTX_set_default_passwd_cb)(SSL_CTX *context, SslPasswordCallback callback);
    int (*SSL_CTX_use_PrivateKey_file)(SSL_CTX *context, const char *file, int type);
    int (*SSL_CTX_load_verify_locations)(SSL_CTX *context, const char *file, const char *path);
    SSL *(*SSL_new)(SSL_CTX *context);
    void (*SSL_free)(SSL *connection);
    void (*SSL_set_bio)(SSL *connection, BIO *readBio, BIO *writeBio);
    int (*SSL_connect)(SSL *connection);
    int (*SSL_read)(SSL *connection, void *buffer, int length);
    int (*SSL_write)(SSL *connection, const void *buffer, int length);
    int (*SSL_shutdown)(SSL *connection);
    int (*SSL_get_error)(const SSL *connection, int result);
    unsigned long (*ERR_get_error)(void);
    const SSL_METHOD *(*SSLv23_method)(void);
    const SSL_METHOD *(*SSLv23_client_method)(void);
    BIO *(*BIO_new_socket)(int descriptor, int closeFlag);
    void (*SSL_load_error_strings)(void);
    void (*SSL_CTX_set_verify)(SSL_CTX *context, int mode, SslVerifyCallback callback);
    void (*SSL_CTX_set_verify_depth)(SSL_CTX *context, int depth);
    int (*X509_STORE_CTX_get_error)(X509_STORE_CTX *context);
    const char *(*X509_verify_cert_error_string)(long code);
    const char *(*X509_get_default_cert_file)(void);
    /* needed as well */
    X509_VERIFY_PARAM *(*SSL_get0_param)(SSL *connection);
    int (*X509_VERIFY_PARAM_set1_host)(X509_VERIFY_PARAM *param, const char *name, size_t length);
    int (*X509_VERIFY_PARAM_set1_ip_asc)(X509_VERIFY_PARAM *param, const char *address);
    long (*SSL_ctrl)(SSL *connection, int command, long larg, void *parg);
    long (*SSL_CTX_ctrl)(SSL_CTX *context, int command, long larg, void *parg);
    const char *(*X509_get_default_cert_file_env)(void);
    /* the newer library's initialiser, behind SSL_library_init and
     * SSL_load_error_strings when those are absent */
    int (*OPENSSL_init_ssl)(uint64_t options, const OPENSSL_INIT_SETTINGS *settings);
} openSslInterface;

extern openSslInterface *pSsl; /* the bound table, or NULL */
extern void *pSslLib;          /* the library handle, or NULL */

/* File names tried in order by LoadSSLLibrary. */
extern const char *const sslLibraryNames[SSL_LIBRARY_NAME_COUNT];

int LoadSSLLibrary(void);
int UnloadSSLLibrary(void);

/* Fills the table from `handle` through `lookup` (dlsym in use); returns 1
 * when every entry point needed is there, else 0 (the table is then
 * cleared).  LoadSSLLibrary binds through it. */
typedef void *(*SslSymbolLookup)(void *handle, const char *name);
int BindSSLInterface(void *handle, SslSymbolLookup lookup, openSslInterface *table);

Socket *SocketConnect(const char *host, uint16_t port, uint32_t timeoutMs);
int SocketClose(Socket *socket);
/* Closes the socket and frees its record. */
void SocketDestroy(Socket *socket);
int SocketIsConnected(const Socket *socket);
int SocketRead(Socket *socket, char *buffer, int length, uint32_t timeoutMs);
int SocketWrite(Socket *socket, const char *data, int length);

/* Checks the peer's certificate against the trust file (SSL_CERT_FILE, else
 * the library's default) and the host text as name or address.  A peer that
 * does not go on with the handshake for SSLSOCKET_HANDSHAKE_TIMEOUT_MS ends
 * it, and so does a handshake not done SSLSOCKET_CONNECT_DEADLINE_MS after
 * the TCP connect began (by OSGetTickCount): no connection. */
SSLSocket *SSLSocketConnect(const char *host, uint16_t port, uint32_t timeoutMs);
/* Frees the TLS connection, the context, the TCP socket and the record. */
int SSLSocketClose(SSLSocket *socket);
int SSLSocketSetRequestInfo(SSLSocket *socket, const char *method, const char *path, const char *version);
int SSLSocketAddRequestHeaders(SSLSocket *socket, const char *header);
/* Sends the request head, the empty line and the body in one write: the body
 * length when everything was written; else 0, or -1 for a request without a
 * body (whose success is 0).  A send not done SSLSOCKET_SEND_DEADLINE_MS
 * after it began (by OSGetTickCount) fails and closes the connection: the
 * record stays, without one.  A send that went out starts the answer
 * deadline of the reads below. */
int SSLSocketWrite(SSLSocket *socket, const char *body, int bodyLength);
/* Reads up to `length` bytes; a wait for the peer of `timeoutMs` (its whole
 * seconds) with nothing coming ends the read with what it has.  Once a
 * request went out, no wait goes past SSLSOCKET_ANSWER_DEADLINE_MS after it:
 * the read ends there and closes the connection as the send does. */
int SSLSocketRead(SSLSocket *socket, char *buffer, int length, uint32_t timeoutMs);
/* Reads the header block a byte at a time, SSLSOCKET_HEADER_BYTE_TIMEOUT_MS
 * for each at most, within the answer deadline: 1 when the block ended. */
int SSLSocketReadHttpHeaders(SSLSocket *socket, char *buffer, uint32_t capacity);

/* One connect to the record's host and port through SSLSocketConnect (the
 * same certificate and host checks), SSLSOCKET_RECONNECT_TIMEOUT_MS for the
 * TCP connect, printing nothing: 1 when the new connection replaced the
 * record's, else 0 and the record keeps what it had. */
int SSLSocketReconnect(SSLSocket *socket);
/* An exchange on the connection failed, or its answer closes the
 * connection: the connection is freed (the record stays, without one),
 * unless it was just made and carried nothing. */
void SSLSocketDropUsed(SSLSocket *socket);
/* Reads one byte without waiting, before a request goes out on a kept
 * connection: 1 when nothing is waiting (the read would block).  A byte, a
 * close, an end of stream or an error frees the connection (the record
 * stays) and gives 0; so does a record without a connection.  Only bytes
 * that have already arrived are seen. */
int SSLSocketIdleOrDrop(SSLSocket *socket);

const char *SSLCertErrorStr(void);
int SSLSocketVerifyCallback(int preverifyOk, X509_STORE_CTX *context);

/* Test seams.  The poll hook replaces every readiness wait of this layer
 * (connect, handshake, write and read); the connect hook replaces the making
 * of a TLS connection by SSLSocketConnect.  NULL restores the real
 * behaviour. */
typedef int (*SocketPollFn)(struct pollfd *fds, nfds_t count, int timeoutMs);
void SocketSetPollHook(SocketPollFn hook);
typedef SSLSocket *(*SSLSocketConnectFn)(const char *host, uint16_t port, uint32_t timeoutMs);
void SSLSocketSetConnectHook(SSLSocketConnectFn hook);

#ifdef __cplusplus
}
#endif

#endif /* SSLSOCKET_H */
