#include "LinuxMediaReader.h"
#include "DeviceCalls.h"
#include "idbg.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

static const char kSrc[] = "LIBCDROM/src/Linux/LinuxMediaReader";

namespace {
int DevStat(const char *p, struct stat *st) {
    return ::stat(p, st);
}
int DevDiscStatus(int fd) {
    return ioctl(fd, CDROM_DISC_STATUS, 0);
}
int DevTocHeader(int fd, cdrom_tochdr *h) {
    return ioctl(fd, CDROMREADTOCHDR, h);
}
int DevTocEntry(int fd, cdrom_tocentry *e) {
    return ioctl(fd, CDROMREADTOCENTRY, e);
}

const CDROMDeviceOps kDefaultOps = {DevStat,     devcalls::Open, devcalls::Close, DevDiscStatus,   DevTocHeader,
                                    DevTocEntry, devcalls::Seek, devcalls::Read,  devcalls::Popen, devcalls::Pclose};
} // namespace

CDROMDeviceOps g_cdromDeviceOps = kDefaultOps;
const CDROMDeviceOps &DefaultCDROMDeviceOps() {
    return kDefaultOps;
}

CLinuxMediaReader::CLinuxMediaReader() {
    m_open = 0;
}

CLinuxMediaReader::~CLinuxMediaReader() {
    CloseDevice();
    CloseDrive();
}

int CLinuxMediaReader::ListCDROMDrives(char *list) {
    size_t used = 0;
    int count = 0;
    auto add = [&](const char *path) {
        size_t len = strlen(path) + 1;
        if (used + len + 1 > CDROM_DRIVE_LIST_LEN)
            return;
        memcpy(list + used, path, len);
        used += len;
        ++count;
    };
    devcalls::ForEachLine(
        g_cdromDeviceOps.popen, g_cdromDeviceOps.pclose,
        "grep \"drive name\" /proc/sys/dev/cdrom/info | awk '{ for( i = 1; i <= NF; i++ ) { if( i > 2 ) print $i; } }'",
        15, [&](const char *line, size_t len) {
            if (len == 0)
                return;
            char dev[32];
            if (strncmp(line, "sr", 2) == 0 && len >= 3) {
                struct stat st;
                snprintf(dev, sizeof dev, "/dev/scd%c", line[2]);
                if (g_cdromDeviceOps.stat(dev, &st) != 0)
                    snprintf(dev, sizeof dev, "/dev/sr%c", line[2]);
            } else {
                snprintf(dev, sizeof dev, "/dev/%.10s", line);
            }
            add(dev);
        });
    list[used] = '\0'; // closing empty entry
    return count;
}

int CLinuxMediaReader::OpenDrive() {
    struct stat st;
    if (g_cdromDeviceOps.stat(m_devicePath, &st) != 0) {
        printf("Stat return value retrun no_media\n");
        return -5;
    }
    m_fd = g_cdromDeviceOps.open(m_devicePath, O_RDONLY | O_NONBLOCK);
    return m_fd < 0 ? -5 : 0;
}

void CLinuxMediaReader::CloseDrive() {
    if (m_fd >= 0) {
        g_cdromDeviceOps.close(m_fd);
        m_fd = -1;
    }
}

int CLinuxMediaReader::ValidateDrive() {
    int rc = OpenDrive();
    CloseDrive();
    return rc;
}

int CLinuxMediaReader::OpenDevice(const char *path, int byteOrder) {
    if (m_open) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]Device is already in open state\n", kSrc, 76);
        return -12;
    }
    if (strlen(path) > 256)
        return -10;
    snprintf(m_devicePath, sizeof m_devicePath, "%s", path);
    m_byteOrder = byteOrder;
    int rc = ValidateDrive();
    if (rc != 0) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]Invalid CDROM Device\n", kSrc, 94);
        CloseDevice();
        return rc;
    }
    m_open = 1;
    return 0;
}

int CLinuxMediaReader::CloseDevice() {
    m_open = 0;
    return 0;
}

int CLinuxMediaReader::GetSectorSize(uint32_t *sectorSize) {
    switch (g_cdromDeviceOps.discStatus(m_fd)) {
    case CDS_AUDIO:
        *sectorSize = 2352;
        return 0;
    case CDS_DATA_1:
    case CDS_XA_2_1:
        *sectorSize = 2048;
        return 0;
    case CDS_DATA_2:
        *sectorSize = 2336;
        return 0;
    case CDS_XA_2_2:
        *sectorSize = 2328;
        return 0;
    default:
        *sectorSize = 0;
        return -5;
    }
}

