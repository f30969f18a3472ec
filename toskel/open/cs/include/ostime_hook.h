/*
 * Test seam for toskel's clock and sleeps.
 *
 * OSSleep, OSGetTickCount and the trace's GetTickCount are the only sleep and
 * clock reads of toskel.  Unit tests of any layer (for example retry rules
 * that sleep 1 s or 5 s) install hooks here so that nothing really waits:
 *
 *     static unsigned slept;
 *     static void FakeSleep(unsigned ms) { slept += ms; }
 *     OSSetSleepHook(FakeSleep);   ... OSSetSleepHook(nullptr);
 *
 * A NULL hook restores the real behaviour.  These functions are for tests
 * only: no command line, environment setting or file reaches them.
 */
#ifndef OSTIME_HOOK_H
#define OSTIME_HOOK_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the whole wait of OSSleep. */
typedef void (*OSSleepHookFn)(unsigned milliseconds);
/* Replaces the millisecond tick counter of OSGetTickCount and GetTickCount. */
typedef uint32_t (*OSTickHookFn)(void);
/* Replaces the nanosleep call inside OSSleep (to test its split and retries). */
typedef int (*OSNanosleepFn)(const struct timespec *request, struct timespec *remain);

void OSSetSleepHook(OSSleepHookFn hook);
void OSSetTickHook(OSTickHookFn hook);
void OSSetNanosleepHook(OSNanosleepFn hook);

#ifdef __cplusplus
}
#endif

#endif
