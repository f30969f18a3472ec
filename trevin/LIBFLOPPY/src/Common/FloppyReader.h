// Floppy/USB reader interfaces, sense data and the answer formats both floppy readers produce.
#pragma once

#include "IUSBPacket.h"

#include <cstdint>

class CFloppyReader {
public:
    virtual int OpenDevice(const char *path, int byteOrder) = 0;
    virtual int CloseDevice() = 0;
    virtual int ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) = 0;
    virtual int ListFloppyDrives(char *list) = 0;
    virtual int CreateFloppyImage(const char *imagePath) = 0;
    virtual int LoadFromImage(const char *imagePath) = 0;
    virtual const char *GetVersion() = 0;
    virtual ~CFloppyReader() = default;
};

class CFloppyMediaReader : public CFloppyReader {
public:
    int CreateFloppyImage(const char *imagePath) override;
    int LoadFromImage(const char *imagePath) override;
    const char *GetVersion() override { return "1.9"; }

    virtual int TestUnitReady() = 0;
    virtual int ReadCapacity(uint32_t *blockSize, uint32_t *blockCount) = 0;
    virtual int ReadFloppy(uint32_t firstBlock, uint32_t count, uint32_t *length, uint8_t *data) = 0;
    virtual int WriteFloppy(uint32_t firstBlock, uint32_t count, const uint8_t *data) = 0;
    virtual void SetErrorStatus(int code, IUSB_SCSI_PACKET *res);

    int GetProgress() const { return m_progress; }
    void Cancel() { m_cancel = 1; }

protected:
    int m_byteOrder = 0;
    int m_progress = 0;
    uint8_t m_cancel = 0;
    uint8_t m_open = 0;
};

// Status and sense of a reader status code for the floppy readers.
void FloppySetErrorStatus(int code, uint8_t *res);

// Floppy answer formats (data = packet data area at offset 61).
enum : uint32_t { FLOPPY_LARGE_MEDIUM_BLOCKS = 16065 };
uint32_t FloppyFillReadFormatCapacities(uint8_t *data, bool capacityOk, uint32_t blocks, uint32_t blockLen,
                                        int byteOrder);
uint32_t FloppyFillReadCapacity(uint8_t *data, uint32_t blocks, uint32_t blockLen, int byteOrder);
uint32_t FloppyFillModeSense(uint8_t *data, uint32_t blocks, uint32_t blockLen, const uint8_t *bootSector,
                             int byteOrder);
bool IsFSFAT32(const uint8_t *bootSector);
bool IsFSFAT16(const uint8_t *bootSector);
// Answer-only adjustment of block 0 of a large medium (the medium keeps its own values).
void FloppyAdjustBootSector(uint8_t *block0, uint32_t length, uint32_t blocks);
