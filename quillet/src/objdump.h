// Binary object dump files, the NDX converter binding and the display helpers of the object viewer and the
// NDX test.
#ifndef QUILLET_OBJDUMP_H
#define QUILLET_OBJDUMP_H

#include <cstdio>

#include "qzeda.h"
#include "vncmd.h"

// ---- binary object dump files: a 13-byte header (the writer's name, zero-filled), then records ----
#define BINOBJDUMP_HEADER_SIZE 13
#define BINOBJDUMP_RECORD_HEADER 12
struct SafeWriteFile;
struct BinObjDumpIO {
    FILE *pFile;
    SafeWriteFile *pWriter; // a dump being written goes through the safe-write routine
    char header[BINOBJDUMP_HEADER_SIZE];
    char path[256];
    u64 fileSize; // of a dump being read
    u64 position;
    s32 readStatus; // 0 at the clean end, -1 once a damaged record was met
};
BinObjDumpIO *BinObjDumpIOWriteOpen(const char *path, const char *programName);
BinObjDumpIO *BinObjDumpIOReadOpen(const char *path, const char *programName);
// 0; 271 for a missing handle or data, a name of 65535 characters or more, or a record longer than 32 bits can
// count; 272; 11 when the file cannot be written.
s32 BinObjDumpIOWrite(BinObjDumpIO *dump, const char *name, u16 type, const void *data, u32 length);
// The next record (SMFreeMem), or null at the end or at a damaged record (readStatus tells them apart).
void *BinObjDumpIORead(BinObjDumpIO *dump);
const char *BinObjDumpGetObjectName(const void *record);
const void *BinObjDumpGetBinary(const void *record);
u32 BinObjDumpGetBinarySize(const void *record);
// Flushes, closes and frees; 0, or non-zero when a written dump could not be completed.
s32 BinObjDumpIOReadWriteClose(BinObjDumpIO *dump);

// ---- NDX converter binding ----
struct NDXLibrary {
    char libName[32];
    NDXchangeCObjToSDOFn NDXchangeCObjToSDO;
    NDXchangeCObjTypedToSDOFn NDXchangeCObjTypedToSDO;
    NDXchangeDOHToSDOFn NDXchangeDOHToSDO;
    NDXchangeCObjToXMLFn NDXchangeCObjToXML;
    NDXchangeCObjTypedToXMLFn NDXchangeCObjTypedToXML;
    NDXchangeDOHToXMLFn NDXchangeDOHToXML;
    NDXchangeSDOToXMLFn NDXchangeSDOToXML;
    NDXNamespaceFreeFn NDXNamespaceFree;
    NDXchangeOIDToONSFn NDXchangeOIDToONS;
    NDXchangeONSToOIDFn NDXchangeONSToOID;
};
NDXLibrary *NDXLibraryAlloc(void); // null when any entry point is missing (nothing left loaded)
void NDXLibraryFree(NDXLibrary *library);

// ---- display helpers ----
// A hexadecimal dump as NUL-separated lines ended by an empty one (SMFreeMem), or null.
char *DumpDataBufferToNTListUTF8(const void *data, u32 size);
// count groups of eight '0'/'1', most significant bit first, separated by blanks (SMFreeMem); null for none.
char *NumToBinaryStr(const void *bytes, u32 count);
// The dump's lines, each ended by a line end, on the output stream.
void DisplayHexDump(CmdControl *c, const void *data, u32 size);
// A self-describing binary (or array) entry by entry, nested binaries listed in turn: 0; 271 for a null or empty
// one; 272; -1 or the library's status on failure.
s32 DisplaySDOBinaryObj(CmdControl *c, const void *sdo);
struct ProgressBar {
    FILE *pFile;
    u32 width;
    u32 count;
};
void DisplayProgressBar(ProgressBar *bar, char mark);

// ---- commands ----
s32 CMDOIDView(CmdControl *c, s32 n, char **p);
s32 CMDNDXTest(CmdControl *c, s32 n, char **p);

#endif
