// Framed requests over TCP: one frame per connection with its challenge
// login, the transport operations, and the transport probe.
#include "spcmptcp.h"

#include <cstring>
#include <memory>
#include <new>

#include "libqel.h"
#include "libqel_transport.h"
#include "os_common_svc.h"
#include "spcmp_md5.h"
#include "sslsocket.h"
#include "tirn_os.h"

// PPP LCP authentication-protocol option asking for CHAP with MD5.
const unsigned char spcmpChapAuthRequest[5] = {3, 5, 0xC2, 0x23, 5};

unsigned char chapBuffer[SPCMP_CHAP_BUFFER_SIZE];

uint8_t spcmpTcpMessageId = 0;

namespace {

// The session copy of this transport.
TIRN_TRANSPORT_INFO g_session = {};

// CHAP packet codes and the response's fixed part.
const unsigned char kChapChallenge = 1;
const unsigned char kChapResponse = 2;
const unsigned char kChapSuccess = 3;
const unsigned kChapValueLimit = 64;
const uint32_t kChapResponseFixed = 21;

// The port of the probe and of session types 3 and 4, and the one of the
// other session types, each movable by its environment setting.
uint32_t ProbePort() {
    return tirnOsPortSetting(SPCMP_TCP_PORT_VARIABLE, SPCMP_TCP_PORT);
}

uint32_t RequestPort(uint32_t sessionType) {
    return (sessionType == 3 || sessionType == 4)
               ? ProbePort()
               : tirnOsPortSetting(SPCMP_TCP_OTHER_PORT_VARIABLE, SPCMP_TCP_OTHER_PORT);
}

// Reads on after the *got bytes already in the buffer until want bytes have
// come, timeoutMs have passed since `start` (a tick count) or the socket
// fails; *got counts what came.
void ReadOn(CSocket *sock, unsigned char *buffer, int *got, int want, uint32_t start, uint32_t timeoutMs) {
    while (*got < want) {
        uint32_t spent = OSCommonGetTickCount() - start;
        if (spent >= timeoutMs) {
            return;
        }
        int more = sock->Read(buffer + *got, want - *got, timeoutMs - spent);
        if (more <= 0) {
            return;
        }
        *got += more;
    }
}

// Reads until want bytes have come, the deadline of timeoutMs from now has
// passed or the socket fails. The first read waits the whole time-out.
// Returns the bytes read (0 or less when the first read brought nothing).
int ReadFor(CSocket *sock, unsigned char *buffer, int want, uint32_t timeoutMs) {
    const uint32_t start = OSCommonGetTickCount();
    int got = sock->Read(buffer, want, timeoutMs);
    if (got <= 0) {
        return got;
    }
    ReadOn(sock, buffer, &got, want, start, timeoutMs);
    return got;
}

} // namespace

// The reply read: the first read, then more until the nine bytes of header,
// status and checksum have come and, when the length bytes give a usable
// length, until that many bytes have come.
int spcmpTcpReadReply(CSocket *sock, unsigned char *buffer, int capacity, uint32_t timeoutMs) {
    const uint32_t start = OSCommonGetTickCount();
    int got = sock->Read(buffer, capacity, timeoutMs);
    if (got <= 0) {
        return got;
    }
    ReadOn(sock, buffer, &got, capacity < SPCMP_REPLY_OVERHEAD ? capacity : SPCMP_REPLY_OVERHEAD, start, timeoutMs);
    if (got >= 3) {
        int length = buffer[1] | (buffer[2] << 8);
        if (length >= SPCMP_REPLY_OVERHEAD && length <= capacity) {
            ReadOn(sock, buffer, &got, length, start, timeoutMs);
        }
    }
    return got;
}

void spcmpTcpBuildFrame(int32_t messageType, uint8_t messageId, const unsigned char *payload, int32_t payloadLength,
                        unsigned char *frame) {
    const int total = payloadLength + SPCMP_REQUEST_OVERHEAD;
    frame[0] = static_cast<unsigned char>((messageType & 0x0F) << 4);
    frame[1] = static_cast<unsigned char>(total & 0xFF);
    frame[2] = static_cast<unsigned char>((total >> 8) & 0xFF);
    frame[3] = messageId;
    std::memcpy(frame + 4, payload, static_cast<size_t>(payloadLength));
    frame[total - 1] = static_cast<unsigned char>(OSCommonGetChecksum(frame, total - 1));
}

