/*
 * Records of the controller's extended-configuration settings groups, as the
 * settings accessors exchange them with the group operations (qelext.h), and
 * the per-run group caches that live in the layer's private data.
 *
 * A record is a plain struct with named fields in host form: integers are
 * native, an IPv4 address is 4 bytes in dotted order, a text is its length
 * followed by a character area without terminator (only the first "length"
 * characters count; a getter leaves every byte beyond the length zero).  The
 * wire image of a group is produced and read by one field-descriptor engine
 * (little-endian, byte by byte); a struct is never copied to the wire.
 *
 * QEL_*_SIZE constants give the size of each group's record on the
 * controller, which is also the capacity of the group read.
 */
#ifndef QELEXT_RECORDS_H
#define QELEXT_RECORDS_H

#include <cstdint>

/* Text with a one-byte length and a character area of N bytes. */
template <unsigned N> struct QelText8 {
    uint8_t length;
    char text[N];
};
/* Text with a two-byte length and a character area of N bytes. */
template <unsigned N> struct QelText16 {
    uint16_t length;
    char text[N];
};

/* Token 1: basic IPv6 group, moved whole and not interpreted. */
constexpr unsigned QEL_IPV6_SIZE = 49;
struct QelIpv6Group {
    uint8_t data[QEL_IPV6_SIZE];
};

/* Token 2: link settings of the controller's network interface. */
constexpr unsigned QEL_NICLINKSET_SIZE = 6;
struct QelNicLinkSetGroup {
    uint8_t Duplex;          /* mask 0x01: 1 full duplex */
    uint8_t AutoNegotiation; /* 0x02 */
    uint8_t Speed;           /* 0x04: 1 selects 100 Mbit/s */
    uint8_t Mode;            /* 0x08: NIC selection 0-3 */
    uint8_t Enabled;         /* 0x10 */
    uint8_t IPv4Enabled;     /* 0x20 */
};

/* Token 3: LAN tuning values. */
constexpr unsigned QEL_LANTUNE_SIZE = 36;
struct QelLanTuneGroup {
    uint32_t TcpRetransmitMin; /* 0x001 */
    uint32_t TcpRetransmitMax; /* 0x002 */
    uint32_t TcpMsl;           /* 0x004 */
    uint32_t MTU;              /* 0x008 */
    uint32_t IpTtl;            /* 0x010 */
    uint32_t ReassTtl;         /* 0x020 */
    uint32_t SrttBase;         /* 0x040 */
    uint32_t SrttDefault;      /* 0x080 */
    uint32_t IpSubnetsLocal;   /* 0x100 */
};

/* Token 5: SNMP agent. */
constexpr unsigned QEL_SNMP_SIZE = 67;
constexpr unsigned QEL_SNMP_COMMUNITY_MAX = 32;
struct QelSnmpGroup {
    uint8_t Enabled;               /* 0x01 */
    QelText8<32> CommunityName;    /* 0x02: community of get requests */
    QelText8<32> SetCommunityName; /* 0x04: community of set requests */
};

/* Token 6: DNS and dynamic DNS. */
constexpr unsigned QEL_DNSDDNS_SIZE = 333;
constexpr unsigned QEL_DNS_QELNAME_MAX = 64;
struct QelDnsDdnsGroup {
    uint8_t DhcpEnabled;      /* 0x01 */
    uint8_t Server1[4];       /* 0x02 */
    uint8_t Server2[4];       /* 0x04 */
    uint8_t Enabled;          /* 0x08: register the controller's name */
    QelText8<64> QelName;     /* 0x10: at most 64 characters */
    uint8_t DomainNameDhcp;   /* 0x20 */
    QelText8<256> DomainName; /* 0x40: at most 255 characters */
};

/* Token 8: e-mail alert, one record per alert 1-4. */
constexpr unsigned QEL_EMAILALERT_SIZE = 99;
constexpr unsigned QEL_EMAILALERT_COUNT = 4;
struct QelEmailAlertCfg {
    uint8_t Enabled;            /* 0x01 */
    QelText8<64> EmailAddress;  /* 0x02: at most 64 */
    QelText8<32> CustomMessage; /* 0x04: at most 32 */
};

