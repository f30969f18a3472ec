// The group layouts: one field-descriptor table per token, checked at compile
// time against the record it fills.  A new group is one table here.
#include "qelext_engine.h"

#include <cstddef>

namespace {

constexpr QelFieldDesc Fixed(QelFieldKind kind, size_t off, size_t fieldSize, uint16_t mask) {
    const size_t want = kind == QEL_F_U16 ? 2 : (kind == QEL_F_U32 || kind == QEL_F_U8_AS_U32) ? 4 : 1;
    if (fieldSize != want) {
        throw "record field width does not match its kind";
    }
    return QelFieldDesc{kind, static_cast<uint16_t>(off), static_cast<uint16_t>(want), mask, 0, 0};
}
constexpr QelFieldDesc Bytes(size_t off, size_t fieldSize, uint16_t mask) {
    return QelFieldDesc{QEL_F_BYTES, static_cast<uint16_t>(off), static_cast<uint16_t>(fieldSize), mask, 0, 0};
}
// A text whose length field sits at lenOff and whose characters follow it.
constexpr QelFieldDesc Text(QelFieldKind kind, size_t lenOff, size_t lenSize, size_t textOff, size_t capacity,
                            uint16_t mask, uint16_t limit, uint8_t flags = 0) {
    if (lenSize != (kind == QEL_F_TEXT16 ? 2u : 1u) || textOff != lenOff + lenSize || limit > capacity) {
        throw "text field does not match its kind";
    }
    return QelFieldDesc{kind, static_cast<uint16_t>(lenOff), static_cast<uint16_t>(capacity), mask, limit, flags};
}
constexpr QelFieldDesc Skip8(size_t off, size_t fieldSize, uint16_t mask) {
    if (fieldSize != 1) {
        throw "skipped-text length is one byte";
    }
    return QelFieldDesc{QEL_F_SKIP8, static_cast<uint16_t>(off), 0, mask, 0, 0};
}
constexpr QelFieldDesc Pad(uint16_t width) {
    return QelFieldDesc{QEL_F_PAD, 0, width, 0, 0, 0};
}

} // namespace

#define QF_U8(R, f, m) Fixed(QEL_F_U8, offsetof(R, f), sizeof(R::f), m)
#define QF_U16(R, f, m) Fixed(QEL_F_U16, offsetof(R, f), sizeof(R::f), m)
#define QF_U32(R, f, m) Fixed(QEL_F_U32, offsetof(R, f), sizeof(R::f), m)
#define QF_U8W(R, f, m) Fixed(QEL_F_U8_AS_U32, offsetof(R, f), sizeof(R::f), m)
#define QF_BYTES(R, f, m) Bytes(offsetof(R, f), sizeof(R::f), m)
#define QF_T8(R, f, m, lim)                                                                                            \
    Text(QEL_F_TEXT8, offsetof(R, f), sizeof(R::f.length), offsetof(R, f.text), sizeof(R::f.text), m, lim)
#define QF_T16(R, f, m, lim)                                                                                           \
    Text(QEL_F_TEXT16, offsetof(R, f), sizeof(R::f.length), offsetof(R, f.text), sizeof(R::f.text), m, lim)
#define QF_COUNT(a) static_cast<uint8_t>(sizeof(a) / sizeof((a)[0]))
#define QF_LAYOUT(R, tok, kind, size, sent, rd, wr)                                                                    \
    { tok, kind, size, sent, rd, QF_COUNT(rd), wr, QF_COUNT(wr), sizeof(R) }
#define QF_LAYOUT_RO(R, tok, kind, size, rd)                                                                           \
    { tok, kind, size, 0xFFFF, rd, QF_COUNT(rd), nullptr, 0, sizeof(R) }
#define QF_LAYOUT_WO(R, tok, kind, size, wr)                                                                           \
    { tok, kind, size, 0xFFFF, nullptr, 0, wr, QF_COUNT(wr), sizeof(R) }

