/*
 * Types shared by the IPMI access layer and its callers: the layer's status
 * codes and the records that travel through the controller-access table.
 * Records whose layout belongs to a settings group are declared here and
 * defined with the operations that fill them.
 */
#ifndef QELIPMI_TYPES_H
#define QELIPMI_TYPES_H

#include <cstdint>

/* Status of every operation of the layer.  A plain number: the pass-through
 * operations also hand the controller's busy byte (0xC0, 0xFF) upwards. */
typedef uint32_t QelIpmiStatus;

enum : QelIpmiStatus {
    QELIPMI_SUCCESS = 0,            /* "Command successful" */
    QELIPMI_INIT_FAILED = 1,        /* "Initialization failed" */
    QELIPMI_NO_MEMORY = 2,          /* "Memory Allocation failed" */
    QELIPMI_LOAD_FAILED = 3,        /* "Loading of shared library failed" */
    QELIPMI_INVALID_PARAM = 4,      /* "Invalid input parameter" */
    QELIPMI_BUFFER_TOO_SMALL = 5,   /* "Input buffer too small" */
    QELIPMI_NOT_PRESENT = 6,        /* "QEL not present" */
    QELIPMI_IF_NOT_READY = 7,       /* "IPMI interface to QEL is not ready" */
    QELIPMI_NOT_READY = 8,          /* "QEL is in not ready state" */
    QELIPMI_RESERVATION_FAILED = 9, /* "IPMI command reservation failed" */
    QELIPMI_BAD_LENGTH = 10,        /* "Invalid buffer length returned by QEL" */
    QELIPMI_CMD_FAILED = 11,        /* "Command failed" */
    QELIPMI_UNKNOWN_VALUE = 12,     /* "Unknown value returned by QEL" */
    QELIPMI_BAD_FORMAT = 13,        /* "Invalid data format returned by BMC" */
    QELIPMI_SEL_CONVERSION = 14,    /* "Raw SEL data to text conversion failed" */
    QELIPMI_FUNCTION_FAILED = 15,   /* "Function failed" */
    QELIPMI_SD_ABSENT = 17,         /* "SD absent and/or SD write protected" */
    QELIPMI_OBJECT_ABSENT = 18,     /* "Object Absent" */
};

/* Controller detection flags (getQelStatus). */
typedef uint32_t QelStatusFlags;
enum : QelStatusFlags {
    QEL_FLAG_PRESENT = 0x01,    /* controller present */
    QEL_FLAG_IPMI_READY = 0x02, /* controller's IPMI interface ready */
    QEL_FLAG_READY = 0x08,      /* controller in its ready state */
};

/* Records of the typed IPMI operations and of the settings groups. */
struct SysInfoRecord;
struct BmcDeviceInfo;
struct WatchdogTimerInfo;
struct ChassisStatusInfo;
struct PefFilterEntry;
struct QelIpv6Group;
struct QelIPv6ExtGroup;
struct QelIPSecGroup;
struct QelIkeGroup;
struct QelIPv6URLGroup;
struct QelNicLinkSetGroup;
struct QelNicTeamingGroup;
struct QelLanTuneGroup;
struct QelSnmpGroup;
struct QelDnsDdnsGroup;
struct QelAdCfg;
struct QelLDAPCfg;
struct QelUdCfg;
struct QelSmartCardCfg;
struct QelSsadCfg;
struct QelLDAPRoleGroupCfg;
struct QelEmailAlertCfg;
struct QelSslCfg;
struct QelSshCfg;
struct QelTelnetCfg;
struct QelWebServerCfg;
struct QelCrCfg;
struct QelConsredDisableGroup;
struct QelVmCfg;
struct QelInfo;
struct QelFwUpdate;
struct QelSerialShell;
struct QelMisc;
struct QelTimeZoneGroup;
struct QelOobSecurity;
struct QelSessionInfo;
struct QelSessionCloseRequest;
struct QelBlobBuffer;
struct QelLogCache;
struct QelPKSSHKeys;
struct QelFwUpdateStatus;
struct MirrinOpStatusEntry;
struct QelVMediaSharingGroup;
struct QelRemoteSysLogGroup;
struct QelCfgDisableGroup;
struct QelAdSrvLookUp;

#endif /* QELIPMI_TYPES_H */
