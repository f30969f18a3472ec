// Settings-group getters and setters: network, IPsec/IKE, out-of-band
// security, time zone, alerting and remote services, console redirection,
// virtual media, serial shell, miscellaneous, controller information,
// firmware-update settings and certificate-request subject.
#include <cstdlib>
#include <cstring>

#include "../src/qelipmi_internal.h"
#include "qelext_access.h"
#include "qelext_pairs.h"

using qelext::Gate;
using qelext::Store;

/* Network groups. */
QEL_EXT_CACHED_PAIR(getQelIpv6Group, setQelIpv6Group, QelIpv6Group, kQelIpv6Layout, ipv6)
QEL_EXT_CACHED_PAIR(getQelNicLinkSetGroup, setQelNicLinkSetGroup, QelNicLinkSetGroup, kQelNicLinkSetLayout, nicLinkSet)
QEL_EXT_CACHED_PAIR(getQelLanTuneGroup, setQelLanTuneGroup, QelLanTuneGroup, kQelLanTuneLayout, lanTune)
QEL_EXT_CACHED_PAIR(getQelNicTeamingGroup, setQelNicTeamingGroup, QelNicTeamingGroup, kQelNicTeamingLayout, nicTeaming)
QEL_EXT_CACHED_PAIR(getQelIPv6ExtGroup, setQelIPv6ExtGroup, QelIPv6ExtGroup, kQelIPv6ExtLayout, ipv6Ext)
QEL_EXT_CACHED_PAIR(getQelIPv6URLGroup, setQelIPv6URLGroup, QelIPv6URLGroup, kQelIPv6URLLayout, ipv6Url)

QelIpmiStatus getQelDnsDdnsGroup(QelIpmiInterface *table, QelDnsDdnsGroup *rec) {
    QelExtCacheStore *s = Store(table);
    if (table != nullptr && rec == nullptr) {
        // This getter asks the controller's state before it looks at its record.
        const QelIpmiStatus gate = qelext::RunGate(table, Gate::Ready);
        return qelext::Failed("getQelDnsDdnsGroup", gate != QELIPMI_SUCCESS ? gate : QELIPMI_INVALID_PARAM);
    }
    return qelext::Get(table, "getQelDnsDdnsGroup", kQelDnsDdnsLayout, 0, s != nullptr ? &s->dnsDdns : nullptr, rec);
}
QelIpmiStatus setQelDnsDdnsGroup(QelIpmiInterface *table, uint16_t mask, const QelDnsDdnsGroup *rec) {
    QelExtCacheStore *s = Store(table);
    return qelext::Set(table, "setQelDnsDdnsGroup", kQelDnsDdnsLayout, 0, mask, rec,
                       s != nullptr ? &s->dnsDdns : nullptr);
}

/* IPsec, IKE, out-of-band security, time zone. */
QEL_EXT_INDEXED_PAIR(getQelIPSecGroup, setQelIPSecGroup, QelIPSecGroup, kQelIPSecLayout, ipsec, QEL_IPSEC_COUNT)
QEL_EXT_INDEXED_PAIR(getQelIkeGroup, setQelIkeGroup, QelIkeGroup, kQelIkeLayout, ike, QEL_IKE_COUNT)
QEL_EXT_CACHED_PAIR(getQelOobSecurity, setQelOobSecurity, QelOobSecurity, kQelOobSecurityLayout, oobSecurity)
QEL_EXT_CACHED_PAIR(getQelTimeZoneGroup, setQelTimeZoneGroup, QelTimeZoneGroup, kQelTimeZoneLayout, timeZone)

/* Alerting and remote services. */
QEL_EXT_CACHED_PAIR(getQelSnmpGroup, setQelSnmpGroup, QelSnmpGroup, kQelSnmpLayout, snmp)
QEL_EXT_INDEXED_PAIR(getQelEmailAlertCfg, setQelEmailAlertCfg, QelEmailAlertCfg, kQelEmailAlertLayout, emailAlert,
                     QEL_EMAILALERT_COUNT)
QEL_EXT_CACHED_PAIR(getQelRemoteSysLogGroup, setQelRemoteSysLogGroup, QelRemoteSysLogGroup, kQelRemoteSysLogLayout,
                    remoteSysLog)
QEL_EXT_CACHED_PAIR(getQelSshCfg, setQelSshCfg, QelSshCfg, kQelSshCfgLayout, sshCfg)
QEL_EXT_CACHED_PAIR(getQelTelnetCfg, setQelTelnetCfg, QelTelnetCfg, kQelTelnetCfgLayout, telnetCfg)
QEL_EXT_CACHED_PAIR(getQelWebServerCfg, setQelWebServerCfg, QelWebServerCfg, kQelWebServerCfgLayout, webServerCfg)

/* Console redirection, virtual media and its file share, serial shell,
 * miscellaneous. */
