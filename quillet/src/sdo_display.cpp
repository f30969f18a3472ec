// Dump routines of the self-describing object test: configuration and binary objects, entry by entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quillet.h"

namespace {

const u32 kTextBuffer = 4096;

const char *const kTypeNames[] = {nullptr, "booln", "s8", "s16", "s32", "s64", "u8", "u16", "u32", "u64"};
// The element size of data types 1 to 9.
const u32 kElementSize[] = {0, 2, 1, 2, 4, 8, 1, 2, 4, 8};

// Writes the elements of a 1-to-9 value, each from its little slice of `value`.
s32 writeElements(FILE *f, u8 code, const u8 *value, u32 count) {
    u32 size = kElementSize[code];
    for (u32 i = 0; i < count; ++i) {
        const u8 *e = value + static_cast<size_t>(i) * size;
        const char *sep = i == 0 ? "" : ",";
        if (code == 5 || code == 9) {
            char text[kTextBuffer];
            u32 textSize = sizeof text;
            if (SMXLTTypeValueToUTF8(e, 8, text, &textSize, code == 5 ? SM_VT_S64 : SM_VT_U64) != 0)
                return -1;
            std::fprintf(f, "%s%s", sep, text);
            continue;
        }
        int8_t v8;
        int16_t v16;
        s32 v32;
        u16 w16;
        u32 w32;
        switch (code) {
        case 1:
            std::memcpy(&w16, e, 2);
            std::fprintf(f, "%s%s", sep, w16 == 1 ? "true" : "false");
            break;
        case 2:
            std::memcpy(&v8, e, 1);
            std::fprintf(f, "%s%d", sep, v8);
            break;
        case 3:
            std::memcpy(&v16, e, 2);
            std::fprintf(f, "%s%d", sep, v16);
            break;
        case 4:
            std::memcpy(&v32, e, 4);
            std::fprintf(f, "%s%d", sep, v32);
            break;
        case 6:
            std::fprintf(f, "%s%u", sep, e[0]);
            break;
        case 7:
            std::memcpy(&w16, e, 2);
            std::fprintf(f, "%s%u", sep, w16);
            break;
        default:
            std::memcpy(&w32, e, 4);
            std::fprintf(f, "%s%u", sep, w32);
            break;
        }
    }
    return 0;
}

s32 getConfigEntry(const void *object, u32 index, u16 *field, u8 *type, void *buffer, u32 *size) {
    return SMSDOConfigGetDataByIndex(static_cast<SDOConfig *>(const_cast<void *>(object)), index, field, type, buffer,
                                     size);
}

s32 getBinaryEntry(const void *object, u32 index, u16 *field, u8 *type, void *buffer, u32 *size) {
    return SMSDOBinaryGetDataByIndex(object, index, field, type, buffer, size);
}

// Steps 4 and 5 of both dumps: every entry's header and value; each buffer two zero bytes larger than its value.
s32 dumpEntries(SDODisplayContext *ctx, const void *object, s32 count,
                s32 (*get)(const void *, u32, u16 *, u8 *, void *, u32 *), u32 *total, u32 *entries) {
    for (s32 i = 0; i < count; ++i) {
        u16 field = 0;
        u8 type = 0;
        u32 size = 0;
        if (get(object, static_cast<u32>(i), &field, &type, nullptr, &size) != SM_STATUS_BUF_TOO_SMALL)
            return -1;
        u8 *buffer = static_cast<u8 *>(std::calloc(static_cast<size_t>(size) + 2, 1));
        if (buffer == nullptr)
            return SM_STATUS_NO_MEMORY;
        s32 st = get(object, static_cast<u32>(i), &field, &type, buffer, &size);
        if (st == 0) {
            *total += size;
            DisplaySDODataHeader(ctx->pFile, field, type, size, i);
            st = DisplaySDODataTypeValue(ctx, type, buffer, size);
        }
        std::free(buffer);
        if (st != 0)
            return st;
        std::fputs("\n", ctx->pFile);
    }
    *entries = static_cast<u32>(count);
    return 0;
}

} // namespace

u32 UCS2Strsizeof(const u16 *text) {
    return SMUCS2Strlen(text) * 2 + 2;
}

