// The certificate signing request: its subject in the controller's SSL
// settings (token 9), its generation and download, and the indexed CSR data
// and key-management profiles that the firmware's command service keeps.
#include <cstdio>
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_certs.h"
#include "syscore_group.h"
#include "syscore_passthru.h"

template <> struct SyscoreGroup<QelSslCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelSslCfg;
    static constexpr auto set = &QelIpmiInterface::setQelSslCfg;
};

namespace {

constexpr size_t kTextMax = 255;
constexpr size_t kCountryMax = 4;
constexpr uint16_t kTextMin = 257;
constexpr uint16_t kOrgUnitMin = 256;
constexpr uint16_t kCountryCodeMin = 5;
constexpr uint32_t kMessageMin = 65; // longer than 64 bytes

template <unsigned N>
SyscoreStatus GetSubject(char *buffer, uint16_t length, uint16_t minimum, QelText8<N> QelSslCfg::*field,
                         SyscoreStatus shortBuffer = SYSCORE_BAD_ARGUMENT) {
    if (buffer != nullptr && length < minimum) {
        return SYSCORE_FAIL(shortBuffer);
    }
    return SyscoreGetText(buffer, length, minimum, field);
}

template <unsigned N>
SyscoreStatus SetSubject(const char *value, size_t limit, QelText8<N> QelSslCfg::*field, uint16_t mask) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, limit);
    if (n > limit) {
        return SYSCORE_FAIL(SYSCORE_TEXT_TOO_LONG);
    }
    return SyscoreSetField<QelSslCfg>(mask, [&](QelSslCfg &rec) { SyscoreStoreField(rec.*field, value, n); });
}

constexpr const char *kCsrDataGroup = "cfgQelSecurityData";
constexpr const char *kKmsGroup = "cfgKMSProfile";

SyscoreStatus GetPt(const char *group, uint32_t index, const char *object, char *buffer, uint16_t length) {
    return PtGetObject(group, index & 0xFFu, object, buffer, length);
}

// The CSR-data setters send nothing for an empty value.
SyscoreStatus SetCsrData(uint32_t index, const char *object, const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (value[0] == '\0') {
        return SYSCORE_SUCCESS;
    }
    return PtSetObject(kCsrDataGroup, index & 0xFFu, object, value);
}

SyscoreStatus WriteIndex(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr || length < 4) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SyscoreFormat(buffer, length, "%u", index & 0xFFu);
}

} // namespace

SyscoreStatus CsrGetKeySize(char *buffer, uint16_t length) {
    return SyscoreGetField<QelSslCfg>(
        buffer, length, SyscoreSampleMin(syscoreSampleValues.szCsrKeySize),
        [&](const QelSslCfg &rec) { return SyscoreFormat(buffer, length, "%u", rec.KeySize); });
}
SyscoreStatus CsrSetKeySize(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t size = StrToUINT32(value);
    return SyscoreSetField<QelSslCfg>(0x01, [&](QelSslCfg &rec) { rec.KeySize = size; });
}
SyscoreStatus CsrGetCommonName(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kTextMin, &QelSslCfg::CommonName);
}
SyscoreStatus CsrSetCommonName(const char *value) {
    return SetSubject(value, kTextMax, &QelSslCfg::CommonName, 0x02);
}
SyscoreStatus CsrGetOrgName(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kTextMin, &QelSslCfg::OrgName, SYSCORE_BUFFER_TOO_SMALL);
}
SyscoreStatus CsrSetOrgName(const char *value) {
    return SetSubject(value, kTextMax, &QelSslCfg::OrgName, 0x04);
}
SyscoreStatus CsrGetOrgUnit(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kOrgUnitMin, &QelSslCfg::OrgUnit);
}
SyscoreStatus CsrSetOrgUnit(const char *value) {
    return SetSubject(value, kTextMax, &QelSslCfg::OrgUnit, 0x08);
}
SyscoreStatus CsrGetLocality(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kTextMin, &QelSslCfg::Locality);
}
SyscoreStatus CsrSetLocality(const char *value) {
    return SetSubject(value, kTextMax, &QelSslCfg::Locality, 0x10);
}
SyscoreStatus CsrGetStateName(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kTextMin, &QelSslCfg::StateName);
}
SyscoreStatus CsrSetStateName(const char *value) {
    return SetSubject(value, kTextMax, &QelSslCfg::StateName, 0x20);
}
SyscoreStatus CsrGetCountryCode(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kCountryCodeMin, &QelSslCfg::CountryCode);
}
SyscoreStatus CsrSetCountryCode(const char *value) {
    return SetSubject(value, kCountryMax, &QelSslCfg::CountryCode, 0x40);
}
SyscoreStatus CsrGetEmailAddress(char *buffer, uint16_t length) {
    return GetSubject(buffer, length, kTextMin, &QelSslCfg::Email);
}
SyscoreStatus CsrSetEmailAddress(const char *value) {
    return SetSubject(value, kTextMax, &QelSslCfg::Email, 0x80);
}

