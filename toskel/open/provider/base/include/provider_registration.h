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
#include <array>
#include <cstddef>

/*
 * The names of a property map whose rows are of another type (indexed rows,
 * SD-status rows), as PropertyMapRow rows without getter or setter, the end
 * row included.  It serves as the record's map where the base provider's
 * instance operations walk the names and reach every property through the
 * record's own GetProperty and SetProperty slots; nothing calls a row of the
 * view.  Made at compile time from the provider's own table:
 *
 *     constexpr auto kNames = MeNamesOnlyMap(oemFooPropertyTable);
 *     record.map = kNames.data();
 */
template <typename Row, size_t N> constexpr std::array<PropertyMapRow, N> MeNamesOnlyMap(const Row (&rows)[N]) {
    std::array<PropertyMapRow, N> names{};
    for (size_t i = 0; i < N; ++i) {
        names[i] = PropertyMapRow{rows[i].name, nullptr, nullptr};
    }
    return names;
}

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
