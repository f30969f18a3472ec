/*
 * Providers of OEM_ZORV_CSR (the signing request's subject and its
 * generation), OEM_ZORV_CSRData (two data sets, key cfgQelSecCsrIndex) and
 * OEM_ZORV_KMS_Profile (two profiles, key KmsProfileIndex).
 */
#include <cstdio>
#include <cstring>

#include "base_provider.h"
#include "me_certs.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_certs.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "csr_provider";
constexpr const char *kCsrClass = "OEM_ZORV_CSR";
constexpr const char *kCsrDataClass = "OEM_ZORV_CSRData";
constexpr const char *kKmsClass = "OEM_ZORV_KMS_Profile";

CIM_STATUS Traced(CIM_STATUS result) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Function Return Value = %d\n", kModule, __LINE__,
                    static_cast<int>(result));
    return result;
}

// Country code: empty, or letters only, between 1 (or 2) and 2 letters.
bool CountryCodeOk(const char *value, size_t shortest) {
    const size_t n = std::strlen(value);
    return n == 0 || (StrIsAlphabetic(value) && n >= shortest && n <= 2);
}

// The validator of both CSR classes; names[] lists the eight field names in
// the order key size, five texts, country code, e-mail.
CIM_STATUS ValidateCsr(const char *expectedClass, const char *const names[8], bool strict, const char *className,
                       const char *propertyName, const char *value) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (std::strcmp(className, expectedClass) != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: entering the validation\n", kModule, __LINE__);
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(propertyName, names[6]) == 0) {
        if (!CountryCodeOk(value, strict ? 2 : 1)) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid Country Code = %s\n", kModule, __LINE__, value);
            return Traced(CIM_STATUS_INVALID_PARAMETER);
        }
        return Traced(CIM_STATUS_SUCCESS);
    }
    if (std::strcmp(propertyName, names[7]) == 0) {
        if (value[0] == '\0') {
            return Traced(CIM_STATUS_SUCCESS);
        }
        if (std::strchr(value, '@') == nullptr) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Email ID = %s\n", kModule, __LINE__, value);
            return Traced(CIM_STATUS_INVALID_PARAMETER);
        }
        return Traced(!strict || StrIsValidEmailAddress(value) ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER);
    }
    for (int i = 0; i < 6; ++i) {
        if (std::strcmp(propertyName, names[i]) == 0) {
            return Traced(CIM_STATUS_SUCCESS);
        }
    }
    return Traced(CIM_STATUS_INVALID_PARAMETER);
}

const char *const kCsrNames[8] = {"KeySize",  "CommonName", "OrgName",     "OrgUnit",
                                  "Locality", "StateName",  "CountryCode", "Email"};
const char *const kCsrDataNames[8] = {"cfgQelSecCsrKeySize",     "cfgQelSecCsrCommonName", "cfgQelSecCsrOrgName",
                                      "cfgQelSecCsrOrgUnit",     "cfgQelSecCsrLocality",   "cfgQelSecCsrStateName",
                                      "cfgQelSecCsrCountryCode", "cfgQelSecCsrEmail"};

// A failing accessor's 2 is answered as 4; any other status goes on as it is.
CIM_STATUS MapAccessor(uint32_t status) {
    return status == SYSCORE_BAD_ARGUMENT ? static_cast<CIM_STATUS>(CIM_STATUS_INVALID_PARAMETER)
                                          : static_cast<CIM_STATUS>(status);
}

// The class's key reader: the entry index of an object path.
using KeyReader = CIM_STATUS (*)(const char *objectPath, uint8_t *index);

// The entry of a property call's path; a path that names none is traced.
CIM_STATUS EntryOf(KeyReader readKey, const char *objectPath, uint8_t *index) {
    const CIM_STATUS s = readKey(objectPath, index);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: ERROR: Invalid object path: %s\n", kModule, __LINE__, objectPath);
    }
    return s;
}

