/*
 * Providers of OEM_ZORV_MirrinSD and OEM_ZORV_MirrinPartition.
 */
#include "me_mirrin.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base_provider.h"
#include "indexed_provider.h"
#include "objpath.h"
#include "provider_registration.h"
#include "strlib.h"
#include "syscore_mirrin.h"
#include "toskelout.h"

/* Set by the configuration front end while config -f applies a file and while
 * getconfig -f exports one; weak, 0 in a program without that front end. */
extern "C" {
extern uint8_t file_flag __attribute__((weak));
extern uint8_t file_flag_getconfig __attribute__((weak));
}

namespace {

constexpr const char *kModule = "mirrin_provider";
constexpr const char *kSDClass = "OEM_ZORV_MirrinSD";
constexpr const char *kPartitionClass = "OEM_ZORV_MirrinPartition";

constexpr uint32_t kStatusPending = 2;   // low half: the card manager's "status pending"
constexpr uint32_t kCardPending = 26;    // high half: "Status pending. Requested operation in progress."
constexpr uint32_t kCardNotDisabled = 3; // set form only
constexpr uint32_t kCardNotEnabled = 4;  // set form only
constexpr uint16_t kCheckBufferMin = 20;
constexpr uint16_t kValueBuf = 64;

uint8_t FileFlag() {
    return &file_flag != nullptr ? file_flag : 0;
}
uint8_t ExportFlag() {
    return &file_flag_getconfig != nullptr ? file_flag_getconfig : 0;
}

bool MayWrite(const ProviderRecord *record) {
    return (record->rights->rights & AUTH_RIGHT_WRITE) != 0;
}

/* Judges the card's status word after a successful accessor call: 0, or 1000
 * once the reason has been printed. */
CIM_STATUS Evaluate(uint32_t word, bool setForm) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: SD status word 0x%x\n", kModule, __LINE__, word);
    const uint32_t lo = word & 0xFFFFu;
    const uint32_t hi = word >> 16;
    if (lo != 0 && lo != kStatusPending) {
        if (const char *text = MirrinErrorText(arrstMirrinPirnError, lo)) {
            ToskelError("%s", text);
        }
        return CIM_STATUS_ALREADY_REPORTED;
    }
    if (hi == 0 || hi == kCardPending || (setForm && (hi == kCardNotDisabled || hi == kCardNotEnabled))) {
        return CIM_STATUS_SUCCESS;
    }
    if (const char *text = MirrinErrorText(arrstMirrinError, hi)) {
        ToskelError("%s", text);
    }
    return CIM_STATUS_ALREADY_REPORTED;
}

/* During a getconfig -f export the size decides whether the section is written. */
CIM_STATUS ExportAnswer(bool isSize, const char *value, uint32_t word) {
    if (isSize && (std::strcmp(value, "0") == 0 || word != 0)) {
        return CIM_STATUS_ALREADY_REPORTED;
    }
    return CIM_STATUS_SUCCESS;
}

/* The arguments and rights of a property call: 0 to go on, else the answer. */
CIM_STATUS CheckCall(const ProviderRecord *record, const char *objectPath, const char *propertyName, const void *data,
                     bool lengthOk, uint32_t right) {
    if (record == nullptr || record->rights == nullptr || objectPath == nullptr || propertyName == nullptr ||
        data == nullptr || !lengthOk) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return (record->rights->rights & right) != 0 ? CIM_STATUS_SUCCESS : CIM_STATUS_ACCESS_DENIED;
}

/* The answer of a getter that ran: the export's rules while getconfig -f runs, else the judged word. */
CIM_STATUS GetAnswer(const char *propertyName, const char *sizeName, const char *buf, uint32_t word) {
    if (ExportFlag() == 1) {
        return ExportAnswer(std::strcmp(propertyName, sizeName) == 0, buf, word);
    }
    if (ExportFlag() > 1) {
        return CIM_STATUS_SUCCESS;
    }
    return Evaluate(word, false);
}

const MirrinSDPropertyMapRow *FindSDRow(const char *name) {
    for (const MirrinSDPropertyMapRow *row = oemMirrinSDPropertyTable; row->name != nullptr; ++row) {
        if (std::strcmp(row->name, name) == 0) {
            return row;
        }
    }
    return nullptr;
}

const MirrinPartitionPropertyMapRow *FindPartitionRow(const char *name) {
    for (const MirrinPartitionPropertyMapRow *row = oemMirrinPartitionPropTable; row->name != nullptr; ++row) {
        if (std::strcmp(row->name, name) == 0) {
            return row;
        }
    }
    return nullptr;
}

