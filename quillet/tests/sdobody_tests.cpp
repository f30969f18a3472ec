/*
 * Builds small SDO binaries byte by byte and checks the text and status that DisplaySDOBinaryObj
 * gives for them. Each test hands raw bytes to listing(), which runs the printer against a
 * temporary file and returns what was written. The first test covers input that prints, the second
 * input that must give an error status and no text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "objdump.h"
#include "qeltest/files.h"

namespace {

// What DisplaySDOBinaryObj prints for `sdo`, and its status.
std::string listing(const void *sdo, s32 *status) {
    FILE *out = std::tmpfile();
    CmdControl control{};
    // Both streams share one file, so an empty result shows that neither received anything.
    control.pOutStream = out;
    control.pErrStream = out;
    *status = DisplaySDOBinaryObj(&control, sdo);
    std::string text = qeltest::ReadStream(out);
    std::fclose(out);
    return text;
}

// A binary of one entry {field, type} holding `value`.
std::vector<u8> binary(u16 field, u8 type, const std::vector<u8> &value) {
    // An 8-byte header, a 12-byte entry, then the value: two value bytes give 22.
    u32 size = 8 + 12 + static_cast<u32>(value.size());
    std::vector<u8> b = {'S', 'B', 1, 0, static_cast<u8>(size), static_cast<u8>(size >> 8), 0, 0};
    // The value's length starts at byte 8 of the entry and only its low byte is filled, so values
    // must stay under 256 bytes.
    std::vector<u8> entry = {static_cast<u8>(field),
                             static_cast<u8>(field >> 8),
                             type,
                             0,
                             0,
                             0,
                             0,
                             0,
                             static_cast<u8>(value.size()),
                             0,
                             0,
                             0};
    b.insert(b.end(), entry.begin(), entry.end());
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

} // namespace

TEST(SdoListing, FieldsNestedBinariesAndArrays) {
    s32 st = -2;
    // In the type byte 0xE7 the top two bits print as fmt=3, 0x20 as prv=1 and the low 7 as u16.
    // The temporary vector lives until the full expression ends, so data() stays valid during the
    // call.
    std::string text = listing(binary(3, 0xC0 | 0x20 | 7, {0x34, 0x12}).data(), &st);
    EXPECT_EQ(0, st);
    EXPECT_EQ("SDOBinary(count=1, size=22, isarray=false)\n"
              "  (fid=3, size=2, fmt=3, prv=1, arr=0, type=u16)\n"
              "00000000  34 12                                            4.\n",
              text);

    // a binary field holding a binary, and an array of two binaries
    std::vector<u8> inner = binary(5, 10, {'o', 'k', 0});
    text = listing(binary(9, 12, inner).data(), &st);
    EXPECT_EQ(0, st);
    EXPECT_EQ("SDOBinary(count=1, size=43, isarray=false)\n"
              "  (fid=9, size=23, fmt=0, prv=0, arr=0, type=SDOBinary)\n"
              "SDOBinary(count=1, size=23, isarray=false)\n"
              "  (fid=5, size=3, fmt=0, prv=0, arr=0, type=astring)\n"
              "00000000  6F 6B 00                                         ok.\n",
              text);
    std::vector<u8> second = binary(6, 15, {0xFF});
    // 8 + 23 + 21 = 52: the binaries follow the array header directly, without entries.
    u32 arraySize = 8 + static_cast<u32>(inner.size() + second.size());
    std::vector<u8> array = {'S', 'A', 2, 0, static_cast<u8>(arraySize), 0, 0, 0};
    array.insert(array.end(), inner.begin(), inner.end());
    array.insert(array.end(), second.begin(), second.end());
    text = listing(array.data(), &st);
    EXPECT_EQ(0, st);
    EXPECT_EQ(0u, text.find("SDOBinary(count=2, size=52, isarray=true)\nSDOBinary(count=1, size=23, isarray=false)\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("  (fid=6, size=1, fmt=0, prv=0, arr=0, type=Unknown)\n00000000  FF"))
        << text;
}

TEST(SdoListing, NullEmptyAndMalformedBinariesAreRefused) {
    s32 st = 0;
    EXPECT_EQ("", listing(nullptr, &st));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, st);
    const std::vector<u8> empty = {'S', 'B', 0, 0, 8, 0, 0, 0};
    EXPECT_EQ("", listing(empty.data(), &st));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, st);
    std::vector<u8> bad = binary(1, 6, {1});
    // Byte 16 is the entry's length, now 9 where one value byte exists; the refusal must come
    // before any text is printed.
    bad[8 + 8] = 9; // the value passes the data area
    EXPECT_EQ("", listing(bad.data(), &st));
    EXPECT_EQ(-1, st);
}
