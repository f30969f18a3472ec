// A steady clock for the legacy engine (OSCommonSetSteadyClockHook) that
// runs a chosen number of times as fast as the real one, from the moment it
// is started, plus the time a test's sleep hook moves it on: the clock of the
// TLS socket's bounds.
#pragma once

#include <atomic>
#include <chrono>
#include <time.h>

namespace legacytest {

struct FastClock {
    static inline std::chrono::steady_clock::time_point start;
    static inline long long speed = 100;
    static inline std::atomic<long long> offsetMs{0};

    // Starts the clock at `times` the real speed; hand Now to the hook.
    static void Start(long long times) {
        speed = times;
        offsetMs = 0;
        start = std::chrono::steady_clock::now();
    }
    // Moves the clock on, as a sleep of `ms` would.
    static void Advance(long long ms) { offsetMs += ms; }
    static void Now(struct timespec *now) {
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const long long fast = 5000000LL + real * speed + offsetMs;
        now->tv_sec = static_cast<time_t>(fast / 1000);
        now->tv_nsec = static_cast<long>((fast % 1000) * 1000000);
    }
};

} // namespace legacytest
