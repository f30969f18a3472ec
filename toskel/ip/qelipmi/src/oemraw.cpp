// The maker's raw OEM requests: chassis-assigned MAC, host MAC list, boot
// flags, sensor redundancy, LOM link status and the active NIC selection.
#include <cstring>

#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kNetFnChassis = 0x00;
constexpr uint8_t kNetFnSensor = 0x04;
constexpr uint8_t kNetFnApp = 0x06;
constexpr uint8_t kNetFnOem = 0x30;

constexpr uint8_t kCmdSetBootOptions = 0x08;
constexpr uint8_t kCmdGetBootOptions = 0x09;
constexpr uint8_t kCmdGetSensorReading = 0x2D;
constexpr uint8_t kCmdSetSysInfo = 0x58;
constexpr uint8_t kCmdGetSysInfo = 0x59;
constexpr uint8_t kCmdNicSelection = 0x25;
constexpr uint8_t kCmdLomStatus = 0xC1;
constexpr uint8_t kCmdChassisMac = 0xC9;

constexpr uint8_t kSysInfoMacList = 0xDA;
constexpr uint8_t kSysInfoRedundancy = 0xFE;
constexpr uint8_t kRedundancySensor = 0x74;
constexpr uint8_t kCcParamNotSupported = 0x80;

// Where the answer's completion code and its data bytes stand in the
// request/response buffer.
constexpr unsigned kCcAt = 2;
constexpr unsigned kDataAt = 3;

HapiFunctionTable *HapiOfTable(QelIpmiInterface *table) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    return priv != nullptr ? priv->pHapi : nullptr;
}

inline uint8_t Cc(const RawIpmiCommand &rsp) {
    return rsp.Parameters.IRREx.ReqRspBuffer[kCcAt];
}
inline const uint8_t *Data(const RawIpmiCommand &rsp) {
    return &rsp.Parameters.IRREx.ReqRspBuffer[kDataAt];
}

// One raw request; the response lands in *rsp (which may be *req).
QelIpmiStatus Raw(HapiFunctionTable *hapi, uint8_t netFn, uint8_t cmd, const uint8_t *data, uint32_t dataLen,
                  uint32_t responseLen, RawIpmiCommand *req, RawIpmiCommand *rsp, bool requireCc) {
    if (!QelIpmiFillRawRequest(req, netFn, cmd, data, dataLen, responseLen)) {
        return QELIPMI_INVALID_PARAM;
    }
    return QelIpmiRawCommand(hapi, req, rsp, requireCc);
}

// Get System Info of the redundancy record.  Completion code 0: the low
// nibble of data byte `at` goes to *field; "parameter not supported": 0x80;
// any other completion code leaves the caller's byte as it was.
QelIpmiStatus ReadRedundancyField(const char *name, HapiFunctionTable *hapi, unsigned at, uint8_t *field) {
    const uint8_t data[] = {0x00, kSysInfoRedundancy, 0x00, 0x00};
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    const QelIpmiStatus status = Raw(hapi, kNetFnApp, kCmdGetSysInfo, data, sizeof(data), 9, &req, &rsp, false);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
        return status;
    }
    if (Cc(rsp) == 0) {
        *field = Data(rsp)[at] & 0x0F;
    } else if (Cc(rsp) == kCcParamNotSupported) {
        *field = 0x80;
    }
    return QELIPMI_SUCCESS;
}

// Readiness gate of the LOM and NIC-selection queries: the controller
// detection must report the controller in its ready state.
QelIpmiStatus CheckReady(const char *name, QelIpmiInterface *table) {
    uint32_t flags = 0;
    const QelIpmiStatus status = QelIpmiDetect(table, &flags);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
        return status;
    }
    if ((flags & QEL_FLAG_READY) == 0) {
        QEL_ERROR("\nQEL is in NOT READY State\n\n");
        QEL_TRACE_RC(name, QELIPMI_NOT_READY);
        return QELIPMI_NOT_READY;
    }
    return QELIPMI_SUCCESS;
}

} // namespace

