// The baseboard management controller and the watchdog timer.
#include <cstring>

#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_accessor.h"
#include "syscore_bmc.h"
#include "syscore_ipmilan.h"

namespace {

const SyscoreSampleValues &S = syscoreSampleValues;

constexpr uint16_t kWatchdogMin = 65; // 64 or less is refused

SyscoreStatus ReadBmcInfo(std::unique_ptr<BmcDeviceInfo> &rec) {
    rec = SyscoreNewRecord<BmcDeviceInfo>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getBmcInfo, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// "major.minor"; a text that does not fit the caller's length gives 10.
SyscoreStatus WriteVersion(char *buffer, uint16_t length, const char *major, const char *minor) {
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%s.%s", major, minor);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

template <typename Getter> SyscoreStatus GetSessions(char *buffer, uint16_t length, Getter QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < SyscoreSampleMin(S.szBmcMaxSessions)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t count = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, &count) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", count);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus ReadWatchdog(char *buffer, uint16_t length, WatchdogTimerInfo *info) {
    if (buffer == nullptr || length < kWatchdogMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getWatchdogTimer, info) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// A countdown in 100 ms units as whole seconds.
SyscoreStatus WriteCountdown(char *buffer, uint16_t length, const uint8_t *le16) {
    const unsigned count = static_cast<unsigned>(le16[0] | le16[1] << 8);
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", count / 10);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

SyscoreStatus BmcGetName(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < SyscoreSampleMin(S.szBmcName)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::memcpy(buffer, S.szBmcName, SyscoreSampleMin(S.szBmcName));
    return SYSCORE_SUCCESS;
}

SyscoreStatus BmcGetIpmiVersion(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < SyscoreSampleMin(S.szBmcIpmiVersion)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<BmcDeviceInfo> rec;
    const SyscoreStatus status = ReadBmcInfo(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const uint8_t version = rec->ipmiVersion;
    char major[4] = "0";
    char minor[4] = "0";
    if ((version & 0x0F) != 0) {
        std::snprintf(major, sizeof(major), "%u", version & 0x0Fu);
    }
    if (version > 15) {
        std::snprintf(minor, sizeof(minor), "%u", version >> 4u);
    }
    return WriteVersion(buffer, length, major, minor);
}

SyscoreStatus BmcGetFirmwareVersion(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < SyscoreSampleMin(S.szBmcFirmwareVersion)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<BmcDeviceInfo> rec;
    const SyscoreStatus status = ReadBmcInfo(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const uint8_t rev1 = rec->firmwareRev1 & 0x7F;
    const uint8_t rev2 = rec->firmwareRev2;
    char major[8] = "0";
    char minor[8] = "0";
    if (rev1 != 0) {
        std::snprintf(major, sizeof(major), "%u%u", rev1 >> 4u, rev1 & 0x0Fu);
    }
    if (rev2 != 0) {
        std::snprintf(minor, sizeof(minor), "%u%u", rev2 >> 4u, rev2 & 0x0Fu);
    }
    return WriteVersion(buffer, length, major, minor);
}

SyscoreStatus BmcGetMaxActiveSessions(char *buffer, uint16_t length) {
    return GetSessions(buffer, length, &QelIpmiInterface::getMaxActiveSessions);
}

SyscoreStatus BmcGetNumActiveSessions(char *buffer, uint16_t length) {
    return GetSessions(buffer, length, &QelIpmiInterface::getNumbActiveSessions);
}

SyscoreStatus BmcIsLanEnabled(char *buffer, uint16_t length) {
    // the same channel state that the IPMI-over-LAN settings show
    return IpmiLanEnabled(buffer, length);
}

SyscoreStatus BmcEnableLan(const char *value) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t state = value[0] == '1' ? 1 : 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setLanChanState, state) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus WatchdogGetRecoveryAction(char *buffer, uint16_t length) {
    WatchdogTimerInfo info{};
    const SyscoreStatus status = ReadWatchdog(buffer, length, &info);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    static const char *const kActions[] = {"None", "Reboot", "Power Off", "Power Cycle"};
    if (info.timerActions >= sizeof(kActions) / sizeof(kActions[0])) {
        // pre-timeout bits or an unknown action: nothing is written
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_SUCCESS;
    }
    std::strcpy(buffer, kActions[info.timerActions]);
    return SYSCORE_SUCCESS;
}

SyscoreStatus WatchdogGetInitialCountdown(char *buffer, uint16_t length) {
    WatchdogTimerInfo info{};
    const SyscoreStatus status = ReadWatchdog(buffer, length, &info);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return WriteCountdown(buffer, length, info.initialCountdown);
}

SyscoreStatus WatchdogGetPresentCountdown(char *buffer, uint16_t length) {
    WatchdogTimerInfo info{};
    const SyscoreStatus status = ReadWatchdog(buffer, length, &info);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return WriteCountdown(buffer, length, info.presentCountdown);
}
