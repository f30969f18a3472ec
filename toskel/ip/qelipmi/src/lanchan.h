// Channel access of the LAN channel, shared by the LAN configuration and the
// PET alerting switch (defined in lancfg.cpp).
#ifndef QELIPMI_LANCHAN_H
#define QELIPMI_LANCHAN_H

#include <cstdint>

#include "qelipmi.h"
#include "qelipmi_ops.h"

// Common front of the channel access operations: table and private data,
// then the LAN channel; the closing line on failure.
QelIpmiStatus QelIpmiLanChannelFront(const char *name, QelIpmiInterface *table, bool argOk, HapiFunctionTable **hapi,
                                     uint8_t *chan);

// Reads the non-volatile channel access of a channel: 2 bytes.
QelIpmiStatus QelIpmiReadChannelAccess(HapiFunctionTable *hapi, uint8_t chan, uint8_t access[2]);

// Writes channel access non-volatile first and, when that succeeded,
// volatile; the two calls differ only in the bits given.
QelIpmiStatus QelIpmiWriteChannelAccessTwice(HapiFunctionTable *hapi, uint8_t chan, uint8_t dataNv, uint8_t limitsNv,
                                             uint8_t dataVol, uint8_t limitsVol);

#endif
