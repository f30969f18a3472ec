/*
 * The class registry: one row per management class, in registry order.
 *
 * A row holds the class name, the class definition's Oem<X>Init and
 * Oem<X>Uninit and the provider's Me<X>Init and Me<X>Uninit; the row of a
 * class is added together with its class definition and provider.  A class
 * name without a row answers as an unknown class.
 */
#include "me_alert.h"
#include "me_certs.h"
#include "me_bmc.h"
#include "me_consred.h"
#include "me_directory.h"
#include "me_dns.h"
#include "me_ipmilan.h"
#include "me_ipsec.h"
#include "me_ipv6.h"
#include "me_mirrin.h"
#include "me_ldap.h"
#include "me_msglog.h"
#include "me_nic.h"
#include "me_power.h"
#include "me_pef.h"
#include "me_qel.h"
#include "me_remotesyslog.h"
#include "me_sensor.h"
#include "me_sellogging.h"
#include "me_serial.h"
#include "me_serverinfo.h"
#include "me_services.h"
#include "me_smtp.h"
#include "me_snmp.h"
#include "me_system.h"
#include "me_user.h"
#include "oem_certs.h"
#include "me_virtmedia.h"
#include "oem_class_defs.h"
#include "oem_classes.h"
#include "oem_media_defs.h"
#include "oem_platform_defs.h"
#include "oem_serial_defs.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_QEL", OemQelInit, OemQelUninit, MeQelInit, MeQelUninit},
    {"OEM_ZORV_System", OemSystemInit, OemSystemUninit, MeSystemInit, MeSystemUninit},
    {"OEM_ZORV_NIC", OemNicInit, OemNicUninit, MeNicInit, MeNicUninit},
    {"OEM_ZORV_DNS", OemDnsInit, OemDnsUninit, MeDnsInit, MeDnsUninit},
    {"OEM_ZORV_ActiveDirectory", OemAdInit, OemAdUninit, MeAdInit, MeAdUninit},
    {"OEM_ZORV_LDAP", OemLDAPInit, OemLDAPUninit, MeLDAPInit, MeLDAPUninit},
    {"OEM_ZORV_LDAP_ROLE", OemLDAPRoleInit, OemLDAPRoleUninit, MeLDAPRoleInit, MeLDAPRoleUninit},
    {"OEM_ZORV_SSAD", OemSsadInit, OemSsadUninit, MeSsadInit, MeSsadUninit},
    {"OEM_ZORV_Alert", OemAlertInit, OemAlertUninit, MeAlertInit, MeAlertUninit},
    {"OEM_ZORV_BMC", OemBmcInit, OemBmcUninit, MeBmcInit, MeBmcUninit},
    {"OEM_ZORV_ConsoleRedirection", OemConsredInit, OemConsredUninit, MeConsredInit, MeConsredUninit},
    {"OEM_ZORV_CSR", OemCsrInit, OemCsrUninit, MeCsrInit, MeCsrUninit},
    {"OEM_ZORV_CSRData", OemCsrDataInit, OemCsrDataUninit, MeCsrDataInit, MeCsrDataUninit},
    {"OEM_ZORV_Certificate", OemCertInit, OemCertUninit, MeCertInit, MeCertUninit},
    {"OEM_ZORV_PEF", OemPefInit, OemPefUninit, MePefInit, MePefUninit},
    {"OEM_ZORV_PET", OemPetInit, OemPetUninit, MePetInit, MePetUninit},
    {"OEM_ZORV_Toskel", OemToskelInit, OemToskelUninit, MeToskelInit, MeToskelUninit},
    {"OEM_ZORV_Security", OemSecurityInit, OemSecurityUninit, MeSecurityInit, MeSecurityUninit},
    {"OEM_ZORV_Sensor", OemSensorInit, OemSensorUninit, MeSensorInit, MeSensorUninit},
    {"OEM_ZORV_Serial", OemSerialInit, OemSerialUninit, MeSerialInit, MeSerialUninit},
    {"OEM_ZORV_SMCLP", OemSmclpInit, OemSmclpUninit, MeSmclpInit, MeSmclpUninit},
    {"OEM_ZORV_SMTP", OemSmtpInit, OemSmtpUninit, MeSmtpInit, MeSmtpUninit},
    {"OEM_ZORV_SNMP", OemSnmpInit, OemSnmpUninit, MeSnmpInit, MeSnmpUninit},
    {"OEM_ZORV_SOL", OemSolInit, OemSolUninit, MeSolInit, MeSolUninit},
    {"OEM_ZORV_SSH", OemSshInit, OemSshUninit, MeSshInit, MeSshUninit},
    {"OEM_ZORV_Telnet", OemTelnetInit, OemTelnetUninit, MeTelnetInit, MeTelnetUninit},
    {"OEM_ZORV_User", OemUserInit, OemUserUninit, MeUserInit, MeUserUninit},
    {"OEM_ZORV_VirtualMedia", OemVirtMedInit, OemVirtMedUninit, MeVirtMedInit, MeVirtMedUninit},
    {"OEM_ZORV_Watchdog", OemWatchdogInit, OemWatchdogUninit, MeWatchdogInit, MeWatchdogUninit},
    {"OEM_ZORV_Webserver", OemWebServerInit, OemWebServerUninit, MeWebServerInit, MeWebServerUninit},
    {"OEM_ZORV_IPMISerial", OemIpmiSerialInit, OemIpmiSerialUninit, MeIpmiSerialInit, MeIpmiSerialUninit},
    {"OEM_ZORV_IPMILan", OemIpmiLanInit, OemIpmiLanUninit, MeIpmiLanInit, MeIpmiLanUninit},
    {"OEM_ZORV_MessageLog", OemMessageLogInit, OemMessageLogUninit, MeMessageLogInit, MeMessageLogUninit},
    {"OEM_ZORV_LogRecord", OemLogRecordInit, OemLogRecordUninit, MeLogRecordInit, MeLogRecordUninit},
    {"OEM_ZORV_PowerSupply", OemPowerSupplyInit, OemPowerSupplyUninit, MePowerSupplyInit, MePowerSupplyUninit},
    {"OEM_ZORV_IPv6LanNetworking", OemIPv6Init, OemIPv6Uninit, MeIPv6Init, MeIPv6Uninit},
    {"OEM_ZORV_IPSec", OemIPSecInit, OemIPSecUninit, MeIPSecInit, MeIPSecUninit},
    {"OEM_ZORV_Ike", OemIkeInit, OemIkeUninit, MeIkeInit, MeIkeUninit},
    {"OEM_ZORV_IPv6URL", OemIPv6URLInit, OemIPv6URLUninit, MeIPv6URLInit, MeIPv6URLUninit},
    {"OEM_ZORV_UserDomain", OemUdInit, OemUdUninit, MeUdInit, MeUdUninit},
    {"OEM_ZORV_POWER", OemPowerInit, OemPowerUninit, MePowerInit, MePowerUninit},
    {"OEM_ZORV_SmartCard", OemSmartCardInit, OemSmartCardUninit, MeSmartCardInit, MeSmartCardUninit},
    {"OEM_ZORV_PETIpv6", OemPetIpv6Init, OemPetIpv6Uninit, MePetIpv6Init, MePetIpv6Uninit},
    {"OEM_ZORV_RemoteImage", OemRemoteShrInit, OemRemoteShrUninit, MeRemoteShrInit, MeRemoteShrUninit},
    {"OEM_ZORV_RemoteSyslog", OemRemoteSyslogInit, OemRemoteSyslogUninit, MeRemoteSyslogInit, MeRemoteSyslogUninit},
    {"OEM_ZORV_LocalConfig", OemLocalConfigurityInit, OemLocalConfigurityUninit, MeLocalConfigInit,
     MeLocalConfigUninit},
    {"OEM_ZORV_ServerInfo", OemServerInfoInit, OemServerInfoUninit, MeServerInfoInit, MeServerInfoUninit},
    {"OEM_ZORV_PKSSH", OemPKSSHInit, OemPKSSHUninit, MePKSSHInit, MePKSSHUninit},
    {"OEM_ZORV_SensorRedundancy", OemSensorRedundancyInit, OemSensorRedundancyUninit, MeSensorRedundancyInit,
     MeSensorRedundancyUninit},
    {"OEM_ZORV_MirrinSD", OemMirrinSDInit, OemMirrinSDUninit, MeMirrinSDInit, MeMirrinSDUninit},
    {"OEM_ZORV_MirrinPartition", OemMirrinPartitionInit, OemMirrinPartitionUninit, MeMirrinPartitionInit,
     MeMirrinPartitionUninit},
    {"OEM_ZORV_KMS_Profile", OemKmsProfileInit, OemKmsProfileUninit, MeKmsProfileInit, MeKmsProfileUninit},
    {"OEM_ZORV_SELLogging", OemSELLoggingInit, OemSELLoggingUninit, MeSELLoggingInit, MeSELLoggingUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
