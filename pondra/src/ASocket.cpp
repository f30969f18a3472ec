/*
 * Carries one TCP connection that can be upgraded to TLS, and converts the big-endian integers
 * sent over it. A connection is opened by connectTo or adopted from a descriptor; sslConnect then
 * does the handshake, and only after that can setSSLConnection(true) route reads and writes
 * through the session. state_ gates all transfers: they run only in STATE_CONNECTED, and a failure
 * or the peer's close moves it on for good. Once TLS is in use, sslLock_ serializes the session
 * calls of reading, writing and closing. A nonzero deadline_ is an absolute time that limits
 * connecting, the handshake and waits for data.
 */
#include "ASocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace pondra {

namespace {
// Verification error of the last failed certificate check; kept for the whole process.
std::atomic<long> gCertErr{X509_V_OK};
// Lets SSLSetup initialize OpenSSL once, even when several threads connect at the same time.
std::once_flag gSslInit;

const char *sslErrorLogPath() {
    const char *p = getenv("PONDRA_SSL_ERROR_LOG");
    return (p && *p) ? p : "sslError.log";
}

// Both branches leave the thread's OpenSSL error queue empty, so an old entry cannot be taken for
// the cause of a later failure.
void appendSslErrors() {
    FILE *f = fopen(sslErrorLogPath(), "a");
    if (f) {
        ERR_print_errors_fp(f);
        fclose(f);
    } else {
        ERR_clear_error();
    }
}

// Accepts bare addresses only: "::1" matches, while "[::1]" does not, so sslConnect strips the
// brackets first.
bool isIpAddress(const std::string &host) {
    unsigned char buf[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}
} // namespace

int GetLastError() {
    return errno;
}
void ShowLastError(const char *) {}

ASocket::ASocket() = default;

ASocket::ASocket(const std::string &host, int port) {
    connectTo(host, port);
}

ASocket::ASocket(const std::string &host, int port, bool silent) : silent_(silent) {
    connectTo(host, port);
}

// The deadline is set in the initializer list because connectTo already depends on it.
ASocket::ASocket(const std::string &host, int port, bool silent, long long deadline)
    : silent_(silent), deadline_(deadline) {
    connectTo(host, port);
}

// Adopts a descriptor that is already connected, so no connect step runs. host is kept for the
// certificate check in sslConnect.
ASocket::ASocket(int fd, const struct sockaddr_storage *address, const std::string &host) : host_(host) {
    fd_ = fd;
    if (address)
        address_ = *address;
    state_ = STATE_CONNECTED;
}

// Releases the TLS objects but not the descriptor; close() has to be called for that, and before
// this, since the close notification needs the session.
ASocket::~ASocket() {
    if (ssl_)
        SSL_free(ssl_);
    if (ctx_)
        SSL_CTX_free(ctx_);
}

// Failures are thrown as string literals, so a handler must catch const char *.
void ASocket::connectTo(const std::string &host, int port) {
    host_ = host;
    bigEndian_ = true;
    state_ = STATE_CONNECTING;
    if (!silent_) {
        printf("       connecting to %s\n", host.c_str());
        fflush(stdout);
    }
    struct addrinfo hints {};
    // Takes IPv4 and IPv6 addresses alike; they are tried in the resolver's order.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *res = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res) {
        state_ = STATE_FAILED;
        throw "Cannot resolve address";
    }
    int fd = -1;
    for (struct addrinfo *ai = res; ai; ai = ai->ai_next) {
        fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        if (connectWithin(fd, ai->ai_addr, ai->ai_addrlen))
            break;
        ::close(fd);
        // Back to -1, so that after the last address the check below sees that none could be
        // reached.
        fd = -1;
    }
    freeaddrinfo(res);
    if (fd < 0) {
        state_ = STATE_FAILED;
        printf("Error: %s\n", "Unable to connect");
        fflush(stdout);
        throw "Unable to connect";
    }
    int one = 1;
    // Small packets go out at once instead of waiting for earlier data to be acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    if (!silent_) {
        printf("  Connected\n");
        fflush(stdout);
    }
    state_ = STATE_CONNECTED;
}

