/*
 * Test seams of the legacy engine's clock and sleep.
 *
 * OSCommonGetTickCount, OSCommonGetSteadyTickCount and OSCommonSleep are the
 * legacy engine's only clock reads and sleep; unit tests install hooks here
 * so that nothing really waits and the clocks can be set. A NULL hook
 * restores the real behaviour. For tests only: no command line, environment
 * setting or file reaches them.
 */
#ifndef OS_COMMON_HOOK_H
#define OS_COMMON_HOOK_H

#include <stdint.h>
#include <sys/time.h>
#include <time.h>

/* Replaces the whole wait of OSCommonSleep. */
typedef void (*OSCommonSleepHookFn)(uint32_t milliseconds);
/* Replaces the time-of-day source of OSCommonGetTickCount. */
typedef void (*OSCommonTimeOfDayFn)(struct timeval *now);
/* Replaces the steady-clock source (CLOCK_MONOTONIC) of
 * OSCommonGetSteadyTickCount; the time-of-day hook does not touch it. */
typedef void (*OSCommonSteadyClockFn)(struct timespec *now);
/* Replaces the nanosleep call inside OSCommonSleep (to test its split and resumes). */
typedef int (*OSCommonNanosleepFn)(const struct timespec *request, struct timespec *remain);

void OSCommonSetSleepHook(OSCommonSleepHookFn hook);
void OSCommonSetTimeOfDayHook(OSCommonTimeOfDayFn hook);
void OSCommonSetNanosleepHook(OSCommonNanosleepFn hook);
void OSCommonSetSteadyClockHook(OSCommonSteadyClockFn hook);

#endif
