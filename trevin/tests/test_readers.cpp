// Readers: sense data, floppy and ISO image emulation, drive readers over stand-in device operations.
#include "LIBCDROM/src/Common/imagereader.h"
#include "LIBCDROM/src/Linux/LinuxMediaReader.h"
#include "LIBFLOPPY/src/Common/floppyimagereader.h"
#include "LIBFLOPPY/src/Linux/LinuxFloppyReader.h"
#include "idbg.h"
#include "test_util.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace tt;

namespace {

// Outcome of one command: return code, reported data length and the whole response packet. The
// data starts at byte 61, right after the 4-byte little-endian length at byte 57. The packet is
// owned here, so a pointer from data() dies with the Exec or when e is assigned again.
struct Exec {
    int rc;
    uint32_t len;
    std::unique_ptr<IUSB_SCSI_PACKET> res;
    const uint8_t *data() const { return res->raw + 61; }
};

// Sends one command to any reader class that has ExecuteSCSICmd and checks what must hold for
// every response, whether it succeeds or fails. The tests therefore look only at the return code,
// sense and data.
template <typename R> Exec Exe(R &reader, const std::vector<uint8_t> &cdb, const std::vector<uint8_t> &data = {}) {
    auto req = Request(cdb, data);
    Exec e{0, 0, std::make_unique<IUSB_SCSI_PACKET>()};
    // Filling the response with 0xCC first means a zero found later was really written by the
    // reader and is not left over from fresh memory.
    memset(e.res->raw, 0xCC, sizeof e.res->raw);
    e.rc = reader.ExecuteSCSICmd(req.get(), e.res.get(), &e.len);
    // The length is reported twice, in the out-parameter and inside the packet, and the two must
    // agree even on errors.
    EXPECT_EQ(iusb_get_le32(e.res->raw + 57), e.len);
    EXPECT_EQ(0, memcmp(e.res->raw, req->raw, 53)) << "first bytes of the request are copied";
    return e;
}

TEST(SenseData, CodesTranslateForBothReaderFamilies) {
    struct Case {
        int code;
        // In each expected value the last three numbers are sense key, additional sense code and
        // qualifier, so {1, 5, 0x21, 0} is an illegal request with the block address out of range.
        // The families differ only for -13, -14 and -15, so those codes can't be shared between
        // floppy and CD code. The unknown code -99 falls back to invalid command, 5/0x20.
        Sense floppy, cd;
    } cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 0, 0}},         {-1, {1, 5, 0x21, 0}, {1, 5, 0x21, 0}},
        {-2, {0, 3, 0x30, 1}, {0, 3, 0x30, 1}},  {-3, {1, 6, 0x28, 0}, {1, 6, 0x28, 0}},
        {-4, {1, 3, 0x11, 0}, {1, 3, 0x11, 0}},  {-5, {1, 2, 0x3A, 0}, {1, 2, 0x3A, 0}},
        {-6, {1, 5, 0x26, 0}, {1, 5, 0x26, 0}},  {-7, {1, 3, 0x30, 2}, {1, 3, 0x30, 2}},
        {-8, {1, 5, 0x53, 2}, {1, 5, 0x53, 2}},  {-9, {1, 5, 0x20, 0}, {1, 5, 0x20, 0}},
        {-13, {1, 7, 0x27, 0}, {1, 5, 0x20, 0}}, {-14, {1, 5, 0x20, 0}, {1, 6, 0x28, 0}},
        {-15, {1, 2, 0x3A, 0}, {1, 5, 0x20, 0}}, {-99, {1, 5, 0x20, 0}, {1, 5, 0x20, 0}},
    };
    for (const auto &c : cases) {
        // Both packets start zeroed, so the row for code 0 checks that success leaves no sense
        // behind.
        IUSB_SCSI_PACKET f{}, d{};
        FloppySetErrorStatus(c.code, f.raw);
        CDROMSetErrorStatus(c.code, d.raw);
        EXPECT_EQ(SenseOf(f), c.floppy) << "floppy code " << c.code;
        EXPECT_EQ(SenseOf(d), c.cd) << "cd code " << c.code;
    }
}

// Level 132 is printed as WARNING and 130 as CRITICAL. The expected text ends in two line ends
// because the logger adds its own after the one in the format.
TEST(DebugOutput, PrefixesProcessIdAndLevel) {
    testing::internal::CaptureStderr();
    IDBG_LINUXAPP_DbgOut(132, "[%s:%d]hello\n", "x", 7);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[" + std::to_string(getpid()) + " WARNING][x:7]hello\n\n");
    testing::internal::CaptureStderr();
    std::string big(5000, 'a');
    IDBG_LINUXAPP_DbgOut(130, "%s", big.c_str());
    err = testing::internal::GetCapturedStderr();
    // The prefix counts towards the 2047 characters: it is still found in the captured text
    // although the total is only 2048 with the line end.
    EXPECT_EQ(err.size(), 2047u + 1) << "at most 2047 characters and a line end";
    EXPECT_NE(err.find(" CRITICAL]"), std::string::npos);
}

// Floppy reader over a 1.44 MB image file. Members are initialised in declaration order, so dir
// must stay above path, which is built from it.
class FloppyImage : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "disk.img";
    std::vector<uint8_t> image = MakeFloppy();
    CFloppyImgFileReader reader;
    void SetUp() override {
        WriteFile(path, image);
        ASSERT_EQ(reader.OpenDevice(path.c_str(), 0), 0);
        // This uses up the unit attention, so the tests built on this fixture begin with a reader
        // that serves commands at once.
        ASSERT_EQ(Exe(reader, {0x00}).rc, -3) << "first command after opening is a unit attention";
    }
};