CIM_STATUS IndexedGet(const IndexedPropertyMapRow *map, KeyReader readKey, ProviderRecord *record,
                      const char *objectPath, const char *propertyName, uint16_t bufLen, char *buf) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || propertyName == nullptr ||
        buf == nullptr || bufLen == 0) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: objectPath=%s\n", kModule, __LINE__, objectPath);
    if ((record->rights->rights & AUTH_RIGHT_READ) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t index = 0;
    const CIM_STATUS s = EntryOf(readKey, objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const IndexedPropertyMapRow *row = MeIndexedFindRow(map, propertyName);
    if (row == nullptr || row->getter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    return MapAccessor(row->getter(index, buf, bufLen));
}

CIM_STATUS IndexedSet(const IndexedPropertyMapRow *map, KeyReader readKey, ProviderRecord *record,
                      const char *objectPath, const char *propertyName, const char *value) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || propertyName == nullptr ||
        value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & AUTH_RIGHT_WRITE) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t index = 0;
    const CIM_STATUS s = EntryOf(readKey, objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const IndexedPropertyMapRow *row = MeIndexedFindRow(map, propertyName);
    if (row == nullptr || row->setter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    return MapAccessor(row->setter(index, value));
}

// The record of the two indexed classes: a validator, the property and
// method slots, and for the CSR data the base provider's instance slots over
// the names of its map (its accessors take the index, so the record holds
// the names alone); the rest empty.
CIM_STATUS RegisterIndexed(const char *className, const PropertyMapRow *names, ProviderPropertyValidateFn validate,
                           ProviderGetPropertyFn get, ProviderSetPropertyFn set, ProviderInvokeMethodFn invoke,
                           bool baseInstances) {
    ProviderRecord record{};
    record.map = names;
    if (baseInstances) {
        record.GetInstance = MeGetInstance;
        record.ModifyInstance = MeModifyInstance;
    }
    record.PropertyValidate = validate;
    record.GetProperty = get;
    record.SetProperty = set;
    record.InvokeMethod = invoke;
    return MeRegisterProviderRecord(className, record, kModule);
}

// The method slot of the two indexed classes: nothing runs; the method
// status is not written.
CIM_STATUS NoMethods(ProviderRecord *record, const char *methodName, const char *inParams, uint32_t *methodStatus,
                     bool needList, const char *trace) {
    if (record == nullptr || methodName == nullptr || methodStatus == nullptr || (needList && inParams == nullptr)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", kModule, __LINE__, trace);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MeHasRight(record, AUTH_RIGHT_WRITE)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    return CIM_STATUS_SUCCESS;
}

} // namespace

const PropertyMapRow oemCsrPropertyTable[] = {
    {"KeySize", CsrGetKeySize, CsrSetKeySize},
    {"CommonName", CsrGetCommonName, CsrSetCommonName},
    {"OrgName", CsrGetOrgName, CsrSetOrgName},
    {"OrgUnit", CsrGetOrgUnit, CsrSetOrgUnit},
    {"Locality", CsrGetLocality, CsrSetLocality},
    {"StateName", CsrGetStateName, CsrSetStateName},
    {"CountryCode", CsrGetCountryCode, CsrSetCountryCode},
    {"Email", CsrGetEmailAddress, CsrSetEmailAddress},
    {nullptr, nullptr, nullptr},
};

constexpr IndexedPropertyMapRow oemCsrDataPropertyTable[] = {
    {"cfgQelSecCsrIndex", CsrDataGetIndex, nullptr},
    {"cfgQelSecCsrKeySize", CsrDataGetKeySize, CsrDataSetKeySize},
    {"cfgQelSecCsrCommonName", CsrDataGetCommonName, CsrDataSetCommonName},
    {"cfgQelSecCsrOrgName", CsrDataGetOrgName, CsrDataSetOrgName},
    {"cfgQelSecCsrOrgUnit", CsrDataGetOrgUnit, CsrDataSetOrgUnit},
    {"cfgQelSecCsrLocality", CsrDataGetLocality, CsrDataSetLocality},
    {"cfgQelSecCsrStateName", CsrDataGetStateName, CsrDataSetStateName},
    {"cfgQelSecCsrCountryCode", CsrDataGetCountryCode, CsrDataSetCountryCode},
    {"cfgQelSecCsrEmail", CsrDataGetEmailAddress, CsrDataSetEmailAddress},
    {nullptr, nullptr, nullptr},
};

const IndexedPropertyMapRow oemKMSProfileTable[] = {
    {"KmsProfileIndex", KMSProfileGetIndex, nullptr},
    {"KmsProfileIPAddress", KMSProfileGetIPAddress, KMSProfileSetIPAddress},
    {"KmsProfilePortNumber", KMSProfileGetPortNumber, KMSProfileSetPortNumber},
    {"KmsProfileTimeout", KMSProfileGetTimeout, KMSProfileSetTimeout},
    {"KmsProfileDevGroup", KMSProfileGetDevGroup, KMSProfileSetDevGroup},
    {nullptr, nullptr, nullptr},
};

namespace {
constexpr auto kCsrDataMapNames = MeNamesOnlyMap(oemCsrDataPropertyTable);
const IndexedProviderDef kCsrDataDef = {
    kCsrDataClass, "cfgQelSecCsrIndex",    1, 2, "Invalid PSU Sensor ID specifiedin Object Path: %s",
    256,           oemCsrDataPropertyTable};
const IndexedProviderDef kKmsDef = {kKmsClass, "KmsProfileIndex", 1, 2, "Invalid Index for KmsProfile %s",
                                    256,       oemKMSProfileTable};
} // namespace

// ---- OEM_ZORV_CSR ----------------------------------------------------------

CIM_STATUS MeCsrPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                 const PropertyMapRow *) {
    return ValidateCsr(kCsrClass, kCsrNames, true, className, propertyName, value);
}

CIM_STATUS MeCsrInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *,
                             uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (record == nullptr || methodName == nullptr || methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MeHasRight(record, AUTH_RIGHT_WRITE)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    *methodStatus = 0;
    if (std::strcmp(methodName, "Generate") == 0) {
        *methodStatus = CsrGenerate();
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "GetStatus") == 0) {
        if (outBuf == nullptr || outLen < 32) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        int32_t code = 0;
        *methodStatus = CsrGetGenStatus(&code);
        std::snprintf(outBuf, outLen, "%u", static_cast<unsigned>(code));
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "GetStatusMessage") == 0) {
        if (outBuf == nullptr || outLen < 64) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = CsrGetGenStatusMessage(outBuf, outLen);
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "Download") == 0) {
        if (outBuf == nullptr || outLen < 32) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        uint32_t length = outLen;
        *methodStatus = CsrDownload(outBuf, &length);
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeCsrInit(void) {
    ProviderRecord record = MeBaseProviderRecord(oemCsrPropertyTable, MeCsrPropertyValidate, MeCsrInvokeMethod);
    return MeRegisterProviderRecord(kCsrClass, record, kModule);
}

CIM_STATUS MeCsrUninit(void) {
    return MeUnregisterProviderRecord(kCsrClass, kModule);
}

// ---- OEM_ZORV_CSRData ------------------------------------------------------

CIM_STATUS MeCsrDataPropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                     const char *value, const PropertyMapRow *) {
    return ValidateCsr(kCsrDataClass, kCsrDataNames, false, className, propertyName, value);
}

