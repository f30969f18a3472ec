// A steady clock for the legacy engine (OSCommonSetSteadyClockHook) that
// runs a chosen number of times as fast as the real one, from the moment it
// is started: the clock of the TLS socket's bounds.
#pragma once

#include <chrono>
#include <time.h>

namespace legacytest {

struct FastClock {
    static inline std::chrono::steady_clock::time_point start;
    static inline long long speed = 100;

    // Starts the clock at `times` the real speed; hand Now to the hook.
    static void Start(long long times) {
        speed = times;
        start = std::chrono::steady_clock::now();
    }
    static void Now(struct timespec *now) {
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const long long fast = 5000000LL + real * speed;
        now->tv_sec = static_cast<time_t>(fast / 1000);
        now->tv_nsec = static_cast<long>((fast % 1000) * 1000000);
    }
};

} // namespace legacytest
