// The sensor functions of this system: they deliver no sensor.  Kept apart
// from the other accessors so that a test can link its own pair instead.
#include <cstring>

#include "syscore_bmc.h"

namespace {
constexpr unsigned kSensorIndexMax = 255;
} // namespace

SyscoreStatus SensorGetNumSensors(uint16_t *count) {
    if (count != nullptr) {
        *count = 0;
    }
    return SYSCORE_BAD_ARGUMENT;
}

SyscoreStatus SensorGetInfo(uint16_t index, SensorInfo *info) {
    if (info != nullptr && index >= 1 && index <= kSensorIndexMax) {
        std::memset(info, 0, sizeof(*info));
    }
    return SYSCORE_BAD_ARGUMENT;
}