/* The check methods: "Present=%d,Enabled=%d" written over the caller's buffer. */
template <typename Present, typename Enabled>
CIM_STATUS Check(char *buffer, uint32_t *methodStatus, Present present, Enabled enabled) {
    char value[kCheckBufferMin] = "";
    SyscoreStatus s = present(value, sizeof(value), methodStatus);
    if (s != SYSCORE_SUCCESS) {
        return s;
    }
    const bool isPresent = value[0] == '1';
    bool isEnabled = false;
    if (isPresent) {
        value[0] = '\0';
        s = enabled(value, sizeof(value), methodStatus);
        if (s != SYSCORE_SUCCESS) {
            return s;
        }
        isEnabled = value[0] == '1';
    }
    std::snprintf(buffer, kCheckBufferMin, "Present=%d,Enabled=%d", isPresent ? 1 : 0, isEnabled ? 1 : 0);
    return CIM_STATUS_SUCCESS;
}

/* The index of a partition method's input: refused outside 1 to 16. */
bool PartitionIndex(const char *text, uint32_t *index) {
    if (text == nullptr || !StrIsUINT32(text)) {
        return false;
    }
    *index = StrToUINT32(text);
    return *index >= 1 && *index <= MIRRIN_PARTITIONS;
}

const IndexedProviderDef kPartitionKey = {"OEM_ZORV_MirrinPartition",
                                          "MirrinPartitionIndex",
                                          1,
                                          16,
                                          "Invalid MIRRIN_PARTITION_INDEX specifiedin Object Path: %s",
                                          256,
                                          nullptr};

} // namespace

const MirrinErrorRow arrstMirrinPirnError[] = {
    {0, "Mirrin - success"},
    {1, "Mirrin - operation failed."},
    {2, "Mirrin - status pending"},
    {3, "Mirrin - invalid handle"},
    {4, "Mirrin - data overflow"},
    {5, "Mirrin - disabled"},
    {6, "Mirrin - invalid image."},
    {7, "Mirrin - session in progress."},
    {8, "Mirrin - partitions are attached."},
    {9, "Mirrin - not in manufacturing mode."},
    {0, nullptr},
};

const MirrinErrorRow arrstMirrinError[] = {
    {0, "SUCCESS"},
    {1, "SD card not present."},
    {2, "SD card busy."},
    {3, "Mirrin not disabled."},
    {4, "Mirrin not enabled."},
    {5, "NEED_FORCE"},
    {6, "SD card is read only."},
    {7, "SD card not initialized."},
    {8, "Partition does not exist."},
    {9, "Not enough space available on the SD card."},
    {10, "Exceeded maximum number of partitions."},
    {11, "Exceeded maximum partition size."},
    {12, "Partition size below minimum."},
    {13, "Incorrect lock handle."},
    {14, "Partition with this label exists, duplicate labels are not supported."},
    {15, "Partition busy."},
    {16, "Partition is read only."},
    {17, "Partition index not unique. The requested partition is in use."},
    {18, "Partition is already attached."},
    {19, "Partition descritption is too long."},
    {20, "This partition cannot be used as bootable partition."},
    {21, "Partition is corrupted."},
    {22, "Invalid partition Label."},
    {23, "Invalid partition emulation type."},
    {24, "Invalid partition format type."},
    {25, "Invalid partition access type."},
    {26, "Status pending. Requested operation in progress."},
    {27, "INVALID_URI"},
    {28, "Partition does not exist."},
    {29, "One or more partitions busy."},
    {30, "One or more partitions index not unique."},
    {31, "One or more partitions already attached."},
    {32, "One or more partitions already detached."},
    {33, "One or more partitions has Read-Only file system."},
    {34, "Invalid image specified."},
    {48, "Media not ready."},
    {96, "Insufficient permission to perform the requested operation."},
    {97, "Invalid password."},
    {99, "Unknown error."},
    {0, nullptr},
};

const char *MirrinErrorText(const MirrinErrorRow *table, uint32_t code) {
    for (const MirrinErrorRow *row = table; row != nullptr && row->text != nullptr; ++row) {
        if (row->code == code) {
            return row->text;
        }
    }
    return nullptr;
}

constexpr MirrinSDPropertyMapRow oemMirrinSDPropertyTable[] = {
    {"MirrinSDSize", MirrinSDSize, nullptr},
    {"MirrinSDAvailableSize", MirrinSDGetAvailableSize, nullptr},
    {"MirrinSDHealth", MirrinSDGetHealth, nullptr},
    {"MirrinSDWriteLatch", MirrinSDGetWriteProtect, nullptr},
    {"MirrinSDEnable", MirrinSDEnabled, MirrinSDEnable},
    {nullptr, nullptr, nullptr},
};

