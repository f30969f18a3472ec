// Feeds arbitrary bytes as the controller's side of a redirection connection into the request loop, which parses
// the packets and lets the image readers answer them. First byte: 0 serves an ISO image, 1 a floppy image.
#include "LIBCDROM/src/Common/imagereader.h"
#include "LIBFLOPPY/src/Common/floppyimagereader.h"
#include "redirect.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
std::string g_dir, g_iso, g_floppy;

void RemoveImages() {
    unlink(g_iso.c_str());
    unlink(g_floppy.c_str());
    rmdir(g_dir.c_str());
}

void MakeImages() {
    char dir[] = "/tmp/trevin-fuzz.XXXXXX";
    if (!mkdtemp(dir))
        abort();
    g_dir = dir;
    atexit(RemoveImages);
    g_iso = std::string(dir) + "/cd.iso";
    g_floppy = std::string(dir) + "/fd.img";
    std::vector<uint8_t> iso(2048 * 40, 0x5A);
    const uint8_t vd[] = {1, 'C', 'D', '0', '0', '1', 1};
    std::copy(vd, vd + sizeof vd, iso.begin() + 32768);
    std::vector<uint8_t> fd(512 * 64, 0xA5);
    fd[11] = 0, fd[12] = 2, fd[19] = 64, fd[20] = 0, fd[21] = 0xF0, fd[24] = 8, fd[26] = 2;
    FILE *f = fopen(g_iso.c_str(), "wb");
    fwrite(iso.data(), 1, iso.size(), f);
    fclose(f);
    f = fopen(g_floppy.c_str(), "wb");
    fwrite(fd.data(), 1, fd.size(), f);
    fclose(f);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    MakeImages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const bool floppy = data[0] & 1;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
        return 0;
    if (floppy) {
        auto *r = new CFloppyImgFileReader();
        r->OpenDevice(g_floppy.c_str(), 0);
        gFloppyReader = r;
        floppykiller = 0;
        floppyimage = 1;
    } else {
        auto *r = new CCDROMImgFileReader();
        r->OpenDevice(g_iso.c_str(), 0);
        gCDROMReader = r;
        cdromkiller = 0;
        cdromimage = 1;
    }
    std::thread writer([&] {
        size_t done = 1;
        while (done < size) {
            ssize_t n = write(sv[1], data + done, size - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        shutdown(sv[1], SHUT_WR);
    });
    std::thread drain([&] {
        char buf[65536];
        while (read(sv[1], buf, sizeof buf) > 0) {
        }
    });
    if (floppy)
        FloppyProcessiUsbRequests(sv[0], 0, nullptr);
    else
        CDProcessiUsbRequests(sv[0], 0, nullptr);
    shutdown(sv[0], SHUT_RDWR);
    writer.join();
    drain.join();
    close(sv[0]);
    close(sv[1]);
    delete gFloppyReader;
    gFloppyReader = nullptr;
    delete gCDROMReader;
    gCDROMReader = nullptr;
    return 0;
}
