// Settings accessors of the generic LDAP login, its role groups, the
// standard-schema role groups, the user domains and smart card logon.  A
// setter sends a zeroed record carrying its one field under that field's
// mask bit.  The bind password is written only and never traced.
#include <cstring>
#include <string.h>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_group.h"
#include "syscore_ldap.h"
#include "syscore_numtext.h"

template <> struct SyscoreGroup<QelLDAPCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelLDAPCfg;
    static constexpr auto set = &QelIpmiInterface::setQelLDAPCfg;
};
template <> struct SyscoreGroup<QelSmartCardCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelSmartCardCfg;
    static constexpr auto set = &QelIpmiInterface::setQelSmartCardCfg;
};

namespace {

constexpr uint16_t kIdMin = 4;
constexpr uint16_t kLongTextMin = 1026;
constexpr uint16_t kTextMin = 257;
constexpr uint16_t kDomainNameMin = 256;
constexpr uint16_t kPortMin = 4;
constexpr uint16_t kPrivilegeMin = 11;
constexpr uint16_t kSclMin = 2;
constexpr size_t kLongTextMax = 1024;
constexpr size_t kRoleGroupDnMax = 1025;
constexpr size_t kTextMax = 255;
constexpr size_t kPortTextLimit = 64;      // port texts of 64 characters or more are refused
constexpr size_t kPrivilegeTextLimit = 11; // privilege texts of 11 characters or more are refused
constexpr uint32_t kRoleGroupCount = QEL_LDAPROLE_COUNT;
constexpr uint32_t kSsadCount = QEL_SSAD_COUNT;
constexpr uint32_t kUserDomainCount = QEL_UD_COUNT;

// LDAP masks.
constexpr uint16_t kLdapEnabled = 0x001;
constexpr uint16_t kLdapServer = 0x002;
constexpr uint16_t kLdapPort = 0x004;
constexpr uint16_t kLdapBaseDn = 0x008;
constexpr uint16_t kLdapUserAttr = 0x010;
constexpr uint16_t kLdapGroupAttr = 0x020;
constexpr uint16_t kLdapGroupAttrIsDn = 0x040;
constexpr uint16_t kLdapBindDn = 0x080;
constexpr uint16_t kLdapBindPassword = 0x100;
constexpr uint16_t kLdapFilter = 0x200;
constexpr uint16_t kLdapCertValid = 0x400;
// Role group, standard schema, user domain and smart card masks.
constexpr uint16_t kRoleDn = 0x01;
constexpr uint16_t kRolePrivilege = 0x02;
constexpr uint16_t kSsadName = 0x01;
constexpr uint16_t kSsadDomain = 0x02;
constexpr uint16_t kSsadPrivilege = 0x04;
constexpr uint16_t kUdName = 0x01;
constexpr uint16_t kScl = 0x01;
constexpr uint16_t kCrl = 0x02;

// ---- plain groups (LDAP, smart card) -------------------------------------

template <typename F> SyscoreStatus GetLdapText(char *buffer, uint16_t length, uint16_t minimum, F QelLDAPCfg::*field) {
    return SyscoreGetField<QelLDAPCfg>(
        buffer, length, minimum, [&](const QelLDAPCfg &rec) { return SyscoreCopyField(buffer, length, rec.*field); });
}

template <typename F> SyscoreStatus SetLdapText(const char *value, size_t limit, F QelLDAPCfg::*field, uint16_t mask) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, limit);
    if (n > limit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SyscoreSetField<QelLDAPCfg>(mask, [&](QelLDAPCfg &rec) { SyscoreStoreField(rec.*field, value, n); });
}

// ---- indexed groups (role groups, standard schema, user domains) ---------

template <typename R> struct Indexed;
template <> struct Indexed<QelLDAPRoleGroupCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelLDAPRoleGroupCfg;
    static constexpr auto set = &QelIpmiInterface::setQelLDAPRoleGroupCfg;
    static constexpr uint32_t count = kRoleGroupCount;
};
template <> struct Indexed<QelSsadCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelSsadCfg;
    static constexpr auto set = &QelIpmiInterface::setQelSsadCfg;
    static constexpr uint32_t count = kSsadCount;
};
template <> struct Indexed<QelUdCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelUdCfg;
    static constexpr auto set = &QelIpmiInterface::setQelUdCfg;
    static constexpr uint32_t count = kUserDomainCount;
};

