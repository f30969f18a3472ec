// CD/DVD drive reader on Linux block devices and the CD-ROM driver.
#pragma once

#include "CDROMReader.h"

#include <cstdio>
#include <linux/cdrom.h>
#include <sys/stat.h>

// Device operations of the CD/DVD drive reader; tests replace them to stand in for a drive.
struct CDROMDeviceOps {
    int (*stat)(const char *path, struct stat *st);
    int (*open)(const char *path, int flags);
    int (*close)(int fd);
    int (*discStatus)(int fd);
    int (*readTocHeader)(int fd, cdrom_tochdr *hdr);
    int (*readTocEntry)(int fd, cdrom_tocentry *entry);
    off_t (*lseek)(int fd, off_t offset, int whence);
    ssize_t (*read)(int fd, void *buf, size_t len);
    FILE *(*popen)(const char *command, const char *mode);
    int (*pclose)(FILE *f);
};
extern CDROMDeviceOps g_cdromDeviceOps;
const CDROMDeviceOps &DefaultCDROMDeviceOps();

class CLinuxMediaReader : public CCDROMMediaReader {
public:
    CLinuxMediaReader();
    ~CLinuxMediaReader() override;

    int OpenDevice(const char *path, int byteOrder) override;
    int CloseDevice() override;
    int ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) override;
    int ListCDROMDrives(char *list) override;

    int TestUnitReady() override;
    int ReadActualCapacity(uint32_t *blockSize, uint32_t *blockCount) override;
    int ReadTOC(const uint8_t *cdb, uint32_t *length, uint8_t *data) override;
    int ReadCDROM(uint32_t firstBlock, uint32_t count, uint32_t *length, uint8_t *data) override;

    int GetSectorSize(uint32_t *sectorSize);
    int OpenDrive();
    int ValidateDrive();
    void CloseDrive();

private:
    uint32_t m_sectorSize = 0;
    uint32_t m_lastBlockCount = 0;
    int m_fd = -1;
    char m_devicePath[257] = {};
};

// Room for the drive list of ListCDROMDrives (NUL-separated paths and a closing empty entry).
enum : size_t { CDROM_DRIVE_LIST_LEN = 64 * 16 };
