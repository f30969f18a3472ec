/*
 * toskel front end: program entry, local start-up and the local command
 * dispatcher with its command tables.
 *
 * Every local subcommand is one row of a command table.  A handler receives
 * the run's ExecutionContext, the argument count and the argument vector whose
 * first word is the subcommand itself; its result is the exit status.
 */
#ifndef TOSKEL_H
#define TOSKEL_H

#include <stdint.h>

#include "objmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Version text of the program. */
#define TOSKEL_VERSION_STRING "8.5.0"

/* Interface number of the local command line (bit 0 of a row's interface mask). */
#define TOSKEL_INTERFACE_LOCAL 1u
/* Interface-mask bit that allows a row on the modular controller type. */
#define TOSKEL_IFMASK_MODULAR 0x10000000u

/* Pid file of the single-instance guard; TOSKEL_PID_FILE overrides it. */
#define TOSKEL_PID_FILE_DEFAULT "/var/run/local_toskel.pid"
#define TOSKEL_PID_FILE_ENV "TOSKEL_PID_FILE"
/* Marker that switches the BMC connectivity check off; TOSKEL_STANDALONE_FILE overrides it. */
#define TOSKEL_STANDALONE_FILE_DEFAULT "/var/tmp/qel_standalone"
#define TOSKEL_STANDALONE_FILE_ENV "TOSKEL_STANDALONE_FILE"

/* The run's context, handed to every handler and help function. */
typedef struct ExecutionContext {
    ObjMgrClientInterface *iface; /* client interface table of the object manager */
    ObjMgrHandle *handle;         /* handle opened for this run, NULL when opening failed */
    uintptr_t outputFile;         /* belongs to the running command; 0 at creation */
    uint32_t rights;              /* copies of the caller's AuthContext words */
    uint32_t sid;
    uint32_t mode;
    uint32_t interfaceMask; /* interface number the dispatcher was called with */
    uint32_t sessionId;     /* second copy of the session id */
} ExecutionContext;

typedef int (*ToskelCommandHandler)(ExecutionContext *ctx, int argc, char **argv);
typedef int (*ToskelHelpHandler)(ExecutionContext *ctx);

/* One row of a command table; a row whose name is NULL ends the table. */
typedef struct CommandTableEntry {
    const char *name;
    ToskelCommandHandler handler;
    const char *description;
    ToskelHelpHandler help;
    uint32_t interfaceMask;
} CommandTableEntry;

/* The local table, the pass-through table and the hidden table. */
extern CommandTableEntry toskelCommandTable[64];
extern CommandTableEntry Kcs_Pt_CommandTable[51];
extern CommandTableEntry toskelCommandTableInternal[64];

/* The table chosen for this run (set by ToskelMain). */
extern CommandTableEntry *pCommandTableTemp;

/* Program-wide rights used by the BMC connectivity check; nothing sets it. */
extern AuthContext *pAuthContext;

/* ---- program entry and local start-up ---- */
int LocalToskelMain(int argc, char **argv);
int ToskelOsInit(void);
int ToskelOsUninit(void);
void ToskelControlHandler(int signal);
int ToskelShowVersionInfo(void);
void ToskelUsage(void);
int ToskelVersion(ExecutionContext *ctx, int argc, char **argv);
int ToskelVersionHelp(ExecutionContext *ctx);

/* ---- local command dispatcher ---- */
int ToskelMain(int argc, char **argv, AuthContext *auth, int interface);
int ToskelGetExecutionContext(ExecutionContext **out, int argc, char **argv, int interface);
int ToskelFreeExecutionContext(ExecutionContext *ctx);
int ToskelSetAuthContext(AuthContext *auth);
int ToskelShowSubcommands(ExecutionContext *ctx);
int ToskelHelp(ExecutionContext *ctx, int argc, char **argv);
int ToskelShowHelp(ExecutionContext *ctx);
int ToskelCheckBMCConnectivity(ExecutionContext *ctx);
int ToskelDefaultCommand(void);

/* 1 when a row may run (or be listed) for the context: interface mask and controller-type rule. */
int ToskelRowAllowed(const ExecutionContext *ctx, const CommandTableEntry *row);
/* The controller-type rule alone, as the listing and `help <subcommand>` apply it. */
int ToskelRowAllowedForQelType(const CommandTableEntry *row);

#ifdef __cplusplus
}
#endif

#endif /* TOSKEL_H */
