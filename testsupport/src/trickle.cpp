/*
 * Sends a fixed byte string to loopback clients one byte at a time, with pauses, and records how
 * each connection went. The constructor binds a free port and starts a thread that runs Serve;
 * Serve accepts one client at a time and leaves the sending to Trickle. The thread adds its
 * results to done_ under mutex_, and Connections copies them out under the same lock. stop_ ends
 * both loops, and Stop then joins the thread.
 */
#include "qeltest/trickle.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "qeltest/process.h"

namespace qeltest {

namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

TricklingPeer::TricklingPeer(std::string bytes, int pauseMs, int limitMs)
    : bytes_(std::move(bytes)), pauseMs_(pauseMs), limitMs_(limitMs) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once; after a failure above there is no
    // thread.
    thread_ = std::thread([this] { Serve(); });
}

void TricklingPeer::Serve() {
    while (!stop_) {
        pollfd entry = {listener_, POLLIN, 0};
        // The wait is cut to 50 ms so that stop_ is noticed soon.
        if (poll(&entry, 1, 50) <= 0) {
            continue;
        }
        const int descriptor = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        const Connection connection = Trickle(descriptor);
        close(descriptor);
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(connection);
    }
}

TricklingPeer::Connection TricklingPeer::Trickle(int descriptor) {
    Connection connection;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextByte = start;
    char sink[4096];
    while (!stop_ && MsSince(start) < limitMs_ && connection.bytesSent < bytes_.size()) {
        const int untilByte =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(nextByte - Clock::now()).count());
        if (untilByte <= 0) {
            // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE
            // that would end the test.
            if (send(descriptor, &bytes_[connection.bytesSent], 1, MSG_NOSIGNAL) != 1) {
                connection.clientHungUp = true;
                return connection;
            }
            ++connection.bytesSent;
            // Counted from the planned time, not from now, so delays do not add up: a pause of 200
            // makes bytes due at 0, 200 and 400 ms.
            nextByte += std::chrono::milliseconds(pauseMs_);
            continue;
        }
        // Whatever the client sends is dropped; its end of the connection ends ours.
        pollfd entry = {descriptor, POLLIN, 0};
        if (poll(&entry, 1, untilByte < 50 ? untilByte : 50) > 0) {
            const ssize_t got = recv(descriptor, sink, sizeof(sink), 0);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                connection.clientHungUp = true;
                return connection;
            }
        }
    }
    return connection;
}

std::vector<TricklingPeer::Connection> TricklingPeer::Connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

bool TricklingPeer::WaitForConnections(size_t count, int timeoutMs) {
    return WaitFor([&] { return Connections().size() >= count; }, timeoutMs);
}

void TricklingPeer::Stop() {
    stop_ = true;
    // The listener is closed only after the thread has ended, since Serve still polls it.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        close(listener_);
        listener_ = -1;
    }
}

} // namespace qeltest
