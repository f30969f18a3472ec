#include "imagereader.h"
#include "idbg.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kSrc[] = "LIBCDROM/src/Common/imagereader";
static constexpr off_t kVolumeDescriptorOffset = 32768; // sector 16

uint16_t cd_read_unaligned_int16(const void *p) {
    uint16_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
uint32_t cd_read_unaligned_int32(const void *p) {
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
void cd_write_unaligned_int16(void *p, uint16_t v) {
    memcpy(p, &v, sizeof v);
}
void cd_write_unaligned_int32(void *p, uint32_t v) {
    memcpy(p, &v, sizeof v);
}
uint16_t get_iso_723(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Reads exactly len bytes at offset (fewer only at the end of the file or on an error).
static ssize_t ReadAt(int fd, uint8_t *buf, size_t len, off_t offset) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = pread(fd, buf + done, len - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done ? ssize_t(done) : -1;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

int ReadIsoImageCapacity(IsoImageState *rec) {
    uint8_t sector[2048];
    if (lseek(rec->descriptor, kVolumeDescriptorOffset, SEEK_SET) < 0) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]lseek64 failed for vol desc\n", kSrc, 251);
        return -4;
    }
    if (ReadAt(rec->descriptor, sector, sizeof sector, kVolumeDescriptorOffset) != ssize_t(sizeof sector)) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]Read failed\n", kSrc, 258);
        return -7;
    }
    off_t end = lseek(rec->descriptor, 0, SEEK_END);
    if (end < 0) {
        IDBG_LINUXAPP_DbgOut(IDBG_CRITICAL, "[%s:%d]Second lseek failed\n", kSrc, 266);
        return -4;
    }
    struct stat st;
    if (fstat(rec->descriptor, &st) != 0)
        return -4;
    uint64_t size = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : uint64_t(end);
    rec->blockCount = uint32_t(size / 2048);
    rec->blockLength = 2048;
    return 0;
}

static void CloseImageFile(IsoImageState *rec) {
    if (rec->descriptor >= 0) {
        close(rec->descriptor);
        rec->descriptor = -1;
    }
}

static int OpenImageFile(IsoImageState *rec) {
    rec->descriptor = open(rec->path, O_RDONLY);
    if (rec->descriptor < 0) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Unable to open image file - %s\n", kSrc, 202, rec->path);
        return -5;
    }
    return 0;
}

int OpenCDROMImage(const char *path, IsoImageState *rec) {
    if (rec->open) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]CloseCDROMImage is not called for previous image file\n", kSrc, 555);
        return -12;
    }
    rec->open = 0;
    if (strlen(path) > 256) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Image file path is too long.\n", kSrc, 564);
        return -10;
    }
    snprintf(rec->path, sizeof rec->path, "%s", path);
    int rc = OpenImageFile(rec);
    if (rc != 0)
        return rc;
    uint8_t sector[2048];
    if (lseek(rec->descriptor, kVolumeDescriptorOffset, SEEK_SET) < 0) {
        rc = -4;
    } else if (ReadAt(rec->descriptor, sector, sizeof sector, kVolumeDescriptorOffset) != ssize_t(sizeof sector)) {
        rc = -7;
    } else if (!memmem(sector + 1, sizeof sector - 1, "CD001", 5)) {
        rc = -2;
    } else {
        rc = ReadIsoImageCapacity(rec);
        if (rc != 0) {
            IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Unable to read ISO image.\n", kSrc, 341);
        } else {
            rec->byteOrder = 1;
            rec->firstCommand = 1;
            rec->open = 1;
            rec->attention = 1;
        }
    }
    CloseImageFile(rec);
    return rc;
}

int CloseCDROMImage(IsoImageState *rec) {
    CloseImageFile(rec);
    rec->open = 0;
    return 0;
}

void SetByteOrder(IsoImageState *rec, int byteOrder) {
    rec->byteOrder = byteOrder;
}

static void PutMsf(uint8_t *p, uint32_t frames) {
    p[0] = 0;
    p[1] = uint8_t(frames / 4500);
    p[2] = uint8_t(frames / 75 % 60);
    p[3] = uint8_t(frames % 75);
}

