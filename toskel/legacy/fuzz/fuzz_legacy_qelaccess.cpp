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

#include "fuzz_peer.h"
#include "qelaccess.h"

int32_t libqelOutputEnable = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int listener = -1;
    if (listener < 0) {
        if (ListenAsLocalService("fzqaXXXXXX", &listener).empty()) {
            return 0;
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
