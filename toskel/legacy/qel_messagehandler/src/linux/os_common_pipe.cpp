// Unix stream socket to the host's local controller service, with a read
// time-out.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "os_common_svc.h"
#include "qelaccess.h"

#define PIPE_ERROR(fmt, ...)                                                                                           \
    OSC_TRACE_ERROR(OSC_COMPONENT_OSCOMMONSVC, OSC_TAG_OSCOMMONSVC, fmt __VA_OPT__(, ) __VA_ARGS__)

namespace {

// Reads returning no bytes before any data came, after which the service
// counts as gone.
const int kEmptyReadsMax = 10;

const char *ServiceFolder() {
    const char *folder = std::getenv(QELACCESS_FOLDER_VARIABLE);
    return folder != nullptr && *folder != '\0' ? folder : QELACCESS_SERVICE_FOLDER;
}

} // namespace

OSCommonPipe::~OSCommonPipe() {
    OSCommonPipe::Close();
}

int OSCommonPipe::Create(const char *name) {
    if (name == nullptr || std::strlen(name) > QELACCESS_NAME_MAX) {
        return -3;
    }
    Close();
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    int n = std::snprintf(address.sun_path, sizeof(address.sun_path), "%s/.%s", ServiceFolder(), name);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(address.sun_path)) {
        PIPE_ERROR("Failed to connect to server");
        return -1;
    }
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_fd = -1;
        PIPE_ERROR("%s: Unable to create socket", "OSCommonPipe::Create");
        return -1;
    }
    const socklen_t length = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + static_cast<size_t>(n));
    if (connect(m_fd, reinterpret_cast<const struct sockaddr *>(&address), length) != 0) {
        PIPE_ERROR("Failed to connect to server");
        Close();
        return -1;
    }
    return 0;
}

int OSCommonPipe::Close() {
    if (m_fd != -1) {
        close(m_fd);
        m_fd = -1;
    }
    return -1;
}

int OSCommonPipe::Read(void *buffer, int length, uint32_t timeoutMs) {
    if (m_fd == -1 || buffer == nullptr || length <= 0) {
        PIPE_ERROR("Invalid parameters passed into Read!, fd = %d, pBuff = 0x%08x, length = %d, timeout = %d", m_fd,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)), length, static_cast<int>(timeoutMs));
        return -3;
    }
    unsigned char *data = static_cast<unsigned char *>(buffer);
    const uint32_t start = OSCommonGetTickCount();
    int received = 0;
    int emptyReads = 0;
    while (received < length) {
        const uint32_t spent = OSCommonGetTickCount() - start;
        if (spent >= timeoutMs) {
            return -2;
        }
        const uint32_t left = timeoutMs - spent;
        struct pollfd p = {m_fd, POLLIN, 0};
        int ready = poll(&p, 1, left > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (ready == 0) {
            continue;
        }
        ssize_t got = recv(m_fd, data + received, static_cast<size_t>(length - received), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            if (received > 0) {
                // The service closed within a message.
                return -1;
            }
            if (++emptyReads > kEmptyReadsMax) {
                return 0;
            }
            continue;
        }
        received += static_cast<int>(got);
    }
    return received;
}

int OSCommonPipe::Write(const void *buffer, int length) {
    if (m_fd == -1 || buffer == nullptr || length <= 0) {
        PIPE_ERROR("Invalid parameters passed into Write!, fd = %d, pBuff = 0x%08x, length = %d", m_fd,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)), length);
        return -3;
    }
    const unsigned char *data = static_cast<const unsigned char *>(buffer);
    int sent = 0;
    while (sent < length) {
        ssize_t n = send(m_fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return length;
}
