// XML over HTTPS: the HTTP exchange, login with its pending polls, the
// command envelope, object reads and writes, logout, and the text
// conversions. File packets over "/cgi/tftp_process" are in xmlTcpFile.cpp.
#include "xmltcp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>
#include <unistd.h>

#include "httpxml.h"
#include "libqel_transport.h"
#include "os_common_svc.h"
#include "sslsocket.h"

#define XML_TAG "LibqelXmlTcpXport"
#define XML_ERROR(fmt, ...) OSC_TRACE_ERROR(OSC_COMPONENT_XMLTCP, XML_TAG, fmt __VA_OPT__(, ) __VA_ARGS__)

namespace qellegacy {

namespace {

constexpr int32_t kUnknown = 512;
constexpr int32_t kInvalid = 514;
constexpr int32_t kNoMemory = 519;
constexpr int32_t kConnectFailed = 520;
constexpr int32_t kReadFailed = 521;
constexpr int32_t kWriteFailed = 522;
constexpr int32_t kBadResponse = 525;
constexpr int32_t kBufferTooSmall = 526;
constexpr int32_t kLoginRefused = 527;
constexpr int32_t kNoPrivilege = 531;
constexpr int32_t kLoginFailed = 549;
constexpr int32_t kLogoutEmptySid = 551;
constexpr int32_t kSslLoadFailed = 556;
constexpr int32_t kInvalidSession = 557;
constexpr int32_t kNoSid = 558;
constexpr int32_t kExchangeFailed = 562;
constexpr int32_t kProxy = 564;

const char kEnvelopeHead[] = "<?xml version='1.0'?><?RMCXML version='1.0'?><RMCSEQ><REQ CMD=\"xml2cli2\"><CMDINPUT>";
const char kEnvelopeTail[] = "</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN><PREPEND_RC>N</PREPEND_RC></REQ></RMCSEQ>";

bool OutputOn() {
    return libqelOutputEnable != 0;
}

// The progress line and its wipe are for a terminal: into a pipe or a file
// they would only add bytes a script has to strip.
bool ProgressShown() {
    return OutputOn() && isatty(STDOUT_FILENO) == 1;
}

void EraseProgressLine() {
    if (ProgressShown()) {
        std::printf("\r%73s\r", "");
        std::fflush(stdout);
    }
}

// A hexadecimal tag value of the response; false when the tag is missing.
bool HexTag(const char *response, const char *open, const char *close, uint32_t *value) {
    char text[64];
    if (xmlTcpExtractXmlData(response, text, sizeof(text), open, close) != 0) {
        return false;
    }
    *value = static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
    return true;
}

// The response's RC; false (with the ERROR trace) when it has none.
bool ResponseRc(const char *response, uint32_t *rc) {
    if (!HexTag(response, "<RC>", "</RC>", rc)) {
        XML_ERROR("Failed to extract return code in response!");
        return false;
    }
    return true;
}

// The answer to the request just sent: header block, then Content-Length
// bytes of body. *whole is set when the answer is a 200 whose body was read
// to its end, the only answer after which the connection carries the next
// request.
int32_t ReadAnswer(char *headers, char *content, void *response, int32_t *responseLength, bool *whole) {
    *whole = false;
    uint32_t contentLength = 0;
    uint32_t status = 0;
    const uint32_t headerLength =
        xmlReadHttpHeaders(&sslSocket, headers, XMLTCP_RESPONSE_SIZE + 1, &contentLength, 0, &status);
    if (status == 403 || status == 407) {
        return kProxy;
    }
    if (headerLength == 0) {
        // No whole header block, also one the answer's deadline cut.
        return kExchangeFailed;
    }
    if (contentLength > XMLTCP_RESPONSE_SIZE) {
        XML_ERROR("Buffer not big enough for content body, content-length = %u, respbuffer = %d", contentLength,
                  XMLTCP_RESPONSE_SIZE);
        return kExchangeFailed;
    }
    std::memset(response, 0, static_cast<size_t>(*responseLength));
    if (contentLength == 0) {
        // Also any status but 200, whose body (if any) is not read.
        *whole = status == 200;
        *responseLength = 0;
        return 0;
    }
    int got = sslSocket.Read(content, static_cast<int>(contentLength), 0);
    if (got <= 0 || static_cast<uint32_t>(got) < contentLength) {
        // Nothing, or less than the Content-Length: the peer closed within
        // the body, or the answer's deadline cut it.
        XML_ERROR("Unable to read from TIRN, rc = %d", got);
        return kReadFailed;
    }
    *whole = true;
    if (static_cast<int32_t>(contentLength) > *responseLength) {
        XML_ERROR("Output buffer too small!!");
        return kExchangeFailed;
    }
    std::memcpy(response, content, contentLength);
    explicit_bzero(content, contentLength);
    *responseLength = static_cast<int32_t>(contentLength);
    return 0;
}

// The last object operation, or exchange, ended with a request that must
// not be sent again (xmlTcpAnswerCut): its answer was cut at its deadline,
// or its connection was lost and could not be made again.
bool g_answerCut = false;

// One exchange, without the attempts. *notAgain is set when the request went
// out whole and then either its answer was cut at the answer deadline, or
// the connection was lost before the answer was used and the connect after
// it failed (the result is then 522): the controller may have acted on it,
// so it is not sent again.
int32_t ExchangeOnce(const char *method, const char *path, const char *sid, const void *body, int32_t bodyLength,
                     void *response, int32_t *responseLength, bool *notAgain) {
    *notAgain = false;
    if (response == nullptr || responseLength == nullptr || *responseLength <= 0 || method == nullptr ||
        path == nullptr || bodyLength < 0 || (body == nullptr && bodyLength > 0)) {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    std::unique_ptr<char[]> headers(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE + 1]);
    std::unique_ptr<char[]> content(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE + 1]);
    std::unique_ptr<char[]> added(new (std::nothrow) char[XMLTCP_ADDED_HEADERS_SIZE]);
    if (!headers || !content || !added) {
        XML_ERROR("Unable to allocate memory");
        return kNoMemory;
    }
    // Bytes already waiting on a kept connection (a doubled answer, the late
    // rest of one) or its close would be read as this request's answer.
    sslSocket.ReplaceIfNotIdle();
    // A connection closed on purpose, or lost to a connect that failed (the
    // controller's web server restarting, say), is made again first, with
    // pauses between failed connects within one bounded window.
    if (!sslSocket.ConnectIfLost()) {
        XML_ERROR("Unable to write to TIRN: not connected");
        return kWriteFailed;
    }
    if (sslSocket.SetRequestInfo(method, path, "HTTP/1.1") != 1) {
        XML_ERROR("Failed to set HTTP Request Info");
        return kExchangeFailed;
    }
    size_t used = 0;
    added[0] = '\0';
    auto add = [&](const char *format, auto... values) {
        int n = std::snprintf(added.get() + used, XMLTCP_ADDED_HEADERS_SIZE - used, format, values...);
        if (n > 0) {
            used += static_cast<size_t>(n);
            if (used >= XMLTCP_ADDED_HEADERS_SIZE) {
                used = XMLTCP_ADDED_HEADERS_SIZE - 1;
            }
        }
    };
    if (sid != nullptr && *sid != '\0') {
        add("Cookie: sid=%s; path=/cgi/\r\n", sid);
    }
    if (bodyLength > 0) {
        add("Content-Length: %d\r\n", bodyLength);
    }
    if (std::strstr(path, "tftp") != nullptr) {
        add("%s", "Content-Type: application/octet-stream\r\n");
    }
    add("%s", std::strstr(path, "logout") != nullptr ? "Connection: close\r\n" : "Connection: Keep-Alive\r\n");
    const int headersAdded = sslSocket.AddRequestHeaders(added.get());
    explicit_bzero(added.get(), XMLTCP_ADDED_HEADERS_SIZE);
    if (headersAdded != 1) {
        XML_ERROR("Failed to set HTTP Request Info");
        return kExchangeFailed;
    }
    // The request goes out within the socket's send deadline (a write that
    // fails leaves a new connection), and its answer (header block and body)
    // comes within its answer deadline after that.
    if (sslSocket.Write(body, bodyLength) != bodyLength) {
        XML_ERROR("Unable to write to TIRN");
        return kWriteFailed;
    }
    bool whole = false;
    int32_t rc = ReadAnswer(headers.get(), content.get(), response, responseLength, &whole);
    if (!whole) {
        // What is left of this answer must not be read as the next one.
        sslSocket.ReplaceConnection();
    } else if (HttpAnswerClosesConnection(headers.get()) != 0) {
        // The controller ends the connection after this answer: the next
        // request goes over a new one.
        sslSocket.Close();
    }
    if (rc != 0 && sslSocket.AnswerCutAtDeadline()) {
        *notAgain = true;
    } else if (rc != 0 && sslSocket.RequestLostWithConnection()) {
        *notAgain = true;
        rc = kWriteFailed;
    }
    return rc;
}

// The command wrapper; with cutToFit the decoded output is cut to the
// caller's buffer, else output that does not fit gives 526.
int32_t ObjectName(const char *command, char *output, int32_t outputCapacity, int32_t *commandStatus, bool cutToFit) {
    if (commandStatus != nullptr) {
        *commandStatus = -1;
    }
    if (output != nullptr && outputCapacity > 0) {
        std::memset(output, 0, static_cast<size_t>(outputCapacity));
    }
    if (command == nullptr || output == nullptr || outputCapacity <= 0 || commandStatus == nullptr) {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    const size_t length = std::strlen(command);
    if (length == 0 || length > XMLTCP_COMMAND_MAX) {
        XML_ERROR("Invalid command length");
        return kInvalid;
    }
    // Room for every character escaped (six bytes for a quote) and the
    // seven free bytes the conversion asks for before each character.
    const size_t escapedSize = length * 6 + 8;
    const size_t envelopeSize = escapedSize + sizeof(kEnvelopeHead) + sizeof(kEnvelopeTail);
    std::unique_ptr<char[]> escaped(new (std::nothrow) char[escapedSize]);
    std::unique_ptr<char[]> envelope(new (std::nothrow) char[envelopeSize]);
    std::unique_ptr<char[]> response(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE + 1]);
    std::unique_ptr<char[]> text(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE]);
    std::unique_ptr<char[]> decoded(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE]);
    if (!escaped || !envelope || !response || !text || !decoded) {
        XML_ERROR("Unable to allocate memory");
        return kNoMemory;
    }
    if (xmlTcpConvertSpecialCharacters(command, escaped.get(), static_cast<int32_t>(escapedSize)) != 0) {
        return kInvalid;
    }
    int n = std::snprintf(envelope.get(), envelopeSize, "%s%s%s", kEnvelopeHead, escaped.get(), kEnvelopeTail);
    if (n < 0 || static_cast<size_t>(n) >= envelopeSize) {
        return kInvalid;
    }
    int32_t responseLength = XMLTCP_RESPONSE_SIZE;
    std::memset(response.get(), 0, XMLTCP_RESPONSE_SIZE + 1);
    int32_t rc =
        xmlTcpSendMessage(3, "POST", "/cgi/bin", szLocalSid, envelope.get(), n + 1, response.get(), &responseLength);
    if (rc != 0) {
        return rc;
    }
    uint32_t code = 0;
    if (!ResponseRc(response.get(), &code)) {
        return 0;
    }
    *commandStatus = static_cast<int32_t>(code);
    if (code == 0x63u || code == 0x14000Cu) {
        return kNoPrivilege;
    }
    if (xmlTcpExtractXmlData(response.get(), text.get(), XMLTCP_RESPONSE_SIZE, "<CMDOUTPUT>", "</CMDOUTPUT>") != 0) {
        return static_cast<int32_t>(code);
    }
    if (text[0] != '\0') {
        xmlTcpCleanupSpecialCharacters(text.get(), decoded.get());
        const size_t decodedLength = std::strlen(decoded.get());
        if (decodedLength >= static_cast<size_t>(outputCapacity)) {
            if (!cutToFit) {
                XML_ERROR("User buffer too small!!");
                return kBufferTooSmall;
            }
            std::memcpy(output, decoded.get(), static_cast<size_t>(outputCapacity) - 1);
        } else {
            std::memcpy(output, decoded.get(), decodedLength + 1);
        }
    }
    return 0;
}

} // namespace

