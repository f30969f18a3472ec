// A peer in the test's own process that answers every connection slowly: on
// 127.0.0.1, a port of its own choosing, it sends its bytes one at a time
// with a pause between them, reading and dropping what the client sends.
// Each connection ends when the client hangs up, when every byte is out, or
// at the peer's limit for the whole connection; the peer records which.
#ifndef QELTEST_TRICKLE_H
#define QELTEST_TRICKLE_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qeltest {

class TricklingPeer {
public:
    struct Connection {
        size_t bytesSent = 0;
        bool clientHungUp = false; // the client ended it before the peer did
    };

    // Starts listening; Port() is 0 when that failed.
    TricklingPeer(std::string bytes, int pauseMs, int limitMs);
    TricklingPeer(const TricklingPeer &) = delete;
    TricklingPeer &operator=(const TricklingPeer &) = delete;
    ~TricklingPeer() { Stop(); }

    int Port() const { return port_; }
    // The connections that have ended, in the order they were taken.
    std::vector<Connection> Connections();
    // Waits at most `timeoutMs` until `count` connections have ended.
    bool WaitForConnections(size_t count, int timeoutMs);
    // Ends the connection at hand and stops listening.
    void Stop();

private:
    void Serve();
    Connection Trickle(int descriptor);

    std::string bytes_;
    int pauseMs_;
    int limitMs_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Connection> done_;
    std::thread thread_;
};

} // namespace qeltest

#endif
