#include "floppyimagereader.h"
#include "idbg.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

static const char kSrc[] = "LIBFLOPPY/src/Common/floppyimagereader";

uint16_t fd_read_unaligned_int16(const void *p) {
    uint16_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
uint32_t fd_read_unaligned_int32(const void *p) {
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
void fd_write_unaligned_int16(void *p, uint16_t v) {
    memcpy(p, &v, sizeof v);
}
void fd_write_unaligned_int32(void *p, uint32_t v) {
    memcpy(p, &v, sizeof v);
}

static uint16_t le16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Bytes of the open image: a regular file's length, or where a device node's end lies; -1 when unknown.
static off_t ImageBytes(FILE *stream) {
    struct stat st;
    int fd = fileno(stream);
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        return st.st_size;
    return lseek(fd, 0, SEEK_END);
}

int ReadFloppyImageGeometry(FloppyImageState *rec) {
    uint8_t sector[512];
    if (fseeko(rec->stream, 0, SEEK_SET) != 0)
        return -4;
    if (fread(sector, 1, sizeof sector, rec->stream) != sizeof sector)
        return -7;
    if (sector[21] >= 0xF0) {
        rec->blockLength = le16(sector + 11);
        rec->blockCount = le16(sector + 19);
        if (rec->blockCount == 0)
            rec->blockCount = iusb_get_le32(sector + 32);
    } else {
        rec->blockLength = 512;
        off_t size = ImageBytes(rec->stream);
        rec->blockCount = size >= 0 ? uint32_t(uint64_t(size) / 512) : 2880;
    }
    return 0;
}

// Opens the image as a read stream for one request; -5 when it cannot be opened.
static int OpenStream(FloppyImageState *rec, int debugLine) {
    int fd = open(rec->path, O_RDONLY);
    if (fd < 0)
        return -5;
    close(fd);
    rec->stream = fopen(rec->path, "rb");
    if (!rec->stream) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Unable to open image file - %s\n", kSrc, debugLine, rec->path);
        return -5;
    }
    return 0;
}

static void CloseStream(FloppyImageState *rec) {
    if (rec->stream) {
        fclose(rec->stream);
        rec->stream = nullptr;
    }
}

int OpenFloppyImage(const char *path, FloppyImageState *rec) {
    if (rec->open) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]CloseFloppyImage is not called for previous image file\n", kSrc,
                             572);
        return -12;
    }
    rec->open = 0;
    if (strlen(path) > 256) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Image file path is too long.\n", kSrc, 581);
        return -10;
    }
    snprintf(rec->path, sizeof rec->path, "%s", path);
    int rc = OpenStream(rec, 231);
    if (rc != 0)
        return rc;
    rc = ReadFloppyImageGeometry(rec);
    if (rc == 0) {
        rec->byteOrder = 0;
        rec->firstCommand = 1;
        rec->open = 1;
        rec->readOnly = 0;
    }
    CloseStream(rec);
    return rc;
}

int CloseFloppyImage(FloppyImageState *rec) {
    CloseStream(rec);
    rec->open = 0;
    return 0;
}

void SetFloppyByteOrder(FloppyImageState *rec, int byteOrder) {
    rec->byteOrder = byteOrder;
}
void SetImageReadOnly(FloppyImageState *rec, uint8_t readOnly) {
    rec->readOnly = readOnly;
}

// -1 (block address out of range) when the transfer reaches past the blocks the image serves: the
// smaller of its block count, which the boot sector may set to anything, and the blocks the file
// holds. Nothing beyond the file is read, and a write never extends it.
static int CheckRange(FloppyImageState *rec, uint32_t lba, uint32_t count) {
    uint64_t served = rec->blockCount;
    off_t size = ImageBytes(rec->stream);
    if (size >= 0)
        served = std::min<uint64_t>(served, rec->blockLength ? uint64_t(size) / rec->blockLength : 0);
    return uint64_t(lba) + count > served ? -1 : 0;
}

// Block address and count of a 10-byte command; -6 when the transfer does not fit the data area,
// then -1 when it reaches past the image (CheckRange).
static int TransferRange(const uint8_t *cdb, FloppyImageState *rec, uint32_t *lba, uint32_t *count) {
    *lba = get_ordered32(cdb + 2, rec->byteOrder);
    *count = get_ordered16(cdb + 7, rec->byteOrder);
    if (*count > 256 || uint64_t(*count) * rec->blockLength > IUSB_DATA_AREA)
        return -6;
    return CheckRange(rec, *lba, *count);
}

static int ReadFloppyImageBlocks(FloppyImageState *rec, uint32_t lba, uint32_t count, uint8_t *data,
                                 uint32_t *dataLen) {
    if (fseeko(rec->stream, off_t(uint64_t(lba) * rec->blockLength), SEEK_SET) != 0)
        return -1;
    size_t want = size_t(count) * rec->blockLength;
    size_t got = fread(data, 1, want, rec->stream);
    *dataLen = uint32_t(got);
    if (got == 0)
        return want == 0 ? 0 : -1;
    if (got < want || ferror(rec->stream))
        return -4;
    return 0;
}