SyscoreStatus CsrGenerate(void) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::qelGenerateCsr) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus CsrGetGenStatus(int32_t *code) {
    if (code == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    *code = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelCsrStatus, code) != QELIPMI_SUCCESS) {
        *code = 0;
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

const char *CsrStatusSentence(int32_t code) {
    switch (code) {
    case 0:
        return "The CSR was generated successfully";
    case 12:
        return "CSR generate operation currently in progress";
    case 13:
        return "An error occurred during the CSR generate operation";
    case 14:
        return "A CSR has not yet been generated";
    default:
        return "CSR status is unknown";
    }
}

SyscoreStatus CsrGetGenStatusMessage(char *buffer, uint32_t length) {
    if (buffer == nullptr || length < kMessageMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    int32_t code = 0;
    const SyscoreStatus status = CsrGetGenStatus(&code);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const char *sentence = CsrStatusSentence(code);
    return SyscoreCopyText(buffer, length, sentence, std::strlen(sentence));
}

SyscoreStatus CsrDownload(char *buffer, uint32_t *length) {
    if (buffer == nullptr || length == nullptr || *length < CERT_VIEW_BUFFER_MIN) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto blob = SyscoreNewRecord<QelBlobBuffer>();
    if (!blob) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelCsr, blob.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus copied =
        SyscoreCopyText(buffer, *length, reinterpret_cast<const char *>(blob->data), blob->length);
    if (copied != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(copied);
    }
    *length = blob->length;
    return SYSCORE_SUCCESS;
}

// ---- indexed CSR data ----------------------------------------------------

#define CSR_DATA_ACCESSORS(Name, object)                                                                               \
    SyscoreStatus CsrDataGet##Name(uint32_t index, char *buffer, uint16_t length) {                                    \
        return GetPt(kCsrDataGroup, index, object, buffer, length);                                                    \
    }                                                                                                                  \
    SyscoreStatus CsrDataSet##Name(uint32_t index, const char *value) {                                                \
        return SetCsrData(index, object, value);                                                                       \
    }

SyscoreStatus CsrDataGetIndex(uint32_t index, char *buffer, uint16_t length) {
    return WriteIndex(index, buffer, length);
}
CSR_DATA_ACCESSORS(KeySize, "cfgQelSecCsrKeySize")
CSR_DATA_ACCESSORS(CommonName, "cfgQelSecCsrCommonName")
CSR_DATA_ACCESSORS(OrgName, "cfgQelSecCsrOrganizationName")
CSR_DATA_ACCESSORS(OrgUnit, "cfgQelSecCsrOrganizationUnit")
CSR_DATA_ACCESSORS(Locality, "cfgQelSecCsrLocalityName")
CSR_DATA_ACCESSORS(StateName, "cfgQelSecCsrStateName")
CSR_DATA_ACCESSORS(CountryCode, "cfgQelSecCsrCountryCode")
CSR_DATA_ACCESSORS(EmailAddress, "cfgQelSecCsrEmailAddr")

// ---- key-management profiles ---------------------------------------------

#define KMS_ACCESSORS(Name, object)                                                                                    \
    SyscoreStatus KMSProfileGet##Name(uint32_t index, char *buffer, uint16_t length) {                                 \
        return GetPt(kKmsGroup, index, object, buffer, length);                                                        \
    }                                                                                                                  \
    SyscoreStatus KMSProfileSet##Name(uint32_t index, const char *value) {                                             \
        return PtSetObject(kKmsGroup, index & 0xFFu, object, value);                                                   \
    }

SyscoreStatus KMSProfileGetIndex(uint32_t index, char *buffer, uint16_t length) {
    return WriteIndex(index, buffer, length);
}
KMS_ACCESSORS(IPAddress, "cfgKMSProfileIPAddress")
KMS_ACCESSORS(PortNumber, "cfgKMSProfilePortNumber")
KMS_ACCESSORS(Timeout, "cfgKMSProfileTimeout")

SyscoreStatus KMSProfileGetDevGroup(uint32_t index, char *buffer, uint16_t length) {
    if (buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char first[PT_ACCESSOR_BUFFER_SIZE] = {};
    SyscoreStatus status = GetPt(kKmsGroup, index, "cfgKMSProfileDeviceGroup", first, sizeof(first));
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (std::strstr(first, "Invalid object name") == nullptr) {
        const SyscoreStatus copied = SyscoreCopyText(buffer, length, first, std::strlen(first));
        return copied == SYSCORE_SUCCESS ? copied : SYSCORE_FAIL(copied);
    }
    // Controllers that do not know the name know the group by an older one.
    const char *older = getQelType() == 1 ? "cfgDevGroup" : "cfgKMSProfileDevGroup";
    return GetPt(kKmsGroup, index, older, buffer, length);
}
SyscoreStatus KMSProfileSetDevGroup(uint32_t index, const char *value) {
    return PtSetObject(kKmsGroup, index & 0xFFu, "cfgKMSProfileDeviceGroup", value);
}
