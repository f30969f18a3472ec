// Settings accessors of the controller's IPv6 stack and its IPv6 web address.
#include <cctype>
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_ipv6.h"

namespace {

constexpr uint16_t kSmallMin = 2;
constexpr uint16_t kAddressMin = 41;
constexpr uint16_t kUrlMin = 82;
/* Address setters accept up to 39 characters, the web address up to 80. */
constexpr size_t kAddressMax = 39;
constexpr size_t kUrlMax = 80;
/* The prefix-length setter refuses a text of 5 characters or more. */
constexpr size_t kPrefixTextMax = 5;

constexpr uint16_t kMaskEnabled = 0x001;
constexpr uint16_t kMaskAddress = 0x002;
constexpr uint16_t kMaskGateway = 0x004;
constexpr uint16_t kMaskPrefixLen = 0x008;
constexpr uint16_t kMaskAutoConfig = 0x010;
constexpr uint16_t kMaskAutoDns = 0x080;
constexpr uint16_t kMaskDns1 = 0x100;
constexpr uint16_t kMaskDns2 = 0x200;
constexpr uint16_t kMaskUrl = 0x01;

using ByteField = uint8_t QelIPv6ExtGroup::*;
using TextField = QelText8<QEL_IPV6EXT_TEXT_MAX> QelIPv6ExtGroup::*;

std::unique_ptr<QelIPv6ExtGroup> ReadGroup(char *buffer, uint16_t length, uint16_t minimum, SyscoreStatus *status) {
    if (buffer == nullptr || length < minimum) {
        *status = SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        return nullptr;
    }
    auto rec = SyscoreNewRecord<QelIPv6ExtGroup>();
    if (!rec) {
        *status = SYSCORE_FAIL(SYSCORE_NO_MEMORY);
        return nullptr;
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelIPv6ExtGroup, rec.get()) != QELIPMI_SUCCESS) {
        *status = SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
        return nullptr;
    }
    *status = SYSCORE_SUCCESS;
    return rec;
}

SyscoreStatus Done(SyscoreStatus status) {
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

SyscoreStatus CopyAddress(char *buffer, uint16_t length, const QelText8<QEL_IPV6EXT_TEXT_MAX> &field) {
    return Done(SyscoreCopyField(buffer, length, field));
}

SyscoreStatus GetText(char *buffer, uint16_t length, uint16_t minimum, TextField field) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup(buffer, length, minimum, &status);
    if (!rec) {
        return status;
    }
    return CopyAddress(buffer, length, (*rec).*field);
}

SyscoreStatus GetBool(char *buffer, uint16_t length, ByteField field) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup(buffer, length, kSmallMin, &status);
    if (!rec) {
        return status;
    }
    SyscoreWriteBool(buffer, (*rec).*field == 1);
    return SYSCORE_SUCCESS;
}

SyscoreStatus GetByte(char *buffer, uint16_t length, ByteField field) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup(buffer, length, kSmallMin, &status);
    if (!rec) {
        return status;
    }
    return Done(SyscoreFormat(buffer, length, "%u", (*rec).*field));
}

/* Extended address n (3..15). */
const QelIPv6ExtAddress &Extended(const QelIPv6ExtGroup &rec, unsigned n) {
    return rec.ExtendedAddress[n - 3];
}

SyscoreStatus GetExtAddress(char *buffer, uint16_t length, unsigned n) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup(buffer, length, kSmallMin, &status);
    if (!rec) {
        return status;
    }
    return CopyAddress(buffer, length, Extended(*rec, n).Address);
}

SyscoreStatus GetExtPrefix(char *buffer, uint16_t length, unsigned n) {
    SyscoreStatus status = SYSCORE_SUCCESS;
    auto rec = ReadGroup(buffer, length, kSmallMin, &status);
    if (!rec) {
        return status;
    }
    return Done(SyscoreFormat(buffer, length, "%u", Extended(*rec, n).PrefixLength));
}

SyscoreStatus Write(const QelIPv6ExtGroup &rec, uint16_t mask) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelIPv6ExtGroup, mask, &rec) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SetByte(ByteField field, uint16_t mask, uint8_t value) {
    auto rec = SyscoreNewRecord<QelIPv6ExtGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    (*rec).*field = value;
    return Write(*rec, mask);
}

SyscoreStatus SetBool(const char *value, ByteField field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetByte(field, mask, value[0] == '1' ? 1 : 0);
}

/* Stored as typed: length and characters, no syntax check. */
SyscoreStatus SetText(const char *value, TextField field, uint16_t mask) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kAddressMax);
    if (n > kAddressMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelIPv6ExtGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    SyscoreStoreField((*rec).*field, value, n);
    return Write(*rec, mask);
}

} // namespace