static uint32_t FillToc(const uint8_t *cdb, uint8_t *data, const IsoImageState *rec) {
    const uint8_t track = cdb[6];
    const uint32_t alloc = get_ordered16(cdb + 7, rec->byteOrder);
    const bool msf = (cdb[1] & 0x02) != 0;
    uint8_t toc[20] = {};
    uint32_t full;
    uint8_t *leadOut;
    if (track == 0 || track == 1) {
        full = 20;
        toc[4] = 0, toc[5] = 0x14, toc[6] = 1, toc[7] = 0;
        if (msf)
            toc[10] = 2; // 00:02:00
        leadOut = toc + 12;
    } else if (track == 0xAA) {
        full = 12;
        leadOut = toc + 4;
    } else {
        return 0;
    }
    toc[2] = toc[3] = 1;
    leadOut[0] = 0, leadOut[1] = 0x16, leadOut[2] = 0xAA, leadOut[3] = 0;
    PutMsf(leadOut + 4, rec->blockCount + 150);
    const uint32_t size = alloc < full ? alloc : full;
    if (size >= 2)
        put_ordered16(toc, uint16_t(size - 2), rec->byteOrder);
    memcpy(data, toc, size);
    return size;
}

int ExecuteSCSICmd(const uint8_t *req, uint8_t *res, uint32_t *dataLen, IsoImageState *rec) {
    *dataLen = 0;
    memcpy(res, req, IUSB_COPY_LEN);
    uint8_t *data = res + IUSB_DATA_OFF;
    const uint8_t *cdb = req + IUSB_CDB_OFF;
    bool notReady = false;
    if (!rec->open) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]ExecuteSCSICmd called before using OpenCDROMImage\n", kSrc, 685);
        notReady = true;
    } else if (OpenImageFile(rec) != 0) {
        notReady = true;
    }
    if (notReady) {
        rec->firstCommand = 1;
        CDROMSetErrorStatus(-5, res);
        iusb_put_le32(res + IUSB_DATALEN_OFF, 0);
        return -5;
    }
    if (rec->firstCommand) {
        rec->firstCommand = 0;
        CloseImageFile(rec);
        CDROMSetErrorStatus(0, res);
        iusb_put_le32(res + IUSB_DATALEN_OFF, 0);
        return 0;
    }
    int rc;
    switch (cdb[0]) {
    case 0x00:
        if (rec->attention) {
            rec->attention = 0;
            rc = -3;
        } else if ((rc = ReadIsoImageCapacity(rec)) != 0) {
            IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Unable to read ISO image.\n", kSrc, 341);
        }
        break;
    case 0x1B:
        rc = 0;
        break;
    case 0x25:
        if (rec->attention) {
            rec->attention = 0;
            rc = -3;
        } else {
            rc = ReadIsoImageCapacity(rec);
            if (rc == 0) {
                put_ordered32(data, rec->blockCount - 1, rec->byteOrder);
                put_ordered32(data + 4, 2048, rec->byteOrder);
                *dataLen = 8;
            }
        }
        break;
    case 0x28: {
        const uint32_t lba = get_ordered32(cdb + 2, rec->byteOrder);
        const uint32_t count = get_ordered16(cdb + 7, rec->byteOrder);
        const size_t want = size_t(count) * 2048;
        if (want > IUSB_DATA_AREA) {
            rc = -6;
            break;
        }
        const off_t offset = off_t(uint64_t(lba) * 2048);
        if (lseek(rec->descriptor, offset, SEEK_SET) < 0) {
            rc = -1;
            break;
        }
        ssize_t got = ReadAt(rec->descriptor, data, want, offset);
        if (got > 0)
            *dataLen = uint32_t(got);
        if (want == 0)
            rc = 0;
        else if (got == 0)
            rc = -1;
        else if (got < 0 || size_t(got) < want)
            rc = -4;
        else
            rc = 0;
        break;
    }
    case 0x43:
        *dataLen = FillToc(cdb, data, rec);
        rc = 0;
        break;
    default:
        rc = -9;
        break;
    }
    CloseImageFile(rec);
    CDROMSetErrorStatus(rc, res);
    iusb_put_le32(res + IUSB_DATALEN_OFF, *dataLen);
    return rc;
}

CCDROMImgFileReader::CCDROMImgFileReader() {
    memset(&m_state, 0, sizeof m_state);
    m_state.descriptor = -1;
}

CCDROMImgFileReader::~CCDROMImgFileReader() {
    CloseCDROMImage(&m_state);
}

int CCDROMImgFileReader::OpenDevice(const char *path, int byteOrder) {
    int rc = OpenCDROMImage(path, &m_state);
    SetByteOrder(&m_state, byteOrder);
    return rc;
}

int CCDROMImgFileReader::CloseDevice() {
    return CloseCDROMImage(&m_state);
}

int CCDROMImgFileReader::ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) {
    return ::ExecuteSCSICmd(req->raw, res->raw, dataLen, &m_state);
}
