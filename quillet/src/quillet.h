// Handlers and shared helpers of the test utility.
#ifndef QUILLET_H
#define QUILLET_H

#include <atomic>
#include <cstdio>

#include "vncmd.h"

// ---- test-step lines ----
#define FTEST_FLAG_TIME_STEP 0x01
#define FTEST_FLAG_NO_WRAP 0x02

struct FTestData {
    FILE *pFile;
    u64 startTick; // all bits set when no step is timed
    u32 column;
    u32 flags;
};

void FTestDataInit(FTestData *data, CmdControl *control);
int FTestBeginOutf(FTestData *data, const char *format, ...) __attribute__((format(printf, 2, 3)));
int FTestOutf(FTestData *data, const char *format, ...) __attribute__((format(printf, 2, 3)));
int FTestOutfv(FTestData *data, int withElapsed, const char *format, va_list args);
int FTestEndOutf(FTestData *data, s32 status);
// Lays `text` out so that no line passes 66 characters, starting at *column; 0 when `out` is too small.
int FTestMakeNormalizeStr(const char *text, char *out, size_t outSize, u32 *column);
// The elapsed ticks since `start` as text, on a new line when it would pass column 65.
int FTestMakeTimeLapseStr(u64 start, u32 column, char *out, size_t outSize);

// Folds a worker's own result into the word its group shares: the word stays 0 only while every result
// was 0, else it keeps the first failure stored. Returns the shared word after the fold.
s32 QTestFoldStatus(std::atomic<s32> *shared, s32 own);

// ---- data-manager readiness ----
// 0 when the data manager is ready (waiting as smiltimeout and smilping ask), else 3 after a message.
s32 VnCmdIsDataManagerReady(CmdControl *control, s32 count, char **params);
// The prologue of the data-manager tests: 1 when the command may go on, else 0 with the status to return
// (0 after help, 271 for invalid parameters, 3 when the data manager is not ready).
s32 ProcHelpRequest_ValidateInput_CheckDataManager(CmdControl *control, s32 count, char **params,
                                                   const CmdHelpRecord *help, s32 *status);

// ---- time helpers ----
s32 GetCurrentRawTime(s64 *now);
s32 GetCurrentRawTimeDiff(s64 start, s64 *diff);

// ---- self-describing object dumps ----
struct SDODisplayContext {
    CmdControl *pControl; // its error stream takes the messages
    FILE *pFile;          // the dump file
    FTestData *pTest;     // the test lines
};
void DisplaySDODataHeader(FILE *file, u16 fieldId, u8 type, u32 size, s32 index);
s32 DisplaySDODataTypeValue(SDODisplayContext *ctx, u8 type, const void *value, u32 size);
// 0 with the values' total size and the entry count, 271 for a null argument, 272, or a failure.
s32 DisplaySDOConfig(SDODisplayContext *ctx, SDOConfig *config, u32 *total, u32 *entries);
s32 DisplaySDOBinary(SDODisplayContext *ctx, const void *binary, u32 size, u32 *total, u32 *entries);
u32 UCS2Strsizeof(const u16 *text);

// ---- placeholders ----
s32 CMDDirList(CmdControl *c, s32 n, char **p);
// The rows that come with the data-manager tests: help only, else "not available".

// ---- support-library tests ----
s32 CMDSuptGetPathTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptHashID(CmdControl *c, s32 n, char **p);
s32 CMDSMOSShutdown(CmdControl *c, s32 n, char **p);
s32 CMDSysDebugSet(CmdControl *c, s32 n, char **p);

s32 CMDSuptMemoryTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptThreadTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptThreadStartAndReleaseTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptThreadYield(CmdControl *c, s32 n, char **p);

s32 CMDSuptINIListSections(CmdControl *c, s32 n, char **p);
s32 CMDSuptINIListSecKeys(CmdControl *c, s32 n, char **p);
s32 CMDSuptINITest(CmdControl *c, s32 n, char **p);
s32 CMDSuptRWLTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptSemCreate(CmdControl *c, s32 n, char **p);
s32 CMDSuptSemOpen(CmdControl *c, s32 n, char **p);
s32 CMDSuptMtxCreate(CmdControl *c, s32 n, char **p);
s32 CMDSuptMtxOpen(CmdControl *c, s32 n, char **p);
s32 CMDSuptEVTTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptMTXTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptGlobalSMPTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptXLTConvertTest(CmdControl *c, s32 n, char **p);
s32 CMDDataTypeInfo(CmdControl *c, s32 n, char **p);
s32 CMDSuptLibTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptFLibTest(CmdControl *c, s32 n, char **p);
s32 CMDSvcLibTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptXMLBufTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptXMLLogTest(CmdControl *c, s32 n, char **p);
s32 CMDSuptSDOTest(CmdControl *c, s32 n, char **p);

#endif
