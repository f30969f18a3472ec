/*
 * Provider of OEM_ZORV_RemoteSyslog: forwarding of the controller's log to up
 * to three syslog servers.  It has no instance operations: its properties are
 * read and written one by one.
 */
#ifndef ME_REMOTESYSLOG_H
#define ME_REMOTESYSLOG_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemRemoteSyslogPropertyTable[];

CIM_STATUS MeRemoteSyslogInit(void);
CIM_STATUS MeRemoteSyslogUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_REMOTESYSLOG_H */
