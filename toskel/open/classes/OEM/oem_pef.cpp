/*
 * OEM_ZORV_PEF (the platform event filters shown, key FilterIndex),
 * OEM_ZORV_PET and OEM_ZORV_PETIpv6 (the four IPv4 and IPv6 trap
 * destinations, keys EventIndex and IPv6EventIndex).
 */
#include "oem_serial_defs.h"

namespace {

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kFilterIndex[] = {
    {"Key", 10, "1", 0, 0}, {"Min", 6, "1", 0, 0}, {"Max", 6, "33", 0, 0}, {"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kFilterAction[] = {
    {"ValueMap", 0, "0,1,2,3", 0, 0}, {"Values", 0, "None,Powerdown,Reset,Powercycle", 0, 0}, QEND};
const QualifierRow kReadOnly[] = {{"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kEventIndex[] = {
    {"Read", 10, "1", 0, 0}, {"Key", 10, "1", 0, 0}, {"Min", 6, "1", 0, 0}, {"Max", 6, "4", 0, 0}, QEND};
const QualifierRow kIpv6Address[] = {{"MaxLen", 0, "40", 0, 0}, QEND};
#undef QEND

} // namespace

const QualifierRow oemPefClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage PEF configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemPefClassPropertyTable[] = {
    {"FilterIndex", "0", PROPERTY_TYPE_UINT32, kFilterIndex},
    {"FilterAction", "0", PROPERTY_TYPE_STRING, kFilterAction},
    {"FilterName", "", PROPERTY_TYPE_STRING, kReadOnly},
    {"EnableAlerts", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"FilterEnabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemPetClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage PET configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemPetClassPropertyTable[] = {
    {"EventIndex", "0", PROPERTY_TYPE_UINT32, kEventIndex},
    {"DestinationAddress", "0.0.0.0", PROPERTY_TYPE_IPV4, nullptr},
    {"Enabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemPetIpv6ClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage PETIPV6 configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemPetIpv6ClassPropertyTable[] = {
    {"IPv6EventIndex", "0", PROPERTY_TYPE_UINT32, kEventIndex},
    {"IPv6DestinationAddress", "", PROPERTY_TYPE_STRING, kIpv6Address},
    {"IPv6Enabled", "1", PROPERTY_TYPE_BOOLEAN, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemPefInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_PEF", oemPefClassPropQualifierTable, oemPefClassPropertyTable, "oem_pef");
}
CIM_STATUS OemPefUninit(void) {
    return OemDeleteClass("OEM_ZORV_PEF", "oem_pef");
}
CIM_STATUS OemPetInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_PET", oemPetClassPropQualifierTable, oemPetClassPropertyTable, "oem_pet");
}
CIM_STATUS OemPetUninit(void) {
    return OemDeleteClass("OEM_ZORV_PET", "oem_pet");
}
CIM_STATUS OemPetIpv6Init(void) {
    return OemCreateAndDefineClass("OEM_ZORV_PETIpv6", oemPetIpv6ClassPropQualifierTable, oemPetIpv6ClassPropertyTable,
                                   "oem_petipv6");
}
CIM_STATUS OemPetIpv6Uninit(void) {
    return OemDeleteClass("OEM_ZORV_PETIpv6", "oem_petipv6");
}
