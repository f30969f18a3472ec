// Start-up and teardown of the IPMI access layer, and channel discovery.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cslf.h"
#include "mirrin.h"
#include "qelext.h"
#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

QelIpmiPrivateData *g_pPrivateData = nullptr;
uint16_t g_sdrIndexSel = 0;

namespace {

const char kNoBmcNote[] = "\n\nIMPORTANT NOTE!\n"
                          "The QEL is unable to communicate with the BMC. This condition may\n"
                          "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
                          "IPMI-related software components. Many QEL features depend on BMC\n"
                          "connectivity in order to work properly, and you may see failures\n"
                          "as a result.\n";

void ZeroTable(QelIpmiInterface *table) {
    std::memset(static_cast<void *>(table), 0, sizeof(*table));
}

// Releases the private data with everything it owns.
void FreePrivateData(QelIpmiPrivateData *priv) {
    if (priv == nullptr) {
        return;
    }
    if (priv->pHapi != nullptr) {
        unloadHapi(priv->pHapi);
        std::free(priv->pHapi);
    }
    std::free(priv->pStartupSettings);
    std::memset(priv, 0, sizeof(*priv));
    std::free(priv);
    if (g_pPrivateData == priv) {
        g_pPrivateData = nullptr;
    }
}

// The operations built so far; every other slot stays empty and the table
// guard answers 11 for it.
void FillSlots(QelIpmiInterface *table) {
#define QEL_FILL_ops(name) table->name = name;
#include "qelipmi_slot_fill.inc"
    QelExtFillSlots(table);
    MirrinFillSlots(table);
}

const CslfSdrCallbacks kSdrCallbacks = {getFirstSDR, getNextSDR, nullptr};

} // namespace

QelIpmiStatus QelIpmiInit(QelIpmiInterface *table, const uint8_t *startupSettings) {
    QEL_TRACE_START("QelIpmiInit");
    QelIpmiStatus status = QELIPMI_SUCCESS;
    QelIpmiPrivateData *priv = nullptr;
    bool attached = false;

    do {
        if (table == nullptr || startupSettings == nullptr) {
            status = QELIPMI_INVALID_PARAM;
            break;
        }
        ZeroTable(table);

        priv = static_cast<QelIpmiPrivateData *>(std::calloc(1, sizeof(QelIpmiPrivateData)));
        if (priv == nullptr) {
            status = QELIPMI_NO_MEMORY;
            break;
        }
        table->pPrivateData = priv;

        priv->pStartupSettings = static_cast<uint8_t *>(std::malloc(QEL_STARTUP_SETTINGS_SIZE));
        if (priv->pStartupSettings == nullptr) {
            status = QELIPMI_NO_MEMORY;
            break;
        }
        std::memcpy(priv->pStartupSettings, startupSettings, QEL_STARTUP_SETTINGS_SIZE);

        priv->pHapi = static_cast<HapiFunctionTable *>(std::calloc(1, sizeof(HapiFunctionTable)));
        if (priv->pHapi == nullptr) {
            status = QELIPMI_NO_MEMORY;
            break;
        }
        if (loadHapi(priv->pHapi) != 0) {
            status = QELIPMI_LOAD_FAILED;
            break;
        }

        g_pPrivateData = priv;
        g_sdrIndexSel = 0;
        CSLFAttach(&kSdrCallbacks);
        attached = true;

        FillSlots(table);
        priv->sdrCacheAttached = 0;
        priv->selCacheAttached = 0;

        uint32_t flags = 0;
        status = QelIpmiDetect(table, &flags); // always asks: the new private data remembers nothing yet
        if (status != QELIPMI_SUCCESS) {
            break;
        }
        if ((flags & QEL_FLAG_PRESENT) == 0) {
            QEL_ERROR("\nQEL was not detected in the system\n\n");
            status = QELIPMI_NOT_PRESENT;
            break;
        }
        if ((flags & QEL_FLAG_IPMI_READY) == 0) {
            QEL_ERROR("\nQEL is not ready to receive IPMI commands\n\n");
            status = QELIPMI_IF_NOT_READY;
            break;
        }
    } while (false);

    if (status == QELIPMI_SUCCESS) {
        return status;
    }

    QEL_ERROR("Error: %d\n", static_cast<int>(status));
    if (status == QELIPMI_LOAD_FAILED) {
        std::fputs(kNoBmcNote, stdout);
        std::fflush(stdout);
    }
    QEL_TRACE_RC("QelIpmiInit", status);
    if (attached) {
        CSLFDetach();
    }
    FreePrivateData(priv);
    if (table != nullptr) {
        ZeroTable(table);
    }
    return status;
}

