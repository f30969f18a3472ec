/*
 * Class definitions of the management classes: Oem<X>Init creates the class
 * and fills it from its static tables, Oem<X>Uninit deletes it.  The class
 * registry binds them to the class names.
 */
#ifndef OEM_CLASS_DEFS_H
#define OEM_CLASS_DEFS_H

#include "objmgr_provider.h"
#include "tracelog.h"

#ifdef __cplusplus
extern "C" {
#endif

CIM_STATUS OemQelInit(void);
CIM_STATUS OemQelUninit(void);
CIM_STATUS OemSystemInit(void);
CIM_STATUS OemSystemUninit(void);
CIM_STATUS OemServerInfoInit(void);
CIM_STATUS OemServerInfoUninit(void);
CIM_STATUS OemNicInit(void);
CIM_STATUS OemNicUninit(void);
CIM_STATUS OemDnsInit(void);
CIM_STATUS OemDnsUninit(void);
CIM_STATUS OemSnmpInit(void);
CIM_STATUS OemSnmpUninit(void);
CIM_STATUS OemSmtpInit(void);
CIM_STATUS OemSmtpUninit(void);
CIM_STATUS OemRemoteSyslogInit(void);
CIM_STATUS OemRemoteSyslogUninit(void);
CIM_STATUS OemAlertInit(void);
CIM_STATUS OemAlertUninit(void);
CIM_STATUS OemSELLoggingInit(void);
CIM_STATUS OemSELLoggingUninit(void);
CIM_STATUS OemMessageLogInit(void);
CIM_STATUS OemMessageLogUninit(void);
CIM_STATUS OemLogRecordInit(void);
CIM_STATUS OemLogRecordUninit(void);

/* The static tables, for those who read a class's definition (tests among them). */
extern const QualifierRow oemQelClassPropQualifierTable[];
extern const ClassPropertyRow oemQelClassPropertyTable[];
extern const QualifierRow oemSystemClassPropQualifierTable[];
extern const ClassPropertyRow oemSystemClassPropertyTable[];
extern const QualifierRow oemServerInfoClassPropQualifierTable[];
extern const ClassPropertyRow oemServerInfoClassPropertyTable[];
extern const QualifierRow oemNicClassQualifierTable[];
extern const ClassPropertyRow oemNicClassPropertyTable[];
extern const ClassPropertyRow oemNicClassPelmoModPropertyTable[];
extern const QualifierRow oemDnsClassQualifierTable[];
extern const ClassPropertyRow oemDnsClassPropertyTable[];
extern const QualifierRow oemSnmpClassPropQualifierTable[];
extern const ClassPropertyRow oemSnmpClassPropertyTable[];
extern const QualifierRow oemSmtpClassPropQualifierTable[];
extern const ClassPropertyRow oemSmtpClassPropertyTable[];
extern const QualifierRow oemRemoteSysLogClassPropQualifierTable[];
extern const ClassPropertyRow oemRemoteSysLogClassPropertyTable[];
extern const QualifierRow oemAlertClassQualifierTable[];
extern const ClassPropertyRow oemAlertClassPropertyTable[];
extern const QualifierRow oemSELLoggingClassQualifierTable[];
extern const ClassPropertyRow oemSELLoggingClassPropertyTable[];
extern const QualifierRow oemMessageLogClassPropQualifierTable[];
extern const ClassPropertyRow oemMessageLogClassPropertyTable[];
extern const QualifierRow oemLogRecordClassPropQualifierTable[];
extern const ClassPropertyRow oemLogRecordClassPropertyTable[];

#ifdef __cplusplus
}

/* Creates the class and defines it from its tables; the first non-zero status is traced and returned. */
inline CIM_STATUS OemCreateAndDefineClass(const char *className, const QualifierRow *classQualifiers,
                                          const ClassPropertyRow *properties, const char *module) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(module);
        return CIM_STATUS_FAILED;
    }
    CIM_STATUS s = pi->ObjMgrCreateClass(className, nullptr);
    if (s == CIM_STATUS_SUCCESS) {
        s = pi->ObjMgrDefineClass(className, classQualifiers, properties);
    }
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(module);
    }
    return s;
}

/* Deletes the class. */
inline CIM_STATUS OemDeleteClass(const char *className, const char *module) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(module);
        return CIM_STATUS_FAILED;
    }
    return pi->ObjMgrDeleteClass(className);
}
#endif

#endif /* OEM_CLASS_DEFS_H */
