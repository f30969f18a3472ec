/*
 * Object manager: the provider side.
 *
 * Class definitions and providers talk to the object manager through the
 * provider interface table (ObjMgrGetProviderInterface).  A class definition
 * creates its class and fills it from static tables (class qualifiers,
 * properties, property qualifiers); a provider registers the record of its
 * operations under the class name; a provider that answers a request for an
 * instance writes the properties into the caller's instance buffer.
 *
 * Shape of a class definition (Oem<X>Init / Oem<X>Uninit):
 *     ObjMgrCreateClass(name, NULL), then ObjMgrDefineClass(name, classQualifiers, properties);
 *     ObjMgrDeleteClass(name).
 * Shape of a provider (Me<X>Init / Me<X>Uninit):
 *     clear a ProviderRecord, set its map, capabilities PROVIDER_CAPABILITIES and operations,
 *     ObjMgrRegisterProvider(name, &record);  ObjMgrUnregisterProvider(name).
 */
#ifndef OBJMGR_PROVIDER_H
#define OBJMGR_PROVIDER_H

#include "objmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Longest class, property or qualifier name is one less than this. */
#define OBJMGR_NAME_SIZE 64
/* Capabilities every provider sets; a provider lookup asks for OBJMGR_CAP_LOOKUP. */
#define PROVIDER_CAPABILITIES 0x0eu
#define OBJMGR_CAP_LOOKUP 0x02u

/* ---- static rows; every array ends with a row whose first field is NULL ---- */
typedef struct QualifierRow {
    const char *name;
    uint32_t type; /* type of the value; stored, read by no rule */
    const char *value;
    uint32_t flagA;
    uint32_t flagB;
} QualifierRow;

typedef struct ClassPropertyRow {
    const char *name;
    const char *defaultValue; /* kept with the table, read by no operation */
    PropertyType type;
    const QualifierRow *qualifiers; /* NULL for none */
} ClassPropertyRow;

/* Settings accessor forms bound by a property map: they return a settings status, 0 = success. */
typedef uint32_t (*PropertyGetter)(char *buf, uint16_t len);
typedef uint32_t (*PropertySetter)(const char *value);

typedef struct PropertyMapRow {
    const char *name;
    PropertyGetter getter; /* may be NULL */
    PropertySetter setter; /* may be NULL */
} PropertyMapRow;

/* ---- provider record ---- */
typedef struct ProviderRecord ProviderRecord;

typedef CIM_STATUS (*ProviderPropertyValidateFn)(ProviderRecord *record, const char *className,
                                                 const char *propertyName, const char *value,
                                                 const PropertyMapRow *map);
typedef CIM_STATUS (*ProviderGetInstanceFn)(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                            InstanceBuffer *inst);
typedef CIM_STATUS (*ProviderCreateInstanceFn)(ProviderRecord *record, const char *objectPath);
typedef CIM_STATUS (*ProviderDeleteInstanceFn)(ProviderRecord *record, const char *objectPath);
typedef CIM_STATUS (*ProviderModifyInstanceFn)(ProviderRecord *record, const char *objectPath, const char *nvList);
typedef CIM_STATUS (*ProviderEnumerateInstancesFn)(ProviderRecord *record, const char *className, uint32_t flags,
                                                   InstanceList *list);
typedef CIM_STATUS (*ProviderEnumerateInstanceNamesFn)(ProviderRecord *record, const char *className, NameList *names);
typedef CIM_STATUS (*ProviderGetPropertyFn)(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                            uint16_t bufLen, char *buf);
typedef CIM_STATUS (*ProviderSetPropertyFn)(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                            const char *value);
typedef CIM_STATUS (*ProviderInvokeMethodFn)(ProviderRecord *record, const char *objectPath, const char *methodName,
                                             const char *inParams, uint32_t outLen, char *outBuf,
                                             uint32_t *methodStatus);

struct ProviderRecord {
    char className[OBJMGR_NAME_SIZE]; /* written by the registration */
    const PropertyMapRow *map;        /* NULL when the provider has none */
    AuthContext *rights;              /* the caller's rights, stored before every provider call */
    uint8_t capabilities;             /* PROVIDER_CAPABILITIES */
    /* NULL means "not supported" (the client gets 7) */
    ProviderPropertyValidateFn PropertyValidate;
    ProviderGetInstanceFn GetInstance;
    ProviderCreateInstanceFn CreateInstance;
    ProviderDeleteInstanceFn DeleteInstance;
    ProviderModifyInstanceFn ModifyInstance;
    ProviderEnumerateInstancesFn EnumerateInstances;
    ProviderEnumerateInstanceNamesFn EnumerateInstanceNames;
    ProviderGetPropertyFn GetProperty;
    ProviderSetPropertyFn SetProperty;
    ProviderInvokeMethodFn InvokeMethod;
};

/* ---- object manager records (pool elements; texts in the name block) ---- */
typedef struct ClassRecord {
    char *name;
    struct ClassRecord *parent; /* recorded, read by no lookup */
    ListLink *properties;       /* PropertyRecord list, in table order */
    ListLink *qualifiers;       /* class QualifierRecord list */
} ClassRecord;

