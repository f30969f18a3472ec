/*
 * IPMI access layer: binding of the IPMI host library, the controller-access
 * table and its start-up, SDR/SEL access, controller detection and the
 * extended-configuration transport.
 *
 * Callers reach controller operations only through the table, and only
 * through QelIpmiCall:
 *
 *     uint32_t flags = 0;
 *     QelIpmiStatus st = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelStatus, &flags);
 *
 * QelIpmiCall answers 4 for a null table and 11 (QELIPMI_CMD_FAILED) for a
 * slot that holds no operation, without calling anything.  A slot that
 * answers anything but 0 makes the layer forget its remembered detection, so
 * the next readiness gate (QelIpmiDetect) asks the controller again.
 */
#ifndef QELIPMI_H
#define QELIPMI_H

#include <cstdint>
#include <functional>
#include <utility>

#include "qelext_records.h"
#include "qelipmi_slot_ops.h"
#include "qelipmi_table.h"
#include "qelipmi_types.h"
#include "qzhipm.h"

/* ---------------------------------------------------------------------------
 * Binding of the host library: the handle, then the 54 entry points in field
 * order.  loadHapi resolves them in its own (binding-step) order.
 * ------------------------------------------------------------------------- */
struct HapiFunctionTable {
    void *hLibrary;
    PFN_QZHIPMIFreeGeneric QZHIPMIFreeGeneric;
    PFN_QZHIPMCommandRetry QZHIPMCommandRetry;
    PFN_QZHIPMCommand QZHIPMCommand;
    PFN_QZHIPMGetWatchdogTimer QZHIPMGetWatchdogTimer;
    PFN_QZHIPMGetBMCSlaveAddress QZHIPMGetBMCSlaveAddress;
    PFN_QZHIPMGetIPMIVersion QZHIPMGetIPMIVersion;
    PFN_QZHIPMGetDeviceID QZHIPMGetDeviceID;
    PFN_QZHIPMSDRCacheAttach QZHIPMSDRCacheAttach;
    PFN_QZHIPMSDRCacheDetach QZHIPMSDRCacheDetach;
    PFN_QZHIPMGetSDRHandleList QZHIPMGetSDRHandleList;
    PFN_QZHIPMGetSDR QZHIPMGetSDR;
    PFN_QZHIPMGetNumSDREntries QZHIPMGetNumSDREntries;
    PFN_QZHIPMGetSDRByIndex QZHIPMGetSDRByIndex;
    PFN_QZHIPMSELCacheAttach QZHIPMSELCacheAttach;
    PFN_QZHIPMSELCacheDetach QZHIPMSELCacheDetach;
    PFN_QZHIPMGetNumSELEntries QZHIPMGetNumSELEntries;
    PFN_QZHIPMGetSELEntryByIndex QZHIPMGetSELEntryByIndex;
    PFN_QZHIPMSetSELTime QZHIPMSetSELTime;
    PFN_QZHIPMGetSELTime QZHIPMGetSELTime;
    PFN_QZHIPMClearSEL QZHIPMClearSEL;
    PFN_QZHIPMGetSensorReading QZHIPMGetSensorReading;
    PFN_QZHIPMChassisControl QZHIPMChassisControl;
    PFN_QZHIPMGetChassisStatus QZHIPMGetChassisStatus;
    PFN_QZHIPMReadFRUData QZHIPMReadFRUData;
    PFN_QZHIPMGetConfigurationParameter QZHIPMGetSerialConfigurationParameter;
    PFN_QZHIPMSetConfigurationParameter QZHIPMSetSerialConfigurationParameter;
    PFN_QZHIPMGetConfigurationParameter QZHIPMGetLANConfigurationParameter;
    PFN_QZHIPMSetConfigurationParameter QZHIPMSetLANConfigurationParameter;
    PFN_QZHIPMGetUserName QZHIPMGetUserName;
    PFN_QZHIPMSetUserName QZHIPMSetUserName;
    PFN_QZHIPMSetUserPassword QZHIPMSetUserPassword;
    PFN_QZHIPMGetUserAccessInfo QZHIPMGetUserAccessInfo;
    PFN_QZHIPMSetUserAccessInfo QZHIPMSetUserAccessInfo;
    PFN_QZHIPMGetChannelAccessInfo QZHIPMGetChannelAccessInfo;
    PFN_QZHIPMGetChannelInfo QZHIPMGetChannelInfo;
    PFN_QZHIPMGetSystemGUID QZHIPMGetSystemGUID;
    PFN_QZHIPMSetChannelAccessInfo QZHIPMSetChannelAccessInfo;
    PFN_QZHIPMGetSessionInfo QZHIPMGetSessionInfo;
    PFN_QZHIPMGetPEFCapabilities QZHIPMGetPEFCapabilities;
    PFN_QZHIPMGetPEFConfiguration QZHIPMGetPEFConfiguration;
    PFN_QZHIPMSetPEFConfiguration QZHIPMSetPEFConfiguration;
    PFN_QZHIPMGetConfigurationParameter QZHIPMGetSOLConfigurationParameter;
    PFN_QZHIPMSetConfigurationParameter QZHIPMSetSOLConfigurationParameter;
    PFN_QZHIPMGetConfigurationParameter QZHIPMGetOEMSOLConfigurationParameter;
    PFN_QZHIPMSetConfigurationParameter QZHIPMSetOEMSOLConfigurationParameter;
    PFN_QZHIPMResetToDefaultConfig QZHIPMResetToDefaultConfig;
    PFN_QZHIPMGetQELExtendedConfigParameter QZHIPMGetQELExtendedConfigParameter;
    PFN_QZHIPMSetQELExtendedConfigParameter QZHIPMSetQELExtendedConfigParameter;
    PFN_QZHIPMGetSystemInfoParameter QZHIPMGetSystemInfoParameter;
    PFN_QZHIPMSetSystemInfoParameter QZHIPMSetSystemInfoParameter;
    PFN_QZHIPMSetChannelSecurityKeys QZHIPMSetChannelSecurityKeys;
    PFN_QZHIPMGetUserPayloadAccessData QZHIPMGetUserPayloadAccessData;
    PFN_QZHIPMSetUserPayloadAccessData QZHIPMSetUserPayloadAccessData;
    PFN_QZHIPMAlertImmediate QZHIPMAlertImmediate;
};