// Connects one address. Without a deadline this is a plain blocking connect; with one, the
// descriptor is made non-blocking for the attempt and the result is awaited with poll. The same
// deadline covers all addresses, so a slow one uses up the time of those after it.
bool ASocket::connectWithin(int fd, const struct sockaddr *address, socklen_t length) {
    if (deadline_ == 0)
        return ::connect(fd, address, length) == 0;
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        for (;;) {
            long long left = deadline_ - nowMillis();
            if (left <= 0)
                break;
            struct pollfd p {
                fd, POLLOUT, 0
            };
            // Waits in slices of at most a minute, which also keeps the value within poll's int:
            // 150000 ms left become 60000, 60000 and 30000. A slice without an event goes back to
            // the deadline check.
            int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0)
                continue;
            // A refused connect also wakes the poll, so only SO_ERROR tells success from failure.
            int error = 0;
            socklen_t size = sizeof error;
            connected = r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            break;
        }
    }
    // The plain receive path relies on a blocking descriptor, so the old flags are put back.
    fcntl(fd, F_SETFL, flags);
    return connected;
}

void ASocket::fail(const char *what) {
    // Saved first, because printf may change errno before the message is built.
    int e = errno;
    state_ = STATE_FAILED;
    // While the connection is being closed on purpose, its failures are expected.
    if (closing_)
        return;
    printf("%s: %s\n", what, strerror(e));
    fflush(stdout);
}

