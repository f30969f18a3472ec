// Settings accessors of the IPsec policy entries (1-16) and IKE entries (1-4).
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_ipsec.h"

namespace {

constexpr uint16_t kIdMin = 4;
constexpr uint16_t kNameMin = 21;
constexpr uint16_t kAddressMin = 41;
constexpr uint16_t kByteMin = 2;
constexpr uint16_t kPortMin = 6;
constexpr uint16_t kSettingMin = 11;
constexpr uint16_t kIkeSmallMin = 4;

constexpr size_t kNameMax = 20;
constexpr size_t kAddressMax = 40;
// Transform-group settings are codes of at most 16 bits.
constexpr uint32_t kTransformSettingMax = 65535;
// Transform groups the class admits.
constexpr uint32_t kTransformGroupMax = 3;

bool IPSecIndexOk(uint32_t index) {
    return index >= 1 && index <= QEL_IPSEC_COUNT;
}
bool IkeIndexOk(uint32_t index) {
    return index >= 1 && index <= QEL_IKE_COUNT;
}

// The slot pair and index check of one entry group.
template <typename R> struct EntryGroup;
template <> struct EntryGroup<QelIPSecGroup> {
    static constexpr auto get = &QelIpmiInterface::getQelIPSecGroup;
    static constexpr auto set = &QelIpmiInterface::setQelIPSecGroup;
    static bool IndexOk(uint32_t index) { return IPSecIndexOk(index); }
};
template <> struct EntryGroup<QelIkeGroup> {
    static constexpr auto get = &QelIpmiInterface::getQelIkeGroup;
    static constexpr auto set = &QelIpmiInterface::setQelIkeGroup;
    static bool IndexOk(uint32_t index) { return IkeIndexOk(index); }
};

// Reads the entry's whole record and lets show() format one field.
template <typename R, typename Show>
SyscoreStatus GetEntry(uint32_t index, char *buffer, uint16_t length, uint16_t minimum, Show show) {
    if (buffer == nullptr || !EntryGroup<R>::IndexOk(index) || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, EntryGroup<R>::get, static_cast<uint8_t>(index), rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = show(*rec);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// Writes a zeroed record in which fill() set the one masked field.
template <typename R, typename Fill> SyscoreStatus SetEntry(uint32_t index, uint16_t mask, Fill fill) {
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    fill(*rec);
    if (QelIpmiCall(g_pQelIpmi, EntryGroup<R>::set, static_cast<uint8_t>(index), mask,
                    static_cast<const R *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

template <typename R> SyscoreStatus CheckSet(uint32_t index, const char *value) {
    if (value == nullptr || !EntryGroup<R>::IndexOk(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

// A number as decimal or 0x-hexadecimal text: 14 when the text is no number
// of 32 bits at all, 2 when it is wider than max (never cut to fit).
SyscoreStatus ParseNumber(const char *value, uint32_t max, uint32_t *out) {
    if (value[0] == '-' || !StrIsUINT32(value)) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    const uint32_t number = StrToUINT32(value);
    if (number > max) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    *out = number;
    return SYSCORE_SUCCESS;
}

// A plain decimal number (the fields set through a decimal scan): 14 when
// there is nothing to scan, 2 when above max.
SyscoreStatus ParseDecimal(const char *value, uint32_t max, uint32_t *out) {
    if (value[0] == '\0' || value[0] == '-' || !StrIsNumeric(value) || !StrIsUINT32(value)) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    const uint32_t number = StrToUINT32(value);
    if (number > max) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    *out = number;
    return SYSCORE_SUCCESS;
}

// ---- field kinds ---------------------------------------------------------------

template <typename R, unsigned N>
SyscoreStatus GetText(uint32_t index, char *buffer, uint16_t length, uint16_t minimum, QelText8<N> R::*field) {
    return GetEntry<R>(index, buffer, length, minimum,
                       [&](const R &rec) { return SyscoreCopyField(buffer, length, rec.*field); });
}

template <typename R, unsigned N>
SyscoreStatus SetText(uint32_t index, const char *value, QelText8<N> R::*field, uint16_t mask) {
    SyscoreStatus status = CheckSet<R>(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const size_t n = SyscoreBoundedLength(value, N);
    if (n > N) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetEntry<R>(index, mask, [&](R &rec) { SyscoreStoreField(rec.*field, value, n); });
}

template <typename R, typename T>
SyscoreStatus GetNumber(uint32_t index, char *buffer, uint16_t length, uint16_t minimum, T R::*field) {
    return GetEntry<R>(index, buffer, length, minimum, [&](const R &rec) {
        return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(rec.*field));
    });
}

// Numbers set from decimal or hexadecimal text, in 0..max.
template <typename R, typename T>
SyscoreStatus SetNumber(uint32_t index, const char *value, T R::*field, uint16_t mask, uint32_t max) {
    SyscoreStatus status = CheckSet<R>(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    uint32_t number = 0;
    status = ParseNumber(value, max, &number);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SetEntry<R>(index, mask, [&](R &rec) { rec.*field = static_cast<T>(number); });
}

// Bytes set through a decimal scan (prefix lengths, transform groups).
template <typename R>
SyscoreStatus SetDecimalByte(uint32_t index, const char *value, uint8_t R::*field, uint16_t mask, uint32_t max) {
    SyscoreStatus status = CheckSet<R>(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    uint32_t number = 0;
    status = ParseDecimal(value, max, &number);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SetEntry<R>(index, mask, [&](R &rec) { rec.*field = static_cast<uint8_t>(number); });
}

template <typename R> SyscoreStatus SetFlag(uint32_t index, const char *value, uint8_t R::*field, uint16_t mask) {
    SyscoreStatus status = CheckSet<R>(index, value);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SetEntry<R>(index, mask, [&](R &rec) { rec.*field = on; });
}

template <typename R> SyscoreStatus GetId(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || !EntryGroup<R>::IndexOk(index) || length < kIdMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%d", static_cast<int>(index));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

using S = QelIPSecGroup;
using K = QelIkeGroup;

} // namespace

// ---- IPsec policy entries ----------------------------------------------------------

SyscoreStatus IPSecGetInstanceID(uint32_t index, char *buffer, uint16_t length) {
    return GetId<S>(index, buffer, length);
}
SyscoreStatus IPSecGetFrPlyName(uint32_t index, char *buffer, uint16_t length) {
    return GetText(index, buffer, length, kNameMin, &S::FilterPolicyName);
}
SyscoreStatus IPSecSetFrPlyName(uint32_t index, const char *value) {
    return SetText(index, value, &S::FilterPolicyName, 0x0001);
}
SyscoreStatus IPSecGetRemoteAddr(uint32_t index, char *buffer, uint16_t length) {
    return GetText(index, buffer, length, kAddressMin, &S::RemoteAddress);
}
SyscoreStatus IPSecSetRemoteAddr(uint32_t index, const char *value) {
    return SetText(index, value, &S::RemoteAddress, 0x0002);
}
SyscoreStatus IPSecGetRemotePrefix(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &S::RemotePrefix);
}
SyscoreStatus IPSecSetRemotePrefix(uint32_t index, const char *value) {
    return SetDecimalByte(index, value, &S::RemotePrefix, 0x0004, UINT8_MAX);
}
SyscoreStatus IPSecGetProtocolPort(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kPortMin, &S::ProtocolPort);
}
SyscoreStatus IPSecSetProtocolPort(uint32_t index, const char *value) {
    return SetNumber(index, value, &S::ProtocolPort, 0x0008, UINT16_MAX);
}
SyscoreStatus IPSecGetProtocolPortDir(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &S::ProtocolPortDirection);
}
SyscoreStatus IPSecSetProtocolPortDir(uint32_t index, const char *value) {
    return SetFlag(index, value, &S::ProtocolPortDirection, 0x0010);
}
SyscoreStatus IPSecGetLocalPort(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kPortMin, &S::LocalPort);
}
SyscoreStatus IPSecSetLocalPort(uint32_t index, const char *value) {
    return SetNumber(index, value, &S::LocalPort, 0x0020, UINT16_MAX);
}
SyscoreStatus IPSecGetLocalPortDir(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &S::LocalPortDirection);
}
SyscoreStatus IPSecSetLocalPortDir(uint32_t index, const char *value) {
    return SetFlag(index, value, &S::LocalPortDirection, 0x0040);
}
SyscoreStatus IPSecGetRemotePort(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kPortMin, &S::RemotePort);
}
SyscoreStatus IPSecSetRemotePort(uint32_t index, const char *value) {
    return SetNumber(index, value, &S::RemotePort, 0x0080, UINT16_MAX);
}
SyscoreStatus IPSecGetRemotePortDir(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &S::RemotePortDirection);
}
SyscoreStatus IPSecSetRemotePortDir(uint32_t index, const char *value) {
    return SetFlag(index, value, &S::RemotePortDirection, 0x0100);
}
SyscoreStatus IPSecGetTrnfmGrp(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &S::TransformGroup);
}
SyscoreStatus IPSecSetTrnfmGrp(uint32_t index, const char *value) {
    return SetDecimalByte(index, value, &S::TransformGroup, 0x0200, kTransformGroupMax);
}
SyscoreStatus IPSecGetTrnfmGrpSet(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kSettingMin, &S::TransformGroupSetting);
}
SyscoreStatus IPSecSetTrnfmGrpSet(uint32_t index, const char *value) {
    return SetNumber(index, value, &S::TransformGroupSetting, 0x0400, kTransformSettingMax);
}
SyscoreStatus IPSecGetTunnelAddr(uint32_t index, char *buffer, uint16_t length) {
    return GetText(index, buffer, length, kAddressMin, &S::TunnelAddress);
}
SyscoreStatus IPSecSetTunnelAddr(uint32_t index, const char *value) {
    return SetText(index, value, &S::TunnelAddress, 0x0800);
}
SyscoreStatus IPSecGetTunnelTrnfmGrp(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &S::TunnelTransformGroup);
}
SyscoreStatus IPSecSetTunnelTrnfmGrp(uint32_t index, const char *value) {
    return SetDecimalByte(index, value, &S::TunnelTransformGroup, 0x1000, kTransformGroupMax);
}
SyscoreStatus IPSecGetTunnelTrnfmGrpSet(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kSettingMin, &S::TunnelTransformGroupSetting);
}
SyscoreStatus IPSecSetTunnelTrnfmGrpSet(uint32_t index, const char *value) {
    return SetNumber(index, value, &S::TunnelTransformGroupSetting, 0x2000, kTransformSettingMax);
}

