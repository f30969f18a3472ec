/*
 * The controller-access interface table: 304 pointer-sized slots in slot
 * order.  Every operation takes the table first and returns a QelIpmiStatus.
 * Slots 151, 250, 256, 266 and 267 hold no operation; slot 289 holds the
 * layer's private data.  Call operations only through QelIpmiCall (qelipmi.h),
 * which answers 11 for an empty slot.
 *
 * Keep the members in slot order; the static_asserts at the end check every
 * offset.  Operations that are not built yet have their slot and type here
 * and stay empty.
 */
#ifndef QELIPMI_TABLE_H
#define QELIPMI_TABLE_H

#include <cstddef>
#include <cstdint>

#include "qelipmi_types.h"

struct QelIpmiInterface;
struct QelIpmiPrivateData;

/* Slot numbers. */
enum QelIpmiSlot : unsigned {
    QEL_SLOT_getSysInfo = 0,
    QEL_SLOT_getBiosVersion = 1,
    QEL_SLOT_getHostname = 2,
    QEL_SLOT_getOsName = 3,
    QEL_SLOT_getBmcInfo = 4,
    QEL_SLOT_getWatchdogTimer = 5,
    QEL_SLOT_getNumbOfSdrEntries = 6,
    QEL_SLOT_getFirstSdrRecordNum = 7,
    QEL_SLOT_getSdr = 8,
    QEL_SLOT_getSelTime = 9,
    QEL_SLOT_getNumbOfSelEntries = 10,
    QEL_SLOT_getFirstSelRecordID = 11,
    QEL_SLOT_getSel = 12,
    QEL_SLOT_convertSelToString = 13,
    QEL_SLOT_clearSel = 14,
    QEL_SLOT_getChassisStatus = 15,
    QEL_SLOT_executeChassisCtrl = 16,
    QEL_SLOT_setLanChanState = 17,
    QEL_SLOT_getLanChanState = 18,
    QEL_SLOT_setLanChanPrivLimit = 19,
    QEL_SLOT_getLanChanPrivLimit = 20,
    QEL_SLOT_setPetState = 21,
    QEL_SLOT_getPetState = 22,
    QEL_SLOT_getPefTblEntry = 23,
    QEL_SLOT_setPefTblEntryAction = 24,
    QEL_SLOT_getPefTblEntryAction = 25,
    QEL_SLOT_setPefTblEntryState = 26,
    QEL_SLOT_getPefTblEntryState = 27,
    QEL_SLOT_setPefAlertPolicyTblEntryState = 28,
    QEL_SLOT_getPefAlertPolicyTblEntryState = 29,
    QEL_SLOT_setSerialChanPrivLimit = 30,
    QEL_SLOT_getSerialChanPrivLimit = 31,
    QEL_SLOT_setUserIpmiLanState = 32,
    QEL_SLOT_getUserIpmiLanState = 33,
    QEL_SLOT_setUserIpmiLanPriv = 34,
    QEL_SLOT_getUserIpmiLanPriv = 35,
    QEL_SLOT_setUserIpmiSerialPriv = 36,
    QEL_SLOT_getUserIpmiSerialPriv = 37,
    QEL_SLOT_setUsername = 38,
    QEL_SLOT_getUsername = 39,
    QEL_SLOT_setPassword = 40,
    QEL_SLOT_validateUser = 41,
    QEL_SLOT_setUserState = 42,
    QEL_SLOT_getUserState = 43,
    QEL_SLOT_setUserIpmiSolState = 44,
    QEL_SLOT_getUserIpmiSolState = 45,
    QEL_SLOT_getMaxActiveSessions = 46,
    QEL_SLOT_getNumbActiveSessions = 47,
    QEL_SLOT_initiatePetAlertImmed = 48,
    QEL_SLOT_setLanPetCommunityName = 49,
    QEL_SLOT_getLanPetCommunityName = 50,
    QEL_SLOT_setPetAlertDest = 51,
    QEL_SLOT_getPetAlertDest = 52,
    QEL_SLOT_setNicGateway = 53,
    QEL_SLOT_getNicGateway = 54,
    QEL_SLOT_setNicIpAddr = 55,
    QEL_SLOT_getNicIpAddr = 56,
    QEL_SLOT_getNicMacAddr = 57,
    QEL_SLOT_setNicSubnetMask = 58,
    QEL_SLOT_getNicSubnetMask = 59,
    QEL_SLOT_setNicUseDhcpState = 60,
    QEL_SLOT_getNicUseDhcpState = 61,
    QEL_SLOT_setNicVlanState = 62,
    QEL_SLOT_getNicVlanState = 63,
    QEL_SLOT_setNicVlanID = 64,
    QEL_SLOT_getNicVlanID = 65,
    QEL_SLOT_setNicVlanPriority = 66,
    QEL_SLOT_getNicVlanPriority = 67,
    QEL_SLOT_setChanSecurityKey = 68,
    QEL_SLOT_getChanSecurityKey = 69,
    QEL_SLOT_setSerialEchoCtrlState = 70,
    QEL_SLOT_getSerialEchoCtrlState = 71,
    QEL_SLOT_setSerialHandshakeState = 72,
    QEL_SLOT_getSerialHandshakeState = 73,
    QEL_SLOT_setSerialLineEditState = 74,
    QEL_SLOT_getSerialLineEditState = 75,
    QEL_SLOT_setSolState = 76,
    QEL_SLOT_getSolState = 77,
    QEL_SLOT_setSerialBaudRate = 78,
    QEL_SLOT_getSerialBaudRate = 79,
    QEL_SLOT_setSerialConnectMode = 80,
    QEL_SLOT_getSerialConnectMode = 81,
    QEL_SLOT_setSerialDelBkspState = 82,
    QEL_SLOT_getSerialDelBkspState = 83,
    QEL_SLOT_setSerialFlowCtrl = 84,
    QEL_SLOT_getSerialFlowCtrl = 85,
    QEL_SLOT_setSerialInputNewLineSeq = 86,
    QEL_SLOT_getSerialInputNewLineSeq = 87,
    QEL_SLOT_setSerialNewLineSeq = 88,
    QEL_SLOT_getSerialNewLineSeq = 89,
    QEL_SLOT_setSolAccumInterval = 90,
    QEL_SLOT_getSolAccumInterval = 91,
    QEL_SLOT_setSolBaudRate = 92,
    QEL_SLOT_getSolBaudRate = 93,
    QEL_SLOT_setSolMinReqPriv = 94,
    QEL_SLOT_getSolMinReqPriv = 95,
    QEL_SLOT_setSolSendThld = 96,
    QEL_SLOT_getSolSendThld = 97,
    QEL_SLOT_setQelIpv6Group = 98,
    QEL_SLOT_getQelIpv6Group = 99,
    QEL_SLOT_getQelIPv6ExtGroup = 100,
    QEL_SLOT_setQelIPv6ExtGroup = 101,
    QEL_SLOT_setQelIPSecGroup = 102,
    QEL_SLOT_getQelIPSecGroup = 103,
    QEL_SLOT_setQelIkeGroup = 104,
    QEL_SLOT_getQelIkeGroup = 105,
    QEL_SLOT_getQelIPv6URLGroup = 106,
    QEL_SLOT_setQelIPv6URLGroup = 107,
    QEL_SLOT_setQelNicLinkSetGroup = 108,
    QEL_SLOT_getQelNicLinkSetGroup = 109,
    QEL_SLOT_setQelNicTeamingGroup = 110,
    QEL_SLOT_getQelNicTeamingGroup = 111,
    QEL_SLOT_setQelLanTuneGroup = 112,
    QEL_SLOT_getQelLanTuneGroup = 113,
    QEL_SLOT_setQelUserPriv = 114,
    QEL_SLOT_getQelUserPriv = 115,
    QEL_SLOT_setQelSnmpGroup = 116,
    QEL_SLOT_getQelSnmpGroup = 117,
    QEL_SLOT_setQelDnsDdnsGroup = 118,
    QEL_SLOT_getQelDnsDdnsGroup = 119,
    QEL_SLOT_setQelAdCfg = 120,
    QEL_SLOT_getQelAdCfg = 121,
    QEL_SLOT_setQelLDAPCfg = 122,
    QEL_SLOT_getQelLDAPCfg = 123,
    QEL_SLOT_setQelUdCfg = 124,
    QEL_SLOT_getQelUdCfg = 125,
    QEL_SLOT_setQelSmartCardCfg = 126,
    QEL_SLOT_getQelSmartCardCfg = 127,
    QEL_SLOT_setQelSsadCfg = 128,
    QEL_SLOT_getQelSsadCfg = 129,
    QEL_SLOT_setQelLDAPRoleGroupCfg = 130,
    QEL_SLOT_getQelLDAPRoleGroupCfg = 131,
    QEL_SLOT_setQelEmailAlertCfg = 132,
    QEL_SLOT_getQelEmailAlertCfg = 133,
    QEL_SLOT_setQelSslCfg = 134,
    QEL_SLOT_getQelSslCfg = 135,
    QEL_SLOT_setQelSshCfg = 136,
    QEL_SLOT_getQelSshCfg = 137,
    QEL_SLOT_setQelTelnetCfg = 138,
    QEL_SLOT_getQelTelnetCfg = 139,
    QEL_SLOT_setQelWebServerCfg = 140,
    QEL_SLOT_getQelWebServerCfg = 141,
    QEL_SLOT_setQelCrCfg = 142,
    QEL_SLOT_getQelCrCfg = 143,
    QEL_SLOT_QelSetQelPostConsRedDisable = 144,
    QEL_SLOT_QelGetQelPostConsRedDisable = 145,
    QEL_SLOT_QelSetQelLocalConsredDisable = 146,
    QEL_SLOT_QelGetQelLocalConsredDisable = 147,
    QEL_SLOT_setQelVmCfg = 148,
    QEL_SLOT_getQelVmCfg = 149,
    QEL_SLOT_getQelStatus = 150,
    QEL_SLOT_EMPTY_151 = 151,
    QEL_SLOT_getQelInfo = 152,
    QEL_SLOT_getQelPostResult = 153,
    QEL_SLOT_setQelFwUpdate = 154,
    QEL_SLOT_getQelFwUpdate = 155,
    QEL_SLOT_qelStartTftpFwUpdate = 156,
    QEL_SLOT_qelResetVmkeySize = 157,
    QEL_SLOT_setQelSerialShell = 158,
    QEL_SLOT_getQelSerialShell = 159,
    QEL_SLOT_setQelMisc = 160,
    QEL_SLOT_getQelMisc = 161,
    QEL_SLOT_setQelTimeZoneGroup = 162,
    QEL_SLOT_getQelTimeZoneGroup = 163,
    QEL_SLOT_setQelOobSecurity = 164,
    QEL_SLOT_getQelOobSecurity = 165,
    QEL_SLOT_getQelSessionInfo = 166,
    QEL_SLOT_getQelCoredump = 167,
    QEL_SLOT_getQellogRecordCount = 168,
    QEL_SLOT_getQellogRecord = 169,
    QEL_SLOT_getQellog = 170,
    QEL_SLOT_getQelTracelogRecordCount = 171,
    QEL_SLOT_getQelTracelogRecord = 172,
    QEL_SLOT_getQelTracelog = 173,
    QEL_SLOT_qelGenerateCsr = 174,
    QEL_SLOT_getQelCsr = 175,
    QEL_SLOT_getQelCsrStatus = 176,
    QEL_SLOT_getQelServerCert = 177,
    QEL_SLOT_getQelServerCertView = 178,
    QEL_SLOT_setQelServerCert = 179,
    QEL_SLOT_setQelServerKey = 180,
    QEL_SLOT_setQelUserCert = 181,
    QEL_SLOT_setQelUserCaCert = 182,
    QEL_SLOT_getQelUserCertView = 183,
    QEL_SLOT_getQelUserCaCertView = 184,
    QEL_SLOT_getQelCaCert = 185,
    QEL_SLOT_getQelCaCertView = 186,
    QEL_SLOT_setQelCaCert = 187,
    QEL_SLOT_setKrbKeytab = 188,
    QEL_SLOT_setQelPKSSH = 189,
    QEL_SLOT_getQelPKSSH = 190,
    QEL_SLOT_qelHardReset = 191,
    QEL_SLOT_qelSoftReset = 192,
    QEL_SLOT_qelGracefulReset = 193,
    QEL_SLOT_qelResetCfgToDefault = 194,
    QEL_SLOT_qelClearQellog = 195,
    QEL_SLOT_qelClearCoredump = 196,
    QEL_SLOT_qelStartFwupdatePhase1 = 197,
    QEL_SLOT_qelStartFwUpdatePhase2 = 198,
    QEL_SLOT_getQelFwUpdateStatus = 199,
    QEL_SLOT_getQelFwUpdateRollback = 200,
    QEL_SLOT_qelTestEmailAlert = 201,
    QEL_SLOT_qelClrAsrScreen = 202,
    QEL_SLOT_qelVmDisconnect = 203,
    QEL_SLOT_getQelPowerGroupStatus = 204,
    QEL_SLOT_getQelPowerGroupAvailable = 205,
    QEL_SLOT_getQelPowerGroupConsumption = 206,
    QEL_SLOT_getQelPowerGroupMin = 207,
    QEL_SLOT_getQelPowerGroupMax = 208,
    QEL_SLOT_getQelPowerGroupCapWatts = 209,
    QEL_SLOT_getQelPowerGroupPeakPower = 210,
    QEL_SLOT_getQelPowerGroupPeakTime = 211,
    QEL_SLOT_getQelPowerGroupEnabled = 212,
    QEL_SLOT_clearQelPowerData = 213,
    QEL_SLOT_setQelPowerGroupCapWatts = 214,
    QEL_SLOT_enableQelPowerGroupCap = 215,
    QEL_SLOT_getQelPowerGetLastMinAvg = 216,
    QEL_SLOT_getQelPowerGetLastHourAvg = 217,
    QEL_SLOT_getQelPowerGetLastDayAvg = 218,
    QEL_SLOT_getQelPowerGetLastWeekAvg = 219,
    QEL_SLOT_getQelPowerGetLastHourMinPower = 220,
    QEL_SLOT_getQelPowerGetLastHourMinTime = 221,
    QEL_SLOT_getQelPowerGetLastHourMaxPower = 222,
    QEL_SLOT_getQelPowerGetLastHourMaxTime = 223,
    QEL_SLOT_getQelPowerGetLastDayMinPower = 224,
    QEL_SLOT_getQelPowerGetLastDayMinTime = 225,
    QEL_SLOT_getQelPowerGetLastDayMaxPower = 226,
    QEL_SLOT_getQelPowerGetLastDayMaxTime = 227,
    QEL_SLOT_getQelPowerGetLastWeekMinPower = 228,
    QEL_SLOT_getQelPowerGetLastWeekMinTime = 229,
    QEL_SLOT_getQelPowerGetLastWeekMaxPower = 230,
    QEL_SLOT_getQelPowerGetLastWeekMaxTime = 231,
    QEL_SLOT_getQelPowerGetInstHeadroom = 232,
    QEL_SLOT_getQelPowerGetPeakHeadroom = 233,
    QEL_SLOT_getQelPowerActualAmperage = 234,
    QEL_SLOT_getQelPowerCumulPower = 235,
    QEL_SLOT_getQelPowerCumulPowTimeStamp = 236,
    QEL_SLOT_getQelPowerPeakAmp = 237,
    QEL_SLOT_getQelPowerPeakAmpTimeStamp = 238,
    QEL_SLOT_setPowerPeakPowerClear = 239,
    QEL_SLOT_setQelPowerCumulPowerClear = 240,
    QEL_SLOT_getQelPciePowerAllocation = 241,
    QEL_SLOT_setQelPciePowerAllocation = 242,
    QEL_SLOT_getQelPowerSupplyMaxInPower = 243,
    QEL_SLOT_getQelPowerSupplyMaxOpPower = 244,
    QEL_SLOT_getQelPowerSupplyFwVer = 245,
    QEL_SLOT_getQelPowerSupplyStatus = 246,
    QEL_SLOT_getQelPowerSupplyCurrDraw = 247,
    QEL_SLOT_getQelPowerSupplyType = 248,
    QEL_SLOT_getQelMirrinSDSize = 249,
    QEL_SLOT_EMPTY_250 = 250,
    QEL_SLOT_getQelMirrinSDAvailableSize = 251,
    QEL_SLOT_getQelMirrinSDHealth = 252,
    QEL_SLOT_getQelMirrinSDType = 253,
    QEL_SLOT_getQelMirrinSDEnabled = 254,
    QEL_SLOT_setQelMirrinSDEnable = 255,
    QEL_SLOT_EMPTY_256 = 256,
    QEL_SLOT_getQelMirrinSDWriteProtect = 257,
    QEL_SLOT_getQelMirrinSDBootPartition = 258,
    QEL_SLOT_setQelMirrinSDBootPartition = 259,
    QEL_SLOT_getQelMirrinSDStatus = 260,
    QEL_SLOT_getQelMirrinSDInitialized = 261,
    QEL_SLOT_getQelMirrinSDPresent = 262,
    QEL_SLOT_getMirrinPartitionSize = 263,
    QEL_SLOT_getMirrinPartitionEmulationType = 264,
    QEL_SLOT_getMirrinPartitionOSVolLabel = 265,
    QEL_SLOT_EMPTY_266 = 266,
    QEL_SLOT_EMPTY_267 = 267,
    QEL_SLOT_getMirrinPartitionFormatType = 268,
    QEL_SLOT_getMirrinPartitionAccessType = 269,
    QEL_SLOT_setMirrinPartitionAccessType = 270,
    QEL_SLOT_getMirrinPartitionAttachState = 271,
    QEL_SLOT_setMirrinPartitionAttach = 272,
    QEL_SLOT_setMirrinPartitionDetach = 273,
    QEL_SLOT_getQelMirrinPartitionStatus = 274,
    QEL_SLOT_getQelMirrinPartitionStatusIndex = 275,
    QEL_SLOT_getQelMirrinPartitionIndexInfo = 276,
    QEL_SLOT_MirrinPartitionCreate = 277,
    QEL_SLOT_MirrinPartitionDelete = 278,
    QEL_SLOT_getQelVMediaSharingGroup = 279,
    QEL_SLOT_setQelVMediaSharingGroup = 280,
    QEL_SLOT_getQelRemoteSysLogGroup = 281,
    QEL_SLOT_setQelRemoteSysLogGroup = 282,
    QEL_SLOT_getPetIpv6AlertDest = 283,
    QEL_SLOT_setPetIpv6AlertDest = 284,
    QEL_SLOT_QelSetQelPostConfigDisable = 285,
    QEL_SLOT_QelGetQelPostConfigDisable = 286,
    QEL_SLOT_QelSetQelLocalConfigDisable = 287,
    QEL_SLOT_QelGetQelLocalConfigDisable = 288,
    QEL_SLOT_PRIVATE_DATA = 289,
    QEL_SLOT_setQelAdSrvLookUp = 290,
    QEL_SLOT_getQelAdSrvLookUp = 291,
    QEL_SLOT_getQelSensorRedundancyPolicy = 292,
    QEL_SLOT_setQelSensorRedundancyPolicy = 293,
    QEL_SLOT_getQelSensorRedundancyCap = 294,
    QEL_SLOT_getQelSensorRedundancyStatus = 295,
    QEL_SLOT_setQelSessionClose = 296,
    QEL_SLOT_getNicSelection = 297,
    QEL_SLOT_getLOMStatus = 298,
    QEL_SLOT_KcsPtQelCheckMw = 299,
    QEL_SLOT_KcsPtQelProcessCmd = 300,
    QEL_SLOT_KcsPtQelTransferFile = 301,
    QEL_SLOT_KcsPtQelReceiveFile = 302,
    QEL_SLOT_KcsPtSetDebug = 303,
    QEL_SLOT_COUNT = 304
};

