// Emulated controller for trevin, on loopback:
//  - HTTPS web pages of the login (login.htm, WEBSES/create.asp, getsessiontoken.asp, getvmediacfg.asp,
//    WEBSES/logout.asp); create.asp sets the "test" cookie, the later pages require "SessionCookie";
//  - the USB-over-IP redirection service on the CD port and the floppy port (CD port + 1), plain and/or TLS:
//    authentication with the session token, then a scripted sequence of SCSI requests whose answers are checked
//    (the whole image is read back and compared with the file; floppy writes are checked on the file).
// Results go to --result FILE as "PASS <medium>" or "FAIL <medium>: <reason>" lines.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// main fills this while parsing options, and the listening code replaces port 0 with the port
// really bound. No thread runs before that is finished, and nothing writes to it later, which is
// why the connection threads read it without a lock. Keep it that way when adding a field.
struct Config {
    int webPort = -1;    // -1: not given; 0: a free port
    int cdPort = -1;     // plain redirection ports (cd, cd + 1); -1: none; 0: a free pair
    int securePort = -1; // TLS redirection ports (secure, secure + 1); -1: none; 0: a free pair
    std::string portFile;
    bool offerSecure = true;
    bool offerPlain = true;
    std::string cert, key;
    std::string mediaCert, mediaKey; // another certificate for the TLS redirection service
    std::string user = "root", password = "vmedia1";
    std::string cookie = "c0ffee1234567890";
    std::string token = "TOKEN0123456789A";
    // Only 1 lets the scripted requests run. With another value the answer still goes out, but the
    // session then ends without a script.
    int authStatus = 1;
    std::string authClient = "10.1.2.3";
    std::string iso, floppy;
    bool eject = true;
    bool timing = false;
    bool skipCompare = false;
    std::string result, log;
    // The file is read again for each request, so its contents may change while the emulator runs.
    std::string createPage, tokenPage, vmediaPage; // replacement page contents (files)
    int delayMs = 0;                               // wait before the scripted requests
    // Sessions that fail count too, even those that stop at the TLS handshake.
    int exitAfter = 0;                             // redirection sessions before exiting (0: run until killed)
};
Config g_cfg;
// One lock covers standard error and both output files, so lines from different connection threads
// do not mix.
std::mutex g_outLock;
// Each way out of ServeMedium adds one, after its result line is written. The loop in main
// compares it with exitAfter. Web requests do not count.
std::atomic<int> g_sessionsDone{0};
SSL_CTX *g_tlsCtx = nullptr;
// Points to the same context as g_tlsCtx unless a separate redirection certificate was given.
SSL_CTX *g_mediaCtx = nullptr;

