// Pieces of the framed-request transport: frames, MD5 and the CHAP response,
// and the operations' argument checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libqel.h"
#include "spcmp_md5.h"
#include "spcmptcp.h"

namespace {

std::string Hex(const unsigned char *bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

TEST(SpcmpFrame, LayoutAndChecksum) {
    struct FrameCase {
        int32_t type;
        uint8_t id;
        std::vector<unsigned char> payload;
        const char *frame;
    };
    const FrameCase cases[] = {
        // object read of group 8, index 2, object 3
        {3, 0, {0x88, 0x02, 0x03, 0x00}, "30090000880203003a"},
        {5, 1, {'g', 'e', 't', 'g', 'm', 't', ' ', 0}, "500d0001676574676d742000fa"},
        {3, 255, {0x81, 0x00, 0x02, 0x00}, "300900ff8100020045"},
    };
    for (const FrameCase &c : cases) {
        std::vector<unsigned char> frame(c.payload.size() + 5);
        spcmpTcpBuildFrame(c.type, c.id, c.payload.data(), static_cast<int32_t>(c.payload.size()), frame.data());
        EXPECT_EQ(Hex(frame.data(), frame.size()), c.frame);
        unsigned sum = 0;
        for (unsigned char b : frame) {
            sum += b;
        }
        EXPECT_EQ(sum % 256u, 0u);
    }
    // a payload over 255 bytes carries its length low byte first
    std::vector<unsigned char> big(300, 0x41), frame(305);
    spcmpTcpBuildFrame(5, 7, big.data(), 300, frame.data());
    EXPECT_EQ(frame[1], 0x31);
    EXPECT_EQ(frame[2], 0x01);
}

TEST(SpcmpMd5, Rfc1321Examples) {
    struct Md5Case {
        std::string text;
        const char *digest;
    };
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {std::string(80, '0').replace(
             0, 80, "12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Md5Case &c : cases) {
        unsigned char digest[16];
        spcmpMd5(c.text.data(), c.text.size(), digest);
        EXPECT_EQ(Hex(digest, 16), c.digest) << c.text;
    }
    // pieces fed one by one give the same digest
    SpcmpMd5Context context;
    spcmpMd5Init(&context);
    const std::string text = "message digest";
    for (char ch : text) {
        spcmpMd5Update(&context, &ch, 1);
    }
    unsigned char digest[16];
    spcmpMd5Final(&context, digest);
    EXPECT_EQ(Hex(digest, 16), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(SpcmpChap, ResponseIsMd5OfIdentifierPasswordDigestAndChallenge) {
    unsigned char challenge[16];
    for (int i = 0; i < 16; ++i) {
        challenge[i] = static_cast<unsigned char>(0xA0 + i);
    }
    unsigned char response[16];
    spcmpTcpChapResponse(0x90, "secret1", challenge, sizeof(challenge), response);
    // MD5(0x90 || MD5("secret1") || a0..af), computed by hand from the pieces
    unsigned char inner[16];
    spcmpMd5("secret1", 7, inner);
    std::vector<unsigned char> all = {0x90};
    all.insert(all.end(), inner, inner + 16);
    all.insert(all.end(), challenge, challenge + 16);
    unsigned char expected[16];
    spcmpMd5(all.data(), all.size(), expected);
    EXPECT_EQ(Hex(response, 16), Hex(expected, 16));
    EXPECT_EQ(Hex(inner, 16), "e52d98c459819a11775936d8dfbb7929");
}

TEST(SpcmpOperations, MissingArgumentsGive514) {
    char buffer[8];
    int32_t status = 0;
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 1, 2, 0, nullptr, 8, &status), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 1, 2, 0, buffer, 0, &status), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpObjectIdGet(3, 1, 2, 0, buffer, 8, nullptr), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpObjectIdSet(3, 1, 2, 0, nullptr, &status), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpObjectName(3, "x", buffer, 0, &status), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpObjectName(3, nullptr, buffer, 8, &status), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpAuthenticate(nullptr, "root", "pw"), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(spcmpTcpSetSessionInfo(nullptr), LIBQEL_STATUS_INVALID_PARAMETER);
    // a request that cannot start still advances the message id
    uint8_t before = spcmpTcpMessageId;
    EXPECT_EQ(spcmpTcpSendMessage(5, nullptr, 4, buffer, 8, &status), LIBQEL_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(static_cast<uint8_t>(before + 1), spcmpTcpMessageId);
}

} // namespace
