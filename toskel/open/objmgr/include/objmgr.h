/*
 * Object manager: the client side of toskel's management object model.
 *
 * Commands never call a provider directly.  They take the client interface
 * table from ObjMgrGetInterface, open a handle, and address classes by
 * object path ("[host:][namespace:]Class.Key=Value,...", or a bare class
 * name) and properties or methods by name.  The object manager finds (and on
 * first use defines and registers) the class and its provider, hands the
 * provider the caller's rights, validates values before they are set and
 * passes the provider's status back unchanged.
 *
 * Instance buffers, instance lists and name lists are memory the caller owns
 * (callers use 1024 bytes); they are prepared with the Init operations below
 * and must not be touched by hand while the object manager fills them.
 */
#ifndef OBJMGR_H
#define OBJMGR_H

#include <stddef.h>
#include <stdint.h>

#include "cimstatus.h"
#include "memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes (CIM_STATUS, CIM_STATUS_*) of every client and provider operation: cimstatus.h */

/* Magic words of the records the object manager tests before use. */
#define OBJMGR_MAGIC 0x67826438u        /* object manager record and client handles */
#define INSTANCE_MAGIC 0x5321a978u      /* instance buffer */
#define INSTANCE_LIST_MAGIC 0x2e216758u /* instance list and name list */

/* ---- property type codes ---- */
#define PROPERTY_TYPE_STRING 0u
#define PROPERTY_TYPE_UINT8 2u
#define PROPERTY_TYPE_INT8 3u
#define PROPERTY_TYPE_UINT16 4u
#define PROPERTY_TYPE_INT16 5u
#define PROPERTY_TYPE_UINT32 6u
#define PROPERTY_TYPE_INT32 7u
#define PROPERTY_TYPE_BOOLEAN 10u /* "1" or "0" */
#define PROPERTY_TYPE_IPV4 14u    /* dotted IPv4 address text */
typedef uint32_t PropertyType;

/* Rights bits of AuthContext.rights tested by the base operations. */
#define AUTH_RIGHT_READ 0x1u
#define AUTH_RIGHT_WRITE 0x2u

/* The caller's rights: owned by the caller; the object manager only keeps the pointer. */
typedef struct AuthContext {
    uint32_t rights; /* bit mask; 0xFFFFFFFF grants every right */
    uint32_t sid;    /* session id, 0 from the local front end */
    uint32_t mode;   /* 1 from the local front end */
} AuthContext;

/* Process-wide default rights of a new handle: {0xFFFFFFFF, 0, 0}. */
extern AuthContext qelAuthContext;

/* A client handle. */
typedef struct ObjMgrHandle {
    uint32_t magic; /* OBJMGR_MAGIC while open */
    AuthContext *rights;
} ObjMgrHandle;

struct ProviderRecord;

/* One property of an instance buffer. */
typedef struct InstanceEntry {
    char *name;
    char *value;
    uint32_t reserved[2]; /* 0 */
} InstanceEntry;

/*
 * Instance buffer header; the storage behind it holds the class name, the
 * entry-pointer array and the entries with their texts, in one block without
 * gaps other than the padding that keeps pointers and entries aligned.
 */
typedef struct InstanceBuffer {
    struct ProviderRecord *provider; /* the provider that answered (ObjMgrGetInstance) */
    char *className;
    uint32_t count;          /* number of properties */
    InstanceEntry **entries; /* entry-pointer array, in the order properties were added */
    uint32_t magic;          /* INSTANCE_MAGIC */
    char *end;               /* buffer + size */
    char *freePtr;           /* first free byte */
} InstanceBuffer;

/* Instance list header; the instance-pointer array and the instances follow it back to back. */
typedef struct InstanceList {
    uint32_t count;             /* number of instances */
    char *next;                 /* where the next InstanceBuffer is to be built */
    uint32_t bytesLeft;         /* size to build it with */
    InstanceBuffer **instances; /* instance-pointer array */
    uint32_t magic;             /* INSTANCE_LIST_MAGIC */
    char *end;
    char *freePtr;
} InstanceList;

/* Name list header (no operation adds items). */
typedef struct NameList {
    uint32_t count;
    char **items;
    uint32_t magic; /* INSTANCE_LIST_MAGIC */
    char *end;
    char *freePtr;
} NameList;

/* A qualifier of a class or property: a copy of its QualifierRow, texts in the name block. */
typedef struct QualifierRecord {
    char *name;
    uint32_t type;
    char *value;
    uint32_t flagA;
    uint32_t flagB;
} QualifierRecord;

/* A property of a class. */
typedef struct PropertyRecord {
    char *name;
    uint32_t reserved; /* 0 */
    PropertyType type;
    ListLink *qualifiers; /* QualifierRecord list, in table order */
} PropertyRecord;

/* ---- client operations ---- */
CIM_STATUS ObjMgrOpen(ObjMgrHandle **out);
CIM_STATUS ObjMgrClose(ObjMgrHandle *handle);
CIM_STATUS ObjMgrGetInstance(ObjMgrHandle *handle, const char *objectPath, const char *propertyFilter,
                             InstanceBuffer *inst);
