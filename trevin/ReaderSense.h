// Status and sense bytes the drive and image readers put into an answer for each reader result code.
#pragma once

#include "IUSBPacket.h"

#include <cstddef>
#include <cstdint>

struct ReaderSenseRow {
    int code;
    uint8_t status, key, asc, ascq;
};

// The result codes both reader kinds answer alike.
inline constexpr ReaderSenseRow kCommonReaderSense[] = {
    {0, 0, 0, 0x00, 0},  {-1, 1, 5, 0x21, 0}, {-2, 0, 3, 0x30, 1}, {-3, 1, 6, 0x28, 0}, {-4, 1, 3, 0x11, 0},
    {-5, 1, 2, 0x3A, 0}, {-6, 1, 5, 0x26, 0}, {-7, 1, 3, 0x30, 2}, {-8, 1, 5, 0x53, 2},
};

// Writes the row for code (looked up in the common rows, then in the reader's own rows) into the answer
// at res; an unknown code answers as an invalid command.
template <size_t N> void PutReaderSense(int code, uint8_t *res, const ReaderSenseRow (&own)[N]) {
    ReaderSenseRow row = {code, 1, 5, 0x20, 0};
    for (const ReaderSenseRow &r : kCommonReaderSense)
        if (r.code == code)
            row = r;
    for (const ReaderSenseRow &r : own)
        if (r.code == code)
            row = r;
    res[IUSB_STATUS_OFF] = row.status;
    res[IUSB_SENSE_KEY_OFF] = row.key;
    res[IUSB_ASC_OFF] = row.asc;
    res[IUSB_ASCQ_OFF] = row.ascq;
}
