// Clock and sleep of toskel, with the test seam of ostime_hook.h.
#include "osservices.h"
#include "ostime_hook.h"
#include "tracelog.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace {

OSSleepHookFn g_sleepHook = nullptr;
OSTickHookFn g_tickHook = nullptr;
OSNanosleepFn g_nanosleep = nullptr;

uint32_t RealTickCount() {
    clock_t ticks = times(nullptr);
    long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond <= 0) {
        perSecond = 100;
    }
    // Milliseconds; the counter wraps at 2^32.
    uint64_t ms = static_cast<uint64_t>(static_cast<int64_t>(ticks)) * 1000u / static_cast<uint64_t>(perSecond);
    return static_cast<uint32_t>(ms);
}

} // namespace

extern "C" void OSSetSleepHook(OSSleepHookFn hook) {
    g_sleepHook = hook;
}
extern "C" void OSSetTickHook(OSTickHookFn hook) {
    g_tickHook = hook;
}
extern "C" void OSSetNanosleepHook(OSNanosleepFn hook) {
    g_nanosleep = hook;
}

extern "C" uint32_t GetTickCount(void) {
    return g_tickHook ? g_tickHook() : RealTickCount();
}

extern "C" uint32_t OSGetTickCount(void) {
    return GetTickCount();
}

extern "C" uint32_t OSGetTimeDiff(unsigned start) {
    uint32_t now = OSGetTickCount();
    if (now >= start) {
        return now - start;
    }
    // The counter wrapped.
    return (0xFFFFFFFFu - start) + now;
}

// TOSKEL_SLEEP_DIVISOR (a whole number from 1) shortens every wait of a run by
// that factor, so that process tests need not sit out retries and polls.
extern "C" unsigned OSSleepDivisor(void) {
    static const unsigned divisor = [] {
        const char *text = getenv("TOSKEL_SLEEP_DIVISOR");
        if (text == nullptr || *text == '\0') {
            return 1u;
        }
        char *end = nullptr;
        unsigned long value = strtoul(text, &end, 10);
        if (end == nullptr || *end != '\0' || value == 0 || value > 1000000ul) {
            return 1u;
        }
        return static_cast<unsigned>(value);
    }();
    return divisor;
}

extern "C" void OSSleep(unsigned milliseconds) {
    if (g_sleepHook) {
        g_sleepHook(milliseconds);
        return;
    }
    milliseconds /= OSSleepDivisor();
    struct timespec request;
    request.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    request.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    OSNanosleepFn sleeper = g_nanosleep ? g_nanosleep : nanosleep;
    // An interrupted sleep goes on with the rest, at most ten times more.
    for (int attempt = 0; attempt <= 10; ++attempt) {
        struct timespec remain = {0, 0};
        if (sleeper(&request, &remain) == 0) {
            return;
        }
        if (errno != EINTR) {
            return;
        }
        request = remain;
    }
}
