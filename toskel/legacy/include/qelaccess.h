/*
 * Client side of the host's local controller service: OSCommonPipe, a Unix
 * stream socket with a read time-out, and QelClientConnection, which connects
 * to the service's socket and puts the 12-byte header in front of every
 * message.
 *
 * The socket is "<folder>/.QelMessageHandlerService" with the folder
 * "/var/run/qelsvc", or the folder named by TOSKEL_LEGACY_SERVICE_DIR (for
 * tests).
 */
#ifndef QELACCESS_H
#define QELACCESS_H

#include <stdint.h>

#define QELACCESS_SIGNATURE 0x990815A6u
#define QELACCESS_KIND_CLOSE 0u
#define QELACCESS_KIND_STATUS 1u
#define QELACCESS_KIND_DATA 2u
#define QELACCESS_HEADER_SIZE 12
#define QELACCESS_SERVICE_FOLDER "/var/run/qelsvc"
#define QELACCESS_SERVICE_NAME "QelMessageHandlerService"
#define QELACCESS_FOLDER_VARIABLE "TOSKEL_LEGACY_SERVICE_DIR"
#define QELACCESS_NAME_MAX 63
#define QELACCESS_RETRY_WAIT_MS 1000u

/* The header in front of every message in both directions. */
struct QelAccessHeader {
    uint32_t signature; /* QELACCESS_SIGNATURE */
    uint32_t kind;      /* QELACCESS_KIND_CLOSE, _STATUS or _DATA */
    uint32_t length;    /* the data bytes that follow (kind 2); 0 in a close notice */
};

/* The header as its 12 bytes on the socket: signature, kind and length, each
 * little-endian. */
void QelAccessEncodeHeader(const QelAccessHeader &header, unsigned char bytes[QELACCESS_HEADER_SIZE]);
/* The header of 12 bytes from the socket. */
QelAccessHeader QelAccessDecodeHeader(const unsigned char bytes[QELACCESS_HEADER_SIZE]);
/* The same, field by field: the bytes of a header of the kind and length
 * with the signature, and the three fields of 12 bytes. */
void QelAccessEncodeHeader(unsigned char header[QELACCESS_HEADER_SIZE], uint32_t kind, uint32_t length);
void QelAccessDecodeHeader(const unsigned char header[QELACCESS_HEADER_SIZE], uint32_t *signature, uint32_t *kind,
                           uint32_t *length);

class OSCommonPipe {
public:
    explicit OSCommonPipe(int descriptor = -1) : m_fd(descriptor) {}
    virtual ~OSCommonPipe();
    OSCommonPipe(const OSCommonPipe &) = delete;
    OSCommonPipe &operator=(const OSCommonPipe &) = delete;

    /* Connects to the service socket of the name: 0; -1 (closed) on a
     * failure or a path that does not fit the address; -3 for a name of 64
     * characters or more. */
    virtual int Create(const char *name);
    /* -1 in every case. */
    virtual int Close();
    /* Bytes received (up to length); 0 when the service closed before any
     * byte; -1 on an error, or a close after part of the data; -2 at the
     * time-out; -3 on invalid arguments. */
    virtual int Read(void *buffer, int length, uint32_t timeoutMs);
    /* The full length, the negative result of a failed write, or -3. */
    virtual int Write(const void *buffer, int length);

private:
    int m_fd;
};

class QelClientConnection {
public:
    QelClientConnection() = default;
    ~QelClientConnection();
    QelClientConnection(const QelClientConnection &) = delete;
    QelClientConnection &operator=(const QelClientConnection &) = delete;

    /* 0 when connected; the failure of Create with timeoutMs 0; -2 when the
     * retries (1 s apart) ran out; -1 when the pipe cannot be made. A
     * negative timeoutMs retries without end. */
    int Connect(int32_t timeoutMs);
    /* The data length when the whole message went out; else the pipe's
     * result, or 0 for a missing connection or data. */
    int Write(const void *data, int length);
    /* Data bytes read, a status value the service sent, or 0, -1, -2. */
    int Read(void *buffer, int capacity, uint32_t timeoutMs);
    /* Sends the close notice and closes: 0, or -1 when not connected. */
    int Close();

private:
    OSCommonPipe *m_pipe = nullptr;
};

#endif
