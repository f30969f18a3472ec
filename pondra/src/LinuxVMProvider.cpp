#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fd.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "BootSector.h"
#include "Devices.h"
#include "VMProvider.h"

namespace pondra {

long LinuxVMProvider::openDrive(const std::string &path, bool write, bool lock) {
    if (write) {
        if (type_ == TYPE_ISO_IMAGE)
            return -1;
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return -1;
        }
        if (type_ == TYPE_FLOPPY_IMAGE) {
            struct stat st {};
            if (fstat(fd, &st) != 0)
                return fd;
            if (!(st.st_mode & S_IWUSR)) {
                flock(fd, LOCK_UN);
                ::close(fd);
                return -1;
            }
        } else if (!isFloppyWritable(fd)) {
            flock(fd, LOCK_UN);
            ::close(fd);
            return -1;
        }
        return fd;
    }
    int flags = O_RDONLY | O_NONBLOCK | O_LARGEFILE | O_CLOEXEC;
    if (lock)
        flags |= O_EXCL;
    int fd = ::open(path.c_str(), flags);
    return fd < 0 ? -1 : fd;
}

int LinuxVMProvider::closeDrive(long handle) {
    return ::close(static_cast<int>(handle));
}

int64_t LinuxVMProvider::seekDrive(long handle, int64_t offset) {
    return lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET);
}

int LinuxVMProvider::writeDrive(LocalDevice &device, long block, int blocks, const unsigned char *data) {
    long long want = static_cast<long long>(blocks) * device.getBlockSize();
    off_t at = static_cast<off_t>(block) * device.getBlockSize();
    // An image file is never extended: a write that would reach past its end writes nothing.
    struct stat st {};
    if (fstat(static_cast<int>(device.getFileHandle()), &st) == 0 && S_ISREG(st.st_mode) && at + want > st.st_size)
        return 0;
    long long done = 0;
    while (done < want) {
        ssize_t r = ::pwrite(static_cast<int>(device.getFileHandle()), data + done, static_cast<size_t>(want - done),
                             at + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += r;
    }
    if (done < want)
        perror("writeDrive:");
    return static_cast<int>(done);
}

int LinuxVMProvider::readDrive(long handle, int size, unsigned char *buffer) {
    return static_cast<int>(::read(static_cast<int>(handle), buffer, size));
}

int LinuxVMProvider::readDrive(LocalDevice &device, long handle, long block, int blocks, unsigned char *buffer) {
    int bs = device.getBlockSize();
    return static_cast<int>(
        ::pread(static_cast<int>(handle), buffer, static_cast<size_t>(blocks) * bs, static_cast<off_t>(block) * bs));
}

int LinuxVMProvider::readSectors(long handle, int sectorSize, int count, long first, unsigned char *buffer) {
    long want = static_cast<long>(sectorSize) * count;
    ssize_t r = ::pread(static_cast<int>(handle), buffer, want, static_cast<off_t>(first) * sectorSize);
    return r == want ? static_cast<int>(r) : -1;
}

namespace {
int cdDoorOp(const std::string &path, unsigned long request, long arg) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int r = ioctl(fd, request, arg);
    ::close(fd);
    return r < 0 ? -1 : 0;
}
} // namespace

int LinuxVMProvider::lockCd(const std::string &path) {
    return cdDoorOp(path, CDROM_LOCKDOOR, 1);
}
int LinuxVMProvider::unLockCd(const std::string &path) {
    return cdDoorOp(path, CDROM_LOCKDOOR, 0);
}

int LinuxVMProvider::ejectCd(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int r = ioctl(fd, CDROMEJECT, 0);
    if (r < 0) {
        int e = errno;
        printf("eject error: %i %s\n", e, strerror(e));
        ::close(fd);
        return -1;
    }
    ::close(fd);
    return 0;
}

bool LinuxVMProvider::isFloppyWritable(long handle) {
    int fd = static_cast<int>(handle);
    if (ioctl(fd, FDCLRPRM, 0) < 0) {
        // Not a floppy drive. A handle that is no block device either (a regular file) has no
        // read-only flag to report and counts as writable.
        int ro = 0;
        if (ioctl(fd, BLKROGET, &ro) < 0)
            ro = 0;
        return ro == 0;
    }
    struct floppy_drive_struct st {};
    if (ioctl(fd, FDGETDRVSTAT, &st) < 0) {
        perror("ioctl FDGETDRVSTAT");
        return false;
    }
    return (st.flags & 0x20) != 0;
}

bool LinuxVMProvider::isDeviceWritable(LocalDevice &device) {
    FILE *f = fopen(device.getPath().c_str(), "r");
    if (f) {
        fclose(f);
        device.setWritable(true);
    } else {
        device.setWritable(errno != EACCES);
    }
    return device.isWritable();
}

int LinuxVMProvider::getCdCapacity(LocalDevice &device, int out[2]) {
    int fd = ::open(device.getDisplayableType().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 1) {
        if (fd == 0)
            ::close(fd);
        out[0] = out[1] = 0;
        return 1;
    }
    unsigned long sectors = 0;
    if (ioctl(fd, BLKGETSIZE, &sectors) < 0) {
        ::close(fd);
        return 1;
    }
    out[0] = static_cast<int>(device.getType() == TYPE_CD_DVD ? sectors / 4 : sectors);
    int ssz = 0;
    if (ioctl(fd, BLKSSZGET, &ssz) < 0)
        ssz = 0;
    out[1] = ssz;
    ::close(fd);
    return 0;
}

