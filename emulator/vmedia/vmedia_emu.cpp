// Emulated virtual-media controller on the loopback interface: HTTPS pre-login, the Wesp
// set-up listener and the controller side of a Klep session. It reads every mapped medium
// through the client and compares it with the image file, and can play the failure cases.
#include <arpa/inet.h>
#include <fcntl.h>
#include <getopt.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Buf = std::vector<uint8_t>;

// Settings for one run. main fills them before any socket opens; after that the code only reads
// them, except that servePrelogin may change preloginStatus. In the integer fields a default of -1
// means "not given", because 0 is a usable value there: --cut-login 0 closes before a single byte
// of the answer, and --device-status 0 sends a status of 0.
struct Options {
    std::string cert, key, klepCert, klepKey, portFile;
    std::string user = "root", password = "secret";
    std::string tempUser = "vmuser", tempPass = "tmp-Pass1";
    int preloginStatus = 0;
    bool noVport = false, splitHttp = false, expectWebTlsFail = false, expectKlepTlsFail = false;
    // Both are bit masks: main tests bit 4 of grant and bit 1 of grant2. A grant2 of 0 or more
    // also tells main to expect a second connection on the Wesp port.
    int grant = 4, grant2 = -1;
    bool newPort = false;
    int randomLen = 32;
    int loginStatus = 0;
    int cutLogin = -1;
    // The position in this list is the disk id used on the wire, so with {2, 4} the CD drive is
    // disk 0 and the floppy drive is disk 1.
    std::vector<int> disks{2, 4};
    std::vector<int> diskStatus;
    // Left at -1, klepSession derives the number from the images: one map request for each image
    // path that is set.
    int expectMaps = -1;
    std::string cdImage, fdImage;
    int fdC = -1, fdH = -1, fdS = -1;
    bool fdReadOnly = false;
    // readN is the block count of each bulk request, readM the most blocks the client may put in
    // one response. With 64 and 16 a full request needs at least four responses.
    int readN = 64, readM = 16;
    bool write = false, edge = false, closeMid = false, hold = false, bench = false, noRelease = false;
    int deviceStatus = -1;
    int minHeartbeats = 0;
    // Used twice: as the poll limit when waiting for a connection and as the receive time-out on
    // the accepted socket. It bounds a single wait, not the whole session.
    int timeoutMs = 30000;
    int unknownPacket = 0;
    bool badPacket = false, wespShort = false, wespSilent = false;
};

Options opt;
int failures = 0;
// Counted by both packet readers, readPacket and readCompare, so heartbeats that arrive during
// reads also count towards minHeartbeats.
int heartbeats = 0;

void logf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    fprintf(stderr, "EMU: ");
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
}

// Records a failed expectation and lets the session go on, so one run can report several. Code
// that cannot continue throws Failed instead.
void check(bool ok, const char *what) {
    if (!ok) {
        ++failures;
        logf("FAIL %s", what);
    }
}

// Ends the process from any depth of the session and turns the failure count into the exit status.
// The result line is the last thing logged, so every check has to run before this call.
[[noreturn]] void finish() {
    logf("heartbeats %d", heartbeats);
    if (failures)
        logf("RESULT FAIL (%d)", failures);
    else
        logf("RESULT OK");
    // _exit skips the stdio clean-up and static destructors, hence the explicit flush. Sockets
    // still open are closed by the kernel, without a TLS close notification.
    fflush(stderr);
    _exit(failures ? 2 : 0);
}

