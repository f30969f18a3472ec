// IPMI user accounts and session counts: name, password and enabled state,
// the user's access on the LAN and serial channels, serial-over-LAN payload
// access, the name and password check, and the session counts.  Passwords
// are never traced and their buffers are wiped before they go out of scope.
#include <cstring>
#include <string.h>

#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kOpSetPassword = 2;
constexpr uint8_t kOpTestPassword = 3;
constexpr uint8_t kPasswordBufferSize = 20;
constexpr uint8_t kPasswordShortForm = 16;
constexpr uint8_t kPasswordLongFormFlag = 0x80;
constexpr unsigned kNameSize = 16;

constexpr uint8_t kAccessChange = 0x80;    // Set User Access: change bits 6-4
constexpr uint8_t kAccessMessaging = 0x10; // IPMI messaging enabled
constexpr uint8_t kAccessLinkAuth = 0x20;  // link authentication enabled
constexpr uint8_t kEnabledBySetPassword = 0x40;
constexpr uint8_t kDisabledBySetPassword = 0x80;
constexpr uint8_t kPrivLimitMask = 0x0F;
constexpr uint8_t kSessionCountMask = 0x3F;
constexpr uint8_t kPayloadDisable = 0x40;
constexpr uint8_t kSolPayloadBit = 0x02;

HapiFunctionTable *HapiOf(QelIpmiInterface *table) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    return priv != nullptr ? priv->pHapi : nullptr;
}

// Null table (no bound library) or a missing argument: 4 with the closing line.
QelIpmiStatus Invalid(const char *name) {
    QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
    return QELIPMI_INVALID_PARAM;
}

QelIpmiStatus Fail(const char *name, QelIpmiStatus status) {
    QEL_TRACE_RC(name, status);
    return status;
}

// A 20-byte zeroed password buffer holding at most 20 characters of text,
// wiped when it goes out of scope.
struct PasswordBuffer {
    uint8_t bytes[kPasswordBufferSize] = {};
    explicit PasswordBuffer(const char *text) {
        const size_t n = strnlen(text, kPasswordBufferSize);
        std::memcpy(bytes, text, n);
    }
    ~PasswordBuffer() { explicit_bzero(bytes, sizeof(bytes)); }
    PasswordBuffer(const PasswordBuffer &) = delete;
    PasswordBuffer &operator=(const PasswordBuffer &) = delete;
};

// Get User Access on one channel: the 4 answer bytes.
QelIpmiStatus ReadUserAccess(HapiFunctionTable *hapi, uint8_t chan, uint8_t userId, uint8_t access[4]) {
    QEL_DEBUG("QZHIPMGetUserAccessInfo\n Channel: %02x\n User ID: %02x\n", chan, userId);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetUserAccessInfo",
        [&](uint32_t *st) { return hapi->QZHIPMGetUserAccessInfo(0, chan, userId, st, QZHIPM_TIMEOUT); }, &answer);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    std::memcpy(access, answer, 4);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus WriteUserAccess(HapiFunctionTable *hapi, uint8_t data1, uint8_t userId, uint8_t limits) {
    QEL_DEBUG("QZHIPMSetUserAccessInfo\n Data: %02x\n User ID: %02x\n Limits: %02x\n", data1, userId, limits);
    return QelIpmiWriteWithRetry("QZHIPMSetUserAccessInfo", [&] {
        return hapi->QZHIPMSetUserAccessInfo(0, data1, userId, limits, QZHIPM_TIMEOUT);
    });
}

QelIpmiStatus SetUserPassword(HapiFunctionTable *hapi, uint8_t userId, uint8_t op, uint8_t length,
                              const uint8_t *buffer) {
    QEL_DEBUG("QZHIPMSetUserPassword\n User ID: %02x\n Operation: %02x\n Length: %02x\n", userId, op, length);
    return QelIpmiWriteWithRetry("QZHIPMSetUserPassword", [&] {
        return hapi->QZHIPMSetUserPassword(0, userId, op, length, length != 0 ? buffer : nullptr, QZHIPM_TIMEOUT);
    });
}

