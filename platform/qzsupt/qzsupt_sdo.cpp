// Self-describing objects: configuration objects behind 32-bit handles and their serial (binary) form.
//
// Binary, all words little-endian:  u16 'S','B' | u16 entry count | u32 total size
//                                   count x { u16 field | u8 type | u8 0 | u32 data offset | u32 size }
//                                   data area (offsets from its start; bytes no entry refers to are unused)
// Binary array:                     u16 'S','A' | u16 member count | u32 total size | the member binaries
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "qzsupt.h"
#include "qzsupt_named.h"

namespace {

const u16 kBinaryMagic = 0x4253; // "SB"
const u16 kArrayMagic = 0x4153;  // "SA"
const u32 kHeader = 8;
const u32 kEntry = 12;
const u32 kMaxEntries = 0xFFFF;
const u8 kTypeMask = 0x0F;
const u8 kArrayFlag = 0x10;
const u8 kTypeBinary = 12;
const u8 kTypeConfig = 13;

u16 get16(const u8 *p) {
    return static_cast<u16>(p[0] | p[1] << 8);
}
u32 get32(const u8 *p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}
void put16(u8 *p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void put32(u8 *p, u32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<u8>(v >> (8 * i));
}
void putHeader(u8 *p, u16 magic, u32 count, u32 size) {
    put16(p, magic);
    put16(p + 2, count);
    put32(p + 4, size);
}

// ---- binaries ----

struct EntryView {
    u16 field;
    u8 type;
    u32 offset; // from the start of the binary
    u32 size;
};

// The entry count of a well-formed binary, else -1: the header's size covers the table and every value.
s32 checkBinary(const u8 *b) {
    if (b == nullptr || get16(b) != kBinaryMagic)
        return -1;
    u32 count = get16(b + 2), size = get32(b + 4);
    u64 dataStart = kHeader + static_cast<u64>(count) * kEntry;
    if (size < dataStart)
        return -1;
    u64 dataLen = size - dataStart;
    for (u32 i = 0; i < count; ++i) {
        const u8 *e = b + kHeader + static_cast<size_t>(i) * kEntry;
        if (static_cast<u64>(get32(e + 4)) + get32(e + 8) > dataLen)
            return -1;
    }
    return static_cast<s32>(count);
}

EntryView entryAt(const u8 *b, u32 index) {
    const u8 *e = b + kHeader + static_cast<size_t>(index) * kEntry;
    u32 dataStart = kHeader + get16(b + 2) * kEntry;
    return {get16(e), e[2], dataStart + get32(e + 4), get32(e + 8)};
}

// The member count of a well-formed array, else -1: the members are well-formed binaries that fill it exactly.
s32 checkArray(const u8 *a, u32 limit) {
    if (a == nullptr || get16(a) != kArrayMagic)
        return -1;
    u32 count = get16(a + 2), size = get32(a + 4);
    if (size < kHeader || size > limit)
        return -1;
    u32 off = kHeader;
    for (u32 i = 0; i < count; ++i) {
        if (size - off < kHeader)
            return -1;
        u32 member = get32(a + off + 4); // inside the array before its table is read
        if (member > size - off || checkBinary(a + off) < 0)
            return -1;
        off += member;
    }
    return off == size ? static_cast<s32>(count) : -1;
}

// The size a binary declares, checked against what the caller holds.
bool binaryWithin(const void *value, u32 size) {
    const u8 *b = static_cast<const u8 *>(value);
    return size >= kHeader && checkBinary(b) >= 0 && get32(b + 4) <= size;
}

// A value must fit its type: whole elements, exactly one without the array flag; binaries well-formed.
bool valueFits(u8 type, const void *value, u32 size, bool configs) {
    if (value == nullptr || size == 0)
        return false;
    u8 code = type & kTypeMask;
    static const u32 kElement[16] = {0, 2, 1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 0, 4, 0, 0};
    if (code == 0 || code > kTypeConfig || (code == kTypeConfig && !configs))
        return false;
    if (code == kTypeBinary) {
        if (type & kArrayFlag)
            return size >= kHeader && checkArray(static_cast<const u8 *>(value), size) >= 0 &&
                   get32(static_cast<const u8 *>(value) + 4) == size;
        return binaryWithin(value, size) && get32(static_cast<const u8 *>(value) + 4) == size;
    }
    u32 element = kElement[code];
    if (size % element != 0)
        return false;
    bool text = code == 10 || code == 11;
    return text || (type & kArrayFlag) != 0 || size == element;
}

// Answers an entry's value into a caller's buffer (a null buffer or a short one: 16 with the size needed).
s32 answer(const u8 *value, u32 size, void *buffer, u32 *bufferSize) {
    if (bufferSize == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (buffer == nullptr || *bufferSize < size) {
        *bufferSize = size;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(buffer, value, size);
    *bufferSize = size;
    return 0;
}

// ---- configuration objects ----

struct Entry {
    u16 field;
    u8 type;
    std::vector<u8> value; // type 13/29: the handles, 4 bytes each
};

struct Config {
    u32 owner = 0; // the handle of the container, 0 for none
    std::vector<Entry> entries;
};

std::atomic<long> gLiveConfigs{0};

class Table {
public:
    std::mutex lock;
    std::unordered_map<u32, Config> objects;
    u32 next = 1;

    Config *find(u32 h) {
        auto it = objects.find(h);
        return it == objects.end() ? nullptr : &it->second;
    }
    u32 add() {
        while (next == 0 || objects.count(next) != 0)
            ++next;
        u32 h = next++;
        objects.emplace(h, Config{});
        ++gLiveConfigs;
        return h;
    }
    void release(const Entry &e) {
        if ((e.type & kTypeMask) != kTypeConfig)
            return;
        for (size_t i = 0; i + 4 <= e.value.size(); i += 4)
            destroy(get32(e.value.data() + i));
    }
    void destroy(u32 h) {
        auto it = objects.find(h);
        if (it == objects.end())
            return;
        std::vector<Entry> entries = std::move(it->second.entries);
        objects.erase(it);
        --gLiveConfigs;
        for (const Entry &e : entries)
            release(e);
    }
    // The serial size of a configuration (0 when it does not fit the format).
    u64 binarySize(const Config &c) {
        if (c.entries.size() > kMaxEntries)
            return 0;
        u64 size = kHeader + c.entries.size() * static_cast<u64>(kEntry);
        for (const Entry &e : c.entries) {
            u64 v = valueSize(e);
            if (v == 0)
                return 0;
            size += v;
        }
        return size > UINT32_MAX ? 0 : size;
    }
    u64 valueSize(const Entry &e) {
        if ((e.type & kTypeMask) != kTypeConfig)
            return e.value.size();
        u64 size = (e.type & kArrayFlag) ? kHeader : 0;
        for (size_t i = 0; i + 4 <= e.value.size(); i += 4) {
            Config *child = find(get32(e.value.data() + i));
            u64 v = child == nullptr ? 0 : binarySize(*child);
            if (v == 0)
                return 0;
            size += v;
        }
        return size;
    }
    // Writes the serial form of `c` (its size computed by binarySize) at `out`.
    void serialise(const Config &c, u8 *out, u32 size) {
        u32 count = static_cast<u32>(c.entries.size());
        putHeader(out, kBinaryMagic, count, size);
        u32 offset = 0;
        u8 *data = out + kHeader + count * kEntry;
        for (u32 i = 0; i < count; ++i) {
            const Entry &e = c.entries[i];
            u32 v = static_cast<u32>(valueSize(e));
            u8 *t = out + kHeader + i * kEntry;
            bool nested = (e.type & kTypeMask) == kTypeConfig;
            put16(t, e.field);
            t[2] = nested ? static_cast<u8>(e.type - kTypeConfig + kTypeBinary) : e.type;
            t[3] = 0;
            put32(t + 4, offset);
            put32(t + 8, v);
            u8 *at = data + offset;
            if (!nested) {
                std::memcpy(at, e.value.data(), v);
            } else {
                u32 pos = 0;
                if (e.type & kArrayFlag) {
                    putHeader(at, kArrayMagic, static_cast<u32>(e.value.size() / 4), v);
                    pos = kHeader;
                }
                for (size_t k = 0; k + 4 <= e.value.size(); k += 4) {
                    const Config &child = *find(get32(e.value.data() + k));
                    u32 cs = static_cast<u32>(binarySize(child));
                    serialise(child, at + pos, cs);
                    pos += cs;
                }
            }
            offset += v;
        }
    }
};

Table &table() {
    static Table *t = new Table; // lives until the process ends, so the unload report can still count
    return *t;
}

u32 handleOf(const SDOConfig *config) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(config));
}

const Entry *findField(const Config &c, u16 field) {
    for (const Entry &e : c.entries)
        if (e.field == field)
            return &e;
    return nullptr;
}

s32 getEntry(const Entry &e, u16 *field, u8 *type, void *buffer, u32 *size) {
    if (field != nullptr)
        *field = e.field;
    if (type != nullptr)
        *type = e.type;
    return answer(e.value.data(), static_cast<u32>(e.value.size()), buffer, size);
}

} // namespace

long qzsuptLiveConfigurations() {
    return gLiveConfigs.load();
}

extern "C" {

SDOConfig *SMSDOConfigAlloc(void) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    return reinterpret_cast<SDOConfig *>(static_cast<uintptr_t>(t.add()));
}

s32 SMSDOConfigFree(SDOConfig *config) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Config *c = t.find(handleOf(config));
    if (c == nullptr || c->owner != 0)
        return SM_STATUS_BAD_VALUE;
    t.destroy(handleOf(config));
    return 0;
}

