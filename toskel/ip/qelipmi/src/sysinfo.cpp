// Watchdog timer, chassis status and control, BMC identity and the system
// information of the managed server (FRU product area and System Info
// parameters).
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kParamBiosVersion = 1;
constexpr uint8_t kParamHostName = 2;
constexpr uint8_t kParamOsName = 4;
constexpr uint8_t kParamDescription = 0xD1;
constexpr uint8_t kParamQuorvel = 0xC5;
constexpr uint8_t kParamRevision = 0xF4;

constexpr uint8_t kStringBlockLength = 18; // revision, set selector, 16 bytes
constexpr uint8_t kFruAreaProduct = 4;
constexpr unsigned kMaxFurtherBlocks = 15;
constexpr unsigned kFieldTextMax = QEL_SYSINFO_MANUFACTURER_SIZE - 1;

HapiFunctionTable *HapiOf(QelIpmiPrivateData *priv) {
    return priv != nullptr ? priv->pHapi : nullptr;
}

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// One reading-form call, its answer copied whole into the caller's record.
QelIpmiStatus ReadRecord(const char *name, const char *entryName, QelIpmiInterface *table, void *out, size_t length,
                         const std::function<uint8_t *(HapiFunctionTable *, uint32_t *)> &call) {
    QEL_TRACE_START(name);
    HapiFunctionTable *hapi = HapiOf(QelIpmiPrivate(table));
    if (hapi == nullptr || out == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, entryName, [&](uint32_t *st) { return call(hapi, st); }, &answer);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, static_cast<uint32_t>(length));
    std::memcpy(out, answer, length);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

// One System Info parameter read: answer[0 .. length) into out.
QelIpmiStatus ReadSysInfo(HapiFunctionTable *hapi, uint8_t param, uint8_t setSelector, uint8_t length, uint8_t *out) {
    QEL_DEBUG("QZHIPMGetSystemInfoParameter\n Parameter: %02x\n Set selector: %02x\n Block selector: %02x\n"
              " Length: %02x\n",
              param, setSelector, 0, length);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetSystemInfoParameter",
        [&](uint32_t *st) {
            return hapi->QZHIPMGetSystemInfoParameter(0, 0, param, setSelector, 0, length, st, QZHIPM_TIMEOUT);
        },
        &answer);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, length);
    std::memcpy(out, answer, length);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

// Character of a BCD-plus nibble.
char BcdPlusChar(uint8_t nibble) {
    static const char kSet[] = "0123456789 -.???";
    return kSet[nibble & 0x0F];
}

// A string parameter through a scratch record, then into the caller's text.
QelIpmiStatus ReadStringParam(const char *name, QelIpmiInterface *table, uint8_t param, uint32_t *encoding, char *text,
                              bool passReaderStatus) {
    QEL_TRACE_START(name);
    if (table == nullptr || encoding == nullptr || text == nullptr) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    std::unique_ptr<SysInfoStringBlocks, FreeDeleter> scratch(
        static_cast<SysInfoStringBlocks *>(std::malloc(sizeof(SysInfoStringBlocks))));
    if (!scratch) {
        QEL_TRACE_RC(name, QELIPMI_NO_MEMORY);
        return QELIPMI_NO_MEMORY;
    }
    QelIpmiStatus status = getSysInfoParamType1(QelIpmiPrivate(table), param, scratch.get());
    if (status != QELIPMI_SUCCESS) {
        status = passReaderStatus ? status : QELIPMI_CMD_FAILED;
        QEL_TRACE_RC(name, status);
        return status;
    }
    *encoding = scratch->encoding & 0x0F;
    return copyString(text, *encoding, &scratch->length);
}

} // namespace

// ---------------------------------------------------------------- single records

QelIpmiStatus getWatchdogTimer(QelIpmiInterface *table, WatchdogTimerInfo *info) {
    return ReadRecord("getWatchdogTimer", "QZHIPMGetWatchdogTimer", table, info, sizeof(WatchdogTimerInfo),
                      [](HapiFunctionTable *hapi, uint32_t *st) {
                          QEL_DEBUG("QZHIPMGetWatchdogTimer\n");
                          return hapi->QZHIPMGetWatchdogTimer(0, st, QZHIPM_TIMEOUT);
                      });
}

