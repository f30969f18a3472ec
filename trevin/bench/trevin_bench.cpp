// Baseline of the redirection benchmark: moves an image over a loopback connection in the same request/answer
// pattern as the controller and trevin (61-byte READ(10) requests of 128 blocks of 2,048 bytes, answers of
// 61 + 262,144 bytes read from the file), plain or over TLS, and prints the MB/s.
// usage: trevin_bench <image> plain|tls [cert.pem key.pem]
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
struct Io {
    int fd;
    SSL *ssl;
    bool Read(void *b, size_t n) {
        auto *p = static_cast<uint8_t *>(b);
        while (n) {
            long r = ssl ? SSL_read(ssl, p, int(n)) : long(recv(fd, p, n, 0));
            if (r <= 0)
                return false;
            p += r, n -= size_t(r);
        }
        return true;
    }
    bool Write(const void *b, size_t n) {
        auto *p = static_cast<const uint8_t *>(b);
        while (n) {
            long r = ssl ? SSL_write(ssl, p, int(n)) : long(send(fd, p, n, MSG_NOSIGNAL));
            if (r <= 0)
                return false;
            p += r, n -= size_t(r);
        }
        return true;
    }
};
} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s <image> plain|tls [cert key]\n", argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const bool tls = strcmp(argv[2], "tls") == 0;
    int img = open(argv[1], O_RDONLY);
    struct stat st;
    if (img < 0 || fstat(img, &st) != 0) {
        perror(argv[1]);
        return 2;
    }
    const uint32_t blocks = uint32_t(st.st_size / 2048);
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(l, 1);
    socklen_t len = sizeof a;
    getsockname(l, reinterpret_cast<sockaddr *>(&a), &len);
    SSL_CTX *sctx = nullptr, *cctx = nullptr;
    if (tls) {
        if (argc < 5)
            return 2;
        sctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(sctx, argv[3]);
        SSL_CTX_use_PrivateKey_file(sctx, argv[4], SSL_FILETYPE_PEM);
        cctx = SSL_CTX_new(TLS_client_method());
    }
    // "client": answers requests from the image, like the redirection thread
    std::thread client([&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        int nodelay = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay);
        Io io{fd, nullptr};
        if (tls) {
            io.ssl = SSL_new(cctx);
            SSL_set_fd(io.ssl, fd);
            if (SSL_connect(io.ssl) != 1)
                return;
        }
        std::vector<uint8_t> req(262206), res(262206);
        while (io.Read(req.data(), 32)) {
            uint32_t after = uint32_t(req[12] | req[13] << 8 | req[14] << 16 | uint32_t(req[15]) << 24);
            if (!io.Read(req.data() + 32, after))
                break;
            uint32_t lba = uint32_t(req[43]) << 24 | req[44] << 16 | req[45] << 8 | req[46];
            uint32_t cnt = uint32_t(req[48] << 8 | req[49]);
            memcpy(res.data(), req.data(), 62);
            ssize_t n = pread(img, res.data() + 61, size_t(cnt) * 2048, off_t(uint64_t(lba) * 2048));
            if (n < 0)
                n = 0;
            res[57] = uint8_t(n), res[58] = uint8_t(n >> 8), res[59] = uint8_t(n >> 16), res[60] = uint8_t(n >> 24);
            if (!io.Write(res.data(), size_t(n) + 61))
                break;
        }
        if (io.ssl)
            SSL_free(io.ssl);
        close(fd);
    });
    int fd = accept(l, nullptr, nullptr);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Io io{fd, nullptr};
    if (tls) {
        io.ssl = SSL_new(sctx);
        SSL_set_fd(io.ssl, fd);
        if (SSL_accept(io.ssl) != 1)
            return 1;
    }
    std::vector<uint8_t> res(262206);
    auto t0 = std::chrono::steady_clock::now();
    uint64_t bytes = 0;
    for (uint32_t lba = 0; lba < blocks; lba += 128) {
        uint16_t n = uint16_t(blocks - lba < 128 ? blocks - lba : 128);
        uint8_t req[61] = {'I', 'U', 'S', 'B', ' ', ' ', ' ', ' '};
        req[12] = 29;
        req[41] = 0x28;
        req[43] = uint8_t(lba >> 24), req[44] = uint8_t(lba >> 16), req[45] = uint8_t(lba >> 8), req[46] = uint8_t(lba);
        req[48] = uint8_t(n >> 8), req[49] = uint8_t(n);
        if (!io.Write(req, sizeof req) || !io.Read(res.data(), 61))
            return 1;
        uint32_t got = uint32_t(res[57] | res[58] << 8 | res[59] << 16 | uint32_t(res[60]) << 24);
        if (!io.Read(res.data() + 61, got))
            return 1;
        bytes += got;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (io.ssl)
        SSL_free(io.ssl);
    close(fd);
    client.join();
    printf("baseline %s: %.1f MB/s (%.0f MB in %.3f s)\n", tls ? "tls" : "plain", double(bytes) / 1e6 / secs,
           double(bytes) / 1e6, secs);
    return 0;
}