// Raw status of a password test (no failure trace: the caller decides).
uint32_t TestPassword(HapiFunctionTable *hapi, uint8_t userId, uint8_t length, const uint8_t *buffer) {
    QEL_DEBUG("QZHIPMSetUserPassword\n User ID: %02x\n Operation: %02x\n Length: %02x\n", userId, kOpTestPassword,
              length);
    return QelIpmiRetryWrite(
        [&] { return hapi->QZHIPMSetUserPassword(0, userId, kOpTestPassword, length, buffer, QZHIPM_TIMEOUT); });
}

QelIpmiStatus ReadUserName(HapiFunctionTable *hapi, uint8_t userId, uint8_t name[kNameSize]) {
    QEL_DEBUG("QZHIPMGetUserName\n User ID: %02x\n", userId);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetUserName", [&](uint32_t *st) { return hapi->QZHIPMGetUserName(0, userId, st, QZHIPM_TIMEOUT); },
        &answer);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    std::memcpy(name, answer, kNameSize);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

// Enabled state of a user as one channel's Get User Access answer says it.
uint32_t EnabledFromAccess(const uint8_t access[4]) {
    if ((access[1] & kEnabledBySetPassword) != 0) {
        QEL_DEBUG("Enabling user\n");
        return 1;
    }
    if ((access[1] & kDisabledBySetPassword) != 0) {
        QEL_DEBUG("Disabling user\n");
        return 0;
    }
    if ((access[3] & (kAccessMessaging | kAccessLinkAuth)) != 0) {
        QEL_DEBUG("Enabling user OLD check\n");
        return 1;
    }
    QEL_DEBUG("Disabling user OLD check\n");
    return 0;
}

QelIpmiStatus ReadSessionInfo(const char *name, QelIpmiInterface *table, uint32_t *count, unsigned byteIndex) {
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr || count == nullptr) {
        return Invalid(name);
    }
    QEL_DEBUG("QZHIPMGetSessionInfo\n Session index: %02x\n", 0);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetSessionInfo",
        [&](uint32_t *st) { return hapi->QZHIPMGetSessionInfo(0, 0, nullptr, 0, st, 3, QZHIPM_TIMEOUT); }, &answer);
    if (status != QELIPMI_SUCCESS) {
        return Fail(name, status);
    }
    *count = answer[byteIndex] & kSessionCountMask;
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