QelIpmiStatus getChassisStatus(QelIpmiInterface *table, ChassisStatusInfo *info) {
    return ReadRecord("getChassisStatus", "QZHIPMGetChassisStatus", table, info, sizeof(ChassisStatusInfo),
                      [](HapiFunctionTable *hapi, uint32_t *st) {
                          QEL_DEBUG("QZHIPMGetChassisStatus\n");
                          return hapi->QZHIPMGetChassisStatus(0, st, QZHIPM_TIMEOUT);
                      });
}

QelIpmiStatus getBmcInfo(QelIpmiInterface *table, BmcDeviceInfo *info) {
    // The slave address is asked anew before every attempt.
    return ReadRecord("getBmcInfo", "QZHIPMGetDeviceID", table, info, sizeof(BmcDeviceInfo),
                      [](HapiFunctionTable *hapi, uint32_t *st) {
                          const uint8_t slave = hapi->QZHIPMGetBMCSlaveAddress();
                          QEL_DEBUG("QZHIPMGetDeviceID\n Slave address: %02x\n Channel: %02x\n", slave, 0);
                          return hapi->QZHIPMGetDeviceID(slave, 0, st, QZHIPM_TIMEOUT);
                      });
}

QelIpmiStatus executeChassisCtrl(QelIpmiInterface *table, uint8_t control) {
    QEL_TRACE_START("executeChassisCtrl");
    HapiFunctionTable *hapi = HapiOf(QelIpmiPrivate(table));
    if (hapi == nullptr) {
        QEL_TRACE_RC("executeChassisCtrl", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    QEL_DEBUG("QZHIPMChassisControl\n Control: %02x\n", control);
    const QelIpmiStatus status = QelIpmiWriteWithRetry(
        "QZHIPMChassisControl", [&] { return hapi->QZHIPMChassisControl(0, control, QZHIPM_TIMEOUT); });
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("executeChassisCtrl", status);
    }
    return status;
}

// ---------------------------------------------------------------- System Info parameters

QelIpmiStatus getSysInfoParamType1(QelIpmiPrivateData *priv, uint8_t param, SysInfoStringBlocks *out) {
    QEL_TRACE_START("getSysInfoParamType1");
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr || out == nullptr) {
        QEL_TRACE_RC("getSysInfoParamType1", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t *bytes = reinterpret_cast<uint8_t *>(out);
    std::memset(bytes, 0, sizeof(*out));

    uint8_t block[kStringBlockLength];
    QelIpmiStatus status = ReadSysInfo(hapi, param, 0, kStringBlockLength, block);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getSysInfoParamType1", status);
        return status;
    }
    std::memcpy(bytes, block + 2, 16); // encoding, length, 14 characters

    // Characters still to come after the first 14; the operating-system
    // names are cut to 62.
    const unsigned length = out->length;
    unsigned remaining = 0;
    if ((param == 3 || param == kParamOsName) && length > 62) {
        remaining = 48;
    } else if (length > 14) {
        remaining = length - 14;
    }
    for (unsigned k = 1; remaining > 0 && k <= kMaxFurtherBlocks; ++k) {
        status = ReadSysInfo(hapi, param, static_cast<uint8_t>(k), kStringBlockLength, block);
        if (status != QELIPMI_SUCCESS) {
            QEL_TRACE_RC("getSysInfoParamType1", status);
            return status;
        }
        std::memcpy(bytes + 16 * k, block + 2, 16);
        remaining = remaining <= 15 ? 0 : remaining - 16;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getSysInfoParamType2(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, uint8_t *out) {
    QEL_TRACE_START("getSysInfoParamType2");
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr || out == nullptr || dataLength == 0xFF) {
        QEL_TRACE_RC("getSysInfoParamType2", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    std::memset(out, 0, dataLength);
    uint8_t answer[256];
    const uint8_t answerLength = static_cast<uint8_t>(dataLength + 1);
    const QelIpmiStatus status = ReadSysInfo(hapi, param, 0, answerLength, answer);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC("getSysInfoParamType2", status);
        return status;
    }
    std::memcpy(out, answer + 1, dataLength); // the revision byte is dropped
    return QELIPMI_SUCCESS;
}

QelIpmiStatus copyString(char *out, uint32_t encoding, const uint8_t *source) {
    if (out == nullptr || source == nullptr) {
        QEL_ERROR("\ncopyString Return Code: %u -- %s\n\n", QELIPMI_INVALID_PARAM,
                  QelIpmiGetStatusStr(QELIPMI_INVALID_PARAM));
        return QELIPMI_INVALID_PARAM;
    }
    std::memset(out, 0, QEL_SYSINFO_STRING_SIZE);
    if (encoding == 0) {
        // The source holds at most 254 characters after its length byte.
        unsigned length = source[0];
        if (length > 254) {
            length = 254;
        }
        for (unsigned i = 0; i < length && source[1 + i] != 0; ++i) {
            out[i] = static_cast<char>(source[1 + i]);
        }
        out[length] = '\0';
    } else {
        // Other encodings: the raw bytes, length byte first.
        std::memcpy(out, source, 254);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus decodeString(const uint8_t *field, const uint8_t *areaEnd, char *out64) {
    if (out64 == nullptr) {
        QEL_ERROR("\ndecodeString Return Code: %u -- %s\n\n", QELIPMI_INVALID_PARAM,
                  QelIpmiGetStatusStr(QELIPMI_INVALID_PARAM));
        return QELIPMI_INVALID_PARAM;
    }
    std::memset(out64, 0, QEL_SYSINFO_MANUFACTURER_SIZE);
    if (field == nullptr || areaEnd == nullptr || field >= areaEnd) {
        QEL_ERROR("\ndecodeString Return Code: %u -- %s\n\n", QELIPMI_INVALID_PARAM,
                  QelIpmiGetStatusStr(QELIPMI_INVALID_PARAM));
        return QELIPMI_INVALID_PARAM;
    }
    const unsigned type = field[0] >> 6;
    const unsigned length = field[0] & 0x3F;
    const uint8_t *data = field + 1;
    // Bytes past the area are never read; a field that claims more than the
    // area holds is taken as far as the area goes.
    const size_t available = static_cast<size_t>(areaEnd - data);
    auto at = [&](size_t i) -> uint8_t { return i < available ? data[i] : 0; };

    unsigned n = 0;
    switch (type) {
    case 0: // binary
    case 3: // 8-bit ASCII + Latin-1
        for (unsigned i = 0; i < length && i < available && n < kFieldTextMax; ++i) {
            out64[n++] = static_cast<char>(data[i]);
        }
        break;
    case 2: { // 6-bit packed ASCII, three bytes to four characters
        const unsigned groups = (length + 2) / 3;
        for (unsigned k = 0; k < groups && n < kFieldTextMax; ++k) {
            const uint8_t b0 = at(3 * k);
            const uint8_t b1 = at(3 * k + 1);
            const uint8_t b2 = at(3 * k + 2);
            const uint8_t chars[4] = {
                static_cast<uint8_t>((b0 & 0x3F) + 0x20),
                static_cast<uint8_t>(((b0 >> 6) | ((b1 & 0x0F) << 2)) + 0x20),
                static_cast<uint8_t>(((b1 >> 4) | ((b2 & 0x03) << 4)) + 0x20),
                static_cast<uint8_t>((b2 >> 2) + 0x20),
            };
            for (uint8_t c : chars) {
                if (n < kFieldTextMax) {
                    out64[n++] = static_cast<char>(c);
                }
            }
        }
        break;
    }
    case 1: // BCD plus, low nibble first
        for (unsigned i = 0; i < length && i < available && n < kFieldTextMax; ++i) {
            out64[n++] = BcdPlusChar(data[i] & 0x0F);
            if (n < kFieldTextMax) {
                out64[n++] = BcdPlusChar(data[i] >> 4);
            }
        }
        break;
    default:
        break;
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getBiosVersion(QelIpmiInterface *table, uint32_t *encoding, char *text) {
    return ReadStringParam("getBiosVersion", table, kParamBiosVersion, encoding, text, false);
}

QelIpmiStatus getHostname(QelIpmiInterface *table, uint32_t *encoding, char *text) {
    return ReadStringParam("getHostname", table, kParamHostName, encoding, text, true);
}

QelIpmiStatus getOsName(QelIpmiInterface *table, uint32_t *encoding, char *text) {
    return ReadStringParam("getOsName", table, kParamOsName, encoding, text, false);
}

QelIpmiStatus getSysInfo(QelIpmiInterface *table, SysInfoRecord *info) {
    QEL_TRACE_START("getSysInfo");
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    HapiFunctionTable *hapi = HapiOf(priv);
    if (hapi == nullptr || info == nullptr) {
        QEL_TRACE_RC("getSysInfo", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    std::memset(static_cast<void *>(info), 0, sizeof(*info));
    std::unique_ptr<uint8_t, FreeDeleter> scratchMem(static_cast<uint8_t *>(std::malloc(QEL_SYSINFO_STRING_SIZE)));
    if (!scratchMem) {
        QEL_TRACE_RC("getSysInfo", QELIPMI_NO_MEMORY);
        return QELIPMI_NO_MEMORY;
    }
    uint8_t *scratch = scratchMem.get();

    // FRU product information area: the manufacturer name.
    const uint8_t slave = hapi->QZHIPMGetBMCSlaveAddress();
    QEL_DEBUG("QZHIPMReadFRUData\n Slave address: %02x\n Channel: %02x\n FRU device: %02x\n Area: %02x\n"
              " Record: %02x\n",
              slave, 0, 0, kFruAreaProduct, 0);
    uint32_t libStatus = 0;
    uint8_t *fru = QelIpmiRetryRead(
        hapi,
        [&](uint32_t *st) { return hapi->QZHIPMReadFRUData(slave, 0, 0, kFruAreaProduct, 0, st, QZHIPM_TIMEOUT); },
        &libStatus);
    auto releaseFru = [&] {
        if (fru != nullptr) {
            hapi->QZHIPMIFreeGeneric(fru);
            fru = nullptr;
        }
    };
    if (libStatus != 0) {
        QEL_ERROR("\nQZHIPMReadFRUData IPMI Completion Code: 0x%02X -- %s\n\n", libStatus,
                  getIpmiCompletionCodeStr(libStatus));
        releaseFru();
        QEL_TRACE_RC("getSysInfo", QELIPMI_CMD_FAILED);
        return QELIPMI_CMD_FAILED;
    }
    if (fru != nullptr) {
        // Area byte 1: the area length in multiples of 8 bytes; the
        // manufacturer field's type/length byte is area byte 3.
        const size_t areaLength = static_cast<size_t>(fru[1]) * 8;
        TraceHexDump(TRACE_DEBUG, "Returned data:\n", fru, static_cast<uint32_t>(areaLength));
        decodeString(areaLength > 3 ? fru + 3 : nullptr, fru + areaLength, info->manufacturer);
    }

    // System description.
    QelIpmiStatus status =
        getSysInfoParamType1(priv, kParamDescription, reinterpret_cast<SysInfoStringBlocks *>(scratch));
    if (status != QELIPMI_SUCCESS) {
        releaseFru();
        QEL_TRACE_RC("getSysInfo", status);
        return status;
    }
    info->descriptionEncoding = scratch[0] & 0x0F;
    copyString(info->description, info->descriptionEncoding, scratch + 1);

    // Serial identifier: length byte, then up to 7 characters.
    std::memset(scratch, 0, QEL_SYSINFO_STRING_SIZE);
    status = getSysInfoParamType2(priv, kParamQuorvel, 8, scratch);
    if (status != QELIPMI_SUCCESS) {
        releaseFru();
        QEL_TRACE_RC("getSysInfo", status);
        return status;
    }
    for (unsigned i = 0; i < scratch[0] && i < QEL_SYSINFO_QUORVEL_SIZE && scratch[1 + i] != 0; ++i) {
        info->quorvel[i] = static_cast<char>(scratch[1 + i]);
    }

    // System revision; a controller without it gets the default.
    std::memset(scratch, 0, QEL_SYSINFO_STRING_SIZE);
    if (getSysInfoParamType2(priv, kParamRevision, 1, scratch) != QELIPMI_SUCCESS) {
        QEL_ERROR("System Revision returned error, setting revision number to default val\n");
        info->systemRevision = 0xFF;
    } else {
        info->systemRevision = scratch[0];
    }
    releaseFru();
    return QELIPMI_SUCCESS;
}
