// Controller identity, firmware-update settings, time zone, crash-screen
// capture and controller time; the controller operations and the
// firmware-update status poll.
#include <cstring>
#include <memory>
#include <new>

#include "qelext.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_qel.h"

uint32_t FwUpdateState = FW_UNKNOWN_STATE;
uint32_t FwUpdateLastPercent = 0;

namespace {

// Smallest caller buffers.
constexpr uint16_t kNameMin = 32;
constexpr uint16_t kDescriptionMin = 256;
constexpr uint16_t kProductInfoMin = 64;
constexpr uint16_t kHardwareVersionMin = 10;
constexpr uint16_t kFirmwareVersionMin = 17;
constexpr uint16_t kBuildVersionMin = 32;
constexpr uint16_t kLastUpdateMin = 32;
constexpr uint16_t kTimeMin = 9;
constexpr uint16_t kTypeMin = 10;
constexpr uint16_t kTftpEnabledMin = 3;
constexpr uint16_t kTftpAddressMin = 41;
constexpr uint16_t kTftpPathMin = 256;
constexpr uint16_t kTimeZoneMin = 9;
constexpr uint16_t kAsrMin = 2;

// Field masks.
constexpr uint16_t kFwTftpEnabled = 0x04;
constexpr uint16_t kFwTftpPath = 0x10;
constexpr uint16_t kFwTftpAddress = 0x40;
constexpr uint16_t kCrAsrEnabled = 0x20;
constexpr uint16_t kTzOffset = 0x01;
constexpr uint16_t kTzDaylight = 0x02;

constexpr size_t kTftpAddressMax = 39;
constexpr size_t kTftpPathMax = 255;
constexpr uint32_t kDaylightMax = 60;

constexpr uint32_t kCoredumpMin = 65535;
// Core-dump record as the controller fills it: u16 length, up to 65535
// bytes of text and the terminator written after them (spare room kept).
constexpr size_t kBlobDataMax = 65535;
constexpr size_t kBlobAlloc = 2 + kBlobDataMax + 3;

template <typename R, typename Fn> SyscoreStatus ReadRecord(std::unique_ptr<R> &rec, Fn QelIpmiInterface::*slot) {
    rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, slot, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

template <typename R, typename Fn, typename Fill>
SyscoreStatus WriteField(Fn QelIpmiInterface::*slot, uint16_t mask, Fill fill) {
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    fill(*rec);
    if (QelIpmiCall(g_pQelIpmi, slot, mask, static_cast<const R *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Getter of one record: show() writes it into the caller's buffer of at
// least minimum bytes; readFailure is the status of a failed read.
template <typename R, typename Fn, typename Show>
SyscoreStatus GetShown(char *buffer, uint16_t length, uint16_t minimum, Fn QelIpmiInterface::*slot, Show show,
                       SyscoreStatus readFailure = SYSCORE_CONTROLLER_FAILED) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<R> rec;
    SyscoreStatus status = ReadRecord(rec, slot);
    if (status == SYSCORE_CONTROLLER_FAILED) {
        return readFailure;
    }
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = show(*rec);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// Text getter of one record field.
template <typename R, typename Fn, typename Pick>
SyscoreStatus GetText(char *buffer, uint16_t length, uint16_t minimum, Fn QelIpmiInterface::*slot, Pick pick,
                      SyscoreStatus readFailure = SYSCORE_CONTROLLER_FAILED) {
    return GetShown<R>(
        buffer, length, minimum, slot, [&](R &rec) { return SyscoreCopyField(buffer, length, pick(rec)); },
        readFailure);
}

// Flag getter of one record field: "1" where it is non-zero.
template <typename R, typename Fn>
SyscoreStatus GetFlag(char *buffer, uint16_t length, uint16_t minimum, Fn QelIpmiInterface::*slot, uint8_t R::*field) {
    return GetShown<R>(buffer, length, minimum, slot, [&](const R &rec) {
        SyscoreWriteBool(buffer, rec.*field != 0);
        return SYSCORE_SUCCESS;
    });
}

// Flag setter of one record field from "0" or "1".
template <typename R, typename Fn>
SyscoreStatus SetFlag(const char *value, Fn QelIpmiInterface::*slot, uint16_t mask, uint8_t R::*field) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return WriteField<R>(slot, mask, [&](R &rec) { rec.*field = on; });
}

// Text setter of one record field of at most max characters (else 2).
template <typename R, typename Fn, typename Pick>
SyscoreStatus SetText(const char *value, size_t max, Fn QelIpmiInterface::*slot, uint16_t mask, Pick pick) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t n = SyscoreBoundedLength(value, max);
    if (n > max) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return WriteField<R>(slot, mask, [&](R &rec) { SyscoreStoreField(pick(rec), value, n); });
}

// ---- firmware-update status machine ----------------------------------------

const char *StateName(uint32_t state) {
    switch (state) {
    case FW_UNKNOWN_STATE:
        return "FW_UNKNOWN_STATE";
    case FW_TRANSFER_DONE:
        return "FW_TRANSFER_DONE";
    case FW_FLASH_IN_PROGRESS:
        return "FW_FLASH_IN_PROGRESS";
    case FW_RESET_IN_PROGRESS:
        return "FW_RESET_IN_PROGRESS";
    default:
        return "FW_UNKNOWN_STATE";
    }
}

// Reads the controller's flags word, preset to 8 as the poll does.  The
// poll watches a controller that restarts during the update, so each read
// detects afresh instead of answering from the remembered detection.
QelIpmiStatus ReadFlags(uint32_t *flags) {
    *flags = QEL_FLAG_READY;
    QelIpmiForgetDetection(QelIpmiPrivate(g_pQelIpmi));
    return QelIpmiDetect(g_pQelIpmi, flags);
}

// A successful status read: the controller's code as an FwUpdateStatus.
SyscoreStatus MapControllerCode(const QelFwUpdateStatus &rec, bool flashing, uint32_t *status, uint32_t *percent) {
    *percent = 0;
    switch (rec.State) {
    case QEL_FWUPD_PREPARING_1:
    case QEL_FWUPD_PREPARING_2:
        *status = FW_STATUS_PREPARING;
        return 1;
    case QEL_FWUPD_PROGRESS_1:
    case QEL_FWUPD_PROGRESS_2:
    case QEL_FWUPD_PROGRESS_3:
        *status = FW_STATUS_IN_PROGRESS;
        if (rec.ProgressTotal != 0) {
            // Wide arithmetic: done x 100 overflows 32 bits once an image
            // passes 42 MB, which would report a wrong percentage.
            const uint32_t done =
                static_cast<uint32_t>(static_cast<uint64_t>(rec.ProgressDone) * 100u / rec.ProgressTotal);
            *percent = done;
            FwUpdateLastPercent = done;
        }
        return 1;
    case QEL_FWUPD_COMPLETE:
        *percent = 100;
        FwUpdateLastPercent = 100;
        if (flashing) {
            *status = FW_STATUS_RESETTING;
            FwUpdateState = FW_RESET_IN_PROGRESS;
        } else {
            *status = FW_STATUS_COMPLETED;
        }
        return 1;
    case QEL_FWUPD_FAILED:
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Firmware Update Process failed\n", __FILE_NAME__, __LINE__);
        *status = FW_STATUS_FAILED;
        return 1;
    case QEL_FWUPD_CHECKSUM_FAILED:
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Firmware Image Checksum failed\n", __FILE_NAME__, __LINE__);
        *status = FW_STATUS_INVALID_IMAGE;
        return 1;
    case QEL_FWUPD_NOT_IN_PROGRESS:
        *status = FW_STATUS_NOT_IN_PROGRESS;
        return 1;
    case QEL_FWUPD_READY:
        *status = FW_STATUS_READY;
        return 1;
    case QEL_FWUPD_TFTP_NOT_RESPONDING:
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Firmware Update Process failed - tftp ip not responding\n",
                        __FILE_NAME__, __LINE__);
        *status = FW_STATUS_TFTP_UNREACHABLE;
        return 1;
    case QEL_FWUPD_BAD_HW_CONFIG:
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Firmware Update Process failed - Invalid HW config\n",
                        __FILE_NAME__, __LINE__);
        *status = FW_STATUS_HW_CONFIG;
        return 1;
    default:
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Unknown Firmware image update state: %u\n", __FILE_NAME__,
                        __LINE__, rec.State);
        *status = FW_STATUS_UNKNOWN;
        return 0;
    }
}

