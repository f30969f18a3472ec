/*
 * Accessors and operations of the controller itself: identity and versions,
 * TFTP firmware-update settings, time-zone offsets, crash-screen capture,
 * controller time, and the operations behind the controller's methods
 * (resets, core dump, test alerts, sessions, TFTP update and the
 * firmware-update status poll).
 */
#ifndef SYSCORE_QEL_H
#define SYSCORE_QEL_H

#include <cstdint>

#include "fwcore.h"

/* Status reported by the firmware-update poll and the rollback query. */
typedef uint32_t FwUpdateStatus;
enum : FwUpdateStatus {
    FW_STATUS_PREPARING = 0,
    FW_STATUS_IN_PROGRESS = 4, /* the percentage is valid */
    FW_STATUS_COMPLETED = 5,
    FW_STATUS_FAILED = 6,
    FW_STATUS_NOT_IN_PROGRESS = 7,
    FW_STATUS_UNKNOWN = 8,
    FW_STATUS_RESETTING = 9,
    FW_STATUS_INVALID_IMAGE = 10,
    FW_STATUS_READY = 11,
    FW_STATUS_TFTP_UNREACHABLE = 12,
    FW_STATUS_HW_CONFIG = 13, /* the hardware needs a newer firmware; update aborted */
};

/* State of the poll, kept for the whole process. */
enum : uint32_t {
    FW_UNKNOWN_STATE = 0,
    FW_TRANSFER_DONE = 1,
    FW_FLASH_IN_PROGRESS = 2,
    FW_RESET_IN_PROGRESS = 3,
};
extern uint32_t FwUpdateState;       /* FW_UNKNOWN_STATE at start */
extern uint32_t FwUpdateLastPercent; /* last reported percentage, 0 at start */

/* The controller's firmware-update state codes. */
typedef uint32_t QelFwUpdateState;
enum : QelFwUpdateState {
    QEL_FWUPD_PREPARING_1 = 0x40060001,
    QEL_FWUPD_PREPARING_2 = 0x40060002,
    QEL_FWUPD_PROGRESS_1 = 0x40060003,
    QEL_FWUPD_PROGRESS_2 = 0x40060004,
    QEL_FWUPD_PROGRESS_3 = 0x40060005,
    QEL_FWUPD_COMPLETE = 0x40060006,
    QEL_FWUPD_FAILED = 0x40060007,
    QEL_FWUPD_CHECKSUM_FAILED = 0x40060008,
    QEL_FWUPD_NOT_IN_PROGRESS = 0x40060009,
    QEL_FWUPD_READY = 0x4006000A,
    QEL_FWUPD_TFTP_NOT_RESPONDING = 0x4006000B,
    QEL_FWUPD_BAD_HW_CONFIG = 0x4006000C,
};

/* Kinds of QelCloseSession. */
enum : uint32_t {
    QEL_CLOSE_BY_ID = 1,
    QEL_CLOSE_BY_USER = 2,
    QEL_CLOSE_ALL = 3,
};

/* Settings accessors (controller property map). */
SyscoreStatus QelGetName(char *buffer, uint16_t length);
SyscoreStatus QelGetDescription(char *buffer, uint16_t length);
SyscoreStatus QelGetProductInfo(char *buffer, uint16_t length);
SyscoreStatus QelGetHardwareVersion(char *buffer, uint16_t length);
SyscoreStatus QelGetFirmwareVersion(char *buffer, uint16_t length);
SyscoreStatus QelGetFirmwareBuildVersion(char *buffer, uint16_t length);
SyscoreStatus QelGetFirmwareLastUpdate(char *buffer, uint16_t length);
SyscoreStatus QelGetTime(char *buffer, uint16_t length);
SyscoreStatus QelGetType(char *buffer, uint16_t length);
SyscoreStatus QelFwUpdateTftpEnabled(char *buffer, uint16_t length);
SyscoreStatus QelFwUpdateTftpEnable(const char *value);
SyscoreStatus QelGetFwUpdateTftpIpAddress(char *buffer, uint16_t length);
SyscoreStatus QelSetFwUpdateTftpIpAddress(const char *value);
SyscoreStatus QelGetFwUpdateTftpPath(char *buffer, uint16_t length);
SyscoreStatus QelSetFwUpdateTftpPath(const char *value);
SyscoreStatus QelGetTimezoneOffset(char *buffer, uint16_t length);
SyscoreStatus QelSetTimezoneOffset(const char *value);
SyscoreStatus QelGetDaylightSavingsOffset(char *buffer, uint16_t length);
SyscoreStatus QelSetDaylightSavingsOffset(const char *value);
SyscoreStatus QelAsrEnabled(char *buffer, uint16_t length);
SyscoreStatus QelAsrEnable(const char *value);

/* Operations behind the controller's methods. */
SyscoreStatus QelReset(void);
SyscoreStatus QelResetConfiguration(void);
SyscoreStatus QelDeleteCoredump(void);
SyscoreStatus QelClearAsrScreen(void);
SyscoreStatus QelTestTrap(uint8_t alertIndex);
SyscoreStatus QelTestEmail(uint8_t alertIndex);
/* buffer of at least 65535 bytes. */
SyscoreStatus QelGetCoredump(char *buffer, uint32_t length);
/* The session listing, QelGetSessionInfo, is declared in syscore_qelsession.h. */
/* kind QEL_CLOSE_BY_ID (text: session id), QEL_CLOSE_BY_USER (text: user
 * name) or QEL_CLOSE_ALL; *extendedStatus gets the controller's answer code. */
SyscoreStatus QelCloseSession(uint32_t kind, const char *text, int32_t *extendedStatus);
SyscoreStatus QelGetFirmwareUpdateStatus(uint32_t *status, uint32_t *percent);
SyscoreStatus QelGetFirmwareUpdateRollback(uint32_t *status, uint32_t *percent);
SyscoreStatus QelUpdateFirmwareFromTftp(const char *serverAddress, const char *path);

/* Method stubs with fixed results; none reaches the controller. */
SyscoreStatus QelInitFirmwareUpdate(void);   /* 0 */
SyscoreStatus QelUpdateFirmware(void);       /* 0 */
SyscoreStatus QelCancelFirmwareUpdate(void); /* 1 */
SyscoreStatus QelUninitFirmwareUpdate(void); /* 0 */
SyscoreStatus QelUpdateEdid(void);           /* 1 */
SyscoreStatus QelGetBuildLog(void);          /* 2 */
SyscoreStatus QelGetProcessInfo(void);       /* 2 */

#endif /* SYSCORE_QEL_H */
