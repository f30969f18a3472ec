// Controller detection and the extended-configuration transport.
#include <cstdlib>
#include <cstring>
#include <string.h>

#include "osservices.h"
#include "qelipmi.h"
#include "../src/qelipmi_internal.h"

uint16_t zobaPresent = 0;
uint32_t g_IpmiQelRSSA = 0x26;
// The maker's enterprise number is not fixed by the controller interface;
// the value only has to match on both ends.
const uint8_t IPMI_QEL_IANA[3] = {0x00, 0x00, 0x00};

namespace {

constexpr uint8_t kSensorQelType = 0x70;
constexpr uint8_t kExtNetFnLun = 0xB8; // NetFn 0x2E, LUN 0
constexpr uint32_t kStatusNotPresent = QZHIPM_STATUS_CC(0xCB);

HapiFunctionTable *HapiOf(QelIpmiPrivateData *priv) {
    return priv != nullptr ? priv->pHapi : nullptr;
}

// Retry rule of the extended requests: a time-out sleeps 5 s and repeats
// the same request, at most 10 attempts (the 10th time-out sleeps too).
uint8_t *ExtRetryRead(HapiFunctionTable *hapi, const std::function<uint8_t *(uint32_t *)> &call, uint32_t *status) {
    uint8_t *answer = nullptr;
    for (int attempt = 1;; ++attempt) {
        *status = 0;
        answer = call(status);
        if (!QelIpmiIsTimeout(*status)) {
            break;
        }
        QelIpmiForgetDetection(g_pPrivateData);
        if (answer != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
            answer = nullptr;
        }
        QEL_DEBUG("Extended configuration request timed out. Retry count: %d\n", QEL_EXT_MAX_CALLS - attempt);
        OSSleep(QEL_EXT_RETRY_SLEEP_MS);
        if (attempt >= QEL_EXT_MAX_CALLS) {
            break;
        }
    }
    return answer;
}

uint32_t ExtRetryWrite(const std::function<uint32_t()> &call) {
    uint32_t status = 0;
    for (int attempt = 1;; ++attempt) {
        status = call();
        if (!QelIpmiIsTimeout(status)) {
            break;
        }
        QelIpmiForgetDetection(g_pPrivateData);
        QEL_DEBUG("Extended configuration request timed out. Retry count: %d\n", QEL_EXT_MAX_CALLS - attempt);
        OSSleep(QEL_EXT_RETRY_SLEEP_MS);
        if (attempt >= QEL_EXT_MAX_CALLS) {
            break;
        }
    }
    return status;
}

bool IsSshKeyCode(uint32_t status) {
    const uint32_t low = status & 0xFFu;
    return status != 0 && low >= 0x81 && low <= 0x85;
}

// One read request; the answer is [n][n bytes of the image from offset].
uint8_t *ExtReadRequest(HapiFunctionTable *hapi, QelExtCfgToken token, uint8_t index, uint16_t offset, uint8_t count,
                        uint32_t *status) {
    QEL_DEBUG("QZHIPMGetQELExtendedConfigParameter(0, 0x%02X, 0, 0x%02X, IANA, 0, token %u, index %u, offset %u, "
              "count %u, status, %u)\n",
              g_IpmiQelRSSA & 0xFFu, kExtNetFnLun, token, index, offset, count, QZHIPM_TIMEOUT);
    return ExtRetryRead(
        hapi,
        [&](uint32_t *st) {
            return hapi->QZHIPMGetQELExtendedConfigParameter(0, static_cast<uint8_t>(g_IpmiQelRSSA & 0xFFu), 0,
                                                             kExtNetFnLun, IPMI_QEL_IANA, 0, token, index, offset,
                                                             count, st, QZHIPM_TIMEOUT);
        },
        status);
}

} // namespace

