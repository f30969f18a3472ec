#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qzsupt.h"

namespace {

std::string toText(const void *value, u32 size, u32 type, s32 *status = nullptr) {
    char text[512];
    u32 n = sizeof text;
    s32 st = SMXLTTypeValueToUTF8(value, size, text, &n, type);
    if (status != nullptr)
        *status = st;
    return st == 0 ? std::string(text) : std::string();
}

} // namespace

TEST(SupportXlt, EveryNumericTypeRoundTrips) {
    struct Case {
        u32 type;
        std::vector<u8> value; // little-endian bytes
        std::string text;
    } cases[] = {
        {SM_VT_BOOLN, {1, 0}, "true"},
        {SM_VT_S8, {0xF8}, "-8"},
        {SM_VT_S16, {0xF0, 0xFF}, "-16"},
        {SM_VT_S32, {0xE0, 0xFF, 0xFF, 0xFF}, "-32"},
        {SM_VT_S64, {0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-64"},
        {SM_VT_U8, {8}, "8"},
        {SM_VT_U16, {16, 0}, "16"},
        {SM_VT_U32, {32, 0, 0, 0}, "32"},
        {SM_VT_U64, {64, 0, 0, 0, 0, 0, 0, 0}, "64"},
        {SM_VT_LANGID, {0x04, 0x04, 0, 0}, "1028"},
        {SM_VT_TIMET, {0x10, 0, 0, 0}, "16"},
        {SM_VT_U64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "18446744073709551615"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.text, toText(c.value.data(), static_cast<u32>(c.value.size()), c.type)) << c.text;
        std::vector<u8> back(8, 0xAA);
        u32 size = static_cast<u32>(back.size());
        ASSERT_EQ(0, SMXLTUTF8ToTypeValue(c.text.c_str(), back.data(), &size, c.type)) << c.text;
        EXPECT_EQ(c.value.size(), size);
        back.resize(size);
        EXPECT_EQ(c.value, back) << c.text;
    }
    double d = 6.4, e = 0;
    u32 size = 8;
    std::string t = toText(&d, 8, SM_VT_D64);
    ASSERT_EQ(0, SMXLTUTF8ToTypeValue(t.c_str(), &e, &size, SM_VT_D64));
    EXPECT_DOUBLE_EQ(6.4, e);
}

TEST(SupportXlt, Ucs2CountsCharactersOutAndBytesIn) {
    const u16 hello[] = {'H', 'i', 0x00E9, 0x20AC, 0, 'x'};
    EXPECT_EQ(4u, SMUCS2Strlen(hello));
    EXPECT_EQ("Hi\xC3\xA9\xE2\x82\xAC", toText(hello, SMUCS2Strlen(hello), SM_VT_USTRING));
    EXPECT_EQ("Hi", toText(hello, 2, SM_VT_USTRING));                     // the size counts characters
    EXPECT_EQ("Hi\xC3\xA9\xE2\x82\xAC", toText(hello, 6, SM_VT_USTRING)); // and the terminator ends it
    u16 out[8] = {};
    u32 size = sizeof out;
    ASSERT_EQ(0, SMXLTUTF8ToTypeValue("Hi\xC3\xA9\xE2\x82\xAC", out, &size, SM_VT_USTRING));
    EXPECT_EQ(10u, size); // bytes, the terminator included
    EXPECT_EQ(0, std::memcmp(hello, out, 10));
    size = 4;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMXLTUTF8ToTypeValue("abc", out, &size, SM_VT_USTRING));
    EXPECT_EQ(8u, size);
    for (const char *bad : {"\xF0\x9F\x98\x80", "\xC3", "\x80", "\xC0\xAF", "\xED\xA0\x80", "a\xFF"}) {
        size = sizeof out;
        EXPECT_NE(0, SMXLTUTF8ToTypeValue(bad, out, &size, SM_VT_USTRING)) << bad;
    }
    const u16 lone[] = {0xD800, 0};
    s32 st = 0;
    toText(lone, 1, SM_VT_USTRING, &st);
    EXPECT_NE(0, st);
    char buf[16];
    size = sizeof buf;
    ASSERT_EQ(0, SMUCS2StrToUTF8Str(buf, &size, hello));
    EXPECT_EQ(8u, size);
    size = 2;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMUCS2StrToUTF8Str(buf, &size, hello));
}

TEST(SupportXlt, HexListReadsWhatItPrints) {
    const u8 bytes[] = {0x48, 0x00, 0xFF, 0x2C};
    std::string list = toText(bytes, sizeof bytes, SM_VT_BINARY | SM_VT_MOD_HEX);
    EXPECT_EQ("0x48,0x00,0xFF,0x2C", list);
    u8 back[8] = {};
    u32 size = sizeof back;
    ASSERT_EQ(0, SMXLTUTF8ToTypeValue(list.c_str(), back, &size, SM_VT_BINARY | SM_VT_MOD_HEX));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(0, std::memcmp(bytes, back, 4));
    size = 2;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMXLTUTF8ToTypeValue(list.c_str(), back, &size, SM_VT_BINARY | SM_VT_MOD_HEX));
    EXPECT_EQ(4u, size);
    for (const char *bad : {"0x4", "48,65", "0x48,", "0x48;0x65", "0xZZ", "0x48,,0x65"}) {
        size = sizeof back;
        EXPECT_NE(0, SMXLTUTF8ToTypeValue(bad, back, &size, SM_VT_BINARY | SM_VT_MOD_HEX)) << bad;
    }
    size = sizeof back;
    EXPECT_EQ(0, SMXLTUTF8ToTypeValue("", back, &size, SM_VT_BINARY | SM_VT_MOD_HEX));
    EXPECT_EQ(0u, size);
}
