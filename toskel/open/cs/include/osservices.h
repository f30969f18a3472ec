/*
 * Operating-system services: rights, files, time, sleeping, keyboard input,
 * shell commands and locks.  Failed checks are written to the trace as
 * "** ASSERT FAILED"; nothing here prints to the user.
 *
 * OSSleep and OSGetTickCount are the only sleep and clock reads of toskel;
 * tests replace them through ostime_hook.h.
 */
#ifndef OSSERVICES_H
#define OSSERVICES_H

#include <stdint.h>
#include <stdio.h>
#include <sys/sem.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OSLOCK_MAGIC 0x13517537u
#define OSLOCK_NAME_SIZE 256

/* The record behind a lock handle.  The System V key of its semaphore set is
 * derived from the record's own address. */
typedef struct OSLock {
    uint32_t key;
    char name[OSLOCK_NAME_SIZE];
    struct sembuf op;
    uint32_t magic;
} OSLock;

int OSIsAdmin(void);
int OSFileExists(const char *path);
/* Opens `path` for reading when it is a regular file, judged on the opened
 * descriptor: the open does not block (a FIFO cannot hold it), and the
 * descriptor blocks again afterwards. The descriptor (close-on-exec), or -1
 * when the path does not open or names anything else (a directory, a device
 * such as /dev/zero, a FIFO, a socket). */
int OSOpenRegularFile(const char *path);
/* The same as a stream for reading; none for what OSOpenRegularFile refuses. */
FILE *OSOpenRegularStream(const char *path);

void OSSleep(unsigned milliseconds);
/* The factor every wait of the run is divided by: TOSKEL_SLEEP_DIVISOR (a
 * whole number from 1, for tests), else 1. */
unsigned OSSleepDivisor(void);
uint32_t OSGetTickCount(void);
uint32_t OSGetTimeDiff(unsigned start);

int OSGetDaylightOffset(void);
int OSGetTimezoneOffset(void);

/* One character from standard input without echo, or EOF. */
int getch(void);

/* Runs `command` through /bin/sh.  With a buffer: captures at most length-1
 * bytes of its output (0, or 1 on failure).  Without: waits for it when
 * `wait` is non-zero and returns its exit status (1 for failures, a signal or
 * not waiting).  The command text is written to the DEBUG trace before it
 * runs: never put a password or key into it. */
int OSExecuteCommand(const char *command, int wait, char *buffer, int length);
int OSProcessRunning(const char *text);
int OSRestartSystem(void);
int OSShutdownSystem(void);

/* Binary System V semaphore, created with mode 0600.  OSLockUninit removes
 * the semaphore set and frees the record. */
OSLock *OSLockInit(const char *name);
int OSLockAcquire(OSLock *lock);
int OSLockRelease(OSLock *lock);
int OSLockUninit(OSLock *lock);

#ifdef __cplusplus
}
#endif

#endif
