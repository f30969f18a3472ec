// Directory-service and user groups: user privilege (token 4), Active
// Directory (7) and its server look-up (45), standard-schema role groups
// (27), user domains (36), smart card (37), LDAP (41) and LDAP role groups
// (42).
#include <cstring>

#include "../src/qelipmi_internal.h"
#include "qelext_access.h"
#include "qelext_pairs.h"

using qelext::Gate;

QEL_EXT_CACHED_PAIR(getQelAdCfg, setQelAdCfg, QelAdCfg, kQelAdCfgLayout, adCfg)
QEL_EXT_CACHED_PAIR(getQelAdSrvLookUp, setQelAdSrvLookUp, QelAdSrvLookUp, kQelAdSrvLookUpLayout, adSrvLookUp)
QEL_EXT_INDEXED_PAIR(getQelSsadCfg, setQelSsadCfg, QelSsadCfg, kQelSsadCfgLayout, ssad, QEL_SSAD_COUNT)
QEL_EXT_INDEXED_PAIR(getQelUdCfg, setQelUdCfg, QelUdCfg, kQelUdCfgLayout, userDomain, QEL_UD_COUNT)
QEL_EXT_CACHED_PAIR(getQelSmartCardCfg, setQelSmartCardCfg, QelSmartCardCfg, kQelSmartCardCfgLayout, smartCard)
QEL_EXT_CACHED_PAIR(getQelLDAPCfg, setQelLDAPCfg, QelLDAPCfg, kQelLDAPCfgLayout, ldap)
QEL_EXT_INDEXED_PAIR(getQelLDAPRoleGroupCfg, setQelLDAPRoleGroupCfg, QelLDAPRoleGroupCfg, kQelLDAPRoleGroupLayout,
                     ldapRoleGroup, QEL_LDAPROLE_COUNT)

// The privilege word of a user is never cached.  A transfer that fails is
// reported with its status and leaves the caller's word as it was.
QelIpmiStatus getQelUserPriv(QelIpmiInterface *table, uint8_t user, uint32_t *privilege) {
    static const char kOp[] = "getQelUserPriv";
    QEL_TRACE_START(kOp);
    if (table == nullptr || privilege == nullptr || user > QEL_USERPRIV_MAX_USER) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    QelUserPriv rec{};
    status = qelext::ReadGroup(table, kQelUserPrivLayout, user, &rec, sizeof(rec));
    if (status == QELIPMI_SUCCESS) {
        *privilege = rec.QelPrivilege;
    }
    return qelext::Failed(kOp, status);
}

QelIpmiStatus setQelUserPriv(QelIpmiInterface *table, uint8_t user, uint32_t privilege) {
    static const char kOp[] = "setQelUserPriv";
    QEL_TRACE_START(kOp);
    if (table == nullptr || user > QEL_USERPRIV_MAX_USER) {
        return qelext::Failed(kOp, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = qelext::RunGate(table, Gate::Ready);
    if (status != QELIPMI_SUCCESS) {
        return qelext::Failed(kOp, status);
    }
    const QelUserPriv rec{privilege};
    status = qelext::WriteGroup(table, kQelUserPrivLayout, user, 0x0001, &rec);
    return qelext::Failed(kOp, status);
}

void QelExtDirectoryFillSlots(QelIpmiInterface *table) {
    if (table == nullptr) {
        return;
    }
#define QEL_FILL_dir(name) table->name = name;
#include "qelipmi_slot_fill.inc"
}
