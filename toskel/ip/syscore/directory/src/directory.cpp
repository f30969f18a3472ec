// Settings accessors of the Active Directory login: the directory group
// (login, names, time-out, schema type, servers, certificate validation,
// single sign-on) and the DNS service-record look-up group.  A setter sends a
// zeroed record carrying its one field under that field's mask bit.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_group.h"
#include "syscore_directory.h"
#include "syscore_numtext.h"

// Ties each of the two record types to its read and write slots in the controller-access table,
// then builds the public accessors as thin calls that name a record member and a mask bit. The
// shared field helpers work from the record type, so the member handed over also settles which
// group is used. Texts pass through GetText and SetText, numbers through ScanNumber, and flags go
// straight to the shared flag helpers. Setters refuse a bad value before anything is sent, and
// since a record carries one field, mask and member must always be changed together.
template <> struct SyscoreGroup<QelAdCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelAdCfg;
    static constexpr auto set = &QelIpmiInterface::setQelAdCfg;
};
template <> struct SyscoreGroup<QelAdSrvLookUp> {
    static constexpr auto get = &QelIpmiInterface::getQelAdSrvLookUp;
    static constexpr auto set = &QelIpmiInterface::setQelAdSrvLookUp;
};

namespace {

// Every text getter asks for this much whatever is stored, so a length of 256 is refused even for
// an empty text.
constexpr uint16_t kTextMin = 257;
// Three digits and a terminator, as for "120". A longer number passes this check and is then
// bounded by the real length handed to SyscoreFormat.
constexpr uint16_t kTimeoutMin = 4;
// One digit and a terminator. A type of two or three digits, which AdSetType also takes, needs a
// longer buffer than this minimum.
constexpr uint16_t kTypeMin = 2;
constexpr size_t kTextMax = 255;
constexpr size_t kNumberTextLimit = 256; // number texts of 256 characters or more are refused

// Directory group masks.
constexpr uint16_t kAdEnabled = 0x0001;
constexpr uint16_t kAdTimeout = 0x0002;
constexpr uint16_t kAdQelDomain = 0x0008;
constexpr uint16_t kAdQelName = 0x0010;
constexpr uint16_t kAdType = 0x0020;
constexpr uint16_t kAdSso = 0x0100;
// Indexed like DomainController: entry 1 is 0x0400 and belongs to DomainController[1], the second
// filter. kAdGc follows GlobalCatalog in the same way.
constexpr uint16_t kAdDc[3] = {0x0200, 0x0400, 0x0800};
constexpr uint16_t kAdGc[3] = {0x1000, 0x2000, 0x4000};
constexpr uint16_t kAdCertValid = 0x8000;

// Look-up group masks.
constexpr uint16_t kSrvDcEnabled = 0x01;
constexpr uint16_t kSrvByUserDomain = 0x02;
constexpr uint16_t kSrvDomainName = 0x04;
constexpr uint16_t kSrvGcEnabled = 0x08;
constexpr uint16_t kSrvRootDomain = 0x10;

// A text field is chosen by a function so that array members work too.
template <typename R, typename Pick> SyscoreStatus GetText(char *buffer, uint16_t length, Pick pick) {
    // The inner function captures buffer and length by reference, which holds because it is used
    // during this call only.
    return SyscoreGetField<R>(buffer, length, kTextMin,
                              [&](const R &rec) { return SyscoreCopyField(buffer, length, pick(rec)); });
}

template <typename R, typename Pick>
SyscoreStatus SetText(const char *value, uint16_t mask, SyscoreStatus tooLong, Pick pick) {
    // Null gives status 2 for every text, including those whose too-long status is 9.
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // A count above 255 marks a text that does not fit: 255 characters are sent, 256 are refused
    // with the status the caller chose.
    const size_t n = SyscoreBoundedLength(value, kTextMax);
    if (n > kTextMax) {
        return SYSCORE_FAIL(tooLong);
    }
    // An empty text is valid: n is 0, and the record goes out with an empty field under its mask
    // bit, which clears the setting.
    return SyscoreSetField<R>(mask, [&](R &rec) { SyscoreStoreField(pick(rec), value, n); });
}

// Number setters: a text shorter than 256 characters holding an unsigned
// decimal number of at most max.
SyscoreStatus ScanNumber(const char *value, uint32_t max, uint32_t *number) {
    // The length test comes before the scan, so 256 digits give status 2 without being parsed,
    // while "111" followed by 252 blanks is 255 characters and is scanned as 111.
    if (value == nullptr || SyscoreBoundedLength(value, kNumberTextLimit) >= kNumberTextLimit) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // Status 2 means a number out of range and status 14 means no number at all: with max 255,
    // "258" gives 2 and "x" gives 14. Scanning stops after the leading number, so " 120x" counts
    // as 120.
    switch (SyscoreScanUnsigned(value, max, number)) {
    case SYSCORE_SCAN_OK:
        return SYSCORE_SUCCESS;
    case SYSCORE_SCAN_TOO_WIDE:
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    case SYSCORE_SCAN_EMPTY:
    case SYSCORE_SCAN_NOT_NUMBER:
        break;
    }
    return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
}

} // namespace

// ---- flags ----------------------------------------------------------------

