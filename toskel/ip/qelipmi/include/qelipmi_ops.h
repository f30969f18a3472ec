/*
 * Typed IPMI operations of the access layer and the maker's raw OEM helpers.
 *
 *  - records filled by the operations (system information, watchdog, chassis
 *    status, BMC identity, event filter entries, alert destinations);
 *  - the raw OEM helpers that settings accessors call directly with the
 *    table as first argument (chassis-assigned MAC, host MAC list, boot
 *    flags);
 *  - the LAN parameter transport and the steps of the system information
 *    reads.
 *
 * The slot operations themselves (LAN channel, PEF and alerting,
 * watchdog/chassis/BMC/system information, sensor redundancy, LOM and NIC
 * selection) are declared from qelipmi_slots.def through qelipmi_slot_ops.h;
 * accessors call them through QelIpmiCall and the table.
 *
 * Every record is a plain array of bytes in the controller's byte order (no
 * padding, multi-byte values little-endian); read multi-byte fields with
 * QelRecordLe16.
 */
#ifndef QELIPMI_OPS_H
#define QELIPMI_OPS_H

#include <cstdint>

#include "qelipmi.h"

/* ---------------------------------------------------------------------------
 * Records
 * ------------------------------------------------------------------------- */

/* System information, 329 bytes, zero-filled by getSysInfo. */
constexpr unsigned QEL_SYSINFO_MANUFACTURER_SIZE = 64;
constexpr unsigned QEL_SYSINFO_DESCRIPTION_SIZE = 256;
constexpr unsigned QEL_SYSINFO_QUORVEL_SIZE = 7;
struct SysInfoRecord {
    char manufacturer[QEL_SYSINFO_MANUFACTURER_SIZE]; /* 0-63: FRU product manufacturer, terminated */
    uint8_t descriptionEncoding;                      /* 64: low 4 bits of the 0xD1 encoding byte; 0 ASCII */
    char description[QEL_SYSINFO_DESCRIPTION_SIZE];   /* 65-320: system description (parameter 0xD1) */
    char quorvel[QEL_SYSINFO_QUORVEL_SIZE];           /* 321-327: serial identifier, not terminated when full */
    uint8_t systemRevision;                           /* 328: parameter 0xF4, 0xFF when unreadable */
};
static_assert(sizeof(SysInfoRecord) == 329);

/* Result of a string System Info parameter read: encoding byte, reported
 * length, then the text (14 characters of block 0, 16 per further block). */
constexpr unsigned QEL_SYSINFO_STRING_SIZE = 256;
struct SysInfoStringBlocks {
    uint8_t encoding;  /* 0: bits 3-0 the encoding, 0 ASCII/Latin-1 */
    uint8_t length;    /* 1: length the controller reports */
    uint8_t text[254]; /* 2-255 */
};
static_assert(sizeof(SysInfoStringBlocks) == QEL_SYSINFO_STRING_SIZE);

/* Get Watchdog Timer answer data, 8 bytes. */
struct WatchdogTimerInfo {
    uint8_t timerUse;            /* 0 */
    uint8_t timerActions;        /* 1: 0 none, 1 hard reset, 2 power down, 3 power cycle */
    uint8_t preTimeoutInterval;  /* 2 */
    uint8_t expirationFlags;     /* 3 */
    uint8_t initialCountdown[2]; /* 4-5: u16 LE, 100 ms units */
    uint8_t presentCountdown[2]; /* 6-7: u16 LE, 100 ms units */
};
static_assert(sizeof(WatchdogTimerInfo) == 8);

/* Get Chassis Status answer data, 4 bytes. */
struct ChassisStatusInfo {
    uint8_t powerState;        /* 0: bit 0 set = system power on */
    uint8_t lastPowerEvent;    /* 1 */
    uint8_t miscChassisState;  /* 2 */
    uint8_t frontPanelButtons; /* 3 */
};
static_assert(sizeof(ChassisStatusInfo) == 4);

/* Chassis Control bytes in use. */
enum : uint8_t {
    QEL_CHASSIS_POWER_DOWN = 0,
    QEL_CHASSIS_POWER_UP = 1,
    QEL_CHASSIS_POWER_CYCLE = 2,
    QEL_CHASSIS_HARD_RESET = 3,
};

/* Get Device ID answer data, 15 bytes. */
struct BmcDeviceInfo {
    uint8_t deviceId;          /* 0 */
    uint8_t deviceRevision;    /* 1 */
    uint8_t firmwareRev1;      /* 2: bits 6-0 major revision */
    uint8_t firmwareRev2;      /* 3: minor revision, two BCD digits */
    uint8_t ipmiVersion;       /* 4: bits 3-0 major, 7-4 minor */
    uint8_t additionalSupport; /* 5 */
    uint8_t manufacturerId[3]; /* 6-8 */
    uint8_t productId[2];      /* 9-10 */
    uint8_t auxFirmwareRev[4]; /* 11-14 */
};
static_assert(sizeof(BmcDeviceInfo) == 15);

/* One event filter table entry (PEF parameter 6 data after the set
 * selector), 20 bytes, in the IPMI order. */
