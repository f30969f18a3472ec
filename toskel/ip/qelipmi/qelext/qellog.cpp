// Controller-log and trace-log caches: each log is fetched once per run
// through token 21 and split into line records; the six slot operations
// serve the count, one record or the whole cache from it.
#include "qellog.h"

#include <cstring>
#include <memory>
#include <new>

#include "../src/qelipmi_internal.h"
#include "osservices.h"
#include "qelext.h"
#include "qelext_access.h"

namespace {

constexpr QelExtCfgToken kLogToken = 21;
constexpr unsigned kReadAttempts = 1000;
constexpr unsigned kReadRetrySleepMs = 1000;

// The cache contents live outside the private data (they are large); the
// valid words stay in the private data, and a cache is only trusted for the
// private data that filled it.
struct LogCacheSlot {
    std::unique_ptr<QelLogCache> cache;
    const QelIpmiPrivateData *owner = nullptr;
};
LogCacheSlot g_qellog;
LogCacheSlot g_tracelog;

LogCacheSlot *SlotOf(uint8_t logType) {
    if (logType == QEL_LOG_QELLOG) {
        return &g_qellog;
    }
    if (logType == QEL_LOG_TRACELOG) {
        return &g_tracelog;
    }
    return nullptr;
}

uint32_t *ValidWordOf(QelIpmiPrivateData *priv, uint8_t logType) {
    return logType == QEL_LOG_QELLOG ? &priv->extCache.qellogCacheValid : &priv->extCache.tracelogCacheValid;
}

// The valid cache of a log for this private data, or NULL.
const QelLogCache *ValidCache(QelIpmiPrivateData *priv, uint8_t logType) {
    LogCacheSlot *slot = SlotOf(logType);
    if (priv == nullptr || slot == nullptr || *ValidWordOf(priv, logType) == 0 || slot->owner != priv || !slot->cache) {
        return nullptr;
    }
    return slot->cache.get();
}

// Splits the log text into records: the lines up to the first empty line (or
// the end), each with its newline, cut to 255 characters.  Lines beyond the
// last slot are dropped.
void SplitLines(const uint8_t *text, uint16_t length, QelLogCache *cache) {
    unsigned pos = 0;
    while (pos < length && cache->count < QEL_LOG_MAX_RECORDS) {
        const void *nl = std::memchr(text + pos, '\n', length - pos);
        const unsigned n = nl != nullptr ? static_cast<unsigned>(static_cast<const uint8_t *>(nl) - (text + pos))
                                         : static_cast<unsigned>(length - pos);
        if (n == 0) {
            break;
        }
        unsigned keep = n + (nl != nullptr ? 1 : 0);
        if (keep > QEL_LOG_LINE_MAX) {
            keep = QEL_LOG_LINE_MAX;
        }
        char *record = cache->records[cache->count];
        std::memcpy(record, text + pos, keep);
        record[keep] = '\0';
        ++cache->count;
        pos += n + 1;
    }
}

// Common steps of the slot operations: arguments, gate, cache.
QelIpmiStatus Prepare(QelIpmiInterface *table, const void *destination, uint8_t logType, const QelLogCache **cache) {
    if (table == nullptr || destination == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiStatus status = qelext::RunGate(table, qelext::Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    status = loadLogCache(priv, logType);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *cache = ValidCache(priv, logType);
    return *cache != nullptr ? QELIPMI_SUCCESS : QELIPMI_CMD_FAILED;
}

QelIpmiStatus RecordCount(QelIpmiInterface *table, const char *op, uint8_t logType, uint16_t *count) {
    QEL_TRACE_START(op);
    const QelLogCache *cache = nullptr;
    const QelIpmiStatus status = Prepare(table, count, logType, &cache);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    *count = cache->count;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus Record(QelIpmiInterface *table, const char *op, uint8_t logType, uint16_t number, char *line1024) {
    QEL_TRACE_START(op);
    const QelLogCache *cache = nullptr;
    const QelIpmiStatus status = Prepare(table, line1024, logType, &cache);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    if (number == 0 || number > cache->count) {
        return qelext::Failed(op, QELIPMI_INVALID_PARAM);
    }
    std::memcpy(line1024, cache->records[number - 1], QEL_LOG_RECORD_SIZE);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus Whole(QelIpmiInterface *table, const char *op, uint8_t logType, QelLogCache *out) {
    QEL_TRACE_START(op);
    const QelLogCache *cache = nullptr;
    const QelIpmiStatus status = Prepare(table, out, logType, &cache);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    std::memcpy(static_cast<void *>(out), cache, sizeof(QelLogCache));
    return QELIPMI_SUCCESS;
}

} // namespace

QelIpmiStatus loadLogCache(QelIpmiPrivateData *priv, uint8_t logType) {
    static const char kOp[] = "loadLogCache";
    LogCacheSlot *slot = SlotOf(logType);
    if (priv == nullptr || slot == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    if (ValidCache(priv, logType) != nullptr) {
        return QELIPMI_SUCCESS;
    }

    // The raw log, with room for a terminating zero byte behind the longest text.
    std::unique_ptr<uint8_t[]> text(new (std::nothrow) uint8_t[QEL_LOG_TEXT_MAX + 1]());
    if (!text) {
        return qelext::Failed(kOp, QELIPMI_NO_MEMORY);
    }
    uint16_t length = 0;
    QelIpmiStatus status = QELIPMI_CMD_FAILED;
    for (unsigned attempt = 0; attempt < kReadAttempts; ++attempt) {
        status = getQelExtCfgParam(priv, kLogToken, logType, QEL_LOG_TEXT_MAX, &length, text.get());
        if (status == QELIPMI_SUCCESS) {
            break;
        }
        OSSleep(kReadRetrySleepMs);
    }
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    if (length > QEL_LOG_TEXT_MAX) {
        length = QEL_LOG_TEXT_MAX;
    }
    text[length] = 0;

    if (!slot->cache) {
        slot->cache.reset(new (std::nothrow) QelLogCache);
        if (!slot->cache) {
            return qelext::Failed(kOp, QELIPMI_NO_MEMORY);
        }
    }
    std::memset(static_cast<void *>(slot->cache.get()), 0, sizeof(QelLogCache));
    SplitLines(text.get(), length, slot->cache.get());
    slot->owner = priv;
    *ValidWordOf(priv, logType) = 1;
    QEL_DEBUG("Log %u cached: %u records\n", static_cast<unsigned>(logType), static_cast<unsigned>(slot->cache->count));
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQellogRecordCount(QelIpmiInterface *table, uint16_t *count) {
    return RecordCount(table, "getQellogRecordCount", QEL_LOG_QELLOG, count);
}
QelIpmiStatus getQellogRecord(QelIpmiInterface *table, uint16_t number, char *line1024) {
    return Record(table, "getQellogRecord", QEL_LOG_QELLOG, number, line1024);
}
QelIpmiStatus getQellog(QelIpmiInterface *table, QelLogCache *cache) {
    return Whole(table, "getQellog", QEL_LOG_QELLOG, cache);
}
QelIpmiStatus getQelTracelogRecordCount(QelIpmiInterface *table, uint16_t *count) {
    return RecordCount(table, "getQelTracelogRecordCount", QEL_LOG_TRACELOG, count);
}
QelIpmiStatus getQelTracelogRecord(QelIpmiInterface *table, uint16_t number, char *line1024) {
    return Record(table, "getQelTracelogRecord", QEL_LOG_TRACELOG, number, line1024);
}
QelIpmiStatus getQelTracelog(QelIpmiInterface *table, QelLogCache *cache) {
    return Whole(table, "getQelTracelog", QEL_LOG_TRACELOG, cache);
}

void QelLogFillSlots(QelIpmiInterface *table) {
    if (table == nullptr) {
        return;
    }
#define QEL_FILL_log(name) table->name = name;
#include "qelipmi_slot_fill.inc"
}
