/*
 * Providers of OEM_ZORV_BMC and OEM_ZORV_Watchdog.
 */
#include "me_bmc.h"

#include "base_provider.h"
#include "provider_registration.h"
#include "syscore_bmc.h"

namespace {
constexpr const char *kModule = "bmc_provider";
constexpr const char *kBmcClass = "OEM_ZORV_BMC";
constexpr const char *kWatchdogClass = "OEM_ZORV_Watchdog";

// The base provider's operations over a map; InvokeMethod only when asked.
ProviderRecord BaseRecord(const PropertyMapRow *map, bool methods) {
    ProviderRecord record{};
    record.map = map;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = methods ? MeInvokeMethod : nullptr;
    return record;
}
} // namespace

const PropertyMapRow oemBmcPropertyTable[] = {
    {"Name", BmcGetName, nullptr},
    {"IpmiVersion", BmcGetIpmiVersion, nullptr},
    {"MaxSessions", BmcGetMaxActiveSessions, nullptr},
    {"NumActiveSessions", BmcGetNumActiveSessions, nullptr},
    {"FirmwareVersion", BmcGetFirmwareVersion, nullptr},
    {"LanEnabled", BmcIsLanEnabled, BmcEnableLan},
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemWatchdogPropertyTable[] = {
    {"RecoveryAction", WatchdogGetRecoveryAction, nullptr},
    {"InitialCountdown", WatchdogGetInitialCountdown, nullptr},
    {"PresentCountdown", WatchdogGetPresentCountdown, nullptr},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeBmcInit(void) {
    ProviderRecord record = BaseRecord(oemBmcPropertyTable, false);
    return MeRegisterProviderRecord(kBmcClass, record, kModule);
}

CIM_STATUS MeBmcUninit(void) {
    return MeUnregisterProviderRecord(kBmcClass, kModule);
}

CIM_STATUS MeWatchdogInit(void) {
    ProviderRecord record = BaseRecord(oemWatchdogPropertyTable, true);
    return MeRegisterProviderRecord(kWatchdogClass, record, kModule);
}

CIM_STATUS MeWatchdogUninit(void) {
    return MeUnregisterProviderRecord(kWatchdogClass, kModule);
}