// The status could not be read while flashing (or the rollback request
// failed): the flags tell whether the controller went into its reset.
SyscoreStatus FlashReadFailed(uint32_t *status, uint32_t *percent) {
    uint32_t flags = 0;
    if (ReadFlags(&flags) != QELIPMI_SUCCESS) {
        *status = FW_STATUS_IN_PROGRESS;
        *percent = FwUpdateLastPercent;
        return SYSCORE_CONTROLLER_FAILED;
    }
    if ((flags & QEL_FLAG_IPMI_READY) != 0) {
        if (FwUpdateLastPercent > 97) {
            FwUpdateState = FW_RESET_IN_PROGRESS;
            *status = FW_STATUS_RESETTING;
            *percent = FwUpdateLastPercent;
            return 1;
        }
        *status = FW_STATUS_IN_PROGRESS;
        *percent = FwUpdateLastPercent;
        return SYSCORE_CONTROLLER_FAILED;
    }
    FwUpdateState = FW_RESET_IN_PROGRESS;
    *status = FW_STATUS_RESETTING;
    return SYSCORE_SUCCESS;
}

SyscoreStatus PollUnknown(uint32_t *status, uint32_t *percent) {
    QelFwUpdateStatus rec{};
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelFwUpdateStatus, &rec) == QELIPMI_SUCCESS) {
        return MapControllerCode(rec, false, status, percent);
    }
    uint32_t flags = 0;
    if (ReadFlags(&flags) != QELIPMI_SUCCESS || (flags & QEL_FLAG_IPMI_READY) != 0) {
        return SYSCORE_CONTROLLER_FAILED;
    }
    *status = FW_STATUS_UNKNOWN;
    return SYSCORE_SUCCESS;
}

