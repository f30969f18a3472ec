// Framed requests over the host's local controller service, and TFTP inside
// frames of type 7 for files.
#include "spcmpserial.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "libqel_transport.h"
#include "os_common_svc.h"
#include "osservices.h"
#include "qelaccess.h"
#include "tirn_fetch.h"
#include "spcmptcp.h"

#define SERIAL_ERROR(fmt, ...) OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, fmt __VA_OPT__(, ) __VA_ARGS__)

uint8_t spcmpSerialMessageId = 0;
uint8_t tftpSerialGetId = 0;
uint8_t tftpSerialPutId = 0;
uint32_t spcmpSerialTimeout = SPCMP_SERIAL_READ_TIMEOUT_MS;

namespace {

constexpr int32_t kTimeout = 530;
constexpr int32_t kWriteTransfer = 532;
constexpr int32_t kReadTransfer = 533;
constexpr int32_t kLocalWrite = 534;
constexpr int32_t kLocalRead = 535;
constexpr int32_t kWriteRequest = 536;
constexpr int32_t kOpenFailed = 538;
constexpr int32_t kResetting = -10;
constexpr int kMaxDuplicates = 3;
constexpr int32_t kMaxBehind = 9;
constexpr uint16_t kOpRead = 1, kOpWrite = 2, kOpData = 3, kOpAck = 4;

unsigned char tftpWriteBuffer[TFTP_SERIAL_BUFFER_SIZE];
unsigned char tftpWriteRespBuffer[TFTP_SERIAL_BUFFER_SIZE];

struct ResendEntry {
    int32_t block;
    int32_t length;
    unsigned char data[TFTP_SERIAL_BLOCK];
};

void PutU16(unsigned char *at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value & 0xFFu);
    at[1] = static_cast<unsigned char>(value >> 8);
}