// Common front of the channel operations: library, argument, channel.
QelIpmiStatus ChannelFront(const char *name, QelIpmiInterface *table, bool argOk, bool serial, HapiFunctionTable **hapi,
                           uint8_t *chan) {
    QEL_TRACE_START(name);
    *hapi = HapiOf(table);
    if (*hapi == nullptr || !argOk) {
        return Invalid(name);
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    const QelIpmiStatus status = serial ? getSerialChanNumb(priv, chan) : getLanChanNumb(priv, chan);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

// The channel front followed by Get User Access on that channel; a failed
// read carries the closing trace line.
QelIpmiStatus ChannelAccess(const char *name, QelIpmiInterface *table, bool argOk, bool serial,
                            HapiFunctionTable **hapi, uint8_t *chan, uint8_t userId, uint8_t access[4]) {
    QelIpmiStatus status = ChannelFront(name, table, argOk, serial, hapi, chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    status = ReadUserAccess(*hapi, *chan, userId, access);
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus GetPrivLimit(const char *name, QelIpmiInterface *table, uint8_t userId, uint32_t *privLevel,
                           bool serial) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    uint8_t access[4];
    QelIpmiStatus status = ChannelAccess(name, table, privLevel != nullptr, serial, &hapi, &chan, userId, access);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *privLevel = access[3] & kPrivLimitMask;
    return QELIPMI_SUCCESS;
}

} // namespace

QelIpmiStatus getNumbActiveSessions(QelIpmiInterface *table, uint32_t *count) {
    return ReadSessionInfo("getNumbActiveSessions", table, count, 2);
}

QelIpmiStatus getMaxActiveSessions(QelIpmiInterface *table, uint32_t *count) {
    return ReadSessionInfo("getMaxActiveSessions", table, count, 1);
}

QelIpmiStatus setUserState(QelIpmiInterface *table, uint8_t userId, uint32_t operation) {
    static const char name[] = "setUserState";
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr) {
        return Invalid(name);
    }
    const QelIpmiStatus status = SetUserPassword(hapi, userId, static_cast<uint8_t>(operation), 0, nullptr);
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus getUserState(QelIpmiInterface *table, uint8_t userId, uint32_t *state) {
    static const char name[] = "getUserState";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    uint8_t access[4];
    QelIpmiStatus status = ChannelAccess(name, table, state != nullptr, false, &hapi, &chan, userId, access);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    QEL_DEBUG("EnabledUserNumber: %x, AccessLevel: %x\n", access[1], access[3]);
    uint32_t result = EnabledFromAccess(access);
    *state = result;
    if (result == 1) {
        return QELIPMI_SUCCESS;
    }
    status = getSerialChanNumb(QelIpmiPrivate(table), &chan);
    if (status != QELIPMI_SUCCESS) {
        return Fail(name, status);
    }
    status = ReadUserAccess(hapi, chan, userId, access);
    if (status != QELIPMI_SUCCESS) {
        return Fail(name, status);
    }
    QEL_DEBUG(":: %x\n", access[1]);
    QEL_DEBUG("EnabledUserNumber: %x, AccessLevel: %x\n", access[1], access[3]);
    result = EnabledFromAccess(access);
    *state = result;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getUserIpmiLanState(QelIpmiInterface *table, uint8_t userId, uint32_t *state) {
    static const char name[] = "getUserIpmiLanState";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    uint8_t access[4];
    QelIpmiStatus status = ChannelAccess(name, table, state != nullptr, false, &hapi, &chan, userId, access);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *state = (access[3] & kAccessMessaging) != 0 ? 1 : 0;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setUserIpmiLanState(QelIpmiInterface *table, uint8_t userId, uint32_t state) {
    static const char name[] = "setUserIpmiLanState";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    uint8_t access[4];
    QelIpmiStatus status = ChannelAccess(name, table, true, false, &hapi, &chan, userId, access);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t data1 = static_cast<uint8_t>(chan | kAccessChange);
    if (state == 1) {
        data1 |= kAccessMessaging;
    }
    status = WriteUserAccess(hapi, data1, userId, access[3] & kPrivLimitMask);
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus getUserIpmiLanPriv(QelIpmiInterface *table, uint8_t userId, uint32_t *privLevel) {
    return GetPrivLimit("getUserIpmiLanPriv", table, userId, privLevel, false);
}

QelIpmiStatus getUserIpmiSerialPriv(QelIpmiInterface *table, uint8_t userId, uint32_t *privLevel) {
    return GetPrivLimit("getUserIpmiSerialPriv", table, userId, privLevel, true);
}

QelIpmiStatus setUserIpmiLanPriv(QelIpmiInterface *table, uint8_t userId, uint8_t privLevel) {
    static const char name[] = "setUserIpmiLanPriv";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = ChannelFront(name, table, true, false, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    status = WriteUserAccess(hapi, static_cast<uint8_t>(chan | kAccessChange | kAccessMessaging), userId, privLevel);
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus setUserIpmiSerialPriv(QelIpmiInterface *table, uint8_t userId, uint8_t privLevel) {
    static const char name[] = "setUserIpmiSerialPriv";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = ChannelFront(name, table, true, true, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    status = WriteUserAccess(hapi, chan, userId, privLevel);
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus getUserIpmiSolState(QelIpmiInterface *table, uint8_t userId, uint32_t *state) {
    static const char name[] = "getUserIpmiSolState";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = ChannelFront(name, table, state != nullptr, false, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    QEL_DEBUG("QZHIPMGetUserPayloadAccessData\n Channel: %02x\n User ID: %02x\n", chan, userId);
    uint8_t *answer = nullptr;
    status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetUserPayloadAccessData",
        [&](uint32_t *st) { return hapi->QZHIPMGetUserPayloadAccessData(chan, userId, st, QZHIPM_TIMEOUT); }, &answer);
    if (status != QELIPMI_SUCCESS) {
        return Fail(name, status);
    }
    *state = (answer[0] & kSolPayloadBit) != 0 ? 1 : 0;
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setUserIpmiSolState(QelIpmiInterface *table, uint8_t userId, uint32_t state) {
    static const char name[] = "setUserIpmiSolState";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = ChannelFront(name, table, true, false, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const uint8_t userByte = static_cast<uint8_t>(state == 0 ? (userId | kPayloadDisable) : userId);
    const uint8_t payload[4] = {kSolPayloadBit, 0, 0, 0};
    TraceHexDump(TRACE_DEBUG, "IPMIUserPayloadData:\n", payload, sizeof(payload));
    QEL_DEBUG("QZHIPMSetUserPayloadAccessData\n Channel: %02x\n User: %02x\n", chan, userByte);
    status = QelIpmiWriteWithRetry("QZHIPMSetUserPayloadAccessData", [&] {
        return hapi->QZHIPMSetUserPayloadAccessData(chan, userByte, payload, QZHIPM_TIMEOUT);
    });
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus getUsername(QelIpmiInterface *table, uint8_t userId, uint8_t *name16) {
    static const char name[] = "getUsername";
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr || name16 == nullptr) {
        return Invalid(name);
    }
    std::memset(name16, 0, kNameSize);
    uint8_t stored[kNameSize];
    const QelIpmiStatus status = ReadUserName(hapi, userId, stored);
    if (status != QELIPMI_SUCCESS) {
        return Fail(name, status);
    }
    for (unsigned i = 0; i < kNameSize && stored[i] != 0; ++i) {
        name16[i] = stored[i];
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setUsername(QelIpmiInterface *table, uint8_t userId, const char *userName) {
    static const char name[] = "setUsername";
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr || userName == nullptr) {
        return Invalid(name);
    }
    uint8_t bytes[kNameSize] = {};
    std::memcpy(bytes, userName, strnlen(userName, kNameSize));
    QEL_DEBUG("UserName: %.16s\n", userName);
    TraceHexDump(TRACE_DEBUG, "userName:\n", bytes, kNameSize);
    QEL_DEBUG("QZHIPMSetUserName\n User ID: %02x\n", userId);
    const QelIpmiStatus status = QelIpmiWriteWithRetry(
        "QZHIPMSetUserName", [&] { return hapi->QZHIPMSetUserName(0, userId, bytes, QZHIPM_TIMEOUT); });
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus setPassword(QelIpmiInterface *table, uint8_t userId, const char *password) {
    static const char name[] = "setPassword";
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr || password == nullptr) {
        return Invalid(name);
    }
    const PasswordBuffer buffer(password);
    uint8_t length = kPasswordShortForm;
    uint8_t id = userId;
    if (strnlen(password, kPasswordShortForm + 1) > kPasswordShortForm) {
        length = kPasswordBufferSize;
        id = static_cast<uint8_t>(id | kPasswordLongFormFlag);
    }
    const QelIpmiStatus status = SetUserPassword(hapi, id, kOpSetPassword, length, buffer.bytes);
    return status == QELIPMI_SUCCESS ? status : Fail(name, status);
}

QelIpmiStatus validateUser(QelIpmiInterface *table, uint8_t userId, const char *userName, const char *password) {
    static const char name[] = "validateUser";
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(table);
    if (hapi == nullptr || userName == nullptr || password == nullptr) {
        return Invalid(name);
    }
    char stored[kNameSize + 1] = {};
    QelIpmiStatus status = ReadUserName(hapi, userId, reinterpret_cast<uint8_t *>(stored));
    if (status != QELIPMI_SUCCESS) {
        return Fail(name, status);
    }
    if (std::strncmp(stored, userName, kNameSize) != 0) {
        return Fail(name, QELIPMI_FUNCTION_FAILED);
    }
    const PasswordBuffer buffer(password);
    uint32_t libStatus = TestPassword(hapi, userId, kPasswordShortForm, buffer.bytes);
    QEL_DEBUG("\nQZHIPMSetUserPassword to Test Password Return Status: 0x%02X\n\n", libStatus);
    if (libStatus == 0) {
        return QELIPMI_SUCCESS;
    }
    libStatus =
        TestPassword(hapi, static_cast<uint8_t>(userId | kPasswordLongFormFlag), kPasswordBufferSize, buffer.bytes);
    if (libStatus == 0) {
        return QELIPMI_SUCCESS;
    }
    QEL_ERROR("\nQZHIPMSetUserPassword to Test Password Return Status: 0x%02X\n\n", libStatus);
    return Fail(name, QELIPMI_FUNCTION_FAILED);
}
