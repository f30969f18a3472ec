// The access pattern shared by every group operation.
#include "qelext_access.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "../src/qelipmi_internal.h"

namespace qelext {

Buffer Zeroed(size_t size) {
    return Buffer(static_cast<uint8_t *>(std::calloc(size != 0 ? size : 1, 1)));
}

QelIpmiStatus RunGate(QelIpmiInterface *table, Gate gate) {
    if (gate == Gate::None) {
        return QELIPMI_SUCCESS;
    }
    uint32_t flags = 0;
    const QelIpmiStatus status = QelIpmiDetect(table, &flags);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    if (gate == Gate::Ready && (flags & QEL_FLAG_READY) == 0) {
        QEL_ERROR("\nQEL is in NOT READY State\n\n");
        return QELIPMI_NOT_READY;
    }
    return QELIPMI_SUCCESS;
}

QelExtCacheStore *Store(QelIpmiInterface *table) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    return priv != nullptr ? &priv->extCache : nullptr;
}

QelIpmiStatus Failed(const char *op, QelIpmiStatus status) {
    return Failed(QEL_PREFIX_IPMI, op, status);
}

QelIpmiStatus Failed(const char *prefix, const char *op, QelIpmiStatus status) {
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC_AS(prefix, op, status);
    }
    return status;
}

QelIpmiStatus ReadGroup(QelIpmiInterface *table, const QelGroupLayout &layout, uint8_t index, void *record,
                        size_t recordSize) {
    if (recordSize != layout.recordBytes) {
        return QELIPMI_INVALID_PARAM; // not the record this layout describes
    }
    std::memset(record, 0, recordSize);
    Buffer image = Zeroed(layout.imageSize);
    if (!image) {
        return QELIPMI_NO_MEMORY;
    }
    uint16_t length = 0;
    const QelIpmiStatus status =
        getQelExtCfgParam(QelIpmiPrivate(table), layout.token, index, layout.imageSize, &length, image.get());
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const QelIpmiStatus unpacked = QelExtUnpack(layout, image.get(), length, record);
    if (unpacked != QELIPMI_SUCCESS) {
        // The controller's image does not fit the record: nothing of it is kept.
        std::memset(record, 0, recordSize);
    }
    return unpacked;
}

QelIpmiStatus WriteGroup(QelIpmiInterface *table, const QelGroupLayout &layout, uint8_t index, uint16_t mask,
                         const void *record) {
    Buffer image = Zeroed(layout.imageSize);
    if (!image) {
        return QELIPMI_NO_MEMORY;
    }
    uint16_t length = 0;
    const QelIpmiStatus packed = QelExtPack(layout, record, mask, image.get(), layout.imageSize, &length);
    if (packed != QELIPMI_SUCCESS) {
        return packed;
    }
    return setQelExtCfgParam(QelIpmiPrivate(table), layout.token, index, 1,
                             static_cast<uint16_t>(mask & layout.sentMask), length, image.get());
}

QelIpmiStatus GetGroup(QelIpmiInterface *table, const char *op, const QelGroupLayout &layout, uint8_t index,
                       uint32_t *valid, void *cached, void *out, size_t recordSize, Gate gate) {
    QEL_TRACE_START(op);
    if (table == nullptr || out == nullptr) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = RunGate(table, gate);
    if (status != QELIPMI_SUCCESS) {
        return Failed(op, status);
    }
    if (cached == nullptr) {
        // Uncached group: the caller's record changes only on success.
        Buffer work = Zeroed(recordSize);
        if (!work) {
            return Failed(op, QELIPMI_NO_MEMORY);
        }
        status = ReadGroup(table, layout, index, work.get(), recordSize);
        if (status == QELIPMI_SUCCESS) {
            std::memcpy(out, work.get(), recordSize);
        }
        return Failed(op, status);
    }
    if (*valid == 0) {
        status = ReadGroup(table, layout, index, cached, recordSize);
        if (status != QELIPMI_SUCCESS) {
            return Failed(op, status);
        }
        *valid = 1;
    }
    std::memcpy(out, cached, recordSize);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus SetGroup(QelIpmiInterface *table, const char *op, const QelGroupLayout &layout, uint8_t index,
                       uint16_t mask, const void *record, uint32_t *valid, Gate gate, FailureMap map) {
    QEL_TRACE_START(op);
    QelIpmiStatus status = QELIPMI_INVALID_PARAM;
    if (table != nullptr && record != nullptr) {
        status = RunGate(table, gate);
        if (status == QELIPMI_SUCCESS) {
            status = WriteGroup(table, layout, index, mask, record);
        }
    }
    if (status == QELIPMI_SUCCESS) {
        if (valid != nullptr) {
            *valid = 0;
        }
        return status;
    }
    return Failed(op, map != nullptr ? map(mask, status) : status);
}

} // namespace qelext