QEL_EXT_CACHED_PAIR(getQelCrCfg, setQelCrCfg, QelCrCfg, kQelCrCfgLayout, crCfg)
QEL_EXT_CACHED_PAIR(getQelVMediaSharingGroup, setQelVMediaSharingGroup, QelVMediaSharingGroup, kQelVMediaSharingLayout,
                    vmediaSharing)
QEL_EXT_CACHED_PAIR(getQelSerialShell, setQelSerialShell, QelSerialShell, kQelSerialShellLayout, serialShell)
QEL_EXT_CACHED_PAIR(getQelMisc, setQelMisc, QelMisc, kQelMiscLayout, misc)

QelIpmiStatus getQelVmCfg(QelIpmiInterface *table, QelVmCfg *rec) {
    QelExtCacheStore *s = Store(table);
    return qelext::Get(table, "getQelVmCfg", kQelVmCfgLayout, 0, s != nullptr ? &s->vmCfg : nullptr, rec);
}
namespace {
// Without bit 0x0010 in the mask every failure reads as a failed command.
QelIpmiStatus VmFailure(uint16_t mask, QelIpmiStatus status) {
    return (mask & 0x0010u) != 0 ? status : QELIPMI_CMD_FAILED;
}
} // namespace
QelIpmiStatus setQelVmCfg(QelIpmiInterface *table, uint16_t mask, const QelVmCfg *rec) {
    QelExtCacheStore *s = Store(table);
    return qelext::Set(table, "setQelVmCfg", kQelVmCfgLayout, 0, mask, rec, s != nullptr ? &s->vmCfg : nullptr,
                       Gate::Ready, VmFailure);
}

// The two console-redirection disable getters are one operation on one
// cache, and so are the two setters (the record goes out unchanged).
namespace {
QelIpmiStatus GetConsred(QelIpmiInterface *table, const char *op, QelConsredDisableGroup *rec) {
    QelExtCacheStore *s = Store(table);
    return qelext::Get(table, op, kQelConsredDisableLayout, 0, s != nullptr ? &s->consredDisable : nullptr, rec);
}
QelIpmiStatus SetConsred(QelIpmiInterface *table, const char *op, uint16_t mask, const QelConsredDisableGroup *rec) {
    QelExtCacheStore *s = Store(table);
    return qelext::Set(table, op, kQelConsredDisableLayout, 0, mask, rec, s != nullptr ? &s->consredDisable : nullptr);
}
QelIpmiStatus GetCfgDisable(QelIpmiInterface *table, const char *op, QelCfgDisableGroup *rec) {
    QelExtCacheStore *s = Store(table);
    return qelext::Get(table, op, kQelCfgDisableLayout, 0, s != nullptr ? &s->cfgDisable : nullptr, rec);
}
// The configuration-disable setters send both bytes equal to the chosen one.
QelIpmiStatus SetCfgDisable(QelIpmiInterface *table, const char *op, uint16_t mask, const QelCfgDisableGroup *rec,
                            bool localByte) {
    QelExtCacheStore *s = Store(table);
    QelCfgDisableGroup payload{};
    const QelCfgDisableGroup *send = nullptr;
    if (rec != nullptr) {
        const uint8_t chosen = localByte ? rec->local_cfg_disable : rec->bbb_conf_Disable;
        payload.bbb_conf_Disable = chosen;
        payload.local_cfg_disable = chosen;
        send = &payload;
    }
    return qelext::Set(table, op, kQelCfgDisableLayout, 0, mask, send, s != nullptr ? &s->cfgDisable : nullptr);
}
} // namespace

QelIpmiStatus QelGetQelLocalConsredDisable(QelIpmiInterface *table, QelConsredDisableGroup *rec) {
    return GetConsred(table, "QelGetQelLocalConsredDisable", rec);
}
QelIpmiStatus QelGetQelPostConsRedDisable(QelIpmiInterface *table, QelConsredDisableGroup *rec) {
    return GetConsred(table, "QelGetQelPostConsRedDisable", rec);
}
QelIpmiStatus QelSetQelLocalConsredDisable(QelIpmiInterface *table, uint16_t mask, const QelConsredDisableGroup *rec) {
    return SetConsred(table, "QelSetQelLocalConsredDisable", mask, rec);
}
QelIpmiStatus QelSetQelPostConsRedDisable(QelIpmiInterface *table, uint16_t mask, const QelConsredDisableGroup *rec) {
    return SetConsred(table, "QelSetQelPostConsRedDisable", mask, rec);
}
QelIpmiStatus QelGetQelLocalConfigDisable(QelIpmiInterface *table, QelCfgDisableGroup *rec) {
    return GetCfgDisable(table, "QelGetQelLocalConfigDisable", rec);
}
QelIpmiStatus QelGetQelPostConfigDisable(QelIpmiInterface *table, QelCfgDisableGroup *rec) {
    return GetCfgDisable(table, "QelGetQelPostConfigDisable", rec);
}
QelIpmiStatus QelSetQelLocalConfigDisable(QelIpmiInterface *table, uint16_t mask, const QelCfgDisableGroup *rec) {
    return SetCfgDisable(table, "QelSetQelLocalConfigDisable", mask, rec, true);
}
QelIpmiStatus QelSetQelPostConfigDisable(QelIpmiInterface *table, uint16_t mask, const QelCfgDisableGroup *rec) {
    return SetCfgDisable(table, "QelSetQelPostConfigDisable", mask, rec, false);
}

