/*
 * Providers of OEM_ZORV_MessageLog and OEM_ZORV_LogRecord: the controller's
 * three logs ("SEL", "QELLOG", "TRACELOG", case-sensitive) with their record
 * count and "Clear" method, and their records read as whole instances.
 *
 * Object paths: OEM_ZORV_MessageLog.Name=<log> and
 * OEM_ZORV_LogRecord.LogName=<log>,RecordNum=<n> (n from 1); a third key
 * TimestampFormat=YYYYMMDDHHMMSS keeps a SEL record's stamp in its raw form.
 * Rights: read 0x1; "Clear" needs 0x8.
 */
#ifndef ME_MSGLOG_H
#define ME_MSGLOG_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Rights bit that "Clear" needs. */
#define MSGLOG_RIGHT_CLEAR 0x8u

CIM_STATUS MeMessageLogInit(void);
CIM_STATUS MeMessageLogUninit(void);
CIM_STATUS MeLogRecordInit(void);
CIM_STATUS MeLogRecordUninit(void);

CIM_STATUS MeMessageLogGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                   InstanceBuffer *inst);
CIM_STATUS MeMessageLogGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                   uint16_t bufLen, char *buf);
CIM_STATUS MeMessageLogInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                    const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);
CIM_STATUS MeLogRecordGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                  InstanceBuffer *inst);

#ifdef __cplusplus
}
#endif

#endif /* ME_MSGLOG_H */