namespace {

// Token 1: moved whole, only the low 8 mask bits are sent.
constexpr QelFieldDesc kIpv6[] = {QF_BYTES(QelIpv6Group, data, 0x00FF)};

// Token 2.
constexpr QelFieldDesc kNicLinkSet[] = {
    QF_U8(QelNicLinkSetGroup, Duplex, 0x01),  QF_U8(QelNicLinkSetGroup, AutoNegotiation, 0x02),
    QF_U8(QelNicLinkSetGroup, Speed, 0x04),   QF_U8(QelNicLinkSetGroup, Mode, 0x08),
    QF_U8(QelNicLinkSetGroup, Enabled, 0x10), QF_U8(QelNicLinkSetGroup, IPv4Enabled, 0x20),
};

// Token 3.
constexpr QelFieldDesc kLanTune[] = {
    QF_U32(QelLanTuneGroup, TcpRetransmitMin, 0x001),
    QF_U32(QelLanTuneGroup, TcpRetransmitMax, 0x002),
    QF_U32(QelLanTuneGroup, TcpMsl, 0x004),
    QF_U32(QelLanTuneGroup, MTU, 0x008),
    QF_U32(QelLanTuneGroup, IpTtl, 0x010),
    QF_U32(QelLanTuneGroup, ReassTtl, 0x020),
    QF_U32(QelLanTuneGroup, SrttBase, 0x040),
    QF_U32(QelLanTuneGroup, SrttDefault, 0x080),
    QF_U32(QelLanTuneGroup, IpSubnetsLocal, 0x100),
};

// Token 5.
constexpr QelFieldDesc kSnmp[] = {
    QF_U8(QelSnmpGroup, Enabled, 0x01),
    QF_T8(QelSnmpGroup, CommunityName, 0x02, QEL_SNMP_COMMUNITY_MAX),
    QF_T8(QelSnmpGroup, SetCommunityName, 0x04, QEL_SNMP_COMMUNITY_MAX),
};

// Token 6.
constexpr QelFieldDesc kDnsDdns[] = {
    QF_U8(QelDnsDdnsGroup, DhcpEnabled, 0x01),
    QF_BYTES(QelDnsDdnsGroup, Server1, 0x02),
    QF_BYTES(QelDnsDdnsGroup, Server2, 0x04),
    QF_U8(QelDnsDdnsGroup, Enabled, 0x08),
    QF_T8(QelDnsDdnsGroup, QelName, 0x10, QEL_DNS_QELNAME_MAX),
    QF_U8(QelDnsDdnsGroup, DomainNameDhcp, 0x20),
    QF_T8(QelDnsDdnsGroup, DomainName, 0x40, 0),
};

// Token 8.
constexpr QelFieldDesc kEmailAlert[] = {
    QF_U8(QelEmailAlertCfg, Enabled, 0x01),
    QF_T8(QelEmailAlertCfg, EmailAddress, 0x02, 64),
    QF_T8(QelEmailAlertCfg, CustomMessage, 0x04, 32),
};

// Token 9.
constexpr QelFieldDesc kSslCfg[] = {
    QF_U32(QelSslCfg, KeySize, 0x01),       QF_T8(QelSslCfg, CommonName, 0x02, 0), QF_T8(QelSslCfg, OrgName, 0x04, 0),
    QF_T8(QelSslCfg, OrgUnit, 0x08, 0),     QF_T8(QelSslCfg, Locality, 0x10, 0),   QF_T8(QelSslCfg, StateName, 0x20, 0),
    QF_T8(QelSslCfg, CountryCode, 0x40, 4), QF_T8(QelSslCfg, Email, 0x80, 0),
};

// Tokens 10, 11, 12: sent whole; the active-session count has no mask bit.
constexpr QelFieldDesc kSshCfg[] = {
    QF_U8(QelSshCfg, Enabled, 0x01),      QF_U8(QelSshCfg, MaxSessions, 0x02), QF_U8(QelSshCfg, ActiveSessions, 0),
    QF_U32(QelSshCfg, IdleTimeout, 0x08), QF_U16(QelSshCfg, PortNumber, 0x10),
};
constexpr QelFieldDesc kTelnetCfg[] = {
    QF_U8(QelTelnetCfg, Enabled, 0x01),     QF_U8(QelTelnetCfg, MaxSessions, 0x02),
    QF_U8(QelTelnetCfg, ActiveSessions, 0), QF_U32(QelTelnetCfg, IdleTimeout, 0x08),
    QF_U16(QelTelnetCfg, PortNumber, 0x10), QF_U8(QelTelnetCfg, Backspace7fEnabled, 0x20),
};
constexpr QelFieldDesc kWebServerCfg[] = {
    QF_U8(QelWebServerCfg, Enabled, 0x01),         QF_U8(QelWebServerCfg, MaxSessions, 0x02),
    QF_U8(QelWebServerCfg, ActiveSessions, 0),     QF_U32(QelWebServerCfg, IdleTimeout, 0x08),
    QF_U16(QelWebServerCfg, HttpPortNumber, 0x10), QF_U16(QelWebServerCfg, HttpsPortNumber, 0x20),
};

// Token 13: sent whole.
constexpr QelFieldDesc kCrCfg[] = {
    QF_U8(QelCrCfg, Enabled, 0x0001),
    QF_U8(QelCrCfg, MaxSessions, 0x0002),
    QF_U8(QelCrCfg, ActiveSessions, 0x0004),
    QF_U16(QelCrCfg, KMPortNumber, 0x0008),
    QF_U8(QelCrCfg, EncryptionEnabled, 0x0010),
    QF_U8(QelCrCfg, AsrEnabled, 0x0020),
    QF_U16(QelCrCfg, VideoPortNumber, 0x0040),
    QF_U8(QelCrCfg, LocalServerVideo, 0x0080),
    QF_U8(QelCrCfg, IEConsoleRedirectUsesJava, 0x0100),
    QF_U8(QelCrCfg, AccessPrivilege, 0x0200),
};

// Token 14: the last byte's bit is 0x1000 (0x0800 selects nothing).
constexpr QelFieldDesc kVmCfg[] = {
    QF_U8(QelVmCfg, Attached, 0x0001),         QF_U8(QelVmCfg, MaxSessions, 0x0002),
    QF_U8(QelVmCfg, ActiveSessions, 0x0004),   QF_U16(QelVmCfg, PortNumber, 0x0008),
    QF_U8(QelVmCfg, Reserved5, 0x0010),        QF_U16(QelVmCfg, SslPortNumber, 0x0020),
    QF_U8(QelVmCfg, ImageType, 0x0040),        QF_T8(QelVmCfg, ImagePath, 0x0080, 0),
    QF_T8(QelVmCfg, ImageFileName, 0x0100, 0), QF_U8(QelVmCfg, BootOnceEnabled, 0x0200),
    QF_U8(QelVmCfg, FloppyEmulation, 0x0400),  QF_U8(QelVmCfg, Reserved525, 0x1000),
};

// Token 15: read only.
constexpr QelFieldDesc kInfo[] = {
    QF_T8(QelInfo, Name, 0, 0),        QF_T8(QelInfo, Description, 0, 0),     QF_T8(QelInfo, QelType, 0, 0),
    QF_T8(QelInfo, ProductInfo, 0, 0), QF_T8(QelInfo, HardwareVersion, 0, 0),
};

// Token 16.
constexpr QelFieldDesc kFwUpdate[] = {
    QF_T8(QelFwUpdate, FirmwareVersion, 0x01, 17), QF_T8(QelFwUpdate, BuildVersion, 0x02, 32),
    QF_U8(QelFwUpdate, TftpEnabled, 0x04),         QF_U32(QelFwUpdate, Reserved52, 0x08),
    QF_T8(QelFwUpdate, TftpPath, 0x10, 0),         QF_T8(QelFwUpdate, FirmwareUpdated, 0x20, 32),
    QF_T8(QelFwUpdate, TftpIpAddress, 0x40, 40),
};

// Token 17.
constexpr QelFieldDesc kSerialShell[] = {
    QF_U8(QelSerialShell, Enabled, 0x0001),           QF_U8(QelSerialShell, ShellType, 0x0002),
    QF_U8(QelSerialShell, RedirectEnabled, 0x0004),   QF_U32(QelSerialShell, IdleTimeout, 0x0008),
    QF_U32(QelSerialShell, BaudRate, 0x0010),         QF_U8(QelSerialShell, AuthDisabled, 0x0020),
    QF_T8(QelSerialShell, EscapeKey, 0x0040, 32),     QF_U32(QelSerialShell, HistBufSize, 0x0080),
    QF_T8(QelSerialShell, LoginCommand, 0x0100, 129),
};

// Token 18.
constexpr QelFieldDesc kMisc[] = {
    QF_U8(QelMisc, Enabled, 0x0001),
    QF_U32(QelMisc, Reserved1, 0x0002),
    QF_U8(QelMisc, MaxSessions, 0x0004),
    QF_U32(QelMisc, IdleTimeout, 0x0008),
    QF_T8(QelMisc, ServerIpAddress, 0x0010, 0),
    QF_T8(QelMisc, Reserved267, 0x0020, 0),
    QF_U8(QelMisc, JqdriveEnable, 0x0040),
};

// Token 19: sent whole.
constexpr QelFieldDesc kOobSecurity[] = {
    QF_U8(QelOobSecurity, IpRangeEnabled, 0x01),      QF_BYTES(QelOobSecurity, IpRangeAddress, 0x02),
    QF_BYTES(QelOobSecurity, IpRangeMask, 0x04),      QF_U8(QelOobSecurity, IpBlockEnabled, 0x08),
    QF_U8(QelOobSecurity, IpBlockFailCount, 0x10),    QF_U32(QelOobSecurity, IpBlockFailWindow, 0x20),
    QF_U32(QelOobSecurity, IpBlockPenaltyTime, 0x40),
};

// Token 20: the action code, mask 1.
constexpr QelFieldDesc kAction[] = {QF_U8(QelActionRecord, code, 0x01)};

// Token 23: one session row; the address text keeps at most 39 characters.
constexpr QelFieldDesc kSessionEntry[] = {
    QF_U8W(QelSessionEntry, SessionType, 0),
    QF_U32(QelSessionEntry, LoginTime, 0),
    QF_BYTES(QelSessionEntry, IpAddress, 0),
    QF_U8(QelSessionEntry, MediaFlags, 0),
    Text(QEL_F_TEXT8, offsetof(QelSessionEntry, UserNameLength), 1, offsetof(QelSessionEntry, UserName),
         sizeof(QelSessionEntry::UserName) - 1, 0, 0, QEL_FF_CLIP),
    Text(QEL_F_TEXT8, offsetof(QelSessionEntry, AddressLength), 1, offsetof(QelSessionEntry, Address),
         sizeof(QelSessionEntry::Address) - 1, 0, 0, QEL_FF_CLIP),
    QF_U16(QelSessionEntry, SessionId, 0),
};

// Token 24.
constexpr QelFieldDesc kNicTeaming[] = {
    QF_U8(QelNicTeamingGroup, TeamingMode, 0x001),         QF_U8(QelNicTeamingGroup, TeamingPollMode, 0x002),
    QF_U32(QelNicTeamingGroup, TeamingArpInterval, 0x004), QF_T8(QelNicTeamingGroup, TeamingArpTarget, 0x008, 0),
    QF_U8(QelNicTeamingGroup, TeamingLacpRate, 0x010),     QF_U32(QelNicTeamingGroup, TeamingDownDelay, 0x020),
    QF_U32(QelNicTeamingGroup, TeamingUpDelay, 0x040),     QF_U32(QelNicTeamingGroup, TeamingMiiMon, 0x080),
    QF_U8(QelNicTeamingGroup, TeamingPrimary, 0x100),
};

// Token 25: sent whole; the signed offset travels as two's complement.
constexpr QelFieldDesc kTimeZone[] = {
    QF_U32(QelTimeZoneGroup, TimezoneOffset, 0x01),
    QF_U8(QelTimeZoneGroup, DaylightOffset, 0x02),
};

// Token 26.
constexpr QelFieldDesc kInitStatus[] = {QF_U8W(QelInitStatus, status, 0)};

// Tokens 29 and 30: sent whole.
constexpr QelFieldDesc kCfgDisable[] = {
    QF_U8(QelCfgDisableGroup, bbb_conf_Disable, 0x01),
    QF_U8(QelCfgDisableGroup, local_cfg_disable, 0x02),
};
constexpr QelFieldDesc kConsredDisable[] = {
    QF_U8(QelConsredDisableGroup, Local_disable, 0x01),
    QF_U8(QelConsredDisableGroup, Post_Disable, 0x02),
};

// Token 32.  The read image is the whole record in compact form, with record
// bytes 250-265 as one 16-byte block of which only 251, 252 and 265 are
// taken.  The write image stops after DnsServer2, carries the two read-only
// addresses as zero lengths and ends with 6 zero bytes.
#define QF_IPV6EXT_ADDR(k)                                                                                             \
    QF_U8(QelIPv6ExtGroup, ExtendedAddress[k].PrefixLength, 0), QF_T8(QelIPv6ExtGroup, ExtendedAddress[k].Address, 0, 0)
constexpr QelFieldDesc kIPv6ExtRead[] = {
    QF_U8(QelIPv6ExtGroup, Enabled, 0),
    QF_T8(QelIPv6ExtGroup, Address, 0, 0),
    QF_T8(QelIPv6ExtGroup, Gateway, 0, 0),
    QF_U8(QelIPv6ExtGroup, PrefixLen, 0),
    QF_U8(QelIPv6ExtGroup, AutoConfig, 0),
    QF_T8(QelIPv6ExtGroup, LinkLocalAddress, 0, 0),
    QF_T8(QelIPv6ExtGroup, ExtendedAddress2, 0, 0),
    QF_U8(QelIPv6ExtGroup, AutoDns, 0),
    QF_T8(QelIPv6ExtGroup, DnsServer1, 0, 0),
    QF_T8(QelIPv6ExtGroup, DnsServer2, 0, 0),
    Pad(1), // 250
    QF_U8(QelIPv6ExtGroup, ExtAddr2PrefixLength, 0),
    QF_U8(QelIPv6ExtGroup, LinkLocalPrefixLength, 0),
    Pad(12), // 253-264
    QF_U8(QelIPv6ExtGroup, Reserved265, 0),
    QF_IPV6EXT_ADDR(0),
    QF_IPV6EXT_ADDR(1),
    QF_IPV6EXT_ADDR(2),
    QF_IPV6EXT_ADDR(3),
    QF_IPV6EXT_ADDR(4),
    QF_IPV6EXT_ADDR(5),
    QF_IPV6EXT_ADDR(6),
    QF_IPV6EXT_ADDR(7),
    QF_IPV6EXT_ADDR(8),
    QF_IPV6EXT_ADDR(9),
    QF_IPV6EXT_ADDR(10),
    QF_IPV6EXT_ADDR(11),
    QF_IPV6EXT_ADDR(12),
};
#undef QF_IPV6EXT_ADDR
constexpr QelFieldDesc kIPv6ExtWrite[] = {
    QF_U8(QelIPv6ExtGroup, Enabled, 0x001),
    QF_T8(QelIPv6ExtGroup, Address, 0x002, QEL_IPV6EXT_TEXT_MAX),
    QF_T8(QelIPv6ExtGroup, Gateway, 0x004, QEL_IPV6EXT_TEXT_MAX),
    QF_U8(QelIPv6ExtGroup, PrefixLen, 0x008),
    QF_U8(QelIPv6ExtGroup, AutoConfig, 0x010),
    QF_T8(QelIPv6ExtGroup, LinkLocalAddress, 0, 0), // never selected: a zero length
    QF_T8(QelIPv6ExtGroup, ExtendedAddress2, 0, 0), // never selected: a zero length
    QF_U8(QelIPv6ExtGroup, AutoDns, 0x080),
    QF_T8(QelIPv6ExtGroup, DnsServer1, 0x100, QEL_IPV6EXT_TEXT_MAX),
    QF_T8(QelIPv6ExtGroup, DnsServer2, 0x200, QEL_IPV6EXT_TEXT_MAX),
    Pad(6), // places of record bytes 250-255
};

// Token 33: the same image in both directions.
constexpr QelFieldDesc kIPSec[] = {
    QF_T8(QelIPSecGroup, FilterPolicyName, 0x0001, 20),   QF_T8(QelIPSecGroup, RemoteAddress, 0x0002, 40),
    QF_U8(QelIPSecGroup, RemotePrefix, 0x0004),           QF_U16(QelIPSecGroup, ProtocolPort, 0x0008),
    QF_U8(QelIPSecGroup, ProtocolPortDirection, 0x0010),  QF_U16(QelIPSecGroup, LocalPort, 0x0020),
    QF_U8(QelIPSecGroup, LocalPortDirection, 0x0040),     QF_U16(QelIPSecGroup, RemotePort, 0x0080),
    QF_U8(QelIPSecGroup, RemotePortDirection, 0x0100),    QF_U8(QelIPSecGroup, TransformGroup, 0x0200),
    QF_U32(QelIPSecGroup, TransformGroupSetting, 0x0400), QF_T8(QelIPSecGroup, TunnelAddress, 0x0800, 40),
    QF_U8(QelIPSecGroup, TunnelTransformGroup, 0x1000),   QF_U32(QelIPSecGroup, TunnelTransformGroupSetting, 0x2000),
};

// Token 34: the write carries the PFS mode, the read image does not (the four
// bytes after the lifetime are DH group, authentication, encryption, hash).
constexpr QelFieldDesc kIkeWrite[] = {
    QF_T8(QelIkeGroup, FilterPolicyName, 0x001, 20),
    QF_T8(QelIkeGroup, RemoteAddress, 0x002, 40),
    QF_U8(QelIkeGroup, RemotePrefix, 0x004),
    QF_U16(QelIkeGroup, SAlifetime, 0x008),
    QF_U8(QelIkeGroup, PFSmode, 0x010),
    QF_U8(QelIkeGroup, DHgroup, 0x020),
    QF_U8(QelIkeGroup, Authentication, 0x040),
    QF_U8(QelIkeGroup, Encryption, 0x080),
    QF_U8(QelIkeGroup, Hash, 0x100),
};
constexpr QelFieldDesc kIkeRead[] = {
    QF_T8(QelIkeGroup, FilterPolicyName, 0, 0),
    QF_T8(QelIkeGroup, RemoteAddress, 0, 0),
    QF_U8(QelIkeGroup, RemotePrefix, 0),
    QF_U16(QelIkeGroup, SAlifetime, 0),
    QF_U8(QelIkeGroup, DHgroup, 0),
    QF_U8(QelIkeGroup, Authentication, 0),
    QF_U8(QelIkeGroup, Encryption, 0),
    QF_U8(QelIkeGroup, Hash, 0),
};

// Token 35.
constexpr QelFieldDesc kIPv6URL[] = {QF_T8(QelIPv6URLGroup, URL, 0x01, QEL_IPV6URL_MAX)};

// Token 39.
constexpr QelFieldDesc kVMediaSharing[] = {
    QF_U8(QelVMediaSharingGroup, Enabled, 0x0001),         QF_U8(QelVMediaSharingGroup, Reserved1, 0x0002),
    QF_T8(QelVMediaSharingGroup, UserName, 0x0004, 0),     QF_T8(QelVMediaSharingGroup, Password, 0x0008, 0),
    QF_T16(QelVMediaSharingGroup, ShareName, 0x0010, 512),
};

// Token 40.
constexpr QelFieldDesc kRemoteSysLog[] = {
    QF_U8(QelRemoteSysLogGroup, Enabled, 0x01),
    QF_U16(QelRemoteSysLogGroup, Port, 0x02),
    QF_T16(QelRemoteSysLogGroup, Server1, 0x04, QEL_REMOTESYSLOG_SERVER_MAX),
    QF_T16(QelRemoteSysLogGroup, Server2, 0x08, QEL_REMOTESYSLOG_SERVER_MAX),
    QF_T16(QelRemoteSysLogGroup, Server3, 0x10, QEL_REMOTESYSLOG_SERVER_MAX),
};

// Token 46: the session id under mode bit 0, the name under mode bit 1.
constexpr QelFieldDesc kSessionClose[] = {
    QF_U16(QelSessionCloseRequest, SessionId, QEL_SESSION_CLOSE_BY_ID),
    Text(QEL_F_TEXT8, offsetof(QelSessionCloseRequest, UserNameLength), 1, offsetof(QelSessionCloseRequest, UserName),
         sizeof(QelSessionCloseRequest::UserName), QEL_SESSION_CLOSE_BY_NAME, 0),
};

// Token 240.
constexpr QelFieldDesc kPostResult[] = {QF_BYTES(QelPostResult, data, 0)};

// Token 241: the status record; a rollback is one byte under mask 1.
constexpr QelFieldDesc kFwUpdateStatus[] = {
    QF_U32(QelFwUpdateStatus, State, 0),
    QF_U32(QelFwUpdateStatus, ProgressDone, 0),
    QF_U32(QelFwUpdateStatus, ProgressTotal, 0),
    QF_U32(QelFwUpdateStatus, Reserved, 0),
};
constexpr QelFieldDesc kRollback[] = {QF_U8(QelActionRecord, code, 0x01)};

// Token 4: the privilege word of one user.
constexpr QelFieldDesc kUserPriv[] = {QF_U32(QelUserPriv, QelPrivilege, 0x0001)};

// Token 7: the text under 0x0004 travels as its length and that many bytes
// the record does not keep; the two bytes of bits 0x0040 and 0x0080 are not
// kept either and always go out as zero.
constexpr QelFieldDesc kAdCfg[] = {
    QF_U8(QelAdCfg, Enabled, 0x0001),
    QF_U32(QelAdCfg, Timeout, 0x0002),
    Skip8(offsetof(QelAdCfg, UncarriedLength), sizeof(QelAdCfg::UncarriedLength), 0x0004),
    QF_T8(QelAdCfg, QelDomain, 0x0008, 0),
    QF_T8(QelAdCfg, QelName, 0x0010, 0),
    QF_U8(QelAdCfg, Type, 0x0020),
    Pad(2),
    QF_U8(QelAdCfg, SSOEnabled, 0x0100),
    QF_T8(QelAdCfg, DomainController[0], 0x0200, 0),
    QF_T8(QelAdCfg, DomainController[1], 0x0400, 0),
    QF_T8(QelAdCfg, DomainController[2], 0x0800, 0),
    QF_T8(QelAdCfg, GlobalCatalog[0], 0x1000, 0),
    QF_T8(QelAdCfg, GlobalCatalog[1], 0x2000, 0),
    QF_T8(QelAdCfg, GlobalCatalog[2], 0x4000, 0),
    QF_U8(QelAdCfg, CertValidEnabled, 0x8000),
};

// Token 27.
constexpr QelFieldDesc kSsadCfg[] = {
    QF_T8(QelSsadCfg, RoleGroupName, 0x01, 0),
    QF_T8(QelSsadCfg, RoleGroupDomain, 0x02, 0),
    QF_U32(QelSsadCfg, RoleGroupPrivilge, 0x04),
};

// Token 36.
constexpr QelFieldDesc kUdCfg[] = {QF_T8(QelUdCfg, UserDomainName, 0x01, 0)};

// Token 37.
constexpr QelFieldDesc kSmartCardCfg[] = {
    QF_U8(QelSmartCardCfg, SCLEnabled, 0x01),
    QF_U8(QelSmartCardCfg, CRLEnabled, 0x02),
};

// Token 41.
constexpr QelFieldDesc kLDAPCfg[] = {
    QF_U8(QelLDAPCfg, Enabled, 0x0001),
    QF_T16(QelLDAPCfg, ServerName, 0x0002, QEL_LDAP_LONG_TEXT_MAX),
    QF_U16(QelLDAPCfg, Port, 0x0004),
    QF_T8(QelLDAPCfg, BaseDN, 0x0008, 0),
    QF_T8(QelLDAPCfg, UserAttribute, 0x0010, 0),
    QF_T8(QelLDAPCfg, GroupAttribute, 0x0020, 0),
    QF_U8(QelLDAPCfg, GroupAttrIsDN, 0x0040),
    QF_T8(QelLDAPCfg, BindDN, 0x0080, 0),
    QF_T8(QelLDAPCfg, BindPassword, 0x0100, 0),
    QF_T16(QelLDAPCfg, SearchFilter, 0x0200, QEL_LDAP_LONG_TEXT_MAX),
    QF_U8(QelLDAPCfg, CertValidationEnabled, 0x0400),
};

// Token 42.
constexpr QelFieldDesc kLDAPRoleGroup[] = {
    QF_T16(QelLDAPRoleGroupCfg, LDAPRoleGroupDN, 0x01, QEL_LDAP_LONG_TEXT_MAX),
    QF_U32(QelLDAPRoleGroupCfg, LDAPRoleGroupPrivilege, 0x02),
};

// Token 45: the look-up domain name travels before the byte of offset 3.
constexpr QelFieldDesc kAdSrvLookUp[] = {
    QF_U8(QelAdSrvLookUp, ADDSrvLookUpEnabled, 0x01),       QF_U8(QelAdSrvLookUp, ADDSrvLookUpUserDomain, 0x02),
    QF_T8(QelAdSrvLookUp, ADDSrvLookUpDomainName, 0x04, 0), QF_U8(QelAdSrvLookUp, GSrvLookUpEnabled, 0x08),
    QF_T8(QelAdSrvLookUp, GSrvRootDomainName, 0x10, 0),
};

} // namespace

