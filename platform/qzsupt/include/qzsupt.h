// Entry points of the Vantile support library (libqzsupt.so.8): memory, text, growable strings,
// name=value parameters, typed-value conversion, INI files, product paths, threads, semaphores,
// mutexes, export context, ticks and run-time library loading.
#ifndef QZSUPT_H
#define QZSUPT_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t s32;
typedef uint32_t u32;
typedef uint16_t u16;
typedef uint8_t u8;
typedef int64_t s64;
typedef uint64_t u64;
typedef u16 booln;

// Status codes
#define SM_STATUS_SUCCESS 0
#define SM_STATUS_TIMEOUT 3
#define SM_STATUS_FILE_NOT_FOUND 7
#define SM_STATUS_FAILED 11
#define SM_STATUS_BUF_TOO_SMALL 16
#define SM_STATUS_DATA_NOT_FOUND 256
#define SM_STATUS_INI_NOT_FOUND 260
#define SM_STATUS_INI_KEY_NOT_FOUND 261
#define SM_STATUS_INI_NO_SECTIONS 262
#define SM_STATUS_INI_EMPTY_SECTION 263
#define SM_STATUS_INI_NOTHING_REMOVED 264
#define SM_STATUS_NO_RIGHTS 270
#define SM_STATUS_BAD_VALUE 271
#define SM_STATUS_NO_MEMORY 272
#define SM_STATUS_PATH_WARNING 302

// Native value types of the parameter and conversion calls (low 16 bits select the type)
#define SM_VT_BOOLN 0
#define SM_VT_S8 1
#define SM_VT_S16 2
#define SM_VT_S32 3
#define SM_VT_S64 4
#define SM_VT_U8 5
#define SM_VT_U16 6
#define SM_VT_U32 7
#define SM_VT_U64 8
#define SM_VT_D64 9
#define SM_VT_LANGID 10
#define SM_VT_TIMET 11
#define SM_VT_BINARY 12
#define SM_VT_STRING 13
#define SM_VT_USTRING 14
#define SM_VT_MOD_HEXDUMP 0x100
#define SM_VT_MOD_HEX 0x400

// INI value types
#define SM_INI_TYPE_TEXT 1
#define SM_INI_TYPE_BOOLN 4
#define SM_INI_TYPE_U32 5
#define SM_INI_TYPE_S32 6

// Product path types
#define SM_PATH_TYPE_INST 2
#define SM_PATH_TYPE_VDAT 4
#define SM_PATH_TYPE_PLOG 8
#define SM_PATH_TYPE_CFGT 16
#define SM_PATH_TYPE_LOG 32
#define SM_PATH_TYPE_INI 64

// Environment setting naming the install root of every product (default below).
#define SM_INSTALL_ROOT_ENV "QZSUPT_INSTALL_ROOT"
#define SM_INSTALL_ROOT_DEFAULT "/opt/vantile"
// Stand-in switches: a comma list of product ids whose path requests answer the path warning (302) with the
// path filled in; the file that records the calls acting on the host; the answer of SMOSShutdown.
#define SM_PATH_WARNING_ENV "QZSUPT_PATH_WARNING"
#define SM_CALL_LOG_ENV "QZSUPT_CALL_LOG"
#define SM_SHUTDOWN_ANSWER_ENV "QZSUPT_SHUTDOWN_ANSWER"
// The folder of the named objects (default /tmp/qzsupt-objects-<uid>; used only when it is the caller's own
// and writable by no one else) and the file of the live-object report.
#define SM_OBJECT_DIR_ENV "QZSUPT_OBJECT_DIR"
#define SM_LIVE_REPORT_ENV "QZSUPT_LIVE_REPORT"

// Memory
void *SMAllocMem(size_t size);
void *SMReAllocMem(void *ptr, size_t size);
void SMFreeMem(void *ptr);
void SMFreeGeneric(void *ptr);

