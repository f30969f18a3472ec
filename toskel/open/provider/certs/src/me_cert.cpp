/*
 * Providers of OEM_ZORV_Certificate and OEM_ZORV_PKSSH: classes without
 * properties whose methods move certificates, the private key, the keytab
 * and SSH login keys.  Key and keytab contents never pass through here: the
 * methods hand the accessors a file name.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base_provider.h"
#include "me_certs.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_certs.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "cert_provider";
constexpr const char *kCertClass = "OEM_ZORV_Certificate";
constexpr const char *kPKSSHClass = "OEM_ZORV_PKSSH";
constexpr uint16_t kValueBuf = 1025;
constexpr uint32_t kViewBuf = 65536;
constexpr uint16_t kKeyBuf = 1025;
constexpr const char *kIndexMissing = "'Index' parameter not specified, but required";

// A decimal parameter taken whole: false when it is missing (traced with
// `missingTrace`) or names a number above 255 (its low byte is never used
// instead).
bool ReadByteParam(const char *list, const char *name, uint8_t *out, const char *missingTrace) {
    char value[kValueBuf] = {};
    if (NvPairListGetValue(list, name, sizeof(value), value) != NVPAIR_OK) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: %s\n", kModule, __LINE__, missingTrace);
        return false;
    }
    uint32_t number = 0;
    for (const char *p = value; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + static_cast<uint32_t>(*p - '0');
        if (number > 255) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: '%s' parameter out of range: %s\n", kModule, __LINE__, name,
                            value);
            return false;
        }
    }
    *out = static_cast<uint8_t>(StrToUINT32(value));
    return true;
}

// The start of both method dispatchers: the entry trace, 4 for a missing
// record, name or status word, 2 without the write right, the method status
// set to 0, then 4 for a missing input list.
CIM_STATUS MethodStart(ProviderRecord *record, const char *methodName, const char *inParams, uint32_t *methodStatus,
                       const char *entryTrace, const char *noListTrace) {
    char line[128];
    std::snprintf(line, sizeof(line), entryTrace, methodName != nullptr ? methodName : "(null)");
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", kModule, __LINE__, line);
    if (record == nullptr || methodName == nullptr || methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MeHasRight(record, AUTH_RIGHT_WRITE)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    *methodStatus = 0;
    if (inParams == nullptr) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: %s\n", kModule, __LINE__, noListTrace);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

// Appends text to the output without ever going past outLen.
void Append(char *out, uint32_t outLen, const char *text) {
    const size_t used = strnlen(out, outLen);
    if (used + 1 >= outLen) {
        return;
    }
    std::snprintf(out + used, outLen - used, "%s", text);
}

struct ViewRow {
    const char *name; // a name=value pair; NULL: the token holds `marker`
    const char *marker;
    const char *labelled;
};
const ViewRow kViewRows[] = {
    {"serial", nullptr, "Serial Number            : %s\n"},
    {nullptr, "subject=", "\nSubject Information:\n"},
    {nullptr, "issuer=", "\nIssuer Information:\n"},
    {"C", nullptr, "Country Code (CC)        : %s\n"},
    {"ST", nullptr, "State (S)                : %s\n"},
    {"L", nullptr, "Locality (L)             : %s\n"},
    {"O", nullptr, "Organization (O)         : %s\n"},
    {"OU", nullptr, "Organizational Unit (OU) : %s\n"},
    {"CN", nullptr, "Common Name (CN)         : %s\n"},
    {"notBefore", nullptr, "\nValid From               : %s\n"},
    {"notAfter", nullptr, "Valid To                 : %s\n"},
};

// The controller's view text as labelled lines (or the values alone).
void FormatView(char *text, bool headers, char *out, uint32_t outLen) {
    out[0] = '\0';
    char *save = nullptr;
    for (char *token = strtok_r(text, "/\n", &save); token != nullptr; token = strtok_r(nullptr, "/\n", &save)) {
        for (const ViewRow &row : kViewRows) {
            char line[160];
            if (row.name == nullptr) {
                if (std::strstr(token, row.marker) == nullptr) {
                    continue;
                }
                if (headers) {
                    Append(out, outLen, row.labelled);
                }
                break;
            }
            char value[64] = {};
            if (std::strchr(token, '=') == nullptr ||
                NvPairListGetValue(token, row.name, sizeof(value), value) != NVPAIR_OK ||
                std::strncmp(token, row.name, std::strlen(row.name)) != 0 || token[std::strlen(row.name)] != '=') {
                continue;
            }
            std::snprintf(line, sizeof(line), headers ? row.labelled : "%s\n", value);
            Append(out, outLen, line);
            break;
        }
    }
}

CIM_STATUS RunView(const char *inParams, bool user, uint8_t type, uint32_t outLen, char *outBuf,
                   uint32_t *methodStatus) {
    uint8_t index = 0;
    if (user && !ReadByteParam(inParams, "Index", &index, kIndexMissing)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    char show[kValueBuf] = {};
    NvPairListGetValue(inParams, "ShowHeaders", sizeof(show), show);
    if (outBuf == nullptr || outLen == 0) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    std::unique_ptr<char[]> work(new (std::nothrow) char[kViewBuf]());
    if (!work) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = user ? UserCertView(work.get(), kViewBuf, type, index) : CertView(work.get(), kViewBuf, type);
    work[kViewBuf - 1] = '\0';
    FormatView(work.get(), std::strcmp(show, "FALSE") != 0, outBuf, outLen);
    return CIM_STATUS_SUCCESS;
}

bool ReadFileName(const char *inParams, char *name, const char *trace) {
    if (NvPairListGetValue(inParams, "FileName", kValueBuf, name) != NVPAIR_OK) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: %s\n", kModule, __LINE__, trace);
        return false;
    }
    return true;
}

} // namespace

const PropertyMapRow oemCertPropertyTable[] = {
    {nullptr, nullptr, nullptr},
};

const PropertyMapRow oemPKSSHPropertyTable[] = {
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeCertInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                              uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    const CIM_STATUS start = MethodStart(record, methodName, inParams, methodStatus, "Right In MeCertInvokeMethod %s",
                                         "Input parameters required for certificate methods!");
    if (start != CIM_STATUS_SUCCESS) {
        return start;
    }
    const bool keytab = std::strcmp(methodName, "KrbKeytabUpload") == 0;
    uint8_t type = 0;
    if (!keytab &&
        !ReadByteParam(inParams, "Type", &type, "Certificate 'Type' parameter not specified, but required")) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    char name[kValueBuf] = {};
    if (std::strcmp(methodName, "KeyUpload") == 0) {
        if (!ReadFileName(inParams, name, "'FileName' parameter not specified")) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = KeyUpload(type, name);
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "Upload") == 0) {
        if (!ReadFileName(inParams, name, "Certificate 'FileName' parameter not specified")) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        char reset[kValueBuf] = {};
        if (NvPairListGetValue(inParams, "Reset", sizeof(reset), reset) == NVPAIR_OK) {
            if (!StrIsBoolean(reset)) {
                TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid parameter for Reset: %s\n", kModule, __LINE__,
                                reset);
                return CIM_STATUS_INVALID_PARAMETER;
            }
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Reset : %d\n", kModule, __LINE__, StrToINT32(reset));
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Type : %u FileName : %s\n", kModule, __LINE__, type, name);
        *methodStatus = CertUpload(type, name);
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "UserUpload") == 0) {
        uint8_t index = 0;
        if (!ReadByteParam(inParams, "Index", &index, kIndexMissing)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        if (!ReadFileName(inParams, name, "'FileName' parameter not specified")) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = UserCertUpload(type, name, index);
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "Download") == 0) {
        if (!ReadFileName(inParams, name, "'FileName' parameter not specified")) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = CertDownload(type, name);
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(methodName, "View") == 0) {
        return RunView(inParams, false, type, outLen, outBuf, methodStatus);
    }
    if (std::strcmp(methodName, "UserView") == 0) {
        return RunView(inParams, true, type, outLen, outBuf, methodStatus);
    }
    if (keytab) {
        if (!ReadFileName(inParams, name, "'FileName' parameter not specified")) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = KrbKeytabUpload(name);
        return CIM_STATUS_SUCCESS;
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeCertInit(void) {
    ProviderRecord record{};
    record.map = oemCertPropertyTable;
    record.InvokeMethod = MeCertInvokeMethod;
    return MeRegisterProviderRecord(kCertClass, record, kModule);
}

CIM_STATUS MeCertUninit(void) {
    return MeUnregisterProviderRecord(kCertClass, kModule);
}

// ---- SSH login keys --------------------------------------------------------

uint32_t MePkSshNvPairListGetLongValue(const char *list, const char *name, uint32_t bufLen, char *buf) {
    if (buf == nullptr || bufLen == 0 || name == nullptr) {
        return NVPAIR_MALFORMED;
    }
    std::memset(buf, 0, bufLen);
    if (list == nullptr || list[0] == '\0') {
        return NVPAIR_NOT_FOUND;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: list %s name %s\n", kModule, __LINE__, list, name);
    const size_t nameLen = std::strlen(name);
    const char *pair = list;
    while (*pair != '\0') {
        const char *end = std::strchr(pair, ',');
        const size_t pairLen = end != nullptr ? static_cast<size_t>(end - pair) : std::strlen(pair);
        const char *eq = static_cast<const char *>(std::memchr(pair, '=', pairLen));
        if (eq == nullptr) {
            return NVPAIR_MALFORMED;
        }
        if (static_cast<size_t>(eq - pair) == nameLen && std::strncmp(pair, name, nameLen) == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Parameter Found.........\n", kModule, __LINE__);
            const char *value = eq + 1;
            const size_t n = std::strlen(value);
            if (n >= bufLen) {
                return NVPAIR_TOO_LONG;
            }
            std::memcpy(buf, value, n);
            return NVPAIR_OK;
        }
        if (std::memchr(eq + 1, '=', pairLen - static_cast<size_t>(eq + 1 - pair)) != nullptr) {
            return NVPAIR_MALFORMED;
        }
        if (end == nullptr) {
            break;
        }
        pair = end + 1;
    }
    return NVPAIR_NOT_FOUND;
}

namespace {

bool ReadOptionAll(const char *inParams, char *option) {
    if (NvPairListGetValue(inParams, "OptionAll", kValueBuf, option) != NVPAIR_OK) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: 'OptionAll' parameter not specified\n", kModule, __LINE__);
        return false;
    }
    return true;
}

CIM_STATUS ViewKeys(uint8_t user, uint8_t key, bool all, uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (outBuf == nullptr || outLen == 0) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    std::unique_ptr<char[]> work(new (std::nothrow) char[kKeyBuf]());
    if (!work) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    outBuf[0] = '\0';
    char line[64];
    std::snprintf(line, sizeof(line), "\n******* User ID %d *******\n", user);
    Append(outBuf, outLen, line);
    if (all && key == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    CIM_STATUS result = CIM_STATUS_SUCCESS;
    for (uint8_t k = all ? 1 : key; k <= key; ++k) {
        int32_t code = 0;
        result = PKSSHKeyView(work.get(), kKeyBuf, user, k, &code);
        *methodStatus = static_cast<uint32_t>(code);
        std::snprintf(line, sizeof(line), "Key ID %d:\n", k);
        Append(outBuf, outLen, line);
        Append(outBuf, outLen, work.get());
        Append(outBuf, outLen, "\n");
        std::memset(work.get(), 0, kKeyBuf);
        if (k == 255) {
            break;
        }
    }
    return result;
}

CIM_STATUS DeleteKeys(uint8_t user, uint8_t key, bool all, uint32_t *methodStatus) {
    if (all && key == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    CIM_STATUS result = CIM_STATUS_SUCCESS;
    for (uint8_t k = all ? 1 : key; k <= key; ++k) {
        int32_t code = 0;
        result = PKSSHKeyDelete(user, k, &code);
        *methodStatus = static_cast<uint32_t>(code);
        if (k == 255) {
            break;
        }
    }
    return result;
}

} // namespace

CIM_STATUS MePKSSHInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                               uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    const CIM_STATUS start =
        MethodStart(record, methodName, inParams, methodStatus, "Right In MePKSSHInvokeMethod - %s",
                    "Input parameters required for PK SSH methods!");
    if (start != CIM_STATUS_SUCCESS) {
        return start;
    }
    uint8_t user = 0;
    uint8_t key = 0;
    if (!ReadByteParam(inParams, "UserIndex", &user, "'Use Index' parameter not specified, but required") ||
        !ReadByteParam(inParams, "KeyIndex", &key, "'KeyIndex' for user parameter not specified, but required")) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    char value[kValueBuf] = {};
    int32_t code = 0;
    if (std::strcmp(methodName, "PKSSHKeyFileUpload") == 0) {
        if (!ReadFileName(inParams, value, "'FileName' parameter not specified")) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        const SyscoreStatus status = PKSSHKeyFileUpload(user, key, value, &code);
        *methodStatus = static_cast<uint32_t>(code);
        return status;
    }
    if (std::strcmp(methodName, "PKSSHKeyTextUpload") == 0) {
        if (MePkSshNvPairListGetLongValue(inParams, "KeyText", sizeof(value), value) != NVPAIR_OK) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: 'KeyText' parameter not specified\n", kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
        const SyscoreStatus status = PKSSHKeyTextUpload(user, key, value, &code);
        *methodStatus = static_cast<uint32_t>(code);
        return status;
    }
    if (std::strcmp(methodName, "PKSSHKeyView") == 0) {
        if (!ReadOptionAll(inParams, value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return ViewKeys(user, key, std::strcmp(value, "1") == 0, outLen, outBuf, methodStatus);
    }
    if (std::strcmp(methodName, "PKSSHKeyDelete") == 0) {
        if (!ReadOptionAll(inParams, value)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return DeleteKeys(user, key, std::strcmp(value, "1") == 0, methodStatus);
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MePKSSHInit(void) {
    ProviderRecord record{};
    record.map = oemPKSSHPropertyTable;
    record.InvokeMethod = MePKSSHInvokeMethod;
    return MeRegisterProviderRecord(kPKSSHClass, record, kModule);
}

CIM_STATUS MePKSSHUninit(void) {
    return MeUnregisterProviderRecord(kPKSSHClass, kModule);
}