CIM_STATUS MeCsrDataGetId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kCsrDataDef, objectPath, index);
}

CIM_STATUS MeCSRDataGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                uint16_t bufLen, char *buf) {
    return IndexedGet(oemCsrDataPropertyTable, MeCsrDataGetId, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeCSRDataSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value) {
    return IndexedSet(oemCsrDataPropertyTable, MeCsrDataGetId, record, objectPath, propertyName, value);
}

CIM_STATUS MeCsrDataInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                                 uint32_t, char *, uint32_t *methodStatus) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: In CSRDATAINVOKEMETHOD %s\n", kModule, __LINE__,
                    methodName != nullptr ? methodName : "(null)");
    return NoMethods(record, methodName, inParams, methodStatus, false, "Invalid Parameters for csrGenerate");
}

CIM_STATUS MeCsrDataInit(void) {
    return RegisterIndexed(kCsrDataClass, kCsrDataMapNames.data(), MeCsrDataPropertyValidate, MeCSRDataGetProperty,
                           MeCSRDataSetProperty, MeCsrDataInvokeMethod, true);
}

CIM_STATUS MeCsrDataUninit(void) {
    return MeUnregisterProviderRecord(kCsrDataClass, kModule);
}

// ---- OEM_ZORV_KMS_Profile --------------------------------------------------

CIM_STATUS MeKmsProfileGetId(const char *objectPath, uint8_t *index) {
    const CIM_STATUS s = MeIndexedGetKey(&kKmsDef, objectPath, index);
    if (s == CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]:  In MeKmsProfileGetId Index value = %d\n", kModule, __LINE__,
                        *index);
    }
    return s;
}

CIM_STATUS MeKmsProfilePropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                        const char *value, const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if (std::strcmp(className, kKmsClass) != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: entering the validation\n", kModule, __LINE__);
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const bool port = std::strcmp(propertyName, "KmsProfilePortNumber") == 0;
    if (port || std::strcmp(propertyName, "KmsProfileTimeout") == 0) {
        if (std::strchr(value, '-') != nullptr || !StrIsNumeric(value)) {
            return Traced(CIM_STATUS_INVALID_PARAMETER);
        }
        const uint32_t number = static_cast<uint32_t>(StrToINT32(value));
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: PortNumber/Timeout =%d\n", kModule, __LINE__,
                        static_cast<int>(number));
        const bool ok = port ? (number >= 1 && number <= 65535) : (number >= 15 && number <= 600);
        return Traced(ok ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER);
    }
    if (std::strcmp(propertyName, "KmsProfileIPAddress") == 0) {
        return Traced(CIM_STATUS_SUCCESS);
    }
    if (std::strcmp(propertyName, "KmsProfileDevGroup") == 0) {
        if (value[0] == '\0' || !StrIsAlphanumericUnderScore(value)) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: DEV Group Invalid = %s\n", kModule, __LINE__, value);
            return Traced(CIM_STATUS_INVALID_PARAMETER);
        }
        return Traced(CIM_STATUS_SUCCESS);
    }
    return Traced(CIM_STATUS_INVALID_PARAMETER);
}

CIM_STATUS MeKmsProfileGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                   uint16_t bufLen, char *buf) {
    return IndexedGet(oemKMSProfileTable, MeKmsProfileGetId, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeKmsProfileSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                   const char *value) {
    return IndexedSet(oemKMSProfileTable, MeKmsProfileGetId, record, objectPath, propertyName, value);
}

CIM_STATUS MeKmsProfileInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                                    uint32_t, char *, uint32_t *methodStatus) {
    return NoMethods(record, methodName, inParams, methodStatus, true, "Invalid Parameters for TestConnectivity");
}

CIM_STATUS MeKmsProfileInit(void) {
    return RegisterIndexed(kKmsClass, nullptr, MeKmsProfilePropertyValidate, MeKmsProfileGetProperty,
                           MeKmsProfileSetProperty, MeKmsProfileInvokeMethod, false);
}

CIM_STATUS MeKmsProfileUninit(void) {
    return MeUnregisterProviderRecord(kKmsClass, kModule);
}
