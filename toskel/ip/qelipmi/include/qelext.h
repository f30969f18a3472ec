/*
 * Extended controller features: the settings-group operations, controller
 * actions and firmware-update status of the controller-access table.
 *
 * Accessors call these only through their slots:
 *
 *     QelDnsDdnsGroup dns{};
 *     QelIpmiStatus st = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelDnsDdnsGroup, &dns);
 *
 * Every operation takes the table first and returns a QelIpmiStatus.  The
 * getters of cached groups read a group from the controller once per run and
 * serve later reads from the cache in the private data; a successful write of
 * the group (of the index, for indexed groups) clears it.  Setters take the
 * caller's 16-bit field mask and send it unchanged in the write header; a
 * selected text longer than its limit gives 10 and nothing is sent.  Record
 * layouts: qelext_records.h.
 */
#ifndef QELEXT_H
#define QELEXT_H

#include <cstdint>

#include "qelext_records.h"
#include "qelipmi.h"

/* Stores the operations below into their slots of the table. */
void QelExtFillSlots(QelIpmiInterface *table);

/* Invalidates a log cache (1 controller log, 3 trace log): 0, or 4 for no
 * private data or another type. */
QelIpmiStatus clearLogCache(QelIpmiPrivateData *priv, uint8_t logType);

/* Network groups (tokens 1, 2, 3, 6, 24, 32, 35). */
QelIpmiStatus setQelIpv6Group(QelIpmiInterface *table, uint16_t mask, const QelIpv6Group *rec);
QelIpmiStatus getQelIpv6Group(QelIpmiInterface *table, QelIpv6Group *rec);
QelIpmiStatus setQelNicLinkSetGroup(QelIpmiInterface *table, uint16_t mask, const QelNicLinkSetGroup *rec);
QelIpmiStatus getQelNicLinkSetGroup(QelIpmiInterface *table, QelNicLinkSetGroup *rec);
QelIpmiStatus setQelLanTuneGroup(QelIpmiInterface *table, uint16_t mask, const QelLanTuneGroup *rec);
QelIpmiStatus getQelLanTuneGroup(QelIpmiInterface *table, QelLanTuneGroup *rec);
QelIpmiStatus setQelDnsDdnsGroup(QelIpmiInterface *table, uint16_t mask, const QelDnsDdnsGroup *rec);
QelIpmiStatus getQelDnsDdnsGroup(QelIpmiInterface *table, QelDnsDdnsGroup *rec);
QelIpmiStatus setQelNicTeamingGroup(QelIpmiInterface *table, uint16_t mask, const QelNicTeamingGroup *rec);
QelIpmiStatus getQelNicTeamingGroup(QelIpmiInterface *table, QelNicTeamingGroup *rec);
QelIpmiStatus setQelIPv6ExtGroup(QelIpmiInterface *table, uint16_t mask, const QelIPv6ExtGroup *rec);
QelIpmiStatus getQelIPv6ExtGroup(QelIpmiInterface *table, QelIPv6ExtGroup *rec);
QelIpmiStatus setQelIPv6URLGroup(QelIpmiInterface *table, uint16_t mask, const QelIPv6URLGroup *rec);
QelIpmiStatus getQelIPv6URLGroup(QelIpmiInterface *table, QelIPv6URLGroup *rec);

/* IPsec (entry 1-16), IKE (entry 1-4), out-of-band security, time zone. */
QelIpmiStatus setQelIPSecGroup(QelIpmiInterface *table, uint8_t index, uint16_t mask, const QelIPSecGroup *rec);
QelIpmiStatus getQelIPSecGroup(QelIpmiInterface *table, uint8_t index, QelIPSecGroup *rec);
QelIpmiStatus setQelIkeGroup(QelIpmiInterface *table, uint8_t index, uint16_t mask, const QelIkeGroup *rec);
QelIpmiStatus getQelIkeGroup(QelIpmiInterface *table, uint8_t index, QelIkeGroup *rec);
QelIpmiStatus setQelOobSecurity(QelIpmiInterface *table, uint16_t mask, const QelOobSecurity *rec);
QelIpmiStatus getQelOobSecurity(QelIpmiInterface *table, QelOobSecurity *rec);
QelIpmiStatus setQelTimeZoneGroup(QelIpmiInterface *table, uint16_t mask, const QelTimeZoneGroup *rec);
QelIpmiStatus getQelTimeZoneGroup(QelIpmiInterface *table, QelTimeZoneGroup *rec);

/* Alerting and remote services: SNMP, e-mail alert (alert 1-4), remote
 * syslog, SSH, telnet, web server. */
