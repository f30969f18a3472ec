// Power budget, cap and statistics: one accessor per property of
// OEM_ZORV_POWER over one power operation of the controller-access table,
// and the unit handling that turns the operations' values into text.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calendar.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_passthru.h"
#include "syscore_power.h"

namespace {

constexpr long double kBtuPerWatt = 3.413; // a double constant, used in extended precision
constexpr long double kHalf = 0.5;
constexpr uint16_t kUnknownCap = 0xFFFF;
constexpr char kGroup[] = "cfgServerPower";
constexpr char kPcieObject[] = "cfgServerPowerPCIeAllocation";

template <typename Slot, typename... Args> SyscoreStatus Call(Slot slot, Args... args) {
    if (QelIpmiCall(g_pQelIpmi, slot, args...) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus Checked(SyscoreStatus status) {
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

// Null buffer, or (short) a length below 2: 2.
bool BadBuffer(const char *buffer, uint16_t length, bool testLength) {
    return buffer == nullptr || (testLength && length < 2);
}

// "%d AC W | %d Btu/hr".
SyscoreStatus PowerText(char *buffer, uint16_t length, int64_t watts, int64_t btu) {
    return Checked(SyscoreFormat(buffer, length, "%lld AC W | %lld Btu/hr", static_cast<long long>(watts),
                                 static_cast<long long>(btu)));
}

SyscoreStatus TimeText(char *buffer, uint16_t length, uint32_t seconds) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Time Value = %x\n", __FILE_NAME__, __LINE__, seconds);
    char text[CALENDAR_TEXT_SIZE];
    if (!CalendarUtcText(seconds, text, sizeof(text))) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    return Checked(SyscoreCopyText(buffer, length, text, std::strlen(text)));
}

// A getter of one power operation: the buffer test (a length below 2 only
// when testLength), the operation's value (starting at 0), then its text.
template <typename T, typename Slot, typename Format>
SyscoreStatus Reading(Slot slot, char *buffer, uint16_t length, bool testLength, Format format) {
    if (BadBuffer(buffer, length, testLength)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    T value = 0;
    const SyscoreStatus status = Call(slot, &value);
    return status != SYSCORE_SUCCESS ? status : format(buffer, length, value);
}

SyscoreStatus PlainPowerText(char *buffer, uint16_t length, uint16_t watts) {
    return PowerText(buffer, length, watts, Watt2Btu(watts));
}

SyscoreStatus OnOffText(char *buffer, uint16_t, uint8_t state) {
    SyscoreWriteBool(buffer, state == 1);
    return SYSCORE_SUCCESS;
}

// A u16 power operation shown as watts and BTU.
template <typename Slot> SyscoreStatus Power(Slot slot, char *buffer, uint16_t length, bool testLength) {
    return Reading<uint16_t>(slot, buffer, length, testLength, PlainPowerText);
}

template <typename Slot> SyscoreStatus Time(Slot slot, char *buffer, uint16_t length, bool testLength) {
    return Reading<uint32_t>(slot, buffer, length, testLength, TimeText);
}

template <typename Slot> SyscoreStatus Current(Slot slot, char *buffer, uint16_t length) {
    return Reading<uint16_t>(slot, buffer, length, true, PowerCurrentText);
}

template <typename Slot> SyscoreStatus OnOff(Slot slot, char *buffer, uint16_t length) {
    return Reading<uint8_t>(slot, buffer, length, true, OnOffText);
}

// "0" or "1" exactly, handed on as a flag byte.
template <typename Slot> SyscoreStatus Switch(Slot slot, const char *value) {
    if (value == nullptr || !ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t flag = value[0] == '1' ? 1 : 0;
    return Call(slot, &flag);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A cap text: a whole decimal number, or the number followed by `unit` as
// the getter shows it (" AC W", so that an exported value applies again),
// with blanks allowed around it; false for anything else (a sign, a
// hexadecimal or exponent form, other words), so that no text is read by its
// leading digits.  Saturates far above any 32-bit number.
bool CapNumber(const char *value, const char *unit, uint64_t *number) {
    if (value == nullptr) {
        return false;
    }
    const char *p = value;
    while (IsBlank(*p)) {
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return false;
    }
    uint64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n < 100000000000ULL ? n * 10 + static_cast<uint64_t>(*p - '0') : n;
    }
    if (unit != nullptr && std::strncmp(p, unit, std::strlen(unit)) == 0) {
        p += std::strlen(unit);
    }
    while (IsBlank(*p)) {
        ++p;
    }
    if (*p != '\0') {
        return false;
    }
    *number = n;
    return true;
}

// Sends a cap in watts: 2, nothing sent, for 0 or a cap wider than 16 bits.
SyscoreStatus SendCap(int64_t watts) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Power Capacity to be set after conversion = %lld\n", __FILE_NAME__,
                    __LINE__, static_cast<long long>(watts));
    if (watts <= 0 || watts > 0xFFFF) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint16_t cap = static_cast<uint16_t>(watts);
    return Call(&QelIpmiInterface::setQelPowerGroupCapWatts, &cap);
}

SyscoreStatus ReadRange(uint16_t *min, uint16_t *max) {
    SyscoreStatus status = Call(&QelIpmiInterface::getQelPowerGroupMax, max);
    if (status == SYSCORE_SUCCESS) {
        status = Call(&QelIpmiInterface::getQelPowerGroupMin, min);
    }
    return status;
}

} // namespace

// ---- unit handling ----

int64_t Watt2Btu(float watts) {
    return static_cast<int64_t>(std::trunc(static_cast<long double>(watts) * kBtuPerWatt + kHalf));
}

uint32_t Btu2Watt(float btu) {
    return static_cast<uint32_t>(std::trunc(static_cast<long double>(btu) / kBtuPerWatt + kHalf));
}

namespace {
// The fraction of the watts that the plain BTU stands for.
long double BtuFraction(int64_t btu) {
    const float e = static_cast<float>(static_cast<long double>(btu) / kBtuPerWatt + kHalf);
    return static_cast<long double>(e) - std::trunc(static_cast<long double>(e));
}
} // namespace

uint16_t PowerBtuLower(uint16_t watts) {
    const int64_t btu = Watt2Btu(watts);
    if (btu == 0) {
        return 0;
    }
    return static_cast<uint16_t>(btu - static_cast<int64_t>(std::trunc(BtuFraction(btu) * kBtuPerWatt)));
}

uint16_t PowerBtuUpper(uint16_t watts) {
    const int64_t btu = Watt2Btu(watts);
    if (btu == 0) {
        return 0;
    }
    return static_cast<uint16_t>(btu + static_cast<int64_t>(std::trunc((1 - BtuFraction(btu)) * kBtuPerWatt)));
}

int32_t PowerCapToPercent(uint16_t cap, uint16_t min, uint16_t max) {
    if (max == min) {
        return 0;
    }
    const long double share = (static_cast<long double>(cap) - min) / (static_cast<long double>(max) - min);
    return static_cast<int32_t>(std::trunc(share * 100 + kHalf));
}

int64_t PowerPercentToCap(uint32_t percent, uint16_t min, uint16_t max) {
    const long double range = static_cast<long double>(max) - min;
    return static_cast<int64_t>(std::trunc(range * (static_cast<long double>(percent) / 100) + min));
}

SyscoreStatus PowerCurrentText(char *buffer, uint16_t length, uint16_t tenths) {
    const float amps = static_cast<float>(tenths * 0.1);
    return Checked(SyscoreFormat(buffer, length, "%01.02f Amps", static_cast<double>(amps)));
}

// ---- readings ----

SyscoreStatus PowerStatus(char *buffer, uint16_t length) {
    return OnOff(&QelIpmiInterface::getQelPowerGroupStatus, buffer, length);
}

SyscoreStatus PowerAvailable(char *buffer, uint16_t length) {
    // The operation leaves the value as it is when no supply answers.
    return Power(&QelIpmiInterface::getQelPowerGroupAvailable, buffer, length, false);
}

SyscoreStatus PowerConsumption(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGroupConsumption, buffer, length, false);
}

SyscoreStatus PowerRemaining(char *buffer, uint16_t length) {
    return Reading<uint16_t>(
        &QelIpmiInterface::getQelPowerGroupMin, buffer, length, false,
        [](char *b, uint16_t l, uint16_t watts) { return PowerText(b, l, watts, PowerBtuLower(watts)); });
}

SyscoreStatus PowerDrawMax(char *buffer, uint16_t length) {
    return Reading<uint16_t>(
        &QelIpmiInterface::getQelPowerGroupMax, buffer, length, false,
        [](char *b, uint16_t l, uint16_t watts) { return PowerText(b, l, watts, PowerBtuUpper(watts)); });
}

SyscoreStatus PowerConsumptionPeak(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGroupPeakPower, buffer, length, false);
}

