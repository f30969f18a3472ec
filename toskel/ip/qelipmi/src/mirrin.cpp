// The SD-card feature's request envelope and its boot-partition operations.
#include "mirrin.h"

#include <cstring>

#include "../qelext/qelext_access.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kNetFnOem = 0x30;
constexpr uint8_t kCmdMirrin = 0xA4;

constexpr uint8_t kSubSetBootPartition = 0x14;
constexpr uint8_t kSubGetBootPartition = 0x15;

constexpr size_t kLabelSize = 6;

// The names of the failure traces: most operations trace as QelIpmi::, some
// of the partition operations and the status queries as QelExt::.
constexpr MirrinTraceName Ipmi(const char *name) {
    return MirrinTraceName{QEL_PREFIX_IPMI, name};
}
constexpr MirrinTraceName Ext(const char *name) {
    return MirrinTraceName{QEL_PREFIX_EXT, name};
}

QelIpmiStatus Failed(const MirrinTraceName &op, QelIpmiStatus status) {
    return qelext::Failed(op.prefix, op.name, status);
}

// Where the completion code and the answer bytes stand in the response buffer.
constexpr unsigned kCcAt = 2;
constexpr unsigned kAnswerAt = 3;

} // namespace

QelIpmiStatus MirrinExchange(QelIpmiInterface *table, const MirrinTraceName &op, const uint8_t *data, uint32_t dataLen,
                             uint32_t room, uint8_t *answer, size_t answerBytes, uint32_t *opStatus) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (priv == nullptr || opStatus == nullptr || data == nullptr || dataLen == 0 || answerBytes == 0 ||
        kAnswerAt + answerBytes > room) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, qelext::Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return Failed(op, status);
    }
    RawIpmiCommand req;
    RawIpmiCommand rsp;
    if (!QelIpmiFillRawRequest(&req, kNetFnOem, kCmdMirrin, data, dataLen, room)) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    TraceHexDump(TRACE_DEBUG, "Request data:\n", req.Parameters.IRREx.ReqRspBuffer, req.RequestLength);
    status = QelIpmiRawCommand(priv->pHapi, &req, &rsp, false);
    if (status != QELIPMI_SUCCESS) {
        return Failed(op, status);
    }
    const uint8_t *buf = rsp.Parameters.IRREx.ReqRspBuffer;
    if (rsp.ResponseLength < kAnswerAt + answerBytes || rsp.ResponseLength > QZHIPM_RAW_BUFFER_SIZE) {
        // an answer without the bytes read here is not carried out
        QEL_DEBUG("QZHIPMCommand failed: result 1, Status %u, IOCTL data status %u, completion code 0x%02X, "
                  "%u answer bytes of %zu\n",
                  rsp.Status, rsp.IoctlStatus, buf[kCcAt],
                  rsp.ResponseLength > kAnswerAt ? rsp.ResponseLength - kAnswerAt : 0u, answerBytes);
        return Failed(op, QELIPMI_CMD_FAILED);
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", buf, rsp.ResponseLength);
    *opStatus = static_cast<uint32_t>(buf[kAnswerAt]) << 16 | buf[kCcAt];
    if (answer != nullptr) {
        std::memcpy(answer, buf + kAnswerAt, answerBytes);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQelMirrinSDBootPartition(QelIpmiInterface *table, uint32_t *value, uint8_t *label6,
                                          uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ipmi("getQelMirrinSDBootPartition");
    QEL_TRACE_START(kOp.name);
    if (value == nullptr || label6 == nullptr || opStatus == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubGetBootPartition, 0x00, 0x00};
    uint8_t answer[2 + kLabelSize];
    uint32_t word = 0;
    const QelIpmiStatus status = MirrinExchange(table, kOp, data, sizeof(data), 15, answer, sizeof(answer), &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    if (word == 0) {
        *value = answer[1];
        std::memcpy(label6, answer + 2, kLabelSize);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setQelMirrinSDBootPartition(QelIpmiInterface *table, const uint32_t *value, const uint8_t *label6,
                                          uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ipmi("setQelMirrinSDBootPartition");
    QEL_TRACE_START(kOp.name);
    if (value == nullptr || label6 == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    uint8_t data[11] = {kSubSetBootPartition, static_cast<uint8_t>(*value == 0 ? 0x01 : 0x00),
                        static_cast<uint8_t>(*value)};
    std::memcpy(data + 3, label6, kLabelSize);
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 7, answer, sizeof(answer), opStatus);
}

QelIpmiStatus setQelMirrinSDResetBootDevice(QelIpmiInterface *table, uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ipmi("setQelMirrinSDResetBootDevice");
    QEL_TRACE_START(kOp.name);
    const uint8_t data[11] = {kSubSetBootPartition};
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 7, answer, sizeof(answer), opStatus);
}

void MirrinFillSlots(QelIpmiInterface *table) {
    if (table == nullptr) {
        return;
    }
#define QEL_FILL_sd(name) table->name = name;
#include "qelipmi_slot_fill.inc"
}

// ---- card operations ------------------------------------------------------------

namespace {

constexpr uint8_t kSubInfo = 0x00;
constexpr uint8_t kSubEnable = 0x01;
constexpr uint8_t kSubIndexInfo = 0x10;
constexpr uint8_t kSubPartitionInfo = 0x11;
constexpr uint8_t kSubAttach = 0x12;
constexpr uint8_t kSubDetach = 0x13;
constexpr uint8_t kSubCreate = 0x20;
constexpr uint8_t kSubAccessType = 0x22;
constexpr uint8_t kSubDelete = 0x23;
constexpr uint8_t kSubStatus = 0x25;

constexpr uint32_t kInfoRoom = 15;
constexpr size_t kInfoBytes = 10; // status, flags, size (4), free space (4)
constexpr uint32_t kStatusRoom = 17;
constexpr size_t kStatusBytes = 8;
constexpr uint32_t kPartitionRoom = 17;
constexpr size_t kPartitionBytes = 13; // status, label (6), attributes, size (4), format

// The SD information query (sub-command 0x00); pick() takes the answer bytes.
template <typename Pick>
QelIpmiStatus CardInfo(QelIpmiInterface *table, const MirrinTraceName &op, uint32_t *out, uint32_t *opStatus,
                       Pick pick) {
    QEL_TRACE_START(op.name);
    if (out == nullptr || opStatus == nullptr) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubInfo, 0x00, 0x00};
    uint8_t answer[kInfoBytes];
    uint32_t word = 0;
    const QelIpmiStatus status =
        MirrinExchange(table, op, data, sizeof(data), kInfoRoom, answer, sizeof(answer), &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    *out = pick(answer);
    return QELIPMI_SUCCESS;
}

uint32_t FlagBit(const uint8_t *answer, unsigned bit) {
    return (answer[1] >> bit) & 1u;
}

void FillEntry(MirrinOpStatusEntry *entry, const uint8_t *answer, uint8_t index) {
    entry->result = answer[0];
    entry->percent = answer[1];
    entry->opCode = answer[6];
    entry->index = index;
    entry->value = QelGetLe32(answer + 2);
}

// One operation status query (sub-command 0x25) of index (0: the card).
QelIpmiStatus StatusQuery(QelIpmiInterface *table, const MirrinTraceName &op, uint8_t index, uint8_t *answer,
                          uint32_t *word) {
    const uint8_t data[] = {kSubStatus, index, 0x00, 0x00};
    return MirrinExchange(table, op, data, sizeof(data), kStatusRoom, answer, kStatusBytes, word);
}

// A request that carries a partition mask, high byte first, and answers the status word only.
QelIpmiStatus MaskRequest(QelIpmiInterface *table, const MirrinTraceName &op, uint8_t sub, uint32_t mask, uint32_t room,
                          uint32_t *opStatus) {
    QEL_TRACE_START(op.name);
    if (opStatus == nullptr) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {sub, static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask), 0x00, 0x00};
    uint8_t answer[1];
    return MirrinExchange(table, op, data, sizeof(data), room, answer, sizeof(answer), opStatus);
}

// The partition information query (sub-command 0x11) of one partition.
template <typename Pick>
QelIpmiStatus PartitionInfo(QelIpmiInterface *table, const MirrinTraceName &op, uint32_t index, uint32_t *out,
                            uint32_t *opStatus, Pick pick) {
    QEL_TRACE_START(op.name);
    if (out == nullptr || opStatus == nullptr) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubPartitionInfo, static_cast<uint8_t>(index), 0x00, 0x00};
    uint8_t answer[kPartitionBytes];
    uint32_t word = 0;
    const QelIpmiStatus status =
        MirrinExchange(table, op, data, sizeof(data), kPartitionRoom, answer, sizeof(answer), &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    *out = pick(answer);
    return QELIPMI_SUCCESS;
}

} // namespace

QelIpmiStatus getQelMirrinSDPresent(QelIpmiInterface *table, uint32_t *present, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDPresent"), present, opStatus,
                    [](const uint8_t *a) { return FlagBit(a, 2); });
}

QelIpmiStatus getQelMirrinSDEnabled(QelIpmiInterface *table, uint32_t *enabled, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDEnabled"), enabled, opStatus,
                    [](const uint8_t *a) { return FlagBit(a, 4); });
}

QelIpmiStatus getQelMirrinSDWriteProtect(QelIpmiInterface *table, uint32_t *writeProtected, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDWriteProtect"), writeProtected, opStatus,
                    [](const uint8_t *a) { return FlagBit(a, 3); });
}

