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

template <typename Slot, typename T> SyscoreStatus Read(Slot slot, uint32_t unit, T *value) {
    if (QelIpmiCall(g_pQelIpmi, slot, static_cast<uint8_t>(unit), value) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus Checked(SyscoreStatus status) {
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

template <typename Slot>
SyscoreStatus Watts(const char *name, Slot slot, uint32_t unit, char *buffer, uint16_t length) {
    if (!Usable(name, unit, buffer)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t watts = 0;
    const SyscoreStatus status = Read(slot, unit, &watts);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Data = %d\n", __FILE_NAME__, __LINE__, watts);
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
    return Watts("PowerSupplyGetMaxInPow", &QelIpmiInterface::getQelPowerSupplyMaxInPower, unit, buffer, length);
}

SyscoreStatus PowerSupplyGetMaxOpPow(uint32_t unit, char *buffer, uint16_t length) {
    return Watts("PowerSupplyGetMaxOpPow", &QelIpmiInterface::getQelPowerSupplyMaxOpPower, unit, buffer, length);
}

SyscoreStatus PowerSupplyGetPowStatus(uint32_t unit, char *buffer, uint16_t length) {
    if (!Usable("PowerSupplyGetPowStatus", unit, buffer)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t state = 0;
    const SyscoreStatus status = Read(&QelIpmiInterface::getQelPowerSupplyStatus, unit, &state);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Sensor State = %d\n", __FILE_NAME__, __LINE__, state);
    if (state == 0) {
        return Checked(SyscoreCopyText(buffer, length, "Absent", 6));
    }
    char text[160] = {};
    size_t n = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if ((state & (1u << bit)) != 0) {
            n += static_cast<size_t>(
                std::snprintf(text + n, sizeof(text) - n, "%s%s", n == 0 ? "" : "|", g_PsSensorStatus[bit]));
        }
    }
    return Checked(SyscoreCopyText(buffer, length, text, n));
}

SyscoreStatus PowerSupplyGetFwVer(uint32_t unit, char *buffer, uint16_t length) {
    if (!Usable("PowerSupplyGetFwVer", unit, buffer)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t version[8] = {};
    const SyscoreStatus status = Read(&QelIpmiInterface::getQelPowerSupplyFwVer, unit, version);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    char text[9] = {};
    std::memcpy(text, version, sizeof(version));
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Data = %s\n", __FILE_NAME__, __LINE__, text);
    return Checked(SyscoreCopyText(buffer, length, text, std::strlen(text)));
}

SyscoreStatus PowerSupplyGetCurrentDraw(uint32_t unit, char *buffer, uint16_t length) {
    if (!Usable("PowerSupplyGetCurrentDraw", unit, buffer)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t tenths = 0;
    const SyscoreStatus status = Read(&QelIpmiInterface::getQelPowerSupplyCurrDraw, unit, &tenths);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Data = %d\n", __FILE_NAME__, __LINE__, tenths);
    return PowerCurrentText(buffer, length, tenths);
}

SyscoreStatus PowerSupplyGetType(uint32_t unit, char *buffer, uint16_t length) {
    if (!Usable("PowerSupplyGetType", unit, buffer)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t type = 0;
    const SyscoreStatus status = Read(&QelIpmiInterface::getQelPowerSupplyType, unit, &type);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Data = %d\n", __FILE_NAME__, __LINE__, type);
    if (type > 1) {
        return SYSCORE_SUCCESS; // an unknown type leaves the buffer as it was
    }
    return Checked(SyscoreCopyText(buffer, length, type == 0 ? "AC" : "DC", 2));
}
