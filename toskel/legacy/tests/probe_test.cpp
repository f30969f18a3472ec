// The transport probe and the hand-off answer against the emulated old
// controller. Every case binds its own loopback address on port 5869 (never
// 127.0.0.1, which the remote tests probe and must find empty), so cases can
// run in parallel.
#include <gtest/gtest.h>

#include "argv_words.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "libqel.h"
#include "os_common_hook.h"
#include "spcmptcp.h"
#include "toskelxt.h"

namespace {

const std::string kEmulator = std::string(QEL_BIN_DIR) + "/legacy-emulator";

// Runs legacy-emulator on address:5869 until stopped; waits for its "ready".
class LegacyPeer {
public:
    LegacyPeer(const std::string &address, const std::string &answer, const std::string &log) {
        int out[2];
        if (pipe(out) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return;
        }
        std::string listen = address + ":5869";
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(kEmulator.c_str(), kEmulator.c_str(), "--listen", listen.c_str(), "--answer", answer.c_str(), "--log",
                  log.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        for (int waited = 0; waited < 10000 && text.find("ready\n") == std::string::npos; waited += 100) {
            struct pollfd p = {out[0], POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[64];
                ssize_t n = read(out[0], buf, sizeof(buf));
                if (n <= 0) {
                    break;
                }
                text.append(buf, static_cast<size_t>(n));
            }
        }
        close(out[0]);
        ready = text.find("ready\n") != std::string::npos;
    }
    ~LegacyPeer() {
        if (pid <= 0) {
            return;
        }
        kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return;
            }
            usleep(50000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid = -1;
    bool ready = false;
};

uint32_t g_slept = 0;
void CountSleep(uint32_t ms) {
    g_slept += ms;
}


struct ProbeCase {
    const char *name;
    const char *address;     // where the emulated controller listens
    const char *peerAnswer;  // its answer, nullptr: nothing listens
    const char *remoteValue; // the -r value (and the probe's host)
    int32_t probeStatus;
    uint32_t probeType; // checked when the status is 0
    uint32_t answer;    // of the hand-off
    bool slowPeer;      // the read waits out its answer time-out
};

void PrintTo(const ProbeCase &c, std::ostream *os) {
    *os << c.name;
}

class ProbeTest : public ::testing::TestWithParam<ProbeCase> {
protected:
    void SetUp() override {
        g_slept = 0;
        OSCommonSetSleepHook(CountSleep);
        logPath = ::testing::TempDir() + "legacy_probe_" + GetParam().name + ".log";
        std::remove(logPath.c_str());
    }
    void TearDown() override {
        OSCommonSetSleepHook(nullptr);
        std::remove(logPath.c_str());
    }
    std::string PeerLog() {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string logPath;
};

TEST_P(ProbeTest, ProbeAndHandOffAnswer) {
    const ProbeCase &tc = GetParam();
    std::unique_ptr<LegacyPeer> peer;
    if (tc.peerAnswer != nullptr) {
        peer = std::make_unique<LegacyPeer>(tc.address, tc.peerAnswer, logPath);
        ASSERT_TRUE(peer->ready) << "legacy-emulator did not start on " << tc.address;
    }

    auto start = std::chrono::steady_clock::now();
    uint32_t type = 0;
    EXPECT_EQ(spcmpTcpGetSupportedTransport(tc.remoteValue, &type), tc.probeStatus);
    if (tc.probeStatus == LIBQEL_STATUS_SUCCESS) {
        EXPECT_EQ(type, tc.probeType);
    }
    auto probeTook = std::chrono::steady_clock::now() - start;

    Argv args({"toskel", "-d", "-r", tc.remoteValue, "-u", "root", "-p", "secret", "getsysinfo"});
    uint32_t answer = 77;
    EXPECT_EQ(toskelxtGetTransportType(args.argc(), args.argv(), &answer), 0);
    EXPECT_EQ(answer, tc.answer);

    if (tc.slowPeer) {
        // the answer time-out bounds the wait for a peer that sends nothing
        EXPECT_GE(probeTook, std::chrono::milliseconds(4500));
        EXPECT_LT(probeTook, std::chrono::milliseconds(9000));
    }
    if (peer) {
        // the peer got exactly the five-byte request, once per probe
        EXPECT_EQ(PeerLog(), "0305c22305 ok\n0305c22305 ok\n");
    }
}

const ProbeCase kProbeCases[] = {
    {"XmlBanner", "127.0.0.61", "banner", "127.0.0.61", 0, TIRN_TRANSPORT_TYPE_XML, TOSKELXT_TRANSPORT_XML, false},
    {"Challenge", "127.0.0.62", "challenge", "127.0.0.62", 0, TIRN_TRANSPORT_TYPE_SPCMP_TCP, TOSKELXT_TRANSPORT_FRAMED,
     false},
    {"PortAfterHostIsDropped", "127.0.0.63", "banner", "127.0.0.63:443", 0, TIRN_TRANSPORT_TYPE_XML,
     TOSKELXT_TRANSPORT_XML, false},
    {"FourByteAnswer", "127.0.0.64", "short", "127.0.0.64", LIBQEL_STATUS_READ_FAILED, 0, TOSKELXT_TRANSPORT_NONE,
     false},
    {"PeerCloses", "127.0.0.65", "close", "127.0.0.65", LIBQEL_STATUS_READ_FAILED, 0, TOSKELXT_TRANSPORT_NONE, false},
    {"SilentPeer", "127.0.0.66", "silent", "127.0.0.66", LIBQEL_STATUS_READ_FAILED, 0, TOSKELXT_TRANSPORT_NONE, true},
    // a five-byte answer is a challenge as far as the probe is concerned
    {"FiveByteAnswer", "127.0.0.81", "raw:0190000510", "127.0.0.81", 0, TIRN_TRANSPORT_TYPE_SPCMP_TCP,
     TOSKELXT_TRANSPORT_FRAMED, false},
    // the banner counts only as the last eight bytes of the answer
    {"BannerAlone", "127.0.0.82", "raw:5449524e345f3031", "127.0.0.82", 0, TIRN_TRANSPORT_TYPE_XML,
     TOSKELXT_TRANSPORT_XML, false},
    {"BannerNotAtTheEnd", "127.0.0.83", "raw:5449524e345f30310a", "127.0.0.83", 0, TIRN_TRANSPORT_TYPE_SPCMP_TCP,
     TOSKELXT_TRANSPORT_FRAMED, false},
    {"NothingListens", "127.0.0.67", nullptr, "127.0.0.67", LIBQEL_STATUS_CONNECT_FAILED, 0, TOSKELXT_TRANSPORT_NONE,
     false},
};

INSTANTIATE_TEST_SUITE_P(Peers, ProbeTest, ::testing::ValuesIn(kProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

TEST(ProbePauses, PeerThatClosesCostsTheReadPausesOnly) {
    // A closed connection is read again after 1 s pauses until the 5,000 ms
    // answer time-out is exceeded: six pauses, all through the sleep seam.
    std::string log = ::testing::TempDir() + "legacy_probe_pauses.log";
    std::remove(log.c_str());
    LegacyPeer peer("127.0.0.68", "close", log);
    ASSERT_TRUE(peer.ready);
    g_slept = 0;
    OSCommonSetSleepHook(CountSleep);
    uint32_t type = 0;
    EXPECT_EQ(spcmpTcpGetSupportedTransport("127.0.0.68", &type), LIBQEL_STATUS_READ_FAILED);
    OSCommonSetSleepHook(nullptr);
    EXPECT_EQ(g_slept, 6000u);
    std::remove(log.c_str());
}

} // namespace