template <typename R> bool ValidIndex(uint32_t index) {
    return index >= 1 && index <= Indexed<R>::count;
}

template <typename R, typename Show>
SyscoreStatus GetEntry(uint32_t index, char *buffer, uint16_t length, uint16_t minimum, Show show) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidIndex<R>(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, Indexed<R>::get, static_cast<uint8_t>(index), rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = show(static_cast<const R &>(*rec));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

template <typename R, typename Fill> SyscoreStatus SetEntry(uint32_t index, uint16_t mask, Fill fill) {
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    fill(*rec);
    if (QelIpmiCall(g_pQelIpmi, Indexed<R>::set, static_cast<uint8_t>(index), mask,
                    static_cast<const R *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Front of an indexed setter: the value, the index, then its length limit.
template <typename R> SyscoreStatus EntrySetterFront(uint32_t index, const char *value, size_t limit, size_t *n) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!ValidIndex<R>(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    *n = SyscoreBoundedLength(value, limit);
    if (*n > limit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

template <typename R, typename F>
SyscoreStatus SetEntryText(uint32_t index, const char *value, size_t limit, F R::*field, uint16_t mask) {
    size_t n = 0;
    const SyscoreStatus status = EntrySetterFront<R>(index, value, limit, &n);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SetEntry<R>(index, mask, [&](R &rec) { SyscoreStoreField(rec.*field, value, n); });
}

template <typename R, typename F>
SyscoreStatus GetEntryText(uint32_t index, char *buffer, uint16_t length, uint16_t minimum, F R::*field) {
    return GetEntry<R>(index, buffer, length, minimum,
                       [&](const R &rec) { return SyscoreCopyField(buffer, length, rec.*field); });
}

// Privilege masks: "%d" of a text shorter than 11 characters into a signed
// 32-bit word (nothing to convert 14, no leading number 0).
template <typename R> SyscoreStatus SetPrivilege(uint32_t index, const char *value, uint32_t R::*field, uint16_t mask) {
    size_t n = 0;
    const SyscoreStatus status = EntrySetterFront<R>(index, value, kPrivilegeTextLimit - 1, &n);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    int32_t word = 0;
    switch (SyscoreScanInt32(value, &word)) {
    case SYSCORE_SCAN_EMPTY:
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    case SYSCORE_SCAN_TOO_WIDE:
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    case SYSCORE_SCAN_NOT_NUMBER:
        word = 0;
        break;
    case SYSCORE_SCAN_OK:
        break;
    }
    return SetEntry<R>(index, mask, [&](R &rec) { rec.*field = static_cast<uint32_t>(word); });
}

template <typename R> SyscoreStatus GetPrivilege(uint32_t index, char *buffer, uint16_t length, uint32_t R::*field) {
    if (buffer != nullptr && length >= kPrivilegeMin && ValidIndex<R>(index)) {
        std::memset(buffer, 0, length);
    }
    return GetEntry<R>(index, buffer, length, kPrivilegeMin,
                       [&](const R &rec) { return SyscoreFormat(buffer, length, "0x%08x", rec.*field); });
}

SyscoreStatus GetIndexText(uint32_t index, char *buffer, uint16_t length) {
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%d", static_cast<int>(index));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

template <typename R> SyscoreStatus GetEntryId(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kIdMin || !ValidIndex<R>(index)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return GetIndexText(index, buffer, length);
}

} // namespace

// ---- LDAP -----------------------------------------------------------------

SyscoreStatus LDAPEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelLDAPCfg::Enabled);
}
SyscoreStatus LDAPEnable(const char *value) {
    return SyscoreSetFlag(value, &QelLDAPCfg::Enabled, kLdapEnabled);
}
SyscoreStatus LDAPGetServerName(char *buffer, uint16_t length) {
    return GetLdapText(buffer, length, kLongTextMin, &QelLDAPCfg::ServerName);
}
SyscoreStatus LDAPSetServerName(const char *value) {
    return SetLdapText(value, kLongTextMax, &QelLDAPCfg::ServerName, kLdapServer);
}

SyscoreStatus LDAPGetPort(char *buffer, uint16_t length) {
    return SyscoreGetField<QelLDAPCfg>(buffer, length, kPortMin, [&](const QelLDAPCfg &rec) {
        return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(rec.Port));
    });
}

SyscoreStatus LDAPSetPort(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, kPortTextLimit) >= kPortTextLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t port = 0;
    switch (SyscoreScanUnsigned(value, UINT16_MAX, &port)) {
    case SYSCORE_SCAN_OK:
        break;
    case SYSCORE_SCAN_TOO_WIDE:
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    case SYSCORE_SCAN_EMPTY:
    case SYSCORE_SCAN_NOT_NUMBER:
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    return SyscoreSetField<QelLDAPCfg>(kLdapPort, [&](QelLDAPCfg &rec) { rec.Port = static_cast<uint16_t>(port); });
}

SyscoreStatus LDAPGetBaseDN(char *buffer, uint16_t length) {
    return GetLdapText(buffer, length, kTextMin, &QelLDAPCfg::BaseDN);
}
SyscoreStatus LDAPSetBaseDN(const char *value) {
    return SetLdapText(value, kTextMax, &QelLDAPCfg::BaseDN, kLdapBaseDn);
}
SyscoreStatus LDAPGetUserAttribute(char *buffer, uint16_t length) {
    return GetLdapText(buffer, length, kTextMin, &QelLDAPCfg::UserAttribute);
}
SyscoreStatus LDAPSetUserAttribute(const char *value) {
    return SetLdapText(value, kTextMax, &QelLDAPCfg::UserAttribute, kLdapUserAttr);
}
SyscoreStatus LDAPGetGroupAttribute(char *buffer, uint16_t length) {
    return GetLdapText(buffer, length, kTextMin, &QelLDAPCfg::GroupAttribute);
}
SyscoreStatus LDAPSetGroupAttribute(const char *value) {
    return SetLdapText(value, kTextMax, &QelLDAPCfg::GroupAttribute, kLdapGroupAttr);
}
SyscoreStatus LDAPGetGroupAttrIsDN(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelLDAPCfg::GroupAttrIsDN);
}
SyscoreStatus LDAPSetGroupAttrIsDN(const char *value) {
    return SyscoreSetFlag(value, &QelLDAPCfg::GroupAttrIsDN, kLdapGroupAttrIsDn);
}
SyscoreStatus LDAPGetBindDN(char *buffer, uint16_t length) {
    return GetLdapText(buffer, length, kTextMin, &QelLDAPCfg::BindDN);
}
SyscoreStatus LDAPSetBindDN(const char *value) {
    return SetLdapText(value, kTextMax, &QelLDAPCfg::BindDN, kLdapBindDn);
}
SyscoreStatus LDAPSetBindPassword(const char *value) {
    return SetLdapText(value, kTextMax, &QelLDAPCfg::BindPassword, kLdapBindPassword);
}
SyscoreStatus LDAPGetFilter(char *buffer, uint16_t length) {
    return GetLdapText(buffer, length, kLongTextMin, &QelLDAPCfg::SearchFilter);
}
SyscoreStatus LDAPSetFilter(const char *value) {
    return SetLdapText(value, kLongTextMax, &QelLDAPCfg::SearchFilter, kLdapFilter);
}
SyscoreStatus LDAPGetCertValidationEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelLDAPCfg::CertValidationEnabled);
}
SyscoreStatus LDAPSetCertValidationEnable(const char *value) {
    return SyscoreSetFlag(value, &QelLDAPCfg::CertValidationEnabled, kLdapCertValid);
}

