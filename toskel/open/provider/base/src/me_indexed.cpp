/*
 * Indexed-provider operations: one numeric key selects the table entry, and
 * the property map's accessors take that entry index first.
 */
#include <cstdio>
#include <cstring>

#include "base_provider.h"
#include "indexed_provider.h"
#include "objpath.h"
#include "tracelog.h"

namespace {

// The tag is passed to TRACE_ASSERT and is the first "%s" of the trace lines below.
constexpr const char *kModule = "indexed_provider";
/* Largest object-path buffer a member asks for. */
constexpr uint16_t kMaxPathBuffer = 1024;
/* Value buffers of a whole-instance read and of a change-list value. */
constexpr uint16_t kInstanceValueBuf = 256;
// This sizes the local array in MeIndexedModifyInstance and is also the length handed to
// NvPairListGetValue, so the two cannot drift apart.
constexpr uint16_t kChangeValueBuf = 255;

// Dereferences record->rights without a test. Callers must have refused a null record or null
// rights first, as the operations below do in their opening check.
bool MayRead(const ProviderRecord *record) {
    return (record->rights->rights & AUTH_RIGHT_READ) != 0;
}

// Same precondition as MayRead. The write bit is tested on its own, so a mask holding only the
// read bit fails here.
bool MayWrite(const ProviderRecord *record) {
    return (record->rights->rights & AUTH_RIGHT_WRITE) != 0;
}

/* The key value as an entry index: the whole text must be decimal digits within [min, max]. */
bool ParseIndex(const char *text, uint32_t min, uint32_t max, uint8_t *index) {
    // Empty text has to be refused here: the digit loop would run zero times and leave 0, which a
    // table with min 0 would accept.
    if (text == nullptr || *text == '\0') {
        return false;
    }
    // The sum is kept in 32 bits although the result is a byte, so that a value such as 256 is
    // seen as too large instead of wrapping to 0.
    uint32_t value = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        // Signs, blanks and a "0x" prefix all fail this test. Leading zeros pass, so "007" selects
        // entry 7.
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        // Testing inside the loop stops long inputs early. Since value is at most 255 when a digit
        // is added, the product never exceeds 2559 and cannot overflow. With max 16, "170" is
        // refused at its second digit, when value reaches 17.
        if (value > max || value > UINT8_MAX) {
            return false;
        }
    }
    // The lower bound can only be judged after the last digit: with min 10, "12" passes through 1
    // on its way to 12.
    if (value < min) {
        return false;
    }
    *index = static_cast<uint8_t>(value);
    return true;
}

} // namespace

// Returns the first row whose name matches exactly, including case, or nullptr. The map must end
// with a row whose name is null, because that is what stops the walk. A null map counts as having
// no rows.
const IndexedPropertyMapRow *MeIndexedFindRow(const IndexedPropertyMapRow *map, const char *name) {
    if (map == nullptr) {
        return nullptr;
    }
    for (const IndexedPropertyMapRow *row = map; row->name != nullptr; ++row) {
        if (std::strcmp(row->name, name) == 0) {
            return row;
        }
    }
    return nullptr;
}

