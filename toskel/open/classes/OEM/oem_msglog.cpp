/*
 * OEM_ZORV_MessageLog (one instance per log: "SEL", "QELLOG", "TRACELOG")
 * and OEM_ZORV_LogRecord (one instance per record of a log).
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_msglog";

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kKey[] = {{"Key", 10, "1", 0, 0}, {"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kKeyName[] = {{"Key", 10, "1", 0, 0}, {"Read", 10, "1", 0, 0}, {"MaxLen", 6, "64", 0, 0}, QEND};
const QualifierRow kSeverity[] = {
    {"Read", 10, "1", 0, 0}, {"ValueMap", 0, "0,1,2,3", 0, 0}, {"Values", 0, "Unknown,Error,Warning,Info", 0, 0}, QEND};
#undef QEND

} // namespace

const QualifierRow oemMessageLogClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage Message Logs", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemMessageLogClassPropertyTable[] = {
    {"Name", "", PROPERTY_TYPE_STRING, kKeyName},
    {"NumRecords", "0", PROPERTY_TYPE_UINT32, kReadOnly},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemLogRecordClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage Log Records", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemLogRecordClassPropertyTable[] = {
    {"RecordNum", "0", PROPERTY_TYPE_UINT32, kKey},     {"LogName", "", PROPERTY_TYPE_STRING, kKeyName},
    {"Timestamp", "", PROPERTY_TYPE_STRING, kReadOnly}, {"Description", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"Severity", "0", PROPERTY_TYPE_UINT8, kSeverity},  {"Source", "Unknown", PROPERTY_TYPE_STRING, kReadOnly},
    {"LogData", "", PROPERTY_TYPE_STRING, nullptr},     {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemMessageLogInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_MessageLog", oemMessageLogClassPropQualifierTable,
                                   oemMessageLogClassPropertyTable, kModule);
}

CIM_STATUS OemMessageLogUninit(void) {
    return OemDeleteClass("OEM_ZORV_MessageLog", kModule);
}

CIM_STATUS OemLogRecordInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_LogRecord", oemLogRecordClassPropQualifierTable,
                                   oemLogRecordClassPropertyTable, kModule);
}

CIM_STATUS OemLogRecordUninit(void) {
    return OemDeleteClass("OEM_ZORV_LogRecord", kModule);
}