struct PefFilterEntry {
    uint8_t filterConfig; /* bit 7 enabled, bits 6:5 type */
    uint8_t action;       /* bit 0 alert, 1 power off, 2 reset, 3 power cycle, 4 OEM, 5 NMI, 6 group */
    uint8_t alertPolicy;  /* alert policy number */
    uint8_t severity;     /* 0x02 info, 0x04 OK, 0x08 non-critical, 0x10 critical, 0x20 non-recoverable */
    uint8_t generatorId[2];
    uint8_t sensorType;
    uint8_t sensorNumber;
    uint8_t eventTrigger; /* event/reading type */
    uint8_t eventData1OffsetMask[2];
    uint8_t eventData1[3]; /* AND mask, compare 1, compare 2 */
    uint8_t eventData2[3]; /* the same for event data 2 */
    uint8_t eventData3[3]; /* the same for event data 3 */
};
static_assert(sizeof(PefFilterEntry) == 20);

/* LAN parameter 19, one alert destination address, 13 bytes. */
struct PetAlertDestination {
    uint8_t setSelector;     /* 0: destination 1-4 */
    uint8_t addressFormat;   /* 1: bits 7:4, 0 = IPv4 and MAC */
    uint8_t gatewaySelector; /* 2 */
    uint8_t ipv4[4];         /* 3-6 */
    uint8_t mac[6];          /* 7-12 */
};
static_assert(sizeof(PetAlertDestination) == 13);

/* Little-endian 16-bit field of a record. */
inline uint16_t QelRecordLe16(const uint8_t field[2]) {
    return static_cast<uint16_t>(field[0] | (field[1] << 8));
}

/* Sizes of the raw OEM helpers' buffers. */
constexpr unsigned QEL_MAC_SIZE = 6;
constexpr unsigned QEL_MAC_LIST_SIZE = 256; /* getMacAddress destination */
constexpr unsigned QEL_BOOT_FLAGS_SIZE = 5; /* boot option parameter 5 data */
constexpr unsigned QEL_CHAN_KEY_SIZE = 20;  /* K_G of the LAN channel */
constexpr unsigned QEL_COMMUNITY_SIZE = 18; /* LAN parameter 16 */

/* ---------------------------------------------------------------------------
 * Raw OEM helpers called directly (table first; 0 or 11, 4 for a null
 * argument).
 * ------------------------------------------------------------------------- */
/* MAC address a blade chassis assigns (6 bytes). */
QelIpmiStatus getChassisAssignedMACAddress(QelIpmiInterface *table, uint8_t *mac6);
/* Host MAC list: *length gets the list length L in bytes, list256 (256
 * bytes) the 8-byte entries, copied in 16-byte blocks. */
QelIpmiStatus getMacAddress(QelIpmiInterface *table, uint8_t *length, uint8_t *list256);
/* System Boot Options parameter 5 (5 bytes), written and read unchanged. */
typedef uint8_t BootFlagsParam[QEL_BOOT_FLAGS_SIZE];
QelIpmiStatus setBootFlags(QelIpmiInterface *table, const BootFlagsParam flags5);
QelIpmiStatus getBootFlags(QelIpmiInterface *table, BootFlagsParam flags5);
/* System Boot Options parameter 3 with one byte (the accessors pass 0 or 8). */
QelIpmiStatus setBootFlagsClearOverride(QelIpmiInterface *table, uint8_t value);

/* ---------------------------------------------------------------------------
 * LAN channel configuration: the parameter transport of slots 17-20, 53-69
 * ------------------------------------------------------------------------- */
/* Every LAN parameter request goes through these two, to the LAN channel. */
QelIpmiStatus getLanCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t setSelector, uint8_t blockSelector,
                             uint8_t dataLength, uint8_t *destination);
QelIpmiStatus setLanCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, const uint8_t *data);

/* Serial channel (slots 30/31, 70-75, 78-89) and serial over LAN (slots
 * 76/77, 90-97): every parameter request goes through these, to the serial
 * channel, respectively the LAN channel. */
QelIpmiStatus getSerialCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t setSelector, uint8_t blockSelector,
                                uint8_t dataLength, uint8_t *destination);
QelIpmiStatus setSerialCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, const uint8_t *data);
QelIpmiStatus getSolCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t setSelector, uint8_t blockSelector,
                             uint8_t dataLength, uint8_t *destination);
QelIpmiStatus setSolCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, const uint8_t *data);

/* ---------------------------------------------------------------------------
 * System information reads (slots 0-3)
 * ------------------------------------------------------------------------- */
/* Steps of the system information reads. */
QelIpmiStatus getSysInfoParamType1(QelIpmiPrivateData *priv, uint8_t param, SysInfoStringBlocks *out);
QelIpmiStatus getSysInfoParamType2(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, uint8_t *out);
/* out: 256 bytes; source: length byte then text (at least 255 bytes readable
 * for encodings other than 0). */
QelIpmiStatus copyString(char *out, uint32_t encoding, const uint8_t *source);
/* FRU type/length field (field[0]) into a 64-byte text.  Nothing at or
 * beyond areaEnd is read (a 6-bit packed field's last group may reach past
 * its own length into the rest of the area). */
QelIpmiStatus decodeString(const uint8_t *field, const uint8_t *areaEnd, char *out64);

/* ---------------------------------------------------------------------------
 * Power operations (slots 204-248, src/power.cpp)
 * ------------------------------------------------------------------------- */
/* Stores the power operations into their slots. */
void QelPowerFillSlots(QelIpmiInterface *table);

#endif /* QELIPMI_OPS_H */