SyscoreStatus IPv6Enable(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelIPv6ExtGroup::Enabled);
}
SyscoreStatus IPv6Enabled(const char *value) {
    return SetBool(value, &QelIPv6ExtGroup::Enabled, kMaskEnabled);
}
SyscoreStatus IPv6GetIPAddress(char *buffer, uint16_t length) {
    return GetText(buffer, length, kAddressMin, &QelIPv6ExtGroup::Address);
}
SyscoreStatus IPv6SetIPAddress(const char *value) {
    return SetText(value, &QelIPv6ExtGroup::Address, kMaskAddress);
}
SyscoreStatus IPv6GetIPGateway(char *buffer, uint16_t length) {
    return GetText(buffer, length, kAddressMin, &QelIPv6ExtGroup::Gateway);
}
SyscoreStatus IPv6SetIPGateway(const char *value) {
    return SetText(value, &QelIPv6ExtGroup::Gateway, kMaskGateway);
}
SyscoreStatus IPv6GetPrefixLen(char *buffer, uint16_t length) {
    return GetByte(buffer, length, &QelIPv6ExtGroup::PrefixLen);
}
SyscoreStatus IPv6SetPrefixLen(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, kPrefixTextMax) >= kPrefixTextMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // The leading decimal number counts; text after it is ignored.
    if (!std::isdigit(static_cast<unsigned char>(value[0]))) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    uint32_t number = 0;
    for (const char *p = value; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        number = number * 10 + static_cast<uint32_t>(*p - '0'); // at most 4 digits: no overflow
    }
    // A prefix length is one byte: a wider number is refused, never cut.
    if (number > UINT8_MAX) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetByte(&QelIPv6ExtGroup::PrefixLen, kMaskPrefixLen, static_cast<uint8_t>(number));
}
SyscoreStatus IPv6GetAutoConfig(char *buffer, uint16_t length) {
    return GetBool(buffer, length, &QelIPv6ExtGroup::AutoConfig);
}
SyscoreStatus IPv6SetAutoConfig(const char *value) {
    return SetBool(value, &QelIPv6ExtGroup::AutoConfig, kMaskAutoConfig);
}
SyscoreStatus IPv6GetAutoDns(char *buffer, uint16_t length) {
    return GetByte(buffer, length, &QelIPv6ExtGroup::AutoDns);
}
SyscoreStatus IPv6SetAutoDns(const char *value) {
    return SetBool(value, &QelIPv6ExtGroup::AutoDns, kMaskAutoDns);
}
SyscoreStatus IPv6GetDnsSr1Address(char *buffer, uint16_t length) {
    return GetText(buffer, length, kSmallMin, &QelIPv6ExtGroup::DnsServer1);
}
SyscoreStatus IPv6SetDnsSr1Address(const char *value) {
    return SetText(value, &QelIPv6ExtGroup::DnsServer1, kMaskDns1);
}
SyscoreStatus IPv6GetDnsSr2Address(char *buffer, uint16_t length) {
    return GetText(buffer, length, kSmallMin, &QelIPv6ExtGroup::DnsServer2);
}
SyscoreStatus IPv6SetDnsSr2Address(const char *value) {
    return SetText(value, &QelIPv6ExtGroup::DnsServer2, kMaskDns2);
}

SyscoreStatus IPv6GetLinkAddress(char *buffer, uint16_t length) {
    return GetText(buffer, length, kSmallMin, &QelIPv6ExtGroup::LinkLocalAddress);
}
SyscoreStatus IPv6GetLinkLocalPrefixLen(char *buffer, uint16_t length) {
    return GetByte(buffer, length, &QelIPv6ExtGroup::LinkLocalPrefixLength);
}
SyscoreStatus IPv6GetExtAddr2(char *buffer, uint16_t length) {
    return GetText(buffer, length, kSmallMin, &QelIPv6ExtGroup::ExtendedAddress2);
}
SyscoreStatus IPv6GetExtAddr2PrefixLen(char *buffer, uint16_t length) {
    return GetByte(buffer, length, &QelIPv6ExtGroup::ExtAddr2PrefixLength);
}

#define IPV6_EXT_ADDRESS(n)                                                                                            \
    SyscoreStatus IPv6GetExtAddr##n##PrefixLen(char *buffer, uint16_t length) {                                        \
        return GetExtPrefix(buffer, length, n);                                                                        \
    }                                                                                                                  \
    SyscoreStatus IPv6GetExtAddr##n(char *buffer, uint16_t length) {                                                   \
        return GetExtAddress(buffer, length, n);                                                                       \
    }
IPV6_EXT_ADDRESS(3)
IPV6_EXT_ADDRESS(4)
IPV6_EXT_ADDRESS(5)
IPV6_EXT_ADDRESS(6)
IPV6_EXT_ADDRESS(7)
IPV6_EXT_ADDRESS(8)
IPV6_EXT_ADDRESS(9)
IPV6_EXT_ADDRESS(10)
IPV6_EXT_ADDRESS(11)
IPV6_EXT_ADDRESS(12)
IPV6_EXT_ADDRESS(13)
IPV6_EXT_ADDRESS(14)
IPV6_EXT_ADDRESS(15)
#undef IPV6_EXT_ADDRESS

// ---- IPv6 web address ------------------------------------------------------------

SyscoreStatus IPv6URLGet(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kUrlMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelIPv6URLGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelIPv6URLGroup, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return Done(SyscoreCopyField(buffer, length, rec->URL));
}
SyscoreStatus IPv6URLSet(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, kUrlMax);
    if (n > kUrlMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelIPv6URLGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    SyscoreStoreField(rec->URL, value, n);
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelIPv6URLGroup, kMaskUrl,
                    static_cast<const QelIPv6URLGroup *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