// Parses the object path into a local buffer, insists on exactly one key with the name the
// definition gives, and turns its value into the entry index. *index is written only on success,
// so callers must test the status before using it.
CIM_STATUS MeIndexedGetKey(const IndexedProviderDef *def, const char *objectPath, uint8_t *index) {
    if (def == nullptr || objectPath == nullptr || index == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    // ObjectPathInit builds an ObjectPath inside this raw array, so the array needs that type's
    // alignment for the cast below to be valid.
    alignas(ObjectPath) char storage[kMaxPathBuffer];
    uint16_t size = def->pathBufferSize;
    // Keeps the size passed on within storage. A definition that gives 0 or more than 1024 gets
    // the full 1024 bytes.
    if (size == 0 || size > kMaxPathBuffer) {
        size = kMaxPathBuffer;
    }
    auto *path = reinterpret_cast<ObjectPath *>(storage);
    CIM_STATUS s = ObjectPathInit(path, size, objectPath);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Unable to initialize Object Path: status = %d\n", kModule,
                        __LINE__, static_cast<int>(s));
        return s;
    }
    // This must come before keys[0] is read, since a path without keys has no first entry to look
    // at.
    if (path->keyCount != 1) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid number of keys specified in Object Path: %s\n", kModule,
                        __LINE__, objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const ObjectPathKey &key = path->keys[0];
    // The null tests come first because strcmp needs two real strings. The key name is compared
    // with case.
    if (key.name == nullptr || def->keyName == nullptr || std::strcmp(key.name, def->keyName) != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid Object Path: %s\n", kModule, __LINE__, objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t value = 0;
    // The range comes from the definition, and ParseIndex also caps it at 255. The result goes to
    // a local first, which keeps *index untouched on failure.
    if (!ParseIndex(key.value, def->minIndex, def->maxIndex, &value)) {
        /* The member's message (a static text of its own) carries one "%s" for the path. */
        char message[OBJECTPATH_BUFFER_SIZE + 96];
        // Without a member text the generic wording is used. Either way snprintf cuts the message
        // to the buffer and terminates it.
        if (def->rangeMessage != nullptr) {
            std::snprintf(message, sizeof(message), def->rangeMessage, objectPath);
        } else {
            std::snprintf(message, sizeof(message), "Invalid index in Object Path: %s", objectPath);
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", kModule, __LINE__, message);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *index = value;
    return CIM_STATUS_SUCCESS;
}

// Checks run in a fixed order: arguments, read right, key, then row. A caller without the right
// therefore gets ACCESS_DENIED even when its path is malformed. Null rights are an invalid
// parameter here, not full access.
CIM_STATUS MeIndexedGetProperty(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                const char *propertyName, uint16_t bufLen, char *buf) {
    if (def == nullptr || record == nullptr || record->rights == nullptr || objectPath == nullptr ||
        propertyName == nullptr || buf == nullptr || bufLen == 0) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MayRead(record)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t index = 0;
    CIM_STATUS s = MeIndexedGetKey(def, objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: ERROR: Invalid object path: %s\n", kModule, __LINE__, objectPath);
        return s;
    }
    const IndexedPropertyMapRow *row = MeIndexedFindRow(def->map, propertyName);
    // An unknown name and a row that cannot be read give the same status.
    if (row == nullptr || row->getter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    // The accessor's own status is reduced: 0 is success and every other number becomes
    // CIM_STATUS_FAILED.
    return row->getter(index, buf, bufLen) == 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

// The counterpart of MeIndexedGetProperty, with the write right and the row's setter. The value is
// handed on as text, so its format is for the setter to judge.
CIM_STATUS MeIndexedSetProperty(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                const char *propertyName, const char *value) {
    if (def == nullptr || record == nullptr || record->rights == nullptr || objectPath == nullptr ||
        propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MayWrite(record)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t index = 0;
    CIM_STATUS s = MeIndexedGetKey(def, objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: ERROR: Invalid object path: %s\n", kModule, __LINE__, objectPath);
        return s;
    }
    const IndexedPropertyMapRow *row = MeIndexedFindRow(def->map, propertyName);
    // A row without a setter is a read-only property, and setting it fails just like setting an
    // unknown name.
    if (row == nullptr || row->setter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    return row->setter(index, value) == 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

// Validates the call and puts the key property into inst as its first step, so that a member can
// follow it with properties of its own through MeIndexedInstanceAdd.
CIM_STATUS MeIndexedInstanceStart(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                  InstanceBuffer *inst) {
    if (def == nullptr || record == nullptr || record->rights == nullptr || objectPath == nullptr || inst == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MayRead(record)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    // The object manager's interface is fetched before the path is parsed, because the key can
    // only be added through it.
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t index = 0;
    const CIM_STATUS s = MeIndexedGetKey(def, objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid Object Path: %s\n", kModule, __LINE__, objectPath);
        return s;
    }
    // Eight bytes are ample, as an index has at most three digits. Printing the parsed number also
    // normalises the text: a path key of "007" is added as "7".
    char key[8];
    std::snprintf(key, sizeof(key), "%d", static_cast<int>(index));
    return pi->ObjMgrInstanceAddProperty(inst, def->keyName, key);
}

// Reads one property and appends it to inst. The read goes through the record's GetProperty hook
// and not straight to a map, so a member that installs its own hook decides the value. Nothing is
// added when the read fails.
CIM_STATUS MeIndexedInstanceAdd(ProviderRecord *record, const char *objectPath, const char *name,
                                InstanceBuffer *inst) {
    if (record->GetProperty == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    char value[kInstanceValueBuf] = {};
    CIM_STATUS s = record->GetProperty(record, objectPath, name, kInstanceValueBuf, value);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    // Forces an end to the text even if the getter filled the whole buffer.
    value[kInstanceValueBuf - 1] = '\0';
    return ObjMgrGetProviderInterface()->ObjMgrInstanceAddProperty(inst, name, value);
}

CIM_STATUS MeIndexedGetInstance(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                const char *propertyFilter, InstanceBuffer *inst) {
    // The definition's own map is the default one to walk. The conditional keeps a null def from
    // being dereferenced while the arguments are put together.
    return MeIndexedGetInstanceOver(def, def != nullptr ? def->map : nullptr, record, objectPath, propertyFilter, inst);
}

// Applies a name=value list by walking the map and not the list, so properties are set in map
// order. The first failure ends the call, and sets made before it are not undone here.
CIM_STATUS MeIndexedModifyInstance(const IndexedProviderDef *def, ProviderRecord *record, const char *objectPath,
                                   const char *nvList) {
    if (def == nullptr || record == nullptr || record->rights == nullptr || objectPath == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (!MayWrite(record)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    // A map with no rows could never take a pair, so it is refused before the list is looked at.
    if (def->map == nullptr || def->map[0].name == nullptr) {
        return CIM_STATUS_FAILED;
    }
    if (nvList == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    bool taken = false;
    for (const IndexedPropertyMapRow *row = def->map; row->name != nullptr; ++row) {
        // Rows the list does not name are passed over and keep their current values.
        if (!MeNvListHasName(nvList, row->name)) {
            continue;
        }
        taken = true;
        char value[kChangeValueBuf];
        if (NvPairListGetValue(nvList, row->name, kChangeValueBuf, value) != NVPAIR_OK) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        // Tested only once a row has matched, so a list naming no known property ends in FAILED
        // and not in NOT_SUPPORTED.
        if (record->SetProperty == nullptr) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        CIM_STATUS s = record->SetProperty(record, objectPath, row->name, value);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    // Names in the list that the map lacks are ignored as long as at least one row matched.
    return taken ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}