/* Token 9: subject and key size of the certificate signing request. */
constexpr unsigned QEL_SSLCFG_SIZE = 1551;
struct QelSslCfg {
    uint32_t KeySize;         /* 0x01 */
    QelText8<256> CommonName; /* 0x02 */
    QelText8<256> OrgName;    /* 0x04 */
    QelText8<256> OrgUnit;    /* 0x08 */
    QelText8<256> Locality;   /* 0x10 */
    QelText8<256> StateName;  /* 0x20 */
    QelText8<4> CountryCode;  /* 0x40: at most 4 */
    QelText8<256> Email;      /* 0x80 */
};

/* Tokens 10, 11, 12: SSH, telnet and web servers (sent whole). */
constexpr unsigned QEL_SSHCFG_SIZE = 9;
constexpr unsigned QEL_TELNETCFG_SIZE = 10;
constexpr unsigned QEL_WEBSERVERCFG_SIZE = 11;
struct QelSshCfg {
    uint8_t Enabled;        /* 0x01 */
    uint8_t MaxSessions;    /* 0x02 */
    uint8_t ActiveSessions; /* read only */
    uint32_t IdleTimeout;   /* 0x08 */
    uint16_t PortNumber;    /* 0x10 */
};
struct QelTelnetCfg {
    uint8_t Enabled;
    uint8_t MaxSessions;
    uint8_t ActiveSessions;
    uint32_t IdleTimeout;
    uint16_t PortNumber;
    uint8_t Backspace7fEnabled; /* 0x20: the 0x7F character acts as backspace */
};
struct QelWebServerCfg {
    uint8_t Enabled;
    uint8_t MaxSessions;
    uint8_t ActiveSessions;
    uint32_t IdleTimeout;
    uint16_t HttpPortNumber;  /* 0x10 */
    uint16_t HttpsPortNumber; /* 0x20 */
};

/* Token 13: console redirection (sent whole). */
constexpr unsigned QEL_CRCFG_SIZE = 12;
struct QelCrCfg {
    uint8_t Enabled;                   /* 0x0001 */
    uint8_t MaxSessions;               /* 0x0002 */
    uint8_t ActiveSessions;            /* 0x0004 */
    uint16_t KMPortNumber;             /* 0x0008 */
    uint8_t EncryptionEnabled;         /* 0x0010 */
    uint8_t AsrEnabled;                /* 0x0020 */
    uint16_t VideoPortNumber;          /* 0x0040 */
    uint8_t LocalServerVideo;          /* 0x0080 */
    uint8_t IEConsoleRedirectUsesJava; /* 0x0100 */
    uint8_t AccessPrivilege;           /* 0x0200: a signed value for the accessors */
};

/* Token 14: virtual media. */
constexpr unsigned QEL_VMCFG_SIZE = 526;
struct QelVmCfg {
    uint8_t Attached;            /* 0x0001: 0, 1 or 2 */
    uint8_t MaxSessions;         /* 0x0002 */
    uint8_t ActiveSessions;      /* 0x0004 */
    uint16_t PortNumber;         /* 0x0008 */
    uint8_t Reserved5;           /* 0x0010 */
    uint16_t SslPortNumber;      /* 0x0020 */
    uint8_t ImageType;           /* 0x0040 */
    QelText8<256> ImagePath;     /* 0x0080 */
    QelText8<256> ImageFileName; /* 0x0100 */
    uint8_t BootOnceEnabled;     /* 0x0200 */
    uint8_t FloppyEmulation;     /* 0x0400 */
    uint8_t Reserved525;         /* 0x1000 */
};

/* Token 15: controller information (read only). */
constexpr unsigned QEL_INFO_SIZE = 377;
struct QelInfo {
    QelText8<32> Name;
    QelText8<256> Description;
    QelText8<10> QelType;
    QelText8<64> ProductInfo;
    QelText8<10> HardwareVersion;
};

