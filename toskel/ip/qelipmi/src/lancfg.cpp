// LAN channel configuration: channel access (IPMI over LAN state and
// privilege limit), the channel key K_G and the LAN configuration
// parameters of the controller's network settings.
#include <cstring>

#include "osservices.h"
#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"
#include "lanchan.h"

namespace {

// LAN configuration parameters in use.
constexpr uint8_t kParamIpAddress = 3;
constexpr uint8_t kParamIpSource = 4;
constexpr uint8_t kParamMacAddress = 5;
constexpr uint8_t kParamSubnetMask = 6;
constexpr uint8_t kParamGateway = 12;
constexpr uint8_t kParamVlanId = 20;
constexpr uint8_t kParamVlanPriority = 21;
// The community string of the alert traps: its bytes are never traced.
constexpr uint8_t kParamCommunity = 16;

constexpr uint8_t kReadNonVolatile = 0x40;
constexpr uint8_t kWriteNonVolatile = 0x40;
constexpr uint8_t kWriteVolatile = 0x80;

constexpr uint8_t kKeyOpRead = 0;
constexpr uint8_t kKeyOpSet = 1;
constexpr uint8_t kKeyReadLength = 21; // lock status and the 20 key bytes

HapiFunctionTable *HapiOf(QelIpmiPrivateData *priv) {
    return priv != nullptr ? priv->pHapi : nullptr;
}

// Reading-form retry loop of the LAN parameter reads; its time-out line
// starts with a line break.
uint8_t *LanRetryRead(HapiFunctionTable *hapi, const std::function<uint8_t *(uint32_t *)> &call, uint32_t *libStatus) {
    uint32_t status = 0;
    uint8_t *answer = nullptr;
    for (int calls = 1;; ++calls) {
        status = 0;
        answer = call(&status);
        if (!QelIpmiIsTimeout(status)) {
            break;
        }
        QelIpmiForgetDetection(g_pPrivateData);
        if (answer != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
            answer = nullptr;
        }
        QEL_DEBUG("\nIPMI Timeout occured. Retry count: %d\n\n", QEL_MAX_CALLS - calls);
        OSSleep(QEL_RETRY_SLEEP_MS);
        if (calls >= QEL_MAX_CALLS) {
            break;
        }
    }
    *libStatus = status;
    return answer;
}

} // namespace

// Reads the non-volatile channel access of a channel: 2 bytes.
QelIpmiStatus QelIpmiReadChannelAccess(HapiFunctionTable *hapi, uint8_t chan, uint8_t access[2]) {
    QEL_DEBUG("QZHIPMGetChannelAccessInfo\n Channel: %02x\n Request: %02x\n", chan, kReadNonVolatile);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetChannelAccessInfo",
        [&](uint32_t *st) { return hapi->QZHIPMGetChannelAccessInfo(0, chan, kReadNonVolatile, st, QZHIPM_TIMEOUT); },
        &answer);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, 2);
    access[0] = answer[0];
    access[1] = answer[1];
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

// Writes channel access non-volatile first and, when that succeeded,
// volatile; the two calls differ only in the bits given.
QelIpmiStatus QelIpmiWriteChannelAccessTwice(HapiFunctionTable *hapi, uint8_t chan, uint8_t dataNv, uint8_t limitsNv,
                                             uint8_t dataVol, uint8_t limitsVol) {
    const uint8_t data[2] = {dataNv, dataVol};
    const uint8_t limits[2] = {limitsNv, limitsVol};
    for (int i = 0; i < 2; ++i) {
        QEL_DEBUG("QZHIPMSetChannelAccessInfo\n Channel: %02x\n Channel data: %02x\n Channel limits: %02x\n", chan,
                  data[i], limits[i]);
        const QelIpmiStatus status = QelIpmiWriteWithRetry("QZHIPMSetChannelAccessInfo", [&] {
            return hapi->QZHIPMSetChannelAccessInfo(0, chan, data[i], limits[i], QZHIPM_TIMEOUT);
        });
        if (status != QELIPMI_SUCCESS) {
            return status;
        }
    }
    return QELIPMI_SUCCESS;
}

