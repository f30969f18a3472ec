/*
 * OEM_ZORV_POWER: the server's power budget, cap and statistics, with one of
 * two property tables chosen by the controller type; OEM_ZORV_PowerSupply:
 * the power supplies, one instance per unit 1-8.
 */
#include "oem_class_defs.h"
#include "qelipmi.h"

namespace {

constexpr const char *kModule = "oem_power";
constexpr const char *kPowerClass = "OEM_ZORV_POWER";
constexpr const char *kPowerSupplyClass = "OEM_ZORV_PowerSupply";

#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }
const QualifierRow kStatus[] = {{"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kR[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 0, "32", 0, 0}, QEND};
const QualifierRow kW[] = {{"Write", 10, "1", 0, 0}, QEND};
const QualifierRow kRW[] = {{"MaxLen", 0, "32", 0, 0}, QEND};
const QualifierRow kPercent[] = {{"MaxLen", 0, "32", 0, 0}, {"Min", 6, "0", 0, 0}, {"Max", 6, "100", 0, 0}, QEND};
const QualifierRow kKey[] = {{"Key", 10, "1", 0, 0}, {"Read", 10, "1", 0, 0}, QEND};
const QualifierRow kReadNumber[] = {{"Read", 4, "0", 0, 0}, QEND};
const QualifierRow kSupplyStatus[] = {
    {"Read", 0, "", 0, 0}, {"Values", 0, "Present,Absent,Failure,Predictive Failure", 0, 0}, QEND};
const QualifierRow kFwVer[] = {{"Read", 0, " ", 0, 0}, QEND};
#undef QEND

} // namespace

const QualifierRow oemPowerClassQualifierTable[] = {
    {"Description", 0, "A class to manage Power configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

/* Rows 1-8 of both tables. */
#define POWER_ROWS_HEAD                                                                                                \
    {"Status", "0", PROPERTY_TYPE_BOOLEAN, kStatus}, {"Available", "", PROPERTY_TYPE_STRING, kR},                      \
        {"Consumption", "", PROPERTY_TYPE_STRING, kR}, {"Remaining", "", PROPERTY_TYPE_STRING, kR},                    \
        {"MaxDraw", "", PROPERTY_TYPE_STRING, kR}, {"PeakConsumption", "", PROPERTY_TYPE_STRING, kR},                  \
        {"PeakConsumptionTimestamp", "", PROPERTY_TYPE_STRING, kR}, {                                                  \
        "Clear", "0", PROPERTY_TYPE_BOOLEAN, kW                                                                        \
    }
/* Rows 13-37 of both tables. */
#define POWER_ROWS_TAIL                                                                                                \
    {"LastMinAvg", "", PROPERTY_TYPE_STRING, kR}, {"LastHourAvg", "", PROPERTY_TYPE_STRING, kR},                       \
        {"LastDayAvg", "", PROPERTY_TYPE_STRING, kR}, {"LastWeekAvg", "", PROPERTY_TYPE_STRING, kR},                   \
        {"LastHourMinPower", "", PROPERTY_TYPE_STRING, kR}, {"LastHourMinTime", "", PROPERTY_TYPE_STRING, kR},         \
        {"LastHourMaxPower", "", PROPERTY_TYPE_STRING, kR}, {"LastHourMaxTime", "", PROPERTY_TYPE_STRING, kR},         \
        {"LastDayMinPower", "", PROPERTY_TYPE_STRING, kR}, {"LastDayMinTime", "", PROPERTY_TYPE_STRING, kR},           \
        {"LastDayMaxPower", "", PROPERTY_TYPE_STRING, kR}, {"LastDayMaxTime", "", PROPERTY_TYPE_STRING, kR},           \
        {"LastWeekMinPower", "", PROPERTY_TYPE_STRING, kR}, {"LastWeekMinTime", "", PROPERTY_TYPE_STRING, kR},         \
        {"LastWeekMaxPower", "", PROPERTY_TYPE_STRING, kR}, {"LastWeekMaxTime", "", PROPERTY_TYPE_STRING, kR},         \
        {"InstHeadroom", "", PROPERTY_TYPE_STRING, kR}, {"PeakHeadroom", "", PROPERTY_TYPE_STRING, kR},                \
        {"ActualAmpere", "", PROPERTY_TYPE_STRING, kR}, {"PeakAmp", "", PROPERTY_TYPE_STRING, kR},                     \
        {"PeakAmpTime", "", PROPERTY_TYPE_STRING, kR}, {"CumlPower", "", PROPERTY_TYPE_STRING, kR},                    \
        {"CumlPowerTime", "", PROPERTY_TYPE_STRING, kR}, {"CumlPowerClear", "", PROPERTY_TYPE_STRING, kW}, {           \
        "PeakPowerClear", "", PROPERTY_TYPE_STRING, kW                                                                 \
    }

/* The monolithic controller's table: the caps can be written and capping switched. */
const ClassPropertyRow oemPowerClassPropertyTirn5Table[] = {
    POWER_ROWS_HEAD,
    {"CapWatts", "", PROPERTY_TYPE_STRING, kRW},
    {"CapBtu", "", PROPERTY_TYPE_STRING, kRW},
    {"CapPercent", "", PROPERTY_TYPE_STRING, kPercent},
    {"CapEnable", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    POWER_ROWS_TAIL,
    {nullptr, nullptr, 0, nullptr},
};

/* The modular controller's table: read-only caps, no capping switch, the PCIe allocation. */
const ClassPropertyRow oemPowerClassPropertyPelmoTable[] = {
    POWER_ROWS_HEAD,
    {"CapWatts", "", PROPERTY_TYPE_STRING, kR},
    {"CapBtu", "", PROPERTY_TYPE_STRING, kR},
    {"CapPercent", "", PROPERTY_TYPE_STRING, kR},
    POWER_ROWS_TAIL,
    {"PCIeAllocation", "0", PROPERTY_TYPE_STRING, kRW},
    {nullptr, nullptr, 0, nullptr},
};
#undef POWER_ROWS_HEAD
#undef POWER_ROWS_TAIL

const QualifierRow oemPowerSupplyClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage power supplies", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemPowerSupplyClassPropertyTable[] = {
    {"PowerSupplyIndex", "0", PROPERTY_TYPE_UINT16, kKey},
    {"PowerSupplyIpPower", "0", PROPERTY_TYPE_UINT16, kReadNumber},
    {"PowerSupplyOpPower", "0", PROPERTY_TYPE_UINT16, kReadNumber},
    {"PowerSupplyStatus", "0", PROPERTY_TYPE_STRING, kSupplyStatus},
    {"PowerSupplyFwVer", "Unknown", PROPERTY_TYPE_STRING, kFwVer},
    {"PowerSupplyCurrDraw", "0", PROPERTY_TYPE_UINT16, kReadNumber},
    {"PowerSupplyType", "0", PROPERTY_TYPE_STRING, kReadNumber},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemPowerInit(void) {
    const ClassPropertyRow *table =
        getQelType() == 1 ? oemPowerClassPropertyPelmoTable : oemPowerClassPropertyTirn5Table;
    return OemCreateAndDefineClass(kPowerClass, oemPowerClassQualifierTable, table, kModule);
}

CIM_STATUS OemPowerUninit(void) {
    return OemDeleteClass(kPowerClass, kModule);
}

CIM_STATUS OemPowerSupplyInit(void) {
    return OemCreateAndDefineClass(kPowerSupplyClass, oemPowerSupplyClassPropQualifierTable,
                                   oemPowerSupplyClassPropertyTable, kModule);
}

CIM_STATUS OemPowerSupplyUninit(void) {
    return OemDeleteClass(kPowerSupplyClass, kModule);
}
