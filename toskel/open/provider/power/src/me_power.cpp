/*
 * Providers of OEM_ZORV_POWER and OEM_ZORV_PowerSupply.
 */
#include <cstring>

#include "base_provider.h"
#include "me_power.h"
#include "provider_registration.h"
#include "syscore_power.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "power_provider";
constexpr const char *kPowerClass = "OEM_ZORV_POWER";
constexpr const char *kPowerSupplyClass = "OEM_ZORV_PowerSupply";
} // namespace

const PropertyMapRow oemPowerPropertyTable[] = {
    {"Status", PowerStatus, nullptr},
    {"Available", PowerAvailable, nullptr},
    {"Consumption", PowerConsumption, nullptr},
    {"Remaining", PowerRemaining, nullptr},
    {"MaxDraw", PowerDrawMax, nullptr},
    {"PeakConsumption", PowerConsumptionPeak, nullptr},
    {"PeakConsumptionTimestamp", PowerConsumptionPeakTimestamp, nullptr},
    {"Clear", nullptr, PowerConsumptionClear},
    {"CapWatts", PowerGetCapWatts, PowerSetCapWatts},
    {"CapBtu", PowerGetCapBtu, PowerSetCapBtu},
    {"CapPercent", PowerGetCapPercent, PowerSetCapPercent},
    {"CapEnable", PowerGetCapEnabled, PowerSetCapEnable},
    {"LastMinAvg", PowerGetLastMinAvg, nullptr},
    {"LastHourAvg", PowerGetLastHourAvg, nullptr},
    {"LastDayAvg", PowerGetLastDayAvg, nullptr},
    {"LastWeekAvg", PowerGetLastWeekAvg, nullptr},
    {"LastHourMinPower", PowerGetLastHourMinPower, nullptr},
    {"LastHourMinTime", PowerGetLastHourMinTime, nullptr},
    {"LastHourMaxPower", PowerGetLastHourMaxPower, nullptr},
    {"LastHourMaxTime", PowerGetLastHourMaxTime, nullptr},
    {"LastDayMinPower", PowerGetLastDayMinPower, nullptr},
    {"LastDayMinTime", PowerGetLastDayMinTime, nullptr},
    {"LastDayMaxPower", PowerGetLastDayMaxPower, nullptr},
    {"LastDayMaxTime", PowerGetLastDayMaxTime, nullptr},
    {"LastWeekMinPower", PowerGetLastWeekMinPower, nullptr},
    {"LastWeekMinTime", PowerGetLastWeekMinTime, nullptr},
    {"LastWeekMaxPower", PowerGetLastWeekMaxPower, nullptr},
    {"LastWeekMaxTime", PowerGetLastWeekMaxTime, nullptr},
    {"InstHeadroom", PowerGetInstHeadroom, nullptr},
    {"PeakHeadroom", PowerGetPeakHeadroom, nullptr},
    {"ActualAmpere", PowerGetActualAmperage, nullptr},
    {"PeakAmp", PowerGetPeakAmperage, nullptr},
    {"PeakAmpTime", PowerGetPeakAmperageTimeStamp, nullptr},
    {"CumlPower", PowerGetCumulativePower, nullptr},
    {"CumlPowerTime", PowerGetCumulativePowerTimeStamp, nullptr},
    {"CumlPowerClear", nullptr, PowerSetCumulativePowerClear},
    {"PeakPowerClear", nullptr, PowerSetPeakPowerClear},
    {"PCIeAllocation", PowerGetPCIeAllocation, PowerSetPCIeAllocation},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MePowerGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                              char *buf) {
    const bool capView = propertyName != nullptr &&
                         (std::strcmp(propertyName, "CapBtu") == 0 || std::strcmp(propertyName, "CapPercent") == 0);
    if (!capView || objectPath == nullptr || buf == nullptr || bufLen == 0 || record == nullptr) {
        return MeGetProperty(record, objectPath, propertyName, bufLen, buf);
    }
    if (!MeHasRight(record, AUTH_RIGHT_READ)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    const SyscoreStatus status =
        std::strcmp(propertyName, "CapBtu") == 0 ? PowerGetCapBtu(buf, bufLen) : PowerGetCapPercent(buf, bufLen);
    if (status == SYSCORE_NOT_SUPPORTED) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: no cap known: %s not supported\n", kModule, __LINE__,
                        propertyName);
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return status == SYSCORE_SUCCESS ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MePowerInit(void) {
    ProviderRecord record{};
    record.map = oemPowerPropertyTable;
    record.GetProperty = MePowerGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kPowerClass, record, kModule);
}

CIM_STATUS MePowerUninit(void) {
    return MeUnregisterProviderRecord(kPowerClass, kModule);
}

// ---- OEM_ZORV_PowerSupply ----

const IndexedPropertyMapRow oemPowerSupplyPropTable[] = {
    {"PowerSupplyIndex", PowerSupplyGetIndex, nullptr},
    {"PowerSupplyIpPower", PowerSupplyGetMaxInPow, nullptr},
    {"PowerSupplyOpPower", PowerSupplyGetMaxOpPow, nullptr},
    {"PowerSupplyStatus", PowerSupplyGetPowStatus, nullptr},
    {"PowerSupplyFwVer", PowerSupplyGetFwVer, nullptr},
    {"PowerSupplyCurrDraw", PowerSupplyGetCurrentDraw, nullptr},
    {"PowerSupplyType", PowerSupplyGetType, nullptr},
    {nullptr, nullptr, nullptr},
};

namespace {
const IndexedProviderDef kPowerSupplyDef = {
    kPowerSupplyClass,      "PowerSupplyIndex",     1, 8, "Invalid PSU Sensor ID specifiedin Object Path: %s",
    OBJECTPATH_BUFFER_SIZE, oemPowerSupplyPropTable};
} // namespace

CIM_STATUS MePowerSupplyGroupId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kPowerSupplyDef, objectPath, index);
}

CIM_STATUS MePowerSupplyGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                    uint16_t bufLen, char *buf) {
    return MeIndexedGetProperty(&kPowerSupplyDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MePowerSupplyGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                    InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kPowerSupplyDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MePowerSupplyInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.GetInstance = MePowerSupplyGetInstance;
    record.GetProperty = MePowerSupplyGetProperty;
    return MeRegisterProviderRecord(kPowerSupplyClass, record, kModule);
}

CIM_STATUS MePowerSupplyUninit(void) {
    return MeUnregisterProviderRecord(kPowerSupplyClass, kModule);
}
