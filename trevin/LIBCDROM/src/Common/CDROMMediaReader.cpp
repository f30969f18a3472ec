#include "CDROMReader.h"

void CDROMSetErrorStatus(int code, uint8_t *res) {
    uint8_t st = 1, key = 5, asc = 0x20, ascq = 0;
    switch (code) {
    case 0:
        st = 0, key = 0, asc = 0;
        break;
    case -1:
        key = 5, asc = 0x21;
        break;
    case -2:
        st = 0, key = 3, asc = 0x30, ascq = 1;
        break;
    case -3:
        key = 6, asc = 0x28;
        break;
    case -4:
        key = 3, asc = 0x11;
        break;
    case -5:
        key = 2, asc = 0x3A;
        break;
    case -6:
        key = 5, asc = 0x26;
        break;
    case -7:
        key = 3, asc = 0x30, ascq = 2;
        break;
    case -8:
        key = 5, asc = 0x53, ascq = 2;
        break;
    case -14:
        key = 6, asc = 0x28;
        break;
    default:
        break;
    }
    res[IUSB_STATUS_OFF] = st;
    res[IUSB_SENSE_KEY_OFF] = key;
    res[IUSB_ASC_OFF] = asc;
    res[IUSB_ASCQ_OFF] = ascq;
}

void CCDROMMediaReader::SetErrorStatus(int code, IUSB_SCSI_PACKET *res) {
    CDROMSetErrorStatus(code, res->raw);
}
