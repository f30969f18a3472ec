#include "answer_peer.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace legacytest {

namespace {

using Clock = std::chrono::steady_clock;

// Connections served at most; later ones are closed at once.
const int kConnectionsMax = 16;
// The padding line of a trickled header block: longer than the client may
// take to read it.
const size_t kHeaderPad = 1000;
// Longest single wait of a connection before it looks at the peer's stop and
// its limit again.
const int kPollMs = 20;

int MsSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// One connection on a non-blocking descriptor, until the peer stops or the
// connection's limit passes.
struct Link {
    SSL *ssl;
    int fd;
    Clock::time_point start;
    int limitMs;
    const std::atomic<bool> &stop;

    bool Alive() const { return !stop && MsSince(start) < limitMs; }

    // Runs the library call until it gives a result: that result (above 0),
    // or -1 when it failed or the connection's time ran out.
    template <typename Call> int Run(Call call) {
        while (Alive()) {
            const int rc = call();
            if (rc > 0) {
                return rc;
            }
            const int error = SSL_get_error(ssl, rc);
            const short events =
                error == SSL_ERROR_WANT_READ ? POLLIN : (error == SSL_ERROR_WANT_WRITE ? POLLOUT : short{0});
            if (events == 0) {
                return -1;
            }
            pollfd entry = {fd, events, 0};
            poll(&entry, 1, kPollMs);
        }
        return -1;
    }

    // Waits for the first byte of the next request: true when it came,
    // false when the client closed or the time ran out.
    bool WaitForRequest() {
        while (Alive()) {
            if (SSL_pending(ssl) > 0) {
                return true;
            }
            pollfd entry = {fd, POLLIN, 0};
            if (poll(&entry, 1, kPollMs) <= 0) {
                continue;
            }
            char byte;
            const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n > 0) {
                return true;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                return false;
            }
        }
        return false;
    }

    // Waits, reading nothing, until the client hangs up or the time runs out.
    void Ignore() {
        while (Alive()) {
            pollfd entry = {fd, POLLRDHUP, 0};
            if (poll(&entry, 1, kPollMs) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
                return;
            }
        }
    }

    // Waits out a hold: true when it is over, false when the client hung up
    // or the time ran out first.
    bool Hold(int holdMs) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(holdMs);
        while (Alive() && Clock::now() < until) {
            pollfd entry = {fd, POLLRDHUP, 0};
            if (poll(&entry, 1, kPollMs) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
                return false;
            }
        }
        return Alive();
    }

    // Waits for the pause before the next trickled byte; false when the time
    // ran out meanwhile.
    bool Pause(int pauseMs) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(pauseMs);
        while (Alive() && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Alive();
    }
};

} // namespace

