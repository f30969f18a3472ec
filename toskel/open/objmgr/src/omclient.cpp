/*
 * Client interface of the object manager.
 *
 * Every operation that reaches a provider checks the handle, takes the class
 * name from the object path (the text before the first '.', at most 63
 * characters), looks the provider up (registering class and provider on
 * first use), refuses an operation the provider leaves empty with 7, gives
 * the provider the handle's rights and returns the provider's status as is.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "map.h"
#include "memmgr.h"
#include "objmgr_provider.h"
#include "objpath.h"
#include "oem_classes.h"
#include "strlib.h"
#include "tracelog.h"

#include "objmgr_internal.h"

AuthContext qelAuthContext = {0xFFFFFFFFu, 0, 0};

namespace {

constexpr const char *kModule = "omapi";
/* Longest value handed to a setter, and the string limit without a MaxLen qualifier. */
constexpr size_t kValueMax = 1024;
constexpr size_t kStringMaxWithoutMaxLen = 1025;
/* Buffers of the name=value readers. */
constexpr uint8_t kModifyNameBuf = OBJMGR_NAME_SIZE;
constexpr uint16_t kModifyValueBuf = kValueMax + 1;
constexpr uint8_t kValueMapItemBuf = 255;

bool HandleValid(const ObjMgrHandle *handle) {
    return handle != nullptr && handle->magic == OBJMGR_MAGIC;
}

/* Class name of an object path or class name: the text before the first '.', cut at 63 characters. */
struct ClassName {
    char text[OBJMGR_NAME_SIZE] = {};
    bool cut = false;
};

ClassName ClassNameOf(const char *path) {
    ClassName out;
    if (path == nullptr) {
        return out;
    }
    size_t len = std::strcspn(path, ".");
    if (len > OBJMGR_NAME_SIZE - 1) {
        TRACE_ASSERT(kModule);
        len = OBJMGR_NAME_SIZE - 1;
        out.cut = true;
    }
    std::memcpy(out.text, path, len);
    out.text[len] = '\0';
    return out;
}

/* Common steps 2 to 3: the provider of the class named in the path; NULL when none. */
ProviderRecord *ProviderOf(const char *path) {
    ClassName cls = ClassNameOf(path);
    return ObjMgrGetProviderObject(cls.text, OBJMGR_CAP_LOOKUP);
}

bool IsUnsignedType(PropertyType t) {
    return t == PROPERTY_TYPE_UINT8 || t == PROPERTY_TYPE_UINT16 || t == PROPERTY_TYPE_UINT32;
}

bool IsSignedType(PropertyType t) {
    return t == PROPERTY_TYPE_INT8 || t == PROPERTY_TYPE_INT16 || t == PROPERTY_TYPE_INT32;
}

const QualifierRecord *FindQualifier(const PropertyRecord *prop, const char *name) {
    for (ListLink *l = ListGetFirst(prop->qualifiers); l != nullptr; l = ListGetNext(l)) {
        auto *q = static_cast<const QualifierRecord *>(l->object);
        if (q != nullptr && q->name != nullptr && std::strcmp(q->name, name) == 0) {
            return q;
        }
    }
    return nullptr;
}

/* Numbers reach the provider in plain decimal: 0x1F as 31, 007 as 7; other types unchanged. */
std::string NormalisedValue(PropertyType type, const char *value) {
    char number[16];
    if (IsUnsignedType(type)) {
        std::snprintf(number, sizeof(number), "%u", StrToUINT32(value));
        return number;
    }
    if (IsSignedType(type)) {
        std::snprintf(number, sizeof(number), "%d", StrToINT32(value));
        return number;
    }
    return value;
}

void Step(int n) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %d...\n", kModule, __LINE__, n);
}

} // namespace