TEST_F(FloppyImage, AnswersCapacityFormatAndModePage) {
    Exec e = Exe(reader, {0x25});
    ASSERT_EQ(e.rc, 0);
    ASSERT_EQ(e.len, 8u);
    // READ CAPACITY gives the address of the last block, not the count: 2880 blocks make 2879. The
    // format capacities below give the count itself.
    EXPECT_EQ(Be32(e.data()), 2879u);
    EXPECT_EQ(Be32(e.data() + 4), 512u);

    e = Exe(reader, {0x23, 0, 0, 0, 0, 0, 0, 0, 12, 0});
    ASSERT_EQ(e.len, 12u);
    // The list header says 8 bytes follow. The descriptor then holds 0x0B40 = 2880 blocks, type 2
    // for formatted media and a block length of 0x000200 = 512.
    const uint8_t fmt[12] = {0, 0, 0, 8, 0, 0, 0x0B, 0x40, 2, 0, 2, 0};
    EXPECT_EQ(0, memcmp(e.data(), fmt, 12));

    e = Exe(reader, {0x5A, 0, 0x45, 0, 0, 0, 0, 0, 40, 0}); // page 5 with page-control bits set
    ASSERT_EQ(e.rc, 0);
    ASSERT_EQ(e.len, 40u);
    // The reply is an 8-byte header followed by the page, so page byte n is m[8 + n]. The length
    // in the header leaves out its own two bytes: 40 - 2 = 38. The page length leaves out its
    // first two: 8 + 2 + 30 = 40. The geometry has to match the capacity: 2 heads * 18 sectors *
    // 80 cylinders = 2880 blocks.
    const uint8_t *m = e.data();
    EXPECT_EQ(m[0] << 8 | m[1], 38);
    EXPECT_EQ(m[2], 0x94);
    EXPECT_EQ(m[8], 5);
    EXPECT_EQ(m[9], 30);
    EXPECT_EQ(m[10] << 8 | m[11], 0x01F4);
    EXPECT_EQ(m[12], 2);
    EXPECT_EQ(m[13], 18);
    EXPECT_EQ(m[14] << 8 | m[15], 512);
    EXPECT_EQ(m[16] << 8 | m[17], 80);
    EXPECT_EQ(m[27], 5);
    EXPECT_EQ(m[28], 30);
    EXPECT_EQ(m[36] << 8 | m[37], 300);
    for (int i : {3, 4, 5, 6, 7, 18, 26, 29, 35, 38, 39})
        EXPECT_EQ(m[i], 0) << "byte " << i;
    EXPECT_EQ(Exe(reader, {0x5A, 0, 0x08}).rc, -9) << "only the flexible disk page";
}

TEST_F(FloppyImage, ReadsWritesAndRefusesBadTransfers) {
    // 256 blocks, or 128 KiB, is the largest transfer accepted. The 257-block read below starts at
    // block 0 and lies well inside the disk, so only its size can be the reason for the refusal.
    Exec e = Exe(reader, Cdb10(0x28, 100, 256));
    ASSERT_EQ(e.rc, 0);
    ASSERT_EQ(e.len, 256u * 512);
    EXPECT_EQ(0, memcmp(e.data(), image.data() + 100 * 512, e.len));
    EXPECT_EQ(SenseOf(*Exe(reader, Cdb10(0x28, 0, 257)).res), (Sense{1, 5, 0x26, 0}));
    EXPECT_EQ(Exe(reader, Cdb10(0x28, 5000, 1)).rc, -1) << "beyond the end";
    // Block 2879 exists and 2880 does not. The whole command is refused, where the ISO reader
    // returns the blocks it has.
    EXPECT_EQ(Exe(reader, Cdb10(0x28, 2879, 2)).rc, -1) << "partly beyond the end";

    auto data = Pattern(1024, 9);
    e = Exe(reader, Cdb10(0x2A, 10, 2), data);
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(e.len, 0u);
    // The file is read back while the reader still has it open, so a write must have reached the
    // file by the time the command returns.
    auto onDisk = ReadFile(path);
    EXPECT_EQ(0, memcmp(onDisk.data() + 10 * 512, data.data(), 1024));

    // a packet carrying less data than the command names writes nothing
    auto shortData = Pattern(512, 3);
    EXPECT_EQ(SenseOf(*Exe(reader, Cdb10(0x2A, 10, 2), shortData).res), (Sense{1, 5, 0x26, 0}));
    EXPECT_EQ(ReadFile(path), onDisk);

    // Format unit, start/stop and prevent/allow removal are answered with plain success.
    for (uint8_t op : {0x04, 0x1B, 0x1E})
        EXPECT_EQ(Exe(reader, {op}).rc, 0) << int(op);
    EXPECT_EQ(SenseOf(*Exe(reader, {0x12}).res), (Sense{1, 5, 0x20, 0})) << "INQUIRY is not served";
}

