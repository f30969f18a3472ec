// The transport probe and the hand-off answer against the emulated old
// controller on 127.0.0.1 and a port of its own choosing, which the probe is
// pointed at with TOSKEL_LEGACY_PORT; so cases can run in parallel and never
// meet another program.
#include <gtest/gtest.h>

#include "argv_words.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "libqel.h"
#include "os_common_hook.h"
#include "qeltest/files.h"
#include "qeltest/loopback.h"
#include "qeltest/process.h"
#include "spcmptcp.h"
#include "toskelxt.h"

namespace {

const std::string kEmulator = std::string(QEL_BIN_DIR) + "/legacy-emulator";

// Runs legacy-emulator on 127.0.0.1 and a free port until stopped; ready
// once it named its port, which the probe is then pointed at.
class LegacyPeer {
public:
    LegacyPeer(const std::string &answer, const std::string &log) {
        const std::string out = dir_.Sub("stdout");
        if (!dir_.Valid() || !process_.Start({kEmulator, "--listen", "127.0.0.1:0", "--answer", answer, "--log", log},
                                             qeltest::EnvironmentWith({}), out)) {
            ADD_FAILURE() << "legacy-emulator could not be started";
            return;
        }
        const std::vector<int> ports = qeltest::WaitForReadyPorts(out, 10000, &process_);
        ready = ports.size() == 1;
        if (ready) {
            setenv(SPCMP_TCP_PORT_VARIABLE, std::to_string(ports[0]).c_str(), 1);
        }
    }
    ~LegacyPeer() { unsetenv(SPCMP_TCP_PORT_VARIABLE); }
    bool ready = false;

private:
    qeltest::TempDir dir_{"legacy_peer"};
    qeltest::Background process_;
};

uint32_t g_slept = 0;
void CountSleep(uint32_t ms) {
    g_slept += ms;
}

struct ProbeCase {
    const char *name;
    const char *peerAnswer;  // the emulated controller's answer, nullptr: nothing listens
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
        ASSERT_TRUE(tmp_.Valid());
        logPath = tmp_.Sub("peer.log");
    }
    void TearDown() override {
        OSCommonSetSleepHook(nullptr);
        unsetenv(SPCMP_TCP_PORT_VARIABLE);
    }
    std::string PeerLog() { return qeltest::ReadFile(logPath); }
    qeltest::TempDir tmp_{"legacy_probe"};
    std::string logPath;
};

TEST_P(ProbeTest, ProbeAndHandOffAnswer) {
    const ProbeCase &tc = GetParam();
    std::unique_ptr<LegacyPeer> peer;
    qeltest::RefusedPort refused;
    if (tc.peerAnswer != nullptr) {
        peer = std::make_unique<LegacyPeer>(tc.peerAnswer, logPath);
        ASSERT_TRUE(peer->ready) << "legacy-emulator did not start";
    } else {
        ASSERT_GT(refused.Port(), 0);
        setenv(SPCMP_TCP_PORT_VARIABLE, std::to_string(refused.Port()).c_str(), 1);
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
    {"XmlBanner", "banner", "127.0.0.1", 0, TIRN_TRANSPORT_TYPE_XML, TOSKELXT_TRANSPORT_XML, false},
    {"Challenge", "challenge", "127.0.0.1", 0, TIRN_TRANSPORT_TYPE_SPCMP_TCP, TOSKELXT_TRANSPORT_FRAMED, false},
    {"PortAfterHostIsDropped", "banner", "127.0.0.1:443", 0, TIRN_TRANSPORT_TYPE_XML, TOSKELXT_TRANSPORT_XML, false},
    {"FourByteAnswer", "short", "127.0.0.1", LIBQEL_STATUS_READ_FAILED, 0, TOSKELXT_TRANSPORT_NONE, false},
    {"PeerCloses", "close", "127.0.0.1", LIBQEL_STATUS_READ_FAILED, 0, TOSKELXT_TRANSPORT_NONE, false},
    {"SilentPeer", "silent", "127.0.0.1", LIBQEL_STATUS_READ_FAILED, 0, TOSKELXT_TRANSPORT_NONE, true},
    // a five-byte answer is a challenge as far as the probe is concerned
    {"FiveByteAnswer", "raw:0190000510", "127.0.0.1", 0, TIRN_TRANSPORT_TYPE_SPCMP_TCP, TOSKELXT_TRANSPORT_FRAMED,
     false},
    // the banner counts only as the last eight bytes of the answer
    {"BannerAlone", "raw:5449524e345f3031", "127.0.0.1", 0, TIRN_TRANSPORT_TYPE_XML, TOSKELXT_TRANSPORT_XML, false},
    {"BannerNotAtTheEnd", "raw:5449524e345f30310a", "127.0.0.1", 0, TIRN_TRANSPORT_TYPE_SPCMP_TCP,
     TOSKELXT_TRANSPORT_FRAMED, false},
    {"NothingListens", nullptr, "127.0.0.1", LIBQEL_STATUS_CONNECT_FAILED, 0, TOSKELXT_TRANSPORT_NONE, false},
};

INSTANTIATE_TEST_SUITE_P(Peers, ProbeTest, ::testing::ValuesIn(kProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });

TEST(ProbePauses, PeerThatClosesCostsTheReadPausesOnly) {
    // A closed connection is read again after 1 s pauses until the 5,000 ms
    // answer time-out is exceeded: six pauses, all through the sleep seam.
    qeltest::TempDir tmp("legacy_probe_pauses");
    LegacyPeer peer("close", tmp.Sub("peer.log"));
    ASSERT_TRUE(peer.ready);
    g_slept = 0;
    OSCommonSetSleepHook(CountSleep);
    uint32_t type = 0;
    EXPECT_EQ(spcmpTcpGetSupportedTransport("127.0.0.1", &type), LIBQEL_STATUS_READ_FAILED);
    OSCommonSetSleepHook(nullptr);
    EXPECT_EQ(g_slept, 6000u);
}

} // namespace
