// Firmware update of one emulated drive with a generated image (16 MiB unless a size in MiB is
// given): prints the image's throughput through the library, the management stand-in and the
// emulated drive (one download command per 256-byte piece, then the commit).
#include "NVMeZorv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    long mib = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 16;
    if (mib < 1 || mib > 256) {
        std::fprintf(stderr, "usage: %s [MiB 1..256]\n", argv[0]);
        return 2;
    }
    char tmpl[] = "/tmp/nvmedrive-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    std::filesystem::create_directory(dir + "/pciconfig");
    setenv("NVME_EMU_DIR", dir.c_str(), 1);
    setenv("NVMEDRIVE_PCICONFIG_DIR", (dir + "/pciconfig").c_str(), 1);
    const char *path = std::getenv("PATH");
    setenv("PATH", (std::string(NVMEEMU_BIN_DIR) + ":" + (path ? path : "")).c_str(), 1);
    std::ofstream(dir + "/drives.conf") << "[drive]\nname=vmhba1\nbdf=0000:03:00.0\nfrmw=0x07\nslot1=FW000001\n"
                                           "afi=1\ncommitreset=0\n";
    const size_t size = static_cast<size_t>(mib) << 20;
    std::string image = "FW000002" + std::string(size - 8, '\x5a');
    const std::string imagePath = dir + "/image.bin";
    std::ofstream(imagePath, std::ios::binary) << image;

    _NVME_ZORV_BDF bdf{3, 0, 0};
    std::string arg = imagePath;
    auto t0 = std::chrono::steady_clock::now();
    uint32_t rc = NVMEUpdateFirmware(&bdf, arg.data());
    auto t1 = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    std::printf("image %ld MiB, result 0x%08X, %.2f s, %.2f MB/s\n", mib, rc, seconds,
                static_cast<double>(size) / 1e6 / seconds);
    std::filesystem::remove_all(dir);
    return rc == 0 ? 0 : 1;
}
