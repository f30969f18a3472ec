/*
 * Object manager record, its pools, and the class, property, qualifier and
 * provider records of the provider interface.
 *
 * Every record lives in a pool element behind a list link; every name and
 * qualifier value text lives in the name block.  Nothing is returned to the
 * heap before the memory manager is torn down.
 */
#include <cstring>

#include "memmgr.h"
#include "objmgr_provider.h"
#include "oem_classes.h"
#include "osservices.h"
#include "tracelog.h"

#include "objmgr_internal.h"

ObjMgrRecord *pObjMgr = nullptr;

namespace {

constexpr const char *kModule = "omapi";

/* Longest qualifier value: class qualifiers 1024 characters, property qualifiers 511. */
constexpr size_t kClassQualifierValueMax = 1024;
constexpr size_t kPropertyQualifierValueMax = 511;

ObjMgrRecord *LiveObjMgr() {
    if (pObjMgr == nullptr || pObjMgr->magic != OBJMGR_MAGIC) {
        return nullptr;
    }
    return pObjMgr;
}

/* Copies a text with its terminator into the name block; NULL when the block is full. */
char *CopyToNameBlock(ObjMgrRecord *om, const char *text) {
    size_t len = std::strlen(text);
    if (len >= UINT32_MAX) {
        return nullptr;
    }
    auto *dst = static_cast<char *>(MemBlockGet(om->names, static_cast<uint32_t>(len + 1)));
    if (dst == nullptr) {
        return nullptr;
    }
    std::memcpy(dst, text, len + 1);
    return dst;
}

/* Removes the tail link of a list again (after a failed addition). */
void DropTail(ListLink **head) {
    ListLink *tail = ListGetLast(*head);
    if (tail == nullptr) {
        return;
    }
    if (tail == *head) {
        *head = nullptr;
        ListFreeObject(tail, tail);
    } else {
        ListFreeObject(*head, tail);
    }
}

/* Unlinks `link` from the list at *head and returns link and object to the pools. */
void RemoveLink(ListLink **head, ListLink *link) {
    if (link == *head) {
        *head = link->next;
        ListFreeObject(link, link);
    } else {
        ListFreeObject(*head, link);
    }
}

bool NameTooLong(const char *name) {
    return std::strlen(name) >= OBJMGR_NAME_SIZE;
}

/* Appends a qualifier record to a qualifier list; 0 or 503. */
CIM_STATUS AppendQualifier(ObjMgrRecord *om, ListLink **head, const char *name, uint32_t type, const char *value,
                           uint32_t flagA, uint32_t flagB) {
    auto *q = static_cast<QualifierRecord *>(ListAllocateObject(head, sizeof(QualifierRecord)));
    if (q == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_NO_MEMORY;
    }
    q->name = CopyToNameBlock(om, name);
    q->value = q->name != nullptr ? CopyToNameBlock(om, value) : nullptr;
    if (q->value == nullptr) {
        TRACE_ASSERT(kModule);
        DropTail(head);
        return CIM_STATUS_NO_MEMORY;
    }
    q->type = type;
    q->flagA = flagA;
    q->flagB = flagB;
    return CIM_STATUS_SUCCESS;
}

} // namespace

/* ---------------------------------------------------------------------------
 * Bring-up and teardown
 * ------------------------------------------------------------------------- */