// ---- LDAP role groups -----------------------------------------------------

SyscoreStatus LDAPGetRoleGroupID(uint32_t index, char *buffer, uint16_t length) {
    return GetEntryId<QelLDAPRoleGroupCfg>(index, buffer, length);
}

SyscoreStatus LDAPGetRoleGroupDN(uint32_t index, char *buffer, uint16_t length) {
    // Any buffer is taken; a DN that does not fit with its terminator gives 10.
    return GetEntryText(index, buffer, length, 0, &QelLDAPRoleGroupCfg::LDAPRoleGroupDN);
}
SyscoreStatus LDAPSetRoleGroupDN(uint32_t index, const char *value) {
    return SetEntryText(index, value, kRoleGroupDnMax, &QelLDAPRoleGroupCfg::LDAPRoleGroupDN, kRoleDn);
}
SyscoreStatus LDAPGetRoleGroupPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return GetPrivilege(index, buffer, length, &QelLDAPRoleGroupCfg::LDAPRoleGroupPrivilege);
}
SyscoreStatus LDAPSetRoleGroupPrivilege(uint32_t index, const char *value) {
    return SetPrivilege(index, value, &QelLDAPRoleGroupCfg::LDAPRoleGroupPrivilege, kRolePrivilege);
}

// ---- standard-schema role groups ------------------------------------------