SyscoreStatus PollFlashing(uint32_t *status, uint32_t *percent) {
    QelFwUpdateStatus rec{};
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelFwUpdateStatus, &rec) == QELIPMI_SUCCESS) {
        return MapControllerCode(rec, true, status, percent);
    }
    return FlashReadFailed(status, percent);
}

SyscoreStatus PollResetting(uint32_t *status) {
    uint32_t flags = 0;
    *status = FW_STATUS_RESETTING;
    if (ReadFlags(&flags) != QELIPMI_SUCCESS) {
        return SYSCORE_CONTROLLER_FAILED;
    }
    if ((flags & QEL_FLAG_READY) != 0) {
        FwUpdateState = FW_UNKNOWN_STATE;
        *status = FW_STATUS_COMPLETED;
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus PollTransferDone(uint32_t *status) {
    uint32_t flags = 0;
    *status = FW_STATUS_PREPARING;
    if (ReadFlags(&flags) != QELIPMI_SUCCESS) {
        return SYSCORE_CONTROLLER_FAILED;
    }
    if ((flags & QEL_FLAG_READY) == 0) {
        FwUpdateState = FW_FLASH_IN_PROGRESS;
    }
    return SYSCORE_SUCCESS;
}

void TraceReturned(uint32_t status) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: QelGetFirmwareUpdateStatus returned FW Update Status: %u\n",
                    __FILE_NAME__, __LINE__, status);
}

