/*
 * OEM_ZORV_SmartCard (smart-card logon and the CRL check) and
 * OEM_ZORV_LocalConfig (the two host-side configuration locks): singletons.
 */
#include "oem_class_defs.h"

namespace {

// Defines two singleton classes from static tables, with one Init and Uninit pair for each. Both
// Init functions hand their class qualifiers and property rows to OemCreateAndDefineClass, and
// both Uninit functions delete by the same name literal. The tables do not depend on the
// controller type, so the classes look alike on all of them.
constexpr const char *kModule = "oem_smartcard";

// The two lists pair up by position: 0 is "SCL Disabled", 1 "SCL Enabled" and 2 "SCL Enabled with
// toskel". A mode added to one list needs an entry at the same place in the other.
const QualifierRow kSclMode[] = {{"ValueMap", 0, "0,1,2", 0, 0},
                                 {"Values", 0, "SCL Disabled, SCL Enabled, SCL Enabled with toskel", 0, 0},
                                 {nullptr, 0, nullptr, 0, 0}};

} // namespace

/* The description is the one the Active Directory class carries. */
const QualifierRow oemSmartCardClassQualifierTable[] = {
    {"Description", 0, "A class to manage Active Directory configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

// SCLEnabled is a number with three modes despite its name, so code must not treat it as a yes/no
// switch; CRLEnabled is a plain boolean.
const ClassPropertyRow oemSmartCardClassPropertyTable[] = {
    {"SCLEnabled", "0", PROPERTY_TYPE_UINT8, kSclMode},
    {"CRLEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemLocalConfigClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage Local configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemLocalConfigClassPropertyTable[] = {
    {"bbb_conf_Disable", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"local_cfg_disable", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemSmartCardInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SmartCard", oemSmartCardClassQualifierTable,
                                   oemSmartCardClassPropertyTable, kModule);
}

CIM_STATUS OemSmartCardUninit(void) {
    return OemDeleteClass("OEM_ZORV_SmartCard", kModule);
}

// The class name is shorter than the function name suggests; lookups must use
// "OEM_ZORV_LocalConfig", as the registry matches the whole string.
CIM_STATUS OemLocalConfigurityInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_LocalConfig", oemLocalConfigClassPropQualifierTable,
                                   oemLocalConfigClassPropertyTable, kModule);
}

CIM_STATUS OemLocalConfigurityUninit(void) {
    return OemDeleteClass("OEM_ZORV_LocalConfig", kModule);
}