SyscoreStatus PowerConsumptionPeakTimestamp(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGroupPeakTime, buffer, length, false);
}

SyscoreStatus PowerConsumptionClear(const char *value) {
    return Switch(&QelIpmiInterface::clearQelPowerData, value);
}

// ---- the cap ----

SyscoreStatus PowerGetCapWatts(char *buffer, uint16_t length) {
    return Reading<uint16_t>(
        &QelIpmiInterface::getQelPowerGroupCapWatts, buffer, length, false,
        [](char *b, uint16_t l, uint16_t cap) { return Checked(SyscoreFormat(b, l, "%d AC W", cap)); });
}

SyscoreStatus PowerGetCapBtu(char *buffer, uint16_t length) {
    return Reading<uint16_t>(
        &QelIpmiInterface::getQelPowerGroupCapWatts, buffer, length, false, [](char *b, uint16_t l, uint16_t cap) {
            if (cap == kUnknownCap) {
                return SYSCORE_FAIL(SYSCORE_NOT_SUPPORTED);
            }
            return Checked(SyscoreFormat(b, l, "%lld Btu/hr", static_cast<long long>(Watt2Btu(cap))));
        });
}

SyscoreStatus PowerGetCapPercent(char *buffer, uint16_t length) {
    if (buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t cap = 0;
    SyscoreStatus status = Call(&QelIpmiInterface::getQelPowerGroupCapWatts, &cap);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (cap == kUnknownCap) {
        return SYSCORE_FAIL(SYSCORE_NOT_SUPPORTED);
    }
    if (cap == 0) {
        return Checked(SyscoreCopyText(buffer, length, "0", 1));
    }
    uint16_t min = 0;
    uint16_t max = 0;
    status = ReadRange(&min, &max);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return Checked(SyscoreFormat(buffer, length, "%d", PowerCapToPercent(cap, min, max)));
}

SyscoreStatus PowerSetCapWatts(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Power Capacity to be set = %s\n", __FILE_NAME__, __LINE__, value);
    uint64_t watts = 0;
    if (!CapNumber(value, " AC W", &watts)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SendCap(watts > 0xFFFF ? -1 : static_cast<int64_t>(watts));
}

SyscoreStatus PowerSetCapBtu(const char *value) {
    uint64_t btu = 0;
    if (!CapNumber(value, " Btu/hr", &btu) || btu > UINT32_MAX) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SendCap(Btu2Watt(static_cast<float>(static_cast<uint32_t>(btu))));
}

SyscoreStatus PowerSetCapPercent(const char *value) {
    uint64_t percent = 0;
    if (!CapNumber(value, nullptr, &percent) || percent > UINT32_MAX) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t min = 0;
    uint16_t max = 0;
    const SyscoreStatus status = ReadRange(&min, &max);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return SendCap(PowerPercentToCap(static_cast<uint32_t>(percent), min, max));
}

SyscoreStatus PowerGetCapEnabled(char *buffer, uint16_t length) {
    return OnOff(&QelIpmiInterface::getQelPowerGroupEnabled, buffer, length);
}

SyscoreStatus PowerSetCapEnable(const char *value) {
    return Switch(&QelIpmiInterface::enableQelPowerGroupCap, value);
}

// ---- averages, history, headroom and statistics ----

SyscoreStatus PowerGetLastMinAvg(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastMinAvg, buffer, length, true);
}
SyscoreStatus PowerGetLastHourAvg(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastHourAvg, buffer, length, true);
}
SyscoreStatus PowerGetLastDayAvg(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastDayAvg, buffer, length, true);
}
SyscoreStatus PowerGetLastWeekAvg(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastWeekAvg, buffer, length, true);
}
SyscoreStatus PowerGetLastHourMinPower(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastHourMinPower, buffer, length, true);
}
SyscoreStatus PowerGetLastHourMinTime(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGetLastHourMinTime, buffer, length, true);
}
SyscoreStatus PowerGetLastHourMaxPower(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastHourMaxPower, buffer, length, true);
}
SyscoreStatus PowerGetLastHourMaxTime(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGetLastHourMaxTime, buffer, length, true);
}
SyscoreStatus PowerGetLastDayMinPower(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastDayMinPower, buffer, length, true);
}
SyscoreStatus PowerGetLastDayMinTime(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGetLastDayMinTime, buffer, length, true);
}
SyscoreStatus PowerGetLastDayMaxPower(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastDayMaxPower, buffer, length, true);
}
SyscoreStatus PowerGetLastDayMaxTime(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGetLastDayMaxTime, buffer, length, true);
}
SyscoreStatus PowerGetLastWeekMinPower(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastWeekMinPower, buffer, length, true);
}
SyscoreStatus PowerGetLastWeekMinTime(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGetLastWeekMinTime, buffer, length, true);
}
SyscoreStatus PowerGetLastWeekMaxPower(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetLastWeekMaxPower, buffer, length, true);
}
SyscoreStatus PowerGetLastWeekMaxTime(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerGetLastWeekMaxTime, buffer, length, true);
}
SyscoreStatus PowerGetInstHeadroom(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetInstHeadroom, buffer, length, true);
}
SyscoreStatus PowerGetPeakHeadroom(char *buffer, uint16_t length) {
    return Power(&QelIpmiInterface::getQelPowerGetPeakHeadroom, buffer, length, true);
}
SyscoreStatus PowerGetActualAmperage(char *buffer, uint16_t length) {
    return Current(&QelIpmiInterface::getQelPowerActualAmperage, buffer, length);
}
SyscoreStatus PowerGetPeakAmperage(char *buffer, uint16_t length) {
    return Current(&QelIpmiInterface::getQelPowerPeakAmp, buffer, length);
}
SyscoreStatus PowerGetPeakAmperageTimeStamp(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerPeakAmpTimeStamp, buffer, length, true);
}

