// Emulated old controller for the transport probe: a loopback TCP listener
// that answers the authentication-protocol request with the XML banner or a
// challenge, or stays silent, or closes.
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "controller.h"
#include "faces.h"

// Set by SIGTERM or SIGINT; every wait of the emulator looks at it.
volatile sig_atomic_t g_stop = 0;

namespace {

void OnSignal(int) {
    g_stop = 1;
}

// What a peer must send first: the PPP LCP option that asks for CHAP with MD5.
const unsigned char kAuthRequest[5] = {0x03, 0x05, 0xC2, 0x23, 0x05};
const char kBanner[] = "<?xml version=\"1.0\"?><QELXMLTRANSPORT/>TIRN4_01";
const unsigned char kChallengeId = 0x90;
// Longest wait for the request and for the client to close.
const int kRequestWaitMs = 10000;
const int kLingerMs = 30000;

enum class Answer { Banner, Challenge, Short, Silent, Close, Raw, Controller };

// The bytes of a raw answer.
std::string g_raw;

void Usage() {
    std::fprintf(stderr, "usage: legacy-emulator --listen 127.x.y.z:PORT (0: a free port) --answer "
                         "banner|challenge|short|silent|close|raw:HEX|controller [--state FILE] [--log FILE]\n");
}

bool ParseAnswer(const std::string &text, Answer *answer) {
    if (text == "banner") {
        *answer = Answer::Banner;
    } else if (text == "challenge") {
        *answer = Answer::Challenge;
    } else if (text == "short") {
        *answer = Answer::Short;
    } else if (text == "silent") {
        *answer = Answer::Silent;
    } else if (text == "close") {
        *answer = Answer::Close;
    } else if (text == "controller") {
        *answer = Answer::Controller;
    } else if (text.rfind("raw:", 0) == 0 && text.size() > 4 && text.size() % 2 == 0) {
        g_raw.clear();
        for (size_t i = 4; i < text.size(); i += 2) {
            char pair[3] = {text[i], text[i + 1], '\0'};
            if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
                !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
                return false;
            }
            unsigned long byte = std::strtoul(pair, nullptr, 16);
            g_raw.push_back(static_cast<char>(byte));
        }
        *answer = Answer::Raw;
    } else {
        return false;
    }
    return true;
}

// Waits for input on fd at most ms, checking the stop flag now and then.
// 1 readable, 0 time-out or stop, -1 error.
int WaitReadable(int fd, int ms) {
    while (ms > 0 && !g_stop) {
        int slice = ms < 200 ? ms : 200;
        struct pollfd p = {fd, POLLIN, 0};
        int rc = poll(&p, 1, slice);
        if (rc > 0) {
            return 1;
        }
        if (rc < 0 && errno != EINTR) {
            return -1;
        }
        ms -= slice;
    }
    return 0;
}

// Keeps the connection open, reading and dropping whatever comes, until the
// client closes it or the linger time is over.
void Linger(int fd) {
    unsigned char sink[256];
    int left = kLingerMs;
    while (left > 0 && !g_stop) {
        if (WaitReadable(fd, 200) > 0) {
            ssize_t n = recv(fd, sink, sizeof(sink), 0);
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                return;
            }
        }
        left -= 200;
    }
}

ControllerState g_controller;
int g_connections = 0;