const QelGroupLayout kQelIpv6Layout = QF_LAYOUT(QelIpv6Group, 1, QEL_LAYOUT_WHOLE, QEL_IPV6_SIZE, 0x00FF, kIpv6, kIpv6);
const QelGroupLayout kQelNicLinkSetLayout =
    QF_LAYOUT(QelNicLinkSetGroup, 2, QEL_LAYOUT_WHOLE, QEL_NICLINKSET_SIZE, 0xFFFF, kNicLinkSet, kNicLinkSet);
const QelGroupLayout kQelLanTuneLayout =
    QF_LAYOUT(QelLanTuneGroup, 3, QEL_LAYOUT_WHOLE, QEL_LANTUNE_SIZE, 0xFFFF, kLanTune, kLanTune);
const QelGroupLayout kQelSnmpLayout =
    QF_LAYOUT(QelSnmpGroup, 5, QEL_LAYOUT_COMPACT, QEL_SNMP_SIZE, 0xFFFF, kSnmp, kSnmp);
const QelGroupLayout kQelDnsDdnsLayout =
    QF_LAYOUT(QelDnsDdnsGroup, 6, QEL_LAYOUT_COMPACT, QEL_DNSDDNS_SIZE, 0xFFFF, kDnsDdns, kDnsDdns);