QelIpmiStatus QelIpmiUninit(QelIpmiInterface *table) {
    QEL_TRACE_START("QelIpmiUninit");
    if (table == nullptr) {
        QEL_TRACE_RC("QelIpmiUninit", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiPrivateData *priv = table->pPrivateData;
    if (priv != nullptr) {
        CSLFDetach();
        detachSdrCache(priv);
        detachSelCache(priv);
        FreePrivateData(priv);
    }
    ZeroTable(table);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus loadChanNumbers(QelIpmiPrivateData *priv) {
    if (priv == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    if (priv->chanNumbersLoaded) {
        return QELIPMI_SUCCESS;
    }
    HapiFunctionTable *hapi = priv->pHapi;
    if (hapi == nullptr || hapi->QZHIPMGetChannelInfo == nullptr) {
        return QELIPMI_CMD_FAILED;
    }
    priv->ipmbChan = 0;
    priv->lanChan = 1;
    priv->presentChan = 0x0E;
    priv->systemChan = 0x0F;

    for (uint8_t chan = 1; chan <= 7; ++chan) {
        QEL_DEBUG("QZHIPMGetChannelInfo(0, %u, status, %u)\n", chan, QZHIPM_TIMEOUT);
        uint32_t status = 0;
        uint8_t *answer = QelIpmiRetryRead(
            hapi, [&](uint32_t *st) { return hapi->QZHIPMGetChannelInfo(0, chan, st, QZHIPM_TIMEOUT); }, &status);
        if (status == 0 && answer != nullptr) {
            TraceHexDump(TRACE_DEBUG, "IPMIChannelInfo:\n", answer, 9);
            const uint8_t medium = answer[1];
            if (medium == 4) {
                priv->lanChan = answer[0];
            } else if (medium == 5) {
                priv->serialChan = answer[0];
            }
            hapi->QZHIPMIFreeGeneric(answer);
            continue;
        }
        if (answer != nullptr) {
            hapi->QZHIPMIFreeGeneric(answer);
        }
        if (status == QZHIPM_STATUS_CC(0xCC)) {
            continue; // no such channel
        }
        QEL_ERROR("\nQZHIPMGetChannelInfo IPMI Completion Code: 0x%02X -- %s\n\n", status,
                  getIpmiCompletionCodeStr(status));
        return QELIPMI_CMD_FAILED;
    }
    priv->chanNumbersLoaded = 1;
    return QELIPMI_SUCCESS;
}

namespace {
QelIpmiStatus ChanQuery(QelIpmiPrivateData *priv, uint8_t *chan, uint8_t QelIpmiPrivateData::*field) {
    if (priv == nullptr || chan == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    const QelIpmiStatus status = loadChanNumbers(priv);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    *chan = priv->*field;
    return QELIPMI_SUCCESS;
}
} // namespace

QelIpmiStatus getIpmbChanNumb(QelIpmiPrivateData *priv, uint8_t *chan) {
    return ChanQuery(priv, chan, &QelIpmiPrivateData::ipmbChan);
}
QelIpmiStatus getLanChanNumb(QelIpmiPrivateData *priv, uint8_t *chan) {
    return ChanQuery(priv, chan, &QelIpmiPrivateData::lanChan);
}
QelIpmiStatus getSerialChanNumb(QelIpmiPrivateData *priv, uint8_t *chan) {
    return ChanQuery(priv, chan, &QelIpmiPrivateData::serialChan);
}
QelIpmiStatus getPresentChanNumb(QelIpmiPrivateData *priv, uint8_t *chan) {
    return ChanQuery(priv, chan, &QelIpmiPrivateData::presentChan);
}
QelIpmiStatus getSystemChanNumb(QelIpmiPrivateData *priv, uint8_t *chan) {
    return ChanQuery(priv, chan, &QelIpmiPrivateData::systemChan);
}
