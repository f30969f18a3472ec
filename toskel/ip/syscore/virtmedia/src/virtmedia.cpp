// Settings accessors of virtual media and of its remote file share, and the
// operations behind the virtual-media provider's methods.
#include <cstdlib>
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_group.h"
#include "syscore_virtmedia.h"

template <> struct SyscoreGroup<QelVmCfg> {
    static constexpr auto get = &QelIpmiInterface::getQelVmCfg;
    static constexpr auto set = &QelIpmiInterface::setQelVmCfg;
};
template <> struct SyscoreGroup<QelVMediaSharingGroup> {
    static constexpr auto get = &QelIpmiInterface::getQelVMediaSharingGroup;
    static constexpr auto set = &QelIpmiInterface::setQelVMediaSharingGroup;
};
template <> struct SyscoreGroup<QelMisc> {
    static constexpr auto get = &QelIpmiInterface::getQelMisc;
    static constexpr auto set = &QelIpmiInterface::setQelMisc;
};

namespace {

// Virtual-media masks.
constexpr uint16_t kVmAttached = 0x0001;
constexpr uint16_t kVmMaxSessions = 0x0002;
constexpr uint16_t kVmPort = 0x0008;
constexpr uint16_t kVmSslPort = 0x0020;
constexpr uint16_t kVmImageType = 0x0040;
constexpr uint16_t kVmImagePath = 0x0080;
constexpr uint16_t kVmImageFileName = 0x0100;
constexpr uint16_t kVmBootOnce = 0x0200;
constexpr uint16_t kVmFloppy = 0x0400;
constexpr uint16_t kMiscJqdrive = 0x0040;
// File-share masks.
constexpr uint16_t kShareEnabled = 0x01;
constexpr uint16_t kShareUserName = 0x04;
constexpr uint16_t kSharePassword = 0x08;
constexpr uint16_t kShareName = 0x10;

// Smallest caller buffers: the numeric getters' come from their sample cells.
const SyscoreSampleValues &S = syscoreSampleValues;
constexpr uint16_t kFlagMin = 2;
constexpr uint16_t kImageTextMin = 257;
constexpr uint16_t kShareTextMin = 2;

constexpr size_t kShortValueMax = 64; // numeric values of this many characters or more are refused
constexpr size_t kImageTextMax = 255;
constexpr size_t kShareUserMax = 255;
constexpr size_t kShareNameMax = 512;

// Card status (high half of the SD operation status) that the key setter judges.
constexpr uint32_t kCardAbsent = 1;
constexpr uint32_t kCardNotDisabled = 3;
constexpr uint32_t kCardNotEnabled = 4;
constexpr uint32_t kInitializeCard = 2;

/* A number shorter than 64 characters, decimal or 0x-hexadecimal, in 0..maximum. */
template <typename R, typename T>
SyscoreStatus SetNumber(const char *value, uint32_t maximum, T R::*field, uint16_t mask) {
    uint32_t number = 0;
    if (value == nullptr || SyscoreBoundedLength(value, kShortValueMax) >= kShortValueMax ||
        !SyscoreParseUnsigned(value, maximum, &number)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SyscoreSetField<R>(mask, [&](R &rec) { rec.*field = static_cast<T>(number); });
}

/* A text of at most max characters; tooLong is the status of a longer one. */
template <typename R, typename F>
SyscoreStatus SetText(const char *value, size_t max, SyscoreStatus tooLong, F R::*field, uint16_t mask) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t len = SyscoreBoundedLength(value, max);
    if (len > max) {
        return SYSCORE_FAIL(tooLong);
    }
    return SyscoreSetField<R>(mask, [&](R &rec) { SyscoreStoreField(rec.*field, value, len); });
}

/* One SD-card flag ("1" when the card answered status 0 and the flag is 1). */
template <typename Fn> SyscoreStatus GetCardFlag(char *buffer, uint16_t length, Fn QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < kFlagMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t flag = 0;
    uint32_t opStatus = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, &flag, &opStatus) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, opStatus == 0 && flag == 1);
    return SYSCORE_SUCCESS;
}

} // namespace

// ---- virtual media --------------------------------------------------------------