const QelGroupLayout kQelEmailAlertLayout =
    QF_LAYOUT(QelEmailAlertCfg, 8, QEL_LAYOUT_COMPACT, QEL_EMAILALERT_SIZE, 0xFFFF, kEmailAlert, kEmailAlert);
const QelGroupLayout kQelSslCfgLayout =
    QF_LAYOUT(QelSslCfg, 9, QEL_LAYOUT_COMPACT, QEL_SSLCFG_SIZE, 0xFFFF, kSslCfg, kSslCfg);
const QelGroupLayout kQelSshCfgLayout =
    QF_LAYOUT(QelSshCfg, 10, QEL_LAYOUT_WHOLE, QEL_SSHCFG_SIZE, 0xFFFF, kSshCfg, kSshCfg);
const QelGroupLayout kQelTelnetCfgLayout =
    QF_LAYOUT(QelTelnetCfg, 11, QEL_LAYOUT_WHOLE, QEL_TELNETCFG_SIZE, 0xFFFF, kTelnetCfg, kTelnetCfg);
const QelGroupLayout kQelWebServerCfgLayout =
    QF_LAYOUT(QelWebServerCfg, 12, QEL_LAYOUT_WHOLE, QEL_WEBSERVERCFG_SIZE, 0xFFFF, kWebServerCfg, kWebServerCfg);
