// CD/DVD reader interfaces and their sense data.
#pragma once

#include "IUSBPacket.h"

#include <cstdint>

class CCDROMReader {
public:
    virtual int OpenDevice(const char *path, int byteOrder) = 0;
    virtual int CloseDevice() = 0;
    virtual int ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) = 0;
    virtual int ListCDROMDrives(char *list) = 0;
    virtual const char *GetVersion() = 0;
    virtual ~CCDROMReader() = default;
};

class CCDROMMediaReader : public CCDROMReader {
public:
    const char *GetVersion() override { return "1.8"; }

    virtual int TestUnitReady() = 0;
    virtual int ReadActualCapacity(uint32_t *blockSize, uint32_t *blockCount) = 0;
    virtual int ReadTOC(const uint8_t *cdb, uint32_t *length, uint8_t *data) = 0;
    virtual int ReadCDROM(uint32_t firstBlock, uint32_t count, uint32_t *length, uint8_t *data) = 0;
    virtual void SetErrorStatus(int code, IUSB_SCSI_PACKET *res);

protected:
    int m_byteOrder = 0;
    uint8_t m_open = 0;
};

// Status and sense of a reader status code for the CD/DVD readers.
void CDROMSetErrorStatus(int code, uint8_t *res);
