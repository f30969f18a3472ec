// Arbitrary bytes as a controller's answer to the transport probe (the
// challenge or the XML banner), read by the engine's probe over a real TCP
// connection. A thread plays the controller on 127.0.0.1 and a port of the
// system's choosing, which the probe is pointed at with TOSKEL_LEGACY_PORT,
// so that runs beside the tests, other fuzzers and other programs never meet.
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
    if (listener < 0) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(a);
        if (s < 0 || bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 || listen(s, 4) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr *>(&a), &length) != 0) {
            std::abort();
        }
        listener = s;
        setenv(SPCMP_TCP_PORT_VARIABLE, std::to_string(ntohs(a.sin_port)).c_str(), 1);
        OSCommonSetSleepHook(NoSleep);
    }
    if (size > 4096) {
        return 0;
    }
    std::thread controller(ServeOnce, listener, data, size);
    uint32_t type = 0;
    spcmpTcpGetSupportedTransport("127.0.0.1", &type);
    controller.join();
    return 0;
}
