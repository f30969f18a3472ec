/*
 * Trace log: the process-wide diagnostic channel of toskel.
 *
 * Tracing is off at start (level mask 0).  A message is written only when the
 * level mask, the component mask and the target bits are all non-zero and the
 * message's level shares a bit with the level mask.  Every message starts with
 * the tick stamp "%08u " (when time stamps are on); the entry point adds
 * nothing else, in particular no newline.
 *
 * Caller conventions (the level word is part of the caller's format):
 *   TRACE_DEBUG  "DEBUG: %s [%d]: "  source base name, line, then arguments
 *   TRACE_ERROR  "ERROR: %s [%d]: "  same; a failed check writes exactly
 *                "ERROR: %s [%d]: ** ASSERT FAILED\n" (see TRACE_ASSERT)
 *   TRACE_WARN   "WARN:  "
 *   TRACE_INFO   "INFO:  "
 *   TRACE_ENTER_EXIT "ENTER: [%s]\n", "EXIT:  [%s]\n", "EXIT:  [%s] retcode: %d\n"
 *
 * Never pass a password, key, PIN or other secret to TraceLogMessage or
 * TraceHexDump; trace its name or its length instead.  Nothing in this layer
 * dumps memory or arguments on its own.
 *
 * Clock: GetTickCount reads the same clock as OSGetTickCount, and follows the
 * tick hook of ostime_hook.h.
 */
#ifndef TRACELOG_H
#define TRACELOG_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* TraceLevel bits */
enum { TRACE_ENTER_EXIT = 1, TRACE_INFO = 2, TRACE_WARN = 4, TRACE_ERROR = 8, TRACE_DEBUG = 16, TRACE_ALL = -1 };

/* Target bits */
enum { TRACE_TARGET_STDOUT = 1, TRACE_TARGET_FILE = 2 };

#define TRACE_DEFAULT_LOG_FILE "/tmp/tracelog.txt"
#define TRACE_LOG_FILE_MAX 254 /* longest accepted trace file path */
#define TRACE_BUFFER_SIZE 65536

/* Setters: store the setting and return the value given. */
int32_t TraceLogSetLevel(int32_t mask);
int32_t TraceLogSetComponent(int32_t mask);
int32_t TraceLogSetTarget(int32_t bits);
int32_t TraceLogEnableTimestamps(int32_t flag);

/* Copies a path of at most 254 characters; returns 1, or 0 when the path is
 * NULL or longer (the previous path stays).  The file is opened for every
 * message with O_APPEND|O_NOFOLLOW, created with mode 0600. */
int TraceLogSetLogFile(const char *path);

/* Writes one message when enabled; returns 1 when something was written,
 * else 0.  The text (stamp included) is cut at 65,535 characters. */
int TraceLogMessage(uint32_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));

/* A write to standard output that fails ends tracing to it: later messages,
 * hex dumps and TraceLogWriteStdout write nothing there (the file target
 * goes on).  TraceLogWriteStdout writes the text with write(2) and is safe
 * in a signal handler; 1 when written, else 0. */
int TraceLogWriteStdout(const char *text, size_t length);

/* Hex dump of `length` bytes at `data` to standard output (whatever the
 * target bits), without tick stamp.  Returns 1 when written, else 0.
 * Never use it on buffers that hold secrets. */
int TraceHexDump(uint32_t level, const char *title, const void *data, int32_t length);

/* Milliseconds of the process' elapsed tick counter (wraps at 2^32). */
uint32_t GetTickCount(void);

#ifdef __cplusplus
}
#endif

/* The failed-check line with the caller's module name and line. */
#define TRACE_ASSERT(module) TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ** ASSERT FAILED\n", (module), __LINE__)

#endif