SyscoreStatus VirtMedAttached(char *buffer, uint16_t length) {
    return SyscoreGetField<QelVmCfg>(buffer, length, kFlagMin, [&](const QelVmCfg &rec) {
        const char *text = rec.Attached == 1 ? "1" : rec.Attached == 2 ? "2" : "0";
        return SyscoreCopyText(buffer, length, text, 1);
    });
}
SyscoreStatus VirtMedAttach(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // "1" attaches, "2" attaches automatically, any other text detaches.
    const uint8_t mode = std::strcmp(value, "1") == 0 ? 1 : std::strcmp(value, "2") == 0 ? 2 : 0;
    return SyscoreSetField<QelVmCfg>(kVmAttached, [&](QelVmCfg &rec) { rec.Attached = mode; });
}
SyscoreStatus VirtMedGetMaxConnections(char *buffer, uint16_t length) {
    return SyscoreGetNumber(buffer, length, SyscoreSampleMin(S.szVirtMedMaxConnections), &QelVmCfg::MaxSessions);
}
SyscoreStatus VirtMedSetMaxConnections(const char *value) {
    return SetNumber(value, UINT8_MAX, &QelVmCfg::MaxSessions, kVmMaxSessions);
}
SyscoreStatus VirtMedGetActiveConnections(char *buffer, uint16_t length) {
    return SyscoreGetNumber(buffer, length, SyscoreSampleMin(S.szVirtMedActiveConnections), &QelVmCfg::ActiveSessions);
}
SyscoreStatus VirtMedGetPortNumber(char *buffer, uint16_t length) {
    return SyscoreGetNumber(buffer, length, SyscoreSampleMin(S.szVirtMedPortNumber), &QelVmCfg::PortNumber);
}
SyscoreStatus VirtMedSetPortNumber(const char *value) {
    return SetNumber(value, UINT16_MAX, &QelVmCfg::PortNumber, kVmPort);
}
SyscoreStatus VirtMediaGetSslPortNumber(char *buffer, uint16_t length) {
    return SyscoreGetNumber(buffer, length, SyscoreSampleMin(S.szVirtMedSslPortNumber), &QelVmCfg::SslPortNumber);
}
SyscoreStatus VirtMediaSetSslPortNumber(const char *value) {
    return SetNumber(value, UINT16_MAX, &QelVmCfg::SslPortNumber, kVmSslPort);
}
SyscoreStatus VirtMedEncryptionEnabled(char *, uint16_t) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus VirtMedEncryptionEnable(const char *) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus VirtMedKeyEnabled(char *buffer, uint16_t length) {
    return GetCardFlag(buffer, length, &QelIpmiInterface::getQelMirrinSDEnabled);
}
SyscoreStatus VirtMedKeyEnable(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t key = static_cast<uint32_t>(std::strtol(value, nullptr, 10)) & 0xFFu;
    uint32_t opStatus = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelMirrinSDEnable, &key, &opStatus) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    if (opStatus == 0) {
        return SYSCORE_SUCCESS;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SD Card Return Status value = %x\n", __FILE_NAME__, __LINE__,
                    opStatus);
    const uint32_t card = opStatus >> 16;
    if (card == kCardAbsent) {
        return SYSCORE_FAIL(SYSCORE_SD_ABSENT);
    }
    if (card == kCardNotDisabled || card == kCardNotEnabled) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_SUCCESS;
    }
    return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
}
SyscoreStatus VirtMedGetImagePath(char *buffer, uint16_t length) {
    return SyscoreGetText(buffer, length, kImageTextMin, &QelVmCfg::ImagePath);
}
SyscoreStatus VirtMedSetImagePath(const char *value) {
    return SetText(value, kImageTextMax, SYSCORE_TEXT_TOO_LONG, &QelVmCfg::ImagePath, kVmImagePath);
}
SyscoreStatus VirtMedGetImageFileName(char *buffer, uint16_t length) {
    return SyscoreGetText(buffer, length, kImageTextMin, &QelVmCfg::ImageFileName);
}
SyscoreStatus VirtMedSetImageFileName(const char *value) {
    return SetText(value, kImageTextMax, SYSCORE_TEXT_TOO_LONG, &QelVmCfg::ImageFileName, kVmImageFileName);
}
SyscoreStatus VirtMedGetImageType(char *buffer, uint16_t length) {
    return SyscoreGetNumber(buffer, length, SyscoreSampleMin(S.szVirtMedImageType), &QelVmCfg::ImageType);
}
SyscoreStatus VirtMedSetImageType(const char *value) {
    return SetNumber(value, UINT8_MAX, &QelVmCfg::ImageType, kVmImageType);
}
SyscoreStatus VirtMedBootOnceEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelVmCfg>(buffer, length, &QelVmCfg::BootOnceEnabled);
}
SyscoreStatus VirtMedBootOnceEnable(const char *value) {
    return SyscoreSetFlag<QelVmCfg>(value, &QelVmCfg::BootOnceEnabled, kVmBootOnce);
}
SyscoreStatus VirtMedFloppyEmulEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelVmCfg>(buffer, length, &QelVmCfg::FloppyEmulation);
}
SyscoreStatus VirtMedFloppyEmulEnable(const char *value) {
    return SyscoreSetFlag<QelVmCfg>(value, &QelVmCfg::FloppyEmulation, kVmFloppy);
}
SyscoreStatus VirtMedSDCardRWStatus(char *buffer, uint16_t length) {
    return GetCardFlag(buffer, length, &QelIpmiInterface::getQelMirrinSDWriteProtect);
}
SyscoreStatus JqDriveEnabled(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelMisc>(buffer, length, &QelMisc::JqdriveEnable);
}
SyscoreStatus JqDriveEnable(const char *value) {
    return SyscoreSetFlag<QelMisc>(value, &QelMisc::JqdriveEnable, kMiscJqdrive);
}

