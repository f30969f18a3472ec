// Feeds arbitrary bytes as the controller's Wesp session reply. The bytes arrive on one end of a
// socket pair whose writing end is then closed, so every read ends. The reply's port field is
// cleared first: a new port would make the client connect out, which is not the reader's part.
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <vector>

#include "ProtocolWesp.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536 + 64)
        return 0;
    std::vector<uint8_t> reply(data, data + size);
    if (reply.size() >= 20)
        reply[18] = reply[19] = 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    int buffer = 1 << 18;
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    size_t sent = 0;
    while (sent < reply.size()) {
        ssize_t n = write(fds[0], reply.data() + sent, reply.size() - sent);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    close(fds[0]);
    pondra::ProtocolWesp wesp("127.0.0.1", 5900);
    wesp.setSilent(true);
    auto *socket = new pondra::ASocket(fds[1], nullptr, "127.0.0.1");
    socket->setSilent(true);
    wesp.setConnection(socket);
    pondra::ASocket *granted = nullptr;
    try {
        granted = wesp.receiveSessionSetup();
    } catch (...) {
        delete socket;
        return 0;
    }
    if (granted) {
        granted->close();
        delete granted;
    }
    return 0;
}