// Reads and writes stay within the smaller of the boot sector's block count and the blocks the
// file holds: beyond it the answer is LBA out of range, nothing is written and the file keeps its size.
TEST(FloppyImageBounds, TransfersStayWithinTheImage) {
    // One crafted boot sector and the last block that may still be reached. In the first case the
    // file is the smaller limit, in the second the boot sector is: block 1000 is present in the
    // file but must be refused.
    struct Case {
        const char *what;
        uint16_t count16;  // boot sector's 16-bit block count
        uint32_t count32;  // its 32-bit block count, used when the 16-bit one is 0
        uint32_t lastGood; // last block served
    } images[] = {
        {"block count of 2^32 - 1 on a 1.44 MB file", 0, 0xFFFFFFFFu, 2879},
        {"block count below the file's size", 1000, 0, 999},
    };
    for (const Case &c : images) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "crafted.img";
        auto image = MakeFloppy(31);
        // The boot sector keeps its counts little-endian, the 16-bit one at bytes 19 and 20 and
        // the 32-bit one at byte 32. For example 1000 = 0x03E8 is stored as E8 03.
        image[19] = uint8_t(c.count16), image[20] = uint8_t(c.count16 >> 8);
        iusb_put_le32(image.data() + 32, c.count32);
        WriteFile(path, image);
        CFloppyImgFileReader reader;
        ASSERT_EQ(reader.OpenDevice(path.c_str(), 0), 0);
        ASSERT_EQ(Exe(reader, {0x00}).rc, -3);

        // Each transfer goes to the same open reader, in order. Address 0xFFFFFFFF with 256 blocks
        // is there for the arithmetic: in 32 bits the sum wraps to 255, which would look like a
        // valid end. Address 100000000 is below the crafted count of 2^32 - 1, so only the file
        // size can rule it out.
        const struct {
            uint8_t op;
            uint32_t lba;
            uint16_t count;
            int rc;
        } transfers[] = {
            {0x2A, 100000000, 1, -1},     {0x2A, c.lastGood + 1, 1, -1}, {0x2A, c.lastGood, 2, -1},
            {0x2A, 0xFFFFFFFFu, 256, -1}, {0x28, 100000000, 1, -1},      {0x28, c.lastGood + 1, 1, -1},
            {0x28, c.lastGood, 2, -1},    {0x28, 0xFFFFFFFFu, 256, -1},  {0x28, c.lastGood, 1, 0},
            {0x2A, c.lastGood - 1, 2, 0},
        };
        auto data = Pattern(2 * 512, 5);
        for (const auto &t : transfers) {
            // Writes carry exactly count * 512 bytes, so a refusal must come from the address. A
            // packet that is too short would be answered with sense 5/0x26 instead of 5/0x21.
            Exec e = Exe(reader, Cdb10(t.op, t.lba, t.count), t.op == 0x2A ? Pattern(t.count * 512u, 5) : data);
            EXPECT_EQ(e.rc, t.rc) << std::hex << int(t.op) << " at " << std::dec << t.lba << " x" << t.count;
            if (t.rc == -1) {
                EXPECT_EQ(SenseOf(*e.res), (Sense{1, 5, 0x21, 0}));
                EXPECT_EQ(e.len, 0u);
            }
        }
        // The one accepted write covers the last two good blocks, 998 and 999 in the second case.
        // Applying it to the copy in memory and comparing whole files also catches any stray write
        // or change of size.
        std::copy(data.begin(), data.end(), image.begin() + (c.lastGood - 1) * 512);
        EXPECT_EQ(ReadFile(path), image) << "only the last in-range write reached the file, which kept its size";
    }
}

// An open descriptor stays usable after unlink, so the reader has to look at the path again to
// notice the loss. When the file returns, the next command succeeds at once, with no unit
// attention in between.
TEST_F(FloppyImage, MissingFileIsNotReadyAndReopenFails) {
    unlink(path.c_str());
    EXPECT_EQ(SenseOf(*Exe(reader, {0x00}).res), (Sense{1, 2, 0x3A, 0}));
    WriteFile(path, image);
    EXPECT_EQ(Exe(reader, {0x00}).rc, 0);
    // A reader that is already open refuses a second open with -12. It has to be closed first, and
    // from then on commands answer -5.
    EXPECT_EQ(reader.OpenDevice(path.c_str(), 0), -12);
    reader.CloseDevice();
    EXPECT_EQ(Exe(reader, {0x00}).rc, -5) << "closed";
}

// CreateFloppyImage copies the medium out to a file and LoadFromImage copies a file onto the
// medium. Both images come from MakeFloppy with different seeds, so the second comparison can't
// pass on the old content.
TEST_F(FloppyImage, CopiesToAndFromFiles) {
    std::string copy = dir / "copy.img";
    EXPECT_EQ(reader.CreateFloppyImage(copy.c_str()), 0);
    EXPECT_EQ(ReadFile(copy), image);
    auto other = MakeFloppy(77);
    WriteFile(copy, other);
    EXPECT_EQ(reader.LoadFromImage(copy.c_str()), 0);
    EXPECT_EQ(ReadFile(path), other);
    EXPECT_EQ(reader.LoadFromImage((dir / "missing").c_str()), -14);
}

