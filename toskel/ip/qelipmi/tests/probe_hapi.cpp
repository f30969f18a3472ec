// A minimal host library for the binding tests: every entry point exists
// (unless one is left out on purpose with PROBE_OMIT_FIRST or
// PROBE_OMIT_LAST); the controller answers its detection with a type byte
// and nothing else (with PROBE_NO_CONTROLLER it does not answer at all).
#include <cstdlib>
#include <cstring>

#include "qzhipm.h"

namespace {
uint8_t *Answer(size_t size) {
    return static_cast<uint8_t *>(std::calloc(1, size < 64 ? 64 : size));
}
uint8_t *NoAnswer(uint32_t *status) {
    if (status != nullptr) {
        *status = QZHIPM_STATUS_CC(0xC1);
    }
    return nullptr;
}
} // namespace

extern "C" {

void QZHIPMIFreeGeneric(void *answer) {
    std::free(answer);
}
#ifndef PROBE_OMIT_LAST
uint16_t QZHIPMCommandRetry(RawIpmiCommand *, RawIpmiCommand *, uint32_t, uint32_t) {
    return 0;
}
#endif
uint16_t QZHIPMCommand(RawIpmiCommand *, RawIpmiCommand *rsp) {
    std::memset(rsp, 0, sizeof(*rsp));
    rsp->Parameters.IRREx.ReqRspBuffer[2] = 0xC1;
    return 1;
}
uint8_t *QZHIPMGetWatchdogTimer(uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint8_t QZHIPMGetBMCSlaveAddress(void) {
    return 0x20;
}
uint8_t *QZHIPMGetIPMIVersion(uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint8_t *QZHIPMGetDeviceID(uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSDRCacheAttach(void) {
    return 0;
}
void QZHIPMSDRCacheDetach(void) {}
uint8_t *QZHIPMGetSDRHandleList(void) {
    return nullptr;
}
uint8_t *QZHIPMGetSDR(uint16_t) {
    return nullptr;
}
uint16_t QZHIPMGetNumSDREntries(void) {
    return 0;
}
uint8_t *QZHIPMGetSDRByIndex(uint16_t) {
    return nullptr;
}
uint32_t QZHIPMSELCacheAttach(void) {
    return 0;
}
void QZHIPMSELCacheDetach(void) {}
uint16_t QZHIPMGetNumSELEntries(void) {
    return 0;
}
uint8_t *QZHIPMGetSELEntryByIndex(uint16_t) {
    return nullptr;
}
uint32_t QZHIPMSetSELTime(uint8_t, uint32_t, uint32_t) {
    return 0;
}
uint8_t *QZHIPMGetSELTime(uint8_t, uint32_t *s, uint32_t) {
    *s = 0;
    return Answer(4);
}
uint32_t QZHIPMClearSEL(uint8_t, uint8_t *result) {
    *result = 0;
    return 0;
}
uint8_t *QZHIPMGetSensorReading(uint8_t, uint8_t, uint8_t sensor, uint32_t *s, uint32_t) {
#ifdef PROBE_NO_CONTROLLER
    (void)sensor;
    return NoAnswer(s);
#endif
    if (sensor != 0x70) {
        return NoAnswer(s);
    }
    *s = 0;
    uint8_t *a = Answer(4);
    a[2] = 0x01;
    return a;
}
uint32_t QZHIPMChassisControl(uint8_t, uint8_t, uint32_t) {
    return 0;
}
uint8_t *QZHIPMGetChassisStatus(uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint8_t *QZHIPMReadFRUData(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
#define PROBE_GET_PARAM(name)                                                                                          \
    uint8_t *name(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *s, uint8_t, uint32_t) {                       \
        return NoAnswer(s);                                                                                            \
    }
#define PROBE_SET_PARAM(name)                                                                                          \
    uint32_t name(uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t) {                                     \
        return QZHIPM_STATUS_CC(0xC1);                                                                                 \
    }
PROBE_GET_PARAM(QZHIPMGetSerialConfigurationParameter)
PROBE_SET_PARAM(QZHIPMSetSerialConfigurationParameter)
PROBE_GET_PARAM(QZHIPMGetLANConfigurationParameter)
PROBE_SET_PARAM(QZHIPMSetLANConfigurationParameter)
PROBE_GET_PARAM(QZHIPMGetSOLConfigurationParameter)
PROBE_SET_PARAM(QZHIPMSetSOLConfigurationParameter)
PROBE_GET_PARAM(QZHIPMGetOEMSOLConfigurationParameter)
PROBE_SET_PARAM(QZHIPMSetOEMSOLConfigurationParameter)
uint8_t *QZHIPMGetUserName(uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetUserName(uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint32_t QZHIPMSetUserPassword(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint8_t *QZHIPMGetUserAccessInfo(uint8_t, uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetUserAccessInfo(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint8_t *QZHIPMGetChannelAccessInfo(uint8_t, uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint8_t *QZHIPMGetChannelInfo(uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint8_t *QZHIPMGetSystemGUID(uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetChannelAccessInfo(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint8_t *QZHIPMGetSessionInfo(uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t *s, uint8_t, uint32_t) {
    return NoAnswer(s);
}
uint8_t *QZHIPMGetPEFCapabilities(uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint8_t *QZHIPMGetPEFConfiguration(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *s, uint8_t, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetPEFConfiguration(uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint32_t QZHIPMResetToDefaultConfig(uint8_t, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint8_t *QZHIPMGetQELExtendedConfigParameter(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint8_t,
                                             uint8_t, uint16_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetQELExtendedConfigParameter(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint8_t,
                                             uint8_t, uint16_t, uint16_t, uint16_t *, uint8_t, const uint8_t *,
                                             uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint8_t *QZHIPMGetSystemInfoParameter(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetSystemInfoParameter(uint8_t, uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
#ifndef PROBE_OMIT_FIRST
uint8_t *QZHIPMSetChannelSecurityKeys(uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
#endif
uint8_t *QZHIPMGetUserPayloadAccessData(uint8_t, uint8_t, uint32_t *s, uint32_t) {
    return NoAnswer(s);
}
uint32_t QZHIPMSetUserPayloadAccessData(uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}
uint32_t QZHIPMAlertImmediate(uint8_t, uint8_t, uint8_t, uint8_t *, uint32_t) {
    return QZHIPM_STATUS_CC(0xC1);
}

} // extern "C"