SyscoreStatus SsadGetRoleGroupID(uint32_t index, char *buffer, uint16_t length) {
    return GetEntryId<QelSsadCfg>(index, buffer, length);
}
SyscoreStatus SsadGetRoleGroupName(uint32_t index, char *buffer, uint16_t length) {
    return GetEntryText(index, buffer, length, kTextMin, &QelSsadCfg::RoleGroupName);
}
SyscoreStatus SsadSetRoleGroupName(uint32_t index, const char *value) {
    return SetEntryText(index, value, kTextMax, &QelSsadCfg::RoleGroupName, kSsadName);
}
SyscoreStatus SsadGetRoleGroupDomain(uint32_t index, char *buffer, uint16_t length) {
    return GetEntryText(index, buffer, length, kTextMin, &QelSsadCfg::RoleGroupDomain);
}
SyscoreStatus SsadSetRoleGroupDomain(uint32_t index, const char *value) {
    return SetEntryText(index, value, kTextMax, &QelSsadCfg::RoleGroupDomain, kSsadDomain);
}
SyscoreStatus SsadGetRoleGroupPrivilege(uint32_t index, char *buffer, uint16_t length) {
    return GetPrivilege(index, buffer, length, &QelSsadCfg::RoleGroupPrivilge);
}
SyscoreStatus SsadSetRoleGroupPrivilege(uint32_t index, const char *value) {
    return SetPrivilege(index, value, &QelSsadCfg::RoleGroupPrivilge, kSsadPrivilege);
}

// ---- user domains ---------------------------------------------------------

SyscoreStatus UdGetDomainID(uint32_t index, char *buffer, uint16_t length) {
    // The index it is given, whatever it is.
    if (buffer == nullptr || length < kIdMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return GetIndexText(index, buffer, length);
}
SyscoreStatus UdGetDomainName(uint32_t index, char *buffer, uint16_t length) {
    return GetEntry<QelUdCfg>(index, buffer, length, kDomainNameMin, [&](const QelUdCfg &rec) {
        // At most 255 characters of the stored name, so it always fits.
        const size_t n = SyscoreFieldLength(rec.UserDomainName);
        return SyscoreCopyText(buffer, length, rec.UserDomainName.text, n < kTextMax ? n : kTextMax);
    });
}
SyscoreStatus UdSetDomainName(uint32_t index, const char *value) {
    return SetEntryText(index, value, kTextMax, &QelUdCfg::UserDomainName, kUdName);
}

// ---- smart card -----------------------------------------------------------

SyscoreStatus SCLEnabled(char *buffer, uint16_t length) {
    return SyscoreGetField<QelSmartCardCfg>(buffer, length, kSclMin, [&](const QelSmartCardCfg &rec) {
        return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(rec.SCLEnabled));
    });
}

SyscoreStatus SCLEnable(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (value[0] < '0' || value[0] > '2' || value[1] != '\0') {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t logon = static_cast<uint8_t>(value[0] - '0');
    return SyscoreSetField<QelSmartCardCfg>(kScl, [&](QelSmartCardCfg &rec) { rec.SCLEnabled = logon; });
}

SyscoreStatus CRLEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelSmartCardCfg::CRLEnabled);
}
SyscoreStatus CRLEnable(const char *value) {
    return SyscoreSetFlag(value, &QelSmartCardCfg::CRLEnabled, kCrl);
}
