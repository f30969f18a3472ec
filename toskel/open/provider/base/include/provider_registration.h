/*
 * Registration of a provider record with the object manager, the common
 * shape of every Me<X>Init and Me<X>Uninit.
 */
#ifndef PROVIDER_REGISTRATION_H
#define PROVIDER_REGISTRATION_H

#include "base_provider.h"
#include "objmgr_provider.h"
#include "tracelog.h"

#ifdef __cplusplus
/* Registers `record` (map and operations filled in) under `className`; the status of the registration. */
inline CIM_STATUS MeRegisterProviderRecord(const char *className, ProviderRecord &record, const char *module) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(module);
        return CIM_STATUS_FAILED;
    }
    record.capabilities = PROVIDER_CAPABILITIES;
    CIM_STATUS s = pi->ObjMgrRegisterProvider(className, &record);
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(module);
    }
    return s;
}

/* A record of the base provider's operations over `map`: GetInstance,
 * ModifyInstance, GetProperty and SetProperty, with the class's own validator
 * and method slot (either may be NULL); the other slots empty. */
inline ProviderRecord MeBaseProviderRecord(const PropertyMapRow *map, ProviderPropertyValidateFn validate,
                                           ProviderInvokeMethodFn invoke) {
    ProviderRecord record{};
    record.map = map;
    record.PropertyValidate = validate;
    record.GetInstance = MeGetInstance;
    record.ModifyInstance = MeModifyInstance;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = invoke;
    return record;
}

inline CIM_STATUS MeUnregisterProviderRecord(const char *className, const char *module) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(module);
        return CIM_STATUS_FAILED;
    }
    return pi->ObjMgrUnregisterProvider(className);
}
#endif

#endif /* PROVIDER_REGISTRATION_H */
