/* Settings accessor and controller operation doubles for the feature providers' tests. */
#include "settings_doubles.h"

#include <cstdio>
#include <cstring>

#include "syscore_netsvc.h"
#include "syscore_nic.h"
#include "syscore_teaming.h"
#include "syscore_qel.h"
#include "syscore_qelsession.h"
#include "syscore_system.h"

namespace settings_doubles {

State state;

void Reset() {
    state = State{};
}

void ClearCalls() {
    state.calls.clear();
}

namespace {

uint32_t Get(const char *name, char *buffer, uint16_t length) {
    state.calls.push_back(name);
    auto f = state.failing.find(name);
    if (f != state.failing.end()) {
        return f->second;
    }
    if (buffer == nullptr || length == 0) {
        return SYSCORE_BAD_ARGUMENT;
    }
    const std::string &v = state.values[name];
    if (v.size() + 1 > length) {
        return SYSCORE_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, v.c_str(), v.size() + 1);
    return SYSCORE_SUCCESS;
}

uint32_t Set(const char *name, const char *value) {
    state.calls.push_back(std::string(name) + "=" + (value != nullptr ? value : "(null)"));
    auto f = state.failing.find(name);
    if (f != state.failing.end()) {
        return f->second;
    }
    state.values[name] = value != nullptr ? value : "";
    return SYSCORE_SUCCESS;
}

uint32_t Operation(const std::string &call, const char *name) {
    state.calls.push_back(call);
    auto r = state.results.find(name);
    return r != state.results.end() ? r->second : SYSCORE_SUCCESS;
}

} // namespace

void ProviderTest::SetUp() {
    Reset();
    ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
    om = ObjMgrGetInterface();
    ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
}

void ProviderTest::TearDown() {
    if (h != nullptr) {
        om->ObjMgrClose(h);
    }
    ObjectModelTest::TearDown();
}

std::string ProviderTest::Get(const char *path, const char *property, CIM_STATUS *status, uint16_t len) {
    std::string buf(len, '\0');
    CIM_STATUS s = om->ObjMgrGetProperty(h, path, property, len, buf.data());
    if (status != nullptr) {
        *status = s;
    }
    return std::string(buf.c_str());
}

CIM_STATUS ProviderTest::Set(const char *path, const char *property, const char *value) {
    return om->ObjMgrSetProperty(h, path, property, value);
}

bool ProviderTest::Qualifier(const char *cls, const char *property, const char *qualifier, std::string *value) {
    QualifierRecord *q = ObjMgrGetQualifier(cls, property, qualifier);
    if (q != nullptr && value != nullptr) {
        *value = q->value != nullptr ? q->value : "";
    }
    return q != nullptr;
}

std::string ProviderTest::Describe(const char *cls, const char *property) {
    PropertyRecord *prop = ObjMgrFindClassProperty(cls, property);
    if (prop == nullptr) {
        return "-";
    }
    std::string out = std::to_string(prop->type) + "|";
    bool first = true;
    for (ListLink *l = ListGetFirst(prop->qualifiers); l != nullptr; l = ListGetNext(l)) {
        auto *q = static_cast<const QualifierRecord *>(l->object);
        out += (first ? "" : ";") + std::string(q->name) + "=" + q->value;
        first = false;
    }
    return out;
}

std::string ProviderTest::Names(const InstanceBuffer *inst) {
    std::string out;
    for (uint32_t i = 0; i < inst->count; ++i) {
        out += (i == 0 ? "" : ",") + std::string(inst->entries[i]->name);
    }
    return out;
}

} // namespace settings_doubles

using settings_doubles::state;