// True means "try the operation again", not "ready": without a deadline it also returns true after
// one idle second. False means no descriptor, a poll error or, with errno set to ETIMEDOUT, a
// passed deadline.
bool ASocket::waitFd(short events) {
    for (;;) {
        // Read again on each turn, so a close() from another thread is noticed after at most one
        // slice.
        int fd = fd_;
        if (fd < 0)
            return false;
        long long deadline = deadline_;
        long long left = deadline != 0 ? deadline - nowMillis() : 1000;
        if (left <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        struct pollfd p {
            fd, events, 0
        };
        // Slices of at most one second: 2500 ms left are waited for as 1000, 1000 and 500.
        int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (r < 0 && errno != EINTR)
            return false;
        // Without a deadline a wait that saw nothing lets the caller look again; with one, the
        // wait goes on until the descriptor is ready or the deadline has passed.
        if (r > 0 || deadline == 0)
            return fd_ >= 0;
    }
}

void ASocket::setSSLConnection(bool on) {
    // Switching on has no effect until sslConnect has succeeded, so the session is never used
    // before its handshake.
    if (on && !sslEstablished_)
        return;
    if (on) {
        // TLS reads and writes run non-blocking under one lock, so a reader waiting for data
        // never holds up a writer and the session is never used by two threads at once.
        int fl = fcntl(fd_, F_GETFL, 0);
        if (fl >= 0)
            fcntl(fd_, F_SETFL, fl | O_NONBLOCK);
    }
    sslInUse_ = on;
}

// Wakes a thread blocked on the connection but keeps the descriptor number taken, so it cannot be
// reused while that thread still holds it.
void ASocket::shutdownIO() {
    int fd = fd_;
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void ASocket::shutdownRead() {
    int fd = fd_;
    if (fd < 0)
        return;
    if (sslInUse_) {
        // Not while a TLS read runs: one that met the shut side would end the session as
        // failed, and then no close notification could be sent.
        std::lock_guard<std::mutex> g(sslLock_);
        ::shutdown(fd, SHUT_RD);
        return;
    }
    ::shutdown(fd, SHUT_RD);
}

void ASocket::setClosing() {
    // From here on failures are no longer printed, TLS reads stop before touching the session, and
    // stalled TLS writes are counted.
    closing_ = true;
    int fd = fd_;
    if (fd >= 0) {
        struct timeval tv {
            5, 0
        };
        // Limits a blocking send on the plain path to five seconds, so a peer that stopped reading
        // cannot hold up the shutdown.
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
}

void ASocket::sendCloseNotify() {
    if (fd_ < 0 || !sslInUse_ || !ssl_)
        return;
    // Held during the waits too, so no read or write gets between the attempts. Without a deadline
    // five stalls take about five seconds.
    std::lock_guard<std::mutex> g(sslLock_);
    if (closeNotifySent_)
        return;
    closeNotifySent_ = true;
    // The socket does not block: a full send buffer is waited for a few times, then given up.
    for (int stalls = 0; stalls < 5; ++stalls) {
        int r = SSL_shutdown(ssl_);
        // Zero means our notification went out and the peer's has not come yet; that is enough,
        // since its answer is not awaited.
        if (r >= 0)
            break;
        if (SSL_get_error(ssl_, r) != SSL_ERROR_WANT_WRITE || !waitFd(POLLOUT))
            break;
    }
    ERR_clear_error();
}

// The notification goes first because it needs the open descriptor. fd_ is cleared before the
// system call, so threads that look at it from then on find no descriptor. A second call returns
// -1.
int ASocket::close() {
    int fd = fd_;
    if (fd < 0)
        return -1;
    sendCloseNotify();
    sslEstablished_ = false;
    fd_ = -1;
    return ::close(fd);
}

void ASocket::flush() {
    if (state_ == STATE_CONNECTED && fd_ >= 0)
        fsync(fd_);
}

// Sends all bytes or gives up. Nothing is returned, so a caller learns of a failure only through
// the state, and later writes are then skipped.
void ASocket::write(const void *bytes, int length) {
    if (state_ != STATE_CONNECTED || !bytes || length <= 0)
        return;
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    int done = 0;
    if (sslInUse_) {
        int stalls = 0;
        while (done < length) {
            int r, err;
            {
                std::lock_guard<std::mutex> g(sslLock_);
                // OpenSSL wants an interrupted write repeated with the same arguments. done moves
                // only on success, so the next turn passes the same pointer and length.
                r = SSL_write(ssl_, p + done, length - done);
                err = r > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, r);
            }
            if (r > 0) {
                done += r;
                continue;
            }
            if (err == SSL_ERROR_WANT_WRITE || err == SSL_ERROR_WANT_READ) {
                // Either direction can be asked for, since TLS may have to read before it can
                // write. While closing, the sixth stall ends the write.
                if ((closing_ && ++stalls > 5) || !waitFd(err == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN)) {
                    fail("Socket write failed");
                    return;
                }
                continue;
            }
            // The peer has closed its side: the rest is dropped without reporting a failure.
            if (err == SSL_ERROR_ZERO_RETURN)
                return;
            ERR_clear_error();
            fail("Socket write failed");
            return;
        }
        return;
    }
    while (done < length) {
        // A closed peer then shows up as an error here instead of raising SIGPIPE.
        ssize_t r = ::send(fd_, p + done, length - done, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            fail("Socket write failed");
            return;
        }
        done += static_cast<int>(r);
    }
}

void ASocket::writeByte(int value) {
    unsigned char b = static_cast<unsigned char>(value);
    write(&b, 1);
}

void ASocket::writeShort(int value) {
    unsigned char b[2];
    // Both bytes are encoded first and leave in one write, so they are not split into two TLS
    // records.
    AInteger::encodeShort(b, 0, value);
    log_.logTrace("ASocket: writeShort( %i )\n", value);
    write(b, 2);
}

void ASocket::writeInt(int value) {
    unsigned char b[4];
    AInteger::encodeInt(b, 0, value);
    log_.logTrace("ASocket: writeInt( %i )\n", value);
    write(b, 4);
}

void ASocket::writeString(const char *text) {
    if (!text)
        return;
    write(text, static_cast<int>(strlen(text)));
}

// Returns the number of bytes received, which may be less than count; 0 at the end of the stream
// or when not connected; -1 on failure or when our own closing ends a TLS read.
int ASocket::read(void *buffer, int offset, int count) {
    if (state_ != STATE_CONNECTED || count <= 0)
        return 0;
    unsigned char *p = static_cast<unsigned char *>(buffer) + offset;
    if (sslInUse_) {
        for (;;) {
            int r, err;
            {
                std::lock_guard<std::mutex> g(sslLock_);
                // Checked under the lock that shutdownRead also takes: once closing_ is set, no
                // read that gets the lock after the shutdown reaches SSL_read.
                if (closing_) {
                    // Our own shutdown ends the read; the session is left intact for the close notification.
                    state_ = STATE_PEER_CLOSED;
                    return -1;
                }
                r = SSL_read(ssl_, p, count);
                // Has to follow SSL_read directly and under the same lock, since it looks at the
                // state the call left in the session.
                err = r > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, r);
            }
            if (r > 0)
                return r;
            if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
                // The wait is outside the lock, so a writer can use the session while this reader
                // is idle.
                if (!waitFd(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) {
                    fail("Socket recv failed");
                    return -1;
                }
                continue;
            }
            // The reason is taken out before the queue is cleared, as the test below needs it.
            unsigned long reason = ERR_GET_REASON(ERR_peek_error());
            ERR_clear_error();
            // Three forms of the peer's end count as a normal close: its close notification, a
            // bare end of stream without an errno, and the same end reported by OpenSSL as an
            // error of its own.
            if (err == SSL_ERROR_ZERO_RETURN || (err == SSL_ERROR_SYSCALL && errno == 0) ||
                (err == SSL_ERROR_SSL && reason == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
                state_ = STATE_PEER_CLOSED;
                return 0;
            }
            if (closing_) {
                // Our own shutdown ended the read: nothing to report.
                state_ = STATE_PEER_CLOSED;
                return -1;
            }
            fail("Socket recv failed");
            return -1;
        }
    }
    for (;;) {
        // Without a deadline the blocking recv does the waiting itself.
        if (deadline_ != 0 && !waitFd(POLLIN)) {
            fail("Socket recv failed");
            return -1;
        }
        ssize_t r = ::recv(fd_, p, count, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            fail("Socket recv failed");
            return -1;
        }
        if (r == 0)
            state_ = STATE_PEER_CLOSED;
        return static_cast<int>(r);
    }
}

// Returns count or -1, never a short count. If the stream ends midway, the bytes already taken are
// lost to the caller, so the connection cannot be resumed at a packet boundary.
int ASocket::readFully(void *buffer, int offset, int count) {
    if (state_ != STATE_CONNECTED)
        return -1;
    if (count <= 0)
        return 0;
    unsigned char *p = static_cast<unsigned char *>(buffer) + offset;
    int done = 0;
    while (done < count) {
        int r;
        if (sslInUse_) {
            // p already includes offset, so only done is passed on: after 1 of 4 bytes the next
            // read asks for 3 at p + 1.
            r = read(p, done, count - done);
            if (r <= 0)
                return -1;
        } else {
            // Under a deadline each receive takes what has come, so a peer that trickles bytes
            // cannot stretch the wait.
            bool bounded = deadline_ != 0;
            if (bounded && !waitFd(POLLIN)) {
                fail("Socket recv failed");
                return -1;
            }
            // MSG_WAITALL lets the kernel gather the whole amount in one call; the loop still
            // covers a receive cut short by a signal.
            ssize_t n = ::recv(fd_, p + done, count - done, bounded ? 0 : MSG_WAITALL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fail("Socket recv failed");
                return -1;
            }
            if (n == 0) {
                state_ = STATE_PEER_CLOSED;
                return -1;
            }
            r = static_cast<int>(n);
        }
        done += r;
    }
    return done;
}

int ASocket::readByte(char &value) {
    unsigned char b;
    // On failure value keeps its old content, so callers must check the result.
    if (readFully(&b, 0, 1) == -1)
        return -1;
    value = static_cast<char>(b);
    return 1;
}

int ASocket::readShort(short &value) {
    unsigned char b[2];
    if (readFully(b, 0, 2) == -1)
        return -1;
    value = AInteger::decodeShort(b, 0);
    return 2;
}

int ASocket::readInt(int &value) {
    unsigned char b[4];
    if (readFully(b, 0, 4) == -1)
        return -1;
    value = AInteger::decodeInt(b, 0);
    return 4;
}

// Returns a new context that the caller owns; sslConnect keeps it in ctx_. With verify off, any
// certificate is accepted.
SSL_CTX *ASocket::SSLSetup(bool verify) {
    std::call_once(gSslInit,
                   [] { OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr); });
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        unsigned long e = ERR_peek_error();
        char text[256] = "";
        if (e)
            ERR_error_string_n(e, text, sizeof text);
        appendSslErrors();
        if (*text)
            printf("Can't get SSL context - %s\n", text);
        else
            printf("Can't get SSL context\n");
        throw "Can't get SSL context";
    }
    // This list governs TLS 1.2 and below; OpenSSL configures TLS 1.3 suites separately.
    const char *ciphers = getenv("PONDRA_TLS_CIPHERS");
    if (ciphers && *ciphers)
        SSL_CTX_set_cipher_list(ctx, ciphers);
    SSL_CTX_set_options(ctx, SSL_OP_ALL);
    if (verify) {
        // OpenSSL's default paths honour SSL_CERT_FILE, which is how a private CA can be supplied.
        SSL_CTX_set_default_verify_paths(ctx);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    } else {
        SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    }
    return ctx;
}

