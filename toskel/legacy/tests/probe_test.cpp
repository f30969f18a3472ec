// The transport probe and the hand-off answer against the emulated old
// controller. Every case binds its own loopback address on port 5869 (never
// 127.0.0.1, which the remote tests probe and must find empty), so cases can
// run in parallel.
#include <gtest/gtest.h>

#include "argv_words.h"

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "libqel.h"
#include "os_common_hook.h"
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "spcmptcp.h"
#include "toskelxt.h"

namespace {

const std::string kEmulator = std::string(QEL_BIN_DIR) + "/legacy-emulator";

// Runs legacy-emulator on address:5869 until stopped; waits for its "ready".
class LegacyPeer {
public:
    LegacyPeer(const std::string &address, const std::string &answer, const std::string &log) {
        const std::string out = dir_.Sub("stdout");
        if (!dir_.Valid() ||
            !process_.Start({kEmulator, "--listen", address + ":5869", "--answer", answer, "--log", log},
                            qeltest::EnvironmentWith({}), out)) {
            ADD_FAILURE() << "legacy-emulator could not be started";
            return;
        }
        auto saidReady = [&] { return qeltest::ReadFile(out).find("ready\n") != std::string::npos; };
        qeltest::WaitFor([&] { return saidReady() || !process_.Running(); }, 10000);
        ready = saidReady();
    }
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
        ASSERT_TRUE(tmp_.Valid());
        logPath = tmp_.Sub("peer.log");
    }
    void TearDown() override { OSCommonSetSleepHook(nullptr); }
    std::string PeerLog() { return qeltest::ReadFile(logPath); }
    qeltest::TempDir tmp_{"legacy_probe"};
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
    qeltest::TempDir tmp("legacy_probe_pauses");
    LegacyPeer peer("127.0.0.68", "close", tmp.Sub("peer.log"));
    ASSERT_TRUE(peer.ready);
    g_slept = 0;
    OSCommonSetSleepHook(CountSleep);
    uint32_t type = 0;
    EXPECT_EQ(spcmpTcpGetSupportedTransport("127.0.0.68", &type), LIBQEL_STATUS_READ_FAILED);
    OSCommonSetSleepHook(nullptr);
    EXPECT_EQ(g_slept, 6000u);
}

} // namespace
