// XML over HTTPS: the remote client's conversation with the controller's web
// server (request framing, response checks, redirections, and the discover,
// login, command, upload, session-state and logout exchanges).
//
// Traces name the request and its sizes only: bodies and replies can hold
// the password, a PIN or the session identifier and are never traced.
#include "xmlhttp.h"
#include "sslsocket.h"
#include "httpxml.h"
#include "osservices.h"
#include "toskelout.h"
#include "tracelog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#define XMLHTTP_DEBUG(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", "xmlhttp.cpp", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define XMLHTTP_ERROR(fmt, ...)                                                                                        \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt "\n", "xmlhttp.cpp", __LINE__ __VA_OPT__(, ) __VA_ARGS__)

namespace {

constexpr uint32_t kResponseSize = 65536;
constexpr uint32_t kHeaderTextSize = 4096;
constexpr uint32_t kLoginBodySize = 1024;
constexpr uint32_t kCommandSize = 2048;
constexpr uint32_t kUploadReplySize = 1024;
constexpr uint32_t kRedirectTimeoutMs = 1000;
constexpr uint32_t kRefreshTimeoutMs = 3000;
constexpr uint32_t kFirstPollWaitMs = 10000;
constexpr uint32_t kPollWaitMs = 5000;
constexpr int kMaxRedirections = 5;

const char kLoginFormat[] =
    "<?xml version='1.0'?><LOGIN><REQ><USERNAME>%s</USERNAME><PASSWORD>%s</PASSWORD></REQ></LOGIN>";
const char kExecFormat[] =
    "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>%s</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN></REQ></EXEC>";
const char kRefreshMarker[] = "META HTTP-EQUIV=\"refresh\"";
const char kRefreshUrl[] = "URL=https://";

int16_t g_certificateState = 0;

using Buffer = std::unique_ptr<char[]>;

Buffer Allocate(size_t size) {
    Buffer buffer(new (std::nothrow) char[size]);
    if (buffer) {
        memset(buffer.get(), 0, size);
    }
    return buffer;
}

// The controller's codes are hexadecimal texts ("0x140004", "0").
uint32_t ParseHex(const char *text) {
    return static_cast<uint32_t>(strtoul(text, nullptr, 16));
}

// Decimal number of at most nine digits (larger values saturate).
uint32_t ParseDecimal(const char *begin, const char *end) {
    uint64_t value = 0;
    while (begin < end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    for (; begin < end && *begin >= '0' && *begin <= '9'; ++begin) {
        value = value * 10 + static_cast<uint64_t>(*begin - '0');
        if (value > 0xFFFFFFFFu) {
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<uint32_t>(value);
}

size_t EscapedLength(const char *text) {
    size_t length = 0;
    for (; *text; ++text) {
        switch (*text) {
        case '"':
        case '\'':
            length += 6;
            break;
        case '&':
            length += 5;
            break;
        case '<':
        case '>':
            length += 4;
            break;
        default:
            length += 1;
            break;
        }
    }
    return length;
}

bool ContainsCredentialTag(const char *text) {
    static const char *const tags[] = {"<USERNAME>", "</USERNAME>", "<PASSWORD>", "</PASSWORD>"};
    for (const char *tag : tags) {
        if (strstr(text, tag)) {
            return true;
        }
    }
    return false;
}

void CloseSessionSocket(XmlHttpSession *session) {
    if (session->socket) {
        SSLSocketClose(session->socket);
        session->socket = nullptr;
    }
}

// A connection is kept only after a 200 answer read whole that does not say
// the connection closes: any other outcome of an exchange drops it (the
// session keeps its socket record), so that no later request reads the rest
// of this answer as its own.  The result is passed on.
int FailExchange(XmlHttpSession *session, int result = XMLHTTP_FAILURE) {
    if (session->socket) {
        SSLSocketDropUsed(session->socket);
    }
    return result;
}

// An answer read whole whose header block says that the connection closes
// ends that connection: it is released at once (the session keeps its
// socket record) and the next request connects again in place.  The
// exchange itself succeeded.
void EndIfAnswerCloses(XmlHttpSession *session, const char *headers) {
    if (session->socket && HttpAnswerClosesConnection(headers)) {
        XMLHTTP_DEBUG("the answer closes the connection");
        SSLSocketDropUsed(session->socket);
    }
}

// One request and its response; `redirections` counts the 302 answers
// followed for this request (or login) so far.
int SendMessage(XmlHttpSession *session, const char *method, const char *path, const char *sessionId, const char *body,
                uint32_t bodyLength, char *response, uint32_t *responseLength, int *redirections) {
    if (!session || !response || !responseLength || *responseLength == 0 || !method || !path ||
        (bodyLength > 0 && !body) || bodyLength > SSLSOCKET_SEND_BUFFER_SIZE) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    if (!session->socket) {
        XMLHTTP_ERROR("not connected");
        return XMLHTTP_FAILURE;
    }
    const uint32_t capacity = *responseLength;
    Buffer headers = Allocate(kHeaderTextSize);
    Buffer reply = Allocate(kResponseSize + 1);
    if (!headers || !reply) {
        return XMLHTTP_NO_MEMORY;
    }
    for (;;) {
        // Bytes already waiting on a kept connection (an answer sent twice,
        // the late rest of one) are no answer to this request: the request
        // goes out on a new connection.  A record left without a connection
        // by a failed exchange is connected again in place, once.
        if (session->socket->connection && !SSLSocketIdleOrDrop(session->socket)) {
            XMLHTTP_DEBUG("bytes or a close were waiting; connecting again");
        }
        if (!session->socket->connection && !SSLSocketReconnect(session->socket)) {
            XMLHTTP_ERROR("not connected");
            return XMLHTTP_FAILURE;
        }
        if (!SSLSocketSetRequestInfo(session->socket, method, path, "HTTP/1.1")) {
            return XMLHTTP_FAILURE;
        }
        int used = 0;
        char *text = headers.get();
        text[0] = '\0';
        if (sessionId && *sessionId) {
            used +=
                snprintf(text + used, kHeaderTextSize - used, "Cookie: sid=%s; path=%s\r\n", sessionId, "/cgi-bin/");
        }
        if (bodyLength != 0) {
            used += snprintf(text + used, kHeaderTextSize - used, "Content-Length: %u\r\n", bodyLength);
        }
        if (strstr(path, "tftp") || strstr(path, "putfile") || strstr(path, "getfile")) {
            used += snprintf(text + used, kHeaderTextSize - used, "Content-Type: application/octet-stream\r\n");
        }
        snprintf(text + used, kHeaderTextSize - used, "Connection: %s\r\n",
                 strstr(path, "logout") ? "close" : "Keep-Alive");
        if (!SSLSocketAddRequestHeaders(session->socket, text)) {
            return XMLHTTP_FAILURE;
        }
        XMLHTTP_DEBUG("%s %s, %u body bytes", method, path, bodyLength);
        if (SSLSocketWrite(session->socket, body, static_cast<int>(bodyLength)) != static_cast<int>(bodyLength)) {
            XMLHTTP_ERROR("request not sent");
            return FailExchange(session);
        }

        uint32_t contentLength = 0;
        uint32_t status = 0;
        uint32_t headerLength =
            xmlReadHttpHeaders(session->socket, reply.get(), kResponseSize, &contentLength, 5000, &status);
        if (status == 403 || status == 407) {
            XMLHTTP_ERROR("HTTP status %u", status);
            return FailExchange(session, XMLHTTP_PROXY_ERROR);
        }
        if (headerLength == 0) {
            XMLHTTP_ERROR("no usable response headers");
            return FailExchange(session);
        }
        if (status == 302) {
            if (*redirections >= kMaxRedirections) {
                XMLHTTP_ERROR("too many redirections");
                return FailExchange(session, XMLHTTP_CONNECT_FAILED);
            }
            ++*redirections;
            int result = xmlHttpRedirection(session, reply.get());
            if (result != XMLHTTP_SUCCESS) {
                return FailExchange(session, result);
            }
            continue;
        }
        if (status != 200) {
            XMLHTTP_ERROR("HTTP status %u%s", status,
                          status == 404 ? " (Not Found)" : (status == 500 ? " (Internal Server Error)" : ""));
            return FailExchange(session);
        }
        if (static_cast<uint64_t>(headerLength) + contentLength > kResponseSize) {
            XMLHTTP_ERROR("response too large (%u content bytes)", contentLength);
            return FailExchange(session);
        }
        memset(response, 0, capacity);
        if (contentLength == 0) {
            EndIfAnswerCloses(session, reply.get());
            *responseLength = 0;
            return XMLHTTP_SUCCESS;
        }
        int got = SSLSocketRead(session->socket, reply.get() + headerLength, static_cast<int>(contentLength), 5000);
        if (got <= 0) {
            XMLHTTP_ERROR("no response body");
            return FailExchange(session);
        }
        // A body cut short by the peer or the answer deadline is not a response.
        if (static_cast<uint32_t>(got) < contentLength) {
            XMLHTTP_ERROR("response body incomplete: %d of %u bytes", got, contentLength);
            return FailExchange(session);
        }
        EndIfAnswerCloses(session, reply.get());
        if (static_cast<uint64_t>(headerLength) + static_cast<uint32_t>(got) > capacity) {
            XMLHTTP_ERROR("response larger than the buffer");
            return XMLHTTP_FAILURE;
        }
        memcpy(response, reply.get() + headerLength, static_cast<size_t>(got));
        *responseLength = contentLength;
        return XMLHTTP_SUCCESS;
    }
}

// Host named after the refresh URL's "https://": up to the next ':' (an IPv6
// address in brackets is taken without them).  0 when no ':' follows.
size_t RefreshHost(const char *text, const char **host) {
    if (*text == '[') {
        const char *close = strchr(text, ']');
        if (!close || close[1] != ':') {
            return 0;
        }
        *host = text + 1;
        return static_cast<size_t>(close - text - 1);
    }
    const char *colon = strchr(text, ':');
    if (!colon) {
        return 0;
    }
    *host = text;
    return static_cast<size_t>(colon - text);
}

} // namespace

extern "C" {

int16_t sslCertificateError(int operation, int16_t value) {
    if (operation == 0) {
        g_certificateState = value;
        XMLHTTP_DEBUG("certificate state %d", value);
    }
    return g_certificateState;
}

const char *xmlSslCertErrStr(void) {
    return SSLCertErrorStr();
}

XmlHttpSession *xmlHttpInit(void) {
    if (!LoadSSLLibrary()) {
        XMLHTTP_ERROR("Failed to load the SSL Library Interface");
        return nullptr;
    }
    XmlHttpSession *session = static_cast<XmlHttpSession *>(calloc(1, sizeof(XmlHttpSession)));
    if (!session) {
        XMLHTTP_ERROR("out of memory");
        UnloadSSLLibrary();
    }
    return session;
}

int xmlHttpUninit(XmlHttpSession *session) {
    if (session) {
        xmlHttpDisconnect(session);
        memset(session->sessionId, 0, sizeof(session->sessionId));
        free(session);
    }
    UnloadSSLLibrary();
    return 1;
}

int xmlHttpConnect(XmlHttpSession *session, const char *host, uint16_t port, uint32_t timeoutMs) {
    if (!session || !host) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    if (strlen(host) >= sizeof(session->host)) {
        XMLHTTP_ERROR("host name too long");
        return XMLHTTP_CONNECT_FAILED;
    }
    SSLSocket *socket = SSLSocketConnect(host, port, timeoutMs);
    if (!socket) {
        XMLHTTP_ERROR("cannot connect to %s port %u", host, static_cast<unsigned>(port));
        return XMLHTTP_CONNECT_FAILED;
    }
    CloseSessionSocket(session);
    session->socket = socket;
    snprintf(session->host, sizeof(session->host), "%s", host);
    session->port = port;
    return XMLHTTP_SUCCESS;
}

int xmlHttpDisconnect(XmlHttpSession *session) {
    if (!session) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    CloseSessionSocket(session);
    return XMLHTTP_SUCCESS;
}

int xmlHttpSendMessage(XmlHttpSession *session, const char *method, const char *path, const char *sessionId,
                       const char *body, uint32_t bodyLength, char *response, uint32_t *responseLength) {
    int redirections = 0;
    return SendMessage(session, method, path, sessionId, body, bodyLength, response, responseLength, &redirections);
}

uint32_t xmlReadHttpHeaders(SSLSocket *socket, char *buffer, uint32_t capacity, uint32_t *contentLength,
                            uint32_t timeoutMs, uint32_t *status) {
    (void)timeoutMs; // the header reader waits its own time for each byte, within the answer deadline
    if (status) {
        *status = 0;
    }
    if (contentLength) {
        *contentLength = 0;
    }
    if (!buffer || capacity == 0) {
        return 0;
    }
    if (!SSLSocketReadHttpHeaders(socket, buffer, capacity)) {
        return 0;
    }
    const char *lineEnd = strstr(buffer, "\r\n");
    const char *first = strchr(buffer, ' ');
    const char *second = (first && first < lineEnd) ? strchr(first + 1, ' ') : nullptr;
    uint32_t code = 0;
    if (second && second < lineEnd) {
        code = ParseDecimal(first + 1, second);
    }
    if (status) {
        *status = code;
    }
    if (code == 200) {
        const char *field = strstr(buffer, "Content-Length:");
        if (!field) {
            return 0;
        }
        field += strlen("Content-Length:");
        const char *end = strstr(field, "\r\n");
        if (!end) {
            return 0;
        }
        if (contentLength) {
            *contentLength = ParseDecimal(field, end);
        }
    }
    return static_cast<uint32_t>(strlen(buffer)) + 1;
}

int xmlHttpRedirection(XmlHttpSession *session, const char *headers) {
    if (!session || !headers) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    const char *location = strstr(headers, "Location: ");
    if (!location) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    location += strlen("Location: ");
    while (*location == ' ') {
        ++location;
    }
    // Host of an absolute address ("https://host:port/path"), or of a bare
    // "host[:port][/path]".
    const char *lineEnd = location + strcspn(location, "\r\n");
    const char *scheme = strstr(location, "://");
    if (scheme && scheme < lineEnd) {
        location = scheme + 3;
    }
    const char *host = location;
    size_t length;
    if (*location == '[') {
        host = location + 1;
        const char *close = strchr(host, ']');
        length = (close && close < lineEnd) ? static_cast<size_t>(close - host) : 0;
    } else {
        length = strcspn(location, ":/?#\r\n \t");
    }
    CloseSessionSocket(session);
    if (length == 0 || length >= sizeof(session->host)) {
        XMLHTTP_ERROR("redirection names no usable host");
        return XMLHTTP_CONNECT_FAILED;
    }
    memcpy(session->host, host, length);
    session->host[length] = '\0';
    session->socket = SSLSocketConnect(session->host, session->port, kRedirectTimeoutMs);
    if (!session->socket) {
        XMLHTTP_ERROR("redirection to %s failed", session->host);
        return XMLHTTP_CONNECT_FAILED;
    }
    return XMLHTTP_SUCCESS;
}

int xmlHttpDiscover(XmlHttpSession *session, XmlHttpEndpoint *endpoint) {
    if (!session || !endpoint) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    memset(endpoint, 0, sizeof(*endpoint));
    Buffer response = Allocate(kResponseSize);
    Buffer work = Allocate(kResponseSize);
    if (!response || !work) {
        return XMLHTTP_NO_MEMORY;
    }
    uint32_t length = kResponseSize;
    int result = xmlHttpSendMessage(session, "GET", "/cgi-bin/discover", nullptr, nullptr, 0, response.get(), &length);
    if (result != XMLHTTP_SUCCESS) {
        return result;
    }
    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<RC>", "</RC>") != 0) {
        return XMLHTTP_MISSING_ELEMENT;
    }
    uint32_t code = ParseHex(work.get());
    if (code != 0) {
        XMLHTTP_DEBUG("discover code 0x%x", code);
        return XMLHTTP_SUCCESS;
    }
    struct Field {
        const char *start;
        const char *end;
        char *target;
    } fields[] = {
        {"<ENDPOINTTYPE>", "</ENDPOINTTYPE>", endpoint->endpointType},
        {"<ENDPOINTVER>", "</ENDPOINTVER>", endpoint->endpointVersion},
        {"<PROTOCOLTYPE>", "</PROTOCOLTYPE>", endpoint->protocolType},
        {"<PROTOCOLVER>", "</PROTOCOLVER>", endpoint->protocolVersion},
    };
    for (const Field &field : fields) {
        if (xmlHttpExtractXmlData(response.get(), field.target, XMLHTTP_ENDPOINT_FIELD_SIZE, field.start, field.end) !=
            0) {
            XMLHTTP_ERROR("discover reply lacks %s", field.start);
            memset(endpoint, 0, sizeof(*endpoint));
            return XMLHTTP_MISSING_ELEMENT;
        }
    }
    return XMLHTTP_SUCCESS;
}

int xmlHttpLogin(XmlHttpSession *session, const char *userName, const char *password) {
    if (!session || !userName || !password) {
        return XMLHTTP_INVALID_PARAMETER;
    }
    if (!session->socket) {
        return XMLHTTP_NOT_CONNECTED;
    }
    // The values go into the document as they are; one that holds a tag of
    // the document would change what the controller reads.
    if (ContainsCredentialTag(userName) || ContainsCredentialTag(password)) {
        XMLHTTP_ERROR("user name or password holds a login tag; not sent");
        return XMLHTTP_LOGIN_BAD_CREDENTIALS;
    }
    Buffer response = Allocate(kResponseSize);
    Buffer body = Allocate(kLoginBodySize);
    Buffer work = Allocate(kResponseSize);
    if (!response || !body || !work) {
        return XMLHTTP_NO_MEMORY;
    }
    int bodyLength = snprintf(body.get(), kLoginBodySize, kLoginFormat, userName, password);
    if (bodyLength < 0 || static_cast<uint32_t>(bodyLength) >= kLoginBodySize) {
        memset(body.get(), 0, kLoginBodySize);
        XMLHTTP_ERROR("user name and password too long for the login request");
        return XMLHTTP_INVALID_PARAMETER;
    }

    int redirections = 0;
    int result = XMLHTTP_SUCCESS;
    for (;;) {
        uint32_t length = kResponseSize;
        result = SendMessage(session, "POST", "/cgi-bin/login", nullptr, body.get(),
                             static_cast<uint32_t>(bodyLength) + 1, response.get(), &length, &redirections);
        if (result != XMLHTTP_SUCCESS) {
            break;
        }
        const char *url = strstr(response.get(), kRefreshMarker) ? strstr(response.get(), kRefreshUrl) : nullptr;
        if (!url) {
            break;
        }
        if (redirections >= kMaxRedirections) {
            XMLHTTP_ERROR("too many redirections; the reply is taken as it is");
            break;
        }
        const char *host = nullptr;
        size_t hostLength = RefreshHost(url + strlen(kRefreshUrl), &host);
        if (hostLength == 0) {
            XMLHTTP_ERROR("refresh names no host");
            break;
        }
        CloseSessionSocket(session);
        if (hostLength >= sizeof(session->host)) {
            XMLHTTP_ERROR("refresh host too long");
            break;
        }
        memcpy(session->host, host, hostLength);
        session->host[hostLength] = '\0';
        ++redirections;
        session->socket = SSLSocketConnect(session->host, session->port, kRefreshTimeoutMs);
        if (!session->socket) {
            XMLHTTP_ERROR("refresh connection to %s failed", session->host);
            break;
        }
        XMLHTTP_DEBUG("login refreshed to %s", session->host);
    }
    memset(body.get(), 0, kLoginBodySize);
    if (result != XMLHTTP_SUCCESS) {
        return result;
    }

    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<RC>", "</RC>") != 0) {
        XMLHTTP_ERROR("login reply lacks RC");
        return XMLHTTP_MISSING_ELEMENT;
    }
    uint32_t code = ParseHex(work.get());
    if (code != 0) {
        XMLHTTP_DEBUG("login refused, code 0x%x", code);
        if (strcmp(work.get(), "0x140004") == 0) {
            return XMLHTTP_LOGIN_BAD_CREDENTIALS;
        }
        if (strcmp(work.get(), "0x140005") == 0) {
            return XMLHTTP_LOGIN_BAD_PASSWORD;
        }
        if (code == XMLHTTP_RC_LOGIN_REFUSED) {
            return XMLHTTP_LOGIN_REFUSED;
        }
        return static_cast<int>(code);
    }
    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<SID>", "</SID>") != 0 ||
        strlen(work.get()) >= XMLHTTP_SID_SIZE) {
        XMLHTTP_ERROR("login reply lacks a usable session identifier");
        return XMLHTTP_MISSING_ELEMENT;
    }
    snprintf(session->sessionId, sizeof(session->sessionId), "%s", work.get());
    memset(work.get(), 0, XMLHTTP_SID_SIZE);

    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<STATE>", "</STATE>") != 0) {
        return XMLHTTP_SUCCESS;
    }
    uint32_t state = ParseHex(work.get());
    uint32_t wait = kFirstPollWaitMs;
    while (state != 0 && state != 1) {
        XMLHTTP_DEBUG("login pending, state 0x%x", state);
        ToskelPrintNoNewline(".");
        OSSleep(wait);
        wait = kPollWaitMs;
        uint32_t length = kResponseSize;
        if (xmlHttpSendMessage(session, "GET", "/cgi-bin/ssn_stat", session->sessionId, nullptr, 0, response.get(),
                               &length) != XMLHTTP_SUCCESS ||
            xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<STATE>", "</STATE>") != 0) {
            XMLHTTP_ERROR("session state poll failed");
            return XMLHTTP_LOGIN_NOT_VALIDATED;
        }
        state = ParseHex(work.get());
        if (state != XMLHTTP_STATE_PENDING && state != 0 && state != 1) {
            XMLHTTP_ERROR("login not validated, state 0x%x", state);
            return XMLHTTP_LOGIN_NOT_VALIDATED;
        }
    }
    return XMLHTTP_SUCCESS;
}

