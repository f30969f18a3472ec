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

/* Stores the operations of unit sd into their slots (called by FillSlots). */
void MirrinFillSlots(QelIpmiInterface *table);

/* One exchange of the envelope: readiness gate, request with data[0 ..
 * dataLen) (data[0] is the sub-command) and `room` bytes of response room,
 * success test, at least answerBytes answer bytes (from the status byte on).
 * On success the status word goes to *opStatus and the answer bytes to
 * answer[0 .. answerBytes) when answer is not NULL.  `name` is the
 * operation's name in the failure trace. */
QelIpmiStatus MirrinExchange(QelIpmiInterface *table, const char *name, const uint8_t *data, uint32_t dataLen,
                             uint32_t room, uint8_t *answer, size_t answerBytes, uint32_t *opStatus);

/* Clears the boot partition (sub-command 0x14 with all data bytes zero); no
 * slot: the boot-device setter calls it directly. */
QelIpmiStatus setQelMirrinSDResetBootDevice(QelIpmiInterface *table, uint32_t *opStatus);

#endif /* MIRRIN_H */