int LinuxVMProvider::getCdToc(LocalDevice &device, unsigned char *buffer) {
    int fd = ::open(device.getDisplayableType().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct cdrom_tochdr hdr {};
    if (ioctl(fd, CDROMREADTOCHDR, &hdr) < 0) {
        ::close(fd);
        return -1;
    }
    int count = 0;
    auto entry = [&](int track) -> bool {
        if (count >= 100)
            return false;
        struct cdrom_tocentry e {};
        e.cdte_track = static_cast<unsigned char>(track);
        e.cdte_format = CDROM_LBA;
        if (ioctl(fd, CDROMREADTOCENTRY, &e) < 0)
            return false;
        unsigned char *d = buffer + 4 + 8 * count;
        d[0] = 0;
        d[1] = static_cast<unsigned char>((e.cdte_adr << 4) | (e.cdte_ctrl & 0x0F));
        d[2] = static_cast<unsigned char>(track);
        d[3] = 0;
        uint32_t lba = static_cast<uint32_t>(e.cdte_addr.lba);
        d[4] = static_cast<unsigned char>(lba >> 24);
        d[5] = static_cast<unsigned char>(lba >> 16);
        d[6] = static_cast<unsigned char>(lba >> 8);
        d[7] = static_cast<unsigned char>(lba);
        ++count;
        return true;
    };
    for (int t = hdr.cdth_trk0; t <= hdr.cdth_trk1; ++t)
        if (!entry(t)) {
            ::close(fd);
            return -1;
        }
    if (!entry(0xAA)) {
        ::close(fd);
        return -1;
    }
    ::close(fd);
    int dataLength = 2 + 8 * count;
    buffer[0] = static_cast<unsigned char>(dataLength >> 8);
    buffer[1] = static_cast<unsigned char>(dataLength);
    buffer[2] = hdr.cdth_trk0;
    buffer[3] = hdr.cdth_trk1;
    return 4 + 8 * count;
}

long LinuxVMProvider::getFileSize(const std::string &path, int blockSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::string(path);
    in.seekg(0, std::ios::end);
    long long bytes = static_cast<long long>(in.tellg());
    if (bytes < 0)
        throw std::string(path);
    return static_cast<long>(bytes / blockSize);
}

void LinuxVMProvider::initializeFloppy(LocalDevice &device, bool drive) {
    const std::string path = device.getDisplayableType();
    long blocks;
    if (drive) {
        int cap[2] = {0, 0};
        getFloppyCapacity(device, cap);
        device.setCapacity(cap[0]);
        device.setBlockSize(cap[1]);
        blocks = cap[0];
    } else {
        device.setBlockSize(512);
        blocks = getFileSize(path, 512);
        device.setCapacity(static_cast<int>(blocks));
    }
    long fd = openDrive(path, device.isWritable(), true);
    if (fd < 1) {
        fd = openDrive(path, false, false);
        if (fd < 1) {
            if (drive)
                throw "Unable to open drive";
            printf("Error: Unable to open floppy image file %s\n", path.c_str());
            throw "Unable to open floppy image file";
        }
        device.setWritable(false);
    }
    int chs[4] = {0, 0, 0, 0};
    try {
        BootSector boot(fd, drive ? 102 : 103);
        boot.getCHS(blocks, chs);
    } catch (...) {
        closeDrive(fd);
        throw;
    }
    // The exposed window ends where the medium ends: a partition that claims more blocks than the
    // file or drive holds is cut there, so no request can reach (or grow) anything past it.
    off_t end = lseek(static_cast<int>(fd), 0, SEEK_END);
    if (end >= 0) {
        long start = drive ? chs[3] : 0;
        long held = static_cast<long>(end / 512);
        blocks = std::clamp(held - start, 0L, std::max(blocks, 0L));
    }
    device.setPartitionBlks(blocks);
    device.setBlockSize(512);
    device.setFloppyUSBProperties(chs[0], chs[1], chs[2]);
    if (drive)
        device.setLBAStart(chs[3]);
    closeDrive(fd);
}

void LinuxVMProvider::initialize(LocalDevice &device) {
    type_ = device.getType();
    const std::string path = device.getDisplayableType();
    switch (type_) {
    case TYPE_CD_DVD: {
        int cap[2] = {0, 0};
        if (getCdCapacity(device, cap) != 0 || cap[0] == 0)
            throw "Unable to get Capacity.";
        device.setCapacity(cap[0]);
        device.setBlockSize(cap[1]);
        unsigned char toc[LocalDevice::TOC_SIZE] = {};
        int len = getCdToc(device, toc);
        if (len <= 0)
            throw "Unable to get Table of Contents.";
        device.setCdTocData(toc, len);
        device.setFileHandle(openDrive(path, false, false));
        break;
    }
    case TYPE_ISO_IMAGE: {
        device.setBlockSize(2048);
        device.setCapacity(static_cast<int>(getFileSize(path, 2048)));
        unsigned char toc[32];
        int len = LocalDevice::getCdTocFromImage(toc);
        device.setCdTocData(toc, len);
        break;
    }
    case TYPE_BLOCK_IMAGE:
        device.setBlockSize(512);
        device.setCapacity(static_cast<int>(getFileSize(path, 512)));
        break;
    case TYPE_FLOPPY_IMAGE:
        initializeFloppy(device, false);
        break;
    case TYPE_FLOPPY:
        initializeFloppy(device, true);
        break;
    default:
        break;
    }
}

} // namespace pondra