QelIpmiStatus getQelStatus(QelIpmiInterface *table, uint32_t *flags) {
    QEL_TRACE_START("getQelStatus");
    QelIpmiStatus result = QELIPMI_SUCCESS;
    HapiFunctionTable *hapi = HapiOf(QelIpmiPrivate(table));

    if (table == nullptr || flags == nullptr) {
        result = QELIPMI_INVALID_PARAM;
    } else if (hapi == nullptr) {
        result = QELIPMI_CMD_FAILED;
    } else {
        const uint8_t slave = hapi->QZHIPMGetBMCSlaveAddress();
        QEL_DEBUG("QZHIPMGetSensorReading(0x%02X, 0, 0x%02X, status, %u)\n", slave, kSensorQelType, QZHIPM_TIMEOUT);
        uint32_t status = 0;
        uint8_t *answer = QelIpmiRetryRead(
            hapi,
            [&](uint32_t *st) { return hapi->QZHIPMGetSensorReading(slave, 0, kSensorQelType, st, QZHIPM_TIMEOUT); },
            &status);
        if (status != 0) {
            QEL_ERROR("\nQZHIPMGetSensorReading IPMI Completion Code: 0x%02X -- %s\n\n", status,
                      getIpmiCompletionCodeStr(status));
            result = QELIPMI_CMD_FAILED;
        } else if (answer == nullptr) {
            QEL_ERROR("\nQZHIPMGetSensorReading failed to return any data\n\n");
            result = QELIPMI_CMD_FAILED;
        } else {
            TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, 4);
            zobaPresent = answer[2];
            g_IpmiQelRSSA = 0x20;
        }
        if (answer != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
        }
    }

    // Present, IPMI ready and ready: set whatever the outcome; callers read
    // the word only after a result of 0.
    if (flags != nullptr) {
        *flags |= 0x0Fu;
    }
    if (result != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getQelStatus", result);
    }
    return result;
}

void QelIpmiForgetDetection(QelIpmiPrivateData *priv) {
    if (priv != nullptr) {
        priv->detected = 0;
        priv->detectedFlags = 0;
    }
}

QelIpmiStatus QelIpmiDetect(QelIpmiInterface *table, uint32_t *flags) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (priv != nullptr && priv->detected != 0 && flags != nullptr) {
        *flags |= priv->detectedFlags;
        return QELIPMI_SUCCESS;
    }
    const QelIpmiStatus status = QelIpmiCall(table, &QelIpmiInterface::getQelStatus, flags);
    // Only a controller found present and ready is remembered: one that is
    // not ready yet is asked again at the next gate.
    constexpr uint32_t kAllReady = QEL_FLAG_PRESENT | QEL_FLAG_IPMI_READY | QEL_FLAG_READY;
    if (status == QELIPMI_SUCCESS && priv != nullptr && flags != nullptr && (*flags & kAllReady) == kAllReady) {
        priv->detected = 1;
        priv->detectedFlags = *flags;
    }
    return status;
}