CIM_STATUS ObjMgrOpen(ObjMgrHandle **out) {
    if (MapInit() != CIM_STATUS_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    if (out == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    auto *handle = static_cast<ObjMgrHandle *>(MemMgrAlloc(sizeof(ObjMgrHandle)));
    if (handle == nullptr) {
        return CIM_STATUS_NO_MEMORY;
    }
    handle->magic = OBJMGR_MAGIC;
    handle->rights = &qelAuthContext;
    *out = handle;
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrClose(ObjMgrHandle *handle) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    handle->magic = 0;
    MemMgrFree(handle);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrGetInstance(ObjMgrHandle *handle, const char *objectPath, const char *propertyFilter,
                             InstanceBuffer *inst) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (inst == nullptr || inst->magic != INSTANCE_MAGIC || inst->end < reinterpret_cast<char *>(inst)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    /* Drop earlier contents: re-initialise over the buffer's whole size. */
    auto size = static_cast<uint32_t>(inst->end - reinterpret_cast<char *>(inst));
    if (ObjMgrInitInstance(inst, size) != inst) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ProviderRecord *record = ProviderOf(objectPath);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    inst->provider = record;
    if (record->GetInstance == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->GetInstance(record, objectPath, propertyFilter, inst);
}

CIM_STATUS ObjMgrCreateInstance(ObjMgrHandle *handle, const char *objectPath) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ProviderRecord *record = ProviderOf(objectPath);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->CreateInstance == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->CreateInstance(record, objectPath);
}

CIM_STATUS ObjMgrDeleteInstance(ObjMgrHandle *handle, const char *objectPath) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ProviderRecord *record = ProviderOf(objectPath);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->DeleteInstance == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->DeleteInstance(record, objectPath);
}

CIM_STATUS ObjMgrModifyInstance(ObjMgrHandle *handle, const char *objectPath, const char *nvList) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ClassName cls = ClassNameOf(objectPath);
    CIM_STATUS remembered = cls.cut ? CIM_STATUS_BUFFER_TOO_SMALL : CIM_STATUS_SUCCESS;
    ProviderRecord *record = ObjMgrGetProviderObject(cls.text, OBJMGR_CAP_LOOKUP);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->ModifyInstance == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    /*
     * Every pair is validated before the provider sees the list.  The list
     * ends where no further item exists; a pair that cannot be read (a name
     * or value too long, a malformed pair) is refused rather than skipped,
     * so that no pair after it reaches the provider unvalidated.  The
     * provider receives the validated pairs with their numbers normalised as
     * ObjMgrSetProperty does (0x1ff reaches a "%d" setter as 511, not 0).
     */
    std::string forwarded;
    for (uint16_t i = 0;; ++i) {
        char name[kModifyNameBuf];
        std::string value(kModifyValueBuf, '\0');
        uint32_t rc = NvPairListGetName(nvList, i, kModifyNameBuf, name);
        if (rc == NVPAIR_MALFORMED || rc == NVPAIR_NO_ITEM || rc == NVPAIR_EMPTY_ITEM) {
            break;
        }
        if (rc != NVPAIR_OK || NvPairListGetValue(nvList, name, kModifyValueBuf, value.data()) != NVPAIR_OK) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        CIM_STATUS s = ObjMgrValidateProperty(cls.text, name, value.c_str());
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        const PropertyRecord *prop = ObjMgrFindClassProperty(cls.text, name);
        if (prop == nullptr) {
            return CIM_STATUS_NOT_FOUND;
        }
        if (!forwarded.empty()) {
            forwarded += ',';
        }
        forwarded += name;
        forwarded += '=';
        forwarded += NormalisedValue(prop->type, value.c_str());
        remembered = CIM_STATUS_SUCCESS;
        if (i == UINT16_MAX) {
            break;
        }
    }
    if (remembered != CIM_STATUS_SUCCESS) {
        return remembered;
    }
    record->rights = handle->rights;
    return record->ModifyInstance(record, objectPath, nvList == nullptr ? nullptr : forwarded.c_str());
}

CIM_STATUS ObjMgrEnumerateInstances(ObjMgrHandle *handle, const char *className, uint32_t flags, InstanceList *list) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (list == nullptr || list->magic != INSTANCE_LIST_MAGIC) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ClassName cls = ClassNameOf(className);
    ProviderRecord *record = ObjMgrGetProviderObject(cls.text, OBJMGR_CAP_LOOKUP);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->EnumerateInstances == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->EnumerateInstances(record, className, flags, list);
}

CIM_STATUS ObjMgrEnumerateInstanceNames(ObjMgrHandle *handle, const char *className, NameList *names) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (names == nullptr || names->magic != INSTANCE_LIST_MAGIC) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ClassName cls = ClassNameOf(className);
    ProviderRecord *record = ObjMgrGetProviderObject(cls.text, OBJMGR_CAP_LOOKUP);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->EnumerateInstanceNames == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->EnumerateInstanceNames(record, className, names);
}