static int WriteImage(const uint8_t *req, FloppyImageState *rec) {
    CloseStream(rec);
    if (rec->readOnly)
        return -13;
    int fd = open(rec->path, O_RDONLY);
    if (fd < 0)
        return -5;
    close(fd);
    FILE *w = fopen(rec->path, "r+b");
    if (!w) {
        if (errno == EROFS)
            return -13;
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]Unable to open image file - %s\n", kSrc, 274, rec->path);
        return -5;
    }
    rec->stream = w;
    uint32_t lba, count;
    int rc = TransferRange(req + IUSB_CDB_OFF, rec, &lba, &count);
    if (rc != 0)
        return rc;
    size_t want = size_t(count) * rec->blockLength;
    // A packet that carries fewer data bytes than the command names would write stale buffer contents.
    if (want > iusb_request_data_bytes(req))
        return -6;
    if (fseeko(w, off_t(uint64_t(lba) * rec->blockLength), SEEK_SET) != 0)
        return -1;
    size_t put = fwrite(req + IUSB_DATA_OFF, 1, want, w);
    if (fflush(w) != 0 || ferror(w))
        return -4;
    if (put == 0 && want != 0)
        return -1;
    return 0;
}

int ExecuteFloppyImageSCSICmd(const uint8_t *req, uint8_t *res, uint32_t *dataLen, FloppyImageState *rec) {
    memcpy(res, req, IUSB_COPY_LEN);
    *dataLen = 0;
    uint8_t *data = res + IUSB_DATA_OFF;
    const uint8_t *cdb = req + IUSB_CDB_OFF;
    int rc;
    if (!rec->open) {
        IDBG_LINUXAPP_DbgOut(IDBG_WARNING, "[%s:%d]ExecuteSCSICmd called before using OpenDevice\n", kSrc, 706);
        rc = -5;
    } else if (rec->firstCommand) {
        rec->firstCommand = 0;
        rc = -3;
    } else if ((rc = OpenStream(rec, 231)) == 0) {
        switch (cdb[0]) {
        case 0x00:
            rc = ReadFloppyImageGeometry(rec);
            break;
        case 0x04:
        case 0x1B:
        case 0x1E:
            rc = 0;
            break;
        case 0x23:
            rc = ReadFloppyImageGeometry(rec);
            *dataLen = FloppyFillReadFormatCapacities(data, rc == 0, rec->blockCount, rec->blockLength, rec->byteOrder);
            break;
        case 0x25:
            rc = ReadFloppyImageGeometry(rec);
            if (rc == 0)
                *dataLen = FloppyFillReadCapacity(data, rec->blockCount, rec->blockLength, rec->byteOrder);
            break;
        case 0x28: {
            uint32_t lba, count;
            rc = TransferRange(cdb, rec, &lba, &count);
            if (rc == 0)
                rc = ReadFloppyImageBlocks(rec, lba, count, data, dataLen);
            if (rc == 0 && lba == 0)
                FloppyAdjustBootSector(data, *dataLen, rec->blockCount);
            break;
        }
        case 0x2A:
            rc = WriteImage(req, rec);
            break;
        case 0x5A: {
            if ((cdb[2] & 0x3F) != 5) {
                rc = -9;
                break;
            }
            rc = ReadFloppyImageGeometry(rec);
            if (rc != 0)
                break;
            uint8_t boot[512];
            if (fseeko(rec->stream, 0, SEEK_SET) != 0 || fread(boot, 1, sizeof boot, rec->stream) != sizeof boot) {
                rc = -4;
                break;
            }
            *dataLen = FloppyFillModeSense(data, rec->blockCount, rec->blockLength, boot, rec->byteOrder);
            break;
        }
        default:
            rc = -9;
            break;
        }
    }
    CloseStream(rec);
    FloppySetErrorStatus(rc, res);
    iusb_put_le32(res + IUSB_DATALEN_OFF, *dataLen);
    return rc;
}

CFloppyImgFileReader::CFloppyImgFileReader() {
    memset(&m_state, 0, sizeof m_state);
}

CFloppyImgFileReader::~CFloppyImgFileReader() {
    CloseFloppyImage(&m_state);
}

int CFloppyImgFileReader::OpenDevice(const char *path, int byteOrder) {
    int rc = OpenFloppyImage(path, &m_state);
    SetFloppyByteOrder(&m_state, byteOrder);
    return rc;
}

int CFloppyImgFileReader::CloseDevice() {
    return CloseFloppyImage(&m_state);
}

int CFloppyImgFileReader::ExecuteSCSICmd(const IUSB_SCSI_PACKET *req, IUSB_SCSI_PACKET *res, uint32_t *dataLen) {
    return ExecuteFloppyImageSCSICmd(req->raw, res->raw, dataLen, &m_state);
}

// Copies one file's bytes onto another; -1 when a read or write fails.
static int CopyStream(FILE *from, FILE *to) {
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[65536]);
    if (!buf)
        return -6;
    size_t n;
    while ((n = fread(buf.get(), 1, 65536, from)) > 0)
        if (fwrite(buf.get(), 1, n, to) != n)
            return -1;
    if (ferror(from) || fflush(to) != 0)
        return -1;
    return 0;
}

int CFloppyImgFileReader::LoadFromImage(const char *sourcePath) {
    if (!m_state.open)
        return -5;
    FILE *image = fopen(m_state.path, "r+b");
    if (!image)
        return -7;
    FILE *src = fopen(sourcePath, "rb");
    if (!src) {
        fclose(image);
        return -14;
    }
    int rc = CopyStream(src, image);
    fclose(src);
    fclose(image);
    return rc == 0 ? 0 : -15;
}

int CFloppyImgFileReader::CreateFloppyImage(const char *targetPath) {
    if (!m_state.open)
        return -5;
    FILE *image = fopen(m_state.path, "rb");
    if (!image)
        return -7;
    FILE *dst = fopen(targetPath, "wb");
    if (!dst) {
        fclose(image);
        return -14;
    }
    int rc = CopyStream(image, dst);
    fclose(image);
    if (fclose(dst) != 0)
        rc = -1;
    return rc == 0 ? 0 : -15;
}
