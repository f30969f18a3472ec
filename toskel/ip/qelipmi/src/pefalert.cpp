// Platform event filtering: the event filter and alert policy tables, the
// PET alerting switch of the LAN channel, the LAN alert destinations, the
// trap community and the immediate test alert.
//
// Every change reads the controller's current entry first and writes it
// back with only the bits concerned changed.
#include <cstring>

#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"
#include "lanchan.h"

namespace {

constexpr uint8_t kPefParamFilterTable = 6;
constexpr uint8_t kPefParamPolicyTable = 9;
constexpr uint8_t kFilterAnswerLength = 22; // revision, set selector, 20 entry bytes
constexpr uint8_t kPolicyAnswerLength = 5;  // revision, set selector, 3 policy bytes

constexpr uint8_t kLanParamCommunity = 16;
constexpr uint8_t kLanParamDestAddress = 19;

constexpr uint8_t kAlertingDisabled = 0x20;

// Table, out pointer and the LAN channel; the closing line on failure.
QelIpmiStatus Front(const char *name, QelIpmiInterface *table, bool argOk, HapiFunctionTable **hapi, uint8_t *chan) {
    QEL_TRACE_START(name);
    return QelIpmiLanChannelFront(name, table, argOk, hapi, chan);
}

// Reads one PEF parameter into answer[0 .. length).
QelIpmiStatus ReadPef(HapiFunctionTable *hapi, uint8_t param, uint8_t setSelector, uint8_t length, uint8_t *out) {
    QEL_DEBUG("QZHIPMGetPEFConfiguration\n Parameter: %02x\n Set selector: %02x\n Block selector: %02x\n"
              " Length: %02x\n",
              param, setSelector, 0, length);
    uint8_t *answer = nullptr;
    const QelIpmiStatus status = QelIpmiReadWithRetry(
        hapi, "QZHIPMGetPEFConfiguration",
        [&](uint32_t *st) {
            return hapi->QZHIPMGetPEFConfiguration(0, param, setSelector, 0, st, length, QZHIPM_TIMEOUT);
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

QelIpmiStatus WritePef(HapiFunctionTable *hapi, uint8_t param, const uint8_t *data, uint8_t length) {
    QEL_DEBUG("QZHIPMSetPEFConfiguration\n Parameter: %02x\n Length: %02x\n", param, length);
    TraceHexDump(TRACE_DEBUG, "ParameterData:\n", data, length);
    return QelIpmiWriteWithRetry("QZHIPMSetPEFConfiguration", [&] {
        return hapi->QZHIPMSetPEFConfiguration(0, param, data, length, QZHIPM_TIMEOUT);
    });
}

QelIpmiStatus ReadFilter(const char *name, QelIpmiInterface *table, uint8_t filter, bool argOk,
                         uint8_t answer[kFilterAnswerLength], HapiFunctionTable **hapi) {
    uint8_t chan = 0;
    QelIpmiStatus status = Front(name, table, argOk, hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    status = ReadPef(*hapi, kPefParamFilterTable, filter, kFilterAnswerLength, answer);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

QelIpmiStatus ReadPolicy(const char *name, QelIpmiInterface *table, uint8_t entry, bool argOk,
                         uint8_t answer[kPolicyAnswerLength], HapiFunctionTable **hapi) {
    uint8_t chan = 0;
    QelIpmiStatus status = Front(name, table, argOk, hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    status = ReadPef(*hapi, kPefParamPolicyTable, entry, kPolicyAnswerLength, answer);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

QelIpmiStatus Closing(const char *name, QelIpmiStatus status) {
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

} // namespace

// ---------------------------------------------------------------- event filter table

QelIpmiStatus getPefTblEntry(QelIpmiInterface *table, uint8_t filter, PefFilterEntry *entry) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kFilterAnswerLength];
    const QelIpmiStatus status = ReadFilter("getPefTblEntry", table, filter, entry != nullptr, answer, &hapi);
    if (status == QELIPMI_SUCCESS) {
        std::memcpy(entry, answer + 2, sizeof(PefFilterEntry));
    }
    return status;
}

QelIpmiStatus getPefTblEntryAction(QelIpmiInterface *table, uint8_t filter, int32_t *action) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kFilterAnswerLength];
    const QelIpmiStatus status = ReadFilter("getPefTblEntryAction", table, filter, action != nullptr, answer, &hapi);
    if (status == QELIPMI_SUCCESS) {
        *action = answer[3] & 0x7F;
    }
    return status;
}

QelIpmiStatus getPefTblEntryState(QelIpmiInterface *table, uint8_t filter, int32_t *state) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kFilterAnswerLength];
    const QelIpmiStatus status = ReadFilter("getPefTblEntryState", table, filter, state != nullptr, answer, &hapi);
    if (status == QELIPMI_SUCCESS) {
        *state = answer[3] & 0x01; // the alert action; the filter's own enable bit is not looked at
    }
    return status;
}

QelIpmiStatus setPefTblEntryAction(QelIpmiInterface *table, uint8_t filter, uint8_t action) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kFilterAnswerLength];
    QelIpmiStatus status = ReadFilter("setPefTblEntryAction", table, filter, true, answer, &hapi);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    answer[1] = filter;
    answer[3] = action; // the whole byte, as given
    status = WritePef(hapi, kPefParamFilterTable, answer + 1, kFilterAnswerLength - 1);
    return Closing("setPefTblEntryAction", status);
}

