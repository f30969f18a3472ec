/*
 * Entry points of the maker's IPMI host library (libqzhipm.so.8).
 *
 * This header is the one contract between the product, which binds these
 * names at run time with dlsym, and the stand-in library under platform/qzhipm
 * that answers from the emulated controller.  Names, argument order and
 * results are fixed; the C types are ours.
 *
 * Conventions
 *  - "reading form": returns an answer buffer allocated by the library (NULL
 *    when there is none) and writes the library status word through a
 *    pointer.  Every answer is released with QZHIPMIFreeGeneric.
 *  - "writing form": returns the library status word.
 *  - Library status word: 0 success, 3 time-out, otherwise 0x1000 plus the
 *    IPMI completion code (0x10C3 time-out, 0x10CB not present, 0x10CC
 *    invalid data field).
 *  - The last argument of the typed calls is the library's time-out in
 *    milliseconds; the product always passes QZHIPM_TIMEOUT (320).
 */
#ifndef QZHIPM_H
#define QZHIPM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QZHIPM_SONAME "libqzhipm.so.8"
#define QZHIPM_TIMEOUT 320u

#define QZHIPM_STATUS_OK 0u
#define QZHIPM_STATUS_TIMEOUT 3u
#define QZHIPM_STATUS_CC(cc) (0x1000u + (uint32_t)(cc))

/* Raw request record handed to QZHIPMCommand.  Little-endian, 72 bytes:
 *   0  reserved[8]      not written by callers
 *   8  IoctlStatus      response: 0 on success
 *  12  Status           response: IPMI response (ESM) status, 0 on success
 *  16  RequestType      always 11
 *  20  RsSlaveAddr      always 0x20
 *  21  Channel          always 0
 *  22  Reserved2[2]     0
 *  24  RequestLength    bytes of ReqRspBuffer used by the request
 *  28  ResponseLength   room for the response in ReqRspBuffer
 *  32  ReqRspBuffer[40] request: [NetFn<<2|LUN][cmd][data...]
 *                       response: [NetFn<<2|LUN][cmd][cc][data...]
 */
#define QZHIPM_RAW_REQUEST_TYPE 11u
#define QZHIPM_RAW_BUFFER_SIZE 40u

typedef struct RawIpmiCommand {
    uint8_t Reserved[8];
    uint32_t IoctlStatus;
    uint32_t Status;
    uint32_t RequestType;
    uint8_t RsSlaveAddr;
    uint8_t Channel;
    uint8_t Reserved2[2];
    uint32_t RequestLength;
    uint32_t ResponseLength;
    struct {
        struct {
            uint8_t ReqRspBuffer[QZHIPM_RAW_BUFFER_SIZE];
        } IRREx;
    } Parameters;
} RawIpmiCommand;

#ifdef __cplusplus
static_assert(sizeof(RawIpmiCommand) == 72, "RawIpmiCommand is 72 bytes");
#else
_Static_assert(sizeof(RawIpmiCommand) == 72, "RawIpmiCommand is 72 bytes");
#endif

/* ---- answers and raw requests ---- */
void QZHIPMIFreeGeneric(void *answer);
uint16_t QZHIPMCommandRetry(RawIpmiCommand *req, RawIpmiCommand *rsp, uint32_t retries, uint32_t timeout);
uint16_t QZHIPMCommand(RawIpmiCommand *req, RawIpmiCommand *rsp);

