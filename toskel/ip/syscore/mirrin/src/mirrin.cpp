// Settings accessors and operations of the SD card and its partitions.
#include "syscore_mirrin.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "mirrin.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_passthru.h"

namespace {

constexpr uint16_t kFlagMin = 2;
constexpr uint16_t kIndexMin = 4;
constexpr size_t kLabelSize = 6;

// Job result codes.
constexpr uint8_t kJobDone = 0;
constexpr uint8_t kJobEmpty = 8;
constexpr uint8_t kJobRunning = 26;
constexpr uint8_t kJobUnknown = 99;

constexpr uint32_t kInitializeCard = 2;

bool ValidIndex(uint32_t index) {
    return index >= 1 && index <= MIRRIN_PARTITIONS;
}

uint32_t MaskOf(uint32_t index) {
    return 1u << (index - 1);
}

// Writes text (with its terminator) only when it fits: 10 otherwise.
SyscoreStatus Put(char *buffer, uint16_t length, const char *text) {
    const SyscoreStatus s = SyscoreCopyText(buffer, length, text, std::strlen(text));
    return s == SYSCORE_SUCCESS ? s : SYSCORE_FAIL(s);
}

SyscoreStatus PutMb(char *buffer, uint16_t length, uint32_t mb) {
    const SyscoreStatus s = SyscoreFormat(buffer, length, "%d MB", static_cast<int>(mb));
    return s == SYSCORE_SUCCESS ? s : SYSCORE_FAIL(s);
}

// One card query (getQelMirrinSD*) into *value; 11 when the request failed.
template <typename Fn> SyscoreStatus Ask(Fn QelIpmiInterface::*slot, uint32_t *value, uint32_t *word) {
    *value = 0;
    *word = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, value, word) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

template <typename Fn>
SyscoreStatus AskPartition(Fn QelIpmiInterface::*slot, uint32_t index, uint32_t *value, uint32_t *word) {
    *value = 0;
    *word = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, index, value, word) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// A "1"/"0" getter of one card flag: "1" only for status 0 and the flag 1.
template <typename Fn>
SyscoreStatus CardFlag(char *buffer, uint16_t length, uint32_t *opStatus, Fn QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < kFlagMin || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t flag = 0, word = 0;
    if (const SyscoreStatus s = Ask(slot, &flag, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    SyscoreWriteBool(buffer, word == 0 && flag == 1);
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

// Writes "1"/"0" for the flag, only when the card answered status 0 (the check operations).
template <typename Fn> SyscoreStatus CheckFlag(char *buffer, uint32_t *opStatus, Fn QelIpmiInterface::*slot) {
    if (buffer == nullptr || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t flag = 0, word = 0;
    if (const SyscoreStatus s = Ask(slot, &flag, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    if (word == 0) {
        SyscoreWriteBool(buffer, flag == 1);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

// The size rule shared by the card and the partition size getters; size()
// asks the size once the card is known present.
template <typename Size>
SyscoreStatus SizeRule(char *buffer, uint16_t length, uint32_t *opStatus, const char *refusedText, Size size) {
    buffer[0] = '\0';
    uint32_t present = 0, word = 0;
    if (const SyscoreStatus s = Ask(&QelIpmiInterface::getQelMirrinSDPresent, &present, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    if (word != 0) {
        *opStatus = word;
        return Put(buffer, length, "0");
    }
    if (present != 1) {
        *opStatus = MIRRIN_STATUS_CARD_ABSENT;
        return SYSCORE_SUCCESS;
    }
    uint32_t mb = 0;
    if (!size(&mb, &word)) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    return word != 0 ? Put(buffer, length, refusedText) : PutMb(buffer, length, mb);
}

// The result text of a job entry; padded to 15 characters for the single-partition status.
const char *ResultText(uint8_t result, uint8_t percent, bool padded) {
    if (result == kJobRunning) {
        return padded ? "In Progress    " : "In Progress";
    }
    if (result == kJobUnknown) {
        return padded ? "Unknown Error  " : "Unknown Error";
    }
    if (result == kJobDone) {
        return percent == 100 ? (padded ? "Complete       " : "Complete") : "";
    }
    return padded ? "Failed         " : "Failed";
}

void FillOpRow(MirrinOpStatusRow *row, const MirrinOpStatusEntry &e, bool padded) {
    std::snprintf(row->index, sizeof(row->index), "%d", e.index);
    std::snprintf(row->progress, sizeof(row->progress), "%d %%", e.percent);
    MirrinSDDToCmdName(e.opCode, row->operation);
    std::snprintf(row->result, sizeof(row->result), "%s", ResultText(e.result, e.percent, padded));
}

const struct {
    const char *name;
    uint32_t code;
} MrnpartCmdmap[] = {
    {"Initialize SD Card", 0x01}, {"Attach Partition", 0x12}, {"Detach Partition", 0x13},
    {"Create Partition", 0x20},   {"Format Partition", 0x21}, {"Delete Partition", 0x23},
};

const struct {
    const char *name;
    uint32_t id;
} MirrinSD_devmap[] = {
    {"No-Override", 0}, {"PXE", 1},     {"HDD", 2},   {"CD-DVD", 5},  {"BIOS", 6},
    {"vFDD", 7},        {"vCD-DVD", 8}, {"iSCSI", 9}, {"MIRRIN", 11}, {"FDD", 15},
};

} // namespace

// ---- card accessors -------------------------------------------------------------

SyscoreStatus MirrinSDSize(char *buffer, uint16_t length, uint32_t *opStatus) {
    if (buffer == nullptr || length < kFlagMin || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SizeRule(buffer, length, opStatus, "0 MB", [](uint32_t *mb, uint32_t *word) {
        return QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinSDSize, mb, word) == QELIPMI_SUCCESS;
    });
}

int MirrinSDInitialized(uint32_t *opStatus) {
    uint32_t initialized = 0, word = 0;
    if (Ask(&QelIpmiInterface::getQelMirrinSDInitialized, &initialized, &word) != SYSCORE_SUCCESS) {
        return SYSCORE_CONTROLLER_FAILED;
    }
    if (opStatus != nullptr) {
        *opStatus = word;
    }
    return word == 0 && initialized == 1 ? 1 : 0;
}

namespace {
// A query that means something only on an initialized card: before that the
// getter writes notInitialized; show() formats the value and the word.
template <typename Fn, typename Show>
SyscoreStatus InitializedQuery(char *buffer, uint16_t length, uint32_t *opStatus, const char *notInitialized,
                               Fn QelIpmiInterface::*slot, Show show) {
    if (buffer == nullptr || length < kFlagMin || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t word = 0;
    if (MirrinSDInitialized(&word) == 0) {
        *opStatus = word;
        return Put(buffer, length, notInitialized);
    }
    uint32_t value = 0;
    if (const SyscoreStatus s = Ask(slot, &value, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    *opStatus = word;
    return show(value, word);
}
} // namespace

SyscoreStatus MirrinSDGetAvailableSize(char *buffer, uint16_t length, uint32_t *opStatus) {
    return InitializedQuery(buffer, length, opStatus, "Card not Initialized",
                            &QelIpmiInterface::getQelMirrinSDAvailableSize, [&](uint32_t mb, uint32_t word) {
                                return word != 0 ? Put(buffer, length, "0 MB") : PutMb(buffer, length, mb);
                            });
}

SyscoreStatus MirrinSDGetHealth(char *buffer, uint16_t length, uint32_t *opStatus) {
    static const char *const kHealth[] = {"OK", "Warning", "Critical", "Undefined"};
    return InitializedQuery(
        buffer, length, opStatus, "OK", &QelIpmiInterface::getQelMirrinSDHealth,
        [&](uint32_t health, uint32_t) { return Put(buffer, length, health < 4 ? kHealth[health] : ""); });
}

SyscoreStatus MirrinSDGetWriteProtect(char *buffer, uint16_t length, uint32_t *opStatus) {
    return CardFlag(buffer, length, opStatus, &QelIpmiInterface::getQelMirrinSDWriteProtect);
}

SyscoreStatus MirrinSDEnabled(char *buffer, uint16_t length, uint32_t *opStatus) {
    return CardFlag(buffer, length, opStatus, &QelIpmiInterface::getQelMirrinSDEnabled);
}

SyscoreStatus MirrinSDEnable(const char *value, uint32_t *opStatus) {
    if (value == nullptr || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // the same reading as the validator's: decimal or 0x-hexadecimal
    const uint32_t v = StrToUINT32(value) & 0xFFu;
    uint32_t word = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelMirrinSDEnable, &v, &word) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

// ---- card operations ------------------------------------------------------------

SyscoreStatus MirrinSDCheckCard(char *buffer, uint16_t, uint32_t *opStatus) {
    return CheckFlag(buffer, opStatus, &QelIpmiInterface::getQelMirrinSDPresent);
}

SyscoreStatus MirrinSDInitialize(uint32_t *opStatus) {
    if (opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t word = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelMirrinSDEnable, &kInitializeCard, &word) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinSDStatus(MirrinSDStatusRow *row) {
    if (row == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto entry = SyscoreNewRecord<MirrinOpStatusEntry>();
    if (!entry) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    std::memset(row, 0, sizeof(*row));
    uint32_t word = 0;
    const QelIpmiStatus s = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinSDStatus, entry.get(), &word);
    if (s != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(s == QELIPMI_SD_ABSENT ? SYSCORE_SD_ABSENT : SYSCORE_CONTROLLER_FAILED);
    }
    std::snprintf(row->operation, sizeof(row->operation), "%s", "Initialize SD Card");
    std::snprintf(row->progress, sizeof(row->progress), "%d %%", entry->percent);
    std::snprintf(row->result, sizeof(row->result), "%s", ResultText(entry->result, entry->percent, false));
    return SYSCORE_SUCCESS;
}

// ---- operations no provider binds -----------------------------------------------

SyscoreStatus MirrinSDSetBootOnce(const char *value, uint32_t *opStatus) {
    if (value != nullptr && std::strcmp(value, "0") == 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Clearing the Boot Once Flag\n", __FILE_NAME__, __LINE__);
    } else if (value != nullptr && std::strcmp(value, "1") == 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Setting the Boot Once Flag\n", __FILE_NAME__, __LINE__);
    }
    if (opStatus != nullptr) {
        *opStatus = 0;
    }
    return SYSCORE_SUCCESS;
}

namespace {
// Reads the boot partition: its boot-once value and label (terminated), when the word is 0.
SyscoreStatus ReadBootPartition(uint32_t *value, char *label7, uint32_t *word) {
    uint8_t label[kLabelSize] = {};
    *word = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinSDBootPartition, value, label, word) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    std::memcpy(label7, label, kLabelSize);
    label7[kLabelSize] = '\0';
    return SYSCORE_SUCCESS;
}
} // namespace

SyscoreStatus MirrinSDGetBootOnce(char *buffer, uint16_t length, uint32_t *opStatus) {
    if (buffer == nullptr || length < kFlagMin || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t value = 0, word = 0;
    char label[kLabelSize + 1];
    if (const SyscoreStatus s = ReadBootPartition(&value, label, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    if (word == 0) {
        SyscoreWriteBool(buffer, value != 0);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinSDGetBootPartition(char *buffer, uint16_t length, uint32_t *opStatus) {
    if (buffer == nullptr || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t value = 0, word = 0;
    char label[kLabelSize + 1];
    if (const SyscoreStatus s = ReadBootPartition(&value, label, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    *opStatus = word;
    return word == 0 ? Put(buffer, length, label) : SYSCORE_SUCCESS;
}

SyscoreStatus MirrinSDSetBootPartition(const char *value, uint32_t *opStatus) {
    if (value == nullptr || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t number = StrIsNumeric(value) || StrIsHexValue(value) ? StrToUINT32(value) : 0;
    uint8_t label[kLabelSize] = {};
    std::memcpy(label, value, strnlen(value, kLabelSize));
    uint32_t word = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelMirrinSDBootPartition, &number, label, &word) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinSDDevIDToDevName(uint32_t id, char *name, uint16_t length) {
    if (name == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    for (const auto &row : MirrinSD_devmap) {
        if (row.id == id) {
            return Put(name, length, row.name);
        }
    }
    Put(name, length, "UNKNOWN");
    return SYSCORE_NOT_SUPPORTED;
}

SyscoreStatus MirrinSDDevNameToDevID(const char *name, uint32_t *id) {
    if (name == nullptr || id == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    for (const auto &row : MirrinSD_devmap) {
        if (StrEqualNoCase(row.name, name)) {
            *id = row.id;
            return SYSCORE_SUCCESS;
        }
    }
    return SYSCORE_NOT_SUPPORTED;
}

SyscoreStatus MirrinPartitionSetName(uint32_t index, const char *) {
    return ValidIndex(index) ? SYSCORE_SUCCESS : SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}

SyscoreStatus MirrinPartitionGetName(uint32_t index, char *buffer) {
    if (!ValidIndex(index) || buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    buffer[0] = '\0';
    return SYSCORE_SUCCESS;
}

SyscoreStatus setMirrinPartitionName(void) {
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinSDDToCmdName(uint32_t code, char *name) {
    if (name == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    for (const auto &row : MrnpartCmdmap) {
        if (row.code == (code & 0xFFu)) {
            std::strcpy(name, row.name);
            return SYSCORE_SUCCESS;
        }
    }
    std::strcpy(name, "<UNKNOWN>");
    return SYSCORE_NOT_SUPPORTED;
}

// ---- partition accessors --------------------------------------------------------

#define MIRRIN_PARTITION_ARGS(index, buffer, opStatus)                                                                 \
    if (!ValidIndex(index) || (buffer) == nullptr || (opStatus) == nullptr) {                                          \
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);                                                                     \
    }

namespace {
// One partition query: its fallback text for a non-zero word, else show(value).
template <typename Fn, typename Show>
SyscoreStatus PartitionQuery(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus,
                             Fn QelIpmiInterface::*slot, const char *fallback, Show show) {
    MIRRIN_PARTITION_ARGS(index, buffer, opStatus)
    uint32_t value = 0, word = 0;
    if (const SyscoreStatus s = AskPartition(slot, index, &value, &word); s != SYSCORE_SUCCESS) {
        return s;
    }
    *opStatus = word;
    return word != 0 ? Put(buffer, length, fallback) : show(value);
}
} // namespace

SyscoreStatus MirrinPartitionGetIndex(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    MIRRIN_PARTITION_ARGS(index, buffer, opStatus)
    if (length < kIndexMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    *opStatus = 0;
    return SyscoreFormat(buffer, length, "%d", static_cast<int>(index));
}

SyscoreStatus MirrinPartitionGetSize(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    MIRRIN_PARTITION_ARGS(index, buffer, opStatus)
    return SizeRule(buffer, length, opStatus, "0", [index](uint32_t *mb, uint32_t *word) {
        return QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getMirrinPartitionSize, index, mb, word) == QELIPMI_SUCCESS;
    });
}

SyscoreStatus MirrinPartitionGetEmulationType(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    return PartitionQuery(index, buffer, length, opStatus, &QelIpmiInterface::getMirrinPartitionEmulationType, " ",
                          [&](uint32_t type) -> SyscoreStatus {
                              switch (type) {
                              case 1:
                                  return Put(buffer, length, "HDD");
                              case 2:
                                  return Put(buffer, length, "Floppy");
                              case 0: {
                                  // CD-DVD is also what an unused place answers: only a partition with a size is one
                                  uint32_t mb = 0, sizeWord = 0;
                                  if (const SyscoreStatus s = AskPartition(&QelIpmiInterface::getMirrinPartitionSize,
                                                                           index, &mb, &sizeWord);
                                      s != SYSCORE_SUCCESS) {
                                      return s;
                                  }
                                  return Put(buffer, length, sizeWord == 0 ? "CD-DVD" : " ");
                              }
                              default:
                                  return SYSCORE_SUCCESS;
                              }
                          });
}

SyscoreStatus MirrinPartitionSetEmulationType(uint32_t index, const char *value, uint32_t *opStatus) {
    MIRRIN_PARTITION_ARGS(index, value, opStatus)
    uint32_t type = 0, word = 0;
    if (const SyscoreStatus s = AskPartition(&QelIpmiInterface::getMirrinPartitionEmulationType, index, &type, &word);
        s != SYSCORE_SUCCESS) {
        return s;
    }
    if (word != 0) {
        *opStatus = word;
        return SYSCORE_SUCCESS;
    }
    const SyscoreStatus s = PtSetObject("cfgMirrinPartition", index, "cfgMirrinPartitionEmulationType", value);
    if (s != SYSCORE_SUCCESS) {
        return s;
    }
    *opStatus = 0;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinPartitionGetOSVolLabel(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    MIRRIN_PARTITION_ARGS(index, buffer, opStatus)
    uint8_t label[kLabelSize] = {};
    uint32_t word = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getMirrinPartitionOSVolLabel, index, label, &word) !=
        QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    char text[kLabelSize + 1] = {};
    if (word == 0) {
        std::memcpy(text, label, kLabelSize);
    }
    return Put(buffer, length, text);
}

SyscoreStatus MirrinPartitionGetFormatType(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    static const char *const kFormats[] = {"RAW", "EXT2", "EXT3", "FAT16", "FAT32"};
    return PartitionQuery(
        index, buffer, length, opStatus, &QelIpmiInterface::getMirrinPartitionFormatType, "",
        [&](uint32_t type) { return type < 5 ? Put(buffer, length, kFormats[type]) : SYSCORE_SUCCESS; });
}

SyscoreStatus MirrinPartitionGetAccessType(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    return PartitionQuery(
        index, buffer, length, opStatus, &QelIpmiInterface::getMirrinPartitionAccessType, "0",
        [&](uint32_t type) { return type <= 1 ? Put(buffer, length, type == 1 ? "1" : "0") : SYSCORE_SUCCESS; });
}

SyscoreStatus MirrinPartitionGetAttachState(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus) {
    return PartitionQuery(
        index, buffer, length, opStatus, &QelIpmiInterface::getMirrinPartitionAttachState, "0",
        [&](uint32_t state) { return SyscoreFormat(buffer, length, "%d ", static_cast<int>(state)); });
}

SyscoreStatus MirrinPartitionSetAccessType(uint32_t index, const char *value, uint32_t *opStatus) {
    MIRRIN_PARTITION_ARGS(index, value, opStatus)
    if (std::strcmp(value, "1") != 0 && std::strcmp(value, "0") != 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t mask = MaskOf(index);
    uint32_t word = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setMirrinPartitionAccessType, value[0] == '1' ? 1u : 0u, &mask,
                    &word) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinPartitionSetAttachState(uint32_t index, const char *value, uint32_t *opStatus) {
    MIRRIN_PARTITION_ARGS(index, value, opStatus)
    if (std::strcmp(value, "1") != 0 && std::strcmp(value, "0") != 0) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const auto slot =
        value[0] == '1' ? &QelIpmiInterface::setMirrinPartitionAttach : &QelIpmiInterface::setMirrinPartitionDetach;
    uint32_t word = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, MaskOf(index), &word) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

// ---- partition operations -------------------------------------------------------

SyscoreStatus MirrinPartitionCheckCard(char *buffer, uint16_t, uint32_t *opStatus) {
    return CheckFlag(buffer, opStatus, &QelIpmiInterface::getQelMirrinSDPresent);
}

SyscoreStatus MirrinPartitionCheckStatus(char *buffer, uint16_t, uint32_t *opStatus) {
    return CheckFlag(buffer, opStatus, &QelIpmiInterface::getQelMirrinSDEnabled);
}

SyscoreStatus MirrinPartition_Create(uint32_t index, const char *label, uint8_t emulation, uint8_t format,
                                     uint8_t readWrite, uint32_t sizeMb, uint32_t *opStatus) {
    if (label == nullptr || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t label6[kLabelSize] = {};
    std::memcpy(label6, label, strnlen(label, kLabelSize));
    uint32_t word = 0;
    const QelIpmiStatus s = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::MirrinPartitionCreate, index, label6, emulation,
                                        format, readWrite, sizeMb, &word);
    if (s != QELIPMI_SUCCESS) {
        return s;
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinPartition_Delete(uint32_t mask, uint32_t *opStatus) {
    if (opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t word = 0;
    const QelIpmiStatus s = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::MirrinPartitionDelete, mask, &word);
    if (s != QELIPMI_SUCCESS) {
        return s;
    }
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinPartition_Format(uint32_t, uint32_t *opStatus) {
    if (opStatus != nullptr) {
        *opStatus = 0;
    }
    return SYSCORE_NOT_SUPPORTED;
}

SyscoreStatus MirrinPartition_List(MirrinPartitionRow *rows16, uint16_t *count, uint32_t *opStatus) {
    if (rows16 == nullptr || count == nullptr || opStatus == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t mask = 0;
    uint32_t word = 0;
    const QelIpmiStatus s = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinPartitionIndexInfo, &mask, &word);
    if (s != QELIPMI_SUCCESS) {
        return s;
    }
    if (word != 0) {
        *count = 0;
        *opStatus = word;
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_SUCCESS;
    }
    std::memset(rows16, 0, sizeof(MirrinPartitionRow) * MIRRIN_PARTITIONS);
    static const char *const kEmulation[] = {"CD-DVD", "HDD   ", "Floppy"};
    static const char *const kFormat[] = {"RAW  ", "EXT2 ", "EXT3 ", "FAT16", "FAT32"};
    uint16_t filled = 0;
    for (uint32_t index = 1; index <= MIRRIN_PARTITIONS; ++index) {
        if ((mask & MaskOf(index)) == 0) {
            continue;
        }
        MirrinPartitionRow &row = rows16[filled];
        uint8_t label[kLabelSize] = {};
        uint32_t size = 0, attach = 0, access = 0, emulation = 0, format = 0;
        const auto info = [&](auto slot, uint32_t *out) { return QelIpmiCall(g_pQelIpmi, slot, index, out, &word); };
        QelIpmiStatus q = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getMirrinPartitionOSVolLabel, index, label, &word);
        if (q == QELIPMI_SUCCESS) {
            q = info(&QelIpmiInterface::getMirrinPartitionSize, &size);
        }
        if (q == QELIPMI_SUCCESS) {
            q = info(&QelIpmiInterface::getMirrinPartitionAttachState, &attach);
        }
        if (q == QELIPMI_SUCCESS) {
            q = info(&QelIpmiInterface::getMirrinPartitionAccessType, &access);
        }
        if (q == QELIPMI_SUCCESS) {
            q = info(&QelIpmiInterface::getMirrinPartitionEmulationType, &emulation);
        }
        if (q == QELIPMI_SUCCESS) {
            q = info(&QelIpmiInterface::getMirrinPartitionFormatType, &format);
        }
        if (q != QELIPMI_SUCCESS) {
            // a partition that cannot be read ends the list: no partial list passes for the whole
            TRACE_ASSERT(__FILE_NAME__);
            std::memset(rows16, 0, sizeof(MirrinPartitionRow) * MIRRIN_PARTITIONS);
            *count = 0;
            return q;
        }
        std::snprintf(row.index, sizeof(row.index), "%d", static_cast<int>(index));
        std::memcpy(row.label, label, kLabelSize);
        std::snprintf(row.size, sizeof(row.size), "%d MB", static_cast<int>(size));
        std::snprintf(row.attach, sizeof(row.attach), "%s", attach == 1 ? "Attached" : attach == 0 ? "Detached" : "");
        std::snprintf(row.access, sizeof(row.access), "%s",
                      access == 1   ? "Read/Write"
                      : access == 0 ? "Read Only "
                                    : "");
        std::snprintf(row.emulation, sizeof(row.emulation), "%s", emulation < 3 ? kEmulation[emulation] : "");
        std::snprintf(row.format, sizeof(row.format), "%s", format < 5 ? kFormat[format] : "");
        ++filled;
    }
    *count = filled;
    *opStatus = word;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinPartition_Status(MirrinOpStatusRow *rows16, uint16_t *count) {
    if (rows16 == nullptr || count == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::unique_ptr<MirrinOpStatusEntry[]> entries(new (std::nothrow) MirrinOpStatusEntry[MIRRIN_PARTITIONS]{});
    if (!entries) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    std::memset(rows16, 0, sizeof(MirrinOpStatusRow) * MIRRIN_PARTITIONS);
    uint32_t word = 0;
    const QelIpmiStatus s =
        QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinPartitionStatus, entries.get(), &word);
    if (s != QELIPMI_SUCCESS) {
        TRACE_ASSERT(__FILE_NAME__);
        return s;
    }
    uint16_t filled = 0;
    for (unsigned i = 0; i < MIRRIN_PARTITIONS; ++i) {
        if (entries[i].result != kJobEmpty) {
            FillOpRow(&rows16[filled++], entries[i], false);
        }
    }
    *count = filled;
    return SYSCORE_SUCCESS;
}

SyscoreStatus MirrinPartition_Status_Index(MirrinOpStatusRow *row, const uint32_t *index, int *found) {
    if (row == nullptr || index == nullptr || found == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto entry = SyscoreNewRecord<MirrinOpStatusEntry>();
    if (!entry) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    std::memset(row, 0, sizeof(*row));
    uint32_t word = 0;
    const QelIpmiStatus s =
        QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelMirrinPartitionStatusIndex, entry.get(), *index, &word);
    if (s != QELIPMI_SUCCESS) {
        TRACE_ASSERT(__FILE_NAME__);
        return s;
    }
    *found = entry->result == kJobEmpty ? 0 : 1;
    if (*found) {
        FillOpRow(row, *entry, true);
    }
    return SYSCORE_SUCCESS;
}
