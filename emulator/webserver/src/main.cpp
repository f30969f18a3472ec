// qel-webserver: the emulated controller web server (see README.md).
#include "server.h"

#include <csignal>
#include <cstring>

namespace {

// Only sets a flag; the accept loop and the connection waits test it between polls of at most 200
// ms.
void OnSignal(int) {
    websrv::g_stopping = true;
}

} // namespace

int main(int argc, char **argv) {
    websrv::Options options;
    if (!websrv::ParseOptions(argc, argv, options)) {
        return 2;
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Otherwise a write to a closed connection would end the whole process.
    signal(SIGPIPE, SIG_IGN);

    websrv::Server server(options);
    if (!server.Start()) {
        return 1;
    }
    server.Run();
    return 0;
}
