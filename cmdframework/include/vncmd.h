// Command framework shared by the command utilities: control record, command table, global options,
// script mode, help records, parameter validation, output streams, exit-signal listeners and
// worker-thread groups.
#ifndef VNCMD_H
#define VNCMD_H

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "qzsupt.h"

// Statuses shared by the handlers and the framework
#define SM_STATUS_VNCMD_SUCCESS 0
#define SM_STATUS_VNCMD_INVALID_PARAM 271
#define SM_STATUS_VNCMD_NO_MEMORY 272
#define SM_STATUS_VNCMD_SCRIPT_ERROR 273
#define SM_STATUS_VNCMD_FAILURE (-1)
#define SM_STATUS_VNCMD_NOT_PRINTED (-2)
// The status a handler or the framework returns: one of the above, or a library's own code passed on.
typedef s32 SMStatus;
// The value type of a parameter: a code of the support library's typed-value conversions (SM_VT_*).
typedef u32 SMNativeVType;

// Flags of the control record
#define VNCMD_FLAG_LIST 0x01
#define VNCMD_FLAG_HELP 0x02
#define VNCMD_FLAG_ERR_APPEND 0x04
#define VNCMD_FLAG_OUT_APPEND 0x08
#define VNCMD_TS_MASK 0xF0
#define VNCMD_FLAGS_INITIAL 0x10

// Output priorities (time-stamp mask bits)
#define VNCMD_PRIO_RESERVED 0x10
#define VNCMD_PRIO_HIGH 0x20
#define VNCMD_PRIO_MEDIUM 0x40
#define VNCMD_PRIO_LOW 0x80
#define VNCMD_CLASS_MASK 0xF00

#define VNCMD_PATH_MAX 256
#define VNCMD_CMDNAME_MAX 256

struct CmdControl {
    FILE *pOutStream;
    FILE *pErrStream;
    SMSSUTF8Str errMssgs;
    u32 flags;
    char outPath[VNCMD_PATH_MAX];
    char errPath[VNCMD_PATH_MAX];
    char cmdName[VNCMD_CMDNAME_MAX];
};

typedef SMStatus (*CmdHandlerFn)(CmdControl *control, s32 count, char **params);

struct CDTEntry {
    const char *pCmdName;
    CmdHandlerFn pfnCmdHandler;
};

struct CmdParamRecord {
    const char *pName;
    SMNativeVType type;
    u32 reserved;
    const char *pHelp;
};

struct CmdHelpRecord {
    const char *pSummary;
    const char *pComments;
    const CmdParamRecord *pParams;
    u32 paramCount;
};

// Supplied by each utility: its command table (row count written to *count) and its banner texts.
CDTEntry *NVPCmdGetCDT(u32 *count);
struct VnCmdUtilityInfo {
    const char *pTitle;   // the utility's title in the banner
    const char *pVersion; // version and build tag, e.g. "8.2.0 (BLD_1739)"
};
extern const VnCmdUtilityInfo gVnCmdUtilityInfo;

// Optional hooks a utility may link (none of ours does).
extern "C" s32 CUSTOM_MODULE_ATTACH(void) __attribute__((weak));
extern "C" s32 CUSTOM_MODULE_DETACH(void) __attribute__((weak));

// ---- module entry, options, script mode, dispatch ----
s32 ModuleMain(s32 argc, char **argv);
s32 module_main_helper(s32 argc, char **argv, CmdControl *control);
s32 VnCmdControlAttach(s32 argc, char **argv, CmdControl *control, s32 *consumed);
void VnCmdControlDetach(CmdControl *control);
s32 VnCmdSendCmd(CmdControl *control, s32 count, char **params);
s32 VnCmdSortCmdDispatchTable(void);
int VnCmdCDTEntryCmdNameCompare(const void *a, const void *b);
int VnCmdCDTCmdNameCompare(const void *name, const void *entry);
s32 CmdScriptParseLine(const char *progName, const char *line, s32 *argcOut, char ***argvOut);
// One splitting pass: counts (argv and text null) or copies. Returns false on a null line.
bool cmd_script_parse_line_helper(const char *progName, const char *line, char **argv, char *text, s32 *argc,
                                  size_t *chars);
void VnCmdPrintHelpHeader(CmdControl *control);
void VnCmdPrintHelpUsage(CmdControl *control);
void VnCmdPrintHelpFooter(CmdControl *control);
void VnCmdPrintHelpHeaderUsage(CmdControl *control);
s32 VnCmdPrintHelp(CmdControl *control);
// Program name shown in the usage line (argument 0 after its last '/'); set by ModuleMain.
void VnCmdSetProgramName(const char *argv0);
// Exit status the shell sees for a status: statuses whose low eight bits are 0 (other than 0) give 1.
int VnCmdExitCode(s32 status);
// After ModuleMain: waits for the signal thread when SIGTERM was taken.
void VnCmdModuleFinish(void);

