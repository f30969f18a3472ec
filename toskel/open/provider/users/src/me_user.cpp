/*
 * Provider of OEM_ZORV_User.
 */
#include <cstdio>
#include <cstring>

#include "base_provider.h"
#include "me_user.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_users.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "user_provider";
constexpr const char *kClassName = "OEM_ZORV_User";
constexpr uint32_t kReadRight = 1u;
constexpr uint32_t kChangeRight = 4u;
constexpr uint32_t kMaxUser = 16;
constexpr uint32_t kNameBuf = 255;
constexpr uint16_t kInstanceValueBuf = 256;
constexpr uint16_t kChangeValueBuf = 255;
constexpr uint32_t kMaxQelPrivilege = 0x1ffu;
/* When the front end's mode word has this value, the blank-name rule is not applied. */
constexpr uint32_t kModeNoBlankNameRule = 2;

constexpr const char *kNameForbidden = "/\\.@\"";
constexpr const char *kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                        "~`!#$^&*()_-+={}[]|:;'<>?,%";
constexpr const char *kPasswordCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                            "~`!#$^&*()_-+={}[]|:;'<>?,/\\.@\"%";

bool Equal(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

const IndexedPropertyMapRow *FindRow(const char *name) {
    for (const IndexedPropertyMapRow *row = meUserPropertyTable; row->name != nullptr; ++row) {
        if (Equal(row->name, name)) {
            return row;
        }
    }
    return nullptr;
}

/* Leading decimal digits of a text (none reads as 0); saturates above any account index. */
uint32_t LeadingDecimal(const char *text) {
    uint32_t value = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > 100000u) {
            return 100000u;
        }
    }
    return value;
}

/* The UserID key of a creation or deletion path: at most 3 digits, 1 to 16. */
CIM_STATUS CreationIndex(const char *objectPath, uint32_t *index) {
    char text[256] = {};
    CIM_STATUS s = MeUserGetKeyValue(objectPath, "UserID", text, sizeof(text));
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const size_t length = std::strlen(text);
    if (length == 0 || length > 3) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    const uint32_t value = LeadingDecimal(text);
    if (value > 255 || value < 1 || value > kMaxUser) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *index = value;
    return CIM_STATUS_SUCCESS;
}

/* Reads the name of an account into buf (kNameBuf bytes). */
bool ReadName(uint32_t index, char *buf, uint16_t len) {
    buf[0] = '\0';
    if (UserGetName(index, buf, len) != SYSCORE_SUCCESS) {
        return false;
    }
    buf[len - 1] = '\0';
    return true;
}

struct ClearStep {
    const char *accessor;
    SyscoreStatus (*setter)(uint32_t, const char *);
    const char *value;
};

CIM_STATUS RunClearSteps(uint32_t index, const ClearStep *steps, size_t count, bool assertOnFailure) {
    for (size_t i = 0; i < count; ++i) {
        const SyscoreStatus rc = steps[i].setter(index, steps[i].value);
        if (rc != SYSCORE_SUCCESS) {
            if (assertOnFailure) {
                TRACE_ASSERT(kModule);
            }
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: %s() failed, rc = 0x%08x\n", kModule, __LINE__,
                            steps[i].accessor, static_cast<unsigned>(rc));
            return CIM_STATUS_FAILED;
        }
    }
    return CIM_STATUS_SUCCESS;
}

/* Deletion by an empty UserName: never the last named account among 2 to 16. */
CIM_STATUS DeleteByEmptyName(uint32_t index) {
    char name[kNameBuf];
    if (!ReadName(index, name, sizeof(name))) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Unable to get user name for index %u\n", kModule, __LINE__,
                        static_cast<unsigned>(index));
        return CIM_STATUS_FAILED;
    }
    if (name[0] == '\0') {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Username[%u] is already blank, we are done\n", kModule, __LINE__,
                        static_cast<unsigned>(index));
        return CIM_STATUS_SUCCESS;
    }
    unsigned valid = 0;
    for (uint32_t i = 2; i <= kMaxUser; ++i) {
        char other[kNameBuf];
        if (!ReadName(i, other, sizeof(other))) {
            break;
        }
        if (other[0] != '\0') {
            ++valid;
        }
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Number of valid users: %u\n", kModule, __LINE__, valid);
    if (valid == 1) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Removal of last user is not allowed\n", kModule, __LINE__);
        return CIM_STATUS_NOT_SUPPORTED;
    }
    const ClearStep steps[] = {
        {"UserSetQelPrivilege", UserSetQelPrivilege, "0"},
        {"UserSetLanPrivilege", UserSetLanPrivilege, "15"},
        {"UserSetSerialPrivilege", UserSetSerialPrivilege, "15"},
        {"UserSolEnable", UserSolEnable, "0"},
        {"UserSetName", UserSetName, ""},
        {"UserSetPassword", UserSetPassword, ""},
    };
    return RunClearSteps(index, steps, sizeof(steps) / sizeof(steps[0]), false);
}

} // namespace