// Thrown when the session cannot go on: a time-out, a broken stream, or a packet that leaves
// nothing sensible to answer. main catches it, counts it as a failure and finishes.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ------------------------------------------------------------------ byte helpers (big-endian)
void put16(Buf &b, unsigned v) {
    // The cast keeps the low 8 bits, so bits above 16 are dropped: 0x0102 is appended as 01 02.
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(Buf &b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
uint32_t get32(const uint8_t *p) {
    // Each byte is widened before the shift; a byte promoted to plain int could overflow into the
    // sign bit when shifted by 24.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
unsigned get16(const uint8_t *p) {
    return (unsigned(p[0]) << 8) | p[1];
}

// ------------------------------------------------------------------ connection
struct Conn {
    int fd = -1;
    SSL *ssl = nullptr;
    // The client ended TLS with its close notification (not a bare end of the connection).
    bool closeNotified = false;

    // false at end of stream. The socket waits at most the time-out per receive (set when the
    // connection is accepted), so a whole packet is taken without a poll per TLS record.
    bool readFull(uint8_t *out, size_t n) {
        size_t got = 0;
        while (got < n) {
            // SSL_read returns at most one TLS record's data at a time, so the loop keeps asking
            // until n bytes are there.
            if (ssl) {
                int r = SSL_read(ssl, out + got, int(std::min<size_t>(n - got, INT32_MAX)));
                if (r > 0) {
                    got += size_t(r);
                    continue;
                }
                int e = SSL_get_error(ssl, r);
                // When the receive time-out expires the socket reports EAGAIN, which OpenSSL
                // passes on as a wish to retry. On this blocking socket that means the client
                // stayed silent too long.
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
                    throw Failed("read timed out");
                if (e == SSL_ERROR_ZERO_RETURN)
                    closeNotified = true;
                // Errors left in OpenSSL's per-thread queue would mislead SSL_get_error on a later
                // call.
                ERR_clear_error();
                return false;
            }
            // MSG_WAITALL asks the kernel to fill the whole remainder in one call. A signal, a
            // time-out or the end of the stream can still cut it short, so the count is added up
            // and the loop goes on.
            ssize_t q = ::recv(fd, out + got, n - got, MSG_WAITALL);
            if (q > 0) {
                got += size_t(q);
                continue;
            }
            if (q < 0 && errno == EINTR)
                continue;
            if (q < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                throw Failed("read timed out");
            return false;
        }
        return true;
    }
    void writeAll(const Buf &b) {
        size_t done = 0;
        while (done < b.size()) {
            // MSG_NOSIGNAL covers only the plain send. SSL_write has no such flag, which is why
            // main ignores SIGPIPE for the whole process.
            int r = ssl ? SSL_write(ssl, b.data() + done, int(b.size() - done))
                        : int(::send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL));
            if (r <= 0)
                throw Failed("write failed");
            done += size_t(r);
        }
    }
    // Can be called twice, since both members are reset. SSL_shutdown is called once: it sends
    // this side's close notification and does not wait for the client's. It must come before the
    // descriptor is closed.
    void close() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Opens a listener on a port the kernel picks and returns that port through the reference.
// Connections queue from here on, so a client may connect before the emulator reaches the matching
// accept.
int listenLoopback(int &port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks for a free port, and getsockname reads back the one chosen. Several emulators
    // can therefore run side by side.
    a.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
        perror("listen");
        exit(3);
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Waits for one client and prepares its socket. Throws Failed if nobody connects in time, which is
// also how a client that gives up too early shows.
int acceptWithin(int lfd) {
    struct pollfd p {
        lfd, POLLIN, 0
    };
    if (poll(&p, 1, opt.timeoutMs) <= 0)
        throw Failed("no client connected in time");
    int fd = accept(lfd, nullptr, nullptr);
    int one = 1;
    // Small packets leave at once instead of waiting for more data, which keeps request and answer
    // rounds short and the two writes of --split-http apart.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Milliseconds split into seconds and microseconds: 1500 becomes 1 and 500000.
    struct timeval tv {
        opt.timeoutMs / 1000, (opt.timeoutMs % 1000) * 1000
    };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// Loads the certificate chain first and the key second; OpenSSL then refuses a key that does not
// belong to the certificate. A set-up error exits with 3, to be told apart from a failed check,
// which gives 2.
SSL_CTX *serverContext(const std::string &cert, const std::string &key) {
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        ERR_print_errors_fp(stderr);
        logf("cannot load certificate %s", cert.c_str());
        exit(3);
    }
    return ctx;
}

// Runs the server side of the handshake on an already accepted socket. False means the client
// refused or broke off, which is the expected result in the certificate failure cases.
bool tlsAccept(Conn &c, SSL_CTX *ctx) {
    c.ssl = SSL_new(ctx);
    SSL_set_fd(c.ssl, c.fd);
    if (SSL_accept(c.ssl) != 1) {
        ERR_clear_error();
        // The SSL object is dropped here so that a later close() does not try to shut down a TLS
        // session that was never set up. The descriptor stays open and still belongs to the
        // caller.
        SSL_free(c.ssl);
        c.ssl = nullptr;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ pre-login
std::string pctDecode(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits the query at '&' and returns the decoded value of the first part that starts with
// "name=". Splitting comes before decoding, so a password holding an escaped '&' survives.
std::string queryValue(const std::string &query, const std::string &name) {
    size_t p = 0;
    while (p <= query.size()) {
        size_t amp = query.find('&', p);
        std::string part = query.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
        // rfind with position 0 looks at the start of the part only, so "user" does not match
        // inside "xuser=".
        if (part.rfind(name + "=", 0) == 0)
            return pctDecode(part.substr(name.size() + 1));
        if (amp == std::string::npos)
            break;
        p = amp + 1;
    }
    // The leading control character sets an absent parameter apart from one that is present but
    // empty.
    return "\x01missing";
}

// Plays the web server for one request: handshake, request checks, XML reply, close. The reply
// carries the port and temporary credentials the client needs for the Wesp and Klep steps, so this
// runs before either.
void servePrelogin(int webFd, SSL_CTX *ctx, int vport) {
    Conn c;
    c.fd = acceptWithin(webFd);
    if (!tlsAccept(c, ctx)) {
        // A refused handshake passes only if the options asked for it. Either way no session can
        // follow, so the run ends here.
        check(opt.expectWebTlsFail, "pre-login TLS handshake");
        logf("pre-login handshake refused by client");
        c.close();
        finish();
    }
    check(!opt.expectWebTlsFail, "pre-login TLS handshake should have failed");
    std::string req;
    uint8_t ch;
    // Reading byte by byte stops right after the blank line. The 8192 limit ends the loop for a
    // client that never sends one.
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 8192) {
        if (!c.readFull(&ch, 1))
            break;
        req += char(ch);
    }
    logf("pre-login request %zu bytes", req.size());
    const std::string prefix = "GET /data/templogin?";
    check(req.rfind(prefix, 0) == 0, "pre-login request line");
    size_t sp = req.find(' ', prefix.size());
    std::string query = req.substr(prefix.size(), sp == std::string::npos ? 0 : sp - prefix.size());
    // The 13 characters are the space, "HTTP/1.0" and two line ends, so the request must have no
    // header lines at all.
    check(req.compare(sp, 13, " HTTP/1.0\r\n\r\n") == 0, "pre-login request ending");
    check(req.size() == sp + 13, "pre-login request has nothing after the blank line");
    std::string u = queryValue(query, "user"), p = queryValue(query, "password");
    int status = opt.preloginStatus;
    if (u != opt.user || p != opt.password) {
        logf("pre-login credentials differ: user '%s'", u.c_str());
        status = 1;
        // Written back to the options because main looks there after the reply: a non-zero status
        // means no Wesp connection is awaited.
        opt.preloginStatus = 1;
    }
    std::string body = "<?xml version=\"1.0\"?><root><status>" + std::to_string(status) + "</status>";
    if (!opt.noVport)
        body += "<vport>" + std::to_string(vport) + "</vport>";
    body += "<userName>" + opt.tempUser + "</userName><password>" + opt.tempPass + "</password></root>";
    std::string head =
        "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-length: " + std::to_string(body.size()) + "\r\n\r\n";
    if (opt.splitHttp) {
        c.writeAll(Buf(head.begin(), head.end()));
        // The pause makes it likely that the client's first read returns the header alone, so it
        // has to read on for the body.
        usleep(100000);
        c.writeAll(Buf(body.begin(), body.end()));
    } else {
        std::string all = head + body;
        c.writeAll(Buf(all.begin(), all.end()));
    }
    c.close();
}

// ------------------------------------------------------------------ Wesp
struct WespResult {
    Buf clientRandom;
};

// Reads the 53-byte request and answers with the given grant.
WespResult wespExchange(Conn &c, int expectOffer, int grant, int newPort, Buf &ctrlRandom) {
    uint8_t req[53];
    if (!c.readFull(req, 53))
        throw Failed("Wesp request cut short");
    check(memcmp(req, "WESP", 4) == 0, "Wesp magic");
    check(get32(req + 4) == 53, "Wesp length 53");
    check(get16(req + 8) == 0x0100, "Wesp type 0x0100");
    check(get16(req + 10) == 0, "Wesp zero short");
    check(req[12] == 2, "Wesp connection kind 2");
    check(req[13] == 0 && req[14] == 0 && req[15] == 0, "Wesp request fields");
    // The offer depends on the attempt: main expects 4 on the first connection and 1 on the
    // second.
    check(get32(req + 16) == uint32_t(expectOffer), "Wesp capabilities offered");
    check(req[20] == 32, "Wesp random length 32");
    WespResult r;
    r.clientRandom.assign(req + 21, req + 53);
    ctrlRandom.assign(size_t(opt.randomLen), 0);
    if (opt.randomLen)
        RAND_bytes(ctrlRandom.data(), opt.randomLen);
    Buf rep{'W', 'E', 'S', 'P'};
    // The 21 fixed bytes are magic 4, length 4, type 2, zero 4, grant 4, port 2 and random length
    // 1. With 32 random bytes the reply is 53 bytes long, the same as the request.
    put32(rep, uint32_t(21 + opt.randomLen));
    put16(rep, 0x8100);
    put32(rep, 0);
    put32(rep, uint32_t(grant));
    put16(rep, unsigned(newPort));
    rep.push_back(uint8_t(opt.randomLen));
    rep.insert(rep.end(), ctrlRandom.begin(), ctrlRandom.end());
    if (opt.wespShort) {
        // A reply whose length field claims less than its fixed fields need.
        rep[7] = 15;
        // The reply is cut to the claimed 15 bytes, so the client gets a message that is complete
        // by its own length field but ends after the first byte of the grant.
        rep.resize(15);
    }
    c.writeAll(rep);
    logf("Wesp offer %u grant %d new port %d", get32(req + 16), grant, newPort);
    return r;
}

// ------------------------------------------------------------------ Klep
struct Packet {
    unsigned type = 0, id = 0;
    Buf payload;
};

// Returns the next packet that matters to the caller. Heartbeats may arrive between any two
// packets, so they are counted and skipped here unless heartbeatsToo is set. With allowEof the end
// of the stream becomes type 0xFFFF; a time-out still throws, so a client that just stays
// connected does not pass as one that left.
Packet readPacket(Conn &c, bool allowEof = false, bool heartbeatsToo = false) {
    for (;;) {
        uint8_t h[12];
        if (!c.readFull(h, 12)) {
            if (allowEof)
                return Packet{0xFFFF, 0, {}};
            throw Failed("client closed the session");
        }
        if (memcmp(h, "KLEP", 4) != 0)
            throw Failed("bad Klep magic from client");
        uint32_t len = get32(h + 4);
        // The length includes the header, so a value below 12 would wrap around in len - 12. The
        // upper limit of 16 MiB keeps a corrupt length from allocating gigabytes.
        if (len < 12 || len > (16u << 20))
            throw Failed("bad Klep length from client");
        Packet p;
        p.type = get16(h + 8);
        p.id = get16(h + 10);
        p.payload.resize(len - 12);
        if (len > 12 && !c.readFull(p.payload.data(), len - 12))
            throw Failed("client closed inside a packet");
        if (p.type == 0x0400) {
            check(len == 12 && p.id == 0, "heartbeat layout");
            ++heartbeats;
            if (heartbeatsToo)
                return p;
            continue;
        }
        return p;
    }
}

// The client ends the connection here; over TLS it must send its close notification first.
void expectClientEnd(Conn &c, const char *what) {
    Packet p = readPacket(c, true);
    check(p.type == 0xFFFF, what);
    if (c.ssl && p.type == 0xFFFF)
        check(c.closeNotified, "client ends TLS with its close notification");
}

// For the points where the protocol allows just one answer. Another type is logged with both
// numbers and ends the session, because request and answer would no longer match up.
Packet expectPacket(Conn &c, unsigned type) {
    Packet p = readPacket(c);
    if (p.type != type) {
        char msg[80];
        snprintf(msg, sizeof msg, "expected packet 0x%04x, got 0x%04x", type, p.type);
        check(false, msg);
        throw Failed(msg);
    }
    return p;
}

Buf packetBytes(unsigned type, unsigned id, const Buf &payload) {
    Buf b{'K', 'L', 'E', 'P'};
    // The length field counts the header too: an empty payload gives 12, a read request with its
    // three numbers gives 24.
    put32(b, uint32_t(12 + payload.size()));
    put16(b, type);
    put16(b, id);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

void sendPacket(Conn &c, unsigned type, unsigned id, const Buf &payload) {
    c.writeAll(packetBytes(type, id, payload));
}

// A medium as the client mapped it, next to the emulator's own copy of the image. capacity counts
// blocks, not bytes. The copy is loaded once at map time and not updated by writeChecks, so
// comparisons against it belong before the writes.
struct Mapped {
    unsigned id;
    bool cd;
    uint32_t blockSize, capacity;
    int flags;
    Buf image;
    std::string path;
};

Buf loadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The CD map request must carry exactly these bytes after its own length field, whatever the size
// of the image.
const uint8_t kIsoToc[20] = {0x00, 0x12, 0x01, 0x01, 0x00, 0x14, 0x01, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x14, 0xAA, 0x00, 0x00, 0x11, 0x76, 0xE0};

// One ReadRequest; returns the client status and fills data with what came back.
int readBlocks(Conn &c, const Mapped &m, uint32_t first, uint32_t count, uint32_t maxBlocks, Buf &data) {
    Buf rq;
    put32(rq, first);
    put32(rq, count);
    put32(rq, maxBlocks);
    sendPacket(c, 0x8300, m.id, rq);
    data.clear();
    uint32_t expectFirst = first;
    for (;;) {
        Packet p = readPacket(c);
        if (p.type == 0x0410) {
            check(p.id == m.id && p.payload.size() == 4, "client status layout");
            return int(get32(p.payload.data()));
        }
        if (p.type != 0x0300) {
            check(false, "unexpected packet during a read");
            continue;
        }
        check(p.id == m.id, "read response disk id");
        check(p.payload.size() >= 8, "read response length");
        uint32_t f = get32(p.payload.data()), n = get32(p.payload.data() + 4);
        check(f == expectFirst, "read response first block");
        check(n >= 1 && (maxBlocks == 0 || n <= std::max<uint32_t>(maxBlocks, 1)), "read response within M");
        // Eight bytes of block numbers, then the data: 16 blocks of 512 bytes make a payload of
        // 8200.
        check(p.payload.size() == 8 + size_t(n) * m.blockSize, "read response data size");
        data.insert(data.end(), p.payload.begin() + 8, p.payload.end());
        expectFirst += n;
    }
}

// The bulk read: each ReadResponse is compared with the image where it lands, in one buffer
// reused for the whole medium. Returns the client status, or -100 on a mismatch.
int readCompare(Conn &c, const Mapped &m, uint32_t first, uint32_t count, uint32_t maxBlocks, Buf &scratch,
                uint64_t &bytes) {
    Buf rq;
    put32(rq, first);
    put32(rq, count);
    put32(rq, maxBlocks);
    sendPacket(c, 0x8300, m.id, rq);
    uint32_t expectFirst = first;
    bool same = true;
    for (;;) {
        uint8_t h[12];
        if (!c.readFull(h, 12))
            throw Failed("client closed the session");
        if (memcmp(h, "KLEP", 4) != 0)
            throw Failed("bad Klep magic from client");
        uint32_t len = get32(h + 4);
        unsigned type = get16(h + 8);
        if (len < 12 || len > (16u << 20))
            throw Failed("bad Klep length from client");
        // 20 is the 12-byte header plus the two block numbers. A shorter response takes the path
        // below and fails as an unexpected packet.
        if (type == 0x0300 && len >= 20) {
            // Block numbers and data in one receive.
            size_t rest = len - 12, size = len - 20;
            // The buffer only grows, so after the largest response so far no further allocation is
            // needed. Data past this packet's end is left over from earlier ones.
            if (scratch.size() < rest)
                scratch.resize(rest);
            if (!c.readFull(scratch.data(), rest))
                throw Failed("client closed inside a packet");
            uint32_t f = get32(scratch.data()), n = get32(scratch.data() + 4);
            check(get16(h + 10) == m.id, "read response disk id");
            check(f == expectFirst && n >= 1 && n <= std::max<uint32_t>(maxBlocks, 1), "read response blocks");
            check(size == size_t(n) * m.blockSize, "read response data size");
            size_t off = size_t(f) * m.blockSize;
            // The range test comes before memcmp, so a wrong block number from the client cannot
            // make the comparison read beyond the image. Once false, same stays false for the rest
            // of the request.
            same = same && off + size <= m.image.size() && memcmp(scratch.data() + 8, m.image.data() + off, size) == 0;
            bytes += size;
            expectFirst += n;
            continue;
        }
        Buf payload(len - 12);
        if (len > 12 && !c.readFull(payload.data(), len - 12))
            throw Failed("client closed inside a packet");
        if (type == 0x0400) {
            ++heartbeats;
            continue;
        }
        if (type == 0x0410 && payload.size() == 4) {
            int st = int(get32(payload.data()));
            // Status 0 is not enough: the responses must also have reached first + count. A
            // refusal without data therefore comes out as -100 too, not as the client's status.
            return same && expectFirst == first + count ? st : -100;
        }
        check(false, "unexpected packet during a read");
    }
}

// Reads the medium from block 0 to its capacity with one request at a time and stops at the first
// bad one. The time measured covers the transfer and the comparison.
void readWholeImage(Conn &c, const Mapped &m) {
    auto t0 = std::chrono::steady_clock::now();
    uint64_t bytes = 0;
    uint32_t n = uint32_t(opt.readN);
    bool ok = true;
    Buf scratch;
    for (uint32_t f = 0; f < m.capacity; f += n) {
        // The last request is shortened to what is left: a capacity of 100 with readN 64 gives
        // requests for 64 and 36 blocks.
        uint32_t cnt = std::min(n, m.capacity - f);
        int st = readCompare(c, m, f, cnt, uint32_t(opt.readM), scratch, bytes);
        if (st != 0) {
            ok = false;
            logf("block %u: status %d", f, st);
            check(false, "read data equals the image");
            break;
        }
        // Acts after the first good request, so the client loses the connection while its media
        // are still mapped.
        if (opt.closeMid) {
            logf("closing in the middle of the session");
            c.close();
            finish();
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (ok)
        logf("read %s whole: %llu bytes identical", m.path.c_str(), static_cast<unsigned long long>(bytes));
    if (opt.bench)
        logf("BENCH bytes %llu seconds %.3f MB/s %.1f", static_cast<unsigned long long>(bytes), secs,
             secs > 0 ? bytes / secs / 1e6 : 0.0);
}

// Requests at and beyond the limits, each of which must get a status without ending the session.
// Every call waits for its answer before the next request goes out, so a stray packet is noticed
// by the following check.
void edgeChecks(Conn &c, const Mapped &m) {
    Buf data;
    // One block of the two exists, yet no data may come: the request is refused as a whole.
    check(readBlocks(c, m, m.capacity - 1, 2, 16, data) == 2 && data.empty(), "read past the end answers 2");
    // Read as a signed 32-bit number the block is -1. Unsigned, block + count would wrap to 0 and
    // slip past a simple range test.
    check(readBlocks(c, m, 0xFFFFFFFFu, 1, 16, data) == 2, "read at a negative block answers 2");
    check(readBlocks(c, m, 0, 0, 16, data) == 2, "read of zero blocks answers 2");
    check(readBlocks(c, m, 0, 4, 0, data) == 0 && data.size() == 4u * m.blockSize, "M of 0 still served");
    Buf rq;
    put32(rq, 0);
    put32(rq, 1);
    put32(rq, 1);
    // Disk 77 is not in the default list; the client must echo the id and answer with a status
    // rather than drop the connection.
    sendPacket(c, 0x8300, 77, rq);
    Packet p = expectPacket(c, 0x0410);
    check(p.id == 77 && get32(p.payload.data()) == 7, "read for an unknown disk answers 7");
    if (m.cd) {
        Buf w;
        put32(w, 0);
        put32(w, 1);
        w.resize(8 + m.blockSize, 0x55);
        sendPacket(c, 0x8310, m.id, w);
        p = expectPacket(c, 0x0410);
        check(get32(p.payload.data()) == 7, "write to a read-only medium answers 7");
    }
    if (opt.unknownPacket) {
        // No answer is expected. The client has to skip the 5 payload bytes by the length field,
        // or the read that follows would not be understood.
        sendPacket(c, 0x8400, 0, Buf(5, 1));
        check(readBlocks(c, m, 0, 1, 1, data) == 0, "session goes on after an unknown packet");
    }
}

// Changes the client's image file, so klepSession calls it last for a medium and only for one that
// is not a CD.
void writeChecks(Conn &c, Mapped &m) {
    // Blocks 3 and the last one get a pattern; the test compares the file afterwards.
    for (uint32_t blk : {3u, m.capacity - 1}) {
        Buf w;
        put32(w, blk);
        put32(w, 1);
        // The pattern depends on the block number, so data stored in the wrong place shows. Block
        // 3 starts at 21, reaches 255 at byte 234 and goes on with 0.
        for (uint32_t i = 0; i < m.blockSize; ++i)
            w.push_back(uint8_t((blk * 7 + i) & 0xFF));
        sendPacket(c, 0x8310, m.id, w);
        Packet p = expectPacket(c, 0x0410);
        check(get32(p.payload.data()) == 0, "write answers 0");
        Buf data;
        check(readBlocks(c, m, blk, 1, 1, data) == 0 && data.size() == m.blockSize &&
                  memcmp(data.data(), w.data() + 8, m.blockSize) == 0,
              "written block reads back");
    }
    Buf shortW;
    // Claims two blocks from block 5 but carries the data of one. The client must notice this from
    // the packet length and refuse the write.
    put32(shortW, 5);
    put32(shortW, 2);
    shortW.resize(8 + m.blockSize, 0xEE);
    sendPacket(c, 0x8310, m.id, shortW);
    Packet p = expectPacket(c, 0x0410);
    check(get32(p.payload.data()) == 3, "write with too little data answers 3");
    Buf past;
    // Blocks count from 0, so the capacity itself is the first block number that does not exist.
    put32(past, m.capacity);
    put32(past, 1);
    past.resize(8 + m.blockSize, 0xEE);
    sendPacket(c, 0x8310, m.id, past);
    p = expectPacket(c, 0x0410);
    check(get32(p.payload.data()) == 3, "write past the end answers 3");
}

// The controller side after set-up, in fixed order: login, disk list, map requests, the chosen
// cases, release. It returns only after a full session; the cases that end early call finish()
// themselves. authExpected must hold at least 32 bytes.
void klepSession(Conn &c, const Buf &authExpected) {
    Packet login = expectPacket(c, 0x0100);
    // 153 less the 12-byte header is 141: a zero byte, 96 bytes of name, 32 of authentication data
    // and 12 zero bytes.
    check(login.payload.size() == 141, "login length 153");
    const uint8_t *pl = login.payload.data();
    std::string name(reinterpret_cast<const char *>(pl + 1), strnlen(reinterpret_cast<const char *>(pl + 1), 95));
    check(pl[0] == 0, "login byte 0 is zero");
    check(name == opt.tempUser, "login user name");
    check(memcmp(pl + 97, authExpected.data(), 32) == 0, "login authentication data");
    for (int i = 129; i < 141; ++i)
        check(pl[i] == 0, "login trailing fields zero");
    // Status, a zero byte, then the name with its length in front. For "vmuser" that is 9 bytes of
    // payload and a packet of 21.
    Buf lr{uint8_t(opt.loginStatus), 0, uint8_t(name.size())};
    lr.insert(lr.end(), name.begin(), name.end());
    if (opt.cutLogin >= 0) {
        // The connection ends before the client has the whole answer.
        Buf part = packetBytes(0x8100, 0, lr);
        // The cut counts from the start of the packet, header included: 12 sends just the header,
        // 0 sends nothing, and a value beyond the packet's length sends all of it.
        part.resize(std::min(part.size(), size_t(opt.cutLogin)));
        if (!part.empty())
            c.writeAll(part);
        logf("login answer cut after %zu bytes", part.size());
        c.close();
        finish();
    }
    sendPacket(c, 0x8100, 0, lr);
    logf("login of '%s' answered %d", name.c_str(), opt.loginStatus);
    if (opt.loginStatus != 0) {
        expectClientEnd(c, "client closes after a refused login");
        finish();
    }
    Packet gi = expectPacket(c, 0x0200);
    check(gi.id == 0xFFFF && gi.payload.empty(), "GetVDiskInfo layout");
    Buf info;
    // The number of disks, then four bytes for each: type, status and a 16-bit 1. The default list
    // gives 00 02, 02 00 00 01, 04 00 00 01.
    put16(info, unsigned(opt.disks.size()));
    for (size_t i = 0; i < opt.disks.size(); ++i) {
        info.push_back(uint8_t(opt.disks[i]));
        info.push_back(uint8_t(i < opt.diskStatus.size() ? opt.diskStatus[i] : 0));
        put16(info, 1);
    }
    sendPacket(c, 0x8200, 0, info);

    std::vector<Mapped> maps;
    int want = opt.expectMaps >= 0 ? opt.expectMaps : (!opt.cdImage.empty()) + (!opt.fdImage.empty());
    if (want == 0) {
        expectClientEnd(c, "no map request expected");
        finish();
    }
    // The requests may come in any order, since the packet type tells CD from floppy. A wrong
    // packet is counted and the wait goes on, so a client that sends too few requests ends in a
    // time-out.
    while (int(maps.size()) < want) {
        Packet p = readPacket(c);
        if (p.type != 0x0210 && p.type != 0x0211) {
            check(false, "map request expected");
            continue;
        }
        Mapped m;
        m.id = p.id;
        m.cd = p.type == 0x0210;
        const uint8_t *q = p.payload.data();
        m.blockSize = get32(q);
        m.capacity = get32(q + 4);
        m.flags = q[8];
        check(q[9] == 255, "map request block limit 255");
        // The size test is repeated in the checks below because a failed check does not stop the
        // session, and an id outside the list must not be used as an index.
        check(m.id < opt.disks.size(), "map request names a listed disk");
        if (m.cd) {
            check(m.id < opt.disks.size() && opt.disks[m.id] == 2, "CD mapped to a CD/DVD disk");
            m.path = opt.cdImage;
            m.image = loadFile(opt.cdImage);
            check(m.blockSize == 2048, "CD block size 2048");
            // Whole blocks only: an incomplete block at the end of the file is not part of the
            // capacity.
            check(m.capacity == m.image.size() / 2048, "CD capacity");
            check(m.flags == 1, "CD read-only");
            unsigned tl = get16(q + 10);
            check(tl == 20 && p.payload.size() == 12 + tl && memcmp(q + 12, kIsoToc, 20) == 0, "ISO table of contents");
        } else {
            check(m.id < opt.disks.size() && (opt.disks[m.id] == 4 || opt.disks[m.id] == 1),
                  "floppy to a floppy/block disk");
            check(p.payload.size() == 14, "map request 2 length 26");
            m.path = opt.fdImage;
            m.image = loadFile(opt.fdImage);
            check(m.blockSize == 512, "floppy block size 512");
            check(m.capacity == m.image.size() / 512, "floppy capacity");
            check(m.flags == (opt.fdReadOnly ? 1 : 0), "floppy writable flag");
            if (opt.fdC >= 0)
                check(int(get16(q + 10)) == opt.fdC && q[12] == opt.fdH && q[13] == opt.fdS, "floppy geometry");
        }
        logf("mapped disk %u (%s) capacity %u", m.id, m.cd ? "cd" : "floppy", m.capacity);
        maps.push_back(std::move(m));
    }
    if (opt.badPacket) {
        // A read request too short for its fields.
        sendPacket(c, 0x8300, maps.front().id, Buf(4, 0));
        expectClientEnd(c, "client ends the session on a malformed packet");
        c.close();
        finish();
    }
    if (opt.deviceStatus >= 0) {
        Mapped &m = maps.front();
        Buf ds;
        put32(ds, uint32_t(opt.deviceStatus));
        // The status is not answered. The read sent right after it shows the effect, as the client
        // takes packets in the order they were sent.
        sendPacket(c, 0x8410, m.id, ds);
        Buf data;
        int st = readBlocks(c, m, 0, 1, 1, data);
        bool unmaps = opt.deviceStatus == 6 || opt.deviceStatus == 8 || opt.deviceStatus == 9;
        // Statuses 6, 8 and 9 must make the client drop the disk, so the read gets the same 7 as
        // an unknown disk. After other statuses the disk must still serve blocks, and the session
        // goes on below.
        check(unmaps ? st == 7 : st == 0, "read after a device status");
        if (unmaps) {
            sendPacket(c, 0x8240, m.id, {});
            Packet p = expectPacket(c, 0x0410);
            check(get32(p.payload.data()) == 7, "release of an unmapped disk answers 7");
            logf("closing after the unmap");
            c.close();
            // Only the first disk was unmapped, but the normal release round would now fail for
            // it, so the case stops here.
            finish();
        }
    }
    // The order matters for each medium: the whole read and the edge cases need the file as it was
    // loaded, and the writes change it.
    for (auto &m : maps) {
        readWholeImage(c, m);
        if (opt.edge)
            edgeChecks(c, m);
        if (opt.write && !m.cd)
            writeChecks(c, m);
    }
    // Heartbeats seen during the reads count already. The receive time-out applies to each wait,
    // so --timeout-ms has to be longer than the client's heartbeat interval.
    while (heartbeats < opt.minHeartbeats) {
        Packet p = readPacket(c, false, true);
        check(p.type == 0x0400, "only heartbeats while the session idles");
    }
    if (opt.minHeartbeats)
        logf("%d heartbeats seen", heartbeats);
    // No release is sent in these cases: the client has to end the session from its side, and
    // within the receive time-out.
    if (opt.hold || opt.noRelease) {
        expectClientEnd(c, "client ends the session");
        c.close();
        finish();
    }
    // One release at a time, each acknowledged with the same disk id before the next. When no disk
    // is left the client must close by itself.
    for (size_t i = 0; i < maps.size(); ++i) {
        sendPacket(c, 0x8240, maps[i].id, {});
        Packet p = expectPacket(c, 0x0220);
        check(p.id == maps[i].id && p.payload.empty(), "release acknowledged for the disk");
    }
    expectClientEnd(c, "client closes after the last release");
    c.close();
}

// Reads numbers separated by any single character: "2,4" gives 2 and 4. A null or empty string
// gives an empty list. Text that is not a number counts as 0, and the loop still moves on by one
// character.
std::vector<int> intList(const char *s) {
    std::vector<int> v;
    while (s && *s) {
        char *e;
        v.push_back(int(strtol(s, &e, 10)));
        s = *e ? e + 1 : e;
    }
    return v;
}

std::string joined(const std::vector<int> &v) {
    std::string out;
    for (int x : v)
        out += (out.empty() ? "" : ",") + std::to_string(x);
    return out;
}

// Every option with its default, taken from a fresh set of options so the text stays true.
[[noreturn]] void usage(FILE *to, int status) {
    const Options d;
    // The values at the end must follow the order of the %s and %d in the text. The string made by
    // joined() is a temporary that lives until the call returns, so its c_str() is valid here.
    fprintf(to,
            "vmedia_emu --cert PEM --key PEM --port-file FILE [options]\n"
            "Emulated virtual-media controller: plays one session with one client on 127.0.0.1.\n"
            "\n"
            "Required:\n"
            "  --cert PEM --key PEM         certificate and key of the pre-login web server (HTTPS)\n"
            "  --port-file FILE             receives \"WEB WESP\": the web port and the Wesp port, both\n"
            "                               free ports chosen at start (there is no fixed port)\n"
            "Credentials:\n"
            "  --user U --password P        expected pre-login credentials (default: %s / %s)\n"
            "  --temp-user U --temp-pass P  temporary credentials handed out (default: %s / %s)\n"
            "Pre-login:\n"
            "  --prelogin-status N          status in the reply (default: %d)\n"
            "  --no-vport                   leave the virtual-media port out of the reply (default: off)\n"
            "  --split-http                 send header and body in separate writes (default: off)\n"
            "  --expect-web-tls-fail        the client must refuse the web certificate (default: off)\n"
            "Wesp and Klep connection:\n"
            "  --klep-cert PEM --klep-key PEM  certificate for the Klep TLS (default: --cert / --key)\n"
            "  --expect-klep-tls-fail       the client must refuse the Klep certificate (default: off)\n"
            "  --grant N                    capabilities granted: 1 plain TCP, 4 TLS (default: %d)\n"
            "  --grant2 N                   grant for the client's second try (default: none; 0 after --grant 0)\n"
            "  --new-port                   move the client to a third port (default: off)\n"
            "  --random-len R               bytes of controller random data (default: %d)\n"
            "  --wesp-short                 send a malformed Wesp reply (default: off)\n"
            "  --wesp-silent                take the Wesp request and answer nothing: the client must\n"
            "                               give up by itself (default: off)\n"
            "Session:\n"
            "  --login-status N             status of the login response (default: %d)\n"
            "  --cut-login BYTES            send BYTES of the login response, then close (default: off)\n"
            "  --disks T,T..                disk types offered: 1 block, 2 CD/DVD, 4 floppy (default: %s)\n"
            "  --disk-status S,S..          status of each disk (default: 0 for each)\n"
            "  --expect-maps N              map requests expected (default: one per image given)\n"
            "Images (compared with what the client serves):\n"
            "  --cd-image F                 ISO image the client maps with -c (default: none)\n"
            "  --fd-image F                 floppy image the client maps with -f (default: none)\n"
            "  --fd-chs C,H,S               expected floppy geometry (default: not checked)\n"
            "  --fd-read-only               the floppy must be mapped read-only (default: off)\n"
            "  --read-n N --read-m M        blocks per read request and per answer (default: %d / %d)\n"
            "Cases to play (default: all off):\n"
            "  --write --edge --unknown-packet --bad-packet --close-mid --hold --no-release\n"
            "  --device-status S            send device status S after mapping (default: none)\n"
            "  --min-heartbeats N           heartbeats to wait for (default: %d)\n"
            "  --bench                      print the bulk read's throughput (default: off)\n"
            "  --timeout-ms MS              longest wait for the client at any step (default: %d)\n"
            "  --help                       this text\n"
            "\n"
            "Exit status: 0 when every check passed, 2 when one failed, 3 for a usage error or when\n"
            "the certificate or the ports cannot be set up.\n",
            d.user.c_str(), d.password.c_str(), d.tempUser.c_str(), d.tempPass.c_str(), d.preloginStatus, d.grant,
            d.randomLen, d.loginStatus, joined(d.disks).c_str(), d.readN, d.readM, d.minHeartbeats, d.timeoutMs);
    exit(status);
}

} // namespace

int main(int argc, char **argv) {
    // The values start at 1000 to stay clear of the character codes getopt_long returns, such as
    // '?' for an unknown option. A new option needs an entry here, in longOpts, in the switch and
    // in the usage text.
    enum {
        O_CERT = 1000,
        O_KEY,
        O_KCERT,
        O_KKEY,
        O_PORTFILE,
        O_USER,
        O_PASS,
        O_TUSER,
        O_TPASS,
        O_PSTATUS,
        O_NOVPORT,
        O_SPLIT,
        O_WEBFAIL,
        O_KLEPFAIL,
        O_GRANT,
        O_GRANT2,
        O_NEWPORT,
        O_RLEN,
        O_LSTATUS,
        O_CUTLOGIN,
        O_DISKS,
        O_DSTATUS,
        O_MAPS,
        O_CD,
        O_FD,
        O_CHS,
        O_FDRO,
        O_N,
        O_M,
        O_WRITE,
        O_EDGE,
        O_CLOSEMID,
        O_HOLD,
        O_BENCH,
        O_DEVSTATUS,
        O_HB,
        O_TIMEOUT,
        O_NOREL,
        O_UNKNOWN,
        O_BADPKT,
        O_WESPSHORT,
        O_WESPSILENT,
        O_HELP
    };
    // The second member says whether the option takes an argument. The row of zeros at the end
    // marks the end of the table for getopt_long.
    static const struct option longOpts[] = {{"cert", 1, nullptr, O_CERT},
                                             {"key", 1, nullptr, O_KEY},
                                             {"klep-cert", 1, nullptr, O_KCERT},
                                             {"klep-key", 1, nullptr, O_KKEY},
                                             {"port-file", 1, nullptr, O_PORTFILE},
                                             {"user", 1, nullptr, O_USER},
                                             {"password", 1, nullptr, O_PASS},
                                             {"temp-user", 1, nullptr, O_TUSER},
                                             {"temp-pass", 1, nullptr, O_TPASS},
                                             {"prelogin-status", 1, nullptr, O_PSTATUS},
                                             {"no-vport", 0, nullptr, O_NOVPORT},
                                             {"split-http", 0, nullptr, O_SPLIT},
                                             {"expect-web-tls-fail", 0, nullptr, O_WEBFAIL},
                                             {"expect-klep-tls-fail", 0, nullptr, O_KLEPFAIL},
                                             {"grant", 1, nullptr, O_GRANT},
                                             {"grant2", 1, nullptr, O_GRANT2},
                                             {"new-port", 0, nullptr, O_NEWPORT},
                                             {"random-len", 1, nullptr, O_RLEN},
                                             {"login-status", 1, nullptr, O_LSTATUS},
                                             {"cut-login", 1, nullptr, O_CUTLOGIN},
                                             {"disks", 1, nullptr, O_DISKS},
                                             {"disk-status", 1, nullptr, O_DSTATUS},
                                             {"expect-maps", 1, nullptr, O_MAPS},
                                             {"cd-image", 1, nullptr, O_CD},
                                             {"fd-image", 1, nullptr, O_FD},
                                             {"fd-chs", 1, nullptr, O_CHS},
                                             {"fd-read-only", 0, nullptr, O_FDRO},
                                             {"read-n", 1, nullptr, O_N},
                                             {"read-m", 1, nullptr, O_M},
                                             {"write", 0, nullptr, O_WRITE},
                                             {"edge", 0, nullptr, O_EDGE},
                                             {"close-mid", 0, nullptr, O_CLOSEMID},
                                             {"hold", 0, nullptr, O_HOLD},
                                             {"bench", 0, nullptr, O_BENCH},
                                             {"device-status", 1, nullptr, O_DEVSTATUS},
                                             {"min-heartbeats", 1, nullptr, O_HB},
                                             {"timeout-ms", 1, nullptr, O_TIMEOUT},
                                             {"no-release", 0, nullptr, O_NOREL},
                                             {"unknown-packet", 0, nullptr, O_UNKNOWN},
                                             {"bad-packet", 0, nullptr, O_BADPKT},
                                             {"wesp-short", 0, nullptr, O_WESPSHORT},
                                             {"wesp-silent", 0, nullptr, O_WESPSILENT},
                                             {"help", 0, nullptr, O_HELP},
                                             {nullptr, 0, nullptr, 0}};
    int c;
    while ((c = getopt_long(argc, argv, "", longOpts, nullptr)) != -1) {
        switch (c) {
        case O_CERT:
            opt.cert = optarg;
            break;
        case O_KEY:
            opt.key = optarg;
            break;
        case O_KCERT:
            opt.klepCert = optarg;
            break;
        case O_KKEY:
            opt.klepKey = optarg;
            break;
        case O_PORTFILE:
            opt.portFile = optarg;
            break;
        case O_USER:
            opt.user = optarg;
            break;
        case O_PASS:
            opt.password = optarg;
            break;
        case O_TUSER:
            opt.tempUser = optarg;
            break;
        case O_TPASS:
            opt.tempPass = optarg;
            break;
        case O_PSTATUS:
            opt.preloginStatus = atoi(optarg);
            break;
        case O_NOVPORT:
            opt.noVport = true;
            break;
        case O_SPLIT:
            opt.splitHttp = true;
            break;
        case O_WEBFAIL:
            opt.expectWebTlsFail = true;
            break;
        case O_KLEPFAIL:
            opt.expectKlepTlsFail = true;
            break;
        case O_GRANT:
            opt.grant = atoi(optarg);
            break;
        case O_GRANT2:
            opt.grant2 = atoi(optarg);
            break;
        case O_NEWPORT:
            opt.newPort = true;
            break;
        case O_RLEN:
            opt.randomLen = atoi(optarg);
            break;
        case O_LSTATUS:
            opt.loginStatus = atoi(optarg);
            break;
        case O_CUTLOGIN:
            opt.cutLogin = atoi(optarg);
            break;
        case O_DISKS:
            opt.disks = intList(optarg);
            break;
        case O_DSTATUS:
            opt.diskStatus = intList(optarg);
            break;
        case O_MAPS:
            opt.expectMaps = atoi(optarg);
            break;
        case O_CD:
            opt.cdImage = optarg;
            break;
        case O_FD:
            opt.fdImage = optarg;
            break;
        case O_CHS: {
            auto v = intList(optarg);
            // Anything but three numbers leaves the geometry at -1, which means it is not checked.
            if (v.size() == 3) {
                opt.fdC = v[0];
                opt.fdH = v[1];
                opt.fdS = v[2];
            }
            break;
        }
        case O_FDRO:
            opt.fdReadOnly = true;
            break;
        case O_N:
            opt.readN = atoi(optarg);
            break;
        case O_M:
            opt.readM = atoi(optarg);
            break;
        case O_WRITE:
            opt.write = true;
            break;
        case O_EDGE:
            opt.edge = true;
            break;
        case O_CLOSEMID:
            opt.closeMid = true;
            break;
        case O_HOLD:
            opt.hold = true;
            break;
        case O_BENCH:
            opt.bench = true;
            break;
        case O_DEVSTATUS:
            opt.deviceStatus = atoi(optarg);
            break;
        case O_HB:
            opt.minHeartbeats = atoi(optarg);
            break;
        case O_TIMEOUT:
            opt.timeoutMs = atoi(optarg);
            break;
        case O_NOREL:
            opt.noRelease = true;
            break;
        case O_UNKNOWN:
            opt.unknownPacket = 1;
            break;
        case O_BADPKT:
            opt.badPacket = true;
            break;
        case O_WESPSHORT:
            opt.wespShort = true;
            break;
        case O_WESPSILENT:
            opt.wespSilent = true;
            break;
        case O_HELP:
            // usage does not return, so control cannot fall into the default case.
            usage(stdout, 0);
        default:
            usage(stderr, 3);
        }
    }
    if (opt.cert.empty() || opt.key.empty() || opt.portFile.empty())
        usage(stderr, 3);
    // Without this, --grant 0 would mean a client that gives up at once. The client is expected to
    // try again with plain TCP, and that try is refused as well.
    if (opt.grant == 0 && opt.grant2 < 0)
        opt.grant2 = 0;
    // Certificate and key are replaced as a pair, because they have to match.
    if (opt.klepCert.empty()) {
        opt.klepCert = opt.cert;
        opt.klepKey = opt.key;
    }
    // Writing to a connection the client has closed then gives an error, which writeAll turns into
    // Failed, instead of killing the process before it prints a result.
    signal(SIGPIPE, SIG_IGN);
    SSL_CTX *webCtx = serverContext(opt.cert, opt.key);
    SSL_CTX *klepCtx = serverContext(opt.klepCert, opt.klepKey);
    int webPort, wespPort, newPortNo = 0;
    // All listeners are opened before the port file is written, so whoever reads the file can
    // connect immediately.
    int webFd = listenLoopback(webPort);
    int wespFd = listenLoopback(wespPort);
    int newFd = -1;
    if (opt.newPort)
        newFd = listenLoopback(newPortNo);
    {
        // Written under another name and renamed in the same directory, so a test that waits for
        // the file sees either no new file or both ports complete.
        std::string tmp = opt.portFile + ".tmp";
        FILE *f = fopen(tmp.c_str(), "w");
        fprintf(f, "%d %d\n", webPort, wespPort);
        fclose(f);
        rename(tmp.c_str(), opt.portFile.c_str());
    }
    try {
        servePrelogin(webFd, webCtx, wespPort);
        // Covers the status asked for by option as well as the 1 that servePrelogin stores when
        // the credentials differ.
        if (opt.preloginStatus != 0) {
            finish();
        }
        Conn conn;
        conn.fd = acceptWithin(wespFd);
        if (opt.wespSilent) {
            uint8_t req[53];
            if (!conn.readFull(req, 53))
                throw Failed("Wesp request cut short");
            // The request has been taken off the stream, so the only thing that may follow is the
            // client's disconnect. If the client keeps waiting, the receive time-out throws and
            // the run fails.
            Packet eof = readPacket(conn, true);
            check(eof.type == 0xFFFF, "client gives up on a silent Wesp port");
            finish();
        }
        Buf ctrlRandom;
        WespResult w = wespExchange(conn, 4, opt.grant, opt.newPort ? newPortNo : 0, ctrlRandom);
        if (opt.wespShort) {
            Packet eof = readPacket(conn, true);
            check(eof.type == 0xFFFF, "client gives up on a malformed reply");
            finish();
        }
        // A grant counts only if it holds what was offered: 5 contains the 4 and selects TLS,
        // while 1 gives 0, since this connection did not offer plain TCP.
        int granted = opt.grant & 4 ? 4 : 0;
        if (opt.grant2 >= 0) {
            // The first grant offered nothing usable: the client comes back offering plain TCP.
            Packet eof = readPacket(conn, true);
            check(eof.type == 0xFFFF, "client drops the first connection");
            conn.close();
            conn.fd = acceptWithin(wespFd);
            // Replaces w and ctrlRandom, so the authentication data below comes from the exchange
            // that led to the session.
            w = wespExchange(conn, 1, opt.grant2, opt.newPort ? newPortNo : 0, ctrlRandom);
            granted = opt.grant2 & 1 ? 1 : 0;
            if (!granted) {
                Packet eof = readPacket(conn, true);
                check(eof.type == 0xFFFF, "client gives up without a usable grant");
                finish();
            }
        } else if (granted == 0) {
            Packet eof = readPacket(conn, true);
            check(eof.type == 0xFFFF, "client gives up without a usable grant");
            finish();
        }
        // The client connects to the third port and leaves the first connection. The new one is
        // accepted first, as the client may keep the old one open until then.
        if (opt.newPort) {
            Conn second;
            second.fd = acceptWithin(newFd);
            uint8_t b;
            struct pollfd p {
                conn.fd, POLLIN, 0
            };
            // Readable with zero bytes received is an orderly close. Data or a time-out would mean
            // the client still uses the old connection.
            check(poll(&p, 1, opt.timeoutMs) > 0 && recv(conn.fd, &b, 1, 0) == 0, "first connection closed");
            conn.close();
            // Copies the descriptor. second is not closed, because conn now owns the socket. No
            // TLS has been started on either yet.
            conn = second;
        }
        // With a plain TCP grant ssl stays null and the session runs on the bare socket.
        if (granted == 4) {
            if (!tlsAccept(conn, klepCtx)) {
                check(opt.expectKlepTlsFail, "Klep TLS handshake");
                logf("Klep handshake refused by client");
                finish();
            }
            check(!opt.expectKlepTlsFail, "Klep TLS handshake should have failed");
        }
        // What the client must send at login, always 32 bytes. The temporary password comes first,
        // cut or filled with zeros: "tmp-Pass1" gives 9 characters and 23 zeros. Without one the
        // controller's random data is used, and without that the client's own from the Wesp
        // request.
        Buf auth(32, 0);
        if (!opt.tempPass.empty())
            memcpy(auth.data(), opt.tempPass.data(), std::min<size_t>(32, opt.tempPass.size()));
        else if (opt.randomLen > 0)
            memcpy(auth.data(), ctrlRandom.data(), std::min<size_t>(32, ctrlRandom.size()));
        else
            auth = w.clientRandom;
        klepSession(conn, auth);
    } catch (const Failed &e) {
        // Time-outs and broken streams from any step end up here as one more failed check, so the
        // run still prints its result and exits with 2.
        check(false, e.what());
    }
    finish();
}
