// A TLS peer in the test's own process for the XML transport's exchange: on
// 127.0.0.1 and a port of its own choosing it serves each connection on a
// thread of its own and answers the requests, in the order they come, as its
// script says: at once, with the header block a byte at a time, with the
// header block at once and the body a byte at a time, whole after a hold of
// the pause (nothing when the client hangs up first), not at all, without
// reading the request, with the connection closed within the header block,
// with "Connection: close" and the connection closed a pause later (reading
// nothing more), or after going away: with a 404, or with the connection
// closed within the header block. Away, the peer refuses connections, or
// takes them and never answers their handshake, until the test calls
// ComeBack; it keeps its port meanwhile. Its receive buffer is as small as
// the system allows (set before it listens), so that a request of more than
// a few kilobytes fills it once the peer stops reading. A trickling answer
// ends when the client hangs up; every connection ends at the peer's limit
// for it. The process must survive SIGPIPE (libqelOsInit sees to it).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace legacytest {

enum class Answer {
    kAtOnce,
    kTrickleHeader,
    kTrickleBody,
    kHold,
    kStopReading,
    kCloseInHeader,
    kCloseLater,
    kNotFoundThenAway,
    kCloseInHeaderThenAway,
};

// What the peer does while away.
enum class Away { kRefuse, kSilentHandshake };

class AnswerPeer {
public:
    struct Served {
        int connection = 0; // 1 for the first connection taken
        Answer answer = Answer::kAtOnce;
        std::string requestLine;   // "" when the request was not read
        size_t bodyLength = 0;     // the request body's bytes read
        bool clientHungUp = false; // the client ended a trickle before its last byte, or a hold
        bool finished = false;     // the answer is over
    };

    // The certificate and key files of the server; the answers of the first
    // requests, then `rest` for every later one; the body of each answer;
    // the pause before each trickled byte (the whole hold of a held answer)
    // and the limit of a connection.
    AnswerPeer(const std::string &cert, const std::string &key, std::vector<Answer> script, Answer rest,
               std::string body, int pauseMs, int limitMs, Away away = Away::kRefuse);
    AnswerPeer(const AnswerPeer &) = delete;
    AnswerPeer &operator=(const AnswerPeer &) = delete;
    ~AnswerPeer() { Stop(); }

    // 0 when the peer could not start.
    int Port() const { return port_; }
    // The answers given (or begun) so far, in the order their requests came.
    std::vector<Served> Answers();
    // Waits at most `timeoutMs` until `count` answers are over.
    bool WaitForAnswers(size_t count, int timeoutMs);
    // Ends an absence: the peer serves connections on its port again. Safe
    // from any thread, also before the absence began (it then ends at once).
    void ComeBack();
    // Connections taken while away, whose handshake was never answered.
    int SilentConnections() const { return silent_; }
    // Ends every connection and stops listening.
    void Stop();

private:
    void Listen();
    bool Bind();
    void GoAway();
    void Serve(int descriptor, int connection);
    void Silent(int descriptor);
    void Finish(size_t slot, Served served);

    void *context_ = nullptr;
    std::vector<Answer> script_;
    Answer rest_;
    std::string body_;
    int pauseMs_;
    int limitMs_;
    Away awayAs_;
    int keeper_ = -1; // bound to the port and never listening: holds it while the listener is shut down
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> away_{false};
    std::atomic<int> silent_{0};
    std::mutex awayMutex_; // orders going away and coming back
    std::mutex mutex_;
    std::vector<Served> served_;
    std::vector<std::thread> threads_;
    std::thread thread_;
};

} // namespace legacytest
