// Arbitrary bytes from the host's local service: the client connection's
// message reader (header, kinds, lengths, status) must neither crash nor
// overrun the caller's buffer. The bytes come over a real Unix socket.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "qelaccess.h"

int32_t libqelOutputEnable = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int listener = -1;
    if (listener < 0) {
        // A short folder of the run's scratch space (the socket address is
        // short), else of /tmp.
        const char *tmp = std::getenv("TMPDIR");
        static std::string folder;
        folder = std::string(tmp != nullptr && *tmp != '\0' && std::strlen(tmp) < 60 ? tmp : "/tmp") + "/fzqaXXXXXX";
        if (mkdtemp(&folder[0]) == nullptr) {
            return 0;
        }
        setenv(QELACCESS_FOLDER_VARIABLE, folder.c_str(), 1);
        struct sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof(a.sun_path), "%s/.%s", folder.c_str(), QELACCESS_SERVICE_NAME);
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 || listen(listener, 4) != 0) {
            std::abort();
        }
    }
    QelClientConnection connection;
    if (connection.Connect(0) != 0) {
        return 0;
    }
    int peer = accept(listener, nullptr, nullptr);
    if (peer < 0) {
        return 0;
    }
    // The input fits the socket buffer; the peer closes after it.
    if (size > 0 && write(peer, data, size > 65536 ? 65536 : size) < 0) {
        close(peer);
        return 0;
    }
    shutdown(peer, SHUT_WR);
    unsigned char buffer[64];
    for (int i = 0; i < 8; ++i) {
        if (connection.Read(buffer, sizeof(buffer), 50) <= 0) {
            break;
        }
    }
    connection.Close();
    close(peer);
    return 0;
}
