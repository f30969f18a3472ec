// Binary object dump files, the NDX converter binding and the display helpers.
#include "objdump.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <sys/stat.h>

#include "safewrite.h"
#include "txttree.h"

namespace {

void put32(u8 *b, u32 v) {
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<u8>(v >> (8 * i));
}

// The header a program writes: its name (at most 12 characters) and zero bytes.
bool makeHeader(const char *programName, char header[BINOBJDUMP_HEADER_SIZE]) {
    if (programName == nullptr || std::strlen(programName) > BINOBJDUMP_HEADER_SIZE - 1)
        return false;
    std::memset(header, 0, BINOBJDUMP_HEADER_SIZE);
    std::memcpy(header, programName, std::strlen(programName));
    return true;
}

BinObjDumpIO *newHandle(const char *path, const char *programName) {
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof(BinObjDumpIO::path))
        return nullptr;
    auto *d = static_cast<BinObjDumpIO *>(std::calloc(1, sizeof(BinObjDumpIO)));
    if (d == nullptr)
        return nullptr;
    if (!makeHeader(programName, d->header)) {
        std::free(d);
        return nullptr;
    }
    std::memcpy(d->path, path, std::strlen(path) + 1);
    return d;
}

const char kModuleName[] = "quillet.exe_NDXTEST";
const char kLibName[] = "libqzeda.so";

} // namespace

BinObjDumpIO *BinObjDumpIOWriteOpen(const char *path, const char *programName) {
    BinObjDumpIO *d = newHandle(path, programName);
    if (d == nullptr)
        return nullptr;
    d->pWriter = SafeWriteOpen(path, 0);
    d->pFile = d->pWriter != nullptr ? SafeWriteStream(d->pWriter) : nullptr;
    if (d->pFile == nullptr || std::fwrite(d->header, 1, BINOBJDUMP_HEADER_SIZE, d->pFile) != BINOBJDUMP_HEADER_SIZE) {
        if (d->pWriter != nullptr)
            SafeWriteAbort(d->pWriter);
        std::free(d);
        return nullptr;
    }
    return d;
}

BinObjDumpIO *BinObjDumpIOReadOpen(const char *path, const char *programName) {
    BinObjDumpIO *d = newHandle(path, programName);
    if (d == nullptr)
        return nullptr;
    d->pFile = std::fopen(path, "rb");
    char header[BINOBJDUMP_HEADER_SIZE];
    struct stat st;
    if (d->pFile == nullptr || fstat(fileno(d->pFile), &st) != 0 ||
        std::fread(header, 1, sizeof header, d->pFile) != sizeof header ||
        strncasecmp(header, d->header, BINOBJDUMP_HEADER_SIZE) != 0 ||
        std::memcmp(header + std::strlen(d->header), d->header + std::strlen(d->header),
                    BINOBJDUMP_HEADER_SIZE - std::strlen(d->header)) != 0) {
        if (d->pFile != nullptr)
            std::fclose(d->pFile);
        std::free(d);
        return nullptr;
    }
    d->fileSize = static_cast<u64>(st.st_size);
    d->position = BINOBJDUMP_HEADER_SIZE;
    return d;
}

s32 BinObjDumpIOWrite(BinObjDumpIO *dump, const char *name, u16 type, const void *data, u32 length) {
    if (dump == nullptr || dump->pWriter == nullptr || name == nullptr || data == nullptr)
        return SM_STATUS_BAD_VALUE;
    size_t nameLength = std::strlen(name);
    if (nameLength >= 65535)
        return SM_STATUS_BAD_VALUE;
    u64 offset = BINOBJDUMP_RECORD_HEADER + nameLength + 1;
    u64 total = offset + length;
    if (total > 0xFFFFFFFFull)
        return SM_STATUS_BAD_VALUE;
    u8 *record = static_cast<u8 *>(std::malloc(static_cast<size_t>(total)));
    if (record == nullptr)
        return SM_STATUS_NO_MEMORY;
    put32(record, static_cast<u32>(total));
    record[4] = static_cast<u8>(type);
    record[5] = static_cast<u8>(type >> 8);
    record[6] = record[7] = 0;
    put32(record + 8, static_cast<u32>(offset));
    std::memcpy(record + BINOBJDUMP_RECORD_HEADER, name, nameLength + 1);
    std::memcpy(record + offset, data, length);
    bool written = std::fwrite(record, 1, static_cast<size_t>(total), dump->pFile) == total;
    std::free(record);
    return written ? 0 : SM_STATUS_FAILED;
}