/* Token 16: firmware-update settings. */
constexpr unsigned QEL_FWUPDATE_SIZE = 387;
struct QelFwUpdate {
    QelText8<17> FirmwareVersion; /* 0x01: at most 17 */
    QelText8<32> BuildVersion;    /* 0x02: at most 32 */
    uint8_t TftpEnabled;          /* 0x04 */
    uint32_t Reserved52;          /* 0x08: carried unchanged */
    QelText8<256> TftpPath;       /* 0x10 */
    QelText8<32> FirmwareUpdated; /* 0x20: at most 32 */
    QelText8<40> TftpIpAddress;   /* 0x40: at most 40 */
};

/* Token 17: serial shell. */
constexpr unsigned QEL_SERIALSHELL_SIZE = 179;
struct QelSerialShell {
    uint8_t Enabled;            /* 0x0001 */
    uint8_t ShellType;          /* 0x0002 */
    uint8_t RedirectEnabled;    /* 0x0004 */
    uint32_t IdleTimeout;       /* 0x0008 */
    uint32_t BaudRate;          /* 0x0010 */
    uint8_t AuthDisabled;       /* 0x0020 */
    QelText8<32> EscapeKey;     /* 0x0040: at most 32 */
    uint32_t HistBufSize;       /* 0x0080 */
    QelText8<129> LoginCommand; /* 0x0100: at most 129 */
};

/* Token 18: miscellaneous. */
constexpr unsigned QEL_MISC_SIZE = 525;
struct QelMisc {
    uint8_t Enabled;               /* 0x0001: remote toskel service */
    uint32_t Reserved1;            /* 0x0002 */
    uint8_t MaxSessions;           /* 0x0004 */
    uint32_t IdleTimeout;          /* 0x0008 */
    QelText8<256> ServerIpAddress; /* 0x0010: SMTP server address */
    QelText8<256> Reserved267;     /* 0x0020 */
    uint8_t JqdriveEnable;         /* 0x0040 */
};

/* Token 19: out-of-band security (sent whole). */
constexpr unsigned QEL_OOBSECURITY_SIZE = 19;
struct QelOobSecurity {
    uint8_t IpRangeEnabled;      /* 0x01 */
    uint8_t IpRangeAddress[4];   /* 0x02 */
    uint8_t IpRangeMask[4];      /* 0x04 */
    uint8_t IpBlockEnabled;      /* 0x08 */
    uint8_t IpBlockFailCount;    /* 0x10 */
    uint32_t IpBlockFailWindow;  /* 0x20 */
    uint32_t IpBlockPenaltyTime; /* 0x40 */
};

/* Token 24: NIC teaming. */
constexpr unsigned QEL_NICTEAMING_SIZE = 277;
struct QelNicTeamingGroup {
    uint8_t TeamingMode;            /* 0x001: 0-6 */
    uint8_t TeamingPollMode;        /* 0x002 */
    uint32_t TeamingArpInterval;    /* 0x004 */
    QelText8<256> TeamingArpTarget; /* 0x008: at most 255 */
    uint8_t TeamingLacpRate;        /* 0x010 */
    uint32_t TeamingDownDelay;      /* 0x020 */
    uint32_t TeamingUpDelay;        /* 0x040 */
    uint32_t TeamingMiiMon;         /* 0x080 */
    uint8_t TeamingPrimary;         /* 0x100 */
};

/* Token 25: time zone (sent whole). */
constexpr unsigned QEL_TIMEZONE_SIZE = 5;
struct QelTimeZoneGroup {
    int32_t TimezoneOffset; /* 0x01 */
    uint8_t DaylightOffset; /* 0x02: 0-60 */
};

/* Token 29: configuration disable flags (one cache for its four operations). */
constexpr unsigned QEL_CFGDISABLE_SIZE = 2;
struct QelCfgDisableGroup {
    uint8_t bbb_conf_Disable;  /* 0x01: configuration during POST disabled */
    uint8_t local_cfg_disable; /* 0x02: local configuration disabled */
};

