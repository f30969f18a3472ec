// ISO 9660 image reader: emulates a CD/DVD drive over an image file.
#pragma once

#include "CDROMReader.h"

struct IsoImageState {
    char path[260];
    int descriptor;
    uint32_t blockCount;
    uint32_t blockLength;
    int byteOrder;
    uint8_t firstCommand;
    uint8_t open;
    uint8_t attention;
};

int ReadIsoImageCapacity(IsoImageState *rec);
int OpenCDROMImage(const char *path, IsoImageState *rec);
int CloseCDROMImage(IsoImageState *rec);
void SetByteOrder(IsoImageState *rec, int byteOrder);
int ExecuteSCSICmd(const uint8_t *req, uint8_t *res, uint32_t *dataLen, IsoImageState *rec);

uint16_t cd_read_unaligned_int16(const void *p);
uint32_t cd_read_unaligned_int32(const void *p);
void cd_write_unaligned_int16(void *p, uint16_t v);
void cd_write_unaligned_int32(void *p, uint32_t v);
uint16_t get_iso_723(const uint8_t *p);

class CCDROMImgFileReader : public CCDROMReader {
public:
    CCDROMImgFileReader();
    int OpenDevice(const char *path, int byteOrder) override;
    int CloseDevice() override;
    int ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) override;
    int ListCDROMDrives(char *) override { return 0; }
    const char *GetVersion() override { return "1.8"; }
    ~CCDROMImgFileReader() override;

private:
    [[maybe_unused]] int m_reserved = 0;
    IsoImageState m_state;
};