void *BinObjDumpIORead(BinObjDumpIO *dump) {
    if (dump == nullptr || dump->pFile == nullptr || dump->readStatus != 0)
        return nullptr;
    u64 left = dump->fileSize - dump->position;
    if (left == 0)
        return nullptr; // the clean end
    u8 head[BINOBJDUMP_RECORD_HEADER];
    // every record is checked before its data is allocated
    if (left < sizeof head || std::fread(head, 1, sizeof head, dump->pFile) != sizeof head) {
        dump->readStatus = -1;
        return nullptr;
    }
    u32 total = QGetLE32(head, 0), offset = QGetLE32(head, 8);
    if (total < BINOBJDUMP_HEADER_SIZE || total > left || offset < BINOBJDUMP_HEADER_SIZE || offset > total) {
        dump->readStatus = -1;
        return nullptr;
    }
    u8 *record = static_cast<u8 *>(SMAllocMem(total));
    if (record == nullptr) {
        dump->readStatus = -1;
        return nullptr;
    }
    std::memcpy(record, head, sizeof head);
    if (std::fread(record + sizeof head, 1, total - sizeof head, dump->pFile) != total - sizeof head ||
        std::memchr(record + BINOBJDUMP_RECORD_HEADER, 0, offset - BINOBJDUMP_RECORD_HEADER) == nullptr) {
        SMFreeMem(record);
        dump->readStatus = -1;
        return nullptr;
    }
    dump->position += total;
    return record;
}

const char *BinObjDumpGetObjectName(const void *record) {
    return record != nullptr ? static_cast<const char *>(record) + BINOBJDUMP_RECORD_HEADER : nullptr;
}

const void *BinObjDumpGetBinary(const void *record) {
    return record != nullptr ? static_cast<const u8 *>(record) + QGetLE32(record, 8) : nullptr;
}

u32 BinObjDumpGetBinarySize(const void *record) {
    if (record == nullptr)
        return 0;
    const u8 *b = static_cast<const u8 *>(record);
    return QGetLE32(b, 0) - QGetLE32(b, 8);
}

s32 BinObjDumpIOReadWriteClose(BinObjDumpIO *dump) {
    if (dump == nullptr)
        return 0;
    s32 st = 0;
    if (dump->pWriter != nullptr)
        st = SafeWriteCommit(dump->pWriter) == 0 ? 0 : SM_STATUS_FAILED;
    else if (dump->pFile != nullptr)
        std::fclose(dump->pFile);
    std::free(dump);
    return st;
}

