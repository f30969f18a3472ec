/*
 * OEM_ZORV_ConsoleRedirection: the virtual console's settings and its two
 * disable switches, a single instance.
 */
#include "oem_serial_defs.h"

namespace {

constexpr const char *kModule = "oem_consred";

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kMaxSessions[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "4", 0, 0}, QEND};
const QualifierRow kActiveSessions[] = {{"Read", 6, "", 0, 0}, QEND};
const QualifierRow kPort[] = {{"Min", 6, "1024", 0, 0}, {"Max", 6, "65535", 0, 0}, QEND};
const QualifierRow kPlugin[] = {{"ValueMap", 0, "0,1", 0, 0}, QEND};
const QualifierRow kAccessPrivilege[] = {{"Min", 6, "0", 0, 0},
                                         {"Max", 6, "2", 0, 0},
                                         {"ValueMap", 0, "0,1,2", 0, 0},
                                         {"Values", 0, "Deny,Read Only,Full Access", 0, 0},
                                         QEND};
#undef QEND

} // namespace

const QualifierRow oemConsredClassQualifierTable[] = {
    {"Description", 0, "A class to manage Console Redirection services", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemConsredClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", PROPERTY_TYPE_UINT32, kMaxSessions},
    {"ActiveSessions", "0", PROPERTY_TYPE_UINT32, kActiveSessions},
    {"KMPortNumber", "5900", PROPERTY_TYPE_UINT16, kPort},
    {"VideoPortNumber", "5905", PROPERTY_TYPE_UINT16, kPort},
    {"EncryptionEnabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"LocalServerVideo", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"IEConsoleRedirectUsesJava", "0", PROPERTY_TYPE_STRING, kPlugin},
    {"Post_Disable", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"Local_disable", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"AccessPrivilege", "2", PROPERTY_TYPE_UINT16, kAccessPrivilege},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemConsredInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_ConsoleRedirection", oemConsredClassQualifierTable,
                                   oemConsredClassPropertyTable, kModule);
}

CIM_STATUS OemConsredUninit(void) {
    return OemDeleteClass("OEM_ZORV_ConsoleRedirection", kModule);
}