int CLinuxMediaReader::ReadActualCapacity(uint32_t *blockSize, uint32_t *blockCount) {
    int rc = GetSectorSize(blockSize);
    if (rc != 0)
        return rc;
    int fd = g_cdromDeviceOps.open(m_devicePath, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return -5;
    off_t size = g_cdromDeviceOps.lseek(fd, 0, SEEK_END);
    g_cdromDeviceOps.close(fd);
    if (size < 0)
        return -5;
    *blockCount = uint32_t(uint64_t(size) / *blockSize);
    return 0;
}

int CLinuxMediaReader::TestUnitReady() {
    uint32_t size = 0, count = 0;
    int rc = ReadActualCapacity(&size, &count);
    if (rc != 0)
        return rc;
    if (count != m_lastBlockCount)
        rc = -3;
    m_lastBlockCount = count;
    m_sectorSize = size;
    return rc;
}

int CLinuxMediaReader::ReadCDROM(uint32_t firstBlock, uint32_t count, uint32_t *length, uint8_t *data) {
    *length = 0;
    if (m_sectorSize == 0) {
        int rc = GetSectorSize(&m_sectorSize);
        if (rc != 0)
            return rc;
    }
    size_t want = size_t(count) * m_sectorSize;
    if (want > IUSB_DATA_AREA)
        return -6;
    if (g_cdromDeviceOps.lseek(m_fd, off_t(uint64_t(firstBlock) * m_sectorSize), SEEK_SET) < 0)
        return -1;
    size_t done = 0;
    while (done < want) {
        ssize_t n = g_cdromDeviceOps.read(m_fd, data + done, want - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    if (done == 0 && want != 0)
        return -1;
    *length = uint32_t(done);
    return 0;
}

int CLinuxMediaReader::ReadTOC(const uint8_t *cdb, uint32_t *length, uint8_t *data) {
    *length = 0;
    cdrom_tochdr hdr = {};
    if (g_cdromDeviceOps.readTocHeader(m_fd, &hdr) != 0)
        return -7;
    data[2] = hdr.cdth_trk0;
    data[3] = hdr.cdth_trk1;
    const uint32_t alloc = get_ordered16(cdb + 7, m_byteOrder);
    uint32_t n = alloc < 12 ? 0 : (alloc - 4) / 8;
    uint32_t start = cdb[6];
    if (start == 0) {
        start = 1;
        int all = int(hdr.cdth_trk1) - int(hdr.cdth_trk0) + 2;
        if (all < 0)
            all = 0;
        if (n > uint32_t(all))
            n = uint32_t(all);
    }
    const bool msf = (cdb[1] & 0x02) != 0;
    for (uint32_t i = 0; i < n; ++i) {
        cdrom_tocentry e = {};
        uint32_t track = start + i;
        e.cdte_track = track > hdr.cdth_trk1 ? CDROM_LEADOUT : uint8_t(track);
        e.cdte_format = msf ? CDROM_MSF : CDROM_LBA;
        if (g_cdromDeviceOps.readTocEntry(m_fd, &e) != 0)
            return -7;
        uint8_t *d = data + 4 + 8 * i;
        d[0] = 0;
        d[1] = uint8_t((e.cdte_adr << 4) | (e.cdte_ctrl & 0x0F));
        d[2] = e.cdte_track;
        d[3] = 0;
        if (msf) {
            d[4] = 0;
            d[5] = e.cdte_addr.msf.minute;
            d[6] = e.cdte_addr.msf.second;
            d[7] = e.cdte_addr.msf.frame;
        } else {
            put_ordered32(d + 4, uint32_t(e.cdte_addr.lba), m_byteOrder);
        }
    }
    const uint32_t size = 4 + 8 * n;
    put_ordered16(data, uint16_t(size - 2), m_byteOrder);
    *length = size;
    return 0;
}

int CLinuxMediaReader::ExecuteSCSICmd(const IUSB_SCSI_PACKET *reqPkt, IUSB_SCSI_PACKET *resPkt, uint32_t *dataLen) {
    const uint8_t *req = reqPkt->raw;
    uint8_t *res = resPkt->raw;
    memcpy(res, req, IUSB_COPY_LEN);
    *dataLen = 0;
    uint8_t *data = res + IUSB_DATA_OFF;
    const uint8_t *cdb = req + IUSB_CDB_OFF;
    int rc;
    if (!m_open) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]ExecuteSCSICmd called before using OpenDevice\n", kSrc, 260);
        rc = -5;
    } else if ((rc = OpenDrive()) == 0) {
        switch (cdb[0]) {
        case 0x00:
            rc = TestUnitReady();
            break;
        case 0x25: {
            uint32_t size = 0, count = 0;
            rc = ReadActualCapacity(&size, &count);
            if (rc == 0) {
                put_ordered32(data, count - 1, m_byteOrder);
                put_ordered32(data + 4, size, m_byteOrder);
                *dataLen = 8;
            }
            break;
        }
        case 0x28: {
            const uint32_t lba = get_ordered32(cdb + 2, m_byteOrder);
            const uint32_t count = get_ordered16(cdb + 7, m_byteOrder);
            if (count > 128) {
                rc = -6;
                break;
            }
            rc = ReadCDROM(lba, count, dataLen, data);
            break;
        }
        case 0x43: {
            uint32_t size = 0;
            rc = ReadTOC(cdb, &size, data);
            const uint32_t alloc = get_ordered16(cdb + 7, m_byteOrder);
            if (rc == 0)
                *dataLen = size < alloc ? size : alloc;
            break;
        }
        default:
            rc = -9;
            break;
        }
    }
    CloseDrive();
    CDROMSetErrorStatus(rc, res);
    iusb_put_le32(res + IUSB_DATALEN_OFF, *dataLen);
    return rc;
}