/* Number of entry points bound by loadHapi. */
constexpr unsigned QEL_HAPI_ENTRY_COUNT = 54;

/* Size of the start-up settings record that FwcoreInit passes. */
constexpr unsigned QEL_STARTUP_SETTINGS_SIZE = 80;

/* Private data of the layer (slot 289 and g_pPrivateData). */
struct QelIpmiPrivateData {
    uint8_t *pStartupSettings;   /* copy of the start-up settings record */
    HapiFunctionTable *pHapi;    /* the bound host library */
    uint32_t selCacheAttached;   /* the library's SEL cache is attached */
    uint32_t sdrCacheAttached;   /* the library's SDR cache is attached */
    uint32_t chanNumbersLoaded;  /* channel discovery ran to the end */
    uint8_t ipmbChan;            /* 0 */
    uint8_t lanChan;             /* 1 unless discovery finds another */
    uint8_t serialChan;          /* 0 unless discovery finds one */
    uint8_t presentChan;         /* 0x0E */
    uint8_t systemChan;          /* 0x0F */
    QelExtCacheStore extCache;   /* group caches of the extended features */
    uint32_t lastControllerCode; /* last controller code (tokens 43 and 46) */
    uint32_t detected;           /* a detection succeeded and is remembered */
    uint32_t detectedFlags;      /* the flags word it gave */
};

/* Forgets the remembered controller detection (a failed or timed-out
 * request, a controller reset): the next gate detects again. */
void QelIpmiForgetDetection(QelIpmiPrivateData *priv);

