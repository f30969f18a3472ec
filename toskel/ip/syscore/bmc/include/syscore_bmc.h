/*
 * The baseboard management controller (name, IPMI and firmware versions,
 * session counts, IPMI over LAN), the server's watchdog timer, and the two
 * sensor functions that report that no sensor is available.
 */
#ifndef SYSCORE_BMC_H
#define SYSCORE_BMC_H

#include <cstdint>

#include "fwcore.h"

SyscoreStatus BmcGetName(char *buffer, uint16_t length);
SyscoreStatus BmcGetIpmiVersion(char *buffer, uint16_t length);
SyscoreStatus BmcGetMaxActiveSessions(char *buffer, uint16_t length);
SyscoreStatus BmcGetNumActiveSessions(char *buffer, uint16_t length);
SyscoreStatus BmcGetFirmwareVersion(char *buffer, uint16_t length);
SyscoreStatus BmcIsLanEnabled(char *buffer, uint16_t length);
SyscoreStatus BmcEnableLan(const char *value);

/* Buffers of 64 bytes or less are refused (2). */
SyscoreStatus WatchdogGetRecoveryAction(char *buffer, uint16_t length);
SyscoreStatus WatchdogGetInitialCountdown(char *buffer, uint16_t length);
SyscoreStatus WatchdogGetPresentCountdown(char *buffer, uint16_t length);

/* One sensor as the sensor provider reads it (708 bytes); texts are
 * NUL-terminated within their fixed fields. */
constexpr unsigned SENSOR_FIELD_SIZE = 64;
constexpr uint8_t SENSOR_FORMAT_THRESHOLD = 1;
struct SensorInfo {
    uint8_t status;                     /* 0 */
    uint8_t type;                       /* 1: sensor type code */
    uint8_t format;                     /* 2: 1 threshold, 2 or 3 discrete */
    uint8_t entityId;                   /* 3 */
    char name[SENSOR_FIELD_SIZE];       /* 4 */
    char typeText[SENSOR_FIELD_SIZE];   /* 68 */
    char statusText[SENSOR_FIELD_SIZE]; /* 132 */
    union {                             /* 196: by the format */
        char reading[SENSOR_FIELD_SIZE];
        struct {
            uint8_t stateValue[4]; /* u32 LE */
            char stateText[SENSOR_FIELD_SIZE - 4];
        } discrete;
    } value;
    char units[SENSOR_FIELD_SIZE];             /* 260 */
    char warningMin[SENSOR_FIELD_SIZE];        /* 324 */
    char warningMax[SENSOR_FIELD_SIZE];        /* 388 */
    char failMin[SENSOR_FIELD_SIZE];           /* 452 */
    char failMax[SENSOR_FIELD_SIZE];           /* 516 */
    char nonRecoverableMin[SENSOR_FIELD_SIZE]; /* 580 */
    char nonRecoverableMax[SENSOR_FIELD_SIZE]; /* 644 */
};
static_assert(sizeof(SensorInfo) == 708);

/* The sensor functions of this system deliver no sensor: the count is 0
 * and both return 2 (SensorGetInfo zeroes the record for an index 1-255). */
SyscoreStatus SensorGetNumSensors(uint16_t *count);
SyscoreStatus SensorGetInfo(uint16_t index, SensorInfo *info);

#endif /* SYSCORE_BMC_H */
