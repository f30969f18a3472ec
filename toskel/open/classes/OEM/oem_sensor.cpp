/*
 * The server's sensors (OEM_ZORV_Sensor, one instance per sensor, key
 * Index) and the power-supply redundancy group (OEM_ZORV_SensorRedundancy,
 * one instance, index 1: the policy is writable).
 */
#include "oem_class_defs.h"
#include "oem_platform_defs.h"

namespace {

constexpr const char *kModule = "oem_sensor";

const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kSensorKey[] = {{"Key", 10, "1", 0, 0}, {"Read", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kSensorFormat[] = {{"Read", 10, "1", 0, 0},
                                      {"ValueMap", 0, "0,1", 0, 0},
                                      {"Values", 0, "Threshold, Discrete", 0, 0},
                                      {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kRedundancyKey[] = {{"Key", 10, "1", 0, 0},
                                       {"Min", 6, "1", 0, 0},
                                       {"Max", 6, "1", 0, 0},
                                       {"Read", 10, "1", 0, 0},
                                       {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kRedundancyPolicy[] = {
    {"Values", 0, "0,1,2,4,8,NonRedundant,1+1Redundant,2+1Redundant,2+2Redundant", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemSensorClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage sensors", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSensorClassPropertyTable[] = {
    {"Index", "0", PROPERTY_TYPE_UINT32, kSensorKey},
    {"Name", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"Status", "0", PROPERTY_TYPE_UINT8, kReadOnly},
    {"Type", "0", PROPERTY_TYPE_UINT8, kReadOnly},
    {"Format", "0", PROPERTY_TYPE_UINT8, kSensorFormat},
    {"StatusText", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"TypeText", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"Reading", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"WarningThresholdMin", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"WarningThresholdMax", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"FailThresholdMin", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"FailThresholdMax", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"State", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"StateValue", "0", PROPERTY_TYPE_UINT32, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemSensorRedundancyClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage Sensor Redundancy", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSensorRedundancyClassPropertyTable[] = {
    {"RedundancyIndex", "0", PROPERTY_TYPE_UINT32, kRedundancyKey},
    {"RedundancyPolicy", "0", PROPERTY_TYPE_STRING, kRedundancyPolicy},
    {"RedundancyCapabilities", "", PROPERTY_TYPE_UINT32, kReadOnly},
    {"RedundancyStatus", "", PROPERTY_TYPE_UINT32, kReadOnly},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemSensorInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Sensor", oemSensorClassPropQualifierTable, oemSensorClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemSensorUninit(void) {
    return OemDeleteClass("OEM_ZORV_Sensor", kModule);
}

CIM_STATUS OemSensorRedundancyInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SensorRedundancy", oemSensorRedundancyClassPropQualifierTable,
                                   oemSensorRedundancyClassPropertyTable, kModule);
}

CIM_STATUS OemSensorRedundancyUninit(void) {
    return OemDeleteClass("OEM_ZORV_SensorRedundancy", kModule);
}
