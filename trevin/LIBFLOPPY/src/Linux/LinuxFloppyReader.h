// Floppy/USB drive reader on Linux block devices and the floppy driver.
#pragma once

#include "FloppyReader.h"

#include <cstdio>
#include <linux/fd.h>

// Device operations of the floppy drive reader; tests replace them to stand in for a drive.
struct FloppyDeviceOps {
    int (*open)(const char *path, int flags);
    int (*close)(int fd);
    int (*getDriveType)(int fd, floppy_drive_name name);
    int (*pollDriveState)(int fd, floppy_drive_struct *state);
    int (*getParameters)(int fd, floppy_struct *params);
    off_t (*lseek)(int fd, off_t offset, int whence);
    ssize_t (*read)(int fd, void *buf, size_t len);
    ssize_t (*write)(int fd, const void *buf, size_t len);
    FILE *(*popen)(const char *command, const char *mode);
    int (*pclose)(FILE *f);
};
extern FloppyDeviceOps g_floppyDeviceOps;
const FloppyDeviceOps &DefaultFloppyDeviceOps();

class CLinuxFloppyReader : public CFloppyMediaReader {
public:
    CLinuxFloppyReader();
    ~CLinuxFloppyReader() override;

    int OpenDevice(const char *path, int byteOrder) override;
    int CloseDevice() override;
    int ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) override;
    int ListFloppyDrives(char *list) override;

    int TestUnitReady() override;
    int ReadCapacity(uint32_t *blockSize, uint32_t *blockCount) override;
    int ReadFloppy(uint32_t firstBlock, uint32_t count, uint32_t *length, uint8_t *data) override;
    int WriteFloppy(uint32_t firstBlock, uint32_t count, const uint8_t *data) override;

    int ValidateDrive();
    int OpenDriveReadOnly();
    int OpenDriveWritable();
    void CloseDrive();

    // Program-wide state shared by all floppy drive readers (reset by tests).
    static void ResetDriveState();

private:
    uint32_t m_blockLength = 0;
    uint32_t m_blockCount = 0;
    uint8_t m_firstCommand = 0;
    char m_devicePath[259] = {};
    int m_fd = -1;
};

// Room for the device list of ListFloppyDrives (NUL-separated paths).
enum : size_t { FLOPPY_DRIVE_LIST_LEN = 64 * 16 };