TEST(FloppyImageGeometry, RawAndLargeImages) {
    TempDir dir;
    {
        // no FAT media descriptor: 512-byte blocks from the file size
        std::string p = dir / "raw.img";
        auto raw = Pattern(10 * 1024 * 1024, 4);
        // Byte 21 is where a FAT boot sector keeps its media descriptor. It is set explicitly so
        // that the pattern can't happen to supply a valid one. The capacity then follows from the
        // file size: 10 MiB / 512 = 20480 blocks, the last being 20479.
        raw[21] = 0x12;
        WriteFile(p, raw);
        CFloppyImgFileReader r;
        ASSERT_EQ(r.OpenDevice(p.c_str(), 0), 0);
        Exe(r, {0x00});
        Exec e = Exe(r, {0x25});
        EXPECT_EQ(Be32(e.data()), 20479u);
        EXPECT_EQ(Be32(e.data() + 4), 512u);
    }
    {
        // FAT32 on 8 GiB (sparse): block 0 is answered with the large-medium geometry, the file keeps its own
        std::string p = dir / "big.img";
        std::vector<uint8_t> boot(512, 0);
        // 512 bytes per sector and a fixed-disk media descriptor. The 16-bit block count stays 0,
        // so the 32-bit count of 16777216 applies, and 16777216 * 512 is 8 GiB.
        boot[11] = 0x00, boot[12] = 0x02, boot[21] = 0xF8;
        iusb_put_le32(boot.data() + 32, 16777216);
        // The image's own geometry, 32 sectors per track and 64 heads, is chosen to differ from
        // the 63 and 255 expected in the reply, so the substitution shows.
        boot[24] = 32, boot[26] = 64;
        iusb_put_le32(boot.data() + 28, 2048);
        boot[64] = 0x80;
        boot[66] = 0x29;
        WriteFile(p, boot);
        // Extending the file with truncate takes almost no disk space. The cast comes before the
        // shift because 8 << 30 does not fit in an int.
        ASSERT_EQ(truncate(p.c_str(), off_t(8) << 30), 0);
        CFloppyImgFileReader r;
        ASSERT_EQ(r.OpenDevice(p.c_str(), 0), 0);
        Exe(r, {0x00});
        Exec e = Exe(r, Cdb10(0x28, 0, 1));
        ASSERT_EQ(e.rc, 0);
        const uint8_t *b = e.data();
        // In the reply, hidden sectors and drive number are cleared and the geometry is 63 sectors
        // by 255 heads.
        EXPECT_EQ(iusb_get_le32(b + 28), 0u);
        EXPECT_EQ(b[64], 0);
        EXPECT_EQ(b[24] | b[25] << 8, 63);
        EXPECT_EQ(b[26] | b[27] << 8, 255);

        // Reading the file directly shows that the changes were made only in the reply and not
        // written back.
        FILE *f = fopen(p.c_str(), "rb");
        uint8_t disk[512];
        ASSERT_EQ(fread(disk, 1, 512, f), 512u);
        fclose(f);
        EXPECT_EQ(0, memcmp(disk, boot.data(), 512));
        // The mode page must report the same 255 heads and 63 sectors as the altered block 0, or
        // the host would see two geometries for one disk.
        e = Exe(r, {0x5A, 0, 0x05});
        EXPECT_EQ(e.data()[12], 255);
        EXPECT_EQ(e.data()[13], 63);
        EXPECT_EQ(e.data()[2], 0);
    }
}

// ISO reader over a 600-block image. Unlike the floppy fixture, SetUp sends no command, so a test
// that needs data must first get past two answers: the empty first one and the unit attention.
class IsoImage : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "cd.iso";
    std::vector<uint8_t> image = MakeIso(600);
    CCDROMImgFileReader reader;
    void SetUp() override {
        WriteFile(path, image);
        ASSERT_EQ(reader.OpenDevice(path.c_str(), 0), 0);
    }
};

TEST_F(IsoImage, FirstCommandThenUnitAttentionThenServing) {
    // The first command after opening succeeds without data whatever it asks for; here an INQUIRY
    // comes back empty. The second raises the unit attention, and service starts with the third.
    Exec e = Exe(reader, {0x12, 0, 0, 0, 36});
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(e.len, 0u);
    EXPECT_EQ(SenseOf(*Exe(reader, {0x00}).res), (Sense{1, 6, 0x28, 0}));
    EXPECT_EQ(Exe(reader, {0x00}).rc, 0);
    e = Exe(reader, {0x25});
    ASSERT_EQ(e.len, 8u);
    EXPECT_EQ(Be32(e.data()), 599u);
    EXPECT_EQ(Be32(e.data() + 4), 2048u);
    // Block 16 starts at byte 16 * 2048 = 32768 and holds the first volume descriptor, which
    // begins with type 1 and CD001.
    e = Exe(reader, Cdb10(0x28, 16, 1));
    ASSERT_EQ(e.len, 2048u);
    EXPECT_EQ(0, memcmp(e.data(), image.data() + 32768, 2048));
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, C, D, 0, 0 and 1 would all become part of the escape.
    EXPECT_EQ(0, memcmp(e.data(),
                        "\x01"
                        "CD001",
                        6));
    // Blocks 500 to 599 exist, so 100 of the 128 requested are returned together with the error
    // code. A read that starts at 600 has nothing to return and gets -1.
    e = Exe(reader, Cdb10(0x28, 500, 128));
    EXPECT_EQ(e.rc, -4) << "partly beyond the end";
    EXPECT_EQ(e.len, 100u * 2048);
    EXPECT_EQ(Exe(reader, Cdb10(0x28, 600, 1)).rc, -1);
    // The limit here is 128 blocks of 2048 bytes, 256 KiB.
    EXPECT_EQ(SenseOf(*Exe(reader, Cdb10(0x28, 0, 129)).res), (Sense{1, 5, 0x26, 0}));
    EXPECT_EQ(Exe(reader, {0x1B, 0, 0, 0, 2}).rc, 0);
    EXPECT_EQ(SenseOf(*Exe(reader, {0x5A, 0, 5}).res), (Sense{1, 5, 0x20, 0}));
}