// Returns 1 after a completed handshake and 0 when the certificate was refused or the peer closed
// or stayed silent; other handshake errors are thrown. Data still flows in plain text until
// setSSLConnection(true) is called.
int ASocket::sslConnect(bool verify) {
    if (ssl_) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (ctx_) {
        SSL_CTX_free(ctx_);
        ctx_ = nullptr;
    }
    ctx_ = SSLSetup(verify);
    ssl_ = SSL_new(ctx_);
    if (!ssl_)
        throw "Can't get SSL context";
    if (!silent_)
        printf("SSL Initialized\n");
    if (verify && !host_.empty()) {
        // The certificate must name the host the user gave: an address is checked as an IP
        // entry without SNI, a name is sent as SNI and checked as a DNS name.
        std::string host = host_;
        // "[::1]" becomes "::1", the form that the address check and OpenSSL accept.
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (isIpAddress(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
        } else {
            SSL_set_tlsext_host_name(ssl_, host.c_str());
            SSL_set1_host(ssl_, host.c_str());
        }
    }
    int result = 0;
    if (fd_ >= 0) {
        SSL_set_fd(ssl_, fd_);
        if (!silent_)
            printf("SSL Start handshake\n");
        // The error handling below looks at both the queue and the handshake result, so leftovers
        // of earlier calls must go first.
        ERR_clear_error();
        errno = 0;
        // Under a deadline the handshake runs without blocking and waits only until then.
        int flags = deadline_ != 0 ? fcntl(fd_, F_GETFL, 0) : -1;
        // flags stays -1 without a deadline, which also makes the loop below stop after one
        // blocking SSL_connect.
        if (flags >= 0)
            fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        int r;
        for (;;) {
            r = SSL_connect(ssl_);
            int e = r == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, r);
            if (flags < 0 || (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) ||
                !waitFd(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT))
                break;
        }
        // Blocking mode comes back here; setSSLConnection makes the descriptor non-blocking again
        // when TLS is put to use.
        if (flags >= 0)
            fcntl(fd_, F_SETFL, flags);
        if (r == 1) {
            sslEstablished_ = true;
            result = 1;
        } else {
            int err = SSL_get_error(ssl_, r);
            // Read while the session still exists, as it is freed for a refused certificate; the
            // saved code lets sslGetCertErr explain the refusal afterwards.
            long vr = SSL_get_verify_result(ssl_);
            if (verify && vr != X509_V_OK)
                gCertErr = vr;
            if (gCertErr != X509_V_OK) {
                ERR_clear_error();
                SSL_free(ssl_);
                ssl_ = nullptr;
            } else if (err == SSL_ERROR_ZERO_RETURN || (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) ||
                       err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
                // Closed, or silent past the deadline: no connection.
                if (!silent_)
                    printf("SSL connection error, TCP Socket closed.\n");
                ERR_clear_error();
            } else {
                appendSslErrors();
                if (!silent_)
                    printf("SSL Handshake Completed\n");
                throw "SSL Connection error";
            }
        }
    }
    if (!silent_) {
        printf("SSL Handshake Completed\n");
        fflush(stdout);
    }
    return result;
}