template <typename Fn> SyscoreStatus Action(Fn QelIpmiInterface::*slot) {
    if (QelIpmiCall(g_pQelIpmi, slot) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

// ---- identity and versions ------------------------------------------------------

SyscoreStatus QelGetName(char *buffer, uint16_t length) {
    return GetText<QelInfo>(
        buffer, length, kNameMin, &QelIpmiInterface::getQelInfo, [](QelInfo & r) -> auto & { return r.Name; });
}
SyscoreStatus QelGetDescription(char *buffer, uint16_t length) {
    return GetText<QelInfo>(
        buffer, length, kDescriptionMin, &QelIpmiInterface::getQelInfo,
        [](QelInfo & r) -> auto & { return r.Description; });
}
SyscoreStatus QelGetProductInfo(char *buffer, uint16_t length) {
    return GetText<QelInfo>(
        buffer, length, kProductInfoMin, &QelIpmiInterface::getQelInfo,
        [](QelInfo & r) -> auto & { return r.ProductInfo; });
}
SyscoreStatus QelGetHardwareVersion(char *buffer, uint16_t length) {
    return GetText<QelInfo>(
        buffer, length, kHardwareVersionMin, &QelIpmiInterface::getQelInfo,
        [](QelInfo & r) -> auto & { return r.HardwareVersion; });
}
SyscoreStatus QelGetType(char *buffer, uint16_t length) {
    // A failed controller read answers 12 here, as callers of this getter expect.
    return GetText<QelInfo>(
        buffer, length, kTypeMin, &QelIpmiInterface::getQelInfo, [](QelInfo & r) -> auto & { return r.QelType; },
        SYSCORE_NO_MEMORY);
}
SyscoreStatus QelGetFirmwareVersion(char *buffer, uint16_t length) {
    return GetText<QelFwUpdate>(
        buffer, length, kFirmwareVersionMin, &QelIpmiInterface::getQelFwUpdate,
        [](QelFwUpdate & r) -> auto & { return r.FirmwareVersion; });
}
SyscoreStatus QelGetFirmwareBuildVersion(char *buffer, uint16_t length) {
    return GetText<QelFwUpdate>(
        buffer, length, kBuildVersionMin, &QelIpmiInterface::getQelFwUpdate,
        [](QelFwUpdate & r) -> auto & { return r.BuildVersion; });
}
SyscoreStatus QelGetFirmwareLastUpdate(char *buffer, uint16_t length) {
    return GetText<QelFwUpdate>(
        buffer, length, kLastUpdateMin, &QelIpmiInterface::getQelFwUpdate,
        [](QelFwUpdate & r) -> auto & { return r.FirmwareUpdated; });
}

SyscoreStatus QelGetTime(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kTimeMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::memset(buffer, 0, length);
    uint32_t seconds = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getSelTime, &seconds) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", seconds);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// ---- TFTP firmware-update settings ------------------------------------------------

SyscoreStatus QelFwUpdateTftpEnabled(char *buffer, uint16_t length) {
    return GetFlag(buffer, length, kTftpEnabledMin, &QelIpmiInterface::getQelFwUpdate, &QelFwUpdate::TftpEnabled);
}
SyscoreStatus QelFwUpdateTftpEnable(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setQelFwUpdate, kFwTftpEnabled, &QelFwUpdate::TftpEnabled);
}
SyscoreStatus QelGetFwUpdateTftpIpAddress(char *buffer, uint16_t length) {
    return GetText<QelFwUpdate>(
        buffer, length, kTftpAddressMin, &QelIpmiInterface::getQelFwUpdate,
        [](QelFwUpdate & r) -> auto & { return r.TftpIpAddress; });
}
SyscoreStatus QelSetFwUpdateTftpIpAddress(const char *value) {
    return SetText<QelFwUpdate>(
        value, kTftpAddressMax, &QelIpmiInterface::setQelFwUpdate, kFwTftpAddress,
        [](QelFwUpdate & r) -> auto & { return r.TftpIpAddress; });
}
SyscoreStatus QelGetFwUpdateTftpPath(char *buffer, uint16_t length) {
    return GetText<QelFwUpdate>(
        buffer, length, kTftpPathMin, &QelIpmiInterface::getQelFwUpdate,
        [](QelFwUpdate & r) -> auto & { return r.TftpPath; });
}
SyscoreStatus QelSetFwUpdateTftpPath(const char *value) {
    return SetText<QelFwUpdate>(
        value, kTftpPathMax, &QelIpmiInterface::setQelFwUpdate, kFwTftpPath,
        [](QelFwUpdate & r) -> auto & { return r.TftpPath; });
}

// ---- time zone ---------------------------------------------------------------------

SyscoreStatus QelGetTimezoneOffset(char *buffer, uint16_t length) {
    return GetShown<QelTimeZoneGroup>(
        buffer, length, kTimeZoneMin, &QelIpmiInterface::getQelTimeZoneGroup,
        [&](const QelTimeZoneGroup &rec) { return SyscoreFormat(buffer, length, "%d", rec.TimezoneOffset); });
}
SyscoreStatus QelSetTimezoneOffset(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (!StrIsINT32(value)) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    const int32_t offset = StrToINT32(value);
    return WriteField<QelTimeZoneGroup>(&QelIpmiInterface::setQelTimeZoneGroup, kTzOffset,
                                        [&](QelTimeZoneGroup &rec) { rec.TimezoneOffset = offset; });
}
SyscoreStatus QelGetDaylightSavingsOffset(char *buffer, uint16_t length) {
    return GetShown<QelTimeZoneGroup>(
        buffer, length, kTimeZoneMin, &QelIpmiInterface::getQelTimeZoneGroup,
        [&](const QelTimeZoneGroup &rec) { return SyscoreFormat(buffer, length, "%u", rec.DaylightOffset); });
}
SyscoreStatus QelSetDaylightSavingsOffset(const char *value) {
    uint32_t offset = 0;
    if (!SyscoreParseUnsigned(value, kDaylightMax, &offset)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return WriteField<QelTimeZoneGroup>(
        &QelIpmiInterface::setQelTimeZoneGroup, kTzDaylight,
        [&](QelTimeZoneGroup &rec) { rec.DaylightOffset = static_cast<uint8_t>(offset); });
}

// ---- crash-screen capture -------------------------------------------------------------

SyscoreStatus QelAsrEnabled(char *buffer, uint16_t length) {
    return GetFlag(buffer, length, kAsrMin, &QelIpmiInterface::getQelCrCfg, &QelCrCfg::AsrEnabled);
}
SyscoreStatus QelAsrEnable(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setQelCrCfg, kCrAsrEnabled, &QelCrCfg::AsrEnabled);
}

// ---- operations ---------------------------------------------------------------------------

SyscoreStatus QelReset(void) {
    return Action(&QelIpmiInterface::qelHardReset);
}
SyscoreStatus QelResetConfiguration(void) {
    return Action(&QelIpmiInterface::qelResetCfgToDefault);
}
SyscoreStatus QelDeleteCoredump(void) {
    return Action(&QelIpmiInterface::qelClearCoredump);
}
SyscoreStatus QelClearAsrScreen(void) {
    return Action(&QelIpmiInterface::qelClrAsrScreen);
}
SyscoreStatus QelTestTrap(uint8_t alertIndex) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::initiatePetAlertImmed, alertIndex, static_cast<uint8_t>(0)) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}
SyscoreStatus QelTestEmail(uint8_t alertIndex) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::qelTestEmailAlert, alertIndex) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus QelGetCoredump(char *buffer, uint32_t length) {
    if (buffer == nullptr || length < kCoredumpMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // The record is a u16 length followed by the text; it is handed to the
    // controller layer as raw storage and read back byte by byte.
    std::unique_ptr<unsigned char[]> blob(new (std::nothrow) unsigned char[kBlobAlloc]());
    if (!blob) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelCoredump, reinterpret_cast<QelBlobBuffer *>(blob.get())) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    size_t n = static_cast<size_t>(blob[0]) | (static_cast<size_t>(blob[1]) << 8);
    n = n < kBlobDataMax ? n : kBlobDataMax;
    const SyscoreStatus status = SyscoreCopyText(buffer, length, reinterpret_cast<const char *>(blob.get() + 2), n);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus QelCloseSession(uint32_t kind, const char *text, int32_t *extendedStatus) {
    auto request = SyscoreNewRecord<QelSessionCloseRequest>();
    if (!request) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    uint16_t mode = 0;
    switch (kind) {
    case QEL_CLOSE_BY_ID: {
        uint32_t id = 0;
        if (!SyscoreParseUnsigned(text, 0xFFFF, &id)) {
            return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        }
        request->SessionId = static_cast<uint16_t>(id);
        mode = QEL_SESSION_CLOSE_BY_ID;
        break;
    }
    case QEL_CLOSE_BY_USER: {
        if (text == nullptr) {
            return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        }
        const size_t n = SyscoreBoundedLength(text, 255);
        if (n > 255) {
            return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
        }
        request->UserNameLength = static_cast<uint8_t>(n);
        std::memcpy(request->UserName, text, n);
        mode = QEL_SESSION_CLOSE_BY_NAME;
        break;
    }
    case QEL_CLOSE_ALL:
        request->SessionId = 0xFFFF;
        mode = QEL_SESSION_CLOSE_BY_ID;
        break;
    default:
        if (extendedStatus != nullptr) {
            *extendedStatus = 0;
        }
        return SYSCORE_SUCCESS;
    }
    uint32_t code = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelSessionClose, mode,
                    static_cast<const QelSessionCloseRequest *>(request.get()), &code) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    if (extendedStatus != nullptr) {
        *extendedStatus = static_cast<int32_t>(code);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus QelGetFirmwareUpdateStatus(uint32_t *status, uint32_t *percent) {
    if (status == nullptr || percent == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Firmware Update State: %s\n", __FILE_NAME__, __LINE__,
                    StateName(FwUpdateState));
    SyscoreStatus result;
    switch (FwUpdateState) {
    case FW_FLASH_IN_PROGRESS:
        result = PollFlashing(status, percent);
        break;
    case FW_RESET_IN_PROGRESS:
        result = PollResetting(status);
        break;
    case FW_TRANSFER_DONE:
        result = PollTransferDone(status);
        break;
    default:
        result = PollUnknown(status, percent);
        break;
    }
    TraceReturned(*status);
    return result;
}

SyscoreStatus QelGetFirmwareUpdateRollback(uint32_t *status, uint32_t *percent) {
    if (status == nullptr || percent == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t data = 0;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Before IPMI call\n", __FILE_NAME__, __LINE__);
    const QelIpmiStatus sent = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelFwUpdateRollback, &data);
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: After IPMI call\n", __FILE_NAME__, __LINE__);
    SyscoreStatus result = SYSCORE_SUCCESS;
    if (sent != QELIPMI_SUCCESS) {
        result = FlashReadFailed(status, percent);
    }
    TraceReturned(*status);
    return result;
}

SyscoreStatus QelUpdateFirmwareFromTftp(const char *serverAddress, const char *path) {
    if (serverAddress == nullptr || path == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    SyscoreStatus status = QelSetFwUpdateTftpIpAddress(serverAddress);
    if (status != SYSCORE_SUCCESS) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to set TFTP IP Address, qelstatus = %u\n", __FILE_NAME__,
                        __LINE__, status);
        return status;
    }
    status = QelSetFwUpdateTftpPath(path);
    if (status != SYSCORE_SUCCESS) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to set TFTP source path, qelstatus = %u\n", __FILE_NAME__,
                        __LINE__, status);
        return status;
    }
    const QelIpmiStatus started = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::qelStartTftpFwUpdate);
    if (started != QELIPMI_SUCCESS) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to start the TFTP firmware update, qelstatus = %u\n",
                        __FILE_NAME__, __LINE__, started);
        return SYSCORE_CONTROLLER_FAILED;
    }
    return SYSCORE_SUCCESS;
}

// ---- method stubs ------------------------------------------------------------------------------

SyscoreStatus QelInitFirmwareUpdate(void) {
    return SYSCORE_SUCCESS;
}
SyscoreStatus QelUpdateFirmware(void) {
    return SYSCORE_SUCCESS;
}
SyscoreStatus QelCancelFirmwareUpdate(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus QelUninitFirmwareUpdate(void) {
    return SYSCORE_SUCCESS;
}
SyscoreStatus QelUpdateEdid(void) {
    return SYSCORE_NOT_SUPPORTED;
}
SyscoreStatus QelGetBuildLog(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus QelGetProcessInfo(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