/* ---------------------------------------------------------------------------
 * The one way to call a slot.
 * ------------------------------------------------------------------------- */
template <typename Fn, typename... Args>
inline QelIpmiStatus QelIpmiCall(QelIpmiInterface *table, Fn QelIpmiInterface::*slot, Args &&...args) {
    if (table == nullptr) {
        return QELIPMI_INVALID_PARAM;
    }
    Fn fn = table->*slot;
    if (fn == nullptr) {
        return QELIPMI_CMD_FAILED;
    }
    const QelIpmiStatus status = fn(table, std::forward<Args>(args)...);
    if (status != QELIPMI_SUCCESS) {
        QelIpmiForgetDetection(table->pPrivateData);
    }
    return status;
}

/* ---------------------------------------------------------------------------
 * Host library binding, status texts, retry rule.
 * ------------------------------------------------------------------------- */
/* 0 bound, 4 null table, 3 library not opened, 5 a name missing. */
uint32_t loadHapi(HapiFunctionTable *hapi);
void unloadHapi(HapiFunctionTable *hapi);
const char *QelIpmiGetStatusStr(QelIpmiStatus status);
const char *getIpmiCompletionCodeStr(uint32_t completionCode);

/* True for the library's two time-out statuses (3 and 0x10C3). */
bool QelIpmiIsTimeout(uint32_t libStatus);

/* Standard retry rule, reading form: makes the call, and while it times out
 * and fewer than 4 calls were made traces the retry count, sleeps 1 s and
 * calls again (a 4th time-out sleeps once more).  Returns the last answer
 * (may be NULL) with its status in *libStatus; answers that came with a
 * time-out are released.  No failure trace. */
uint8_t *QelIpmiRetryRead(HapiFunctionTable *hapi, const std::function<uint8_t *(uint32_t *)> &call,
                          uint32_t *libStatus);
/* The same for a writing-form call; returns the last status. */
uint32_t QelIpmiRetryWrite(const std::function<uint32_t()> &call);
/* Reading form with the failure rule: 0 with *answer set (the caller copies
 * and releases it with QZHIPMIFreeGeneric); otherwise traces
 * "<entryName> IPMI Completion Code: 0x%02X -- %s", releases any answer and
 * returns 11. */
QelIpmiStatus QelIpmiReadWithRetry(HapiFunctionTable *hapi, const char *entryName,
                                   const std::function<uint8_t *(uint32_t *)> &call, uint8_t **answer);
/* Writing form with the failure rule: 0, or the trace
 * "<entryName> Return Status: 0x%02X" and 11. */
QelIpmiStatus QelIpmiWriteWithRetry(const char *entryName, const std::function<uint32_t()> &call);

/* Zeroes a request record and fills the fixed header fields, NetFn (LUN 0),
 * command, data and the response room.  false (nothing usable) when dataLen
 * is above 38, responseLen above 40 or data is missing. */
bool QelIpmiFillRawRequest(RawIpmiCommand *req, uint8_t netFn, uint8_t cmd, const uint8_t *data, uint32_t dataLen,
                           uint32_t responseLen);
/* Sends a raw request.  0 when the library carried it out (result 1, both
 * statuses 0) and, with requireCc, the completion code is 0; else 11. */
QelIpmiStatus QelIpmiRawCommand(HapiFunctionTable *hapi, RawIpmiCommand *req, RawIpmiCommand *rsp, bool requireCc);

/* ---------------------------------------------------------------------------
 * Start-up and teardown, channel discovery.
 * ------------------------------------------------------------------------- */
QelIpmiStatus QelIpmiInit(QelIpmiInterface *table, const uint8_t *startupSettings);
QelIpmiStatus QelIpmiUninit(QelIpmiInterface *table);

