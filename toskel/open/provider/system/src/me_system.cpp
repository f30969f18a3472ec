/*
 * Provider of OEM_ZORV_System.
 */
#include <cstring>

#include "base_provider.h"
#include "me_system.h"
#include "provider_registration.h"
#include "syscore_system.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "system_provider";
constexpr const char *kClassName = "OEM_ZORV_System";
} // namespace

/* Quorvel stands before FennixSvcCode: the service code is computed from the identifier read last. */
const PropertyMapRow oemSystemPropertyTable[] = {
    {"Description", SystemGetDescription, nullptr},
    {"Reseller", SystemGetResellerName, nullptr},
    {"BiosVersion", SystemGetBiosVersion, nullptr},
    {"PowerStatus", SystemGetPowerStatus, nullptr},
    {"Quorvel", SystemGetQuorvel, nullptr},
    {"FennixSvcCode", SystemGetFenxSvcCode, nullptr},
    {"HostName", SystemGetHostName, nullptr},
    {"OSName", SystemGetOsName, nullptr},
    {"NumberOfNics", SystemGetNumNics, nullptr},
    {"Oem", SystemGetOemStatus, nullptr},
    {"SystemRevision", SystemGetSysRevision, nullptr},
    {"Eth1Mac", SystemGetEth1Mac, nullptr},
    {"iSCSI1", SystemGetiSCSI1, nullptr},
    {"Eth2Mac", SystemGetEth2Mac, nullptr},
    {"iSCSI2", SystemGetiSCSI2, nullptr},
    {"Eth3Mac", SystemGetEth3Mac, nullptr},
    {"iSCSI3", SystemGetiSCSI3, nullptr},
    {"Eth4Mac", SystemGetEth4Mac, nullptr},
    {"iSCSI4", SystemGetiSCSI4, nullptr},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeSystemInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                                uint32_t, char *, uint32_t *methodStatus) {
    if (methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = 0;
    if (record == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
    } else if ((record->rights->rights & SYSTEM_RIGHT_POWER) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (methodName == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    SyscoreStatus s;
    if (std::strcmp(methodName, "Reset") == 0) {
        if (inParams == nullptr) {
            s = SystemReboot(0);
        } else if (std::strstr(inParams, "PowerCycle") != nullptr) {
            s = SystemReboot(1);
        } else {
            return CIM_STATUS_SUCCESS;
        }
    } else if (std::strcmp(methodName, "Stop") == 0) {
        s = SystemShutdown();
    } else if (std::strcmp(methodName, "Start") == 0) {
        s = SystemStart();
    } else {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return s == SYSCORE_SUCCESS ? CIM_STATUS_SUCCESS : CIM_STATUS_FAILED;
}

CIM_STATUS MeSystemInit(void) {
    ProviderRecord record{};
    record.map = oemSystemPropertyTable;
    record.GetInstance = MeGetInstance;
    record.CreateInstance = MeCreateInstance;
    record.DeleteInstance = MeDeleteInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeSystemInvokeMethod;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeSystemUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
