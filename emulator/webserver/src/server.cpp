// The emulated controller web server: TLS listener on loopback, HTTP/1.1
// keep-alive connections, the six controller paths and the armed faults.
#include "server.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace websrv {

// Set by the signal handler and read by the accept loop and by every connection thread, hence
// atomic. All waits on sockets are cut into slices so that they notice it.
std::atomic<bool> g_stopping{false};

namespace {

// Covers the request line, the headers and the blank line that ends them.
constexpr size_t kMaxHead = 16 * 1024;
constexpr size_t kMaxBody = 1024 * 1024;
// The fixed start of an upload chunk: 32 bytes of tag, 4 of count, 1 of kind and 3 that must be
// zero.
constexpr size_t kChunkHeader = 40;
// Also the exact size of every chunk but the last one of a file; PutFile refuses a shorter one in
// between.
constexpr size_t kMaxChunkData = 49152;
constexpr size_t kMaxUpload = 16 * 1024 * 1024;
constexpr size_t kMaxTags = 32;
constexpr size_t kOversizeBody = 70000;
constexpr unsigned kMaxConnections = 16;
constexpr size_t kMaxSessions = 256;
constexpr const char *kNoSession = "0x140009";
constexpr const char *kPending = "0x140008";

// tolower is undefined for negative values, so a char is made unsigned before the call.
std::string Lower(std::string s) {
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) {
        return {};
    }
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The default serves 500 and any status that has no case of its own.
const char *Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 407:
        return "Proxy Authentication Required";
    case 413:
        return "Payload Too Large";
    default:
        return "Internal Server Error";
    }
}

// The inner text goes in unchanged, because it is usually made of elements already. Free text must
// pass through XmlEscape before it gets here or into Element.
std::string Xml(const std::string &root, const std::string &inner) {
    return "<?xml version=\"1.0\"?><" + root + "><RESP>" + inner + "</RESP></" + root + ">";
}

