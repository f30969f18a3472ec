// Power operations (slots 204-248): headroom, history and averages; power
// supplies and the PCIe allocation; capping, statistics and consumption.
//
// Every operation shares one request envelope: the readiness gate, a request
// record and a separate response record, one call of QZHIPMCommand and the
// success test (result 1, both status words 0, completion code 0).  Nothing
// is kept between calls: every call sends its requests again.
#include <cstring>

#include "../qelext/qelext_access.h"
#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"

namespace {

constexpr uint8_t kNetFnChassis = 0x00;
constexpr uint8_t kNetFnApp = 0x06;
constexpr uint8_t kNetFnOem = 0x30;

constexpr uint8_t kCmdChassisStatus = 0x01;
constexpr uint8_t kCmdSetSysInfo = 0x58;
constexpr uint8_t kCmdGetSysInfo = 0x59;
constexpr uint8_t kCmdStatistics = 0x9C;
constexpr uint8_t kCmdStatisticsClear = 0x9D;
constexpr uint8_t kCmdPowerSupplyInfo = 0xB0;
constexpr uint8_t kCmdConsumption = 0xB3;
constexpr uint8_t kCmdCapSwitch = 0xBA;
constexpr uint8_t kCmdHeadroom = 0xBB;

constexpr uint8_t kEntityPowerSupply = 0x0A;
constexpr uint8_t kParamCap = 0xEA;
constexpr uint8_t kParamAverages = 0xEB;
constexpr uint8_t kParamMaxima = 0xEC;
constexpr uint8_t kParamMinima = 0xED;

constexpr uint8_t kClearCumulative = 0x01;
constexpr uint8_t kClearPeak = 0x02;
constexpr uint8_t kClearConsumptionData = 0x03;

constexpr int kHeadroomAttempts = 8;

// Response data byte k stands after the NetFn/LUN, command and completion code.
constexpr unsigned kDataAt = 3;

// One raw request of the envelope.
struct PowerRequest {
    uint8_t netFn;
    uint8_t cmd;
    uint8_t data[13];
    uint8_t dataLen;
    uint8_t responseLen;
};

// The response data of the last successful attempt.
struct PowerAnswer {
    RawIpmiCommand rsp;
    const uint8_t *data() const { return &rsp.Parameters.IRREx.ReqRspBuffer[kDataAt]; }
    // Parameter data byte j of a Get System Info Parameters answer.
    const uint8_t *param() const { return data() + 1; }
};

QelIpmiStatus Failed(const char *op, QelIpmiStatus status) {
    return qelext::Failed(op, status);
}

// Null table or value: 4; then the readiness gate.
QelIpmiStatus Enter(QelIpmiInterface *table, const char *op, const void *value) {
    QEL_TRACE_START(op);
    if (table == nullptr || value == nullptr) {
        return Failed(op, QELIPMI_INVALID_PARAM);
    }
    return Failed(op, qelext::RunGate(table, qelext::Gate::Ready));
}

// One attempt of the request: true when it succeeded.
bool Attempt(QelIpmiInterface *table, const PowerRequest &request, PowerAnswer *answer) {
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    RawIpmiCommand req;
    if (priv == nullptr ||
        !QelIpmiFillRawRequest(&req, request.netFn, request.cmd, request.data, request.dataLen, request.responseLen)) {
        return false;
    }
    return QelIpmiRawCommand(priv->pHapi, &req, &answer->rsp, true) == QELIPMI_SUCCESS;
}

// The same request with the instance number in data byte 1, for first..last
// until one attempt succeeds.
bool AttemptInstances(QelIpmiInterface *table, PowerRequest request, uint8_t first, uint8_t last, PowerAnswer *answer) {
    for (unsigned instance = first; instance <= last; ++instance) {
        request.data[1] = static_cast<uint8_t>(instance);
        if (Attempt(table, request, answer)) {
            return true;
        }
    }
    return false;
}

void Store(const uint8_t *at, uint8_t *value) {
    *value = *at;
}
void Store(const uint8_t *at, uint16_t *value) {
    *value = QelGetLe16(at);
}
void Store(const uint8_t *at, uint32_t *value) {
    *value = QelGetLe32(at);
}

// The 8 bytes of a firmware version, copied as they are; a failed read
// zeroes only the first.
struct Version8 {
    uint8_t *bytes;
    Version8 &operator=(int) {
        bytes[0] = 0;
        return *this;
    }
};
void Store(const uint8_t *at, Version8 *value) {
    std::memcpy(value->bytes, at, 8);
}

// ---- the requests ----

PowerRequest HeadroomRequest() {
    return {kNetFnOem, kCmdHeadroom, {}, 0, 8};
}
PowerRequest HistoryRequest(uint8_t param) {
    return {kNetFnApp,
            kCmdGetSysInfo,
            {0x00, param, 0x00, 0x00},
            4,
            static_cast<uint8_t>(param == kParamAverages ? 16 : 28)};
}
PowerRequest PowerSupplyRequest(uint8_t instance) {
    return {kNetFnOem, kCmdPowerSupplyInfo, {kEntityPowerSupply, instance}, 2, 28};
}
PowerRequest StatisticsRequest() {
    return {kNetFnOem, kCmdStatistics, {kEntityPowerSupply, 0}, 2, 29};
}
PowerRequest ConsumptionRequest() {
    return {kNetFnOem, kCmdConsumption, {kEntityPowerSupply, 0}, 2, 11};
}
PowerRequest CapReadRequest() {
    return {kNetFnApp, kCmdGetSysInfo, {0x00, kParamCap, 0x00, 0x00}, 4, 16};
}

// ---- the operation patterns ----

// The readings that never fail a request: the gate, then the attempts; the
// field of the answer that succeeded, or 0 when none did.  `attempts` fills
// the answer and yields the field, or NULL.
template <typename T, typename Attempts>
QelIpmiStatus ReadOrZero(QelIpmiInterface *table, const char *op, T *value, Attempts attempts,
                         bool traceFailure = false) {
    const QelIpmiStatus status = Enter(table, op, value);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    PowerAnswer answer;
    const uint8_t *field = attempts(answer);
    if (field != nullptr) {
        Store(field, value);
    } else {
        if (traceFailure) {
            QEL_ERROR("\n IPMI Command Failure....\n\n");
        }
        *value = 0;
    }
    return QELIPMI_SUCCESS;
}

// Headroom: up to 8 attempts back to back.
QelIpmiStatus Headroom(QelIpmiInterface *table, const char *op, unsigned at, uint16_t *watts) {
    return ReadOrZero(table, op, watts, [table, at](PowerAnswer &answer) -> const uint8_t * {
        for (int attempt = 0; attempt < kHeadroomAttempts; ++attempt) {
            if (Attempt(table, HeadroomRequest(), &answer)) {
                return answer.data() + at;
            }
        }
        return nullptr;
    });
}

// History and averages: one attempt on parameter data byte `at`.
template <typename T>
QelIpmiStatus History(QelIpmiInterface *table, const char *op, uint8_t param, unsigned at, T *value) {
    return ReadOrZero(table, op, value, [table, param, at](PowerAnswer &answer) -> const uint8_t * {
        return Attempt(table, HistoryRequest(param), &answer) ? answer.param() + at : nullptr;
    });
}

// Instance walks of the statistics (1-8) and consumption (0-8): the first
// answer supplies the field.
template <typename T>
QelIpmiStatus Walk(QelIpmiInterface *table, const char *op, const PowerRequest &request, uint8_t first, unsigned at,
                   T *value) {
    return ReadOrZero(table, op, value, [table, &request, first, at](PowerAnswer &answer) -> const uint8_t * {
        return AttemptInstances(table, request, first, 8, &answer) ? answer.data() + at : nullptr;
    });
}

// One power supply's information: one attempt; a failure is traced.
template <typename T>
QelIpmiStatus PowerSupply(QelIpmiInterface *table, const char *op, uint8_t instance, unsigned at, T *value) {
    return ReadOrZero(
        table, op, value,
        [table, instance, at](PowerAnswer &answer) -> const uint8_t * {
            return Attempt(table, PowerSupplyRequest(instance), &answer) ? answer.data() + at : nullptr;
        },
        true);
}

// A single request: 1 when it fails (the caller's value unchanged).
QelIpmiStatus Single(QelIpmiInterface *table, const char *op, const PowerRequest &request, PowerAnswer *answer) {
    if (!Attempt(table, request, answer)) {
        return Failed(op, QELIPMI_INIT_FAILED);
    }
    return QELIPMI_SUCCESS;
}

// A field of the cap parameter 0xEA.
QelIpmiStatus CapField(QelIpmiInterface *table, const char *op, unsigned at, uint16_t *watts) {
    QelIpmiStatus status = Enter(table, op, watts);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    PowerAnswer answer;
    status = Single(table, op, CapReadRequest(), &answer);
    if (status == QELIPMI_SUCCESS) {
        Store(answer.param() + at, watts);
    }
    return status;
}

// Bit 0 of response data byte 0 of a single request.
QelIpmiStatus StateBit(QelIpmiInterface *table, const char *op, const PowerRequest &request, uint8_t *value) {
    QelIpmiStatus status = Enter(table, op, value);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    PowerAnswer answer;
    status = Single(table, op, request, &answer);
    if (status == QELIPMI_SUCCESS) {
        *value = answer.data()[0] & 0x01;
    }
    return status;
}

// Statistics clear: only a flag of exactly 1 sends, to instances 1-8 until one accepts.
QelIpmiStatus Clear(QelIpmiInterface *table, const char *op, uint8_t selector, const uint8_t *flag) {
    const QelIpmiStatus status = Enter(table, op, flag);
    if (status != QELIPMI_SUCCESS || *flag != 1) {
        return status;
    }
    const PowerRequest request = {kNetFnOem, kCmdStatisticsClear, {kEntityPowerSupply, 0, selector}, 3, 4};
    PowerAnswer answer;
    if (!AttemptInstances(table, request, 1, 8, &answer)) {
        return Failed(op, QELIPMI_INIT_FAILED);
    }
    return QELIPMI_SUCCESS;
}

} // namespace