const QelGroupLayout kQelCrCfgLayout =
    QF_LAYOUT(QelCrCfg, 13, QEL_LAYOUT_WHOLE, QEL_CRCFG_SIZE, 0xFFFF, kCrCfg, kCrCfg);
const QelGroupLayout kQelVmCfgLayout =
    QF_LAYOUT(QelVmCfg, 14, QEL_LAYOUT_COMPACT, QEL_VMCFG_SIZE, 0xFFFF, kVmCfg, kVmCfg);
const QelGroupLayout kQelInfoLayout = QF_LAYOUT_RO(QelInfo, 15, QEL_LAYOUT_COMPACT, QEL_INFO_SIZE, kInfo);
const QelGroupLayout kQelFwUpdateLayout =
    QF_LAYOUT(QelFwUpdate, 16, QEL_LAYOUT_COMPACT, QEL_FWUPDATE_SIZE, 0xFFFF, kFwUpdate, kFwUpdate);
const QelGroupLayout kQelSerialShellLayout =
    QF_LAYOUT(QelSerialShell, 17, QEL_LAYOUT_COMPACT, QEL_SERIALSHELL_SIZE, 0xFFFF, kSerialShell, kSerialShell);
const QelGroupLayout kQelMiscLayout = QF_LAYOUT(QelMisc, 18, QEL_LAYOUT_COMPACT, QEL_MISC_SIZE, 0xFFFF, kMisc, kMisc);
const QelGroupLayout kQelOobSecurityLayout =
    QF_LAYOUT(QelOobSecurity, 19, QEL_LAYOUT_WHOLE, QEL_OOBSECURITY_SIZE, 0xFFFF, kOobSecurity, kOobSecurity);