std::string Element(const std::string &name, const std::string &value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

// Text that is no hex number counts as neither: "0x1" gives true, "0x2" and "abcxyz" give false.
bool IsZeroOrOne(const std::string &hexText) {
    uint32_t v = 2;
    return ParseHex(hexText, v) && v <= 1;
}

// Takes the first certificate block of the file, which in a chain file is the server's own. A file
// that can't be read, or one without a complete block, gives an empty string.
std::string FirstPem(const std::string &file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    const std::string end = "-----END CERTIFICATE-----";
    size_t a = all.find(begin);
    size_t b = a == std::string::npos ? a : all.find(end, a);
    if (b == std::string::npos) {
        return {};
    }
    return all.substr(a, b + end.size() - a) + "\n";
}

// A server context that presents the certificate (chain) and its key;
// nullptr after the message when they cannot be used.
SSL_CTX *NewContext(const std::string &cert, const std::string &key) {
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    // The steps run in order and stop at the first failure. The last one makes sure that key and
    // certificate belong together, so a mismatch shows at the start and not at the first
    // handshake. SSL_CTX_free accepts null, so one failure path serves them all.
    if (!ctx || SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
        std::fprintf(stderr, "qel-webserver: cannot use the certificate %s / key %s\n", cert.c_str(), key.c_str());
        ERR_print_errors_fp(stderr);
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace

Server::Server(const Options &options) : options_(options) {}

// Run joins the connection threads before it returns, so none is left using the contexts here.
// Either context may be null, which SSL_CTX_free ignores.
Server::~Server() {
    for (int fd : listenFds_) {
        close(fd);
    }
    SSL_CTX_free(ctx_);
    SSL_CTX_free(altCtx_);
}

// Checks everything that can fail before it announces the port. The port file and the PORT line
// come last, when all sockets already listen, so whoever reads them can connect at once. On
// failure, sockets opened so far stay in listenFds_ and the destructor closes them.
bool Server::Start() {
    ctx_ = NewContext(options_.cert, options_.key);
    if (!ctx_) {
        return false;
    }
    if (options_.altCertFrom != 0) {
        altCtx_ = NewContext(options_.altCert, options_.altKey);
        if (!altCtx_) {
            return false;
        }
    }
    serverCert_ = FirstPem(options_.cert);
    if (!options_.journal.empty()) {
        // checked here; every line opens the file anew, so a test may remove it between runs
        FILE *f = std::fopen(options_.journal.c_str(), "a");
        if (f) {
            std::fclose(f);
        } else {
            std::fprintf(stderr, "qel-webserver: cannot open the journal %s: %s\n", options_.journal.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    for (size_t i = 0; i < options_.listen.size(); ++i) {
        // Non-blocking, so that accept4 in Run can't hang when a client has gone between poll and
        // accept.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        int one = 1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The first address takes the requested port and the others follow it. With --port 0 and
        // two addresses, the kernel may pick 40123 for the first, and the second then asks for
        // 40123 too.
        a.sin_port = htons(static_cast<uint16_t>(i == 0 ? options_.port : port_));
        if (fd < 0 || inet_pton(AF_INET, options_.listen[i].c_str(), &a.sin_addr) != 1 ||
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
            bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
            std::fprintf(stderr, "qel-webserver: cannot listen on %s: %s\n", options_.listen[i].c_str(),
                         std::strerror(errno));
            if (fd >= 0) {
                close(fd);
            }
            return false;
        }
        listenFds_.push_back(fd);
        // Reads the port back from the socket, since the kernel chose it if 0 was asked for. It
        // must happen before the next address is bound.
        if (i == 0) {
            socklen_t len = sizeof a;
            getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
            port_ = ntohs(a.sin_port);
        }
    }
    if (!options_.portFile.empty()) {
        // Written under another name and then renamed into place, so a process waiting for the
        // port file never sees it empty or half written.
        const std::string tmp = options_.portFile + ".tmp";
        FILE *f = std::fopen(tmp.c_str(), "w");
        if (!f || std::fprintf(f, "%u\n", port_) < 0 || std::fclose(f) != 0 ||
            std::rename(tmp.c_str(), options_.portFile.c_str()) != 0) {
            std::fprintf(stderr, "qel-webserver: cannot write the port file %s\n", options_.portFile.c_str());
            return false;
        }
    }
    std::printf("PORT %u\n", port_);
    // Into a pipe stdout is fully buffered; without the flush a waiting parent would not get the
    // line.
    std::fflush(stdout);
    return true;
}

void Server::Run() {
    std::vector<pollfd> fds;
    for (int fd : listenFds_) {
        fds.push_back({fd, POLLIN, 0});
    }
    while (!g_stopping) {
        ReapConnections(false);
        // The time-out lets the loop come round five times a second even without clients, to
        // notice a stop and to reap finished connections.
        int n = poll(fds.data(), fds.size(), 200);
        // Covers a time-out as well as a poll that a signal interrupted; both just go back to the
        // loop test.
        if (n <= 0) {
            continue;
        }
        for (auto &p : fds) {
            if (!(p.revents & POLLIN)) {
                continue;
            }
            int fd = accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            std::lock_guard<std::mutex> lock(connMutex_);
            // One connection too many is closed before any TLS handshake. It gets no number, so it
            // doesn't count towards --alt-cert-from.
            if (connections_.size() >= kMaxConnections) {
                close(fd);
                continue;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->number = ++connCount_;
            // The thread keeps this plain pointer. It stays good when the unique_ptr moves to
            // another list, because the Connection itself doesn't move, and it is freed only after
            // the join.
            Connection *raw = c.get();
            c->thread = std::thread([this, raw] {
                Serve(*raw);
                // Must be the thread's last use of the connection, as the accept loop may join and
                // free it from here on.
                raw->done = true;
            });
            connections_.push_back(std::move(c));
        }
    }
    ReapConnections(true);
}

// Moves the connections to be ended into a local list under the lock and joins them after
// releasing it, so connMutex_ isn't held during a wait. With all set, every connection is taken,
// finished or not.
void Server::ReapConnections(bool all) {
    std::vector<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard<std::mutex> lock(connMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (all || (*it)->done) {
                if (all) {
                    shutdown((*it)->fd, SHUT_RDWR);
                }
                finished.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &c : finished) {
        c->thread.join();
    }
}

// Waits until the connection has bytes to read; false on time-out, close or stop.
bool Server::WaitReadable(Connection &c, unsigned seconds) {
    // OpenSSL may hold decrypted bytes from a record it has already read. The socket looks empty
    // then, and a poll would wait for data that is already here.
    if (c.ssl && SSL_pending(c.ssl) > 0) {
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g_stopping && std::chrono::steady_clock::now() < deadline) {
        pollfd p{c.fd, POLLIN, 0};
        int n = poll(&p, 1, 200);
        // A hang-up or a socket error wakes the poll as well; the SSL_read that follows reports
        // it.
        if (n > 0) {
            return true;
        }
        if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

// Holds the connection for `span` (an answer held back, a close put off);
// false when the client hung up meanwhile (or the server stops).  What the
// client sends in the meantime stays unread.
bool Server::HoldBack(Connection &c, std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (!g_stopping) {
        // Rounded up: the hold never ends before its deadline.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return true;
        }
        // Asks for the hang-up only and not for POLLIN: unread data would make every poll return
        // at once and turn the wait into a busy loop.
        pollfd p{c.fd, POLLRDHUP, 0};
        // A hold of 500 ms polls for about 200, 200 and 100 ms, so a stop is noticed early and the
        // last slice still meets the deadline.
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 200))) > 0 &&
            (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            return false;
        }
    }
    return false;
}

// Does one read and appends it to c.in. Time-out, close and error all give false, since the
// connection is over in each case. The idle time starts anew with every call.
bool Server::ReadMore(Connection &c) {
    if (!WaitReadable(c, options_.idleTimeout)) {
        return false;
    }
    char buf[16384];
    int got = SSL_read(c.ssl, buf, sizeof buf);
    if (got <= 0) {
        return false;
    }
    c.in.append(buf, static_cast<size_t>(got));
    return true;
}

bool Server::Send(Connection &c, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // SSL_write takes an int length, so long answers go out in pieces of at most 1 MiB.
        int n = SSL_write(c.ssl, bytes.data() + done, static_cast<int>(std::min<size_t>(bytes.size() - done, 1 << 20)));
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void Server::Serve(Connection &c) {
    // The sockets are blocking. The limits end an SSL_accept with a silent client, or an SSL_read
    // that waits for the rest of a record after poll has reported its first bytes.
    timeval tv{10, 0};
    setsockopt(c.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(c.fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in local{};
    socklen_t len = sizeof local;
    char address[INET_ADDRSTRLEN] = "127.0.0.1";
    if (getsockname(c.fd, reinterpret_cast<sockaddr *>(&local), &len) == 0) {
        inet_ntop(AF_INET, &local.sin_addr, address, sizeof address);
    }
    c.local = address;
    // With --alt-cert-from 3, connections 1 and 2 get the main certificate and all from 3 on get
    // the other one.
    c.ssl = SSL_new(altCtx_ && c.number >= options_.altCertFrom ? altCtx_ : ctx_);
    if (c.ssl && SSL_set_fd(c.ssl, c.fd) == 1 && SSL_accept(c.ssl) == 1) {
        while (!g_stopping) {
            Request request;
            int status = ReadRequest(c, request);
            if (status < 0) {
                break;
            }
            Response response;
            // A request that could not be read is answered here without Handle, so it appears
            // neither in the journal nor in the counts per path.
            if (status > 0) {
                response.status = status;
                response.body = Reason(status);
                response.contentType = "text/plain";
                response.close = true;
            } else {
                response = Handle(c, request);
            }
            if (options_.closeAfterAnswer) {
                DeliverAndClose(c, response);
                break;
            }
            // Deliver gives false both when sending failed and when its answer announced the
            // close, so no further request is read in either case.
            if (!Deliver(c, response) || response.close || request.close) {
                break;
            }
        }
        // A dropped connection ends without a TLS close message, either because the fault wants it
        // so or because the message is out already.
        if (!c.dropped) {
            SSL_shutdown(c.ssl);
        }
    }
    if (c.ssl) {
        SSL_free(c.ssl);
        c.ssl = nullptr;
    }
    ERR_clear_error();
    close(c.fd);
}

// 0: a request was read; > 0: answer with that status and close; < 0: the
// connection is over.
int Server::ReadRequest(Connection &c, Request &r) {
    size_t end;
    // c.in may already hold the start of this request, or all of it, left over from the previous
    // read. More is read only while the blank line is missing.
    while ((end = c.in.find("\r\n\r\n")) == std::string::npos) {
        if (c.in.size() > kMaxHead) {
            return 400;
        }
        if (!ReadMore(c)) {
            return -1;
        }
    }
    // The test in the loop sees only unfinished heads; this one catches a head that is complete
    // but too long.
    if (end + 4 > kMaxHead) {
        return 400;
    }
    r.head = c.in.substr(0, end + 4);
    c.in.erase(0, end + 4);
    std::istringstream lines(r.head);
    std::string line;
    std::getline(lines, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::istringstream first(line);
    // rfind with position 0 is a prefix test: HTTP/1.0 and HTTP/1.1 pass, HTTP/2 is answered with
    // 400, as is a line with fewer than three words.
    if (!(first >> r.method >> r.path >> r.version) || r.version.rfind("HTTP/1.", 0) != 0) {
        return 400;
    }
    size_t contentLength = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string name = Lower(Trim(line.substr(0, colon)));
        const std::string value = Trim(line.substr(colon + 1));
        if (name == "content-length") {
            unsigned long n = 0;
            // The bound is far above kMaxBody on purpose of the two answers: 2000000 is a proper
            // number but over 1048576, so it gives 413, while text that is no number gives 400.
            if (!ParseUnsigned(value, 0xFFFFFFFFul, n)) {
                return 400;
            }
            if (n > kMaxBody) {
                return 413;
            }
            contentLength = n;
        } else if (name == "connection") {
            r.close = Lower(value) == "close";
        } else if (name == "cookie") {
            // "sid=<SID>; path=/cgi-bin/"
            std::istringstream parts(value);
            std::string part;
            while (std::getline(parts, part, ';')) {
                part = Trim(part);
                // Finds the sid among other cookies: "a=1; sid=ab12" gives ab12. If it comes more
                // than once, the last one counts.
                if (part.rfind("sid=", 0) == 0) {
                    r.sid = part.substr(4);
                    r.hasCookie = true;
                }
            }
        }
    }
    // Comes after the header loop, so a keep-alive header can't keep an HTTP/1.0 connection open.
    if (r.version == "HTTP/1.0") {
        r.close = true;
    }
    // Part of the body often arrives with the head. Without a Content-Length the body is empty,
    // and bytes beyond the length stay in c.in as the start of the next request.
    while (c.in.size() < contentLength) {
        if (!ReadMore(c)) {
            return -1;
        }
    }
    r.body = c.in.substr(0, contentLength);
    c.in.erase(0, contentLength);
    return 0;
}

// Builds the head, applies the fault and sends. True means that the connection may carry another
// request. Where c.dropped is set, the caller must not send a TLS close after it.
bool Server::Deliver(Connection &c, const Response &r) {
    if (r.drop) {
        c.dropped = true;
        return false;
    }
    if (r.fault == "stall") {
        // Send nothing; hold the connection until the client gives up.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options_.stallSeconds);
        while (!g_stopping && std::chrono::steady_clock::now() < deadline) {
            pollfd p{c.fd, POLLIN, 0};
            if (poll(&p, 1, 200) > 0) {
                char buf[4096];
                // What the client sends is read and thrown away, because only a read shows that it
                // has closed.
                if (SSL_read(c.ssl, buf, sizeof buf) <= 0) {
                    break;
                }
            }
        }
        c.dropped = true;
        return false;
    }
    std::string body = r.body;
    // Padded before the head is built, so Content-Length states the padded size. Text gets spaces
    // and binary answers get zero bytes; a body that is long enough is left alone.
    if (r.fault == "oversize" && body.size() < kOversizeBody) {
        body.append(kOversizeBody - body.size(), r.contentType == "application/octet-stream" ? '\0' : ' ');
    }
    const bool noLength = r.fault == "nolength";
    const bool closeLater = r.fault == "closelater";
    // Without a length only the end of the connection marks the end of the body, so "nolength"
    // must close as well.
    const bool close = r.close || noLength || closeLater || r.fault == "close";
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
    head += "Server: qel-webserver\r\n";
    for (const auto &h : r.headers) {
        head += h + "\r\n";
    }
    head += "Content-Type: " + r.contentType + "\r\n";
    if (!noLength) {
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    head += close ? "Connection: close\r\n" : "Connection: Keep-Alive\r\n";
    head += "\r\n";
    if (r.fault == "close") {
        // The head already states the full size: of a 100-byte body, 100 bytes are announced and
        // 50 are sent before the connection breaks off.
        body.resize(body.size() / 2);
        Send(c, head + body);
        c.dropped = true;
        return false;
    }
    // The wait comes before the first byte, so the client sees a late answer, not a slow one. If
    // it hangs up meanwhile, nothing is sent.
    if (r.fault == "hold" && !HoldBack(c, std::chrono::seconds(options_.holdSeconds))) {
        c.dropped = true;
        return false;
    }
    const std::string answer = head + body;
    if (closeLater) {
        // The answer says the connection closes; the close itself comes
        // --close-later-ms after it, and nothing more is read meanwhile.
        if (Send(c, answer) && !HoldBack(c, std::chrono::milliseconds(options_.closeLaterMs))) {
            c.dropped = true;
        }
        return false;
    }
    // "twice": the same answer once more, in the same write
    return Send(c, r.fault == "twice" ? answer + answer : answer) && !close;
}

// The answer (spoilt by its fault, if any) with "Connection: close", and the
// TLS close behind it, leave in one write: a client that has read the
// answer finds the connection closed, however soon it sends again.
void Server::DeliverAndClose(Connection &c, const Response &r) {
    BIO *held = BIO_new(BIO_s_mem());
    if (!held) {
        c.dropped = true;
        return;
    }
    // Only the writing side is replaced. Reads still come from the socket, and the hold and stall
    // waits poll it directly, so those faults work here too.
    SSL_set0_wbio(c.ssl, held); // the SSL owns it from here
    Response last = r;
    last.close = true;
    if (last.fault == "closelater") {
        last.fault.clear(); // the close comes at once here
    }
    // The result isn't needed, as the connection ends here anyway; c.dropped tells whether a TLS
    // close belongs behind the answer.
    Deliver(c, last);
    if (!c.dropped) {
        SSL_shutdown(c.ssl);
    }
    char *data = nullptr;
    const long length = BIO_get_mem_data(held, &data);
    // Runs for a dropped connection too, since the half answer of the "close" fault is waiting in
    // the buffer. send may take less than it is offered, hence the loop.
    for (long sent = 0; sent < length;) {
        const ssize_t n = send(c.fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        sent += n;
    }
    c.dropped = true; // the close is out already
}

Response Server::Handle(Connection &c, const Request &req) {
    // Held until the answer is made and journaled, so requests of all connections are handled one
    // at a time, running commands included. It guards the sessions, uploads and counters and keeps
    // journal lines whole. Deliver runs after it is released, so a stalled or held answer doesn't
    // block other clients.
    std::lock_guard<std::mutex> lock(stateMutex_);
    Journal j;
    // Counts every request for this path over all connections, those hit by a fault included. This
    // is the number that the N of --fault is compared with.
    const unsigned n = ++pathCount_[req.path];
    j.Add("seq", std::to_string(++seq_));
    j.Add("conn", std::to_string(c.number));
    // The address of the server's own end of the connection, which tells which --listen address
    // the client used.
    j.Add("peer", c.local);
    j.Add("method", req.method);
    j.Add("path", req.path);
    j.Add("n", std::to_string(n));
    j.Add("cookie", req.sid);
    j.Add("bodylen", std::to_string(req.body.size()));

    Response resp;
    const Fault *fault = nullptr;
    for (const auto &f : options_.faults) {
        // A fault without a number has nth 0 and hits each request for its path. The first match
        // in command line order wins, so a numbered fault must stand before a general one for the
        // same path.
        if (f.path == req.path && (f.nth == 0 || f.nth == n)) {
            fault = &f;
            break;
        }
    }
    if (fault) {
        j.Add("fault", fault->kind);
        resp.fault = fault->kind;
        if (fault->kind == "302") {
            const std::string host = options_.redirectHost.empty() ? c.local : options_.redirectHost;
            resp.status = 302;
            resp.headers.push_back("Location: https://" + host + ":" + std::to_string(port_) + req.path);
            resp.body = "<html><body>Moved</body></html>";
            resp.contentType = "text/html";
            // The answer is complete, so nothing is left for Deliver to spoil.
            resp.fault.clear();
        } else if (fault->kind == "stall") {
            // answered by Deliver
        } else if (fault->kind[0] >= '0' && fault->kind[0] <= '9') {
            // ParseOptions has let only known kinds through, so the text is a plain number. 302
            // has its own branch above because it needs a Location header.
            resp.status = std::stoi(fault->kind);
            resp.body = std::string("<html><body>") + Reason(resp.status) + "</body></html>";
            resp.contentType = "text/html";
            resp.fault.clear();
        } else {
            fault = nullptr; // the answer is made as usual, then spoilt by Deliver
        }
        // Returns before any handler runs: a request answered this way creates no session, stores
        // no chunk and runs no command.
        if (fault) {
            j.Add("head", req.head);
            WriteJournal(j);
            return resp;
        }
    }

    // Kept aside because the handlers below return a whole new Response, which overwrites the
    // fault; it is put back after them.
    const std::string fk = resp.fault;
    if (req.path == "/cgi-bin/discover") {
        resp = Discover(req, j);
    } else if (req.path == "/cgi-bin/login") {
        resp = Login(req, j);
    } else if (req.path == "/cgi-bin/ssn_stat") {
        resp = SessionState(req, j);
    } else if (req.path == "/cgi-bin/exec") {
        resp = Exec(req, j);
    } else if (req.path == "/cgi-bin/putfile") {
        resp = PutFile(req, j);
    } else if (req.path == "/cgi-bin/logout") {
        resp = Logout(req, j);
    } else {
        resp.status = 404;
        resp.body = "<html><body>Not Found</body></html>";
        resp.contentType = "text/html";
    }
    resp.fault = fk;
    j.Add("head", req.head);
    WriteJournal(j);
    return resp;
}

bool Server::MethodIs(const Request &req, const char *method, Response &resp) {
    if (req.method == method) {
        return true;
    }
    resp.status = 405;
    resp.body = "<html><body>Method Not Allowed</body></html>";
    resp.contentType = "text/html";
    return false;
}

// The result points into sessions_, so it is good only while stateMutex_ is held and the session
// isn't erased. A session that is still pending is found too; whoever needs a finished login must
// test valid as well.
Server::SessionRecord *Server::FindSession(const Request &req) {
    if (!req.hasCookie || req.sid.empty()) {
        return nullptr;
    }
    auto it = sessions_.find(req.sid);
    return it == sessions_.end() ? nullptr : &it->second;
}

Response Server::Discover(const Request &req, Journal &j) {
    Response resp;
    if (!MethodIs(req, "GET", resp)) {
        return resp;
    }
    uint32_t rc = 0;
    // The number only decides whether the descriptive elements follow. The answer itself carries
    // the option's text in its own spelling.
    ParseHex(options_.discoverRc, rc);
    std::string inner = Element("RC", options_.discoverRc);
    if (rc == 0) {
        inner += Element("ENDPOINTTYPE", XmlEscape(options_.endpointType)) +
                 Element("ENDPOINTVER", XmlEscape(options_.endpointVersion)) +
                 Element("PROTOCOLTYPE", XmlEscape(options_.protocolType)) +
                 Element("PROTOCOLVER", XmlEscape(options_.protocolVersion));
    }
    j.Add("rc", options_.discoverRc);
    resp.body = Xml("DISCOVER", inner);
    return resp;
}

Response Server::Login(const Request &req, Journal &j) {
    Response resp;
    if (!MethodIs(req, "POST", resp)) {
        return resp;
    }
    std::string body = req.body;
    // One zero byte at the end of the body is accepted and cut off before parsing; the journal
    // records whether it was there.
    const bool nul = !body.empty() && body.back() == '\0';
    if (nul) {
        body.pop_back();
    }
    std::string user;
    std::string password;
    const bool parsed = XmlElement(body, "USERNAME", user) && XmlElement(body, "PASSWORD", password);
    j.Add("user", user);
    // A fixed mask, whatever was sent, so the journal never holds a password from the form.
    j.Add("password", "***");
    j.Add("nul", nul ? "1" : "0");
    ++loginCount_;
    // Decided before the credentials are looked at. With --refresh-count 2 the first two logins
    // get the redirecting page, whoever sends them, and the third is handled normally.
    if (!options_.refreshHost.empty() && loginCount_ <= options_.refreshCount) {
        j.Add("refresh", options_.refreshHost);
        resp.contentType = "text/html";
        resp.body = "<html><head><META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=https://" + options_.refreshHost + ":" +
                    std::to_string(port_) + "/cgi-bin/login\"></head><body></body></html>";
        return resp;
    }
    std::string rc;
    // A fixed result code replaces the account check altogether: with 0x0 every login succeeds,
    // even one whose body could not be parsed.
    if (!options_.loginRc.empty()) {
        rc = options_.loginRc;
    } else {
        auto it = options_.accounts.find(user);
        rc = (parsed && it != options_.accounts.end() && it->second == password) ? "0x0" : options_.badLoginRc;
    }
    j.Add("rc", rc);
    std::string inner = Element("RC", rc);
    uint32_t value = 1;
    if (ParseHex(rc, value) && value == 0) {
        // 16 random bytes give a SID of 32 hex digits. Without random data no session is made and
        // the answer is a 500.
        unsigned char random[16];
        if (RAND_bytes(random, sizeof random) != 1) {
            resp.status = 500;
            resp.body = "no random";
            return resp;
        }
        std::string sid;
        for (unsigned char b : random) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", b);
            sid += hex;
        }
        SessionRecord s;
        s.user = user;
        std::string state = options_.loginState;
        // The rounds override --login-state: the login reports the pending code and SessionState
        // counts down from here.
        if (options_.pendingRounds >= 0) {
            state = kPending;
            s.pending = true;
            s.pendingLeft = options_.pendingRounds;
        } else if (!state.empty() && !IsZeroOrOne(state)) {
            s.pending = true;
            s.pendingLeft = 0;
        }
        s.valid = !s.pending;
        // A full table loses the entry the map holds first. As SIDs are random, that is an
        // arbitrary session and not the oldest; its client gets "no session" from then on.
        if (sessions_.size() >= kMaxSessions) {
            sessions_.erase(sessions_.begin());
        }
        sessions_[sid] = s;
        inner += Element("SID", sid);
        if (!state.empty()) {
            inner += Element("STATE", state);
            j.Add("state", state);
        }
        resp.headers.push_back("Set-Cookie: sid=" + sid + "; path=/cgi-bin/; Secure; HttpOnly");
    }
    resp.body = Xml("LOGIN", inner);
    return resp;
}

Response Server::SessionState(const Request &req, Journal &j) {
    Response resp;
    if (!MethodIs(req, "GET", resp)) {
        return resp;
    }
    SessionRecord *s = FindSession(req);
    if (!s) {
        j.Add("rc", kNoSession);
        resp.body = Xml("SSNSTAT", Element("RC", kNoSession));
        return resp;
    }
    std::string state;
    // With two rounds left, the first two queries answer pending and the third takes the branch
    // below, which settles the session with --pending-final.
    if (s->pending && s->pendingLeft > 0) {
        --s->pendingLeft;
        state = kPending;
    } else if (s->pending) {
        state = options_.pendingFinal;
        s->pending = false;
        // A final state of 0 or 1 makes the session usable for Exec and PutFile; any other leaves
        // it refused for good.
        s->valid = IsZeroOrOne(state);
        s->finalState = state;
    } else {
        // Later queries repeat a refused state as it was, while a usable session always reports
        // 0x1, even if its final state was 0x0.
        state = s->valid ? "0x1" : s->finalState;
    }
    j.Add("state", state);
    resp.body = Xml("SSNSTAT", Element("RC", "0x0") + Element("STATE", state));
    return resp;
}

Response Server::Exec(const Request &req, Journal &j) {
    Response resp;
    if (!MethodIs(req, "POST", resp)) {
        return resp;
    }
    std::string body = req.body;
    if (!body.empty() && body.back() == '\0') {
        body.pop_back();
    }
    std::string input;
    const bool parsed = XmlElement(body, "CMDINPUT", input);
    const std::string command = XmlUnescape(input);
    // Journaled before the session is checked, so refused commands leave a trace too.
    j.Add("cmd", command);
    SessionRecord *s = FindSession(req);
    if (!s || !s->valid) {
        j.Add("rc", kNoSession);
        resp.body = Xml("EXEC", Element("RC", kNoSession));
        return resp;
    }
    if (!parsed) {
        j.Add("rc", "0x1");
        resp.body = Xml("EXEC", Element("RC", "0x1"));
        return resp;
    }
    // The runner lives for one command. What must last from one command to the next is in uploads_
    // and runnerState_, which it is handed here.
    CommandRunner runner(options_, uploads_, serverCert_, runnerState_);
    ExecResult r = runner.Run(command);
    // RC speaks for the request and CMDRC for the command, so a command that fails still comes
    // back with RC 0x0.
    j.Add("rc", "0x0");
    j.Add("cmdrc", Hex(r.cmdrc));
    j.Add("source", r.source);
    if (!r.note.empty()) {
        // The note is made of finished fields, so it must not be escaped as one value.
        j.Raw(r.note);
    }
    // The client gets no answer at all: Deliver sees drop and ends the connection without sending
    // a byte.
    if (r.drop) {
        j.Add("dropped", "1");
        resp.drop = true;
        return resp;
    }
    resp.body = Xml("EXEC", Element("RC", "0x0") + Element("CMDRC", Hex(r.cmdrc)) +
                                Element("CMDOUTPUT", XmlEscape(ToCrLf(r.output))));
    return resp;
}

Response Server::PutFile(const Request &req, Journal &j) {
    Response resp;
    if (!MethodIs(req, "POST", resp)) {
        return resp;
    }
    resp.contentType = "application/octet-stream";
    // Every answer to a POST is a bare 4-byte number, lowest byte first: 258 goes out as 02 01 00
    // 00. Errors are told by this number while the HTTP status stays as it was.
    auto reply = [&](uint32_t code, const char *error) {
        if (error) {
            j.Add("error", error);
        }
        j.Add("reply", std::to_string(code));
        resp.body.clear();
        for (int i = 0; i < 4; ++i) {
            resp.body += static_cast<char>((code >> (8 * i)) & 0xFF);
        }
        return resp;
    };
    const std::string &b = req.body;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    size_t tagLen = 0;
    std::string tag;
    uint32_t count = 0;
    unsigned kind = 0;
    // Decoded before any check, so the journal shows tag, kind and count of refused chunks too.
    // The count is stored lowest byte first: 00 C0 00 00 is 49152. A shorter body skips this and
    // is refused further down.
    if (b.size() >= kChunkHeader) {
        while (tagLen < 32 && byte(tagLen) != 0) {
            ++tagLen;
        }
        tag = b.substr(0, tagLen);
        count = static_cast<uint32_t>(byte(32)) | static_cast<uint32_t>(byte(33)) << 8 |
                static_cast<uint32_t>(byte(34)) << 16 | static_cast<uint32_t>(byte(35)) << 24;
        kind = byte(36);
        j.Add("tag", tag);
        j.Add("kind", std::to_string(kind));
        j.Add("count", std::to_string(count));
    }
    if (!FindSession(req) || !FindSession(req)->valid) {
        return reply(1, "no session");
    }
    // Counts chunks of all tags together, but only those sent with a usable session.
    // --putfile-code compares its chunk number with this.
    ++chunkCount_;
    if (options_.putfileCode != 0 && (options_.putfileCodeNth == 0 || options_.putfileCodeNth == chunkCount_)) {
        // refused: an upload of this tag in progress ends here
        auto it = uploads_.find(tag);
        if (it != uploads_.end() && it->second.inProgress) {
            it->second.inProgress = false;
            it->second.data.clear();
        }
        return reply(options_.putfileCode, nullptr);
    }
    if (b.size() < kChunkHeader) {
        return reply(2, "short chunk");
    }
    // A length of 32 means that no zero byte ended the tag, so at most 31 characters are usable.
    bool tagOk = tagLen > 0 && tagLen < 32;
    for (size_t i = 0; i < tagLen; ++i) {
        // the tag names files of the command folder and the upload folder: no path characters
        const unsigned char ch = byte(i);
        tagOk = tagOk && (std::isalnum(ch) || ch == '_' || ch == '-');
    }
    // After its first zero byte the tag field must hold nothing but zeros.
    for (size_t i = tagLen; i < 32; ++i) {
        tagOk = tagOk && byte(i) == 0;
    }
    if (!tagOk) {
        return reply(2, "bad tag");
    }
    if (byte(37) != 0 || byte(38) != 0 || byte(39) != 0) {
        return reply(2, "reserved bytes not zero");
    }
    auto it = uploads_.find(tag);
    // Must come before uploads_[tag] below, which creates the entry. Known tags may go on when the
    // table is full.
    if (it == uploads_.end() && uploads_.size() >= kMaxTags) {
        return reply(2, "too many tags");
    }
    Upload &u = uploads_[tag];
    // Refuses a chunk and ends the upload it belonged to. Collected parts are thrown away, but a
    // file that was already complete stays, so a stray chunk can't destroy it.
    auto refuse = [&](uint32_t code, const char *why) {
        u.inProgress = false;
        if (!u.complete) {
            u.data.clear();
        }
        return reply(code, why);
    };
    // Kind 0 is a whole file in one chunk, 1 the first, 2 a middle and 3 the last chunk.
    if (kind > 3) {
        return refuse(2, "bad kind");
    }
    if (count != b.size() - kChunkHeader) {
        return refuse(2, "count differs from the data");
    }
    if (count == 0 || count > kMaxChunkData) {
        return refuse(2, "bad count");
    }
    // A file of 100000 bytes must come as 49152 (kind 1), 49152 (kind 2) and 1696 (kind 3).
    if ((kind == 1 || kind == 2) && count != kMaxChunkData) {
        return refuse(2, "short chunk before the last");
    }
    if ((kind == 2 || kind == 3) && !u.inProgress) {
        return refuse(2, "chunk without a first chunk");
    }
    // The running upload is ended by this too. A new first chunk, in contrast, is accepted at any
    // time and simply starts over.
    if (kind == 0 && u.inProgress) {
        return refuse(2, "whole file during an upload");
    }
    // Only chunks that add to earlier data need this; a first or whole chunk is bounded by
    // kMaxChunkData already.
    if ((kind == 2 || kind == 3) && u.data.size() + count > kMaxUpload) {
        return refuse(2, "upload too big");
    }
    const std::string data = b.substr(kChunkHeader);
    if (kind == 0 || kind == 1) {
        u.data = data;
        // From the first chunk on, the previous file of this tag is gone and the tag counts as
        // incomplete until the last chunk arrives.
        u.complete = false;
    } else {
        u.data += data;
    }
    u.inProgress = kind == 1 || kind == 2;
    j.Add("total", std::to_string(u.data.size()));
    if (kind == 0 || kind == 3) {
        u.complete = true;
        j.Add("done", "1");
        if (!options_.uploadDir.empty()) {
            // Written only once the file is complete, so no partial uploads show up in the folder.
            // A later upload with the same tag replaces the file.
            std::ofstream out(options_.uploadDir + "/" + tag, std::ios::binary | std::ios::trunc);
            out.write(u.data.data(), static_cast<std::streamsize>(u.data.size()));
        }
    }
    return reply(0, nullptr);
}

Response Server::Logout(const Request &req, Journal &j) {
    Response resp;
    if (!MethodIs(req, "GET", resp)) {
        return resp;
    }
    const char *rc = kNoSession;
    // A pending session can be logged out as well, as valid isn't tested.
    if (FindSession(req)) {
        sessions_.erase(req.sid);
        rc = "0x0";
    }
    j.Add("rc", rc);
    resp.body = Xml("LOGOUT", Element("RC", rc));
    // The connection ends after a logout even if no session was found.
    resp.close = true;
    return resp;
}

// Handle calls this with stateMutex_ held, so lines of different connections don't mix. If the
// file can't be opened, the line is dropped and the request is still answered.
void Server::WriteJournal(const Journal &j) {
    if (options_.journal.empty()) {
        return;
    }
    FILE *f = std::fopen(options_.journal.c_str(), "a");
    if (!f) {
        return;
    }
    std::fputs(j.line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

// Fields are separated by tabs, with none before the first. Only the value is escaped, so names
// must be plain words.
void Journal::Add(const std::string &name, const std::string &value) {
    if (!line.empty()) {
        line += '\t';
    }
    line += name + "=" + JournalEscape(value);
}

// Takes text that is already in journal form, with name, '=' and escaped value, and tabs between
// fields if there are several.
void Journal::Raw(const std::string &fields) {
    if (!line.empty()) {
        line += '\t';
    }
    line += fields;
}

} // namespace websrv