// ---- IKE entries ------------------------------------------------------------------

SyscoreStatus IkeGetInstanceID(uint32_t index, char *buffer, uint16_t length) {
    return GetId<K>(index, buffer, length);
}
SyscoreStatus IkeGetFrPlyName(uint32_t index, char *buffer, uint16_t length) {
    return GetText(index, buffer, length, kNameMin, &K::FilterPolicyName);
}
SyscoreStatus IkeSetFrPlyName(uint32_t index, const char *value) {
    return SetText(index, value, &K::FilterPolicyName, 0x001);
}
SyscoreStatus IkeGetRemoteAddr(uint32_t index, char *buffer, uint16_t length) {
    return GetText(index, buffer, length, kAddressMin, &K::RemoteAddress);
}
SyscoreStatus IkeSetRemoteAddr(uint32_t index, const char *value) {
    return SetText(index, value, &K::RemoteAddress, 0x002);
}
SyscoreStatus IkeGetRemotePrefix(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kByteMin, &K::RemotePrefix);
}
SyscoreStatus IkeSetRemotePrefix(uint32_t index, const char *value) {
    return SetDecimalByte(index, value, &K::RemotePrefix, 0x004, UINT8_MAX);
}
SyscoreStatus IkeGetSaLifetime(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kPortMin, &K::SAlifetime);
}
SyscoreStatus IkeSetSaLifetime(uint32_t index, const char *value) {
    return SetNumber(index, value, &K::SAlifetime, 0x008, UINT16_MAX);
}
SyscoreStatus IkeGetPfsMode(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kIkeSmallMin, &K::PFSmode);
}
SyscoreStatus IkeSetPfsMode(uint32_t index, const char *value) {
    return SetNumber(index, value, &K::PFSmode, 0x010, 2);
}
SyscoreStatus IkeGetDhGrp(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kIkeSmallMin, &K::DHgroup);
}
SyscoreStatus IkeSetDhGrp(uint32_t index, const char *value) {
    return SetNumber(index, value, &K::DHgroup, 0x020, 1);
}
SyscoreStatus IkeGetAuth(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kIkeSmallMin, &K::Authentication);
}
SyscoreStatus IkeSetAuth(uint32_t index, const char *value) {
    return SetNumber(index, value, &K::Authentication, 0x040, 2);
}
SyscoreStatus IkeGetEncryption(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kIkeSmallMin, &K::Encryption);
}
SyscoreStatus IkeSetEncryption(uint32_t index, const char *value) {
    return SetNumber(index, value, &K::Encryption, 0x080, 1);
}
SyscoreStatus IkeGetHash(uint32_t index, char *buffer, uint16_t length) {
    return GetNumber(index, buffer, length, kIkeSmallMin, &K::Hash);
}
SyscoreStatus IkeSetHash(uint32_t index, const char *value) {
    return SetNumber(index, value, &K::Hash, 0x100, 1);
}
