// Peers on loopback: a program of the build started with "--port 0
// --port-file FILE" (and the caller's own switches), ready once the port file
// holds a number, stopped at the end; the ports a peer names on its "ready"
// line; and a port that refuses every connection.
#ifndef QELTEST_LOOPBACK_H
#define QELTEST_LOOPBACK_H

#include <string>
#include <vector>

#include "qeltest/process.h"

namespace qeltest {

class LoopbackServer {
public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;
    ~LoopbackServer() { Stop(); }

    // Starts `command` with "--port 0 --port-file <dir>/<name>.port" added and
    // waits at most `timeoutMs` for the port; its output goes to
    // <dir>/<name>.log.  Returns the port, or 0 when it did not come up.
    int Start(const std::vector<std::string> &command, const std::vector<std::string> &env, const std::string &dir,
              const std::string &name, int timeoutMs = 20000);
    int Stop();
    int Port() const { return port_; }
    std::string Log() const;
    bool Running() const { return process_.Running(); }

private:
    Background process_;
    std::string log_;
    int port_ = 0;
};

// Waits at most `timeoutMs` for `path` to hold a port number (1..65535).
int WaitForPortFile(const std::string &path, int timeoutMs);

// Waits at most `timeoutMs` for a whole line "ready P1 P2 ..." in a peer's
// output file and returns its ports (each 1..65535, in their order); empty
// when no such line came in time, or `process` (if given) ended first.
std::vector<int> WaitForReadyPorts(const std::string &outputFile, int timeoutMs, const Background *process = nullptr);

// A TCP port of 127.0.0.1 that refuses every connection while the object
// lives: bound (so nothing else can take it) and never listening.  For a
// setting that must name a port where nothing answers.
class RefusedPort {
public:
    RefusedPort();
    RefusedPort(const RefusedPort &) = delete;
    RefusedPort &operator=(const RefusedPort &) = delete;
    ~RefusedPort();
    // The port, or 0 when none could be bound.
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace qeltest

#endif
