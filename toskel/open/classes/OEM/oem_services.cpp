/*
 * Remote-access service classes and client address security:
 * OEM_ZORV_Webserver, OEM_ZORV_Telnet, OEM_ZORV_SSH, OEM_ZORV_SMCLP,
 * OEM_ZORV_Toskel and OEM_ZORV_Security, each a single instance.  Telnet and
 * SSH have a table for the modular controller and one for the others; they
 * differ only in the default idle time-out.
 */
#include "oem_class_defs.h"
#include "qelipmi.h"

namespace {

// Describes six service classes as static tables and gives each an Init and Uninit function of the
// ClassRegistryFn shape. A property row names a property, its default as text, its type code and
// an optional qualifier list; each table ends with a null-name row, since no row count is passed
// along. The Webserver, SMCLP, Toskel and Security classes go straight to OemCreateAndDefineClass,
// while Telnet and SSH go through CreateByControllerType, which picks the property table when the
// class is defined. No settings are read or written here.
constexpr const char *kModule = "oem_services";

// Fills the last two columns with 0, unlike the class-level rows of CLASS_QUALIFIERS, which set
// the last one to 1. A row that needs other values there has to be written out in full.
#define QROW(name, type, value)                                                                                        \
    { name, type, value, 0, 0 }
// Each qualifier list must end with this row: property rows point at a list without giving its
// length.
#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }

// Shared by MaxSessions and ActiveSessions in four classes, so a changed bound reaches all of
// them. The default limit "4" sits exactly on Max and the default count "0" on Min.
const QualifierRow kSessions[] = {QROW("Read", 10, "1"), QROW("Min", 6, "0"), QROW("Max", 6, "4"), QEND};
const QualifierRow kReadOnly[] = {QROW("Read", 10, "1"), QEND};
// The lower bound of 60 rules out an idle time of 0 here, whereas kIdle admits 0. The webserver
// default of 1800 lies inside the range.
const QualifierRow kWebIdle[] = {QROW("Min", 6, "60"), QROW("Max", 6, "10800"), QEND};
// Has no Min row, unlike kPort, so swapping the two lists would change which port numbers the
// webserver rows describe as valid.
const QualifierRow kPortMax[] = {QROW("Max", 6, "65535"), QEND};
// Min has to stay 0, because the modular Telnet table uses 0 as its default idle time-out.
const QualifierRow kIdle[] = {QROW("Min", 6, "0"), QROW("Max", 6, "10800"), QEND};
const QualifierRow kPort[] = {QROW("Min", 6, "1"), QROW("Max", 6, "65535"), QEND};
// Its range fits only the Toskel class: the default of 300 lies within 10 to 1920, but the 1800 to
// 10800 part of the webserver's range would mostly fall outside.
const QualifierRow kToskelIdle[] = {QROW("Min", 6, "10"), QROW("Max", 6, "1920"), QEND};
const QualifierRow kFailCount[] = {QROW("Min", 6, "2"), QROW("Max", 6, "16"), QEND};
// Serves both the fail window (default 60) and the penalty time (default 300). The upper bound is
// the largest value a 16-bit unsigned property can hold.
const QualifierRow kSeconds[] = {QROW("Min", 6, "10"), QROW("Max", 6, "65535"), QEND};

#undef QROW
#undef QEND

} // namespace

// Expands to a whole initializer list, null-name row included, so nothing may be added after it in
// a table: a row placed there would follow the end mark.
#define CLASS_QUALIFIERS(description)                                                                                  \
    {"Description", 0, description, 0, 1}, {"Version", 0, "1.0.00000", 1, 1}, {                                        \
        nullptr, 0, nullptr, 0, 0                                                                                      \
    }

const QualifierRow oemWebserverClassPropQualifierTable[] = {
    CLASS_QUALIFIERS("A class to manage webserver configurations")};
const QualifierRow oemTelnetClassPropQualifierTable[] = {CLASS_QUALIFIERS("A class to manage telnet configurations")};
const QualifierRow oemSshClassPropQualifierTable[] = {CLASS_QUALIFIERS("A class to manage SSH configurations")};
const QualifierRow oemSmclpClassPropQualifierTable[] = {
    CLASS_QUALIFIERS("A class to manage SM-CLP access point configurations")};
