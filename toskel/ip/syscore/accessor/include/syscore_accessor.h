/*
 * Building blocks shared by the settings accessors: record allocation, the
 * failure trace, and the formatting of one value into the caller's buffer
 * without ever writing past it.
 */
#ifndef SYSCORE_ACCESSOR_H
#define SYSCORE_ACCESSOR_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "fwcore.h"
#include "strlib.h"
#include "tracelog.h"

/* Typical values of the properties, as text, one cell per property named
 * after its group and property.  They serve as size bounds: a getter refuses a
 * caller buffer shorter than its cell's text plus 1.  The record is writable
 * for one cell: the flow-control setter of the IPMI serial channel copies
 * each value it is given into szIpmiSerialFlowControl, and the flow-control
 * getter's bound follows it; no other code writes a cell. */
struct SyscoreSampleValues {
    const char *szBmcName;
    const char *szBmcIpmiVersion;
    const char *szBmcNumActiveSessions;
    const char *szBmcFirmwareVersion;
    char szDnsPrimaryServerAddress[32];
    char szDnsSecondaryServerAddress[32];
    char szDnsQelName[32];
    char szDnsDomainName[32];
    char szDnsEnabled[32];
    char szDnsFromDhcp[32];
    char szDnsDomainNameFromDhcp[32];
    char szSecEnforcedClientIpEnabled[32];
    char szSecEnforcedClientIp[32];
    char szSecEnforcedClientIpMask[32];
    char szSecEnforcedIpBlockEnabled[32];
    char szSecEnforcedIpBlockFailCount[32];
    char szSecEnforcedIpBlockFailWindow[32];
    char szSecEnforcedIpBlockPenaltyTime[32];
    char szSystemPowerStatus[32];
    char szIpmiLanEnabled[32];
    char szIpmiLanPrivilege[32];
    char szIpmiPetCommunityName[32];
    char szNicIpAddress[32];
    char szNicSubnetMask[32];
    char szNicGatewayAddress[32];
    char szNicMacAddress[32];
    char szNicSpeed[32];
    char szNicDuplex[32];
    char szNicMtu[32];
    char szNicAutoNeg[32];
    char szNicDnsPrimaryServerAddress[32];
    char szNicDnsSecondaryServerAddress[32];
    char szNicDnsQelName[32];
    char szNicDnsDomainName[32];
    char szNicMode[32];
    char szNicEnabled[32];
    char szNicDhcpEnabled[32];
    char szNicDnsEnabled[32];
    char szNicDnsDhcp[32];
    char szNicDnsNameDhcp[32];
    char szNicTcpRetransmitMin[32];
    char szNicTcpRetransmitMax[32];
    char szNicTcpMsl[32];
    char szNicIpTtl[32];
    char szNicIpReassTtl[32];
    char szNicTcpSrttBase[32];
    char szNicTcpSrttDefault[32];
    char szNicIpLocalSubnets[32];
    char szNicVLanEnabled[32];
    char szNicVLanId[32];
    char szNicVLanPriority[32];
    char szBmcMaxSessions[32];
    char szBmcLanEnabled[32];
    char szBmcSolEnabled[32];
    char szBbbConfigDisable[32];
    char szLocalConfigDisable[32];
    char szQelFwUpdateTftpEnabled[32];
    char szQelFwUpdateTftpIpAddress[32];
    char szQelFwUpdateTftpPath[32];
    char szSmclpEnabled[64];
    char szSmclpMaxConnections[64];
    char szSmclpActiveConnections[64];
    char szSmclpIdleTimeout[64];
    char szIpmiSerialConnectionMode[64];
    char szIpmiSerialBaudRate[64];
    char szIpmiSerialFlowControl[64];
    char szIpmiSerialChannelPrivLimit[64];
    char szIpmiSerialLineEdit[64];
    char szIpmiSerialDeleteControl[64];
    char szIpmiSerialEchoControl[64];
    char szIpmiSerialHandshakeControl[64];
    char szIpmiSerialNewLineSequence[64];
    char szIpmiSerialInputNLSequence[64];
    char szWebserverEnabled[64];
    char szWebserverMaxConnections[64];
    char szWebserverActiveConnections[64];
    char szWebserverIdleTimeout[64];
    char szWebserverHttpPortNumber[64];
    char szWebserverHttpsPortNumber[64];
    char szSnmpAgentEnabled[64];
    char szSnmpCommunityNameForGet[64];
    char szSnmpCommunityNameForSet[64];
    char szWatchdogRecoveryAction[64];
    char szWatchdogInitialCountdown[64];
    char szWatchdogPresentCountdown[64];
    char szToskelEnabled[64];
    char szToskelMaxConnections[64];
    char szToskelActiveConnections[64];
    char szToskelIdleTimeout[64];
    char szLDAPEnabled[64];
    char szLDAPGroupAttrIsDN[64];
    char szLDAPPort[64];
    char szLDAPServer[64];
    char szTelnetEnabled[64];
    char szTelnetMaxConnections[64];
    char szTelnetActiveConnections[64];
    char szTelnetIdleTimeout[64];
    char szTelnetPortNumber[64];
    char szTelnet7fBackspaceEnabled[64];
    char szCsrKeySize[64];
    char szCsrCommonName[64];
    char szCsrOrgName[64];
    char szCsrOrgUnit[64];
    char szCsrLocality[64];
    char szCsrState[64];
    char szCsrCountryCode[64];
    char szCsrEmailAddress[64];
    char szVirtMedAttached[64];
    char szVirtMedMaxConnections[64];
    char szVirtMedActiveConnections[64];
    char szVirtMedPortNumber[64];
    char szVirtMedEncryptionEnabled[64];
    char szVirtMedKeyEnabled[64];
    char szVirtMedImagePath[64];
    char szVirtMedImageFileName[64];
    char szVirtMedImageType[64];
    char szVirtMedSslPortNumber[64];
    char szVirtMedBootOnceEnabled[64];
    char szVirtMedFloppyEmul[64];
    char szVirtMedSDCardEnabled[64];
    char szVirtMedSDCardRWStatus[64];
    char szJqDriveEnabled[64];
    char szConsredEnabled[64];
    char szConsredMaxConnections[64];
    char szConsredActiveConnections[64];
    char szConsredPortNumber[64];
    char szConsredEncryptionEnabled[64];
    char szConsredLocalServerVideo[64];
    char szPostConsredDisabled[64];
    char szLocalConsredDisabled[64];
    char szSolEnabled[64];
    char szSolBaudRate[64];
    char szSolChannelPrivLimit[64];
    char szSolAccumulateInterval[64];
    char szSolSendThreshold[64];
    char szSolMuxMode[64];
    char szSshEnabled[64];
    char szSshMaxConnections[64];
    char szSshActiveConnections[64];
    char szSshIdleTimeout[64];
    char szSshPortNumber[64];
    char szCertKeySize[128];
    char szCertCommonName[128];
    char szCertOrgName[128];
    char szCertOrgUnit[128];
    char szCertLocality[128];
    char szCertState[128];
    char szCertCountryCode[128];
    char szCertEmailAddress[128];
    char szAdLookUpDomainName[256];
    char szAdLookUpEnabled[256];
    char szAdUsrDomLookUpEnabled[256];
    char szAdGlbLookUpEnabled[256];
    char szAdEnabled[256];
    char szAdQelName[256];
    char szAdTimeout[256];
    char szAdRootDomain[256];
    char szAdQelDomain[256];
    char szAdType[256];
    char szSCLEnabled[256];
    char szCRLEnabled[256];
};
extern SyscoreSampleValues syscoreSampleValues;