// ---- headroom, history and averages ----

QelIpmiStatus getQelPowerGetInstHeadroom(QelIpmiInterface *table, uint16_t *watts) {
    return Headroom(table, "getQelPowerGetInstHeadroom", 0, watts);
}
QelIpmiStatus getQelPowerGetPeakHeadroom(QelIpmiInterface *table, uint16_t *watts) {
    return Headroom(table, "getQelPowerGetPeakHeadroom", 2, watts);
}
QelIpmiStatus getQelPowerGetLastHourMaxPower(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastHourMaxPower", kParamMaxima, 2, watts);
}
QelIpmiStatus getQelPowerGetLastHourMaxTime(QelIpmiInterface *table, uint32_t *seconds) {
    return History(table, "getQelPowerGetLastHourMaxTime", kParamMaxima, 12, seconds);
}
QelIpmiStatus getQelPowerGetLastDayMaxPower(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastDayMaxPower", kParamMaxima, 4, watts);
}
QelIpmiStatus getQelPowerGetLastDayMaxTime(QelIpmiInterface *table, uint32_t *seconds) {
    return History(table, "getQelPowerGetLastDayMaxTime", kParamMaxima, 16, seconds);
}
QelIpmiStatus getQelPowerGetLastWeekMaxPower(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastWeekMaxPower", kParamMaxima, 6, watts);
}
QelIpmiStatus getQelPowerGetLastWeekMaxTime(QelIpmiInterface *table, uint32_t *seconds) {
    return History(table, "getQelPowerGetLastWeekMaxTime", kParamMaxima, 20, seconds);
}
QelIpmiStatus getQelPowerGetLastHourMinPower(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastHourMinPower", kParamMinima, 2, watts);
}
QelIpmiStatus getQelPowerGetLastHourMinTime(QelIpmiInterface *table, uint32_t *seconds) {
    return History(table, "getQelPowerGetLastHourMinTime", kParamMinima, 12, seconds);
}
QelIpmiStatus getQelPowerGetLastDayMinPower(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastDayMinPower", kParamMinima, 4, watts);
}
QelIpmiStatus getQelPowerGetLastDayMinTime(QelIpmiInterface *table, uint32_t *seconds) {
    return History(table, "getQelPowerGetLastDayMinTime", kParamMinima, 16, seconds);
}
QelIpmiStatus getQelPowerGetLastWeekMinPower(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastWeekMinPower", kParamMinima, 6, watts);
}
QelIpmiStatus getQelPowerGetLastWeekMinTime(QelIpmiInterface *table, uint32_t *seconds) {
    return History(table, "getQelPowerGetLastWeekMinTime", kParamMinima, 20, seconds);
}
QelIpmiStatus getQelPowerGetLastMinAvg(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastMinAvg", kParamAverages, 0, watts);
}
QelIpmiStatus getQelPowerGetLastHourAvg(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastHourAvg", kParamAverages, 2, watts);
}
QelIpmiStatus getQelPowerGetLastDayAvg(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastDayAvg", kParamAverages, 4, watts);
}
QelIpmiStatus getQelPowerGetLastWeekAvg(QelIpmiInterface *table, uint16_t *watts) {
    return History(table, "getQelPowerGetLastWeekAvg", kParamAverages, 6, watts);
}

