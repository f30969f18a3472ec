// Feeds arbitrary bytes as a firmware image file: the module header scan over the bytes
// themselves, then the whole validation the flasher runs on an image file before it flashes
// (headers, trailers, sums, CRC and the version and model blocks).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fmh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1 << 22))
        return 0;
    if (size >= static_cast<size_t>(kFmhSize)) {
        volatile const uint8_t *found = ScanforFMH(data, static_cast<int>(size));
        (void)found;
    }
    int fd = memfd_create("firmware-image", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    uint8_t major = 0, minor = 0, build = 0;
    int32_t models = 0, generation = 0;
    GetImageFirmwareInfo(&major, &minor, &build, path.c_str(), &models, &generation, 0);
    close(fd);
    return 0;
}
