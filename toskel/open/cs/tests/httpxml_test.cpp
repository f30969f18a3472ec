// Entity escaping and XML tag extraction.
#include "httpxml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CsHttpXml, EncodeAndDecode) {
    char out[32];
    EXPECT_EQ(HttpEncodeSpecialCharacters("a<b&c", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "a&lt;b&amp;c");
    EXPECT_EQ(HttpEncodeSpecialCharacters("<>&\"'", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "&lt;&gt;&amp;&quot;&apos;");
    EXPECT_EQ(HttpEncodeSpecialCharacters("a<b&c", out, 3), 0); // shorter than the text
    EXPECT_EQ(HttpEncodeSpecialCharacters(nullptr, out, sizeof(out)), 0);

    // Stops when fewer than 7 bytes are free, keeping what fits.
    char small[12];
    EXPECT_EQ(HttpEncodeSpecialCharacters("\"\"\"\"\"\"", small, sizeof(small)), 1);
    EXPECT_STREQ(small, "&quot;");

    struct Case {
        const char *text, *decoded;
    } cases[] = {
        {"a&lt;b&amp;c", "a<b&c"}, {"a&b", "a&b"}, {"&AMP;", "&AMP;"}, {"&quot;&apos;&gt;", "\"'>"},
        {"&amp;lt;", "&lt;"},      {"&", "&"},     {"&l", "&l"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HttpDecodeSpecialCharacters(c.text, out, sizeof(out)), 1) << c.text;
        EXPECT_STREQ(out, c.decoded) << c.text;
    }
    EXPECT_EQ(HttpDecodeSpecialCharacters("abc", out, 3), 0); // no room for the terminator
    EXPECT_EQ(HttpDecodeSpecialCharacters("abc", out, 4), 1);
}

TEST(CsHttpXml, ParseTag) {
    char out[32];
    EXPECT_EQ(XmlParseTag("Status", "<Status>OK</Status>", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "OK");
    EXPECT_EQ(XmlParseTag("Status", "<Status>OK", out, sizeof(out)), 0);
    EXPECT_EQ(XmlParseTag("Status", "OK</Status>", out, sizeof(out)), 0);
    EXPECT_EQ(XmlParseTag("Status", "<Status></Status>", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(XmlParseTag("A", "<R><A><B>x</B></A></R>", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "<B>x</B>");                                    // nested elements as text
    EXPECT_EQ(XmlParseTag("A", "</A><A>v</A>", out, sizeof(out)), 1); // end tag after the start tag
    EXPECT_STREQ(out, "v");
    EXPECT_EQ(XmlParseTag("A", "<A>a&amp;b</A>", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "a&amp;b"); // no decoding

    EXPECT_EQ(XmlParseTag("T", "<T>abc</T>", out, 3), 0);
    EXPECT_EQ(XmlParseTag("T", "<T>abc</T>", out, 4), 1);
    EXPECT_EQ(XmlParseTag("T", "<T>abc</T>", out, 0), 0);
    EXPECT_EQ(XmlParseTag(nullptr, "<T>abc</T>", out, 4), 0);

    std::string tag251(251, 't');
    std::string xml = "<" + tag251 + ">v</" + tag251 + ">";
    EXPECT_EQ(XmlParseTag(tag251.c_str(), xml.c_str(), out, sizeof(out)), 1);
    std::string tag252(252, 't');
    xml = "<" + tag252 + ">v</" + tag252 + ">";
    EXPECT_EQ(XmlParseTag(tag252.c_str(), xml.c_str(), out, sizeof(out)), 0);
}

// The answers after which the client must end the connection, and those it
// may keep.
TEST(CsHttpXml, AnswerClosesConnection) {
    struct Case {
        const char *headers;
        int closes;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\nconnection: CLOSE\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\nConnection: keep-alive, close\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\nConnection:close ,TE\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nConnection: close\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\nConnection: closed\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nX-Connection: close\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nX-Note: Connection: close\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 1},
        {"HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\n\r\n", 0},
        {"HTTP/1.0 200 OK\r\nConnection: keep-alive, close\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\n\r\nConnection: close\r\n", 0}, // in the body, not the block
        {"HTTP/1.1 200 OK\nConnection: close\n\n", 1},
        {"", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HttpAnswerClosesConnection(c.headers), c.closes) << c.headers;
    }
    EXPECT_EQ(HttpAnswerClosesConnection(nullptr), 0);
}

} // namespace
