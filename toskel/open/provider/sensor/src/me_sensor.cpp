/*
 * Providers of OEM_ZORV_Sensor and OEM_ZORV_SensorRedundancy.
 */
#include "me_sensor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base_provider.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_bmc.h"
#include "syscore_serverinfo.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "sensor_provider";
constexpr const char *kSensorClass = "OEM_ZORV_Sensor";
constexpr const char *kRedundancyClass = "OEM_ZORV_SensorRedundancy";
constexpr uint16_t kPathBufferSize = 1024;
constexpr uint32_t kInstanceBufferSize = 1024;
constexpr unsigned kPolicyLimit = 16;

// A text field of the record, read only within its fixed size.
template <size_t N> std::string Field(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string Number(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    return text;
}

struct SensorProperty {
    const char *name;
    std::string value;
};

// The properties of one sensor in instance order (the key first).
std::vector<SensorProperty> SensorProperties(const char *key, const SensorInfo &info, bool *knownFormat) {
    std::vector<SensorProperty> props = {
        {"Index", key},
        {"Name", Field(info.name)},
        {"Type", Number(info.type)},
        {"Format", Number(info.format)},
        {"EntityID", Number(info.entityId)},
        {"Status", Number(info.status)},
        {"StatusText", Field(info.statusText)},
        {"TypeText", Field(info.typeText)},
    };
    *knownFormat = true;
    if (info.format == SENSOR_FORMAT_THRESHOLD) {
        props.insert(props.end(), {
                                      {"Reading", Field(info.value.reading)},
                                      {"Units", Field(info.units)},
                                      {"WarningThresholdMin", Field(info.warningMin)},
                                      {"WarningThresholdMax", Field(info.warningMax)},
                                      {"FailThresholdMin", Field(info.failMin)},
                                      {"FailThresholdMax", Field(info.failMax)},
                                      {"Non-RecoverableThresholdMax", Field(info.nonRecoverableMax)},
                                      {"Non-RecoverableThresholdMin", Field(info.nonRecoverableMin)},
                                  });
    } else if (info.format == 2 || info.format == 3) {
        const uint8_t *v = info.value.discrete.stateValue;
        const uint32_t state = static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 |
                               static_cast<uint32_t>(v[2]) << 16 | static_cast<uint32_t>(v[3]) << 24;
        props.push_back({"State", Field(info.value.discrete.stateText)});
        props.push_back({"StateValue", Number(state)});
    } else {
        *knownFormat = false;
    }
    return props;
}

} // namespace

const PropertyMapRow oemSensorRedundancyPropertyTable[] = {
    {"RedundancyIndex", SensorRedundancyGetIndex, nullptr},
    {"RedundancyPolicy", SensorRedundancyGetPolicy, SensorRedundancySetPolicy},
    {"RedundancyCapabilities", SensorRedundancyGetCapabilities, nullptr},
    {"RedundancyStatus", SensorRedundancyGetStatus, nullptr},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeSensorGetInstance(ProviderRecord *record, const char *objectPath, const char *, InstanceBuffer *inst) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || inst == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & AUTH_RIGHT_READ) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    alignas(ObjectPath) char storage[kPathBufferSize];
    auto *path = reinterpret_cast<ObjectPath *>(storage);
    if (ObjectPathInit(path, sizeof(storage), objectPath) != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ObjectPathInit failed: %s\n", kModule, __LINE__, objectPath);
        return CIM_STATUS_NO_MEMORY;
    }
    if (path->keyCount != 1) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid number of keys in object path: %s\n", kModule, __LINE__,
                        objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const char *key = ObjectPathGetPropertyValue(path, "Index");
    if (key == nullptr) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid keyname specified in object path: %s\n", kModule,
                        __LINE__, objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!StrIsNumeric(key)) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid key value specified in object path: %s\n", kModule,
                        __LINE__, objectPath);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const uint16_t index = StrToUINT16(key);
    uint16_t count = 0;
    if (SensorGetNumSensors(&count) != SYSCORE_SUCCESS) {
        return CIM_STATUS_NOT_FOUND;
    }
    if (index == 0 || index > count) {
        TraceLogMessage(TRACE_WARN, "WARN:  %s [%d]: Sensor index is out of range. NumSensors = %u\n", kModule,
                        __LINE__, count);
        return CIM_STATUS_NOT_FOUND;
    }
    SensorInfo info{};
    if (SensorGetInfo(index, &info) != SYSCORE_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SensorGetInfo failed for sensor %u\n", kModule, __LINE__, index);
        return CIM_STATUS_FAILED;
    }
    bool knownFormat = true;
    for (const SensorProperty &p : SensorProperties(key, info, &knownFormat)) {
        const CIM_STATUS s = ObjMgrInstanceAddProperty(inst, p.name, p.value.c_str());
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    if (!knownFormat) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unknown sensor format: %u\n", kModule, __LINE__, info.format);
        TRACE_ASSERT(kModule);
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeSensorGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                               uint16_t bufLen, char *buf) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record->rights == nullptr || objectPath == nullptr || propertyName == nullptr || bufLen == 0 ||
        buf == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & AUTH_RIGHT_READ) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    alignas(InstanceBuffer) char storage[kInstanceBufferSize];
    InstanceBuffer *inst = ObjMgrGetProviderInterface()->ObjMgrInitInstance(storage, sizeof(storage));
    if (inst == nullptr) {
        return CIM_STATUS_NO_MEMORY_MANAGER;
    }
    const CIM_STATUS s = MeSensorGetInstance(record, objectPath, propertyName, inst);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const char *value = InstanceGetPropertyValue(inst, propertyName);
    if (value == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    const size_t n = std::strlen(value);
    if (n >= bufLen) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    std::memcpy(buf, value, n + 1);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeSensorRedundancyPropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                              const char *value, const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (std::strcmp(className, kRedundancyClass) != 0) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(propertyName, "RedundancyPolicy") != 0) {
        return CIM_STATUS_SUCCESS;
    }
    if (StrIsNumeric(value) || StrIsHexValue(value)) {
        if (StrToUINT8(value) < kPolicyLimit) {
            return CIM_STATUS_SUCCESS;
        }
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    // "N/A", as the getter shows it and an export carries it, means no change
    for (const SensorRedunMapRow &row : sensor_redun_map) {
        if (StrEqualNoCase(value, row.name)) {
            return CIM_STATUS_SUCCESS;
        }
    }
    TRACE_ASSERT(kModule);
    return CIM_STATUS_INVALID_PARAMETER;
}

CIM_STATUS MeSensorInit(void) {
    ProviderRecord record{};
    record.GetInstance = MeSensorGetInstance;
    record.CreateInstance = MeCreateInstance;
    record.DeleteInstance = MeDeleteInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeSensorGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kSensorClass, record, kModule);
}

CIM_STATUS MeSensorUninit(void) {
    return MeUnregisterProviderRecord(kSensorClass, kModule);
}

CIM_STATUS MeSensorRedundancyInit(void) {
    ProviderRecord record{};
    record.map = oemSensorRedundancyPropertyTable;
    record.PropertyValidate = MeSensorRedundancyPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.CreateInstance = MeCreateInstance;
    record.DeleteInstance = MeDeleteInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    return MeRegisterProviderRecord(kRedundancyClass, record, kModule);
}

CIM_STATUS MeSensorRedundancyUninit(void) {
    return MeUnregisterProviderRecord(kRedundancyClass, kModule);
}
