// The XML text helpers: element extraction, escaping, entity decoding and
// percent doubling.
#include "xmlhttp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(XmlExtract, ElementContent) {
    char out[16];
    struct Case {
        const char *text;
        uint32_t capacity;
        int result;
        const char *content;
    } cases[] = {
        {"<RC>0x5</RC>", 16, 0, "0x5"},
        {"a<RC></RC>b", 16, 0, ""},
        {"<RC>1</RC><RC>2</RC>", 16, 0, "1"}, // the first occurrence
        {"</RC><RC>7</RC>", 16, 0, "7"},      // the end tag after the start tag
        {"<RC a='1'>7</RC>", 16, 1, ""},      // tags match exactly
        {"<RC>7", 16, 1, ""},                 // no end tag
        {"RC>7</RC>", 16, 1, ""},             // no start tag
        {"<RC>0123456789abcde</RC>", 16, 0, "0123456789abcde"},
        {"<RC>0123456789abcdef</RC>", 16, 1, ""}, // content and terminator must fit
        {"<RC>x</RC>", 0, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        memset(out, 0, sizeof(out));
        EXPECT_EQ(xmlHttpExtractXmlData(c.text, out, c.capacity, "<RC>", "</RC>"), c.result);
        EXPECT_STREQ(out, c.content);
    }
    EXPECT_EQ(xmlHttpExtractXmlData(nullptr, out, 16, "<RC>", "</RC>"), 1);
    EXPECT_EQ(xmlHttpExtractXmlData("<RC>1</RC>", nullptr, 16, "<RC>", "</RC>"), 1);
    EXPECT_EQ(xmlHttpExtractXmlData("<RC>1</RC>", out, 16, nullptr, "</RC>"), 1);
    EXPECT_EQ(xmlHttpExtractXmlData("<RC>1</RC>", out, 16, "<RC>", nullptr), 1);
}

TEST(XmlEscape, FiveCharactersBecomeEntities) {
    char out[128];
    xmlHttpConvertSpecialCharacters("a\"b&c'd<e>f", out, sizeof(out));
    EXPECT_STREQ(out, "a&quot;b&amp;c&apos;d&lt;e&gt;f");

    // At least seven bytes must be free before each character.
    char small[10];
    xmlHttpConvertSpecialCharacters("abcdefgh", small, sizeof(small));
    EXPECT_STREQ(small, "abcd");
    memset(small, 'z', sizeof(small));
    xmlHttpConvertSpecialCharacters("0123456789ab", small, sizeof(small)); // shorter than the text: untouched
    EXPECT_EQ(small[0], 'z');
}

TEST(XmlDecode, EntitiesBecomeCharacters) {
    struct Case {
        const char *text;
        const char *decoded;
    } cases[] = {
        {"&lt;b&gt;", "<b>"},         {"&amp;lt;", "&lt;"}, {"&quot;&apos;", "\"'"},
        {"& &x; &amp", "& &x; &amp"}, {"plain", "plain"},   {"", ""},
    };
    for (const Case &c : cases) {
        char out[64];
        memset(out, 'z', sizeof(out));
        xmlHttpCleanupSpecialCharacters(c.text, out);
        EXPECT_STREQ(out, c.decoded) << c.text;
    }
    char inPlace[] = "a&lt;&gt;b";
    xmlHttpCleanupSpecialCharacters(inPlace, inPlace);
    EXPECT_STREQ(inPlace, "a<>b");
}

TEST(XmlPercent, DoublesPercentSigns) {
    char out[8];
    EXPECT_EQ(xmlHttpConvertEncodedCharacters("a%b", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "a%%b");
    EXPECT_EQ(xmlHttpConvertEncodedCharacters("abcdef%", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "abcdef"); // stopped where the output was full
    EXPECT_EQ(xmlHttpConvertEncodedCharacters("abcdefgh", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "abcdefg");
}

} // namespace
