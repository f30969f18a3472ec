/*
 * Socket classes of the legacy transports. CSocket is a TCP client socket
 * with a connection time-out, used by the framed-request transport and its
 * probe.
 */
#ifndef SSLSOCKET_H
#define SSLSOCKET_H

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
    int m_socket = -1;
    uint32_t m_port = CSOCKET_DEFAULT_PORT;
};

#endif