const QelGroupLayout kQelActionLayout = QF_LAYOUT_WO(QelActionRecord, 20, QEL_LAYOUT_COMPACT, 1, kAction);
const QelGroupLayout kQelSessionEntryLayout =
    QF_LAYOUT_RO(QelSessionEntry, 23, QEL_LAYOUT_COMPACT, QEL_SESSIONINFO_SIZE, kSessionEntry);
const QelGroupLayout kQelNicTeamingLayout =
    QF_LAYOUT(QelNicTeamingGroup, 24, QEL_LAYOUT_COMPACT, QEL_NICTEAMING_SIZE, 0xFFFF, kNicTeaming, kNicTeaming);
const QelGroupLayout kQelTimeZoneLayout =
    QF_LAYOUT(QelTimeZoneGroup, 25, QEL_LAYOUT_WHOLE, QEL_TIMEZONE_SIZE, 0xFFFF, kTimeZone, kTimeZone);
const QelGroupLayout kQelInitStatusLayout = QF_LAYOUT_RO(QelInitStatus, 26, QEL_LAYOUT_WHOLE, 1, kInitStatus);
const QelGroupLayout kQelCfgDisableLayout =
    QF_LAYOUT(QelCfgDisableGroup, 29, QEL_LAYOUT_WHOLE, QEL_CFGDISABLE_SIZE, 0xFFFF, kCfgDisable, kCfgDisable);
