/*
 * Provider of OEM_ZORV_PEF.  Users see the filters the display rule shows,
 * numbered from 1; the mapping to the controller's own filter numbers is
 * built once per run.  The action property is the controller's action bits
 * translated to one value (0 none, 1 power down, 2 reset, 3 power cycle);
 * the alert bit stays as it was.
 */
#include <cstdio>
#include <cstring>

#include "base_provider.h"
#include "me_pef.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_pef.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "pef_provider";
constexpr const char *kClassName = "OEM_ZORV_PEF";
constexpr const char *kKeyName = "FilterIndex";
constexpr uint32_t kMaxMapped = 63;
constexpr uint16_t kValueBuf = 64;
constexpr uint16_t kPathBuf = 256;

constexpr uint32_t kAlertBit = 0x01;
constexpr uint32_t kPowerDownBit = 0x02;
constexpr uint32_t kResetBit = 0x04;
constexpr uint32_t kPowerCycleBit = 0x08;

#define PEF_DEBUG(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// The action number of a controller filter; false when it cannot be read.
bool ReadAction(uint8_t ipmiIndex, uint32_t *action) {
    char text[kValueBuf] = {};
    if (PefGetEventFilterAction(ipmiIndex, text, sizeof(text)) != 0) {
        TRACE_ASSERT(kModule);
        return false;
    }
    *action = StrToUINT32(text);
    return true;
}

bool WriteAction(uint8_t ipmiIndex, uint32_t action) {
    char text[16];
    std::snprintf(text, sizeof(text), "%u", action);
    if (PefSetEventFilterAction(ipmiIndex, text) != 0) {
        TRACE_ASSERT(kModule);
        return false;
    }
    return true;
}

// The key and the controller filter it maps to: the key parser's status, or
// 6 when the number has no controller filter.
CIM_STATUS Resolve(const char *objectPath, uint8_t *shown, uint8_t *ipmiIndex) {
    CIM_STATUS s = MePefGetIndexFromObjectPath(objectPath, shown);
    if (s != CIM_STATUS_SUCCESS) {
        PEF_DEBUG("ERROR: Invalid object path: %s", objectPath);
        return s;
    }
    *ipmiIndex = MePefGetIpmiFilterIndex(*shown);
    if (*ipmiIndex == 0 || *shown > pefMaxIndex) {
        PEF_DEBUG("max PEF index = %u", pefMaxIndex);
        return CIM_STATUS_NOT_FOUND;
    }
    PEF_DEBUG("ipmiIndex = %u", static_cast<unsigned>(*ipmiIndex));
    PEF_DEBUG("max PEF index = %u", pefMaxIndex);
    return CIM_STATUS_SUCCESS;
}

// The common front of a property operation: its arguments, the caller's
// right, the key and the controller filter it maps to.
CIM_STATUS Enter(ProviderRecord *record, const char *objectPath, bool argsOk, uint32_t right, uint8_t *shown,
                 uint8_t *ipmiIndex) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || !argsOk) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & right) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    return Resolve(objectPath, shown, ipmiIndex);
}

} // namespace

uint32_t pefMappingTable[64];
uint32_t pefMaxIndex = 0;
int bPefMappingTableInitialized = 0;

const IndexedPropertyMapRow mePefPropertyTable[] = {
    {"FilterAction", PefGetEventFilterAction, PefSetEventFilterAction},
    {"FilterEnabled", PefGetFilterEnabled, PefSetFilterEnable},
    {"FilterName", PefGetFilterName, nullptr},
    {"FilterKeyValue", PefGetFilterKeyValue, nullptr},
    {"Displayable", PefGetFilterDisplayable, nullptr},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MePefInitializeMappingTable(void) {
    if (bPefMappingTableInitialized) {
        PEF_DEBUG("PEF index mapping table already initialized, exiting");
        return CIM_STATUS_SUCCESS;
    }
    std::memset(pefMappingTable, 0, sizeof(pefMappingTable));
    pefMaxIndex = 0;
    for (uint32_t ipmiIndex = 1;; ++ipmiIndex) {
        char shown[kValueBuf] = {};
        PEF_DEBUG("Calling PefGetFilterDisplayable( %u, 0x%08x, 64)", ipmiIndex,
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(shown)));
        const SyscoreStatus status = PefGetFilterDisplayable(ipmiIndex, shown, sizeof(shown));
        if (status != 0) {
            PEF_DEBUG("status = %u", status);
            PEF_DEBUG("breaking out");
            break;
        }
        if (std::strcmp(shown, "1") == 0) {
            pefMappingTable[pefMaxIndex] = ipmiIndex;
            ++pefMaxIndex;
            PEF_DEBUG("Adding IPMI mapping [%u]->[%u]", pefMaxIndex, ipmiIndex);
        } else {
            PEF_DEBUG("IPMI filter index %u is not displayable, skipping...", ipmiIndex);
        }
        if (pefMaxIndex >= kMaxMapped) {
            PEF_DEBUG("Reached max filters, exiting...");
            break;
        }
    }
    bPefMappingTableInitialized = 1;
    PEF_DEBUG("IPMI PEF index mapping table initialized");
    return CIM_STATUS_SUCCESS;
}

