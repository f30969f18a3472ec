// TCP client socket of the legacy transports on Linux.
#include "sslsocket.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include "os_common_svc.h"

CSocket::~CSocket() {
    CSocket::Close();
}

// Above one second the wait is cut to whole seconds: 2500 becomes 2000, while 700 stays 700.
uint32_t CSocket::ConnectWaitMs(uint32_t timeoutMs) {
    if (timeoutMs > 1000u) {
        return (timeoutMs / 1000u) * 1000u;
    }
    return timeoutMs;
}

static int PollMs(uint32_t ms) {
    // A larger value would turn negative as an int, and poll would then wait without end.
    return ms > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// Waits for events on fd: positive when something is ready, 0 at the time-out, -1 on an error. A
// signal does not restart the time: interrupted after 200 of 500 ms, it waits 300 more.
int CSocket::WaitFor(int fd, short events, uint32_t waitMs, short *revents) {
    uint32_t start = OSCommonGetSteadyTickCount();
    uint32_t left = waitMs;
    for (;;) {
        struct pollfd pfd = {fd, events, 0};
        int rc = poll(&pfd, 1, PollMs(left));
        if (rc >= 0) {
            *revents = pfd.revents;
            return rc;
        }
        if (errno != EINTR) {
            return -1;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 are
        // 32 ms.
        uint32_t spent = OSCommonGetSteadyTickCount() - start;
        if (spent >= waitMs) {
            return 0;
        }
        left = waitMs - spent;
    }
}

// Opens an IPv4 connection and returns 0, or -1 on failure. The time-out covers the wait for the
// connection, not the name lookup.
int CSocket::Connect(const char *host, uint32_t port, uint32_t timeoutMs) {
    if (host == nullptr || port > 65535u) {
        return -1;
    }
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || list == nullptr) {
        if (list != nullptr) {
            freeaddrinfo(list);
        }
        return -1;
    }
    struct sockaddr_in address = {};
    std::memcpy(&address, list->ai_addr, sizeof(address) < list->ai_addrlen ? sizeof(address) : list->ai_addrlen);
    freeaddrinfo(list);
    address.sin_family = AF_INET;
    // The lookup was given no service, so the port is filled in here.
    address.sin_port = htons(static_cast<uint16_t>(port));

    // Comes after the lookup, so a host that can't be resolved leaves an open connection alone.
    if (m_socket != -1) {
        Close();
    }
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket < 0) {
        m_socket = -1;
        return -1;
    }
    m_port = port;
    int flags = fcntl(m_socket, F_GETFL, 0);
    // Non-blocking only for the connect, so that the wait below can end it at the time-out.
    if (flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        Close();
        return -1;
    }
    int rc = connect(m_socket, reinterpret_cast<const struct sockaddr *>(&address), sizeof(address));
    if (rc != 0) {
        if (errno != EINPROGRESS) {
            Close();
            return -1;
        }
        short revents = 0;
        if (WaitFor(m_socket, POLLOUT, ConnectWaitMs(timeoutMs), &revents) <= 0) {
            Close();
            return -1;
        }
        int pending = 0;
        socklen_t size = sizeof(pending);
        // A refused connection also ends the wait; the socket's pending error tells it from a made
        // one.
        if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &pending, &size) != 0 || pending != 0 ||
            (revents & POLLOUT) == 0) {
            Close();
            return -1;
        }
    }
    if (fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        Close();
        return -1;
    }
    return 0;
}

// Returns what a single recv delivers, which may be less than length, so callers needing more must
// call again.
int CSocket::Read(void *buffer, int length, uint32_t timeoutMs) {
    if (buffer == nullptr || length <= 0 || m_socket == -1) {
        return CSOCKET_READ_ERROR;
    }
    // The pauses after reads of a connection the peer has closed count
    // against the time-out; a peer that sends nothing is waited for at most
    // the rest of it.
    uint32_t counted = 0;
    for (;;) {
        // Keeps the subtraction below from wrapping. When counted equals the time-out, one last
        // look without waiting is still made.
        if (counted > timeoutMs) {
            return CSOCKET_READ_TIMEOUT;
        }
        short revents = 0;
        int ready = WaitFor(m_socket, POLLIN, timeoutMs - counted, &revents);
        if (ready < 0) {
            return CSOCKET_READ_ERROR;
        }
        if (ready == 0) {
            return CSOCKET_READ_TIMEOUT;
        }
        ssize_t got = recv(m_socket, buffer, static_cast<size_t>(length), 0);
        if (got > 0) {
            return static_cast<int>(got);
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return CSOCKET_READ_ERROR;
        }
        // The peer closed the connection: try again after a pause.
        OSCommonSleep(CSOCKET_PAUSE_MS);
        counted += CSOCKET_PAUSE_MS;
    }
}

// Returns length only when everything is out. After a failure a part may already have been sent.
int CSocket::Write(const void *buffer, int length) {
    if (buffer == nullptr || length < 0 || m_socket == -1) {
        return CSOCKET_WRITE_ERROR;
    }
    const unsigned char *data = static_cast<const unsigned char *>(buffer);
    const size_t total = static_cast<size_t>(length);
    size_t done = 0;
    for (int tries = 0; tries < CSOCKET_WRITE_TRIES; ++tries) {
        if (tries > 0) {
            // The last write left data over: try again after a pause.
            OSCommonSleep(CSOCKET_PAUSE_MS);
        }
        // Continues after the bytes already taken: with 60 of 100 sent, the next try sends the
        // last 40. MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE.
        ssize_t sent = send(m_socket, data + done, total - done, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                // An interrupted send uses up one of the tries.
                continue;
            }
            return CSOCKET_WRITE_ERROR;
        }
        done += static_cast<size_t>(sent);
        if (done >= total) {
            return length;
        }
    }
    return CSOCKET_WRITE_GAVE_UP;
}

int CSocket::Close() {
    if (m_socket != -1) {
        close(m_socket);
        // Makes a second Close harmless; the system may have given the old number to another file.
        m_socket = -1;
    }
    return 0;
}

int CSocket::IsConnected() {
    // Tells only that a descriptor is held; a peer that has gone away does not change it.
    return m_socket != -1 ? 1 : 0;
}
