/*
 * Indexed providers: classes whose instances are the entries of a fixed
 * table held by the controller, each selected by one numeric key in the
 * object path (OEM_ZORV_Alert.AlertID=2).
 *
 * Every such provider shares the operations below: a key reader and
 * GetProperty, SetProperty, GetInstance and ModifyInstance over a property
 * map whose accessors take the entry index first.  A provider describes
 * itself once in an IndexedProviderDef (key name, index range, range
 * message, map) and registers thin operations of its own name that pass that
 * description on, e.g.
 *
 *     static const IndexedProviderDef alertDef = {"OEM_ZORV_Alert", "AlertID", 1, 4,
 *         "Invalid AlertID specifiedin Object Path: %s", OBJECTPATH_BUFFER_SIZE, oemAlertPropertyTable};
 *     CIM_STATUS MeAlertGetProperty(ProviderRecord *r, const char *p, const char *n, uint16_t l, char *b) {
 *         return MeIndexedGetProperty(&alertDef, r, p, n, l, b);
 *     }
 *
 * The GetInstance and ModifyInstance operations call the record's own
 * GetProperty and SetProperty slots, so a provider that adds checks there
 * keeps them for whole instances too.
 *
 * Rights: the record must carry an AuthContext (a missing one is an error
 * here, unlike the base provider); bit 0 of its rights word grants reading,
 * bit 1 writing.
 */
#ifndef INDEXED_PROVIDER_H
#define INDEXED_PROVIDER_H

#include "objmgr_provider.h"
#include "objpath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Indexed settings accessors: entry index first, then the getter's buffer or the setter's value. */
typedef uint32_t (*IndexedPropertyGetter)(uint32_t index, char *buf, uint16_t len);
typedef uint32_t (*IndexedPropertySetter)(uint32_t index, const char *value);

/* A row of an indexed property map; the map ends with a row whose name is NULL. */
typedef struct IndexedPropertyMapRow {
    const char *name;
    IndexedPropertyGetter getter; /* may be NULL */
    IndexedPropertySetter setter; /* may be NULL */
} IndexedPropertyMapRow;

/* What distinguishes one indexed provider from another. */
typedef struct IndexedProviderDef {
    const char *className;
    const char *keyName;      /* compared exactly, case-sensitive */
    uint32_t minIndex;        /* smallest entry index, at least 0 */
    uint32_t maxIndex;        /* largest entry index, at most 255 */
    const char *rangeMessage; /* DEBUG trace for an index outside the range, with "%s" for the path */
    uint16_t pathBufferSize;  /* object-path buffer of the key reader: 256, or 1024 */
    const IndexedPropertyMapRow *map;
} IndexedProviderDef;

/*
 * Key reader: the entry index named by the object path.  4 for a NULL
 * argument, a path without exactly one key, a key of another name, or a key
 * value that is not a decimal number within the range (the whole text must be
 * the number); a path syntax error keeps the object-path parser's status.
 */
CIM_STATUS MeIndexedGetKey(const IndexedProviderDef *def, const char *objectPath, uint8_t *index);

/* The row of the map named exactly `name`; NULL when there is none (or no map). */
const IndexedPropertyMapRow *MeIndexedFindRow(const IndexedPropertyMapRow *map, const char *name);

CIM_STATUS MeIndexedGetProperty(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                const char *propertyName, uint16_t bufLen, char *buf);
CIM_STATUS MeIndexedSetProperty(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                const char *propertyName, const char *value);
CIM_STATUS MeIndexedGetInstance(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                const char *propertyFilter, InstanceBuffer *inst);
/*
 * Applies a name=value list: every map row (in map order) for which the list
 * holds a pair of exactly that name is set through the record's SetProperty
 * slot; stops at the first failure.  1 when no row was named.
 */
CIM_STATUS MeIndexedModifyInstance(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                   const char *nvList);

/*
 * The two halves of GetInstance, for the walk below: the checks, the key
 * and the key's entry (the key name with the index, "%d"); then one
 * property read through the record's own GetProperty slot into a 256-byte
 * value buffer and appended.  Each gives the status to stop with, or 0.
 */
CIM_STATUS MeIndexedInstanceStart(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                  InstanceBuffer *inst);
CIM_STATUS MeIndexedInstanceAdd(ProviderRecord *record, const char *objectPath, const char *name, InstanceBuffer *inst);

#ifdef __cplusplus
}

#include <cstring>

/*
 * GetInstance over the rows of a map of any row type with a name and a
 * getter (the indexed rows, or a provider's own rows whose accessors take
 * more arguments): the key first, then in map order every row that has a
 * getter and, with a filter, whose name holds the filter text; without a
 * filter the key's own row follows too, so the key stands twice.
 */
template <typename Row>
CIM_STATUS MeIndexedGetInstanceOver(const IndexedProviderDef *def, const Row *rows, ProviderRecord *record,
                                    const char *objectPath, const char *propertyFilter, InstanceBuffer *inst) {
    CIM_STATUS s = MeIndexedInstanceStart(def, record, objectPath, inst);
    if (s != CIM_STATUS_SUCCESS || rows == nullptr) {
        return s;
    }
    for (const Row *row = rows; row->name != nullptr; ++row) {
        if (row->getter == nullptr ||
            (propertyFilter != nullptr && std::strstr(row->name, propertyFilter) == nullptr)) {
            continue;
        }
        if ((s = MeIndexedInstanceAdd(record, objectPath, row->name, inst)) != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    return CIM_STATUS_SUCCESS;
}
#endif

#endif /* INDEXED_PROVIDER_H */