uint8_t MePefGetIpmiFilterIndex(uint8_t shown) {
    if (!bPefMappingTableInitialized) {
        MePefInitializeMappingTable();
    }
    if (shown < 1 || shown > pefMaxIndex) {
        return 0;
    }
    return static_cast<uint8_t>(pefMappingTable[shown - 1]);
}

CIM_STATUS MePefGetIndexFromObjectPath(const char *objectPath, uint8_t *shown) {
    if (objectPath == nullptr || shown == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (MePefInitializeMappingTable() != CIM_STATUS_SUCCESS) {
        PEF_DEBUG("Failed to initialize PEF mapping table");
        return CIM_STATUS_FAILED;
    }
    alignas(ObjectPath) char storage[kPathBuf];
    auto *path = reinterpret_cast<ObjectPath *>(storage);
    const CIM_STATUS s = ObjectPathInit(path, kPathBuf, objectPath);
    if (s != CIM_STATUS_SUCCESS) {
        PEF_DEBUG("Unable to initialize Object Path: status = %d", static_cast<int>(s));
        return s;
    }
    if (path->keyCount != 1) {
        PEF_DEBUG("Invalid number of keys specified in Object Path: %s", objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const ObjectPathKey &key = path->keys[0];
    if (key.name == nullptr || std::strcmp(key.name, kKeyName) != 0) {
        PEF_DEBUG("Invalid Object Path: %s", objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const uint8_t value = StrToUINT8(key.value);
    if (value < 1 || value > pefMaxIndex) {
        PEF_DEBUG("Invalid PEF Index specified in Object Path: %s", objectPath);
        return CIM_STATUS_NOT_FOUND;
    }
    *shown = value;
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MePefSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                            const char *value) {
    uint8_t shown = 0;
    uint8_t ipmiIndex = 0;
    const CIM_STATUS s =
        Enter(record, objectPath, propertyName != nullptr && value != nullptr, AUTH_RIGHT_WRITE, &shown, &ipmiIndex);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (std::strcmp(propertyName, kKeyName) == 0) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    if (std::strcmp(propertyName, "EnableAlerts") == 0) {
        uint32_t action = 0;
        if (!ReadAction(ipmiIndex, &action)) {
            return CIM_STATUS_FAILED;
        }
        PEF_DEBUG("Current PEF action = 0x%08x", action);
        if (std::strcmp(value, "1") == 0) {
            if ((action & kAlertBit) != 0) {
                PEF_DEBUG("Alerts are already enabled for specified filter");
                return CIM_STATUS_SUCCESS;
            }
            action |= kAlertBit;
        } else {
            if ((action & kAlertBit) == 0) {
                PEF_DEBUG("Alerts are already disabled for specified filter");
                return CIM_STATUS_SUCCESS;
            }
            action &= ~kAlertBit;
        }
        PEF_DEBUG("New PEF action = 0x%08x", action);
        return WriteAction(ipmiIndex, action) ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
    }
    if (std::strcmp(propertyName, "FilterAction") == 0) {
        uint32_t action = 0;
        if (!ReadAction(ipmiIndex, &action)) {
            return CIM_STATUS_FAILED;
        }
        action &= kAlertBit;
        if (std::strcmp(value, "1") == 0) {
            action |= kPowerDownBit;
        } else if (std::strcmp(value, "2") == 0) {
            action |= kResetBit;
        } else if (std::strcmp(value, "3") == 0) {
            action |= kPowerCycleBit;
        }
        PEF_DEBUG("IPMI PEF Action value: 0x%08x", action);
        return WriteAction(ipmiIndex, action) ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
    }
    const IndexedPropertyMapRow *row = MeIndexedFindRow(mePefPropertyTable, propertyName);
    if (row == nullptr || row->setter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    return row->setter(ipmiIndex, value) == 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MePefGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf) {
    uint8_t shown = 0;
    uint8_t ipmiIndex = 0;
    const CIM_STATUS s = Enter(record, objectPath, propertyName != nullptr && buf != nullptr && bufLen != 0,
                               AUTH_RIGHT_READ, &shown, &ipmiIndex);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (std::strcmp(propertyName, kKeyName) == 0) {
        std::snprintf(buf, bufLen, "%d", static_cast<int>(shown));
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(propertyName, "EnableAlerts") == 0) {
        uint32_t action = 0;
        if (!ReadAction(ipmiIndex, &action)) {
            return CIM_STATUS_FAILED;
        }
        PEF_DEBUG("IPMI PEF Action Value: 0x%08x", action);
        const bool on = (action & kAlertBit) != 0;
        PEF_DEBUG("%s", on ? "ALERTS are enabled" : "ALERTS are disabled");
        std::snprintf(buf, bufLen, "%s", on ? "1" : "0");
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(propertyName, "FilterAction") == 0) {
        uint32_t action = 0;
        if (!ReadAction(ipmiIndex, &action)) {
            return CIM_STATUS_FAILED;
        }
        PEF_DEBUG("PEF action from IPMI = 0x%08x", action);
        const char *shownValue = "0";
        if ((action & kPowerDownBit) != 0) {
            shownValue = "1";
            PEF_DEBUG("PEF action = POWERDOWN");
        } else if ((action & kResetBit) != 0) {
            shownValue = "2";
            PEF_DEBUG("PEF action = RESET");
        } else if ((action & kPowerCycleBit) != 0) {
            shownValue = "3";
            PEF_DEBUG("PEF action = POWERCYCLE");
        } else {
            PEF_DEBUG("PEF action = NONE");
        }
        std::snprintf(buf, bufLen, "%s", shownValue);
        return CIM_STATUS_SUCCESS;
    }
    const IndexedPropertyMapRow *row = MeIndexedFindRow(mePefPropertyTable, propertyName);
    if (row == nullptr || row->getter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    return row->getter(ipmiIndex, buf, bufLen) == 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

namespace {
// The shared indexed operations over this table, the key range being the
// filters shown.
IndexedProviderDef FilterDef() {
    return {kClassName, kKeyName,          1, pefMaxIndex, "Invalid PEF Index specified in Object Path: %s",
            kPathBuf,   mePefPropertyTable};
}
} // namespace

CIM_STATUS MePefGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                            InstanceBuffer *inst) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || inst == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    // The read right first: the path's key is read against the filters the
    // controller shows, which asks the controller.
    if (!MeHasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t shown = 0;
    const CIM_STATUS s = MePefGetIndexFromObjectPath(objectPath, &shown);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    // Every row is read through this provider's GetProperty.
    const IndexedProviderDef def = FilterDef();
    return MeIndexedGetInstance(&def, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MePefModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MeHasRight(record, AUTH_RIGHT_WRITE)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (nvList == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    bool named = false;
    for (const IndexedPropertyMapRow *row = mePefPropertyTable; row->name != nullptr; ++row) {
        named = named || MeNvListHasName(nvList, row->name);
    }
    if (!named) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t shown = 0;
    const CIM_STATUS s = MePefGetIndexFromObjectPath(objectPath, &shown);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const IndexedProviderDef def = FilterDef();
    return MeIndexedModifyInstance(&def, record, objectPath, nvList);
}

CIM_STATUS MePefInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.GetInstance = MePefGetInstance;
    record.ModifyInstance = MePefModifyInstance;
    record.GetProperty = MePefGetProperty;
    record.SetProperty = MePefSetProperty;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MePefUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
