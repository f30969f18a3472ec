// Feeds arbitrary bytes as a binary object dump file and reads every record of it as the NDX test
// does: each record's name, data and data size; a record whose data looks like an object (its own
// size word at the start matches the data size) is also shown as the object viewer shows one, as
// a hexadecimal dump and its first bytes in binary.  The file lives in one private folder reused by
// every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "objdump.h"

// The helper library brings the command framework, which asks for a utility and its command table.
const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Fuzz Test Utility", "0.0.0 (BLD_0)"};

CDTEntry *NVPCmdGetCDT(u32 *count) {
    *count = 0;
    return nullptr;
}

namespace {

std::string g_dir;
std::string g_path;

void removeFolder() {
    if (!g_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    }
}

u32 le32(const u8 *b) {
    return static_cast<u32>(b[0]) | static_cast<u32>(b[1]) << 8 | static_cast<u32>(b[2]) << 16 |
           static_cast<u32>(b[3]) << 24;
}

// Reads every byte of a text list ended by an empty text.
void walkList(const char *list) {
    for (const char *line = list; line != nullptr && *line != '\0'; line += std::strlen(line) + 1) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qel-fuzz-objdump.XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        std::abort();
    g_dir = dir;
    g_path = dir + "/d.bin";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20)
        return 0;
    FILE *f = std::fopen(g_path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written)
        return 0;
    BinObjDumpIO *dump = BinObjDumpIOReadOpen(g_path.c_str(), "quillet.exe");
    if (dump == nullptr)
        return 0;
    while (void *record = BinObjDumpIORead(dump)) {
        const char *name = BinObjDumpGetObjectName(record);
        const u8 *binary = static_cast<const u8 *>(BinObjDumpGetBinary(record));
        const u32 length = BinObjDumpGetBinarySize(record);
        // every byte of the name and of the data is read
        volatile size_t sum = std::strlen(name);
        for (u32 i = 0; i < length; ++i)
            sum = sum + binary[i];
        if (length >= 12 && le32(binary) == length) {
            char *list = DumpDataBufferToNTListUTF8(binary, length);
            walkList(list);
            SMFreeMem(list);
            char *bits = NumToBinaryStr(binary, length < 16 ? length : 16);
            if (bits != nullptr)
                sum = sum + std::strlen(bits);
            SMFreeMem(bits);
        }
        SMFreeMem(record);
    }
    BinObjDumpIOReadWriteClose(dump);
    unlink(g_path.c_str());
    return 0;
}