QelIpmiStatus loadChanNumbers(QelIpmiPrivateData *priv);
QelIpmiStatus getIpmbChanNumb(QelIpmiPrivateData *priv, uint8_t *chan);
QelIpmiStatus getLanChanNumb(QelIpmiPrivateData *priv, uint8_t *chan);
QelIpmiStatus getSerialChanNumb(QelIpmiPrivateData *priv, uint8_t *chan);
QelIpmiStatus getPresentChanNumb(QelIpmiPrivateData *priv, uint8_t *chan);
QelIpmiStatus getSystemChanNumb(QelIpmiPrivateData *priv, uint8_t *chan);

/* The private data for callbacks without a table argument, and the SDR
 * iterator's position. */
extern QelIpmiPrivateData *g_pPrivateData;
extern uint16_t g_sdrIndexSel;

/* Private data of a table (slot 289), or NULL. */
inline QelIpmiPrivateData *QelIpmiPrivate(QelIpmiInterface *table) {
    return table != nullptr ? table->pPrivateData : nullptr;
}

/* ---------------------------------------------------------------------------
 * SDR and SEL access (slots 6-12, 14) and the library caches.
 * ------------------------------------------------------------------------- */
constexpr unsigned QEL_SDR_RECORD_SIZE = 64;
constexpr unsigned QEL_SEL_RECORD_SIZE = 16;

QelIpmiStatus attachSdrCache(QelIpmiPrivateData *priv);
QelIpmiStatus attachSelCache(QelIpmiPrivateData *priv);
QelIpmiStatus detachSdrCache(QelIpmiPrivateData *priv);
QelIpmiStatus detachSelCache(QelIpmiPrivateData *priv);

/* SDR iterator callbacks of the SEL decoder. */
uint8_t *getFirstSDR(uint32_t context);
uint8_t *getNextSDR(const uint8_t *previous, uint32_t context);

/* ---------------------------------------------------------------------------
 * Controller type (read from the last detection).
 * ------------------------------------------------------------------------- */
int getQelType(void);
int getSpecificQelType(void);

/* ---------------------------------------------------------------------------
 * Controller detection and the extended-configuration transport.
 * ------------------------------------------------------------------------- */
/* Controller-type byte of the last successful detection (0 before). */
extern uint16_t zobaPresent;
/* Low byte: responder address of extended requests; 0x26, then 0x20 for good
 * after the first successful detection. */
extern uint32_t g_IpmiQelRSSA;
/* The maker's IANA enterprise number, least significant byte first. */
extern const uint8_t IPMI_QEL_IANA[3];

/* Header that opens every group image. */
constexpr unsigned QEL_EXT_CFG_HEADER_SIZE = 5;
struct QelExtCfgHeader {
    uint16_t totalLength; /* image length including the header, LE on the wire */
    uint8_t headerByte;   /* 1 in every write */
    uint16_t fieldMask;   /* LE on the wire */
};
typedef uint8_t QelExtCfgToken;

/* The readiness gates' detection: the remembered flags (ORed into *flags)
 * while a detection is remembered, else the getQelStatus slot; a successful
 * one that finds the controller present and ready is remembered until
 * QelIpmiUninit or QelIpmiForgetDetection. */
QelIpmiStatus QelIpmiDetect(QelIpmiInterface *table, uint32_t *flags);
QelIpmiStatus getQelExtCfgParam(QelIpmiPrivateData *priv, QelExtCfgToken token, uint8_t index, uint16_t capacity,
                                uint16_t *length, uint8_t *destination);
QelIpmiStatus setQelExtCfgParam(QelIpmiPrivateData *priv, QelExtCfgToken token, uint8_t index, uint8_t headerByte,
                                uint16_t fieldMask, uint16_t dataLength, const uint8_t *source);

/* ---------------------------------------------------------------------------
 * Firmware command service: availability and debug switch (slots 299, 303).
 * ------------------------------------------------------------------------- */
extern uint8_t debug_flag;
/* kind 1 request, 2 response. */
void QelPrintDebugInfo(const uint8_t *buffer, uint32_t length, int kind);

#endif /* QELIPMI_H */