uint16_t GetU16(const unsigned char *at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// A closed connection when the scope ends.
struct Connected {
    QelClientConnection connection;
    ~Connected() { connection.Close(); }
};

bool StartsWithEvents(const unsigned char *payload, int32_t length) {
    return length >= 9 && std::memcmp(payload, "getevents", 9) == 0;
}

// Opcode and block of a reply packet; false when it has under 4 bytes.
bool ParsePacket(const unsigned char *packet, int32_t length, uint16_t *opcode, uint16_t *block) {
    if (length < 4) {
        return false;
    }
    *opcode = GetU16(packet);
    *block = GetU16(packet + 2);
    return true;
}

// The read request: data block 1 must answer it; its data go to the file and
// its size to *size.
int32_t tftpReadFileRequest(QelClientConnection *connection, FILE *out, const char *name, uint8_t id, size_t *size) {
    unsigned char packet[TFTP_SERIAL_PACKET_MAX];
    unsigned char reply[TFTP_SERIAL_PACKET_MAX];
    int32_t length = tftpSerialRequest(packet, sizeof(packet), kOpRead, name);
    if (length <= 0) {
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    int32_t got = sizeof(reply);
    int32_t rc = tftpSpcmpSerialTransaction(connection, packet, length, reply, &got, id, TFTP_SERIAL_RETRIES);
    if (rc != 0) {
        SERIAL_ERROR("Unable to initiate read transfer");
        return rc;
    }
    uint16_t opcode = 0, block = 0;
    if (!ParsePacket(reply, got, &opcode, &block) || opcode != kOpData || block != 1) {
        SERIAL_ERROR("TFTP read file request error");
        return kReadTransfer;
    }
    *size = static_cast<size_t>(got - 4);
    if (*size > 0 && std::fwrite(reply + 4, 1, *size, out) != *size) {
        SERIAL_ERROR("Write local file failure");
        return kLocalWrite;
    }
    return 0;
}

// The read loop after block 1 of `size` bytes: acknowledgements and data
// blocks until a short block has been acknowledged.
int32_t tftpReadTransfer(QelClientConnection *connection, FILE *out, uint8_t id, size_t size) {
    unsigned char packet[TFTP_SERIAL_PACKET_MAX];
    unsigned char reply[TFTP_SERIAL_PACKET_MAX];
    uint16_t opcode = 0, block = 0;
    uint16_t current = 1;
    int duplicates = 0;
    for (;;) {
        int32_t length = tftpSerialAck(packet, current);
        int32_t got = sizeof(reply);
        int32_t rc = tftpSpcmpSerialTransaction(connection, packet, length, reply, &got, id,
                                                size == TFTP_SERIAL_BLOCK ? TFTP_SERIAL_RETRIES : 0);
        if (rc != 0 && rc != kTimeout) {
            SERIAL_ERROR("Unable to complete read transfer");
            return rc;
        }
        const bool isData = rc == 0 && ParsePacket(reply, got, &opcode, &block) && opcode == kOpData;
        if (size < TFTP_SERIAL_BLOCK) {
            // The final acknowledgement went out.
            if (!isData) {
                return 0;
            }
            if (block == current && ++duplicates <= kMaxDuplicates) {
                continue;
            }
            SERIAL_ERROR("Received unexpected data block [%d], expected [%d]", block, current);
            return kReadTransfer;
        }
        if (!isData) {
            SERIAL_ERROR("TFTP read block error");
            return kReadTransfer;
        }
        if (block == current) {
            if (++duplicates > kMaxDuplicates) {
                SERIAL_ERROR("TFTP read block error");
                return kReadTransfer;
            }
            continue;
        }
        if (current == 0xFFFFu || block != current + 1) {
            // Block numbers never wrap.
            SERIAL_ERROR("TFTP read block error");
            return kReadTransfer;
        }
        size = static_cast<size_t>(got - 4);
        if (size > 0 && std::fwrite(reply + 4, 1, size, out) != size) {
            SERIAL_ERROR("Write local file failure");
            return kLocalWrite;
        }
        current = block;
        duplicates = 0;
    }
}

// The write request: the acknowledgement of block 0 must answer it.
int32_t tftpWriteFileRequest(QelClientConnection *connection, const char *name, uint8_t id) {
    unsigned char packet[TFTP_SERIAL_PACKET_MAX];
    unsigned char reply[TFTP_SERIAL_PACKET_MAX];
    int32_t length = tftpSerialRequest(packet, sizeof(packet), kOpWrite, name);
    if (length <= 0) {
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    int32_t got = sizeof(reply);
    uint16_t opcode = 0, block = 0;
    int32_t rc = tftpSpcmpSerialTransaction(connection, packet, length, reply, &got, id, TFTP_SERIAL_RETRIES);
    if (rc != 0 || !ParsePacket(reply, got, &opcode, &block) || opcode != kOpAck || block != 0) {
        if (rc == 0) {
            SERIAL_ERROR("TFTP write file request error");
        }
        SERIAL_ERROR("Unable to initiate write transfer");
        return kWriteRequest;
    }
    return 0;
}

// The write loop: the file's blocks in turn, resent from the queue when an
// acknowledgement lags, until a short block (or the end of the file).
int32_t tftpWriteTransfer(QelClientConnection *connection, FILE *in, uint8_t id) {
    unsigned char packet[TFTP_SERIAL_PACKET_MAX];
    unsigned char reply[TFTP_SERIAL_PACKET_MAX];
    uint16_t opcode = 0, block = 0;
    std::unique_ptr<ResendEntry[]> queue(new (std::nothrow) ResendEntry[TFTP_SERIAL_QUEUE_SIZE]);
    if (!queue) {
        return LIBQEL_STATUS_NO_MEMORY;
    }
    for (int i = 0; i < TFTP_SERIAL_QUEUE_SIZE; ++i) {
        queue[i].block = -1;
        queue[i].length = 0;
    }
    int32_t next = 1;
    int32_t last = 0;
    int slot = 0;
    for (;;) {
        const ResendEntry *entry = nullptr;
        bool resend = false;
        if (next > last) {
            if (next > 0xFFFF) {
                // Block numbers never wrap.
                SERIAL_ERROR("Unable to complete write transfer");
                return kWriteTransfer;
            }
            ResendEntry &fresh = queue[slot];
            slot = (slot + 1) % TFTP_SERIAL_QUEUE_SIZE;
            size_t n = std::fread(fresh.data, 1, TFTP_SERIAL_BLOCK, in);
            if (std::ferror(in)) {
                SERIAL_ERROR("Read local file failure");
                return kLocalRead;
            }
            if (n == 0) {
                return 0;
            }
            fresh.block = next;
            fresh.length = static_cast<int32_t>(n);
            last = next;
            entry = &fresh;
        } else {
            for (int i = 0; i < TFTP_SERIAL_QUEUE_SIZE; ++i) {
                if (queue[i].block == next) {
                    entry = &queue[i];
                }
            }
            if (entry == nullptr) {
                SERIAL_ERROR("Failed to find block to send in resend queue, block = %d", next);
                return kWriteTransfer;
            }
            resend = true;
            OSCommonSleep(TFTP_SERIAL_RESEND_WAIT_MS);
        }
        int32_t length = tftpSerialData(packet, static_cast<uint16_t>(next), entry->data, entry->length);
        int32_t got = sizeof(reply);
        int32_t rc = tftpSpcmpSerialTransaction(connection, packet, length, reply, &got, id, TFTP_SERIAL_RETRIES);
        if (rc != 0) {
            SERIAL_ERROR("Unable to complete write transfer");
            return rc;
        }
        if (!ParsePacket(reply, got, &opcode, &block) || opcode != kOpAck) {
            SERIAL_ERROR("TFTP write block error, opcode = %d, rspNumber = %d", opcode, block);
            return kWriteTransfer;
        }
        if (block >= next) {
            const bool lastBlock = entry->length < TFTP_SERIAL_BLOCK;
            ++next;
            if (resend) {
                // The late acknowledgement of the first send is dropped.
                unsigned char discard[TFTP_SERIAL_DISCARD_SIZE];
                connection->Read(discard, sizeof(discard), TFTP_SERIAL_READ_TIMEOUT_MS);
            }
            if (lastBlock) {
                return 0;
            }
            continue;
        }
        if (next - block > kMaxBehind) {
            SERIAL_ERROR("TFTP write block error, opcode = %d, rspNumber = %d", opcode, block);
            return kWriteTransfer;
        }
        next = block + 1;
    }
}

} // namespace

int32_t tftpSerialRequest(unsigned char *packet, int32_t capacity, uint16_t opcode, const char *name) {
    const size_t n = std::strlen(name);
    if (n + 9 > static_cast<size_t>(capacity)) {
        return 0;
    }
    PutU16(packet, opcode);
    std::memcpy(packet + 2, name, n);
    packet[2 + n] = 0;
    std::memcpy(packet + 3 + n, "octet", 5);
    packet[8 + n] = 0;
    return static_cast<int32_t>(n + 9);
}

int32_t tftpSerialData(unsigned char *packet, uint16_t block, const unsigned char *data, int32_t length) {
    PutU16(packet, kOpData);
    PutU16(packet + 2, block);
    if (length > 0) {
        std::memcpy(packet + 4, data, static_cast<size_t>(length));
    }
    return length + 4;
}

int32_t tftpSerialAck(unsigned char *packet, uint16_t block) {
    PutU16(packet, kOpAck);
    PutU16(packet + 2, block);
    return 4;
}

int32_t spcmpSerialSendMessage(int32_t type, const unsigned char *payload, int32_t payloadLength, char *reply,
                               int32_t replyLength, int32_t *status) {
    if (payload == nullptr || payloadLength <= 0 || status == nullptr || replyLength < 0 ||
        (reply != nullptr && replyLength == 0)) {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    const int32_t frameLength = payloadLength + SPCMP_REQUEST_OVERHEAD;
    const int32_t receiveLength = (reply != nullptr ? replyLength : 0) + SPCMP_SERIAL_RECEIVE_EXTRA;
    std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[static_cast<size_t>(frameLength)]);
    std::unique_ptr<unsigned char[]> received(new (std::nothrow) unsigned char[static_cast<size_t>(receiveLength)]());
    std::unique_ptr<Connected> link(new (std::nothrow) Connected());
    if (!frame || !received || !link) {
        SERIAL_ERROR("Unable to allocate memory");
        return LIBQEL_STATUS_NO_MEMORY;
    }
    const uint8_t id = spcmpSerialMessageId++;
    spcmpTcpBuildFrame(type, id, payload, payloadLength, frame.get());
    if (type == SPCMP_MSG_COMMAND && StartsWithEvents(payload, payloadLength)) {
        frame[0] = static_cast<unsigned char>(frame[0] | SPCMP_FLAG_GETEVENTS);
        frame[frameLength - 1] = static_cast<unsigned char>(OSCommonGetChecksum(frame.get(), frameLength - 1));
        spcmpSerialTimeout = SPCMP_SERIAL_EVENTS_TIMEOUT_MS;
    }
    if (link->connection.Connect(SPCMP_SERIAL_CONNECT_TIMEOUT_MS) != 0) {
        SERIAL_ERROR("Unable to connect to TIRN");
        return LIBQEL_STATUS_CONNECT_FAILED;
    }
    if (link->connection.Write(frame.get(), frameLength) != frameLength) {
        SERIAL_ERROR("Unable to write to TIRN");
        return LIBQEL_STATUS_WRITE_FAILED;
    }
    const int got = link->connection.Read(received.get(), receiveLength, spcmpSerialTimeout);
    if (got == -2) {
        return kTimeout;
    }
    if (got == kResetting) {
        return LIBQEL_STATUS_QEL_RESETTING;
    }
    if (got <= 0) {
        SERIAL_ERROR("Unable to read from TIRN");
        return LIBQEL_STATUS_READ_FAILED;
    }
    const unsigned char *r = received.get();
    if (got >= 4 && r[3] != id) {
        SERIAL_ERROR("Invalid message ID, got %d, expected %d", r[3], id);
        return LIBQEL_STATUS_INVALID_MESSAGE_ID;
    }
    if ((r[0] >> 4) != ((type + 1) & 0x0F)) {
        SERIAL_ERROR("Invalid message type");
        return LIBQEL_STATUS_INVALID_MESSAGE_TYPE;
    }
    if (got < SPCMP_SERIAL_REPLY_MIN) {
        SERIAL_ERROR("Invalid response message received from TIRN");
        return 525;
    }
    if (reply != nullptr) {
        const int32_t dataLength = got - SPCMP_REPLY_OVERHEAD;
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
    *status = r[4];
    return 0;
}

int32_t tftpSpcmpSerialTransaction(QelClientConnection *connection, const unsigned char *packet, int32_t length,
                                   unsigned char *reply, int32_t *replyLength, uint8_t messageId, int32_t retries) {
    if (connection == nullptr || packet == nullptr || length == 0 || reply == nullptr || replyLength == nullptr) {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    if (length < 0 || length > TFTP_SERIAL_PACKET_MAX) {
        SERIAL_ERROR("TFTP buffer length [%d] too large, max = %d bytes", length, TFTP_SERIAL_PACKET_MAX);
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    if (retries < 0) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    const int32_t frameLength = length + SPCMP_REQUEST_OVERHEAD;
    spcmpTcpBuildFrame(SPCMP_MSG_TFTP, messageId, packet, length, tftpWriteBuffer);
    int32_t rc = LIBQEL_STATUS_UNKNOWN_FAILURE;
    int got = 0;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        int written = connection->Write(tftpWriteBuffer, frameLength);
        if (written != frameLength) {
            SERIAL_ERROR("Unable to write to TIRN, rc = %d", written);
            rc = LIBQEL_STATUS_WRITE_FAILED;
            continue;
        }
        std::memset(tftpWriteRespBuffer, 0, sizeof(tftpWriteRespBuffer));
        got = connection->Read(tftpWriteRespBuffer, TFTP_SERIAL_FRAME_MAX, TFTP_SERIAL_READ_TIMEOUT_MS);
        if (got == -2) {
            rc = kTimeout;
            continue;
        }
        if (got <= 0) {
            SERIAL_ERROR("Unable to read from TIRN, rc = %d", got);
            rc = LIBQEL_STATUS_READ_FAILED;
            continue;
        }
        if (got >= 4 && tftpWriteRespBuffer[3] != messageId) {
            SERIAL_ERROR("Invalid message ID, got %d, expected %d", tftpWriteRespBuffer[3], messageId);
            rc = LIBQEL_STATUS_INVALID_MESSAGE_ID;
            continue;
        }
        if ((tftpWriteRespBuffer[0] >> 4) != SPCMP_MSG_TFTP) {
            SERIAL_ERROR("Invalid message type, got 0x%02x, expected 0x%02x", tftpWriteRespBuffer[0] >> 4,
                         SPCMP_MSG_TFTP);
            rc = LIBQEL_STATUS_INVALID_MESSAGE_TYPE;
            continue;
        }
        if (got <= 5) {
            SERIAL_ERROR("Invalid response message received from TIRN");
            rc = 525;
            continue;
        }
        rc = 0;
        break;
    }
    if (rc != 0) {
        return rc;
    }
    const int32_t packetLength = got - 5;
    if (packetLength > *replyLength) {
        SERIAL_ERROR("User buffer too small [%d]", *replyLength);
        return LIBQEL_STATUS_BUFFER_TOO_SMALL;
    }
    std::memcpy(reply, tftpWriteRespBuffer + 4, static_cast<size_t>(packetLength));
    *replyLength = packetLength;
    return 0;
}

// The local service takes no session information.
static int32_t spcmpSerialSetSessionInfo(const TIRN_TRANSPORT_INFO *) {
    return 0;
}

int32_t spcmpSerialInit(void) {
    return libqelOsInit();
}

int32_t spcmpSerialUninit(void) {
    return libqelOsUninit();
}

int32_t spcmpSerialObjectName(int32_t, const char *command, char *reply, int32_t replyLength, int32_t *status) {
    if (command == nullptr || reply == nullptr || replyLength <= 0 || status == nullptr) {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    return spcmpSerialSendMessage(SPCMP_MSG_COMMAND, reinterpret_cast<const unsigned char *>(command),
                                  static_cast<int32_t>(std::strlen(command) + 1), reply, replyLength, status);
}

int32_t spcmpSerialObjectIdGet(int32_t, int32_t group, int32_t object, int32_t index, char *buffer, int32_t length,
                               int32_t *status) {
    if (buffer == nullptr || status == nullptr || length <= 0) {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    const unsigned char payload[4] = {static_cast<unsigned char>((group & 0xFF) | 0x80),
                                      static_cast<unsigned char>(index & 0xFF),
                                      static_cast<unsigned char>(object & 0xFF), 0};
    return spcmpSerialSendMessage(SPCMP_MSG_OBJECT, payload, sizeof(payload), buffer, length, status);
}

int32_t spcmpSerialObjectIdSet(int32_t, int32_t group, int32_t object, int32_t index, const char *value,
                               int32_t *status) {
    if (value == nullptr || status == nullptr || index < 0 || index > SPCMP_SERIAL_INDEX_MAX) {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    std::unique_ptr<char[]> command(new (std::nothrow) char[SPCMP_SERIAL_SETOID_SIZE]);
    std::unique_ptr<char[]> reply(new (std::nothrow) char[SPCMP_SERIAL_SETOID_REPLY]);
    if (!command || !reply) {
        SERIAL_ERROR("Failed to allocate memory");
        return LIBQEL_STATUS_NO_MEMORY;
    }
    int n = index == 0 ? std::snprintf(command.get(), SPCMP_SERIAL_SETOID_SIZE, "setoid -G %d -O %d \"%s\"", group,
                                       object, value)
                       : std::snprintf(command.get(), SPCMP_SERIAL_SETOID_SIZE, "setoid -G %d -O %d -i %d \"%s\"",
                                       group, object, index, value);
    if (n < 0 || n >= SPCMP_SERIAL_SETOID_SIZE) {
        // Nothing is sent rather than a value cut short.
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    return spcmpSerialSendMessage(SPCMP_MSG_COMMAND, reinterpret_cast<const unsigned char *>(command.get()), n + 1,
                                  reply.get(), SPCMP_SERIAL_SETOID_REPLY, status);
}

int32_t tirnSpcmpGetFile(int32_t, const char *localPath, const char *controllerFile) {
    if (localPath == nullptr || controllerFile == nullptr || *localPath == '\0' || *controllerFile == '\0') {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    int32_t rc = tirnFetchToLocalFile(localPath, [&](FILE *out) {
        Connected link;
        if (link.connection.Connect(SPCMP_SERIAL_CONNECT_TIMEOUT_MS) != 0) {
            SERIAL_ERROR("Unable to connect to TIRN");
            return static_cast<int32_t>(LIBQEL_STATUS_CONNECT_FAILED);
        }
        size_t size = 0;
        int32_t rc = tftpReadFileRequest(&link.connection, out, controllerFile, tftpSerialGetId, &size);
        return rc != 0 ? rc : tftpReadTransfer(&link.connection, out, tftpSerialGetId, size);
    });
    if (rc == TIRN_FETCH_OPEN_FAILED) {
        SERIAL_ERROR("kvoGetFile: open() returned errno = %d", errno);
    } else {
        ++tftpSerialGetId;
    }
    return rc;
}

int32_t tirnSpcmpPutFile(int32_t, const char *localPath, const char *controllerFile) {
    if (localPath == nullptr || controllerFile == nullptr || *localPath == '\0' || *controllerFile == '\0') {
        SERIAL_ERROR("Invalid parameters");
        return LIBQEL_STATUS_INVALID_PARAMETER;
    }
    FILE *in = OSOpenRegularStream(localPath);
    if (in == nullptr) {
        SERIAL_ERROR("tirnPutFile: open() returned error, errno = %d", errno);
        return kOpenFailed;
    }
    int32_t rc = 0;
    {
        Connected link;
        if (link.connection.Connect(SPCMP_SERIAL_CONNECT_TIMEOUT_MS) != 0) {
            SERIAL_ERROR("Unable to connect to TIRN");
            rc = LIBQEL_STATUS_CONNECT_FAILED;
        } else {
            rc = tftpWriteFileRequest(&link.connection, controllerFile, tftpSerialPutId);
            if (rc == 0) {
                rc = tftpWriteTransfer(&link.connection, in, tftpSerialPutId);
            }
        }
    }
    ++tftpSerialPutId;
    std::fclose(in);
    return rc;
}

// Transport 0 of the library.
const LibqelTransportOps spcmpLocalTransportOps = {
    spcmpSerialInit,  spcmpSerialUninit, spcmpSerialObjectName,     spcmpSerialObjectIdGet, spcmpSerialObjectIdSet,
    tirnSpcmpGetFile, tirnSpcmpPutFile,  spcmpSerialSetSessionInfo,
    nullptr, // a framed reply either comes or the request failed: its tries stay
};
