// The controller's core dump: one blob read of token 21, index 2, the same
// read that fetches the logs.
#include <cstring>

#include "../src/qelipmi_internal.h"
#include "qelext_access.h"
#include "qellog.h"

namespace {
constexpr QelExtCfgToken kLogToken = 21;
constexpr uint8_t kCoredumpIndex = 2;
constexpr uint16_t kBlobCapacity = 65535;
} // namespace

// The record: u16 length (little-endian), then up to 65,535 data bytes, and a
// zero byte behind the data when the data leave room for it inside the record.
QelIpmiStatus getQelCoredump(QelIpmiInterface *table, QelBlobBuffer *blob) {
    static const char kOp[] = "getQelCoredump";
    QEL_TRACE_START(kOp);
    if (table == nullptr || blob == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, qelext::Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    uint8_t *record = reinterpret_cast<uint8_t *>(blob);
    uint16_t length = 0;
    status = getQelExtCfgParam(QelIpmiPrivate(table), kLogToken, kCoredumpIndex, kBlobCapacity, &length, record + 2);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    record[0] = static_cast<uint8_t>(length);
    record[1] = static_cast<uint8_t>(length >> 8);
    if (length < kBlobCapacity) {
        record[2 + length] = 0;
    }
    return QELIPMI_SUCCESS;
}