const QelGroupLayout kQelConsredDisableLayout = QF_LAYOUT(
    QelConsredDisableGroup, 30, QEL_LAYOUT_WHOLE, QEL_CONSREDDISABLE_SIZE, 0xFFFF, kConsredDisable, kConsredDisable);
const QelGroupLayout kQelIPv6ExtLayout =
    QF_LAYOUT(QelIPv6ExtGroup, 32, QEL_LAYOUT_COMPACT, QEL_IPV6EXT_SIZE, 0xFFFF, kIPv6ExtRead, kIPv6ExtWrite);
const QelGroupLayout kQelIPSecLayout =
    QF_LAYOUT(QelIPSecGroup, 33, QEL_LAYOUT_COMPACT, QEL_IPSEC_SIZE, 0xFFFF, kIPSec, kIPSec);
const QelGroupLayout kQelIkeLayout =
    QF_LAYOUT(QelIkeGroup, 34, QEL_LAYOUT_COMPACT, QEL_IKE_SIZE, 0xFFFF, kIkeRead, kIkeWrite);
const QelGroupLayout kQelIPv6URLLayout =
    QF_LAYOUT(QelIPv6URLGroup, 35, QEL_LAYOUT_COMPACT, QEL_IPV6URL_SIZE, 0xFFFF, kIPv6URL, kIPv6URL);
