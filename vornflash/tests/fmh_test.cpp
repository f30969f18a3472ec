// Image format: CRC-32, header recognition and validation results.
#include "fmh.h"
#include "flash_image_builder.h"
#include "vornflash.h"

#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

TEST(Crc32, MatchesZlibOnRandomData) {
    std::mt19937 rng(1234);
    std::vector<uint8_t> data(300000);
    for (auto &b : data)
        b = static_cast<uint8_t>(rng());
    for (uint32_t len : {0u, 1u, 3u, 255u, 4096u, 65537u, 300000u}) {
        uLong z = crc32(0L, data.data(), len);
        EXPECT_EQ(CalculateChksum(data.data(), len), static_cast<uint32_t>(z)) << "length " << len;
        // the byte-at-a-time table gives the same value
        uint32_t reg;
        BeginCRC32(&reg);
        for (uint32_t i = 0; i < len; ++i)
            DoCRC32(&reg, data[i]);
        EndCRC32(&reg);
        EXPECT_EQ(reg, static_cast<uint32_t>(z)) << "length " << len;
        // a value continued over two ranges is the value of the whole
        const uint32_t half = len / 3;
        EXPECT_EQ(ContinueCRC32(ContinueCRC32(0, data.data(), half), data.data() + half, len - half),
                  static_cast<uint32_t>(z))
            << "length " << len;
    }
    EXPECT_EQ(CrcLookUpTable[1], 0x77073096u);
    EXPECT_EQ(CrcLookUpTable[255], 0x2D02EF8Du);
    const char *check = "123456789";
    EXPECT_EQ(CalculateChksum(reinterpret_cast<const uint8_t *>(check), 9), 0xCBF43926u);
}

TEST(Module100, SumIsModulo256) {
    uint8_t d[3] = {0x80, 0x80, 0x05};
    EXPECT_EQ(ValidateModule100(d, 3), 0x05);
    EXPECT_EQ(ValidateModule100(d, 0), 0);
}

TEST(Bcd, ConvertsDecimalMinor) {
    EXPECT_EQ(ToBcd(10), 0x10);
    EXPECT_EQ(ToBcd(5), 0x05);
    EXPECT_EQ(ToBcd(45), 0x45);
}

namespace {

struct Result {
    int rc;
    uint8_t major = 0xEE, minor = 0xEE, build = 0xEE;
    int32_t model = -1, gen = -1;
};

Result Validate(const std::vector<uint8_t> &img) {
    char path[] = "/tmp/vornflash-fmh-XXXXXX";
    int fd = mkstemp(path);
    close(fd);
    WriteFile(path, img);
    Result r{};
    r.rc = GetImageFirmwareInfo(&r.major, &r.minor, &r.build, path, &r.model, &r.gen, 0);
    unlink(path);
    return r;
}

struct Case {
    const char *name;
    ImageSpec imageShape;
    int rc;
    int major, minor, build, model, gen; // -1: not checked
};

ImageSpec With(void (*f)(ImageSpec &)) {
    ImageSpec s;
    f(s);
    return s;
}

} // namespace

TEST(ImageValidation, Cases) {
    const Case cases[] = {
        {"two blocks, header at window start", ImageSpec{}, 0, 1, 50, 3, 8, 6},
        {"single block image", With([](ImageSpec &s) { s.size = 65536; }), 0, 1, 50, 3, 8, 6},
        {"header sum off by one", With([](ImageSpec &s) { s.headerSumDelta = 1; }), -3, -1, -1, -1, -1, -1},
        {"header found through the trailer", With([](ImageSpec &s) { s.trailer = true; }), 0, 1, 50, 3, 8, 6},
        {"trailer offset puts header past the window", With([](ImageSpec &s) {
             s.trailer = true;
             s.trailerOffset = 65536 - 40;
         }),
         -3, -1, -1, -1, -1, -1},
        {"trailer offset far outside the window", With([](ImageSpec &s) {
             s.trailer = true;
             s.trailerOffset = 0xFFFFFFF0;
         }),
         -3, -1, -1, -1, -1, -1},
        {"text block outside the window", With([](ImageSpec &s) { s.textAt = 70000; }), -3, -1, -1, -1, -1, -1},
        {"no supported-model key: model and generation 0",
         With([](ImageSpec &s) { s.text = "FW_VERSION=2.10.1 FW_GENERATION=6"; }), 0, 2, 10, 1, 0, 0},
        {"generation before the model key is not found",
         With([](ImageSpec &s) { s.text = "FW_VERSION=2.10.1 FW_GENERATION=6 FW_SUP_MODEL=12"; }), 0, 2, 10, 1, 12, 0},
        {"build number truncated to 8 bits", With([](ImageSpec &s) { s.text = "FW_VERSION=1.45.300"; }), 0, 1, 45, 44,
         0, 0},
        {"huge numbers do not overflow",
         With([](ImageSpec &s) { s.text = "FW_VERSION=99999999999999999999.1.2 FW_SUP_MODEL=-1 FW_GENERATION=7"; }), 0,
         0xFF, 1, 2, -1, 7},
        {"no version text", With([](ImageSpec &s) { s.text = "garbage"; }), 0, 0, 0, 0, 0, 0},
        {"CRC mismatch keeps the parsed versions", With([](ImageSpec &s) { s.breakCrc = true; }), -3, 1, 50, 3, 8, 6},
        {"100,000-byte file: short second read", With([](ImageSpec &s) { s.size = 100000; }), -2, -1, -1, -1, -1, -1},
        {"file shorter than one block", With([](ImageSpec &s) { s.size = 1000; }), -2, -1, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Validate(BuildImage(c.imageShape));
        EXPECT_EQ(r.rc, c.rc);
        if (c.major >= 0) {
            EXPECT_EQ(r.major, c.major);
            EXPECT_EQ(r.minor, c.minor);
            EXPECT_EQ(r.build, c.build);
            EXPECT_EQ(r.model, c.model);
            EXPECT_EQ(r.gen, c.gen);
        }
    }
}

TEST(ImageValidation, UnterminatedTextAtWindowEndIsNotRecognised) {
    ImageSpec s;
    s.textAt = 65536 - 8;
    s.text = "FW_VERSION=1.2.3"; // cut at the window end with no NUL
    auto img = BuildImage(s);
    // make sure no terminator happens to be in the last bytes of random data
    for (size_t i = img.size() - 8; i < img.size(); ++i)
        ASSERT_NE(img[i], 0);
    EXPECT_EQ(Validate(img).rc, -3);
}

TEST(ImageValidation, MissingFileAndNullPath) {
    uint8_t a, b, c;
    int32_t m, g;
    EXPECT_EQ(GetImageFirmwareInfo(&a, &b, &c, "/nonexistent/firmimg.nuv", &m, &g, 0), -2);
    EXPECT_EQ(GetImageFirmwareInfo(&a, &b, &c, nullptr, &m, &g, 0), -2);
}

TEST(ImageValidation, ScanRejectsShortWindow) {
    uint8_t buf[32] = {};
    EXPECT_EQ(ScanforFMH(buf, 32), nullptr);
}
