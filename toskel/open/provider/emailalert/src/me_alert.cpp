/*
 * Provider of OEM_ZORV_Alert.
 */
#include <cstring>

#include "base_provider.h"
#include "me_alert.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_alerts.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "alert_provider";
constexpr const char *kClassName = "OEM_ZORV_Alert";

CIM_STATUS ValidateResult(CIM_STATUS s) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Function Return Value = %d\n", kModule, __LINE__,
                    static_cast<int>(s));
    return s;
}

} // namespace

const IndexedPropertyMapRow meAlertPropertyTable[] = {
    {"AlertID", AlertGetAlertID, nullptr},
    {"Enabled", AlertEnabled, AlertEnable},
    {"EmailAddress", AlertGetEmailAddress, AlertSetEmailAddress},
    {"CustomMessage", AlertGetCustomMessage, AlertSetCustomMessage},
    {nullptr, nullptr, nullptr},
};

namespace {
const IndexedProviderDef kAlertDef = {
    kClassName,          "AlertID", 1, 4, "Invalid AlertID specifiedin Object Path: %s", OBJECTPATH_BUFFER_SIZE,
    meAlertPropertyTable};
} // namespace

CIM_STATUS MeAlertGetAlertId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kAlertDef, objectPath, index);
}

CIM_STATUS MeAlertGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                              char *buf) {
    return MeIndexedGetProperty(&kAlertDef, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MeAlertSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                              const char *value) {
    return MeIndexedSetProperty(&kAlertDef, record, objectPath, propertyName, value);
}

CIM_STATUS MeAlertGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                              InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kAlertDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MeAlertModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kAlertDef, record, objectPath, nvList);
}

CIM_STATUS MeAlertPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                   const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return ValidateResult(CIM_STATUS_FAILED);
    }
    if (std::strcmp(className, kClassName) != 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Entering the validation\n", kModule, __LINE__);
        TRACE_ASSERT(kModule);
        return ValidateResult(CIM_STATUS_INVALID_PARAMETER);
    }
    if (std::strcmp(propertyName, "EmailAddress") != 0 || value[0] == '\0') {
        return ValidateResult(CIM_STATUS_SUCCESS);
    }
    if (std::strchr(value, '@') == nullptr || !StrIsValidEmailAddress(value)) {
        TRACE_ASSERT(kModule);
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Email ID = %s\n", kModule, __LINE__, value);
        return ValidateResult(CIM_STATUS_INVALID_PARAMETER);
    }
    return ValidateResult(CIM_STATUS_SUCCESS);
}

CIM_STATUS MeAlertInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.PropertyValidate = MeAlertPropertyValidate;
    record.GetInstance = MeAlertGetInstance;
    record.ModifyInstance = MeAlertModifyInstance;
    record.GetProperty = MeAlertGetProperty;
    record.SetProperty = MeAlertSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeAlertUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
