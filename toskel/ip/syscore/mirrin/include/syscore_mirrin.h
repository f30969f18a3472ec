/*
 * Settings accessors and operations of the SD card ("Mirrin") and its
 * partitions.  Besides its own status (fwcore.h), every accessor hands the
 * caller the card's operation status word through its last argument: high
 * 16 bits the card's status byte, low 16 bits the completion code; 0 means
 * the card carried the request out.  A non-zero word is no failure of the
 * accessor: it writes its fallback text, passes the word out and returns 0.
 */
#ifndef SYSCORE_MIRRIN_H
#define SYSCORE_MIRRIN_H

#include <cstdint>

#include "fwcore.h"

/* Operation status word of an absent card, set by the size getters themselves. */
constexpr uint32_t MIRRIN_STATUS_CARD_ABSENT = 0x10000;

constexpr unsigned MIRRIN_TEXT_FIELD = 64;
constexpr unsigned MIRRIN_PARTITIONS = 16;

/* One partition as text: index, label, size, attach state, access, emulation, format. */
struct MirrinPartitionRow {
    char index[MIRRIN_TEXT_FIELD];
    char label[MIRRIN_TEXT_FIELD];
    char size[MIRRIN_TEXT_FIELD];
    char attach[MIRRIN_TEXT_FIELD];
    char access[MIRRIN_TEXT_FIELD];
    char emulation[MIRRIN_TEXT_FIELD];
    char format[MIRRIN_TEXT_FIELD];
};
/* One job as text: partition index, progress, operation name, result. */
struct MirrinOpStatusRow {
    char index[MIRRIN_TEXT_FIELD];
    char progress[MIRRIN_TEXT_FIELD];
    char operation[MIRRIN_TEXT_FIELD];
    char result[MIRRIN_TEXT_FIELD];
};
/* The card's initialization job as text: "Initialize SD Card", progress, result. */
struct MirrinSDStatusRow {
    char operation[MIRRIN_TEXT_FIELD];
    char progress[MIRRIN_TEXT_FIELD];
    char result[MIRRIN_TEXT_FIELD];
};
static_assert(sizeof(MirrinPartitionRow) == 448 && sizeof(MirrinOpStatusRow) == 256 && sizeof(MirrinSDStatusRow) == 192,
              "row layouts");

/* Card accessors: getters (buffer, length, status out), the setter (value, status out). */
SyscoreStatus MirrinSDSize(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDGetAvailableSize(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDGetHealth(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDGetWriteProtect(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDEnabled(char *buffer, uint16_t length, uint32_t *opStatus);
/* Sends the low byte of the value (decimal or 0x-hexadecimal): 0 disables,
 * 1 enables, 2 initializes the card. */
SyscoreStatus MirrinSDEnable(const char *value, uint32_t *opStatus);
/* 1 initialized, 0 not (also when the card answers a non-zero word, which
 * goes to *opStatus), 11 the request failed. */
int MirrinSDInitialized(uint32_t *opStatus);

/* Card operations (the SD-card provider's methods). */
SyscoreStatus MirrinSDCheckCard(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDInitialize(uint32_t *opStatus);
SyscoreStatus MirrinSDStatus(MirrinSDStatusRow *row);

/* Operations no provider binds. */
SyscoreStatus MirrinSDSetBootOnce(const char *value, uint32_t *opStatus);
SyscoreStatus MirrinSDGetBootOnce(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDSetBootPartition(const char *value, uint32_t *opStatus);
SyscoreStatus MirrinSDGetBootPartition(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinSDDevIDToDevName(uint32_t id, char *name, uint16_t length);
SyscoreStatus MirrinSDDevNameToDevID(const char *name, uint32_t *id);
SyscoreStatus MirrinPartitionSetName(uint32_t index, const char *buffer);
SyscoreStatus MirrinPartitionGetName(uint32_t index, char *buffer);
SyscoreStatus setMirrinPartitionName(void);
/* The name of a job's operation code: 0, or 1 with "<UNKNOWN>". */
SyscoreStatus MirrinSDDToCmdName(uint32_t code, char *name);

/* Partition accessors: getters (index, buffer, length, status out), setters (index, value, status out). */
SyscoreStatus MirrinPartitionGetIndex(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionGetSize(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionGetEmulationType(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionSetEmulationType(uint32_t index, const char *value, uint32_t *opStatus);
SyscoreStatus MirrinPartitionGetOSVolLabel(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionGetFormatType(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionGetAccessType(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionSetAccessType(uint32_t index, const char *value, uint32_t *opStatus);
SyscoreStatus MirrinPartitionGetAttachState(uint32_t index, char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionSetAttachState(uint32_t index, const char *value, uint32_t *opStatus);

/* Partition operations (the partition provider's methods).  Create, delete,
 * list and the job statuses return the controller operation's own status. */
SyscoreStatus MirrinPartitionCheckCard(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartitionCheckStatus(char *buffer, uint16_t length, uint32_t *opStatus);
SyscoreStatus MirrinPartition_Create(uint32_t index, const char *label, uint8_t emulation, uint8_t format,
                                     uint8_t readWrite, uint32_t sizeMb, uint32_t *opStatus);
SyscoreStatus MirrinPartition_Delete(uint32_t mask, uint32_t *opStatus);
SyscoreStatus MirrinPartition_Format(uint32_t format, uint32_t *opStatus);
/* Fills up to 16 rows.  A query that fails part-way ends with its status and
 * no rows (count 0). */
SyscoreStatus MirrinPartition_List(MirrinPartitionRow *rows16, uint16_t *count, uint32_t *opStatus);
SyscoreStatus MirrinPartition_Status(MirrinOpStatusRow *rows16, uint16_t *count);
SyscoreStatus MirrinPartition_Status_Index(MirrinOpStatusRow *row, const uint32_t *index, int *found);

#endif /* SYSCORE_MIRRIN_H */