const MirrinPartitionPropertyMapRow oemMirrinPartitionPropTable[] = {
    {"MirrinPartitionIndex", MirrinPartitionGetIndex, nullptr},
    {"MirrinPartitionSize", MirrinPartitionGetSize, nullptr},
    {"MirrinEmulationType", MirrinPartitionGetEmulationType, MirrinPartitionSetEmulationType},
    {"MirrinPartitionFlashOSVolLabel", MirrinPartitionGetOSVolLabel, nullptr},
    {"MirrinPartitionFormatType", MirrinPartitionGetFormatType, nullptr},
    {"MirrinPartitionAccessType", MirrinPartitionGetAccessType, MirrinPartitionSetAccessType},
    {"MirrinPartitionAttachState", MirrinPartitionGetAttachState, MirrinPartitionSetAttachState},
    {nullptr, nullptr, nullptr},
};

// ---- OEM_ZORV_MirrinSD ----------------------------------------------------------

CIM_STATUS MeMirrinSDGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                 uint16_t bufLen, char *buf) {
    if (const CIM_STATUS s = CheckCall(record, objectPath, propertyName, buf, bufLen != 0, AUTH_RIGHT_READ); s != 0) {
        return s;
    }
    const MirrinSDPropertyMapRow *row = FindSDRow(propertyName);
    uint32_t word = 0;
    if (row == nullptr || row->getter == nullptr || row->getter(buf, bufLen, &word) != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    return GetAnswer(propertyName, "MirrinSDSize", buf, word);
}

CIM_STATUS MeMirrinSDSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                 const char *value) {
    if (const CIM_STATUS s = CheckCall(record, objectPath, propertyName, value, true, AUTH_RIGHT_WRITE); s != 0) {
        return s;
    }
    const MirrinSDPropertyMapRow *row = FindSDRow(propertyName);
    uint32_t word = 0;
    if (row == nullptr || row->setter == nullptr || row->setter(value, &word) != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    if (FileFlag() != 0) {
        return CIM_STATUS_SUCCESS;
    }
    return Evaluate(word, true);
}

CIM_STATUS MeMirrinSDPropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                      const char *value, const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (std::strcmp(className, kSDClass) != 0 || std::strcmp(propertyName, "MirrinSDEnable") != 0) {
        return CIM_STATUS_SUCCESS;
    }
    // read in the setter's own base, so that "0x1" is 1 on both sides
    if ((!StrIsNumeric(value) && !StrIsHexValue(value)) || !StrIsUINT32(value) || StrToUINT32(value) >= 2) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MeMirrinSDInvokeMethod(ProviderRecord *record, const char *, const char *methodName, const char *inParams,
                                  uint32_t outLen, char *outBuf, uint32_t *methodStatus) {
    if (record == nullptr || record->rights == nullptr || methodStatus == nullptr || methodName == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (!MayWrite(record)) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    *methodStatus = 0;
    if (std::strcmp(methodName, "check") == 0) {
        if (inParams == nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return Check(const_cast<char *>(inParams), methodStatus, MirrinSDCheckCard, MirrinSDEnabled);
    }
    if (std::strcmp(methodName, "initialize") == 0) {
        return MirrinSDInitialize(methodStatus);
    }
    if (std::strcmp(methodName, "status") == 0) {
        if (outBuf == nullptr || outLen < sizeof(MirrinSDStatusRow)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return MirrinSDStatus(reinterpret_cast<MirrinSDStatusRow *>(outBuf));
    }
    return CIM_STATUS_NOT_SUPPORTED;
}

namespace {
// The names of the SD map: the record's map, which the base provider's
// instance operations walk (every property is reached through this record's
// own GetProperty and SetProperty slots, which hand the accessors the status word).
constexpr auto kSDMapNames = MeNamesOnlyMap(oemMirrinSDPropertyTable);
} // namespace

CIM_STATUS MeMirrinSDInit(void) {
    ProviderRecord record{};
    record.map = kSDMapNames.data();
    record.PropertyValidate = MeMirrinSDPropertyValidate;
    record.GetInstance = MeGetInstance;
    record.CreateInstance = MeCreateInstance;
    record.DeleteInstance = MeDeleteInstance;
    record.ModifyInstance = MeModifyInstance;
    record.EnumerateInstances = MeEnumerateInstances;
    record.EnumerateInstanceNames = MeEnumerateInstanceNames;
    record.GetProperty = MeMirrinSDGetProperty;
    record.SetProperty = MeMirrinSDSetProperty;
    record.InvokeMethod = MeMirrinSDInvokeMethod;
    return MeRegisterProviderRecord(kSDClass, record, kModule);
}

CIM_STATUS MeMirrinSDUninit(void) {
    return MeUnregisterProviderRecord(kSDClass, kModule);
}

// ---- OEM_ZORV_MirrinPartition ---------------------------------------------------

CIM_STATUS MeMirrinPartitionGroupId(const char *objectPath, uint8_t *index) {
    return MeIndexedGetKey(&kPartitionKey, objectPath, index);
}

namespace {
// The partition of a property call's path, traced when there is none.
CIM_STATUS PartitionOf(const char *objectPath, uint8_t *index) {
    const CIM_STATUS s = MeMirrinPartitionGroupId(objectPath, index);
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: ERROR: Invalid object path: %s\n", kModule, __LINE__, objectPath);
    }
    return s;
}
} // namespace

CIM_STATUS MeMirrinPartitionGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                        uint16_t bufLen, char *buf) {
    if (const CIM_STATUS s = CheckCall(record, objectPath, propertyName, buf, bufLen != 0, AUTH_RIGHT_READ); s != 0) {
        return s;
    }
    uint8_t index = 0;
    if (const CIM_STATUS s = PartitionOf(objectPath, &index); s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const MirrinPartitionPropertyMapRow *row = FindPartitionRow(propertyName);
    uint32_t word = 0;
    if (row == nullptr || row->getter == nullptr || row->getter(index, buf, bufLen, &word) != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    return GetAnswer(propertyName, "MirrinPartitionSize", buf, word);
}

CIM_STATUS MeMirrinPartitionSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                        const char *value) {
    if (const CIM_STATUS s = CheckCall(record, objectPath, propertyName, value, true, AUTH_RIGHT_WRITE); s != 0) {
        return s;
    }
    uint8_t index = 0;
    if (const CIM_STATUS s = PartitionOf(objectPath, &index); s != CIM_STATUS_SUCCESS) {
        return s;
    }
    const MirrinPartitionPropertyMapRow *row = FindPartitionRow(propertyName);
    if (row == nullptr || row->setter == nullptr) {
        return CIM_STATUS_FAILED;
    }
    uint32_t word = 0;
    const uint32_t s = row->setter(index, value, &word);
    if (s == SYSCORE_BAD_ARGUMENT) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (s != SYSCORE_SUCCESS) {
        return CIM_STATUS_FAILED;
    }
    if (FileFlag() != 0) {
        return CIM_STATUS_SUCCESS;
    }
    return Evaluate(word, false);
}

CIM_STATUS MeMirrinPartitionGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                        InstanceBuffer *inst) {
    return MeIndexedGetInstanceOver(&kPartitionKey, oemMirrinPartitionPropTable, record, objectPath, propertyFilter,
                                    inst);
}

namespace {

struct Code {
    const char *word;
    uint8_t code;
};
constexpr Code kEmulations[] = {{"floppy", 2}, {"hdd", 1}, {"cddvd", 0}};
constexpr Code kFormats[] = {{"raw", 0}, {"ext2", 1}, {"ext3", 2}, {"fat16", 3}, {"fat32", 4}};

template <size_t N> bool CodeOf(const Code (&table)[N], const char *word, uint8_t *code) {
    for (const Code &c : table) {
        if (StrEqualNoCase(c.word, word)) {
            *code = c.code;
            return true;
        }
    }
    return false;
}

CIM_STATUS Create(const char *in, uint32_t *methodStatus) {
    char emulation[kValueBuf], label[kValueBuf], index[kValueBuf], size[kValueBuf], format[kValueBuf],
        readWrite[kValueBuf];
    if (in == nullptr || NvPairListGetValue(in, "emulationtype", sizeof(emulation), emulation) != NVPAIR_OK ||
        NvPairListGetValue(in, "oslabel", sizeof(label), label) != NVPAIR_OK ||
        NvPairListGetValue(in, "userindex", sizeof(index), index) != NVPAIR_OK ||
        NvPairListGetValue(in, "size", sizeof(size), size) != NVPAIR_OK ||
        NvPairListGetValue(in, "format", sizeof(format), format) != NVPAIR_OK ||
        NvPairListGetValue(in, "readwrite", sizeof(readWrite), readWrite) != NVPAIR_OK) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    uint8_t emulationCode = 0, formatCode = 0;
    label[6] = '\0'; // the first six characters make the label
    uint32_t partition = 0;
    if (!CodeOf(kEmulations, emulation, &emulationCode) || !CodeOf(kFormats, format, &formatCode) ||
        !StrIsAlphanumeric(label) || !PartitionIndex(index, &partition)) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return MirrinPartition_Create(partition, label, emulationCode, formatCode, StrToUINT8(readWrite), StrToUINT32(size),
                                  methodStatus);
}

} // namespace

CIM_STATUS MeMirrinPartitionInvokeMethod(ProviderRecord *record, const char *, const char *methodName,
                                         const char *inParams, uint32_t, char *outBuf, uint32_t *methodStatus) {
    if (record == nullptr || methodStatus == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    *methodStatus = 0;
    if (methodName == nullptr) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    const bool isFormat = std::strcmp(methodName, "MirrinPartitionFormat") == 0;
    const uint32_t right = isFormat ? AUTH_RIGHT_READ : AUTH_RIGHT_WRITE;
    const bool known = isFormat || std::strcmp(methodName, "MirrinPartitionCheck") == 0 ||
                       std::strcmp(methodName, "MirrinPartitionCreate") == 0 ||
                       std::strcmp(methodName, "MirrinPartitionDelete") == 0 ||
                       std::strcmp(methodName, "MirrinPartitionStatusAll") == 0 ||
                       std::strcmp(methodName, "MirrinPartitionStatusIndex") == 0 ||
                       std::strcmp(methodName, "MirrinPartitionList") == 0;
    if (!known) {
        return CIM_STATUS_NOT_SUPPORTED;
    }
    if (record->rights == nullptr || (record->rights->rights & right) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    // several methods write their answer over the caller's (writable) input list
    char *io = const_cast<char *>(inParams);
    uint32_t index = 0;
    if (std::strcmp(methodName, "MirrinPartitionCheck") == 0) {
        if (io == nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return Check(io, methodStatus, MirrinPartitionCheckCard, MirrinPartitionCheckStatus);
    }
    if (std::strcmp(methodName, "MirrinPartitionCreate") == 0) {
        return Create(inParams, methodStatus);
    }
    if (std::strcmp(methodName, "MirrinPartitionDelete") == 0) {
        char text[kValueBuf];
        if (inParams == nullptr || NvPairListGetValue(inParams, "userindex", sizeof(text), text) != NVPAIR_OK ||
            !PartitionIndex(text, &index)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        return MirrinPartition_Delete(1u << (index - 1), methodStatus);
    }
    if (std::strcmp(methodName, "MirrinPartitionStatusAll") == 0) {
        if (io == nullptr || outBuf == nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        uint16_t count = 0;
        const SyscoreStatus s = MirrinPartition_Status(reinterpret_cast<MirrinOpStatusRow *>(outBuf), &count);
        if (s == SYSCORE_SUCCESS) {
            std::sprintf(io, "NumPartitions=%d", count);
        }
        return s;
    }
    if (std::strcmp(methodName, "MirrinPartitionStatusIndex") == 0) {
        if (io == nullptr || outBuf == nullptr || !PartitionIndex(io, &index)) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        int found = 0;
        const SyscoreStatus s =
            MirrinPartition_Status_Index(reinterpret_cast<MirrinOpStatusRow *>(outBuf), &index, &found);
        if (s == SYSCORE_SUCCESS) {
            std::sprintf(io, "Return=%d", found);
        }
        return s;
    }
    if (std::strcmp(methodName, "MirrinPartitionList") == 0) {
        if (io == nullptr || outBuf == nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        uint16_t count = 0;
        const SyscoreStatus s =
            MirrinPartition_List(reinterpret_cast<MirrinPartitionRow *>(outBuf), &count, methodStatus);
        if (s == SYSCORE_SUCCESS) {
            std::sprintf(io, "Return=%d", count);
        }
        return s;
    }
    // MirrinPartitionFormat
    char text[32];
    if (inParams == nullptr || NvPairListGetValue(inParams, "FormatType", sizeof(text), text) != NVPAIR_OK) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_NOT_SUPPORTED;
    }
    return MirrinPartition_Format(StrToUINT8(text), methodStatus);
}

CIM_STATUS MeMirrinPartitionInit(void) {
    ProviderRecord record{};
    record.GetInstance = MeMirrinPartitionGetInstance;
    record.GetProperty = MeMirrinPartitionGetProperty;
    record.SetProperty = MeMirrinPartitionSetProperty;
    record.InvokeMethod = MeMirrinPartitionInvokeMethod;
    return MeRegisterProviderRecord(kPartitionClass, record, kModule);
}

CIM_STATUS MeMirrinPartitionUninit(void) {
    return MeUnregisterProviderRecord(kPartitionClass, kModule);
}
