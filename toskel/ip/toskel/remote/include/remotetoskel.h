/*
 * Remote command client entry of toskel.
 *
 * RemoteToskelMain runs first on every command line (after the bare
 * "version" check).  It scans the options in front of the subcommand; 20
 * means that no -r was given and the local mode takes over, any other value
 * is the exit status of the process.
 */
#ifndef REMOTETOSKEL_H
#define REMOTETOSKEL_H

#include <signal.h>
#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* No -r on the command line: the local mode runs. */
#define REMOTE_TOSKEL_NOT_REMOTE 20

/* Option letters scanned in front of the subcommand. */
#define REMOTE_TOSKEL_OPTIONS "v:l:L:t:iSu:p:r:P:d"

/*
 * The whole remote mode.  Returns 20 when no -r was given (nothing else has
 * happened then), 2 for an option error, 1 for transport, connection,
 * discover, credential, memory or login failures, else the value of the
 * legacy engine, of the remote handler that took the subcommand, or the
 * controller's return code of the command.
 */
int RemoteToskelMain(int argc, char **argv);

/* The same, telling through handedOver (when given) whether the legacy engine
 * took the command line: then the result is the engine's exit status, 20
 * included, and the local mode must not run. */
int RemoteToskelMainHandOff(int argc, char **argv, bool *handedOver);

/* True when the legacy engine answers for the -r address and wants the whole
 * command line. */
bool RemoteToskelLegacyQEL(int argc, char **argv);

/*
 * Debug request of the command line ("-d"): trace level and component all,
 * target standard output.  The flag tells the signal handler that it may
 * write its trace line.
 */
void ToskelTraceEverything(void);
extern volatile sig_atomic_t g_toskelTraceEverything;
int RemoteToskelUsage(void);

/*
 * Option scanner: returns the option character, or -1 at the end of the
 * options.  Uses the standard optind, optarg and optopt and a position of its
 * own inside a cluster of single-letter options.  A character that is ':' or
 * not in the option string is returned as it is.  An option that needs a
 * value but ends the command line gives ':' with optopt holding its letter
 * and optarg NULL (the word is passed).
 */
int getopt2(int argc, char **argv, const char *options);
/* Starts a new scan: optind 1 and the cluster position at the first letter. */
void getopt2Reset(void);

#ifdef __cplusplus
}
#endif

#endif /* REMOTETOSKEL_H */
