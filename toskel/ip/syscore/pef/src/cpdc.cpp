// Filter names and the filter-list routines over attached callbacks.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "seldecoder.h"
#include "syscore_pef.h"

namespace {

CpdcCallbacks g_callbacks{};

// Severity byte of a filter to its name.
const char *SeverityText(uint8_t severity) {
    switch (severity) {
    case 0x02:
        return g_StatusTable[1];
    case 0x04:
        return g_StatusTable[2];
    case 0x08:
        return g_StatusTable[3];
    case 0x10:
        return g_StatusTable[4];
    case 0x20:
        return g_StatusTable[5];
    default:
        return g_StatusTable[0];
    }
}

// The list routines' rule: every record with all, else not OK and either
// a plain trigger or a processor or power-supply filter.
bool ListTakes(const PefFilterRecord &record, uint32_t all) {
    if (all == 1) {
        return true;
    }
    const uint8_t severity = record.bytes[4];
    const uint8_t sensorType = record.bytes[7];
    const uint8_t trigger = record.bytes[9];
    return severity != 0x04 && (trigger < 0x80 || sensorType == 0x07 || sensorType == 0x08);
}

} // namespace

uint32_t CPDCAttach(const CpdcCallbacks *callbacks) {
    if (callbacks != nullptr) {
        g_callbacks = *callbacks;
    }
    return 0;
}

uint32_t CPDCDetach(void) {
    return 0;
}

uint32_t CPDCSetPEFConfig(uint8_t filter, uint8_t config, uint8_t action, void *context) {
    if (g_callbacks.readFilter == nullptr || g_callbacks.writeFilter == nullptr) {
        return 1;
    }
    PefFilterRecord record{};
    const uint16_t status = g_callbacks.readFilter(filter, &record, context);
    if (status != 0) {
        return status;
    }
    record.bytes[1] = config;
    record.bytes[2] = action;
    return g_callbacks.writeFilter(&record, context);
}

const char *CPDCGetPEFName(const PefFilterRecord *record) {
    static char name[128];
    const uint8_t severity = record->bytes[4];
    const uint8_t sensorType = record->bytes[7];
    const uint8_t sensorNumber = record->bytes[8];
    const uint8_t trigger = record->bytes[9];
    const uint8_t offsetMask = record->bytes[10];
    if (sensorNumber == 0) {
        std::snprintf(name, sizeof(name), "Unknown");
        return name;
    }
    const uint8_t readingType = trigger & 0x7F;
    const char *type = sensorType == 0x03 ? "System Power" : CSSGetSensorTypeStr(sensorType, readingType);
    const char *level = SeverityText(severity);
    if ((trigger & 0x80) != 0 && (readingType == 0x6F || readingType == 0x70)) {
        std::snprintf(name, sizeof(name), "%s Absent %s Assert Filter", type, level);
    } else if (readingType == 0x0B) {
        std::snprintf(name, sizeof(name), "%s",
                      (offsetMask & 0x02) != 0 ? "Redundancy Lost Filter" : "Redundancy Degraded Filter");
    } else {
        const bool absent = sensorType == 0x15 && severity == 0x02;
        std::snprintf(name, sizeof(name), "%s%s %s Assert Filter", type, absent ? " Absent" : "", level);
    }
    return name;
}

PefFilterList *CPDCGetPEFListTobeDisplayedOption(uint32_t, int32_t *status, void *context, uint32_t all) {
    if (status == nullptr) {
        return nullptr;
    }
    if (g_callbacks.filterCount == nullptr || g_callbacks.readFilter == nullptr) {
        *status = 1;
        return nullptr;
    }
    uint8_t count = 0;
    *status = g_callbacks.filterCount(&count, context);
    if (*status != 0) {
        return nullptr;
    }
    auto *list = static_cast<PefFilterList *>(
        std::malloc(sizeof(uint32_t) + static_cast<size_t>(count) * PEF_FILTER_RECORD_SIZE));
    if (list == nullptr) {
        *status = -1;
        return nullptr;
    }
    list->count = 0;
    for (unsigned filter = 1; filter <= count; ++filter) {
        PefFilterRecord record{};
        *status = g_callbacks.readFilter(static_cast<uint8_t>(filter), &record, context);
        if (*status != 0) {
            break;
        }
        if (ListTakes(record, all)) {
            std::memcpy(PefFilterListRecord(list, list->count), &record, sizeof(record));
            ++list->count;
        }
    }
    return list;
}

PefFilterList *CPDCGetPEFListTobeDisplayed(uint32_t reserved, int32_t *status, void *context) {
    return CPDCGetPEFListTobeDisplayedOption(reserved, status, context, 0);
}
