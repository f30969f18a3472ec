// Connection to the host's local controller service: every message carries
// the 12-byte header (signature, kind, length).
#include "qelaccess.h"

#include <cstring>
#include <memory>
#include <new>

#include "os_common_svc.h"

#define QELACCESS_TAG "QelAccessApi"
#define ACCESS_ERROR(fmt, ...) OSC_TRACE_ERROR(OSC_COMPONENT_QELACCESS, QELACCESS_TAG, fmt __VA_OPT__(, ) __VA_ARGS__)

namespace {

void PutU32(unsigned char *at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value & 0xFFu);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFFu);
    at[2] = static_cast<unsigned char>((value >> 16) & 0xFFu);
    at[3] = static_cast<unsigned char>((value >> 24) & 0xFFu);
}

uint32_t GetU32(const unsigned char *at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

} // namespace

void QelAccessEncodeHeader(const QelAccessHeader &header, unsigned char bytes[QELACCESS_HEADER_SIZE]) {
    PutU32(bytes, header.signature);
    PutU32(bytes + 4, header.kind);
    PutU32(bytes + 8, header.length);
}

QelAccessHeader QelAccessDecodeHeader(const unsigned char bytes[QELACCESS_HEADER_SIZE]) {
    QelAccessHeader header;
    header.signature = GetU32(bytes);
    header.kind = GetU32(bytes + 4);
    header.length = GetU32(bytes + 8);
    return header;
}

void QelAccessEncodeHeader(unsigned char header[QELACCESS_HEADER_SIZE], uint32_t kind, uint32_t length) {
    QelAccessEncodeHeader(QelAccessHeader{QELACCESS_SIGNATURE, kind, length}, header);
}

void QelAccessDecodeHeader(const unsigned char header[QELACCESS_HEADER_SIZE], uint32_t *signature, uint32_t *kind,
                           uint32_t *length) {
    const QelAccessHeader fields = QelAccessDecodeHeader(header);
    *signature = fields.signature;
    *kind = fields.kind;
    *length = fields.length;
}

QelClientConnection::~QelClientConnection() {
    Close();
}

int QelClientConnection::Connect(int32_t timeoutMs) {
    Close();
    OSCommonPipe *pipe = new (std::nothrow) OSCommonPipe(-1);
    if (pipe == nullptr) {
        ACCESS_ERROR("Failed to allocate memory for client pipe instance!");
        return -1;
    }
    int32_t waited = 0;
    for (;;) {
        int rc = pipe->Create(QELACCESS_SERVICE_NAME);
        if (rc == 0) {
            m_pipe = pipe;
            return 0;
        }
        if (timeoutMs == 0) {
            delete pipe;
            return rc;
        }
        if (timeoutMs > 0 && waited >= timeoutMs) {
            delete pipe;
            return -2;
        }
        OSCommonSleep(QELACCESS_RETRY_WAIT_MS);
        if (timeoutMs > 0) {
            waited += static_cast<int32_t>(QELACCESS_RETRY_WAIT_MS);
        }
    }
}

int QelClientConnection::Write(const void *data, int length) {
    if (m_pipe == nullptr || data == nullptr || length <= 0 || length > 0x7FFFFFFF - QELACCESS_HEADER_SIZE) {
        return 0;
    }
    const int total = length + QELACCESS_HEADER_SIZE;
    std::unique_ptr<unsigned char[]> message(new (std::nothrow) unsigned char[static_cast<size_t>(total)]);
    if (!message) {
        return 0;
    }
    const QelAccessHeader header = {QELACCESS_SIGNATURE, QELACCESS_KIND_DATA, static_cast<uint32_t>(length)};
    QelAccessEncodeHeader(header, message.get());
    std::memcpy(message.get() + QELACCESS_HEADER_SIZE, data, static_cast<size_t>(length));
    int rc = m_pipe->Write(message.get(), total);
    return rc == total ? length : rc;
}

int QelClientConnection::Read(void *buffer, int capacity, uint32_t timeoutMs) {
    if (m_pipe == nullptr || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    unsigned char header[QELACCESS_HEADER_SIZE];
    int rc = m_pipe->Read(header, QELACCESS_HEADER_SIZE, timeoutMs);
    if (rc < 0) {
        return rc;
    }
    if (rc != QELACCESS_HEADER_SIZE) {
        ACCESS_ERROR("Invalid qelaccess message from server!, numBytes = %d", rc);
        return 0;
    }
    const QelAccessHeader received = QelAccessDecodeHeader(header);
    if (received.signature != QELACCESS_SIGNATURE) {
        ACCESS_ERROR("Invalid qelacess message signature from server!");
        return 0;
    }
    if (received.kind == QELACCESS_KIND_DATA) {
        if (received.length > static_cast<uint32_t>(capacity)) {
            ACCESS_ERROR("qelacess user buffer not large enough to hold message from server!");
            return 0;
        }
        if (received.length == 0) {
            return 0;
        }
        return m_pipe->Read(buffer, static_cast<int>(received.length), timeoutMs);
    }
    if (received.kind == QELACCESS_KIND_STATUS) {
        unsigned char status[4];
        if (m_pipe->Read(status, 4, timeoutMs) != 4) {
            ACCESS_ERROR("Failed to read status from server!!");
            return 0;
        }
        return static_cast<int32_t>(GetU32(status));
    }
    return QELACCESS_HEADER_SIZE;
}

int QelClientConnection::Close() {
    if (m_pipe == nullptr) {
        return -1;
    }
    const QelAccessHeader header = {QELACCESS_SIGNATURE, QELACCESS_KIND_CLOSE, 0};
    unsigned char notice[QELACCESS_HEADER_SIZE];
    QelAccessEncodeHeader(header, notice);
    m_pipe->Write(notice, QELACCESS_HEADER_SIZE);
    delete m_pipe;
    m_pipe = nullptr;
    return 0;
}
