// OS common services of the legacy transport library on Linux: trace object,
// critical section, tick count, steady clock and sleep.
#include "os_common_svc.h"
#include "os_common_hook.h"
#include "osservices.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Seconds from the epoch to 2002-12-24 00:00:00 UTC, the origin of the tick count.
static const long long kTickEpochSeconds = 1040688000LL;
// A sleep that a signal interrupts is resumed at most this many times.
static const int kSleepResumes = 10;

static OSCommonSleepHookFn g_sleepHook = nullptr;
static OSCommonTimeOfDayFn g_timeOfDayHook = nullptr;
static OSCommonNanosleepFn g_nanosleepHook = nullptr;
static OSCommonSteadyClockFn g_steadyClockHook = nullptr;

void OSCommonSetSleepHook(OSCommonSleepHookFn hook) {
    g_sleepHook = hook;
}
void OSCommonSetTimeOfDayHook(OSCommonTimeOfDayFn hook) {
    g_timeOfDayHook = hook;
}
void OSCommonSetNanosleepHook(OSCommonNanosleepFn hook) {
    g_nanosleepHook = hook;
}
void OSCommonSetSteadyClockHook(OSCommonSteadyClockFn hook) {
    g_steadyClockHook = hook;
}

constinit OSCommonTrace tracelog;

const char *OSCommonBaseName(const char *path) {
    if (path == nullptr) {
        return "";
    }
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// ---------------------------------------------------------------------------
// Critical section

OSCommonCriticalSection::OSCommonCriticalSection() {
    init();
}

OSCommonCriticalSection::~OSCommonCriticalSection() {
    uninit();
}

void OSCommonCriticalSection::init() {
    if (m_mutex != nullptr) {
        return;
    }
    pthread_mutex_t *mutex = new (std::nothrow) pthread_mutex_t;
    if (mutex == nullptr) {
        OSC_TRACE_ERROR(OSC_COMPONENT_OSCOMMONSVC, OSC_TAG_OSCOMMONSVC, "Failed to allocate memory for mutex object");
        return;
    }
    if (pthread_mutex_init(mutex, nullptr) != 0) {
        delete mutex;
        return;
    }
    m_mutex = mutex;
}

void OSCommonCriticalSection::lock() {
    if (m_mutex == nullptr) {
        init();
    }
    if (m_mutex != nullptr) {
        pthread_mutex_lock(m_mutex);
    }
}

void OSCommonCriticalSection::unlock() {
    if (m_mutex != nullptr) {
        pthread_mutex_unlock(m_mutex);
    }
}

void OSCommonCriticalSection::uninit() {
    if (m_mutex != nullptr) {
        pthread_mutex_destroy(m_mutex);
        delete m_mutex;
        m_mutex = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Trace

OSCommonTrace::~OSCommonTrace() {
    delete lock;
    lock = nullptr;
}

int OSCommonTrace::LogMessage(uint32_t messageComponent, uint32_t level, const char *format, ...) {
    if (traceLevel == 0 || logTarget == 0 || component == 0) {
        return 0;
    }
    if (lock == nullptr) {
        lock = new (std::nothrow) OSCommonCriticalSection();
    }
    if (lock != nullptr) {
        lock->lock();
    }
    int used = std::snprintf(line, sizeof(line), "%08d ", static_cast<int>(OSCommonGetTickCount()));
    if (used < 0) {
        used = 0;
    }
    if (format != nullptr && static_cast<size_t>(used) < sizeof(line)) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(line + used, sizeof(line) - static_cast<size_t>(used), format, args);
        va_end(args);
    }
    if ((level & traceLevel) != 0 && (messageComponent & component) != 0 &&
        (logTarget & OSC_TRACE_TARGET_STDOUT) != 0) {
        // The formatted line is printed as plain text, never read as a format again.
        std::fputs(line, stdout);
        std::fflush(stdout);
    }
    if (lock != nullptr) {
        lock->unlock();
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Clock and sleep

uint32_t OSCommonGetTickCount(void) {
    struct timeval now = {};
    if (g_timeOfDayHook != nullptr) {
        g_timeOfDayHook(&now);
    } else {
        gettimeofday(&now, nullptr);
    }
    // Unsigned arithmetic: the count wraps after about 49.7 days.
    unsigned long long seconds =
        static_cast<unsigned long long>(static_cast<long long>(now.tv_sec) - kTickEpochSeconds);
    unsigned long long millis = seconds * 1000ULL + static_cast<unsigned long long>(now.tv_usec / 1000);
    return static_cast<uint32_t>(millis);
}

uint32_t OSCommonGetSteadyTickCount(void) {
    struct timespec now = {};
    if (g_steadyClockHook != nullptr) {
        g_steadyClockHook(&now);
    } else {
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
    unsigned long long millis =
        static_cast<unsigned long long>(now.tv_sec) * 1000ULL + static_cast<unsigned long long>(now.tv_nsec / 1000000L);
    return static_cast<uint32_t>(millis);
}

uint32_t OSCommonSleepSpan(uint32_t milliseconds) {
    return g_sleepHook != nullptr ? milliseconds : milliseconds / OSSleepDivisor();
}

void OSCommonSleep(uint32_t milliseconds) {
    if (g_sleepHook != nullptr) {
        g_sleepHook(milliseconds);
        return;
    }
    milliseconds = OSCommonSleepSpan(milliseconds); // the run-wide test divisor
    struct timespec request;
    request.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    request.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    for (int resumes = 0;; ++resumes) {
        struct timespec remain = {};
        int rc = g_nanosleepHook != nullptr ? g_nanosleepHook(&request, &remain) : nanosleep(&request, &remain);
        if (rc == 0 || errno != EINTR || resumes >= kSleepResumes) {
            return;
        }
        request = remain;
    }
}

// ---------------------------------------------------------------------------
// Checksum

int OSCommonGetChecksum(const unsigned char *data, int length) {
    if (data == nullptr || length <= 0) {
        OSC_TRACE_ERROR(OSC_COMPONENT_OSCOMMONSVC, OSC_TAG_OSCOMMONSVC, "OSCommonGetChecksum: Invalid parameters!");
        return 0;
    }
    unsigned int sum = 0;
    for (int i = 0; i < length; ++i) {
        sum += data[i];
    }
    return static_cast<int>((0x100u - (sum & 0xFFu)) & 0xFFu);
}
