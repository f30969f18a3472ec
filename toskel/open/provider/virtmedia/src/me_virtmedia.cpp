/*
 * Providers of OEM_ZORV_VirtualMedia and OEM_ZORV_RemoteImage.
 */
#include <cstring>

#include "base_provider.h"
#include "me_virtmedia.h"
#include "provider_registration.h"
#include "syscore_virtmedia.h"

namespace {
constexpr const char *kModule = "virtmedia_provider";
constexpr const char *kVirtMedClass = "OEM_ZORV_VirtualMedia";
constexpr const char *kRemoteShrClass = "OEM_ZORV_RemoteImage";
constexpr uint32_t kRightVirtualMedia = 0x40;
} // namespace

const PropertyMapRow oemVirtMedPropertyTable[] = {
    {"Attached", VirtMedAttached, VirtMedAttach},
    {"MaxSessions", VirtMedGetMaxConnections, VirtMedSetMaxConnections},
    {"ActiveSessions", VirtMedGetActiveConnections, nullptr},
    {"PortNumber", VirtMedGetPortNumber, VirtMedSetPortNumber},
    {"SslPortNumber", VirtMediaGetSslPortNumber, VirtMediaSetSslPortNumber},
    {"EncryptionEnabled", VirtMedEncryptionEnabled, VirtMedEncryptionEnable},
    {"KeyEnabled", VirtMedKeyEnabled, VirtMedKeyEnable},
    {"ImagePath", VirtMedGetImagePath, VirtMedSetImagePath},
    {"ImageFileName", VirtMedGetImageFileName, VirtMedSetImageFileName},
    {"ImageType", VirtMedGetImageType, VirtMedSetImageType},
    {"BootOnceEnabled", VirtMedBootOnceEnabled, VirtMedBootOnceEnable},
    {"FloppyEmulation", VirtMedFloppyEmulEnabled, VirtMedFloppyEmulEnable},
    {"SDCardReadWriteStatus", VirtMedSDCardRWStatus, nullptr},
    {"JqdriveEnable", JqDriveEnabled, JqDriveEnable},
    {nullptr, nullptr, nullptr},
};

/* The password has no getter: it is never read back. */
const PropertyMapRow oemVMediaSharingPropertyTable[] = {
    {"Enabled", VMediaSharingGetEnable, VMediaSharingSetEnable},
    {"UserName", VMediaSharingGetUserName, VMediaSharingSetUserName},
    {"Password", nullptr, VMediaSharingSetPassword},
    {"ShareName", VMediaSharingGetShareName, VMediaSharingSetShareName},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeVirtMedSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value) {
    if (VirtMedAcquireLock() != SYSCORE_SUCCESS) {
        return CIM_STATUS_VMEDIA_LOCK_FAILED;
    }
    const CIM_STATUS status = MeSetProperty(record, objectPath, propertyName, value);
    VirtMedReleaseLock();
    return status;
}

CIM_STATUS MeVirtMedInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                 const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (objectPath == nullptr || methodStatus == nullptr || inParams != nullptr || outBuf != nullptr || outLen != 0) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
    } else if ((record->rights->rights & kRightVirtualMedia) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    if (VirtMedAcquireLock() != SYSCORE_SUCCESS) {
        return CIM_STATUS_VMEDIA_LOCK_FAILED;
    }
    *methodStatus = 0;
    CIM_STATUS result = CIM_STATUS_SUCCESS;
    if (methodName != nullptr && std::strcmp(methodName, "ConnectImageServer") == 0) {
        *methodStatus = VirtMedImageServerConnect();
    } else if (methodName != nullptr && std::strcmp(methodName, "DisconnectImageServer") == 0) {
        *methodStatus = VirtMedImageServerDisconnect();
    } else if (methodName != nullptr && std::strcmp(methodName, "DisconnectDevices") == 0) {
        *methodStatus = VirtMedDisconnectDevices();
    } else if (methodName != nullptr && std::strcmp(methodName, "ResetKey") == 0) {
        result = VirtMedResetKey(methodStatus);
    } else {
        result = CIM_STATUS_NOT_SUPPORTED;
    }
    VirtMedReleaseLock();
    return result;
}

CIM_STATUS MeVirtMedInit(void) {
    ProviderRecord record{};
    record.map = oemVirtMedPropertyTable;
    record.PropertyValidate = MeCommonPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeVirtMedSetProperty;
    record.InvokeMethod = MeVirtMedInvokeMethod;
    return MeRegisterProviderRecord(kVirtMedClass, record, kModule);
}

CIM_STATUS MeVirtMedUninit(void) {
    return MeUnregisterProviderRecord(kVirtMedClass, kModule);
}

CIM_STATUS MeRemoteShrInit(void) {
    ProviderRecord record{};
    record.map = oemVMediaSharingPropertyTable;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kRemoteShrClass, record, kModule);
}

CIM_STATUS MeRemoteShrUninit(void) {
    return MeUnregisterProviderRecord(kRemoteShrClass, kModule);
}
