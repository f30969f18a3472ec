/*
 * The SD-card feature: every operation is one exchange of the request
 * envelope NetFn 0x30, command 0xA4, whose first data byte selects the
 * sub-command.  The operations with a slot are declared through
 * qelipmi_slot_ops.h (unit sd); this header adds the envelope, the fill
 * function and the operations without a slot.
 *
 * Every operation returns 0 once the exchange passed (library result 1,
 * both status fields 0, and as many answer bytes as the operation reads),
 * with the status word (answer byte 0 << 16 | completion code) in *opStatus;
 * the readiness gate's code, 8 (controller not ready) or 11 (exchange
 * failed) otherwise, leaving the outputs and the status word as they were.
 */
#ifndef MIRRIN_H
#define MIRRIN_H

#include <cstddef>
#include <cstdint>

#include "qelipmi.h"

/* The status of the last operation of the card or of one partition
 * (sub-command 0x25), as the operations hand it to their callers. */
struct MirrinOpStatusEntry {
    uint8_t result;  /* 0 done, 8 nothing recorded, 26 in progress, 99 unknown error, else failed */
    uint8_t percent; /* percent complete */
    uint8_t opCode;  /* 0x01 initialize, 0x12 attach, 0x13 detach, 0x20 create, 0x21 format, 0x23 delete */
    uint8_t index;   /* the partition (the card's answer byte 7, or the index asked for) */
    uint32_t value;  /* answer bytes 2-5, little-endian; no caller interprets it */
};

/* How an operation names itself in its failure trace: the prefix of the part
 * of the layer it traces as ("QelIpmi::" or "QelExt::"), then its name. */
struct MirrinTraceName {
    const char *prefix;
    const char *name;
};

/* Stores the operations of unit sd into their slots (called by FillSlots). */
void MirrinFillSlots(QelIpmiInterface *table);

/* One exchange of the envelope: readiness gate, request with data[0 ..
 * dataLen) (data[0] is the sub-command) and `room` bytes of response room,
 * success test, at least answerBytes answer bytes (from the status byte on).
 * On success the status word goes to *opStatus and the answer bytes to
 * answer[0 .. answerBytes) when answer is not NULL.  `op` is the
 * operation's name in the failure trace. */
QelIpmiStatus MirrinExchange(QelIpmiInterface *table, const MirrinTraceName &op, const uint8_t *data, uint32_t dataLen,
                             uint32_t room, uint8_t *answer, size_t answerBytes, uint32_t *opStatus);

/* Clears the boot partition (sub-command 0x14 with all data bytes zero); no
 * slot: the boot-device setter calls it directly. */
QelIpmiStatus setQelMirrinSDResetBootDevice(QelIpmiInterface *table, uint32_t *opStatus);

/* Asks the name of one partition (sub-command 0x10 with its index); only the
 * status word comes back, the third argument is not written.  No slot, no caller. */
QelIpmiStatus getMirrinPartitionName(QelIpmiInterface *table, uint32_t index, void *unused, uint32_t *opStatus);

#endif /* MIRRIN_H */