// ---- remote file share ----------------------------------------------------------

SyscoreStatus VMediaSharingGetEnable(char *buffer, uint16_t length) {
    return SyscoreGetFlag<QelVMediaSharingGroup>(buffer, length, &QelVMediaSharingGroup::Enabled);
}
SyscoreStatus VMediaSharingSetEnable(const char *value) {
    // A text of at most one character: "1" enables, anything else disables.
    if (value == nullptr || SyscoreBoundedLength(value, 1) > 1) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SyscoreSetField<QelVMediaSharingGroup>(kShareEnabled, [&](QelVMediaSharingGroup &rec) { rec.Enabled = on; });
}
SyscoreStatus VMediaSharingGetUserName(char *buffer, uint16_t length) {
    return SyscoreGetText(buffer, length, kShareTextMin, &QelVMediaSharingGroup::UserName);
}
SyscoreStatus VMediaSharingSetUserName(const char *value) {
    return SetText(value, kShareUserMax, SYSCORE_BAD_ARGUMENT, &QelVMediaSharingGroup::UserName, kShareUserName);
}
SyscoreStatus VMediaSharingSetPassword(const char *value) {
    // The record is wiped after the write (SyscoreSetField); nothing traces the value.
    return SetText(value, kShareUserMax, SYSCORE_BAD_ARGUMENT, &QelVMediaSharingGroup::Password, kSharePassword);
}
SyscoreStatus VMediaSharingGetShareName(char *buffer, uint16_t length) {
    return SyscoreGetText(buffer, length, kShareTextMin, &QelVMediaSharingGroup::ShareName);
}
SyscoreStatus VMediaSharingSetShareName(const char *value) {
    return SetText(value, kShareNameMax, SYSCORE_BAD_ARGUMENT, &QelVMediaSharingGroup::ShareName, kShareName);
}

// ---- operations -----------------------------------------------------------------

SyscoreStatus VirtMedImageServerConnect(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus VirtMedImageServerDisconnect(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus VirtMedDisconnectDevices(void) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::qelVmDisconnect) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
SyscoreStatus VirtMedResetKey(uint32_t *opStatus) {
    if (opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelMirrinSDEnable, &kInitializeCard, opStatus) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
SyscoreStatus VirtMedAcquireLock(void) {
    return SYSCORE_SUCCESS;
}
SyscoreStatus VirtMedReleaseLock(void) {
    return SYSCORE_SUCCESS;
}