QelIpmiStatus getChassisAssignedMACAddress(QelIpmiInterface *table, uint8_t *mac6) {
    QEL_TRACE_START("getChassisAssignedMACAddress");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || mac6 == nullptr) {
        QEL_TRACE_RC("getChassisAssignedMACAddress", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const uint8_t data[] = {0x01};
    RawIpmiCommand req;
    const QelIpmiStatus status = Raw(hapi, kNetFnOem, kCmdChassisMac, data, sizeof(data), 35, &req, &req, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getChassisAssignedMACAddress", status);
        return status;
    }
    std::memcpy(mac6, Data(req) + 2, QEL_MAC_SIZE);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getMacAddress(QelIpmiInterface *table, uint8_t *length, uint8_t *list256) {
    QEL_TRACE_START("getMacAddress");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || length == nullptr || list256 == nullptr) {
        QEL_TRACE_RC("getMacAddress", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    const uint8_t lengthData[] = {0x00, kSysInfoMacList, 0x00, 0x00, 0x00, 0x00};
    QelIpmiStatus status = Raw(hapi, kNetFnApp, kCmdGetSysInfo, lengthData, sizeof(lengthData), 5, &req, &rsp, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getMacAddress", status);
        return status;
    }
    const unsigned total = Data(rsp)[1];
    *length = static_cast<uint8_t>(total);
    QEL_DEBUG("MAC list length: %u\n", total);

    // 16-byte blocks; a length byte allows at most 16 of them (256 bytes).
    const unsigned blocks = (total + 15) / 16;
    unsigned remaining = total;
    for (unsigned i = 0; i < blocks; ++i) {
        const uint8_t count = static_cast<uint8_t>(remaining < 16 ? remaining : 16);
        const uint8_t blockData[] = {0x00, kSysInfoMacList, 0x00, 0x00, static_cast<uint8_t>(16 * i), count};
        status = Raw(hapi, kNetFnApp, kCmdGetSysInfo, blockData, sizeof(blockData), 32, &req, &rsp, true);
        if (status != QELIPMI_SUCCESS) {
            QEL_TRACE_RC("getMacAddress", status);
            return status;
        }
        std::memcpy(list256 + 16 * i, Data(rsp) + 1, 16);
        remaining -= count;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setBootFlags(QelIpmiInterface *table, const BootFlagsParam flags5) {
    QEL_TRACE_START("setBootFlags");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || flags5 == nullptr) {
        QEL_TRACE_RC("setBootFlags", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t data[1 + QEL_BOOT_FLAGS_SIZE] = {0x05};
    std::memcpy(data + 1, flags5, QEL_BOOT_FLAGS_SIZE);
    RawIpmiCommand req;
    const QelIpmiStatus status = Raw(hapi, kNetFnChassis, kCmdSetBootOptions, data, sizeof(data), 3, &req, &req, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setBootFlags", status);
    }
    return status;
}

QelIpmiStatus getBootFlags(QelIpmiInterface *table, BootFlagsParam flags5) {
    QEL_TRACE_START("getBootFlags");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || flags5 == nullptr) {
        QEL_TRACE_RC("getBootFlags", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const uint8_t data[] = {0x05, 0x00, 0x00};
    RawIpmiCommand req;
    const QelIpmiStatus status = Raw(hapi, kNetFnChassis, kCmdGetBootOptions, data, sizeof(data), 10, &req, &req, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getBootFlags", status);
        return status;
    }
    std::memcpy(flags5, Data(req) + 2, QEL_BOOT_FLAGS_SIZE);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setBootFlagsClearOverride(QelIpmiInterface *table, uint8_t value) {
    QEL_TRACE_START("setBootFlagsClearOverride");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr) {
        QEL_TRACE_RC("setBootFlagsClearOverride", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const uint8_t data[] = {0x03, value};
    RawIpmiCommand req;
    const QelIpmiStatus status = Raw(hapi, kNetFnChassis, kCmdSetBootOptions, data, sizeof(data), 3, &req, &req, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setBootFlagsClearOverride", status);
    }
    return status;
}

QelIpmiStatus getQelSensorRedundancyStatus(QelIpmiInterface *table, uint32_t, uint8_t *result) {
    QEL_TRACE_START("getQelSensorRedundancyStatus");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || result == nullptr) {
        QEL_TRACE_RC("getQelSensorRedundancyStatus", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    *result = 0;
    const uint8_t data[] = {kRedundancySensor};
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    // The completion code is judged below, not as a failure.
    const QelIpmiStatus status =
        Raw(hapi, kNetFnSensor, kCmdGetSensorReading, data, sizeof(data), 8, &req, &rsp, false);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getQelSensorRedundancyStatus", status);
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", rsp.Parameters.IRREx.ReqRspBuffer, 8);
    const uint8_t *d = Data(rsp);
    if (d[0] == 0xCB) {
        *result = 0x80;
    } else if (Cc(rsp) != 0) {
        *result = 0;
    } else if (d[1] == 0xE0) {
        *result = 0xE0;
    } else {
        *result = d[2];
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQelSensorRedundancyCap(QelIpmiInterface *table, uint32_t, uint8_t *capabilities) {
    QEL_TRACE_START("getQelSensorRedundancyCap");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || capabilities == nullptr) {
        QEL_TRACE_RC("getQelSensorRedundancyCap", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    *capabilities = 0;
    return ReadRedundancyField("getQelSensorRedundancyCap", hapi, 2, capabilities);
}

QelIpmiStatus getQelSensorRedundancyPolicy(QelIpmiInterface *table, uint32_t, uint8_t *policy) {
    QEL_TRACE_START("getQelSensorRedundancyPolicy");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || policy == nullptr) {
        QEL_TRACE_RC("getQelSensorRedundancyPolicy", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    return ReadRedundancyField("getQelSensorRedundancyPolicy", hapi, 4, policy);
}

QelIpmiStatus setQelSensorRedundancyPolicy(QelIpmiInterface *table, uint32_t, uint8_t policy) {
    QEL_TRACE_START("setQelSensorRedundancyPolicy");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr) {
        QEL_TRACE_RC("setQelSensorRedundancyPolicy", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const uint8_t data[] = {kSysInfoRedundancy, 0x00, policy, 0x00, 0x00, 0x00};
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    QelIpmiStatus status = Raw(hapi, kNetFnApp, kCmdSetSysInfo, data, sizeof(data), 3, &req, &rsp, false);
    if (status == QELIPMI_SUCCESS && Cc(rsp) == kCcParamNotSupported) {
        status = QELIPMI_CMD_FAILED;
    }
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setQelSensorRedundancyPolicy", status);
    }
    return status;
}

QelIpmiStatus getLOMStatus(QelIpmiInterface *table, uint8_t *portStatus) {
    QEL_TRACE_START("getLOMStatus");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || portStatus == nullptr) {
        QEL_TRACE_RC("getLOMStatus", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiStatus status = CheckReady("getLOMStatus", table);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const uint8_t port = *portStatus;
    const uint8_t data[] = {port, 0x00, 0x00};
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    status = Raw(hapi, kNetFnOem, kCmdLomStatus, data, sizeof(data), 6, &req, &rsp, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getLOMStatus", status);
        return status;
    }
    *portStatus = port == 0 ? Data(rsp)[0] : Data(rsp)[1];
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getNicSelection(QelIpmiInterface *table, uint8_t *selection) {
    QEL_TRACE_START("getNicSelection");
    HapiFunctionTable *hapi = HapiOfTable(table);
    if (hapi == nullptr || selection == nullptr) {
        QEL_TRACE_RC("getNicSelection", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiStatus status = CheckReady("getNicSelection", table);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    status = Raw(hapi, kNetFnOem, kCmdNicSelection, nullptr, 0, 5, &req, &rsp, true);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getNicSelection", status);
        return status;
    }
    *selection = Data(rsp)[0];
    return QELIPMI_SUCCESS;
}
