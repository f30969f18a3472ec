// SDR and SEL access through the host library, its two caches and the SDR
// iterator of the SEL decoder.
#include <cstring>

#include "cslf.h"
#include "qelipmi.h"
#include "qelipmi_internal.h"

namespace {

HapiFunctionTable *HapiOf(QelIpmiPrivateData *priv) {
    return priv != nullptr ? priv->pHapi : nullptr;
}

// Table and out-pointer checks shared by the slot operations; on failure
// traces the return-code line.
bool CheckArgs(const char *name, QelIpmiInterface *table, const void *out, HapiFunctionTable **hapi) {
    *hapi = HapiOf(QelIpmiPrivate(table));
    if (table == nullptr || out == nullptr || *hapi == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return false;
    }
    return true;
}

// The SDR walk of one conversion: the repository's size at its first SDR, and
// whether the library failed to answer a step (no handle list, no record for a
// handle below the count, or a count that changed within the walk).  A walk cut
// short that way must not pass for one that found no record of the sensor.
struct SdrWalk {
    uint16_t count = 0;
    bool failed = false;
};
SdrWalk g_sdrWalk;

} // namespace

QelIpmiStatus attachSdrCache(QelIpmiPrivateData *priv) {
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    if (!priv->sdrCacheAttached) {
        hapi->QZHIPMSDRCacheAttach();
        priv->sdrCacheAttached = 1;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus attachSelCache(QelIpmiPrivateData *priv) {
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    if (!priv->selCacheAttached) {
        hapi->QZHIPMSELCacheAttach();
        priv->selCacheAttached = 1;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus detachSdrCache(QelIpmiPrivateData *priv) {
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    if (priv->sdrCacheAttached) {
        hapi->QZHIPMSDRCacheDetach();
        priv->sdrCacheAttached = 0;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus detachSelCache(QelIpmiPrivateData *priv) {
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    if (priv->selCacheAttached) {
        hapi->QZHIPMSELCacheDetach();
        priv->selCacheAttached = 0;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getNumbOfSdrEntries(QelIpmiInterface *table, uint16_t *count) {
    QEL_TRACE_START("getNumbOfSdrEntries");
    HapiFunctionTable *hapi = nullptr;
    if (!CheckArgs("getNumbOfSdrEntries", table, count, &hapi)) {
        return QELIPMI_INVALID_PARAM;
    }
    attachSdrCache(table->pPrivateData);
    *count = hapi->QZHIPMGetNumSDREntries();
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getFirstSdrRecordNum(QelIpmiInterface *table, uint16_t *index) {
    QEL_TRACE_START("getFirstSdrRecordNum");
    if (table == nullptr || index == nullptr) {
        QEL_TRACE_RC("getFirstSdrRecordNum", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    *index = 0;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getSdr(QelIpmiInterface *table, uint16_t index, uint8_t *record, uint16_t *nextIndex) {
    QEL_TRACE_START("getSdr");
    HapiFunctionTable *hapi = nullptr;
    if (!CheckArgs("getSdr", table, record, &hapi) || nextIndex == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    attachSdrCache(table->pPrivateData);
    QEL_DEBUG("SDR index: %u\n", index);
    if (index >= hapi->QZHIPMGetNumSDREntries()) {
        QEL_TRACE_RC("getSdr", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t *answer = hapi->QZHIPMGetSDRByIndex(index);
    if (answer == nullptr) {
        QEL_TRACE_RC("getSdr", QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    std::memcpy(record, answer, QEL_SDR_RECORD_SIZE);
    TraceHexDump(TRACE_DEBUG, "SDR data:\n", record, QEL_SDR_RECORD_SIZE);
    hapi->QZHIPMIFreeGeneric(answer);
    *nextIndex = static_cast<uint16_t>(index + 1);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getSelTime(QelIpmiInterface *table, uint32_t *selTime) {
    QEL_TRACE_START("getSelTime");
    HapiFunctionTable *hapi = nullptr;
    if (!CheckArgs("getSelTime", table, selTime, &hapi)) {
        return QELIPMI_INVALID_PARAM;
    }
    attachSelCache(table->pPrivateData);
    QEL_DEBUG("QZHIPMGetSELTime(0, status, %u)\n", QZHIPM_TIMEOUT);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetSELTime", [&](uint32_t *st) { return hapi->QZHIPMGetSELTime(0, st, QZHIPM_TIMEOUT); }, &answer);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getSelTime", status);
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, 4);
    *selTime = QelGetLe32(answer);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getNumbOfSelEntries(QelIpmiInterface *table, uint16_t *count) {
    QEL_TRACE_START("getNumbOfSelEntries");
    HapiFunctionTable *hapi = nullptr;
    if (!CheckArgs("getNumbOfSelEntries", table, count, &hapi)) {
        return QELIPMI_INVALID_PARAM;
    }
    attachSelCache(table->pPrivateData);
    *count = hapi->QZHIPMGetNumSELEntries();
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getFirstSelRecordID(QelIpmiInterface *table, uint16_t *index) {
    QEL_TRACE_START("getFirstSelRecordID");
    if (table == nullptr || index == nullptr) {
        QEL_TRACE_RC("getFirstSelRecordID", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    *index = 0;
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getSel(QelIpmiInterface *table, uint16_t index, uint8_t *record, uint16_t *nextIndex) {
    QEL_TRACE_START("getSel");
    HapiFunctionTable *hapi = nullptr;
    if (!CheckArgs("getSel", table, record, &hapi) || nextIndex == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    attachSelCache(table->pPrivateData);
    QEL_DEBUG("SEL index: %u\n", index);
    const uint16_t count = hapi->QZHIPMGetNumSELEntries();
    if (index >= count) {
        QEL_TRACE_RC("getSel", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t *answer = hapi->QZHIPMGetSELEntryByIndex(index);
    if (answer == nullptr) {
        QEL_TRACE_RC("getSel", QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    std::memcpy(record, answer, QEL_SEL_RECORD_SIZE);
    TraceHexDump(TRACE_DEBUG, "\nSEL data:\n", record, QEL_SEL_RECORD_SIZE);
    hapi->QZHIPMIFreeGeneric(answer);
    *nextIndex = (index == count - 1) ? 0xFFFF : static_cast<uint16_t>(index + 1);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus clearSel(QelIpmiInterface *table) {
    QEL_TRACE_START("clearSel");
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr) {
        QEL_TRACE_RC("clearSel", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t result = 0;
    const uint32_t status = hapi->QZHIPMClearSEL(0xAA, &result);
    if (status != 0 || result != 0) {
        QEL_ERROR("\nQZHIPMClearSEL Return Status: 0x%02X\n\n", status != 0 ? status : result);
        QEL_TRACE_RC("clearSel", QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    // The next SEL read attaches a fresh cache.
    detachSelCache(priv);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus convertSelToString(QelIpmiInterface *table, const uint8_t *selRecord, char *message, uint16_t messageLen,
                                 char *timeText, uint16_t timeLen, uint8_t *severity) {
    QEL_TRACE_START("convertSelToString");
    if (table == nullptr || selRecord == nullptr || message == nullptr || timeText == nullptr || severity == nullptr) {
        QEL_TRACE_RC("convertSelToString", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    g_sdrWalk.failed = false;
    if (CSLFSELEntryToStr(selRecord, 0, timeText, &timeLen, message, &messageLen, severity, 0) != 0) {
        QEL_ERROR("CSLFSELEntryToStr failed\n");
        QEL_TRACE_RC("convertSelToString", QELIPMI_SEL_CONVERSION);
        return QELIPMI_SEL_CONVERSION;
    }
    if (g_sdrWalk.failed) {
        QEL_ERROR("\nQelIpmi::convertSelToString: the SDR walk failed\n\n");
        QEL_TRACE_RC("convertSelToString", QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    return QELIPMI_SUCCESS;
}

namespace {
// Handle at a position of the handle list: u16 LE from byte 4 on.
uint16_t HandleAt(const uint8_t *list, uint16_t position) {
    return QelGetLe16(list + 4 + 2u * position);
}

// The record the iterator hands to the decoder: the library's answer copied
// up to the record's own end (5 + its length byte, at most 64 bytes) and
// zero behind it.  The library's answer is released at once; the buffer
// stays valid until the next iterator call.
uint8_t g_sdrIterRecord[QEL_SDR_RECORD_SIZE];

uint8_t *HandOut(HapiFunctionTable *hapi, uint8_t *answer) {
    if (answer == nullptr) {
        return nullptr;
    }
    const unsigned end = 5u + answer[4];
    const unsigned n = end < QEL_SDR_RECORD_SIZE ? end : QEL_SDR_RECORD_SIZE;
    std::memset(g_sdrIterRecord, 0, sizeof(g_sdrIterRecord));
    std::memcpy(g_sdrIterRecord, answer, n);
    hapi->QZHIPMIFreeGeneric(answer);
    return g_sdrIterRecord;
}
} // namespace

uint8_t *getFirstSDR(uint32_t /*context*/) {
    g_sdrIndexSel = 0;
    HapiFunctionTable *hapi = HapiOf(g_pPrivateData);
    if (hapi == nullptr) {
        return nullptr;
    }
    attachSdrCache(g_pPrivateData);
    uint8_t *list = hapi->QZHIPMGetSDRHandleList();
    if (list == nullptr) {
        QEL_ERROR("\nQelIpmi::getFirstSDR failed to get SDR list\n\n");
        g_sdrWalk.failed = true;
        return nullptr;
    }
    uint8_t *record = nullptr;
    g_sdrWalk.count = hapi->QZHIPMGetNumSDREntries();
    if (g_sdrWalk.count > 0) { // an empty list holds no handle to read
        record = hapi->QZHIPMGetSDR(HandleAt(list, 0));
        g_sdrWalk.failed = g_sdrWalk.failed || record == nullptr;
    }
    hapi->QZHIPMIFreeGeneric(list);
    return HandOut(hapi, record);
}

uint8_t *getNextSDR(const uint8_t * /*previous*/, uint32_t /*context*/) {
    HapiFunctionTable *hapi = HapiOf(g_pPrivateData);
    if (hapi == nullptr) {
        return nullptr;
    }
    uint8_t *list = hapi->QZHIPMGetSDRHandleList();
    if (list == nullptr) {
        QEL_ERROR("\nQelIpmi::getNextSDR failed to get SDR list\n\n");
        g_sdrWalk.failed = true;
        return nullptr;
    }
    ++g_sdrIndexSel;
    uint8_t *record = nullptr;
    const uint16_t count = hapi->QZHIPMGetNumSDREntries();
    if (count != g_sdrWalk.count) {
        g_sdrWalk.failed = true; // the repository cannot change under an attached cache
    }
    if (g_sdrIndexSel < count) {
        record = hapi->QZHIPMGetSDR(HandleAt(list, g_sdrIndexSel));
        g_sdrWalk.failed = g_sdrWalk.failed || record == nullptr;
    } else {
        g_sdrIndexSel = hapi->QZHIPMGetNumSDREntries(); // stays at the end
    }
    hapi->QZHIPMIFreeGeneric(list);
    return HandOut(hapi, record);
}
