/*
 * Starts servers on loopback ports and learns which port they took, from a file the server writes
 * or from a ready line in its output. LoopbackServer joins Background with WaitForPortFile: it
 * starts the process, polls for the port and stops the process again when none arrives. A port of
 * 0 or an empty list means that none was obtained. RefusedPort does the reverse and holds a port
 * on which connections are refused.
 */
#include "qeltest/loopback.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "qeltest/files.h"

namespace qeltest {

int WaitForPortFile(const std::string &path, int timeoutMs) {
    int port = 0;
    WaitFor(
        [&] {
            // A number counts as soon as it parses, so the writer has to move the file into place
            // whole. A missing or empty file has no digits and is tried again.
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

std::vector<int> WaitForReadyPorts(const std::string &outputFile, int timeoutMs, const Background *process) {
    std::vector<int> ports;
    WaitFor(
        [&] {
            const std::string text = ReadFile(outputFile);
            // For "starting\nready 4242 17\n" find gives 8 and the step over the newline makes it
            // 9; the numbers are then read from 14 up to the newline at 22.
            size_t at = text.rfind("ready", 0) == 0 ? 0 : text.find("\nready");
            if (at != std::string::npos && at != 0) {
                ++at;
            }
            const size_t end = at == std::string::npos ? at : text.find('\n', at);
            // Without its newline the line may still be growing, so only the end of the process
            // stops the wait early.
            if (end == std::string::npos) {
                return process != nullptr && !process->Running();
            }
            std::istringstream words(text.substr(at + 5, end - at - 5));
            long port = 0;
            while (words >> port) {
                if (port < 1 || port > 65535) {
                    ports.clear();
                    return true;
                }
                ports.push_back(static_cast<int>(port));
            }
            return true;
        },
        timeoutMs);
    return ports;
}

RefusedPort::RefusedPort() {
    // The socket is bound without listening, so the kernel refuses connections while the port
    // stays taken.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)) == 0 &&
        getsockname(fd_, reinterpret_cast<struct sockaddr *>(&address), &length) == 0) {
        port_ = ntohs(address.sin_port);
    }
}

RefusedPort::~RefusedPort() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int LoopbackServer::Start(const std::vector<std::string> &command, const std::vector<std::string> &env,
                          const std::string &dir, const std::string &name, int timeoutMs) {
    Stop();
    const std::string portFile = dir + "/" + name + ".port";
    log_ = dir + "/" + name + ".log";
    // A port file from an earlier run would be read at once as the new server's port.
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
