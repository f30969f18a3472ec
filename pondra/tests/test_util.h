// Small helpers shared by pondra's tests.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ASocket.h"
#include "qeltest/certs.h"
#include "qeltest/files.h"

namespace pondra_test {

using Bytes = std::vector<unsigned char>;

using qeltest::TempDir;

inline void writeFile(const std::string &path, const Bytes &data) {
    qeltest::WriteFile(path, std::string(data.begin(), data.end()));
}

inline Bytes readFile(const std::string &path) {
    std::string text = qeltest::ReadFile(path);
    return Bytes(text.begin(), text.end());
}

inline Bytes pattern(size_t n, unsigned seed) {
    Bytes b(n);
    unsigned x = seed * 2654435761u + 1;
    for (auto &c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<unsigned char>(x >> 16);
    }
    return b;
}

// An input stream over a fixed byte block.
class MemoryInput : public pondra::AInputStream {
public:
    explicit MemoryInput(Bytes data) : data_(std::move(data)) {}
    int read(void *buffer, int offset, int count) override {
        int n = std::min<int>(count, static_cast<int>(data_.size() - pos_));
        memcpy(static_cast<char *>(buffer) + offset, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    int readInt(int &) override { return -1; }
    int readShort(short &) override { return -1; }
    int readByte(char &) override { return -1; }
    int readFully(void *buffer, int offset, int count) override {
        if (count < 0 || pos_ + static_cast<size_t>(count) > data_.size())
            return -1;
        memcpy(static_cast<char *>(buffer) + offset, data_.data() + pos_, count);
        pos_ += count;
        return count;
    }
    size_t position() const { return pos_; }

private:
    Bytes data_;
    size_t pos_ = 0;
};

inline Bytes be32(int v) {
    uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
            static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
}

inline Bytes klep(int type, int id, const Bytes &payload, int length = -1) {
    Bytes b{'K', 'L', 'E', 'P'};
    Bytes l = be32(length >= 0 ? length : 12 + static_cast<int>(payload.size()));
    b.insert(b.end(), l.begin(), l.end());
    b.push_back(static_cast<unsigned char>(type >> 8));
    b.push_back(static_cast<unsigned char>(type));
    b.push_back(static_cast<unsigned char>(id >> 8));
    b.push_back(static_cast<unsigned char>(id));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline Bytes dropLast(Bytes b, size_t n) {
    b.resize(b.size() > n ? b.size() - n : 0);
    return b;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Test certificates in a folder of their own: server is trusted (ca) and names 127.0.0.1 and
// localhost; self is signed by nobody trusted; other is trusted but names another host.
class Certs : public qeltest::TestCerts {
public:
    Certs() { ok = qeltest::MakeTestCerts(dir_.Path(), this, &error); }
    bool ok = false; // the case asserts it
    std::string error;

private:
    TempDir dir_{"pondra-certs"};
};

// A listening socket on 127.0.0.1 on a free port, or -1.
inline int listenOn(int &port, int backlog = 2) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

inline int acceptWithin(int lfd, int ms = 5000) {
    pollfd p{lfd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return -1;
    return accept(lfd, nullptr, nullptr);
}

inline bool readAll(int fd, unsigned char *b, size_t n) {
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        ssize_t r = ::read(fd, b + got, n - got);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// Milliseconds of the monotonic clock, for the peers' own bounds.
inline long long monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Sends bytes one at a time, gapMs apart, through send (a byte out, false when it failed), for at most
// limitMs; stops early when the client ends the connection (read gives 0 or less). True when the client
// left before everything was sent; with nothing to send, waits up to limitMs for the client to leave.
template <typename Send, typename Read>
bool trickleUntilClientLeaves(int fd, const Bytes &bytes, int gapMs, int limitMs, Send send, Read read) {
    const long long end = monotonicMs() + limitMs;
    size_t sent = 0;
    while (monotonicMs() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, sent < bytes.size() ? gapMs : 100) > 0 && read() <= 0)
            return true;
        if (sent < bytes.size() && !send(bytes[sent++]))
            return true;
    }
    return false;
}

// The same on a plain connection.
inline bool trickle(int fd, const Bytes &bytes, int gapMs, int limitMs = 10000) {
    return trickleUntilClientLeaves(
        fd, bytes, gapMs, limitMs, [fd](unsigned char c) { return ::send(fd, &c, 1, MSG_NOSIGNAL) == 1; },
        [fd] {
            char b[512];
            return ::read(fd, b, sizeof b);
        });
}

// How a client left a connection, as its peer saw it.
enum class Ending { CloseNotify, BareEnd, StillOpen };

// The server end of TLS on an accepted descriptor, with the srv certificate. Each receive waits
// at most waitMs, so a client that never ends shows as still open.
class TlsServer {
public:
    TlsServer(int fd, const Certs &certs, int waitMs = 10000) : fd_(fd) {
        timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ctx_ = SSL_CTX_new(TLS_server_method());
        // No session tickets: a client that closes at once leaves nothing unread behind.
        SSL_CTX_set_num_tickets(ctx_, 0);
        SSL_CTX_use_certificate_chain_file(ctx_, certs.serverCert().c_str());
        SSL_CTX_use_PrivateKey_file(ctx_, certs.serverKey().c_str(), SSL_FILETYPE_PEM);
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd);
    }
    TlsServer(const TlsServer &) = delete;
    TlsServer &operator=(const TlsServer &) = delete;
    ~TlsServer() {
        SSL_free(ssl_);
        SSL_CTX_free(ctx_);
        close(fd_);
    }
    bool handshake() { return SSL_accept(ssl_) == 1; }
    // Sends bytes one at a time, gapMs apart, for at most limitMs; true when the client left first.
    bool trickle(const Bytes &bytes, int gapMs, int limitMs = 10000) {
        return trickleUntilClientLeaves(
            fd_, bytes, gapMs, limitMs, [this](unsigned char c) { return SSL_write(ssl_, &c, 1) == 1; },
            [this] {
                char b[512];
                return SSL_read(ssl_, b, sizeof b);
            });
    }
    // Reads (and drops) what the client sends until it ends the connection.
    Ending clientEnding() {
        char b[512];
        for (;;) {
            int r = SSL_read(ssl_, b, sizeof b);
            if (r > 0)
                continue;
            int e = SSL_get_error(ssl_, r);
            if (e == SSL_ERROR_ZERO_RETURN)
                return Ending::CloseNotify;
            return e == SSL_ERROR_WANT_READ ? Ending::StillOpen : Ending::BareEnd;
        }
    }

private:
    int fd_;
    SSL_CTX *ctx_ = nullptr;
    SSL *ssl_ = nullptr;
};

} // namespace pondra_test
