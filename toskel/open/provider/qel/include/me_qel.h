/*
 * Provider of OEM_ZORV_QEL, the remote access controller itself: its
 * settings through the property map, the controller time as calendar text,
 * and the controller's actions as methods.
 *
 * Methods (rights bits needed when the caller carries rights):
 *   "Reset" 0x2, "ResetConfiguration" 0x2 or 0x4, "GetSessionInfo" 0x1,
 *   "CloseSsn" all of 0x1FF, "GetCoredump", "DeleteCoredump",
 *   "GetProcessInfo" and "GetBuildLog" 0x100, "ClearAsrScreen" 0x8,
 *   "TestEmail" and "TestTrap" 0x80, "InitFirmwareUpdate", "UpdateFirmware",
 *   "UpdateFirmwareFromTFTP", "GetFirmwareUpdateStatus" and
 *   "GetFirmwareUpdateRollback" 0x2, "UpdateEDID" any of 0x1FF;
 *   "CancelFirmwareUpdate", "UninitFirmwareUpdate" and "GetQelTime" none.
 * The return value says whether the method could run; the controller
 * operation's own status is in *methodStatus.
 *
 * In-process address parameters ("SessionArray" of GetSessionInfo, "Buffer"
 * of GetCoredump) carry the address of the caller's memory as decimal text of
 * a uintptr_t; "NumSessions" is the number of QelSessionRow records there and
 * "Length" the byte size of the buffer.
 */
#ifndef ME_QEL_H
#define ME_QEL_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemQelPropertyTable[];

CIM_STATUS MeQelInit(void);
CIM_STATUS MeQelUninit(void);
/* As the base get, except that QelTime is the UTC calendar text ("Thu Jan  1 00:00:00 1970"); 26 bytes needed. */
CIM_STATUS MeQelGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf);
CIM_STATUS MeQelInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                             const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

#ifdef __cplusplus
}
#endif

#endif /* ME_QEL_H */