// Common front of the channel access operations: table and private data,
// then the LAN channel.
QelIpmiStatus QelIpmiLanChannelFront(const char *name, QelIpmiInterface *table, bool argOk, HapiFunctionTable **hapi,
                                     uint8_t *chan) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    *hapi = HapiOf(priv);
    if (*hapi == nullptr || !argOk) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const QelIpmiStatus status = getLanChanNumb(priv, chan);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

namespace {

// One LAN parameter read into the caller's bytes, with the operation's own
// closing line on failure.
QelIpmiStatus GetParam(const char *name, QelIpmiInterface *table, uint8_t param, uint8_t length, uint8_t *dest) {
    QEL_TRACE_START(name);
    if (table == nullptr || dest == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const QelIpmiStatus status = getLanCfgParam(QelIpmiPrivate(table), param, 0, 0, length, dest);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

QelIpmiStatus SetParam(const char *name, QelIpmiInterface *table, uint8_t param, uint8_t length, const uint8_t *data) {
    QEL_TRACE_START(name);
    if (table == nullptr || data == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    const QelIpmiStatus status = setLanCfgParam(QelIpmiPrivate(table), param, length, data);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

// Read-modify-write of the VLAN word (parameter 20, little-endian).
QelIpmiStatus RewriteVlanWord(const char *name, QelIpmiInterface *table, uint16_t keepMask, uint16_t orBits) {
    QEL_TRACE_START(name);
    if (table == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    uint8_t bytes[2] = {0, 0};
    QelIpmiStatus status = getLanCfgParam(priv, kParamVlanId, 0, 0, 2, bytes);
    if (status == QELIPMI_SUCCESS) {
        const uint16_t word = static_cast<uint16_t>((QelGetLe16(bytes) & keepMask) | orBits);
        bytes[0] = static_cast<uint8_t>(word & 0xFF);
        bytes[1] = static_cast<uint8_t>(word >> 8);
        status = setLanCfgParam(priv, kParamVlanId, 2, bytes);
    }
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

} // namespace

// ---------------------------------------------------------------- LAN parameters

QelIpmiStatus getLanCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t setSelector, uint8_t blockSelector,
                             uint8_t dataLength, uint8_t *destination) {
    QEL_DEBUG("\ngetLanCfgParam:\n\n");
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr || destination == nullptr) {
        QEL_TRACE_RC("getLanCfgParam", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t chan = 0;
    QelIpmiStatus status = getLanChanNumb(priv, &chan);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getLanCfgParam", status);
        return status;
    }
    const uint8_t answerLength = static_cast<uint8_t>(dataLength + 1);
    QEL_DEBUG("QZHIPMGetLANConfigurationParameter\n Channel: %02x\n Parameter: %02x\n Set selector: %02x\n"
              " Block selector: %02x\n Length: %02x\n",
              chan, param, setSelector, blockSelector, answerLength);
    uint32_t libStatus = 0;
    uint8_t *answer = LanRetryRead(
        hapi,
        [&](uint32_t *st) {
            return hapi->QZHIPMGetLANConfigurationParameter(0, chan, param, setSelector, blockSelector, st,
                                                            answerLength, QZHIPM_TIMEOUT);
        },
        &libStatus);
    if (libStatus != 0 || answer == nullptr) {
        QEL_ERROR("\nQZHIPMGetLANConfigurationParameter IPMI Completion Code: 0x%02X -- %s\n\n", libStatus,
                  getIpmiCompletionCodeStr(libStatus));
        if (answer != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
        }
        status = QELIPMI_CMD_FAILED;
        QEL_TRACE_RC("getLanCfgParam", status);
        return status;
    }
    if (param != kParamCommunity) {
        TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, answerLength);
    }
    std::memcpy(destination, answer + 1, dataLength);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setLanCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, const uint8_t *data) {
    QEL_DEBUG("\nsetLanCfgParam:\n\n");
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr || data == nullptr) {
        QEL_TRACE_RC("setLanCfgParam", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t chan = 0;
    QelIpmiStatus status = getLanChanNumb(priv, &chan);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setLanCfgParam", status);
        return status;
    }
    QEL_DEBUG("QZHIPMSetLANConfigurationParameter\n Channel: %02x\n Parameter: %02x\n Length: %02x\n", chan, param,
              dataLength);
    if (param != kParamCommunity) {
        TraceHexDump(TRACE_DEBUG, "ParameterData:\n", data, dataLength);
    }
    status = QelIpmiWriteWithRetry("QZHIPMSetLANConfigurationParameter", [&] {
        return hapi->QZHIPMSetLANConfigurationParameter(0, chan, param, data, dataLength, QZHIPM_TIMEOUT);
    });
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setLanCfgParam", status);
    }
    return status;
}

QelIpmiStatus getNicIpAddr(QelIpmiInterface *table, uint8_t *ipv4) {
    return GetParam("getNicIpAddr", table, kParamIpAddress, 4, ipv4);
}
QelIpmiStatus setNicIpAddr(QelIpmiInterface *table, const uint8_t *ipv4) {
    return SetParam("setNicIpAddr", table, kParamIpAddress, 4, ipv4);
}
QelIpmiStatus getNicSubnetMask(QelIpmiInterface *table, uint8_t *ipv4) {
    return GetParam("getNicSubnetMask", table, kParamSubnetMask, 4, ipv4);
}
QelIpmiStatus setNicSubnetMask(QelIpmiInterface *table, const uint8_t *ipv4) {
    return SetParam("setNicSubnetMask", table, kParamSubnetMask, 4, ipv4);
}
QelIpmiStatus getNicGateway(QelIpmiInterface *table, uint8_t *ipv4) {
    return GetParam("getNicGateway", table, kParamGateway, 4, ipv4);
}
QelIpmiStatus setNicGateway(QelIpmiInterface *table, const uint8_t *ipv4) {
    return SetParam("setNicGateway", table, kParamGateway, 4, ipv4);
}
QelIpmiStatus getNicMacAddr(QelIpmiInterface *table, uint8_t *mac6) {
    return GetParam("getNicMacAddr", table, kParamMacAddress, QEL_MAC_SIZE, mac6);
}

QelIpmiStatus getNicUseDhcpState(QelIpmiInterface *table, uint32_t *state) {
    if (state == nullptr) {
        QEL_TRACE_START("getNicUseDhcpState");
        QEL_TRACE_RC("getNicUseDhcpState", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t source = 0;
    QelIpmiStatus status = GetParam("getNicUseDhcpState", table, kParamIpSource, 1, &source);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    switch (source & 0x0F) {
    case 1: // static
        *state = 0;
        return QELIPMI_SUCCESS;
    case 2: // DHCP
        *state = 1;
        return QELIPMI_SUCCESS;
    default:
        QEL_TRACE_RC("getNicUseDhcpState", QELIPMI_UNKNOWN_VALUE);
        return QELIPMI_UNKNOWN_VALUE;
    }
}

QelIpmiStatus setNicUseDhcpState(QelIpmiInterface *table, uint32_t state) {
    const uint8_t source = state == 1 ? 2 : 1;
    return SetParam("setNicUseDhcpState", table, kParamIpSource, 1, &source);
}

QelIpmiStatus getNicVlanPriority(QelIpmiInterface *table, uint8_t *priority) {
    return GetParam("getNicVlanPriority", table, kParamVlanPriority, 1, priority);
}

QelIpmiStatus setNicVlanPriority(QelIpmiInterface *table, uint32_t priority) {
    const uint8_t value = static_cast<uint8_t>(priority & 0xFF);
    return SetParam("setNicVlanPriority", table, kParamVlanPriority, 1, &value);
}

QelIpmiStatus getNicVlanID(QelIpmiInterface *table, uint16_t *vlanId) {
    if (vlanId == nullptr) {
        QEL_TRACE_START("getNicVlanID");
        QEL_TRACE_RC("getNicVlanID", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t bytes[2] = {0, 0};
    const QelIpmiStatus status = GetParam("getNicVlanID", table, kParamVlanId, 2, bytes);
    if (status == QELIPMI_SUCCESS) {
        *vlanId = static_cast<uint16_t>(QelGetLe16(bytes) & 0x0FFF);
    }
    return status;
}

QelIpmiStatus getNicVlanState(QelIpmiInterface *table, uint32_t *state) {
    if (state == nullptr) {
        QEL_TRACE_START("getNicVlanState");
        QEL_TRACE_RC("getNicVlanState", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t bytes[2] = {0, 0};
    const QelIpmiStatus status = GetParam("getNicVlanState", table, kParamVlanId, 2, bytes);
    if (status == QELIPMI_SUCCESS) {
        *state = (QelGetLe16(bytes) & 0x8000) != 0 ? 1 : 0;
    }
    return status;
}

QelIpmiStatus setNicVlanID(QelIpmiInterface *table, uint16_t vlanId) {
    return RewriteVlanWord("setNicVlanID", table, 0xF000, vlanId);
}

QelIpmiStatus setNicVlanState(QelIpmiInterface *table, uint32_t state) {
    return state == 1 ? RewriteVlanWord("setNicVlanState", table, 0xFFFF, 0x8000)
                      : RewriteVlanWord("setNicVlanState", table, 0x7FFF, 0);
}

// ---------------------------------------------------------------- channel access

QelIpmiStatus getLanChanState(QelIpmiInterface *table, uint32_t *state) {
    QEL_TRACE_START("getLanChanState");
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = QelIpmiLanChannelFront("getLanChanState", table, state != nullptr, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t access[2];
    status = QelIpmiReadChannelAccess(hapi, chan, access);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getLanChanState", status);
        return status;
    }
    *state = (access[0] & 0x07) != 0 ? 1 : 0;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getLanChanPrivLimit(QelIpmiInterface *table, uint32_t *privLimit) {
    QEL_TRACE_START("getLanChanPrivLimit");
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = QelIpmiLanChannelFront("getLanChanPrivLimit", table, privLimit != nullptr, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t access[2];
    status = QelIpmiReadChannelAccess(hapi, chan, access);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getLanChanPrivLimit", status);
        return status;
    }
    *privLimit = access[1] & 0x0F;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setLanChanState(QelIpmiInterface *table, uint32_t state) {
    QEL_TRACE_START("setLanChanState");
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = QelIpmiLanChannelFront("setLanChanState", table, true, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t access[2];
    status = QelIpmiReadChannelAccess(hapi, chan, access);
    if (status == QELIPMI_SUCCESS) {
        // Access mode 2 (always available) or 0 (disabled); the disable bits
        // stay, and the privilege limit is left alone (bits 7-6 zero).
        uint8_t mode = static_cast<uint8_t>(access[0] & 0xF8);
        if (state != 0) {
            mode |= 0x02;
        }
        mode &= 0x3F;
        const uint8_t dataNv = static_cast<uint8_t>(mode | kWriteNonVolatile);
        const uint8_t dataVol = static_cast<uint8_t>((dataNv & 0xBF) | kWriteVolatile);
        const uint8_t limits = static_cast<uint8_t>(access[1] & 0x0F);
        status = QelIpmiWriteChannelAccessTwice(hapi, chan, dataNv, limits, dataVol, limits);
    }
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setLanChanState", status);
    }
    return status;
}

QelIpmiStatus setLanChanPrivLimit(QelIpmiInterface *table, uint32_t privLimit) {
    QEL_TRACE_START("setLanChanPrivLimit");
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = QelIpmiLanChannelFront("setLanChanPrivLimit", table, privLimit != 0, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t access[2];
    status = QelIpmiReadChannelAccess(hapi, chan, access);
    if (status == QELIPMI_SUCCESS) {
        // Access settings left alone (bits 7-6 zero); the limit written
        // non-volatile, then volatile.
        const uint8_t data = static_cast<uint8_t>(access[0] & 0x3F);
        const uint8_t limit = static_cast<uint8_t>(privLimit & 0xFF);
        status = QelIpmiWriteChannelAccessTwice(hapi, chan, data, static_cast<uint8_t>(limit | kWriteNonVolatile), data,
                                                static_cast<uint8_t>(limit | kWriteVolatile));
    }
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("setLanChanPrivLimit", status);
    }
    return status;
}

// ---------------------------------------------------------------- channel key
//
// The key is a secret: it travels between the caller's buffer and the
// library only, and no byte of it is traced or dumped.

namespace {
QelIpmiStatus KeyFront(const char *name, QelIpmiInterface *table, const void *key, HapiFunctionTable **hapi,
                       uint8_t *chan) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    *hapi = HapiOf(priv);
    if (*hapi == nullptr || key == nullptr) {
        QEL_ERROR("\nQelIpmi::%s: Invalid Input Parameter\n\n", name);
        return QELIPMI_INVALID_PARAM;
    }
    const QelIpmiStatus status = getLanChanNumb(priv, chan);
    if (status != QELIPMI_SUCCESS) {
        QEL_ERROR("\nQelIpmi::%s getLanChanNumb Return Code: %u -- %s\n\n", name, status, QelIpmiGetStatusStr(status));
    }
    return status;
}
} // namespace

QelIpmiStatus setChanSecurityKey(QelIpmiInterface *table, uint32_t keyId, const uint8_t *key20) {
    QEL_TRACE_START("setChanSecurityKey");
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    const QelIpmiStatus status = KeyFront("setChanSecurityKey", table, key20, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const uint8_t id = static_cast<uint8_t>(keyId & 0xFF);
    QEL_DEBUG("QZHIPMSetChannelSecurityKeys\n Channel: %02x\n Operation: %02x\n Key ID: %02x\n Length: %02x\n", chan,
              kKeyOpSet, id, QEL_CHAN_KEY_SIZE);
    uint32_t libStatus = 0;
    uint8_t *answer = QelIpmiRetryRead(
        hapi,
        [&](uint32_t *st) {
            return hapi->QZHIPMSetChannelSecurityKeys(chan, kKeyOpSet, id, key20, QEL_CHAN_KEY_SIZE, st,
                                                      QZHIPM_TIMEOUT);
        },
        &libStatus);
    if (answer != nullptr) {
        hapi->QZHIPMIFreeGeneric(answer);
    }
    if (libStatus != 0) {
        QEL_ERROR("\nQZHIPMSetChannelSecurityKeys IPMI Completion Code: 0x%02X -- %s\n\n", libStatus,
                  getIpmiCompletionCodeStr(libStatus));
        return QELIPMI_CMD_FAILED;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getChanSecurityKey(QelIpmiInterface *table, uint32_t keyId, uint8_t *key20) {
    QEL_TRACE_START("getChanSecurityKey");
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    const QelIpmiStatus status = KeyFront("getChanSecurityKey", table, key20, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const uint8_t id = static_cast<uint8_t>(keyId & 0xFF);
    QEL_DEBUG("QZHIPMSetChannelSecurityKeys\n Channel: %02x\n Operation: %02x\n Key ID: %02x\n Length: %02x\n", chan,
              kKeyOpRead, id, kKeyReadLength);
    uint32_t libStatus = 0;
    uint8_t *answer = QelIpmiRetryRead(
        hapi,
        [&](uint32_t *st) {
            return hapi->QZHIPMSetChannelSecurityKeys(chan, kKeyOpRead, id, nullptr, kKeyReadLength, st,
                                                      QZHIPM_TIMEOUT);
        },
        &libStatus);
    if (libStatus != 0 || answer == nullptr) {
        QEL_ERROR("\nQZHIPMSetChannelSecurityKeys IPMI Completion Code: 0x%02X -- %s\n\n", libStatus,
                  getIpmiCompletionCodeStr(libStatus));
        if (answer != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
        }
        return QELIPMI_CMD_FAILED;
    }
    std::memcpy(key20, answer + 1, QEL_CHAN_KEY_SIZE); // byte 0 is the lock status
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}
