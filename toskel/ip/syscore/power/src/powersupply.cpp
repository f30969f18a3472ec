// Power supplies: one accessor per property of OEM_ZORV_PowerSupply, each
// over one power-supply operation of the controller-access table for one
// unit (1-8).
#include <cstdio>
#include <cstring>

#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_power.h"

const char *const g_PsSensorStatus[8] = {
    "Present",
    "PSU failure",
    "Predictive failure",
    "Input lost",
    "Input lost or out-of-range",
    "Input present but out-of-range",
    "Configuration error",
    "Low input voltage",
};

namespace {

constexpr uint32_t kUnits = 8;

// Trace of the getter's name; 2 for a null buffer or a unit outside 1-8.
bool Usable(const char *name, uint32_t unit, const char *buffer) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Function --- > %s\n", __FILE_NAME__, __LINE__, name);
    return buffer != nullptr && unit >= 1 && unit <= kUnits;
}

SyscoreStatus Checked(SyscoreStatus status) {
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

// The 8 bytes of a firmware version.
struct Version {
    uint8_t bytes[8];
};
// Where an operation writes its value.
template <typename T> T *Target(T &value) {
    return &value;
}
uint8_t *Target(Version &value) {
    return value.bytes;
}

// A getter of one power-supply operation: the name trace and the argument
// test, the operation's value for the unit (starting zeroed), its trace, then
// its text.
template <typename T, typename Slot, typename Format>
SyscoreStatus Reading(const char *name, Slot slot, uint32_t unit, char *buffer, uint16_t length, Format format) {
    if (!Usable(name, unit, buffer)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    T value{};
    if (QelIpmiCall(g_pQelIpmi, slot, static_cast<uint8_t>(unit), Target(value)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return format(buffer, length, value);
}

SyscoreStatus TraceNumber(unsigned value) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Data = %u\n", __FILE_NAME__, __LINE__, value);
    return SYSCORE_SUCCESS;
}

SyscoreStatus WattsText(char *buffer, uint16_t length, uint16_t watts) {
    TraceNumber(watts);
    return Checked(SyscoreFormat(buffer, length, "%d W", watts));
}

} // namespace

SyscoreStatus PowerSupplyGetIndex(uint32_t unit, char *buffer, uint16_t length) {
    if (!Usable("PowerSupplyGetIndex", unit, buffer) || length < 4) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Checked(SyscoreFormat(buffer, length, "%u", unit));
}

SyscoreStatus PowerSupplyGetMaxInPow(uint32_t unit, char *buffer, uint16_t length) {
    return Reading<uint16_t>("PowerSupplyGetMaxInPow", &QelIpmiInterface::getQelPowerSupplyMaxInPower, unit, buffer,
                             length, WattsText);
}

SyscoreStatus PowerSupplyGetMaxOpPow(uint32_t unit, char *buffer, uint16_t length) {
    return Reading<uint16_t>("PowerSupplyGetMaxOpPow", &QelIpmiInterface::getQelPowerSupplyMaxOpPower, unit, buffer,
                             length, WattsText);
}

SyscoreStatus PowerSupplyGetPowStatus(uint32_t unit, char *buffer, uint16_t length) {
    return Reading<uint8_t>(
        "PowerSupplyGetPowStatus", &QelIpmiInterface::getQelPowerSupplyStatus, unit, buffer, length,
        [](char *b, uint16_t l, uint8_t state) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Sensor State = %d\n", __FILE_NAME__, __LINE__, state);
            if (state == 0) {
                return Checked(SyscoreCopyText(b, l, "Absent", 6));
            }
            char text[160] = {};
            size_t n = 0;
            for (unsigned bit = 0; bit < 8; ++bit) {
                if ((state & (1u << bit)) != 0) {
                    n += static_cast<size_t>(
                        std::snprintf(text + n, sizeof(text) - n, "%s%s", n == 0 ? "" : "|", g_PsSensorStatus[bit]));
                }
            }
            return Checked(SyscoreCopyText(b, l, text, n));
        });
}

SyscoreStatus PowerSupplyGetFwVer(uint32_t unit, char *buffer, uint16_t length) {
    return Reading<Version>("PowerSupplyGetFwVer", &QelIpmiInterface::getQelPowerSupplyFwVer, unit, buffer, length,
                            [](char *b, uint16_t l, const Version &version) {
                                char text[9] = {};
                                std::memcpy(text, version.bytes, sizeof(version.bytes));
                                TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Data = %s\n", __FILE_NAME__,
                                                __LINE__, text);
                                return Checked(SyscoreCopyText(b, l, text, std::strlen(text)));
                            });
}

SyscoreStatus PowerSupplyGetCurrentDraw(uint32_t unit, char *buffer, uint16_t length) {
    return Reading<uint16_t>("PowerSupplyGetCurrentDraw", &QelIpmiInterface::getQelPowerSupplyCurrDraw, unit, buffer,
                             length, [](char *b, uint16_t l, uint16_t tenths) {
                                 TraceNumber(tenths);
                                 return PowerCurrentText(b, l, tenths);
                             });
}

SyscoreStatus PowerSupplyGetType(uint32_t unit, char *buffer, uint16_t length) {
    return Reading<uint16_t>("PowerSupplyGetType", &QelIpmiInterface::getQelPowerSupplyType, unit, buffer, length,
                             [](char *b, uint16_t l, uint16_t type) -> SyscoreStatus {
                                 TraceNumber(type);
                                 if (type > 1) {
                                     return SYSCORE_SUCCESS; // an unknown type leaves the buffer as it was
                                 }
                                 return Checked(SyscoreCopyText(b, l, type == 0 ? "AC" : "DC", 2));
                             });
}
