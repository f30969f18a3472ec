/*
 * OS common services of the legacy transport library: the trace object with
 * level, component and target masks, the critical section, the millisecond
 * tick count and the millisecond sleep.
 *
 * OSCommonGetTickCount, OSCommonGetSteadyTickCount and OSCommonSleep are the
 * only clock reads and sleep of the legacy engine; os_common_hook.h lets unit
 * tests replace them.
 */
#ifndef OS_COMMON_SVC_H
#define OS_COMMON_SVC_H

#include <pthread.h>
#include <stdint.h>

/* Trace levels */
#define OSC_TRACE_LEVEL_WARN 4u
#define OSC_TRACE_LEVEL_ERROR 8u

/* Trace components and their tags */
#define OSC_COMPONENT_UNKNOWN 0u /* never passes the component test */
#define OSC_COMPONENT_OSCOMMONSVC 4u
#define OSC_COMPONENT_QELACCESS 16u
#define OSC_COMPONENT_LIBQEL 1024u
#define OSC_COMPONENT_XMLTCP 2048u
#define OSC_COMPONENT_SSLSOCKET 2048u

#define OSC_TAG_UNKNOWN "Unknown"
#define OSC_TAG_OSCOMMONSVC "LinuxOSCommonSvc"
#define OSC_TAG_LIBQEL "Libqel"

/* Target bit: standard output (the only target) */
#define OSC_TRACE_TARGET_STDOUT 1u

class OSCommonCriticalSection {
public:
    OSCommonCriticalSection();
    ~OSCommonCriticalSection();
    OSCommonCriticalSection(const OSCommonCriticalSection &) = delete;
    OSCommonCriticalSection &operator=(const OSCommonCriticalSection &) = delete;

    void init();
    void lock();
    void unlock();
    void uninit();
    bool hasMutex() const { return m_mutex != nullptr; }

private:
    pthread_mutex_t *m_mutex = nullptr;
};

class OSCommonTrace {
public:
    constexpr OSCommonTrace() = default;
    ~OSCommonTrace();
    OSCommonTrace(const OSCommonTrace &) = delete;
    OSCommonTrace &operator=(const OSCommonTrace &) = delete;

    void SetTraceLevel(uint32_t mask) { traceLevel = mask; }
    void SetComponent(uint32_t mask) { component = mask; }
    void SetLogTarget(uint32_t mask) { logTarget = mask; }
    uint32_t GetTraceLevel() const { return traceLevel; }
    uint32_t GetComponent() const { return component; }
    uint32_t GetLogTarget() const { return logTarget; }

    /* Formats one line (tick count, then the message) and writes it to
     * standard output when level, component and target all pass. Lines are
     * cut at 1023 characters. Always 0. */
    int LogMessage(uint32_t messageComponent, uint32_t level, const char *format, ...)
        __attribute__((format(printf, 4, 5)));

private:
    OSCommonCriticalSection *lock = nullptr;
    char line[1024] = {};
    uint32_t traceLevel = 0;
    uint32_t component = 0;
    uint32_t logTarget = OSC_TRACE_TARGET_STDOUT;
};

/* The one trace object of the legacy engine (silent until switched on). */
extern OSCommonTrace tracelog;

/* Base name of a source path, for trace lines. */
const char *OSCommonBaseName(const char *path);

/* ERROR and WARN trace lines in the layout every caller uses. */
#define OSC_TRACE_ERROR(comp, tag, fmt, ...)                                                                           \
    tracelog.LogMessage((comp), OSC_TRACE_LEVEL_ERROR, "ERROR: [%15.15s] File: %s, Line %d - " fmt "\n", (tag),        \
                        OSCommonBaseName(__FILE__), __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define OSC_TRACE_WARN(comp, tag, fmt, ...)                                                                            \
    tracelog.LogMessage((comp), OSC_TRACE_LEVEL_WARN, "WARN:  [%15.15s] " fmt, (tag)__VA_OPT__(, ) __VA_ARGS__)

/* Milliseconds since 2002-12-24 00:00:00 UTC, kept to 32 bits: the trace's
 * stamp and the bounds of the framed requests, the FTP client and the
 * local-service pipe. */
uint32_t OSCommonGetTickCount(void);

/* Milliseconds of the steady clock (CLOCK_MONOTONIC, read through
 * clock_gettime), kept to 32 bits: the clock of every bound of the TLS
 * socket, which a step of the time of day (an NTP step, a clock set by
 * hand) neither cuts nor lengthens. The difference of two readings is right
 * across the wrap, for spans below 49.7 days. */
uint32_t OSCommonGetSteadyTickCount(void);

/* Sleeps the milliseconds, resuming after a signal at most 10 times.
 * TOSKEL_SLEEP_DIVISOR=<n> divides every wait by n, as toskel's own sleep
 * does, so that whole-process tests need not sit out pauses. */
void OSCommonSleep(uint32_t milliseconds);
/* How long OSCommonSleep(milliseconds) waits by the steady clock: the
 * milliseconds divided by TOSKEL_SLEEP_DIVISOR (the milliseconds themselves
 * under a test's sleep hook). */
uint32_t OSCommonSleepSpan(uint32_t milliseconds);

/* The checksum byte (0 to 255) that makes the data and it add up to 0
 * modulo 256; 0 with an ERROR trace for missing data or a length below 1. */
int OSCommonGetChecksum(const unsigned char *data, int length);

#endif