const QualifierRow oemToskelClassPropQualifierTable[] = {
    CLASS_QUALIFIERS("A class to manage TOSKEL access point configurations")};
const QualifierRow oemSecClassPropQualifierTable[] = {CLASS_QUALIFIERS("A class to manage security configurations")};

#undef CLASS_QUALIFIERS

// The only service table here whose Enabled default is "1"; Telnet, SSH, SMCLP and both security
// switches start at "0".
const ClassPropertyRow oemWebserverClassPropertyTable[] = {
    {"Enabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", PROPERTY_TYPE_UINT8, kSessions},
    {"ActiveSessions", "0", PROPERTY_TYPE_UINT8, kSessions},
    {"IdleTimeout", "1800", PROPERTY_TYPE_UINT16, kWebIdle},
    {"HttpPortNumber", "80", PROPERTY_TYPE_UINT16, kPortMax},
    {"HttpsPortNumber", "443", PROPERTY_TYPE_UINT16, kPortMax},
    {nullptr, nullptr, 0, nullptr},
};

// Keeps the two Telnet tables identical except for the idle default, which must be a string
// literal because defaults are stored as text. A property added here appears on both controller
// types.
#define TELNET_ROWS(idle)                                                                                              \
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr}, {"MaxSessions", "4", PROPERTY_TYPE_UINT8, kSessions},            \
        {"ActiveSessions", "0", PROPERTY_TYPE_UINT8, kSessions}, {"IdleTimeout", idle, PROPERTY_TYPE_UINT16, kIdle},   \
        {"PortNumber", "23", PROPERTY_TYPE_UINT16, kPort},                                                             \
        {"7fBackspaceEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr}, {                                                 \
        nullptr, nullptr, 0, nullptr                                                                                   \
    }

// Used when getQelType() returns 1; every other value selects the table below it.
const ClassPropertyRow oemTelnetClassPelmoPropertyTable[] = {TELNET_ROWS("0")};
const ClassPropertyRow oemTelnetClassTirn5PropertyTable[] = {TELNET_ROWS("1800")};

#undef TELNET_ROWS

/* MaxSessions is string-typed: its bounds do not limit a set. */
#define SSH_ROWS(idle)                                                                                                 \
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr}, {"MaxSessions", "4", PROPERTY_TYPE_STRING, kSessions},           \
        {"ActiveSessions", "0", PROPERTY_TYPE_UINT8, kSessions}, {"IdleTimeout", idle, PROPERTY_TYPE_UINT16, kIdle},   \
        {"PortNumber", "22", PROPERTY_TYPE_UINT16, kPort}, {                                                           \
        nullptr, nullptr, 0, nullptr                                                                                   \
    }

// The same selection as for Telnet, but the modular default is 60 here instead of 0. Both defaults
// fit the shared range of 0 to 10800.
const ClassPropertyRow oemSshClassPelmoPropertyTable[] = {SSH_ROWS("60")};
const ClassPropertyRow oemSshClassTirn5PropertyTable[] = {SSH_ROWS("1800")};

#undef SSH_ROWS

