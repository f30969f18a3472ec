/*
 * The server's next boot device and boot-once switch (IPMI boot flags, and
 * the SD card's boot partition), and the power-supply redundancy group 1
 * (policy, capabilities, status).
 */
#ifndef SYSCORE_SERVERINFO_H
#define SYSCORE_SERVERINFO_H

#include <cstdint>

#include "fwcore.h"

/* Boot devices: name and IPMI boot device selector. */
struct DevMapRow {
    const char *name;
    uint32_t id;
};
constexpr unsigned DEVMAP_ROWS = 10;
extern const DevMapRow devmap[DEVMAP_ROWS];

/* Redundancy policies: name and policy code (compared by its low 8 bits). */
struct SensorRedunMapRow {
    const char *name;
    uint32_t code;
};
constexpr unsigned SENSOR_REDUN_ROWS = 5;
extern const SensorRedunMapRow sensor_redun_map[SENSOR_REDUN_ROWS];
/* The same names; capability bit i stands for row i. */
extern const char *const sensor_red_table[SENSOR_REDUN_ROWS];
extern const char *const g_PowerSupplySensorStat[3];

/* 0 and the id of the first row of that name (case ignored), else 1. */
uint32_t DevNameToDevID(const char *name, uint32_t *id);
/* 0 and the row's name, else 1 and "UNKNOWN" (text: at least 12 bytes). */
uint32_t DevIDToDevName(uint32_t id, char *text);
uint32_t SensorRedNameToId(const char *name, uint32_t *code);
/* 0 and the policy name, else 1 and "N/A" (text: at least 13 bytes). */
uint32_t SensorRedIdToName(uint32_t code, char *text);

/* The boot device: a partition label, "SD", a device name or "UNKNOWN";
 * a buffer below 12 bytes gives 2.  The setter takes a number 0-16 (decimal
 * or 0x-hex; 16 is the SD card), "SD", a device name or a partition label of
 * at most 6 characters; any other number gives 2 and nothing is written. */
SyscoreStatus ServerInfoGetBootDevice(char *buffer, uint16_t length);
SyscoreStatus ServerInfoSetBootDevice(const char *value);
/* "1" next boot only, "0" persistent; a buffer below 2 bytes gives 2. */
SyscoreStatus ServerInfoGetBootOnce(char *buffer, uint16_t length);
SyscoreStatus ServerInfoSetBootOnce(const char *value);

/* A buffer that cannot hold the text and its terminator gives 10. */
SyscoreStatus SensorRedundancyGetIndex(char *buffer, uint16_t length);
SyscoreStatus SensorRedundancyGetPolicy(char *buffer, uint16_t length);
SyscoreStatus SensorRedundancySetPolicy(const char *value);
SyscoreStatus SensorRedundancyGetCapabilities(char *buffer, uint16_t length);
SyscoreStatus SensorRedundancyGetStatus(char *buffer, uint16_t length);

#endif /* SYSCORE_SERVERINFO_H */