/* ---- BMC, watchdog, device ---- */
uint8_t *QZHIPMGetWatchdogTimer(uint8_t rsv, uint32_t *status, uint32_t timeout); /* 8 bytes */
uint8_t QZHIPMGetBMCSlaveAddress(void);
uint8_t *QZHIPMGetIPMIVersion(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint8_t *QZHIPMGetDeviceID(uint8_t slave, uint8_t lun, uint32_t *status, uint32_t timeout); /* 15 bytes */

/* ---- SDR ----
 * GetSDRHandleList answer: bytes 0-3 count (u32 LE), then one u16 LE handle
 * per record.  GetSDR / GetSDRByIndex answer: one raw SDR record padded to
 * at least 64 bytes. */
uint32_t QZHIPMSDRCacheAttach(void);
void QZHIPMSDRCacheDetach(void);
uint8_t *QZHIPMGetSDRHandleList(void);
uint8_t *QZHIPMGetSDR(uint16_t handle);
uint16_t QZHIPMGetNumSDREntries(void);
uint8_t *QZHIPMGetSDRByIndex(uint16_t index);

/* ---- SEL ---- (entries are the standard 16-byte SEL record) */
uint32_t QZHIPMSELCacheAttach(void);
void QZHIPMSELCacheDetach(void);
uint16_t QZHIPMGetNumSELEntries(void);
uint8_t *QZHIPMGetSELEntryByIndex(uint16_t index);
uint32_t QZHIPMSetSELTime(uint8_t rsv, uint32_t seconds, uint32_t timeout);
uint8_t *QZHIPMGetSELTime(uint8_t rsv, uint32_t *status, uint32_t timeout); /* u32 LE */
uint32_t QZHIPMClearSEL(uint8_t confirm /* 0xAA */, uint8_t *result);

/* ---- sensors, chassis, FRU ---- */
uint8_t *QZHIPMGetSensorReading(uint8_t slave, uint8_t lun, uint8_t sensor, uint32_t *status, uint32_t timeout);
uint32_t QZHIPMChassisControl(uint8_t rsv, uint8_t control, uint32_t timeout);
uint8_t *QZHIPMGetChassisStatus(uint8_t rsv, uint32_t *status, uint32_t timeout); /* 4 bytes */
uint8_t *QZHIPMReadFRUData(uint8_t slave, uint8_t channel, uint8_t fruDevice, uint8_t area, uint8_t recordId,
                           uint32_t *status, uint32_t timeout);

/* ---- serial, LAN, SOL configuration parameters ----
 * Get answers: [revision][data...]; answerLen is the data length + 1. */
uint8_t *QZHIPMGetSerialConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel,
                                               uint8_t blockSel, uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t QZHIPMSetSerialConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data,
                                               uint8_t len, uint32_t timeout);
uint8_t *QZHIPMGetLANConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel,
                                            uint8_t blockSel, uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t QZHIPMSetLANConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data,
                                            uint8_t len, uint32_t timeout);
uint8_t *QZHIPMGetSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel,
                                            uint8_t blockSel, uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t QZHIPMSetSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data,
                                            uint8_t len, uint32_t timeout);
uint8_t *QZHIPMGetOEMSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel,
                                               uint8_t blockSel, uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t QZHIPMSetOEMSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data,
                                               uint8_t len, uint32_t timeout);

/* ---- users, channels, sessions ---- */
uint8_t *QZHIPMGetUserName(uint8_t rsv, uint8_t userId, uint32_t *status, uint32_t timeout); /* 16 bytes */
uint32_t QZHIPMSetUserName(uint8_t rsv, uint8_t userId, const uint8_t *name16, uint32_t timeout);
/* userId bit 7 selects the 20-byte password form; op 0 disable, 1 enable,
 * 2 set password, 3 test password; len 0, 16 or 20; buf may be NULL. */
uint32_t QZHIPMSetUserPassword(uint8_t rsv, uint8_t userId, uint8_t op, uint8_t len, const uint8_t *buf,
                               uint32_t timeout);
uint8_t *QZHIPMGetUserAccessInfo(uint8_t rsv, uint8_t channel, uint8_t userId, uint32_t *status,
                                 uint32_t timeout); /* 4 bytes */
uint32_t QZHIPMSetUserAccessInfo(uint8_t rsv, uint8_t flagsAndChannel, uint8_t userId, uint8_t limits,
                                 uint32_t timeout);