/* Token 30: console-redirection disable flags (one cache for four operations). */
constexpr unsigned QEL_CONSREDDISABLE_SIZE = 2;
struct QelConsredDisableGroup {
    uint8_t Local_disable; /* 0x01 */
    uint8_t Post_Disable;  /* 0x02 */
};

/* Token 32: IPv6 settings with the extended addresses. */
constexpr unsigned QEL_IPV6EXT_SIZE = 812;
constexpr unsigned QEL_IPV6EXT_TEXT_MAX = 40;
constexpr unsigned QEL_IPV6EXT_EXTRA_COUNT = 13; /* extended addresses 3-15 */
struct QelIPv6ExtAddress {
    uint8_t PrefixLength;
    QelText8<40> Address;
};
struct QelIPv6ExtGroup {
    uint8_t Enabled;               /* 0x001 */
    QelText8<40> Address;          /* 0x002 */
    QelText8<40> Gateway;          /* 0x004 */
    uint8_t PrefixLen;             /* 0x008 */
    uint8_t AutoConfig;            /* 0x010 */
    QelText8<40> LinkLocalAddress; /* read only */
    QelText8<40> ExtendedAddress2; /* read only */
    uint8_t AutoDns;               /* 0x080 */
    QelText8<40> DnsServer1;       /* 0x100 */
    QelText8<40> DnsServer2;       /* 0x200 */
    uint8_t Reserved250;           /* always 0 */
    uint8_t ExtAddr2PrefixLength;
    uint8_t LinkLocalPrefixLength;
    uint8_t Reserved253[12];                                    /* always 0 */
    uint8_t Reserved265;                                        /* carried, not interpreted */
    QelIPv6ExtAddress ExtendedAddress[QEL_IPV6EXT_EXTRA_COUNT]; /* [k] = extended address 3+k */
};

/* Token 33: IPsec policy entry 1-16. */
constexpr unsigned QEL_IPSEC_SIZE = 123;
constexpr unsigned QEL_IPSEC_COUNT = 16;
struct QelIPSecGroup {
    QelText8<20> FilterPolicyName;        /* 0x0001: at most 20 */
    QelText8<40> RemoteAddress;           /* 0x0002: at most 40 */
    uint8_t RemotePrefix;                 /* 0x0004 */
    uint16_t ProtocolPort;                /* 0x0008 */
    uint8_t ProtocolPortDirection;        /* 0x0010 */
    uint16_t LocalPort;                   /* 0x0020 */
    uint8_t LocalPortDirection;           /* 0x0040 */
    uint16_t RemotePort;                  /* 0x0080 */
    uint8_t RemotePortDirection;          /* 0x0100 */
    uint8_t TransformGroup;               /* 0x0200 */
    uint32_t TransformGroupSetting;       /* 0x0400 */
    QelText8<40> TunnelAddress;           /* 0x0800: at most 40 */
    uint8_t TunnelTransformGroup;         /* 0x1000 */
    uint32_t TunnelTransformGroupSetting; /* 0x2000 */
};

/* Token 34: IKE entry 1-4. */
constexpr unsigned QEL_IKE_SIZE = 70;
constexpr unsigned QEL_IKE_COUNT = 4;
struct QelIkeGroup {
    QelText8<20> FilterPolicyName; /* 0x001: at most 20 */
    QelText8<40> RemoteAddress;    /* 0x002: at most 40 */
    uint8_t RemotePrefix;          /* 0x004 */
    uint16_t SAlifetime;           /* 0x008 */
    uint8_t PFSmode;               /* 0x010: sent, never read back (stays 0) */
    uint8_t DHgroup;               /* 0x020 */
    uint8_t Authentication;        /* 0x040 */
    uint8_t Encryption;            /* 0x080 */
    uint8_t Hash;                  /* 0x100 */
};

/* Token 35: IPv6 URL. */
constexpr unsigned QEL_IPV6URL_SIZE = 82;
constexpr unsigned QEL_IPV6URL_MAX = 81;
struct QelIPv6URLGroup {
    QelText8<81> URL; /* 0x01: at most 81 */
};