TIRN_TRANSPORT_INFO xmlTcpSessionInfo;
char szLocalSid[XMLTCP_SID_SIZE];
uint32_t bSidValid = 0;
uint32_t bLoggedOn = 0;

uint32_t xmlReadHttpHeaders(CSSLSocket *socket, char *buffer, uint32_t capacity, uint32_t *contentLength,
                            uint32_t timeout, uint32_t *status) {
    (void)timeout;
    if (contentLength != nullptr) {
        *contentLength = 0;
    }
    if (status != nullptr) {
        *status = 0;
    }
    if (socket == nullptr || buffer == nullptr || capacity < 2 || contentLength == nullptr || status == nullptr) {
        return 0;
    }
    std::memset(buffer, 0, capacity);
    // One byte is kept for the NUL after the block.
    const uint32_t room = capacity - 1 < 0x7FFFFFFFu ? capacity - 1 : 0x7FFFFFFFu;
    if (socket->ReadHttpHeaders(buffer, static_cast<int>(room)) != 1) {
        return 0;
    }
    return xmlParseHttpHeaders(buffer, contentLength, status);
}

uint32_t xmlParseHttpHeaders(const char *headers, uint32_t *contentLength, uint32_t *status) {
    *contentLength = 0;
    *status = 0;
    if (headers == nullptr || *headers == '\0') {
        return 0;
    }
    const char *first = std::strchr(headers, ' ');
    const char *lineEnd = std::strstr(headers, "\r\n");
    if (first != nullptr && (lineEnd == nullptr || first < lineEnd)) {
        const char *second = std::strchr(first + 1, ' ');
        if (second != nullptr && (lineEnd == nullptr || second < lineEnd)) {
            *status = static_cast<uint32_t>(std::strtoul(first + 1, nullptr, 10));
        }
    }
    if (*status == 200) {
        const char *field = std::strstr(headers, "Content-Length:");
        if (field == nullptr) {
            XML_ERROR("Failed to find Content-Length field in HTTP headers!!");
            return 0;
        }
        field += std::strlen("Content-Length:");
        const char *end = std::strstr(field, "\r\n");
        if (end == nullptr) {
            XML_ERROR("Failed to find line termination for Content-Length field");
            return 0;
        }
        while (field < end && (*field == ' ' || *field == '\t')) {
            ++field;
        }
        char number[16] = {};
        size_t digits = static_cast<size_t>(end - field) < sizeof(number) - 1 ? static_cast<size_t>(end - field)
                                                                              : sizeof(number) - 1;
        std::memcpy(number, field, digits);
        unsigned long value = std::strtoul(number, nullptr, 10);
        *contentLength = value > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    }
    return static_cast<uint32_t>(std::strlen(headers)) + 1;
}

