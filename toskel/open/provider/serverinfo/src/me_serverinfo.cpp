/*
 * Provider of OEM_ZORV_ServerInfo.
 */
#include <cstring>

#include "base_provider.h"
#include "me_serverinfo.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_serverinfo.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "serverinfo_provider";
constexpr const char *kClassName = "OEM_ZORV_ServerInfo";
/* Device number that names the SD card. */
constexpr uint32_t kSdCardDevice = 16;
} // namespace

const BootDeviceRow sdevmap[] = {
    {"No-Override", 0}, {"PXE", 1},   {"HDD", 2},     {"CD-DVD", 5}, {"BIOS", 6},  {"vFDD", 7},
    {"vCD-DVD", 8},     {"iSCSI", 9}, {"MIRRIN", 11}, {"FDD", 15},   {nullptr, 0},
};

const PropertyMapRow oemServerInfoPropertyTable[] = {
    {"ServerBootDevice", ServerInfoGetBootDevice, ServerInfoSetBootDevice},
    {"ServerBootOnce", ServerInfoGetBootOnce, ServerInfoSetBootOnce},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeServerInfoPropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                        const char *value) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(className, kClassName) != 0 || std::strcmp(propertyName, "ServerBootDevice") != 0) {
        return CIM_STATUS_SUCCESS;
    }
    if (StrEqualNoCase(value, "SD")) {
        return CIM_STATUS_SUCCESS;
    }
    if (StrIsUINT32(value)) {
        const uint32_t id = StrToUINT32(value);
        if (id == kSdCardDevice) {
            return CIM_STATUS_SUCCESS;
        }
        for (const BootDeviceRow *row = sdevmap; row->name != nullptr; ++row) {
            if (row->id == id) {
                return CIM_STATUS_SUCCESS;
            }
        }
        return CIM_STATUS_INVALID_PARAMETER;
    }
    for (const BootDeviceRow *row = sdevmap; row->name != nullptr; ++row) {
        if (StrEqualNoCase(value, row->name)) {
            return CIM_STATUS_SUCCESS;
        }
    }
    return CIM_STATUS_INVALID_PARAMETER;
}

CIM_STATUS MeServerInfoInit(void) {
    ProviderRecord record{};
    record.map = oemServerInfoPropertyTable;
    record.GetInstance = MeGetInstance;
    record.CreateInstance = MeCreateInstance;
    record.DeleteInstance = MeDeleteInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeServerInfoUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