// The session rows carry only the read-only mark, without bounds, and IdleTimeout has no qualifier
// list at all, so its type code is the only limit this table states.
const ClassPropertyRow oemSmclpClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", PROPERTY_TYPE_UINT8, kReadOnly},
    {"ActiveSessions", "0", PROPERTY_TYPE_UINT8, kReadOnly},
    {"IdleTimeout", "60", PROPERTY_TYPE_UINT16, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The numeric rows are 32-bit here, while the other service classes use 8 and 16 bits for the same
// property names. Code that handles a property by name alone cannot assume one width.
const ClassPropertyRow oemToskelClassPropertyTable[] = {
    {"Enabled", "", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "4", PROPERTY_TYPE_UINT32, kSessions},
    {"ActiveSessions", "0", PROPERTY_TYPE_UINT32, kSessions},
    {"IdleTimeout", "300", PROPERTY_TYPE_UINT32, kToskelIdle},
    {nullptr, nullptr, 0, nullptr},
};

// Address range and blocking have separate switches, both off by default. The blocking defaults
// lie within their lists: 5 failures in 2 to 16, and 60 and 300 in 10 to 65535.
const ClassPropertyRow oemSecClassPropertyTable[] = {
    {"IpRangeEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"IpRangeAddress", "0.0.0.0", PROPERTY_TYPE_IPV4, nullptr},
    {"IpRangeMask", "0.0.0.0", PROPERTY_TYPE_IPV4, nullptr},
    {"IpBlockEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"IpBlockFailCount", "5", PROPERTY_TYPE_UINT8, kFailCount},
    {"IpBlockFailWindow", "60", PROPERTY_TYPE_UINT16, kSeconds},
    {"IpBlockPenaltyTime", "300", PROPERTY_TYPE_UINT16, kSeconds},
    {nullptr, nullptr, 0, nullptr},
};

namespace {

/* Creates the class, then defines it from the modular controller's table or the other one. */
CIM_STATUS CreateByControllerType(const char *className, const QualifierRow *qualifiers,
                                  const ClassPropertyRow *modular, const ClassPropertyRow *other) {
    // Fetched on each call instead of being kept, so the function depends on the object manager
    // being available at the time a class is first requested.
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    CIM_STATUS s = pi->ObjMgrCreateClass(className, nullptr);
    // Stops before the definition step, so properties are never defined for a class that could not
    // be created.
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
        return s;
    }
    // The controller type is read once, at definition. ObjMgrGetProviderObject skips
    // initialization for a class it already finds, so a type that changed later would not switch
    // the table.
    s = pi->ObjMgrDefineClass(className, qualifiers, getQelType() == 1 ? modular : other);
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
    }
    // A failed definition is passed on without deleting the class created above. The caller sees
    // the error, and the registry does not go on to register the provider.
    return s;
}

} // namespace

// The class name has to match the registry row exactly, as FindRow compares with strcmp.
// OemClassesInit forms the same name from "OEM_ZORV_" and "Webserver".
CIM_STATUS OemWebServerInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Webserver", oemWebserverClassPropQualifierTable,
                                   oemWebserverClassPropertyTable, kModule);
}

// Deletes the class but leaves its provider alone; in the registry's paired teardown the provider
// is unregistered before the class is deleted.
CIM_STATUS OemWebServerUninit(void) {
    return OemDeleteClass("OEM_ZORV_Webserver", kModule);
}

CIM_STATUS OemTelnetInit(void) {
    return CreateByControllerType("OEM_ZORV_Telnet", oemTelnetClassPropQualifierTable, oemTelnetClassPelmoPropertyTable,
                                  oemTelnetClassTirn5PropertyTable);
}

CIM_STATUS OemTelnetUninit(void) {
    return OemDeleteClass("OEM_ZORV_Telnet", kModule);
}

CIM_STATUS OemSshInit(void) {
    return CreateByControllerType("OEM_ZORV_SSH", oemSshClassPropQualifierTable, oemSshClassPelmoPropertyTable,
                                  oemSshClassTirn5PropertyTable);
}

CIM_STATUS OemSshUninit(void) {
    return OemDeleteClass("OEM_ZORV_SSH", kModule);
}

CIM_STATUS OemSmclpInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SMCLP", oemSmclpClassPropQualifierTable, oemSmclpClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemSmclpUninit(void) {
    return OemDeleteClass("OEM_ZORV_SMCLP", kModule);
}

CIM_STATUS OemToskelInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Toskel", oemToskelClassPropQualifierTable, oemToskelClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemToskelUninit(void) {
    return OemDeleteClass("OEM_ZORV_Toskel", kModule);
}

CIM_STATUS OemSecurityInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_Security", oemSecClassPropQualifierTable, oemSecClassPropertyTable,
                                   kModule);
}

CIM_STATUS OemSecurityUninit(void) {
    return OemDeleteClass("OEM_ZORV_Security", kModule);
}
