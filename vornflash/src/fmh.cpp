#include "fmh.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

uint8_t gTempBuf[kImageBlockSize];

namespace {

constexpr uint32_t kCrcPolynomial = 0xEDB88320u; // reflected IEEE 802.3

struct CrcTable {
    uint32_t v[256];
};

constexpr CrcTable MakeCrcTable() {
    CrcTable t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
        t.v[n] = c;
    }
    return t;
}

constexpr CrcTable kTable = MakeCrcTable();

uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// One "%d" conversion: optional blanks and sign, then digits.  Values out of
// the int range are clamped instead of overflowing.
bool ParseInt(const char *&s, int &out) {
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s)
        return false;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    out = static_cast<int>(v);
    s = end;
    return true;
}

bool Literal(const char *&s, const char *lit) {
    size_t n = std::strlen(lit);
    if (std::strncmp(s, lit, n) != 0)
        return false;
    s += n;
    return true;
}

struct File {
    FILE *f = nullptr;
    explicit File(const char *path) : f(std::fopen(path, "rb")) {}
    ~File() {
        if (f)
            std::fclose(f);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
};

} // namespace

const uint32_t CrcLookUpTable[256] = {
#define R(i) kTable.v[i], kTable.v[i + 1], kTable.v[i + 2], kTable.v[i + 3]
#define R16(i) R(i), R(i + 4), R(i + 8), R(i + 12)
    R16(0),   R16(16),  R16(32),  R16(48),  R16(64),  R16(80),  R16(96),  R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R16
#undef R
};

void BeginCRC32(uint32_t *reg) {
    *reg = 0xFFFFFFFFu;
}

void DoCRC32(uint32_t *reg, uint8_t byte) {
    *reg = (*reg >> 8) ^ CrcLookUpTable[(*reg ^ byte) & 0xFFu];
}

void EndCRC32(uint32_t *reg) {
    *reg = ~*reg;
}

// zlib's crc32 is this CRC-32 (same polynomial, reflection, initial value and
// final XOR) computed many bytes at a time; a running value continues over
// the next range.
uint32_t ContinueCRC32(uint32_t crc, const uint8_t *data, uint32_t length) {
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
}

uint32_t CalculateChksum(const uint8_t *data, uint32_t length) {
    return ContinueCRC32(0, data, length);
}

uint8_t ValidateModule100(const uint8_t *data, uint32_t length) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    return sum;
}

const uint8_t *CheckForNormalFMH(const uint8_t *p) {
    if (std::memcmp(p, "$MODULE$", 8) != 0)
        return nullptr;
    if (Le16(p + kFmhEndSignatureAt) != 0x55AA)
        return nullptr;
    if (ValidateModule100(p, kFmhSize) != 0)
        return nullptr;
    return p;
}

long CheckForAlternateFMH(const uint8_t *p) {
    if (Le16(p) != 0x55AA)
        return -1;
    if (std::memcmp(p + 8, "$MODULE$", 8) != 0)
        return -1;
    if (ValidateModule100(p, kAltFmhSize) != 0)
        return -1;
    return static_cast<long>(Le32(p + 4));
}

const uint8_t *ScanforFMH(const uint8_t *window, int length) {
    if (window == nullptr || length < kFmhSize)
        return nullptr;
    if (const uint8_t *h = CheckForNormalFMH(window))
        return h;
    long off = CheckForAlternateFMH(window + length - kAltFmhSize);
    // the whole header has to lie inside the window
    if (off < 0 || off > static_cast<long>(length) - kFmhSize)
        return nullptr;
    return CheckForNormalFMH(window + off);
}

int GetImageFirmwareInfo(uint8_t *major, uint8_t *minor, uint8_t *build, const char *path, int32_t *modelMask,
                         int32_t *generation, int report) {
    auto fail = [&](int rc, const char *what) {
        if (report)
            std::printf("%s\n", what);
        return rc;
    };
    if (path == nullptr)
        return fail(-2, "Unable to open data file");
    long length;
    {
        File f(path);
        if (!f.f)
            return fail(-2, "Unable to open data file");
        if (std::fseek(f.f, 0, SEEK_END) != 0)
            return fail(-2, "Unable to seek data file");
        length = std::ftell(f.f);
        if (length < 0)
            return fail(-2, "Unable to seek data file");
    }
    uint32_t storedCrc;
    {
        File f(path);
        if (!f.f)
            return fail(-2, "Unable to open data file");
        if (length < kImageBlockSize || std::fseek(f.f, length - kImageBlockSize, SEEK_SET) != 0)
            return fail(-2, "Unable to seek data file");
        if (std::fread(gTempBuf, 1, kImageBlockSize, f.f) != static_cast<size_t>(kImageBlockSize))
            return fail(-2, "Unable to read data file");
        const uint8_t *hdr = ScanforFMH(gTempBuf, kImageBlockSize);
        if (hdr == nullptr)
            return fail(-3, "Module header not found");
        uint32_t loc = Le32(hdr + kFmhLocationAt);
        // the text block must start and end (NUL) inside the window
        if (loc >= static_cast<uint32_t>(kImageBlockSize) ||
            std::memchr(gTempBuf + loc, 0, kImageBlockSize - loc) == nullptr)
            return fail(-3, "Module text block not inside the image");
        const char *text = reinterpret_cast<const char *>(gTempBuf + loc);
        int v[3] = {0, 0, 0};
        const char *s = text;
        if (Literal(s, "FW_VERSION=") && ParseInt(s, v[0]) && Literal(s, ".") && ParseInt(s, v[1]) && Literal(s, "."))
            ParseInt(s, v[2]);
        int model = 0, gen = 0;
        if (const char *m = std::strstr(text, "FW_SUP_MODEL")) {
            const char *ms = m;
            if (Literal(ms, "FW_SUP_MODEL="))
                ParseInt(ms, model);
            if (const char *g = std::strstr(m, "FW_GENERATION")) {
                if (Literal(g, "FW_GENERATION="))
                    ParseInt(g, gen);
            }
        }
        *major = static_cast<uint8_t>(v[0]);
        *minor = static_cast<uint8_t>(v[1]);
        *build = static_cast<uint8_t>(v[2]);
        *modelMask = model;
        *generation = gen;
        storedCrc = Le32(hdr + kFmhCrcAt);
    }
    File f(path);
    if (!f.f)
        return fail(-2, "Unable to open data file");
    uint32_t reg = 0;
    long counted = 0;
    long lastBlock = length / kImageBlockSize - 1;
    for (long blockNo = 0; counted != length; ++blockNo) {
        if (std::fread(gTempBuf, 1, kImageBlockSize, f.f) != static_cast<size_t>(kImageBlockSize))
            return fail(-2, "Unable to read data file");
        if (blockNo != lastBlock) {
            reg = ContinueCRC32(reg, gTempBuf, kImageBlockSize);
        } else {
            // in the window, byte 23 and the stored CRC stay out of the sum
            reg = ContinueCRC32(reg, gTempBuf, 23);
            reg = ContinueCRC32(reg, gTempBuf + 24, kFmhCrcAt - 24);
            reg = ContinueCRC32(reg, gTempBuf + kFmhCrcAt + 4, kImageBlockSize - (kFmhCrcAt + 4));
        }
        counted += kImageBlockSize;
        if (counted > length)
            return fail(-2, "Unable to read data file");
    }
    if (reg != storedCrc)
        return fail(-3, "CRC mismatch");
    return 0;
}
