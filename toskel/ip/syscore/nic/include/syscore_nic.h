/*
 * Settings accessors of the controller NIC and its IPv4 stack: on/off, the
 * address, mask, gateway and MAC, DHCP, VLAN, link settings, the TCP/IP
 * tuning values, the LOM and NIC-selection status texts, and the NIC
 * methods.  Getters take (buffer, length) and setters one text value; all
 * return a SyscoreStatus (fwcore.h).
 */
#ifndef SYSCORE_NIC_H
#define SYSCORE_NIC_H

#include <cstdint>

#include "fwcore.h"

/* Link settings group (NIC on/off, IPv4 on/off, speed, duplex, mode, auto-negotiation). */
SyscoreStatus NicIsEnabled(char *buffer, uint16_t length);
SyscoreStatus NicEnable(const char *value);
SyscoreStatus IPv4IsEnabled(char *buffer, uint16_t length);
SyscoreStatus IPv4Enable(const char *value);
SyscoreStatus NicGetSpeed(char *buffer, uint16_t length);
SyscoreStatus NicSetSpeed(const char *value);
SyscoreStatus NicGetDuplex(char *buffer, uint16_t length);
SyscoreStatus NicSetDuplex(const char *value);
SyscoreStatus NicGetOperatingMode(char *buffer, uint16_t length);
SyscoreStatus NicSetOperatingMode(const char *value);
SyscoreStatus NicGetAutoNeg(char *buffer, uint16_t length);
SyscoreStatus NicSetAutoNeg(const char *value);

/* IPv4 address, mask, gateway (LAN channel), MAC address. */
SyscoreStatus NicGetIpAddress(char *buffer, uint16_t length);
SyscoreStatus NicSetIpAddress(const char *value);
SyscoreStatus NicGetSubnetMask(char *buffer, uint16_t length);
SyscoreStatus NicSetSubnetMask(const char *value);
SyscoreStatus NicGetGatewayAddress(char *buffer, uint16_t length);
SyscoreStatus NicSetGatewayAddress(const char *value);
SyscoreStatus NicGetMacAddress(char *buffer, uint16_t length);

/* DHCP and VLAN (LAN channel). */
SyscoreStatus NicIsDhcpEnabled(char *buffer, uint16_t length);
SyscoreStatus NicEnableDhcp(const char *value);
SyscoreStatus NicVLanEnabled(char *buffer, uint16_t length);
SyscoreStatus NicVLanEnable(const char *value);
SyscoreStatus NicGetVLanId(char *buffer, uint16_t length);
SyscoreStatus NicSetVLanId(const char *value);
SyscoreStatus NicGetVLanPriority(char *buffer, uint16_t length);
SyscoreStatus NicSetVLanPriority(const char *value);

/* LAN tuning group. */
SyscoreStatus NicGetMtu(char *buffer, uint16_t length);
SyscoreStatus NicSetMtu(const char *value);
SyscoreStatus NicGetTcpRetransmitMin(char *buffer, uint16_t length);
SyscoreStatus NicSetTcpRetransmitMin(const char *value);
SyscoreStatus NicGetTcpRetransmitMax(char *buffer, uint16_t length);
SyscoreStatus NicSetTcpRetransmitMax(const char *value);
SyscoreStatus NicGetTcpMsl(char *buffer, uint16_t length);
SyscoreStatus NicSetTcpMsl(const char *value);
SyscoreStatus NicGetIpTtl(char *buffer, uint16_t length);
SyscoreStatus NicSetIpTtl(const char *value);
SyscoreStatus NicGetIpReassTtl(char *buffer, uint16_t length);
SyscoreStatus NicSetIpReassTtl(const char *value);
SyscoreStatus NicGetTcpSrttBase(char *buffer, uint16_t length);
SyscoreStatus NicSetTcpSrttBase(const char *value);
SyscoreStatus NicGetTcpSrttDefault(char *buffer, uint16_t length);
SyscoreStatus NicSetTcpSrttDefault(const char *value);
SyscoreStatus NicGetIpLocalSubnets(char *buffer, uint16_t length);
SyscoreStatus NicSetIpLocalSubnets(const char *value);

/* Read-only status texts: NIC selection and the LAN-on-motherboard ports.
 * A failed request writes "Unknown" (when it fits) and returns 11. */
SyscoreStatus NicGetNicSelection(char *buffer, uint16_t length);
SyscoreStatus NicGetActiveLOM(char *buffer, uint16_t length);
SyscoreStatus NicGetLOMLinkStatus(char *buffer, uint16_t length);
SyscoreStatus NicGetLOMLinkSpeed(char *buffer, uint16_t length);
SyscoreStatus NicGetLOMLinkMode(char *buffer, uint16_t length);

/* NIC methods.  NicReset turns the NIC off and on again (first failing
 * status, else 0); the others are not offered by this controller (2). */
SyscoreStatus NicReset(void);
SyscoreStatus NicGetTeamInfo(void);
SyscoreStatus NicGetNetStat(void);
SyscoreStatus NicGetArpInfo(void);
SyscoreStatus NicSendPing(void);
SyscoreStatus NicGetInterfaceInfo(void);

#endif /* SYSCORE_NIC_H */