int xmlHttpLogout(XmlHttpSession *session) {
    if (!session) {
        return XMLHTTP_FAILURE;
    }
    if (!session->sessionId[0]) {
        return XMLHTTP_NOT_LOGGED_IN;
    }
    Buffer response = Allocate(kResponseSize);
    Buffer work = Allocate(kResponseSize);
    if (!response || !work) {
        return XMLHTTP_NO_MEMORY;
    }
    uint32_t length = kResponseSize;
    int result =
        xmlHttpSendMessage(session, "GET", "/cgi-bin/logout", session->sessionId, nullptr, 0, response.get(), &length);
    if (result != XMLHTTP_SUCCESS) {
        return result;
    }
    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<RC>", "</RC>") != 0) {
        return XMLHTTP_MISSING_ELEMENT;
    }
    uint32_t code = ParseHex(work.get());
    if (code == 0) {
        memset(session->sessionId, 0, sizeof(session->sessionId));
    } else {
        XMLHTTP_DEBUG("logout code 0x%x", code);
    }
    return XMLHTTP_SUCCESS;
}

int xmlHttpSendCommand(XmlHttpSession *session, const char *command, char *output, uint32_t capacity,
                       uint32_t *returnCode) {
    if (returnCode) {
        *returnCode = 1;
    }
    if (output && capacity > 0) {
        memset(output, 0, capacity);
    }
    if (!session || !command || !output || capacity == 0 || !returnCode) {
        return XMLHTTP_FAILURE;
    }
    size_t commandLength = strlen(command);
    if (commandLength == 0 || commandLength >= kCommandSize) {
        XMLHTTP_ERROR("command empty or too long (%zu characters)", commandLength);
        return XMLHTTP_FAILURE;
    }
    // The escaped command must fit whole in the request body.
    const size_t envelope = sizeof(kExecFormat) - 1 - 2;
    if (EscapedLength(command) + envelope > kCommandSize - 1) {
        XMLHTTP_ERROR("escaped command too long for the request");
        return XMLHTTP_FAILURE;
    }
    Buffer escaped = Allocate(kCommandSize);
    Buffer body = Allocate(kCommandSize);
    Buffer response = Allocate(kResponseSize);
    Buffer work = Allocate(kResponseSize);
    if (!escaped || !body || !response || !work) {
        return XMLHTTP_NO_MEMORY;
    }
    xmlHttpConvertSpecialCharacters(command, escaped.get(), kCommandSize);
    int bodyLength = snprintf(body.get(), kCommandSize, kExecFormat, escaped.get());
    if (bodyLength < 0 || static_cast<uint32_t>(bodyLength) >= kCommandSize) {
        return XMLHTTP_FAILURE;
    }
    uint32_t length = kResponseSize;
    int result = xmlHttpSendMessage(session, "POST", "/cgi-bin/exec", session->sessionId, body.get(),
                                    static_cast<uint32_t>(bodyLength) + 1, response.get(), &length);
    memset(body.get(), 0, kCommandSize);
    memset(escaped.get(), 0, kCommandSize);
    if (result != XMLHTTP_SUCCESS) {
        return result;
    }
    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<RC>", "</RC>") != 0) {
        return XMLHTTP_SUCCESS;
    }
    uint32_t code = ParseHex(work.get());
    *returnCode = code;
    if (code == XMLHTTP_RC_LOGIN_REFUSED) {
        return XMLHTTP_SUCCESS;
    }
    int remembered = static_cast<int>(code);
    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<CMDRC>", "</CMDRC>") != 0) {
        return remembered;
    }
    uint32_t commandCode = ParseHex(work.get());
    if (commandCode != 0) {
        *returnCode = commandCode;
        remembered = static_cast<int>(commandCode);
    }
    if (xmlHttpExtractXmlData(response.get(), work.get(), kResponseSize, "<CMDOUTPUT>", "</CMDOUTPUT>") != 0) {
        return remembered;
    }
    if (work[0] != '\0') {
        xmlHttpCleanupSpecialCharacters(work.get(), work.get());
        size_t outputLength = strlen(work.get());
        if (outputLength > capacity - 1) {
            outputLength = capacity - 1;
        }
        memcpy(output, work.get(), outputLength);
    }
    return XMLHTTP_SUCCESS;
}