// ---- power supplies and the PCIe allocation ----

QelIpmiStatus getQelPowerSupplyType(QelIpmiInterface *table, uint8_t instance, uint16_t *type) {
    uint8_t byte = 0;
    const QelIpmiStatus status = PowerSupply(table, "getQelPowerSupplyType", instance, 18, &byte);
    if (status == QELIPMI_SUCCESS) {
        *type = byte;
    }
    return status;
}
QelIpmiStatus getQelPowerSupplyCurrDraw(QelIpmiInterface *table, uint8_t instance, uint16_t *tenthsAmp) {
    return PowerSupply(table, "getQelPowerSupplyCurrDraw", instance, 2, tenthsAmp);
}
QelIpmiStatus getQelPowerSupplyStatus(QelIpmiInterface *table, uint8_t instance, uint8_t *sensorBits) {
    return PowerSupply(table, "getQelPowerSupplyStatus", instance, 21, sensorBits);
}
QelIpmiStatus getQelPowerSupplyFwVer(QelIpmiInterface *table, uint8_t instance, uint8_t *version8) {
    Version8 version{version8};
    return PowerSupply(table, "getQelPowerSupplyFwVer", instance, 10, version8 != nullptr ? &version : nullptr);
}
QelIpmiStatus getQelPowerSupplyMaxOpPower(QelIpmiInterface *table, uint8_t instance, uint16_t *watts) {
    return PowerSupply(table, "getQelPowerSupplyMaxOpPower", instance, 19, watts);
}
QelIpmiStatus getQelPowerSupplyMaxInPower(QelIpmiInterface *table, uint8_t instance, uint16_t *watts) {
    return PowerSupply(table, "getQelPowerSupplyMaxInPowerExit", instance, 0, watts);
}