QelIpmiStatus setQelSnmpGroup(QelIpmiInterface *table, uint16_t mask, const QelSnmpGroup *rec);
QelIpmiStatus getQelSnmpGroup(QelIpmiInterface *table, QelSnmpGroup *rec);
QelIpmiStatus setQelEmailAlertCfg(QelIpmiInterface *table, uint8_t index, uint16_t mask, const QelEmailAlertCfg *rec);
QelIpmiStatus getQelEmailAlertCfg(QelIpmiInterface *table, uint8_t index, QelEmailAlertCfg *rec);
QelIpmiStatus setQelRemoteSysLogGroup(QelIpmiInterface *table, uint16_t mask, const QelRemoteSysLogGroup *rec);
QelIpmiStatus getQelRemoteSysLogGroup(QelIpmiInterface *table, QelRemoteSysLogGroup *rec);
QelIpmiStatus setQelSshCfg(QelIpmiInterface *table, uint16_t mask, const QelSshCfg *rec);
QelIpmiStatus getQelSshCfg(QelIpmiInterface *table, QelSshCfg *rec);
QelIpmiStatus setQelTelnetCfg(QelIpmiInterface *table, uint16_t mask, const QelTelnetCfg *rec);
QelIpmiStatus getQelTelnetCfg(QelIpmiInterface *table, QelTelnetCfg *rec);
QelIpmiStatus setQelWebServerCfg(QelIpmiInterface *table, uint16_t mask, const QelWebServerCfg *rec);
QelIpmiStatus getQelWebServerCfg(QelIpmiInterface *table, QelWebServerCfg *rec);

/* Console redirection, its disable flags, configuration disable flags,
 * virtual media and its file share, serial shell, miscellaneous. */
QelIpmiStatus setQelCrCfg(QelIpmiInterface *table, uint16_t mask, const QelCrCfg *rec);
QelIpmiStatus getQelCrCfg(QelIpmiInterface *table, QelCrCfg *rec);
QelIpmiStatus QelSetQelPostConsRedDisable(QelIpmiInterface *table, uint16_t mask, const QelConsredDisableGroup *rec);
QelIpmiStatus QelGetQelPostConsRedDisable(QelIpmiInterface *table, QelConsredDisableGroup *rec);
QelIpmiStatus QelSetQelLocalConsredDisable(QelIpmiInterface *table, uint16_t mask, const QelConsredDisableGroup *rec);
QelIpmiStatus QelGetQelLocalConsredDisable(QelIpmiInterface *table, QelConsredDisableGroup *rec);
/* The two setters send both payload bytes equal to the chosen record byte
 * (POST: byte 0, local: byte 1). */
QelIpmiStatus QelSetQelPostConfigDisable(QelIpmiInterface *table, uint16_t mask, const QelCfgDisableGroup *rec);
QelIpmiStatus QelGetQelPostConfigDisable(QelIpmiInterface *table, QelCfgDisableGroup *rec);
QelIpmiStatus QelSetQelLocalConfigDisable(QelIpmiInterface *table, uint16_t mask, const QelCfgDisableGroup *rec);
QelIpmiStatus QelGetQelLocalConfigDisable(QelIpmiInterface *table, QelCfgDisableGroup *rec);
/* Reports every failure as 11 unless the mask has 0x0010. */
QelIpmiStatus setQelVmCfg(QelIpmiInterface *table, uint16_t mask, const QelVmCfg *rec);
QelIpmiStatus getQelVmCfg(QelIpmiInterface *table, QelVmCfg *rec);
QelIpmiStatus setQelVMediaSharingGroup(QelIpmiInterface *table, uint16_t mask, const QelVMediaSharingGroup *rec);
QelIpmiStatus getQelVMediaSharingGroup(QelIpmiInterface *table, QelVMediaSharingGroup *rec);
QelIpmiStatus setQelSerialShell(QelIpmiInterface *table, uint16_t mask, const QelSerialShell *rec);
QelIpmiStatus getQelSerialShell(QelIpmiInterface *table, QelSerialShell *rec);
QelIpmiStatus setQelMisc(QelIpmiInterface *table, uint16_t mask, const QelMisc *rec);
QelIpmiStatus getQelMisc(QelIpmiInterface *table, QelMisc *rec);

/* Controller information (runs detection, not the ready test), firmware-
 * update settings, certificate-request subject. */
QelIpmiStatus getQelInfo(QelIpmiInterface *table, QelInfo *rec);
QelIpmiStatus setQelFwUpdate(QelIpmiInterface *table, uint16_t mask, const QelFwUpdate *rec);
QelIpmiStatus getQelFwUpdate(QelIpmiInterface *table, QelFwUpdate *rec);
QelIpmiStatus setQelSslCfg(QelIpmiInterface *table, uint16_t mask, const QelSslCfg *rec);
QelIpmiStatus getQelSslCfg(QelIpmiInterface *table, QelSslCfg *rec);