QelIpmiStatus getQelMirrinSDType(QelIpmiInterface *table, uint32_t *type, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDTypeSize"), type, opStatus,
                    [](const uint8_t *a) { return FlagBit(a, 7); });
}

QelIpmiStatus getQelMirrinSDHealth(QelIpmiInterface *table, uint32_t *health, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDHealthSize"), health, opStatus,
                    [](const uint8_t *a) { return static_cast<uint32_t>(a[1] & 0x03); });
}

QelIpmiStatus getQelMirrinSDSize(QelIpmiInterface *table, uint32_t *sizeMb, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDSize"), sizeMb, opStatus,
                    [](const uint8_t *a) { return QelGetLe32(a + 2); });
}

QelIpmiStatus getQelMirrinSDAvailableSize(QelIpmiInterface *table, uint32_t *sizeMb, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDAvailableSize"), sizeMb, opStatus,
                    [](const uint8_t *a) { return QelGetLe32(a + 6); });
}

QelIpmiStatus getQelMirrinSDInitialized(QelIpmiInterface *table, uint32_t *initialized, uint32_t *opStatus) {
    return CardInfo(table, Ipmi("getQelMirrinSDInitialized"), initialized, opStatus,
                    [](const uint8_t *a) { return FlagBit(a, 7); });
}

