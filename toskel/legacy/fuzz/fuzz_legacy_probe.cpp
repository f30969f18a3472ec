// Arbitrary bytes as a controller's answer to the transport probe on port
// 5869 (the challenge or the XML banner), read by the engine's probe over a
// real TCP connection. A thread plays the controller on a loopback address of
// its own (127.28.x.y, never 127.0.0.1), so that runs beside the tests and
// other fuzzers do not meet.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "fuzz_peer.h"
#include "os_common_hook.h"
#include "spcmptcp.h"

namespace {

void NoSleep(uint32_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int listener = -1;
    static char host[32];
    if (listener < 0) {
        for (unsigned tries = 0; listener < 0 && tries < 64; ++tries) {
            std::snprintf(host, sizeof(host), "127.28.%u.%u", static_cast<unsigned>(getpid() % 200u) + 1u,
                          (tries * 37u + static_cast<unsigned>(getpid())) % 250u + 2u);
            int s = socket(AF_INET, SOCK_STREAM, 0);
            int on = 1;
            setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
            struct sockaddr_in a = {};
            a.sin_family = AF_INET;
            a.sin_port = htons(SPCMP_TCP_PORT);
            inet_pton(AF_INET, host, &a.sin_addr);
            if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0 && listen(s, 4) == 0) {
                listener = s;
            } else {
                close(s);
            }
        }
        if (listener < 0) {
            std::abort();
        }
        OSCommonSetSleepHook(NoSleep);
    }
    if (size > 4096) {
        return 0;
    }
    std::thread controller(ServeOnce, listener, data, size);
    uint32_t type = 0;
    spcmpTcpGetSupportedTransport(host, &type);
    controller.join();
    return 0;
}
