// Builds firmware images for the tests and flash-emulator mkimage, with zlib's crc32
// (never the flasher's own code).
#ifndef FLASH_IMAGE_BUILDER_H
#define FLASH_IMAGE_BUILDER_H

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

struct ImageSpec {
    size_t size = 2 * 65536;
    std::string text = "FW_VERSION=1.50.3 FW_SUP_MODEL=8 FW_GENERATION=6";
    bool trailer = false;       // header in the middle of the window, found through the 16-byte trailer
    uint32_t headerAt = 0x400;  // window offset of the header when trailer is set
    uint32_t textAt = 0x100;    // module location (window offset of the text)
    int64_t trailerOffset = -1; // header offset written into the trailer (-1: headerAt)
    int headerSumDelta = 0;     // added to the header after balancing its sum
    bool breakCrc = false;      // store a wrong CRC
    uint32_t seed = 7;
};

inline void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> BuildImage(const ImageSpec &s) {
    std::vector<uint8_t> img(s.size);
    std::mt19937 rng(s.seed);
    for (auto &b : img)
        b = static_cast<uint8_t>(rng());
    if (s.size < 65536)
        return img;
    uint8_t *w = &img[s.size - 65536];
    uint32_t hAt = s.trailer ? s.headerAt : 0;
    uint8_t *h = w + hAt;
    std::memset(h, 0, 64);
    std::memcpy(h, "$MODULE$", 8);
    PutLe32(h + 36, s.textAt);
    h[62] = 0xAA;
    h[63] = 0x55;
    if (s.textAt < 65536) {
        size_t n = std::min<size_t>(s.text.size() + 1, 65536 - s.textAt);
        std::memcpy(w + s.textAt, s.text.c_str(), n);
    }
    if (s.trailer) {
        uint8_t *t = w + 65536 - 16;
        std::memset(t, 0, 16);
        t[0] = 0xAA;
        t[1] = 0x55;
        PutLe32(t + 4, s.trailerOffset < 0 ? s.headerAt : static_cast<uint32_t>(s.trailerOffset));
        std::memcpy(t + 8, "$MODULE$", 8);
        uint8_t sum = 0;
        for (int i = 0; i < 16; ++i)
            sum = static_cast<uint8_t>(sum + t[i]);
        t[2] = static_cast<uint8_t>(t[2] - sum);
        // the window's bytes 23 and 50..53 must not be part of the trailer or the text here
    }
    // CRC over the file without the window's bytes 23 and 50..53
    size_t wAt = s.size - 65536;
    auto crcOf = [&] {
        uLong crc = crc32(0L, img.data(), static_cast<uInt>(wAt + 23));
        crc = crc32(crc, w + 24, 50 - 24);
        crc = crc32(crc, w + 54, 65536 - 54);
        return static_cast<uint32_t>(crc) ^ (s.breakCrc ? 1u : 0u);
    };
    auto headerSum = [&] {
        uint8_t sum = 0;
        for (int i = 0; i < 64; ++i)
            sum = static_cast<uint8_t>(sum + h[i]);
        return sum;
    };
    if (!s.trailer) {
        PutLe32(h + 50, crcOf());
        // header byte 23 is left out of the CRC, so it can balance the sum
        h[23] = static_cast<uint8_t>(h[23] - headerSum() + s.headerSumDelta);
    } else {
        // the stored CRC lies inside the bytes it covers: store a chosen value,
        // balance the header, then force the CRC to that value through four
        // free window bytes (the CRC is affine in them, so a GF(2) solve does it)
        const uint32_t want = 0x5EED1234u ^ s.seed;
        PutLe32(h + 50, want);
        h[40] = static_cast<uint8_t>(h[40] - headerSum());
        uint8_t *free4 = w + 0x800;
        auto setFree = [&](uint32_t v) { PutLe32(free4, v); };
        setFree(0);
        uint32_t base = crcOf() ^ (s.breakCrc ? 1u : 0u);
        uint32_t col[32];
        for (int i = 0; i < 32; ++i) {
            setFree(1u << i);
            col[i] = (crcOf() ^ (s.breakCrc ? 1u : 0u)) ^ base;
        }
        // solve sum(v_i * col[i]) = want ^ base
        uint64_t aug[32]; // row r: bit r of every column, and the target bit at 32
        uint32_t target = want ^ base;
        for (int r = 0; r < 32; ++r) {
            uint64_t row = 0;
            for (int i = 0; i < 32; ++i)
                row |= static_cast<uint64_t>((col[i] >> r) & 1u) << i;
            row |= static_cast<uint64_t>((target >> r) & 1u) << 32;
            aug[r] = row;
        }
        int rank = 0;
        int pivotCol[32];
        for (int c = 0; c < 32 && rank < 32; ++c) {
            int piv = -1;
            for (int r = rank; r < 32; ++r)
                if ((aug[r] >> c) & 1u) {
                    piv = r;
                    break;
                }
            if (piv < 0)
                continue;
            std::swap(aug[piv], aug[rank]);
            for (int r = 0; r < 32; ++r)
                if (r != rank && ((aug[r] >> c) & 1u))
                    aug[r] ^= aug[rank];
            pivotCol[rank] = c;
            ++rank;
        }
        uint32_t v = 0;
        for (int r = 0; r < rank; ++r)
            if ((aug[r] >> 32) & 1u)
                v |= 1u << pivotCol[r];
        setFree(v);
    }
    return img;
}

inline void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

#endif
