// Feeds arbitrary bytes as the first sector of an image (the rest of the input, when there is
// more, fills the image up) and reads the geometry the client reports for it. The first eight
// bytes give the block count asked about.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "BootSector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8 || size > (1 << 20))
        return 0;
    long blocks;
    memcpy(&blocks, data, sizeof blocks);
    int fd = memfd_create("boot-sector", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data + 8, size - 8) != static_cast<ssize_t>(size - 8)) {
        close(fd);
        return 0;
    }
    lseek(fd, 0, SEEK_SET);
    try {
        pondra::BootSector sector(fd, 103);
        int out[4] = {};
        sector.getCHS(blocks, out);
        for (int i = 0; i < sector.getPartitionCount(); ++i) {
            int chs[3] = {};
            sector.getPartitionAt(i).calculateDeviceCHS(chs);
        }
    } catch (...) {
    }
    close(fd);
    return 0;
}