void DisplaySDODataHeader(FILE *file, u16 fieldId, u8 type, u32 size, s32 index) {
    if (file == nullptr)
        return;
    std::fprintf(file, "fid(%u) sz(%u) idx(%d) fha(%u,%u,%u) ", fieldId, size, index, static_cast<u32>(type >> 6),
                 static_cast<u32>((type >> 5) & 1), static_cast<u32>((type >> 4) & 1));
}

s32 DisplaySDODataTypeValue(SDODisplayContext *ctx, u8 type, const void *value, u32 size) {
    if (ctx == nullptr || ctx->pFile == nullptr)
        return -1;
    FILE *f = ctx->pFile;
    const u8 *bytes = static_cast<const u8 *>(value);
    u8 code = type & 0x0F;
    if (code >= 1 && code <= 9) {
        u32 count = size / kElementSize[code];
        std::fprintf(f, "type(%s) cnt(%u) val(", kTypeNames[code], count);
        if (writeElements(f, code, bytes, count) != 0)
            return -1;
        std::fputs(")", f);
        return 0;
    }
    switch (code) {
    case 10:
        std::fprintf(f, "type(astring) cnt(%u) val(%s)", size, reinterpret_cast<const char *>(bytes));
        return 0;
    case 11: {
        char text[kTextBuffer];
        u32 textSize = sizeof text;
        if (SMUCS2StrToUTF8Str(text, &textSize, reinterpret_cast<const u16 *>(bytes)) != 0) {
            VnCmdErrf(ctx->pControl, "DisplaySDODataTypeValue: SMUCS2StrToUTF8Str failed\n");
            return -1;
        }
        std::fprintf(f, "type(ustring) cnt(%u) val(%s)", size, text);
        return 0;
    }
    case 12:
        std::fprintf(f, "type(SDOBinary) cnt() val(%p)", value);
        return 0;
    case 13: {
        u32 handles = size < 4 ? 0 : (type & 0x10) ? size / 4 : 1;
        for (u32 i = 0; i < handles; ++i) {
            u32 handle;
            std::memcpy(&handle, bytes + static_cast<size_t>(i) * 4, 4);
            FTestEndOutf(ctx->pTest, 0);
            std::fputs("\n", f);
            u32 total = 0, count = 0;
            if (DisplaySDOConfig(ctx, reinterpret_cast<SDOConfig *>(static_cast<uintptr_t>(handle)), &total, &count) !=
                0)
                return -1;
        }
        return 0;
    }
    default:
        VnCmdErrf(ctx->pControl, "DisplaySDODataTypeValue: unknown data type(%x)\n", type);
        return -1;
    }
}

s32 DisplaySDOConfig(SDODisplayContext *ctx, SDOConfig *config, u32 *total, u32 *entries) {
    if (total != nullptr)
        *total = 0;
    if (ctx == nullptr || config == nullptr || total == nullptr || entries == nullptr || ctx->pFile == nullptr)
        return SM_STATUS_BAD_VALUE;
    FTestBeginOutf(ctx->pTest, "Dumping SDOConfig(%p) contents:", static_cast<void *>(config));
    s32 count = SMSDOConfigGetCount(config);
    std::fprintf(ctx->pFile, "SDOConfig(%p) count(%d)\n", static_cast<void *>(config), count);
    if (count < 0)
        return -1;
    return dumpEntries(ctx, config, count, getConfigEntry, total, entries);
}

s32 DisplaySDOBinary(SDODisplayContext *ctx, const void *binary, u32, u32 *total, u32 *entries) {
    if (total != nullptr)
        *total = 0;
    if (ctx == nullptr || binary == nullptr || total == nullptr || entries == nullptr || ctx->pFile == nullptr)
        return SM_STATUS_BAD_VALUE;
    FTestBeginOutf(ctx->pTest, "Dumping SDOBinary(%p) contents:", binary);
    s32 count = SMSDOBinaryGetCount(binary, nullptr);
    std::fprintf(ctx->pFile, "SDOBinary(%p) count(%d) size(%u)\n", binary, count, SMSDOBinaryGetSize(binary, 0));
    if (count < 0)
        return -1;
    return dumpEntries(ctx, binary, count, getBinaryEntry, total, entries);
}