/* Smallest caller buffer for a sample cell (a cell holds at most 255 characters). */
inline uint16_t SyscoreSampleMin(const char *cell) {
    return static_cast<uint16_t>(std::strlen(cell) + 1);
}

/* Writes the failure trace with the caller's file and line, yields status. */
#define SYSCORE_FAIL(status) (TRACE_ASSERT(__FILE_NAME__), static_cast<SyscoreStatus>(status))

/* A zeroed record of a settings group for one call (null when memory runs out). */
template <typename R> std::unique_ptr<R> SyscoreNewRecord() {
    return std::unique_ptr<R>(new (std::nothrow) R{});
}

/* Copies n characters and a terminator: 10 (buffer untouched) when they do
 * not fit in length bytes. */
inline SyscoreStatus SyscoreCopyText(char *buffer, size_t length, const char *text, size_t n) {
    if (n >= length) {
        return SYSCORE_BUFFER_TOO_SMALL;
    }
    if (n > 0) {
        std::memcpy(buffer, text, n);
    }
    buffer[n] = '\0';
    return SYSCORE_SUCCESS;
}

/* Characters of a length-prefixed text field, the stored length cut to the
 * field's own size so that a bad length never reads past the record. */
template <typename T> inline size_t SyscoreFieldLength(const T &field) {
    const size_t n = field.length;
    return n < sizeof(field.text) ? n : sizeof(field.text);
}
template <typename T> inline SyscoreStatus SyscoreCopyField(char *buffer, size_t length, const T &field) {
    return SyscoreCopyText(buffer, length, field.text, SyscoreFieldLength(field));
}
/* Stores a text of at most sizeof(field.text) characters (checked by the caller). */
template <typename T> inline void SyscoreStoreField(T &field, const char *value, size_t n) {
    field.length = static_cast<decltype(field.length)>(n);
    std::memcpy(field.text, value, n);
}

/* "1" when on, else "0" (two bytes; the caller checked length >= 2). */
inline void SyscoreWriteBool(char *buffer, bool on) {
    buffer[0] = on ? '1' : '0';
    buffer[1] = '\0';
}

/* Formats into the caller's buffer: 14 when formatting fails, 10 (buffer
 * untouched) when the text does not fit with its terminator. */
__attribute__((format(printf, 3, 4))) inline SyscoreStatus SyscoreFormat(char *buffer, size_t length,
                                                                         const char *format, ...) {
    char text[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(text)) {
        return SYSCORE_FORMAT_ERROR;
    }
    return SyscoreCopyText(buffer, length, text, static_cast<size_t>(n));
}

/* Length of a text, counting at most limit + 1 characters (enough to tell
 * "too long" without walking an endless text). */
inline size_t SyscoreBoundedLength(const char *text, size_t limit) {
    return strnlen(text, limit + 1);
}

/* An unsigned number as decimal or 0x-hexadecimal text that lies in 0..max:
 * false for anything else (a sign, a text that is no number, a number wider
 * than its field), so a value is never cut to fit. */
inline bool SyscoreParseUnsigned(const char *text, uint32_t max, uint32_t *out) {
    if (text == nullptr || text[0] == '-' || !StrIsUINT32(text)) {
        return false;
    }
    const uint32_t value = StrToUINT32(text);
    if (value > max) {
        return false;
    }
    *out = value;
    return true;
}

#endif /* SYSCORE_ACCESSOR_H */