CIM_STATUS ObjMgrGetProperty(ObjMgrHandle *handle, const char *objectPath, const char *propertyName, uint16_t bufLen,
                             char *buf) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (buf != nullptr && bufLen != 0) {
        std::memset(buf, 0, bufLen);
    }
    ProviderRecord *record = ProviderOf(objectPath);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->GetProperty == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->GetProperty(record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS ObjMgrSetProperty(ObjMgrHandle *handle, const char *objectPath, const char *propertyName,
                             const char *value) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ClassName cls = ClassNameOf(objectPath);
    ProviderRecord *record = ObjMgrGetProviderObject(cls.text, OBJMGR_CAP_LOOKUP);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->SetProperty == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    if (value == nullptr || std::strlen(value) > kValueMax) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    CIM_STATUS s = ObjMgrValidateProperty(cls.text, propertyName, value);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    PropertyRecord *prop = ObjMgrFindClassProperty(cls.text, propertyName);
    if (prop == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    std::string work = NormalisedValue(prop->type, value);
    record->rights = handle->rights;
    return record->SetProperty(record, objectPath, propertyName, work.c_str());
}

CIM_STATUS ObjMgrInvokeMethod(ObjMgrHandle *handle, const char *objectPath, const char *methodName,
                              const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ProviderRecord *record = ProviderOf(objectPath);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    if (record->InvokeMethod == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    record->rights = handle->rights;
    return record->InvokeMethod(record, objectPath, methodName, inParams, outLen, outBuf, methodStatus);
}

CIM_STATUS ObjMgrClientReserved(void) {
    return CIM_STATUS_INVALID_PARAMETER;
}

PropertyRecord *ObjMgrFindClassProperty(const char *className, const char *propertyName) {
    if (className == nullptr || propertyName == nullptr) {
        return nullptr;
    }
    ClassRecord *cls = ObjMgrFindClass(className);
    if (cls == nullptr) {
        if (ManagedSystemInitClassAndProvider(className) != CIM_STATUS_SUCCESS) {
            return nullptr;
        }
        cls = ObjMgrFindClass(className);
    }
    return ObjMgrFindPropertyOfClass(cls, propertyName);
}

QualifierRecord *ObjMgrGetQualifier(const char *className, const char *propertyName, const char *qualifierName) {
    if (className == nullptr || propertyName == nullptr || qualifierName == nullptr) {
        return nullptr;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Class: %s, Property: %s\n", kModule, __LINE__, className,
                    propertyName);
    PropertyRecord *prop = ObjMgrFindClassProperty(className, propertyName);
    if (prop == nullptr) {
        return nullptr;
    }
    for (ListLink *l = ListGetFirst(prop->qualifiers); l != nullptr; l = ListGetNext(l)) {
        auto *q = static_cast<QualifierRecord *>(l->object);
        if (q == nullptr || q->name == nullptr) {
            continue;
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Qualifier: %s\n", kModule, __LINE__, q->name);
        if (std::strcmp(q->name, qualifierName) == 0) {
            return q;
        }
    }
    return nullptr;
}

CIM_STATUS ObjMgrValidateProperty(const char *className, const char *propertyName, const char *value) {
    Step(1);
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    Step(2);
    PropertyRecord *prop = ObjMgrFindClassProperty(className, propertyName);
    if (prop == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    Step(3);
    if (StrValidateType(value, prop->type) == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    Step(4);
    ProviderRecord *record = ObjMgrGetProviderObject(className, OBJMGR_CAP_LOOKUP);
    if (record == nullptr) {
        return CIM_STATUS_NO_PROVIDER;
    }
    Step(5);
    if (record->PropertyValidate != nullptr) {
        CIM_STATUS s = record->PropertyValidate(record, className, propertyName, value, record->map);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    const size_t len = std::strlen(value);
    Step(6);
    if (const QualifierRecord *maxLen = FindQualifier(prop, "MaxLen")) {
        if (len > StrToUINT32(maxLen->value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
    } else if (prop->type == PROPERTY_TYPE_STRING && len > kStringMaxWithoutMaxLen) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    Step(7);
    const bool isUnsigned = IsUnsignedType(prop->type);
    const bool isSigned = IsSignedType(prop->type);
    if (const QualifierRecord *min = FindQualifier(prop, "Min")) {
        if (isUnsigned && StrToUINT32(value) < StrToUINT32(min->value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        if (isSigned && StrToINT32(value) < StrToINT32(min->value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    Step(8);
    if (const QualifierRecord *max = FindQualifier(prop, "Max")) {
        if (isUnsigned && StrToUINT32(value) > StrToUINT32(max->value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        if (isSigned && StrToINT32(value) > StrToINT32(max->value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    Step(9);
    if (const QualifierRecord *valueMap = FindQualifier(prop, "ValueMap")) {
        bool matched = false;
        for (uint16_t i = 0; !matched; ++i) {
            char item[kValueMapItemBuf];
            if (NvPairListGetName(valueMap->value, i, kValueMapItemBuf, item) != NVPAIR_OK) {
                break;
            }
            matched = std::strcmp(item, value) == 0;
            if (i == UINT16_MAX) {
                break;
            }
        }
        if (!matched) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    Step(10);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrSetAuthContext(ObjMgrHandle *handle, AuthContext *rights) {
    if (!HandleValid(handle)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    handle->rights = rights;
    return CIM_STATUS_SUCCESS;
}

ObjMgrClientInterface *ObjMgrGetInterface(void) {
    static ObjMgrClientInterface table = {
        ObjMgrOpen,
        ObjMgrClose,
        ObjMgrGetInstance,
        ObjMgrCreateInstance,
        ObjMgrDeleteInstance,
        ObjMgrModifyInstance,
        ObjMgrEnumerateInstances,
        ObjMgrEnumerateInstanceNames,
        ObjMgrGetProperty,
        ObjMgrSetProperty,
        ObjMgrInvokeMethod,
        ObjMgrClientReserved,
        ObjMgrGetQualifier,
        ObjMgrFindClassProperty,
        ObjMgrInitInstance,
        ObjMgrInitInstanceList,
        ObjMgrInitNameList,
        ObjMgrValidateProperty,
        InstanceGetPropertyValue,
        ObjMgrSetAuthContext,
    };
    return &table;
}