void spcmpTcpChapResponse(uint8_t identifier, const char *password, const unsigned char *challenge,
                          uint32_t challengeLength, unsigned char response[16]) {
    unsigned char passwordDigest[SPCMP_MD5_DIGEST_SIZE];
    spcmpMd5(password, std::strlen(password), passwordDigest);
    SpcmpMd5Context context;
    spcmpMd5Init(&context);
    spcmpMd5Update(&context, &identifier, 1);
    spcmpMd5Update(&context, passwordDigest, sizeof(passwordDigest));
    spcmpMd5Update(&context, challenge, challengeLength);
    spcmpMd5Final(&context, response);
    spcmpWipe(passwordDigest, sizeof(passwordDigest));
}

int32_t spcmpTcpAuthenticate(CSocket *sock, const char *user, const char *password) {
    if (sock == nullptr || user == nullptr || password == nullptr) {
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    if (sock->Write(spcmpChapAuthRequest, sizeof(spcmpChapAuthRequest)) !=
        static_cast<int>(sizeof(spcmpChapAuthRequest))) {
        return LIBQEL_STATUS_WRITE_FAILED;
    }
    std::memset(chapBuffer, 0, sizeof(chapBuffer));
    if (ReadFor(sock, chapBuffer, 4, SPCMP_TCP_LOGIN_TIMEOUT_MS) < 4) {
        return LIBQEL_STATUS_READ_FAILED;
    }
    if (chapBuffer[0] != kChapChallenge) {
        return LIBQEL_STATUS_CHAP_PROTOCOL;
    }
    const unsigned char identifier = chapBuffer[1];
    const uint32_t length = (static_cast<uint32_t>(chapBuffer[2]) << 8) | chapBuffer[3];
    if (length <= 4) {
        return LIBQEL_STATUS_CHAP_PROTOCOL;
    }
    if (length - 4 > sizeof(chapBuffer)) {
        return LIBQEL_STATUS_CHAP_BUFFER;
    }
    const int rest = static_cast<int>(length - 4);
    if (ReadFor(sock, chapBuffer, rest, SPCMP_TCP_LOGIN_TIMEOUT_MS) < rest) {
        return LIBQEL_STATUS_READ_FAILED;
    }
    const unsigned valueSize = chapBuffer[0];
    if (valueSize >= kChapValueLimit) {
        return LIBQEL_STATUS_CHAP_PROTOCOL;
    }
    const size_t userLength = std::strlen(user);
    if (kChapResponseFixed + userLength > sizeof(chapBuffer)) {
        return LIBQEL_STATUS_CHAP_BUFFER;
    }
    unsigned char value[16];
    spcmpTcpChapResponse(identifier, password, chapBuffer + 1, valueSize, value);
    const uint32_t responseLength = kChapResponseFixed + static_cast<uint32_t>(userLength);
    chapBuffer[0] = kChapResponse;
    chapBuffer[1] = identifier;
    chapBuffer[2] = static_cast<unsigned char>((responseLength >> 8) & 0xFF);
    chapBuffer[3] = static_cast<unsigned char>(responseLength & 0xFF);
    chapBuffer[4] = 16;
    std::memcpy(chapBuffer + 5, value, sizeof(value));
    std::memcpy(chapBuffer + kChapResponseFixed, user, userLength);
    spcmpWipe(value, sizeof(value));
    int written = sock->Write(chapBuffer, static_cast<int>(responseLength));
    std::memset(chapBuffer, 0, sizeof(chapBuffer));
    if (written != static_cast<int>(responseLength)) {
        return LIBQEL_STATUS_WRITE_FAILED;
    }
    if (ReadFor(sock, chapBuffer, 4, SPCMP_TCP_LOGIN_TIMEOUT_MS) < 4) {
        return LIBQEL_STATUS_READ_FAILED;
    }
    if (chapBuffer[0] != kChapSuccess) {
        return LIBQEL_STATUS_AUTH_FAILED;
    }
    if (chapBuffer[1] != identifier) {
        return LIBQEL_STATUS_CHAP_PROTOCOL;
    }
    return LIBQEL_STATUS_SUCCESS;
}

int32_t spcmpTcpSendMessage(int32_t messageType, const unsigned char *payload, int32_t payloadLength, char *reply,
                            int32_t replyLength, int32_t *controllerStatus) {
    // Every way out advances the message id; the buffers and the socket are
    // owned here and go with the scope.
    struct NextId {
        ~NextId() { ++spcmpTcpMessageId; }
    } nextId;
    if (payload == nullptr || payloadLength <= 0 || controllerStatus == nullptr || replyLength < 0 ||
        (reply != nullptr && replyLength == 0)) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    const int frameLength = payloadLength + SPCMP_REQUEST_OVERHEAD;
    const int receiveLength = (reply != nullptr ? replyLength : 0) + SPCMP_REPLY_OVERHEAD;
    std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[static_cast<size_t>(frameLength)]);
    std::unique_ptr<unsigned char[]> received(new (std::nothrow) unsigned char[static_cast<size_t>(receiveLength)]());
    std::unique_ptr<CSocket> sock(new (std::nothrow) CSocket());
    if (!frame || !received || !sock) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unable to allocate memory");
        return LIBQEL_STATUS_NO_MEMORY;
    }
    const uint8_t messageId = spcmpTcpMessageId;
    spcmpTcpBuildFrame(messageType, messageId, payload, payloadLength, frame.get());

    if (sock->Connect(g_session.host, RequestPort(g_session.u32SessionType), SPCMP_TCP_CONNECT_TIMEOUT_MS) != 0) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unable to connect to TIRN");
        return LIBQEL_STATUS_CONNECT_FAILED;
    }
    if (spcmpTcpAuthenticate(sock.get(), g_session.user, g_session.password) != LIBQEL_STATUS_SUCCESS) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "User authentication failed");
        return LIBQEL_STATUS_AUTH_FAILED;
    }
    if (sock->Write(frame.get(), frameLength) != frameLength) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unable to write to TIRN");
        return LIBQEL_STATUS_WRITE_FAILED;
    }
    const int got = spcmpTcpReadReply(sock.get(), received.get(), receiveLength, SPCMP_TCP_ANSWER_TIMEOUT_MS);
    sock->Close();
    // A reply that ends, on the time-out or the peer's close, before its
    // header and status have come is a failed read, never an empty success.
    if (got < SPCMP_REPLY_OVERHEAD) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unable to read from TIRN");
        return LIBQEL_STATUS_READ_FAILED;
    }
    const unsigned char *r = received.get();
    if (r[3] != messageId) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid message ID");
        return LIBQEL_STATUS_INVALID_MESSAGE_ID;
    }
    if ((r[0] >> 4) != ((messageType + 1) & 0x0F)) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid message type");
        return LIBQEL_STATUS_INVALID_MESSAGE_TYPE;
    }
    if (reply != nullptr) {
        const int dataLength = got - SPCMP_REPLY_OVERHEAD;
        const bool fits =
            dataLength < replyLength || (dataLength == replyLength && r[SPCMP_REPLY_HEADER + dataLength - 1] == 0);
        if (!fits) {
            return LIBQEL_STATUS_BUFFER_TOO_SMALL;
        }
        std::memcpy(reply, r + SPCMP_REPLY_HEADER, static_cast<size_t>(dataLength));
        if (dataLength < replyLength) {
            reply[dataLength] = '\0';
        }
    }
    *controllerStatus = r[4];
    return LIBQEL_STATUS_SUCCESS;
}

