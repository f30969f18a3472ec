// Process-wide state of the flasher and the routines its parts share.
#ifndef VORNFLASH_H
#define VORNFLASH_H

#include <cstdint>
#include <cstdio>
#include <string>

// ---- options and reporting (command line) ----
extern int gForceFlag, gHelpFlag, gInputFlag, gRevisionFlag, gVersionFlag, gNoPresConfigFlag, gPromptFlag, gSysIdFlag,
    gTLoopFlag, gUpUbootFlag;
extern int gNoXMLOptionFlag, gXMLOptionFlag, gQuietModeFlag, gAdvHelpFlag, gLogFileFlag, gZorvDebugONFlag;
extern char gInputDataFileName[512];
extern char gLogFileName[32];
extern char gSysIdText[32];
extern FILE *gLogFilePtr;

// ---- image version state ----
extern uint8_t gImageMajorFirmwareRevision, gImageMinorFirmwareRevision, gImageBuildNum;
extern int32_t gImageModelSupported, gImageGeneration;

// ---- controller version state ----
extern uint8_t gFlashMajorFirmwareRevision, gFlashMinorFirmwareRevision, gFlashBuildNum;
extern int32_t gFlashModelNumber, gFlashGeneration;
extern char gFlashFirmwareVersionString[32];
extern char gFlashImageVersionString[32];

// ---- host-library install state ----
extern uint8_t u8HAPIInstall, u8ChangePath;
extern char currentpath[256];

// Trace line (-zorvdebug): standard output and the log file; TraceStdout: standard output only.
void Trace(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void TraceStdout(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Standard output and, when open, the log file.
void PrintBoth(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The flasher's one pause.  VORNFLASH_SLEEP_DIVISOR (a whole number, default 1)
// divides every pause, so whole-process tests run in seconds.
void FlasherSleepMs(unsigned ms);

// Helper programs.  VORNFLASH_HELPER_DIR (default: the program's own folder)
// holds finddev.sh and hapi/tamselinstall.sh; VORNFLASH_MODPROBE (default
// /sbin/modprobe) is the module loader.
std::string HelperDir();
std::string ModprobePath();
// Runs path with the arguments (no shell); the script checks apply when
// checkOwner is set.  Returns the exit status, or -1 when it did not run.
int RunProgram(const std::string &path, const char *arg1, const char *arg2, bool checkOwner);
// A script may run only when it and its folder belong to root or the effective
// user and neither is writable by group or others.
bool TrustedScript(const std::string &path);

// ---- controller identification and flashing ----
int GetDeviceID_HAPI(int report);
int ZorvOEMCmdGetPELMOFeature_HAPI(int report);
int AttachVirtualMedia_HAPI(int report);
int ChangeDrive();
int InstallFiles(const char *command);
void RestorePath();
int CheckFirmwareVersion();
int ExecuteFlashUpdate();

uint8_t ToBcd(uint8_t decimal);

#endif