SyscoreStatus AdEnabled(char *buffer, uint16_t length) {
    // A stored 1 reads as "1"; the Flags test holds both 0 and 2 to "0".
    return SyscoreGetFlag(buffer, length, &QelAdCfg::Enabled);
}
SyscoreStatus AdEnable(const char *value) {
    // The setter takes exactly "1" or "0"; the mask has to be the bit of the same member, since
    // nothing ties the two together.
    return SyscoreSetFlag(value, &QelAdCfg::Enabled, kAdEnabled);
}
SyscoreStatus AdCertValidationEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelAdCfg::CertValidEnabled);
}
SyscoreStatus AdCertValidationEnable(const char *value) {
    return SyscoreSetFlag(value, &QelAdCfg::CertValidEnabled, kAdCertValid);
}
SyscoreStatus AdSSOEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelAdCfg::SSOEnabled);
}
SyscoreStatus AdSSOEnable(const char *value) {
    return SyscoreSetFlag(value, &QelAdCfg::SSOEnabled, kAdSso);
}
SyscoreStatus AdLookUpEnabled(char *buffer, uint16_t length) {
    // The member pointer belongs to QelAdSrvLookUp, so the same helper now works on the look-up
    // group.
    return SyscoreGetFlag(buffer, length, &QelAdSrvLookUp::ADDSrvLookUpEnabled);
}
SyscoreStatus AdLookUpEnable(const char *value) {
    return SyscoreSetFlag(value, &QelAdSrvLookUp::ADDSrvLookUpEnabled, kSrvDcEnabled);
}
SyscoreStatus AdUserDomainLookUpEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelAdSrvLookUp::ADDSrvLookUpUserDomain);
}
SyscoreStatus AdUserDomainLookUpEnable(const char *value) {
    return SyscoreSetFlag(value, &QelAdSrvLookUp::ADDSrvLookUpUserDomain, kSrvByUserDomain);
}
SyscoreStatus AdGlbLookUpEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag(buffer, length, &QelAdSrvLookUp::GSrvLookUpEnabled);
}
SyscoreStatus AdGlbLookUpEnable(const char *value) {
    return SyscoreSetFlag(value, &QelAdSrvLookUp::GSrvLookUpEnabled, kSrvGcEnabled);
}

// ---- numbers --------------------------------------------------------------

SyscoreStatus AdGetTimeout(char *buffer, uint16_t length) {
    return SyscoreGetField<QelAdCfg>(buffer, length, kTimeoutMin, [&](const QelAdCfg &rec) {
        return SyscoreFormat(buffer, length, "%u", rec.Timeout);
    });
}

SyscoreStatus AdSetTimeout(const char *value) {
    uint32_t number = 0;
    // The whole 32-bit range is open: 4294967295 is stored and 4294967296 is refused.
    const SyscoreStatus status = ScanNumber(value, UINT32_MAX, &number);
    if (status != SYSCORE_SUCCESS) {
        // Passed on as it is, because ScanNumber has already put the status through SYSCORE_FAIL.
        return status;
    }
    return SyscoreSetField<QelAdCfg>(kAdTimeout, [&](QelAdCfg &rec) { rec.Timeout = number; });
}

SyscoreStatus AdGetType(char *buffer, uint16_t length) {
    return SyscoreGetField<QelAdCfg>(buffer, length, kTypeMin, [&](const QelAdCfg &rec) {
        // A byte would be promoted to int in the argument list; the cast gives "%u" the unsigned
        // value it expects.
        return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(rec.Type));
    });
}

SyscoreStatus AdSetType(const char *value) {
    uint32_t number = 0;
    // The limit of 255 is what makes the cast to a byte below lossless. Without it "258" would be
    // stored as 2.
    const SyscoreStatus status = ScanNumber(value, UINT8_MAX, &number);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SyscoreSetField<QelAdCfg>(kAdType, [&](QelAdCfg &rec) { rec.Type = static_cast<uint8_t>(number); });
}

// ---- texts ----------------------------------------------------------------

#define AD_TEXT(Getter, Setter, R, member, mask, tooLong)                                                              \
    SyscoreStatus Getter(char *buffer, uint16_t length) {                                                              \
        return GetText<R>(                                                                                             \
            buffer, length, [](const R &rec) -> const auto & { return rec.member; });                                  \
    }                                                                                                                  \
    SyscoreStatus Setter(const char *value) {                                                                          \
        return SetText<R>(                                                                                             \
            value, mask, tooLong, [](R & rec) -> auto & { return rec.member; });                                       \
    }

// Each use defines one getter and one setter. The member text is pasted behind "rec.", which is
// why an array element such as DomainController[0] can be named, and the functions return
// references so that the setter writes into the record itself. The last argument is the status for
// a text of more than 255 characters.
AD_TEXT(AdGetQelName, AdSetQelName, QelAdCfg, QelName, kAdQelName, SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetQelDomain, AdSetQelDomain, QelAdCfg, QelDomain, kAdQelDomain, SYSCORE_TEXT_TOO_LONG)
AD_TEXT(AdGetDcFilter1, AdSetDcFilter1, QelAdCfg, DomainController[0], kAdDc[0], SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetDcFilter2, AdSetDcFilter2, QelAdCfg, DomainController[1], kAdDc[1], SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetDcFilter3, AdSetDcFilter3, QelAdCfg, DomainController[2], kAdDc[2], SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetGcFilter1, AdSetGcFilter1, QelAdCfg, GlobalCatalog[0], kAdGc[0], SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetGcFilter2, AdSetGcFilter2, QelAdCfg, GlobalCatalog[1], kAdGc[1], SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetGcFilter3, AdSetGcFilter3, QelAdCfg, GlobalCatalog[2], kAdGc[2], SYSCORE_BAD_ARGUMENT)
AD_TEXT(AdGetLookUpDomainName, AdSetLookUpDomainName, QelAdSrvLookUp, ADDSrvLookUpDomainName, kSrvDomainName,
        SYSCORE_TEXT_TOO_LONG)
AD_TEXT(AdGetRootDomainName, AdSetRootDomainName, QelAdSrvLookUp, GSrvRootDomainName, kSrvRootDomain,
        SYSCORE_TEXT_TOO_LONG)

#undef AD_TEXT