/* Controller information, firmware-update settings, certificate subject. */
QelIpmiStatus getQelInfo(QelIpmiInterface *table, QelInfo *rec) {
    // The information is read whatever state the controller reports.
    QelExtCacheStore *s = Store(table);
    return qelext::Get(table, "getQelInfo", kQelInfoLayout, 0, s != nullptr ? &s->info : nullptr, rec,
                       Gate::DetectOnly);
}
QEL_EXT_CACHED_PAIR(getQelFwUpdate, setQelFwUpdate, QelFwUpdate, kQelFwUpdateLayout, fwUpdate)
QEL_EXT_CACHED_PAIR(getQelSslCfg, setQelSslCfg, QelSslCfg, kQelSslCfgLayout, sslCfg)

/* ---------------------------------------------------------------------------
 * Sessions, session close, POST result, initialisation status.
 * ------------------------------------------------------------------------- */
QelIpmiStatus getQelSessionInfo(QelIpmiInterface *table, uint16_t *count, QelSessionInfo *sessions) {
    static const char kOp[] = "getQelSessionInfo";
    QEL_TRACE_START(kOp);
    if (table == nullptr || count == nullptr || sessions == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    uint8_t *image = static_cast<uint8_t *>(std::calloc(QEL_SESSIONINFO_SIZE, 1));
    if (image == nullptr) {
        return qelext::Failed(kOp, QELIPMI_NO_MEMORY);
    }
    uint16_t length = 0;
    status =
        getQelExtCfgParam(QelIpmiPrivate(table), kQelSessionEntryLayout.token, 0, QEL_SESSIONINFO_SIZE, &length, image);
    if (status != QELIPMI_SUCCESS) {
        std::free(image);
        return qelext::Failed(kOp, status);
    }
    *count = 0;
    uint16_t pos = 0;
    while (*count < QEL_SESSION_MAX_ROWS && pos < length) {
        QelSessionEntry row{};
        uint16_t used = 0;
        uint8_t fields = 0;
        const QelIpmiStatus rowStatus = QelExtUnpack(kQelSessionEntryLayout, image + pos,
                                                     static_cast<uint16_t>(length - pos), &row, &used, &fields);
        if (rowStatus != QELIPMI_SUCCESS || fields != kQelSessionEntryLayout.readCount) {
            break; // a row cut by the end of the data is not taken
        }
        sessions->rows[*count] = row;
        ++*count;
        pos = static_cast<uint16_t>(pos + used);
        if (length - pos <= 11) {
            break;
        }
    }
    std::free(image);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setQelSessionClose(QelIpmiInterface *table, uint16_t mode, const QelSessionCloseRequest *request,
                                 uint32_t *controllerCode) {
    static const char kOp[] = "setQelSessionClose";
    QEL_TRACE_START(kOp);
    if (table == nullptr || request == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    auto handOut = [&]() {
        if (controllerCode != nullptr && priv != nullptr) {
            *controllerCode = priv->lastControllerCode;
        }
    };
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        handOut();
        return qelext::Failed(kOp, status);
    }
    // By name: field mask 1; otherwise the mode word itself.
    const uint16_t fieldMask = (mode & QEL_SESSION_CLOSE_BY_NAME) != 0 ? 1 : mode;
    uint8_t image[260] = {};
    uint16_t length = 0;
    status = QelExtPack(kQelSessionCloseLayout, request, mode, image, sizeof(image), &length);
    if (status == QELIPMI_SUCCESS) {
        // The controller's verdict comes back as the last controller code;
        // only a failure on this side (no library, no memory) is passed on.
        status = setQelExtCfgParam(priv, kQelSessionCloseLayout.token, 0, 1, fieldMask, length, image);
    }
    handOut();
    return qelext::Failed(kOp, status);
}

QelIpmiStatus getQelPostResult(QelIpmiInterface *table, uint8_t *result251) {
    static const char kOp[] = "getQelPostResult";
    QEL_TRACE_START(kOp);
    if (table == nullptr || result251 == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    QelPostResult record{};
    status = qelext::ReadGroup(table, kQelPostResultLayout, 0, &record, sizeof(record));
    std::memcpy(result251, record.data, sizeof(record.data));
    return qelext::Failed(kOp, status);
}

QelIpmiStatus getQelInitStatus(QelIpmiInterface *table, uint32_t *status) {
    static const char kOp[] = "getQelInitStatus";
    QEL_TRACE_START(kOp);
    if (table == nullptr || status == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelInitStatus record{};
    const QelIpmiStatus result = qelext::ReadGroup(table, kQelInitStatusLayout, 0, &record, sizeof(record));
    if (result == QELIPMI_SUCCESS) {
        *status = record.status;
    }
    return qelext::Failed(kOp, result);
}