TEST_F(IsoImage, ReadTocForms) {
    Exe(reader, {0x00});
    Exe(reader, {0x00});
    // Disc addresses in minutes, seconds and frames run 150 frames, or two seconds, ahead of block
    // numbers. With 600 blocks the lead-out is at frame 750, which is 0 minutes, 10 seconds, 0
    // frames.
    const uint32_t f = 600 + 150;
    const uint8_t m = uint8_t(f / 4500), s = uint8_t(f / 75 % 60), fr = uint8_t(f % 75);
    // The reply is a 4-byte header and 8 bytes per track, and its length field leaves out its own
    // two bytes: both entries give 4 + 16 - 2 = 18. With 12 bytes allocated only one entry fits
    // and the length becomes 10. Starting at 0xAA lists just the lead-out, track 2 does not exist
    // and gives no data, and an allocation of 1 cuts the reply to a single byte.
    struct Case {
        uint8_t track;
        bool msf;
        uint16_t alloc;
        std::vector<uint8_t> want;
    } cases[] = {
        {0, true, 804, {0, 18, 1, 1, 0, 0x14, 1, 0, 0, 0, 2, 0, 0, 0x16, 0xAA, 0, 0, m, s, fr}},
        {1, false, 804, {0, 18, 1, 1, 0, 0x14, 1, 0, 0, 0, 0, 0, 0, 0x16, 0xAA, 0, 0, m, s, fr}},
        {0, true, 12, {0, 10, 1, 1, 0, 0x14, 1, 0, 0, 0, 2, 0}},
        {0xAA, false, 100, {0, 10, 1, 1, 0, 0x16, 0xAA, 0, 0, m, s, fr}},
        {2, false, 100, {}},
        {0, false, 1, {0}},
    };
    for (const auto &c : cases) {
        Exec e = Exe(reader, Cdb10(0x43, 0, c.alloc, c.msf ? 2 : 0, c.track));
        EXPECT_EQ(e.rc, 0);
        EXPECT_EQ(std::vector<uint8_t>(e.data(), e.data() + e.len), c.want)
            << "track " << int(c.track) << " alloc " << c.alloc;
    }
}

// Only the first command has been spent when the file vanishes, so a unit attention is still due;
// the missing medium takes precedence over it.
TEST_F(IsoImage, LostFileAnswersNotReadyAndRearmsFirstCommand) {
    Exe(reader, {0x00});
    unlink(path.c_str());
    EXPECT_EQ(SenseOf(*Exe(reader, {0x00}).res), (Sense{1, 2, 0x3A, 0}));
    WriteFile(path, image);
    Exec e = Exe(reader, {0x25});
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(e.len, 0u) << "first command again after the reopen";
}

TEST(IsoImageOpen, RefusesWhatIsNotAnIsoImage) {
    TempDir dir;
    std::string p = dir / "bad.iso";
    // 40000 bytes reach past sector 16, which ends at 34816, so the refusal is about the content.
    // The 1000-byte file below is refused for its length, with a different code.
    WriteFile(p, Pattern(40000, 5));
    CCDROMImgFileReader r;
    EXPECT_EQ(r.OpenDevice(p.c_str(), 0), -2);
    WriteFile(p, Pattern(1000, 5));
    EXPECT_EQ(r.OpenDevice(p.c_str(), 0), -7) << "shorter than sector 16";
    EXPECT_EQ(r.OpenDevice((dir / "missing.iso").c_str(), 0), -5);
    EXPECT_EQ(r.OpenDevice(std::string(300, 'x').c_str(), 0), -10);
    // None of the failed opens may leave the reader half open, so a command still finds no medium.
    Exec e = Exe(r, {0x00});
    EXPECT_EQ(SenseOf(*e.res), (Sense{1, 2, 0x3A, 0})) << "not open";
}

// Byte offsets above 2^31 - 1 must survive the whole read path. 17 blocks are the least that
// include sector 16, which the open checks; the rest of the 3 GiB is a hole.
TEST(IsoImageOpen, ServesBlocksBeyondTwoGiB) {
    TempDir dir;
    std::string p = dir / "big.iso";
    WriteFile(p, MakeIso(17));
    const off_t size = off_t(3) << 30;
    ASSERT_EQ(truncate(p.c_str(), size), 0);
    // 2.5 GiB / 2048 = block 1310720. Its byte offset, 2684354560, no longer fits in a signed
    // 32-bit integer.
    const uint32_t lba = uint32_t((off_t(5) << 29) / 2048); // 2.5 GiB
    auto marker = Pattern(2048, 8);
    int fd = open(p.c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(fd, marker.data(), 2048, off_t(lba) * 2048), 2048);
    close(fd);
    CCDROMImgFileReader r;
    ASSERT_EQ(r.OpenDevice(p.c_str(), 0), 0);
    Exe(r, {0x00});
    Exe(r, {0x00});
    Exec e = Exe(r, {0x25});
    EXPECT_EQ(Be32(e.data()), uint32_t(size / 2048 - 1));
    e = Exe(r, Cdb10(0x28, lba, 1));
    ASSERT_EQ(e.len, 2048u);
    EXPECT_EQ(0, memcmp(e.data(), marker.data(), 2048));
}

// ---- drive readers over stand-in device operations ----

struct FakeDrives {
    static inline std::map<std::string, std::string> popenOutput;
    static inline std::string backingFile;
    static inline std::string drivePath;
    static inline int generation = 1;
    static inline bool paramsFail = false;
    static inline int discStatus = CDS_DATA_1;

