// Entry points of the data-manager client library "libqzsmil.so.8".
#ifndef QZSMIL_H
#define QZSMIL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef QZ_OBJID_DEFINED
#define QZ_OBJID_DEFINED
typedef struct ObjID {
    uint32_t ObjIDUnion;
} ObjID;
#endif

// Objects and lists are byte records, little-endian, freed with SMILFreeGeneric:
//   object: u32 size @0 (header included), u32 OID @4, u16 type @8, u8 status @10, u8 flags @11,
//     u8 refresh-interval bits @12, body from @16; an object answer is at least 16 bytes, zero-filled past the
//     stored bytes;
//   child list: u32 count @0, then count u32 OIDs.
#define SMIL_OID_ROOT 1

int32_t SMILIsDataManagerReady(void); // 1 when ready
void *SMILListChildOID(const ObjID *oid);
void *SMILGetObjByOID(const ObjID *oid);
void SMILFreeGeneric(void *data);
// Events: u32 size @0 (header included), u16 type @4, u8 flags @6, u64 time stamp @8 (two u32, low first),
// body from @16. A listener receives, in order and once, each event queued after its registration, on the
// library's delivery thread; removal waits for a callback in progress, and no callback starts after it.
typedef int32_t (*SMILEventListenerFn)(const void *event);
int32_t SMILAddEventListener(SMILEventListenerFn listener);    // 0, or non-zero (not ready, already added)
int32_t SMILRemoveEventListener(SMILEventListenerFn listener); // 0, or non-zero when not registered
// The time stamp at `timeStamp` (8 bytes, seconds since 1970) as "YYYY-MM-DD hh:mm:ss UTC" (SMILFreeGeneric).
char *SMILDOGetObjTimeUTF8Str(const void *timeStamp);
// Parent lists and the lists of one type: children of that type, parents of that type. Null when the object
// is unknown or the data manager is not ready.
void *SMILListParentOID(const ObjID *oid);
void *SMILListChildOIDByType(const ObjID *oid, uint16_t type);
void *SMILListParentOIDByType(const ObjID *oid, uint16_t type);
// The children of one type selected by status: anyStatus 1 takes every status, 0 only `status`.
void *SMILListChildOIDByStatus(const ObjID *oid, uint16_t type, uint32_t anyStatus, uint32_t status);
// The object's creator alias as a new text (SMILFreeGeneric), null when it has none.
char *SMILDOGetCreatorAliasNameByOID(const ObjID *oid);
// The NUL-terminated text at `offset` inside the object (not a copy); null outside the object or without its
// NUL inside it.
char *SMILDOGetByOffsetUTF8Str(const void *object, uint32_t offset);
// The object's self-describing body (a serial SDO binary from offset 16, not a copy), or, when its body is not
// one, an SDO of size 0. A body is one only when it is well-formed and lies inside the object's objSize,
// nested binaries included, so the SDO calls can read it without a size.
const void *SMILDOGetObjBody(const void *object);
// Requests {u32 OID, ...}: this data manager implements none, so both refuse (non-zero, size 0) unless the
// emulator's fault switch accepts them.
int32_t SMILPassThruObjByReq(const void *request, uint32_t requestSize, void *out, uint32_t outSize, uint32_t *outUsed);
int32_t SMILSetObjByReq(const void *request, uint32_t requestSize);

#ifdef __cplusplus
}
#endif

#endif