/* One function type per operation. */
typedef QelIpmiStatus (*QelIpmiFn_getSysInfo)(QelIpmiInterface *table, SysInfoRecord *info);
typedef QelIpmiStatus (*QelIpmiFn_getBiosVersion)(QelIpmiInterface *table, uint32_t *encoding, char *text);
typedef QelIpmiStatus (*QelIpmiFn_getHostname)(QelIpmiInterface *table, uint32_t *encoding, char *text);
typedef QelIpmiStatus (*QelIpmiFn_getOsName)(QelIpmiInterface *table, uint32_t *encoding, char *text);
typedef QelIpmiStatus (*QelIpmiFn_getBmcInfo)(QelIpmiInterface *table, BmcDeviceInfo *info);
typedef QelIpmiStatus (*QelIpmiFn_getWatchdogTimer)(QelIpmiInterface *table, WatchdogTimerInfo *info);
typedef QelIpmiStatus (*QelIpmiFn_getNumbOfSdrEntries)(QelIpmiInterface *table, uint16_t *count);
typedef QelIpmiStatus (*QelIpmiFn_getFirstSdrRecordNum)(QelIpmiInterface *table, uint16_t *index);
typedef QelIpmiStatus (*QelIpmiFn_getSdr)(QelIpmiInterface *table, uint16_t index, uint8_t *record,
                                          uint16_t *nextIndex);
typedef QelIpmiStatus (*QelIpmiFn_getSelTime)(QelIpmiInterface *table, uint32_t *selTime);
typedef QelIpmiStatus (*QelIpmiFn_getNumbOfSelEntries)(QelIpmiInterface *table, uint16_t *count);
typedef QelIpmiStatus (*QelIpmiFn_getFirstSelRecordID)(QelIpmiInterface *table, uint16_t *index);
typedef QelIpmiStatus (*QelIpmiFn_getSel)(QelIpmiInterface *table, uint16_t index, uint8_t *record,
                                          uint16_t *nextIndex);
typedef QelIpmiStatus (*QelIpmiFn_convertSelToString)(QelIpmiInterface *table, const uint8_t *selRecord, char *message,
                                                      uint16_t messageLen, char *timeText, uint16_t timeLen,
                                                      uint8_t *severity);
typedef QelIpmiStatus (*QelIpmiFn_clearSel)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_getChassisStatus)(QelIpmiInterface *table, ChassisStatusInfo *info);
typedef QelIpmiStatus (*QelIpmiFn_executeChassisCtrl)(QelIpmiInterface *table, uint8_t control);
typedef QelIpmiStatus (*QelIpmiFn_setLanChanState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getLanChanState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setLanChanPrivLimit)(QelIpmiInterface *table, uint32_t privLimit);
typedef QelIpmiStatus (*QelIpmiFn_getLanChanPrivLimit)(QelIpmiInterface *table, uint32_t *privLimit);
typedef QelIpmiStatus (*QelIpmiFn_setPetState)(QelIpmiInterface *table, int32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getPetState)(QelIpmiInterface *table, int32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_getPefTblEntry)(QelIpmiInterface *table, uint8_t filter, PefFilterEntry *entry);
typedef QelIpmiStatus (*QelIpmiFn_setPefTblEntryAction)(QelIpmiInterface *table, uint8_t filter, uint8_t action);
typedef QelIpmiStatus (*QelIpmiFn_getPefTblEntryAction)(QelIpmiInterface *table, uint8_t filter, int32_t *action);
typedef QelIpmiStatus (*QelIpmiFn_setPefTblEntryState)(QelIpmiInterface *table, uint8_t filter, int32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getPefTblEntryState)(QelIpmiInterface *table, uint8_t filter, int32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setPefAlertPolicyTblEntryState)(QelIpmiInterface *table, uint8_t policyEntry,
                                                                  int32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getPefAlertPolicyTblEntryState)(QelIpmiInterface *table, uint8_t policyEntry,
                                                                  int32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setSerialChanPrivLimit)(QelIpmiInterface *table, uint32_t privLimit);
typedef QelIpmiStatus (*QelIpmiFn_getSerialChanPrivLimit)(QelIpmiInterface *table, uint32_t *privLimit);
typedef QelIpmiStatus (*QelIpmiFn_setUserIpmiLanState)(QelIpmiInterface *table, uint8_t userId, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getUserIpmiLanState)(QelIpmiInterface *table, uint8_t userId, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setUserIpmiLanPriv)(QelIpmiInterface *table, uint8_t userId, uint8_t privLevel);
typedef QelIpmiStatus (*QelIpmiFn_getUserIpmiLanPriv)(QelIpmiInterface *table, uint8_t userId, uint32_t *privLevel);
typedef QelIpmiStatus (*QelIpmiFn_setUserIpmiSerialPriv)(QelIpmiInterface *table, uint8_t userId, uint8_t privLevel);
typedef QelIpmiStatus (*QelIpmiFn_getUserIpmiSerialPriv)(QelIpmiInterface *table, uint8_t userId, uint32_t *privLevel);
typedef QelIpmiStatus (*QelIpmiFn_setUsername)(QelIpmiInterface *table, uint8_t userId, const char *name);
typedef QelIpmiStatus (*QelIpmiFn_getUsername)(QelIpmiInterface *table, uint8_t userId, uint8_t *name16);
typedef QelIpmiStatus (*QelIpmiFn_setPassword)(QelIpmiInterface *table, uint8_t userId, const char *password);
typedef QelIpmiStatus (*QelIpmiFn_validateUser)(QelIpmiInterface *table, uint8_t userId, const char *name,
                                                const char *password);
typedef QelIpmiStatus (*QelIpmiFn_setUserState)(QelIpmiInterface *table, uint8_t userId, uint32_t operation);
typedef QelIpmiStatus (*QelIpmiFn_getUserState)(QelIpmiInterface *table, uint8_t userId, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setUserIpmiSolState)(QelIpmiInterface *table, uint8_t userId, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getUserIpmiSolState)(QelIpmiInterface *table, uint8_t userId, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_getMaxActiveSessions)(QelIpmiInterface *table, uint32_t *count);
typedef QelIpmiStatus (*QelIpmiFn_getNumbActiveSessions)(QelIpmiInterface *table, uint32_t *count);
typedef QelIpmiStatus (*QelIpmiFn_initiatePetAlertImmed)(QelIpmiInterface *table, uint8_t destSelector,
                                                         uint8_t stringSelector);
