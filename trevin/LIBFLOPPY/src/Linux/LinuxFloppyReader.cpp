#include "LinuxFloppyReader.h"
#include "DeviceCalls.h"
#include "idbg.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

static const char kSrc[] = "LIBFLOPPY/src/Linux/LinuxFloppyReader";

namespace {
int DevDriveType(int fd, floppy_drive_name name) {
    return ioctl(fd, FDGETDRVTYP, name);
}
int DevPoll(int fd, floppy_drive_struct *s) {
    return ioctl(fd, FDPOLLDRVSTAT, s);
}
int DevParams(int fd, floppy_struct *p) {
    return ioctl(fd, FDGETPRM, p);
}
ssize_t DevWrite(int fd, const void *b, size_t n) {
    return ::write(fd, b, n);
}

const FloppyDeviceOps kDefaultOps = {devcalls::Open, devcalls::Close, DevDriveType, DevPoll,         DevParams,
                                     devcalls::Seek, devcalls::Read,  DevWrite,     devcalls::Popen, devcalls::Pclose};

// Last media generation number seen from the floppy driver, and the marker of a capacity read that failed.
std::atomic<unsigned long> g_lastGeneration{0};
std::atomic<bool> g_capacityLost{false};

// Runs a fixed command and hands each output line (cut to the buffer) to the callback.
template <typename F> bool ForEachLine(const char *command, size_t maxLen, F &&onLine) {
    return devcalls::ForEachLine(g_floppyDeviceOps.popen, g_floppyDeviceOps.pclose, command, maxLen,
                                 [&](const char *line, size_t) { onLine(line); });
}

// Moves want bytes through a read or write operation, retrying interrupted calls; returns the bytes moved
// (fewer when the medium ends first) or -1 on an I/O error.
template <typename Op, typename Byte> ssize_t TransferAll(Op op, int fd, Byte *data, size_t want) {
    size_t done = 0;
    while (done < want) {
        ssize_t n = op(fd, data + done, want - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}
} // namespace

FloppyDeviceOps g_floppyDeviceOps = kDefaultOps;
const FloppyDeviceOps &DefaultFloppyDeviceOps() {
    return kDefaultOps;
}

void CLinuxFloppyReader::ResetDriveState() {
    g_lastGeneration = 0;
    g_capacityLost = false;
}

CLinuxFloppyReader::CLinuxFloppyReader() {
    m_open = 0;
    m_progress = 0;
    m_cancel = 0;
}

CLinuxFloppyReader::~CLinuxFloppyReader() {
    CloseDevice();
    CloseDrive();
}

int CLinuxFloppyReader::ListFloppyDrives(char *list) {
    size_t used = 0;
    int entries = 0;
    auto add = [&](const char *path) {
        size_t len = strlen(path) + 1;
        if (used + len > FLOPPY_DRIVE_LIST_LEN)
            return;
        memcpy(list + used, path, len);
        used += len;
        ++entries;
    };
    char path[32];
    for (int n = 0; n < 8; ++n) {
        snprintf(path, sizeof path, "/dev/fd%d", n);
        int fd = g_floppyDeviceOps.open(path, O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        floppy_drive_name name = {};
        if (g_floppyDeviceOps.getDriveType(fd, name) == 0 && strncmp(name, "H1440", sizeof name) == 0)
            add(path);
        g_floppyDeviceOps.close(fd);
    }

    enum { kMaxEntries = 32 };
    int types[kMaxEntries];
    int typeCount = 0;
    ForEachLine("grep \"Type: \" /proc/scsi/scsi | awk '{ print $2 }'", 511, [&](const char *line) {
        if (typeCount >= kMaxEntries)
            return;
        if (strcmp(line, "Direct-Access") == 0)
            types[typeCount++] = 1;
        else if (strcmp(line, "CD-ROM") == 0)
            types[typeCount++] = 0;
    });
    int attached[kMaxEntries];
    int attachedCount = 0;
    ForEachLine("grep -r \"Attached: \" /proc/scsi/usb-storage* 2> /dev/null | sort | awk '{print $3}'", 511,
                [&](const char *line) {
                    if (attachedCount < kMaxEntries)
                        attached[attachedCount++] = strstr(line, "Yes") ? 1 : 0;
                });
    char letter = 'a';
    int i = 0;
    ForEachLine("grep -r \"Protocol: \" /proc/scsi/usb-storage* 2> /dev/null | sort ", 511, [&](const char *line) {
        // Entries beyond those filled count as not attached / not a disk.
        bool isAttached = i < attachedCount && attached[i] == 1;
        bool isDisk = i < typeCount && types[i] == 1;
        if (strstr(line, "Uniform Floppy Interface") && isAttached) {
            char dev[16];
            snprintf(dev, sizeof dev, "/dev/sd%c", letter);
            add(dev);
            ++letter;
        } else if (isDisk) {
            ++letter;
        }
        ++i;
    });
    bool started = ForEachLine(
        "for i in `ls /sys/block/ | grep sd`;do echo;`readlink /sys/block/$i | grep -q usb`;Ret1=$?;`readlink "
        "/sys/block/$i/device | grep -q usb`;Ret2=$?;if [ $Ret1 -eq 1 -a $Ret2 -eq 1 ];then for p in `ls "
        "/sys/block/$i/ | grep $i`;do echo;done;else p=;for p in `ls /sys/block/$i/ | grep $i`;do echo -n $i;echo "
        "`cat /sys/block/$i/removable`;break;done;if [ -z $p ];then echo $i;fi;fi;done;",
        15, [&](const char *line) {
            size_t len = strlen(line);
            if ((len == 3 || len == 4) && strncmp(line, "sd", 2) == 0) {
                char dev[16];
                snprintf(dev, sizeof dev, "/dev/%s", line);
                add(dev);
            }
        });
    if (!started)
        printf("Error popen\n");
    return entries;
}

int CLinuxFloppyReader::ValidateDrive() {
    std::unique_ptr<char[]> list(new char[FLOPPY_DRIVE_LIST_LEN]());
    int n = ListFloppyDrives(list.get());
    const char *entry = list.get();
    for (int i = 0; i < n; ++i) {
        if (strcmp(entry, m_devicePath) == 0)
            return 0;
        entry += strlen(entry) + 1;
    }
    return -5;
}

int CLinuxFloppyReader::OpenDevice(const char *path, int byteOrder) {
    if (m_open) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]Device is already in open state\n", kSrc, 180);
        return -12;
    }
    if (strlen(path) > 258)
        return -10;
    snprintf(m_devicePath, sizeof m_devicePath, "%s", path);
    m_byteOrder = byteOrder;
    int rc = ValidateDrive();
    if (rc != 0) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]Invalid Floppy Device\n", kSrc, 193);
        CloseDevice();
        return rc;
    }
    m_open = 1;
    m_firstCommand = 1;
    return 0;
}