CIM_STATUS ObjMgrInit(void) {
    uint32_t start = OSGetTickCount();

    if (MemMgrAddPool(sizeof(ObjMgrRecord), 1) != 0) {
        TRACE_ASSERT(kModule);
    }
    pObjMgr = static_cast<ObjMgrRecord *>(MemMgrAlloc(sizeof(ObjMgrRecord)));
    if (pObjMgr == nullptr) {
        TRACE_ASSERT(kModule);
        ObjMgrUninit();
        return CIM_STATUS_NO_MEMORY;
    }
    ObjMgrRecord *om = pObjMgr;
    std::memset(om, 0, sizeof(*om));
    om->classLimit = OBJMGR_CLASS_LIMIT;
    om->propertyLimit = OBJMGR_PROPERTY_LIMIT;
    om->qualifierLimit = OBJMGR_QUALIFIER_LIMIT;
    om->providerLimit = OBJMGR_PROVIDER_LIMIT;
    om->handleLimit = OBJMGR_HANDLE_LIMIT;
    om->nameLimit = OBJMGR_NAME_LIMIT;
    om->parentNameLimit = OBJMGR_NAME_LIMIT;

    /* Every class, property, qualifier and provider record sits behind one list link. */
    const uint32_t links = uint32_t{om->propertyLimit} + om->classLimit + om->qualifierLimit + om->providerLimit;
    const struct {
        uint32_t size;
        uint32_t count;
    } pools[] = {
        {sizeof(ListLink), links},
        {sizeof(ClassRecord), om->classLimit},
        {sizeof(PropertyRecord), om->propertyLimit},
        {sizeof(ProviderRecord), om->providerLimit},
        {sizeof(ObjMgrHandle), om->handleLimit},
        {sizeof(QualifierRecord), om->qualifierLimit},
    };
    for (const auto &p : pools) {
        if (MemMgrAddPool(p.size, p.count) != 0) {
            TRACE_ASSERT(kModule);
        }
    }

    om->names = MemBlockInit(OBJMGR_NAME_BLOCK_SIZE);
    if (om->names == nullptr) {
        TRACE_ASSERT(kModule);
        ObjMgrUninit(); /* refuses: the magic is not set yet */
        return CIM_STATUS_NO_MEMORY;
    }

    om->magic = OBJMGR_MAGIC;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Objmgr Init time: %u msec\n", kModule, __LINE__,
                    OSGetTickCount() - start);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrUninit(void) {
    if (pObjMgr == nullptr) {
        return CIM_STATUS_SUCCESS;
    }
    if (pObjMgr->magic != OBJMGR_MAGIC) {
        return CIM_STATUS_BAD_RECORD;
    }
    CimClassesUninit();
    OemClassesUninit();

    ObjMgrRecord *om = pObjMgr;
    MemBlockUninit(om->names);
    om->names = nullptr;
    om->magic = 0;
    MemMgrFree(om);
    /* The record's element goes back to its pool: nothing may reach it through the old pointer. */
    pObjMgr = nullptr;
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS CimClassesInit(void) {
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS CimClassesUninit(void) {
    return CIM_STATUS_SUCCESS;
}

/* ---------------------------------------------------------------------------
 * Classes
 * ------------------------------------------------------------------------- */

ClassRecord *ObjMgrFindClass(const char *className) {
    ObjMgrRecord *om = LiveObjMgr();
    if (om == nullptr || className == nullptr || className[0] == '\0') {
        return nullptr;
    }
    ClassRecord *found = nullptr;
    ListLock(om->classes);
    for (ListLink *l = ListGetFirst(om->classes); l != nullptr; l = ListGetNext(l)) {
        auto *c = static_cast<ClassRecord *>(l->object);
        if (c != nullptr && c->name != nullptr && std::strcmp(c->name, className) == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: MATCH FOUND: %s\n", kModule, __LINE__, c->name);
            found = c;
            break;
        }
    }
    ListUnlock(om->classes);
    return found;
}

PropertyRecord *ObjMgrFindPropertyOfClass(const ClassRecord *cls, const char *propertyName) {
    if (cls == nullptr || propertyName == nullptr) {
        return nullptr;
    }
    for (ListLink *l = ListGetFirst(cls->properties); l != nullptr; l = ListGetNext(l)) {
        auto *p = static_cast<PropertyRecord *>(l->object);
        if (p != nullptr && p->name != nullptr && std::strcmp(p->name, propertyName) == 0) {
            return p;
        }
    }
    return nullptr;
}

CIM_STATUS ObjMgrCreateClass(const char *className, const char *parentName) {
    if (className == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    if (om == nullptr) {
        return CIM_STATUS_FAILED;
    }
    if (parentName != nullptr && std::strlen(parentName) >= om->parentNameLimit) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (ObjMgrFindClass(className) != nullptr) {
        return CIM_STATUS_ALREADY_EXISTS;
    }
    ClassRecord *parent = nullptr;
    if (parentName != nullptr) {
        parent = ObjMgrFindClass(parentName);
        if (parent == nullptr) {
            return CIM_STATUS_FAILED;
        }
    }

    ListLock(om->classes);
    auto *c = static_cast<ClassRecord *>(ListAllocateObject(&om->classes, sizeof(ClassRecord)));
    CIM_STATUS status = CIM_STATUS_SUCCESS;
    if (c == nullptr) {
        TRACE_ASSERT(kModule);
        status = CIM_STATUS_NO_MEMORY;
    } else {
        c->name = CopyToNameBlock(om, className);
        if (c->name == nullptr) {
            TRACE_ASSERT(kModule);
            DropTail(&om->classes);
            status = CIM_STATUS_NO_MEMORY;
        } else {
            c->parent = parent;
        }
    }
    ListUnlock(om->classes);
    return status;
}

CIM_STATUS ObjMgrDeleteClass(const char *className) {
    if (className == nullptr || className[0] == '\0') {
        return CIM_STATUS_NO_PROVIDER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    ClassRecord *c = ObjMgrFindClass(className);
    if (om == nullptr || c == nullptr) {
        return CIM_STATUS_FAILED;
    }
    ListLock(om->classes);
    ListLink *link = ListGetObjectByData(om->classes, c);
    if (link != nullptr) {
        RemoveLink(&om->classes, link);
    }
    ListUnlock(om->classes);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrAddProperty(const char *className, const char *propertyName, uint32_t type) {
    if (className == nullptr || propertyName == nullptr || NameTooLong(propertyName)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    ClassRecord *c = ObjMgrFindClass(className);
    if (om == nullptr || c == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    auto *p = static_cast<PropertyRecord *>(ListAllocateObject(&c->properties, sizeof(PropertyRecord)));
    if (p == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_NO_MEMORY;
    }
    p->name = CopyToNameBlock(om, propertyName);
    if (p->name == nullptr) {
        TRACE_ASSERT(kModule);
        DropTail(&c->properties);
        return CIM_STATUS_NO_MEMORY;
    }
    p->reserved = 0;
    p->type = type;
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrAddClassQualifier(const char *className, const char *qualifierName, uint32_t type, const char *value,
                                   uint32_t flagA, uint32_t flagB) {
    if (className == nullptr || qualifierName == nullptr || value == nullptr || NameTooLong(qualifierName) ||
        std::strlen(value) > kClassQualifierValueMax) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    ClassRecord *c = ObjMgrFindClass(className);
    if (om == nullptr || c == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    return AppendQualifier(om, &c->qualifiers, qualifierName, type, value, flagA, flagB);
}

CIM_STATUS ObjMgrAddPropertyQualifier(const char *className, const char *propertyName, const char *qualifierName,
                                      uint32_t type, const char *value, uint32_t flagA, uint32_t flagB) {
    if (className == nullptr || propertyName == nullptr || qualifierName == nullptr || value == nullptr ||
        NameTooLong(propertyName) || NameTooLong(qualifierName) || std::strlen(value) > kPropertyQualifierValueMax) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    PropertyRecord *p = ObjMgrFindClassProperty(className, propertyName);
    if (om == nullptr || p == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return AppendQualifier(om, &p->qualifiers, qualifierName, type, value, flagA, flagB);
}

CIM_STATUS ObjMgrDefineClass(const char *className, const QualifierRow *classQualifiers,
                             const ClassPropertyRow *properties) {
    if (classQualifiers == nullptr || properties == nullptr || classQualifiers[0].name == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    for (const QualifierRow *q = classQualifiers; q->name != nullptr; ++q) {
        CIM_STATUS s = ObjMgrAddClassQualifier(className, q->name, q->type, q->value, q->flagA, q->flagB);
        if (s != CIM_STATUS_SUCCESS) {
            TRACE_ASSERT(kModule);
            return s;
        }
    }
    for (const ClassPropertyRow *p = properties; p->name != nullptr; ++p) {
        CIM_STATUS s = ObjMgrAddProperty(className, p->name, p->type);
        if (s != CIM_STATUS_SUCCESS) {
            TRACE_ASSERT(kModule);
            return s;
        }
        if (p->qualifiers == nullptr) {
            continue;
        }
        for (const QualifierRow *q = p->qualifiers; q->name != nullptr; ++q) {
            s = ObjMgrAddPropertyQualifier(className, p->name, q->name, q->type, q->value, q->flagA, q->flagB);
            if (s != CIM_STATUS_SUCCESS) {
                TRACE_ASSERT(kModule);
                return s;
            }
        }
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrCheckClassMember(const char *className, const char *memberName) {
    if (className == nullptr || memberName == nullptr || NameTooLong(memberName) ||
        ObjMgrFindClass(className) == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    return CIM_STATUS_SUCCESS;
}

/* ---------------------------------------------------------------------------
 * Providers
 * ------------------------------------------------------------------------- */

CIM_STATUS ObjMgrRegisterProvider(const char *className, const ProviderRecord *record) {
    if (className == nullptr || className[0] == '\0') {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record == nullptr) {
        return CIM_STATUS_FAILED;
    }
    if (NameTooLong(className)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    if (om == nullptr || ObjMgrFindClass(className) == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    CIM_STATUS status = CIM_STATUS_SUCCESS;
    ListLock(om->providers);
    for (ListLink *l = ListGetFirst(om->providers); l != nullptr; l = ListGetNext(l)) {
        auto *p = static_cast<ProviderRecord *>(l->object);
        if (p != nullptr && std::strcmp(p->className, className) == 0) {
            status = CIM_STATUS_PROVIDER_ALREADY_REGISTERED;
            break;
        }
    }
    if (status == CIM_STATUS_SUCCESS) {
        auto *p = static_cast<ProviderRecord *>(ListAllocateObject(&om->providers, sizeof(ProviderRecord)));
        if (p == nullptr) {
            TRACE_ASSERT(kModule);
            status = CIM_STATUS_NO_MEMORY;
        } else {
            std::memcpy(p, record, sizeof(*p));
            std::memset(p->className, 0, sizeof(p->className));
            std::memcpy(p->className, className, std::strlen(className));
        }
    }
    ListUnlock(om->providers);
    return status;
}

CIM_STATUS ObjMgrUnregisterProvider(const char *className) {
    if (className == nullptr || className[0] == '\0') {
        return CIM_STATUS_NO_PROVIDER;
    }
    ObjMgrRecord *om = LiveObjMgr();
    if (om == nullptr) {
        return CIM_STATUS_PROVIDER_NOT_REGISTERED;
    }
    CIM_STATUS status = CIM_STATUS_PROVIDER_NOT_REGISTERED;
    ListLock(om->providers);
    for (ListLink *l = ListGetFirst(om->providers); l != nullptr; l = ListGetNext(l)) {
        auto *p = static_cast<ProviderRecord *>(l->object);
        if (p != nullptr && std::strcmp(p->className, className) == 0) {
            RemoveLink(&om->providers, l);
            status = CIM_STATUS_SUCCESS;
            break;
        }
    }
    ListUnlock(om->providers);
    return status;
}

CIM_STATUS ObjMgrProviderReserved(void) {
    return CIM_STATUS_SUCCESS;
}

ObjMgrProviderInterface *ObjMgrGetProviderInterface(void) {
    static ObjMgrProviderInterface table = {
        ObjMgrRegisterProvider, ObjMgrUnregisterProvider, ObjMgrCreateClass,          ObjMgrDeleteClass,
        ObjMgrAddProperty,      ObjMgrAddClassQualifier,  ObjMgrAddPropertyQualifier, ObjMgrDefineClass,
        ObjMgrCheckClassMember, ObjMgrInitInstance,       ObjMgrInstanceSetClass,     ObjMgrInstanceAddProperty,
        ObjMgrInitInstanceList, ObjMgrInstanceListAdd,    ObjMgrInitNameList,         ObjMgrProviderReserved,
    };
    return &table;
}
