// Settings accessors of DNS, the SNMP agent, the mail server and remote syslog.
#include <cstdlib>
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_netsvc.h"

namespace {

constexpr uint16_t kBoolMin = 2;

// DNS masks.
constexpr uint16_t kDnsDhcp = 0x01;
constexpr uint16_t kDnsServer1 = 0x02;
constexpr uint16_t kDnsServer2 = 0x04;
constexpr uint16_t kDnsRegister = 0x08;
constexpr uint16_t kDnsQelName = 0x10;
constexpr uint16_t kDnsDomainDhcp = 0x20;
constexpr uint16_t kDnsDomainName = 0x40;
constexpr size_t kQelNameMax = 64;
constexpr uint16_t kQelNameMin = 65;
constexpr uint16_t kDomainDhcpMin = 6;
constexpr size_t kDomainNameMax = 255;
constexpr size_t kDnsServerTextLimit = 32; // texts of 32 characters or more are refused

// SNMP masks.
constexpr uint16_t kSnmpEnabled = 0x01;
constexpr uint16_t kSnmpGetCommunity = 0x02;
constexpr uint16_t kSnmpSetCommunity = 0x04;
constexpr size_t kCommunityMax = 32;
constexpr uint16_t kCommunityMin = 33;

// Mail server.
constexpr uint16_t kMiscSmtpServer = 0x10;
constexpr size_t kSmtpServerMax = 255;
constexpr uint16_t kSmtpServerMin = 257;

// Remote syslog masks.
constexpr uint16_t kSyslogEnabled = 0x01;
constexpr uint16_t kSyslogPort = 0x02;
constexpr uint16_t kSyslogServerMask[3] = {0x04, 0x08, 0x10};
constexpr size_t kSyslogServerMax = 512;
constexpr uint16_t kSyslogMin = 2;

// Reads a whole group record for one call.
template <typename R, typename Fn> SyscoreStatus ReadGroup(std::unique_ptr<R> &rec, Fn QelIpmiInterface::*slot) {
    rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, slot, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Writes a record that carries only the masked field.
template <typename R, typename Fn>
SyscoreStatus WriteGroup(const std::unique_ptr<R> &rec, Fn QelIpmiInterface::*slot, uint16_t mask) {
    if (QelIpmiCall(g_pQelIpmi, slot, mask, static_cast<const R *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// One-field setter: fill() sets the field of a zeroed record.
template <typename R, typename Fn, typename Fill>
SyscoreStatus SetField(Fn QelIpmiInterface::*slot, uint16_t mask, Fill fill) {
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    fill(*rec);
    return WriteGroup(rec, slot, mask);
}

// Getter of one field: show() formats it into the caller's buffer.
template <typename R, typename Fn, typename Show>
SyscoreStatus GetField(char *buffer, uint16_t length, size_t minimum, Fn QelIpmiInterface::*slot, Show show) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<R> rec;
    SyscoreStatus status = ReadGroup(rec, slot);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = show(*rec);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus ShowAddress(char *buffer, uint16_t length, const uint8_t *address) {
    char text[16];
    const SyscoreStatus status = SprintfIPaddress(text, address);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SyscoreCopyText(buffer, length, text, std::strlen(text));
}

// ---- DNS -----------------------------------------------------------------

SyscoreStatus DnsGetFlag(char *buffer, uint16_t length, uint16_t minimum, uint8_t QelDnsDdnsGroup::*field,
                         bool anyNonZero) {
    return GetField<QelDnsDdnsGroup>(buffer, length, minimum, &QelIpmiInterface::getQelDnsDdnsGroup,
                                     [&](const QelDnsDdnsGroup &rec) {
                                         const uint8_t v = rec.*field;
                                         SyscoreWriteBool(buffer, anyNonZero ? v != 0 : v == 1);
                                         return SYSCORE_SUCCESS;
                                     });
}

SyscoreStatus DnsSetFlag(const char *value, uint8_t QelDnsDdnsGroup::*field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SetField<QelDnsDdnsGroup>(&QelIpmiInterface::setQelDnsDdnsGroup, mask,
                                     [&](QelDnsDdnsGroup &rec) { rec.*field = on; });
}

SyscoreStatus DnsGetServer(char *buffer, uint16_t length, const char *sample, uint8_t (QelDnsDdnsGroup::*field)[4]) {
    return GetField<QelDnsDdnsGroup>(
        buffer, length, SyscoreSampleMin(sample), &QelIpmiInterface::getQelDnsDdnsGroup,
        [&](const QelDnsDdnsGroup &rec) { return ShowAddress(buffer, length, rec.*field); });
}

SyscoreStatus DnsSetServer(const char *value, uint8_t (QelDnsDdnsGroup::*field)[4], uint16_t mask) {
    if (value == nullptr || SyscoreBoundedLength(value, kDnsServerTextLimit) >= kDnsServerTextLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // Fewer than four numbers: 14; a number above 255 is refused (2), never
    // cut to its low byte.
    uint8_t address[4] = {0, 0, 0, 0};
    const SyscoreStatus status = SscanfIPaddress(value, address);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SetField<QelDnsDdnsGroup>(&QelIpmiInterface::setQelDnsDdnsGroup, mask,
                                     [&](QelDnsDdnsGroup &rec) { std::memcpy(rec.*field, address, 4); });
}

// ---- SNMP ----------------------------------------------------------------

SyscoreStatus SnmpGetCommunity(char *buffer, uint16_t length, QelText8<32> QelSnmpGroup::*field) {
    return GetField<QelSnmpGroup>(
        buffer, length, kCommunityMin, &QelIpmiInterface::getQelSnmpGroup,
        [&](const QelSnmpGroup &rec) { return SyscoreCopyField(buffer, length, rec.*field); });
}

SyscoreStatus SnmpSetCommunity(const char *value, QelText8<32> QelSnmpGroup::*field, uint16_t mask) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kCommunityMax);
    if (n > kCommunityMax) {
        return SYSCORE_FAIL(SYSCORE_TEXT_TOO_LONG);
    }
    return SetField<QelSnmpGroup>(&QelIpmiInterface::setQelSnmpGroup, mask,
                                  [&](QelSnmpGroup &rec) { SyscoreStoreField(rec.*field, value, n); });
}

// ---- remote syslog -----------------------------------------------------------

using SyslogServer = QelText16<512> QelRemoteSysLogGroup::*;
constexpr SyslogServer kSyslogServers[3] = {&QelRemoteSysLogGroup::Server1, &QelRemoteSysLogGroup::Server2,
                                            &QelRemoteSysLogGroup::Server3};

SyscoreStatus SyslogGetServer(char *buffer, uint16_t length, unsigned n) {
    const SyslogServer field = kSyslogServers[n];
    return GetField<QelRemoteSysLogGroup>(
        buffer, length, kSyslogMin, &QelIpmiInterface::getQelRemoteSysLogGroup,
        [&](const QelRemoteSysLogGroup &rec) { return SyscoreCopyField(buffer, length, rec.*field); });
}

SyscoreStatus SyslogSetServer(const char *value, unsigned n) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t len = SyscoreBoundedLength(value, kSyslogServerMax);
    if (len > kSyslogServerMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyslogServer field = kSyslogServers[n];
    return SetField<QelRemoteSysLogGroup>(
        &QelIpmiInterface::setQelRemoteSysLogGroup, kSyslogServerMask[n],
        [&](QelRemoteSysLogGroup &rec) { SyscoreStoreField(rec.*field, value, len); });
}

} // namespace

// ---- DNS -----------------------------------------------------------------------

SyscoreStatus DnsEnabled(char *buffer, uint16_t length) {
    return DnsGetFlag(buffer, length, kBoolMin, &QelDnsDdnsGroup::Enabled, false);
}
SyscoreStatus DnsEnable(const char *value) {
    return DnsSetFlag(value, &QelDnsDdnsGroup::Enabled, kDnsRegister);
}
SyscoreStatus DnsFromDhcp(char *buffer, uint16_t length) {
    return DnsGetFlag(buffer, length, kBoolMin, &QelDnsDdnsGroup::DhcpEnabled, false);
}
SyscoreStatus DnsEnableDhcp(const char *value) {
    return DnsSetFlag(value, &QelDnsDdnsGroup::DhcpEnabled, kDnsDhcp);
}
SyscoreStatus DnsGetPrimaryServerAddress(char *buffer, uint16_t length) {
    return DnsGetServer(buffer, length, syscoreSampleValues.szDnsPrimaryServerAddress, &QelDnsDdnsGroup::Server1);
}
SyscoreStatus DnsSetPrimaryServerAddress(const char *value) {
    return DnsSetServer(value, &QelDnsDdnsGroup::Server1, kDnsServer1);
}
SyscoreStatus DnsGetSecondaryServerAddress(char *buffer, uint16_t length) {
    return DnsGetServer(buffer, length, syscoreSampleValues.szDnsSecondaryServerAddress, &QelDnsDdnsGroup::Server2);
}
SyscoreStatus DnsSetSecondaryServerAddress(const char *value) {
    return DnsSetServer(value, &QelDnsDdnsGroup::Server2, kDnsServer2);
}

SyscoreStatus DnsGetQelName(char *buffer, uint16_t length) {
    return GetField<QelDnsDdnsGroup>(
        buffer, length, kQelNameMin, &QelIpmiInterface::getQelDnsDdnsGroup,
        [&](const QelDnsDdnsGroup &rec) { return SyscoreCopyField(buffer, length, rec.QelName); });
}
SyscoreStatus DnsSetQelName(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kQelNameMax);
    if (n > kQelNameMax) {
        return SYSCORE_FAIL(SYSCORE_TEXT_TOO_LONG);
    }
    return SetField<QelDnsDdnsGroup>(&QelIpmiInterface::setQelDnsDdnsGroup, kDnsQelName,
                                     [&](QelDnsDdnsGroup &rec) { SyscoreStoreField(rec.QelName, value, n); });
}

SyscoreStatus DnsDomainNameFromDhcp(char *buffer, uint16_t length) {
    return DnsGetFlag(buffer, length, kDomainDhcpMin, &QelDnsDdnsGroup::DomainNameDhcp, true);
}
SyscoreStatus DnsDomainNameEnableDhcp(const char *value) {
    return DnsSetFlag(value, &QelDnsDdnsGroup::DomainNameDhcp, kDnsDomainDhcp);
}

SyscoreStatus DnsGetDomainName(char *buffer, uint16_t length) {
    return GetField<QelDnsDdnsGroup>(
        buffer, length, SyscoreSampleMin(syscoreSampleValues.szDnsDomainName), &QelIpmiInterface::getQelDnsDdnsGroup,
        [&](const QelDnsDdnsGroup &rec) { return SyscoreCopyField(buffer, length, rec.DomainName); });
}
SyscoreStatus DnsSetDomainName(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kDomainNameMax);
    if (n > kDomainNameMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetField<QelDnsDdnsGroup>(&QelIpmiInterface::setQelDnsDdnsGroup, kDnsDomainName,
                                     [&](QelDnsDdnsGroup &rec) { SyscoreStoreField(rec.DomainName, value, n); });
}

// ---- SNMP ------------------------------------------------------------------------

SyscoreStatus SnmpIsEnabled(char *buffer, uint16_t length) {
    return GetField<QelSnmpGroup>(buffer, length, kBoolMin, &QelIpmiInterface::getQelSnmpGroup,
                                  [&](const QelSnmpGroup &rec) {
                                      SyscoreWriteBool(buffer, rec.Enabled == 1);
                                      return SYSCORE_SUCCESS;
                                  });
}
SyscoreStatus SnmpEnable(const char *value) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SetField<QelSnmpGroup>(&QelIpmiInterface::setQelSnmpGroup, kSnmpEnabled,
                                  [&](QelSnmpGroup &rec) { rec.Enabled = on; });
}
SyscoreStatus SnmpGetCommunityNameForGet(char *buffer, uint16_t length) {
    return SnmpGetCommunity(buffer, length, &QelSnmpGroup::CommunityName);
}
SyscoreStatus SnmpSetCommunityNameForGet(const char *value) {
    return SnmpSetCommunity(value, &QelSnmpGroup::CommunityName, kSnmpGetCommunity);
}
SyscoreStatus SnmpGetCommunityNameForSet(char *buffer, uint16_t length) {
    return SnmpGetCommunity(buffer, length, &QelSnmpGroup::SetCommunityName);
}
SyscoreStatus SnmpSetCommunityNameForSet(const char *value) {
    return SnmpSetCommunity(value, &QelSnmpGroup::SetCommunityName, kSnmpSetCommunity);
}

// ---- mail server ---------------------------------------------------------------------

SyscoreStatus SmtpGetServerIpAddress(char *buffer, uint16_t length) {
    return GetField<QelMisc>(buffer, length, kSmtpServerMin, &QelIpmiInterface::getQelMisc,
                             [&](const QelMisc &rec) { return SyscoreCopyField(buffer, length, rec.ServerIpAddress); });
}
SyscoreStatus SmtpSetServerIpAddress(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kSmtpServerMax);
    if (n > kSmtpServerMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetField<QelMisc>(&QelIpmiInterface::setQelMisc, kMiscSmtpServer,
                             [&](QelMisc &rec) { SyscoreStoreField(rec.ServerIpAddress, value, n); });
}

// ---- remote syslog -----------------------------------------------------------------------

SyscoreStatus RemoteSysLogGetEnable(char *buffer, uint16_t length) {
    return GetField<QelRemoteSysLogGroup>(buffer, length, kBoolMin, &QelIpmiInterface::getQelRemoteSysLogGroup,
                                          [&](const QelRemoteSysLogGroup &rec) {
                                              SyscoreWriteBool(buffer, rec.Enabled == 1);
                                              return SYSCORE_SUCCESS;
                                          });
}

SyscoreStatus RemoteSysLogSetEnable(const char *value) {
    // "1" switches it on; any other text of at most one character off.
    if (value == nullptr || SyscoreBoundedLength(value, 2) >= 2) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SetField<QelRemoteSysLogGroup>(&QelIpmiInterface::setQelRemoteSysLogGroup, kSyslogEnabled,
                                          [&](QelRemoteSysLogGroup &rec) { rec.Enabled = on; });
}

SyscoreStatus RemoteSysLogGetPortNumber(char *buffer, uint16_t length) {
    return GetField<QelRemoteSysLogGroup>(
        buffer, length, kSyslogMin, &QelIpmiInterface::getQelRemoteSysLogGroup,
        [&](const QelRemoteSysLogGroup &rec) { return SyscoreFormat(buffer, length, "%u", rec.Port); });
}

SyscoreStatus RemoteSysLogSetPortNumber(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, 6) >= 6) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // The leading decimal number counts; what follows it is ignored.
    char *end = nullptr;
    const long port = std::strtol(value, &end, 10);
    if (end == value) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    if (port < 0 || port > 65535) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetField<QelRemoteSysLogGroup>(&QelIpmiInterface::setQelRemoteSysLogGroup, kSyslogPort,
                                          [&](QelRemoteSysLogGroup &rec) { rec.Port = static_cast<uint16_t>(port); });
}

SyscoreStatus RemoteSysLogGetServer1(char *buffer, uint16_t length) {
    return SyslogGetServer(buffer, length, 0);
}
SyscoreStatus RemoteSysLogSetServer1(const char *value) {
    return SyslogSetServer(value, 0);
}
SyscoreStatus RemoteSysLogGetServer2(char *buffer, uint16_t length) {
    return SyslogGetServer(buffer, length, 1);
}
SyscoreStatus RemoteSysLogSetServer2(const char *value) {
    return SyslogSetServer(value, 1);
}
SyscoreStatus RemoteSysLogGetServer3(char *buffer, uint16_t length) {
    return SyslogGetServer(buffer, length, 2);
}
SyscoreStatus RemoteSysLogSetServer3(const char *value) {
    return SyslogSetServer(value, 2);
}
