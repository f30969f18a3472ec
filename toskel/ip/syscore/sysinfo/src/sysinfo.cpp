// Managed-system information and the chassis power actions.
#include <cstring>

#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_accessor.h"
#include "syscore_system.h"

char szGlobalQuorvel[SYSTEM_QUORVEL_CELL_SIZE] = {};

namespace {

constexpr uint16_t kDescriptionMin = 257;
constexpr uint16_t kResellerMin = 65;
constexpr uint16_t kStringParamMin = 257; // 256 or less is refused
constexpr uint16_t kPowerMin = 4;
constexpr uint16_t kQuorvelMin = 8;
constexpr uint16_t kServiceCodeMin = 14;
constexpr uint16_t kRevisionMin = 8;
constexpr uint16_t kMacMin = 18;

constexpr uint8_t kMacEntrySize = 8;
constexpr uint8_t kMacFlagIscsi = 0x10;

// One 8-byte entry of the host MAC list.
struct MacAddressEntry {
    uint8_t flags; // 0x10 set: iSCSI port
    uint8_t port;  // 0 to 3
    uint8_t mac[QEL_MAC_SIZE];
};

MacAddressEntry MacEntryAt(const uint8_t *at) {
    MacAddressEntry entry{};
    entry.flags = at[0];
    entry.port = at[1];
    std::memcpy(entry.mac, at + 2, QEL_MAC_SIZE);
    return entry;
}

SyscoreStatus ReadSysInfo(std::unique_ptr<SysInfoRecord> &rec) {
    rec = SyscoreNewRecord<SysInfoRecord>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getSysInfo, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// BIOS version, host name, OS name: a 256-byte text and its encoding.
template <typename Fn> SyscoreStatus GetStringParam(char *buffer, uint16_t length, Fn QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < kStringParamMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[QEL_SYSINFO_STRING_SIZE]());
    if (!scratch) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    uint32_t encoding = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, &encoding, scratch.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    if (encoding != 0) {
        return SYSCORE_FAIL(SYSCORE_UNKNOWN_VALUE);
    }
    const size_t n = strnlen(scratch.get(), QEL_SYSINFO_STRING_SIZE - 1);
    const SyscoreStatus status = SyscoreCopyText(buffer, length, scratch.get(), n);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// MAC address of one host port (port 0-3), Ethernet or iSCSI.
SyscoreStatus GetPortMac(char *buffer, uint16_t length, uint8_t port, bool iscsi) {
    if (buffer == nullptr || length < kMacMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t list[QEL_MAC_LIST_SIZE] = {};
    uint8_t listLength = 0;
    const QelIpmiStatus status = getMacAddress(g_pQelIpmi, &listLength, list);
    if (status != QELIPMI_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: getMacAddress failed with Status: %d\n", __FILE_NAME__, __LINE__,
                        static_cast<int>(status));
        return SYSCORE_CONTROLLER_FAILED;
    }
    bool found = false;
    MacAddressEntry candidate{};
    for (unsigned at = 0; at < listLength && at + kMacEntrySize <= sizeof(list); at += kMacEntrySize) {
        const MacAddressEntry entry = MacEntryAt(list + at);
        const bool entryIscsi = (entry.flags & kMacFlagIscsi) != 0;
        if (entryIscsi == iscsi && entry.port == port) {
            candidate = entry;
            found = false;
            for (unsigned i = 0; i < QEL_MAC_SIZE; ++i) {
                found = found || candidate.mac[i] != 0;
            }
        }
    }
    if (!found) {
        std::strcpy(buffer, "N/A");
        return SYSCORE_SUCCESS;
    }
    const uint8_t *mac = candidate.mac;
    std::snprintf(buffer, length, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    StrToUpper(buffer);
    return SYSCORE_SUCCESS;
}

SyscoreStatus ChassisControl(uint8_t control) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::executeChassisCtrl, control) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

long double pwr(int a, int count) {
    long double result = 1;
    for (int i = 0; i < count; ++i) {
        result *= a;
    }
    return result;
}

SyscoreStatus SystemGetDescription(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kDescriptionMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<SysInfoRecord> rec;
    SyscoreStatus status = ReadSysInfo(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (rec->descriptionEncoding != 0) {
        return SYSCORE_FAIL(SYSCORE_UNKNOWN_VALUE);
    }
    status = SyscoreCopyText(buffer, length, rec->description, strnlen(rec->description, sizeof(rec->description)));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SystemGetResellerName(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kResellerMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<SysInfoRecord> rec;
    SyscoreStatus status = ReadSysInfo(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = SyscoreCopyText(buffer, length, rec->manufacturer, strnlen(rec->manufacturer, sizeof(rec->manufacturer)));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SystemGetBiosVersion(char *buffer, uint16_t length) {
    return GetStringParam(buffer, length, &QelIpmiInterface::getBiosVersion);
}
SyscoreStatus SystemGetHostName(char *buffer, uint16_t length) {
    return GetStringParam(buffer, length, &QelIpmiInterface::getHostname);
}
SyscoreStatus SystemGetOsName(char *buffer, uint16_t length) {
    return GetStringParam(buffer, length, &QelIpmiInterface::getOsName);
}

SyscoreStatus SystemGetPowerStatus(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kPowerMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto info = SyscoreNewRecord<ChassisStatusInfo>();
    if (!info) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getChassisStatus, info.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    std::strcpy(buffer, (info->powerState & 0x01) != 0 ? "ON" : "OFF");
    return SYSCORE_SUCCESS;
}

SyscoreStatus SystemGetQuorvel(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kQuorvelMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<SysInfoRecord> rec;
    const SyscoreStatus status = ReadSysInfo(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    std::memset(buffer, 0, length);
    const size_t n = strnlen(rec->quorvel, sizeof(rec->quorvel));
    std::memcpy(buffer, rec->quorvel, n);
    std::memcpy(szGlobalQuorvel, buffer, n + 1);
    return SYSCORE_SUCCESS;
}

SyscoreStatus SystemGetFenxSvcCode(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kServiceCodeMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::memset(buffer, 0, length);
    const size_t n = strnlen(szGlobalQuorvel, sizeof(szGlobalQuorvel) - 1);
    if (n == 0) {
        return SYSCORE_SUCCESS;
    }
    // The identifier as a base-36 number: 0-9, then A (10) to Z (35).
    double v = 0;
    for (size_t k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(szGlobalQuorvel[n - 1 - k]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const int digit = letter ? c - 55 : c - 48;
        v = static_cast<double>(v + pwr(36, static_cast<int>(k)) * digit);
    }
    std::snprintf(buffer, length, "%.0f", v);
    return SYSCORE_SUCCESS;
}

SyscoreStatus SystemGetNumNics(char *, uint16_t) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus SystemGetOemStatus(char *, uint16_t) {
    return SYSCORE_NOT_SUPPORTED;
}

SyscoreStatus SystemGetSysRevision(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kRevisionMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<SysInfoRecord> rec;
    const SyscoreStatus status = ReadSysInfo(rec);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const uint8_t revision = rec->systemRevision;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Revision Number is %d\n", __FILE_NAME__, __LINE__, revision);
    const char *text = revision == 0      ? "I"
                       : revision == 1    ? "II"
                       : revision == 2    ? "III"
                       : revision == 0xFF ? "[N/A]"
                                          : "UNKNOWN";
    std::strcpy(buffer, text);
    return SYSCORE_SUCCESS;
}

SyscoreStatus SystemGetEth1Mac(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 0, false);
}
SyscoreStatus SystemGetiSCSI1(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 0, true);
}
SyscoreStatus SystemGetEth2Mac(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 1, false);
}
SyscoreStatus SystemGetiSCSI2(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 1, true);
}
SyscoreStatus SystemGetEth3Mac(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 2, false);
}
SyscoreStatus SystemGetiSCSI3(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 2, true);
}
SyscoreStatus SystemGetEth4Mac(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 3, false);
}
SyscoreStatus SystemGetiSCSI4(char *buffer, uint16_t length) {
    return GetPortMac(buffer, length, 3, true);
}

SyscoreStatus SystemReboot(int powerCycle) {
    TraceLogMessage(TRACE_ENTER_EXIT, "ENTER: [%s]\n", "ENTERED SystemReboot()");
    const SyscoreStatus status = ChassisControl(powerCycle != 0 ? QEL_CHASSIS_POWER_CYCLE : QEL_CHASSIS_HARD_RESET);
    TraceLogMessage(TRACE_ENTER_EXIT, "EXIT:  [%s] retcode: %d\n", "SystemReboot", static_cast<int>(status));
    return status;
}
SyscoreStatus SystemStart(void) {
    return ChassisControl(QEL_CHASSIS_POWER_UP);
}
SyscoreStatus SystemShutdown(void) {
    return ChassisControl(QEL_CHASSIS_POWER_DOWN);
}