/* Token 39: virtual-media file share. */
constexpr unsigned QEL_VMEDIASHARING_SIZE = 1028;
struct QelVMediaSharingGroup {
    uint8_t Enabled;          /* 0x0001 */
    uint8_t Reserved1;        /* 0x0002 */
    QelText8<255> UserName;   /* 0x0004 */
    QelText8<255> Password;   /* 0x0008: never traced */
    QelText16<512> ShareName; /* 0x0010: at most 512 */
};

/* Token 40: remote syslog. */
constexpr unsigned QEL_REMOTESYSLOG_SIZE = 1545;
constexpr unsigned QEL_REMOTESYSLOG_SERVER_MAX = 512;
struct QelRemoteSysLogGroup {
    uint8_t Enabled;        /* 0x01 */
    uint16_t Port;          /* 0x02 */
    QelText16<512> Server1; /* 0x04 */
    QelText16<512> Server2; /* 0x08 */
    QelText16<512> Server3; /* 0x10 */
};

/* Token 241: firmware-update status, read uncached. */
constexpr unsigned QEL_FWUPDATESTATUS_SIZE = 16;
struct QelFwUpdateStatus {
    uint32_t State; /* QelFwUpdateState, 0x40060001-0x4006000C */
    uint32_t ProgressDone;
    uint32_t ProgressTotal;
    uint32_t Reserved; /* not interpreted */
};
typedef uint32_t QelFwUpdateState;
enum : QelFwUpdateState {
    QEL_FWUPDATE_DONE = 0x40060006,
    QEL_FWUPDATE_FAILED = 0x40060007,
    QEL_FWUPDATE_CHECKSUM_FAILED = 0x40060008,
    QEL_FWUPDATE_TFTP_NOT_RESPONDING = 0x4006000B,
    QEL_FWUPDATE_INVALID_HARDWARE = 0x4006000C,
};

/* Token 23: session table (up to 32 rows and a count returned apart). */
constexpr unsigned QEL_SESSIONINFO_SIZE = 10048;
constexpr unsigned QEL_SESSION_MAX_ROWS = 32;
struct QelSessionEntry {
    uint32_t SessionType; /* 1-12 */
    uint32_t LoginTime;   /* seconds since 1970, UTC */
    uint8_t IpAddress[4]; /* in the order received */
    uint8_t MediaFlags;   /* bit 0 virtual media, bit 1 virtual console */
    uint8_t UserNameLength;
    char UserName[257];    /* zero-terminated */
    uint8_t AddressLength; /* non-zero for an IPv6 client */
    char Address[40];      /* zero-terminated, at most 39 characters */
    uint16_t SessionId;
};
struct QelSessionInfo {
    QelSessionEntry rows[QEL_SESSION_MAX_ROWS];
};

/* Token 46: session close request. */
struct QelSessionCloseRequest {
    uint16_t SessionId; /* 0xFFFF closes all sessions */
    uint8_t UserNameLength;
    char UserName[257];
};
constexpr uint16_t QEL_SESSION_CLOSE_BY_ID = 0x0001;
constexpr uint16_t QEL_SESSION_CLOSE_BY_NAME = 0x0002;

/* Token 4: controller privilege of user 0-16 (not cached). */
constexpr unsigned QEL_USERPRIV_SIZE = 4;
constexpr unsigned QEL_USERPRIV_MAX_USER = 16;
struct QelUserPriv {
    uint32_t QelPrivilege; /* 0x0001 */
};