SyscoreStatus PowerGetCumulativePower(char *buffer, uint16_t length) {
    // The u32 reading shows as a signed number.
    return Reading<uint32_t>(
        &QelIpmiInterface::getQelPowerCumulPower, buffer, length, true, [](char *b, uint16_t l, uint32_t value) {
            return PowerText(b, l, static_cast<int32_t>(value), Watt2Btu(static_cast<float>(value)));
        });
}

SyscoreStatus PowerGetCumulativePowerTimeStamp(char *buffer, uint16_t length) {
    return Time(&QelIpmiInterface::getQelPowerCumulPowTimeStamp, buffer, length, true);
}

SyscoreStatus PowerSetCumulativePowerClear(const char *value) {
    return Switch(&QelIpmiInterface::setQelPowerCumulPowerClear, value);
}

SyscoreStatus PowerSetPeakPowerClear(const char *value) {
    return Switch(&QelIpmiInterface::setPowerPeakPowerClear, value);
}

// ---- PCIe allocation, through the firmware's command service ----

SyscoreStatus PowerGetPCIeAllocation(char *buffer, uint16_t length) {
    if (buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelMwCheckAvail() != 0) {
        return Checked(SyscoreCopyText(buffer, length, "0 W AC", 6));
    }
    // The firmware's reply is the value, "ERROR: " included.
    return PtGetObject(kGroup, 0, kPcieObject, buffer, length);
}

SyscoreStatus PowerSetPCIeAllocation(const char *value) {
    if (value == nullptr || value[0] == '\0') {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // Only the leading digits travel, so nothing else reaches the command line.
    char digits[PT_ACCESSOR_BUFFER_SIZE];
    size_t n = 0;
    while (n + 1 < sizeof(digits) && value[n] >= '0' && value[n] <= '9') {
        digits[n] = value[n];
        ++n;
    }
    digits[n] = '\0';
    if (QelMwCheckAvail() != 0) {
        // What the getter shows then ("0 W AC") re-applies; any other value
        // cannot be kept without the command service.
        return std::strcmp(digits, "0") == 0 ? SYSCORE_SUCCESS : SYSCORE_FAIL(SYSCORE_REFUSED);
    }
    return PtSetObjectUnquoted(kGroup, 0, kPcieObject, digits);
}