typedef QelIpmiStatus (*QelIpmiFn_setLanPetCommunityName)(QelIpmiInterface *table, const char *community);
typedef QelIpmiStatus (*QelIpmiFn_getLanPetCommunityName)(QelIpmiInterface *table, char *community19);
typedef QelIpmiStatus (*QelIpmiFn_setPetAlertDest)(QelIpmiInterface *table, uint8_t destination, const uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_getPetAlertDest)(QelIpmiInterface *table, uint8_t destination, uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_setNicGateway)(QelIpmiInterface *table, const uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_getNicGateway)(QelIpmiInterface *table, uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_setNicIpAddr)(QelIpmiInterface *table, const uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_getNicIpAddr)(QelIpmiInterface *table, uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_getNicMacAddr)(QelIpmiInterface *table, uint8_t *mac6);
typedef QelIpmiStatus (*QelIpmiFn_setNicSubnetMask)(QelIpmiInterface *table, const uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_getNicSubnetMask)(QelIpmiInterface *table, uint8_t *ipv4);
typedef QelIpmiStatus (*QelIpmiFn_setNicUseDhcpState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getNicUseDhcpState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setNicVlanState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getNicVlanState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setNicVlanID)(QelIpmiInterface *table, uint16_t vlanId);
typedef QelIpmiStatus (*QelIpmiFn_getNicVlanID)(QelIpmiInterface *table, uint16_t *vlanId);
typedef QelIpmiStatus (*QelIpmiFn_setNicVlanPriority)(QelIpmiInterface *table, uint32_t priority);
typedef QelIpmiStatus (*QelIpmiFn_getNicVlanPriority)(QelIpmiInterface *table, uint8_t *priority);
typedef QelIpmiStatus (*QelIpmiFn_setChanSecurityKey)(QelIpmiInterface *table, uint32_t keyId, const uint8_t *key20);
typedef QelIpmiStatus (*QelIpmiFn_getChanSecurityKey)(QelIpmiInterface *table, uint32_t keyId, uint8_t *key20);
typedef QelIpmiStatus (*QelIpmiFn_setSerialEchoCtrlState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getSerialEchoCtrlState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setSerialHandshakeState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getSerialHandshakeState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setSerialLineEditState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getSerialLineEditState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setSolState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getSolState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setSerialBaudRate)(QelIpmiInterface *table, uint32_t rate);
typedef QelIpmiStatus (*QelIpmiFn_getSerialBaudRate)(QelIpmiInterface *table, uint32_t *rate);
typedef QelIpmiStatus (*QelIpmiFn_setSerialConnectMode)(QelIpmiInterface *table, uint32_t mode);
typedef QelIpmiStatus (*QelIpmiFn_getSerialConnectMode)(QelIpmiInterface *table, uint32_t *mode);
typedef QelIpmiStatus (*QelIpmiFn_setSerialDelBkspState)(QelIpmiInterface *table, uint32_t state);
typedef QelIpmiStatus (*QelIpmiFn_getSerialDelBkspState)(QelIpmiInterface *table, uint32_t *state);
typedef QelIpmiStatus (*QelIpmiFn_setSerialFlowCtrl)(QelIpmiInterface *table, uint32_t flow);
typedef QelIpmiStatus (*QelIpmiFn_getSerialFlowCtrl)(QelIpmiInterface *table, uint32_t *flow);
typedef QelIpmiStatus (*QelIpmiFn_setSerialInputNewLineSeq)(QelIpmiInterface *table, uint32_t code);
typedef QelIpmiStatus (*QelIpmiFn_getSerialInputNewLineSeq)(QelIpmiInterface *table, uint32_t *code);
typedef QelIpmiStatus (*QelIpmiFn_setSerialNewLineSeq)(QelIpmiInterface *table, uint32_t code);
typedef QelIpmiStatus (*QelIpmiFn_getSerialNewLineSeq)(QelIpmiInterface *table, uint32_t *code);
typedef QelIpmiStatus (*QelIpmiFn_setSolAccumInterval)(QelIpmiInterface *table, uint8_t interval);
typedef QelIpmiStatus (*QelIpmiFn_getSolAccumInterval)(QelIpmiInterface *table, uint8_t *interval);
typedef QelIpmiStatus (*QelIpmiFn_setSolBaudRate)(QelIpmiInterface *table, uint32_t rate);
typedef QelIpmiStatus (*QelIpmiFn_getSolBaudRate)(QelIpmiInterface *table, uint32_t *rate);
typedef QelIpmiStatus (*QelIpmiFn_setSolMinReqPriv)(QelIpmiInterface *table, uint32_t level);
typedef QelIpmiStatus (*QelIpmiFn_getSolMinReqPriv)(QelIpmiInterface *table, uint32_t *level);
typedef QelIpmiStatus (*QelIpmiFn_setSolSendThld)(QelIpmiInterface *table, uint8_t threshold);
typedef QelIpmiStatus (*QelIpmiFn_getSolSendThld)(QelIpmiInterface *table, uint8_t *threshold);
typedef QelIpmiStatus (*QelIpmiFn_setQelIpv6Group)(QelIpmiInterface *table, uint16_t mask, const QelIpv6Group *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelIpv6Group)(QelIpmiInterface *table, QelIpv6Group *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelIPv6ExtGroup)(QelIpmiInterface *table, QelIPv6ExtGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelIPv6ExtGroup)(QelIpmiInterface *table, uint16_t mask,
                                                      const QelIPv6ExtGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelIPSecGroup)(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                                    const QelIPSecGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelIPSecGroup)(QelIpmiInterface *table, uint8_t index, QelIPSecGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelIkeGroup)(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                                  const QelIkeGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelIkeGroup)(QelIpmiInterface *table, uint8_t index, QelIkeGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelIPv6URLGroup)(QelIpmiInterface *table, QelIPv6URLGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelIPv6URLGroup)(QelIpmiInterface *table, uint16_t mask,
                                                      const QelIPv6URLGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelNicLinkSetGroup)(QelIpmiInterface *table, uint16_t mask,
                                                         const QelNicLinkSetGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelNicLinkSetGroup)(QelIpmiInterface *table, QelNicLinkSetGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelNicTeamingGroup)(QelIpmiInterface *table, uint16_t mask,
                                                         const QelNicTeamingGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelNicTeamingGroup)(QelIpmiInterface *table, QelNicTeamingGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelLanTuneGroup)(QelIpmiInterface *table, uint16_t mask,
                                                      const QelLanTuneGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelLanTuneGroup)(QelIpmiInterface *table, QelLanTuneGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelUserPriv)(QelIpmiInterface *table, uint8_t userIndex, uint32_t privilege);
typedef QelIpmiStatus (*QelIpmiFn_getQelUserPriv)(QelIpmiInterface *table, uint8_t userIndex, uint32_t *privilege);
typedef QelIpmiStatus (*QelIpmiFn_setQelSnmpGroup)(QelIpmiInterface *table, uint16_t mask, const QelSnmpGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSnmpGroup)(QelIpmiInterface *table, QelSnmpGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelDnsDdnsGroup)(QelIpmiInterface *table, uint16_t mask,
                                                      const QelDnsDdnsGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelDnsDdnsGroup)(QelIpmiInterface *table, QelDnsDdnsGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelAdCfg)(QelIpmiInterface *table, uint16_t mask, const QelAdCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelAdCfg)(QelIpmiInterface *table, QelAdCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelLDAPCfg)(QelIpmiInterface *table, uint16_t mask, const QelLDAPCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelLDAPCfg)(QelIpmiInterface *table, QelLDAPCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelUdCfg)(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                               const QelUdCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelUdCfg)(QelIpmiInterface *table, uint8_t index, QelUdCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelSmartCardCfg)(QelIpmiInterface *table, uint16_t mask,
                                                      const QelSmartCardCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSmartCardCfg)(QelIpmiInterface *table, QelSmartCardCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelSsadCfg)(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                                 const QelSsadCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSsadCfg)(QelIpmiInterface *table, uint8_t index, QelSsadCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelLDAPRoleGroupCfg)(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                                          const QelLDAPRoleGroupCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelLDAPRoleGroupCfg)(QelIpmiInterface *table, uint8_t index,
                                                          QelLDAPRoleGroupCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelEmailAlertCfg)(QelIpmiInterface *table, uint8_t index, uint16_t mask,
                                                       const QelEmailAlertCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelEmailAlertCfg)(QelIpmiInterface *table, uint8_t index, QelEmailAlertCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelSslCfg)(QelIpmiInterface *table, uint16_t mask, const QelSslCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSslCfg)(QelIpmiInterface *table, QelSslCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelSshCfg)(QelIpmiInterface *table, uint16_t mask, const QelSshCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSshCfg)(QelIpmiInterface *table, QelSshCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelTelnetCfg)(QelIpmiInterface *table, uint16_t mask, const QelTelnetCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelTelnetCfg)(QelIpmiInterface *table, QelTelnetCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelWebServerCfg)(QelIpmiInterface *table, uint16_t mask,
                                                      const QelWebServerCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelWebServerCfg)(QelIpmiInterface *table, QelWebServerCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelCrCfg)(QelIpmiInterface *table, uint16_t mask, const QelCrCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelCrCfg)(QelIpmiInterface *table, QelCrCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelSetQelPostConsRedDisable)(QelIpmiInterface *table, uint16_t mask,
                                                               const QelConsredDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelGetQelPostConsRedDisable)(QelIpmiInterface *table, QelConsredDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelSetQelLocalConsredDisable)(QelIpmiInterface *table, uint16_t mask,
                                                                const QelConsredDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelGetQelLocalConsredDisable)(QelIpmiInterface *table, QelConsredDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelVmCfg)(QelIpmiInterface *table, uint16_t mask, const QelVmCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelVmCfg)(QelIpmiInterface *table, QelVmCfg *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelStatus)(QelIpmiInterface *table, uint32_t *flags);
typedef QelIpmiStatus (*QelIpmiFn_getQelInfo)(QelIpmiInterface *table, QelInfo *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelPostResult)(QelIpmiInterface *table, uint8_t *result251);
typedef QelIpmiStatus (*QelIpmiFn_setQelFwUpdate)(QelIpmiInterface *table, uint16_t mask, const QelFwUpdate *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelFwUpdate)(QelIpmiInterface *table, QelFwUpdate *rec);
typedef QelIpmiStatus (*QelIpmiFn_qelStartTftpFwUpdate)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelResetVmkeySize)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_setQelSerialShell)(QelIpmiInterface *table, uint16_t mask, const QelSerialShell *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSerialShell)(QelIpmiInterface *table, QelSerialShell *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelMisc)(QelIpmiInterface *table, uint16_t mask, const QelMisc *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelMisc)(QelIpmiInterface *table, QelMisc *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelTimeZoneGroup)(QelIpmiInterface *table, uint16_t mask,
                                                       const QelTimeZoneGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelTimeZoneGroup)(QelIpmiInterface *table, QelTimeZoneGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelOobSecurity)(QelIpmiInterface *table, uint16_t mask, const QelOobSecurity *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelOobSecurity)(QelIpmiInterface *table, QelOobSecurity *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSessionInfo)(QelIpmiInterface *table, uint16_t *count,
                                                     QelSessionInfo *sessions);
typedef QelIpmiStatus (*QelIpmiFn_getQelCoredump)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQellogRecordCount)(QelIpmiInterface *table, uint16_t *count);
typedef QelIpmiStatus (*QelIpmiFn_getQellogRecord)(QelIpmiInterface *table, uint16_t number, char *line1024);
typedef QelIpmiStatus (*QelIpmiFn_getQellog)(QelIpmiInterface *table, QelLogCache *cache);
typedef QelIpmiStatus (*QelIpmiFn_getQelTracelogRecordCount)(QelIpmiInterface *table, uint16_t *count);
typedef QelIpmiStatus (*QelIpmiFn_getQelTracelogRecord)(QelIpmiInterface *table, uint16_t number, char *line1024);
typedef QelIpmiStatus (*QelIpmiFn_getQelTracelog)(QelIpmiInterface *table, QelLogCache *cache);
typedef QelIpmiStatus (*QelIpmiFn_qelGenerateCsr)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_getQelCsr)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQelCsrStatus)(QelIpmiInterface *table, int32_t *csrStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelServerCert)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQelServerCertView)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setQelServerCert)(QelIpmiInterface *table, const QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setQelServerKey)(QelIpmiInterface *table, const QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setQelUserCert)(QelIpmiInterface *table, const QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setQelUserCaCert)(QelIpmiInterface *table, const QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQelUserCertView)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQelUserCaCertView)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQelCaCert)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_getQelCaCertView)(QelIpmiInterface *table, QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setQelCaCert)(QelIpmiInterface *table, const QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setKrbKeytab)(QelIpmiInterface *table, const QelBlobBuffer *blob);
typedef QelIpmiStatus (*QelIpmiFn_setQelPKSSH)(QelIpmiInterface *table, uint8_t userIndex, uint16_t mask,
                                               const QelPKSSHKeys *keys, int32_t *extStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelPKSSH)(QelIpmiInterface *table, uint8_t userIndex, QelPKSSHKeys *keys,
                                               int32_t *extStatus);