    static FILE *Popen(const char *cmd, const char *) {
        // The first key found in the command wins, in the map's sorted order. The stream reads
        // straight from the stored string, so popenOutput must not change while it is open.
        for (auto &[key, out] : popenOutput)
            if (strstr(cmd, key.c_str()))
                return fmemopen(const_cast<char *>(out.data()), out.size(), "r");
        static char empty[1];
        return fmemopen(empty, 0, "r");
    }
    // The stream comes from fmemopen and has no child process, so fclose is the right way to end
    // it.
    static int Pclose(FILE *f) { return fclose(f); }
    static int Open(const char *path, int flags) {
        // Only the configured device path exists, and opening it gives the ordinary backing file.
        // Any other path fails as a missing device would.
        if (drivePath == path)
            return ::open(backingFile.c_str(), flags & ~O_NONBLOCK);
        errno = ENOENT;
        return -1;
    }
    static int DriveType(int, floppy_drive_name name) {
        // The size is written out because an array parameter is really a pointer, so sizeof would
        // give the pointer's size.
        snprintf(name, 16, "H1440");
        return 0;
    }
    static int Poll(int, floppy_drive_struct *s) {
        // Raising the generation is how a test simulates a changed disk.
        s->generation = generation;
        return 0;
    }
    static int Params(int, floppy_struct *p) {
        if (paramsFail)
            return -1;
        p->size = 2880;
        p->rate = 0x02; // no 0x04 bit: 128 << (((0x02 >> 3) + 2) & 7) = 512
        return 0;
    }
    static int Stat(const char *path, struct stat *st) {
        if (drivePath != path)
            return -1;
        return ::stat(backingFile.c_str(), st);
    }
    static int Disc(int) { return discStatus; }
    static int TocHeader(int, cdrom_tochdr *h) {
        h->cdth_trk0 = 1;
        h->cdth_trk1 = 1;
        return 0;
    }
    static int TocEntry(int, cdrom_tocentry *e) {
        e->cdte_adr = 1;
        e->cdte_ctrl = 4;
        // Both forms name the same place. 10:02:00 less the two-second offset is 600 seconds, and
        // 600 * 75 = 45000. The value has nothing to do with the size of the backing file, so a
        // test can tell that the reader took it from the drive.
        if (e->cdte_format == CDROM_MSF) {
            e->cdte_addr.msf.minute = e->cdte_track == CDROM_LEADOUT ? 10 : 0;
            e->cdte_addr.msf.second = 2;
            e->cdte_addr.msf.frame = 0;
        } else {
            e->cdte_addr.lba = e->cdte_track == CDROM_LEADOUT ? 45000 : 0;
        }
        return 0;
    }
};

// Runs the Linux floppy reader against an ordinary file by replacing entries in the global table
// of device operations. As the table is global, TearDown has to restore it for later tests.
class FloppyDrive : public testing::Test {
protected:
    TempDir dir;
    std::vector<uint8_t> image = MakeFloppy(11);
    void SetUp() override {
        FakeDrives::backingFile = dir / "fd0";
        FakeDrives::drivePath = "/dev/fd0";
        FakeDrives::generation = 1;
        FakeDrives::paramsFail = false;
        FakeDrives::popenOutput.clear();
        WriteFile(FakeDrives::backingFile, image);
        g_floppyDeviceOps = DefaultFloppyDeviceOps();
        g_floppyDeviceOps.open = FakeDrives::Open;
        g_floppyDeviceOps.getDriveType = FakeDrives::DriveType;
        g_floppyDeviceOps.pollDriveState = FakeDrives::Poll;
        g_floppyDeviceOps.getParameters = FakeDrives::Params;
        g_floppyDeviceOps.popen = FakeDrives::Popen;
        g_floppyDeviceOps.pclose = FakeDrives::Pclose;
        // Drive state is shared between reader objects, so it is reset here; otherwise a
        // generation seen by an earlier test could hide the first unit attention of this one.
        CLinuxFloppyReader::ResetDriveState();
    }
    void TearDown() override { g_floppyDeviceOps = DefaultFloppyDeviceOps(); }
};

TEST_F(FloppyDrive, ListsFloppyAndUsbDrives) {
    FakeDrives::popenOutput = {
        {"Type: ", "Direct-Access\nCD-ROM\nDirect-Access\n"},
        {"Attached: ", "Yes\nYes\n"},
        // more Protocol lines than Attached lines: the extra ones count as not attached
        {"Protocol: ", "Uniform Floppy Interface\nTransparent SCSI\nUniform Floppy Interface\n"},
        {"readlink", "\nsdc1\nsdd\nsdverylong\n"},
    };
    std::vector<char> list(FLOPPY_DRIVE_LIST_LEN);
    CLinuxFloppyReader r;
    int n = r.ListFloppyDrives(list.data());
    std::vector<std::string> got;
    // The list holds zero-terminated names back to back, so each step skips one name and its
    // terminator.
    for (const char *p = list.data(); int(got.size()) < n; p += strlen(p) + 1)
        got.push_back(p);
    // Of the USB entries only the first is both attached and a floppy by protocol, which gives
    // sda. The readlink output adds sdc1 and sdd, while the empty line and the overlong name are
    // dropped.
    EXPECT_EQ(got, (std::vector<std::string>{"/dev/fd0", "/dev/sda", "/dev/sdc1", "/dev/sdd"}));
}

