/*
 * The baseboard management controller (OEM_ZORV_BMC: identity and session
 * counts read-only, IPMI over LAN writable) and the server's watchdog timer
 * (OEM_ZORV_Watchdog, read-only).  One instance each, no key.
 */
#include "oem_class_defs.h"
#include "oem_platform_defs.h"

namespace {

constexpr const char *kModule = "oem_bmc";

const QualifierRow kReadText[] = {{"Read", 6, "", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kReadFirmware[] = {{"Read", 0, "", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kSessions[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "4", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemBmcClassQualifierTable[] = {
    {"Description", 0, "A class to manage Baseboard Management controllers", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemBmcClassPropertyTable[] = {
    {"Name", "", PROPERTY_TYPE_STRING, kReadText},
    {"IpmiVersion", "", PROPERTY_TYPE_STRING, kReadText},
    {"MaxSessions", "4", PROPERTY_TYPE_UINT32, kSessions},
    {"NumActiveSessions", "", PROPERTY_TYPE_UINT32, kReadText},
    {"FirmwareVersion", "", PROPERTY_TYPE_STRING, kReadFirmware},
    {"LanEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemWatchdogClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage watchdog configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemWatchdogClassPropertyTable[] = {
    {"RecoveryAction", "No Action", PROPERTY_TYPE_STRING, kReadOnly},
    {"InitialCountdown", "0", PROPERTY_TYPE_UINT16, kReadOnly},
    {"PresentCountdown", "0", PROPERTY_TYPE_UINT16, kReadOnly},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemBmcInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_BMC", oemBmcClassQualifierTable, oemBmcClassPropertyTable, kModule);
}

CIM_STATUS OemBmcUninit(void) {
    return OemDeleteClass("OEM_ZORV_BMC", kModule);
}

CIM_STATUS OemWatchdogInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Watchdog", oemWatchdogClassPropQualifierTable,
                                   oemWatchdogClassPropertyTable, kModule);
}

CIM_STATUS OemWatchdogUninit(void) {
    return OemDeleteClass("OEM_ZORV_Watchdog", kModule);
}
