// Binding of the IPMI host library, status texts, the standard retry rule
// and raw requests.
#include <dlfcn.h>

#include <cstring>
#include <type_traits>

#include "osservices.h"
#include "qelipmi.h"
#include "qelipmi_internal.h"

namespace {

struct HapiBinding {
    const char *name;
    void (*store)(HapiFunctionTable *hapi, void *symbol);
};

template <auto Field> void StoreEntry(HapiFunctionTable *hapi, void *symbol) {
    using Fn = std::remove_reference_t<decltype(hapi->*Field)>;
    hapi->*Field = reinterpret_cast<Fn>(symbol);
}

// clang-format off
#define HAPI_BIND(field) {#field, StoreEntry<&HapiFunctionTable::field>}
// clang-format on

// Resolution order of the entry points; the first name that fails is the
// one the load reports.
const HapiBinding kHapiBindings[] = {
    HAPI_BIND(QZHIPMSetChannelSecurityKeys),          // 1
    HAPI_BIND(QZHIPMAlertImmediate),                  // 2
    HAPI_BIND(QZHIPMSetUserPayloadAccessData),        // 3
    HAPI_BIND(QZHIPMSetQELExtendedConfigParameter),   // 4
    HAPI_BIND(QZHIPMSELCacheDetach),                  // 5
    HAPI_BIND(QZHIPMSELCacheAttach),                  // 6
    HAPI_BIND(QZHIPMSDRCacheDetach),                  // 7
    HAPI_BIND(QZHIPMSDRCacheAttach),                  // 8
    HAPI_BIND(QZHIPMReadFRUData),                     // 9
    HAPI_BIND(QZHIPMGetWatchdogTimer),                // 10
    HAPI_BIND(QZHIPMGetUserPayloadAccessData),        // 11
    HAPI_BIND(QZHIPMGetSystemInfoParameter),          // 12
    HAPI_BIND(QZHIPMSetSystemInfoParameter),          // 13
    HAPI_BIND(QZHIPMGetSensorReading),                // 14
    HAPI_BIND(QZHIPMGetSELTime),                      // 15
    HAPI_BIND(QZHIPMGetSELEntryByIndex),              // 16
    HAPI_BIND(QZHIPMGetSDRByIndex),                   // 17
    HAPI_BIND(QZHIPMGetSDRHandleList),                // 18
    HAPI_BIND(QZHIPMGetSDR),                          // 19
    HAPI_BIND(QZHIPMGetQELExtendedConfigParameter),   // 20
    HAPI_BIND(QZHIPMGetNumSDREntries),                // 21
    HAPI_BIND(QZHIPMGetDeviceID),                     // 22
    HAPI_BIND(QZHIPMGetChassisStatus),                // 23
    HAPI_BIND(QZHIPMChassisControl),                  // 24
    HAPI_BIND(QZHIPMGetBMCSlaveAddress),              // 25
    HAPI_BIND(QZHIPMGetIPMIVersion),                  // 26
    HAPI_BIND(QZHIPMGetSessionInfo),                  // 27
    HAPI_BIND(QZHIPMGetSystemGUID),                   // 28
    HAPI_BIND(QZHIPMGetChannelInfo),                  // 29
    HAPI_BIND(QZHIPMGetChannelAccessInfo),            // 30
    HAPI_BIND(QZHIPMSetChannelAccessInfo),            // 31
    HAPI_BIND(QZHIPMGetUserName),                     // 32
    HAPI_BIND(QZHIPMSetUserName),                     // 33
    HAPI_BIND(QZHIPMSetUserPassword),                 // 34
    HAPI_BIND(QZHIPMGetUserAccessInfo),               // 35
    HAPI_BIND(QZHIPMSetUserAccessInfo),               // 36
    HAPI_BIND(QZHIPMGetSerialConfigurationParameter), // 37
    HAPI_BIND(QZHIPMSetSerialConfigurationParameter), // 38
    HAPI_BIND(QZHIPMGetLANConfigurationParameter),    // 39
    HAPI_BIND(QZHIPMSetLANConfigurationParameter),    // 40
    HAPI_BIND(QZHIPMGetPEFCapabilities),              // 41
    HAPI_BIND(QZHIPMGetPEFConfiguration),             // 42
    HAPI_BIND(QZHIPMSetPEFConfiguration),             // 43
    HAPI_BIND(QZHIPMGetSOLConfigurationParameter),    // 44
    HAPI_BIND(QZHIPMSetSOLConfigurationParameter),    // 45
    HAPI_BIND(QZHIPMGetOEMSOLConfigurationParameter), // 46
    HAPI_BIND(QZHIPMSetOEMSOLConfigurationParameter), // 47
    HAPI_BIND(QZHIPMResetToDefaultConfig),            // 48
    HAPI_BIND(QZHIPMIFreeGeneric),                    // 49
    HAPI_BIND(QZHIPMClearSEL),                        // 50
    HAPI_BIND(QZHIPMSetSELTime),                      // 51
    HAPI_BIND(QZHIPMGetNumSELEntries),                // 52
    HAPI_BIND(QZHIPMCommand),                         // 53
    HAPI_BIND(QZHIPMCommandRetry),                    // 54
};
static_assert(sizeof(kHapiBindings) / sizeof(kHapiBindings[0]) == QEL_HAPI_ENTRY_COUNT);
static_assert(sizeof(HapiFunctionTable) == (QEL_HAPI_ENTRY_COUNT + 1) * sizeof(void *));

const char *const kStatusText[] = {
    "Command successful",                     // 0
    "Initialization failed",                  // 1
    "Memory Allocation failed",               // 2
    "Loading of shared library failed",       // 3
    "Invalid input parameter",                // 4
    "Input buffer too small",                 // 5
    "QEL not present",                        // 6
    "IPMI interface to QEL is not ready",     // 7
    "QEL is in not ready state",              // 8
    "IPMI command reservation failed",        // 9
    "Invalid buffer length returned by QEL",  // 10
    "Command failed",                         // 11
    "Unknown value returned by QEL",          // 12
    "Invalid data format returned by BMC",    // 13
    "Raw SEL data to text conversion failed", // 14
    "Function failed",                        // 15
    nullptr,                                  // 16: no such code
    "SD absent and/or SD write protected",    // 17
    "Object Absent",                          // 18
};

// 0xC0 to 0xD6, in order.
const char *const kCcText[] = {
    "Node Busy",
    "Invalid Command",
    "Command invalid for given LUN",
    "Timeout while processing command",
    "Command not completed because of a lack of storage space",
    "Reservation Canceled or Invalid Reservation ID",
    "Request data truncated",
    "Request data length invalid",
    "Request data field length limit exceeded",
    "Parameter out of range",
    "Cannot return number of requested data bytes",
    "Requested Sensor, data, or record not present",
    "Invalid data field in Request",
    "Command illegal for specified sensor or record type",
    "Command response could not be provided",
    "Cannot execute duplicated request",
    "SDR Repository in update mode",
    "Device in firmware update mode",
    "BMC initialization in progress",
    "Destination unavailable",
    "Insufficient privilege level",
    "Command parameter(s), not supported in present state",
    "Parameter is illegal because, sub-function unavailable",
};
static_assert(sizeof(kCcText) / sizeof(kCcText[0]) == 0xD6 - 0xC0 + 1);

} // namespace