/* Sessions, POST result, initialisation status. */
QelIpmiStatus getQelSessionInfo(QelIpmiInterface *table, uint16_t *count, QelSessionInfo *sessions);
/* mode: QEL_SESSION_CLOSE_BY_ID and/or QEL_SESSION_CLOSE_BY_NAME.  Returns 0
 * after the gate whatever the controller says; its verdict lands in
 * *controllerCode (the last controller code). */
QelIpmiStatus setQelSessionClose(QelIpmiInterface *table, uint16_t mode, const QelSessionCloseRequest *request,
                                 uint32_t *controllerCode);
QelIpmiStatus getQelPostResult(QelIpmiInterface *table, uint8_t *result251);
/* Not in the table; no readiness gate. */
QelIpmiStatus getQelInitStatus(QelIpmiInterface *table, uint32_t *status);

/* Directory-service and user groups.  User privilege: user 0-16, not
 * cached; standard-schema role groups and LDAP role groups 1-5; user
 * domains 1-40. */
QelIpmiStatus setQelUserPriv(QelIpmiInterface *table, uint8_t user, uint32_t privilege);
QelIpmiStatus getQelUserPriv(QelIpmiInterface *table, uint8_t user, uint32_t *privilege);
QelIpmiStatus setQelAdCfg(QelIpmiInterface *table, uint16_t mask, const QelAdCfg *rec);
QelIpmiStatus getQelAdCfg(QelIpmiInterface *table, QelAdCfg *rec);
QelIpmiStatus setQelAdSrvLookUp(QelIpmiInterface *table, uint16_t mask, const QelAdSrvLookUp *rec);
QelIpmiStatus getQelAdSrvLookUp(QelIpmiInterface *table, QelAdSrvLookUp *rec);
QelIpmiStatus setQelSsadCfg(QelIpmiInterface *table, uint8_t index, uint16_t mask, const QelSsadCfg *rec);
QelIpmiStatus getQelSsadCfg(QelIpmiInterface *table, uint8_t index, QelSsadCfg *rec);
QelIpmiStatus setQelUdCfg(QelIpmiInterface *table, uint8_t index, uint16_t mask, const QelUdCfg *rec);
QelIpmiStatus getQelUdCfg(QelIpmiInterface *table, uint8_t index, QelUdCfg *rec);
QelIpmiStatus setQelSmartCardCfg(QelIpmiInterface *table, uint16_t mask, const QelSmartCardCfg *rec);
QelIpmiStatus getQelSmartCardCfg(QelIpmiInterface *table, QelSmartCardCfg *rec);
/* The bind password is never traced. */
QelIpmiStatus setQelLDAPCfg(QelIpmiInterface *table, uint16_t mask, const QelLDAPCfg *rec);
QelIpmiStatus getQelLDAPCfg(QelIpmiInterface *table, QelLDAPCfg *rec);
QelIpmiStatus setQelLDAPRoleGroupCfg(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                     const QelLDAPRoleGroupCfg *rec);
QelIpmiStatus getQelLDAPRoleGroupCfg(QelIpmiInterface *table, uint8_t index, QelLDAPRoleGroupCfg *rec);
/* Stores the operations above into their slots (called by QelExtFillSlots). */
void QelExtDirectoryFillSlots(QelIpmiInterface *table);

/* Controller actions (one-byte writes of token 20). */
QelIpmiStatus qelHardReset(QelIpmiInterface *table);
QelIpmiStatus qelSoftReset(QelIpmiInterface *table);
QelIpmiStatus qelGracefulReset(QelIpmiInterface *table);
QelIpmiStatus qelResetCfgToDefault(QelIpmiInterface *table);
QelIpmiStatus qelClearQellog(QelIpmiInterface *table);
QelIpmiStatus qelClearCoredump(QelIpmiInterface *table);
QelIpmiStatus qelStartFwupdatePhase1(QelIpmiInterface *table);
QelIpmiStatus qelStartFwUpdatePhase2(QelIpmiInterface *table);           /* no readiness gate */
QelIpmiStatus qelTestEmailAlert(QelIpmiInterface *table, uint8_t alert); /* alert 1-4 */
QelIpmiStatus qelGenerateCsr(QelIpmiInterface *table);
QelIpmiStatus qelClrAsrScreen(QelIpmiInterface *table);
QelIpmiStatus qelVmDisconnect(QelIpmiInterface *table);
QelIpmiStatus qelStartTftpFwUpdate(QelIpmiInterface *table);
QelIpmiStatus qelResetVmkeySize(QelIpmiInterface *table); /* no readiness gate */

/* Firmware-update status (token 241), no gate, uncached; rollback = a
 * one-byte write of the same token. */
QelIpmiStatus getQelFwUpdateStatus(QelIpmiInterface *table, QelFwUpdateStatus *status);
QelIpmiStatus getQelFwUpdateRollback(QelIpmiInterface *table, const uint8_t *data);

#endif /* QELEXT_H */