// ---- help records, validation, output ----
int VnCmdOutf(CmdControl *control, const char *format, ...) __attribute__((format(printf, 2, 3)));
int VnCmdErrf(CmdControl *control, const char *format, ...) __attribute__((format(printf, 2, 3)));
int VnCmdOutfv(CmdControl *control, u32 classMask, u32 level, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int VnCmdErrfv(CmdControl *control, u32 classMask, u32 level, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int VnCmdOutErrf(CmdControl *control, int errorFlag, u32 unused, u32 priority, const char *format, va_list args);
int VnCmdOutNVLinef(CmdControl *control, const char *name, u32 width, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
s32 VnCmdDumpBufOutf(CmdControl *control, const void *buffer, u32 size);
void VnCmdControlAddErrorMssgf(CmdControl *control, const char *format, ...) __attribute__((format(printf, 2, 3)));
void VnCmdPrintParamErrMssg(CmdControl *control);
s32 VnCmdPrintHelpCmdParamList(CmdControl *control, const CmdHelpRecord *help);
s32 VnCmdPrintHelpCmdParamListForce(CmdControl *control, const CmdHelpRecord *help, s32 force);
s32 VnCmdValidateInputParameter(CmdControl *control, s32 count, char **params, const CmdHelpRecord *help);
// VnCmdValidateInputParameter for commands with secret parameters: the values of the named parameters
// (null-terminated list, matched case-insensitively) never appear in the messages.
s32 VnCmdValidateSecretParameters(CmdControl *control, s32 count, char **params, const CmdHelpRecord *help,
                                  const char *const *secretNames);
const char *VnCmdSMNativeVTypeToStr(u32 type);
const char *VnCmdGetArgKeyValue(s32 count, char **args, const char *key, s32 flag);
s32 VnCmdNVPIsUTF8ParamPresent(s32 count, char **args, const char *text, s32 caseInsensitive);
s32 NNSVContainsString(const char *list, const char *text, s32 caseInsensitive);
s32 CMDHello(CmdControl *control, s32 count, char **params);
extern const CmdHelpRecord gCMDHelloHelp;
// The clock the time stamps read; tests may replace it.
typedef time_t (*VnCmdClockFn)(void);
void VnCmdSetClock(VnCmdClockFn clock);

// ---- exit-signal listeners and worker-thread groups ----
typedef void (*ExitSignalListenerFn)(void *arg);
struct ExitSignalListener {
    ExitSignalListenerFn pfn;
    void *arg;
};
struct GlobalContextData {
    void *pExitSem;
    void *pSigTermSem;
    ExitSignalListener *pListeners;
    void *pOrigECI;
    u32 listenerCount;
    s32 waiterCount;
    s32 running;
    s32 sigTerm;
};
extern GlobalContextData gCD;

s32 VnCmdModuleAttach(void);
void VnCmdModuleDetach(void);
void VnCmdModSignalHandler(int sig);
s32 ModExitSignalListenerAdd(ExitSignalListenerFn fn, void *arg);
void VnCmdModExitListenerWait(void);
void VnCmdModExitListenerPause(s32 milliseconds);
s32 VnCmdIsModuleExiting(void);
void *VnCmdModGetOrigECI(void);

typedef s32 (*VnCmdThreadFn)(void *data, s32 index, s32 count);
struct NThreadCtrl;
struct NThreadEntry {
    NThreadCtrl *pCtrl;
    VnCmdThreadFn pfn;
    void *data;
    void *hThread;
    s32 index;
    s32 numThreads;
};
struct NThreadCtrl {
    CmdControl *pControl;
    void *hMutex;
    void *pThreadCtrlExitEvt;
    s32 running;
    s32 threadCount;
    NThreadEntry entries[1];
};
NThreadCtrl *VnCmdNThreadCreate(CmdControl *control, s32 count, char **params, VnCmdThreadFn fn, void *data,
                                s32 *status, s32 minimum, s32 maximum, s32 defaultValue);
NThreadCtrl *VnCmdNThreadCreateNum(CmdControl *control, VnCmdThreadFn fn, void *data, s32 *status, s32 number);
void VnCmdNThreadJoin(NThreadCtrl *group, s32 milliseconds);
void VnCmdNThreadDestroy(NThreadCtrl *group);
void VnCmdNThreadRunner(void *entry);
s32 VnCmdFunctionIterator(CmdControl *control, s32 count, char **params, VnCmdThreadFn fn, void *data, s32 *status,
                          s32 minimum, s32 maximum, s32 defaultValue);
s32 VnCmdFunctionIteratorNum(CmdControl *control, VnCmdThreadFn fn, void *data, s32 *status, s32 iterations, s32 pause);

#endif