uint8_t *QZHIPMGetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t which /* 0x40 nv, 0x80 volatile */,
                                    uint32_t *status, uint32_t timeout); /* [access][privilege limit] */
uint8_t *QZHIPMGetChannelInfo(uint8_t rsv, uint8_t channel, uint32_t *status, uint32_t timeout); /* 9 bytes */
uint8_t *QZHIPMGetSystemGUID(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint32_t QZHIPMSetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t channelData, uint8_t limits,
                                    uint32_t timeout);
uint8_t *QZHIPMGetSessionInfo(uint8_t rsv, uint8_t sessionIndex, const uint8_t *sessionKey, uint8_t keyLen,
                              uint32_t *status, uint8_t answerLen, uint32_t timeout);

/* ---- PEF ----  Get answer: [revision][set selector][data...] */
uint8_t *QZHIPMGetPEFCapabilities(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint8_t *QZHIPMGetPEFConfiguration(uint8_t rsv, uint8_t param, uint8_t setSel, uint8_t blockSel, uint32_t *status,
                                   uint8_t answerLen, uint32_t timeout);
uint32_t QZHIPMSetPEFConfiguration(uint8_t rsv, uint8_t param, const uint8_t *data, uint8_t len, uint32_t timeout);

uint32_t QZHIPMResetToDefaultConfig(uint8_t rsv, uint32_t timeout);

/* ---- the maker's extended configuration ----
 * Read answer: [n][n bytes of the group image from offset]; count <= 16.
 * Write: image = header and data, totalLen bytes. */
uint8_t *QZHIPMGetQELExtendedConfigParameter(uint8_t rsv, uint8_t rsSlaveAddr, uint8_t channel, uint8_t netFnLun,
                                             const uint8_t *iana3, uint8_t reservationId, uint8_t token, uint8_t index,
                                             uint16_t offset, uint8_t count, uint32_t *status, uint32_t timeout);
uint32_t QZHIPMSetQELExtendedConfigParameter(uint8_t rsv, uint8_t channel, uint8_t netFnLun, uint8_t rsSlaveAddr,
                                             const uint8_t *iana3, uint8_t reservationId, uint8_t token, uint8_t index,
                                             uint16_t offset, uint16_t totalLen, uint16_t *unused, uint8_t rsv2,
                                             const uint8_t *image, uint32_t timeout);

/* ---- system info parameters ----
 * Get answer: [revision][data...] of len bytes. */
uint8_t *QZHIPMGetSystemInfoParameter(uint8_t rsv, uint8_t getRevisionOnly, uint8_t param, uint8_t setSel,
                                      uint8_t blockSel, uint8_t len, uint32_t *status, uint32_t timeout);
uint32_t QZHIPMSetSystemInfoParameter(uint8_t rsv, uint8_t param, uint8_t len, const uint8_t *data, uint32_t timeout);

/* ---- keys, payloads, alerts ---- */
/* op 0 read (answer byte 0 lock status, bytes 1-20 key), 1 set. */
uint8_t *QZHIPMSetChannelSecurityKeys(uint8_t channel, uint8_t op, uint8_t keyId, const uint8_t *key, uint8_t len,
                                      uint32_t *status, uint32_t timeout);
uint8_t *QZHIPMGetUserPayloadAccessData(uint8_t channel, uint8_t userId, uint32_t *status,
                                        uint32_t timeout); /* 4 bytes */
/* userByte bits 7-6: 00 enable, 01 disable the payloads given */
uint32_t QZHIPMSetUserPayloadAccessData(uint8_t channel, uint8_t userByte, const uint8_t *payload4, uint32_t timeout);
uint32_t QZHIPMAlertImmediate(uint8_t channel, uint8_t destSelector, uint8_t stringSelector, uint8_t *result,
                              uint32_t timeout);

/* ---- function-pointer types, for binding by name ---- */
typedef void (*PFN_QZHIPMIFreeGeneric)(void *);
typedef uint16_t (*PFN_QZHIPMCommandRetry)(RawIpmiCommand *, RawIpmiCommand *, uint32_t, uint32_t);
typedef uint16_t (*PFN_QZHIPMCommand)(RawIpmiCommand *, RawIpmiCommand *);
typedef uint8_t *(*PFN_QZHIPMGetWatchdogTimer)(uint8_t, uint32_t *, uint32_t);
typedef uint8_t (*PFN_QZHIPMGetBMCSlaveAddress)(void);
typedef uint8_t *(*PFN_QZHIPMGetIPMIVersion)(uint8_t, uint32_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetDeviceID)(uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMSDRCacheAttach)(void);
typedef void (*PFN_QZHIPMSDRCacheDetach)(void);
typedef uint8_t *(*PFN_QZHIPMGetSDRHandleList)(void);
typedef uint8_t *(*PFN_QZHIPMGetSDR)(uint16_t);
typedef uint16_t (*PFN_QZHIPMGetNumSDREntries)(void);
typedef uint8_t *(*PFN_QZHIPMGetSDRByIndex)(uint16_t);
typedef uint32_t (*PFN_QZHIPMSELCacheAttach)(void);
typedef void (*PFN_QZHIPMSELCacheDetach)(void);
typedef uint16_t (*PFN_QZHIPMGetNumSELEntries)(void);
typedef uint8_t *(*PFN_QZHIPMGetSELEntryByIndex)(uint16_t);
typedef uint32_t (*PFN_QZHIPMSetSELTime)(uint8_t, uint32_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetSELTime)(uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMClearSEL)(uint8_t, uint8_t *);
typedef uint8_t *(*PFN_QZHIPMGetSensorReading)(uint8_t, uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMChassisControl)(uint8_t, uint8_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetChassisStatus)(uint8_t, uint32_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMReadFRUData)(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetConfigurationParameter)(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *,
                                                        uint8_t, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetConfigurationParameter)(uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetUserName)(uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetUserName)(uint8_t, uint8_t, const uint8_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetUserPassword)(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetUserAccessInfo)(uint8_t, uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetUserAccessInfo)(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetChannelAccessInfo)(uint8_t, uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetChannelInfo)(uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetSystemGUID)(uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetChannelAccessInfo)(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetSessionInfo)(uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t *, uint8_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetPEFCapabilities)(uint8_t, uint32_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetPEFConfiguration)(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *, uint8_t, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetPEFConfiguration)(uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t);
typedef uint32_t (*PFN_QZHIPMResetToDefaultConfig)(uint8_t, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetQELExtendedConfigParameter)(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *,
                                                            uint8_t, uint8_t, uint8_t, uint16_t, uint8_t, uint32_t *,
                                                            uint32_t);
typedef uint32_t (*PFN_QZHIPMSetQELExtendedConfigParameter)(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *,
                                                            uint8_t, uint8_t, uint8_t, uint16_t, uint16_t, uint16_t *,
                                                            uint8_t, const uint8_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetSystemInfoParameter)(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *,
                                                     uint32_t);
typedef uint32_t (*PFN_QZHIPMSetSystemInfoParameter)(uint8_t, uint8_t, uint8_t, const uint8_t *, uint32_t);
typedef uint8_t *(*PFN_QZHIPMSetChannelSecurityKeys)(uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t *,
                                                     uint32_t);
typedef uint8_t *(*PFN_QZHIPMGetUserPayloadAccessData)(uint8_t, uint8_t, uint32_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMSetUserPayloadAccessData)(uint8_t, uint8_t, const uint8_t *, uint32_t);
typedef uint32_t (*PFN_QZHIPMAlertImmediate)(uint8_t, uint8_t, uint8_t, uint8_t *, uint32_t);

#ifdef __cplusplus
}
#endif

#endif /* QZHIPM_H */
