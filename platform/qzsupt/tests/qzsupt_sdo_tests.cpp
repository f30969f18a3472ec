/*
 * Checks the configuration objects of qzsupt and the flat binaries made from them. A configuration
 * is filled with typed entries, may own other configurations through 32-bit handles, and is turned
 * into a binary that the SMSDOBinary calls read and change without the object. The tests therefore
 * go from SMSDOConfigAlloc through SMSDOConfigAddData to toBinary, then work on the bytes.
 * Ownership decides the clean-up: freeing an owner frees what it holds, and a nested object can't
 * be freed by itself. The last test looks at the report written when a process ends, so the others
 * must free what they allocate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "qzsupt.h"

namespace {

// Nested configurations are passed as values of 4 bytes, so the cast keeps the low 32 bits of the
// pointer. Types 13 (one configuration) and 29 (an array) take these handles as their data.
u32 handle(SDOConfig *c) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(c));
}

// Sizes the vector with SMSDOConfigGetBinarySize first and then checks that the conversion used
// exactly that many bytes. The checks are EXPECT, since ASSERT returns without a value and can't
// be used in a function that returns one.
std::vector<u8> toBinary(SDOConfig *c) {
    std::vector<u8> b(SMSDOConfigGetBinarySize(c));
    u32 size = static_cast<u32>(b.size());
    EXPECT_EQ(0, SMSDOConfigToBinary(c, b.data(), &size));
    EXPECT_EQ(b.size(), size);
    return b;
}

std::string text(const std::vector<u8> &b, u16 field) {
    char buf[4096];
    u32 size = sizeof buf;
    u8 type = 0;
    if (SMSDOBinaryGetDataByID(b.data(), field, &type, buf, &size) != 0)
        return "<none>";
    return std::string(buf, size);
}

} // namespace

TEST(SupportSDO, BinarySizesFollowTheEntries) {
    // header 8, 12 per entry, the values unpadded
    struct Case {
        const char *name;
        u8 type;
        std::vector<u8> value;
        u32 binarySize;
    } cases[] = {
        {"u8", 6, {8}, 8 + 12 + 1},
        {"booln", 1, {0, 0}, 8 + 12 + 2},
        {"s64", 5, std::vector<u8>(8, 0xFF), 8 + 12 + 8},
        {"u32[3]", 24, std::vector<u8>(12, 1), 8 + 12 + 12},
        {"astring", 10, {'h', 'i', 0}, 8 + 12 + 3},
    };
    for (const Case &c : cases) {
        SDOConfig *o = SMSDOConfigAlloc();
        ASSERT_NE(nullptr, o);
        ASSERT_EQ(0, SMSDOConfigAddData(o, 7, c.type, c.value.data(), static_cast<u32>(c.value.size()), 0)) << c.name;
        EXPECT_EQ(c.binarySize, SMSDOConfigGetBinarySize(o)) << c.name;
        std::vector<u8> b = toBinary(o);
        EXPECT_EQ(1, SMSDOBinaryGetCount(b.data(), nullptr)) << c.name;
        EXPECT_EQ(c.binarySize, SMSDOBinaryGetSize(b.data(), 0)) << c.name;
        u8 type = 0;
        u16 field = 0;
        u32 size = 0;
        // Asked with no buffer and size 0, the call refuses but still fills in the field, the type
        // and the size needed, so a reader can learn what an entry is before it allocates.
        EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMSDOBinaryGetDataByIndex(b.data(), 0, &field, &type, nullptr, &size));
        EXPECT_EQ(c.value.size(), size) << c.name;
        EXPECT_EQ(7, field);
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(0, SMSDOConfigFree(o));
    }
    SDOConfig *empty = SMSDOConfigAlloc();
    // An empty configuration is the bare header of 8 bytes, and the 4 bytes offered below are too
    // few even for that.
    EXPECT_EQ(8u, SMSDOConfigGetBinarySize(empty));
    EXPECT_EQ(0, SMSDOConfigGetCount(empty));
    u8 small[4];
    u32 size = sizeof small;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMSDOConfigToBinary(empty, small, &size));
    EXPECT_EQ(8u, size);
    EXPECT_EQ(0, SMSDOConfigFree(empty));
}

TEST(SupportSDO, ValuesMustFitTheirType) {
    SDOConfig *o = SMSDOConfigAlloc();
    // All values in the table are taken from these zeros, which matters for the last two rows:
    // there the size fits and the content is what gets refused.
    u8 bytes[16] = {};
    struct Case {
        u8 type;
        u32 size;
        s32 status;
    } cases[] = {
        {7, 2, 0},                    // u16
        {7, 4, SM_STATUS_BAD_VALUE},  // a scalar of two elements
        {23, 4, 0},                   // u16[2]
        {23, 3, SM_STATUS_BAD_VALUE}, // half an element
        {0, 1, SM_STATUS_BAD_VALUE},  // no data type
        {14, 2, SM_STATUS_BAD_VALUE}, // not a data type
        {10, 0, SM_STATUS_BAD_VALUE}, // no value
        {12, 8, SM_STATUS_BAD_VALUE}, // zeros are no binary
        {13, 4, SM_STATUS_BAD_VALUE}, // handle 0 is no configuration
    };
    // The field number moves on with every case, refused or not, so no case meets an entry left by
    // an earlier one. The two accepted values end up under fields 1 and 3, which gives the count
    // of 2 below.
    u16 field = 1;
    for (const Case &c : cases)
        EXPECT_EQ(c.status, SMSDOConfigAddData(o, field++, c.type, bytes, c.size, 0)) << int(c.type) << " " << c.size;
    EXPECT_EQ(SM_STATUS_FAILED, SMSDOConfigAddData(o, 1, 7, bytes, 2, 0)); // exists, no replace flag
    EXPECT_EQ(2, SMSDOConfigGetCount(o));
    EXPECT_EQ(0, SMSDOConfigFree(o));
    // Both calls get a pointer that was already freed and must answer with an error, so the
    // library has to look the handle up before it touches the object.
    EXPECT_EQ(-1, SMSDOConfigGetCount(o)); // the handle is gone
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOConfigFree(o));
}

TEST(SupportSDO, ReplacementKeepsThePlaceAndFreesTheOldObject) {
    SDOConfig *master = SMSDOConfigAlloc(), *a = SMSDOConfigAlloc(), *b = SMSDOConfigAlloc();
    u8 one = 1, two = 2;
    ASSERT_EQ(0, SMSDOConfigAddData(master, 5, 6, &one, 1, 0));
    ASSERT_EQ(0, SMSDOConfigAddData(master, 6, 6, &one, 1, 0));
    // The last argument allows replacing. The entry for field 5 gets the new value and stays at
    // index 0, before field 6, as the read by index shows.
    ASSERT_EQ(0, SMSDOConfigAddData(master, 5, 6, &two, 1, 1));
    u16 field = 0;
    u8 type = 0, got = 0;
    u32 size = 1;
    ASSERT_EQ(0, SMSDOConfigGetDataByIndex(master, 0, &field, &type, &got, &size));
    EXPECT_EQ(5, field);
    EXPECT_EQ(2, got);

    ASSERT_EQ(0, SMSDOConfigAddData(a, 1, 6, &one, 1, 0));
    // The handles are taken while both objects are alive; a is added to the master next, b takes
    // its place further down.
    u32 ha = handle(a), hb = handle(b);
    ASSERT_EQ(0, SMSDOConfigAddData(master, 9, 13, &ha, 4, 1));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOConfigFree(a)); // belongs to the master now
    // Three entries make 8 + 36 = 44 bytes, the two u8 values add 2, and the nested configuration
    // adds its own binary of 21, together 67.
    EXPECT_EQ(8u + 3 * 12 + 1 + 1 + (8 + 12 + 1), SMSDOConfigGetBinarySize(master));
    std::vector<u8> bin = toBinary(master);
    u8 embedded[64];
    size = sizeof embedded;
    ASSERT_EQ(0, SMSDOBinaryGetDataByID(bin.data(), 9, &type, embedded, &size));
    EXPECT_EQ(12, type); // a configuration becomes a binary
    EXPECT_EQ(1, SMSDOBinaryGetCount(embedded, nullptr));

    ASSERT_EQ(0, SMSDOConfigAddData(master, 9, 13, &hb, 4, 1)); // a is freed with its entry
    EXPECT_EQ(-1, SMSDOConfigGetCount(a));
    // b is empty but alive, so it answers 0 where the freed a answers -1. Once the master is
    // freed, b answers -1 too.
    EXPECT_EQ(0, SMSDOConfigGetCount(b));
    EXPECT_EQ(0, SMSDOConfigFree(master));
    EXPECT_EQ(-1, SMSDOConfigGetCount(b));
}

TEST(SupportSDO, OwnershipAndCyclesAreRefused) {
    SDOConfig *top = SMSDOConfigAlloc(), *mid = SMSDOConfigAlloc(), *leaf = SMSDOConfigAlloc(),
              *other = SMSDOConfigAlloc();
    u32 hTop = handle(top), hMid = handle(mid), hLeaf = handle(leaf), hOther = handle(other);
    // Builds the chain top, mid, leaf, where each object owns the next, while other stays empty
    // and unowned. The refused cases below are set up around this chain.
    ASSERT_EQ(0, SMSDOConfigAddData(top, 1, 13, &hMid, 4, 0));
    ASSERT_EQ(0, SMSDOConfigAddData(mid, 1, 13, &hLeaf, 4, 0));
    // Each row breaks one rule. Putting top into leaf would close a loop through mid; leaf can't
    // go into other because mid owns it; and top is free to be taken, so in the array only its
    // second mention is wrong.
    struct Case {
        const char *what;
        SDOConfig *into;
        std::vector<u32> handles;
    } cases[] = {
        {"itself", other, {hOther}},
        {"its root", leaf, {hTop}},
        {"owned by another", other, {hLeaf}},
        {"twice in one array", other, {hTop, hTop}},
        {"a dead handle", other, {0x7FFFFFF0u}},
    };
    for (const Case &c : cases) {
        // More than one handle needs the array type 29, a single one goes in as type 13. With the
        // wrong type the call could fail for that reason and the case would prove nothing about
        // ownership.
        u8 type = c.handles.size() > 1 ? 29 : 13;
        EXPECT_EQ(SM_STATUS_BAD_VALUE,
                  SMSDOConfigAddData(c.into, 2, type, c.handles.data(), static_cast<u32>(4 * c.handles.size()), 1))
            << c.what;
    }
    // a three-member configuration array embeds as a binary array
    SDOConfig *list[3] = {SMSDOConfigAlloc(), SMSDOConfigAlloc(), SMSDOConfigAlloc()};
    u32 handles[3];
    for (int i = 0; i < 3; ++i)
        handles[i] = handle(list[i]);
    ASSERT_EQ(0, SMSDOConfigAddData(other, 3, 29, handles, 12, 0));
    std::vector<u8> bin = toBinary(other);
    u8 type = 0;
    u32 size = 0;
    // The first call learns the size and the type, the second fetches the data into a vector of
    // that size. The type has changed from 29, as it was added, to 28.
    ASSERT_EQ(SM_STATUS_BUF_TOO_SMALL, SMSDOBinaryGetDataByID(bin.data(), 3, &type, nullptr, &size));
    EXPECT_EQ(28, type);
    std::vector<u8> array(size);
    ASSERT_EQ(0, SMSDOBinaryGetDataByID(bin.data(), 3, &type, array.data(), &size));
    u32 isArray = 0;
    EXPECT_EQ(3, SMSDOBinaryGetCount(array.data(), &isArray));
    EXPECT_EQ(1u, isArray);
    // Freeing top directly works only if none of the refused calls above took ownership of it. Its
    // chain goes with it, and other takes the three list members along.
    EXPECT_EQ(0, SMSDOConfigFree(top));
    EXPECT_EQ(0, SMSDOConfigFree(other));
    for (SDOConfig *c : list)
        EXPECT_EQ(-1, SMSDOConfigGetCount(c));
}

TEST(SupportSDO, MalformedBinariesFailAndAreNotReadPast) {
    SDOConfig *o = SMSDOConfigAlloc();
    u32 v = 5;
    ASSERT_EQ(0, SMSDOConfigAddData(o, 1, 8, &v, 4, 0));
    // The binary that the cases damage has 8 + 12 + 4 = 24 bytes: the header, one entry and a u32.
    std::vector<u8> good = toBinary(o);
    ASSERT_EQ(0, SMSDOConfigFree(o));
    // Each case changes a single byte of the good binary. A count of 9 would need a table of 108
    // bytes, a size of 10 ends before the 20 bytes of header and table, and a value size of 5 runs
    // one byte past the 4 that are there.
    struct Case {
        const char *what;
        size_t at;
        u8 value;
    } cases[] = {
        {"magic", 0, 'X'},
        {"count beyond the size", 2, 9},
        {"size below the table", 4, 10},
        {"offset past the data", 8 + 4, 1},
        {"value past the data", 8 + 8, 5},
    };
    for (const Case &c : cases) {
        std::vector<u8> bad = good;
        bad[c.at] = c.value;
        u8 buf[16];
        u32 size = sizeof buf;
        u8 type;
        u16 field;
        // A malformed binary gives a negative count, which keeps it apart from a valid one without
        // entries, where the count is 0.
        EXPECT_GT(0, SMSDOBinaryGetCount(bad.data(), nullptr)) << c.what;
        EXPECT_EQ(0u, SMSDOBinaryGetSize(bad.data(), 0)) << c.what;
        EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinaryGetDataByID(bad.data(), 1, &type, buf, &size)) << c.what;
        EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinaryGetDataByIndex(bad.data(), 0, &field, &type, buf, &size)) << c.what;
        // The capacity is the true size of the vector, so the refusal must come from the damaged
        // content and not from a lack of room.
        size = static_cast<u32>(bad.size());
        EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinarySetData(bad.data(), &size, 1, 8, &v, 4)) << c.what;
    }
    // an array member cut short, and an array whose header claims more than the caller holds
    std::vector<u8> array(8 + good.size());
    u32 size = static_cast<u32>(array.size());
    ASSERT_EQ(0, SMSDOBinaryArrayInitHeader(array.data(), size));
    ASSERT_EQ(0, SMSDOBinaryArrayAddData(array.data(), &size, good.data(), static_cast<u32>(good.size())));
    u8 out[64];
    u32 outSize = sizeof out;
    // The array is 32 bytes by its own header, but the caller vouches for 31, and the smaller
    // figure has to win.
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinaryArrayGetByIndex(array.data(), size - 1, 0, out, &outSize));
    // Byte 12 is the low byte of the member's own size. Raised from 24 to 25, the member would end
    // one byte after the array.
    array[8 + 4] = static_cast<u8>(good.size() + 1);
    EXPECT_GT(0, SMSDOBinaryGetCount(array.data(), nullptr));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinaryArrayGetByIndex(array.data(), size, 0, out, &outSize));
    size = static_cast<u32>(good.size()) - 1;
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinaryArrayAddData(array.data(), &size, good.data(), size));
    // a member claiming a table larger than the array: refused before its table is read
    std::vector<u8> tight = {'S', 'A', 1, 0, 16, 0, 0, 0, 'S', 'B', 100, 0, 0xD0, 0x07, 0, 0};
    // The member states 100 entries and a size of 0x07D0 = 2000, which agree with each other,
    // since 8 + 1200 fits in 2000. Only the comparison with the 8 bytes left in the array shows
    // that it is wrong.
    EXPECT_GT(0, SMSDOBinaryGetCount(tight.data(), nullptr));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, SMSDOBinaryArrayGetByIndex(tight.data(), 16, 0, out, &outSize));
}

TEST(SupportSDO, SetDataWritesInPlaceAppendsOrAsksForRoom) {
    SDOConfig *o = SMSDOConfigAlloc();
    const char first[] = "abcd", later[] = "xy";
    ASSERT_EQ(0, SMSDOConfigAddData(o, 1, 10, first, sizeof first, 0));
    ASSERT_EQ(0, SMSDOConfigAddData(o, 2, 10, later, sizeof later, 0));
    std::vector<u8> start = toBinary(o);
    ASSERT_EQ(0, SMSDOConfigFree(o));
    const u32 base = static_cast<u32>(start.size()); // 8 + 24 + 5 + 3
    // Traced with base = 40: "ab" takes 3 bytes for 5 and gives 38, "abcdefgh" adds its 9 and
    // gives 49, and the new field adds an entry of 12 and 2 bytes of text for 54. The last case
    // offers 48 where 49 are needed.
    struct Case {
        const char *what;
        u16 field;
        std::string value; // written with its NUL
        u32 capacity;
        s32 status;
        u32 size;
    } cases[] = {
        {"smaller: in place, the later data moved down", 1, "ab", 256, 0, base - 2},
        {"equal: in place", 1, "wxyz", 256, 0, base},
        {"larger: appended, the old bytes unused", 1, "abcdefgh", 256, 0, base + 9},
        {"new field: appended with its entry", 3, "n", 256, 0, base + 12 + 2},
        {"no room: the size needed", 1, "abcdefgh", base + 8, SM_STATUS_BUF_TOO_SMALL, base + 9},
    };
    for (const Case &c : cases) {
        std::vector<u8> b = start;
        // The vector really has 256 bytes in all cases, and the call is told c.capacity. If it
        // ignored that limit, the write would stay in owned memory and show in the comparison.
        b.resize(256);
        u32 size = c.capacity;
        EXPECT_EQ(c.status, SMSDOBinarySetData(b.data(), &size, c.field, 10, c.value.c_str(),
                                               static_cast<u32>(c.value.size() + 1)))
            << c.what;
        EXPECT_EQ(c.size, size) << c.what;
        if (c.status != 0) {
            // A refused write must leave the binary byte for byte as it was, so a caller can
            // enlarge the buffer and try again.
            EXPECT_EQ(0, std::memcmp(start.data(), b.data(), start.size())) << c.what;
            continue;
        }
        EXPECT_EQ(c.size, SMSDOBinaryGetSize(b.data(), 0)) << c.what;
        EXPECT_EQ(c.value + '\0', text(b, c.field)) << c.what;
        // Field 2 lies behind field 1, so its data moves whenever field 1 shrinks or the table
        // grows; reading it back shows that its offset moved too.
        EXPECT_EQ(std::string("xy") + '\0', text(b, 2)) << c.what;
        if (c.field == 1) {
            EXPECT_EQ(2, SMSDOBinaryGetCount(b.data(), nullptr)) << c.what;
        }
    }
    // larger, then smaller again: the text shrinks in its new place
    std::vector<u8> b = start;
    b.resize(256);
    u32 size = 256;
    std::string big(30, 'b'), small(5, 's');
    ASSERT_EQ(0, SMSDOBinarySetData(b.data(), &size, 2, 10, big.c_str(), 31));
    // The 31 new bytes go to the end and the 3 old ones stay counted, so 40 becomes 71. The second
    // write shrinks the value where it now lies: 71 - 31 + 6 = 46.
    EXPECT_EQ(base + 31, size);
    size = 256;
    ASSERT_EQ(0, SMSDOBinarySetData(b.data(), &size, 2, 10, small.c_str(), 6));
    EXPECT_EQ(base + 31 - 31 + 6, size);
    EXPECT_EQ(small + '\0', text(b, 2));
    EXPECT_EQ(std::string("abcd") + '\0', text(b, 1));
}

TEST(SupportSDO, TheUnloadReportCountsLiveConfigurations) {
    qeltest::TempDir dir;
    std::string report = dir.Sub("live.txt");
    // The report is written as the process ends, so a child has to end for it. The child starts
    // with a copy of this process's memory, and the expected 2 holds only while earlier tests have
    // left no configuration alive.
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) { // two objects left alive, one inside the other; a third freed
        SDOConfig *outer = SMSDOConfigAlloc(), *inner = SMSDOConfigAlloc();
        u32 h = handle(inner);
        SMSDOConfigAddData(outer, 1, 13, &h, 4, 0);
        SMSDOConfigFree(SMSDOConfigAlloc());
        setenv(SM_LIVE_REPORT_ENV, report.c_str(), 1);
        // std::exit runs the exit handlers and destructors that _exit would skip; without them no
        // report could be written. The variable has to be set before this point.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_EQ("configurations: 2\nhandles: 0\n", qeltest::ReadFile(report));
}