uint32_t loadHapi(HapiFunctionTable *hapi) {
    if (hapi == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    std::memset(hapi, 0, sizeof(*hapi));
    hapi->hLibrary = dlopen(QZHIPM_SONAME, RTLD_NOW);
    if (hapi->hLibrary == nullptr) {
        return QELIPMI_LOAD_FAILED;
    }
    for (const HapiBinding &binding : kHapiBindings) {
        dlerror();
        void *symbol = dlsym(hapi->hLibrary, binding.name);
        const char *error = dlerror();
        if (error != nullptr || symbol == nullptr) {
            QEL_ERROR("loadHapi: Failed to load symbol: %s\n", binding.name);
            dlclose(hapi->hLibrary);
            hapi->hLibrary = nullptr;
            return QELIPMI_BUFFER_TOO_SMALL; // 5: a name could not be resolved
        }
        binding.store(hapi, symbol);
    }
    return QELIPMI_SUCCESS;
}

void unloadHapi(HapiFunctionTable *hapi) {
    if (hapi == nullptr) {
        return;
    }
    if (hapi->hLibrary != nullptr && dlclose(hapi->hLibrary) != 0) {
        QEL_ERROR("unloadHapi: failed to unload: %s\n", QZHIPM_SONAME);
    }
    hapi->hLibrary = nullptr;
}

const char *QelIpmiGetStatusStr(QelIpmiStatus status) {
    if (status < sizeof(kStatusText) / sizeof(kStatusText[0]) && kStatusText[status] != nullptr) {
        return kStatusText[status];
    }
    return "Unknown status";
}

const char *getIpmiCompletionCodeStr(uint32_t completionCode) {
    const uint32_t cc = completionCode & 0xFFu;
    if (cc == 0x00) {
        return "Command Completed Normally";
    }
    if (cc <= 0x7E) {
        return "Device specific (OEM) completion code";
    }
    if (cc >= 0x80 && cc <= 0xBE) {
        return "Command Specific completion code";
    }
    if (cc >= 0xC0 && cc <= 0xD6) {
        return kCcText[cc - 0xC0];
    }
    if (cc == 0xFF) {
        return "Unknown Status Code";
    }
    return "Unknown Completion Code";
}

bool QelIpmiIsTimeout(uint32_t libStatus) {
    return libStatus == QZHIPM_STATUS_TIMEOUT || libStatus == QZHIPM_STATUS_CC(0xC3);
}

namespace {
// One time-out of a typed call: trace the calls still allowed and sleep.
void RetryPause(int callsMade) {
    QelIpmiForgetDetection(g_pPrivateData); // a request that times out asks for a new detection
    QEL_DEBUG("IPMI Timeout occured. Retry count: %d\n", QEL_MAX_CALLS - callsMade);
    OSSleep(QEL_RETRY_SLEEP_MS);
}
} // namespace

uint8_t *QelIpmiRetryRead(HapiFunctionTable *hapi, const std::function<uint8_t *(uint32_t *)> &call,
                          uint32_t *libStatus) {
    uint32_t status = 0;
    uint8_t *answer = nullptr;
    for (int calls = 1;; ++calls) {
        status = 0;
        answer = call(&status);
        if (!QelIpmiIsTimeout(status)) {
            break;
        }
        if (answer != nullptr && hapi != nullptr && hapi->QZHIPMIFreeGeneric != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
            answer = nullptr;
        }
        RetryPause(calls);
        if (calls >= QEL_MAX_CALLS) {
            break;
        }
    }
    if (libStatus != nullptr) {
        *libStatus = status;
    }
    return answer;
}

uint32_t QelIpmiRetryWrite(const std::function<uint32_t()> &call) {
    uint32_t status = 0;
    for (int calls = 1;; ++calls) {
        status = call();
        if (!QelIpmiIsTimeout(status)) {
            break;
        }
        RetryPause(calls);
        if (calls >= QEL_MAX_CALLS) {
            break;
        }
    }
    return status;
}

QelIpmiStatus QelIpmiReadWithRetry(HapiFunctionTable *hapi, const char *entryName,
                                   const std::function<uint8_t *(uint32_t *)> &call, uint8_t **answer) {
    if (hapi == nullptr || answer == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    *answer = nullptr;
    uint32_t status = 0;
    uint8_t *result = QelIpmiRetryRead(hapi, call, &status);
    if (status == 0 && result != nullptr) {
        *answer = result;
        return QELIPMI_SUCCESS;
    }
    QEL_ERROR("\n%s IPMI Completion Code: 0x%02X -- %s\n\n", entryName, status, getIpmiCompletionCodeStr(status));
    if (result != nullptr && hapi->QZHIPMIFreeGeneric != nullptr) {
        hapi->QZHIPMIFreeGeneric(result);
    }
    return QELIPMI_CMD_FAILED;
}

QelIpmiStatus QelIpmiWriteWithRetry(const char *entryName, const std::function<uint32_t()> &call) {
    const uint32_t status = QelIpmiRetryWrite(call);
    if (status == 0) {
        return QELIPMI_SUCCESS;
    }
    QEL_ERROR("\n%s Return Status: 0x%02X\n\n", entryName, status);
    return QELIPMI_CMD_FAILED;
}

bool QelIpmiFillRawRequest(RawIpmiCommand *req, uint8_t netFn, uint8_t cmd, const uint8_t *data, uint32_t dataLen,
                           uint32_t responseLen) {
    if (req == nullptr || dataLen > QZHIPM_RAW_BUFFER_SIZE - 2 || responseLen > QZHIPM_RAW_BUFFER_SIZE ||
        (dataLen > 0 && data == nullptr)) {
        return false;
    }
    std::memset(req, 0, sizeof(*req));
    req->RequestType = QZHIPM_RAW_REQUEST_TYPE;
    req->RsSlaveAddr = 0x20;
    req->Channel = 0;
    req->RequestLength = dataLen + 2;
    req->ResponseLength = responseLen;
    req->Parameters.IRREx.ReqRspBuffer[0] = static_cast<uint8_t>(netFn << 2); // LUN 0
    req->Parameters.IRREx.ReqRspBuffer[1] = cmd;
    if (dataLen > 0) {
        std::memcpy(&req->Parameters.IRREx.ReqRspBuffer[2], data, dataLen);
    }
    return true;
}

QelIpmiStatus QelIpmiRawCommand(HapiFunctionTable *hapi, RawIpmiCommand *req, RawIpmiCommand *rsp, bool requireCc) {
    if (hapi == nullptr || hapi->QZHIPMCommand == nullptr || req == nullptr || rsp == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    if (rsp != req) {
        // The response record starts as a copy of the request, so that it
        // carries the response room as well.
        std::memcpy(rsp, req, sizeof(*rsp));
    }
    const uint16_t result = hapi->QZHIPMCommand(req, rsp);
    const uint8_t cc = rsp->Parameters.IRREx.ReqRspBuffer[2];
    if (result != 1 || rsp->IoctlStatus != 0 || rsp->Status != 0 || (requireCc && cc != 0)) {
        QEL_DEBUG("QZHIPMCommand failed: result %u, Status %u, IOCTL data status %u, completion code 0x%02X -- %s\n",
                  result, rsp->Status, rsp->IoctlStatus, cc, getIpmiCompletionCodeStr(cc));
        return QELIPMI_CMD_FAILED;
    }
    return QELIPMI_SUCCESS;
}