QelIpmiStatus getQelPowerGroupAvailable(QelIpmiInterface *table, uint16_t *watts) {
    const QelIpmiStatus status = Enter(table, "getQelPowerGroupAvailable", watts);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    // The first supply that answers gives its maximum input power; when
    // none answers the caller's value stands.
    PowerAnswer answer;
    if (AttemptInstances(table, PowerSupplyRequest(0), 1, 8, &answer)) {
        Store(answer.data(), watts);
    }
    return QELIPMI_SUCCESS;
}

QelIpmiStatus getQelPciePowerAllocation(QelIpmiInterface *table, uint16_t *value) {
    const QelIpmiStatus status = Enter(table, "getQelPciePowerAllocation", value);
    if (status == QELIPMI_SUCCESS) {
        *value = 0;
    }
    return status;
}

QelIpmiStatus setQelPciePowerAllocation(QelIpmiInterface *table, const uint16_t * /*value*/) {
    static const uint8_t kNothing = 0;
    return Enter(table, "setQelPciePowerAllocation", &kNothing);
}

// ---- capping, statistics and consumption ----

QelIpmiStatus enableQelPowerGroupCap(QelIpmiInterface *table, const uint8_t *flag) {
    static const char kOp[] = "enableQelPowerGroupCap";
    const QelIpmiStatus status = Enter(table, kOp, flag);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    PowerAnswer answer;
    return Single(table, kOp, {kNetFnOem, kCmdCapSwitch, {0x00, *flag}, 2, 4}, &answer);
}

QelIpmiStatus getQelPowerGroupEnabled(QelIpmiInterface *table, uint8_t *enabled) {
    return StateBit(table, "getQelPowerGroupEnabled", {kNetFnOem, kCmdCapSwitch, {0x01, 0xFF}, 2, 4}, enabled);
}