void Serve(int fd, Answer answer, FILE *log) {
    ++g_connections;
    unsigned char request[sizeof(kAuthRequest)] = {};
    size_t got = 0;
    while (got < sizeof(request)) {
        if (WaitReadable(fd, kRequestWaitMs) <= 0) {
            break;
        }
        ssize_t n = recv(fd, request + got, sizeof(request) - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    bool ok = got == sizeof(request) && std::memcmp(request, kAuthRequest, sizeof(request)) == 0;
    if (answer == Answer::Controller) {
        // the controller's journal has its own lines
        if (ok) {
            ServeController(fd, g_connections, g_controller, log);
        } else if (log != nullptr) {
            std::fprintf(log, "conn %d bad request\n", g_connections);
            std::fflush(log);
        }
        return;
    }
    if (log != nullptr) {
        for (size_t i = 0; i < got; ++i) {
            std::fprintf(log, "%02x", request[i]);
        }
        std::fprintf(log, " %s\n", ok ? "ok" : "bad");
        std::fflush(log);
    }
    if (!ok) {
        return;
    }
    switch (answer) {
    case Answer::Banner:
        SendAll(fd, reinterpret_cast<const unsigned char *>(kBanner), sizeof(kBanner) - 1);
        Linger(fd);
        break;
    case Answer::Challenge: {
        // code 1, identifier, length 21 (big-endian), value size 16, value
        unsigned char challenge[21] = {0x01, kChallengeId, 0x00, 0x15, 0x10};
        for (int i = 0; i < 16; ++i) {
            challenge[5 + i] = static_cast<unsigned char>(0xA0 + i);
        }
        SendAll(fd, challenge, sizeof(challenge));
        Linger(fd);
        break;
    }
    case Answer::Short: {
        const unsigned char header[4] = {0x01, kChallengeId, 0x00, 0x15};
        SendAll(fd, header, sizeof(header));
        Linger(fd);
        break;
    }
    case Answer::Silent:
        Linger(fd);
        break;
    case Answer::Raw:
        SendAll(fd, reinterpret_cast<const unsigned char *>(g_raw.data()), g_raw.size());
        Linger(fd);
        break;
    case Answer::Close:
    case Answer::Controller:
        break;
    }
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--https") == 0 || std::strcmp(argv[i], "--service") == 0) {
            return FacesMain(argc, argv);
        }
    }
    std::string listenAt, answerText, logPath, statePath;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (i + 1 < argc && word == "--listen") {
            listenAt = argv[++i];
        } else if (i + 1 < argc && word == "--answer") {
            answerText = argv[++i];
        } else if (i + 1 < argc && word == "--state") {
            statePath = argv[++i];
        } else if (i + 1 < argc && word == "--log") {
            logPath = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    Answer answer;
    size_t colon = listenAt.rfind(':');
    if (listenAt.empty() || colon == std::string::npos || !ParseAnswer(answerText, &answer)) {
        Usage();
        return 2;
    }
    if (answer == Answer::Controller && (statePath.empty() || !g_controller.Load(statePath))) {
        std::fprintf(stderr, "legacy-emulator: the controller needs a readable --state FILE\n");
        return 2;
    }
    std::string address = listenAt.substr(0, colon);
    char *end = nullptr;
    unsigned long port = std::strtoul(listenAt.c_str() + colon + 1, &end, 10);
    struct sockaddr_in sin = {};
    sin.sin_family = AF_INET;
    if (end == nullptr || end == listenAt.c_str() + colon + 1 || *end != '\0' || port > 65535 ||
        inet_pton(AF_INET, address.c_str(), &sin.sin_addr) != 1 || (ntohl(sin.sin_addr.s_addr) >> 24) != 127) {
        std::fprintf(stderr, "legacy-emulator: %s is not a loopback address and port\n", listenAt.c_str());
        return 2;
    }
    sin.sin_port = htons(static_cast<uint16_t>(port));

    FILE *log = nullptr;
    if (!logPath.empty()) {
        log = std::fopen(logPath.c_str(), "a");
        if (log == nullptr) {
            std::fprintf(stderr, "legacy-emulator: cannot open %s: %s\n", logPath.c_str(), std::strerror(errno));
            return 1;
        }
    }

    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 ||
        bind(listener, reinterpret_cast<struct sockaddr *>(&sin), sizeof(sin)) != 0 || listen(listener, 8) != 0) {
        std::fprintf(stderr, "legacy-emulator: cannot listen on %s: %s\n", listenAt.c_str(), std::strerror(errno));
        return 1;
    }
    // The port it got (the one asked for, or a free one for 0).
    std::printf("ready %u\n", BoundPort(listener));
    std::fflush(stdout);

    while (!g_stop) {
        if (WaitReadable(listener, 200) <= 0) {
            continue;
        }
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        Serve(fd, answer, log);
        close(fd);
    }
    close(listener);
    if (log != nullptr) {
        std::fclose(log);
    }
    return 0;
}