int CLinuxFloppyReader::CloseDevice() {
    m_open = 0;
    m_firstCommand = 0;
    return 0;
}

int CLinuxFloppyReader::OpenDriveReadOnly() {
    m_fd = g_floppyDeviceOps.open(m_devicePath, O_RDONLY);
    return m_fd < 0 ? -5 : 0;
}

int CLinuxFloppyReader::OpenDriveWritable() {
    m_fd = g_floppyDeviceOps.open(m_devicePath, O_RDWR);
    if (m_fd < 0)
        return errno == EROFS ? -13 : -5;
    return 0;
}

void CLinuxFloppyReader::CloseDrive() {
    if (m_fd >= 0) {
        g_floppyDeviceOps.close(m_fd);
        m_fd = -1;
    }
}

int CLinuxFloppyReader::ReadCapacity(uint32_t *blockSize, uint32_t *blockCount) {
    floppy_drive_struct state = {};
    if (g_floppyDeviceOps.pollDriveState(m_fd, &state) != 0)
        return -5;
    int rc = 0;
    const unsigned long generation = (unsigned long)(state.generation);
    if (generation != g_lastGeneration) {
        g_lastGeneration = generation;
        rc = -3;
    }
    floppy_struct params = {};
    if (g_floppyDeviceOps.getParameters(m_fd, &params) != 0) {
        *blockSize = 0;
        *blockCount = 0;
        return -5;
    }
    *blockCount = params.size;
    *blockSize = (params.rate & 0x04) ? 512u : 128u << ((((params.rate >> 3) + 2)) & 7);
    return rc;
}

int CLinuxFloppyReader::TestUnitReady() {
    return ReadCapacity(&m_blockLength, &m_blockCount);
}

int CLinuxFloppyReader::ReadFloppy(uint32_t firstBlock, uint32_t count, uint32_t *length, uint8_t *data) {
    *length = 0;
    if (m_blockLength == 0) {
        int rc = TestUnitReady();
        if (rc != 0)
            return rc;
    }
    if (count == 0)
        return 0;
    if (g_floppyDeviceOps.lseek(m_fd, off_t(uint64_t(firstBlock) * m_blockLength), SEEK_SET) < 0)
        return -1;
    ssize_t done = TransferAll(g_floppyDeviceOps.read, m_fd, data, size_t(count) * m_blockLength);
    if (done < 0)
        return -4;
    if (done == 0)
        return -1;
    *length = uint32_t(done);
    return 0;
}