int xmlHttpPutFile(XmlHttpSession *session, const char *path, const char *tag) {
    if (!session || !path || !tag) {
        TRACE_ASSERT("xmlhttp.cpp");
        return XMLHTTP_FAILURE;
    }
    if (!session->sessionId[0]) {
        return XMLHTTP_NOT_LOGGED_IN;
    }
    Buffer chunk = Allocate(XMLHTTP_CHUNK_HEADER_SIZE + XMLHTTP_CHUNK_DATA_SIZE);
    Buffer reply = Allocate(kUploadReplySize);
    if (!chunk || !reply) {
        return XMLHTTP_FAILURE;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> file(fopen(path, "rb"), fclose);
    if (!file) {
        XMLHTTP_ERROR("cannot open the file to upload");
        return XMLHTTP_FAILURE;
    }
    int result = XMLHTTP_FAILURE;
    bool first = true;
    for (;;) {
        memset(chunk.get(), 0, XMLHTTP_CHUNK_HEADER_SIZE + XMLHTTP_CHUNK_DATA_SIZE);
        memset(reply.get(), 0, 4);
        unsigned char *header = reinterpret_cast<unsigned char *>(chunk.get());
        size_t count = fread(chunk.get() + XMLHTTP_CHUNK_HEADER_SIZE, 1, XMLHTTP_CHUNK_DATA_SIZE, file.get());
        if (ferror(file.get())) {
            XMLHTTP_ERROR("read error on the file to upload");
            result = XMLHTTP_FAILURE;
            break;
        }
        if (count == 0) {
            break;
        }
        // One byte of look-ahead tells whether this chunk is the last one.
        int next = fgetc(file.get());
        bool atEnd = next == EOF;
        if (!atEnd) {
            ungetc(next, file.get());
        }
        unsigned kind = first ? (atEnd ? XMLHTTP_CHUNK_WHOLE : XMLHTTP_CHUNK_FIRST)
                              : (atEnd ? XMLHTTP_CHUNK_LAST : XMLHTTP_CHUNK_MIDDLE);
        first = false;
        size_t tagLength = strnlen(tag, XMLHTTP_CHUNK_TAG_SIZE - 1);
        memcpy(header, tag, tagLength);
        const uint32_t count32 = static_cast<uint32_t>(count);
        header[32] = static_cast<unsigned char>(count32 & 0xFFu);
        header[33] = static_cast<unsigned char>((count32 >> 8) & 0xFFu);
        header[34] = static_cast<unsigned char>((count32 >> 16) & 0xFFu);
        header[35] = static_cast<unsigned char>((count32 >> 24) & 0xFFu);
        header[36] = static_cast<unsigned char>(kind);
        uint32_t length = kUploadReplySize;
        result = xmlHttpSendMessage(session, "POST", "/cgi-bin/putfile", session->sessionId, chunk.get(),
                                    static_cast<uint32_t>(XMLHTTP_CHUNK_HEADER_SIZE + count), reply.get(), &length);
        if (result != XMLHTTP_SUCCESS) {
            break;
        }
        const unsigned char *word = reinterpret_cast<const unsigned char *>(reply.get());
        uint32_t replyCode = static_cast<uint32_t>(word[0]) | (static_cast<uint32_t>(word[1]) << 8) |
                             (static_cast<uint32_t>(word[2]) << 16) | (static_cast<uint32_t>(word[3]) << 24);
        if (replyCode != 0) {
            XMLHTTP_ERROR("upload refused, reply code %u", replyCode);
            result = replyCode == 1 ? XMLHTTP_UPLOAD_NO_PRIVILEGE : XMLHTTP_UPLOAD_REFUSED;
            break;
        }
        if (atEnd) {
            break;
        }
    }
    return result;
}

int xmlHttpExtractXmlData(const char *text, char *output, uint32_t capacity, const char *startTag, const char *endTag) {
    if (!text || !output || !startTag || !endTag || capacity == 0) {
        return 1;
    }
    const char *start = strstr(text, startTag);
    if (!start) {
        return 1;
    }
    start += strlen(startTag);
    const char *end = strstr(start, endTag);
    if (!end) {
        return 1;
    }
    size_t length = static_cast<size_t>(end - start);
    if (length + 1 > capacity) {
        XMLHTTP_DEBUG("buffer for XML data is too small!");
        return 1;
    }
    memset(output, 0, capacity);
    memmove(output, start, length);
    return 0;
}

void xmlHttpConvertSpecialCharacters(const char *text, char *output, uint32_t capacity) {
    if (!text || !output) {
        TRACE_ASSERT("xmlhttp.cpp");
        return;
    }
    size_t textLength = strlen(text);
    if (capacity < textLength) {
        XMLHTTP_ERROR("escape buffer too small");
        return;
    }
    memset(output, 0, capacity);
    size_t used = 0;
    for (const char *p = text; *p; ++p) {
        if (capacity - used < 7) {
            XMLHTTP_ERROR("escape buffer full; text cut");
            return;
        }
        const char *entity = nullptr;
        switch (*p) {
        case '"':
            entity = "&quot;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        default:
            output[used++] = *p;
            continue;
        }
        size_t entityLength = strlen(entity);
        memcpy(output + used, entity, entityLength);
        used += entityLength;
    }
}

void xmlHttpCleanupSpecialCharacters(const char *text, char *output) {
    if (!text || !output) {
        TRACE_ASSERT("xmlhttp.cpp");
        return;
    }
    static const struct {
        const char *entity;
        char character;
    } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    size_t in = 0;
    size_t out = 0;
    while (text[in]) {
        char character = text[in];
        size_t consumed = 1;
        if (character == '&') {
            for (const auto &item : entities) {
                size_t length = strlen(item.entity);
                if (strncmp(text + in, item.entity, length) == 0) {
                    character = item.character;
                    consumed = length;
                    break;
                }
            }
        }
        output[out++] = character;
        in += consumed;
    }
    output[out] = '\0';
}

int xmlHttpConvertEncodedCharacters(const char *text, char *output, uint32_t capacity) {
    if (!text || !output || capacity == 0) {
        return 1;
    }
    uint32_t used = 0;
    for (const char *p = text; *p; ++p) {
        uint32_t need = *p == '%' ? 2 : 1;
        if (used + need > capacity - 1) {
            output[used] = '\0';
            return 1;
        }
        output[used++] = *p;
        if (*p == '%') {
            output[used++] = '%';
        }
    }
    output[used] = '\0';
    return 0;
}

} // extern "C"
