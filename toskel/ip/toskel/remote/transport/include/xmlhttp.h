/*
 * XML over HTTPS: one conversation with the controller's web server.
 *
 * The session owns the TLS connection and the session identifier; requests
 * go over one kept-alive connection while it lasts: after a failed exchange,
 * or an answer that says the connection closes, the next request connects
 * again to the same host and port.  All operations return one of the
 * XMLHTTP_* result codes below.
 */
#ifndef XMLHTTP_H
#define XMLHTTP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SSLSocket SSLSocket;

#define XMLHTTP_HOST_SIZE 256
#define XMLHTTP_SID_SIZE 64

typedef struct XmlHttpSession {
    char host[XMLHTTP_HOST_SIZE]; /* address of the current connection */
    uint16_t port;
    SSLSocket *socket;                /* NULL when closed */
    char sessionId[XMLHTTP_SID_SIZE]; /* empty until a login succeeds */
} XmlHttpSession;

/* Endpoint record filled by discover: four texts of 64 bytes (256 in all). */
#define XMLHTTP_ENDPOINT_FIELD_SIZE 64
#define XMLHTTP_ENDPOINT_SIZE 256
typedef struct XmlHttpEndpoint {
    char endpointType[XMLHTTP_ENDPOINT_FIELD_SIZE];
    char endpointVersion[XMLHTTP_ENDPOINT_FIELD_SIZE];
    char protocolType[XMLHTTP_ENDPOINT_FIELD_SIZE];
    char protocolVersion[XMLHTTP_ENDPOINT_FIELD_SIZE];
} XmlHttpEndpoint;

/* Upload chunk: 40-byte little-endian header, then up to 49,152 file bytes. */
#define XMLHTTP_CHUNK_HEADER_SIZE 40
#define XMLHTTP_CHUNK_TAG_SIZE 32
#define XMLHTTP_CHUNK_DATA_SIZE 0xC000
#define XMLHTTP_CHUNK_WHOLE 0
#define XMLHTTP_CHUNK_FIRST 1
#define XMLHTTP_CHUNK_MIDDLE 2
#define XMLHTTP_CHUNK_LAST 3

/* Result codes of the session operations (one number space). */
#define XMLHTTP_SUCCESS 0
#define XMLHTTP_FAILURE 1
#define XMLHTTP_INVALID_PARAMETER 2
#define XMLHTTP_CONNECT_FAILED 3
#define XMLHTTP_NOT_CONNECTED 5
#define XMLHTTP_NO_MEMORY 6
#define XMLHTTP_MISSING_ELEMENT 7
#define XMLHTTP_LOGIN_REFUSED 8        /* controller code 0x14000C */
#define XMLHTTP_UPLOAD_NO_PRIVILEGE 9  /* putfile reply code 1 */
#define XMLHTTP_LOGIN_NOT_VALIDATED 10 /* pending-login poll failed */
#define XMLHTTP_NOT_LOGGED_IN 11
#define XMLHTTP_PROXY_ERROR 13           /* HTTP 403 or 407 */
#define XMLHTTP_UPLOAD_REFUSED 14        /* putfile reply code other than 0 and 1 */
#define XMLHTTP_LOGIN_BAD_CREDENTIALS 15 /* reply code text "0x140004" */
#define XMLHTTP_LOGIN_BAD_PASSWORD 16    /* reply code text "0x140005" */

/* Controller codes */
#define XMLHTTP_RC_LOGIN_REFUSED 0x14000Cu
#define XMLHTTP_STATE_PENDING 0x140008u

XmlHttpSession *xmlHttpInit(void);
int xmlHttpUninit(XmlHttpSession *session);
int xmlHttpConnect(XmlHttpSession *session, const char *host, uint16_t port, uint32_t timeoutMs);
int xmlHttpDisconnect(XmlHttpSession *session);

/* Certificate state: operation 0 sets it to value; any other only reads. */
int16_t sslCertificateError(int operation, int16_t value);
/* Text of the last failed certificate verification, or NULL. */
const char *xmlSslCertErrStr(void);

int xmlHttpSendMessage(XmlHttpSession *session, const char *method, const char *path, const char *sessionId,
                       const char *body, uint32_t bodyLength, char *response, uint32_t *responseLength);
int xmlHttpRedirection(XmlHttpSession *session, const char *headers);
uint32_t xmlReadHttpHeaders(SSLSocket *socket, char *buffer, uint32_t capacity, uint32_t *contentLength,
                            uint32_t timeoutMs, uint32_t *status);

int xmlHttpDiscover(XmlHttpSession *session, XmlHttpEndpoint *endpoint);
int xmlHttpLogin(XmlHttpSession *session, const char *userName, const char *password);
int xmlHttpLogout(XmlHttpSession *session);
/* Runs one controller command: *returnCode is the controller's code (1 until
 * a reply says otherwise), output is zero-filled over capacity first. */
int xmlHttpSendCommand(XmlHttpSession *session, const char *command, char *output, uint32_t capacity,
                       uint32_t *returnCode);
int xmlHttpPutFile(XmlHttpSession *session, const char *path, const char *tag);

int xmlHttpExtractXmlData(const char *text, char *output, uint32_t capacity, const char *startTag, const char *endTag);
void xmlHttpConvertSpecialCharacters(const char *text, char *output, uint32_t capacity);
void xmlHttpCleanupSpecialCharacters(const char *text, char *output);
int xmlHttpConvertEncodedCharacters(const char *text, char *output, uint32_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* XMLHTTP_H */
