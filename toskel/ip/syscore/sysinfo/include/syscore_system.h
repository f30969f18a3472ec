/*
 * Managed-system information (read-only accessors of the system instance)
 * and the chassis power actions.
 */
#ifndef SYSCORE_SYSTEM_H
#define SYSCORE_SYSTEM_H

#include <cstdint>

#include "fwcore.h"

/* Identifier of the last successful SystemGetQuorvel, empty at start. */
constexpr unsigned SYSTEM_QUORVEL_CELL_SIZE = 256;
extern char szGlobalQuorvel[SYSTEM_QUORVEL_CELL_SIZE];

SyscoreStatus SystemGetDescription(char *buffer, uint16_t length);
SyscoreStatus SystemGetResellerName(char *buffer, uint16_t length);
SyscoreStatus SystemGetBiosVersion(char *buffer, uint16_t length);
SyscoreStatus SystemGetPowerStatus(char *buffer, uint16_t length);
SyscoreStatus SystemGetQuorvel(char *buffer, uint16_t length);
/* The identifier read last, as a base-36 number in decimal; empty before
 * any identifier read.  Always 0. */
SyscoreStatus SystemGetFenxSvcCode(char *buffer, uint16_t length);
SyscoreStatus SystemGetHostName(char *buffer, uint16_t length);
SyscoreStatus SystemGetOsName(char *buffer, uint16_t length);
SyscoreStatus SystemGetNumNics(char *buffer, uint16_t length);   /* always 1, nothing written */
SyscoreStatus SystemGetOemStatus(char *buffer, uint16_t length); /* always 1, nothing written */
SyscoreStatus SystemGetSysRevision(char *buffer, uint16_t length);
SyscoreStatus SystemGetEth1Mac(char *buffer, uint16_t length);
SyscoreStatus SystemGetiSCSI1(char *buffer, uint16_t length);
SyscoreStatus SystemGetEth2Mac(char *buffer, uint16_t length);
SyscoreStatus SystemGetiSCSI2(char *buffer, uint16_t length);
SyscoreStatus SystemGetEth3Mac(char *buffer, uint16_t length);
SyscoreStatus SystemGetiSCSI3(char *buffer, uint16_t length);
SyscoreStatus SystemGetEth4Mac(char *buffer, uint16_t length);
SyscoreStatus SystemGetiSCSI4(char *buffer, uint16_t length);

/* Chassis power actions: 0, or 11 when the chassis control fails. */
SyscoreStatus SystemReboot(int powerCycle); /* power cycle when non-zero, else hard reset */
SyscoreStatus SystemStart(void);
SyscoreStatus SystemShutdown(void);

/* a raised to count by repeated multiplication (1 for count 0). */
long double pwr(int a, int count);

#endif /* SYSCORE_SYSTEM_H */