CIM_STATUS ObjMgrCreateInstance(ObjMgrHandle *handle, const char *objectPath);
CIM_STATUS ObjMgrDeleteInstance(ObjMgrHandle *handle, const char *objectPath);
CIM_STATUS ObjMgrModifyInstance(ObjMgrHandle *handle, const char *objectPath, const char *nvList);
CIM_STATUS ObjMgrEnumerateInstances(ObjMgrHandle *handle, const char *className, uint32_t flags, InstanceList *list);
CIM_STATUS ObjMgrEnumerateInstanceNames(ObjMgrHandle *handle, const char *className, NameList *names);
CIM_STATUS ObjMgrGetProperty(ObjMgrHandle *handle, const char *objectPath, const char *propertyName, uint16_t bufLen,
                             char *buf);
CIM_STATUS ObjMgrSetProperty(ObjMgrHandle *handle, const char *objectPath, const char *propertyName, const char *value);
CIM_STATUS ObjMgrInvokeMethod(ObjMgrHandle *handle, const char *objectPath, const char *methodName,
                              const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS ObjMgrClientReserved(void);
QualifierRecord *ObjMgrGetQualifier(const char *className, const char *propertyName, const char *qualifierName);
PropertyRecord *ObjMgrFindClassProperty(const char *className, const char *propertyName);
CIM_STATUS ObjMgrValidateProperty(const char *className, const char *propertyName, const char *value);
CIM_STATUS ObjMgrSetAuthContext(ObjMgrHandle *handle, AuthContext *rights);

/* ---- buffer operations (also in the provider interface) ---- */
/*
 * Prepares an instance buffer in caller memory and returns it; NULL for a NULL
 * buffer or a size smaller than the header.  A buffer whose address is not
 * suitably aligned for the header is used from the next aligned byte on (the
 * returned pointer), with the size reduced accordingly.
 */
InstanceBuffer *ObjMgrInitInstance(void *buf, uint32_t size);
InstanceList *ObjMgrInitInstanceList(void *buf, uint32_t size);
NameList *ObjMgrInitNameList(void *buf, uint32_t size);
/* Value of the first property named exactly `name`; NULL when none or no instance magic. */
const char *InstanceGetPropertyValue(const InstanceBuffer *inst, const char *name);

/* The client interface table: 20 operations in slot order. */
typedef struct ObjMgrClientInterface {
    CIM_STATUS (*ObjMgrOpen)(ObjMgrHandle **out);                                                   /* 0 */
    CIM_STATUS (*ObjMgrClose)(ObjMgrHandle *handle);                                                /* 1 */
    CIM_STATUS (*ObjMgrGetInstance)(ObjMgrHandle *, const char *, const char *, InstanceBuffer *);  /* 2 */
    CIM_STATUS (*ObjMgrCreateInstance)(ObjMgrHandle *, const char *);                               /* 3 */
    CIM_STATUS (*ObjMgrDeleteInstance)(ObjMgrHandle *, const char *);                               /* 4 */
    CIM_STATUS (*ObjMgrModifyInstance)(ObjMgrHandle *, const char *, const char *);                 /* 5 */
    CIM_STATUS (*ObjMgrEnumerateInstances)(ObjMgrHandle *, const char *, uint32_t, InstanceList *); /* 6 */
    CIM_STATUS (*ObjMgrEnumerateInstanceNames)(ObjMgrHandle *, const char *, NameList *);           /* 7 */
    CIM_STATUS (*ObjMgrGetProperty)(ObjMgrHandle *, const char *, const char *, uint16_t, char *);  /* 8 */
    CIM_STATUS (*ObjMgrSetProperty)(ObjMgrHandle *, const char *, const char *, const char *);      /* 9 */
    CIM_STATUS(*ObjMgrInvokeMethod)
    (ObjMgrHandle *, const char *, const char *, const char *, uint32_t, char *, uint32_t *); /* 10 */
    CIM_STATUS (*ObjMgrClientReserved)(void);                                                 /* 11 */
    QualifierRecord *(*ObjMgrGetQualifier)(const char *, const char *, const char *);         /* 12 */
    PropertyRecord *(*ObjMgrFindClassProperty)(const char *, const char *);                   /* 13 */
    InstanceBuffer *(*ObjMgrInitInstance)(void *, uint32_t);                                  /* 14 */
    InstanceList *(*ObjMgrInitInstanceList)(void *, uint32_t);                                /* 15 */
    NameList *(*ObjMgrInitNameList)(void *, uint32_t);                                        /* 16 */
    CIM_STATUS (*ObjMgrValidateProperty)(const char *, const char *, const char *);           /* 17 */
    const char *(*InstanceGetPropertyValue)(const InstanceBuffer *, const char *);            /* 18 */
    CIM_STATUS (*ObjMgrSetAuthContext)(ObjMgrHandle *, AuthContext *);                        /* 19 */
} ObjMgrClientInterface;

/* The one static client interface table. */
ObjMgrClientInterface *ObjMgrGetInterface(void);

#ifdef __cplusplus
}
#endif

#endif /* OBJMGR_H */
