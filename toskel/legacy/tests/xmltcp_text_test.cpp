// The XML transport's text pieces: escaping, decoding, the login form, tag
// extraction, the getoid value, the response header parse (and the header
// block read from a socket over a fake TLS table), and the file packets'
// layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "buffer_text.h"
#include "sslsocket.h"
#include "xmltcp.h"

using namespace qellegacy;

namespace {

// Escaping protects command text inside the XML envelope, and the login form has its own encoding.
// Both converters return 0 on success and 1 when the result does not fit.
TEST(XmlTcpText, EscapeDecodeAndForm) {
    struct Case {
        const char *text;
        const char *escaped;
    } cases[] = {
        {"getgmt ", "getgmt "},
        {"setoid -G4 -O3 \"a\"b\"", "setoid -G4 -O3 &quot;a&quot;b&quot;"},
        {"<a> & 'b'", "&lt;a&gt; &amp; &apos;b&apos;"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char out[256];
        EXPECT_EQ(xmlTcpConvertSpecialCharacters(c.text, out, sizeof(out)), 0) << c.text;
        EXPECT_EQ(legacytest::BufferText(out), c.escaped);
        // The decoder takes no capacity. A buffer as large as its input is enough, because each
        // entity is longer than the character it becomes.
        char back[256];
        xmlTcpCleanupSpecialCharacters(out, back);
        EXPECT_EQ(legacytest::BufferText(back), c.text);
    }
    // Every character a quote: the worst case still fits six bytes each
    // plus the seven free bytes asked before the last one.
    const std::string quotes(511, '"');
    // That is 511 * 6 + 8 = 3074 bytes for 3066 bytes of text. The spare room is needed by the
    // converter's check, not by the result.
    std::vector<char> big(quotes.size() * 6 + 8);
    EXPECT_EQ(xmlTcpConvertSpecialCharacters(quotes.c_str(), big.data(), static_cast<int32_t>(big.size())), 0);
    EXPECT_EQ(legacytest::BufferText(big).size(), quotes.size() * 6);
    char small[10];
    EXPECT_EQ(xmlTcpConvertSpecialCharacters("\"\"", small, sizeof(small)), 1); // fewer than 7 bytes left
    // Plain characters are bounded too: eleven of them cannot go into ten bytes.
    EXPECT_EQ(xmlTcpConvertSpecialCharacters("abcdefghijk", small, sizeof(small)), 1);

    char decoded[64];
    // An entity the decoder does not know is copied as it stands.
    xmlTcpCleanupSpecialCharacters("&lt;a&gt; &amp;b &x;", decoded);
    EXPECT_EQ(legacytest::BufferText(decoded), "<a> &b &x;");
    // Decoding is a single pass: the ampersand it produces is not joined with "quot;" to make a
    // quote. A lone ampersand at the end is kept.
    xmlTcpCleanupSpecialCharacters("&amp;quot; &", decoded);
    EXPECT_EQ(legacytest::BufferText(decoded), "&quot; &");

    char form[32];
    // Only the percent sign is doubled. The separators of the form pass through unchanged.
    EXPECT_EQ(xmlTcpConvertEncodedCharacters("user=a&passwd=50%off=", form, sizeof(form)), 0);
    EXPECT_EQ(legacytest::BufferText(form), "user=a&passwd=50%%off=");
    EXPECT_EQ(xmlTcpConvertEncodedCharacters("%%%%%%%%", form, 16), 1); // 16 bytes + NUL do not fit
    // Seven signs become 14 bytes and a NUL, which is 15 of the 16.
    EXPECT_EQ(xmlTcpConvertEncodedCharacters("%%%%%%%", form, 16), 0);
}

TEST(XmlTcpText, ExtractGetoidAndHeaders) {
    char out[16];
    // With two matching elements, the first one is taken.
    EXPECT_EQ(xmlTcpExtractXmlData("<RC>0x140008</RC><RC>1</RC>", out, sizeof(out), "<RC>", "</RC>"), 0);
    EXPECT_EQ(legacytest::BufferText(out), "0x140008");
    // The capacity includes the NUL: "0" fills both bytes, and "00" on the next line is refused.
    EXPECT_EQ(xmlTcpExtractXmlData("<RC>0</RC>", out, 2, "<RC>", "</RC>"), 0);
    EXPECT_EQ(xmlTcpExtractXmlData("<RC>00</RC>", out, 2, "<RC>", "</RC>"), 512);
    // A closing tag counts only after the opening one. A missing tag, missing text and a value
    // that is too long all give the same 512.
    EXPECT_EQ(xmlTcpExtractXmlData("</RC><RC>1", out, sizeof(out), "<RC>", "</RC>"), 512);
    // An empty element is a success with an empty value, not an error.
    EXPECT_EQ(xmlTcpExtractXmlData("<SID></SID>", out, sizeof(out), "<SID>", "</SID>"), 0);
    EXPECT_EQ(legacytest::BufferText(out), "");
    EXPECT_EQ(xmlTcpExtractXmlData(nullptr, out, sizeof(out), "<a>", "</a>"), 512);

    // The value starts after the seventh blank and runs to the line end or the end of the text, so
    // it may contain blanks itself. A null value in the table means that the buffer is not
    // checked.
    struct Getoid {
        const char *output;
        int32_t capacity;
        int32_t rc;
        const char *value;
    } cases[] = {
        {"a b c d e f g 42\r\n", 16, 0, "42"},
        {"a b c d e f g 42", 16, 0, "42"},
        {"a b c d e f g two words\r\nmore", 16, 0, "two words"},
        {"a b c d e f g \r\n", 16, 0, ""},
        {"a b c d e f g", 16, 525, nullptr}, // six blanks
        {"a b c d e f g 123456789", 9, 526, nullptr},
        {"a b c d e f g 12345678", 9, 0, "12345678"},
    };
    for (const Getoid &c : cases) {
        char value[32] = "untouched";
        EXPECT_EQ(xmlTcpGetoidValue(c.output, value, c.capacity), c.rc) << c.output;
        if (c.value != nullptr) {
            EXPECT_EQ(legacytest::BufferText(value), c.value);
        }
    }

    struct Header {
        const char *text;
        uint32_t status, length;
        bool ok;
    } headers[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 200, 12, true},
        {"HTTP/1.1 200 OK\r\nContent-Length:8193\r\n\r\n", 200, 8193, true},
        {"HTTP/1.1 200 OK\r\ncontent-length: 12\r\n\r\n", 200, 0, false}, // exact case only
        {"HTTP/1.1 404 Not Found\r\n\r\n", 404, 0, true},
        {"HTTP/1.1 403 Forbidden\r\n\r\n", 403, 0, true},
        {"HTTP/1.1 200\r\nContent-Length: 5\r\n\r\n", 0, 0, true}, // one blank: no status
    };
    for (const Header &h : headers) {
        // Neither preset is an expected result, so a field the parser left alone would fail the
        // checks.
        uint32_t length = 99, status = 99;
        uint32_t rc = xmlParseHttpHeaders(h.text, &length, &status);
        EXPECT_EQ(rc != 0, h.ok) << h.text;
        // Checked even when parsing fails: a 200 without a usable length still reports its status.
        EXPECT_EQ(status, h.status) << h.text;
        if (h.ok) {
            EXPECT_EQ(length, h.length) << h.text;
            EXPECT_EQ(rc, std::string(h.text).size() + 1);
        }
    }
}

// The bytes the fake TLS connection serves, one read at a time.
std::string g_served;

// Removes what it hands out, so the rest of g_served shows exactly how far the reader went. Once
// empty, it fails with -1, and ServeError then explains that result.
int ServeRead(ssl_st *, void *buffer, int length) {
    if (g_served.empty()) {
        return -1;
    }
    const size_t n = std::min(static_cast<size_t>(length), g_served.size());
    std::memcpy(buffer, g_served.data(), n);
    g_served.erase(0, n);
    return static_cast<int>(n);
}

int ServeError(const ssl_st *, int result) {
    return result > 0 ? 0 : 2; // nothing more yet: as a time-out, the connection stays
}

TEST(XmlTcpHeaders, ReadFromTheSocket) {
    // Only the two functions needed for reading are filled in; the other entries stay null, so the
    // reader must manage without them.
    sslInterface table = {};
    table.SSL_read = ServeRead;
    table.SSL_get_error = ServeError;
    // Only its address is used, as a connection pointer that is not null. The fake functions do
    // not look at it.
    char connection = 0;
    sslInterface *const saved = pSSL;
    // The table is global, so it must be put back at the end. The checks up to there are EXPECTs,
    // which do not leave the test early; an ASSERT could skip the restore.
    pSSL = &table;
    CSSLSocket socket;

    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n";
    struct Case {
        std::string served;
        uint32_t capacity;
        bool read; // the block read and parsed
        uint32_t status, length;
        std::string left; // what stays unread for the body
    } cases[] = {
        {ok + "body", 8193, true, 200, 12, "body"},
        // the Content-Length of any other status is not taken
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\n\r\n", 8193, true, 404, 0, ""},
        // a 200 must give it
        {"HTTP/1.1 200 OK\r\n\r\n", 8193, false, 200, 0, ""},
        // the block must end in its blank line, and fit with its NUL
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", 8193, false, 0, 0, ""},
        {ok, static_cast<uint32_t>(ok.size()) + 1, true, 200, 12, ""},
        {ok, static_cast<uint32_t>(ok.size()), false, 0, 0, "\n"},
    };
    for (const Case &c : cases) {
        g_served = c.served;
        socket.AttachForTest(reinterpret_cast<ssl_st *>(&connection));
        // The filler makes a missing NUL visible in the comparison of the block below.
        std::vector<char> buffer(c.capacity, 'x');
        uint32_t length = 99, status = 99;
        const uint32_t rc = xmlReadHttpHeaders(&socket, buffer.data(), c.capacity, &length, 0, &status);
        // The block is what was consumed. The good header has 39 bytes, so 40 bytes of capacity
        // hold it with its NUL, while 39 let only 38 be read and leave "\n".
        const std::string block = c.served.substr(0, c.served.size() - c.left.size());
        EXPECT_EQ(rc, c.read ? block.size() + 1 : 0u) << c.served;
        EXPECT_EQ(status, c.status) << c.served;
        EXPECT_EQ(length, c.length) << c.served;
        EXPECT_EQ(g_served, c.left) << c.served;
        if (c.read) {
            EXPECT_EQ(std::string(buffer.data(), block.size() + 1), block + '\0');
        }
    }

    // Without a TLS connection nothing is read.
    socket.AttachForTest(nullptr);
    g_served = ok;
    char buffer[128];
    uint32_t length = 99, status = 99;
    EXPECT_EQ(xmlReadHttpHeaders(&socket, buffer, sizeof(buffer), &length, 0, &status), 0u);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(g_served, ok);
    pSSL = saved;
}

// Widened to unsigned so that gtest prints numbers, not characters, on a mismatch.
std::vector<unsigned> Bytes(const unsigned char *p, int32_t n) {
    return std::vector<unsigned>(p, p + n);
}

TEST(XmlTcpText, FilePackets) {
    // Room for the largest data packet: 4 bytes of header, 2048 of data and 1 of checksum.
    unsigned char packet[2053];
    ASSERT_EQ(xmlTftpAck(packet, 1), 5);
    // Opcode and block number go low byte first. The last byte brings the sum of all bytes to a
    // multiple of 256: 4 + 1 = 5, and 256 - 5 = 0xFB.
    EXPECT_EQ(Bytes(packet, 5), (std::vector<unsigned>{0x04, 0x00, 0x01, 0x00, 0xFB}));
    ASSERT_EQ(xmlTftpAck(packet, 0x1234), 5);
    EXPECT_EQ(Bytes(packet, 4), (std::vector<unsigned>{0x04, 0x00, 0x34, 0x12}));

    // A name of 10 characters makes a request of 20 bytes.
    ASSERT_EQ(xmlTftpRequest(packet, sizeof(packet), 1, "sslcert.pm"), 20);
    // The 20 bytes are 2 of opcode, 11 of name with its NUL, 6 of mode with its NUL, and 1 of
    // checksum. These 17 are the two strings.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(packet) + 2, 17), std::string("sslcert.pm\0octet\0", 17));
    EXPECT_EQ(packet[0], 1);
    EXPECT_EQ(packet[1], 0);
    unsigned sum = 0;
    for (int i = 0; i < 20; ++i) {
        sum += packet[i];
    }
    EXPECT_EQ(sum % 256, 0u);
    // One byte less than needed, and the result is 0, not a shortened packet.
    EXPECT_EQ(xmlTftpRequest(packet, 19, 2, "sslcert.pm"), 0);

    const unsigned char data[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(xmlTftpData(packet, 2, data, 3), 8);
    EXPECT_EQ(Bytes(packet, 7), (std::vector<unsigned>{3, 0, 2, 0, 0xAA, 0xBB, 0xCC}));
    ASSERT_EQ(xmlTftpData(packet, 3, data, 0), 5); // the empty last block
    EXPECT_EQ(Bytes(packet, 5), (std::vector<unsigned>{3, 0, 3, 0, 0xFA}));

    uint16_t opcode, number;
    bool ok;
    // Parses the empty data packet built just above, so opcode and number are both 3.
    ASSERT_TRUE(xmlTftpParse(packet, 5, &opcode, &number, &ok));
    EXPECT_EQ(opcode, 3);
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(ok);
    // A changed checksum still parses but clears the flag, so a caller must test the flag as well
    // as the result. Only a packet that is too short, as below, makes the parse itself fail.
    packet[4] ^= 1;
    ASSERT_TRUE(xmlTftpParse(packet, 5, &opcode, &number, &ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(xmlTftpParse(packet, 3, &opcode, &number, &ok));
}

} // namespace
