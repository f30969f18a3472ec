// Floppy/USB image reader: emulates a floppy drive over an image file or a device node read as an image.
#pragma once

#include "FloppyReader.h"

#include <cstdio>

struct FloppyImageState {
    char path[260];
    FILE *stream;
    int byteOrder;
    uint32_t blockLength;
    uint32_t blockCount;
    uint8_t firstCommand;
    uint8_t open;
    uint8_t readOnly;
};

int ReadFloppyImageGeometry(FloppyImageState *rec);
int OpenFloppyImage(const char *path, FloppyImageState *rec);
int CloseFloppyImage(FloppyImageState *rec);
void SetFloppyByteOrder(FloppyImageState *rec, int byteOrder);
void SetImageReadOnly(FloppyImageState *rec, uint8_t readOnly);
int ExecuteFloppyImageSCSICmd(const uint8_t *req, uint8_t *res, uint32_t *dataLen, FloppyImageState *rec);

uint16_t fd_read_unaligned_int16(const void *p);
uint32_t fd_read_unaligned_int32(const void *p);
void fd_write_unaligned_int16(void *p, uint16_t v);
void fd_write_unaligned_int32(void *p, uint32_t v);

class CFloppyImgFileReader : public CFloppyReader {
public:
    CFloppyImgFileReader();
    int OpenDevice(const char *path, int byteOrder) override;
    int CloseDevice() override;
    int ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) override;
    int ListFloppyDrives(char *) override { return 0; }
    int CreateFloppyImage(const char *imagePath) override;
    int LoadFromImage(const char *imagePath) override;
    const char *GetVersion() override { return "1.9"; }
    ~CFloppyImgFileReader() override;

private:
    [[maybe_unused]] int m_reserved = 0;
    int m_progress = 0;
    uint8_t m_cancel = 0;
    FloppyImageState m_state;
};