s32 SMSDOConfigAddData(SDOConfig *config, u16 fieldId, u8 type, const void *value, u32 size, booln replace) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    u32 self = handleOf(config);
    Config *c = t.find(self);
    if (c == nullptr || !valueFits(type, value, size, true))
        return SM_STATUS_BAD_VALUE;
    Entry entry{fieldId, type, std::vector<u8>(static_cast<const u8 *>(value), static_cast<const u8 *>(value) + size)};
    bool nested = (type & kTypeMask) == kTypeConfig;
    if (nested) {
        // the root of the container's chain: a free object equal to it or to the container would close a cycle
        u32 root = self;
        while (Config *up = t.find(root)) {
            if (up->owner == 0)
                break;
            root = up->owner;
        }
        for (u32 i = 0; i < size; i += 4) {
            u32 h = get32(entry.value.data() + i);
            Config *child = t.find(h);
            if (child == nullptr || child->owner != 0 || h == self || h == root)
                return SM_STATUS_BAD_VALUE;
            for (u32 k = 0; k < i; k += 4)
                if (get32(entry.value.data() + k) == h)
                    return SM_STATUS_BAD_VALUE;
        }
    }
    auto it = c->entries.begin();
    while (it != c->entries.end() && it->field != fieldId)
        ++it;
    if (it == c->entries.end() && c->entries.size() >= kMaxEntries)
        return SM_STATUS_BAD_VALUE;
    if (it != c->entries.end() && !replace)
        return SM_STATUS_FAILED;
    if (nested)
        for (u32 i = 0; i < size; i += 4)
            t.find(get32(entry.value.data() + i))->owner = self;
    if (it == c->entries.end()) {
        c->entries.push_back(std::move(entry));
        return 0;
    }
    Entry old = std::move(*it);
    *it = std::move(entry);
    t.release(old); // may erase objects of the table, so `c` is not used after it
    return 0;
}