NDXLibrary *NDXLibraryAlloc(void) {
    auto *l = static_cast<NDXLibrary *>(std::calloc(1, sizeof(NDXLibrary)));
    if (l == nullptr)
        return nullptr;
    std::memcpy(l->libName, kLibName, sizeof kLibName);
    struct Entry {
        const char *symbol;
        void **slot;
    };
    const Entry entries[] = {
        {"NDXchangeCObjToSDO", reinterpret_cast<void **>(&l->NDXchangeCObjToSDO)},
        {"NDXchangeCObjTypedToSDO", reinterpret_cast<void **>(&l->NDXchangeCObjTypedToSDO)},
        {"NDXchangeDOHToSDO", reinterpret_cast<void **>(&l->NDXchangeDOHToSDO)},
        {"NDXchangeCObjToXML", reinterpret_cast<void **>(&l->NDXchangeCObjToXML)},
        {"NDXchangeCObjTypedToXML", reinterpret_cast<void **>(&l->NDXchangeCObjTypedToXML)},
        {"NDXchangeDOHToXML", reinterpret_cast<void **>(&l->NDXchangeDOHToXML)},
        {"NDXchangeSDOToXML", reinterpret_cast<void **>(&l->NDXchangeSDOToXML)},
        {"NDXNamespaceFree", reinterpret_cast<void **>(&l->NDXNamespaceFree)},
        {"NDXchangeOIDToONS", reinterpret_cast<void **>(&l->NDXchangeOIDToONS)},
        {"NDXchangeONSToOID", reinterpret_cast<void **>(&l->NDXchangeONSToOID)},
    };
    for (const Entry &e : entries) {
        *e.slot = SMFLibLinkToExportFN(kModuleName, l->libName, e.symbol);
        if (*e.slot == nullptr) {
            SMFLibUnLoad(kModuleName, l->libName);
            std::free(l);
            return nullptr;
        }
    }
    return l;
}

void NDXLibraryFree(NDXLibrary *library) {
    if (library == nullptr)
        return;
    SMFLibUnLoad(kModuleName, library->libName);
    std::free(library);
}

char *DumpDataBufferToNTListUTF8(const void *data, u32 size) {
    if (data == nullptr)
        return nullptr;
    u32 capacity = (size / 16) * 82 + 82;
    char *text = static_cast<char *>(SMAllocMem(capacity));
    if (text == nullptr)
        return nullptr;
    u32 length = capacity;
    s32 st = SMXLTTypeValueToUTF8(data, size, text, &length, SM_VT_MOD_HEXDUMP | SM_VT_BINARY);
    if (st == SM_STATUS_BUF_TOO_SMALL) { // once more with the length the library asks for
        SMFreeMem(text);
        capacity = length;
        text = static_cast<char *>(SMAllocMem(capacity));
        if (text == nullptr)
            return nullptr;
        st = SMXLTTypeValueToUTF8(data, size, text, &length, SM_VT_MOD_HEXDUMP | SM_VT_BINARY);
    }
    if (st != 0) {
        SMFreeMem(text);
        return nullptr;
    }
    // every "\r\n" ends one text of the list; the list ends with an empty text
    char *list = static_cast<char *>(SMAllocMem(static_cast<size_t>(length) + 2));
    if (list == nullptr) {
        SMFreeMem(text);
        return nullptr;
    }
    size_t out = 0;
    for (u32 i = 0; i < length && text[i] != '\0'; ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            list[out++] = '\0';
            ++i;
        } else {
            list[out++] = text[i];
        }
    }
    if (out > 0 && list[out - 1] != '\0')
        list[out++] = '\0';
    list[out] = '\0';
    SMFreeMem(text);
    return list;
}

char *NumToBinaryStr(const void *bytes, u32 count) {
    if (bytes == nullptr || count == 0)
        return nullptr;
    const u8 *b = static_cast<const u8 *>(bytes);
    char *text = static_cast<char *>(SMAllocMem(static_cast<size_t>(count) * 9));
    if (text == nullptr)
        return nullptr;
    size_t at = 0;
    for (u32 i = 0; i < count; ++i) {
        if (i > 0)
            text[at++] = ' ';
        for (int bit = 7; bit >= 0; --bit)
            text[at++] = ((b[i] >> bit) & 1) != 0 ? '1' : '0';
    }
    text[at] = '\0';
    return text;
}

void DisplayProgressBar(ProgressBar *bar, char mark) {
    if (bar == nullptr || bar->pFile != stdout)
        return;
    if (bar->count >= bar->width) {
        for (const char c : {'\b', ' ', '\b'})
            for (u32 i = 0; i <= bar->width; ++i)
                std::fputc(c, bar->pFile);
        bar->count = 0;
    }
    std::fputc(mark, bar->pFile);
    std::fflush(bar->pFile);
    ++bar->count;
}
