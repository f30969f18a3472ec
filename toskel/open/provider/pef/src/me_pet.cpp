/*
 * Providers of OEM_ZORV_PET and OEM_ZORV_PETIpv6: the four IPv4 and the four
 * IPv6 trap destinations, indexed providers over their property maps.
 */
#include <cstdio>
#include <cstring>

#include "base_provider.h"
#include "me_pef.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_pef.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "pet_provider";
constexpr const char *kPetClass = "OEM_ZORV_PET";
constexpr const char *kPetIpv6Class = "OEM_ZORV_PETIpv6";

} // namespace

const IndexedPropertyMapRow mePetPropertyTable[] = {
    {"EventIndex", PetGetEventIndex, nullptr},
    {"DestinationAddress", PetGetDestinationAddress, PetSetDestinationAddress},
    {"Enabled", PetGetAlertEnable, PetSetAlertEnable},
    {nullptr, nullptr, nullptr},
};

const IndexedPropertyMapRow mePetIpv6PropertyTable[] = {
    {"IPv6EventIndex", PetIpv6GetEventIndex, nullptr},
    {"IPv6DestinationAddress", PetIpv6GetDestinationAddress, PetIpv6SetDestinationAddress},
    {"IPv6Enabled", PetIpv6GetAlertEnable, PetIpv6SetAlertEnable},
    {nullptr, nullptr, nullptr},
};

namespace {
const IndexedProviderDef kPetDef = {
    kPetClass,         "EventIndex", 1, 4, "Invalid PET Index specified in Object Path: %s", OBJECTPATH_BUFFER_SIZE,
    mePetPropertyTable};
const IndexedProviderDef kPetIpv6Def = {
    kPetIpv6Class,          "IPv6EventIndex",      1, 4, "Invalid PETIPV6 Index specified in Object Path: %s",
    OBJECTPATH_BUFFER_SIZE, mePetIpv6PropertyTable};

// The validation of both classes: their destination as dotted IPv4 text or
// a domain name.
CIM_STATUS ValidateDestination(const char *className, const char *propertyName, const char *value, const char *own,
                               const char *destination) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(className, own) != 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(propertyName, destination) != 0) {
        return CIM_STATUS_SUCCESS;
    }
    return StrIsIpAddress(value) || StrIsDomainName(value) ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER;
}

} // namespace

CIM_STATUS MePetGetIndexFromObjectPath(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kPetDef, objectPath, index);
}

CIM_STATUS MePetIpv6GetIndexFromObjectPath(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kPetIpv6Def, objectPath, index);
}

CIM_STATUS MePetPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                 const PropertyMapRow *) {
    return ValidateDestination(className, propertyName, value, kPetClass, "DestinationAddress");
}

CIM_STATUS MePetIpv6PropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                     const char *value, const PropertyMapRow *) {
    return ValidateDestination(className, propertyName, value, kPetIpv6Class, "IPv6DestinationAddress");
}

CIM_STATUS MePetGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                            char *buf) {
    return MeIndexedGetProperty(&kPetDef, record, objectPath, propertyName, bufLen, buf);
}

// The destination is read as four octets (unreadable ones count as 0) and
// handed on as dotted decimal text.
CIM_STATUS MePetSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                            const char *value) {
    if (propertyName != nullptr && value != nullptr && std::strcmp(propertyName, "DestinationAddress") == 0) {
        uint8_t octets[4] = {0, 0, 0, 0};
        (void)StrToIpAddress(value, octets, sizeof(octets));
        char dotted[16];
        std::snprintf(dotted, sizeof(dotted), "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
        return MeIndexedSetProperty(&kPetDef, record, objectPath, propertyName, dotted);
    }
    return MeIndexedSetProperty(&kPetDef, record, objectPath, propertyName, value);
}

CIM_STATUS MePetGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                            InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kPetDef, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MePetModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kPetDef, record, objectPath, nvList);
}

CIM_STATUS MePetIpv6GetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                uint16_t bufLen, char *buf) {
    return MeIndexedGetProperty(&kPetIpv6Def, record, objectPath, propertyName, bufLen, buf);
}

CIM_STATUS MePetIpv6SetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                const char *value) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || propertyName == nullptr ||
        value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value: %s\n", kModule, __LINE__, value);
    return MeIndexedSetProperty(&kPetIpv6Def, record, objectPath, propertyName, value);
}

CIM_STATUS MePetIpv6GetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                InstanceBuffer *inst) {
    return MeIndexedGetInstance(&kPetIpv6Def, record, objectPath, propertyFilter, inst);
}

CIM_STATUS MePetIpv6ModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    return MeIndexedModifyInstance(&kPetIpv6Def, record, objectPath, nvList);
}

CIM_STATUS MePetInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.PropertyValidate = MePetPropertyValidate;
    record.GetInstance = MePetGetInstance;
    record.ModifyInstance = MePetModifyInstance;
    record.GetProperty = MePetGetProperty;
    record.SetProperty = MePetSetProperty;
    return MeRegisterProviderRecord(kPetClass, record, kModule);
}

CIM_STATUS MePetUninit(void) {
    return MeUnregisterProviderRecord(kPetClass, kModule);
}

CIM_STATUS MePetIpv6Init(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.GetInstance = MePetIpv6GetInstance;
    record.ModifyInstance = MePetIpv6ModifyInstance;
    record.GetProperty = MePetIpv6GetProperty;
    record.SetProperty = MePetIpv6SetProperty;
    return MeRegisterProviderRecord(kPetIpv6Class, record, kModule);
}

CIM_STATUS MePetIpv6Uninit(void) {
    return MeUnregisterProviderRecord(kPetIpv6Class, kModule);
}
