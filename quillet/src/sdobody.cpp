// The object viewer's listing of a self-describing body, and the hexadecimal dump it shares with the node
// display.
#include <cstring>

#include "objdump.h"

namespace {

const char *typeName(u8 code) {
    static const char *const kNames[] = {nullptr, "booln", "s8",  "s16",     "s32",     "s64",      "u8",
                                         "u16",   "u32",   "u64", "astring", "ustring", "SDOBinary"};
    return code >= 1 && code <= 12 ? kNames[code] : "Unknown";
}

// Sizes an entry (the sizing call must answer 16), then fetches it into a new buffer (SMFreeMem).
template <typename Fetch> s32 fetchEntry(Fetch fetch, void **data, u32 *size) {
    *size = 0;
    *data = nullptr;
    s32 st = fetch(nullptr, size);
    if (st != SM_STATUS_BUF_TOO_SMALL)
        return st != 0 ? st : -1;
    *data = SMAllocMem(*size == 0 ? 1 : *size);
    if (*data == nullptr)
        return SM_STATUS_NO_MEMORY;
    st = fetch(*data, size);
    if (st != 0) {
        SMFreeMem(*data);
        *data = nullptr;
    }
    return st;
}

} // namespace

void DisplayHexDump(CmdControl *c, const void *data, u32 size) {
    char *list = DumpDataBufferToNTListUTF8(data, size);
    for (const char *line = list; line != nullptr && *line != '\0'; line += std::strlen(line) + 1)
        VnCmdOutf(c, "%s\n", line);
    SMFreeMem(list);
}

s32 DisplaySDOBinaryObj(CmdControl *c, const void *sdo) {
    if (sdo == nullptr)
        return SM_STATUS_BAD_VALUE;
    u32 isArray = 0;
    s32 count = SMSDOBinaryGetCount(sdo, &isArray);
    if (count == 0)
        return SM_STATUS_BAD_VALUE;
    if (count < 0)
        return -1;
    u32 size = SMSDOBinaryGetSize(sdo, 0);
    VnCmdOutf(c, "SDOBinary(count=%u, size=%u, isarray=%s)\n", static_cast<u32>(count), size,
              isArray ? "true" : "false");
    for (u32 i = 0; i < static_cast<u32>(count); ++i) {
        void *data = nullptr;
        u32 length = 0;
        s32 st = 0;
        if (isArray) {
            st = fetchEntry([&](void *buffer, u32 *n) { return SMSDOBinaryArrayGetByIndex(sdo, size, i, buffer, n); },
                            &data, &length);
            if (st == 0)
                st = DisplaySDOBinaryObj(c, data);
            SMFreeMem(data);
            if (st != 0)
                return st;
            continue;
        }
        u16 field = 0;
        u8 type = 0;
        st = fetchEntry(
            [&](void *buffer, u32 *n) { return SMSDOBinaryGetDataByIndex(sdo, i, &field, &type, buffer, n); }, &data,
            &length);
        if (st != 0)
            return st;
        VnCmdOutf(c, "  (fid=%u, size=%u, fmt=%u, prv=%u, arr=%u, type=%s)\n", field, length, (type >> 6) & 3u,
                  (type >> 5) & 1u, (type >> 4) & 1u, typeName(type & 0x0F));
        if ((type & 0x0F) == 12)
            st = DisplaySDOBinaryObj(c, data);
        else
            DisplayHexDump(c, data, length);
        SMFreeMem(data);
        if (st != 0)
            return st;
    }
    return 0;
}