typedef struct ObjMgrRecord {
    uint32_t magic; /* OBJMGR_MAGIC, set as the last step of a successful ObjMgrInit */
    uint16_t classLimit;
    uint16_t propertyLimit;
    uint16_t qualifierLimit;
    uint16_t providerLimit;
    uint16_t handleLimit;
    uint8_t nameLimit;       /* not read anywhere */
    uint8_t parentNameLimit; /* bounds a parent class name in ObjMgrCreateClass */
    MemBlock *names;         /* every class, property and qualifier name and qualifier value */
    ListLink *classes;
    ListLink *providers;
} ObjMgrRecord;

/* Limits of the object manager record; they size the pools. */
#define OBJMGR_CLASS_LIMIT 64u
#define OBJMGR_PROPERTY_LIMIT 600u
#define OBJMGR_QUALIFIER_LIMIT 1024u
#define OBJMGR_PROVIDER_LIMIT 64u
#define OBJMGR_HANDLE_LIMIT 8u
#define OBJMGR_NAME_LIMIT 64u
#define OBJMGR_NAME_BLOCK_SIZE 32768u

/* The object manager record, NULL before ObjMgrInit. */
extern ObjMgrRecord *pObjMgr;

/* ---- object manager start and stop ---- */
CIM_STATUS ObjMgrInit(void);
CIM_STATUS ObjMgrUninit(void);
/* Hooks for classes of a standard schema; none is defined. */
CIM_STATUS CimClassesInit(void);
CIM_STATUS CimClassesUninit(void);

/* ---- provider interface operations ---- */
CIM_STATUS ObjMgrRegisterProvider(const char *className, const ProviderRecord *record);
CIM_STATUS ObjMgrUnregisterProvider(const char *className);
CIM_STATUS ObjMgrCreateClass(const char *className, const char *parentName);
CIM_STATUS ObjMgrDeleteClass(const char *className);
CIM_STATUS ObjMgrAddProperty(const char *className, const char *propertyName, uint32_t type);
CIM_STATUS ObjMgrAddClassQualifier(const char *className, const char *qualifierName, uint32_t type, const char *value,
                                   uint32_t flagA, uint32_t flagB);
CIM_STATUS ObjMgrAddPropertyQualifier(const char *className, const char *propertyName, const char *qualifierName,
                                      uint32_t type, const char *value, uint32_t flagA, uint32_t flagB);
CIM_STATUS ObjMgrDefineClass(const char *className, const QualifierRow *classQualifiers,
                             const ClassPropertyRow *properties);
CIM_STATUS ObjMgrCheckClassMember(const char *className, const char *memberName);
CIM_STATUS ObjMgrInstanceSetClass(InstanceBuffer *inst, const char *className);
CIM_STATUS ObjMgrInstanceAddProperty(InstanceBuffer *inst, const char *name, const char *value);
CIM_STATUS ObjMgrInstanceListAdd(InstanceList *list, InstanceBuffer *inst);
CIM_STATUS ObjMgrProviderReserved(void);

/* The class record of exactly that name; NULL for a NULL or empty name or no match. */
ClassRecord *ObjMgrFindClass(const char *className);

/* The provider interface table: 16 operations in slot order. */
typedef struct ObjMgrProviderInterface {
    CIM_STATUS (*ObjMgrRegisterProvider)(const char *, const ProviderRecord *); /* 0 */
    CIM_STATUS (*ObjMgrUnregisterProvider)(const char *);                       /* 1 */
    CIM_STATUS (*ObjMgrCreateClass)(const char *, const char *);                /* 2 */
    CIM_STATUS (*ObjMgrDeleteClass)(const char *);                              /* 3 */
    CIM_STATUS (*ObjMgrAddProperty)(const char *, const char *, uint32_t);      /* 4 */
    CIM_STATUS(*ObjMgrAddClassQualifier)
    (const char *, const char *, uint32_t, const char *, uint32_t, uint32_t); /* 5 */
    CIM_STATUS(*ObjMgrAddPropertyQualifier)
    (const char *, const char *, const char *, uint32_t, const char *, uint32_t, uint32_t);        /* 6 */
    CIM_STATUS (*ObjMgrDefineClass)(const char *, const QualifierRow *, const ClassPropertyRow *); /* 7 */
    CIM_STATUS (*ObjMgrCheckClassMember)(const char *, const char *);                              /* 8 */
    InstanceBuffer *(*ObjMgrInitInstance)(void *, uint32_t);                                       /* 9 */
    CIM_STATUS (*ObjMgrInstanceSetClass)(InstanceBuffer *, const char *);                          /* 10 */
    CIM_STATUS (*ObjMgrInstanceAddProperty)(InstanceBuffer *, const char *, const char *);         /* 11 */
    InstanceList *(*ObjMgrInitInstanceList)(void *, uint32_t);                                     /* 12 */
    CIM_STATUS (*ObjMgrInstanceListAdd)(InstanceList *, InstanceBuffer *);                         /* 13 */
    NameList *(*ObjMgrInitNameList)(void *, uint32_t);                                             /* 14 */
    CIM_STATUS (*ObjMgrProviderReserved)(void);                                                    /* 15 */
} ObjMgrProviderInterface;

/* The one static provider interface table. */
ObjMgrProviderInterface *ObjMgrGetProviderInterface(void);

#ifdef __cplusplus
}
#endif

#endif /* OBJMGR_PROVIDER_H */