/* Token 7: Active Directory. */
constexpr unsigned QEL_ADCFG_SIZE = 2324;
struct QelAdCfg {
    uint8_t Enabled;                   /* 0x0001 */
    uint32_t Timeout;                  /* 0x0002 */
    uint8_t UncarriedLength;           /* 0x0004: its characters are not carried (zero) */
    QelText8<256> QelDomain;           /* 0x0008 */
    QelText8<256> QelName;             /* 0x0010 */
    uint8_t Type;                      /* 0x0020 */
    uint8_t SSOEnabled;                /* 0x0100 */
    uint8_t IpmiLanFlag;               /* record offset 778, read by the IPMI-over-LAN switch; not carried, 0 */
    uint8_t Reserved779[2];            /* not carried, 0 */
    QelText8<256> DomainController[3]; /* 0x0200, 0x0400, 0x0800 */
    QelText8<256> GlobalCatalog[3];    /* 0x1000, 0x2000, 0x4000 */
    uint8_t CertValidEnabled;          /* 0x8000 */
};

/* Token 45: Active Directory server look-up. */
constexpr unsigned QEL_ADSRVLOOKUP_SIZE = 517;
struct QelAdSrvLookUp {
    uint8_t ADDSrvLookUpEnabled;          /* 0x01 */
    uint8_t ADDSrvLookUpUserDomain;       /* 0x02 */
    QelText8<256> ADDSrvLookUpDomainName; /* 0x04 */
    uint8_t GSrvLookUpEnabled;            /* 0x08 */
    QelText8<256> GSrvRootDomainName;     /* 0x10 */
};

/* Token 27: standard-schema role group 1-5. */
constexpr unsigned QEL_SSADCFG_SIZE = 518;
constexpr unsigned QEL_SSAD_COUNT = 5;
struct QelSsadCfg {
    QelText8<256> RoleGroupName;   /* 0x01 */
    QelText8<256> RoleGroupDomain; /* 0x02 */
    uint32_t RoleGroupPrivilge;    /* 0x04 */
};

/* Token 36: user domain 1-40. */
constexpr unsigned QEL_UDCFG_SIZE = 257;
constexpr unsigned QEL_UD_COUNT = 40;
struct QelUdCfg {
    QelText8<256> UserDomainName; /* 0x01 */
};

/* Token 37: smart card (sent as its two bytes). */
constexpr unsigned QEL_SMARTCARD_SIZE = 2;
struct QelSmartCardCfg {
    uint8_t SCLEnabled; /* 0x01: 0, 1 or 2 */
    uint8_t CRLEnabled; /* 0x02 */
};

/* Token 41: LDAP.  The bind password travels in both directions and is
 * never traced. */
constexpr unsigned QEL_LDAPCFG_SIZE = 3344;
constexpr unsigned QEL_LDAP_LONG_TEXT_MAX = 1025;
struct QelLDAPCfg {
    uint8_t Enabled;               /* 0x0001 */
    QelText16<1025> ServerName;    /* 0x0002: at most 1025 */
    uint16_t Port;                 /* 0x0004 */
    QelText8<256> BaseDN;          /* 0x0008 */
    QelText8<256> UserAttribute;   /* 0x0010 */
    QelText8<256> GroupAttribute;  /* 0x0020 */
    uint8_t GroupAttrIsDN;         /* 0x0040 */
    QelText8<256> BindDN;          /* 0x0080 */
    QelText8<256> BindPassword;    /* 0x0100: write-only for the accessors */
    QelText16<1025> SearchFilter;  /* 0x0200: at most 1025 */
    uint8_t CertValidationEnabled; /* 0x0400 */
};

/* Token 42: LDAP role group 1-5. */
constexpr unsigned QEL_LDAPROLEGROUP_SIZE = 1031;
constexpr unsigned QEL_LDAPROLE_COUNT = 5;
struct QelLDAPRoleGroupCfg {
    QelText16<1025> LDAPRoleGroupDN; /* 0x01: at most 1025 */
    uint32_t LDAPRoleGroupPrivilege; /* 0x02 */
};

/* Tokens 21, 22 and 28: certificates, keys, the keytab, the signing request
 * and the core dump travel as one blob of at most 65535 bytes.  The byte
 * behind the data area carries the user index of a user certificate (1-16);
 * a getter puts the terminator of a shorter text there or inside the data. */