QelIpmiStatus setQelMirrinSDEnable(QelIpmiInterface *table, const uint32_t *value, uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ipmi("setQelMirrinSDEnable");
    QEL_TRACE_START(kOp.name);
    if (value == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubEnable, static_cast<uint8_t>(*value), 0x00, 0x00};
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 11, answer, sizeof(answer), opStatus);
}

QelIpmiStatus getQelMirrinSDStatus(QelIpmiInterface *table, MirrinOpStatusEntry *entry, uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("getQelMirrinSDStatus");
    if (entry == nullptr || opStatus == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    uint8_t answer[kStatusBytes];
    uint32_t word = 0;
    const QelIpmiStatus status = StatusQuery(table, kOp, 0, answer, &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    FillEntry(entry, answer, answer[7]);
    return QELIPMI_SUCCESS;
}

// ---- partition operations -------------------------------------------------------

QelIpmiStatus getQelMirrinPartitionIndexInfo(QelIpmiInterface *table, uint16_t *mask, uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("getQelMirrinPartitionIndexInfo");
    QEL_TRACE_START(kOp.name);
    if (mask == nullptr || opStatus == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubIndexInfo, 0x00, 0x00};
    uint8_t answer[3];
    uint32_t word = 0;
    const QelIpmiStatus status = MirrinExchange(table, kOp, data, sizeof(data), 8, answer, sizeof(answer), &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    *mask = static_cast<uint16_t>(answer[1] << 8 | answer[2]);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getMirrinPartitionAttachState(QelIpmiInterface *table, uint32_t index, uint32_t *state,
                                            uint32_t *opStatus) {
    return PartitionInfo(table, Ext("getMirrinPartitionAttachState"), index, state, opStatus,
                         [](const uint8_t *a) { return static_cast<uint32_t>((a[7] >> 6) & 3); });
}

QelIpmiStatus getMirrinPartitionAccessType(QelIpmiInterface *table, uint32_t index, uint32_t *type,
                                           uint32_t *opStatus) {
    return PartitionInfo(table, Ext("getMirrinPartitionAccessTypeExit"), index, type, opStatus,
                         [](const uint8_t *a) { return static_cast<uint32_t>((a[7] >> 3) & 3); });
}

QelIpmiStatus getMirrinPartitionEmulationType(QelIpmiInterface *table, uint32_t index, uint32_t *type,
                                              uint32_t *opStatus) {
    return PartitionInfo(table, Ext("getMirrinPartitionEmulationType"), index, type, opStatus,
                         [](const uint8_t *a) { return static_cast<uint32_t>(a[7] & 7); });
}

QelIpmiStatus getMirrinPartitionFormatType(QelIpmiInterface *table, uint32_t index, uint32_t *type,
                                           uint32_t *opStatus) {
    return PartitionInfo(table, Ext("getMirrinPartitionFormatType"), index, type, opStatus,
                         [](const uint8_t *a) { return static_cast<uint32_t>((a[12] >> 5) & 7); });
}

QelIpmiStatus getMirrinPartitionSize(QelIpmiInterface *table, uint32_t index, uint32_t *sizeMb, uint32_t *opStatus) {
    return PartitionInfo(table, Ipmi("getMirrinPartitionSize"), index, sizeMb, opStatus,
                         [](const uint8_t *a) { return QelGetLe32(a + 8); });
}

QelIpmiStatus getMirrinPartitionOSVolLabel(QelIpmiInterface *table, uint32_t index, uint8_t *label6,
                                           uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("getMirrinPartitionOSVolLabel");
    QEL_TRACE_START(kOp.name);
    if (label6 == nullptr || opStatus == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubPartitionInfo, static_cast<uint8_t>(index)};
    uint8_t answer[1 + kLabelSize];
    uint32_t word = 0;
    const QelIpmiStatus status = MirrinExchange(table, kOp, data, sizeof(data), 21, answer, sizeof(answer), &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    std::memcpy(label6, answer + 1, kLabelSize);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getMirrinPartitionName(QelIpmiInterface *table, uint32_t index, void *, uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("getMirrinPartitionName");
    QEL_TRACE_START(kOp.name);
    const uint8_t data[] = {kSubIndexInfo, static_cast<uint8_t>(index), 0x00, 0x00};
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 17, answer, sizeof(answer), opStatus);
}

QelIpmiStatus setMirrinPartitionAttach(QelIpmiInterface *table, uint32_t mask, uint32_t *opStatus) {
    return MaskRequest(table, Ipmi("setMirrinPartitionAttach"), kSubAttach, mask, 11, opStatus);
}

QelIpmiStatus setMirrinPartitionDetach(QelIpmiInterface *table, uint32_t mask, uint32_t *opStatus) {
    return MaskRequest(table, Ipmi("setMirrinPartitionDetach"), kSubDetach, mask, 11, opStatus);
}

QelIpmiStatus MirrinPartitionDelete(QelIpmiInterface *table, uint32_t mask, uint32_t *opStatus) {
    return MaskRequest(table, Ipmi("MirrinPartitionDelete"), kSubDelete, mask, 7, opStatus);
}

QelIpmiStatus setMirrinPartitionAccessType(QelIpmiInterface *table, uint32_t accessType, const uint32_t *mask,
                                           uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("setMirrinPartitionAccessType");
    QEL_TRACE_START(kOp.name);
    if (mask == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t data[] = {kSubAccessType, static_cast<uint8_t>(*mask >> 8), static_cast<uint8_t>(*mask),
                            static_cast<uint8_t>(accessType)};
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 7, answer, sizeof(answer), opStatus);
}

QelIpmiStatus MirrinPartitionCreate(QelIpmiInterface *table, uint32_t index, const uint8_t *label6,
                                    uint8_t emulationType, uint8_t formatType, uint8_t readWrite, uint32_t sizeMb,
                                    uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ipmi("MirrinPartitionCreate");
    QEL_TRACE_START(kOp.name);
    if (label6 == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const uint8_t attributes = static_cast<uint8_t>((emulationType & 7) | (formatType & 7) << 3 | (readWrite & 1) << 7);
    QEL_DEBUG("index %u, emulation %u, format %u, read-write %u, size %u MB, attributes 0x%02X\n", index, emulationType,
              formatType, readWrite, sizeMb, attributes);
    uint8_t data[15] = {kSubCreate, static_cast<uint8_t>(index)};
    std::memcpy(data + 2, label6, kLabelSize);
    data[8] = attributes;
    for (unsigned i = 0; i < 4; ++i) {
        data[9 + i] = static_cast<uint8_t>(sizeMb >> (8 * i));
    }
    uint8_t answer[1];
    return MirrinExchange(table, kOp, data, sizeof(data), 11, answer, sizeof(answer), opStatus);
}

QelIpmiStatus getQelMirrinPartitionStatusIndex(QelIpmiInterface *table, MirrinOpStatusEntry *entry, uint32_t index,
                                               uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("getMirrinPartitionStatusIndex");
    if (entry == nullptr || opStatus == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    uint8_t answer[kStatusBytes];
    uint32_t word = 0;
    const QelIpmiStatus status = StatusQuery(table, kOp, static_cast<uint8_t>(index), answer, &word);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *opStatus = word;
    FillEntry(entry, answer, static_cast<uint8_t>(index));
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQelMirrinPartitionStatus(QelIpmiInterface *table, MirrinOpStatusEntry *entries16, uint32_t *opStatus) {
    static constexpr MirrinTraceName kOp = Ext("getMirrinPartitionStatus");
    if (entries16 == nullptr || opStatus == nullptr) {
        return Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    uint32_t word = 0;
    for (uint8_t i = 1; i <= 16; ++i) {
        uint8_t answer[kStatusBytes];
        const QelIpmiStatus status = StatusQuery(table, kOp, i, answer, &word);
        if (status != QELIPMI_SUCCESS) {
            return status;
        }
        FillEntry(&entries16[i - 1], answer, i);
    }
    *opStatus = word;
    return QELIPMI_SUCCESS;
}
