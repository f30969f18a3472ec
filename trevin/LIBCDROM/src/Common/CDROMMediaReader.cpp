#include "CDROMReader.h"
#include "ReaderSense.h"

namespace {
const ReaderSenseRow kCDROMSense[] = {{-14, 1, 6, 0x28, 0}};
} // namespace

void CDROMSetErrorStatus(int code, uint8_t *res) {
    PutReaderSense(code, res, kCDROMSense);
}

void CCDROMMediaReader::SetErrorStatus(int code, IUSB_SCSI_PACKET *res) {
    CDROMSetErrorStatus(code, res->raw);
}