typedef QelIpmiStatus (*QelIpmiFn_qelHardReset)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelSoftReset)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelGracefulReset)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelResetCfgToDefault)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelClearQellog)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelClearCoredump)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelStartFwupdatePhase1)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelStartFwUpdatePhase2)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_getQelFwUpdateStatus)(QelIpmiInterface *table, QelFwUpdateStatus *status);
typedef QelIpmiStatus (*QelIpmiFn_getQelFwUpdateRollback)(QelIpmiInterface *table, const uint8_t *data);
typedef QelIpmiStatus (*QelIpmiFn_qelTestEmailAlert)(QelIpmiInterface *table, uint8_t alert);
typedef QelIpmiStatus (*QelIpmiFn_qelClrAsrScreen)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_qelVmDisconnect)(QelIpmiInterface *table);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupStatus)(QelIpmiInterface *table, uint8_t *powerOn);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupAvailable)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupConsumption)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupMin)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupMax)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupCapWatts)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupPeakPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupPeakTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGroupEnabled)(QelIpmiInterface *table, uint8_t *enabled);
typedef QelIpmiStatus (*QelIpmiFn_clearQelPowerData)(QelIpmiInterface *table, const uint8_t *flag);
typedef QelIpmiStatus (*QelIpmiFn_setQelPowerGroupCapWatts)(QelIpmiInterface *table, const uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_enableQelPowerGroupCap)(QelIpmiInterface *table, const uint8_t *flag);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastMinAvg)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastHourAvg)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastDayAvg)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastWeekAvg)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastHourMinPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastHourMinTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastHourMaxPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastHourMaxTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastDayMinPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastDayMinTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastDayMaxPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastDayMaxTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastWeekMinPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastWeekMinTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastWeekMaxPower)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetLastWeekMaxTime)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetInstHeadroom)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerGetPeakHeadroom)(QelIpmiInterface *table, uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerActualAmperage)(QelIpmiInterface *table, uint16_t *tenthsAmp);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerCumulPower)(QelIpmiInterface *table, uint32_t *value);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerCumulPowTimeStamp)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerPeakAmp)(QelIpmiInterface *table, uint16_t *tenthsAmp);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerPeakAmpTimeStamp)(QelIpmiInterface *table, uint32_t *seconds);
typedef QelIpmiStatus (*QelIpmiFn_setPowerPeakPowerClear)(QelIpmiInterface *table, const uint8_t *flag);
typedef QelIpmiStatus (*QelIpmiFn_setQelPowerCumulPowerClear)(QelIpmiInterface *table, const uint8_t *flag);
typedef QelIpmiStatus (*QelIpmiFn_getQelPciePowerAllocation)(QelIpmiInterface *table, uint16_t *value);
typedef QelIpmiStatus (*QelIpmiFn_setQelPciePowerAllocation)(QelIpmiInterface *table, const uint16_t *value);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerSupplyMaxInPower)(QelIpmiInterface *table, uint8_t instance,
                                                               uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerSupplyMaxOpPower)(QelIpmiInterface *table, uint8_t instance,
                                                               uint16_t *watts);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerSupplyFwVer)(QelIpmiInterface *table, uint8_t instance, uint8_t *version8);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerSupplyStatus)(QelIpmiInterface *table, uint8_t instance,
                                                           uint8_t *sensorBits);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerSupplyCurrDraw)(QelIpmiInterface *table, uint8_t instance,
                                                             uint16_t *tenthsAmp);
typedef QelIpmiStatus (*QelIpmiFn_getQelPowerSupplyType)(QelIpmiInterface *table, uint8_t instance, uint16_t *type);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDSize)(QelIpmiInterface *table, uint32_t *sizeMb, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDAvailableSize)(QelIpmiInterface *table, uint32_t *sizeMb,
                                                               uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDHealth)(QelIpmiInterface *table, uint32_t *health, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDType)(QelIpmiInterface *table, uint32_t *type, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDEnabled)(QelIpmiInterface *table, uint32_t *enabled,
                                                         uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_setQelMirrinSDEnable)(QelIpmiInterface *table, const uint32_t *value,
                                                        uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDWriteProtect)(QelIpmiInterface *table, uint32_t *writeProtected,
                                                              uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDBootPartition)(QelIpmiInterface *table, uint32_t *value,
                                                               uint8_t *label6, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_setQelMirrinSDBootPartition)(QelIpmiInterface *table, const uint32_t *value,
                                                               const uint8_t *label6, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDStatus)(QelIpmiInterface *table, MirrinOpStatusEntry *entry,
                                                        uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDInitialized)(QelIpmiInterface *table, uint32_t *initialized,
                                                             uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinSDPresent)(QelIpmiInterface *table, uint32_t *present,
                                                         uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getMirrinPartitionSize)(QelIpmiInterface *table, uint32_t index, uint32_t *sizeMb,
                                                          uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getMirrinPartitionEmulationType)(QelIpmiInterface *table, uint32_t index,
                                                                   uint32_t *type, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getMirrinPartitionOSVolLabel)(QelIpmiInterface *table, uint32_t index,
                                                                uint8_t *label6, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getMirrinPartitionFormatType)(QelIpmiInterface *table, uint32_t index, uint32_t *type,
                                                                uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getMirrinPartitionAccessType)(QelIpmiInterface *table, uint32_t index, uint32_t *type,
                                                                uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_setMirrinPartitionAccessType)(QelIpmiInterface *table, uint32_t accessType,
                                                                const uint32_t *mask, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getMirrinPartitionAttachState)(QelIpmiInterface *table, uint32_t index,
                                                                 uint32_t *state, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_setMirrinPartitionAttach)(QelIpmiInterface *table, uint32_t mask, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_setMirrinPartitionDetach)(QelIpmiInterface *table, uint32_t mask, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinPartitionStatus)(QelIpmiInterface *table, MirrinOpStatusEntry *entries16,
                                                               uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinPartitionStatusIndex)(QelIpmiInterface *table, MirrinOpStatusEntry *entry,
                                                                    uint32_t index, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelMirrinPartitionIndexInfo)(QelIpmiInterface *table, uint16_t *mask,
                                                                  uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_MirrinPartitionCreate)(QelIpmiInterface *table, uint32_t index, const uint8_t *label6,
                                                         uint8_t emulationType, uint8_t formatType, uint8_t readWrite,
                                                         uint32_t sizeMb, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_MirrinPartitionDelete)(QelIpmiInterface *table, uint32_t mask, uint32_t *opStatus);
typedef QelIpmiStatus (*QelIpmiFn_getQelVMediaSharingGroup)(QelIpmiInterface *table, QelVMediaSharingGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelVMediaSharingGroup)(QelIpmiInterface *table, uint16_t mask,
                                                            const QelVMediaSharingGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelRemoteSysLogGroup)(QelIpmiInterface *table, QelRemoteSysLogGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelRemoteSysLogGroup)(QelIpmiInterface *table, uint16_t mask,
                                                           const QelRemoteSysLogGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_getPetIpv6AlertDest)(QelIpmiInterface *table, uint8_t destination, char *address);
typedef QelIpmiStatus (*QelIpmiFn_setPetIpv6AlertDest)(QelIpmiInterface *table, uint8_t destination,
                                                       const char *address);
typedef QelIpmiStatus (*QelIpmiFn_QelSetQelPostConfigDisable)(QelIpmiInterface *table, uint16_t mask,
                                                              const QelCfgDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelGetQelPostConfigDisable)(QelIpmiInterface *table, QelCfgDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelSetQelLocalConfigDisable)(QelIpmiInterface *table, uint16_t mask,
                                                               const QelCfgDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_QelGetQelLocalConfigDisable)(QelIpmiInterface *table, QelCfgDisableGroup *rec);
typedef QelIpmiStatus (*QelIpmiFn_setQelAdSrvLookUp)(QelIpmiInterface *table, uint16_t mask, const QelAdSrvLookUp *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelAdSrvLookUp)(QelIpmiInterface *table, QelAdSrvLookUp *rec);
typedef QelIpmiStatus (*QelIpmiFn_getQelSensorRedundancyPolicy)(QelIpmiInterface *table, uint32_t unused,
                                                                uint8_t *policy);
typedef QelIpmiStatus (*QelIpmiFn_setQelSensorRedundancyPolicy)(QelIpmiInterface *table, uint32_t unused,
                                                                uint8_t policy);
typedef QelIpmiStatus (*QelIpmiFn_getQelSensorRedundancyCap)(QelIpmiInterface *table, uint32_t unused,
                                                             uint8_t *capabilities);
typedef QelIpmiStatus (*QelIpmiFn_getQelSensorRedundancyStatus)(QelIpmiInterface *table, uint32_t unused,
                                                                uint8_t *status);
typedef QelIpmiStatus (*QelIpmiFn_setQelSessionClose)(QelIpmiInterface *table, uint16_t mode,
                                                      const QelSessionCloseRequest *request, uint32_t *controllerCode);
typedef QelIpmiStatus (*QelIpmiFn_getNicSelection)(QelIpmiInterface *table, uint8_t *selection);
typedef QelIpmiStatus (*QelIpmiFn_getLOMStatus)(QelIpmiInterface *table, uint8_t *portStatus);
typedef QelIpmiStatus (*QelIpmiFn_KcsPtQelCheckMw)(QelIpmiInterface *table, uint32_t *notAvailable);
/* The reply and receive buffers come with their capacity: a reply or file
 * longer than it is refused (11) and nothing is written past it. */
typedef QelIpmiStatus (*QelIpmiFn_KcsPtQelProcessCmd)(QelIpmiInterface *table, const char *command, char *reply,
                                                      uint32_t capacity);
typedef QelIpmiStatus (*QelIpmiFn_KcsPtQelTransferFile)(QelIpmiInterface *table, const uint8_t *data, uint8_t fileType,
                                                        uint32_t count);
typedef QelIpmiStatus (*QelIpmiFn_KcsPtQelReceiveFile)(QelIpmiInterface *table, uint8_t *buffer, uint8_t fileType,
                                                       uint32_t capacity);
typedef QelIpmiStatus (*QelIpmiFn_KcsPtSetDebug)(QelIpmiInterface *table);

