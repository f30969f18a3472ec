/*
 * Base provider: get and set one property through the property map, read a
 * whole instance, apply a name=value list, and the standard answers for
 * operations a provider does not support.
 */
#include <cstring>

#include "base_provider.h"
#include "fwcore.h"
#include "objpath.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "base_provider";
/* Work buffer of one property value while reading or changing a whole instance. */
constexpr uint16_t kValueBuf = 255;

const PropertyMapRow *FindRow(const PropertyMapRow *map, const char *name) {
    for (const PropertyMapRow *row = map; row->name != nullptr; ++row) {
        if (std::strcmp(row->name, name) == 0) {
            return row;
        }
    }
    return nullptr;
}

/* Answer of an operation the provider does not support: 7 with the right, 2 without. */
CIM_STATUS Unsupported(const ProviderRecord *record, uint32_t right) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return MeHasRight(record, right) ? CIM_STATUS_NOT_SUPPORTED : CIM_STATUS_ACCESS_DENIED;
}

} // namespace

int MeNvListHasName(const char *nvList, const char *name) {
    if (nvList == nullptr || name == nullptr) {
        return 0;
    }
    for (uint16_t i = 0;; ++i) {
        char item[UINT8_MAX];
        const uint32_t rc = NvPairListGetName(nvList, i, sizeof(item), item);
        if (rc == NVPAIR_OK && std::strcmp(item, name) == 0) {
            return 1;
        }
        /* An item too long for the buffer cannot be a map row's name; go on with the next. */
        if ((rc != NVPAIR_OK && rc != NVPAIR_TOO_LONG) || i == UINT16_MAX) {
            return 0;
        }
    }
}

int MeHasRight(const ProviderRecord *record, uint32_t right) {
    if (record == nullptr) {
        return 0;
    }
    if (record->rights == nullptr) {
        return 1;
    }
    return (record->rights->rights & right) != 0 ? 1 : 0;
}

CIM_STATUS MeGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                         char *buf) {
    if (objectPath == nullptr || propertyName == nullptr || buf == nullptr || bufLen == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record == nullptr || record->map == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (!MeHasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: szObjectPath: %s, szName: %s, ClassName: %s, PropertyName: %s\n\n",
                    kModule, __LINE__, objectPath, propertyName, record->className, propertyName);
    const PropertyMapRow *row = FindRow(record->map, propertyName);
    if (row == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    if (row->getter == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return row->getter(buf, bufLen) == 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MeSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, const char *value) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 1\n", kModule, __LINE__);
    if (objectPath == nullptr || propertyName == nullptr || value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 2\n", kModule, __LINE__);
    if (record == nullptr || record->map == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 3\n", kModule, __LINE__);
    if (!MeHasRight(record, AUTH_RIGHT_WRITE)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Propertyname: %s\n", kModule, __LINE__, propertyName);
    const PropertyMapRow *row = FindRow(record->map, propertyName);
    if (row == nullptr) {
        return CIM_STATUS_FAILED;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 4\n", kModule, __LINE__);
    if (row->setter == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 5\n", kModule, __LINE__);
    uint32_t status = row->setter(value);
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Status before set: %x\n", kModule, __LINE__, status);
    if (status == SYSCORE_SD_ABSENT && std::strcmp(propertyName, "KeyEnabled") == 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 6\n", kModule, __LINE__);
        return SYSCORE_SD_ABSENT;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reached here 7\n", kModule, __LINE__);
    return status == 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MeGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                         InstanceBuffer *inst) {
    if (record == nullptr || record->map == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (!MeHasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr || record->map[0].name == nullptr) {
        return CIM_STATUS_FAILED;
    }
    if (record->GetProperty == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    bool taken = false;
    for (const PropertyMapRow *row = record->map; row->name != nullptr; ++row) {
        if (propertyFilter != nullptr && std::strstr(propertyFilter, row->name) == nullptr) {
            continue;
        }
        char value[kValueBuf] = {};
        CIM_STATUS s = record->GetProperty(record, objectPath, row->name, kValueBuf, value);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        value[kValueBuf - 1] = '\0';
        s = pi->ObjMgrInstanceAddProperty(inst, row->name, value);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        taken = true;
    }
    if (propertyFilter == nullptr || taken) {
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_FAILED;
}

CIM_STATUS MeModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    if (record == nullptr || record->map == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (!MeHasRight(record, AUTH_RIGHT_WRITE)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr || record->map[0].name == nullptr) {
        return CIM_STATUS_FAILED;
    }
    if (nvList == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    bool set = false;
    for (const PropertyMapRow *row = record->map; row->name != nullptr; ++row) {
        if (!MeNvListHasName(nvList, row->name)) {
            continue;
        }
        char value[kValueBuf];
        if (NvPairListGetValue(nvList, row->name, kValueBuf, value) != NVPAIR_OK) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        if (record->SetProperty == nullptr) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        CIM_STATUS s = record->SetProperty(record, objectPath, row->name, value);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        set = true;
    }
    return set ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MeEnumerateInstances(ProviderRecord *record, const char *, uint32_t, InstanceList *) {
    return Unsupported(record, AUTH_RIGHT_READ);
}

CIM_STATUS MeEnumerateInstanceNames(ProviderRecord *record, const char *, NameList *) {
    return Unsupported(record, AUTH_RIGHT_READ);
}

CIM_STATUS MeCreateInstance(ProviderRecord *record, const char *) {
    return Unsupported(record, AUTH_RIGHT_WRITE);
}

CIM_STATUS MeDeleteInstance(ProviderRecord *record, const char *) {
    return Unsupported(record, AUTH_RIGHT_WRITE);
}

CIM_STATUS MeInit(void) {
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeUninit(ProviderRecord *record) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
    }
    return CIM_STATUS_SUCCESS;
}