int CLinuxFloppyReader::WriteFloppy(uint32_t firstBlock, uint32_t count, const uint8_t *data) {
    if (m_blockLength == 0) {
        int rc = TestUnitReady();
        if (rc != 0)
            return rc;
    }
    if (count == 0)
        return 0;
    if (g_floppyDeviceOps.lseek(m_fd, off_t(uint64_t(firstBlock) * m_blockLength), SEEK_SET) < 0)
        return -1;
    ssize_t done = TransferAll(g_floppyDeviceOps.write, m_fd, data, size_t(count) * m_blockLength);
    if (done < 0)
        return -4;
    return done > 0 ? 0 : -1;
}

int CLinuxFloppyReader::ExecuteSCSICmd(const IUSB_SCSI_PACKET *reqPkt, IUSB_SCSI_PACKET *resPkt, uint32_t *dataLen) {
    const uint8_t *req = reqPkt->raw;
    uint8_t *res = resPkt->raw;
    memcpy(res, req, IUSB_COPY_LEN);
    *dataLen = 0;
    uint8_t *data = res + IUSB_DATA_OFF;
    const uint8_t *cdb = req + IUSB_CDB_OFF;
    int rc;
    if (!m_open) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]ExecuteSCSICmd called before using OpenDevice\n", kSrc, 278);
        rc = -5;
    } else if (m_firstCommand) {
        m_firstCommand = 0;
        rc = -3;
    } else if (g_capacityLost.exchange(false)) {
        rc = -3;
    } else if ((rc = OpenDriveReadOnly()) == 0) {
        switch (cdb[0]) {
        case 0x00:
            rc = TestUnitReady();
            break;
        case 0x23: {
            uint32_t len = 0, blocks = 0;
            int cap = ReadCapacity(&len, &blocks);
            bool ok = (cap == 0 || cap == -3) && len != 0;
            if (!ok)
                g_capacityLost = true; // the next command reports the change
            *dataLen = FloppyFillReadFormatCapacities(data, ok, blocks, len, m_byteOrder);
            rc = 0;
            break;
        }
        case 0x25: {
            uint32_t len = 0, blocks = 0;
            rc = ReadCapacity(&len, &blocks);
            if (rc == 0)
                *dataLen = FloppyFillReadCapacity(data, blocks, len, m_byteOrder);
            break;
        }
        case 0x28:
        case 0x2A: {
            if (m_blockLength == 0 && (rc = TestUnitReady()) != 0)
                break;
            const uint32_t lba = get_ordered32(cdb + 2, m_byteOrder);
            const uint32_t count = get_ordered16(cdb + 7, m_byteOrder);
            if (count > 256 || uint64_t(count) * m_blockLength > IUSB_DATA_AREA) {
                rc = -6;
                break;
            }
            if (cdb[0] == 0x28) {
                rc = ReadFloppy(lba, count, dataLen, data);
                if (rc == 0 && lba == 0) {
                    uint32_t len = 0, blocks = 0;
                    int cap = ReadCapacity(&len, &blocks);
                    if (cap == 0 || cap == -3)
                        FloppyAdjustBootSector(data, *dataLen, blocks);
                }
            } else {
                CloseDrive();
                if ((rc = OpenDriveWritable()) != 0)
                    break;
                if (uint64_t(count) * m_blockLength > iusb_request_data_bytes(req))
                    rc = -6;
                else
                    rc = WriteFloppy(lba, count, req + IUSB_DATA_OFF);
            }
            break;
        }
        case 0x04:
        case 0x1B:
        case 0x1E:
            rc = 0;
            break;
        case 0x5A: {
            if ((cdb[2] & 0x3F) != 5) {
                rc = -9;
                break;
            }
            uint32_t len = 0, blocks = 0;
            rc = ReadCapacity(&len, &blocks);
            if (rc != 0)
                break;
            m_blockLength = len;
            m_blockCount = blocks;
            std::unique_ptr<uint8_t[]> boot(new (std::nothrow) uint8_t[len < 512 ? 512 : len]());
            uint32_t got = 0;
            if (!boot) {
                rc = -6;
                break;
            }
            if ((rc = ReadFloppy(0, 1, &got, boot.get())) != 0)
                break;
            *dataLen = FloppyFillModeSense(data, blocks, len, boot.get(), m_byteOrder);
            break;
        }
        default:
            rc = -9;
            break;
        }
    }
    CloseDrive();
    FloppySetErrorStatus(rc, res);
    iusb_put_le32(res + IUSB_DATALEN_OFF, *dataLen);
    return rc;
}
