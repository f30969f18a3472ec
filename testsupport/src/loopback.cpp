#include "qeltest/loopback.h"

#include <cstdio>
#include <cstdlib>

#include "qeltest/files.h"

namespace qeltest {

int WaitForPortFile(const std::string &path, int timeoutMs) {
    int port = 0;
    WaitFor(
        [&] {
            const std::string text = ReadFile(path);
            char *end = nullptr;
            const long v = std::strtol(text.c_str(), &end, 10);
            if (end != text.c_str() && v > 0 && v < 65536) {
                port = static_cast<int>(v);
                return true;
            }
            return false;
        },
        timeoutMs);
    return port;
}

int LoopbackServer::Start(const std::vector<std::string> &command, const std::vector<std::string> &env,
                          const std::string &dir, const std::string &name, int timeoutMs) {
    Stop();
    const std::string portFile = dir + "/" + name + ".port";
    log_ = dir + "/" + name + ".log";
    std::remove(portFile.c_str());
    std::vector<std::string> full = command;
    full.insert(full.end(), {"--port", "0", "--port-file", portFile});
    if (!process_.Start(full, env, log_, dir)) {
        return 0;
    }
    port_ = WaitForPortFile(portFile, timeoutMs);
    if (port_ == 0) {
        process_.Stop();
    }
    return port_;
}

int LoopbackServer::Stop() {
    port_ = 0;
    return process_.Stop();
}

std::string LoopbackServer::Log() const {
    return log_.empty() ? std::string() : ReadFile(log_);
}

} // namespace qeltest