AnswerPeer::AnswerPeer(const std::string &cert, const std::string &key, std::vector<Answer> script, Answer rest,
                       std::string body, int pauseMs, int limitMs, Away away)
    : script_(std::move(script)), rest_(rest), body_(std::move(body)), pauseMs_(pauseMs), limitMs_(limitMs),
      awayAs_(away) {
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    context_ = context;
    if (context == nullptr || SSL_CTX_use_certificate_chain_file(context, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        return;
    }
    if (!Bind()) {
        return;
    }
    thread_ = std::thread([this] { Listen(); });
}

// Listens on 127.0.0.1 and a port of the system's choosing, which a second
// socket, bound and never listening, holds for the peer's whole life: the
// listener can then stop listening and start again without ever giving the
// port up. Both need SO_REUSEADDR to share it.
bool AnswerPeer::Bind() {
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    keeper_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (keeper_ < 0 || setsockopt(keeper_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0 ||
        bind(keeper_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        getsockname(keeper_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        return false;
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        return false;
    }
    // The accepted connections take the smallest receive buffer from here.
    const int smallest = 1;
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof(smallest));
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || listen(listener_, 8) != 0) {
        close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    return true;
}

// Refusing: the listener stops listening (connects are refused) and keeps
// its port. Silent: it goes on taking connections, which Listen then holds
// without a handshake.
void AnswerPeer::GoAway() {
    std::lock_guard<std::mutex> lock(awayMutex_);
    if (away_) {
        return;
    }
    away_ = true;
    if (awayAs_ == Away::kRefuse) {
        shutdown(listener_, SHUT_RDWR);
    }
}

void AnswerPeer::ComeBack() {
    std::lock_guard<std::mutex> lock(awayMutex_);
    if (!away_) {
        return;
    }
    if (awayAs_ == Away::kRefuse) {
        listen(listener_, 8);
    }
    away_ = false;
}

void AnswerPeer::Listen() {
    int taken = 0;
    while (!stop_) {
        if (away_ && awayAs_ == Away::kRefuse) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        pollfd entry = {listener_, POLLIN, 0};
        if (poll(&entry, 1, kPollMs) <= 0) {
            continue;
        }
        const int descriptor = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            continue;
        }
        if (taken == kConnectionsMax) {
            close(descriptor);
            continue;
        }
        ++taken;
        if (away_) {
            threads_.emplace_back([this, descriptor] { Silent(descriptor); });
        } else {
            threads_.emplace_back([this, descriptor, taken] { Serve(descriptor, taken); });
        }
    }
}

// A connection taken while away: its handshake is never answered; it ends
// when the client hangs up (or at the peer's limit).
void AnswerPeer::Silent(int descriptor) {
    ++silent_;
    const std::atomic<bool> &stop = stop_;
    Link link{nullptr, descriptor, Clock::now(), limitMs_, stop};
    link.Ignore();
    close(descriptor);
}

void AnswerPeer::Serve(int descriptor, int connection) {
    SSL *ssl = SSL_new(static_cast<SSL_CTX *>(context_));
    if (ssl == nullptr || SSL_set_fd(ssl, descriptor) != 1) {
        SSL_free(ssl);
        close(descriptor);
        return;
    }
    Link link{ssl, descriptor, Clock::now(), limitMs_, stop_};
    if (link.Run([&] { return SSL_accept(ssl); }) == 1) {
        std::string pending; // bytes read and not yet taken as a request
        char chunk[4096];
        auto readMore = [&] {
            const int n = link.Run([&] { return SSL_read(ssl, chunk, sizeof(chunk)); });
            if (n > 0) {
                pending.append(chunk, static_cast<size_t>(n));
            }
            return n > 0;
        };
        for (bool going = true; going && (!pending.empty() || link.WaitForRequest());) {
            Served served;
            served.connection = connection;
            size_t slot = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot = served_.size();
                served.answer = slot < script_.size() ? script_[slot] : rest_;
                served_.push_back(served);
            }
            if (served.answer == Answer::kStopReading) {
                // Nothing goes out: this answer is over at once.
                Finish(slot, served);
                link.Ignore();
                break;
            }
            // The request: its header block, then Content-Length bytes.
            size_t end = std::string::npos;
            while ((end = pending.find("\r\n\r\n")) == std::string::npos && (going = readMore())) {
            }
            if (!going) {
                break;
            }
            const std::string head = pending.substr(0, end + 4);
            served.requestLine = head.substr(0, head.find("\r\n"));
            const size_t field = head.find("Content-Length:");
            const size_t bodyLength =
                field == std::string::npos ? 0 : std::strtoul(head.c_str() + field + 15, nullptr, 10);
            while (pending.size() < head.size() + bodyLength && (going = readMore())) {
            }
            if (!going) {
                break;
            }
            served.bodyLength = bodyLength;
            pending.erase(0, head.size() + bodyLength);
            if (served.answer == Answer::kNotFoundThenAway || served.answer == Answer::kCloseInHeaderThenAway) {
                // The peer goes first, so that the connection that replaces
                // this one is refused (or never handshaken).
                GoAway();
            }
            if (served.answer == Answer::kNotFoundThenAway) {
                const std::string notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                link.Run([&] { return SSL_write(ssl, notFound.data(), static_cast<int>(notFound.size())); });
                Finish(slot, served);
                continue;
            }
            if (served.answer == Answer::kCloseInHeader || served.answer == Answer::kCloseInHeaderThenAway) {
                const std::string part = "HTTP/1.1 200 OK\r\nContent-";
                link.Run([&] { return SSL_write(ssl, part.data(), static_cast<int>(part.size())); });
                Finish(slot, served);
                break;
            }

            std::string answer = "HTTP/1.1 200 OK\r\n";
            if (served.answer == Answer::kTrickleHeader) {
                answer += "X-Pad: " + std::string(kHeaderPad, 'p') + "\r\n";
            }
            if (served.answer == Answer::kCloseLater) {
                answer += "Connection: close\r\n";
            }
            answer += "Content-Length: " + std::to_string(body_.size()) + "\r\n\r\n";
            const size_t atOnce = served.answer == Answer::kAtOnce || served.answer == Answer::kHold ||
                                          served.answer == Answer::kCloseLater
                                      ? answer.size() + body_.size()
                                  : served.answer == Answer::kTrickleBody ? answer.size()
                                                                          : 0;
            answer += body_;
            if (served.answer == Answer::kHold && !link.Hold(pauseMs_)) {
                served.clientHungUp = link.Alive();
                Finish(slot, served);
                break;
            }
            if (atOnce > 0) {
                going = link.Run([&] { return SSL_write(ssl, answer.data(), static_cast<int>(atOnce)); }) > 0;
            }
            for (size_t sent = atOnce; going && sent < answer.size(); ++sent) {
                going = link.Pause(pauseMs_) && link.Run([&] { return SSL_write(ssl, &answer[sent], 1); }) > 0;
                served.clientHungUp = !going && link.Alive();
            }
            Finish(slot, served);
            if (served.answer == Answer::kCloseLater) {
                // Nothing more is read on this connection.
                link.Pause(pauseMs_);
                break;
            }
        }
    }
    SSL_free(ssl);
    close(descriptor);
}

void AnswerPeer::Finish(size_t slot, Served served) {
    served.finished = true;
    std::lock_guard<std::mutex> lock(mutex_);
    served_[slot] = served;
}

bool AnswerPeer::WaitForAnswers(size_t count, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            size_t finished = 0;
            for (const Served &served : served_) {
                finished += served.finished ? 1 : 0;
            }
            if (finished >= count) {
                return true;
            }
        }
        if (MsSince(start) >= timeoutMs) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

std::vector<AnswerPeer::Served> AnswerPeer::Answers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return served_;
}

void AnswerPeer::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    for (std::thread &t : threads_) {
        if (t.joinable()) {
            t.join();
        }
    }
    threads_.clear();
    for (int *descriptor : {&listener_, &keeper_}) {
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    }
    SSL_CTX_free(static_cast<SSL_CTX *>(context_));
    context_ = nullptr;
}

} // namespace legacytest
