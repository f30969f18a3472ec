/*
 * OEM_ZORV_QEL: the remote access controller itself (identity, versions,
 * clock and time zone, TFTP firmware-update settings, crash-screen capture).
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_qel";

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kName[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 6, "15", 0, 0}, QEND};
const QualifierRow kDescription[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 6, "255", 0, 0}, QEND};
const QualifierRow kProductInfo[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 6, "63", 0, 0}, QEND};
const QualifierRow kVersion[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 6, "16", 0, 0}, QEND};
const QualifierRow kType[] = {
    {"Read", 10, "1", 0, 0}, {"ValueMap", 0, "5,6,7", 0, 0}, {"Values", 0, "Tirn 4,Tirn 5,Tirn M/C", 0, 0}, QEND};
const QualifierRow kTimezone[] = {{"Min", 6, "-720", 0, 0}, {"Max", 6, "780", 0, 0}, QEND};
const QualifierRow kDaylight[] = {{"Min", 6, "0", 0, 0}, {"Max", 6, "60", 0, 0}, QEND};
#undef QEND

} // namespace

const QualifierRow oemQelClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage Remote Access Controllers", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemQelClassPropertyTable[] = {
    {"Name", "Tirn 5", PROPERTY_TYPE_STRING, kName},
    {"Description", "", PROPERTY_TYPE_STRING, kDescription},
    {"ProductInfo", "", PROPERTY_TYPE_STRING, kProductInfo},
    {"HardwareVersion", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"FirmwareVersion", "", PROPERTY_TYPE_STRING, kVersion},
    {"BuildVersion", "", PROPERTY_TYPE_STRING, kVersion},
    {"FirmwareUpdated", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"QelTime", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"QelType", "5", PROPERTY_TYPE_UINT32, kType},
    {"TftpEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"TftpIpAddress", "", PROPERTY_TYPE_IPV4, nullptr},
    {"TftpPath", "", PROPERTY_TYPE_STRING, nullptr},
    {"TimezoneOffset", "0", PROPERTY_TYPE_INT32, kTimezone},
    {"DaylightOffset", "0", PROPERTY_TYPE_UINT8, kDaylight},
    {"AsrEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemQelInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_QEL", oemQelClassPropQualifierTable, oemQelClassPropertyTable, kModule);
}

CIM_STATUS OemQelUninit(void) {
    return OemDeleteClass("OEM_ZORV_QEL", kModule);
}
