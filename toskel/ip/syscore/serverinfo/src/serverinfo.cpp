// The server's boot device and boot-once switch, and the power-supply
// redundancy group.
#include <cstring>
#include <string>

#include "mirrin.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_accessor.h"
#include "syscore_serverinfo.h"

const DevMapRow devmap[DEVMAP_ROWS] = {
    {"No-Override", 0}, {"PXE", 1},     {"HDD", 2},   {"CD-DVD", 5},  {"BIOS", 6},
    {"vFDD", 7},        {"vCD-DVD", 8}, {"iSCSI", 9}, {"MIRRIN", 11}, {"FDD", 15},
};

const SensorRedunMapRow sensor_redun_map[SENSOR_REDUN_ROWS] = {
    {"N/A", 0}, {"NonRedundant", 1}, {"1+1Redundant", 2}, {"2+1Redundant", 4}, {"2+2Redundant", 8},
};

const char *const sensor_red_table[SENSOR_REDUN_ROWS] = {"N/A", "NonRedundant", "1+1Redundant", "2+1Redundant",
                                                         "2+2Redundant"};
const char *const g_PowerSupplySensorStat[3] = {"Full", "Lost", "Degraded"};

namespace {

constexpr uint16_t kBootDeviceMin = 12;
constexpr uint16_t kBootOnceMin = 2;
constexpr size_t kLabelMax = 6;

/* The SD card as boot device: device selector 15 with bit 6 (31 x 4), instance 0x1F. */
constexpr uint32_t kSdCardNumber = 16;
constexpr uint32_t kSdCardId = 31;
constexpr uint8_t kSdCardInstance = 0x1F;
constexpr uint8_t kDeviceSd = 15;

constexpr uint8_t kFlagsValid = 0x80;
constexpr uint8_t kFlagsPersistent = 0x40;
constexpr uint8_t kDeviceMask = 0x3C;
constexpr uint8_t kOverrideOn = 8;

constexpr uint8_t kNoReading = 0x80;
constexpr uint8_t kStatusNotAvailable = 0xE0;
constexpr uint32_t kRedundancyGroup = 1;

/* The process-wide copy of the boot flags, cleared and read anew by every call. */
BootFlagsParam g_bootFlags;

SyscoreStatus ReadBootFlags() {
    std::memset(g_bootFlags, 0, sizeof(g_bootFlags));
    if (getBootFlags(g_pQelIpmi, g_bootFlags) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Flags first, then the override (the boot-device setter's order).
SyscoreStatus WriteFlagsThenOverride(uint8_t override) {
    if (setBootFlags(g_pQelIpmi, g_bootFlags) != QELIPMI_SUCCESS ||
        setBootFlagsClearOverride(g_pQelIpmi, override) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus Copy(char *buffer, uint16_t length, const char *text) {
    const SyscoreStatus status = SyscoreCopyText(buffer, length, text, std::strlen(text));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// An SD-card partition as the next boot device.
SyscoreStatus SetBootPartition(const char *value) {
    uint8_t label[kLabelMax + 1] = {};
    std::memcpy(label, value, std::strlen(value));
    const uint32_t once = 0;
    uint32_t opStatus = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelMirrinSDBootPartition, &once, label, &opStatus) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    if (opStatus != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SD Return Status: 0x%X\n", __FILE_NAME__, __LINE__, opStatus);
        return SYSCORE_FAIL(SYSCORE_NOT_SUPPORTED);
    }
    g_bootFlags[0] = kFlagsValid; // valid, next boot only; the device stays as read
    return WriteFlagsThenOverride(kOverrideOn);
}

SyscoreStatus ReadRedundancy(QelIpmiStatus (*QelIpmiInterface::*slot)(QelIpmiInterface *, uint32_t, uint8_t *),
                             uint8_t *value) {
    if (QelIpmiCall(g_pQelIpmi, slot, kRedundancyGroup, value) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned Value = %d\n", __FILE_NAME__, __LINE__, *value);
    return SYSCORE_SUCCESS;
}

} // namespace

uint32_t DevNameToDevID(const char *name, uint32_t *id) {
    for (const DevMapRow &row : devmap) {
        if (StrEqualNoCase(name, row.name)) {
            *id = row.id;
            return 0;
        }
    }
    return 1;
}

uint32_t DevIDToDevName(uint32_t id, char *text) {
    for (const DevMapRow &row : devmap) {
        if (row.id == id) {
            std::strcpy(text, row.name);
            return 0;
        }
    }
    std::strcpy(text, "UNKNOWN");
    return 1;
}

uint32_t SensorRedNameToId(const char *name, uint32_t *code) {
    for (const SensorRedunMapRow &row : sensor_redun_map) {
        if (StrEqualNoCase(name, row.name)) {
            *code = row.code;
            return 0;
        }
    }
    return 1;
}

uint32_t SensorRedIdToName(uint32_t code, char *text) {
    for (const SensorRedunMapRow &row : sensor_redun_map) {
        if ((row.code & 0xFF) == (code & 0xFF)) {
            std::strcpy(text, row.name);
            return 0;
        }
    }
    std::strcpy(text, "N/A");
    return 1;
}

SyscoreStatus ServerInfoGetBootDevice(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kBootDeviceMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t partition = 0;
    uint8_t label[8] = {};
    uint32_t opStatus = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinSDBootPartition, &partition, label, &opStatus) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Obtained Label = %s\n", __FILE_NAME__, __LINE__,
                    reinterpret_cast<const char *>(label));
    if (opStatus == 0) {
        std::strcpy(buffer, reinterpret_cast<const char *>(label));
        return SYSCORE_SUCCESS;
    }
    const SyscoreStatus status = ReadBootFlags();
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const uint32_t device = (g_bootFlags[1] >> 2) & 0x0F;
    if (device == kDeviceSd && (g_bootFlags[4] & 0x0F) == 0x0F) {
        std::strcpy(buffer, "SD");
    } else {
        DevIDToDevName(device, buffer);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus ServerInfoSetBootDevice(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    SyscoreStatus status = ReadBootFlags();
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    uint32_t id = 0;
    if (StrIsNumeric(value) || StrIsHexValue(value)) {
        // 0-15 and the SD card: a larger number would reach the lock and CMOS bits of byte 1
        if (!SyscoreParseUnsigned(value, kSdCardNumber, &id)) {
            return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        }
    } else if (StrEqualNoCase(value, "SD")) {
        id = kSdCardNumber;
    } else if (DevNameToDevID(value, &id) == 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Device Name = %s\n", __FILE_NAME__, __LINE__, value);
    } else {
        if (std::strlen(value) > kLabelMax) {
            return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        }
        return SetBootPartition(value);
    }
    if (id == kSdCardNumber) {
        id = kSdCardId;
        g_bootFlags[4] = kSdCardInstance;
    }
    g_bootFlags[1] = static_cast<uint8_t>(id * 4);
    status = WriteFlagsThenOverride(id != 0 ? kOverrideOn : 0);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    // the SD card no longer names a first boot device
    uint32_t opStatus = 0;
    if (setQelMirrinSDResetBootDevice(g_pQelIpmi, &opStatus) != QELIPMI_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: IPMI Command to Reset Mirrin First Boot Device Failed\n",
                        __FILE_NAME__, __LINE__);
    } else if (opStatus != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SD Return Status: 0x%X\n", __FILE_NAME__, __LINE__, opStatus);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus ServerInfoGetBootOnce(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kBootOnceMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyscoreStatus status = ReadBootFlags();
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    SyscoreWriteBool(buffer, (g_bootFlags[0] & kFlagsPersistent) == 0);
    return SYSCORE_SUCCESS;
}

SyscoreStatus ServerInfoSetBootOnce(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const SyscoreStatus status = ReadBootFlags();
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    uint8_t override = 0;
    if (value[0] == '0') {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Clearing the Boot Once Flag\n", __FILE_NAME__, __LINE__);
        if ((g_bootFlags[1] & kDeviceMask) != 0) {
            g_bootFlags[0] = kFlagsValid | kFlagsPersistent;
            override = kOverrideOn;
        } else {
            g_bootFlags[0] = kFlagsPersistent;
        }
    } else if (value[0] == '1') {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Setting the Boot Once Flag\n", __FILE_NAME__, __LINE__);
        g_bootFlags[0] = kFlagsValid;
        override = kOverrideOn;
    }
    // override first, flags second
    if (setBootFlagsClearOverride(g_pQelIpmi, override) != QELIPMI_SUCCESS ||
        setBootFlags(g_pQelIpmi, g_bootFlags) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SensorRedundancyGetIndex(char *buffer, uint16_t length) {
    if (buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Copy(buffer, length, "1");
}

SyscoreStatus SensorRedundancyGetPolicy(char *buffer, uint16_t length) {
    if (buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Function --> %s\n", __FILE_NAME__, __LINE__,
                    "SensorRedundancyGetPolicy");
    uint8_t policy = 0;
    SyscoreStatus status = ReadRedundancy(&QelIpmiInterface::getQelSensorRedundancyPolicy, &policy);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    char name[16];
    const bool known = policy == kNoReading || SensorRedIdToName(policy, name) == 0;
    if (policy == kNoReading) {
        std::strcpy(name, "N/A");
    }
    status = Copy(buffer, length, name);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return known ? SYSCORE_SUCCESS : SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
}

SyscoreStatus SensorRedundancySetPolicy(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (StrEqualNoCase(value, "N/A")) {
        return SYSCORE_SUCCESS; // no change
    }
    uint32_t code = 0;
    if (StrIsNumeric(value) || StrIsHexValue(value)) {
        code = StrToUINT8(value);
    } else if (SensorRedNameToId(value, &code) != 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelSensorRedundancyPolicy, kRedundancyGroup,
                    static_cast<uint8_t>(code)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SensorRedundancyGetCapabilities(char *buffer, uint16_t length) {
    if (buffer == nullptr || length == 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t capabilities = 0;
    const SyscoreStatus status = ReadRedundancy(&QelIpmiInterface::getQelSensorRedundancyCap, &capabilities);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (capabilities == 0 || capabilities == kNoReading) {
        return Copy(buffer, length, "N/A");
    }
    // the names are appended to what the caller's text holds
    std::string text(buffer, strnlen(buffer, length));
    bool any = false;
    for (unsigned bit = 0; bit < SENSOR_REDUN_ROWS; ++bit) {
        if ((capabilities & (1u << bit)) != 0) {
            text += sensor_red_table[bit];
            text += ',';
            any = true;
        }
    }
    if (any) {
        text.pop_back();
    }
    return Copy(buffer, length, text.c_str());
}

SyscoreStatus SensorRedundancyGetStatus(char *buffer, uint16_t length) {
    if (buffer == nullptr || length == 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t status = 0;
    const SyscoreStatus read = ReadRedundancy(&QelIpmiInterface::getQelSensorRedundancyStatus, &status);
    if (read != SYSCORE_SUCCESS) {
        return read;
    }
    const char *text = "";
    if (status == kStatusNotAvailable || status == kNoReading) {
        text = "N/A";
    } else if ((status & 0x01) != 0) {
        text = g_PowerSupplySensorStat[0];
    } else if ((status & 0x02) != 0) {
        text = g_PowerSupplySensorStat[1];
    } else if ((status & 0x04) != 0) {
        text = g_PowerSupplySensorStat[2];
    }
    return Copy(buffer, length, text);
}
