// Access to local media: drives and image files.
#pragma once
#include <cstdint>
#include <list>
#include <string>

namespace pondra {

class LocalDevice;
class DeviceManager;

class VMProvider {
public:
    virtual int getLocalDevices(DeviceManager &manager, std::list<LocalDevice> &list) = 0;
    virtual int getLocalDevices(std::list<LocalDevice> &list) = 0;
    virtual int getFloppyCapacity(LocalDevice &device, int out[2]) = 0;
    virtual long openDrive(const std::string &path, bool write, bool lock) = 0;
    virtual int closeDrive(long handle) = 0;
    virtual int64_t seekDrive(long handle, int64_t offset) = 0;
    virtual int writeDrive(long handle, int size, const unsigned char *data) = 0;
    virtual int writeDrive(LocalDevice &device, long block, int blocks, const unsigned char *data) = 0;
    virtual int readDrive(long handle, int size, unsigned char *buffer) = 0;
    virtual int readCdDrive(long handle, int a, int b, unsigned char *buffer) = 0;
    virtual int readDrive(LocalDevice &device, long handle, long block, int blocks, unsigned char *buffer) = 0;
    virtual int readSectors(long handle, int sectorSize, int count, long first, unsigned char *buffer) = 0;
    virtual int writeSectors(long handle, int a, int b, int c, const unsigned char *data) = 0;
    virtual int lockCd(const std::string &path) = 0;
    virtual int unLockCd(const std::string &path) = 0;
    virtual int ejectCd(const std::string &path) = 0;
    virtual bool isFloppyWritable(long handle) = 0;
    virtual bool isDeviceWritable(LocalDevice &device) = 0;
    virtual int getCdToc(LocalDevice &device, unsigned char *buffer) = 0;
    virtual int getCdCapacity(LocalDevice &device, int out[2]) = 0;
    virtual int getDriveGeometry(const std::string &path, unsigned int &out) = 0;
    virtual int storageCheckVerify(LocalDevice &device, const std::string &path, unsigned int &out) = 0;
    virtual void initialize(LocalDevice &device) = 0;
    virtual int readBlocks(LocalDevice &device, long block, int count, unsigned char *buffer) = 0;
    virtual int getLocalDeviceType(const std::string &path) = 0;
    virtual void setType(int type) = 0;

protected:
    ~VMProvider() = default;
};

class LinuxVMProvider : public VMProvider {
public:
    LinuxVMProvider() = default;
    virtual ~LinuxVMProvider() = default;
    int getLocalDevices(DeviceManager &, std::list<LocalDevice> &) override { return 0; }
    int getLocalDevices(std::list<LocalDevice> &) override { return 0; }
    int getFloppyCapacity(LocalDevice &device, int out[2]) override { return getCdCapacity(device, out); }
    long openDrive(const std::string &path, bool write, bool lock) override;
    int closeDrive(long handle) override;
    int64_t seekDrive(long handle, int64_t offset) override;
    int writeDrive(long, int, const unsigned char *) override { return 0; }
    int writeDrive(LocalDevice &device, long block, int blocks, const unsigned char *data) override;
    int readDrive(long handle, int size, unsigned char *buffer) override;
    int readCdDrive(long, int, int, unsigned char *) override { return 0; }
    int readDrive(LocalDevice &device, long handle, long block, int blocks, unsigned char *buffer) override;
    int readSectors(long handle, int sectorSize, int count, long first, unsigned char *buffer) override;
    int writeSectors(long, int, int, int, const unsigned char *) override { return 0; }
    int lockCd(const std::string &path) override;
    int unLockCd(const std::string &path) override;
    int ejectCd(const std::string &path) override;
    bool isFloppyWritable(long handle) override;
    bool isDeviceWritable(LocalDevice &device) override;
    int getCdToc(LocalDevice &device, unsigned char *buffer) override;
    int getCdCapacity(LocalDevice &device, int out[2]) override;
    int getDriveGeometry(const std::string &, unsigned int &) override { return 0; }
    int storageCheckVerify(LocalDevice &, const std::string &, unsigned int &) override { return 0; }
    void initialize(LocalDevice &device) override;
    int readBlocks(LocalDevice &, long, int, unsigned char *) override { return 0; }
    int getLocalDeviceType(const std::string &) override { return 0; }
    void setType(int type) override { type_ = type; }

    long getFileSize(const std::string &path, int blockSize);
    int getType() const { return type_; }

private:
    void initializeFloppy(LocalDevice &device, bool drive);
    int type_ = 0;
};

} // namespace pondra
