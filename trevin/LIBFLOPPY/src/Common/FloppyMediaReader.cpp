#include "FloppyReader.h"
#include "ReaderSense.h"

#include <cstdio>
#include <memory>

namespace {
const ReaderSenseRow kFloppySense[] = {{-13, 1, 7, 0x27, 0}, {-15, 1, 2, 0x3A, 0}};
} // namespace

void FloppySetErrorStatus(int code, uint8_t *res) {
    PutReaderSense(code, res, kFloppySense);
}

void CFloppyMediaReader::SetErrorStatus(int code, IUSB_SCSI_PACKET *res) {
    FloppySetErrorStatus(code, res->raw);
}

uint32_t FloppyFillReadFormatCapacities(uint8_t *data, bool capacityOk, uint32_t blocks, uint32_t blockLen,
                                        int byteOrder) {
    if (!capacityOk) {
        blocks = 2880;
        blockLen = 512;
    }
    data[0] = data[1] = data[2] = 0;
    data[3] = 8;
    put_ordered32(data + 4, blocks, byteOrder);
    // 8-bit descriptor type followed by the 24-bit block length
    put_ordered32(data + 8, blockLen & 0xFFFFFF, byteOrder);
    if (byteOrder == 0) {
        data[8] = capacityOk ? 2 : 3;
    } else {
        data[11] = capacityOk ? 2 : 3;
    }
    return 12;
}

uint32_t FloppyFillReadCapacity(uint8_t *data, uint32_t blocks, uint32_t blockLen, int byteOrder) {
    put_ordered32(data, blocks - 1, byteOrder);
    put_ordered32(data + 4, blockLen, byteOrder);
    return 8;
}

uint32_t FloppyFillModeSense(uint8_t *data, uint32_t blocks, uint32_t blockLen, const uint8_t *boot, int byteOrder) {
    memset(data, 0, 80);
    const bool standard = blockLen == 512 && blocks == 2880;
    uint32_t heads, spt;
    if (blocks < FLOPPY_LARGE_MEDIUM_BLOCKS) {
        heads = boot[26] ? boot[26] : 1;
        spt = boot[24] ? boot[24] : 1;
    } else {
        heads = 255;
        spt = 63;
    }
    put_ordered16(data, 38, byteOrder);
    data[2] = standard ? 0x94 : 0;
    data[8] = 5;
    data[9] = 30;
    put_ordered16(data + 10, standard ? 0x01F4 : 0xF000, byteOrder);
    data[12] = uint8_t(heads);
    data[13] = uint8_t(spt);
    put_ordered16(data + 14, uint16_t(blockLen), byteOrder);
    put_ordered16(data + 16, uint16_t(blocks / (heads * spt)), byteOrder);
    if (standard) {
        data[27] = 5;
        data[28] = 30;
        put_ordered16(data + 36, 300, byteOrder);
    }
    return 40;
}

bool IsFSFAT32(const uint8_t *boot) {
    return boot[66] == 0x28 || boot[66] == 0x29;
}
bool IsFSFAT16(const uint8_t *boot) {
    return !IsFSFAT32(boot) && (boot[38] == 0x28 || boot[38] == 0x29);
}

void FloppyAdjustBootSector(uint8_t *b, uint32_t length, uint32_t blocks) {
    if (length < 512 || blocks < FLOPPY_LARGE_MEDIUM_BLOCKS)
        return;
    bool fat32 = IsFSFAT32(b);
    if (!fat32 && !IsFSFAT16(b))
        return;
    b[28] = b[29] = b[30] = b[31] = 0;
    if (fat32)
        b[64] = 0;
    else
        b[36] = 0;
    b[24] = 63, b[25] = 0; // sectors per track, little-endian as in the boot sector
    b[26] = 255, b[27] = 0;
}

namespace {
struct FileCloser {
    void operator()(FILE *f) const {
        if (f)
            fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Moves a medium of the given blocks through a buffer of a quarter of them (one block at the least) at a
// time: step(first, count, buffer) moves one part and returns 0 or an error code. Keeps progress in percent;
// a set cancel flag ends the move with -18.
template <typename Step>
int MoveInQuarters(uint32_t blocks, uint32_t blockBytes, const uint8_t &cancel, int &progress, Step step) {
    const uint32_t chunk = blocks / 4 ? blocks / 4 : 1;
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[size_t(chunk) * blockBytes]);
    if (!buf)
        return -6;
    const uint32_t divisor = blocks > 1 ? blocks - 1 : 1;
    for (uint32_t done = 0; done < blocks;) {
        if (cancel)
            return -18;
        uint32_t n = blocks - done < chunk ? blocks - done : chunk;
        int rc = step(done, n, buf.get());
        if (rc != 0)
            return rc;
        done += n;
        progress = int(uint64_t(done) * 100 / divisor);
    }
    return 0;
}
} // namespace

int CFloppyMediaReader::LoadFromImage(const char *imagePath) {
    if (!m_open)
        return -5;
    FilePtr f(fopen(imagePath, "rb"));
    if (!f)
        return -14;
    if (fseeko(f.get(), 0, SEEK_END) != 0)
        return -16;
    off_t fileSize = ftello(f.get());
    if (fileSize < 0 || fseeko(f.get(), 0, SEEK_SET) != 0)
        return -16;
    uint32_t blockLen = 0, blocks = 0;
    int rc = ReadCapacity(&blockLen, &blocks);
    if (rc != 0)
        return rc;
    if (blockLen != 512 || uint64_t(blocks) != uint64_t(fileSize) / 512)
        return -17;
    return MoveInQuarters(blocks, 512, m_cancel, m_progress, [&](uint32_t first, uint32_t n, uint8_t *buf) {
        if (fread(buf, 512, n, f.get()) != n)
            return -16;
        return WriteFloppy(first, n, buf);
    });
}

int CFloppyMediaReader::CreateFloppyImage(const char *imagePath) {
    if (!m_open)
        return -5;
    FilePtr f(fopen(imagePath, "wb"));
    if (!f)
        return -14;
    uint32_t blockLen = 0, blocks = 0;
    int rc = ReadCapacity(&blockLen, &blocks);
    if (rc != 0)
        return rc;
    if (blockLen > 512 || blockLen == 0)
        return -6;
    rc = MoveInQuarters(blocks, blockLen, m_cancel, m_progress, [&](uint32_t first, uint32_t n, uint8_t *buf) {
        uint32_t got = 0;
        int st = ReadFloppy(first, n, &got, buf);
        if (st < 0)
            return st;
        if (fwrite(buf, 1, got, f.get()) != got)
            return -15;
        return 0;
    });
    if (rc != 0)
        return rc;
    if (fflush(f.get()) != 0)
        return -15;
    return 0;
}
