// Entry points of the data-manager library "libqzsgen.so", loaded at run time.
#ifndef QZSGEN_H
#define QZSGEN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ObjID {
    uint32_t ObjIDUnion;
} ObjID;

// Objects and lists are byte records, little-endian:
//   object: u32 size @0, u32 object id @4, u16 object type @8, u16 0 @10, then the type's fields;
//     memory connector (type 197): u32 offset of its UTF-8 name @28;
//     failure mode (type 225): u32 failure mode @76.
//   child list: u32 count @0, then count u32 object ids.
#define SMIL_OBJ_TYPE_MEMDEV_GROUP 224
#define SMIL_OBJ_TYPE_MEMDEV_CONNECTOR 197
#define SMIL_OBJ_TYPE_MEMDEV_FAILMODE 225

typedef int32_t (*SMILIsDataManagerReadyFn)(void);
typedef void (*SMILFreeGenericFn)(void *data);
typedef char *(*SMILDOGetByOffsetUTF8StrFn)(const void *object, uint32_t offset);
typedef void *(*SMILGetObjByOIDFn)(const ObjID *oid);
typedef void *(*SMILListChildOIDByTypeFn)(const ObjID *oid, uint16_t type);

int32_t SMILIsDataManagerReady(void);
void SMILFreeGeneric(void *data);
char *SMILDOGetByOffsetUTF8Str(const void *object, uint32_t offset);
void *SMILGetObjByOID(const ObjID *oid);
void *SMILListChildOIDByType(const ObjID *oid, uint16_t type);

// The stand-in serves the object tree of the text file named by QZINSTR_FIXTURE:
//   "ready 0|1", "obj OID TYPE PARENT [NAME [FAILMODE]]", "clearstatus OID STATUS" (NAME "-" for none).
#define QZINSTR_FIXTURE_ENV "QZINSTR_FIXTURE"
#define QZINSTR_LOG_ENV "QZINSTR_LOG"

#ifdef __cplusplus
}
#endif

#endif