constexpr unsigned QEL_BLOB_MAX = 65535;
struct QelBlobBuffer {
    uint16_t length;
    uint8_t data[QEL_BLOB_MAX];
    uint8_t userIndex;
};

/* Token 43: the four SSH login keys of a user (2-16).  lead is the number of
 * the key to delete in a delete request, else 0. */
constexpr unsigned QEL_PKSSH_KEY_MAX = 1025;
constexpr unsigned QEL_PKSSH_KEY_COUNT = 4;
constexpr unsigned QEL_PKSSH_SIZE = 4109;
struct QelPKSSHKey {
    uint16_t length;
    char text[QEL_PKSSH_KEY_MAX];
};
struct QelPKSSHKeys {
    uint8_t lead;
    QelPKSSHKey keys[QEL_PKSSH_KEY_COUNT];
};

/* Token 240: POST result, not interpreted. */
constexpr unsigned QEL_POSTRESULT_SIZE = 251;

/* ---------------------------------------------------------------------------
 * Per-run caches: a valid word and a record per group (per index for the
 * indexed groups), zero at start because the private data is zeroed.
 * ------------------------------------------------------------------------- */
template <typename R> struct QelGroupCache {
    uint32_t valid;
    R record;
};

struct QelExtCacheStore {
    QelGroupCache<QelIpv6Group> ipv6;
    QelGroupCache<QelNicLinkSetGroup> nicLinkSet;
    QelGroupCache<QelLanTuneGroup> lanTune;
    QelGroupCache<QelSnmpGroup> snmp;
    QelGroupCache<QelDnsDdnsGroup> dnsDdns;
    QelGroupCache<QelEmailAlertCfg> emailAlert[QEL_EMAILALERT_COUNT];
    QelGroupCache<QelSslCfg> sslCfg;
    QelGroupCache<QelSshCfg> sshCfg;
    QelGroupCache<QelTelnetCfg> telnetCfg;
    QelGroupCache<QelWebServerCfg> webServerCfg;
    QelGroupCache<QelCrCfg> crCfg;
    QelGroupCache<QelVmCfg> vmCfg;
    QelGroupCache<QelInfo> info;
    QelGroupCache<QelFwUpdate> fwUpdate;
    QelGroupCache<QelSerialShell> serialShell;
    QelGroupCache<QelMisc> misc;
    QelGroupCache<QelOobSecurity> oobSecurity;
    QelGroupCache<QelNicTeamingGroup> nicTeaming;
    QelGroupCache<QelTimeZoneGroup> timeZone;
    QelGroupCache<QelCfgDisableGroup> cfgDisable;
    QelGroupCache<QelConsredDisableGroup> consredDisable;
    QelGroupCache<QelIPv6ExtGroup> ipv6Ext;
    QelGroupCache<QelIPSecGroup> ipsec[QEL_IPSEC_COUNT];
    QelGroupCache<QelIkeGroup> ike[QEL_IKE_COUNT];
    QelGroupCache<QelIPv6URLGroup> ipv6Url;
    QelGroupCache<QelVMediaSharingGroup> vmediaSharing;
    QelGroupCache<QelRemoteSysLogGroup> remoteSysLog;
    QelGroupCache<QelAdCfg> adCfg;
    QelGroupCache<QelAdSrvLookUp> adSrvLookUp;
    QelGroupCache<QelSsadCfg> ssad[QEL_SSAD_COUNT];
    QelGroupCache<QelUdCfg> userDomain[QEL_UD_COUNT];
    QelGroupCache<QelSmartCardCfg> smartCard;
    QelGroupCache<QelLDAPCfg> ldap;
    QelGroupCache<QelLDAPRoleGroupCfg> ldapRoleGroup[QEL_LDAPROLE_COUNT];
    QelGroupCache<QelPKSSHKeys> pkssh; /* one record, whatever the user */
    /* valid words of the controller-log (type 1) and trace-log (type 3) caches */
    uint32_t qellogCacheValid;
    uint32_t tracelogCacheValid;
};

#endif /* QELEXT_RECORDS_H */
