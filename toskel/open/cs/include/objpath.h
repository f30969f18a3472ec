/*
 * Object paths and name=value lists.
 *
 * Object path text: [host:][namespace:]Class.Key=Value,Key=Value
 * The part after the last ':' is the class part and must contain a '.'.  A
 * host part is recognised only when a namespace beginning with "root"
 * follows; the default namespace is "root/cimv2".
 *
 * ObjectPathInit parses into a caller buffer (256 bytes at the call sites)
 * that holds the ObjectPath header followed by the copied texts and the key
 * array.  The buffer must be aligned for ObjectPath; declare it as an
 * ObjectPathBuffer (or alignas(ObjectPath) char[256]).
 *
 * Name=value list text: items separated by ','; an item is name=value, or a
 * bare value in qualifier value lists ("5,6,7").  No quoting exists.
 */
#ifndef OBJPATH_H
#define OBJPATH_H

#include <stdint.h>
#include "cimstatus.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OBJECTPATH_MAGIC 0xa2175d71u
#define OBJECTPATH_BUFFER_SIZE 256
#define OBJECTPATH_DEFAULT_NAMESPACE "root/cimv2"

typedef struct ObjectPathKey {
    const char *name;
    const char *value;
} ObjectPathKey;

typedef struct ObjectPath {
    uint32_t magic; /* written last, only on success */
    const char *host;
    const char *nameSpace;
    const char *className;
    uint16_t keyCount;
    ObjectPathKey *keys;
    /* string storage follows */
} ObjectPath;

typedef union ObjectPathBuffer {
    ObjectPath path;
    char bytes[OBJECTPATH_BUFFER_SIZE];
} ObjectPathBuffer;

/* 0 parsed; 4 bad argument or syntax (no '.' in the class part, a blank in a
 * key name, '=' in a value, a misaligned buffer); 504 buffer too small. */
CIM_STATUS ObjectPathInit(ObjectPath *buf, uint16_t size, const char *text);
/* Value of the first key named exactly `name`, or NULL. */
const char *ObjectPathGetPropertyValue(const ObjectPath *path, const char *name);

/* Status codes of the list readers */
#define NVPAIR_OK 0u
#define NVPAIR_MALFORMED 1u /* GetName: NULL list */
#define NVPAIR_NO_ITEM 2u   /* GetName: fewer items than index + 1 */
#define NVPAIR_TOO_LONG 3u  /* text does not fit the buffer */
#define NVPAIR_NOT_FOUND 4u /* GetValue: no pair of that name, empty list */
#define NVPAIR_EMPTY_ITEM 0x0FFFFFFFu

/* Name of item `index` (from 0). */
uint32_t NvPairListGetName(const char *list, uint16_t index, uint8_t bufLen, char *buf);
/* Value of the first pair whose name equals `name` exactly. */
uint32_t NvPairListGetValue(const char *list, const char *name, uint16_t bufLen, char *buf);
uint32_t NvPairListGetLongValue(const char *list, const char *name, uint32_t bufLen, char *buf);

#ifdef __cplusplus
}
#endif

#endif