// The attribute makes the compiler check the arguments against the format string, also for calls
// through LOG and RESULT.
void Record(const char *file, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Lines longer than 2047 characters are cut. The file is opened for appending and closed again for
// each line, so a waiting reader sees a result as soon as it is recorded. With an empty file name
// the line goes to standard error alone.
void Record(const char *file, const char *fmt, ...) {
    char line[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    std::lock_guard<std::mutex> lock(g_outLock);
    fprintf(stderr, "emu: %s\n", line);
    if (file && *file) {
        if (FILE *f = fopen(file, "a")) {
            fprintf(f, "%s\n", line);
            fclose(f);
        }
    }
}
#define LOG(...) Record(g_cfg.log.c_str(), __VA_ARGS__)
#define RESULT(...) Record(g_cfg.result.c_str(), __VA_ARGS__)

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadFileText(const std::string &path) {
    std::string out;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        fclose(f);
    }
    return out;
}

// Listening socket on 127.0.0.1:port (0: a free port), or -1; port is set to the bound port.
int TryListen(int &port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Lets a restarted emulator bind a fixed port while old connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // getsockname is needed because bind leaves the kernel's choice for port 0 out of the
    // structure. The caller's port is assigned only after all three calls succeed, so a failure
    // leaves it as it was.
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// For ports the program cannot do without: a failure ends the process with status 2 instead of
// being returned.
int Listen(int &port) {
    int want = port;
    int fd = TryListen(port);
    if (fd < 0) {
        fprintf(stderr, "emu: cannot listen on %d: %s\n", want, strerror(errno));
        exit(2);
    }
    return fd;
}

// Two listening sockets on port and port + 1; port 0 picks a free pair.
void ListenPair(int &port, int fds[2]) {
    // The user asked for exactly these two ports, so there is no retry: if either is taken, Listen
    // ends the program.
    if (port != 0) {
        fds[0] = Listen(port);
        // A separate variable, because Listen writes the bound port back and the caller's port
        // must stay the first of the pair.
        int next = port + 1;
        fds[1] = Listen(next);
        return;
    }
    // The kernel chooses only the first port and its neighbour may be in use. If it offers 40001
    // and 40002 is busy, 40001 is closed and another port is asked for, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int first = 0;
        fds[0] = TryListen(first);
        if (fds[0] < 0)
            break;
        int next = first + 1;
        // Without the limit, 65536 would be cut to 0 in the 16-bit port field, and bind would then
        // succeed on some unrelated free port.
        fds[1] = next <= 65535 ? TryListen(next) : -1;
        if (fds[1] >= 0) {
            port = first;
            return;
        }
        close(fds[0]);
    }
    fprintf(stderr, "emu: no free pair of ports\n");
    exit(2);
}

// The web port, written beside the file and renamed, so that a reader sees it whole.
void WritePortFile(const std::string &file, int port) {
    // The temporary name is in the same directory, hence normally on the same file system, which
    // rename needs to replace the target in one step.
    std::string tmp = file + ".tmp";
    FILE *f = fopen(tmp.c_str(), "w");
    // The order matters: buffered data may reach the disk only in fclose, so its result is checked
    // before the rename makes the file visible under its final name.
    if (!f || fprintf(f, "%d\n", port) < 0 || fclose(f) != 0 || rename(tmp.c_str(), file.c_str()) != 0) {
        fprintf(stderr, "emu: cannot write the port file %s\n", file.c_str());
        exit(2);
    }
}

// A connection, plain or TLS.
struct Conn {
    // The connection owns both handles, but there is no destructor, so every path must call Close.
    // A null ssl selects the plain socket calls.
    int fd = -1;
    SSL *ssl = nullptr;
    // Reads exactly len bytes, looping because a stream may deliver them in pieces. End of stream,
    // an error and the receive timeout set in main all give false, and the buffer may then be
    // partly filled.
    bool Read(void *buf, size_t len) {
        auto *p = static_cast<uint8_t *>(buf);
        while (len > 0) {
            long n = ssl ? SSL_read(ssl, p, int(len)) : long(recv(fd, p, len, 0));
            if (n <= 0)
                return false;
            p += n;
            len -= size_t(n);
        }
        return true;
    }
    // Sends all len bytes or returns false. After a failure part of the data may already have gone
    // out, so the stream cannot be used for another packet.
    bool Write(const void *buf, size_t len) {
        auto *p = static_cast<const uint8_t *>(buf);
        while (len > 0) {
            long n = ssl ? SSL_write(ssl, p, int(len)) : long(send(fd, p, len, MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            p += n;
            len -= size_t(n);
        }
        return true;
    }
    // 1 data arrives or the peer closed, 0 nothing within the time.
    int WaitReadable(int ms) {
        // Bytes that OpenSSL has already decrypted are no longer in the socket, so poll would wait
        // although data is there.
        if (ssl && SSL_pending(ssl) > 0)
            return 1;
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0 ? 1 : 0;
    }
    // The TLS closing message travels over the socket, so the shutdown has to come before
    // close(fd). Both handles are reset, which makes a second call do nothing.
    void Close() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

// The default context is evaluated at each call, so it is the one main has loaded by then. After a
// failed handshake ssl is null again, and the caller's Close then just closes the socket without
// attempting a TLS shutdown.
bool AcceptTls(Conn &c, SSL_CTX *ctx = g_tlsCtx) {
    c.ssl = SSL_new(ctx);
    SSL_set_fd(c.ssl, c.fd);
    if (SSL_accept(c.ssl) != 1) {
        SSL_free(c.ssl);
        c.ssl = nullptr;
        return false;
    }
    return true;
}

// ---------------- web pages ----------------

std::string PercentDecode(const std::string &s, bool &ok) {
    // Decodes one form name or value: "a%2Bb+c" becomes "a+b c". At a broken escape ok turns false
    // and the text decoded so far is returned.
    std::string out;
    ok = true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41"
            // passes. The casts are needed because isxdigit is undefined for negative char values.
            if (i + 2 >= s.size() || !isxdigit(static_cast<unsigned char>(s[i + 1])) ||
                !isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                ok = false;
                return out;
            }
            // Valid only for characters that passed isxdigit. OR with 32 turns capitals into small
            // letters, so 'B' gives 11 and "%2B" gives 2 * 16 + 11 = 43, a plus sign.
            auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c | 32) - 'a' + 10; };
            out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits the body at '&' and decodes each name and value. A repeated name keeps its last value but
// still raises fields: "a=1&a=2" gives one entry and a count of 2, so a caller can detect repeats.
// An empty body counts as one malformed field.
std::map<std::string, std::string> ParseForm(const std::string &body, bool &ok, size_t &fields) {
    std::map<std::string, std::string> form;
    ok = true;
    fields = 0;
    size_t start = 0;
    // The equal case matters: after a trailing '&' start equals the size, and the empty last piece
    // is then seen and refused.
    while (start <= body.size()) {
        size_t amp = body.find('&', start);
        std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // The split comes before decoding, so an escaped '=' or '&' inside a value does not
        // separate anything.
        size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            ok = false;
        } else {
            bool k1, k2;
            form[PercentDecode(pair.substr(0, eq), k1)] = PercentDecode(pair.substr(eq + 1), k2);
            ok = ok && k1 && k2;
        }
        ++fields;
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return form;
}

// The name must be given in small letters, as it is searched in a lowered copy of the head. The
// value is cut from the original text, because cookie values are compared with their case. A
// missing header gives an empty string.
std::string HeaderValue(const std::string &head, const char *name) {
    std::string lower = head;
    for (auto &c : lower)
        c = char(tolower(static_cast<unsigned char>(c)));
    // The line break in front ties the match to the start of a header line, so the name is not
    // found inside another header's value.
    std::string key = std::string("\r\n") + name + ":";
    size_t p = lower.find(key);
    if (p == std::string::npos)
        return "";
    p += key.size();
    size_t e = head.find("\r\n", p);
    std::string v = head.substr(p, e - p);
    while (!v.empty() && v[0] == ' ')
        v.erase(0, 1);
    return v;
}

// extraHeaders must end each of its lines with CRLF, since the blank line that closes the head
// follows directly. It shares the 512-byte buffer with the fixed headers; the body is sent
// separately and may have any size.
void Reply(Conn &c, int status, const std::string &body, const std::string &extraHeaders = "") {
    char head[512];
    snprintf(head, sizeof head,
             "HTTP/1.1 %d %s\r\nContent-Type: text/html\r\nContent-Length: %zu\r\nConnection: close\r\n%s\r\n", status,
             status == 200 ? "OK" : "Error", body.size(), extraHeaders.c_str());
    c.Write(head, strlen(head));
    c.Write(body.data(), body.size());
}

// Runs in its own thread, takes over fd and answers one request, after which the connection is
// closed, as the reply's Connection header announces.
void ServeWeb(int fd) {
    Conn c;
    c.fd = fd;
    if (!AcceptTls(c)) {
        LOG("web: TLS handshake refused");
        c.Close();
        return;
    }
    std::string req;
    char ch;
    // Reading single bytes stops exactly after the blank line, so the body is still unread for the
    // Read below. The size limit ends a head that never finishes.
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 16384 && c.Read(&ch, 1))
        req += ch;
    // If there is no space at all, sp1 + 1 wraps round to 0, which is harmless: the second search
    // finds nothing either, and the test below drops the request.
    size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) {
        c.Close();
        return;
    }
    std::string method = req.substr(0, sp1), path = req.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string body;
    // A missing header yields an empty string, which atol turns into 0. Outside 1 to 65535 the
    // body stays empty, and an empty body fails the login form check.
    long clen = atol(HeaderValue(req, "content-length").c_str());
    if (clen > 0 && clen < 65536) {
        body.resize(size_t(clen));
        c.Read(body.data(), body.size());
    }
    const std::string cookieHeader = HeaderValue(req, "cookie");
    // The login sets a cookie named "test", so the client has to build "SessionCookie" itself from
    // the value it was given. A substring search is used because other cookies may share the
    // header.
    const bool sessionOk = cookieHeader.find("SessionCookie=" + g_cfg.cookie) != std::string::npos;
    LOG("web: %s %s cookie=[%s]", method.c_str(), path.c_str(), cookieHeader.c_str());
    const std::string base = "/Applications/zorvUI";
    if (method == "GET" && path == base + "/login.htm") {
        Reply(c, 200, "<html><body>login</body></html>\n");
    } else if (method == "POST" && path == base + "/RPC/WEBSES/create.asp") {
        bool ok;
        size_t fields;
        auto form = ParseForm(body, ok, fields);
        // The count of exactly 3 refuses additional and repeated fields, which a lookup in the map
        // alone would not reveal. A missing field reads as an empty string.
        bool good = ok && fields == 3 && form["WEBVAR_USERNAME"] == g_cfg.user &&
                    form["WEBVAR_PASSWORD"] == g_cfg.password && form["WEBVAR_ISQVTLOGIN"] == "0";
        LOG("web: login form %s (fields %zu, user [%s])", good ? "accepted" : "refused", fields,
            form["WEBVAR_USERNAME"].c_str());
        if (!good) {
            Reply(c, 401, "{ 'SESSION_COOKIE' : 'Failure_Login_IPMI_Then_LDAP' }\n");
        } else {
            // A replacement file changes the body only. The Set-Cookie header still carries the
            // configured cookie, so page and header can be made to disagree for a test.
            std::string page =
                g_cfg.createPage.empty()
                    ? "WEBVAR_JSONVAR_WEB_SESSION = { WEBVAR_STRUCTNAME_WEB_SESSION : [ { 'SESSION_COOKIE' : '" +
                          g_cfg.cookie + "','IPMI_PRIV' : 4, 'EXTENDED_PRIV' : 259 }, {} ], HAPI_STATUS:0 };\n"
                    : ReadFileText(g_cfg.createPage);
            Reply(c, 200, page, "Set-Cookie: test=" + g_cfg.cookie + "; path=/\r\n");
        }
    } else if (method == "GET" && path == base + "/RPC/getsessiontoken.asp") {
        if (!sessionOk)
            Reply(c, 403, "no session\n");
        else
            Reply(c, 200,
                  g_cfg.tokenPage.empty()
                      ? "WEBVAR_JSONVAR_TOKEN = { WEBVAR_STRUCTNAME_TOKEN : [ { 'SESSION_TOKEN' : '" + g_cfg.token +
                            "' }, {} ], HAPI_STATUS:0 };\n"
                      : ReadFileText(g_cfg.tokenPage));
    } else if (method == "GET" && path == base + "/RPC/getvmediacfg.asp") {
        std::string page;
        if (!g_cfg.vmediaPage.empty()) {
            page = ReadFileText(g_cfg.vmediaPage);
        } else {
            // The ports named here are the real ones even when 0 was given, because main binds
            // them before it accepts connections. Without plain redirection the plain port is
            // named as 0, whereas the TLS entry is left out altogether.
            page = "WEBVAR_JSONVAR_VMEDIA_CFG = { WEBVAR_STRUCTNAME_VMEDIA_CFG : [ { ";
            if (g_cfg.offerPlain)
                page += "'V_STR_PORT' : " + std::to_string(std::max(g_cfg.cdPort, 0)) + ", ";
            if (g_cfg.offerSecure && g_cfg.securePort > 0)
                page += "'V_STR_SECURE_PORT' : " + std::to_string(g_cfg.securePort) + ", ";
            page += "'V_NUM_FD' : 1 }, {} ], HAPI_STATUS:0 };\n";
        }
        if (!sessionOk)
            Reply(c, 403, "no session\n");
        else
            Reply(c, 200, page);
    } else if (method == "GET" && path == base + "/RPC/WEBSES/logout.asp") {
        // The session is only logged here, not demanded: a logout without the cookie also gets
        // status 200.
        LOG("web: logout %s", sessionOk ? "with session" : "without session");
        Reply(c, 200, "{ HAPI_STATUS:0 }\n");
    } else {
        Reply(c, 404, "not found\n");
    }
    c.Close();
}

// ---------------- USB-over-IP redirection ----------------

constexpr size_t kHeader = 32, kDataOff = 61;

// The packet framing is little-endian while the SCSI fields inside it are big-endian, so both
// kinds of reader are needed. Widening before the shift keeps a top byte of 0x80 or more out of
// the sign bit.
uint32_t Le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Lowest byte first: 29 is stored as 1D 00 00 00.
void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
uint32_t Be32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t Be16(const uint8_t *p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// The scripts reuse one object for many requests. Its contents count only if Request returned
// true: after a failure data may be resized already while the status bytes are still those of the
// previous answer.
struct Answer {
    uint8_t status = 0, key = 0, asc = 0, ascq = 0;
    std::vector<uint8_t> data;
    std::vector<uint8_t> header;
};

// Plays the controller's side of one authenticated connection. It borrows the Conn, which must
// outlive it, and keeps the request counter and the first failure for the whole script.
class Session {
public:
    Session(Conn &c, bool floppy) : c_(c), floppy_(floppy), name_(floppy ? "floppy" : "cd") {}

    // Sends one request (CDB plus optional data) and reads and checks the framing of its answer.
    bool Request(const std::vector<uint8_t> &cdb, Answer &a, const std::vector<uint8_t> &data = {},
                 long declaredDataBytes = -1) {
        // Layout used in both directions: bytes 0 to 31 header, 41 to 52 command block, 53 to 56
        // status and sense, 57 to 60 data length, data from 61 on.
        std::vector<uint8_t> pkt(kDataOff + data.size(), 0);
        memcpy(pkt.data(), "IUSB    ", 8);
        // echoed bytes the client must copy back
        pkt[8] = 0x11, pkt[9] = 0x22, pkt[10] = uint8_t(seq_);
        pkt[16] = 0x33, pkt[17] = uint8_t(seq_ >> 8), pkt[18] = 0x44;
        pkt[19] = 0x00;
        // The filler depends on the position and on the request counter, so a client that answers
        // with constants or with bytes of an earlier request fails the echo check.
        for (int i = 20; i < 32; ++i)
            pkt[size_t(i)] = uint8_t(i * 7 + seq_);
        for (int i = 32; i < 41; ++i)
            pkt[size_t(i)] = uint8_t(0xA0 + i);
        // Longer command blocks are cut to the 12-byte field; shorter ones stay padded with zeros.
        memcpy(pkt.data() + 41, cdb.data(), cdb.size() < 12 ? cdb.size() : 12);
        // A caller may declare another length than it sends, which the short write test needs. A
        // negative value means the true size.
        PutLe32(pkt.data() + 57, declaredDataBytes >= 0 ? uint32_t(declaredDataBytes) : uint32_t(data.size()));
        if (!data.empty())
            memcpy(pkt.data() + kDataOff, data.data(), data.size());
        // Counts the bytes after the header as really sent, whatever length was declared: 61 - 32
        // = 29 without data, 541 with one block of 512 bytes.
        PutLe32(pkt.data() + 12, uint32_t(pkt.size() - kHeader));
        pkt[11] = uint8_t(0x5A + seq_); // arbitrary: the client must recompute it
        ++seq_;
        if (!c_.Write(pkt.data(), pkt.size()))
            return Fail("request not sent");
        uint8_t h[kDataOff];
        if (!c_.Read(h, kDataOff))
            return Fail("no answer");
        if (memcmp(h, "IUSB    ", 8) != 0)
            return Fail("answer signature");
        if (h[19] != 0x80)
            return Fail("answer direction byte");
        // The client has to choose byte 11 so that all 32 header bytes add up to 0 modulo 256.
        uint8_t sum = 0;
        for (size_t i = 0; i < kHeader; ++i)
            sum = uint8_t(sum + h[i]);
        if (sum != 0)
            return Fail("answer header checksum");
        // A sample of the echoed bytes. Bytes 11 to 15 and 19 are left out because an answer has
        // its own checksum, length and direction there.
        for (size_t i : {8, 9, 10, 16, 17, 18, 20, 25, 31, 32, 40})
            if (h[i] != pkt[i])
                return Fail("echoed header byte " + std::to_string(i));
        if (memcmp(h + 41, pkt.data() + 41, 12) != 0)
            return Fail("command block not echoed");
        // The two length fields must agree: 29 is the part of the fixed block behind the header,
        // 61 - 32.
        const uint32_t n = Le32(h + 57);
        if (Le32(h + 12) != n + 29)
            return Fail("length field is not data length + 29");
        // Tested before the resize, so a wrong length cannot cause a huge allocation. The limit
        // equals the largest read in the CD script, 128 * 2048 bytes.
        if (n > 262144)
            return Fail("answer data too long");
        a.data.resize(n);
        if (n && !c_.Read(a.data.data(), n))
            return Fail("answer data missing");
        a.status = h[53], a.key = h[54], a.asc = h[55], a.ascq = h[56];
        return true;
    }

    // A framing error and an unexpected status both give false with the reason stored, so scripts
    // can chain steps with && and stop at the first one that goes wrong.
    bool Expect(const char *what, const std::vector<uint8_t> &cdb, uint8_t st, uint8_t key, uint8_t asc, uint8_t ascq,
                Answer &a, const std::vector<uint8_t> &data = {}, long declared = -1) {
        if (!Request(cdb, a, data, declared))
            return false;
        if (a.status != st || a.key != key || a.asc != asc || a.ascq != ascq) {
            char b[160];
            snprintf(b, sizeof b, "%s: status %u sense %u/0x%02X/%u, expected %u %u/0x%02X/%u", what, a.status, a.key,
                     a.asc, a.ascq, st, key, asc, ascq);
            return Fail(b);
        }
        return true;
    }

    // Keeps the first reason, since later ones tend to be consequences of it. The constant false
    // result lets callers write "return Fail(...)" or "ok = s.Fail(...)".
    bool Fail(const std::string &why) {
        if (failure_.empty())
            failure_ = why;
        return false;
    }
    const std::string &Failure() const { return failure_; }
    const char *Name() const { return name_; }

private:
    Conn &c_;
    bool floppy_;
    const char *name_;
    int seq_ = 0;
    std::string failure_;
};

// Builds a 10-byte command padded to the 12-byte field, with address and count big-endian as SCSI
// wants them. Cdb10(0x28, 0, 129) gives 28, seven zero bytes, 81 and three more zeros. b1 and b6
// serve commands with flags in those bytes.
std::vector<uint8_t> Cdb10(uint8_t op, uint32_t lba, uint16_t count, uint8_t b1 = 0, uint8_t b6 = 0) {
    return {op,
            b1,
            uint8_t(lba >> 24),
            uint8_t(lba >> 16),
            uint8_t(lba >> 8),
            uint8_t(lba),
            b6,
            uint8_t(count >> 8),
            uint8_t(count),
            0,
            0,
            0};
}

// Reaching the end of the file before len bytes counts as a failure. The offset is explicit, so
// the file position is neither used nor moved.
bool PreadAll(int fd, uint8_t *buf, size_t len, off_t off) {
    while (len) {
        ssize_t n = pread(fd, buf, len, off);
        if (n <= 0)
            return false;
        buf += n, len -= size_t(n), off += n;
    }
    return true;
}

// Needs a fresh connection, because the second step expects the notice of a new medium. Once ok is
// false every later step is skipped, and control still reaches the close at the end.
bool RunCdScript(Session &s) {
    Answer a;
    int fd = open(g_cfg.iso.c_str(), O_RDONLY);
    if (fd < 0)
        return s.Fail("cannot open the ISO file");
    struct stat st;
    fstat(fd, &st);
    // A partial block at the end is not counted: 1000000 bytes give 488 blocks.
    const uint32_t blocks = uint32_t(st.st_size / 2048);
    // The order is part of the test. INQUIRY must succeed without using up the pending unit
    // attention (key 6, code 0x28); the first TEST UNIT READY reports it, and the second must then
    // find the drive ready.
    bool ok = s.Expect("first command (INQUIRY)", {0x12, 0, 0, 0, 36, 0}, 0, 0, 0, 0, a) &&
              s.Expect("TEST UNIT READY after open", {0x00}, 1, 6, 0x28, 0, a) &&
              s.Expect("TEST UNIT READY", {0x00}, 0, 0, 0, 0, a) && s.Expect("READ CAPACITY", {0x25}, 0, 0, 0, 0, a);
    // READ CAPACITY answers with the address of the last block, hence blocks - 1, followed by the
    // block size.
    if (ok && (a.data.size() != 8 || Be32(a.data.data()) != blocks - 1 || Be32(a.data.data() + 4) != 2048))
        ok = s.Fail("READ CAPACITY values");
    if (ok)
        ok = s.Expect("READ TOC", Cdb10(0x43, 0, 804, 0x02, 0), 0, 0, 0, 0, a);
    if (ok) {
        // Disc times start 150 frames (two seconds) before block 0, at 75 frames a second. For 488
        // blocks f is 638, which makes the end of the disc 0 min, 8 s, 38 frames.
        const uint32_t f = blocks + 150;
        // The leading length 18 leaves out its own two bytes. Then come first and last track, both
        // 1, a descriptor for track 1 starting at 0:02:00, and one for the lead-out (0xAA).
        const uint8_t want[20] = {0,
                                  18,
                                  1,
                                  1,
                                  0,
                                  0x14,
                                  1,
                                  0,
                                  0,
                                  0,
                                  2,
                                  0,
                                  0,
                                  0x16,
                                  0xAA,
                                  0,
                                  0,
                                  uint8_t(f / 4500),
                                  uint8_t(f / 75 % 60),
                                  uint8_t(f % 75)};
        if (a.data.size() != 20 || memcmp(a.data.data(), want, 20) != 0)
            ok = s.Fail("READ TOC answer");
    }
    // The floppy script sends the same command and expects it to succeed, so the client must tell
    // the two media apart.
    if (ok)
        ok = s.Expect("MODE SENSE on a CD image", {0x5A, 0, 0x05, 0, 0, 0, 0, 0, 40, 0}, 1, 5, 0x20, 0, a);
    // One block above the 128 that a single read may ask for; it must be refused, not shortened.
    if (ok)
        ok = s.Expect("READ(10) of 129 blocks", Cdb10(0x28, 0, 129), 1, 5, 0x26, 0, a);
    if (ok) {
        // the whole image, 128 blocks at a time, compared byte by byte with the file
        std::vector<uint8_t> want(128 * 2048);
        auto t0 = std::chrono::steady_clock::now();
        for (uint32_t lba = 0; ok && lba < blocks; lba += 128) {
            // The last read is shorter: with 488 blocks the reads start at 0, 128, 256 and 384,
            // and the last one asks for 104.
            uint16_t n = uint16_t(blocks - lba < 128 ? blocks - lba : 128);
            ok = s.Expect("READ(10)", Cdb10(0x28, lba, n), 0, 0, 0, 0, a);
            // This check also keeps the comparison below within the buffer, which holds 128
            // blocks.
            if (ok && a.data.size() != size_t(n) * 2048)
                ok = s.Fail("READ(10) length at block " + std::to_string(lba));
            if (ok && !g_cfg.skipCompare &&
                (!PreadAll(fd, want.data(), a.data.size(), off_t(uint64_t(lba) * 2048)) ||
                 memcmp(want.data(), a.data.data(), a.data.size()) != 0))
                ok = s.Fail("READ(10) data differs at block " + std::to_string(lba));
        }
        // The time includes reading the file and comparing, unless the comparison is skipped. The
        // rate uses units of a million bytes, and the tiny substitute avoids a division by zero.
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (ok && g_cfg.timing)
            RESULT("TIME cd %.3f s %.1f MB/s", secs, double(blocks) * 2048 / 1e6 / (secs > 0 ? secs : 1e-9));
    }
    // A valid length at an invalid address, so the refusal must name the address (0x21) and not
    // the size.
    if (ok)
        ok = s.Expect("READ(10) beyond the end", Cdb10(0x28, blocks + 10, 1), 1, 5, 0x21, 0, a);
    close(fd);
    return ok;
}

// Geometry of a floppy image as the drive must report it.
void FloppyGeometry(const std::vector<uint8_t> &boot, uint64_t size, uint32_t &len, uint32_t &blocks) {
    // A media descriptor of 0xF0 or more is taken as the sign of a FAT boot sector. Its sector
    // size and 16-bit sector count are then used, the bytes 40 0B meaning 2880; a count of zero
    // means that the 32-bit field at offset 32 holds it. Other images are divided into blocks of
    // 512 bytes.
    if (boot[21] >= 0xF0) {
        len = uint32_t(boot[11] | boot[12] << 8);
        blocks = uint32_t(boot[19] | boot[20] << 8);
        if (!blocks)
            blocks = Le32(boot.data() + 32);
    } else {
        len = 512;
        blocks = uint32_t(size / 512);
    }
}

// Works on the same file that the client has open: this side only reads it, to see what the client
// wrote. The image is changed by the run, as the two test blocks in the middle keep the pattern.
bool RunFloppyScript(Session &s) {
    Answer a;
    int fd = open(g_cfg.floppy.c_str(), O_RDONLY);
    if (fd < 0)
        return s.Fail("cannot open the floppy file");
    struct stat st;
    fstat(fd, &st);
    std::vector<uint8_t> boot(512);
    PreadAll(fd, boot.data(), 512, 0);
    uint32_t len, blocks;
    FloppyGeometry(boot, uint64_t(st.st_size), len, blocks);
    // No INQUIRY comes first here, so the very first command has to report the new medium.
    bool ok = s.Expect("first command", {0x00}, 1, 6, 0x28, 0, a) &&
              s.Expect("TEST UNIT READY", {0x00}, 0, 0, 0, 0, a) && s.Expect("READ CAPACITY", {0x25}, 0, 0, 0, 0, a);
    if (ok && (a.data.size() != 8 || Be32(a.data.data()) != blocks - 1 || Be32(a.data.data() + 4) != len))
        ok = s.Fail("READ CAPACITY values");
    if (ok)
        ok = s.Expect("READ FORMAT CAPACITIES", {0x23, 0, 0, 0, 0, 0, 0, 0, 12, 0}, 0, 0, 0, 0, a);
    // A 4-byte list header with length 8 and one descriptor follow. Unlike READ CAPACITY, this
    // answer holds the number of blocks, not the last address. The block size takes three bytes,
    // 512 being 00 02 00.
    if (ok && (a.data.size() != 12 || a.data[3] != 8 || Be32(a.data.data() + 4) != blocks || a.data[8] != 2 ||
               (uint32_t(a.data[9]) << 16 | uint32_t(a.data[10]) << 8 | a.data[11]) != len))
        ok = s.Fail("READ FORMAT CAPACITIES values");
    if (ok)
        ok = s.Expect("MODE SENSE page 5", {0x5A, 0, 0x05, 0, 0, 0, 0, 0, 40, 0}, 0, 0, 0, 0, a);
    if (ok) {
        const bool standard = len == 512 && blocks == 2880;
        // Below 16065 blocks (255 * 63) heads and sectors per track come from the boot sector,
        // with 0 replaced by 1 so that the division below works. From there on 255 and 63 are
        // fixed.
        uint32_t heads = blocks < 16065 ? (boot[26] ? boot[26] : 1) : 255;
        uint32_t spt = blocks < 16065 ? (boot[24] ? boot[24] : 1) : 63;
        // The 40 bytes are an 8-byte mode header and a 32-byte page, and each length leaves out
        // its own field: 38 and 30. For 2880 blocks with 2 heads and 18 sectors the cylinder count
        // is 2880 / 36 = 80. Medium type, data rate and rotation speed are tied to that standard
        // size.
        if (a.data.size() != 40 || Be16(a.data.data()) != 38 || a.data[2] != (standard ? 0x94 : 0) || a.data[8] != 5 ||
            a.data[9] != 30 || a.data[12] != heads || a.data[13] != spt || Be16(a.data.data() + 14) != len ||
            Be16(a.data.data() + 16) != uint16_t(blocks / (heads * spt)) ||
            (standard && (Be16(a.data.data() + 10) != 500 || Be16(a.data.data() + 36) != 300)))
            ok = s.Fail("MODE SENSE page");
    }
    if (ok)
        ok = s.Expect("MODE SENSE other page", {0x5A, 0, 0x08, 0, 0, 0, 0, 0, 40, 0}, 1, 5, 0x20, 0, a);
    // One block above the floppy limit of 256, which is twice the CD limit.
    if (ok)
        ok = s.Expect("READ(10) of 257 blocks", Cdb10(0x28, 0, 257), 1, 5, 0x26, 0, a);
    // Keeps an answer within the 262144 bytes that Request accepts: blocks of 512 bytes allow 256
    // at a time, blocks of 2048 bytes only 128.
    const uint32_t chunk = 256 * len > 262144 ? 262144 / len : 256;
    std::vector<uint8_t> want(size_t(chunk) * len);
    for (uint32_t lba = 0; ok && lba < blocks; lba += chunk) {
        uint16_t n = uint16_t(blocks - lba < chunk ? blocks - lba : chunk);
        ok = s.Expect("READ(10)", Cdb10(0x28, lba, n), 0, 0, 0, 0, a);
        if (ok && a.data.size() != size_t(n) * len)
            ok = s.Fail("READ(10) length at block " + std::to_string(lba));
        if (ok && (!PreadAll(fd, want.data(), a.data.size(), off_t(uint64_t(lba) * len)) ||
                   memcmp(want.data(), a.data.data(), a.data.size()) != 0))
            ok = s.Fail("READ(10) data differs at block " + std::to_string(lba));
    }
    if (ok) {
        // writes: two blocks in the middle, read back through the client and from the file
        const uint32_t lba = blocks / 2;
        // The bytes run 7, 38, 69 and so on, so shifted data or a constant fill does not match.
        std::vector<uint8_t> pattern(size_t(2) * len);
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = uint8_t(i * 31 + 7);
        ok = s.Expect("WRITE(10)", Cdb10(0x2A, lba, 2), 0, 0, 0, 0, a, pattern) &&
             s.Expect("READ(10) after write", Cdb10(0x28, lba, 2), 0, 0, 0, 0, a);
        if (ok && a.data != pattern)
            ok = s.Fail("written data not read back");
        // The file is checked as well, because reading back through the client alone would also
        // succeed if the data were merely held in its memory.
        std::vector<uint8_t> onDisk(pattern.size());
        if (ok && (!PreadAll(fd, onDisk.data(), onDisk.size(), off_t(uint64_t(lba) * len)) || onDisk != pattern))
            ok = s.Fail("written data not in the image file");
        // a packet that carries one block of data for a two-block write must be refused and change nothing
        std::vector<uint8_t> shortData(len, 0xEE);
        // The command and the declared length say two blocks, while the packet's own length field
        // matches the single block sent. The framing therefore stays intact and the connection can
        // be used for the next request.
        if (ok)
            ok = s.Expect("short WRITE(10)", Cdb10(0x2A, lba, 2), 1, 5, 0x26, 0, a, shortData, long(2 * len));
        if (ok && (!PreadAll(fd, onDisk.data(), onDisk.size(), off_t(uint64_t(lba) * len)) || onDisk != pattern))
            ok = s.Fail("short write changed the image file");
    }
    // Comes last and shows that the client still answers after the refused write.
    if (ok)
        ok = s.Expect("unsupported command", {0xA8}, 1, 5, 0x20, 0, a);
    close(fd);
    return ok;
}

// Handles one redirection connection in its own thread: optional TLS, authentication, script, then
// eject or hold. Every way out records its outcome, closes the connection and raises the session
// counter, in that order, because main may end the process once the counter is reached.
void ServeMedium(int fd, bool floppy, bool tls) {
    Conn c;
    c.fd = fd;
    int one = 1;
    // Requests are small and each waits for its answer, so they should leave at once instead of
    // being held back to be merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const char *name = floppy ? "floppy" : "cd";
    if (tls && !AcceptTls(c, g_mediaCtx)) {
        RESULT("FAIL %s: TLS handshake", name);
        c.Close();
        ++g_sessionsDone;
        return;
    }
    // 32 header bytes plus the 129 that the length field at offset 12 must state.
    uint8_t auth[161];
    if (!c.Read(auth, sizeof auth)) {
        RESULT("FAIL %s: no authentication packet", name);
        c.Close();
        ++g_sessionsDone;
        return;
    }
    // The extra zero byte ends the string after the 16 copied characters. A configured token
    // longer than 16 characters can therefore never match.
    char token[17] = {};
    memcpy(token, auth + 63, 16);
    bool authOk = memcmp(auth, "IUSB    ", 8) == 0 && Le32(auth + 12) == 129 && auth[41] == 0xF2 && auth[79] == 0 &&
                  g_cfg.token == token;
    LOG("%s: authentication %s (%s, token [%s])", name, authOk ? "good" : "bad", tls ? "TLS" : "plain", token);
    // 127 bytes in total, so the length field becomes 95. The status goes to byte 62 and the
    // client name, at most 63 characters and a zero, behind it.
    uint8_t reply[61 + 2 + 64] = {};
    memcpy(reply, "IUSB    ", 8);
    PutLe32(reply + 12, sizeof reply - 32);
    reply[19] = 0x80;
    reply[41] = 0xF1;
    // The configured status is sent only for a good packet; a bad one gets 3 whatever the option
    // says.
    reply[62] = uint8_t(authOk ? g_cfg.authStatus : 3);
    snprintf(reinterpret_cast<char *>(reply + 63), 64, "%s", g_cfg.authClient.c_str());
    uint8_t sum = 0;
    for (int i = 0; i < 32; ++i)
        sum = uint8_t(sum + reply[i]);
    // Byte 11 was still 0 while summing, so storing the negated sum brings the total to 0: a sum
    // of 0x30 gives 0xD0.
    reply[11] = uint8_t(-sum);
    c.Write(reply, sizeof reply);
    if (!authOk || g_cfg.authStatus != 1) {
        // the client must end this medium and close the connection
        char b;
        c.WaitReadable(10000);
        c.Read(&b, 1);
        // "DONE" marks a refusal that was asked for by option, "FAIL" a packet that was really
        // bad. Whether the client closed the connection in time is not part of this line.
        RESULT("%s %s: authentication status %d", authOk ? "DONE" : "FAIL", name, authOk ? g_cfg.authStatus : 3);
        c.Close();
        ++g_sessionsDone;
        return;
    }
    if (g_cfg.delayMs)
        usleep(useconds_t(g_cfg.delayMs) * 1000);
    Session s(c, floppy);
    bool ok = floppy ? RunFloppyScript(s) : RunCdScript(s);
    // Reached with ok only after the whole script passed, so an eject problem never hides an
    // earlier failure.
    if (ok && g_cfg.eject) {
        Answer a;
        ok = s.Expect("eject", {0x1B, 0, 0, 0, 0x02, 0}, 0, 0, 0, 0, a);
        // after an eject of an image the client ends the medium: the connection must close
        if (ok) {
            // One more request without data, sent to a client that should be gone. Any byte coming
            // back means that it still serves the medium.
            uint8_t pkt[61] = {};
            memcpy(pkt, "IUSB    ", 8);
            PutLe32(pkt + 12, 29);
            c.Write(pkt, sizeof pkt);
            char b;
            // The wait has to come first, because Read returns false for a timeout as well as for
            // a closed connection. A result other than 1 means that nothing happened in 10
            // seconds, which is a failure.
            if (c.WaitReadable(10000) != 1 || c.Read(&b, 1))
                ok = s.Fail("connection stays open after the eject");
        }
    } else if (ok) {
        // hold the medium until the client stops it
        char b;
        // Each round waits up to a minute and there is no overall limit. Waiting with poll also
        // avoids the receive timeout, which would look like a closed connection.
        while (c.WaitReadable(60000) == 0) {
        }
        if (c.Read(&b, 1))
            ok = s.Fail("unexpected data from the client");
    }
    if (ok)
        RESULT("PASS %s", name);
    else
        RESULT("FAIL %s: %s", name, s.Failure().c_str());
    c.Close();
    ++g_sessionsDone;
}

// Printed on standard output for --help and on standard error for a bad command line. The defaults
// are written out by hand, so change them together with Config.
const char kHelp[] =
    "usage: trevin_emu --cert FILE --key FILE --port N [--port-file FILE] [--cd-port P] [--secure-port P] "
    "[options]\n"
    "Emulated controller of trevin on 127.0.0.1: the login web pages over HTTPS and the USB-over-IP\n"
    "redirection service (CD on port P, floppy on P + 1), which plays a scripted sequence of requests\n"
    "on each medium. Runs until killed (SIGTERM) or until --exit-after sessions ended.\n"
    "Ports:\n"
    "  --port N, --web-port N  HTTPS port of the web pages (required; 0 picks a free one)\n"
    "  --port-file FILE        the web port is written there (decimal, one line) once every port listens\n"
    "  --cd-port P             plain redirection on P and P + 1 (default none; 0 picks a free pair)\n"
    "  --secure-port P         TLS redirection on P and P + 1 (default none; 0 picks a free pair)\n"
    "  --no-offer-plain        the virtual-media page names no plain port (default: named)\n"
    "  --no-offer-secure       the virtual-media page names no TLS port (default: named when listening)\n"
    "Certificates:\n"
    "  --cert FILE --key FILE  PEM certificate (chain) and key of the web pages and the TLS redirection (required)\n"
    "  --media-cert FILE --media-key FILE  another certificate and key for the TLS redirection (default: --cert)\n"
    "Login:\n"
    "  --user NAME             account that may log in (default root)\n"
    "  --password TEXT         its password (default vmedia1)\n"
    "  --cookie TEXT           session cookie handed out (default c0ffee1234567890)\n"
    "  --token TEXT            session token of the redirection (default TOKEN0123456789A)\n"
    "  --auth-status N         status of the redirection's authentication answer (default 1, accepted)\n"
    "  --auth-client TEXT      client named in that answer (default 10.1.2.3)\n"
    "  --create-page FILE --token-page FILE --vmedia-page FILE  replace that page's contents (default built in)\n"
    "Media:\n"
    "  --iso FILE              the CD image the client redirects: read back and compared (default none)\n"
    "  --floppy FILE           the floppy image the client redirects (default none)\n"
    "  --skip-compare          read the image without comparing it\n"
    "  --no-eject              hold each medium until the client stops it (default: eject it after the script)\n"
    "  --delay-ms MS           wait before the scripted requests (default 0)\n"
    "  --exit-after N          exit after N redirection sessions (default 0: run until killed)\n"
    "Output:\n"
    "  --result FILE           \"PASS <medium>\" or \"FAIL <medium>: <reason>\" lines (default: standard error only)\n"
    "  --log FILE              what the controller saw (default: standard error only)\n"
    "  --timing                a \"TIME cd ... MB/s\" result line per medium\n"
    "  --help                  this text\n"
    "Exit status: 0 after --help or --exit-after; 2 for a bad option, a port or a certificate that cannot be had.\n";

// Never returns. The option parser relies on that, as it would otherwise read past the end of
// argv.
void Usage() {
    fputs(kHelp, stderr);
    exit(2);
}

} // namespace

int main(int argc, char **argv) {
    // SSL_write cannot be given MSG_NOSIGNAL, so without this a client that disconnects early
    // would kill the whole process and the other sessions with it.
    signal(SIGPIPE, SIG_IGN);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the option loop past it.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage();
            return argv[++i];
        };
        if (a == "--help") {
            fputs(kHelp, stdout);
            return 0;
        } else if (a == "--web-port" || a == "--port")
            g_cfg.webPort = atoi(next().c_str());
        else if (a == "--port-file")
            g_cfg.portFile = next();
        else if (a == "--cd-port")
            g_cfg.cdPort = atoi(next().c_str());
        else if (a == "--secure-port")
            g_cfg.securePort = atoi(next().c_str());
        else if (a == "--no-offer-secure")
            g_cfg.offerSecure = false;
        else if (a == "--no-offer-plain")
            g_cfg.offerPlain = false;
        else if (a == "--cert")
            g_cfg.cert = next();
        else if (a == "--key")
            g_cfg.key = next();
        else if (a == "--media-cert")
            g_cfg.mediaCert = next();
        else if (a == "--media-key")
            g_cfg.mediaKey = next();
        else if (a == "--user")
            g_cfg.user = next();
        else if (a == "--password")
            g_cfg.password = next();
        else if (a == "--token")
            g_cfg.token = next();
        else if (a == "--cookie")
            g_cfg.cookie = next();
        else if (a == "--auth-status")
            g_cfg.authStatus = atoi(next().c_str());
        else if (a == "--auth-client")
            g_cfg.authClient = next();
        else if (a == "--iso")
            g_cfg.iso = next();
        else if (a == "--floppy")
            g_cfg.floppy = next();
        else if (a == "--no-eject")
            g_cfg.eject = false;
        else if (a == "--timing")
            g_cfg.timing = true;
        else if (a == "--skip-compare")
            g_cfg.skipCompare = true;
        else if (a == "--result")
            g_cfg.result = next();
        else if (a == "--log")
            g_cfg.log = next();
        else if (a == "--create-page")
            g_cfg.createPage = next();
        else if (a == "--token-page")
            g_cfg.tokenPage = next();
        else if (a == "--vmedia-page")
            g_cfg.vmediaPage = next();
        else if (a == "--delay-ms")
            g_cfg.delayMs = atoi(next().c_str());
        else if (a == "--exit-after")
            g_cfg.exitAfter = atoi(next().c_str());
        else
            Usage();
    }
    // Port 0 is a valid request for a free port, which is why "not given" is -1.
    if (g_cfg.webPort < 0 || g_cfg.cert.empty() || g_cfg.key.empty())
        Usage();
    g_tlsCtx = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(g_tlsCtx, g_cfg.cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(g_tlsCtx, g_cfg.key.c_str(), SSL_FILETYPE_PEM) != 1) {
        fprintf(stderr, "emu: cannot load the certificate or key\n");
        return 2;
    }
    g_mediaCtx = g_tlsCtx;
    if (!g_cfg.mediaCert.empty()) {
        g_mediaCtx = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_chain_file(g_mediaCtx, g_cfg.mediaCert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(g_mediaCtx, g_cfg.mediaKey.c_str(), SSL_FILETYPE_PEM) != 1) {
            fprintf(stderr, "emu: cannot load the redirection certificate or key\n");
            return 2;
        }
    }
    struct Listener {
        int fd;
        int kind; // 0 web, 1 cd, 2 floppy
        bool tls;
    };
    std::vector<Listener> ls = {{Listen(g_cfg.webPort), 0, true}};
    // Pointers are used so that ListenPair stores the chosen ports in g_cfg, where the media page
    // and the ready message read them. The address also tells below which of the two pairs speaks
    // TLS.
    for (int *port : {&g_cfg.cdPort, &g_cfg.securePort}) {
        if (*port < 0)
            continue;
        int fds[2];
        ListenPair(*port, fds);
        const bool tls = port == &g_cfg.securePort;
        ls.push_back({fds[0], 1, tls});
        ls.push_back({fds[1], 2, tls});
    }
    // Written only now, when every socket listens and port 0 has been replaced, so whoever waits
    // for this file can connect at once.
    if (!g_cfg.portFile.empty())
        WritePortFile(g_cfg.portFile, g_cfg.webPort);
    fprintf(stderr, "emu: ready (web port %d, cd port %d, secure port %d)\n", g_cfg.webPort, g_cfg.cdPort,
            g_cfg.securePort);
    for (;;) {
        if (g_cfg.exitAfter && g_sessionsDone >= g_cfg.exitAfter)
            break;
        std::vector<pollfd> pf;
        for (auto &l : ls)
            pf.push_back({l.fd, POLLIN, 0});
        // The timeout makes the loop look at the session counter five times a second even when no
        // new connection arrives.
        if (poll(pf.data(), pf.size(), 200) <= 0)
            continue;
        for (size_t i = 0; i < pf.size(); ++i) {
            if (!(pf[i].revents & POLLIN))
                continue;
            int fd = accept(ls[i].fd, nullptr, nullptr);
            if (fd < 0)
                continue;
            // Limits each receive to 30 seconds, so a silent client cannot hold a thread in Read
            // for ever. Waits done with poll in WaitReadable are not affected.
            timeval tv{30, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            const Listener l = ls[i];
            // The threads are detached and never joined, so a slow session does not hold up the
            // others, and the counter is the only sign of its end. The accepted socket now belongs
            // to the thread.
            if (l.kind == 0)
                std::thread(ServeWeb, fd).detach();
            else
                std::thread(ServeMedium, fd, l.kind == 2, l.tls).detach();
        }
    }
    // Returning from main ends all detached threads, so web requests still in progress, such as a
    // logout, get a moment to finish.
    usleep(200000);
    return 0;
}
