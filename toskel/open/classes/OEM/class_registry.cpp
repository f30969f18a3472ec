/*
 * The class registry: one row per management class, in registry order.
 *
 * A row holds the class name, the class definition's Oem<X>Init and
 * Oem<X>Uninit and the provider's Me<X>Init and Me<X>Uninit; the row of a
 * class is added together with its class definition and provider.  A class
 * name without a row answers as an unknown class.
 */
#include "me_alert.h"
#include "me_dns.h"
#include "me_msglog.h"
#include "me_nic.h"
#include "me_qel.h"
#include "me_remotesyslog.h"
#include "me_sellogging.h"
#include "me_serverinfo.h"
#include "me_smtp.h"
#include "me_snmp.h"
#include "me_system.h"
#include "oem_class_defs.h"
#include "oem_classes.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_QEL", OemQelInit, OemQelUninit, MeQelInit, MeQelUninit},
    {"OEM_ZORV_System", OemSystemInit, OemSystemUninit, MeSystemInit, MeSystemUninit},
    {"OEM_ZORV_NIC", OemNicInit, OemNicUninit, MeNicInit, MeNicUninit},
    {"OEM_ZORV_DNS", OemDnsInit, OemDnsUninit, MeDnsInit, MeDnsUninit},
    {"OEM_ZORV_Alert", OemAlertInit, OemAlertUninit, MeAlertInit, MeAlertUninit},
    {"OEM_ZORV_SMTP", OemSmtpInit, OemSmtpUninit, MeSmtpInit, MeSmtpUninit},
    {"OEM_ZORV_SNMP", OemSnmpInit, OemSnmpUninit, MeSnmpInit, MeSnmpUninit},
    {"OEM_ZORV_MessageLog", OemMessageLogInit, OemMessageLogUninit, MeMessageLogInit, MeMessageLogUninit},
    {"OEM_ZORV_LogRecord", OemLogRecordInit, OemLogRecordUninit, MeLogRecordInit, MeLogRecordUninit},
    {"OEM_ZORV_RemoteSyslog", OemRemoteSyslogInit, OemRemoteSyslogUninit, MeRemoteSyslogInit, MeRemoteSyslogUninit},
    {"OEM_ZORV_ServerInfo", OemServerInfoInit, OemServerInfoUninit, MeServerInfoInit, MeServerInfoUninit},
    {"OEM_ZORV_SELLogging", OemSELLoggingInit, OemSELLoggingUninit, MeSELLoggingInit, MeSELLoggingUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
