// Certificates, keys, the keytab and the signing request (tokens 22 and 28),
// and the SSH login keys of a user (token 43).  Blobs are read in 16-byte
// chunks and written in one request; their contents are never traced.
#include <cstring>

#include "../src/qelipmi_internal.h"
#include "osservices.h"
#include "qelext_access.h"

using qelext::Gate;

namespace {

constexpr QelExtCfgToken kCertToken = 22;
constexpr QelExtCfgToken kUserCertToken = 28;
constexpr QelExtCfgToken kSshKeyToken = 43;
constexpr uint8_t kUserCount = 16;
constexpr uint8_t kSshUserMin = 2;
constexpr uint8_t kSshUserMax = 16;
// Models other than 1 may answer a key read with a lead byte of 0 while the
// keys are being prepared: the read is repeated, at most this often, with a
// pause between two reads.
constexpr unsigned kSshReadAttempts = 5;
constexpr unsigned kSshReadPauseMs = 1000;

// The front of a blob operation: the start line, the arguments, then the
// readiness gate.
QelIpmiStatus Open(QelIpmiInterface *table, const char *op, bool argOk) {
    QEL_TRACE_START(op);
    if (table == nullptr || !argOk) {
        return QELIPMI_INVALID_PARAM;
    }
    return qelext::RunGate(table, Gate::Ready);
}

// Reads a blob into the record and puts a terminator behind a payload that
// leaves room for it inside the data area (a full 65535-byte payload is
// handed on without one).
QelIpmiStatus ReadBlob(QelIpmiInterface *table, const char *op, QelExtCfgToken token, uint8_t index,
                       QelBlobBuffer *blob) {
    QelIpmiStatus status = Open(table, op, blob != nullptr);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    blob->length = 0;
    status = getQelExtCfgParam(QelIpmiPrivate(table), token, index, QEL_BLOB_MAX, &blob->length, blob->data);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    if (blob->length < QEL_BLOB_MAX) {
        blob->data[blob->length] = 0;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus WriteBlob(QelIpmiInterface *table, const char *op, QelExtCfgToken token, uint8_t index,
                        const QelBlobBuffer *blob) {
    QelIpmiStatus status = Open(table, op, blob != nullptr);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    status = setQelExtCfgParam(QelIpmiPrivate(table), token, index, 1, 1, blob->length, blob->data);
    return qelext::Failed(op, status);
}

// The user-certificate index of a record: the user (1-16) or, for the user's
// CA certificate, the user + 16, computed in 8 bits.
uint8_t UserSlot(const QelBlobBuffer *blob, bool caCert) {
    const uint8_t user = blob != nullptr ? blob->userIndex : 0;
    return static_cast<uint8_t>(caCert ? user + kUserCount : user);
}

void PassCode(QelIpmiInterface *table, int32_t *extStatus) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    if (extStatus != nullptr && priv != nullptr) {
        *extStatus = static_cast<int32_t>(priv->lastControllerCode);
    }
}

// Unpacks a key image: the lead byte, then four u16 LE lengths each followed
// by its text.  13 for a length above a slot's capacity or one that runs past
// the image.
QelIpmiStatus UnpackKeys(const uint8_t *image, uint16_t length, QelPKSSHKeys *keys) {
    std::memset(keys, 0, sizeof(*keys));
    if (length < 1) {
        return QELIPMI_BAD_FORMAT;
    }
    keys->lead = image[0];
    size_t pos = 1;
    for (QelPKSSHKey &key : keys->keys) {
        if (pos + 2 > length) {
            std::memset(keys, 0, sizeof(*keys));
            return QELIPMI_BAD_FORMAT;
        }
        const uint16_t n = QelGetLe16(image + pos);
        pos += 2;
        if (n > QEL_PKSSH_KEY_MAX || pos + n > length) {
            std::memset(keys, 0, sizeof(*keys));
            return QELIPMI_BAD_FORMAT;
        }
        key.length = n;
        std::memcpy(key.text, image + pos, n);
        pos += n;
    }
    return QELIPMI_SUCCESS;
}

} // namespace

QelIpmiStatus getQelCsr(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelCsr", kCertToken, 3, blob);
}

QelIpmiStatus getQelCsrStatus(QelIpmiInterface *table, int32_t *csrStatus) {
    constexpr const char *kOp = "getQelCsrStatus";
    QelIpmiStatus status = Open(table, kOp, csrStatus != nullptr);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    uint8_t code = 0;
    uint16_t length = 0;
    status = getQelExtCfgParam(QelIpmiPrivate(table), kCertToken, 4, 1, &length, &code);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    *csrStatus = code;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQelServerCert(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelServerCert", kCertToken, 1, blob);
}
QelIpmiStatus getQelServerCertView(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelServerCertView", kCertToken, 5, blob);
}
QelIpmiStatus getQelCaCert(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelCaCert", kCertToken, 2, blob);
}
QelIpmiStatus getQelCaCertView(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelCaCertView", kCertToken, 6, blob);
}
QelIpmiStatus getQelUserCertView(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelUserCertView", kUserCertToken, UserSlot(blob, false), blob);
}
QelIpmiStatus getQelUserCaCertView(QelIpmiInterface *table, QelBlobBuffer *blob) {
    return ReadBlob(table, "getQelUserCaCertView", kUserCertToken, UserSlot(blob, true), blob);
}
QelIpmiStatus setQelServerCert(QelIpmiInterface *table, const QelBlobBuffer *blob) {
    return WriteBlob(table, "setQelServerCert", kCertToken, 1, blob);
}
QelIpmiStatus setQelCaCert(QelIpmiInterface *table, const QelBlobBuffer *blob) {
    return WriteBlob(table, "setQelCaCert", kCertToken, 2, blob);
}
QelIpmiStatus setQelServerKey(QelIpmiInterface *table, const QelBlobBuffer *blob) {
    return WriteBlob(table, "setQelServerKey", kCertToken, 7, blob);
}
QelIpmiStatus setKrbKeytab(QelIpmiInterface *table, const QelBlobBuffer *blob) {
    return WriteBlob(table, "setKrbKeytab", kCertToken, 9, blob);
}
QelIpmiStatus setQelUserCert(QelIpmiInterface *table, const QelBlobBuffer *blob) {
    return WriteBlob(table, "setQelUserCert", kUserCertToken, UserSlot(blob, false), blob);
}
QelIpmiStatus setQelUserCaCert(QelIpmiInterface *table, const QelBlobBuffer *blob) {
    return WriteBlob(table, "setQelUserCaCert", kUserCertToken, UserSlot(blob, true), blob);
}

QelIpmiStatus getQelPKSSH(QelIpmiInterface *table, uint8_t userIndex, QelPKSSHKeys *keys, int32_t *extStatus) {
    constexpr const char *kOp = "getQelPKSSH";
    QEL_TRACE_START(kOp);
    if (table == nullptr || keys == nullptr || userIndex < kSshUserMin || userIndex > kSshUserMax) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelExtCacheStore *store = qelext::Store(table);
    if (store == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelGroupCache<QelPKSSHKeys> &cache = store->pkssh;
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status == QELIPMI_SUCCESS && cache.valid != 0) {
        std::memcpy(keys, &cache.record, sizeof(*keys));
    } else if (status == QELIPMI_SUCCESS) {
        std::memset(&cache.record, 0, sizeof(cache.record));
        qelext::Buffer image = qelext::Zeroed(QEL_PKSSH_SIZE);
        if (!image) {
            status = QELIPMI_NO_MEMORY;
        }
        const bool waitForLead = getSpecificQelType() != 1;
        uint16_t length = 0;
        for (unsigned attempt = 1; status == QELIPMI_SUCCESS; ++attempt) {
            std::memset(image.get(), 0, QEL_PKSSH_SIZE);
            status =
                getQelExtCfgParam(QelIpmiPrivate(table), kSshKeyToken, userIndex, QEL_PKSSH_SIZE, &length, image.get());
            if (status != QELIPMI_SUCCESS || !waitForLead || image.get()[0] != 0) {
                break;
            }
            if (attempt >= kSshReadAttempts) {
                status = QELIPMI_CMD_FAILED;
                break;
            }
            OSSleep(kSshReadPauseMs);
        }
        if (status == QELIPMI_SUCCESS && length == 0) {
            // A refused read leaves the record zeroed (the code word tells why).
            std::memset(keys, 0, sizeof(*keys));
        } else if (status == QELIPMI_SUCCESS) {
            status = UnpackKeys(image.get(), length, &cache.record);
            if (status == QELIPMI_SUCCESS) {
                cache.valid = 1;
                std::memcpy(keys, &cache.record, sizeof(*keys));
            }
        }
    }
    PassCode(table, extStatus);
    return qelext::Failed(kOp, status);
}

QelIpmiStatus setQelPKSSH(QelIpmiInterface *table, uint8_t userIndex, uint16_t mask, const QelPKSSHKeys *keys,
                          int32_t *extStatus) {
    constexpr const char *kOp = "setQelPKSSH";
    QEL_TRACE_START(kOp);
    if (table == nullptr || keys == nullptr || userIndex < kSshUserMin || userIndex > kSshUserMax) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status == QELIPMI_SUCCESS) {
        qelext::Buffer image = qelext::Zeroed(QEL_PKSSH_SIZE);
        if (!image) {
            status = QELIPMI_NO_MEMORY;
        } else {
            uint8_t *p = image.get();
            size_t pos = 0;
            p[pos++] = (mask & 0x01u) != 0 ? keys->lead : 0;
            for (unsigned k = 0; k < QEL_PKSSH_KEY_COUNT && status == QELIPMI_SUCCESS; ++k) {
                const QelPKSSHKey &key = keys->keys[k];
                const bool selected = (mask & (0x02u << k)) != 0;
                const uint16_t n = selected ? key.length : 0;
                if (n > QEL_PKSSH_KEY_MAX) {
                    status = QELIPMI_BAD_LENGTH;
                    break;
                }
                p[pos++] = static_cast<uint8_t>(n & 0xFFu);
                p[pos++] = static_cast<uint8_t>(n >> 8);
                std::memcpy(p + pos, key.text, n);
                pos += n;
            }
            if (status == QELIPMI_SUCCESS) {
                status = setQelExtCfgParam(QelIpmiPrivate(table), kSshKeyToken, userIndex, 1, mask,
                                           static_cast<uint16_t>(pos), p);
            }
            if (status == QELIPMI_SUCCESS && qelext::Store(table) != nullptr) {
                qelext::Store(table)->pkssh.valid = 0;
            }
        }
    }
    PassCode(table, extStatus);
    return qelext::Failed(kOp, status);
}
