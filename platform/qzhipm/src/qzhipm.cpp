// Stand-in for the maker's IPMI host library: every entry point hands its
// call to the emulated controller.  A variant build defines
// QZHIPM_OMIT_<name> to leave one entry point out.
#include "qzhipm.h"

#include "qel_emulator.h"

#define QZ_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef QZHIPM_OMIT_QZHIPMIFreeGeneric
QZ_EXPORT void QZHIPMIFreeGeneric(void *answer) {
    qelemu::FreeGeneric(answer);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMCommandRetry
QZ_EXPORT uint16_t QZHIPMCommandRetry(RawIpmiCommand *req, RawIpmiCommand *rsp, uint32_t retries, uint32_t timeout) {
    return qelemu::CommandRetry(req, rsp, retries, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMCommand
QZ_EXPORT uint16_t QZHIPMCommand(RawIpmiCommand *req, RawIpmiCommand *rsp) {
    return qelemu::Command(req, rsp);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetWatchdogTimer
QZ_EXPORT uint8_t *QZHIPMGetWatchdogTimer(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    return qelemu::GetWatchdogTimer(rsv, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetBMCSlaveAddress
QZ_EXPORT uint8_t QZHIPMGetBMCSlaveAddress(void) {
    return qelemu::GetBMCSlaveAddress();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetIPMIVersion
QZ_EXPORT uint8_t *QZHIPMGetIPMIVersion(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    return qelemu::GetIPMIVersion(rsv, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetDeviceID
QZ_EXPORT uint8_t *QZHIPMGetDeviceID(uint8_t slave, uint8_t lun, uint32_t *status, uint32_t timeout) {
    return qelemu::GetDeviceID(slave, lun, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSDRCacheAttach
QZ_EXPORT uint32_t QZHIPMSDRCacheAttach(void) {
    return qelemu::SDRCacheAttach();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSDRCacheDetach
QZ_EXPORT void QZHIPMSDRCacheDetach(void) {
    qelemu::SDRCacheDetach();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSDRHandleList
QZ_EXPORT uint8_t *QZHIPMGetSDRHandleList(void) {
    return qelemu::GetSDRHandleList();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSDR
QZ_EXPORT uint8_t *QZHIPMGetSDR(uint16_t handle) {
    return qelemu::GetSDR(handle);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetNumSDREntries
QZ_EXPORT uint16_t QZHIPMGetNumSDREntries(void) {
    return qelemu::GetNumSDREntries();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSDRByIndex
QZ_EXPORT uint8_t *QZHIPMGetSDRByIndex(uint16_t index) {
    return qelemu::GetSDRByIndex(index);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSELCacheAttach
QZ_EXPORT uint32_t QZHIPMSELCacheAttach(void) {
    return qelemu::SELCacheAttach();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSELCacheDetach
QZ_EXPORT void QZHIPMSELCacheDetach(void) {
    qelemu::SELCacheDetach();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetNumSELEntries
QZ_EXPORT uint16_t QZHIPMGetNumSELEntries(void) {
    return qelemu::GetNumSELEntries();
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSELEntryByIndex
QZ_EXPORT uint8_t *QZHIPMGetSELEntryByIndex(uint16_t index) {
    return qelemu::GetSELEntryByIndex(index);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetSELTime
QZ_EXPORT uint32_t QZHIPMSetSELTime(uint8_t rsv, uint32_t seconds, uint32_t timeout) {
    return qelemu::SetSELTime(rsv, seconds, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSELTime
QZ_EXPORT uint8_t *QZHIPMGetSELTime(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    return qelemu::GetSELTime(rsv, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMClearSEL
QZ_EXPORT uint32_t QZHIPMClearSEL(uint8_t confirm, uint8_t *result) {
    return qelemu::ClearSEL(confirm, result);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSensorReading
QZ_EXPORT uint8_t *QZHIPMGetSensorReading(uint8_t slave, uint8_t lun, uint8_t sensor, uint32_t *status,
                                          uint32_t timeout) {
    return qelemu::GetSensorReading(slave, lun, sensor, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMChassisControl
QZ_EXPORT uint32_t QZHIPMChassisControl(uint8_t rsv, uint8_t control, uint32_t timeout) {
    return qelemu::ChassisControl(rsv, control, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetChassisStatus
QZ_EXPORT uint8_t *QZHIPMGetChassisStatus(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    return qelemu::GetChassisStatus(rsv, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMReadFRUData
QZ_EXPORT uint8_t *QZHIPMReadFRUData(uint8_t slave, uint8_t channel, uint8_t fruDevice, uint8_t area, uint8_t recordId,
                                     uint32_t *status, uint32_t timeout) {
    return qelemu::ReadFRUData(slave, channel, fruDevice, area, recordId, status, timeout);
}
#endif

#define QZ_GET_PARAM(name)                                                                                             \
    QZ_EXPORT uint8_t *QZHIPM##name(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel, uint8_t blockSel,     \
                                    uint32_t *status, uint8_t answerLen, uint32_t timeout) {                           \
        return qelemu::name(rsv, channel, param, setSel, blockSel, status, answerLen, timeout);                        \
    }
#define QZ_SET_PARAM(name)                                                                                             \
    QZ_EXPORT uint32_t QZHIPM##name(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data, uint8_t len,     \
                                    uint32_t timeout) {                                                                \
        return qelemu::name(rsv, channel, param, data, len, timeout);                                                  \
    }

#ifndef QZHIPM_OMIT_QZHIPMGetSerialConfigurationParameter
QZ_GET_PARAM(GetSerialConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetSerialConfigurationParameter
QZ_SET_PARAM(SetSerialConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetLANConfigurationParameter
QZ_GET_PARAM(GetLANConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetLANConfigurationParameter
QZ_SET_PARAM(SetLANConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSOLConfigurationParameter
QZ_GET_PARAM(GetSOLConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetSOLConfigurationParameter
QZ_SET_PARAM(SetSOLConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetOEMSOLConfigurationParameter
QZ_GET_PARAM(GetOEMSOLConfigurationParameter)
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetOEMSOLConfigurationParameter
QZ_SET_PARAM(SetOEMSOLConfigurationParameter)
#endif

#ifndef QZHIPM_OMIT_QZHIPMGetUserName
QZ_EXPORT uint8_t *QZHIPMGetUserName(uint8_t rsv, uint8_t userId, uint32_t *status, uint32_t timeout) {
    return qelemu::GetUserName(rsv, userId, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetUserName
QZ_EXPORT uint32_t QZHIPMSetUserName(uint8_t rsv, uint8_t userId, const uint8_t *name16, uint32_t timeout) {
    return qelemu::SetUserName(rsv, userId, name16, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetUserPassword
QZ_EXPORT uint32_t QZHIPMSetUserPassword(uint8_t rsv, uint8_t userId, uint8_t op, uint8_t len, const uint8_t *buf,
                                         uint32_t timeout) {
    return qelemu::SetUserPassword(rsv, userId, op, len, buf, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetUserAccessInfo
QZ_EXPORT uint8_t *QZHIPMGetUserAccessInfo(uint8_t rsv, uint8_t channel, uint8_t userId, uint32_t *status,
                                           uint32_t timeout) {
    return qelemu::GetUserAccessInfo(rsv, channel, userId, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetUserAccessInfo
QZ_EXPORT uint32_t QZHIPMSetUserAccessInfo(uint8_t rsv, uint8_t flagsAndChannel, uint8_t userId, uint8_t limits,
                                           uint32_t timeout) {
    return qelemu::SetUserAccessInfo(rsv, flagsAndChannel, userId, limits, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetChannelAccessInfo
QZ_EXPORT uint8_t *QZHIPMGetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t which, uint32_t *status,
                                              uint32_t timeout) {
    return qelemu::GetChannelAccessInfo(rsv, channel, which, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetChannelInfo
QZ_EXPORT uint8_t *QZHIPMGetChannelInfo(uint8_t rsv, uint8_t channel, uint32_t *status, uint32_t timeout) {
    return qelemu::GetChannelInfo(rsv, channel, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSystemGUID
QZ_EXPORT uint8_t *QZHIPMGetSystemGUID(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    return qelemu::GetSystemGUID(rsv, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetChannelAccessInfo
QZ_EXPORT uint32_t QZHIPMSetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t channelData, uint8_t limits,
                                              uint32_t timeout) {
    return qelemu::SetChannelAccessInfo(rsv, channel, channelData, limits, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSessionInfo
QZ_EXPORT uint8_t *QZHIPMGetSessionInfo(uint8_t rsv, uint8_t sessionIndex, const uint8_t *sessionKey, uint8_t keyLen,
                                        uint32_t *status, uint8_t answerLen, uint32_t timeout) {
    return qelemu::GetSessionInfo(rsv, sessionIndex, sessionKey, keyLen, status, answerLen, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetPEFCapabilities
QZ_EXPORT uint8_t *QZHIPMGetPEFCapabilities(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    return qelemu::GetPEFCapabilities(rsv, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetPEFConfiguration
QZ_EXPORT uint8_t *QZHIPMGetPEFConfiguration(uint8_t rsv, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                             uint32_t *status, uint8_t answerLen, uint32_t timeout) {
    return qelemu::GetPEFConfiguration(rsv, param, setSel, blockSel, status, answerLen, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetPEFConfiguration
QZ_EXPORT uint32_t QZHIPMSetPEFConfiguration(uint8_t rsv, uint8_t param, const uint8_t *data, uint8_t len,
                                             uint32_t timeout) {
    return qelemu::SetPEFConfiguration(rsv, param, data, len, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMResetToDefaultConfig
QZ_EXPORT uint32_t QZHIPMResetToDefaultConfig(uint8_t rsv, uint32_t timeout) {
    return qelemu::ResetToDefaultConfig(rsv, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetQELExtendedConfigParameter
QZ_EXPORT uint8_t *QZHIPMGetQELExtendedConfigParameter(uint8_t rsv, uint8_t rsSlaveAddr, uint8_t channel,
                                                       uint8_t netFnLun, const uint8_t *iana3, uint8_t reservationId,
                                                       uint8_t token, uint8_t index, uint16_t offset, uint8_t count,
                                                       uint32_t *status, uint32_t timeout) {
    return qelemu::GetQELExtendedConfigParameter(rsv, rsSlaveAddr, channel, netFnLun, iana3, reservationId, token,
                                                 index, offset, count, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetQELExtendedConfigParameter
QZ_EXPORT uint32_t QZHIPMSetQELExtendedConfigParameter(uint8_t rsv, uint8_t channel, uint8_t netFnLun,
                                                       uint8_t rsSlaveAddr, const uint8_t *iana3, uint8_t reservationId,
                                                       uint8_t token, uint8_t index, uint16_t offset, uint16_t totalLen,
                                                       uint16_t *unused, uint8_t rsv2, const uint8_t *image,
                                                       uint32_t timeout) {
    return qelemu::SetQELExtendedConfigParameter(rsv, channel, netFnLun, rsSlaveAddr, iana3, reservationId, token,
                                                 index, offset, totalLen, unused, rsv2, image, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetSystemInfoParameter
QZ_EXPORT uint8_t *QZHIPMGetSystemInfoParameter(uint8_t rsv, uint8_t getRevisionOnly, uint8_t param, uint8_t setSel,
                                                uint8_t blockSel, uint8_t len, uint32_t *status, uint32_t timeout) {
    return qelemu::GetSystemInfoParameter(rsv, getRevisionOnly, param, setSel, blockSel, len, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetSystemInfoParameter
QZ_EXPORT uint32_t QZHIPMSetSystemInfoParameter(uint8_t rsv, uint8_t param, uint8_t len, const uint8_t *data,
                                                uint32_t timeout) {
    return qelemu::SetSystemInfoParameter(rsv, param, len, data, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetChannelSecurityKeys
QZ_EXPORT uint8_t *QZHIPMSetChannelSecurityKeys(uint8_t channel, uint8_t op, uint8_t keyId, const uint8_t *key,
                                                uint8_t len, uint32_t *status, uint32_t timeout) {
    return qelemu::SetChannelSecurityKeys(channel, op, keyId, key, len, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMGetUserPayloadAccessData
QZ_EXPORT uint8_t *QZHIPMGetUserPayloadAccessData(uint8_t channel, uint8_t userId, uint32_t *status, uint32_t timeout) {
    return qelemu::GetUserPayloadAccessData(channel, userId, status, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMSetUserPayloadAccessData
QZ_EXPORT uint32_t QZHIPMSetUserPayloadAccessData(uint8_t channel, uint8_t userByte, const uint8_t *payload4,
                                                  uint32_t timeout) {
    return qelemu::SetUserPayloadAccessData(channel, userByte, payload4, timeout);
}
#endif
#ifndef QZHIPM_OMIT_QZHIPMAlertImmediate
QZ_EXPORT uint32_t QZHIPMAlertImmediate(uint8_t channel, uint8_t destSelector, uint8_t stringSelector, uint8_t *result,
                                        uint32_t timeout) {
    return qelemu::AlertImmediate(channel, destSelector, stringSelector, result, timeout);
}
#endif
