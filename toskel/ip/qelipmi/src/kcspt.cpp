// Firmware command service (NetFn 0x30, command 0xD2): command lines, their
// replies and files travel in small chunks under a command ID that the
// controller hands out; also the availability check and the debug switch.
//
// Command texts, replies and file contents may carry passwords, PINs and
// private keys: they are never traced, and the debug dumps stop at the last
// header byte of every request and answer.
#include <algorithm>
#include <cstring>

#include "osservices.h"
#include "qelipmi.h"
#include "qelipmi_internal.h"

uint8_t debug_flag = 0;

namespace {
constexpr uint8_t kNetFnOem = 0x30;
constexpr uint8_t kCmdPassThrough = 0xD2;

constexpr uint8_t kSubCommandText = 0;
constexpr uint8_t kSubCommandReply = 1;
constexpr uint8_t kSubCommandFile = 2;

constexpr uint8_t kStatusAccepted = 0x00;
constexpr uint8_t kStatusBusyC0 = 0xC0;
constexpr uint8_t kStatusBusyFF = 0xFF;
constexpr uint8_t kStatusWorking = 0x7E;

constexpr uint32_t kTextChunk = 32;  // text bytes per command-text request
constexpr uint32_t kReplyChunk = 30; // reply bytes per reading request
constexpr uint32_t kSendChunk = 31;  // file bytes per request to the controller
constexpr uint32_t kRecvChunk = 29;  // file bytes per answer from the controller

// Header bytes (NetFn/LUN, command and the sub-command's header) of each
// kind of request and answer; the only bytes the debug dump shows.
constexpr uint32_t kTextReqHeader = 8;
constexpr uint32_t kReplyReqHeader = 8;
constexpr uint32_t kFileReqHeader = 9;
constexpr uint32_t kTextRspLength = 9;
constexpr uint32_t kPollRspLength = 9;
constexpr uint32_t kReadRspLength = 39;
constexpr uint32_t kReadRspHeader = 9;
constexpr uint32_t kFileRspLength = 10;
constexpr uint32_t kFileChunkRspLength = 39;

constexpr int kBusyAnswers = 3;   // busy answers allowed at the start of an exchange
constexpr int kStartTries = 30;   // start requests of one exchange in all
constexpr int kReplyPolls = 1200; // polls for the end of a command
constexpr unsigned kBusySleepMs = 1000;
constexpr unsigned kWorkingSleepMs = 100;
constexpr unsigned kPollFailSleepMs = 1000;
constexpr uint32_t kMaxLength16 = 0xFFFF;
// Largest file the host sends (its upload limit); every chunk's offset stays
// below 65536, only the end request's byte count wraps to 0 at the limit.
constexpr uint32_t kMaxFileLength = 0x10000;

// Response data byte n (after the completion code).
inline uint8_t RspData(const RawIpmiCommand &rsp, uint32_t n) {
    return rsp.Parameters.IRREx.ReqRspBuffer[3 + n];
}
inline const uint8_t *RspDataPtr(const RawIpmiCommand &rsp, uint32_t n) {
    return &rsp.Parameters.IRREx.ReqRspBuffer[3 + n];
}
inline void PutLe16(uint8_t *p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// One request of the command service.  Only `reqHeader` bytes of the request
// and `rspHeader` bytes of the answer appear in a debug dump.
QelIpmiStatus Exchange(QelIpmiPrivateData *priv, const uint8_t *data, uint32_t dataLen, uint32_t reqHeader,
                       uint32_t rspLength, uint32_t rspHeader, RawIpmiCommand *rsp) {
    RawIpmiCommand req;
    if (!QelIpmiFillRawRequest(&req, kNetFnOem, kCmdPassThrough, data, dataLen, rspLength)) {
        return QELIPMI_CMD_FAILED;
    }
    if (debug_flag) {
        QelPrintDebugInfo(req.Parameters.IRREx.ReqRspBuffer, std::min(req.RequestLength, reqHeader), 1);
    }
    const QelIpmiStatus status = QelIpmiRawCommand(priv->pHapi, &req, rsp, false);
    if (status != QELIPMI_SUCCESS) {
        QEL_DEBUG("Pass-through request failed: Status %u, IOCTL data status %u\n", rsp->Status, rsp->IoctlStatus);
        return status;
    }
    if (debug_flag) {
        QelPrintDebugInfo(rsp->Parameters.IRREx.ReqRspBuffer, std::min(rspLength, rspHeader), 2);
    }
    return QELIPMI_SUCCESS;
}

// Start request of an exchange: resent while the controller is busy (three
// busy answers, one second apart) or answers without a command ID, at most
// kStartTries times.  `idByte` is the response data byte of the command ID.
QelIpmiStatus StartExchange(QelIpmiPrivateData *priv, const uint8_t *data, uint32_t dataLen, uint32_t reqHeader,
                            uint32_t rspLength, uint32_t idByte, RawIpmiCommand *rsp, uint8_t *commandId) {
    int busy = 0;
    for (int tries = 0; tries < kStartTries; ++tries) {
        if (Exchange(priv, data, dataLen, reqHeader, rspLength, rspLength, rsp) != QELIPMI_SUCCESS) {
            return QELIPMI_CMD_FAILED;
        }
        const uint8_t status = RspData(*rsp, 0);
        const uint8_t id = RspData(*rsp, idByte);
        if (status == kStatusAccepted && id != 0) {
            *commandId = id;
            QEL_DEBUG("Command ID obatained successfully = %d\n", id);
            return QELIPMI_SUCCESS;
        }
        if (status == kStatusBusyC0 || status == kStatusBusyFF) {
            QEL_DEBUG("Command service busy (0x%02X)\n", status);
            OSSleep(kBusySleepMs);
            if (++busy >= kBusyAnswers) {
                if (id != 0) {
                    *commandId = id;
                    QEL_DEBUG("Command ID obatained successfully = %d\n", id);
                    return QELIPMI_SUCCESS;
                }
                return status;
            }
        }
        // Accepted without an ID, or an unknown status: ask again at once.
    }
    QEL_ERROR("\nPass-through exchange could not be started after %d tries\n\n", kStartTries);
    return QELIPMI_CMD_FAILED;
}

QelIpmiStatus Fail(const char *name, QelIpmiStatus status) {
    QEL_TRACE_RC(name, status);
    return status;
}

} // namespace

void QelPrintDebugInfo(const uint8_t *buffer, uint32_t length, int kind) {
    if (buffer == nullptr) {
        return;
    }
    QEL_DEBUG("%s", kind == 1 ? "Request data = " : "Response data = ");
    for (uint32_t i = 0; i < length; ++i) {
        QEL_DEBUG(" %02x", buffer[i]);
    }
    QEL_DEBUG("\n");
}

QelIpmiStatus KcsPtQelCheckMw(QelIpmiInterface *table, uint32_t *notAvailable) {
    QEL_TRACE_START("KcsPtQelCheckMw");
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (table == nullptr || notAvailable == nullptr || priv == nullptr || priv->pHapi == nullptr) {
        QEL_TRACE_RC("KcsPtQelCheckMw", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    *notAvailable = 1;

    uint32_t flags = 0;
    QelIpmiStatus status = QelIpmiDetect(table, &flags);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("KcsPtQelCheckMw", status);
        return status;
    }
    if ((flags & QEL_FLAG_READY) == 0) {
        QEL_ERROR("\nQEL is in NOT READY State\n\n");
        QEL_TRACE_RC("KcsPtQelCheckMw", QELIPMI_NOT_READY);
        return QELIPMI_NOT_READY;
    }

    const uint8_t data[] = {3, 2};
    RawIpmiCommand req;
    RawIpmiCommand rsp{};
    QelIpmiFillRawRequest(&req, kNetFnOem, kCmdPassThrough, data, sizeof(data), 5);
    if (debug_flag) {
        QelPrintDebugInfo(req.Parameters.IRREx.ReqRspBuffer, req.RequestLength, 1);
    }
    // The service judges itself by its status byte, not the completion code.
    status = QelIpmiRawCommand(priv->pHapi, &req, &rsp, false);
    if (status != QELIPMI_SUCCESS) {
        QEL_ERROR("\nKcsPtQelCheckMw: availability check failed\n\n");
        QEL_TRACE_RC("KcsPtQelCheckMw", status);
        return status;
    }
    if (debug_flag) {
        QelPrintDebugInfo(rsp.Parameters.IRREx.ReqRspBuffer, 5, 2);
    }
    if (rsp.Parameters.IRREx.ReqRspBuffer[4] == 1) { // response data byte 1
        *notAvailable = 0;
    }
    QEL_DEBUG("Command service %s\n", *notAvailable == 0 ? "available" : "not available");
    return QELIPMI_SUCCESS;
}

QelIpmiStatus KcsPtSetDebug(QelIpmiInterface *table) {
    if (table == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    debug_flag = 1;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus KcsPtQelProcessCmd(QelIpmiInterface *table, const char *command, char *reply, uint32_t capacity) {
    static const char kName[] = "KcsPtQelProcessCmd";
    QEL_TRACE_START(kName);
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (priv == nullptr || priv->pHapi == nullptr || command == nullptr || reply == nullptr) {
        return Fail(kName, QELIPMI_INVALID_PARAM);
    }
    const size_t textLength = std::strlen(command);
    if (textLength > kMaxLength16) {
        return Fail(kName, QELIPMI_CMD_FAILED);
    }
    const uint32_t length = static_cast<uint32_t>(textLength);
    QEL_DEBUG("Command text length = %u\n", length);

    RawIpmiCommand rsp{};
    uint8_t data[QZHIPM_RAW_BUFFER_SIZE] = {};
    data[0] = kSubCommandText;
    PutLe16(&data[1], length);
    uint8_t id = 0;
    QelIpmiStatus status = StartExchange(priv, data, 6, kTextReqHeader, kTextRspLength, 5, &rsp, &id);
    if (status != QELIPMI_SUCCESS) {
        return Fail(kName, status);
    }

    // The text, in order; an empty text is one chunk of length 0.
    uint32_t sent = 0;
    do {
        const uint32_t n = std::min(kTextChunk, length - sent);
        data[0] = kSubCommandText;
        PutLe16(&data[1], n);
        PutLe16(&data[3], sent);
        data[5] = id;
        std::memcpy(&data[6], command + sent, n);
        QEL_DEBUG("Sending command chunk: length %u offset %u\n", n, sent);
        if (Exchange(priv, data, 6 + n, kTextReqHeader, kTextRspLength, kTextRspLength, &rsp) != QELIPMI_SUCCESS) {
            std::memset(data, 0, sizeof(data));
            return Fail(kName, QELIPMI_CMD_FAILED);
        }
        sent += n;
        if (RspData(rsp, 0) == kStatusWorking) {
            break;
        }
    } while (sent < length);
    std::memset(data, 0, sizeof(data));

    // Poll until the command has finished.
    int counter = kReplyPolls;
    uint32_t replyLength = 0;
    while (counter > 0) {
        --counter;
        const uint8_t poll[] = {kSubCommandReply, 0, 0, 0, 0, id};
        if (Exchange(priv, poll, sizeof(poll), kReplyReqHeader, kPollRspLength, kPollRspLength, &rsp) !=
            QELIPMI_SUCCESS) {
            QEL_DEBUG("Poll failed: Status %u, IOCTL data status %u, status byte 0x%02X\n", rsp.Status, rsp.IoctlStatus,
                      RspData(rsp, 0));
            OSSleep(kPollFailSleepMs);
            continue;
        }
        if (RspData(rsp, 0) == kStatusWorking) {
            QEL_DEBUG("Retrying....\n");
            OSSleep(kWorkingSleepMs);
            continue;
        }
        replyLength = QelGetLe16(RspDataPtr(rsp, 1));
        break;
    }
    if (counter == 0) {
        QEL_ERROR("\nCommand service did not finish the command\n\n");
        return Fail(kName, QELIPMI_CMD_FAILED);
    }
    QEL_DEBUG("Reply length = %u\n", replyLength);

    if (replyLength == 0) {
        if (capacity < 2) {
            return Fail(kName, QELIPMI_CMD_FAILED);
        }
        reply[0] = ' ';
        reply[1] = '\0';
        return QELIPMI_SUCCESS;
    }
    if (replyLength > capacity) {
        QEL_ERROR("\nReply of %u bytes does not fit the buffer of %u\n\n", replyLength, capacity);
        return Fail(kName, QELIPMI_CMD_FAILED);
    }

    // Each chunk after the first is asked for one byte before the count.
    uint32_t count = 0;
    while (count < replyLength) {
        const uint32_t offset = count == 0 ? 0 : count - 1;
        const uint32_t n = std::min(kReplyChunk, replyLength - count);
        uint8_t read[] = {kSubCommandReply, 0, 0, 0, 0, id};
        PutLe16(&read[1], n);
        PutLe16(&read[3], offset);
        QEL_DEBUG("Reading reply: length %u offset %u\n", n, offset);
        if (Exchange(priv, read, sizeof(read), kReplyReqHeader, kReadRspLength, kReadRspHeader, &rsp) !=
            QELIPMI_SUCCESS) {
            return Fail(kName, QELIPMI_CMD_FAILED);
        }
        std::memcpy(reply + offset, RspDataPtr(rsp, 6), n);
        count += n;
    }
    std::memset(&rsp, 0, sizeof(rsp));
    return QELIPMI_SUCCESS;
}

QelIpmiStatus KcsPtQelTransferFile(QelIpmiInterface *table, const uint8_t *fileData, uint8_t fileType, uint32_t count) {
    static const char kName[] = "KcsPtQelTransferFile";
    QEL_TRACE_START(kName);
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (priv == nullptr || priv->pHapi == nullptr || (fileData == nullptr && count > 0)) {
        return Fail(kName, QELIPMI_INVALID_PARAM);
    }
    if (count > kMaxFileLength) {
        return Fail(kName, QELIPMI_CMD_FAILED);
    }
    const uint8_t flags = static_cast<uint8_t>(fileType << 3);
    QEL_DEBUG("Sending file: type %u, %u bytes\n", fileType, count);

    RawIpmiCommand rsp{};
    uint8_t data[QZHIPM_RAW_BUFFER_SIZE] = {};
    const uint32_t first = std::min(kSendChunk, count);
    data[0] = kSubCommandFile;
    data[1] = 0;
    data[2] = flags;
    PutLe16(&data[3], first);
    PutLe16(&data[5], 0);
    if (first > 0) {
        std::memcpy(&data[7], fileData, first);
    }
    uint8_t id = 0;
    QelIpmiStatus status = StartExchange(priv, data, 7 + first, kFileReqHeader, kFileRspLength, 1, &rsp, &id);
    if (status != QELIPMI_SUCCESS) {
        std::memset(data, 0, sizeof(data));
        return Fail(kName, status);
    }

    uint32_t sent = first;
    uint32_t lastLength = 0;
    do {
        const uint32_t n = std::min(kSendChunk, count - sent);
        data[0] = kSubCommandFile;
        data[1] = id;
        data[2] = static_cast<uint8_t>(flags | 4);
        PutLe16(&data[3], n);
        PutLe16(&data[5], sent);
        if (n > 0) {
            std::memcpy(&data[7], fileData + sent, n);
        }
        QEL_DEBUG("Sending file chunk: length %u offset %u\n", n, sent);
        if (Exchange(priv, data, 7 + n, kFileReqHeader, kFileRspLength, kFileRspLength, &rsp) != QELIPMI_SUCCESS) {
            std::memset(data, 0, sizeof(data));
            return Fail(kName, QELIPMI_CMD_FAILED);
        }
        lastLength = n;
        sent += n;
        if (RspData(rsp, 0) == kStatusWorking) {
            break;
        }
    } while (sent < count);
    std::memset(data, 0, sizeof(data));

    uint8_t end[7] = {kSubCommandFile, id, static_cast<uint8_t>(flags | 6), 0, 0, 0, 0};
    PutLe16(&end[3], lastLength);
    PutLe16(&end[5], sent);
    if (Exchange(priv, end, sizeof(end), kFileReqHeader, kFileRspLength, kFileRspLength, &rsp) != QELIPMI_SUCCESS) {
        return Fail(kName, QELIPMI_CMD_FAILED);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus KcsPtQelReceiveFile(QelIpmiInterface *table, uint8_t *buffer, uint8_t fileType, uint32_t capacity) {
    static const char kName[] = "KcsPtQelReceiveFile";
    QEL_TRACE_START(kName);
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (priv == nullptr || priv->pHapi == nullptr || buffer == nullptr) {
        return Fail(kName, QELIPMI_INVALID_PARAM);
    }
    const uint8_t flags = static_cast<uint8_t>(fileType << 3);

    RawIpmiCommand rsp{};
    const uint8_t start[7] = {kSubCommandFile, 0, static_cast<uint8_t>(flags | 1), 0, 0, 0, 0};
    uint8_t id = 0;
    QelIpmiStatus status = StartExchange(priv, start, sizeof(start), kFileReqHeader, kFileRspLength, 1, &rsp, &id);
    if (status != QELIPMI_SUCCESS) {
        return Fail(kName, status);
    }
    const uint32_t fileLength = QelGetLe16(RspDataPtr(rsp, 3));
    QEL_DEBUG("Receiving file: type %u, %u bytes\n", fileType, fileLength);
    if (fileLength > capacity) {
        QEL_ERROR("\nFile of %u bytes does not fit the buffer of %u\n\n", fileLength, capacity);
        return Fail(kName, QELIPMI_CMD_FAILED);
    }

    // Each chunk after the first is asked for one byte before the count; a
    // file of length 0 makes one request of length 0.
    uint32_t count = 0;
    uint32_t lastLength = 0;
    uint32_t lastOffset = 0;
    do {
        const uint32_t offset = count == 0 ? 0 : count - 1;
        const uint32_t n = std::min(kRecvChunk, fileLength - count);
        uint8_t read[7] = {kSubCommandFile, id, static_cast<uint8_t>(flags | 5), 0, 0, 0, 0};
        PutLe16(&read[3], n);
        PutLe16(&read[5], offset);
        QEL_DEBUG("Receiving file chunk: length %u offset %u\n", n, offset);
        if (Exchange(priv, read, sizeof(read), kFileReqHeader, kFileChunkRspLength, kFileRspLength, &rsp) !=
            QELIPMI_SUCCESS) {
            return Fail(kName, QELIPMI_CMD_FAILED);
        }
        if (n > 0) {
            std::memcpy(buffer + offset, RspDataPtr(rsp, 7), n);
        }
        lastLength = n;
        lastOffset = offset;
        count += n;
    } while (count < fileLength);
    std::memset(&rsp, 0, sizeof(rsp));

    uint8_t end[7] = {kSubCommandFile, id, static_cast<uint8_t>(flags | 7), 0, 0, 0, 0};
    PutLe16(&end[3], lastLength);
    PutLe16(&end[5], lastOffset);
    if (Exchange(priv, end, sizeof(end), kFileReqHeader, kFileRspLength, kFileRspLength, &rsp) != QELIPMI_SUCCESS) {
        return Fail(kName, QELIPMI_CMD_FAILED);
    }
    return QELIPMI_SUCCESS;
}