s32 SMSDOConfigGetCount(SDOConfig *config) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Config *c = t.find(handleOf(config));
    return c == nullptr ? -1 : static_cast<s32>(c->entries.size());
}

u32 SMSDOConfigGetBinarySize(SDOConfig *config) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Config *c = t.find(handleOf(config));
    return c == nullptr ? 0 : static_cast<u32>(t.binarySize(*c));
}

s32 SMSDOConfigToBinary(SDOConfig *config, void *binary, u32 *size) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Config *c = t.find(handleOf(config));
    if (c == nullptr || size == nullptr)
        return SM_STATUS_BAD_VALUE;
    u32 need = static_cast<u32>(t.binarySize(*c));
    if (need == 0)
        return SM_STATUS_BAD_VALUE;
    if (binary == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    t.serialise(*c, static_cast<u8 *>(binary), need);
    *size = need;
    return 0;
}

s32 SMSDOConfigGetDataByID(SDOConfig *config, u16 fieldId, u8 *type, void *buffer, u32 *size) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Config *c = t.find(handleOf(config));
    if (c == nullptr)
        return SM_STATUS_BAD_VALUE;
    const Entry *e = findField(*c, fieldId);
    return e == nullptr ? SM_STATUS_DATA_NOT_FOUND : getEntry(*e, nullptr, type, buffer, size);
}