QelIpmiStatus getQelPowerGroupStatus(QelIpmiInterface *table, uint8_t *powerOn) {
    return StateBit(table, "getQelPowerGroupStatus", {kNetFnChassis, kCmdChassisStatus, {}, 0, 8}, powerOn);
}

QelIpmiStatus setQelPowerGroupCapWatts(QelIpmiInterface *table, const uint16_t *watts) {
    static const char kOp[] = "setQelPowerGroupCapWatts";
    const QelIpmiStatus status = Enter(table, kOp, watts);
    if (status != QELIPMI_SUCCESS || *watts == 0) {
        return status;
    }
    PowerRequest request = {kNetFnApp, kCmdSetSysInfo, {kParamCap}, 13, 5};
    request.data[1] = static_cast<uint8_t>(*watts & 0xFF);
    request.data[2] = static_cast<uint8_t>(*watts >> 8);
    PowerAnswer answer;
    return Single(table, kOp, request, &answer);
}

QelIpmiStatus getQelPowerGroupCapWatts(QelIpmiInterface *table, uint16_t *watts) {
    return CapField(table, "getQelPowerGroupCapWatts", 0, watts);
}
QelIpmiStatus getQelPowerGroupMax(QelIpmiInterface *table, uint16_t *watts) {
    return CapField(table, "getQelPowerGroupMax", 3, watts);
}
QelIpmiStatus getQelPowerGroupMin(QelIpmiInterface *table, uint16_t *watts) {
    return CapField(table, "getQelPowerGroupMin", 5, watts);
}

QelIpmiStatus setQelPowerCumulPowerClear(QelIpmiInterface *table, const uint8_t *flag) {
    return Clear(table, "setQelPowerCumulPowerClear", kClearCumulative, flag);
}
QelIpmiStatus setPowerPeakPowerClear(QelIpmiInterface *table, const uint8_t *flag) {
    return Clear(table, "setPowerPeakPowerClear", kClearPeak, flag);
}
QelIpmiStatus clearQelPowerData(QelIpmiInterface *table, const uint8_t *flag) {
    return Clear(table, "clearQelPowerData", kClearConsumptionData, flag);
}

QelIpmiStatus getQelPowerCumulPowTimeStamp(QelIpmiInterface *table, uint32_t *seconds) {
    return Walk(table, "getQelPowerCumulPowTimeStamp", StatisticsRequest(), 1, 0, seconds);
}
QelIpmiStatus getQelPowerCumulPower(QelIpmiInterface *table, uint32_t *value) {
    return Walk(table, "getQelPowerCumulPower", StatisticsRequest(), 1, 4, value);
}
QelIpmiStatus getQelPowerPeakAmpTimeStamp(QelIpmiInterface *table, uint32_t *seconds) {
    return Walk(table, "getQelPowerPeakAmpTimeStamp", StatisticsRequest(), 1, 12, seconds);
}
QelIpmiStatus getQelPowerPeakAmp(QelIpmiInterface *table, uint16_t *tenthsAmp) {
    return Walk(table, "getQelPowerPeakAmp", StatisticsRequest(), 1, 16, tenthsAmp);
}
QelIpmiStatus getQelPowerGroupPeakTime(QelIpmiInterface *table, uint32_t *seconds) {
    return Walk(table, "getQelPowerGroupPeakTime", StatisticsRequest(), 1, 18, seconds);
}
QelIpmiStatus getQelPowerGroupPeakPower(QelIpmiInterface *table, uint16_t *watts) {
    return Walk(table, "getQelPowerGroupPeakPower", StatisticsRequest(), 1, 22, watts);
}
QelIpmiStatus getQelPowerGroupConsumption(QelIpmiInterface *table, uint16_t *watts) {
    return Walk(table, "getQelPowerGroupConsumption", ConsumptionRequest(), 0, 0, watts);
}
QelIpmiStatus getQelPowerActualAmperage(QelIpmiInterface *table, uint16_t *tenthsAmp) {
    return Walk(table, "getQelPowerActualAmperage", ConsumptionRequest(), 0, 2, tenthsAmp);
}

void QelPowerFillSlots(QelIpmiInterface *table) {
    if (table == nullptr) {
        return;
    }
#define QEL_FILL_power(name) table->name = name;
#include "qelipmi_slot_fill.inc"
}