QelIpmiStatus setPefTblEntryState(QelIpmiInterface *table, uint8_t filter, int32_t state) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kFilterAnswerLength];
    QelIpmiStatus status = ReadFilter("setPefTblEntryState", table, filter, true, answer, &hapi);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    answer[1] = filter;
    if ((answer[3] & 0x01) == state) {
        QEL_DEBUG("Event filter %u already in state %d\n", filter, static_cast<int>(state));
        return QELIPMI_SUCCESS;
    }
    if (state == 1) {
        answer[3] |= 0x01;
    } else {
        answer[3] &= static_cast<uint8_t>(~0x01);
    }
    status = WritePef(hapi, kPefParamFilterTable, answer + 1, kFilterAnswerLength - 1);
    return Closing("setPefTblEntryState", status);
}

// ---------------------------------------------------------------- alert policy table

QelIpmiStatus getPefAlertPolicyTblEntryState(QelIpmiInterface *table, uint8_t policyEntry, int32_t *state) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kPolicyAnswerLength];
    const QelIpmiStatus status =
        ReadPolicy("getPefAlertPolicyTblEntryState", table, policyEntry, state != nullptr, answer, &hapi);
    if (status == QELIPMI_SUCCESS) {
        *state = (answer[2] & 0x08) != 0 ? 1 : 0;
    }
    return status;
}

QelIpmiStatus setPefAlertPolicyTblEntryState(QelIpmiInterface *table, uint8_t policyEntry, int32_t state) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t answer[kPolicyAnswerLength];
    QelIpmiStatus status = ReadPolicy("setPefAlertPolicyTblEntryState", table, policyEntry, true, answer, &hapi);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    answer[1] = policyEntry;
    if (state == 1) {
        answer[2] |= 0x08;
    } else {
        answer[2] &= static_cast<uint8_t>(~0x08);
    }
    status = WritePef(hapi, kPefParamPolicyTable, answer + 1, kPolicyAnswerLength - 1);
    return Closing("setPefAlertPolicyTblEntryState", status);
}

// ---------------------------------------------------------------- PET alerting on the LAN channel

QelIpmiStatus getPetState(QelIpmiInterface *table, int32_t *state) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = Front("getPetState", table, state != nullptr, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t access[2];
    status = QelIpmiReadChannelAccess(hapi, chan, access);
    if (status == QELIPMI_SUCCESS) {
        *state = (access[0] & kAlertingDisabled) == 0 ? 1 : 0;
    }
    return Closing("getPetState", status);
}

QelIpmiStatus setPetState(QelIpmiInterface *table, int32_t state) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = Front("setPetState", table, true, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    uint8_t access[2];
    status = QelIpmiReadChannelAccess(hapi, chan, access);
    if (status != QELIPMI_SUCCESS) {
        return Closing("setPetState", status);
    }
    uint8_t newAccess = state != 0 ? static_cast<uint8_t>(access[0] & ~kAlertingDisabled)
                                   : static_cast<uint8_t>(access[0] | kAlertingDisabled);
    newAccess &= 0x3F;
    const uint8_t privilege = static_cast<uint8_t>(access[1] & 0x0F); // bits 7:6 = 00: limit unchanged
    status = QelIpmiWriteChannelAccessTwice(hapi, chan, static_cast<uint8_t>(newAccess | 0x40), privilege,
                                            static_cast<uint8_t>(newAccess | 0x80), privilege);
    return Closing("setPetState", status);
}