#define GETTER(N)                                                                                                      \
    SyscoreStatus N(char *buffer, uint16_t length) {                                                                   \
        return settings_doubles::Get(#N, buffer, length);                                                              \
    }
#define SETTER(N)                                                                                                      \
    SyscoreStatus N(const char *value) {                                                                               \
        return settings_doubles::Set(#N, value);                                                                       \
    }
#define OPERATION(N)                                                                                                   \
    SyscoreStatus N(void) {                                                                                            \
        return settings_doubles::Operation(#N, #N);                                                                    \
    }

// clang-format off
GETTER(NicIsEnabled)
GETTER(IPv4IsEnabled)
GETTER(NicGetSpeed)
GETTER(NicGetDuplex)
GETTER(NicGetOperatingMode)
GETTER(NicGetAutoNeg)
GETTER(NicGetIpAddress)
GETTER(NicGetSubnetMask)
GETTER(NicGetGatewayAddress)
GETTER(NicGetMacAddress)
GETTER(NicIsDhcpEnabled)
GETTER(NicVLanEnabled)
GETTER(NicGetVLanId)
GETTER(NicGetVLanPriority)
GETTER(NicGetMtu)
GETTER(NicGetTcpRetransmitMin)
GETTER(NicGetTcpRetransmitMax)
GETTER(NicGetTcpMsl)
GETTER(NicGetIpTtl)
GETTER(NicGetIpReassTtl)
GETTER(NicGetTcpSrttBase)
GETTER(NicGetTcpSrttDefault)
GETTER(NicGetIpLocalSubnets)
GETTER(NicGetNicSelection)
GETTER(NicGetActiveLOM)
GETTER(NicGetLOMLinkStatus)
GETTER(NicGetLOMLinkSpeed)
GETTER(NicGetLOMLinkMode)
GETTER(DnsEnabled)
GETTER(DnsFromDhcp)
GETTER(DnsGetPrimaryServerAddress)
GETTER(DnsGetSecondaryServerAddress)
GETTER(DnsGetQelName)
GETTER(DnsDomainNameFromDhcp)
GETTER(DnsGetDomainName)
GETTER(SnmpIsEnabled)
GETTER(SnmpGetCommunityNameForGet)
GETTER(SnmpGetCommunityNameForSet)
GETTER(SmtpGetServerIpAddress)
GETTER(RemoteSysLogGetEnable)
GETTER(RemoteSysLogGetPortNumber)
GETTER(RemoteSysLogGetServer1)
GETTER(RemoteSysLogGetServer2)
GETTER(RemoteSysLogGetServer3)
GETTER(QelGetName)
GETTER(QelGetDescription)
GETTER(QelGetProductInfo)
GETTER(QelGetHardwareVersion)
GETTER(QelGetFirmwareVersion)
GETTER(QelGetFirmwareBuildVersion)
GETTER(QelGetFirmwareLastUpdate)
GETTER(QelGetTime)
GETTER(QelGetType)
GETTER(QelFwUpdateTftpEnabled)
GETTER(QelGetFwUpdateTftpIpAddress)
GETTER(QelGetFwUpdateTftpPath)
GETTER(QelGetTimezoneOffset)
GETTER(QelGetDaylightSavingsOffset)
GETTER(QelAsrEnabled)
GETTER(SystemGetDescription)
GETTER(SystemGetResellerName)
GETTER(SystemGetBiosVersion)
GETTER(SystemGetPowerStatus)
GETTER(SystemGetQuorvel)
GETTER(SystemGetFenxSvcCode)
GETTER(SystemGetHostName)
GETTER(SystemGetOsName)
GETTER(SystemGetNumNics)
GETTER(SystemGetOemStatus)
GETTER(SystemGetSysRevision)
GETTER(SystemGetEth1Mac)
GETTER(SystemGetiSCSI1)
GETTER(SystemGetEth2Mac)
GETTER(SystemGetiSCSI2)
GETTER(SystemGetEth3Mac)
GETTER(SystemGetiSCSI3)
GETTER(SystemGetEth4Mac)
GETTER(SystemGetiSCSI4)
SETTER(NicEnable)
SETTER(IPv4Enable)
SETTER(NicSetSpeed)
SETTER(NicSetDuplex)
SETTER(NicSetOperatingMode)
SETTER(NicSetAutoNeg)
SETTER(NicSetIpAddress)
SETTER(NicSetSubnetMask)
SETTER(NicSetGatewayAddress)
SETTER(NicEnableDhcp)
SETTER(NicVLanEnable)
SETTER(NicSetVLanId)
SETTER(NicSetVLanPriority)
SETTER(NicSetMtu)
SETTER(NicSetTcpRetransmitMin)
SETTER(NicSetTcpRetransmitMax)
SETTER(NicSetTcpMsl)
SETTER(NicSetIpTtl)
SETTER(NicSetIpReassTtl)
SETTER(NicSetTcpSrttBase)
SETTER(NicSetTcpSrttDefault)
SETTER(NicSetIpLocalSubnets)
SETTER(DnsEnable)
SETTER(DnsEnableDhcp)
SETTER(DnsSetPrimaryServerAddress)
SETTER(DnsSetSecondaryServerAddress)
SETTER(DnsSetQelName)
SETTER(DnsDomainNameEnableDhcp)
SETTER(DnsSetDomainName)
SETTER(SnmpEnable)
SETTER(SnmpSetCommunityNameForGet)
SETTER(SnmpSetCommunityNameForSet)
SETTER(SmtpSetServerIpAddress)
SETTER(RemoteSysLogSetEnable)
SETTER(RemoteSysLogSetPortNumber)
SETTER(RemoteSysLogSetServer1)
SETTER(RemoteSysLogSetServer2)
SETTER(RemoteSysLogSetServer3)
SETTER(QelFwUpdateTftpEnable)
SETTER(QelSetFwUpdateTftpIpAddress)
SETTER(QelSetFwUpdateTftpPath)
SETTER(QelSetTimezoneOffset)
SETTER(QelSetDaylightSavingsOffset)
SETTER(QelAsrEnable)
OPERATION(NicReset)
OPERATION(NicGetTeamInfo)
OPERATION(NicGetNetStat)
OPERATION(NicGetArpInfo)
OPERATION(NicSendPing)
OPERATION(NicGetInterfaceInfo)
OPERATION(QelReset)
OPERATION(QelResetConfiguration)
OPERATION(QelDeleteCoredump)
OPERATION(QelClearAsrScreen)
OPERATION(QelInitFirmwareUpdate)
OPERATION(QelUpdateFirmware)
OPERATION(QelCancelFirmwareUpdate)
OPERATION(QelUninitFirmwareUpdate)
OPERATION(QelUpdateEdid)
OPERATION(QelGetBuildLog)
OPERATION(QelGetProcessInfo)
OPERATION(SystemStart)
OPERATION(SystemShutdown)
// clang-format on
SyscoreStatus QelTestTrap(uint8_t alertIndex) {
    return settings_doubles::Operation("QelTestTrap " + std::to_string(alertIndex), "QelTestTrap");
}

SyscoreStatus QelTestEmail(uint8_t alertIndex) {
    return settings_doubles::Operation("QelTestEmail " + std::to_string(alertIndex), "QelTestEmail");
}

SyscoreStatus QelGetCoredump(char *buffer, uint32_t length) {
    SyscoreStatus s = settings_doubles::Operation("QelGetCoredump " + std::to_string(length), "QelGetCoredump");
    if (s == SYSCORE_SUCCESS && buffer != nullptr && length > 4) {
        std::memcpy(buffer, "core", 5);
    }
    return s;
}

SyscoreStatus QelCloseSession(uint32_t kind, const char *text, int32_t *extendedStatus) {
    SyscoreStatus s = settings_doubles::Operation(
        "QelCloseSession " + std::to_string(kind) + " " + (text != nullptr ? text : "(null)"), "QelCloseSession");
    if (extendedStatus != nullptr) {
        *extendedStatus = static_cast<int32_t>(state.results["QelCloseSession.extended"]);
    }
    return s;
}

SyscoreStatus QelGetFirmwareUpdateStatus(uint32_t *status, uint32_t *percent) {
    // no "FwStatus" set: the poll writes nothing, as one that cannot read the controller
    if (auto code = state.results.find("FwStatus"); code != state.results.end()) {
        *status = code->second;
        *percent = state.results["FwPercent"];
    }
    return settings_doubles::Operation("QelGetFirmwareUpdateStatus", "QelGetFirmwareUpdateStatus");
}

SyscoreStatus QelGetFirmwareUpdateRollback(uint32_t *status, uint32_t *percent) {
    *status = 0;
    *percent = 0;
    return settings_doubles::Operation("QelGetFirmwareUpdateRollback", "QelGetFirmwareUpdateRollback");
}

SyscoreStatus QelUpdateFirmwareFromTftp(const char *serverAddress, const char *path) {
    return settings_doubles::Operation(std::string("QelUpdateFirmwareFromTftp ") + serverAddress + " " + path,
                                       "QelUpdateFirmwareFromTftp");
}

SyscoreStatus QelGetSessionInfo(const char *userName, QelSessionRow *rows, uint16_t *count) {
    SyscoreStatus s = settings_doubles::Operation(
        std::string("QelGetSessionInfo ") + (userName != nullptr ? userName : "(all)") + " " + std::to_string(*count),
        "QelGetSessionInfo");
    if (s == SYSCORE_SUCCESS) {
        std::snprintf(rows[0].userName, sizeof(rows[0].userName), "root");
        std::snprintf(rows[1].userName, sizeof(rows[1].userName), "admin");
        *count = 2;
    }
    return s;
}

SyscoreStatus SystemReboot(int powerCycle) {
    return settings_doubles::Operation("SystemReboot " + std::to_string(powerCycle), "SystemReboot");
}

/* The controller type the class definitions ask for (declared by the IPMI access layer). */
int getQelType(void);
int getQelType(void) {
    return state.qelType;
}
int getSpecificQelType(void);
int getSpecificQelType(void) {
    return state.qelType;
}

/* NIC teaming accessors. */
// clang-format off
GETTER(NicGetTeamingMode) SETTER(NicSetTeamingMode)
GETTER(NicGetTeamingPollMode) SETTER(NicSetTeamingPollMode)
GETTER(NicGetTeamingArpInterval) SETTER(NicSetTeamingArpInterval)
GETTER(NicGetTeamingArpIpTarget) SETTER(NicSetTeamingArpIpTarget)
GETTER(NicGetTeamingLacpRate) SETTER(NicSetTeamingLacpRate)
GETTER(NicGetTeamingDownDelay) SETTER(NicSetTeamingDownDelay)
GETTER(NicGetTeamingUpDelay) SETTER(NicSetTeamingUpDelay)
GETTER(NicGetTeamingMiiMon) SETTER(NicSetTeamingMiiMon)
GETTER(NicGetTeamingPrimary) SETTER(NicSetTeamingPrimary)
// clang-format on

/* Power and power-supply accessors (the supplies' by "Name.unit"). */
#define INDEXED_GETTER(N)                                                                                              \
    SyscoreStatus N(uint32_t unit, char *buffer, uint16_t length) {                                                    \
        return settings_doubles::Get((std::string(#N) + "." + std::to_string(unit)).c_str(), buffer, length);          \
    }
    // clang-format off
GETTER(PowerStatus)
GETTER(PowerAvailable)
GETTER(PowerConsumption)
GETTER(PowerRemaining)
GETTER(PowerDrawMax)
GETTER(PowerConsumptionPeak)
GETTER(PowerConsumptionPeakTimestamp)
GETTER(PowerGetCapWatts)
GETTER(PowerGetCapBtu)
GETTER(PowerGetCapPercent)
GETTER(PowerGetCapEnabled)
GETTER(PowerGetLastMinAvg)
GETTER(PowerGetLastHourAvg)
GETTER(PowerGetLastDayAvg)
GETTER(PowerGetLastWeekAvg)
GETTER(PowerGetLastHourMinPower)
GETTER(PowerGetLastHourMinTime)
GETTER(PowerGetLastHourMaxPower)
GETTER(PowerGetLastHourMaxTime)
GETTER(PowerGetLastDayMinPower)
GETTER(PowerGetLastDayMinTime)
GETTER(PowerGetLastDayMaxPower)
GETTER(PowerGetLastDayMaxTime)
GETTER(PowerGetLastWeekMinPower)
GETTER(PowerGetLastWeekMinTime)
GETTER(PowerGetLastWeekMaxPower)
GETTER(PowerGetLastWeekMaxTime)
GETTER(PowerGetInstHeadroom)
GETTER(PowerGetPeakHeadroom)
GETTER(PowerGetActualAmperage)
GETTER(PowerGetPeakAmperage)
GETTER(PowerGetPeakAmperageTimeStamp)
GETTER(PowerGetCumulativePower)
GETTER(PowerGetCumulativePowerTimeStamp)
GETTER(PowerGetPCIeAllocation)
SETTER(PowerConsumptionClear)
SETTER(PowerSetCapWatts)
SETTER(PowerSetCapBtu)
SETTER(PowerSetCapPercent)
SETTER(PowerSetCapEnable)
SETTER(PowerSetCumulativePowerClear)
SETTER(PowerSetPeakPowerClear)
SETTER(PowerSetPCIeAllocation)
INDEXED_GETTER(PowerSupplyGetIndex)
INDEXED_GETTER(PowerSupplyGetMaxInPow)
INDEXED_GETTER(PowerSupplyGetMaxOpPow)
INDEXED_GETTER(PowerSupplyGetPowStatus)
INDEXED_GETTER(PowerSupplyGetFwVer)
INDEXED_GETTER(PowerSupplyGetCurrentDraw)
INDEXED_GETTER(PowerSupplyGetType)
    // clang-format on
