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
CIM_STATUS OemPowerInit(void);
CIM_STATUS OemPowerUninit(void);
CIM_STATUS OemPowerSupplyInit(void);
CIM_STATUS OemPowerSupplyUninit(void);

CIM_STATUS OemIPv6Init(void);
CIM_STATUS OemIPv6Uninit(void);
CIM_STATUS OemIPv6URLInit(void);
CIM_STATUS OemIPv6URLUninit(void);
CIM_STATUS OemWebServerInit(void);
CIM_STATUS OemWebServerUninit(void);
CIM_STATUS OemTelnetInit(void);
CIM_STATUS OemTelnetUninit(void);
CIM_STATUS OemSshInit(void);
CIM_STATUS OemSshUninit(void);
CIM_STATUS OemSmclpInit(void);
CIM_STATUS OemSmclpUninit(void);
CIM_STATUS OemToskelInit(void);
CIM_STATUS OemToskelUninit(void);
CIM_STATUS OemSecurityInit(void);
CIM_STATUS OemSecurityUninit(void);
CIM_STATUS OemIPSecInit(void);
CIM_STATUS OemIPSecUninit(void);
CIM_STATUS OemIkeInit(void);
CIM_STATUS OemIkeUninit(void);
CIM_STATUS OemIpmiLanInit(void);
CIM_STATUS OemIpmiLanUninit(void);

CIM_STATUS OemUserInit(void);
CIM_STATUS OemUserUninit(void);
CIM_STATUS OemAdInit(void);
CIM_STATUS OemAdUninit(void);
CIM_STATUS OemSsadInit(void);
CIM_STATUS OemSsadUninit(void);
CIM_STATUS OemUdInit(void);
CIM_STATUS OemUdUninit(void);
CIM_STATUS OemLDAPInit(void);
CIM_STATUS OemLDAPUninit(void);
CIM_STATUS OemLDAPRoleInit(void);
CIM_STATUS OemLDAPRoleUninit(void);
CIM_STATUS OemSmartCardInit(void);
CIM_STATUS OemSmartCardUninit(void);
CIM_STATUS OemLocalConfigurityInit(void);
CIM_STATUS OemLocalConfigurityUninit(void);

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
extern const QualifierRow oemPowerClassQualifierTable[];
extern const ClassPropertyRow oemPowerClassPropertyTirn5Table[];
extern const ClassPropertyRow oemPowerClassPropertyPelmoTable[];
extern const QualifierRow oemPowerSupplyClassPropQualifierTable[];
extern const ClassPropertyRow oemPowerSupplyClassPropertyTable[];

extern const QualifierRow oemIPv6ClassQualifierTable[];
extern const ClassPropertyRow oemIPv6ClassPropertyTable[];
extern const QualifierRow oemIPv6URLClassQualifierTable[];
extern const ClassPropertyRow oemIPv6URLClassPropertyTable[];
extern const QualifierRow oemWebserverClassPropQualifierTable[];
extern const ClassPropertyRow oemWebserverClassPropertyTable[];
extern const QualifierRow oemTelnetClassPropQualifierTable[];
extern const ClassPropertyRow oemTelnetClassPelmoPropertyTable[];
extern const ClassPropertyRow oemTelnetClassTirn5PropertyTable[];
extern const QualifierRow oemSshClassPropQualifierTable[];
extern const ClassPropertyRow oemSshClassPelmoPropertyTable[];
extern const ClassPropertyRow oemSshClassTirn5PropertyTable[];
extern const QualifierRow oemSmclpClassPropQualifierTable[];
extern const ClassPropertyRow oemSmclpClassPropertyTable[];
extern const QualifierRow oemToskelClassPropQualifierTable[];
extern const ClassPropertyRow oemToskelClassPropertyTable[];
extern const QualifierRow oemSecClassPropQualifierTable[];
extern const ClassPropertyRow oemSecClassPropertyTable[];
extern const QualifierRow oemIpSecClassQualifierTable[];
extern const ClassPropertyRow oemIpSecClassPropertyTable[];
extern const QualifierRow oemIkeClassQualifierTable[];
extern const ClassPropertyRow oemIkeClassPropertyTable[];
extern const QualifierRow oemIpmiLanClassPropQualifierTable[];
extern const ClassPropertyRow oemIpmiLanClassPropertyTable[];

extern const QualifierRow oemUserClassPropQualifierTable[];
extern const ClassPropertyRow oemUserClassPropertyTable[];
extern const QualifierRow oemAdClassQualifierTable[];
extern const ClassPropertyRow oemAdClassPropertyTable[];
extern const QualifierRow oemSsadClassQualifierTable[];
extern const ClassPropertyRow oemSsadClassPropertyTable[];
extern const QualifierRow oemUdClassQualifierTable[];
extern const ClassPropertyRow oemUdClassPropertyTable[];
extern const QualifierRow oemLDAPClassQualifierTable[];
extern const ClassPropertyRow oemLDAPClassPropertyTable[];
extern const QualifierRow oemLDAPRoleClassQualifierTable[];
extern const ClassPropertyRow oemLDAPRoleClassPropertyTable[];
extern const QualifierRow oemSmartCardClassQualifierTable[];
extern const ClassPropertyRow oemSmartCardClassPropertyTable[];
extern const QualifierRow oemLocalConfigClassPropQualifierTable[];
extern const ClassPropertyRow oemLocalConfigClassPropertyTable[];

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