int32_t xmlTcpExtractXmlData(const char *text, char *out, int32_t outCapacity, const char *openTag,
                             const char *closeTag) {
    if (text == nullptr || out == nullptr || outCapacity <= 0 || openTag == nullptr || closeTag == nullptr ||
        *openTag == '\0' || *closeTag == '\0') {
        return kUnknown;
    }
    const char *start = std::strstr(text, openTag);
    if (start == nullptr) {
        return kUnknown;
    }
    start += std::strlen(openTag);
    const char *end = std::strstr(start, closeTag);
    if (end == nullptr) {
        return kUnknown;
    }
    const size_t length = static_cast<size_t>(end - start);
    if (static_cast<size_t>(outCapacity) < length + 1) {
        XML_ERROR("buffer for XML data is too small!");
        return kUnknown;
    }
    std::memset(out, 0, static_cast<size_t>(outCapacity));
    std::memcpy(out, start, length);
    return 0;
}

int32_t xmlTcpConvertSpecialCharacters(const char *text, char *out, int32_t outCapacity) {
    if (text == nullptr || out == nullptr || outCapacity <= 0 || static_cast<size_t>(outCapacity) < std::strlen(text)) {
        XML_ERROR("xmlTcpConvertSpecialCharacters: Invalid parameters");
        return 1;
    }
    std::memset(out, 0, static_cast<size_t>(outCapacity));
    size_t used = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        if (static_cast<size_t>(outCapacity) - used < 7) {
            XML_ERROR("Not enough room in outBuffer for special character conversion!");
            return 1;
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
            break;
        }
        if (entity != nullptr) {
            const size_t n = std::strlen(entity);
            std::memcpy(out + used, entity, n);
            used += n;
        } else {
            out[used++] = *p;
        }
    }
    return 0;
}

