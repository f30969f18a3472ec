// flash-emulator: tools around the emulated controller flash.
//   mkimage  writes a firmware image that the flasher accepts, built with the
//            tests' own image builder (zlib's crc32, not the flasher's code).
#include "flash_image_builder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kHelp[] =
    "usage: flash-emulator mkimage [--version MAJOR.MINOR.BUILD] [--model N] [--generation N]\n"
    "                              [--size BYTES] [--seed N] FILE\n"
    "Writes a firmware image for the emulated controller flash to FILE: random data whose last\n"
    "65,536 bytes hold the module header, the text block and the CRC-32 the flasher checks.\n"
    "  --version V     firmware version in the image (default 1.50.3; the emulated controller runs 1.30.5)\n"
    "  --model N       controller model the image supports (default 3, the emulated controller's)\n"
    "  --generation N  controller generation (default 6, the emulated controller's)\n"
    "  --size BYTES    image size, at least 65536 (default 131072)\n"
    "  --seed N        seed of the random data (default 7)\n"
    "Exit status: 0 written; 2 bad usage; 1 the file could not be written.\n";

int Usage() {
    fputs(kHelp, stderr);
    return 2;
}

bool Number(const char *text, unsigned long max, unsigned long &out) {
    char *end = nullptr;
    errno = 0;
    out = std::strtoul(text, &end, 0);
    return errno == 0 && end != text && *end == '\0' && out <= max && text[0] != '-';
}

int MkImage(int argc, char **argv) {
    unsigned long major = 1, minor = 50, build = 3, model = 3, generation = 6, size = 2 * 65536, seed = 7;
    const char *file = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--version" && value) {
            char *end = nullptr;
            major = std::strtoul(value, &end, 10);
            ok = *end == '.';
            if (ok) {
                minor = std::strtoul(end + 1, &end, 10);
                ok = *end == '.';
            }
            if (ok) {
                build = std::strtoul(end + 1, &end, 10);
                ok = *end == '\0' && major < 256 && minor < 256 && build < 256;
            }
        } else if (a == "--model" && value) {
            ok = Number(value, 30, model);
        } else if (a == "--generation" && value) {
            ok = Number(value, 255, generation);
        } else if (a == "--size" && value) {
            ok = Number(value, 1ul << 30, size) && size >= 65536;
        } else if (a == "--seed" && value) {
            ok = Number(value, 0xFFFFFFFFul, seed);
        } else if (!a.empty() && a[0] != '-' && !file) {
            file = argv[i];
            continue;
        } else {
            return Usage();
        }
        if (!ok) {
            fprintf(stderr, "flash-emulator: bad value of %s: %s\n", a.c_str(), value);
            return 2;
        }
        ++i;
    }
    if (!file)
        return Usage();
    ImageSpec layout;
    layout.size = size;
    layout.seed = static_cast<uint32_t>(seed);
    layout.text = "FW_VERSION=" + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) +
                  " FW_SUP_MODEL=" + std::to_string(1ul << model) + " FW_GENERATION=" + std::to_string(generation);
    std::vector<uint8_t> bytes = BuildImage(layout);
    FILE *out = fopen(file, "wb");
    if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
        fprintf(stderr, "flash-emulator: cannot write %s: %s\n", file, strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0)) {
        fputs(kHelp, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "mkimage") == 0)
        return MkImage(argc - 2, argv + 2);
    return Usage();
}
