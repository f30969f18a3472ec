/*
 * Engine-wide state and message output of the legacy controller engine.
 *
 * All output of the engine goes through spadm_msg with a message level:
 * 1 ordinary output, 2 error text, 4 notes. g_verbo selects the levels that
 * reach standard output, g_log those that reach the open log file.
 */
#ifndef SPADM_H
#define SPADM_H

#include <stdint.h>
#include <stdio.h>

#include "libqel.h"

#define SPADM_MSG_OUTPUT 1
#define SPADM_MSG_ERROR 2
#define SPADM_MSG_NOTE 4

/* Levels the engine's front end starts a run with. */
#define SPADM_DEFAULT_VERBO 3
#define SPADM_DEFAULT_LOG 0
#define SPADM_DEFAULT_LOGFILE "toskel.log"
#define SPADM_LOGFILE_SIZE 160
#define SPADM_HDR_SIZE 80

/* Screen and log-file message levels. Both are 0 at process start, so the
 * hand-off parse shows nothing; the engine's front end sets its start levels. */
extern int g_verbo;
extern int g_log;
/* Log file name and the log file while it is open (else NULL). */
extern char g_logfile[SPADM_LOGFILE_SIZE];
extern FILE *g_fp;

/* Message header: empty until a command row is matched. */
extern char g_hdr_str[SPADM_HDR_SIZE];
extern char *g_hdr;

/* The transport library's interface, fetched with libqelGetInterface. */
extern const libqelInterface *pLibqel;

/* Writes the formatted text to standard output when the level shares a bit
 * with g_verbo (flushed at once) and to the log file when it shares a bit with
 * g_log and the log file is open. Returns 0. */
int spadm_msg(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

#endif
