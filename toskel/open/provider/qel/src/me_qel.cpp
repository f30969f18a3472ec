/*
 * Provider of OEM_ZORV_QEL: the controller's settings and its actions.
 */
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "calendar.h"
#include "base_provider.h"
#include "me_qel.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_qel.h"
#include "syscore_qelsession.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "qel_provider";
constexpr const char *kClassName = "OEM_ZORV_QEL";
/* Buffer a method parameter's value is read into: a value of 255 characters or more counts as absent. */
constexpr uint16_t kParamBuf = 255;
/* "All" of CloseSsn is read into a 4-byte buffer. */
constexpr uint16_t kAllParamBuf = 4;
/* Smallest outputs: session count, update status, controller time. */
constexpr uint32_t kSessionOutMin = 16;
constexpr uint32_t kStatusOutMin = 256;
constexpr uint32_t kTimeOutMin = 255;
/* Buffers of the stored TFTP settings and of the controller time. */
constexpr uint16_t kTftpBuf = 256;
constexpr uint16_t kTimeBuf = 255;

constexpr uint32_t kAllRights = 0x1FF;

/* The value of `key` in the list; false when the list is NULL or the key absent (or too long). */
bool Param(const char *list, const char *key, std::string &out, uint16_t bufLen = kParamBuf) {
    if (list == nullptr) {
        return false;
    }
    std::string buf(bufLen, '\0');
    if (NvPairListGetValue(list, key, bufLen, buf.data()) != NVPAIR_OK) {
        return false;
    }
    out.assign(buf.c_str());
    return true;
}

/* A method name compared exactly with the names of the dispatcher. */
struct MethodName {
    const char *text;
    bool operator==(const char *name) const { return std::strcmp(text, name) == 0; }
};

bool Has(const ProviderRecord *record, uint32_t bits) {
    return record->rights == nullptr || (record->rights->rights & bits) != 0;
}

bool HasAll(const ProviderRecord *record, uint32_t bits) {
    return record->rights == nullptr || (record->rights->rights & bits) == bits;
}

