/*
 * Providers of OEM_ZORV_IPSec and OEM_ZORV_Ike.
 */
#include "base_provider.h"
#include "me_ipsec.h"
#include "provider_registration.h"
#include "syscore_ipsec.h"

namespace {

constexpr const char *kModule = "ipsec_provider";
constexpr const char *kIpSecClassName = "OEM_ZORV_IPSec";
constexpr const char *kIkeClassName = "OEM_ZORV_Ike";
constexpr const char *kRangeMessage = "Invalid InstanceID specifiedin Object Path: %s";

} // namespace

const IndexedPropertyMapRow oemIpSecPropertyTable[] = {
    {"IPSecurityId", IPSecGetInstanceID, nullptr},
    {"FilterPolicyName", IPSecGetFrPlyName, IPSecSetFrPlyName},
    {"RemoteAddress", IPSecGetRemoteAddr, IPSecSetRemoteAddr},
    {"RemotePrefix", IPSecGetRemotePrefix, IPSecSetRemotePrefix},
    {"ProtocolPort", IPSecGetProtocolPort, IPSecSetProtocolPort},
    {"ProtocolPortDirection", IPSecGetProtocolPortDir, IPSecSetProtocolPortDir},
    {"LocalPort", IPSecGetLocalPort, IPSecSetLocalPort},
    {"LocalPortDirection", IPSecGetLocalPortDir, IPSecSetLocalPortDir},
    {"RemotePort", IPSecGetRemotePort, IPSecSetRemotePort},
    {"RemotePortDirection", IPSecGetRemotePortDir, IPSecSetRemotePortDir},
    {"TransformGroup", IPSecGetTrnfmGrp, IPSecSetTrnfmGrp},
    {"TransformGroupSetting", IPSecGetTrnfmGrpSet, IPSecSetTrnfmGrpSet},
    {"TunnelAddress", IPSecGetTunnelAddr, IPSecSetTunnelAddr},
    {"TunnelTransformGroup", IPSecGetTunnelTrnfmGrp, IPSecSetTunnelTrnfmGrp},
    {"TunnelTransformGroupSetting", IPSecGetTunnelTrnfmGrpSet, IPSecSetTunnelTrnfmGrpSet},
    {nullptr, nullptr, nullptr},
};

const IndexedPropertyMapRow oemIkePropertyTable[] = {
    {"IKeyExchangeId", IkeGetInstanceID, nullptr},
    {"FilterPolicyName", IkeGetFrPlyName, IkeSetFrPlyName},
    {"RemoteAddress", IkeGetRemoteAddr, IkeSetRemoteAddr},
    {"RemotePrefix", IkeGetRemotePrefix, IkeSetRemotePrefix},
    {"SAlifetime", IkeGetSaLifetime, IkeSetSaLifetime},
    {"PFSmode", IkeGetPfsMode, IkeSetPfsMode},
    {"DHgroup", IkeGetDhGrp, IkeSetDhGrp},
    {"Authentication", IkeGetAuth, IkeSetAuth},
    {"Encryption", IkeGetEncryption, IkeSetEncryption},
    {"Hash", IkeGetHash, IkeSetHash},
    {nullptr, nullptr, nullptr},
};

namespace {
const IndexedProviderDef kIpSecDef = {kIpSecClassName,        "IPSecurityId",       1, 16, kRangeMessage,
                                      OBJECTPATH_BUFFER_SIZE, oemIpSecPropertyTable};
const IndexedProviderDef kIkeDef = {kIkeClassName,          "IKeyExchangeId",   1, 4, kRangeMessage,
                                    OBJECTPATH_BUFFER_SIZE, oemIkePropertyTable};
} // namespace

CIM_STATUS MeIpSecGetInstanceId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kIpSecDef, objectPath, index);
}

CIM_STATUS MeIpSecGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                              char *buf) {
    return MeIndexedGetProperty(&kIpSecDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeIpSecSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                              const char *value) {
    return MeIndexedSetProperty(&kIpSecDef, record, objectPath, propertyName, value);
}

CIM_STATUS MeIpSecGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                              InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kIpSecDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MeIpSecModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kIpSecDef, record, objectPath, nvList);
}

CIM_STATUS MeIkeGetInstanceId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kIkeDef, objectPath, index);
}

CIM_STATUS MeIkeGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf) {
    return MeIndexedGetProperty(&kIkeDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeIkeSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                            const char *value) {
    return MeIndexedSetProperty(&kIkeDef, record, objectPath, propertyName, value);
}

CIM_STATUS MeIkeGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                            InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kIkeDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MeIkeModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kIkeDef, record, objectPath, nvList);
}

namespace {

/*
 * The record's map slot holds single-instance rows; an indexed provider keeps
 * its own map in its IndexedProviderDef and leaves the slot empty.
 */
CIM_STATUS Register(const char *className, ProviderGetInstanceFn getInstance, ProviderModifyInstanceFn modify,
                    ProviderGetPropertyFn get, ProviderSetPropertyFn set) {
    ProviderRecord record{};
    record.GetInstance = getInstance;
    record.ModifyInstance = modify;
    record.GetProperty = get;
    record.SetProperty = set;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(className, record, kModule);
}

} // namespace

CIM_STATUS MeIPSecInit(void) {
    return Register(kIpSecClassName, MeIpSecGetInstance, MeIpSecModifyInstance, MeIpSecGetProperty, MeIpSecSetProperty);
}

CIM_STATUS MeIPSecUninit(void) {
    return MeUnregisterProviderRecord(kIpSecClassName, kModule);
}

CIM_STATUS MeIkeInit(void) {
    return Register(kIkeClassName, MeIkeGetInstance, MeIkeModifyInstance, MeIkeGetProperty, MeIkeSetProperty);
}

CIM_STATUS MeIkeUninit(void) {
    return MeUnregisterProviderRecord(kIkeClassName, kModule);
}