const QelGroupLayout kQelVMediaSharingLayout = QF_LAYOUT(
    QelVMediaSharingGroup, 39, QEL_LAYOUT_COMPACT, QEL_VMEDIASHARING_SIZE, 0xFFFF, kVMediaSharing, kVMediaSharing);
const QelGroupLayout kQelRemoteSysLogLayout = QF_LAYOUT(QelRemoteSysLogGroup, 40, QEL_LAYOUT_COMPACT,
                                                        QEL_REMOTESYSLOG_SIZE, 0xFFFF, kRemoteSysLog, kRemoteSysLog);
const QelGroupLayout kQelSessionCloseLayout =
    QF_LAYOUT_WO(QelSessionCloseRequest, 46, QEL_LAYOUT_COMPACT, 260, kSessionClose);
const QelGroupLayout kQelPostResultLayout =
    QF_LAYOUT_RO(QelPostResult, 240, QEL_LAYOUT_WHOLE, QEL_POSTRESULT_SIZE, kPostResult);
const QelGroupLayout kQelFwUpdateStatusLayout =
    QF_LAYOUT_RO(QelFwUpdateStatus, 241, QEL_LAYOUT_WHOLE, QEL_FWUPDATESTATUS_SIZE, kFwUpdateStatus);
const QelGroupLayout kQelRollbackLayout = QF_LAYOUT_WO(QelActionRecord, 241, QEL_LAYOUT_COMPACT, 1, kRollback);
const QelGroupLayout kQelUserPrivLayout =
    QF_LAYOUT(QelUserPriv, 4, QEL_LAYOUT_WHOLE, QEL_USERPRIV_SIZE, 0xFFFF, kUserPriv, kUserPriv);
const QelGroupLayout kQelAdCfgLayout =
    QF_LAYOUT(QelAdCfg, 7, QEL_LAYOUT_COMPACT, QEL_ADCFG_SIZE, 0xFFFF, kAdCfg, kAdCfg);
const QelGroupLayout kQelSsadCfgLayout =
    QF_LAYOUT(QelSsadCfg, 27, QEL_LAYOUT_COMPACT, QEL_SSADCFG_SIZE, 0xFFFF, kSsadCfg, kSsadCfg);
const QelGroupLayout kQelUdCfgLayout =
    QF_LAYOUT(QelUdCfg, 36, QEL_LAYOUT_COMPACT, QEL_UDCFG_SIZE, 0xFFFF, kUdCfg, kUdCfg);
const QelGroupLayout kQelSmartCardCfgLayout =
    QF_LAYOUT(QelSmartCardCfg, 37, QEL_LAYOUT_COMPACT, QEL_SMARTCARD_SIZE, 0xFFFF, kSmartCardCfg, kSmartCardCfg);
const QelGroupLayout kQelLDAPCfgLayout =
    QF_LAYOUT(QelLDAPCfg, 41, QEL_LAYOUT_COMPACT, QEL_LDAPCFG_SIZE, 0xFFFF, kLDAPCfg, kLDAPCfg);
const QelGroupLayout kQelLDAPRoleGroupLayout = QF_LAYOUT(
    QelLDAPRoleGroupCfg, 42, QEL_LAYOUT_COMPACT, QEL_LDAPROLEGROUP_SIZE, 0xFFFF, kLDAPRoleGroup, kLDAPRoleGroup);
const QelGroupLayout kQelAdSrvLookUpLayout =
    QF_LAYOUT(QelAdSrvLookUp, 45, QEL_LAYOUT_COMPACT, QEL_ADSRVLOOKUP_SIZE, 0xFFFF, kAdSrvLookUp, kAdSrvLookUp);