s32 SMSDOConfigGetDataByIndex(SDOConfig *config, u32 index, u16 *fieldId, u8 *type, void *buffer, u32 *size) {
    Table &t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Config *c = t.find(handleOf(config));
    if (c == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (index >= c->entries.size())
        return SM_STATUS_DATA_NOT_FOUND;
    return getEntry(c->entries[index], fieldId, type, buffer, size);
}

s32 SMSDOBinaryGetCount(const void *binary, u32 *isArray) {
    const u8 *b = static_cast<const u8 *>(binary);
    if (b == nullptr)
        return -1;
    bool array = get16(b) == kArrayMagic;
    if (isArray != nullptr)
        *isArray = array ? 1 : 0;
    return array ? checkArray(b, UINT32_MAX) : checkBinary(b);
}

u32 SMSDOBinaryGetSize(const void *binary, u32) {
    if (SMSDOBinaryGetCount(binary, nullptr) < 0)
        return 0;
    return get32(static_cast<const u8 *>(binary) + 4);
}

s32 SMSDOBinaryGetDataByID(const void *binary, u16 fieldId, u8 *type, void *buffer, u32 *size) {
    const u8 *b = static_cast<const u8 *>(binary);
    s32 count = checkBinary(b);
    if (count < 0)
        return SM_STATUS_BAD_VALUE;
    for (s32 i = 0; i < count; ++i) {
        EntryView e = entryAt(b, static_cast<u32>(i));
        if (e.field != fieldId)
            continue;
        if (type != nullptr)
            *type = e.type;
        return answer(b + e.offset, e.size, buffer, size);
    }
    return SM_STATUS_DATA_NOT_FOUND;
}

s32 SMSDOBinaryGetDataByIndex(const void *binary, u32 index, u16 *fieldId, u8 *type, void *buffer, u32 *size) {
    const u8 *b = static_cast<const u8 *>(binary);
    s32 count = checkBinary(b);
    if (count < 0)
        return SM_STATUS_BAD_VALUE;
    if (index >= static_cast<u32>(count))
        return SM_STATUS_DATA_NOT_FOUND;
    EntryView e = entryAt(b, index);
    if (fieldId != nullptr)
        *fieldId = e.field;
    if (type != nullptr)
        *type = e.type;
    return answer(b + e.offset, e.size, buffer, size);
}

s32 SMSDOBinarySetData(void *binary, u32 *size, u16 fieldId, u8 type, const void *value, u32 valueSize) {
    u8 *b = static_cast<u8 *>(binary);
    if (size == nullptr || *size < kHeader || !binaryWithin(b, *size) || !valueFits(type, value, valueSize, false))
        return SM_STATUS_BAD_VALUE;
    u32 count = get16(b + 2), used = get32(b + 4), capacity = *size;
    u32 dataStart = kHeader + count * kEntry, dataLen = used - dataStart;
    s32 index = -1;
    for (u32 i = 0; i < count; ++i)
        if (entryAt(b, i).field == fieldId)
            index = static_cast<s32>(i);
    if (index < 0 && count >= kMaxEntries)
        return SM_STATUS_BAD_VALUE;
    u64 need = index < 0 ? static_cast<u64>(used) + kEntry + valueSize : used;
    if (index >= 0 && valueSize > entryAt(b, static_cast<u32>(index)).size)
        need = static_cast<u64>(used) + valueSize;
    if (need > capacity) {
        *size = need > UINT32_MAX ? UINT32_MAX : static_cast<u32>(need);
        return SM_STATUS_BUF_TOO_SMALL;
    }
    if (index < 0) { // a new entry: the data area moves up by one table entry, the value goes at its end
        std::memmove(b + dataStart + kEntry, b + dataStart, dataLen);
        u8 *t = b + dataStart;
        put16(t, fieldId);
        t[2] = type;
        t[3] = 0;
        put32(t + 4, dataLen);
        put32(t + 8, valueSize);
        std::memcpy(b + dataStart + kEntry + dataLen, value, valueSize);
        putHeader(b, kBinaryMagic, count + 1, static_cast<u32>(need));
        *size = static_cast<u32>(need);
        return 0;
    }
    u8 *t = b + kHeader + static_cast<u32>(index) * kEntry;
    u32 offset = get32(t + 4), old = get32(t + 8);
    t[2] = type;
    put32(t + 8, valueSize);
    if (valueSize > old) { // appended; the old bytes stay unused
        put32(t + 4, dataLen);
        std::memcpy(b + used, value, valueSize);
    } else { // in place, the later data moved down
        u32 gap = old - valueSize;
        u8 *at = b + dataStart + offset;
        std::memcpy(at, value, valueSize);
        std::memmove(at + valueSize, at + old, dataLen - offset - old);
        for (u32 i = 0; i < count; ++i) {
            u8 *o = b + kHeader + i * kEntry;
            if (static_cast<s32>(i) != index && get32(o + 4) >= offset + old)
                put32(o + 4, get32(o + 4) - gap);
        }
        need = used - gap;
    }
    put32(b + 4, static_cast<u32>(need));
    *size = static_cast<u32>(need);
    return 0;
}

s32 SMSDOBinaryArrayInitHeader(void *array, u32 size) {
    if (array == nullptr || size < kHeader)
        return SM_STATUS_BAD_VALUE;
    putHeader(static_cast<u8 *>(array), kArrayMagic, 0, kHeader);
    return 0;
}

s32 SMSDOBinaryArrayAddData(void *array, u32 *size, const void *binary, u32 binarySize) {
    u8 *a = static_cast<u8 *>(array);
    if (size == nullptr || a == nullptr || *size < kHeader)
        return SM_STATUS_BAD_VALUE;
    u32 used = get32(a + 4);
    s32 count = checkArray(a, *size);
    if (count < 0 || static_cast<u32>(count) >= kMaxEntries || !binaryWithin(binary, binarySize))
        return SM_STATUS_BAD_VALUE;
    u32 member = get32(static_cast<const u8 *>(binary) + 4);
    u64 need = static_cast<u64>(used) + member;
    if (need > *size) {
        *size = need > UINT32_MAX ? UINT32_MAX : static_cast<u32>(need);
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(a + used, binary, member);
    putHeader(a, kArrayMagic, static_cast<u32>(count) + 1, static_cast<u32>(need));
    *size = static_cast<u32>(need);
    return 0;
}

s32 SMSDOBinaryArrayGetByIndex(const void *array, u32 arraySize, u32 index, void *buffer, u32 *size) {
    const u8 *a = static_cast<const u8 *>(array);
    if (a == nullptr || arraySize < kHeader)
        return SM_STATUS_BAD_VALUE;
    s32 count = checkArray(a, arraySize);
    if (count < 0)
        return SM_STATUS_BAD_VALUE;
    if (index >= static_cast<u32>(count))
        return SM_STATUS_DATA_NOT_FOUND;
    u32 off = kHeader;
    for (u32 i = 0; i < index; ++i)
        off += get32(a + off + 4);
    return answer(a + off, get32(a + off + 4), buffer, size);
}

} // extern "C"
