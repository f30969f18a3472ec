/*
 * The class registry of the feature providers' tests: the classes under test
 * with their real definitions and providers, and no others.
 */
#include "me_dns.h"
#include "me_nic.h"
#include "me_qel.h"
#include "me_remotesyslog.h"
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
    {"OEM_ZORV_SMTP", OemSmtpInit, OemSmtpUninit, MeSmtpInit, MeSmtpUninit},
    {"OEM_ZORV_SNMP", OemSnmpInit, OemSnmpUninit, MeSnmpInit, MeSnmpUninit},
    {"OEM_ZORV_RemoteSyslog", OemRemoteSyslogInit, OemRemoteSyslogUninit, MeRemoteSyslogInit, MeRemoteSyslogUninit},
    {"OEM_ZORV_ServerInfo", OemServerInfoInit, OemServerInfoUninit, MeServerInfoInit, MeServerInfoUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