TEST_F(FloppyDrive, OpensOnlyListedDrivesAndServesThem) {
    CLinuxFloppyReader r;
    EXPECT_EQ(r.OpenDevice("/dev/fd5", 0), -5);
    ASSERT_EQ(r.OpenDevice("/dev/fd0", 0), 0);
    EXPECT_EQ(r.OpenDevice("/dev/fd0", 0), -12);
    // Two unit attentions come in a row, one for the first command and one for the first
    // generation seen. Only the third command is served.
    EXPECT_EQ(SenseOf(*Exe(r, {0x25}).res), (Sense{1, 6, 0x28, 0})) << "first command";
    EXPECT_EQ(Exe(r, {0x00}).rc, -3) << "first generation seen";
    Exec e = Exe(r, {0x25});
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(Be32(e.data()), 2879u);
    EXPECT_EQ(Be32(e.data() + 4), 512u);
    e = Exe(r, Cdb10(0x28, 0, 18));
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(0, memcmp(e.data(), image.data(), 18 * 512));
    FakeDrives::generation = 2; // medium changed
    // A new generation is reported once; the next command finds it already recorded and succeeds.
    EXPECT_EQ(Exe(r, {0x00}).rc, -3);
    EXPECT_EQ(Exe(r, {0x00}).rc, 0);
    auto data = Pattern(512, 1);
    EXPECT_EQ(Exe(r, Cdb10(0x2A, 7, 1), data).rc, 0);
    EXPECT_EQ(0, memcmp(ReadFile(FakeDrives::backingFile).data() + 7 * 512, data.data(), 512));
    EXPECT_EQ(Exe(r, Cdb10(0x2A, 7, 2), data).rc, -6) << "packet shorter than the write";
    e = Exe(r, {0x5A, 0, 5});
    ASSERT_EQ(e.len, 40u);
    EXPECT_EQ(e.data()[2], 0x94);
    EXPECT_EQ(Exe(r, {0x12}).rc, -9);
}

TEST_F(FloppyDrive, LostCapacityAnswersNoMediumThenUnitAttention) {
    CLinuxFloppyReader r;
    ASSERT_EQ(r.OpenDevice("/dev/fd0", 0), 0);
    Exe(r, {0x00});
    FakeDrives::paramsFail = true;
    // With the drive parameters failing, format capacities still succeeds and offers a default of
    // 2880 blocks, with descriptor type 3 in place of 2. Once the parameters are readable again,
    // the next command raises a unit attention before anything is served.
    Exec e = Exe(r, {0x23});
    EXPECT_EQ(e.rc, 0);
    ASSERT_EQ(e.len, 12u);
    EXPECT_EQ(Be32(e.data() + 4), 2880u);
    EXPECT_EQ(e.data()[8], 3) << "no-medium descriptor";
    FakeDrives::paramsFail = false;
    EXPECT_EQ(Exe(r, {0x00}).rc, -3);
}

TEST_F(FloppyDrive, BlockLengthFromTheDriverRate) {
    struct Case {
        int rate;
        // With bit 0x04 set the length is 512. Otherwise it is 128 << (((rate >> 3) + 2) & 7):
        // 0x08 gives 128 << 3 = 1024, 0x1B gives 128 << 5 = 4096, and 0x30 wraps from 8 to 0 and
        // gives 128.
        uint32_t len;
    } cases[] = {{0x04, 512}, {0x00, 512}, {0x02, 512}, {0x08, 1024}, {0x1B, 4096}, {0x30, 128}};
    // Being static, it can be used by the lambda without a capture. The loop changes it between
    // commands, so the reader has to ask the driver again for each capacity.
    static int rate;
    g_floppyDeviceOps.getParameters = [](int, floppy_struct *p) {
        p->size = 100;
        p->rate = (unsigned char)rate;
        return 0;
    };
    CLinuxFloppyReader r;
    ASSERT_EQ(r.OpenDevice("/dev/fd0", 0), 0);
    Exe(r, {0x00}); // first command
    Exe(r, {0x00}); // first media generation
    for (const auto &c : cases) {
        rate = c.rate;
        Exec e = Exe(r, {0x25});
        EXPECT_EQ(Be32(e.data() + 4), c.len) << "rate " << c.rate;
    }
}

// A medium of a few blocks held in memory, for the image copies of the floppy drive class.
class MemoryFloppy : public CFloppyMediaReader {
public:
    explicit MemoryFloppy(uint32_t blocks) : disk(size_t(blocks) * 512, 0) {}
    std::vector<uint8_t> disk;
    int writes = 0;
    int OpenDevice(const char *, int) override { return m_open = 1, 0; }
    int CloseDevice() override { return m_open = 0, 0; }
    int ExecuteSCSICmd(const IUSB_SCSI_PACKET *, IUSB_SCSI_PACKET *, uint32_t *) override { return -9; }
    int ListFloppyDrives(char *) override { return 0; }
    int TestUnitReady() override { return 0; }
    int ReadCapacity(uint32_t *len, uint32_t *blocks) override {
        *len = 512;
        *blocks = uint32_t(disk.size() / 512);
        return 0;
    }
    // The caller must keep first + count within the medium, because the copy goes straight into
    // the vector's memory. The same holds for WriteFloppy.
    int ReadFloppy(uint32_t first, uint32_t count, uint32_t *length, uint8_t *data) override {
        memcpy(data, disk.data() + size_t(first) * 512, size_t(count) * 512);
        *length = count * 512;
        return 0;
    }
    int WriteFloppy(uint32_t first, uint32_t count, const uint8_t *data) override {
        ++writes;
        memcpy(disk.data() + size_t(first) * 512, data, size_t(count) * 512);
        return 0;
    }
};