struct QelIpmiInterface {
    QelIpmiFn_getSysInfo getSysInfo;                                             /* 0 */
    QelIpmiFn_getBiosVersion getBiosVersion;                                     /* 1 */
    QelIpmiFn_getHostname getHostname;                                           /* 2 */
    QelIpmiFn_getOsName getOsName;                                               /* 3 */
    QelIpmiFn_getBmcInfo getBmcInfo;                                             /* 4 */
    QelIpmiFn_getWatchdogTimer getWatchdogTimer;                                 /* 5 */
    QelIpmiFn_getNumbOfSdrEntries getNumbOfSdrEntries;                           /* 6 */
    QelIpmiFn_getFirstSdrRecordNum getFirstSdrRecordNum;                         /* 7 */
    QelIpmiFn_getSdr getSdr;                                                     /* 8 */
    QelIpmiFn_getSelTime getSelTime;                                             /* 9 */
    QelIpmiFn_getNumbOfSelEntries getNumbOfSelEntries;                           /* 10 */
    QelIpmiFn_getFirstSelRecordID getFirstSelRecordID;                           /* 11 */
    QelIpmiFn_getSel getSel;                                                     /* 12 */
    QelIpmiFn_convertSelToString convertSelToString;                             /* 13 */
    QelIpmiFn_clearSel clearSel;                                                 /* 14 */
    QelIpmiFn_getChassisStatus getChassisStatus;                                 /* 15 */
    QelIpmiFn_executeChassisCtrl executeChassisCtrl;                             /* 16 */
    QelIpmiFn_setLanChanState setLanChanState;                                   /* 17 */
    QelIpmiFn_getLanChanState getLanChanState;                                   /* 18 */
    QelIpmiFn_setLanChanPrivLimit setLanChanPrivLimit;                           /* 19 */
    QelIpmiFn_getLanChanPrivLimit getLanChanPrivLimit;                           /* 20 */
    QelIpmiFn_setPetState setPetState;                                           /* 21 */
    QelIpmiFn_getPetState getPetState;                                           /* 22 */
    QelIpmiFn_getPefTblEntry getPefTblEntry;                                     /* 23 */
    QelIpmiFn_setPefTblEntryAction setPefTblEntryAction;                         /* 24 */
    QelIpmiFn_getPefTblEntryAction getPefTblEntryAction;                         /* 25 */
    QelIpmiFn_setPefTblEntryState setPefTblEntryState;                           /* 26 */
    QelIpmiFn_getPefTblEntryState getPefTblEntryState;                           /* 27 */
    QelIpmiFn_setPefAlertPolicyTblEntryState setPefAlertPolicyTblEntryState;     /* 28 */
    QelIpmiFn_getPefAlertPolicyTblEntryState getPefAlertPolicyTblEntryState;     /* 29 */
    QelIpmiFn_setSerialChanPrivLimit setSerialChanPrivLimit;                     /* 30 */
    QelIpmiFn_getSerialChanPrivLimit getSerialChanPrivLimit;                     /* 31 */
    QelIpmiFn_setUserIpmiLanState setUserIpmiLanState;                           /* 32 */
    QelIpmiFn_getUserIpmiLanState getUserIpmiLanState;                           /* 33 */
    QelIpmiFn_setUserIpmiLanPriv setUserIpmiLanPriv;                             /* 34 */
    QelIpmiFn_getUserIpmiLanPriv getUserIpmiLanPriv;                             /* 35 */
    QelIpmiFn_setUserIpmiSerialPriv setUserIpmiSerialPriv;                       /* 36 */
    QelIpmiFn_getUserIpmiSerialPriv getUserIpmiSerialPriv;                       /* 37 */
    QelIpmiFn_setUsername setUsername;                                           /* 38 */
    QelIpmiFn_getUsername getUsername;                                           /* 39 */
    QelIpmiFn_setPassword setPassword;                                           /* 40 */
    QelIpmiFn_validateUser validateUser;                                         /* 41 */
    QelIpmiFn_setUserState setUserState;                                         /* 42 */
    QelIpmiFn_getUserState getUserState;                                         /* 43 */
    QelIpmiFn_setUserIpmiSolState setUserIpmiSolState;                           /* 44 */
    QelIpmiFn_getUserIpmiSolState getUserIpmiSolState;                           /* 45 */
    QelIpmiFn_getMaxActiveSessions getMaxActiveSessions;                         /* 46 */
    QelIpmiFn_getNumbActiveSessions getNumbActiveSessions;                       /* 47 */
    QelIpmiFn_initiatePetAlertImmed initiatePetAlertImmed;                       /* 48 */
    QelIpmiFn_setLanPetCommunityName setLanPetCommunityName;                     /* 49 */
    QelIpmiFn_getLanPetCommunityName getLanPetCommunityName;                     /* 50 */
    QelIpmiFn_setPetAlertDest setPetAlertDest;                                   /* 51 */
    QelIpmiFn_getPetAlertDest getPetAlertDest;                                   /* 52 */
    QelIpmiFn_setNicGateway setNicGateway;                                       /* 53 */
    QelIpmiFn_getNicGateway getNicGateway;                                       /* 54 */
    QelIpmiFn_setNicIpAddr setNicIpAddr;                                         /* 55 */
    QelIpmiFn_getNicIpAddr getNicIpAddr;                                         /* 56 */
    QelIpmiFn_getNicMacAddr getNicMacAddr;                                       /* 57 */
    QelIpmiFn_setNicSubnetMask setNicSubnetMask;                                 /* 58 */
    QelIpmiFn_getNicSubnetMask getNicSubnetMask;                                 /* 59 */
    QelIpmiFn_setNicUseDhcpState setNicUseDhcpState;                             /* 60 */
    QelIpmiFn_getNicUseDhcpState getNicUseDhcpState;                             /* 61 */
    QelIpmiFn_setNicVlanState setNicVlanState;                                   /* 62 */
    QelIpmiFn_getNicVlanState getNicVlanState;                                   /* 63 */
    QelIpmiFn_setNicVlanID setNicVlanID;                                         /* 64 */
    QelIpmiFn_getNicVlanID getNicVlanID;                                         /* 65 */
    QelIpmiFn_setNicVlanPriority setNicVlanPriority;                             /* 66 */
    QelIpmiFn_getNicVlanPriority getNicVlanPriority;                             /* 67 */
    QelIpmiFn_setChanSecurityKey setChanSecurityKey;                             /* 68 */
    QelIpmiFn_getChanSecurityKey getChanSecurityKey;                             /* 69 */
    QelIpmiFn_setSerialEchoCtrlState setSerialEchoCtrlState;                     /* 70 */
    QelIpmiFn_getSerialEchoCtrlState getSerialEchoCtrlState;                     /* 71 */
    QelIpmiFn_setSerialHandshakeState setSerialHandshakeState;                   /* 72 */
    QelIpmiFn_getSerialHandshakeState getSerialHandshakeState;                   /* 73 */
    QelIpmiFn_setSerialLineEditState setSerialLineEditState;                     /* 74 */
    QelIpmiFn_getSerialLineEditState getSerialLineEditState;                     /* 75 */
    QelIpmiFn_setSolState setSolState;                                           /* 76 */
    QelIpmiFn_getSolState getSolState;                                           /* 77 */
    QelIpmiFn_setSerialBaudRate setSerialBaudRate;                               /* 78 */
    QelIpmiFn_getSerialBaudRate getSerialBaudRate;                               /* 79 */
    QelIpmiFn_setSerialConnectMode setSerialConnectMode;                         /* 80 */
    QelIpmiFn_getSerialConnectMode getSerialConnectMode;                         /* 81 */
    QelIpmiFn_setSerialDelBkspState setSerialDelBkspState;                       /* 82 */
    QelIpmiFn_getSerialDelBkspState getSerialDelBkspState;                       /* 83 */
    QelIpmiFn_setSerialFlowCtrl setSerialFlowCtrl;                               /* 84 */
    QelIpmiFn_getSerialFlowCtrl getSerialFlowCtrl;                               /* 85 */
    QelIpmiFn_setSerialInputNewLineSeq setSerialInputNewLineSeq;                 /* 86 */
    QelIpmiFn_getSerialInputNewLineSeq getSerialInputNewLineSeq;                 /* 87 */
    QelIpmiFn_setSerialNewLineSeq setSerialNewLineSeq;                           /* 88 */
    QelIpmiFn_getSerialNewLineSeq getSerialNewLineSeq;                           /* 89 */
    QelIpmiFn_setSolAccumInterval setSolAccumInterval;                           /* 90 */
    QelIpmiFn_getSolAccumInterval getSolAccumInterval;                           /* 91 */
    QelIpmiFn_setSolBaudRate setSolBaudRate;                                     /* 92 */
    QelIpmiFn_getSolBaudRate getSolBaudRate;                                     /* 93 */
    QelIpmiFn_setSolMinReqPriv setSolMinReqPriv;                                 /* 94 */
    QelIpmiFn_getSolMinReqPriv getSolMinReqPriv;                                 /* 95 */
    QelIpmiFn_setSolSendThld setSolSendThld;                                     /* 96 */
    QelIpmiFn_getSolSendThld getSolSendThld;                                     /* 97 */
    QelIpmiFn_setQelIpv6Group setQelIpv6Group;                                   /* 98 */
    QelIpmiFn_getQelIpv6Group getQelIpv6Group;                                   /* 99 */
    QelIpmiFn_getQelIPv6ExtGroup getQelIPv6ExtGroup;                             /* 100 */
    QelIpmiFn_setQelIPv6ExtGroup setQelIPv6ExtGroup;                             /* 101 */
    QelIpmiFn_setQelIPSecGroup setQelIPSecGroup;                                 /* 102 */
    QelIpmiFn_getQelIPSecGroup getQelIPSecGroup;                                 /* 103 */
    QelIpmiFn_setQelIkeGroup setQelIkeGroup;                                     /* 104 */
    QelIpmiFn_getQelIkeGroup getQelIkeGroup;                                     /* 105 */
    QelIpmiFn_getQelIPv6URLGroup getQelIPv6URLGroup;                             /* 106 */
    QelIpmiFn_setQelIPv6URLGroup setQelIPv6URLGroup;                             /* 107 */
    QelIpmiFn_setQelNicLinkSetGroup setQelNicLinkSetGroup;                       /* 108 */
    QelIpmiFn_getQelNicLinkSetGroup getQelNicLinkSetGroup;                       /* 109 */
    QelIpmiFn_setQelNicTeamingGroup setQelNicTeamingGroup;                       /* 110 */
    QelIpmiFn_getQelNicTeamingGroup getQelNicTeamingGroup;                       /* 111 */
    QelIpmiFn_setQelLanTuneGroup setQelLanTuneGroup;                             /* 112 */
    QelIpmiFn_getQelLanTuneGroup getQelLanTuneGroup;                             /* 113 */
    QelIpmiFn_setQelUserPriv setQelUserPriv;                                     /* 114 */
    QelIpmiFn_getQelUserPriv getQelUserPriv;                                     /* 115 */
    QelIpmiFn_setQelSnmpGroup setQelSnmpGroup;                                   /* 116 */
    QelIpmiFn_getQelSnmpGroup getQelSnmpGroup;                                   /* 117 */
    QelIpmiFn_setQelDnsDdnsGroup setQelDnsDdnsGroup;                             /* 118 */
    QelIpmiFn_getQelDnsDdnsGroup getQelDnsDdnsGroup;                             /* 119 */
    QelIpmiFn_setQelAdCfg setQelAdCfg;                                           /* 120 */
    QelIpmiFn_getQelAdCfg getQelAdCfg;                                           /* 121 */
    QelIpmiFn_setQelLDAPCfg setQelLDAPCfg;                                       /* 122 */
    QelIpmiFn_getQelLDAPCfg getQelLDAPCfg;                                       /* 123 */
    QelIpmiFn_setQelUdCfg setQelUdCfg;                                           /* 124 */
    QelIpmiFn_getQelUdCfg getQelUdCfg;                                           /* 125 */
    QelIpmiFn_setQelSmartCardCfg setQelSmartCardCfg;                             /* 126 */
    QelIpmiFn_getQelSmartCardCfg getQelSmartCardCfg;                             /* 127 */
    QelIpmiFn_setQelSsadCfg setQelSsadCfg;                                       /* 128 */
    QelIpmiFn_getQelSsadCfg getQelSsadCfg;                                       /* 129 */
    QelIpmiFn_setQelLDAPRoleGroupCfg setQelLDAPRoleGroupCfg;                     /* 130 */
    QelIpmiFn_getQelLDAPRoleGroupCfg getQelLDAPRoleGroupCfg;                     /* 131 */
    QelIpmiFn_setQelEmailAlertCfg setQelEmailAlertCfg;                           /* 132 */
    QelIpmiFn_getQelEmailAlertCfg getQelEmailAlertCfg;                           /* 133 */
    QelIpmiFn_setQelSslCfg setQelSslCfg;                                         /* 134 */
    QelIpmiFn_getQelSslCfg getQelSslCfg;                                         /* 135 */
    QelIpmiFn_setQelSshCfg setQelSshCfg;                                         /* 136 */
    QelIpmiFn_getQelSshCfg getQelSshCfg;                                         /* 137 */
    QelIpmiFn_setQelTelnetCfg setQelTelnetCfg;                                   /* 138 */
    QelIpmiFn_getQelTelnetCfg getQelTelnetCfg;                                   /* 139 */
    QelIpmiFn_setQelWebServerCfg setQelWebServerCfg;                             /* 140 */
    QelIpmiFn_getQelWebServerCfg getQelWebServerCfg;                             /* 141 */
    QelIpmiFn_setQelCrCfg setQelCrCfg;                                           /* 142 */
    QelIpmiFn_getQelCrCfg getQelCrCfg;                                           /* 143 */
    QelIpmiFn_QelSetQelPostConsRedDisable QelSetQelPostConsRedDisable;           /* 144 */
    QelIpmiFn_QelGetQelPostConsRedDisable QelGetQelPostConsRedDisable;           /* 145 */
    QelIpmiFn_QelSetQelLocalConsredDisable QelSetQelLocalConsredDisable;         /* 146 */
    QelIpmiFn_QelGetQelLocalConsredDisable QelGetQelLocalConsredDisable;         /* 147 */
    QelIpmiFn_setQelVmCfg setQelVmCfg;                                           /* 148 */
    QelIpmiFn_getQelVmCfg getQelVmCfg;                                           /* 149 */
    QelIpmiFn_getQelStatus getQelStatus;                                         /* 150 */
    void *empty151;                                                              /* 151: holds no operation */
    QelIpmiFn_getQelInfo getQelInfo;                                             /* 152 */
    QelIpmiFn_getQelPostResult getQelPostResult;                                 /* 153 */
    QelIpmiFn_setQelFwUpdate setQelFwUpdate;                                     /* 154 */
    QelIpmiFn_getQelFwUpdate getQelFwUpdate;                                     /* 155 */
    QelIpmiFn_qelStartTftpFwUpdate qelStartTftpFwUpdate;                         /* 156 */
    QelIpmiFn_qelResetVmkeySize qelResetVmkeySize;                               /* 157 */
    QelIpmiFn_setQelSerialShell setQelSerialShell;                               /* 158 */
    QelIpmiFn_getQelSerialShell getQelSerialShell;                               /* 159 */
    QelIpmiFn_setQelMisc setQelMisc;                                             /* 160 */
    QelIpmiFn_getQelMisc getQelMisc;                                             /* 161 */
    QelIpmiFn_setQelTimeZoneGroup setQelTimeZoneGroup;                           /* 162 */
    QelIpmiFn_getQelTimeZoneGroup getQelTimeZoneGroup;                           /* 163 */
    QelIpmiFn_setQelOobSecurity setQelOobSecurity;                               /* 164 */
    QelIpmiFn_getQelOobSecurity getQelOobSecurity;                               /* 165 */
    QelIpmiFn_getQelSessionInfo getQelSessionInfo;                               /* 166 */
    QelIpmiFn_getQelCoredump getQelCoredump;                                     /* 167 */
    QelIpmiFn_getQellogRecordCount getQellogRecordCount;                         /* 168 */
    QelIpmiFn_getQellogRecord getQellogRecord;                                   /* 169 */
    QelIpmiFn_getQellog getQellog;                                               /* 170 */
    QelIpmiFn_getQelTracelogRecordCount getQelTracelogRecordCount;               /* 171 */
    QelIpmiFn_getQelTracelogRecord getQelTracelogRecord;                         /* 172 */
    QelIpmiFn_getQelTracelog getQelTracelog;                                     /* 173 */
    QelIpmiFn_qelGenerateCsr qelGenerateCsr;                                     /* 174 */
    QelIpmiFn_getQelCsr getQelCsr;                                               /* 175 */
    QelIpmiFn_getQelCsrStatus getQelCsrStatus;                                   /* 176 */
    QelIpmiFn_getQelServerCert getQelServerCert;                                 /* 177 */
    QelIpmiFn_getQelServerCertView getQelServerCertView;                         /* 178 */
    QelIpmiFn_setQelServerCert setQelServerCert;                                 /* 179 */
    QelIpmiFn_setQelServerKey setQelServerKey;                                   /* 180 */
    QelIpmiFn_setQelUserCert setQelUserCert;                                     /* 181 */
    QelIpmiFn_setQelUserCaCert setQelUserCaCert;                                 /* 182 */
    QelIpmiFn_getQelUserCertView getQelUserCertView;                             /* 183 */
    QelIpmiFn_getQelUserCaCertView getQelUserCaCertView;                         /* 184 */
    QelIpmiFn_getQelCaCert getQelCaCert;                                         /* 185 */
    QelIpmiFn_getQelCaCertView getQelCaCertView;                                 /* 186 */
    QelIpmiFn_setQelCaCert setQelCaCert;                                         /* 187 */
    QelIpmiFn_setKrbKeytab setKrbKeytab;                                         /* 188 */
    QelIpmiFn_setQelPKSSH setQelPKSSH;                                           /* 189 */
    QelIpmiFn_getQelPKSSH getQelPKSSH;                                           /* 190 */
    QelIpmiFn_qelHardReset qelHardReset;                                         /* 191 */
    QelIpmiFn_qelSoftReset qelSoftReset;                                         /* 192 */
    QelIpmiFn_qelGracefulReset qelGracefulReset;                                 /* 193 */
    QelIpmiFn_qelResetCfgToDefault qelResetCfgToDefault;                         /* 194 */
    QelIpmiFn_qelClearQellog qelClearQellog;                                     /* 195 */
    QelIpmiFn_qelClearCoredump qelClearCoredump;                                 /* 196 */
    QelIpmiFn_qelStartFwupdatePhase1 qelStartFwupdatePhase1;                     /* 197 */
    QelIpmiFn_qelStartFwUpdatePhase2 qelStartFwUpdatePhase2;                     /* 198 */
    QelIpmiFn_getQelFwUpdateStatus getQelFwUpdateStatus;                         /* 199 */
    QelIpmiFn_getQelFwUpdateRollback getQelFwUpdateRollback;                     /* 200 */
    QelIpmiFn_qelTestEmailAlert qelTestEmailAlert;                               /* 201 */
    QelIpmiFn_qelClrAsrScreen qelClrAsrScreen;                                   /* 202 */
    QelIpmiFn_qelVmDisconnect qelVmDisconnect;                                   /* 203 */
    QelIpmiFn_getQelPowerGroupStatus getQelPowerGroupStatus;                     /* 204 */
    QelIpmiFn_getQelPowerGroupAvailable getQelPowerGroupAvailable;               /* 205 */
    QelIpmiFn_getQelPowerGroupConsumption getQelPowerGroupConsumption;           /* 206 */
    QelIpmiFn_getQelPowerGroupMin getQelPowerGroupMin;                           /* 207 */
    QelIpmiFn_getQelPowerGroupMax getQelPowerGroupMax;                           /* 208 */
    QelIpmiFn_getQelPowerGroupCapWatts getQelPowerGroupCapWatts;                 /* 209 */
    QelIpmiFn_getQelPowerGroupPeakPower getQelPowerGroupPeakPower;               /* 210 */
    QelIpmiFn_getQelPowerGroupPeakTime getQelPowerGroupPeakTime;                 /* 211 */
    QelIpmiFn_getQelPowerGroupEnabled getQelPowerGroupEnabled;                   /* 212 */
    QelIpmiFn_clearQelPowerData clearQelPowerData;                               /* 213 */
    QelIpmiFn_setQelPowerGroupCapWatts setQelPowerGroupCapWatts;                 /* 214 */
    QelIpmiFn_enableQelPowerGroupCap enableQelPowerGroupCap;                     /* 215 */
    QelIpmiFn_getQelPowerGetLastMinAvg getQelPowerGetLastMinAvg;                 /* 216 */
    QelIpmiFn_getQelPowerGetLastHourAvg getQelPowerGetLastHourAvg;               /* 217 */
    QelIpmiFn_getQelPowerGetLastDayAvg getQelPowerGetLastDayAvg;                 /* 218 */
    QelIpmiFn_getQelPowerGetLastWeekAvg getQelPowerGetLastWeekAvg;               /* 219 */
    QelIpmiFn_getQelPowerGetLastHourMinPower getQelPowerGetLastHourMinPower;     /* 220 */
    QelIpmiFn_getQelPowerGetLastHourMinTime getQelPowerGetLastHourMinTime;       /* 221 */
    QelIpmiFn_getQelPowerGetLastHourMaxPower getQelPowerGetLastHourMaxPower;     /* 222 */
    QelIpmiFn_getQelPowerGetLastHourMaxTime getQelPowerGetLastHourMaxTime;       /* 223 */
    QelIpmiFn_getQelPowerGetLastDayMinPower getQelPowerGetLastDayMinPower;       /* 224 */
    QelIpmiFn_getQelPowerGetLastDayMinTime getQelPowerGetLastDayMinTime;         /* 225 */
    QelIpmiFn_getQelPowerGetLastDayMaxPower getQelPowerGetLastDayMaxPower;       /* 226 */
    QelIpmiFn_getQelPowerGetLastDayMaxTime getQelPowerGetLastDayMaxTime;         /* 227 */
    QelIpmiFn_getQelPowerGetLastWeekMinPower getQelPowerGetLastWeekMinPower;     /* 228 */
    QelIpmiFn_getQelPowerGetLastWeekMinTime getQelPowerGetLastWeekMinTime;       /* 229 */
    QelIpmiFn_getQelPowerGetLastWeekMaxPower getQelPowerGetLastWeekMaxPower;     /* 230 */
    QelIpmiFn_getQelPowerGetLastWeekMaxTime getQelPowerGetLastWeekMaxTime;       /* 231 */
    QelIpmiFn_getQelPowerGetInstHeadroom getQelPowerGetInstHeadroom;             /* 232 */
    QelIpmiFn_getQelPowerGetPeakHeadroom getQelPowerGetPeakHeadroom;             /* 233 */
    QelIpmiFn_getQelPowerActualAmperage getQelPowerActualAmperage;               /* 234 */
    QelIpmiFn_getQelPowerCumulPower getQelPowerCumulPower;                       /* 235 */
    QelIpmiFn_getQelPowerCumulPowTimeStamp getQelPowerCumulPowTimeStamp;         /* 236 */
    QelIpmiFn_getQelPowerPeakAmp getQelPowerPeakAmp;                             /* 237 */
    QelIpmiFn_getQelPowerPeakAmpTimeStamp getQelPowerPeakAmpTimeStamp;           /* 238 */
    QelIpmiFn_setPowerPeakPowerClear setPowerPeakPowerClear;                     /* 239 */
    QelIpmiFn_setQelPowerCumulPowerClear setQelPowerCumulPowerClear;             /* 240 */
    QelIpmiFn_getQelPciePowerAllocation getQelPciePowerAllocation;               /* 241 */
    QelIpmiFn_setQelPciePowerAllocation setQelPciePowerAllocation;               /* 242 */
    QelIpmiFn_getQelPowerSupplyMaxInPower getQelPowerSupplyMaxInPower;           /* 243 */
    QelIpmiFn_getQelPowerSupplyMaxOpPower getQelPowerSupplyMaxOpPower;           /* 244 */
    QelIpmiFn_getQelPowerSupplyFwVer getQelPowerSupplyFwVer;                     /* 245 */
    QelIpmiFn_getQelPowerSupplyStatus getQelPowerSupplyStatus;                   /* 246 */
    QelIpmiFn_getQelPowerSupplyCurrDraw getQelPowerSupplyCurrDraw;               /* 247 */
    QelIpmiFn_getQelPowerSupplyType getQelPowerSupplyType;                       /* 248 */
    QelIpmiFn_getQelMirrinSDSize getQelMirrinSDSize;                             /* 249 */
    void *empty250;                                                              /* 250: holds no operation */
    QelIpmiFn_getQelMirrinSDAvailableSize getQelMirrinSDAvailableSize;           /* 251 */
    QelIpmiFn_getQelMirrinSDHealth getQelMirrinSDHealth;                         /* 252 */
    QelIpmiFn_getQelMirrinSDType getQelMirrinSDType;                             /* 253 */
    QelIpmiFn_getQelMirrinSDEnabled getQelMirrinSDEnabled;                       /* 254 */
    QelIpmiFn_setQelMirrinSDEnable setQelMirrinSDEnable;                         /* 255 */
    void *empty256;                                                              /* 256: holds no operation */
    QelIpmiFn_getQelMirrinSDWriteProtect getQelMirrinSDWriteProtect;             /* 257 */
    QelIpmiFn_getQelMirrinSDBootPartition getQelMirrinSDBootPartition;           /* 258 */
    QelIpmiFn_setQelMirrinSDBootPartition setQelMirrinSDBootPartition;           /* 259 */
    QelIpmiFn_getQelMirrinSDStatus getQelMirrinSDStatus;                         /* 260 */
    QelIpmiFn_getQelMirrinSDInitialized getQelMirrinSDInitialized;               /* 261 */
    QelIpmiFn_getQelMirrinSDPresent getQelMirrinSDPresent;                       /* 262 */
    QelIpmiFn_getMirrinPartitionSize getMirrinPartitionSize;                     /* 263 */
    QelIpmiFn_getMirrinPartitionEmulationType getMirrinPartitionEmulationType;   /* 264 */
    QelIpmiFn_getMirrinPartitionOSVolLabel getMirrinPartitionOSVolLabel;         /* 265 */
    void *empty266;                                                              /* 266: holds no operation */
    void *empty267;                                                              /* 267: holds no operation */
    QelIpmiFn_getMirrinPartitionFormatType getMirrinPartitionFormatType;         /* 268 */
    QelIpmiFn_getMirrinPartitionAccessType getMirrinPartitionAccessType;         /* 269 */
    QelIpmiFn_setMirrinPartitionAccessType setMirrinPartitionAccessType;         /* 270 */
    QelIpmiFn_getMirrinPartitionAttachState getMirrinPartitionAttachState;       /* 271 */
    QelIpmiFn_setMirrinPartitionAttach setMirrinPartitionAttach;                 /* 272 */
    QelIpmiFn_setMirrinPartitionDetach setMirrinPartitionDetach;                 /* 273 */
    QelIpmiFn_getQelMirrinPartitionStatus getQelMirrinPartitionStatus;           /* 274 */
    QelIpmiFn_getQelMirrinPartitionStatusIndex getQelMirrinPartitionStatusIndex; /* 275 */
    QelIpmiFn_getQelMirrinPartitionIndexInfo getQelMirrinPartitionIndexInfo;     /* 276 */
    QelIpmiFn_MirrinPartitionCreate MirrinPartitionCreate;                       /* 277 */
    QelIpmiFn_MirrinPartitionDelete MirrinPartitionDelete;                       /* 278 */
    QelIpmiFn_getQelVMediaSharingGroup getQelVMediaSharingGroup;                 /* 279 */
    QelIpmiFn_setQelVMediaSharingGroup setQelVMediaSharingGroup;                 /* 280 */
    QelIpmiFn_getQelRemoteSysLogGroup getQelRemoteSysLogGroup;                   /* 281 */
    QelIpmiFn_setQelRemoteSysLogGroup setQelRemoteSysLogGroup;                   /* 282 */
    QelIpmiFn_getPetIpv6AlertDest getPetIpv6AlertDest;                           /* 283 */
    QelIpmiFn_setPetIpv6AlertDest setPetIpv6AlertDest;                           /* 284 */
    QelIpmiFn_QelSetQelPostConfigDisable QelSetQelPostConfigDisable;             /* 285 */
    QelIpmiFn_QelGetQelPostConfigDisable QelGetQelPostConfigDisable;             /* 286 */
    QelIpmiFn_QelSetQelLocalConfigDisable QelSetQelLocalConfigDisable;           /* 287 */
    QelIpmiFn_QelGetQelLocalConfigDisable QelGetQelLocalConfigDisable;           /* 288 */
    QelIpmiPrivateData *pPrivateData;                                            /* 289: the layer's private data */
    QelIpmiFn_setQelAdSrvLookUp setQelAdSrvLookUp;                               /* 290 */
    QelIpmiFn_getQelAdSrvLookUp getQelAdSrvLookUp;                               /* 291 */
    QelIpmiFn_getQelSensorRedundancyPolicy getQelSensorRedundancyPolicy;         /* 292 */
    QelIpmiFn_setQelSensorRedundancyPolicy setQelSensorRedundancyPolicy;         /* 293 */
    QelIpmiFn_getQelSensorRedundancyCap getQelSensorRedundancyCap;               /* 294 */
    QelIpmiFn_getQelSensorRedundancyStatus getQelSensorRedundancyStatus;         /* 295 */
    QelIpmiFn_setQelSessionClose setQelSessionClose;                             /* 296 */
    QelIpmiFn_getNicSelection getNicSelection;                                   /* 297 */
    QelIpmiFn_getLOMStatus getLOMStatus;                                         /* 298 */
    QelIpmiFn_KcsPtQelCheckMw KcsPtQelCheckMw;                                   /* 299 */
    QelIpmiFn_KcsPtQelProcessCmd KcsPtQelProcessCmd;                             /* 300 */
    QelIpmiFn_KcsPtQelTransferFile KcsPtQelTransferFile;                         /* 301 */
    QelIpmiFn_KcsPtQelReceiveFile KcsPtQelReceiveFile;                           /* 302 */
    QelIpmiFn_KcsPtSetDebug KcsPtSetDebug;                                       /* 303 */
};

