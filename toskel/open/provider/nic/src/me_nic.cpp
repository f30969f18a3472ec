/*
 * Provider of OEM_ZORV_NIC.
 */
#include <cstring>

#include "base_provider.h"
#include "me_nic.h"
#include "strlib.h"
#include "syscore_nic.h"
#include "syscore_teaming.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "nic_provider";
constexpr const char *kClassName = "OEM_ZORV_NIC";
/* Buffer the DHCP state is read into. */
constexpr uint16_t kDhcpBuf = 8;

bool Equal(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

/* A value of these properties must be a unicast host address: first octet 1..223, not 127. */
CIM_STATUS CheckHostAddress(const char *value) {
    if (!StrIsIpAddress(value)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t octets[4] = {};
    if (!StrToIpAddress(value, octets, sizeof(octets))) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (octets[0] < 1 || octets[0] > 223 || octets[0] == 127) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: octet(0) is not valid\n", kModule, __LINE__);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

/* The network diagnostics write into the caller's output; this controller offers none of them. */
using NicOperation = SyscoreStatus (*)(void);

struct NicMethod {
    const char *name;
    uint32_t rights; /* any of these bits suffices */
    NicOperation operation;
};

SyscoreStatus NoOperation(void) {
    return SYSCORE_SUCCESS;
}

const NicMethod kMethods[] = {
    {"SendPing", AUTH_RIGHT_WRITE | NIC_RIGHT_DIAGNOSTICS, NicSendPing},
    {"Reset", AUTH_RIGHT_READ, NoOperation},
    {"GetInterfaceInfo", AUTH_RIGHT_WRITE | NIC_RIGHT_DIAGNOSTICS, NicGetInterfaceInfo},
    {"GetArpInfo", NIC_RIGHT_DIAGNOSTICS, NicGetArpInfo},
    {"GetNetworkInfo", NIC_RIGHT_DIAGNOSTICS, NicGetNetStat},
    {"GetTeamingInfo", AUTH_RIGHT_READ, NicGetTeamInfo},
};

} // namespace

const PropertyMapRow oemNicPropertyTable[] = {
    {"Enabled", NicIsEnabled, NicEnable},
    {"IPv4Enabled", IPv4IsEnabled, IPv4Enable},
    {"IpAddress", NicGetIpAddress, NicSetIpAddress},
    {"SubnetMask", NicGetSubnetMask, NicSetSubnetMask},
    {"Gateway", NicGetGatewayAddress, NicSetGatewayAddress},
    {"MacAddress", NicGetMacAddress, nullptr},
    {"DhcpEnabled", NicIsDhcpEnabled, NicEnableDhcp},
    {"Speed", NicGetSpeed, NicSetSpeed},
    {"Duplex", NicGetDuplex, NicSetDuplex},
    {"MTU", NicGetMtu, NicSetMtu},
    {"Mode", NicGetOperatingMode, NicSetOperatingMode},
    {"AutoNegotiation", NicGetAutoNeg, NicSetAutoNeg},
    {"TcpRetransmitMin", NicGetTcpRetransmitMin, NicSetTcpRetransmitMin},
    {"TcpRetransmitMax", NicGetTcpRetransmitMax, NicSetTcpRetransmitMax},
    {"TcpMsl", NicGetTcpMsl, NicSetTcpMsl},
    {"IpTtl", NicGetIpTtl, NicSetIpTtl},
    {"ReassTtl", NicGetIpReassTtl, NicSetIpReassTtl},
    {"SrttBase", NicGetTcpSrttBase, NicSetTcpSrttBase},
    {"SrttDefault", NicGetTcpSrttDefault, NicSetTcpSrttDefault},
    {"IpSubnetsLocal", NicGetIpLocalSubnets, NicSetIpLocalSubnets},
    {"VLanEnabled", NicVLanEnabled, NicVLanEnable},
    {"VLanId", NicGetVLanId, NicSetVLanId},
    {"VLanPriority", NicGetVLanPriority, NicSetVLanPriority},
    {"TeamingMode", NicGetTeamingMode, NicSetTeamingMode},
    {"TeamingPollMode", NicGetTeamingPollMode, NicSetTeamingPollMode},
    {"TeamingArpInterval", NicGetTeamingArpInterval, NicSetTeamingArpInterval},
    {"TeamingArpTarget", NicGetTeamingArpIpTarget, NicSetTeamingArpIpTarget},
    {"TeamingLacpRate", NicGetTeamingLacpRate, NicSetTeamingLacpRate},
    {"TeamingDownDelay", NicGetTeamingDownDelay, NicSetTeamingDownDelay},
    {"TeamingUpDelay", NicGetTeamingUpDelay, NicSetTeamingUpDelay},
    {"TeamingMiiMon", NicGetTeamingMiiMon, NicSetTeamingMiiMon},
    {"TeamingPrimary", NicGetTeamingPrimary, NicSetTeamingPrimary},
    {"NicSelection", NicGetNicSelection, nullptr},
    {"ActiveLOM", NicGetActiveLOM, nullptr},
    {"LOMLinkStatus", NicGetLOMLinkStatus, nullptr},
    {"LOMLinkSpeed", NicGetLOMLinkSpeed, nullptr},
    {"LOMLinkMode", NicGetLOMLinkMode, nullptr},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeNicValidateSubnetMask(const char *value) {
    if (!StrIsIpAddress(value)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t octets[4] = {};
    if (!StrToIpAddress(value, octets, sizeof(octets))) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    size_t i = 0;
    while (i < 3 && octets[i] == 255) {
        ++i;
    }
    static const uint8_t kEdges[] = {0, 128, 192, 224, 240, 248, 252, 254};
    if (std::memchr(kEdges, octets[i], sizeof(kEdges)) == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    for (size_t j = i + 1; j < 4; ++j) {
        if (octets[j] != 0) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeNicPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                 const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!Equal(className, kClassName)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (Equal(propertyName, "SubnetMask")) {
        return MeNicValidateSubnetMask(value);
    }
    if (!Equal(propertyName, "IpAddress") && !Equal(propertyName, "Gateway")) {
        return CIM_STATUS_SUCCESS;
    }
    /* A cleared gateway is allowed whatever supplies the address. */
    if (Equal(propertyName, "Gateway") && Equal(value, "0.0.0.0")) {
        return CIM_STATUS_SUCCESS;
    }
    CIM_STATUS s = CheckHostAddress(value);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    char dhcp[kDhcpBuf] = {};
    if (NicIsDhcpEnabled(dhcp, kDhcpBuf) != SYSCORE_SUCCESS) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Failed to get DHCP Enabled property\n", kModule, __LINE__);
        return CIM_STATUS_FAILED;
    }
    dhcp[kDhcpBuf - 1] = '\0';
    /* While DHCP supplies the address and gateway they cannot be set by hand. */
    if (StrToBoolean(dhcp) == 1) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeNicInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                             uint32_t, char *, uint32_t *methodStatus) {
    if (record == nullptr || methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record->rights == nullptr) {
        TRACE_ASSERT(kModule);
    }
    *methodStatus = 0;
    if (methodName == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    for (const NicMethod &m : kMethods) {
        if (!Equal(methodName, m.name)) {
            continue;
        }
        if (record->rights != nullptr && (record->rights->rights & m.rights) == 0) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        if (m.operation == NicSendPing && inParams == nullptr) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Required input parameter missing for ping\n", kModule,
                            __LINE__);
            return CIM_STATUS_NOT_SUPPORTED;
        }
        *methodStatus = m.operation();
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeNicInit(void) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_SUCCESS;
    }
    ProviderRecord record{};
    record.map = oemNicPropertyTable;
    record.capabilities = PROVIDER_CAPABILITIES;
    record.PropertyValidate = MeNicPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeNicInvokeMethod;
    if (pi->ObjMgrRegisterProvider(kClassName, &record) != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeNicUninit(void) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    return pi->ObjMgrUnregisterProvider(kClassName);
}
