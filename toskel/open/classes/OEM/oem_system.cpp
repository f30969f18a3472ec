/*
 * The managed server as the controller sees it: OEM_ZORV_System (read-only
 * identity and state, power actions as methods) and OEM_ZORV_ServerInfo
 * (next boot device and boot-once switch).
 */
#include "oem_class_defs.h"

namespace {

// Defines the two server classes from static tables, and only describes them: the power actions
// and the reading of live values are not part of these rows. Init creates and defines a class
// through OemCreateAndDefineClass, and Uninit deletes it by the same name. Every System property
// is marked read-only, while both ServerInfo properties can be set.
constexpr const char *kModule = "oem_system";

// Attached to every row of the System table. A property added there without this list would not be
// marked read-only like the others.
const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// There is no ValueMap, so by CIM convention a name's position, counted from zero, is its value: 0
// is No-Override, 4 is BIOS and 10 is SD. New devices belong at the end, because an insertion in
// the middle would renumber those after it.
const QualifierRow kBootDevice[] = {
    {"Values", 0, "No-Override,PXE,HDD,CD-DVD,BIOS,VFDD,VCD-DVD,ISCSI,MIRRIN,FDD,SD", 0, 0},
    {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemSystemClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage SYSTEM configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

/* The MAC-address rows carry the boolean type code; none of them can be set, so it never validates a value. */
const ClassPropertyRow oemSystemClassPropertyTable[] = {
    {"Description", "", PROPERTY_TYPE_STRING, kReadOnly},   {"Reseller", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"BiosVersion", "", PROPERTY_TYPE_STRING, kReadOnly},   {"PowerStatus", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"Quorvel", "", PROPERTY_TYPE_STRING, kReadOnly},       {"FennixSvcCode", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"HostName", "", PROPERTY_TYPE_STRING, kReadOnly},      {"OSName", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"NumberOfNics", "0", PROPERTY_TYPE_UINT8, kReadOnly},  {"Oem", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},
    {"Eth1Mac", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},     {"iSCSI1", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},
    {"Eth2Mac", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},     {"iSCSI2", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},
    {"Eth3Mac", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},     {"iSCSI3", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},
    {"Eth4Mac", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},     {"iSCSI4", "0", PROPERTY_TYPE_BOOLEAN, kReadOnly},
    {"SystemRevision", "", PROPERTY_TYPE_UINT8, kReadOnly}, {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemServerInfoClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage SERVER information", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

// The boot device default "0" corresponds to No-Override. The property is string-typed although it
// holds an index, so the type itself does not confine it to the eleven listed names.
const ClassPropertyRow oemServerInfoClassPropertyTable[] = {
    {"ServerBootDevice", "0", PROPERTY_TYPE_STRING, kBootDevice},
    {"ServerBootOnce", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemSystemInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_System", oemSystemClassPropQualifierTable, oemSystemClassPropertyTable,
                                   kModule);
}

// Needs the same literal as OemSystemInit; a changed name must be changed in both functions and in
// the registry row.
CIM_STATUS OemSystemUninit(void) {
    return OemDeleteClass("OEM_ZORV_System", kModule);
}

CIM_STATUS OemServerInfoInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_ServerInfo", oemServerInfoClassPropQualifierTable,
                                   oemServerInfoClassPropertyTable, kModule);
}

CIM_STATUS OemServerInfoUninit(void) {
    return OemDeleteClass("OEM_ZORV_ServerInfo", kModule);
}
