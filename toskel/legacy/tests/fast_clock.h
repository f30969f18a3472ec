// A time of day for the legacy engine's clock (OSCommonSetTimeOfDayHook)
// that runs a chosen number of times as fast as the real one, from the
// moment it is started.
#pragma once

#include <chrono>
#include <sys/time.h>

namespace legacytest {

struct FastClock {
    static inline std::chrono::steady_clock::time_point start;
    static inline long long speed = 100;

    // Starts the clock at `times` the real speed; hand Now to the hook.
    static void Start(long long times) {
        speed = times;
        start = std::chrono::steady_clock::now();
    }
    static void Now(struct timeval *now) {
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const long long fast = 1700000000000LL + real * speed;
        now->tv_sec = static_cast<time_t>(fast / 1000);
        now->tv_usec = static_cast<suseconds_t>((fast % 1000) * 1000);
    }
};

} // namespace legacytest
