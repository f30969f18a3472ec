/*
 * Doubles of the IPv6, service, security, IPsec/IKE and IPMI-over-LAN
 * settings accessors, recording into settings_doubles::state like the other
 * doubles: a getter reports the text stored under its name (indexed ones
 * under "Name[index]"), a setter stores the value, and a name listed in
 * `failing` answers that status instead.  The key setter records the key
 * bytes in hex as "IpmiLanSetEncryptionKey=<hex>/<length>".
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "settings_doubles.h"
#include "syscore_ipfilter.h"
#include "syscore_ipmilan.h"
#include "syscore_ipsec.h"
#include "syscore_ipv6.h"
#include "syscore_services.h"

using settings_doubles::state;

namespace {

uint32_t Get(const std::string &name, char *buffer, uint16_t length) {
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

uint32_t Set(const std::string &name, const char *value) {
    state.calls.push_back(name + "=" + (value != nullptr ? value : "(null)"));
    auto f = state.failing.find(name);
    if (f != state.failing.end()) {
        return f->second;
    }
    state.values[name] = value != nullptr ? value : "";
    return SYSCORE_SUCCESS;
}

std::string Indexed(const char *name, uint32_t index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

} // namespace

#define GETTER(N)                                                                                                      \
    SyscoreStatus N(char *buffer, uint16_t length) {                                                                   \
        return Get(#N, buffer, length);                                                                                \
    }
#define SETTER(N)                                                                                                      \
    SyscoreStatus N(const char *value) {                                                                               \
        return Set(#N, value);                                                                                         \
    }
#define ACCESSORS(G, S) GETTER(G) SETTER(S)
#define IGETTER(N)                                                                                                     \
    SyscoreStatus N(uint32_t index, char *buffer, uint16_t length) {                                                   \
        return Get(Indexed(#N, index), buffer, length);                                                                \
    }
#define ISETTER(N)                                                                                                     \
    SyscoreStatus N(uint32_t index, const char *value) {                                                               \
        return Set(Indexed(#N, index), value);                                                                         \
    }
#define IACCESSORS(G, S) IGETTER(G) ISETTER(S)

// clang-format off
ACCESSORS(IPv6Enable, IPv6Enabled)
ACCESSORS(IPv6GetIPAddress, IPv6SetIPAddress)
ACCESSORS(IPv6GetIPGateway, IPv6SetIPGateway)
ACCESSORS(IPv6GetPrefixLen, IPv6SetPrefixLen)
ACCESSORS(IPv6GetAutoConfig, IPv6SetAutoConfig)
ACCESSORS(IPv6GetAutoDns, IPv6SetAutoDns)
ACCESSORS(IPv6GetDnsSr1Address, IPv6SetDnsSr1Address)
ACCESSORS(IPv6GetDnsSr2Address, IPv6SetDnsSr2Address)
GETTER(IPv6GetLinkAddress)
GETTER(IPv6GetLinkLocalPrefixLen)
GETTER(IPv6GetExtAddr2) GETTER(IPv6GetExtAddr2PrefixLen)
GETTER(IPv6GetExtAddr3) GETTER(IPv6GetExtAddr3PrefixLen)
GETTER(IPv6GetExtAddr4) GETTER(IPv6GetExtAddr4PrefixLen)
GETTER(IPv6GetExtAddr5) GETTER(IPv6GetExtAddr5PrefixLen)
GETTER(IPv6GetExtAddr6) GETTER(IPv6GetExtAddr6PrefixLen)
GETTER(IPv6GetExtAddr7) GETTER(IPv6GetExtAddr7PrefixLen)
GETTER(IPv6GetExtAddr8) GETTER(IPv6GetExtAddr8PrefixLen)
GETTER(IPv6GetExtAddr9) GETTER(IPv6GetExtAddr9PrefixLen)
GETTER(IPv6GetExtAddr10) GETTER(IPv6GetExtAddr10PrefixLen)
GETTER(IPv6GetExtAddr11) GETTER(IPv6GetExtAddr11PrefixLen)
GETTER(IPv6GetExtAddr12) GETTER(IPv6GetExtAddr12PrefixLen)
GETTER(IPv6GetExtAddr13) GETTER(IPv6GetExtAddr13PrefixLen)
GETTER(IPv6GetExtAddr14) GETTER(IPv6GetExtAddr14PrefixLen)
GETTER(IPv6GetExtAddr15) GETTER(IPv6GetExtAddr15PrefixLen)
ACCESSORS(IPv6URLGet, IPv6URLSet)

ACCESSORS(WebserverEnabled, WebserverEnable)
ACCESSORS(WebserverGetMaxConnections, WebserverSetMaxConnections)
GETTER(WebserverGetActiveConnections)
ACCESSORS(WebserverGetIdleTimeout, WebserverSetIdleTimeout)
ACCESSORS(WebserverGetHttpPortNumber, WebserverSetHttpPortNumber)
ACCESSORS(WebserverGetHttpsPortNumber, WebserverSetHttpsPortNumber)
ACCESSORS(TelnetEnabled, TelnetEnable)
ACCESSORS(TelnetGetMaxConnections, TelnetSetMaxConnections)
GETTER(TelnetGetActiveConnections)
ACCESSORS(TelnetGetIdleTimeout, TelnetSetIdleTimeout)
ACCESSORS(TelnetGetPortNumber, TelnetSetPortNumber)
ACCESSORS(Telnet7fBackspaceEnabled, Telnet7fBackspaceEnable)
ACCESSORS(SshEnabled, SshEnable)
ACCESSORS(SshGetMaxConnections, SshSetMaxConnections)
GETTER(SshGetActiveConnections)
ACCESSORS(SshGetIdleTimeout, SshSetIdleTimeout)
ACCESSORS(SshGetPortNumber, SshSetPortNumber)
// The console-redirection ports and switches, which the base provider's
// duplicate-port check and method dispatcher call.
GETTER(ConsredGetKMPortNumber)
GETTER(ConsredGetVideoPortNumber)
SETTER(PostConsredDisable)
SETTER(LocalConsredDisable)
ACCESSORS(ToskelEnabled, ToskelEnable)
ACCESSORS(ToskelGetMaxConnections, ToskelSetMaxConnections)
GETTER(ToskelGetActiveConnections)
ACCESSORS(ToskelGetIdleTimeout, ToskelSetIdleTimeout)
ACCESSORS(SmclpEnabled, SmclpEnable)
ACCESSORS(SmclpGetMaxConnections, SmclpSetMaxConnections)
GETTER(SmclpGetActiveConnections)
ACCESSORS(SmclpGetIdleTimeout, SmclpSetIdleTimeout)
ACCESSORS(SecEnforcedClientIpEnabled, SecEnforcedClientIpEnable)
ACCESSORS(SecGetEnforcedClientIp, SecSetEnforcedClientIp)
ACCESSORS(SecGetEnforcedClientIpMask, SecSetEnforcedClientIpMask)
ACCESSORS(SecGetEnforcedIpBlockEnabled, SecSetEnforcedIpBlockEnable)
ACCESSORS(SecGetEnforcedIpBlockFailcount, SecSetEnforcedIpBlockFailcount)
ACCESSORS(SecGetEnforcedIpBlockFailWindow, SecSetEnforcedIpBlockFailWindow)
ACCESSORS(SecGetEnforcedIpBlockPenaltyTime, SecSetEnforcedIpBlockPenaltyTime)

ACCESSORS(IpmiLanEnabled, IpmiLanEnable)
ACCESSORS(IpmiLanGetPrivilege, IpmiLanSetPrivilege)
ACCESSORS(IpmiLanGetPetCommunityName, IpmiLanSetPetCommunityName)
ACCESSORS(IpmiLanAlertsEnabled, IpmiLanAlertsEnable)

IGETTER(IPSecGetInstanceID)
IACCESSORS(IPSecGetFrPlyName, IPSecSetFrPlyName)
IACCESSORS(IPSecGetRemoteAddr, IPSecSetRemoteAddr)
IACCESSORS(IPSecGetRemotePrefix, IPSecSetRemotePrefix)
IACCESSORS(IPSecGetProtocolPort, IPSecSetProtocolPort)
IACCESSORS(IPSecGetProtocolPortDir, IPSecSetProtocolPortDir)
IACCESSORS(IPSecGetLocalPort, IPSecSetLocalPort)
IACCESSORS(IPSecGetLocalPortDir, IPSecSetLocalPortDir)
IACCESSORS(IPSecGetRemotePort, IPSecSetRemotePort)
IACCESSORS(IPSecGetRemotePortDir, IPSecSetRemotePortDir)
IACCESSORS(IPSecGetTrnfmGrp, IPSecSetTrnfmGrp)
IACCESSORS(IPSecGetTrnfmGrpSet, IPSecSetTrnfmGrpSet)
IACCESSORS(IPSecGetTunnelAddr, IPSecSetTunnelAddr)
IACCESSORS(IPSecGetTunnelTrnfmGrp, IPSecSetTunnelTrnfmGrp)
IACCESSORS(IPSecGetTunnelTrnfmGrpSet, IPSecSetTunnelTrnfmGrpSet)
IGETTER(IkeGetInstanceID)
IACCESSORS(IkeGetFrPlyName, IkeSetFrPlyName)
IACCESSORS(IkeGetRemoteAddr, IkeSetRemoteAddr)
IACCESSORS(IkeGetRemotePrefix, IkeSetRemotePrefix)
IACCESSORS(IkeGetSaLifetime, IkeSetSaLifetime)
IACCESSORS(IkeGetPfsMode, IkeSetPfsMode)
IACCESSORS(IkeGetDhGrp, IkeSetDhGrp)
IACCESSORS(IkeGetAuth, IkeSetAuth)
IACCESSORS(IkeGetEncryption, IkeSetEncryption)
IACCESSORS(IkeGetHash, IkeSetHash)
SyscoreStatus IpmiLanSetEncryptionKey(const uint8_t *key, uint8_t length);
// clang-format on

SyscoreStatus IpmiLanSetEncryptionKey(const uint8_t *key, uint8_t length) {
    std::string hex;
    for (uint8_t i = 0; key != nullptr && i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", key[i]);
        hex += pair;
    }
    state.calls.push_back("IpmiLanSetEncryptionKey=" + hex + "/" + std::to_string(length));
    auto f = state.failing.find("IpmiLanSetEncryptionKey");
    return f != state.failing.end() ? f->second : SYSCORE_SUCCESS;
}