QelIpmiStatus initiatePetAlertImmed(QelIpmiInterface *table, uint8_t destSelector, uint8_t stringSelector) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = Front("initiatePetAlertImmed", table, true, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    QEL_DEBUG("QZHIPMAlertImmediate\n Channel: %02x\n Destination selector: %02x\n String selector: %02x\n", chan,
              destSelector, stringSelector);
    uint8_t result = 0;
    status = QelIpmiWriteWithRetry("QZHIPMAlertImmediate", [&] {
        result = 0;
        return hapi->QZHIPMAlertImmediate(chan, destSelector, stringSelector, &result, QZHIPM_TIMEOUT);
    });
    QEL_DEBUG("Alert Immediate result: %02x\n", result);
    return Closing("initiatePetAlertImmed", status);
}

// ---------------------------------------------------------------- community and destinations

QelIpmiStatus getLanPetCommunityName(QelIpmiInterface *table, char *community19) {
    QEL_TRACE_START("getLanPetCommunityName");
    if (table == nullptr || community19 == nullptr) {
        QEL_TRACE_RC("getLanPetCommunityName", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t bytes[QEL_COMMUNITY_SIZE];
    const QelIpmiStatus status =
        getLanCfgParam(QelIpmiPrivate(table), kLanParamCommunity, 0, 0, QEL_COMMUNITY_SIZE, bytes);
    if (status != QELIPMI_SUCCESS) {
        return Closing("getLanPetCommunityName", status);
    }
    std::memcpy(community19, bytes, QEL_COMMUNITY_SIZE);
    community19[QEL_COMMUNITY_SIZE] = '\0';
    return QELIPMI_SUCCESS;
}

QelIpmiStatus setLanPetCommunityName(QelIpmiInterface *table, const char *community) {
    QEL_TRACE_START("setLanPetCommunityName");
    // The parameter holds 18 bytes; a longer text is refused rather than cut.
    if (table == nullptr || community == nullptr || strnlen(community, QEL_COMMUNITY_SIZE + 1) > QEL_COMMUNITY_SIZE) {
        QEL_TRACE_RC("setLanPetCommunityName", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t bytes[QEL_COMMUNITY_SIZE] = {};
    std::memcpy(bytes, community, strnlen(community, QEL_COMMUNITY_SIZE));
    const QelIpmiStatus status = setLanCfgParam(QelIpmiPrivate(table), kLanParamCommunity, QEL_COMMUNITY_SIZE, bytes);
    return Closing("setLanPetCommunityName", status);
}

QelIpmiStatus getPetAlertDest(QelIpmiInterface *table, uint8_t destination, uint8_t *ipv4) {
    QEL_TRACE_START("getPetAlertDest");
    if (table == nullptr || ipv4 == nullptr || destination < 1 || destination > 4) {
        QEL_TRACE_RC("getPetAlertDest", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    PetAlertDestination dest{};
    const QelIpmiStatus status = getLanCfgParam(QelIpmiPrivate(table), kLanParamDestAddress, destination, 0,
                                                sizeof(dest), reinterpret_cast<uint8_t *>(&dest));
    if (status == QELIPMI_SUCCESS) {
        std::memcpy(ipv4, dest.ipv4, sizeof(dest.ipv4));
    }
    return Closing("getPetAlertDest", status);
}

QelIpmiStatus setPetAlertDest(QelIpmiInterface *table, uint8_t destination, const uint8_t *ipv4) {
    QEL_TRACE_START("setPetAlertDest");
    if (table == nullptr || ipv4 == nullptr || destination < 1 || destination > 4) {
        QEL_TRACE_RC("setPetAlertDest", QELIPMI_INVALID_PARAM);
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    PetAlertDestination dest{};
    QelIpmiStatus status =
        getLanCfgParam(priv, kLanParamDestAddress, destination, 0, sizeof(dest), reinterpret_cast<uint8_t *>(&dest));
    if (status == QELIPMI_SUCCESS) {
        // Address format, gateway selector and MAC stay as read.
        dest.setSelector = destination;
        std::memcpy(dest.ipv4, ipv4, sizeof(dest.ipv4));
        status = setLanCfgParam(priv, kLanParamDestAddress, sizeof(dest), reinterpret_cast<const uint8_t *>(&dest));
    }
    return Closing("setPetAlertDest", status);
}
