// Identifier tables: one bit per identifier (bit n of the table for identifier n, bit 0 unused).
#include "qzsupt.h"

#include <cstring>

namespace {

// Highest identifier that `size` bytes can hold: 2 bytes have bits 0 to 15, so 15. An empty table
// gives 0, which keeps the scans below from reading it. The product is taken in 64 bits so that it
// cannot wrap.
u32 maxID(u32 size) {
    u64 bits = static_cast<u64>(size) * 8;
    return bits == 0 ? 0 : static_cast<u32>(bits - 1);
}

bool inUse(const void *table, u32 id) {
    return (static_cast<const u8 *>(table)[id / 8] >> (id % 8)) & 1;
}

void setBit(void *table, u32 id, bool on) {
    u8 &b = static_cast<u8 *>(table)[id / 8];
    b = static_cast<u8>(on ? (b | (1u << (id % 8))) : (b & ~(1u << (id % 8))));
}

// The first identifier in use from `from` upward; 0 when none.
u32 nextInUse(const void *table, u32 size, u32 from) {
    u32 last = maxID(size);
    for (u32 id = from == 0 ? 1 : from; id != 0 && id <= last; ++id) {
        // Only at a byte's first bit may the whole byte be skipped: from 8, the 7 added here and
        // the loop's own step lead to 16.
        if (static_cast<const u8 *>(table)[id / 8] == 0 && id % 8 == 0) {
            id += 7; // a whole free byte
            continue;
        }
        if (inUse(table, id))
            return id;
    }
    return 0;
}

} // namespace

extern "C" {

u32 SMHashTableBytesNeeded(u32 count) {
    // The extra 1 pays for unused bit 0, the 7 rounds up: 7 identifiers fit in 1 byte, 8 need 2.
    return static_cast<u32>((static_cast<u64>(count) + 1 + 7) / 8);
}

s32 SMClearHashTable(void *table, u32 size) {
    if (table == nullptr || size == 0)
        return SM_STATUS_BAD_VALUE;
    std::memset(table, 0, size);
    return 0;
}

u32 SMAcquireHashID(void *table, u32 size, u32 mode) {
    if (table == nullptr || size == 0)
        return 0;
    u32 last = maxID(size);
    u32 id = 0;
    if (mode == SM_HASH_TYPE_LOWEST_AVAILABLE) {
        for (u32 i = 1; i <= last; ++i) {
            if (static_cast<const u8 *>(table)[i / 8] == 0xFF && i % 8 == 0) {
                i += 7;
                continue;
            }
            if (!inUse(table, i)) {
                id = i;
                break;
            }
        }
    } else if (mode == SM_HASH_TYPE_HIGHEST_AVAILABLE) {
        u32 top = SMGetMaxInUseID(table, size);
        // Holes below the top are not reused: with 1 and 5 in use this gives 6, where the lowest
        // mode gives 2. Once the last identifier is taken the answer is 0, even if lower ones are
        // free.
        id = top < last ? top + 1 : 0;
    }
    if (id != 0)
        setBit(table, id, true);
    return id;
}

s32 SMVerifyHashID(const void *table, u32 size, u32 id) {
    // The range check comes before the bit is read, so an identifier beyond the table never
    // indexes past its end.
    if (table == nullptr || id == 0 || id > maxID(size))
        return SM_STATUS_BAD_VALUE;
    return inUse(table, id) ? 0 : SM_STATUS_DATA_NOT_FOUND;
}

s32 SMReleaseHashID(void *table, u32 size, u32 id) {
    // Releasing an identifier that is not in use changes nothing and reports
    // SM_STATUS_DATA_NOT_FOUND.
    s32 st = SMVerifyHashID(table, size, id);
    if (st == 0)
        setBit(table, id, false);
    return st;
}

u32 SMFindFirstHashID(const void *table, u32 size, u32 state[2]) {
    if (table == nullptr || state == nullptr)
        return 0;
    u32 id = nextInUse(table, size, 1);
    state[0] = id;
    state[1] = 0;
    return id;
}

u32 SMFindNextHashID(const void *table, u32 size, u32 state[2]) {
    if (table == nullptr || state == nullptr || state[0] == 0)
        return 0;
    // The search resumes from the number in `state[0]`, so the current identifier may be released
    // between calls. A 0 stored at the end makes later calls answer 0 too.
    u32 id = state[0] < maxID(size) ? nextInUse(table, size, state[0] + 1) : 0;
    state[0] = id;
    return id;
}

u32 SMGetMinInUseID(const void *table, u32 size) {
    return table == nullptr ? 0 : nextInUse(table, size, 1);
}

u32 SMGetMaxInUseID(const void *table, u32 size) {
    if (table == nullptr)
        return 0;
    for (u32 id = maxID(size); id >= 1; --id)
        if (inUse(table, id))
            return id;
    return 0;
}

} // extern "C"
