/*
 * Providers of the remote-access service classes (OEM_ZORV_Webserver,
 * OEM_ZORV_Telnet, OEM_ZORV_SSH, OEM_ZORV_SMCLP, OEM_ZORV_Toskel) and of the
 * client address security class OEM_ZORV_Security.  The web server, telnet,
 * SSH and toskel service classes check ports and idle time-outs with the base
 * provider's common validator.
 */
#ifndef ME_SERVICES_H
#define ME_SERVICES_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemWebServerPropertyTable[];
extern const PropertyMapRow oemTelnetPropertyTable[];
extern const PropertyMapRow oemSshPropertyTable[];
extern const PropertyMapRow oemSmclpPropertyTable[];
extern const PropertyMapRow oemToskelPropertyTable[];
extern const PropertyMapRow oemSecurityPropertyTable[];

CIM_STATUS MeWebServerInit(void);
CIM_STATUS MeWebServerUninit(void);
CIM_STATUS MeTelnetInit(void);
CIM_STATUS MeTelnetUninit(void);
CIM_STATUS MeSshInit(void);
CIM_STATUS MeSshUninit(void);
CIM_STATUS MeSmclpInit(void);
CIM_STATUS MeSmclpUninit(void);
CIM_STATUS MeToskelInit(void);
CIM_STATUS MeToskelUninit(void);
CIM_STATUS MeSecurityInit(void);
CIM_STATUS MeSecurityUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_SERVICES_H */
