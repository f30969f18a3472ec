// Arbitrary bytes as the controller's answers to a file fetch and a file
// send over the XML transport: the packet reader and the transfer loops, fed
// through a fake TLS table whose reads serve the bytes as HTTP responses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "sslsocket.h"
#include "xmltcp.h"

int32_t libqelOutputEnable = 0;

namespace {

const uint8_t *g_data = nullptr;
size_t g_left = 0;
std::string g_pending; // the current HTTP response
char g_ssl;
qellegacy::sslInterface g_table;

// Each request is answered with the next chunk of the input as one response:
// a length byte pair, then that many body bytes.
void NextResponse() {
    g_pending.clear();
    if (g_left < 2) {
        return;
    }
    size_t n = static_cast<size_t>(g_data[0] | (g_data[1] << 8)) % 2100;
    g_data += 2;
    g_left -= 2;
    if (n > g_left) {
        n = g_left;
    }
    g_pending = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n" +
                std::string(reinterpret_cast<const char *>(g_data), n);
    g_data += n;
    g_left -= n;
}

// Nothing pending reads as "would block", as a connection with nothing
// waiting does.
int Read(ssl_st *, void *buffer, int length) {
    if (g_pending.empty()) {
        return -1;
    }
    size_t n = static_cast<size_t>(length) < g_pending.size() ? static_cast<size_t>(length) : g_pending.size();
    std::memcpy(buffer, g_pending.data(), n);
    g_pending.erase(0, n);
    return static_cast<int>(n);
}
int Write(ssl_st *, const void *, int length) {
    NextResponse();
    return length;
}
int GetError(const ssl_st *, int result) {
    return result > 0 ? 0 : 2;
}
int Connect(ssl_st *) {
    return -1;
}
void Free(ssl_st *) {}
void FreeContext(ssl_ctx_st *) {}
int Init(void) {
    return 1;
}
ssl_ctx_st *NoContext(const ssl_method_st *) {
    return nullptr;
}
const ssl_method_st *NoMethod(void) {
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = false;
    static std::string path;
    if (!ready) {
        // The local file of the transfers, in the run's scratch folder.
        const char *tmp = std::getenv("TMPDIR");
        path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_legacy_tftpXXXXXX";
        int fd = mkstemp(&path[0]);
        if (fd >= 0) {
            close(fd);
        }
        g_table.SSL_read = Read;
        g_table.SSL_write = Write;
        g_table.SSL_get_error = GetError;
        g_table.SSL_connect = Connect;
        g_table.SSL_free = Free;
        g_table.SSL_CTX_free = FreeContext;
        g_table.SSL_library_init = Init;
        g_table.SSL_CTX_new = NoContext;
        g_table.SSLv23_client_method = NoMethod;
        ready = true;
    }
    // The socket counts as connected without a network.
    qellegacy::pSSL = &g_table;
    g_data = data;
    g_left = size;
    qellegacy::sslSocket.AttachForTest(reinterpret_cast<ssl_st *>(&g_ssl));
    if (size > 0 && (data[0] & 1)) {
        qellegacy::xmlTcpPutFile(3, path.c_str(), "sslcert");
    } else {
        qellegacy::xmlTcpGetFile(3, path.c_str(), "sslcert");
    }
    qellegacy::sslSocket.AttachForTest(nullptr);
    qellegacy::pSSL = nullptr;
    return 0;
}