static_assert(sizeof(QelIpmiInterface) == QEL_SLOT_COUNT * sizeof(void *), "304 pointer-sized slots");
static_assert(offsetof(QelIpmiInterface, getSysInfo) == QEL_SLOT_getSysInfo * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getBiosVersion) == QEL_SLOT_getBiosVersion * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getHostname) == QEL_SLOT_getHostname * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getOsName) == QEL_SLOT_getOsName * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getBmcInfo) == QEL_SLOT_getBmcInfo * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getWatchdogTimer) == QEL_SLOT_getWatchdogTimer * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNumbOfSdrEntries) == QEL_SLOT_getNumbOfSdrEntries * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getFirstSdrRecordNum) == QEL_SLOT_getFirstSdrRecordNum * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSdr) == QEL_SLOT_getSdr * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSelTime) == QEL_SLOT_getSelTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNumbOfSelEntries) == QEL_SLOT_getNumbOfSelEntries * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getFirstSelRecordID) == QEL_SLOT_getFirstSelRecordID * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSel) == QEL_SLOT_getSel * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, convertSelToString) == QEL_SLOT_convertSelToString * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, clearSel) == QEL_SLOT_clearSel * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getChassisStatus) == QEL_SLOT_getChassisStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, executeChassisCtrl) == QEL_SLOT_executeChassisCtrl * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setLanChanState) == QEL_SLOT_setLanChanState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getLanChanState) == QEL_SLOT_getLanChanState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setLanChanPrivLimit) == QEL_SLOT_setLanChanPrivLimit * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getLanChanPrivLimit) == QEL_SLOT_getLanChanPrivLimit * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPetState) == QEL_SLOT_setPetState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPetState) == QEL_SLOT_getPetState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPefTblEntry) == QEL_SLOT_getPefTblEntry * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPefTblEntryAction) == QEL_SLOT_setPefTblEntryAction * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPefTblEntryAction) == QEL_SLOT_getPefTblEntryAction * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPefTblEntryState) == QEL_SLOT_setPefTblEntryState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPefTblEntryState) == QEL_SLOT_getPefTblEntryState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPefAlertPolicyTblEntryState) ==
              QEL_SLOT_setPefAlertPolicyTblEntryState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPefAlertPolicyTblEntryState) ==
              QEL_SLOT_getPefAlertPolicyTblEntryState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialChanPrivLimit) == QEL_SLOT_setSerialChanPrivLimit * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialChanPrivLimit) == QEL_SLOT_getSerialChanPrivLimit * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setUserIpmiLanState) == QEL_SLOT_setUserIpmiLanState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getUserIpmiLanState) == QEL_SLOT_getUserIpmiLanState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setUserIpmiLanPriv) == QEL_SLOT_setUserIpmiLanPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getUserIpmiLanPriv) == QEL_SLOT_getUserIpmiLanPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setUserIpmiSerialPriv) == QEL_SLOT_setUserIpmiSerialPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getUserIpmiSerialPriv) == QEL_SLOT_getUserIpmiSerialPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setUsername) == QEL_SLOT_setUsername * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getUsername) == QEL_SLOT_getUsername * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPassword) == QEL_SLOT_setPassword * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, validateUser) == QEL_SLOT_validateUser * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setUserState) == QEL_SLOT_setUserState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getUserState) == QEL_SLOT_getUserState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setUserIpmiSolState) == QEL_SLOT_setUserIpmiSolState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getUserIpmiSolState) == QEL_SLOT_getUserIpmiSolState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMaxActiveSessions) == QEL_SLOT_getMaxActiveSessions * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNumbActiveSessions) == QEL_SLOT_getNumbActiveSessions * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, initiatePetAlertImmed) == QEL_SLOT_initiatePetAlertImmed * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setLanPetCommunityName) == QEL_SLOT_setLanPetCommunityName * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getLanPetCommunityName) == QEL_SLOT_getLanPetCommunityName * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPetAlertDest) == QEL_SLOT_setPetAlertDest * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPetAlertDest) == QEL_SLOT_getPetAlertDest * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicGateway) == QEL_SLOT_setNicGateway * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicGateway) == QEL_SLOT_getNicGateway * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicIpAddr) == QEL_SLOT_setNicIpAddr * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicIpAddr) == QEL_SLOT_getNicIpAddr * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicMacAddr) == QEL_SLOT_getNicMacAddr * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicSubnetMask) == QEL_SLOT_setNicSubnetMask * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicSubnetMask) == QEL_SLOT_getNicSubnetMask * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicUseDhcpState) == QEL_SLOT_setNicUseDhcpState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicUseDhcpState) == QEL_SLOT_getNicUseDhcpState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicVlanState) == QEL_SLOT_setNicVlanState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicVlanState) == QEL_SLOT_getNicVlanState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicVlanID) == QEL_SLOT_setNicVlanID * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicVlanID) == QEL_SLOT_getNicVlanID * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setNicVlanPriority) == QEL_SLOT_setNicVlanPriority * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicVlanPriority) == QEL_SLOT_getNicVlanPriority * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setChanSecurityKey) == QEL_SLOT_setChanSecurityKey * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getChanSecurityKey) == QEL_SLOT_getChanSecurityKey * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialEchoCtrlState) == QEL_SLOT_setSerialEchoCtrlState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialEchoCtrlState) == QEL_SLOT_getSerialEchoCtrlState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialHandshakeState) == QEL_SLOT_setSerialHandshakeState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialHandshakeState) == QEL_SLOT_getSerialHandshakeState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialLineEditState) == QEL_SLOT_setSerialLineEditState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialLineEditState) == QEL_SLOT_getSerialLineEditState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSolState) == QEL_SLOT_setSolState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSolState) == QEL_SLOT_getSolState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialBaudRate) == QEL_SLOT_setSerialBaudRate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialBaudRate) == QEL_SLOT_getSerialBaudRate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialConnectMode) == QEL_SLOT_setSerialConnectMode * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialConnectMode) == QEL_SLOT_getSerialConnectMode * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialDelBkspState) == QEL_SLOT_setSerialDelBkspState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialDelBkspState) == QEL_SLOT_getSerialDelBkspState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialFlowCtrl) == QEL_SLOT_setSerialFlowCtrl * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialFlowCtrl) == QEL_SLOT_getSerialFlowCtrl * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialInputNewLineSeq) ==
              QEL_SLOT_setSerialInputNewLineSeq * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialInputNewLineSeq) ==
              QEL_SLOT_getSerialInputNewLineSeq * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSerialNewLineSeq) == QEL_SLOT_setSerialNewLineSeq * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSerialNewLineSeq) == QEL_SLOT_getSerialNewLineSeq * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSolAccumInterval) == QEL_SLOT_setSolAccumInterval * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSolAccumInterval) == QEL_SLOT_getSolAccumInterval * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSolBaudRate) == QEL_SLOT_setSolBaudRate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSolBaudRate) == QEL_SLOT_getSolBaudRate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSolMinReqPriv) == QEL_SLOT_setSolMinReqPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSolMinReqPriv) == QEL_SLOT_getSolMinReqPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setSolSendThld) == QEL_SLOT_setSolSendThld * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getSolSendThld) == QEL_SLOT_getSolSendThld * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelIpv6Group) == QEL_SLOT_setQelIpv6Group * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelIpv6Group) == QEL_SLOT_getQelIpv6Group * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelIPv6ExtGroup) == QEL_SLOT_getQelIPv6ExtGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelIPv6ExtGroup) == QEL_SLOT_setQelIPv6ExtGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelIPSecGroup) == QEL_SLOT_setQelIPSecGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelIPSecGroup) == QEL_SLOT_getQelIPSecGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelIkeGroup) == QEL_SLOT_setQelIkeGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelIkeGroup) == QEL_SLOT_getQelIkeGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelIPv6URLGroup) == QEL_SLOT_getQelIPv6URLGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelIPv6URLGroup) == QEL_SLOT_setQelIPv6URLGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelNicLinkSetGroup) == QEL_SLOT_setQelNicLinkSetGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelNicLinkSetGroup) == QEL_SLOT_getQelNicLinkSetGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelNicTeamingGroup) == QEL_SLOT_setQelNicTeamingGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelNicTeamingGroup) == QEL_SLOT_getQelNicTeamingGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelLanTuneGroup) == QEL_SLOT_setQelLanTuneGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelLanTuneGroup) == QEL_SLOT_getQelLanTuneGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelUserPriv) == QEL_SLOT_setQelUserPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelUserPriv) == QEL_SLOT_getQelUserPriv * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSnmpGroup) == QEL_SLOT_setQelSnmpGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSnmpGroup) == QEL_SLOT_getQelSnmpGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelDnsDdnsGroup) == QEL_SLOT_setQelDnsDdnsGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelDnsDdnsGroup) == QEL_SLOT_getQelDnsDdnsGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelAdCfg) == QEL_SLOT_setQelAdCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelAdCfg) == QEL_SLOT_getQelAdCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelLDAPCfg) == QEL_SLOT_setQelLDAPCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelLDAPCfg) == QEL_SLOT_getQelLDAPCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelUdCfg) == QEL_SLOT_setQelUdCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelUdCfg) == QEL_SLOT_getQelUdCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSmartCardCfg) == QEL_SLOT_setQelSmartCardCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSmartCardCfg) == QEL_SLOT_getQelSmartCardCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSsadCfg) == QEL_SLOT_setQelSsadCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSsadCfg) == QEL_SLOT_getQelSsadCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelLDAPRoleGroupCfg) == QEL_SLOT_setQelLDAPRoleGroupCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelLDAPRoleGroupCfg) == QEL_SLOT_getQelLDAPRoleGroupCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelEmailAlertCfg) == QEL_SLOT_setQelEmailAlertCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelEmailAlertCfg) == QEL_SLOT_getQelEmailAlertCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSslCfg) == QEL_SLOT_setQelSslCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSslCfg) == QEL_SLOT_getQelSslCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSshCfg) == QEL_SLOT_setQelSshCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSshCfg) == QEL_SLOT_getQelSshCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelTelnetCfg) == QEL_SLOT_setQelTelnetCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelTelnetCfg) == QEL_SLOT_getQelTelnetCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelWebServerCfg) == QEL_SLOT_setQelWebServerCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelWebServerCfg) == QEL_SLOT_getQelWebServerCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelCrCfg) == QEL_SLOT_setQelCrCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelCrCfg) == QEL_SLOT_getQelCrCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelSetQelPostConsRedDisable) ==
              QEL_SLOT_QelSetQelPostConsRedDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelGetQelPostConsRedDisable) ==
              QEL_SLOT_QelGetQelPostConsRedDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelSetQelLocalConsredDisable) ==
              QEL_SLOT_QelSetQelLocalConsredDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelGetQelLocalConsredDisable) ==
              QEL_SLOT_QelGetQelLocalConsredDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelVmCfg) == QEL_SLOT_setQelVmCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelVmCfg) == QEL_SLOT_getQelVmCfg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelStatus) == QEL_SLOT_getQelStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, empty151) == QEL_SLOT_EMPTY_151 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelInfo) == QEL_SLOT_getQelInfo * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPostResult) == QEL_SLOT_getQelPostResult * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelFwUpdate) == QEL_SLOT_setQelFwUpdate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelFwUpdate) == QEL_SLOT_getQelFwUpdate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelStartTftpFwUpdate) == QEL_SLOT_qelStartTftpFwUpdate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelResetVmkeySize) == QEL_SLOT_qelResetVmkeySize * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSerialShell) == QEL_SLOT_setQelSerialShell * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSerialShell) == QEL_SLOT_getQelSerialShell * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelMisc) == QEL_SLOT_setQelMisc * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMisc) == QEL_SLOT_getQelMisc * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelTimeZoneGroup) == QEL_SLOT_setQelTimeZoneGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelTimeZoneGroup) == QEL_SLOT_getQelTimeZoneGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelOobSecurity) == QEL_SLOT_setQelOobSecurity * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelOobSecurity) == QEL_SLOT_getQelOobSecurity * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSessionInfo) == QEL_SLOT_getQelSessionInfo * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelCoredump) == QEL_SLOT_getQelCoredump * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQellogRecordCount) == QEL_SLOT_getQellogRecordCount * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQellogRecord) == QEL_SLOT_getQellogRecord * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQellog) == QEL_SLOT_getQellog * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelTracelogRecordCount) ==
              QEL_SLOT_getQelTracelogRecordCount * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelTracelogRecord) == QEL_SLOT_getQelTracelogRecord * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelTracelog) == QEL_SLOT_getQelTracelog * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelGenerateCsr) == QEL_SLOT_qelGenerateCsr * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelCsr) == QEL_SLOT_getQelCsr * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelCsrStatus) == QEL_SLOT_getQelCsrStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelServerCert) == QEL_SLOT_getQelServerCert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelServerCertView) == QEL_SLOT_getQelServerCertView * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelServerCert) == QEL_SLOT_setQelServerCert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelServerKey) == QEL_SLOT_setQelServerKey * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelUserCert) == QEL_SLOT_setQelUserCert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelUserCaCert) == QEL_SLOT_setQelUserCaCert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelUserCertView) == QEL_SLOT_getQelUserCertView * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelUserCaCertView) == QEL_SLOT_getQelUserCaCertView * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelCaCert) == QEL_SLOT_getQelCaCert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelCaCertView) == QEL_SLOT_getQelCaCertView * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelCaCert) == QEL_SLOT_setQelCaCert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setKrbKeytab) == QEL_SLOT_setKrbKeytab * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelPKSSH) == QEL_SLOT_setQelPKSSH * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPKSSH) == QEL_SLOT_getQelPKSSH * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelHardReset) == QEL_SLOT_qelHardReset * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelSoftReset) == QEL_SLOT_qelSoftReset * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelGracefulReset) == QEL_SLOT_qelGracefulReset * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelResetCfgToDefault) == QEL_SLOT_qelResetCfgToDefault * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelClearQellog) == QEL_SLOT_qelClearQellog * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelClearCoredump) == QEL_SLOT_qelClearCoredump * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelStartFwupdatePhase1) == QEL_SLOT_qelStartFwupdatePhase1 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelStartFwUpdatePhase2) == QEL_SLOT_qelStartFwUpdatePhase2 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelFwUpdateStatus) == QEL_SLOT_getQelFwUpdateStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelFwUpdateRollback) == QEL_SLOT_getQelFwUpdateRollback * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelTestEmailAlert) == QEL_SLOT_qelTestEmailAlert * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelClrAsrScreen) == QEL_SLOT_qelClrAsrScreen * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, qelVmDisconnect) == QEL_SLOT_qelVmDisconnect * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupStatus) == QEL_SLOT_getQelPowerGroupStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupAvailable) ==
              QEL_SLOT_getQelPowerGroupAvailable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupConsumption) ==
              QEL_SLOT_getQelPowerGroupConsumption * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupMin) == QEL_SLOT_getQelPowerGroupMin * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupMax) == QEL_SLOT_getQelPowerGroupMax * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupCapWatts) ==
              QEL_SLOT_getQelPowerGroupCapWatts * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupPeakPower) ==
              QEL_SLOT_getQelPowerGroupPeakPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupPeakTime) ==
              QEL_SLOT_getQelPowerGroupPeakTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGroupEnabled) == QEL_SLOT_getQelPowerGroupEnabled * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, clearQelPowerData) == QEL_SLOT_clearQelPowerData * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelPowerGroupCapWatts) ==
              QEL_SLOT_setQelPowerGroupCapWatts * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, enableQelPowerGroupCap) == QEL_SLOT_enableQelPowerGroupCap * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastMinAvg) ==
              QEL_SLOT_getQelPowerGetLastMinAvg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastHourAvg) ==
              QEL_SLOT_getQelPowerGetLastHourAvg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastDayAvg) ==
              QEL_SLOT_getQelPowerGetLastDayAvg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastWeekAvg) ==
              QEL_SLOT_getQelPowerGetLastWeekAvg * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastHourMinPower) ==
              QEL_SLOT_getQelPowerGetLastHourMinPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastHourMinTime) ==
              QEL_SLOT_getQelPowerGetLastHourMinTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastHourMaxPower) ==
              QEL_SLOT_getQelPowerGetLastHourMaxPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastHourMaxTime) ==
              QEL_SLOT_getQelPowerGetLastHourMaxTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastDayMinPower) ==
              QEL_SLOT_getQelPowerGetLastDayMinPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastDayMinTime) ==
              QEL_SLOT_getQelPowerGetLastDayMinTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastDayMaxPower) ==
              QEL_SLOT_getQelPowerGetLastDayMaxPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastDayMaxTime) ==
              QEL_SLOT_getQelPowerGetLastDayMaxTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastWeekMinPower) ==
              QEL_SLOT_getQelPowerGetLastWeekMinPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastWeekMinTime) ==
              QEL_SLOT_getQelPowerGetLastWeekMinTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastWeekMaxPower) ==
              QEL_SLOT_getQelPowerGetLastWeekMaxPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetLastWeekMaxTime) ==
              QEL_SLOT_getQelPowerGetLastWeekMaxTime * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetInstHeadroom) ==
              QEL_SLOT_getQelPowerGetInstHeadroom * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerGetPeakHeadroom) ==
              QEL_SLOT_getQelPowerGetPeakHeadroom * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerActualAmperage) ==
              QEL_SLOT_getQelPowerActualAmperage * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerCumulPower) == QEL_SLOT_getQelPowerCumulPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerCumulPowTimeStamp) ==
              QEL_SLOT_getQelPowerCumulPowTimeStamp * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerPeakAmp) == QEL_SLOT_getQelPowerPeakAmp * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerPeakAmpTimeStamp) ==
              QEL_SLOT_getQelPowerPeakAmpTimeStamp * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPowerPeakPowerClear) == QEL_SLOT_setPowerPeakPowerClear * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelPowerCumulPowerClear) ==
              QEL_SLOT_setQelPowerCumulPowerClear * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPciePowerAllocation) ==
              QEL_SLOT_getQelPciePowerAllocation * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelPciePowerAllocation) ==
              QEL_SLOT_setQelPciePowerAllocation * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerSupplyMaxInPower) ==
              QEL_SLOT_getQelPowerSupplyMaxInPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerSupplyMaxOpPower) ==
              QEL_SLOT_getQelPowerSupplyMaxOpPower * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerSupplyFwVer) == QEL_SLOT_getQelPowerSupplyFwVer * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerSupplyStatus) == QEL_SLOT_getQelPowerSupplyStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerSupplyCurrDraw) ==
              QEL_SLOT_getQelPowerSupplyCurrDraw * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelPowerSupplyType) == QEL_SLOT_getQelPowerSupplyType * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDSize) == QEL_SLOT_getQelMirrinSDSize * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, empty250) == QEL_SLOT_EMPTY_250 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDAvailableSize) ==
              QEL_SLOT_getQelMirrinSDAvailableSize * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDHealth) == QEL_SLOT_getQelMirrinSDHealth * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDType) == QEL_SLOT_getQelMirrinSDType * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDEnabled) == QEL_SLOT_getQelMirrinSDEnabled * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelMirrinSDEnable) == QEL_SLOT_setQelMirrinSDEnable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, empty256) == QEL_SLOT_EMPTY_256 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDWriteProtect) ==
              QEL_SLOT_getQelMirrinSDWriteProtect * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDBootPartition) ==
              QEL_SLOT_getQelMirrinSDBootPartition * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelMirrinSDBootPartition) ==
              QEL_SLOT_setQelMirrinSDBootPartition * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDStatus) == QEL_SLOT_getQelMirrinSDStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDInitialized) ==
              QEL_SLOT_getQelMirrinSDInitialized * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinSDPresent) == QEL_SLOT_getQelMirrinSDPresent * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMirrinPartitionSize) == QEL_SLOT_getMirrinPartitionSize * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMirrinPartitionEmulationType) ==
              QEL_SLOT_getMirrinPartitionEmulationType * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMirrinPartitionOSVolLabel) ==
              QEL_SLOT_getMirrinPartitionOSVolLabel * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, empty266) == QEL_SLOT_EMPTY_266 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, empty267) == QEL_SLOT_EMPTY_267 * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMirrinPartitionFormatType) ==
              QEL_SLOT_getMirrinPartitionFormatType * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMirrinPartitionAccessType) ==
              QEL_SLOT_getMirrinPartitionAccessType * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setMirrinPartitionAccessType) ==
              QEL_SLOT_setMirrinPartitionAccessType * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getMirrinPartitionAttachState) ==
              QEL_SLOT_getMirrinPartitionAttachState * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setMirrinPartitionAttach) ==
              QEL_SLOT_setMirrinPartitionAttach * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setMirrinPartitionDetach) ==
              QEL_SLOT_setMirrinPartitionDetach * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinPartitionStatus) ==
              QEL_SLOT_getQelMirrinPartitionStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinPartitionStatusIndex) ==
              QEL_SLOT_getQelMirrinPartitionStatusIndex * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelMirrinPartitionIndexInfo) ==
              QEL_SLOT_getQelMirrinPartitionIndexInfo * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, MirrinPartitionCreate) == QEL_SLOT_MirrinPartitionCreate * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, MirrinPartitionDelete) == QEL_SLOT_MirrinPartitionDelete * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelVMediaSharingGroup) ==
              QEL_SLOT_getQelVMediaSharingGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelVMediaSharingGroup) ==
              QEL_SLOT_setQelVMediaSharingGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelRemoteSysLogGroup) == QEL_SLOT_getQelRemoteSysLogGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelRemoteSysLogGroup) == QEL_SLOT_setQelRemoteSysLogGroup * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getPetIpv6AlertDest) == QEL_SLOT_getPetIpv6AlertDest * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setPetIpv6AlertDest) == QEL_SLOT_setPetIpv6AlertDest * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelSetQelPostConfigDisable) ==
              QEL_SLOT_QelSetQelPostConfigDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelGetQelPostConfigDisable) ==
              QEL_SLOT_QelGetQelPostConfigDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelSetQelLocalConfigDisable) ==
              QEL_SLOT_QelSetQelLocalConfigDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, QelGetQelLocalConfigDisable) ==
              QEL_SLOT_QelGetQelLocalConfigDisable * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, pPrivateData) == QEL_SLOT_PRIVATE_DATA * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelAdSrvLookUp) == QEL_SLOT_setQelAdSrvLookUp * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelAdSrvLookUp) == QEL_SLOT_getQelAdSrvLookUp * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSensorRedundancyPolicy) ==
              QEL_SLOT_getQelSensorRedundancyPolicy * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSensorRedundancyPolicy) ==
              QEL_SLOT_setQelSensorRedundancyPolicy * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSensorRedundancyCap) ==
              QEL_SLOT_getQelSensorRedundancyCap * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getQelSensorRedundancyStatus) ==
              QEL_SLOT_getQelSensorRedundancyStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, setQelSessionClose) == QEL_SLOT_setQelSessionClose * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getNicSelection) == QEL_SLOT_getNicSelection * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, getLOMStatus) == QEL_SLOT_getLOMStatus * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, KcsPtQelCheckMw) == QEL_SLOT_KcsPtQelCheckMw * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, KcsPtQelProcessCmd) == QEL_SLOT_KcsPtQelProcessCmd * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, KcsPtQelTransferFile) == QEL_SLOT_KcsPtQelTransferFile * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, KcsPtQelReceiveFile) == QEL_SLOT_KcsPtQelReceiveFile * sizeof(void *));
static_assert(offsetof(QelIpmiInterface, KcsPtSetDebug) == QEL_SLOT_KcsPtSetDebug * sizeof(void *));

#endif /* QELIPMI_TABLE_H */