QelIpmiStatus getQelExtCfgParam(QelIpmiPrivateData *priv, QelExtCfgToken token, uint8_t index, uint16_t capacity,
                                uint16_t *length, uint8_t *destination) {
    QEL_TRACE_START("getQelExtCfgParam");
    if (length != nullptr) {
        *length = 0;
    }
    HapiFunctionTable *hapi = HapiOf(priv);
    if (priv == nullptr || destination == nullptr || length == nullptr || hapi == nullptr) {
        QEL_TRACE_RC("getQelExtCfgParam", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }

    // Header request: the first 5 bytes of the image carry its total length.
    uint32_t status = 0;
    uint8_t *header = ExtReadRequest(hapi, token, index, 0, QEL_EXT_CFG_HEADER_SIZE, &status);
    QelIpmiStatus result = QELIPMI_SUCCESS;
    if (status != 0 || header == nullptr) {
        QEL_ERROR("\nQZHIPMGetQELExtendedConfigParam failed with IPMI Completion Code: 0x%02X -- %s\n\n", status,
                  getIpmiCompletionCodeStr(status));
        if (header != nullptr) {
            hapi->QZHIPMIFreeGeneric(header);
        }
        if (status == 0) {
            result = QELIPMI_CMD_FAILED;
        } else if (token == 9 || token == 22) {
            result = (status == kStatusNotPresent) ? QELIPMI_OBJECT_ABSENT : QELIPMI_FUNCTION_FAILED;
        } else if (token == 43 && IsSshKeyCode(status)) {
            priv->lastControllerCode = status & 0xFFu;
            return QELIPMI_SUCCESS;
        } else {
            result = QELIPMI_CMD_FAILED;
        }
        QEL_TRACE_RC("getQelExtCfgParam", result);
        return result;
    }

    const uint8_t returned = header[0];
    if (returned < 3 || returned > QEL_EXT_CFG_HEADER_SIZE) {
        // Not a header: the total length is not in the answer.
        hapi->QZHIPMIFreeGeneric(header);
        QEL_TRACE_RC("getQelExtCfgParam", QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    const uint16_t total = QelGetLe16(header + 1);
    hapi->QZHIPMIFreeGeneric(header);
    uint16_t remaining = static_cast<uint16_t>(total - returned);
    if (remaining > capacity) {
        QEL_TRACE_RC("getQelExtCfgParam", QELIPMI_BUFFER_TOO_SMALL);
        return QELIPMI_BUFFER_TOO_SMALL;
    }

    uint16_t offset = QEL_EXT_CFG_HEADER_SIZE;
    uint8_t *out = destination;
    while (remaining > 0) {
        const uint8_t ask = static_cast<uint8_t>(remaining < 16 ? remaining : 16);
        uint8_t *answer = ExtReadRequest(hapi, token, index, offset, ask, &status);
        if (status != 0 || answer == nullptr) {
            QEL_ERROR("\nQZHIPMGetQELExtendedConfigParam failed with IPMI Completion Code: 0x%02X -- %s\n\n", status,
                      getIpmiCompletionCodeStr(status));
            if (answer != nullptr) {
                hapi->QZHIPMIFreeGeneric(answer);
            }
            QEL_TRACE_RC("getQelExtCfgParam", QELIPMI_CMD_FAILED);
            return QELIPMI_CMD_FAILED;
        }
        const uint8_t n = answer[0];
        if (n == 0 || n > ask) {
            // Neither an empty chunk nor more than asked may pass: the
            // first would loop for ever, the second overrun the capacity.
            hapi->QZHIPMIFreeGeneric(answer);
            QEL_TRACE_RC("getQelExtCfgParam", QELIPMI_BAD_LENGTH);
            return QELIPMI_BAD_LENGTH;
        }
        std::memcpy(out, answer + 1, n);
        hapi->QZHIPMIFreeGeneric(answer);
        out += n;
        *length = static_cast<uint16_t>(*length + n);
        offset = static_cast<uint16_t>(offset + n);
        remaining = static_cast<uint16_t>(remaining - n);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setQelExtCfgParam(QelIpmiPrivateData *priv, QelExtCfgToken token, uint8_t index, uint8_t headerByte,
                                uint16_t fieldMask, uint16_t dataLength, const uint8_t *source) {
    QEL_TRACE_START("setQelExtCfgParam");
    HapiFunctionTable *hapi = HapiOf(priv);
    if (priv == nullptr || source == nullptr || hapi == nullptr ||
        dataLength > 0xFFFFu - QEL_EXT_CFG_HEADER_SIZE) { // the total length must fit in 16 bits
        QEL_TRACE_RC("setQelExtCfgParam", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const uint16_t total = static_cast<uint16_t>(dataLength + QEL_EXT_CFG_HEADER_SIZE);
    uint8_t *image = static_cast<uint8_t *>(std::malloc(total));
    if (image == nullptr) {
        QEL_TRACE_RC("setQelExtCfgParam", QELIPMI_NO_MEMORY);
        return QELIPMI_NO_MEMORY;
    }
    image[0] = static_cast<uint8_t>(total & 0xFFu);
    image[1] = static_cast<uint8_t>(total >> 8);
    image[2] = headerByte;
    image[3] = static_cast<uint8_t>(fieldMask & 0xFFu);
    image[4] = static_cast<uint8_t>(fieldMask >> 8);
    if (dataLength > 0) {
        std::memcpy(image + QEL_EXT_CFG_HEADER_SIZE, source, dataLength);
    }

    // The image may carry passwords or keys: only its size is traced.
    QEL_DEBUG("QZHIPMSetQELExtendedConfigParameter(0, 0, 0x%02X, 0x%02X, IANA, 0, token %u, index %u, 0, length %u, "
              "mask 0x%04X)\n",
              kExtNetFnLun, g_IpmiQelRSSA & 0xFFu, token, index, total, fieldMask);
    uint16_t unused = 0;
    const uint32_t status = ExtRetryWrite([&]() {
        return hapi->QZHIPMSetQELExtendedConfigParameter(0, 0, kExtNetFnLun,
                                                         static_cast<uint8_t>(g_IpmiQelRSSA & 0xFFu), IPMI_QEL_IANA, 0,
                                                         token, index, 0, total, &unused, 0, image, QZHIPM_TIMEOUT);
    });
    explicit_bzero(image, total); // it may hold a key or a password
    std::free(image);
    if (status == 0) {
        return QELIPMI_SUCCESS;
    }

    QEL_ERROR("\nQZHIPMSetQelExtCfgParam failed with status: 0x%02X -- %s\n\n", status,
              getIpmiCompletionCodeStr(status));
    QelIpmiStatus result = QELIPMI_CMD_FAILED;
    if ((token == 14 || token == 15 || token == 20) && status == kStatusNotPresent) {
        result = QELIPMI_SD_ABSENT;
    } else if (token == 43 && IsSshKeyCode(status)) {
        priv->lastControllerCode = status & 0xFFu;
        return QELIPMI_SUCCESS;
    } else if (token == 46) {
        priv->lastControllerCode = status & 0xFFu;
        return QELIPMI_SUCCESS;
    }
    QEL_TRACE_RC("setQelExtCfgParam", result);
    return result;
}
