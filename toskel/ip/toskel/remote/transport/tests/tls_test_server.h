// A small TLS server on 127.0.0.1 for the transport and road tests, run on
// threads of the test (one per connection).  It answers each request, on
// whichever connection it comes, with the next step of its script, and keeps
// what it received.  Certificates are made at run time in a
// temporary folder (a test CA and leaf certificates signed by it, and a
// self-signed one).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestCertificates {
    std::string folder;
    std::string caFile;                // the trust file for the client
    std::string serverCert, serverKey; // CA-signed, IP 127.0.0.1 and DNS localhost
    std::string otherCert, otherKey;   // CA-signed, for another name and address
    std::string selfCert, selfKey;     // self-signed, IP 127.0.0.1
};

// Made once per test program; an empty folder when the certificates could
// not be made.
const TestCertificates &Certificates();

struct ServerStep {
    enum Kind {
        Reply,               // send the bytes, keep the connection
        ReplyAndClose,       // send the bytes, then close the connection
        Stall,               // send nothing until the server stops
        Trickle,             // send the bytes, then `trickled` a byte a record, `pauseMs` apart
        ReplyAndStopReading, // send the bytes, then read nothing more (kTestServerLimitMs at most)
        PauseReading,        // taken before a request: read it only `pauseMs` later
    };
    ServerStep(Kind kind = Reply, std::string bytes = "", std::string trickled = "", int pauseMs = 0,
               bool stopListening = false)
        : kind(kind), bytes(std::move(bytes)), trickled(std::move(trickled)), pauseMs(pauseMs),
          stopListening(stopListening) {}
    Kind kind;
    std::string bytes;
    std::string trickled;
    int pauseMs;
    bool stopListening; // the listener is closed before the step answers: no connection after it
};

// The longest the server holds a connection it no longer reads from.
constexpr int kTestServerLimitMs = 10000;

class TestTlsServer {
public:
    // With `narrowWindow` the server's receive buffer is the least the
    // kernel allows and its segments are short (400 bytes), which keeps the
    // client's send buffer small as well: a client that sends to a
    // connection nobody reads can put only some 20 KiB on its way (measured;
    // without them, megabytes).
    TestTlsServer(const std::string &certFile, const std::string &keyFile, bool narrowWindow = false);
    ~TestTlsServer();
    TestTlsServer(const TestTlsServer &) = delete;
    TestTlsServer &operator=(const TestTlsServer &) = delete;

    bool ok() const { return port_ != 0; }
    uint16_t port() const { return port_; }
    void Add(ServerStep step);
    std::vector<std::string> Requests();    // each request as received (head and body)
    std::vector<int> RequestConnections();  // the connection of each request (1 for the first accepted)
    std::vector<std::string> ServerNames(); // the name the client sent per handshake ("" none)
    int Handshakes();                       // completed handshakes

private:
    void Run();
    void Connection(int descriptor, int number);
    void Serve(void *connection, int number);
    void StopListening();

    void *context_ = nullptr;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closeListener_{false}; // asked by a step; the accepting thread closes it
    std::atomic<bool> listenerClosed_{false};
    std::mutex mutex_; // everything below
    std::deque<ServerStep> script_;
    std::vector<std::string> requests_;
    std::vector<int> requestConnections_;
    std::vector<std::string> names_;
    std::vector<int> active_; // descriptors of the connections being served
    std::vector<std::thread> workers_;
    int handshakes_ = 0;
    std::thread thread_;
};

// An HTTP 200 answer with the given body.
std::string HttpOk(const std::string &body);