int32_t spcmpTcpInit(void) {
    return libqelOsInit();
}

int32_t spcmpTcpUninit(void) {
    return libqelOsUninit();
}

int32_t spcmpTcpSetSessionInfo(const TIRN_TRANSPORT_INFO *sessionInfo) {
    if (sessionInfo == nullptr) {
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    spcmpWipe(&g_session, sizeof(g_session));
    g_session = *sessionInfo;
    return LIBQEL_STATUS_SUCCESS;
}

int32_t spcmpTcpObjectIdGet(int32_t objectType, int32_t group, int32_t object, int32_t index, char *value,
                            int32_t valueLength, int32_t *controllerStatus) {
    (void)objectType;
    if (value == nullptr || controllerStatus == nullptr || valueLength <= 0) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    const unsigned char payload[4] = {static_cast<unsigned char>((group & 0xFF) | 0x80),
                                      static_cast<unsigned char>(index & 0xFF),
                                      static_cast<unsigned char>(object & 0xFF), 0};
    return spcmpTcpSendMessage(SPCMP_MSG_OBJECT, payload, sizeof(payload), value, valueLength, controllerStatus);
}

int32_t spcmpTcpObjectIdSet(int32_t objectType, int32_t group, int32_t object, int32_t index, const char *value,
                            int32_t *controllerStatus) {
    (void)objectType;
    if (value == nullptr || controllerStatus == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    const size_t textLength = std::strlen(value);
    const size_t payloadLength = textLength + 5;
    std::unique_ptr<unsigned char[]> payload(new (std::nothrow) unsigned char[payloadLength]());
    if (!payload) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unabe to allocate memory");
        return LIBQEL_STATUS_NO_MEMORY;
    }
    payload[0] = static_cast<unsigned char>(group & 0xFF);
    payload[1] = static_cast<unsigned char>(index & 0xFF);
    payload[2] = static_cast<unsigned char>(object & 0xFF);
    std::memcpy(payload.get() + 3, value, textLength);
    int32_t status = spcmpTcpSendMessage(SPCMP_MSG_OBJECT, payload.get(), static_cast<int32_t>(payloadLength), nullptr,
                                         0, controllerStatus);
    spcmpWipe(payload.get(), payloadLength);
    return status;
}

int32_t spcmpTcpObjectName(int32_t objectType, const char *command, char *reply, int32_t replyLength,
                           int32_t *controllerStatus) {
    (void)objectType;
    if (command == nullptr || reply == nullptr || replyLength <= 0 || controllerStatus == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    return spcmpTcpSendMessage(SPCMP_MSG_COMMAND, reinterpret_cast<const unsigned char *>(command),
                               static_cast<int32_t>(std::strlen(command) + 1), reply, replyLength, controllerStatus);
}

int32_t spcmpTcpGetFile(int32_t objectType, const char *localPath, const char *controllerFile) {
    return tirnOsTcpGetFile(objectType, g_session.host, g_session.user, g_session.password, localPath, controllerFile);
}

int32_t spcmpTcpPutFile(int32_t objectType, const char *localPath, const char *controllerFile) {
    return tirnOsTcpPutFile(objectType, g_session.host, g_session.user, g_session.password, localPath, controllerFile);
}

const LibqelTransportOps spcmpTcpTransportOps = {
    spcmpTcpInit,    spcmpTcpUninit,  spcmpTcpObjectName,     spcmpTcpObjectIdGet, spcmpTcpObjectIdSet,
    spcmpTcpGetFile, spcmpTcpPutFile, spcmpTcpSetSessionInfo,
    nullptr, // a framed reply either comes or the request failed: its tries stay
};

int32_t spcmpTcpGetSupportedTransport(const char *host, uint32_t *transportType) {
    size_t hostLength = host != nullptr ? strnlen(host, SPCMP_PROBE_HOST_MAX + 1) : 0;
    if (host == nullptr || transportType == nullptr || hostLength < SPCMP_PROBE_HOST_MIN ||
        hostLength > SPCMP_PROBE_HOST_MAX) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Invalid Parameters Specified!");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    char address[SPCMP_PROBE_HOST_MAX + 1] = {};
    std::memcpy(address, host, hostLength);
    *transportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
    // A port given after the host is ignored: the probe always uses its own.
    if (char *colon = std::strchr(address, ':')) {
        *colon = '\0';
    }

    std::unique_ptr<CSocket> sock(new (std::nothrow) CSocket());
    if (!sock) {
        return LIBQEL_STATUS_CONNECT_FAILED;
    }
    int32_t status = LIBQEL_STATUS_SUCCESS;
    if (sock->Connect(address, ProbePort(), SPCMP_TCP_CONNECT_TIMEOUT_MS) != 0) {
        OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, "Unable to connect to TIRN [%s]", host);
        status = LIBQEL_STATUS_CONNECT_FAILED;
    } else {
        std::memset(chapBuffer, 0, sizeof(chapBuffer));
        if (sock->Write(spcmpChapAuthRequest, sizeof(spcmpChapAuthRequest)) !=
            static_cast<int>(sizeof(spcmpChapAuthRequest))) {
            status = LIBQEL_STATUS_WRITE_FAILED;
        } else {
            int got = sock->Read(chapBuffer, sizeof(chapBuffer), SPCMP_TCP_ANSWER_TIMEOUT_MS);
            if (got <= 4) {
                status = LIBQEL_STATUS_READ_FAILED;
            } else {
                const size_t tailLength = std::strlen(SPCMP_XML_BANNER_TAIL);
                size_t n = static_cast<size_t>(got);
                if (n >= tailLength &&
                    std::memcmp(chapBuffer + n - tailLength, SPCMP_XML_BANNER_TAIL, tailLength) == 0) {
                    *transportType = TIRN_TRANSPORT_TYPE_XML;
                }
            }
        }
    }
    sock->Close();
    return status;
}