void xmlTcpCleanupSpecialCharacters(const char *text, char *out) {
    if (text == nullptr || out == nullptr) {
        return;
    }
    static const struct {
        const char *entity;
        char character;
    } kEntities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    size_t used = 0;
    for (const char *p = text; *p != '\0';) {
        bool replaced = false;
        if (*p == '&') {
            for (const auto &e : kEntities) {
                const size_t n = std::strlen(e.entity);
                if (std::strncmp(p, e.entity, n) == 0) {
                    out[used++] = e.character;
                    p += n;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out[used++] = *p++;
        }
    }
    out[used] = '\0';
}

int32_t xmlTcpConvertEncodedCharacters(const char *text, char *out, int32_t outCapacity) {
    if (text == nullptr || out == nullptr || outCapacity <= 0) {
        return 1;
    }
    std::memset(out, 0, static_cast<size_t>(outCapacity));
    size_t used = 0;
    const size_t capacity = static_cast<size_t>(outCapacity);
    for (const char *p = text; *p != '\0'; ++p) {
        const size_t need = *p == '%' ? 2 : 1;
        if (used + need >= capacity) {
            return 1;
        }
        out[used++] = *p;
        if (*p == '%') {
            out[used++] = '%';
        }
    }
    return 0;
}

int32_t xmlTcpGetoidValue(const char *output, char *value, int32_t valueCapacity) {
    if (output == nullptr || value == nullptr || valueCapacity <= 0) {
        return kInvalid;
    }
    const char *p = output;
    for (int blanks = 0; blanks < 7; ++blanks) {
        p = std::strchr(p, ' ');
        if (p == nullptr) {
            XML_ERROR("Unexpected field format from firmware getoid response");
            return kBadResponse;
        }
        ++p;
    }
    const char *end = std::strstr(p, "\r\n");
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length > static_cast<size_t>(valueCapacity) - 1) {
        XML_ERROR("User buffer too small!!");
        return kBufferTooSmall;
    }
    std::memcpy(value, p, length);
    value[length] = '\0';
    return 0;
}

int32_t xmlTcpSendMessage(int32_t, const char *method, const char *path, const char *sid, const void *body,
                          int32_t bodyLength, void *response, int32_t *responseLength) {
    if (responseLength == nullptr) {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    const int32_t capacity = *responseLength;
    int32_t rc = 0;
    g_answerCut = false;
    for (int attempt = 0; attempt < XMLTCP_ATTEMPTS; ++attempt) {
        *responseLength = capacity;
        bool notAgain = false;
        rc = ExchangeOnce(method, path, sid, body, bodyLength, response, responseLength, &notAgain);
        if (rc == 0) {
            return 0;
        }
        if (notAgain) {
            // An answer later than its deadline, or a request whose
            // connection was lost and not made again, is a failure, never a
            // second request.
            g_answerCut = true;
            return rc;
        }
    }
    return rc;
}

int32_t xmlTcpAnswerCut(void) {
    return g_answerCut ? 1 : 0;
}

int32_t xmlTcpSetSessionInfo(const TIRN_TRANSPORT_INFO *record) {
    if (record == nullptr) {
        return kInvalid;
    }
    std::memcpy(&xmlTcpSessionInfo, record, sizeof(xmlTcpSessionInfo));
    return 0;
}

int32_t xmlTcpLogin(uint32_t, const char *user, const char *password, char *sid, int32_t sidCapacity) {
    int32_t result = kLoginFailed;
    std::unique_ptr<char[]> form(new (std::nothrow) char[XMLTCP_FORM_SIZE]);
    std::unique_ptr<char[]> encoded(new (std::nothrow) char[XMLTCP_FORM_SIZE]);
    std::unique_ptr<char[]> response(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE + 1]);
    if (!form || !encoded || !response) {
        EraseProgressLine();
        return kNoMemory;
    }
    [&] {
        if (user == nullptr || password == nullptr || sid == nullptr || sidCapacity <= 0) {
            result = kInvalid;
            return;
        }
        int n = std::snprintf(form.get(), XMLTCP_FORM_SIZE, "user=%s&passwd=%s", user, password);
        if (n < 0 || n >= XMLTCP_FORM_SIZE ||
            xmlTcpConvertEncodedCharacters(form.get(), encoded.get(), XMLTCP_FORM_SIZE) != 0) {
            result = kLoginFailed;
            return;
        }
        int32_t responseLength = XMLTCP_RESPONSE_SIZE;
        std::memset(response.get(), 0, XMLTCP_RESPONSE_SIZE + 1);
        result =
            xmlTcpSendMessage(3, "POST", "/cgi/login_rtoskel", nullptr, encoded.get(),
                              static_cast<int32_t>(std::strlen(encoded.get())) + 1, response.get(), &responseLength);
        if (result != 0) {
            return;
        }
        uint32_t rc = 0;
        if (!ResponseRc(response.get(), &rc)) {
            result = kLoginFailed;
            return;
        }
        if (rc == 0x140004u || rc == 0x140005u) {
            result = kLoginRefused;
            return;
        }
        if (rc == 0x14000Cu) {
            result = kNoPrivilege;
            return;
        }
        if (rc != 0) {
            result = static_cast<int32_t>(rc);
            return;
        }
        char received[XMLTCP_SID_SIZE * 2];
        if (xmlTcpExtractXmlData(response.get(), received, sizeof(received), "<SID>", "</SID>") != 0 ||
            std::strlen(received) >= static_cast<size_t>(sidCapacity)) {
            explicit_bzero(received, sizeof(received));
            result = kLoginFailed;
            return;
        }
        std::memset(sid, 0, static_cast<size_t>(sidCapacity));
        std::memcpy(sid, received, std::strlen(received));
        explicit_bzero(received, sizeof(received));
        if (std::strlen(sid) <= 31) {
            bSidValid = 1;
        }
        uint32_t state = 0;
        if (!HexTag(response.get(), "<STATE>", "</STATE>", &state) || state == 0) {
            result = 0;
            return;
        }
        for (bool first = true;; first = false) {
            std::printf(".");
            std::fflush(stdout);
            OSCommonSleep(first ? 10000u : 5000u);
            OSCommonSleep(5000u);
            responseLength = XMLTCP_RESPONSE_SIZE;
            std::memset(response.get(), 0, XMLTCP_RESPONSE_SIZE + 1);
            uint32_t polled = 0;
            if (xmlTcpSendMessage(3, "GET", "/cgi/postlogin_rr", sid, nullptr, 0, response.get(), &responseLength) !=
                    0 ||
                !HexTag(response.get(), "<STATE>", "</STATE>", &polled)) {
                result = static_cast<int32_t>(state);
                return;
            }
            state = polled;
            if (state == XMLTCP_PENDING_STATE) {
                continue;
            }
            result = static_cast<int32_t>(state);
            return;
        }
    }();
    explicit_bzero(form.get(), XMLTCP_FORM_SIZE);
    explicit_bzero(encoded.get(), XMLTCP_FORM_SIZE);
    explicit_bzero(response.get(), XMLTCP_RESPONSE_SIZE + 1);
    EraseProgressLine();
    return result;
}

int32_t xmlTcpLogout(uint32_t, const char *sid) {
    if (sid == nullptr) {
        return kInvalid;
    }
    if (*sid == '\0') {
        return kLogoutEmptySid;
    }
    std::unique_ptr<char[]> response(new (std::nothrow) char[XMLTCP_RESPONSE_SIZE + 1]);
    if (!response) {
        return kNoMemory;
    }
    std::memset(response.get(), 0, XMLTCP_RESPONSE_SIZE + 1);
    int32_t responseLength = XMLTCP_RESPONSE_SIZE;
    int32_t rc = xmlTcpSendMessage(3, "GET", "/cgi/logout_rtoskel", sid, nullptr, 0, response.get(), &responseLength);
    if (rc != 0) {
        return rc;
    }
    uint32_t code = 0;
    if (!ResponseRc(response.get(), &code)) {
        return 0;
    }
    if (code == 0) {
        bSidValid = 0;
        bLoggedOn = 0;
    }
    return static_cast<int32_t>(code);
}

int32_t xmlTcpInit(void) {
    if (xmlTcpSessionInfo.u32TransportType != TIRN_TRANSPORT_TYPE_XML) {
        XML_ERROR("Invalid transport session info!");
        return kInvalidSession;
    }
    if (strnlen(xmlTcpSessionInfo.host, sizeof(xmlTcpSessionInfo.host)) <= 6) {
        XML_ERROR("Invalid IP Address");
        return kInvalid;
    }
    if (bSidValid == 0) {
        std::memset(szLocalSid, 0, sizeof(szLocalSid));
    }
    if (ProgressShown()) {
        std::printf("User authentication in progress. Please wait...");
        std::fflush(stdout);
    }
    int32_t result = 0;
    bool connected = false;
    [&] {
        if (LoadSSLLibrary() != 1) {
            XML_ERROR("Failed to load the SSL Library Interface");
            result = kSslLoadFailed;
            return;
        }
        char host[TIRN_HOST_SIZE];
        std::memcpy(host, xmlTcpSessionInfo.host, sizeof(host));
        host[sizeof(host) - 1] = '\0';
        const uint32_t port = xmlTcpSessionInfo.i32Port == -1 ? 443u : static_cast<uint32_t>(xmlTcpSessionInfo.i32Port);
        if (sslSocket.Connect(host, port, XMLTCP_CONNECT_TIMEOUT_MS) != 0) {
            XML_ERROR("Unable to connect to TIRN using SSL socket [%s:%u]", host, port);
            result = kConnectFailed;
            return;
        }
        connected = true;
        if (bSidValid != 1) {
            result = xmlTcpLogin(xmlTcpSessionInfo.u32SessionKind, xmlTcpSessionInfo.user, xmlTcpSessionInfo.password,
                                 szLocalSid, XMLTCP_SID_SIZE);
            if (result != 0) {
                tracelog.LogMessage(OSC_COMPONENT_XMLTCP, OSC_TRACE_LEVEL_WARN,
                                    "WARN:  [%15.15s] Login failed!, status = %d\n", XML_TAG, result);
                return;
            }
            if (szLocalSid[0] == '\0') {
                XML_ERROR("Invalid SID");
                result = kNoSid;
                return;
            }
        }
        bLoggedOn = 1;
        bSidValid = 1;
        result = 0;
    }();
    EraseProgressLine();
    if (connected && bLoggedOn != 1) {
        sslSocket.Close();
    }
    return result;
}

int32_t xmlTcpUninit(void) {
    if (bLoggedOn == 1) {
        xmlTcpLogout(3, szLocalSid);
        sslSocket.Close();
        explicit_bzero(szLocalSid, sizeof(szLocalSid));
        bLoggedOn = 0;
        bSidValid = 0;
    }
    // The session record's copy of the password is not needed any more.
    explicit_bzero(xmlTcpSessionInfo.password, sizeof(xmlTcpSessionInfo.password));
    return UnloadSSLLibrary();
}

int32_t xmlTcpObjectName(int32_t, const char *command, char *output, int32_t outputCapacity, int32_t *commandStatus) {
    g_answerCut = false;
    return ObjectName(command, output, outputCapacity, commandStatus, false);
}

int32_t xmlTcpObjectIdGet(int32_t, int32_t group, int32_t object, int32_t index, char *value, int32_t valueCapacity,
                          int32_t *commandStatus) {
    g_answerCut = false;
    if (value == nullptr || commandStatus == nullptr || valueCapacity <= 0) {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    char command[64];
    if (index != 0) {
        std::snprintf(command, sizeof(command), "getoid -G%d -O%d -i%d", group, object, index);
    } else {
        std::snprintf(command, sizeof(command), "getoid -G%d -O%d", group, object);
    }
    std::unique_ptr<char[]> output(new (std::nothrow) char[XMLTCP_GETOID_OUTPUT_SIZE]);
    if (!output) {
        return kNoMemory;
    }
    int32_t rc = ObjectName(command, output.get(), XMLTCP_GETOID_OUTPUT_SIZE, commandStatus, false);
    if (rc != 0) {
        return rc;
    }
    if (*commandStatus != 0) {
        return *commandStatus;
    }
    return xmlTcpGetoidValue(output.get(), value, valueCapacity);
}

int32_t xmlTcpObjectIdSet(int32_t, int32_t group, int32_t object, int32_t index, const char *value,
                          int32_t *commandStatus) {
    g_answerCut = false;
    if (value == nullptr || commandStatus == nullptr) {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    char command[XMLTCP_SETOID_SIZE];
    int n = index != 0
                ? std::snprintf(command, sizeof(command), "setoid -G%d -O%d -i%d \"%s\"", group, object, index, value)
                : std::snprintf(command, sizeof(command), "setoid -G%d -O%d \"%s\"", group, object, value);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(command)) {
        // Nothing is sent rather than a value cut short.
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    char output[XMLTCP_SETOID_SIZE];
    return ObjectName(command, output, sizeof(output), commandStatus, true);
}

} // namespace qellegacy

// Transport 2 of the library.
const LibqelTransportOps xmlTcpTransportOps = {
    qellegacy::xmlTcpInit,        qellegacy::xmlTcpUninit,         qellegacy::xmlTcpObjectName,
    qellegacy::xmlTcpObjectIdGet, qellegacy::xmlTcpObjectIdSet,    qellegacy::xmlTcpGetFile,
    qellegacy::xmlTcpPutFile,     qellegacy::xmlTcpSetSessionInfo, qellegacy::xmlTcpAnswerCut,
};