// Null means that no certificate failure was recorded. The text belongs to OpenSSL and must not be
// freed.
const char *ASocket::sslGetCertErr() {
    long e = gCertErr;
    if (e == X509_V_OK)
        return nullptr;
    return X509_verify_cert_error_string(e);
}

// ---------------------------------------------------------------- AInteger

short AInteger::decodeShort(const unsigned char *b, int pos) {
    // The 16-bit pattern is reinterpreted as signed: FF FE gives -2.
    return static_cast<short>(static_cast<uint16_t>((b[pos] << 8) | b[pos + 1]));
}

int AInteger::decodeInt(const unsigned char *b, int pos) {
    // Each high byte is widened to unsigned first, because a byte of 0x80 or more shifted by 24
    // would not fit in an int.
    uint32_t v = (static_cast<uint32_t>(b[pos]) << 24) | (static_cast<uint32_t>(b[pos + 1]) << 16) |
                 (static_cast<uint32_t>(b[pos + 2]) << 8) | b[pos + 3];
    return static_cast<int>(v);
}

void AInteger::encodeShort(unsigned char *b, int pos, int value) {
    // Only the low 16 bits are stored: 0x12345 is written as 23 45.
    b[pos] = static_cast<unsigned char>((value >> 8) & 0xFF);
    b[pos + 1] = static_cast<unsigned char>(value & 0xFF);
}

void AInteger::encodeInt(unsigned char *b, int pos, int value) {
    uint32_t v = static_cast<uint32_t>(value);
    b[pos] = static_cast<unsigned char>(v >> 24);
    b[pos + 1] = static_cast<unsigned char>(v >> 16);
    b[pos + 2] = static_cast<unsigned char>(v >> 8);
    b[pos + 3] = static_cast<unsigned char>(v);
}

int AInteger::parseInt(const char *text) {
    if (!text)
        throw NumberFormatException();
    char *end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base: "0x1F" gives 31 and "010" gives 8. Text after the
    // number is ignored, so "12ab" gives 12, while text without a leading number throws.
    long v = strtol(text, &end, 0);
    if (end == text)
        throw NumberFormatException();
    return static_cast<int>(v);
}

Exception::Exception(const char *format, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    // Longer messages are cut to 4095 characters plus the terminator.
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    message_ = buf;
}

} // namespace pondra