const IndexedPropertyMapRow meUserPropertyTable[] = {
    {"UserID", UserGetUserID, nullptr},
    {"Enabled", UserEnabled, UserEnable},
    {"UserName", UserGetName, UserSetName},
    {"Password", nullptr, UserSetPassword},
    {"QelPrivilege", UserGetQelPrivilege, UserSetQelPrivilege},
    {"LanPrivilege", UserGetLanPrivilege, UserSetLanPrivilege},
    {"SerialPrivilege", UserGetSerialPrivilege, UserSetSerialPrivilege},
    {"SOLEnabled", UserSolEnabled, UserSolEnable},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeUserGetKeyValue(const char *objectPath, const char *keyName, char *value, uint16_t bufLen) {
    if (objectPath == nullptr || keyName == nullptr || value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjectPathBuffer buffer;
    CIM_STATUS s = ObjectPathInit(&buffer.path, sizeof(buffer), objectPath);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (buffer.path.keyCount == 0) {
        return CIM_STATUS_NOT_FOUND;
    }
    const char *found = ObjectPathGetPropertyValue(&buffer.path, keyName);
    if (found == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    const size_t length = std::strlen(found);
    if (length >= bufLen) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    std::memcpy(value, found, length + 1);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeUserGetUserId(const char *objectPath, uint8_t *index) {
    if (objectPath == nullptr || index == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    ObjectPathBuffer buffer;
    CIM_STATUS s = ObjectPathInit(&buffer.path, sizeof(buffer), objectPath);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (buffer.path.keyCount != 1 || buffer.path.keys == nullptr || buffer.path.keys[0].name == nullptr ||
        !Equal(buffer.path.keys[0].name, "UserID") || buffer.path.keys[0].value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const uint32_t value = LeadingDecimal(buffer.path.keys[0].value);
    if (value > kMaxUser) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *index = static_cast<uint8_t>(value);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeUserDoesUserExist(const char *name) {
    if (name == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    for (uint32_t i = 1; i <= kMaxUser; ++i) {
        char current[kNameBuf];
        if (!ReadName(i, current, sizeof(current))) {
            return CIM_STATUS_FAILED;
        }
        if (Equal(current, name)) {
            return CIM_STATUS_ALREADY_EXISTS;
        }
    }
    return CIM_STATUS_NOT_FOUND;
}

CIM_STATUS MeUserGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName, uint16_t bufLen,
                             char *buf) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record->rights == nullptr || propertyName == nullptr || buf == nullptr || bufLen == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & kReadRight) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t index = 0;
    CIM_STATUS s = MeUserGetUserId(objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    if (index == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const IndexedPropertyMapRow *row = FindRow(propertyName);
    if (row == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (row->getter == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    if (row->getter(index, buf, bufLen) != SYSCORE_SUCCESS) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeUserSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                             const char *value) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record->rights == nullptr || objectPath == nullptr || propertyName == nullptr || value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & kChangeRight) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint8_t index = 0;
    CIM_STATUS s = MeUserGetUserId(objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const IndexedPropertyMapRow *row = FindRow(propertyName);
    if (row == nullptr || row->setter == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const bool isName = Equal(propertyName, "UserName");

    if (Equal(propertyName, "Enabled") && StrToBoolean(value) != 0) {
        char name[kNameBuf];
        if (!ReadName(index, name, sizeof(name))) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to get the username, index = %d\n", kModule, __LINE__,
                            static_cast<int>(index));
            return CIM_STATUS_FAILED;
        }
        if (name[0] == '\0') {
            TraceLogMessage(TRACE_ERROR,
                            "ERROR: %s [%d]: User name is blank, so we do not allow the user to be enabled\n", kModule,
                            __LINE__);
            return CIM_STATUS_NOT_SUPPORTED;
        }
        if (UserValidate(index, name, "") == SYSCORE_SUCCESS) {
            TraceLogMessage(TRACE_ERROR,
                            "ERROR: %s [%d]: Password is blank, so we do not allow the user to be enabled\n", kModule,
                            __LINE__);
            return CIM_STATUS_NOT_SUPPORTED;
        }
    }

    if (isName && value[0] != '\0') {
        s = MeUserDoesUserExist(value);
        if (s != CIM_STATUS_NOT_FOUND) {
            return s;
        }
    }

    if (!isName && record->rights->mode != kModeNoBlankNameRule) {
        char name[kNameBuf];
        if (!ReadName(index, name, sizeof(name))) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to get the username, index = %d\n", kModule, __LINE__,
                            static_cast<int>(index));
            return CIM_STATUS_FAILED;
        }
        if (name[0] == '\0') {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: User name is blank, so other property sets not allowed\n",
                            kModule, __LINE__);
            return CIM_STATUS_NOT_SUPPORTED;
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: UserName is not empty: \"%s\"\n", kModule, __LINE__, name);
    }

    if (isName && value[0] == '\0') {
        return DeleteByEmptyName(index);
    }
    return row->setter(index, value) == SYSCORE_SUCCESS ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER;
}

CIM_STATUS MeUserGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                             InstanceBuffer *inst) {
    if (record == nullptr || inst == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & kReadRight) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t index = 0;
    CIM_STATUS s = MeUserGetUserId(objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    char key[8];
    std::snprintf(key, sizeof(key), "%d", static_cast<int>(index));
    s = pi->ObjMgrInstanceAddProperty(inst, "UserID", key);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    bool taken = false;
    for (const IndexedPropertyMapRow *row = meUserPropertyTable; row->name != nullptr; ++row) {
        if (row->getter == nullptr ||
            (propertyFilter != nullptr && std::strstr(row->name, propertyFilter) == nullptr)) {
            continue;
        }
        if (record->GetProperty == nullptr) {
            return CIM_STATUS_NOT_SUPPORTED;
        }
        taken = true;
        char value[kInstanceValueBuf] = {};
        s = record->GetProperty(record, objectPath, row->name, kInstanceValueBuf, value);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
        value[kInstanceValueBuf - 1] = '\0';
        s = pi->ObjMgrInstanceAddProperty(inst, row->name, value);
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    return taken ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER;
}

CIM_STATUS MeUserCreateInstance(ProviderRecord *record, const char *objectPath) {
    if (record == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & kChangeRight) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint32_t index = 0;
    CIM_STATUS s = CreationIndex(objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    char current[32];
    if (!ReadName(index, current, sizeof(current)) || current[0] != '\0') {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    char name[32] = {};
    s = MeUserGetKeyValue(objectPath, "UserName", name, sizeof(name));
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    for (uint32_t i = 1; i <= kMaxUser; ++i) {
        char other[kNameBuf];
        if (!ReadName(i, other, sizeof(other))) {
            return CIM_STATUS_FAILED;
        }
        if (other[0] != '\0' && Equal(other, name)) {
            return CIM_STATUS_ALREADY_EXISTS;
        }
    }
    if (UserSetName(index, name) != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    const struct {
        const char *key;
        SyscoreStatus (*setter)(uint32_t, const char *);
    } optional[] = {
        {"Password", UserSetPassword},
        {"QelPrivilege", UserSetQelPrivilege},
        {"LanPrivilege", UserSetLanPrivilege},
        {"SerialPrivilege", UserSetSerialPrivilege},
    };
    for (const auto &o : optional) {
        char value[256] = {};
        if (MeUserGetKeyValue(objectPath, o.key, value, sizeof(value)) != CIM_STATUS_SUCCESS) {
            continue;
        }
        const SyscoreStatus rc = o.setter(index, value);
        std::memset(value, 0, sizeof(value));
        if (rc != SYSCORE_SUCCESS) {
            TRACE_ASSERT(kModule);
            return CIM_STATUS_FAILED;
        }
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeUserDeleteInstance(ProviderRecord *record, const char *objectPath) {
    if (record == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (record->rights == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if ((record->rights->rights & kChangeRight) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    uint32_t index = 0;
    CIM_STATUS s = CreationIndex(objectPath, &index);
    if (s != CIM_STATUS_SUCCESS) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    char name[256];
    if (!ReadName(index, name, sizeof(name))) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (name[0] == '\0') {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const ClearStep steps[] = {
        {"UserSetName", UserSetName, ""},
        {"UserSetQelPrivilege", UserSetQelPrivilege, "0x00000000"},
        {"UserSetLanPrivilege", UserSetLanPrivilege, "0"},
        {"UserSetSerialPrivilege", UserSetSerialPrivilege, "0"},
        {"UserSetPassword", UserSetPassword, ""},
    };
    return RunClearSteps(index, steps, sizeof(steps) / sizeof(steps[0]), true);
}

CIM_STATUS MeUserModifyInstance(ProviderRecord *record, const char *objectPath, const char *nvList) {
    if (record == nullptr || record->rights == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    if ((record->rights->rights & kChangeRight) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    CIM_STATUS result = CIM_STATUS_FAILED;
    for (const IndexedPropertyMapRow *row = meUserPropertyTable; row->name != nullptr; ++row) {
        /* A row is taken when the list holds a pair of exactly its name (SOLEnabled does not name Enabled). */
        if (nvList != nullptr && !MeNvListHasName(nvList, row->name)) {
            continue;
        }
        char value[kChangeValueBuf];
        if (nvList == nullptr || NvPairListGetValue(nvList, row->name, kChangeValueBuf, value) != NVPAIR_OK) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        if (record->SetProperty == nullptr) {
            TRACE_ASSERT(kModule);
            return CIM_STATUS_NOT_SUPPORTED;
        }
        result = record->SetProperty(record, objectPath, row->name, value);
        std::memset(value, 0, sizeof(value));
        if (result != CIM_STATUS_SUCCESS) {
            return result;
        }
    }
    return result;
}

CIM_STATUS MeUserEnumerateInstances(ProviderRecord *, const char *, uint32_t, InstanceList *) {
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeUserEnumerateInstanceNames(ProviderRecord *, const char *, NameList *) {
    return CIM_STATUS_NOT_SUPPORTED;
}

CIM_STATUS MeUserPropertyValidate(ProviderRecord *, const char *className, const char *propertyName, const char *value,
                                  const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!Equal(className, kClassName)) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Invalid classname\n", kModule, __LINE__);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (Equal(propertyName, "UserName")) {
        if (value[0] == '\0') {
            return CIM_STATUS_SUCCESS;
        }
        if (std::strpbrk(value, kNameForbidden) != nullptr || !StrIsInCharacterDomain(value, kNameCharacters)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return CIM_STATUS_SUCCESS;
    }
    if (Equal(propertyName, "Password")) {
        if (value[0] == '\0') {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Blank passwords are not allowed for user configuration\n",
                            kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return StrIsInCharacterDomain(value, kPasswordCharacters) ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER;
    }
    if (Equal(propertyName, "QelPrivilege")) {
        if (static_cast<uint32_t>(StrToINT32(value)) > kMaxQelPrivilege) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Out of bounds condition\n", kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeUserInit(void) {
    ProviderRecord record{};
    record.map = nullptr;
    record.PropertyValidate = MeUserPropertyValidate;
    record.GetInstance = MeUserGetInstance;
    record.CreateInstance = MeUserCreateInstance;
    record.DeleteInstance = MeUserDeleteInstance;
    record.ModifyInstance = MeUserModifyInstance;
    record.EnumerateInstances = MeUserEnumerateInstances;
    record.EnumerateInstanceNames = MeUserEnumerateInstanceNames;
    record.GetProperty = MeUserGetProperty;
    record.SetProperty = MeUserSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeUserUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
