/*
 * OEM_ZORV_SELLogging: the two switches of the system event log (the
 * maker's event filter for log entries, and circular logging).
 */
#include "oem_class_defs.h"

namespace {
constexpr const char *kModule = "oem_sellogging";
} // namespace

const QualifierRow oemSELLoggingClassQualifierTable[] = {
    {"Description", 0, "A class to manage SEL Logging configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSELLoggingClassPropertyTable[] = {
    {"EventFilter", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"CircularLogging", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemSELLoggingInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SELLogging", oemSELLoggingClassQualifierTable,
                                   oemSELLoggingClassPropertyTable, kModule);
}

CIM_STATUS OemSELLoggingUninit(void) {
    return OemDeleteClass("OEM_ZORV_SELLogging", kModule);
}