/* A decimal number that fits `max` (the whole text); used for counts, lengths and addresses. */
bool ParseDecimal(const std::string &text, uint64_t max, uint64_t *value) {
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (v > (max - digit) / 10) {
            return false;
        }
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

/* The address of the caller's memory, as decimal text of a pointer-wide number; NULL when unusable. */
void *ParseAddress(const std::string &text) {
    uint64_t v = 0;
    if (!ParseDecimal(text, UINTPTR_MAX, &v) || v == 0) {
        return nullptr;
    }
    return reinterpret_cast<void *>(static_cast<uintptr_t>(v));
}

/* The UTC instant of `seconds` in the fixed calendar form "Thu Jan  1 00:00:00 1970" (no newline). */
bool CalendarText(uint32_t seconds, std::string &out, std::tm *parts = nullptr) {
    char text[CALENDAR_TEXT_SIZE];
    if (!CalendarUtcText(seconds, text, sizeof(text), parts)) {
        return false;
    }
    out.assign(text);
    return true;
}

void ClearOutput(char *outBuf, uint32_t outLen) {
    if (outBuf != nullptr && outLen > 0) {
        std::memset(outBuf, 0, outLen);
    }
}

CIM_STATUS GetSessionInfo(const char *in, uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    std::string array, num, user;
    if (in == nullptr || outBuf == nullptr || outLen < kSessionOutMin || !Param(in, "SessionArray", array) ||
        !Param(in, "NumSessions", num)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint64_t count = 0;
    auto *rows = static_cast<QelSessionRow *>(ParseAddress(array));
    if (rows == nullptr || !ParseDecimal(num, UINT16_MAX, &count)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const bool byUser = Param(in, "UserName", user);
    auto rowCount = static_cast<uint16_t>(count);
    *methodStatus = QelGetSessionInfo(byUser ? user.c_str() : nullptr, rows, &rowCount);
    if (*methodStatus == SYSCORE_SUCCESS) {
        std::snprintf(outBuf, outLen, "NumSessions=%d", static_cast<int>(rowCount));
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS CloseSession(const char *in, uint32_t *methodStatus) {
    if (in == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    std::string text;
    uint32_t kind = 0;
    if (Param(in, "SessionID", text)) {
        kind = QEL_CLOSE_BY_ID;
    } else if (Param(in, "User", text)) {
        kind = QEL_CLOSE_BY_USER;
    } else if (Param(in, "All", text, kAllParamBuf)) {
        kind = QEL_CLOSE_ALL;
    } else {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    int32_t extended = 0;
    const SyscoreStatus s = QelCloseSession(kind, text.c_str(), &extended);
    *methodStatus = static_cast<uint32_t>(extended);
    return s;
}

CIM_STATUS GetCoredump(const char *in, uint32_t *methodStatus) {
    std::string buffer, length;
    if (!Param(in, "Buffer", buffer) || !Param(in, "Length", length)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint64_t size = 0;
    char *target = static_cast<char *>(ParseAddress(buffer));
    if (target == nullptr || !ParseDecimal(length, UINT32_MAX, &size)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = QelGetCoredump(target, static_cast<uint32_t>(size));
    return CIM_STATUS_SUCCESS;
}

/* TestEmail and TestTrap: the alert number; 7 without it, 4 when it is not an 8-bit number. */
CIM_STATUS TestAlert(const char *in, SyscoreStatus (*operation)(uint8_t), uint32_t *methodStatus) {
    std::string index;
    if (!Param(in, "Index", index)) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    if (!StrIsUINT8(index.c_str())) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = operation(StrToUINT8(index.c_str()));
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS UpdateFirmwareFromTftp(const char *in, uint32_t *methodStatus) {
    std::string sid, address, path;
    /* The session id is read but has no effect. */
    (void)Param(in, "SID", sid);
    if (!Param(in, "IpAddress", address)) {
        char stored[kParamBuf] = {};
        if (QelGetFwUpdateTftpIpAddress(stored, kParamBuf) != SYSCORE_SUCCESS) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Unable to get the TFTP IP Address\n", kModule, __LINE__);
            return CIM_STATUS_FAILED;
        }
        stored[kParamBuf - 1] = '\0';
        address = stored;
    }
    if (!Param(in, "SourcePath", path)) {
        char stored[kTftpBuf + 1] = {};
        if (QelGetFwUpdateTftpPath(stored, kTftpBuf) != SYSCORE_SUCCESS) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Unable to get the TFTP source path\n", kModule, __LINE__);
            return CIM_STATUS_FAILED;
        }
        path = stored;
    }
    if (address.empty() || std::strcmp(address.c_str(), "0.0.0.0") == 0 || path.empty()) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid TFTP params: IPAddress: %s, Path: %s\n", kModule,
                        __LINE__, address.c_str(), path.c_str());
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = QelUpdateFirmwareFromTftp(address.c_str(), path.c_str());
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS GetQelTime(const char *in, uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (outBuf == nullptr || outLen < kTimeOutMin) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: No output buffer specified or buffer too small\n", kModule,
                        __LINE__);
        return CIM_STATUS_NOT_SUPPORTED;
    }
    char seconds[kTimeBuf] = {};
    *methodStatus = QelGetTime(seconds, kTimeBuf);
    if (*methodStatus != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    seconds[kTimeBuf - 1] = '\0';
    std::string text;
    std::tm parts{};
    if (!CalendarText(StrToUINT32(seconds), text, &parts)) {
        return CIM_STATUS_FAILED;
    }
    std::snprintf(outBuf, outLen, "%s", text.c_str());
    if (in == nullptr || std::strcmp(in, "Format=UTC") == 0) {
        return CIM_STATUS_SUCCESS;
    }
    if (std::strcmp(in, "Format=YYYYMMDDHHMMSS") == 0) {
        std::snprintf(outBuf, outLen, "%04d%02d%02d%02d%02d%02d.000000", 1900 + parts.tm_year, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
        return CIM_STATUS_SUCCESS;
    }
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid input params: %s\n", kModule, __LINE__, in);
    return CIM_STATUS_NOT_SUPPORTED;
}

} // namespace

const PropertyMapRow oemQelPropertyTable[] = {
    {"Name", QelGetName, nullptr},
    {"Description", QelGetDescription, nullptr},
    {"ProductInfo", QelGetProductInfo, nullptr},
    {"HardwareVersion", QelGetHardwareVersion, nullptr},
    {"FirmwareVersion", QelGetFirmwareVersion, nullptr},
    {"BuildVersion", QelGetFirmwareBuildVersion, nullptr},
    {"FirmwareUpdated", QelGetFirmwareLastUpdate, nullptr},
    {"QelTime", QelGetTime, nullptr},
    {"QelType", QelGetType, nullptr},
    {"TftpEnabled", QelFwUpdateTftpEnabled, QelFwUpdateTftpEnable},
    {"TftpIpAddress", QelGetFwUpdateTftpIpAddress, QelSetFwUpdateTftpIpAddress},
    {"TftpPath", QelGetFwUpdateTftpPath, QelSetFwUpdateTftpPath},
    {"TimezoneOffset", QelGetTimezoneOffset, QelSetTimezoneOffset},
    {"DaylightOffset", QelGetDaylightSavingsOffset, QelSetDaylightSavingsOffset},
    {"AsrEnabled", QelAsrEnabled, QelAsrEnable},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeQelGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf) {
    const CIM_STATUS s = MeGetProperty(record, objectPath, propertyName, bufLen, buf);
    if (s != CIM_STATUS_SUCCESS || std::strcmp(propertyName, "QelTime") != 0) {
        return s;
    }
    std::string seconds(buf, strnlen(buf, bufLen));
    std::string text;
    if (!CalendarText(StrToUINT32(seconds.c_str()), text)) {
        return CIM_STATUS_FAILED;
    }
    /* The calendar text with its newline must be shorter than the buffer. */
    if (text.size() + 1 >= bufLen) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    std::memset(buf, 0, bufLen);
    std::memcpy(buf, text.c_str(), text.size());
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeQelInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *in,
                             uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (methodStatus == nullptr || record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = 0;
    if (methodName == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    const MethodName m{methodName};
    if (m == "Reset") {
        if (!Has(record, 0x2)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        *methodStatus = QelReset();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "ResetConfiguration") {
        if (!Has(record, 0x2 | 0x4)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        *methodStatus = QelResetConfiguration();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "GetSessionInfo") {
        if (!Has(record, 0x1)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        return GetSessionInfo(in, outLen, outBuf, methodStatus);
    }
    if (m == "CloseSsn") {
        if (!HasAll(record, kAllRights)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        return CloseSession(in, methodStatus);
    }
    if (m == "GetCoredump") {
        if (!Has(record, 0x100)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        return GetCoredump(in, methodStatus);
    }
    if (m == "DeleteCoredump" || m == "ClearAsrScreen") {
        const bool dump = m == "DeleteCoredump";
        if (!Has(record, dump ? 0x100 : 0x8)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        if (in != nullptr || outBuf != nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = dump ? QelDeleteCoredump() : QelClearAsrScreen();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "GetProcessInfo" || m == "GetBuildLog") {
        if (!Has(record, 0x100)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        if (in != nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = m == "GetProcessInfo" ? QelGetProcessInfo() : QelGetBuildLog();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "TestEmail" || m == "TestTrap") {
        if (!Has(record, 0x80)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        return TestAlert(in, m == "TestEmail" ? QelTestEmail : QelTestTrap, methodStatus);
    }
    if (m == "InitFirmwareUpdate") {
        if (!Has(record, 0x2)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        std::string type, sid;
        if (!Param(in, "Type", type)) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        if (!StrIsUINT32(type.c_str()) || (Param(in, "SID", sid) && !StrIsUINT32(sid.c_str()))) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = QelInitFirmwareUpdate();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "UpdateFirmware") {
        if (!Has(record, 0x2)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        std::string fileName;
        if (!Param(in, "FileName", fileName)) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        *methodStatus = QelUpdateFirmware();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "CancelFirmwareUpdate") {
        std::string reason;
        if (Param(in, "ReasonCode", reason) && !StrIsUINT32(reason.c_str())) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        *methodStatus = QelCancelFirmwareUpdate();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "UpdateFirmwareFromTFTP") {
        if (!Has(record, 0x2)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        return UpdateFirmwareFromTftp(in, methodStatus);
    }
    if (m == "GetFirmwareUpdateStatus" || m == "GetFirmwareUpdateRollback") {
        if (!Has(record, 0x2)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        if (outBuf == nullptr || outLen < kStatusOutMin) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        ClearOutput(outBuf, outLen);
        uint32_t status = 0;
        uint32_t percent = 0;
        if (m == "GetFirmwareUpdateRollback") {
            *methodStatus = QelGetFirmwareUpdateRollback(&status, &percent);
            return CIM_STATUS_SUCCESS;
        }
        // a poll that could not read the controller leaves the code unwritten:
        // that is a failed call, never "Status=0" (preparing)
        constexpr uint32_t kNoCode = UINT32_MAX;
        status = kNoCode;
        *methodStatus = QelGetFirmwareUpdateStatus(&status, &percent);
        if (status == kNoCode) {
            return CIM_STATUS_FAILED;
        }
        std::snprintf(outBuf, outLen, "Status=%u,PercentComplete=%u", status, percent);
        return CIM_STATUS_SUCCESS;
    }
    if (m == "UninitFirmwareUpdate") {
        *methodStatus = QelUninitFirmwareUpdate();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "UpdateEDID") {
        if (!Has(record, kAllRights)) {
            return CIM_STATUS_ACCESS_DENIED;
        }
        *methodStatus = QelUpdateEdid();
        return CIM_STATUS_SUCCESS;
    }
    if (m == "GetQelTime") {
        return GetQelTime(in, outLen, outBuf, methodStatus);
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeQelInit(void) {
    ProviderRecord record{};
    record.map = oemQelPropertyTable;
    record.GetInstance = MeGetInstance;
    record.GetProperty = MeQelGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeQelInvokeMethod;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeQelUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
