/*
 * Settings accessors of the controller's IPsec policy entries (1 to 16) and
 * IKE entries (1 to 4).  All take the entry index first: getters then
 * (buffer, length), setters one text value; all return a SyscoreStatus.
 */
#ifndef SYSCORE_IPSEC_H
#define SYSCORE_IPSEC_H

#include <cstdint>

#include "fwcore.h"

/* IPsec policy entries. */
SyscoreStatus IPSecGetInstanceID(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecGetFrPlyName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetFrPlyName(uint32_t index, const char *value);
SyscoreStatus IPSecGetRemoteAddr(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetRemoteAddr(uint32_t index, const char *value);
SyscoreStatus IPSecGetRemotePrefix(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetRemotePrefix(uint32_t index, const char *value);
SyscoreStatus IPSecGetProtocolPort(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetProtocolPort(uint32_t index, const char *value);
SyscoreStatus IPSecGetProtocolPortDir(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetProtocolPortDir(uint32_t index, const char *value);
SyscoreStatus IPSecGetLocalPort(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetLocalPort(uint32_t index, const char *value);
SyscoreStatus IPSecGetLocalPortDir(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetLocalPortDir(uint32_t index, const char *value);
SyscoreStatus IPSecGetRemotePort(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetRemotePort(uint32_t index, const char *value);
SyscoreStatus IPSecGetRemotePortDir(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetRemotePortDir(uint32_t index, const char *value);
SyscoreStatus IPSecGetTrnfmGrp(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetTrnfmGrp(uint32_t index, const char *value);
SyscoreStatus IPSecGetTrnfmGrpSet(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetTrnfmGrpSet(uint32_t index, const char *value);
SyscoreStatus IPSecGetTunnelAddr(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetTunnelAddr(uint32_t index, const char *value);
SyscoreStatus IPSecGetTunnelTrnfmGrp(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetTunnelTrnfmGrp(uint32_t index, const char *value);
SyscoreStatus IPSecGetTunnelTrnfmGrpSet(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IPSecSetTunnelTrnfmGrpSet(uint32_t index, const char *value);

/* IKE entries. */
SyscoreStatus IkeGetInstanceID(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeGetFrPlyName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetFrPlyName(uint32_t index, const char *value);
SyscoreStatus IkeGetRemoteAddr(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetRemoteAddr(uint32_t index, const char *value);
SyscoreStatus IkeGetRemotePrefix(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetRemotePrefix(uint32_t index, const char *value);
SyscoreStatus IkeGetSaLifetime(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetSaLifetime(uint32_t index, const char *value);
SyscoreStatus IkeGetPfsMode(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetPfsMode(uint32_t index, const char *value);
SyscoreStatus IkeGetDhGrp(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetDhGrp(uint32_t index, const char *value);
SyscoreStatus IkeGetAuth(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetAuth(uint32_t index, const char *value);
SyscoreStatus IkeGetEncryption(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetEncryption(uint32_t index, const char *value);
SyscoreStatus IkeGetHash(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus IkeSetHash(uint32_t index, const char *value);

#endif /* SYSCORE_IPSEC_H */