// Text
char *SMUTF8Strdup(const char *text);
int sprintf_s(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
int SMsnprintf(char *buffer, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
int SMvsnprintf(char *buffer, size_t size, const char *format, va_list args);
// Splits a list separated by `fromSep` into NUL-separated items ended by an empty item (toSep 0).
// Released with SMFreeGeneric.
char *SMUTF8ConvertXSVToYSV(const char *text, u32 fromSep, u32 toSep, u32 reserved1, u32 reserved2);
char *SMUTF8StrUpperCase(char *text);
char *SMUTF8StrLowerCase(char *text);

// Growable UTF-8 string: the caller may read pStr and length (bytes used, embedded NULs counted).
typedef struct SMSSUTF8Str {
    char *pStr;
    u32 capacity;
    u32 length;
} SMSSUTF8Str;
s32 SMSSUTF8StrAlloc(SMSSUTF8Str *string, u32 initialSize);
s32 SMSSUTF8StrNCatUTF8Str(SMSSUTF8Str *string, const char *text, u32 bytes);
void SMSSUTF8StrFree(SMSSUTF8Str *string);

// Name=value parameters; caseInsensitive 1 matches names ignoring case.
const char *SMNVPGetUTF8ParamValueByUTF8Name(s32 count, char **args, const char *name, s32 caseInsensitive);
s32 SMNVPUTF8ToTypeValue(s32 count, char **args, const char *name, s32 caseInsensitive, void *value, u32 size,
                         u32 type);
typedef struct SMEnum32Row {
    const char *name;
    u32 value;
    u32 reserved;
} SMEnum32Row;
// Mask OR-ed from the rows named in a comma list; an absent parameter gives the "default" row's value,
// a name not in the table the "invalid" row's value (0 when the table has no such row).
u32 SMNVPGetEnums32Value(s32 count, char **args, const char *name, s32 caseInsensitive, const SMEnum32Row *table,
                         u32 rows, s32 caseInsensitiveValues);

// Typed-value conversion. A UCS-2 value (type 14) to text takes its size in characters; text to UCS-2 answers
// the size in bytes, the terminator included. Binary with the hex modifier (1036) reads "0x48,0x65" lists.
s32 SMXLTTypeValueToUTF8(const void *value, u32 valueSize, char *text, u32 *textSize, u32 type);
s32 SMXLTUTF8ToTypeValue(const char *text, void *value, u32 *valueSize, u32 type);
// UCS-2 strings: the count of characters before the terminator; the UTF-8 form (16 and the size when short).
u32 SMUCS2Strlen(const u16 *text);
s32 SMUCS2StrToUTF8Str(char *buffer, u32 *size, const u16 *text);

// Product paths
char *SMMakePathFileNameByPIDAndType(s32 productId, u32 type, const char *subFolder, const char *fileName);
s32 SMGetPathByProductIDandType(s32 productId, u32 type, char *buffer, u32 *size);
const char *SMProductIDToSID(s32 productId);
s32 SMProductSIDToID(const char *sid); // -1 ("root") is a valid id; unknown gives SM_PRODUCT_ID_NONE
#define SM_PRODUCT_ID_NONE (-2)

// INI files
s32 SMReadINIPathFileValue(const char *section, const char *key, u32 type, void *buffer, u32 *size,
                           const void *defaultValue, u32 defaultSize, const char *path, s32 flags);
s32 SMWriteINIPathFileValue(const char *section, const char *key, u32 type, const void *value, u32 size,
                            const char *path, s32 flags);

// Threads and synchronisation
typedef void (*SMThreadProc)(void *arg);
void *SMThreadStart(SMThreadProc proc, void *arg);
s32 SMThreadStop(void *thread); // waits for the thread to end and releases its handle
void SMThreadYield(void);
// Starts a thread that nobody joins; 0 when it was started.
s32 SMThreadStartAndRelease(SMThreadProc proc, void *arg);
u64 SMThreadGetID(void);
// A null name gives a process-local object; a name one object shared by every process and handle that uses it
// (created when missing, else opened as it is). Named objects exist while any handle is open.
void *SMMutexCreate(const char *name);
// access: one 4-bit field per user class (administrator bits 24-27, power user 16-19, user 8-11); a non-zero
// field grants that class use; 0 leaves the object to its owner.
void *SMMutexCreate_s(const char *name, u32 access);
void *SMMutexOpen(const char *name);            // null when no such object exists
s32 SMMutexLock(void *mutex, s32 milliseconds); // 0 locked, 3 timed out
s32 SMMutexUnLock(void *mutex);
s32 SMMutexDestroy(void *mutex);
void *SMSemaphoreCreate(const char *name, s32 initialCount);
void *SMSemaphoreCreate_s(const char *name, s32 initialCount, u32 access);
void *SMSemaphoreOpen(const char *name);
s32 SMSemaphoreAcquireWait(void *sem, s32 milliseconds); // 0 acquired, 3 timed out
s32 SMSemaphoreRelease(void *sem, s32 count, s32 *previousCount);
s32 SMSemaphoreDestroy(void *sem);
// Events: a null name is process-local. An automatic-reset event lets one waiter through per set.
void *SMEventCreate(const char *name, booln manualReset, booln initialState);
void *SMEventOpen(const char *name);
s32 SMEventWait(void *event, s32 milliseconds); // 0 set, 3 timed out
s32 SMEventSet(void *event);
s32 SMEventReset(void *event);
s32 SMEventDestroy(void *event);
// Read/write lock (flags 0): many readers or one writer; waits in milliseconds or -1; 0 when taken, 3 timed out.
void *SMRWLCreate(u32 flags);
s32 SMRWLReadLockGet(void *lock, s32 milliseconds);
s32 SMRWLWriteLockGet(void *lock, s32 milliseconds);
s32 SMRWLReadLockRelease(void *lock);
s32 SMRWLWriteLockRelease(void *lock);
s32 SMRWLDestroy(void *lock);

// Export context of a thread: Get takes the current one, Set enters one (returns the one left),
// Reset goes back to the one Set returned.
void *SMGetExportContext(void);
void *SMSetExportContext(void *context);
void SMResetExportContext(void *previous);

// A copy of an environment setting (SMFreeMem), null when unset.
char *SMEnvDup(const char *name);
// Network addresses. Address types: 0 any (address lists only), 1 IPv4 (4 bytes), 2 IPv6 (16 bytes). Sizes and
// counts go in as what the caller allocated and come back as what was used or is needed; 16 means too small
// (nothing is written past the size or count given). The resolver file is QZSUPT_RESOLV_CONF when set.
#define SM_INET_ADDR_TYPE_UNSPEC 0
#define SM_INET_ADDR_TYPE_IPV4 1
#define SM_INET_ADDR_TYPE_IPV6 2
#define SM_RESOLV_CONF_ENV "QZSUPT_RESOLV_CONF"
typedef struct SMInetAddrStr {
    u16 addrType;
    u16 reserved;
    char addr[256];
} SMInetAddrStr; // 260 bytes
typedef struct SMIPAddrStr {
    char addr[16];
} SMIPAddrStr;
s32 SMGetInetAddrStrList(u32 addrType, u32 *count, SMInetAddrStr *entries);
s32 SMInetAddrNetworkToUTF8(u32 addrType, const void *addr, u32 addrSize, char *text, u32 *size);
s32 SMInetAddrUTF8ToNetwork(u32 addrType, const char *text, void *addr, u32 *size);
// IPv4 addresses as 32-bit words holding the bytes in network order.
s32 SMIPAddrNetworkToASCII(u32 addr, char *text, u32 *size);
s32 SMIPAddrASCIIToNetwork(const char *text, u32 *addr);
s32 SMGetDNSSuffixNameName(char *text, u32 *size); // 256 when the resolver file names no domain
s32 SMGetIPHostName(char *text, u32 *size);
s32 SMUCS2GetIPHostName(u16 *text, u32 *size); // size in bytes, the terminator included
// The IPv4 addresses of a host name as text.
s32 SMGetIPAddrStrList(const char *hostName, u32 *count, SMIPAddrStr *entries);
// Ticks in milliseconds
u64 SMRefTicksGet(void);
s64 SMRefTicksDiffCheckTimer(u64 start);

// Run-time libraries
void *SMLibLoad(const char *path);
void *SMLibLinkToExportFN(void *library, const char *symbol);
s32 SMLibUnLinkFromExportFN(void *library, const char *symbol);
s32 SMLibUnLoad(void *library);
// The same on behalf of a named client: one loaded handle per client and library path, loaded at the first
// bind. SMFLibUnLoad ends that client's use (non-zero when it holds none); the library stays loaded while any
// client holds it, and what clients leave loaded is unloaded when this library unloads.
void *SMFLibLinkToExportFN(const char *client, const char *path, const char *symbol);
s32 SMFLibUnLoad(const char *client, const char *path);

// Identifier tables (one allocation of the caller; identifiers 1 to count)
#define SM_HASH_TYPE_LOWEST_AVAILABLE 0
#define SM_HASH_TYPE_HIGHEST_AVAILABLE 1
u32 SMHashTableBytesNeeded(u32 count);
s32 SMClearHashTable(void *table, u32 size);
// Mode 0: the lowest free identifier; mode 1: the one above the largest in use. 0 when none is free.
u32 SMAcquireHashID(void *table, u32 size, u32 mode);
s32 SMVerifyHashID(const void *table, u32 size, u32 id); // 0 when in use
s32 SMReleaseHashID(void *table, u32 size, u32 id);
// Walk of the identifiers in use; state is two words of the caller. 0 ends the walk.
u32 SMFindFirstHashID(const void *table, u32 size, u32 state[2]);
u32 SMFindNextHashID(const void *table, u32 size, u32 state[2]);
u32 SMGetMinInUseID(const void *table, u32 size); // 0 when none is in use
u32 SMGetMaxInUseID(const void *table, u32 size);

// XML buffers: the text built so far is readable through pStr. Values of types 0 to 9 are passed in binary
// form (size 0: the type's size) and written in decimal, type 13 as text (size 0: its length); every value is
// escaped and names must be XML names. Buffers add no declaration and do not pair begin and end nodes.
typedef struct SMXGBuf {
    char *pStr;
    u32 length;
    u32 capacity;
    u32 flags;
} SMXGBuf;
typedef struct SMXGValOpts {
    u16 flags;
    u8 format;
} SMXGValOpts; // accepted; changes nothing in this library
SMXGBuf *SMXGBufAlloc(u32 initialSize, u32 flags);
void SMXGBufFree(SMXGBuf *buffer);
s32 SMXGBufCatAttribute(SMXGBuf *buffer, const char *name, const void *value, u32 size, u32 type,
                        const SMXGValOpts *options);
s32 SMXGBufCatBeginNode(SMXGBuf *buffer, const char *name, const SMXGBuf *attributes);
s32 SMXGBufCatNodeValue(SMXGBuf *buffer, const void *value, u32 size, u32 type, u32 flags);
s32 SMXGBufCatEndNode(SMXGBuf *buffer, const char *name);
s32 SMXGBufCatNode(SMXGBuf *buffer, const char *name, const SMXGBuf *attributes, const void *value, u32 size, u32 type,
                   u32 flags);
s32 SMXGBufCatEmptyNode(SMXGBuf *buffer, const char *name, const SMXGBuf *attributes);
// Empties the buffer's text and keeps the buffer, with room for at least `size` bytes.
s32 SMXGBufReset(SMXGBuf *buffer, u32 size);
// Appends one record (one escaped element, one append under an exclusive lock) to an XML log; a bare file
// name goes to <install root>/zqvantilecore/log/, a new file is created 0600. 0, or the failure.
s32 SMAppendToXMLLog(const char *logName, u32 category, u32 type, u32 id, const char *user, const char *text1,
                     const char *text2, u32 reserved, const void *data, u32 dataSize, u32 flags);

// Self-describing objects. A configuration object is a set of entries (16-bit field identifier, type byte,
// value); type bits 0-3 give the data type (1 booln, 2-5 s8-s64, 6-9 u8-u64, 10 astring, 11 ustring,
// 12 binary, 13 configuration), bit 4 the array flag, bits 5-7 attributes kept as they are. A configuration is
// referred to by a 32-bit handle of this library (never an address): the reference SMSDOConfigAlloc returns
// carries it, and a type-13/29 value holds such handles, whose objects then belong to the container (freed with
// it or when their entry is replaced). A binary is the self-contained serial form, a nested configuration
// embedded as a binary (13 becoming 12, 29 becoming 28, a binary array). Binaries are checked against the size
// their header declares. Failures: 271 bad argument, handle, value or binary; 256 no such entry or member;
// 16 buffer too small (the size then holds the size needed; a null buffer asks for the size); 11 a field that
// exists added without the replace flag.
typedef struct SDOConfig SDOConfig;
SDOConfig *SMSDOConfigAlloc(void);
s32 SMSDOConfigFree(SDOConfig *config); // refuses an object that belongs to another
s32 SMSDOConfigAddData(SDOConfig *config, u16 fieldId, u8 type, const void *value, u32 size, booln replace);
s32 SMSDOConfigGetCount(SDOConfig *config);      // negative on failure
u32 SMSDOConfigGetBinarySize(SDOConfig *config); // 0 on failure
s32 SMSDOConfigToBinary(SDOConfig *config, void *binary, u32 *size);
s32 SMSDOConfigGetDataByID(SDOConfig *config, u16 fieldId, u8 *type, void *buffer, u32 *size);
s32 SMSDOConfigGetDataByIndex(SDOConfig *config, u32 index, u16 *fieldId, u8 *type, void *buffer, u32 *size);
// A binary or a binary array: the count of entries or members (negative when malformed); isArray, when not
// null, receives 1 for an array.
s32 SMSDOBinaryGetCount(const void *binary, u32 *isArray);
u32 SMSDOBinaryGetSize(const void *binary, u32 reserved); // 0 when malformed
s32 SMSDOBinaryGetDataByID(const void *binary, u16 fieldId, u8 *type, void *buffer, u32 *size);
s32 SMSDOBinaryGetDataByIndex(const void *binary, u32 index, u16 *fieldId, u8 *type, void *buffer, u32 *size);
// Sets a field in a binary of capacity *size (the new size out): a value not larger than the old one is
// written in its place, a larger one or a new field appended.
s32 SMSDOBinarySetData(void *binary, u32 *size, u16 fieldId, u8 type, const void *value, u32 valueSize);
s32 SMSDOBinaryArrayInitHeader(void *array, u32 size);
// Appends a copy of a binary to an array of capacity *size (its used size out).
s32 SMSDOBinaryArrayAddData(void *array, u32 *size, const void *binary, u32 binarySize);
s32 SMSDOBinaryArrayGetByIndex(const void *array, u32 arraySize, u32 index, void *buffer, u32 *size);

// Operating-system shutdown: 1 when it was started. The stand-in only records the request.
s32 SMOSShutdown(booln force, booln restart);

#ifdef __cplusplus
}
#endif

#endif
