// Extended configuration: the controller's settings groups, addressed by
// token and index.  Each group is described here field by field, in the order
// the fields travel in the group image; the controller keeps the field values
// and builds a read image from them, and takes a write image apart field by
// field, storing only the fields whose mask bit is set.
#include "qel_emulator.h"

#include "emucerts.h"

#include <cstdio>
#include <cstring>

namespace qelemu {

namespace {

// Numbers travel lowest byte first in 1, 2 or 4 bytes, and I32 differs from U32 only in being kept
// as signed text. IP4 is four bytes in dotted order and RAW a fixed run of bytes. S8 and S16 are
// strings behind a one-byte or two-byte length, so the fields after them have no fixed offset.
enum Kind : uint8_t { U8, U16, U32, I32, IP4, RAW, S8, S16 };

// The image flags decide whether a field takes up bytes at all, while RO decides only whether its
// value is stored. A plain RO field still has to be present in a write image, where it is parsed
// and dropped.
enum : uint8_t {
    RO = 1,         // never taken from a write image
    READ_IMAGE = 2, // only in the read image
    WRITE_IMAGE = 4 // only in the write image (kept when selected and writable, never read back)
};

// One field as it travels. The order of the array is the wire format, so inserting or swapping
// entries moves the fields behind them.
struct FieldDef {
    // Part of the store key, so a renamed field no longer finds its stored value and reads as its
    // default. WriteGroup also looks for "Password", ".Lead" and "Key1" to "Key4" by name.
    const char *name;
    Kind kind;
    // Left 0 for the numeric kinds and IP4, whose width FixedWidth takes from the kind. For
    // strings it counts the text without its length prefix.
    uint16_t size; // width of RAW, capacity of S8/S16
    // Selects the field for storing when it shares at least one bit with the mask in the write
    // header. A field with mask 0 can therefore not be selected.
    uint16_t mask;
    uint8_t flags;
    // Written in the notation of the store: hex digits for RAW, dotted text for IP4, escaped text
    // for strings.
    const char *def;
};

// One table-driven group. ExtRead and WriteGroup walk its fields, so a plain group needs no code
// beyond its row in kGroups.
struct GroupDef {
    uint8_t token;
    const char *name;
    // Both ends are inclusive. ExtDefaults seeds a full set of fields for each index in this
    // range, and ValidIndex refuses the rest.
    uint8_t minIndex, maxIndex;
    bool writable;
    // Not used for reading or writing images. ExtMaxReadPayload hands it out so that the field
    // list can be compared with it.
    uint16_t recordSize; // the size of the record the host keeps for the group
    const FieldDef *fields;
    size_t count;
};

// Works on real arrays only; given a pointer it would divide the pointer's size and yield a wrong
// count.
#define N(a) (sizeof(a) / sizeof((a)[0]))

// The whole block is one field, and its mask covers eight bits, so a write with any one of them
// set replaces all 49 bytes.
const FieldDef kIpv6[] = {{"Data", RAW, 49, 0x00FF, 0, ""}};
const FieldDef kNicLink[] = {{"Duplex", U8, 0, 0x01, 0, "1"},  {"AutoNegotiation", U8, 0, 0x02, 0, "1"},
                             {"Speed", U8, 0, 0x04, 0, "1"},   {"Mode", U8, 0, 0x08, 0, "0"},
                             {"Enabled", U8, 0, 0x10, 0, "1"}, {"IPv4Enabled", U8, 0, 0x20, 0, "1"}};
const FieldDef kLanTune[] = {{"TcpRetransmitMin", U32, 0, 0x01, 0, "1"}, {"TcpRetransmitMax", U32, 0, 0x02, 0, "64"},
                             {"TcpMsl", U32, 0, 0x04, 0, "60"},          {"MTU", U32, 0, 0x08, 0, "1500"},
                             {"IpTtl", U32, 0, 0x10, 0, "64"},           {"ReassTtl", U32, 0, 0x20, 0, "60"},
                             {"SrttBase", U32, 0, 0x40, 0, "0"},         {"SrttDefault", U32, 0, 0x80, 0, "6"},
                             {"IpSubnetsLocal", U32, 0, 0x100, 0, "0"}};
const FieldDef kUserPriv[] = {{"Privilege", U32, 0, 0x01, 0, "0"}};
const FieldDef kSnmp[] = {{"Enabled", U8, 0, 0x01, 0, "1"},
                          {"CommunityName", S8, 32, 0x02, 0, "public"},
                          {"SetCommunityName", S8, 32, 0x04, 0, ""}};
const FieldDef kDns[] = {{"DhcpEnabled", U8, 0, 0x01, 0, "0"},
                         {"Server1", IP4, 0, 0x02, 0, "192.168.0.2"},
                         {"Server2", IP4, 0, 0x04, 0, "192.168.0.3"},
                         {"Enabled", U8, 0, 0x08, 0, "1"},
                         {"QelName", S8, 64, 0x10, 0, "qel-emulated"},
                         {"DomainNameDhcp", U8, 0, 0x20, 0, "0"},
                         {"DomainName", S8, 256, 0x40, 0, "lab.example.com"}};
// The sixteen fields use up the 16-bit header mask, which leaves no bit for another selectable
// field.
const FieldDef kAd[] = {{"Enabled", U8, 0, 0x0001, 0, "0"},
                        {"Timeout", U32, 0, 0x0002, 0, "120"},
                        {"UncarriedText", S8, 256, 0x0004, 0, ""},
                        {"QelDomain", S8, 256, 0x0008, 0, ""},
                        {"QelName", S8, 256, 0x0010, 0, ""},
                        {"Type", U8, 0, 0x0020, 0, "1"},
                        {"ImageByte6", U8, 0, 0x0040, 0, "0"},
                        {"ImageByte7", U8, 0, 0x0080, 0, "0"},
                        {"SSOEnabled", U8, 0, 0x0100, 0, "0"},
                        {"DomainController1", S8, 256, 0x0200, 0, ""},
                        {"DomainController2", S8, 256, 0x0400, 0, ""},
                        {"DomainController3", S8, 256, 0x0800, 0, ""},
                        {"GlobalCatalog1", S8, 256, 0x1000, 0, ""},
                        {"GlobalCatalog2", S8, 256, 0x2000, 0, ""},
                        {"GlobalCatalog3", S8, 256, 0x4000, 0, ""},
                        {"CertValidEnabled", U8, 0, 0x8000, 0, "1"}};
const FieldDef kEmail[] = {
    {"Enabled", U8, 0, 0x01, 0, "0"}, {"EmailAddress", S8, 64, 0x02, 0, ""}, {"CustomMessage", S8, 32, 0x04, 0, ""}};
const FieldDef kSsl[] = {{"KeySize", U32, 0, 0x01, 0, "2048"},  {"CommonName", S8, 256, 0x02, 0, ""},
                         {"OrgName", S8, 256, 0x04, 0, ""},     {"OrgUnit", S8, 256, 0x08, 0, ""},
                         {"Locality", S8, 256, 0x10, 0, ""},    {"StateName", S8, 256, 0x20, 0, ""},
                         {"CountryCode", S8, 4, 0x40, 0, "US"}, {"Email", S8, 256, 0x80, 0, ""}};
// ActiveSessions takes a byte in both images but has no mask bit. Bit 0x04, which its position
// would suggest, stays unused, and IdleTimeout keeps 0x08.
const FieldDef kSsh[] = {{"Enabled", U8, 0, 0x01, 0, "1"},
                         {"MaxSessions", U8, 0, 0x02, 0, "4"},
                         {"ActiveSessions", U8, 0, 0, RO, "0"},
                         {"IdleTimeout", U32, 0, 0x08, 0, "1800"},
                         {"PortNumber", U16, 0, 0x10, 0, "22"}};
const FieldDef kTelnet[] = {{"Enabled", U8, 0, 0x01, 0, "0"},      {"MaxSessions", U8, 0, 0x02, 0, "4"},
                            {"ActiveSessions", U8, 0, 0, RO, "0"}, {"IdleTimeout", U32, 0, 0x08, 0, "1800"},
                            {"PortNumber", U16, 0, 0x10, 0, "23"}, {"BackspaceEnabled", U8, 0, 0x20, 0, "0"}};
const FieldDef kWeb[] = {{"Enabled", U8, 0, 0x01, 0, "1"},          {"MaxSessions", U8, 0, 0x02, 0, "4"},
                         {"ActiveSessions", U8, 0, 0, RO, "0"},     {"IdleTimeout", U32, 0, 0x08, 0, "1800"},
                         {"HttpPortNumber", U16, 0, 0x10, 0, "80"}, {"HttpsPortNumber", U16, 0, 0x20, 0, "443"}};
// Unlike in the Ssh, Telnet and WebServer groups, ActiveSessions has a mask bit here and no RO
// flag, so a write can store it.
const FieldDef kCr[] = {{"Enabled", U8, 0, 0x0001, 0, "1"},
                        {"MaxSessions", U8, 0, 0x0002, 0, "4"},
                        {"ActiveSessions", U8, 0, 0x0004, 0, "0"},
                        {"KMPortNumber", U16, 0, 0x0008, 0, "5900"},
                        {"EncryptionEnabled", U8, 0, 0x0010, 0, "1"},
                        {"AsrEnabled", U8, 0, 0x0020, 0, "1"},
                        {"VideoPortNumber", U16, 0, 0x0040, 0, "5901"},
                        {"LocalServerVideo", U8, 0, 0x0080, 0, "1"},
                        {"IEConsoleRedirectUsesJava", U8, 0, 0x0100, 0, "0"},
                        {"AccessPrivilege", U8, 0, 0x0200, 0, "0"}};
// The bits skip 0x0800: FloppyEmulation has 0x0400 and Byte525 has 0x1000. Masks cannot be worked
// out from a field's position.
const FieldDef kVm[] = {{"Attached", U8, 0, 0x0001, 0, "1"},        {"MaxSessions", U8, 0, 0x0002, 0, "1"},
                        {"ActiveSessions", U8, 0, 0x0004, 0, "0"},  {"PortNumber", U16, 0, 0x0008, 0, "3668"},
                        {"Byte5", U8, 0, 0x0010, 0, "0"},           {"SslPortNumber", U16, 0, 0x0020, 0, "3670"},
                        {"ImageType", U8, 0, 0x0040, 0, "0"},       {"ImagePath", S8, 256, 0x0080, 0, ""},
                        {"ImageFileName", S8, 256, 0x0100, 0, ""},  {"BootOnceEnabled", U8, 0, 0x0200, 0, "0"},
                        {"FloppyEmulation", U8, 0, 0x0400, 0, "0"}, {"Byte525", U8, 0, 0x1000, 0, "0"}};
// The name follows the controller type (qel-emulator type): "Pelmo" for the
// modular type of the factory state, "QEL" for the others.
const FieldDef kInfo[] = {{"Name", S8, 32, 0, RO, "Pelmo"},
                          {"Description", S8, 256, 0, RO, "Integrated remote access controller (emulated)"},
                          {"QelType", S8, 10, 0, RO, "8"},
                          {"ProductInfo", S8, 64, 0, RO, "Emulated remote access controller"},
                          {"HardwareVersion", S8, 10, 0, RO, "A00"}};
const FieldDef kFwUpdate[] = {{"FirmwareVersion", S8, 17, 0x01, 0, "1.00.00"},
                              {"BuildVersion", S8, 32, 0x02, 0, "01"},
                              {"TftpEnabled", U8, 0, 0x04, 0, "0"},
                              {"Word52", U32, 0, 0x08, 0, "0"},
                              {"TftpPath", S8, 256, 0x10, 0, "firmimg.qel"},
                              {"FirmwareUpdated", S8, 32, 0x20, 0, "Mon Dec 14 09:30:00 2026"},
                              {"TftpIpAddress", S8, 40, 0x40, 0, "192.168.0.5"}};
const FieldDef kSerialShell[] = {{"Enabled", U8, 0, 0x0001, 0, "1"},         {"ShellType", U8, 0, 0x0002, 0, "1"},
                                 {"RedirectEnabled", U8, 0, 0x0004, 0, "1"}, {"IdleTimeout", U32, 0, 0x0008, 0, "300"},
                                 {"BaudRate", U32, 0, 0x0010, 0, "57600"},   {"AuthDisabled", U8, 0, 0x0020, 0, "0"},
                                 {"EscapeKey", S8, 32, 0x0040, 0, "^\\"},    {"HistBufSize", U32, 0, 0x0080, 0, "8192"},
                                 {"LoginCommand", S8, 129, 0x0100, 0, ""}};
const FieldDef kMisc[] = {{"Enabled", U8, 0, 0x0001, 0, "1"},
                          {"Word1", U32, 0, 0x0002, 0, "0"},
                          {"MaxSessions", U8, 0, 0x0004, 0, "5"},
                          {"IdleTimeout", U32, 0, 0x0008, 0, "1800"},
                          {"SmtpServerIpAddress", S8, 256, 0x0010, 0, "192.168.0.25"},
                          {"Text267", S8, 256, 0x0020, 0, ""},
                          {"JqdriveEnable", U8, 0, 0x0040, 0, "0"}};
const FieldDef kOob[] = {
    {"IpRangeEnabled", U8, 0, 0x01, 0, "0"},           {"IpRangeAddress", IP4, 0, 0x02, 0, "192.168.1.1"},
    {"IpRangeMask", IP4, 0, 0x04, 0, "255.255.255.0"}, {"IpBlockEnabled", U8, 0, 0x08, 0, "0"},
    {"IpBlockFailCount", U8, 0, 0x10, 0, "5"},         {"IpBlockFailWindow", U32, 0, 0x20, 0, "60"},
    {"IpBlockPenaltyTime", U32, 0, 0x40, 0, "300"}};
const FieldDef kTeaming[] = {{"TeamingMode", U8, 0, 0x01, 0, "0"},         {"TeamingPollMode", U8, 0, 0x02, 0, "0"},
                             {"TeamingArpInterval", U32, 0, 0x04, 0, "0"}, {"TeamingArpTarget", S8, 256, 0x08, 0, ""},
                             {"TeamingLacpRate", U8, 0, 0x10, 0, "0"},     {"TeamingDownDelay", U32, 0, 0x20, 0, "0"},
                             {"TeamingUpDelay", U32, 0, 0x40, 0, "0"},     {"TeamingMiiMon", U32, 0, 0x80, 0, "100"},
                             {"TeamingPrimary", U8, 0, 0x100, 0, "0"}};
// TimezoneOffset is the one signed field in these tables. An offset of -60 is kept as the text
// "-60" and travels as C4 FF FF FF.
const FieldDef kTimeZone[] = {{"TimezoneOffset", I32, 0, 0x01, 0, "0"}, {"DaylightOffset", U8, 0, 0x02, 0, "0"}};
const FieldDef kSsad[] = {{"RoleGroupName", S8, 256, 0x01, 0, ""},
                          {"RoleGroupDomain", S8, 256, 0x02, 0, ""},
                          {"RoleGroupPrivilge", U32, 0, 0x04, 0, "0"}};
const FieldDef kCfgDisable[] = {{"PostConfigDisable", U8, 0, 0x01, 0, "0"},
                                {"LocalConfigDisable", U8, 0, 0x02, 0, "0"}};
const FieldDef kConsredDisable[] = {{"LocalDisable", U8, 0, 0x01, 0, "0"}, {"PostDisable", U8, 0, 0x02, 0, "0"}};
// Expands to two initialisers, a prefix length and an address. The inner "}, {" closes the first
// and opens the second, so a use in the list needs just the usual comma. EXT_ADDR(3) gives
// ExtAddr3PrefixLength and ExtendedAddress3.
#define EXT_ADDR(n)                                                                                                    \
    {"ExtAddr" #n "PrefixLength", U8, 0, 0, RO | READ_IMAGE, "0"}, {                                                   \
        "ExtendedAddress" #n, S8, 40, 0, RO | READ_IMAGE, ""                                                           \
    }
// The two images differ after DnsServer2. A read goes on with the 16 bytes of Block250 and
// thirteen address pairs, a write with the six bytes of WritePad and nothing more. With strings at
// full size the first ten fields take 250 bytes, the block 16 and the pairs 13 * 42 = 546, which
// makes the record size of 812.
const FieldDef kIpv6Ext[] = {{"Enabled", U8, 0, 0x01, 0, "0"},
                             {"Address", S8, 40, 0x02, 0, ""},
                             {"Gateway", S8, 40, 0x04, 0, ""},
                             {"PrefixLen", U8, 0, 0x08, 0, "64"},
                             {"AutoConfig", U8, 0, 0x10, 0, "0"},
                             {"LinkLocalAddress", S8, 40, 0, RO, "fe80::2"},
                             {"ExtendedAddress2", S8, 40, 0, RO, ""},
                             {"AutoDns", U8, 0, 0x80, 0, "0"},
                             {"DnsServer1", S8, 40, 0x100, 0, ""},
                             {"DnsServer2", S8, 40, 0x200, 0, ""},
                             {"Block250", RAW, 16, 0, RO | READ_IMAGE, "00004000000000000000000000000000"},
                             {"WritePad", RAW, 6, 0, RO | WRITE_IMAGE, ""},
                             EXT_ADDR(3),
                             EXT_ADDR(4),
                             EXT_ADDR(5),
                             EXT_ADDR(6),
                             EXT_ADDR(7),
                             EXT_ADDR(8),
                             EXT_ADDR(9),
                             EXT_ADDR(10),
                             EXT_ADDR(11),
                             EXT_ADDR(12),
                             EXT_ADDR(13),
                             EXT_ADDR(14),
                             EXT_ADDR(15)};
// The fourteen fields use bits 0x0001 to 0x2000 in order. At full string length they add up to 123
// bytes, the record size in kGroups.
const FieldDef kIpsec[] = {
    {"FilterPolicyName", S8, 20, 0x0001, 0, ""},       {"RemoteAddress", S8, 40, 0x0002, 0, ""},
    {"RemotePrefix", U8, 0, 0x0004, 0, "0"},           {"ProtocolPort", U16, 0, 0x0008, 0, "0"},
    {"ProtocolPortDirection", U8, 0, 0x0010, 0, "0"},  {"LocalPort", U16, 0, 0x0020, 0, "0"},
    {"LocalPortDirection", U8, 0, 0x0040, 0, "0"},     {"RemotePort", U16, 0, 0x0080, 0, "0"},
    {"RemotePortDirection", U8, 0, 0x0100, 0, "0"},    {"TransformGroup", U8, 0, 0x0200, 0, "0"},
    {"TransformGroupSetting", U32, 0, 0x0400, 0, "0"}, {"TunnelAddress", S8, 40, 0x0800, 0, ""},
    {"TunnelTransformGroup", U8, 0, 0x1000, 0, "0"},   {"TunnelTransformGroupSetting", U32, 0, 0x2000, 0, "0"}};
// The write image is one byte longer than the read image because of PFSmode. At full string length
// a read payload has 69 bytes, while the record has 70.
const FieldDef kIke[] = {{"FilterPolicyName", S8, 20, 0x001, 0, ""},
                         {"RemoteAddress", S8, 40, 0x002, 0, ""},
                         {"RemotePrefix", U8, 0, 0x004, 0, "0"},
                         {"SAlifetime", U16, 0, 0x008, 0, "0"},
                         // taken from a write, never sent back: the read image has no PFS byte
                         {"PFSmode", U8, 0, 0x010, WRITE_IMAGE, "0"},
                         {"DHgroup", U8, 0, 0x020, 0, "0"},
                         {"Authentication", U8, 0, 0x040, 0, "0"},
                         {"Encryption", U8, 0, 0x080, 0, "0"},
                         {"Hash", U8, 0, 0x100, 0, "0"}};
const FieldDef kUrl[] = {{"URL", S8, 81, 0x01, 0, ""}};
const FieldDef kUd[] = {{"UserDomainName", S8, 256, 0x01, 0, ""}};
const FieldDef kSmartCard[] = {{"SCLEnabled", U8, 0, 0x01, 0, "0"}, {"CRLEnabled", U8, 0, 0x02, 0, "0"}};
// The field name Password is what makes WriteGroup star out the value in the journal. Under a name
// without that word the text would be journalled in hex.
const FieldDef kVmShare[] = {{"Enabled", U8, 0, 0x0001, 0, "0"},
                             {"Byte1", U8, 0, 0x0002, 0, "0"},
                             {"UserName", S8, 255, 0x0004, 0, ""},
                             {"Password", S8, 255, 0x0008, 0, ""},
                             {"ShareName", S16, 512, 0x0010, 0, ""}};
const FieldDef kSysLog[] = {{"Enabled", U8, 0, 0x01, 0, "1"},
                            {"Port", U16, 0, 0x02, 0, "514"},
                            {"Server1", S16, 512, 0x04, 0, "192.168.0.30"},
                            {"Server2", S16, 512, 0x08, 0, "syslog.lab.example.com"},
                            {"Server3", S16, 512, 0x10, 0, ""}};
// BindPassword is masked in the journal through its name, as in the VMediaSharing group. A
// two-byte length is needed for ServerName and SearchFilter, since 1025 does not fit in one byte.
const FieldDef kLdap[] = {{"Enabled", U8, 0, 0x0001, 0, "0"},
                          {"ServerName", S16, 1025, 0x0002, 0, ""},
                          {"Port", U16, 0, 0x0004, 0, "636"},
                          {"BaseDN", S8, 256, 0x0008, 0, ""},
                          {"UserAttribute", S8, 256, 0x0010, 0, ""},
                          {"GroupAttribute", S8, 256, 0x0020, 0, ""},
                          {"GroupAttrIsDN", U8, 0, 0x0040, 0, "1"},
                          {"BindDN", S8, 256, 0x0080, 0, ""},
                          {"BindPassword", S8, 256, 0x0100, 0, ""},
                          {"SearchFilter", S16, 1025, 0x0200, 0, ""},
                          {"CertValidationEnabled", U8, 0, 0x0400, 0, "1"}};
const FieldDef kLdapRole[] = {{"LDAPRoleGroupDN", S16, 1025, 0x01, 0, ""},
                              {"LDAPRoleGroupPrivilege", U32, 0, 0x02, 0, "0"}};
// Lead has to stay first: ExtRead replaces byte 0 of the payload through SshReadLead, and
// WriteGroup reads the number of the key to delete from that byte.
const FieldDef kSshKeys[] = {{"Lead", U8, 0, 0x01, 0, "0"},
                             {"Key1", S16, 1025, 0x02, 0, ""},
                             {"Key2", S16, 1025, 0x04, 0, ""},
                             {"Key3", S16, 1025, 0x08, 0, ""},
                             {"Key4", S16, 1025, 0x10, 0, ""}};
const FieldDef kAdSrv[] = {{"ADDSrvLookUpEnabled", U8, 0, 0x01, 0, "0"},
                           {"ADDSrvLookUpUserDomain", U8, 0, 0x02, 0, "0"},
                           {"ADDSrvLookUpDomainName", S8, 256, 0x04, 0, ""},
                           {"GSrvLookUpEnabled", U8, 0, 0x08, 0, "0"},
                           {"GSrvRootDomainName", S8, 256, 0x10, 0, ""}};

// Tokens must be unique, since FindGroup stops at the first match. The gaps at 20 to 23, 26 and 28
// are tokens handled by the switches in ExtRead and ExtWrite; 31, 38 and 44 are not known at all.
const GroupDef kGroups[] = {
    {1, "Ipv6", 0, 0, true, 49, kIpv6, N(kIpv6)},
    {2, "NicLinkSet", 0, 0, true, 6, kNicLink, N(kNicLink)},
    {3, "LanTune", 0, 0, true, 36, kLanTune, N(kLanTune)},
    {4, "UserPriv", 0, 16, true, 4, kUserPriv, N(kUserPriv)},
    {5, "Snmp", 0, 0, true, 67, kSnmp, N(kSnmp)},
    {6, "DnsDdns", 0, 0, true, 333, kDns, N(kDns)},
    {7, "Ad", 0, 0, true, 2324, kAd, N(kAd)},
    {8, "EmailAlert", 1, 4, true, 99, kEmail, N(kEmail)},
    {9, "Ssl", 0, 0, true, 1551, kSsl, N(kSsl)},
    {10, "Ssh", 0, 0, true, 9, kSsh, N(kSsh)},
    {11, "Telnet", 0, 0, true, 10, kTelnet, N(kTelnet)},
    {12, "WebServer", 0, 0, true, 11, kWeb, N(kWeb)},
    {13, "Cr", 0, 0, true, 12, kCr, N(kCr)},
    {14, "Vm", 0, 0, true, 526, kVm, N(kVm)},
    {15, "Info", 0, 0, false, 377, kInfo, N(kInfo)},
    {16, "FwUpdate", 0, 0, true, 387, kFwUpdate, N(kFwUpdate)},
    {17, "SerialShell", 0, 0, true, 179, kSerialShell, N(kSerialShell)},
    {18, "Misc", 0, 0, true, 525, kMisc, N(kMisc)},
    {19, "OobSecurity", 0, 0, true, 19, kOob, N(kOob)},
    {24, "NicTeaming", 0, 0, true, 277, kTeaming, N(kTeaming)},
    {25, "TimeZone", 0, 0, true, 5, kTimeZone, N(kTimeZone)},
    {27, "Ssad", 1, 5, true, 518, kSsad, N(kSsad)},
    {29, "CfgDisable", 0, 0, true, 2, kCfgDisable, N(kCfgDisable)},
    {30, "ConsredDisable", 0, 0, true, 2, kConsredDisable, N(kConsredDisable)},
    {32, "IPv6Ext", 0, 0, true, 812, kIpv6Ext, N(kIpv6Ext)},
    {33, "IPSec", 1, 16, true, 123, kIpsec, N(kIpsec)},
    {34, "Ike", 1, 4, true, 70, kIke, N(kIke)},
    {35, "IPv6URL", 0, 0, true, 82, kUrl, N(kUrl)},
    {36, "Ud", 1, 40, true, 257, kUd, N(kUd)},
    {37, "SmartCard", 0, 0, true, 2, kSmartCard, N(kSmartCard)},
    {39, "VMediaSharing", 0, 0, true, 1028, kVmShare, N(kVmShare)},
    {40, "RemoteSysLog", 0, 0, true, 1545, kSysLog, N(kSysLog)},
    {41, "LDAP", 0, 0, true, 3344, kLdap, N(kLdap)},
    {42, "LDAPRoleGroup", 1, 5, true, 1031, kLdapRole, N(kLdapRole)},
    {43, "SshKeys", 2, 16, true, 4109, kSshKeys, N(kSshKeys)},
    {45, "AdSrvLookUp", 0, 0, true, 517, kAdSrv, N(kAdSrv)},
};

// Points into the static table, so the result stays valid and is not freed. A null result does not
// mean an unknown token: those with their own code, such as 21 or 241, give null as well.
const GroupDef *FindGroup(uint8_t token) {
    for (const auto &g : kGroups)
        if (g.token == token)
            return &g;
    return nullptr;
}

// The status words returned below share one channel with success, which is 0; callers test for a
// nonzero result.
constexpr uint32_t ST_NOT_PRESENT = QZHIPM_STATUS_CC(0xCB);
constexpr uint32_t ST_INVALID = QZHIPM_STATUS_CC(0xCC);
constexpr uint32_t ST_LENGTH = QZHIPM_STATUS_CC(0xC7);
constexpr uint32_t ST_RANGE = QZHIPM_STATUS_CC(0xC9);

// Gives keys such as "ext.4.2.Privilege". ExtResetConfig recognises configuration by the "ext."
// prefix, so anything that must survive a reset needs a different one.
std::string FieldKey(uint8_t token, uint8_t index, const char *field) {
    return "ext." + std::to_string(token) + "." + std::to_string(index) + "." + field;
}

// Gives keys such as "blob.21.1" for contents kept whole instead of field by field. They lie
// outside "ext." and so outlast a configuration reset.
std::string BlobKey(uint8_t token, uint8_t index) {
    return "blob." + std::to_string(token) + "." + std::to_string(index);
}

// Appends the low bytes of v, lowest first, and drops what does not fit the width. 1800 is 0x708,
// so four bytes come out as 08 07 00 00.
void PutLe(Bytes &out, uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes to out only on success, so a caller can preset the address it wants for text that does
// not parse.
bool ParseIp4(const std::string &text, uint8_t out[4]) {
    unsigned a, b, c, d;
    char tail;
    if (sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return false;
    out[0] = static_cast<uint8_t>(a);
    out[1] = static_cast<uint8_t>(b);
    out[2] = static_cast<uint8_t>(c);
    out[3] = static_cast<uint8_t>(d);
    return true;
}

// Strings give 0 because their width depends on the text; callers have to handle S8 and S16
// themselves.
int FixedWidth(const FieldDef &f) {
    switch (f.kind) {
    case U8:
        return 1;
    case U16:
        return 2;
    case U32:
    case I32:
    case IP4:
        return 4;
    case RAW:
        return f.size;
    default:
        return 0;
    }
}

// Appends one field of the stored group to a read image.
void EmitField(const Store &s, uint8_t token, uint8_t index, const FieldDef &f, Bytes &out) {
    std::string key = FieldKey(token, index, f.name);
    // Falling back to the table default means a store that lacks a field still produces a complete
    // image with the later fields in their places.
    std::string v = s.has(key) ? s.get(key) : f.def;
    switch (f.kind) {
    case U8:
    case U16:
    case U32: {
        uint64_t n = 0;
        ParseNumber(v, n);
        PutLe(out, static_cast<uint32_t>(n), FixedWidth(f));
        break;
    }
    case I32: {
        // Base 0 accepts a sign and both decimal and 0x notation. The cast goes through int32_t so
        // that a negative number keeps its two's complement bytes.
        long n = strtol(v.c_str(), nullptr, 0);
        PutLe(out, static_cast<uint32_t>(static_cast<int32_t>(n)), 4);
        break;
    }
    case IP4: {
        uint8_t ip[4] = {0, 0, 0, 0};
        ParseIp4(v, ip);
        out.insert(out.end(), ip, ip + 4);
        break;
    }
    case RAW: {
        Bytes b;
        ParseHex(v, b);
        // Cuts or zero-fills to the declared width. Without it a stored value of another length
        // would shift the fields that follow.
        b.resize(f.size, 0);
        out.insert(out.end(), b.begin(), b.end());
        break;
    }
    case S8:
    case S16: {
        // The limit applies to the bytes that are sent, so the text is unescaped before it is
        // measured and cut.
        std::string t = Unescape(v);
        size_t maxLen = f.size;
        if (t.size() > maxLen)
            t.resize(maxLen);
        PutLe(out, static_cast<uint32_t>(t.size()), f.kind == S8 ? 1 : 2);
        out.insert(out.end(), t.begin(), t.end());
        break;
    }
    }
}

// Takes one field from a write image; returns its value in file notation.
// Returns 0 or a status word.
uint32_t TakeField(const FieldDef &f, const uint8_t *p, size_t len, size_t &pos, std::string &value, size_t capacity) {
    // Must be asked before bytes are read, since the lengths inside the image come from the
    // sender.
    auto need = [&](size_t n) { return pos + n <= len; };
    switch (f.kind) {
    case U8:
    case U16:
    case U32:
    case I32: {
        int w = FixedWidth(f);
        if (!need(static_cast<size_t>(w)))
            return ST_LENGTH;
        uint32_t v = 0;
        for (int i = 0; i < w; ++i)
            v |= static_cast<uint32_t>(p[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += static_cast<size_t>(w);
        value = f.kind == I32 ? std::to_string(static_cast<int32_t>(v)) : std::to_string(v);
        return 0;
    }
    case IP4: {
        if (!need(4))
            return ST_LENGTH;
        char buf[20];
        snprintf(buf, sizeof buf, "%u.%u.%u.%u", p[pos], p[pos + 1], p[pos + 2], p[pos + 3]);
        pos += 4;
        value = buf;
        return 0;
    }
    case RAW:
        if (!need(f.size))
            return ST_LENGTH;
        value = Hex(p + pos, f.size);
        pos += f.size;
        return 0;
    case S8:
    case S16: {
        size_t lw = f.kind == S8 ? 1 : 2;
        if (!need(lw))
            return ST_LENGTH;
        // The second length byte counts for 256 each, so 01 04 in an S16 field means 1025.
        size_t n = p[pos] | (lw == 2 ? static_cast<size_t>(p[pos + 1]) << 8 : 0);
        pos += lw;
        // Tested before the remaining length, so a string that is declared too long gets
        // ST_INVALID even when its bytes are not there.
        if (n > capacity)
            return ST_INVALID;
        if (!need(n))
            return ST_LENGTH;
        // Escaping turns the raw bytes into the store's text notation; EmitField reverses it with
        // Unescape.
        value = Escape(std::string(reinterpret_cast<const char *>(p + pos), n));
        pos += n;
        return 0;
    }
    }
    return ST_INVALID;
}

// Puts the five header bytes in front: total size, the constant 1 and two zero bytes where a write
// image carries its mask. The total counts the header too, so a 9-byte payload starts with 0E 00
// 01 00 00. The size field has 16 bits, which limits the payload to 65530 bytes.
Bytes WithHeader(const Bytes &payload) {
    Bytes image;
    PutLe(image, static_cast<uint32_t>(payload.size() + 5), 2);
    image.push_back(1);
    PutLe(image, 0, 2);
    image.insert(image.end(), payload.begin(), payload.end());
    return image;
}

// Has its own cases for the tokens that are not in kGroups and takes the range from the table for
// the others. A token found in neither place is refused.
bool ValidIndex(uint8_t token, uint8_t index) {
    switch (token) {
    case 21:
        return index >= 1 && index <= 3;
    case 22:
        return index >= 1 && index <= 9 && index != 8;
    case 28:
        return index >= 1 && index <= 32;
    // Deliberately wide: which of 0 to 4 is allowed depends on the action code, and RunAction
    // checks that once it has the payload.
    case 20:
        return index <= 4;
    case 23:
    case 26:
    case 46:
    case 240:
    case 241:
        return index == 0;
    default: {
        const GroupDef *g = FindGroup(token);
        return g && index >= g->minIndex && index <= g->maxIndex;
    }
    }
}

} // namespace

// A token with its own code has to be listed here and in ValidIndex as well as in the read and
// write switches, or its requests are refused before they reach the switch.
bool ExtKnownToken(uint8_t token) {
    return FindGroup(token) || token == 20 || token == 21 || token == 22 || token == 23 || token == 26 || token == 28 ||
           token == 46 || token == 240 || token == 241;
}

// Fills the map with the factory state and overwrites entries already there. Fields that exist
// only in the write image get no entry.
void ExtDefaults(std::map<std::string, std::string> &kv) {
    for (const auto &g : kGroups)
        for (unsigned i = g.minIndex; i <= g.maxIndex; ++i)
            for (size_t f = 0; f < g.count; ++f)
                if (!(g.fields[f].flags & WRITE_IMAGE))
                    kv[FieldKey(g.token, static_cast<uint8_t>(i), g.fields[f].name)] = g.fields[f].def;
    // the built-in administrator holds every controller right
    kv[FieldKey(4, 2, "Privilege")] = "0x000001FF";
    // the logs as the controller leaves them after its first start: lines
    // logged before its clock was set carry the year 1970
    kv["blob.21.1"] = Escape("Jan  1 00:00:05 qel-emulated kernel: 1970 controller started\n"
                             "Jan  1 00:00:09 qel-emulated netd: 1970 eth0 link up\n"
                             "Dec 21 10:00:00 qel-emulated clockd: 2026 time set from the managed system\n"
                             "Dec 21 10:00:05 qel-emulated webd: 2026 web server started\n");
    kv["blob.21.2"] = "";
    kv["blob.21.3"] = Escape("Jan  1 00:00:05 qel-emulated tracer: trace started\n"
                             "Dec 21 10:00:00 qel-emulated tracer: clock set, offset 0\n");
    kv["csr.status"] = "14";
    kv["initstatus"] = "1";
    // The same state value is the fallback in ExtRead for token 241, so a store without this key
    // reads like a fresh one. The two should be changed together.
    kv["fwupdate.state"] = "0x40060009";
    kv["fwupdate.done"] = "0";
    kv["fwupdate.total"] = "0";
    kv["fwupdate.rollbacks"] = "0";
    kv["post.result"] = Hex(Bytes(251, 0));
    kv["sessions.rows"] = "";
}

// Puts the factory values back for the "ext." keys, including the privilege of user index 2. Logs,
// certificates, sessions and counters are left alone, because their keys do not start with that
// prefix.
void ExtResetConfig(Store &s) {
    std::map<std::string, std::string> def;
    ExtDefaults(def);
    // The defaults also hold logs and status values, so the prefix test is what keeps a reset from
    // rewriting them. rfind with position 0 compares only at the start of the key.
    for (const auto &[k, v] : def)
        if (k.rfind("ext.", 0) == 0)
            s.set(k, v);
}

// Answers with a complete image or a status word, and leaves image empty on failure. Table groups
// are built field by field; the other tokens set either text or payload, and both get the same
// header at the end. The flag first is passed on to SshReadLead and CsrStatusRead, which also
// receive the store.
uint32_t ExtRead(Store &s, uint8_t token, uint8_t index, Bytes &image, bool first) {
    image.clear();
    if (!ExtKnownToken(token) || !ValidIndex(token, index))
        return ST_INVALID;
    Bytes payload;
    if (const GroupDef *g = FindGroup(token)) {
        for (size_t f = 0; f < g->count; ++f)
            if (!(g->fields[f].flags & WRITE_IMAGE))
                EmitField(s, token, index, g->fields[f], payload);
        // The lead byte of the SSH keys is not simply the stored field: SshReadLead works it out
        // from the store, the stored byte and first.
        if (token == 43 && !payload.empty())
            payload[0] = SshReadLead(s, payload[0], first);
        image = WithHeader(payload);
        return 0;
    }
    std::string text;
    switch (token) {
    case 20:
    case 46:
        return ST_INVALID; // write only
    case 21:
        text = s.text(BlobKey(21, index));
        break;
    case 22:
        if (index == 7 || index == 9)
            return ST_NOT_PRESENT; // keys are never handed out
        if (index == 4) {
            payload.push_back(CsrStatusRead(s, first));
            image = WithHeader(payload);
            return 0;
        }
        // Indexes 5 and 6 are readable views of the certificates stored under 1 and 2, hence the
        // subtraction of 4. Reading index 6 looks up "blob.22.2".
        if (index == 5 || index == 6) {
            std::string key = BlobKey(22, static_cast<uint8_t>(index - 4));
            if (!s.has(key))
                return ST_NOT_PRESENT;
            text = CertViewText(s.text(key));
            break;
        }
        if (!s.has(BlobKey(22, index)))
            return ST_NOT_PRESENT;
        text = s.text(BlobKey(22, index));
        break;
    case 28:
        if (!s.has(BlobKey(28, index)))
            return ST_NOT_PRESENT;
        text = CertViewText(s.text(BlobKey(28, index)));
        break;
    case 23:
        payload = s.bytes("sessions.rows");
        break;
    case 26:
        payload.push_back(static_cast<uint8_t>(s.num("initstatus", 1)));
        break;
    case 240:
        payload = s.bytes("post.result");
        // The payload is brought to exactly 251 bytes whatever length the store holds.
        payload.resize(251, 0);
        break;
    case 241:
        // Four 4-byte numbers, the last one fixed at 0, make 16 bytes of payload and an image of
        // 21 bytes.
        PutLe(payload, s.num("fwupdate.state", 0x40060009), 4);
        PutLe(payload, s.num("fwupdate.done"), 4);
        PutLe(payload, s.num("fwupdate.total"), 4);
        PutLe(payload, 0, 4);
        break;
    default:
        return ST_INVALID;
    }
    // Cases that filled payload directly leave text empty, and the test keeps their bytes. An
    // empty log passes here too and is answered with the bare header 05 00 01 00 00.
    if (!text.empty())
        payload.assign(text.begin(), text.end());
    // 65530 plus the five header bytes is 65535, the most the 16-bit total can hold. Longer text
    // loses its end.
    if (payload.size() > 65530)
        payload.resize(65530);
    image = WithHeader(payload);
    return 0;
}

namespace {

// Works in two passes: the whole payload is parsed into updates first, and the store is touched
// only after that. An image that turns out too short, too long or invalid halfway therefore
// changes nothing.
uint32_t WriteGroup(Store &s, const GroupDef &g, uint8_t index, uint16_t mask, const uint8_t *p, size_t len,
                    std::string &journalImage) {
    if (!g.writable)
        return ST_INVALID;
    std::vector<std::pair<std::string, std::string>> updates;
    size_t pos = 0;
    // Kept in a local copy until parsing is complete. If a field fails, journalImage stays empty,
    // so a password that has not been starred out yet does not slip into it.
    std::string shown = Hex(p, len);
    for (size_t i = 0; i < g.count; ++i) {
        const FieldDef &f = g.fields[i];
        // Such a field takes up no bytes in a write image, so it must be skipped before TakeField
        // moves pos.
        if (f.flags & READ_IMAGE)
            continue;
        size_t start = pos;
        std::string value;
        // SSH keys: the length check is the controller's own refusal below
        size_t capacity = g.token == 43 ? 0xFFFF : f.size;
        // Fields are parsed even when the mask does not select them, because their bytes are in
        // the image and the next field starts after them.
        uint32_t st = TakeField(f, p, len, pos, value, capacity);
        if (st != 0)
            return st;
        if (std::string(f.name).find("Password") != std::string::npos && pos > start) {
            // secrets never reach the journal
            size_t lw = f.kind == S16 ? 2 : 1;
            // Two hex digits stand for a byte, so byte offsets are doubled. The length prefix
            // stays visible: a four-letter Password starting at byte 10 ends before byte 15, and
            // digits 22 to 29 become stars.
            for (size_t k = (start + lw) * 2; k < pos * 2 && k < shown.size(); ++k)
                shown[k] = '*';
        }
        if ((mask & f.mask) && !(f.flags & RO))
            updates.emplace_back(FieldKey(g.token, index, f.name), value);
    }
    journalImage = shown;
    // Bytes left over after the last field are refused. The journal text is set just before this,
    // so it is available for such an image as well.
    if (pos != len)
        return ST_LENGTH;
    if (g.token == 43) {
        // SSH keys: a lead byte alone deletes that key; keys are refused with
        // the controller's own codes
        if ((mask & 0x1F) == 0x01) {
            uint8_t k = len > 0 ? p[0] : 0;
            if (k < 1 || k > 4)
                return QZHIPM_STATUS_CC(0x82);
            s.set(FieldKey(43, index, ("Key" + std::to_string(k)).c_str()), "");
            return 0;
        }
        // The selected keys are checked before one of them is stored, so a bad second key does not
        // leave the first one changed. Lead is passed over here and in the storing loop, and its
        // stored value stays as it was.
        for (auto &[key, value] : updates) {
            if (key.find(".Lead") != std::string::npos)
                continue;
            std::string t = Unescape(value);
            if (t.empty())
                return QZHIPM_STATUS_CC(0x82);
            // This test can be reached because TakeField was given 0xFFFF as the capacity for this
            // group. With the field's own 1025 a longer key would have ended in ST_INVALID.
            if (t.size() > 1025)
                return QZHIPM_STATUS_CC(0x83);
            if (SshKeyCheck(t) != 0)
                return QZHIPM_STATUS_CC(SshKeyCheck(t));
        }
        for (auto &[key, value] : updates)
            if (key.find(".Lead") == std::string::npos)
                s.set(key, value);
        return 0;
    }
    for (auto &[key, value] : updates)
        s.set(key, value);
    return 0;
}

// Takes a single code byte. The codes without a case below have no effect beyond being recorded.
uint32_t RunAction(Store &s, uint8_t index, const uint8_t *p, size_t len) {
    if (len != 1)
        return ST_LENGTH;
    uint8_t code = p[0];
    if (code < 1 || code > 15 || code == 13)
        return ST_INVALID;
    // Code 9 is the one action aimed at an index, 1 to 4; the others need index 0. This completes
    // the loose check for token 20 in ValidIndex.
    if (code == 9 ? (index < 1 || index > 4) : index != 0)
        return ST_INVALID;
    // Recorded before the action runs, as code and index: code 9 on index 2 gives "9 2". The reset
    // under code 4 rewrites "ext." keys only, so this entry and the count survive it.
    s.set("action.last", std::to_string(code) + " " + std::to_string(index));
    std::string countKey = "action.count." + std::to_string(code);
    s.setNum(countKey, s.num(countKey) + 1);
    switch (code) {
    case 4:
        ExtResetConfig(s);
        break;
    case 5:
        s.set("blob.21.1", "");
        break;
    case 6:
        s.set("blob.21.2", "");
        break;
    case 10:
        CsrGenerate(s);
        break;
    default:
        break;
    }
    return 0;
}

// The payload is a two-byte id, a name length and the name. Rows that match are left out of a
// rebuilt list, which replaces the stored one at the end.
uint32_t CloseSession(Store &s, const uint8_t *p, size_t len) {
    if (len < 3 || len != 3u + p[2])
        return ST_LENGTH;
    uint16_t id = static_cast<uint16_t>(p[0] | p[1] << 8);
    std::string name(reinterpret_cast<const char *>(p + 3), p[2]);
    Bytes rows = s.bytes("sessions.rows"), kept;
    bool closed = false;
    size_t pos = 0;
    // A row is 10 bytes, a name with its length byte, a second string with its length byte, and a
    // two-byte id, so it takes 14 + n + m bytes. A 4-byte name with an empty second string makes
    // 18. The lengths are checked step by step, since each is needed to find the next part, and
    // the walk stops at a row that runs past the end.
    while (pos + 12 <= rows.size()) {
        size_t n = rows[pos + 10];
        if (pos + 11 + n + 1 > rows.size())
            break;
        size_t m = rows[pos + 11 + n];
        size_t end = pos + 12 + n + m + 2;
        if (end > rows.size())
            break;
        uint16_t rowId = static_cast<uint16_t>(rows[end - 2] | rows[end - 1] << 8);
        std::string rowName(reinterpret_cast<const char *>(&rows[pos + 11]), n);
        // A name takes precedence, and the id is then ignored; each row with that name is closed.
        // Without a name the id decides, and 0xFFFF closes every row that is walked.
        bool match = name.empty() ? (id == 0xFFFF || id == rowId) : rowName == name;
        if (match)
            closed = true;
        else
            kept.insert(kept.end(), rows.begin() + static_cast<long>(pos), rows.begin() + static_cast<long>(end));
        pos = end;
    }
    // Without a match the store is not written.
    if (!closed)
        return ST_NOT_PRESENT;
    s.setBytes("sessions.rows", kept);
    return 0;
}

} // namespace

// Checks the header first, then hands table groups to WriteGroup and the other tokens to their own
// code. Refusals before that point leave journalImage empty; later ones still return what may be
// shown of the image, so the caller must not take a filled journalImage for success.
uint32_t ExtWrite(Store &s, uint8_t token, uint8_t index, const uint8_t *image, size_t len, std::string &journalImage) {
    journalImage.clear();
    // The header fields are read right below, so the five bytes have to be there before anything
    // else is looked at.
    if (len < 5)
        return ST_LENGTH;
    size_t total = static_cast<size_t>(image[0] | image[1] << 8);
    uint8_t headerByte = image[2];
    uint16_t mask = static_cast<uint16_t>(image[3] | image[4] << 8);
    const uint8_t *p = image + 5;
    size_t n = len - 5;
    if (!ExtKnownToken(token) || !ValidIndex(token, index))
        return ST_INVALID;
    // The sender's total includes the header and must equal the length received, so a cut or
    // padded image is refused before its payload is parsed.
    if (total != len)
        return ST_LENGTH;
    if (headerByte != 1)
        return ST_INVALID;
    if (const GroupDef *g = FindGroup(token)) {
        std::string payloadShown;
        uint32_t st = WriteGroup(s, *g, index, mask, p, n, payloadShown);
        // Assigned before the status is returned, so refused group writes are shown too. If a
        // field failed to parse, only the five header bytes appear.
        journalImage = Hex(image, 5) + payloadShown;
        return st;
    }
    journalImage = Hex(image, 5);
    switch (token) {
    case 20:
        journalImage += Hex(p, n);
        if (mask != 1)
            return ST_INVALID;
        return RunAction(s, index, p, n);
    case 46:
        journalImage += Hex(p, n);
        return CloseSession(s, p, n);
    case 241:
        journalImage += Hex(p, n);
        // One payload byte is required, but its value is not examined; the request just raises the
        // counter.
        if (n != 1)
            return ST_LENGTH;
        s.setNum("fwupdate.rollbacks", s.num("fwupdate.rollbacks") + 1);
        return 0;
    case 22:
        if (index == 7 || index == 9) {
            // private key and keytab: kept as their bytes in the 0600 state,
            // masked by show, never read back; the journal shows the length
            journalImage += "<" + std::to_string(n) + " bytes>";
            if (mask != 1)
                return ST_INVALID;
            s.setBytes(BlobKey(22, index), Bytes(p, p + n));
            return 0;
        }
        // Indexes 3 to 6 can be read but not written. This check has to come before the fall
        // through, or they would be stored by the case below.
        if (index != 1 && index != 2)
            return ST_INVALID;
        [[fallthrough]];
    case 28:
        journalImage += "<" + std::to_string(n) + " bytes>";
        if (mask != 1)
            return ST_INVALID;
        // Shared by tokens 22 and 28, so the key is built from token and not from a fixed number.
        s.setText(BlobKey(token, index), std::string(reinterpret_cast<const char *>(p), n));
        return 0;
    default:
        journalImage += Hex(p, n);
        return ST_INVALID; // read only
    }
}

// Used by the tests of the layout table: the largest read payload of a group.
size_t ExtMaxReadPayload(uint8_t token, size_t &recordSize) {
    const GroupDef *g = FindGroup(token);
    recordSize = 0;
    if (!g)
        return 0;
    recordSize = g->recordSize;
    size_t n = 0;
    for (size_t i = 0; i < g->count; ++i) {
        const FieldDef &f = g->fields[i];
        if (f.flags & WRITE_IMAGE)
            continue;
        n += f.kind == S8 ? 1u + f.size : f.kind == S16 ? 2u + f.size : static_cast<size_t>(FixedWidth(f));
    }
    return n;
}

// Lists the table groups in table order. Tokens with their own code, such as 20 or 240, are not
// included, so this is not the full set that ExtKnownToken accepts.
std::vector<uint8_t> ExtGroupTokens() {
    std::vector<uint8_t> t;
    for (const auto &g : kGroups)
        t.push_back(g.token);
    return t;
}

} // namespace qelemu
