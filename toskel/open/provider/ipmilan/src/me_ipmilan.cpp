/*
 * Provider of OEM_ZORV_IPMILan.
 */
#include <cstring>

#include "base_provider.h"
#include "me_ipmilan.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_ipmilan.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "ipmilan_provider";
constexpr const char *kClassName = "OEM_ZORV_IPMILan";
constexpr const char *kKeyProperty = "EncryptionKey";
constexpr const char *kHexDigits = "0123456789abcdefABCDEF";
constexpr size_t kKeyBytes = 20;
constexpr size_t kMaxKeyDigits = 2 * kKeyBytes;
/* Rights bits 0 to 8: a key set needs all of them, its validation at least one. */
constexpr uint32_t kKeyRights = 0x1ffu;

bool Equal(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/* Wipes key material so that it does not linger in memory. */
void Wipe(uint8_t *bytes, size_t n) {
    volatile uint8_t *p = bytes;
    for (size_t i = 0; i < n; ++i) {
        p[i] = 0;
    }
}

/* Sets the channel key from its hexadecimal text; neither the text nor the bytes are traced. */
CIM_STATUS SetEncryptionKey(ProviderRecord *record, const char *value) {
    if (record != nullptr && record->rights != nullptr && (record->rights->rights & kKeyRights) != kKeyRights) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    const size_t length = std::strlen(value);
    if (length < 1 || length > kMaxKeyDigits) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid key length, %d\n", kModule, __LINE__,
                        static_cast<int>(length));
        return CIM_STATUS_FAILED;
    }
    uint8_t key[kKeyBytes] = {};
    /* Two digits per byte, first pair first; a lone trailing digit is ignored. */
    for (size_t i = 0; i + 1 < length; i += 2) {
        const int high = HexValue(value[i]);
        const int low = HexValue(value[i + 1]);
        if (high < 0 || low < 0) {
            /* Only a caller that skipped validation gets here: send no half-read key. */
            Wipe(key, sizeof(key));
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid key text\n", kModule, __LINE__);
            return CIM_STATUS_FAILED;
        }
        key[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    const SyscoreStatus s = IpmiLanSetEncryptionKey(key, static_cast<uint8_t>(sizeof(key)));
    Wipe(key, sizeof(key));
    if (s != SYSCORE_SUCCESS) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to set the encryption key, status = %u\n", kModule,
                        __LINE__, static_cast<unsigned>(s));
        return CIM_STATUS_FAILED;
    }
    return CIM_STATUS_SUCCESS;
}

} // namespace

/* EncryptionKey has no row: it is never part of an instance and never set through a change list. */
const PropertyMapRow oemIpmiLanPropertyTable[] = {
    {"Enabled", IpmiLanEnabled, IpmiLanEnable},
    {"MinPrivilege", IpmiLanGetPrivilege, IpmiLanSetPrivilege},
    {"PetCommunityName", IpmiLanGetPetCommunityName, IpmiLanSetPetCommunityName},
    {"AlertsEnabled", IpmiLanAlertsEnabled, IpmiLanAlertsEnable},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeIpmiLanPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                     const char *value, const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!Equal(propertyName, kKeyProperty)) {
        return CIM_STATUS_SUCCESS;
    }
    if (record != nullptr && record->rights != nullptr && (record->rights->rights & kKeyRights) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    const size_t length = std::strlen(value);
    if (length > kMaxKeyDigits || length % 2 != 0 || !StrIsInCharacterDomain(value, kHexDigits)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeIpmiLanSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value) {
    if (propertyName != nullptr && Equal(propertyName, kKeyProperty)) {
        return SetEncryptionKey(record, value);
    }
    return MeSetProperty(record, objectPath, propertyName, value);
}

CIM_STATUS MeIpmiLanGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                uint16_t bufLen, char *buf) {
    if (propertyName != nullptr && Equal(propertyName, kKeyProperty)) {
        /* Write-only: no key text is returned. */
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return MeGetProperty(record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeIpmiLanInit(void) {
    ProviderRecord record{};
    record.map = oemIpmiLanPropertyTable;
    record.PropertyValidate = MeIpmiLanPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeIpmiLanGetProperty;
    record.SetProperty = MeIpmiLanSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    /* A failed registration is traced; the class then answers as having no provider. */
    (void)MeRegisterProviderRecord(kClassName, record, kModule);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeIpmiLanUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
