// The whole remote road, in the test's own process over the real transport,
// against a peer that trickles its side of the TLS handshake: each byte
// comes well within the wait for the peer, but the connect and the handshake
// together end at their deadline (30 s); the run tries once more after 2 s
// and ends with the connection message, about 62 s in all.  The clock runs
// 100 times as fast here and the 2 s pause only moves it on, so the run
// takes well under two seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "entry_harness.h"
#include "ostime_hook.h"
#include "qeltest/loopback.h"
#include "qeltest/trickle.h"

// The version lines of the front end, which this program does not hold.
extern "C" int ToskelShowVersionInfo(void) {
    return 1;
}

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;
uint32_t g_slept = 0;

uint32_t FastTicks() {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
    return static_cast<uint32_t>(real * 100) + g_slept;
}

void CountedSleep(unsigned ms) {
    g_slept += ms;
}

// A TLS record header that announces 16 KiB, then the record's body.
std::string SlowRecord() {
    return std::string("\x16\x03\x03\x40\x00", 5) + std::string(16384, '\0');
}

TEST(RemoteRoad, TricklingHandshakeEndsAtTheDeadlineAndIsTriedOnceMore) {
    // A byte every 40 ms: 4 s of the fast clock.  The peer gives up on a
    // connection after 10 s of real time, long after the client should have.
    qeltest::TricklingPeer peer(SlowRecord(), 40, 10000);
    ASSERT_GT(peer.Port(), 0);
    // the legacy probe that goes first meets a port that refuses, whatever
    // else on the machine listens on the protocol's own port
    qeltest::RefusedPort noLegacy;
    ASSERT_GT(noLegacy.Port(), 0);
    setenv("TOSKEL_LEGACY_PORT", std::to_string(noLegacy.Port()).c_str(), 1);
    g_start = Clock::now();
    g_slept = 0;
    OSSetTickHook(FastTicks);
    OSSetSleepHook(CountedSleep);
    const uint32_t started = FastTicks();
    const EntryRun run =
        RunEntry({"-r", "127.0.0.1:" + std::to_string(peer.Port()), "-u", "root", "-p", "pw", "getsysinfo"});
    const uint32_t took = FastTicks() - started;
    OSSetTickHook(nullptr);
    OSSetSleepHook(nullptr);
    unsetenv("TOSKEL_LEGACY_PORT");

    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, "ERROR: Unable to connect to QEL at specified IP address.\n");
    EXPECT_EQ(g_slept, 2000u) << "one pause before the second attempt";
    ASSERT_TRUE(peer.WaitForConnections(2, 20000));
    const auto connections = peer.Connections();
    ASSERT_EQ(connections.size(), 2u);
    for (const auto &c : connections) {
        EXPECT_TRUE(c.clientHungUp) << "the client gave up while the peer was still sending";
        EXPECT_GT(c.bytesSent, 5u) << "the peer did trickle";
    }
    // Two attempts of 30 s and the pause; each ends at the first byte after
    // its deadline (a byte comes every 4 s of this clock).
    EXPECT_GE(took, 62000u);
    EXPECT_LT(took, 62000u + 60000u);
}

} // namespace
