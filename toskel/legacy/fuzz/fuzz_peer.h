// What the legacy engine's fuzz targets share to play a peer: the local
// service's listening socket, and one connection served with given bytes.
#ifndef FUZZ_PEER_H
#define FUZZ_PEER_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "qelaccess.h"

// Listens on the local service's socket in a new folder (named after the
// template, e.g. "fzqaXXXXXX") of the run's short scratch space, else of /tmp,
// and points the client there: the folder, or "" when it cannot be made.
// Aborts when the socket cannot listen.
inline std::string ListenAsLocalService(const char *name, int *listener) {
    const char *tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' && std::strlen(tmp) < 60 ? tmp : "/tmp") + "/" + name;
    if (mkdtemp(&folder[0]) == nullptr) {
        return std::string();
    }
    setenv(QELACCESS_FOLDER_VARIABLE, folder.c_str(), 1);
    struct sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof(a.sun_path), "%s/.%s", folder.c_str(), QELACCESS_SERVICE_NAME);
    *listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(*listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 || listen(*listener, 4) != 0) {
        std::abort();
    }
    return folder;
}

// Accepts one connection (or gives up after two seconds), sends the bytes and
// closes its side, reads until the client closes, then resets (no connection
// is left waiting out its close).
inline void ServeOnce(int listener, const void *data, size_t size) {
    struct pollfd p = {listener, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) {
        return;
    }
    int peer = accept(listener, nullptr, nullptr);
    if (peer < 0) {
        return;
    }
    const char *bytes = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = send(peer, bytes + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    shutdown(peer, SHUT_WR);
    char sink[4096];
    struct pollfd q = {peer, POLLIN, 0};
    while (poll(&q, 1, 2000) > 0 && read(peer, sink, sizeof(sink)) > 0) {
    }
    struct linger reset = {1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(peer);
}

#endif
