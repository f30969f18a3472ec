/* The class registry of these providers' tests: their classes with the real definitions and providers. */
#include "me_ipmilan.h"
#include "me_ipsec.h"
#include "me_ipv6.h"
#include "me_services.h"
#include "oem_class_defs.h"
#include "oem_classes.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_IPv6LanNetworking", OemIPv6Init, OemIPv6Uninit, MeIPv6Init, MeIPv6Uninit},
    {"OEM_ZORV_IPv6URL", OemIPv6URLInit, OemIPv6URLUninit, MeIPv6URLInit, MeIPv6URLUninit},
    {"OEM_ZORV_Webserver", OemWebServerInit, OemWebServerUninit, MeWebServerInit, MeWebServerUninit},
    {"OEM_ZORV_Telnet", OemTelnetInit, OemTelnetUninit, MeTelnetInit, MeTelnetUninit},
    {"OEM_ZORV_SSH", OemSshInit, OemSshUninit, MeSshInit, MeSshUninit},
    {"OEM_ZORV_SMCLP", OemSmclpInit, OemSmclpUninit, MeSmclpInit, MeSmclpUninit},
    {"OEM_ZORV_Toskel", OemToskelInit, OemToskelUninit, MeToskelInit, MeToskelUninit},
    {"OEM_ZORV_Security", OemSecurityInit, OemSecurityUninit, MeSecurityInit, MeSecurityUninit},
    {"OEM_ZORV_IPSec", OemIPSecInit, OemIPSecUninit, MeIPSecInit, MeIPSecUninit},
    {"OEM_ZORV_Ike", OemIkeInit, OemIkeUninit, MeIkeInit, MeIkeUninit},
    {"OEM_ZORV_IPMILan", OemIpmiLanInit, OemIpmiLanUninit, MeIpmiLanInit, MeIpmiLanUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
