// Validates a generated image (256 MiB unless a size in MiB is given) and
// prints the validation's throughput beside zlib's crc32 over the same bytes.
#include "fmh.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

int main(int argc, char **argv) {
    long mib = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 256;
    if (mib < 1 || mib > 2048) {
        std::fprintf(stderr, "usage: %s [MiB 1..2048]\n", argv[0]);
        return 2;
    }
    const size_t size = static_cast<size_t>(mib) << 20;
    std::vector<uint8_t> img(size);
    std::mt19937_64 rng(42);
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t v = rng();
        std::memcpy(&img[i], &v, 8);
    }
    uint8_t *win = &img[size - kImageBlockSize];
    std::memset(win, 0, kFmhSize);
    std::memcpy(win, "$MODULE$", 8);
    win[kFmhLocationAt] = 0x00;
    win[kFmhLocationAt + 1] = 0x01; // text block at 0x100
    win[62] = 0xAA;
    win[63] = 0x55;
    const char text[] = "FW_VERSION=1.50.3 FW_SUP_MODEL=8 FW_GENERATION=6";
    std::memcpy(win + 0x100, text, sizeof text);
    // CRC with the window's bytes 23 and 50..53 left out
    uint32_t crc = 0;
    crc = static_cast<uint32_t>(crc32(crc, img.data(), static_cast<uInt>(size - kImageBlockSize)));
    crc = static_cast<uint32_t>(crc32(crc, win, 23));
    crc = static_cast<uint32_t>(crc32(crc, win + 24, 50 - 24));
    crc = static_cast<uint32_t>(crc32(crc, win + 54, kImageBlockSize - 54));
    for (int i = 0; i < 4; ++i)
        win[kFmhCrcAt + i] = static_cast<uint8_t>(crc >> (8 * i));
    uint8_t sum = 0;
    for (int i = 0; i < kFmhSize; ++i)
        sum = static_cast<uint8_t>(sum + win[i]);
    win[23] = static_cast<uint8_t>(win[23] - sum); // byte 23 balances the header sum

    char path[] = "/tmp/vornflash-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, img.data(), size) != static_cast<ssize_t>(size)) {
        std::perror("write image");
        return 1;
    }
    close(fd);

    using clock = std::chrono::steady_clock;
    uint8_t ma, mi, bu;
    int32_t model, gen;
    auto t0 = clock::now();
    int rc = GetImageFirmwareInfo(&ma, &mi, &bu, path, &model, &gen, 0);
    auto t1 = clock::now();
    uint32_t z = static_cast<uint32_t>(crc32(0L, img.data(), static_cast<uInt>(size)));
    auto t2 = clock::now();
    unlink(path);
    double mb = static_cast<double>(size) / 1e6;
    double tv = std::chrono::duration<double>(t1 - t0).count();
    double tz = std::chrono::duration<double>(t2 - t1).count();
    std::printf("image %ld MiB, validation result %d (version %u.%u.%u)\n", mib, rc, ma, mi, bu);
    std::printf("validation (file read + CRC-32): %8.1f MB/s\n", mb / tv);
    std::printf("zlib crc32 (same bytes, memory): %8.1f MB/s  (0x%08x)\n", mb / tz, z);
    return rc == 0 ? 0 : 1;
}
