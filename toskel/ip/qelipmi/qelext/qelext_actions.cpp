// Controller actions (one-byte writes of token 20), the firmware-update
// status and rollback (token 241), and the log-cache invalidation the
// clear-log action uses.
#include "../src/qelipmi_internal.h"
#include "qelext_access.h"
#include "qellog.h"

using qelext::Gate;

QelIpmiStatus clearLogCache(QelIpmiPrivateData *priv, uint8_t logType) {
    if (priv == nullptr || (logType != 1 && logType != 3)) {
        QEL_TRACE_RC("clearLogCache", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    if (logType == 1) {
        priv->extCache.qellogCacheValid = 0;
    } else {
        priv->extCache.tracelogCacheValid = 0;
    }
    return QELIPMI_SUCCESS;
}

namespace {

constexpr uint8_t kControllerLog = 1;

// The resets (hard, soft, graceful) and the firmware-update starts (both
// phases, TFTP): the controller restarts, so its detection is not kept.
bool RestartsController(uint8_t code) {
    return (code >= 1 && code <= 3) || code == 7 || code == 8 || code == 14;
}

QelIpmiStatus Action(QelIpmiInterface *table, const char *op, uint8_t code, uint8_t index, Gate gate) {
    QEL_TRACE_START(op);
    if (table == nullptr) {
        return qelext::Failed(op, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, gate);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(op, status);
    }
    if (code == 5) {
        // The cleared log must be fetched again, whatever the write's outcome.
        clearLogCache(QelIpmiPrivate(table), kControllerLog);
    }
    const QelActionRecord action{code};
    status = qelext::WriteGroup(table, kQelActionLayout, index, 1, &action);
    if (RestartsController(code)) {
        QelIpmiForgetDetection(QelIpmiPrivate(table));
    }
    return qelext::Failed(op, status);
}

} // namespace

QelIpmiStatus qelHardReset(QelIpmiInterface *table) {
    return Action(table, "qelHardReset", 1, 0, Gate::Ready);
}
QelIpmiStatus qelSoftReset(QelIpmiInterface *table) {
    return Action(table, "qelSoftReset", 2, 0, Gate::Ready);
}
QelIpmiStatus qelGracefulReset(QelIpmiInterface *table) {
    return Action(table, "qelGracefulReset", 3, 0, Gate::Ready);
}
QelIpmiStatus qelResetCfgToDefault(QelIpmiInterface *table) {
    // The group caches stay as they are.
    return Action(table, "qelResetCfgToDefault", 4, 0, Gate::Ready);
}
QelIpmiStatus qelClearQellog(QelIpmiInterface *table) {
    return Action(table, "qelClearQellog", 5, 0, Gate::Ready);
}
QelIpmiStatus qelClearCoredump(QelIpmiInterface *table) {
    return Action(table, "qelClearCoredump", 6, 0, Gate::Ready);
}
QelIpmiStatus qelStartFwupdatePhase1(QelIpmiInterface *table) {
    return Action(table, "qelStartFwupdatePhase1", 7, 0, Gate::Ready);
}
QelIpmiStatus qelStartFwUpdatePhase2(QelIpmiInterface *table) {
    return Action(table, "qelStartFwUpdatePhase2", 8, 0, Gate::None);
}
QelIpmiStatus qelTestEmailAlert(QelIpmiInterface *table, uint8_t alert) {
    if (table != nullptr && (alert == 0 || alert > QEL_EMAILALERT_COUNT)) {
        return qelext::Failed("qelTestEmailAlert", QELIPMI_INVALID_PARAM);
    }
    return Action(table, "qelTestEmailAlert", 9, alert, Gate::Ready);
}
QelIpmiStatus qelGenerateCsr(QelIpmiInterface *table) {
    return Action(table, "qelGenerateCsr", 10, 0, Gate::Ready);
}
QelIpmiStatus qelClrAsrScreen(QelIpmiInterface *table) {
    return Action(table, "qelClrAsrScreen", 11, 0, Gate::Ready);
}
QelIpmiStatus qelVmDisconnect(QelIpmiInterface *table) {
    return Action(table, "qelVmDisconnect", 12, 0, Gate::Ready);
}
QelIpmiStatus qelStartTftpFwUpdate(QelIpmiInterface *table) {
    return Action(table, "qelStartTftpFwUpdate", 14, 0, Gate::Ready);
}
QelIpmiStatus qelResetVmkeySize(QelIpmiInterface *table) {
    return Action(table, "qelResetVmkeySize", 15, 0, Gate::None);
}

QelIpmiStatus getQelFwUpdateStatus(QelIpmiInterface *table, QelFwUpdateStatus *status) {
    return qelext::Get<QelFwUpdateStatus>(table, "getQelFwUpdateStatus", kQelFwUpdateStatusLayout, 0, nullptr, status,
                                          Gate::None);
}

QelIpmiStatus getQelFwUpdateRollback(QelIpmiInterface *table, const uint8_t *data) {
    static const char kOp[] = "getQelFwUpdateRollback";
    QEL_TRACE_START(kOp);
    if (table == nullptr || data == nullptr) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    const QelActionRecord rollback{*data};
    const QelIpmiStatus status = qelext::WriteGroup(table, kQelRollbackLayout, 0, 1, &rollback);
    QelIpmiForgetDetection(QelIpmiPrivate(table)); // the controller restarts on the old image
    if (status == QELIPMI_SUCCESS) {
        QEL_DEBUG("Firmware rolled back successfully !!\n");
    }
    return qelext::Failed(kOp, status);
}

void QelExtFillSlots(QelIpmiInterface *table) {
    if (table == nullptr) {
        return;
    }
#define QEL_FILL_ext(name) table->name = name;
#include "qelipmi_slot_fill.inc"
    QelExtDirectoryFillSlots(table);
    QelLogFillSlots(table);
}
