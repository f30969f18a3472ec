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
//     u8 refresh-interval bits @12, body from @16;
//   child list: u32 count @0, then count u32 OIDs.
#define SMIL_OID_ROOT 1

int32_t SMILIsDataManagerReady(void); // 1 when ready
void *SMILListChildOID(const ObjID *oid);
void *SMILGetObjByOID(const ObjID *oid);
void SMILFreeGeneric(void *data);
// Parent lists and the lists of one type: children of that type, parents of that type. Null when the object
// is unknown or the data manager is not ready.
void *SMILListParentOID(const ObjID *oid);
void *SMILListChildOIDByType(const ObjID *oid, uint16_t type);
void *SMILListParentOIDByType(const ObjID *oid, uint16_t type);

#ifdef __cplusplus
}
#endif

#endif