TEST(FloppyImageCopies, SmallMediaAreCopiedWhole) {
    TempDir dir;
    // On media this small, an error of one block at the end of the copy loop would be a large part
    // of the disk and show up in the comparison.
    for (uint32_t blocks : {1u, 2u, 3u, 9u}) {
        MemoryFloppy m(blocks);
        m.OpenDevice("", 0);
        auto image = Pattern(size_t(blocks) * 512, blocks);
        WriteFile(dir / "in.img", image);
        EXPECT_EQ(m.LoadFromImage((dir / "in.img").c_str()), 0) << blocks;
        EXPECT_EQ(m.disk, image) << blocks;
        EXPECT_EQ(m.GetProgress(), blocks == 1 ? 100 : int(100 * blocks / (blocks - 1))) << blocks;
        EXPECT_EQ(m.CreateFloppyImage((dir / "out.img").c_str()), 0) << blocks;
        EXPECT_EQ(ReadFile(dir / "out.img"), image) << blocks;
        // An image just one block larger than the medium is refused; the sizes have to match
        // exactly.
        WriteFile(dir / "in.img", Pattern(size_t(blocks + 1) * 512, 1));
        EXPECT_EQ(m.LoadFromImage((dir / "in.img").c_str()), -17) << "size differs";
    }
}

class CdDrive : public testing::Test {
protected:
    TempDir dir;
    std::vector<uint8_t> image = MakeIso(300, 21);
    void SetUp() override {
        FakeDrives::backingFile = dir / "sr0";
        FakeDrives::drivePath = "/dev/sr0";
        FakeDrives::discStatus = CDS_DATA_1;
        WriteFile(FakeDrives::backingFile, image);
        g_cdromDeviceOps = DefaultCDROMDeviceOps();
        g_cdromDeviceOps.stat = FakeDrives::Stat;
        g_cdromDeviceOps.open = FakeDrives::Open;
        g_cdromDeviceOps.discStatus = FakeDrives::Disc;
        g_cdromDeviceOps.readTocHeader = FakeDrives::TocHeader;
        g_cdromDeviceOps.readTocEntry = FakeDrives::TocEntry;
    }
    void TearDown() override { g_cdromDeviceOps = DefaultCDROMDeviceOps(); }
};

TEST_F(CdDrive, ServesCapacityReadsAndToc) {
    CLinuxMediaReader r;
    ASSERT_EQ(r.OpenDevice("/dev/sr0", 0), 0);
    // Unlike the ISO reader, the drive has no empty first answer: the unit attention comes
    // straight away, and the second command is served.
    EXPECT_EQ(Exe(r, {0x00}).rc, -3) << "first block count seen";
    EXPECT_EQ(Exe(r, {0x00}).rc, 0);
    Exec e = Exe(r, {0x25});
    EXPECT_EQ(Be32(e.data()), 299u);
    EXPECT_EQ(Be32(e.data() + 4), 2048u);
    e = Exe(r, Cdb10(0x28, 10, 128));
    ASSERT_EQ(e.len, 128u * 2048);
    EXPECT_EQ(0, memcmp(e.data(), image.data() + 10 * 2048, e.len));
    EXPECT_EQ(SenseOf(*Exe(r, Cdb10(0x28, 0, 129)).res), (Sense{1, 5, 0x26, 0}));
    e = Exe(r, Cdb10(0x43, 0, 804, 0x02, 0));
    const std::vector<uint8_t> toc = {0, 18, 1, 1, 0, 0x14, 1, 0, 0, 0, 2, 0, 0, 0x14, 0xAA, 0, 0, 10, 2, 0};
    EXPECT_EQ(std::vector<uint8_t>(e.data(), e.data() + e.len), toc);
    e = Exe(r, Cdb10(0x43, 0, 804, 0, 0));
    // The lead-out address is at byte 16: 4 bytes of header, 8 for the first track and 4 into the
    // second entry.
    EXPECT_EQ(Be32(e.data() + 16), 45000u) << "lead-out in block form";
    EXPECT_EQ(SenseOf(*Exe(r, {0x1B, 0, 0, 0, 2}).res), (Sense{1, 5, 0x20, 0})) << "a drive is not ejected";
}

TEST_F(CdDrive, SectorSizesAndMissingDevice) {
    // Disc type, the block length it implies and the expected return code. The type changes
    // between commands on a reader that stays open, so the length must be worked out anew each
    // time. No disc gives -5 and no data.
    struct Case {
        int status;
        uint32_t size;
        int rc;
    } cases[] = {{CDS_AUDIO, 2352, 0},  {CDS_DATA_1, 2048, 0}, {CDS_XA_2_1, 2048, 0},
                 {CDS_DATA_2, 2336, 0}, {CDS_XA_2_2, 2328, 0}, {CDS_NO_DISC, 0, -5}};
    CLinuxMediaReader r;
    ASSERT_EQ(r.OpenDevice("/dev/sr0", 0), 0);
    for (const auto &c : cases) {
        FakeDrives::discStatus = c.status;
        Exec e = Exe(r, {0x25});
        EXPECT_EQ(e.rc, c.rc) << c.status;
        if (c.rc == 0)
            EXPECT_EQ(Be32(e.data() + 4), c.size) << c.status;
        else
            EXPECT_EQ(e.len, 0u);
    }
    CLinuxMediaReader missing;
    // Capture must begin before the open, since the message is printed during it. The expected
    // text has to match the printed one letter for letter, spelling included.
    testing::internal::CaptureStdout();
    EXPECT_EQ(missing.OpenDevice("/dev/sr9", 0), -5);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Stat return value retrun no_media"), std::string::npos);
}

} // namespace
