/*
 * Checks the address, host name and DNS suffix calls of qzsupt, and a few general helpers, against
 * the running machine and a resolver file the test writes itself. Calls that take a u32 size
 * beside a buffer share one protocol: the capacity goes in, and the size used comes back, or the
 * size needed together with SM_STATUS_BUF_TOO_SMALL. The tests run that protocol both ways, with
 * Guarded showing whether a refused call wrote anything. Two tests set environment variables,
 * which the whole process shares, and unset them again.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "qeltest/files.h"
#include "qzsupt.h"

namespace {

// A buffer with guard bytes behind the part handed to a call, so a write past the size shows.
struct Guarded {
    std::vector<unsigned char> bytes;
    // The vector owns size + 16 bytes, so Guarded(4) has 20. An overrun of up to 16 bytes still
    // lands in owned memory, where it shows as a changed byte instead of damaging the heap.
    explicit Guarded(size_t size) : bytes(size + 16, 0xA5) {}
    void *data() { return bytes.data(); }
    // Looks from size to the end of the vector. With 0 it covers the usable part as well, which is
    // how the tests show that a refused call wrote nothing at all.
    bool guardsIntact(size_t size) const {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xA5)
                return false;
        return true;
    }
};

} // namespace

TEST(SupportNet, ConvertsAddressesBothWays) {
    struct Case {
        u32 type;
        const char *text;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {SM_INET_ADDR_TYPE_IPV4, "10.0.0.1", {10, 0, 0, 1}},
        {SM_INET_ADDR_TYPE_IPV4, "255.255.255.255", {255, 255, 255, 255}},
        {SM_INET_ADDR_TYPE_IPV6, "::1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {SM_INET_ADDR_TYPE_IPV6, "fe80::1:2", {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},
    };
    for (const Case &c : cases) {
        unsigned char net[16];
        u32 size = sizeof net;
        ASSERT_EQ(0, SMInetAddrUTF8ToNetwork(c.type, c.text, net, &size)) << c.text;
        // Stops the test on a mismatch, because the memcmp below reads size bytes from both sides
        // and would run past the shorter one.
        ASSERT_EQ(c.bytes.size(), size);
        EXPECT_EQ(0, std::memcmp(net, c.bytes.data(), size)) << c.text;
        char text[64];
        u32 textSize = sizeof text;
        ASSERT_EQ(0,
                  SMInetAddrNetworkToUTF8(c.type, c.bytes.data(), static_cast<u32>(c.bytes.size()), text, &textSize));
        EXPECT_STREQ(c.text, text);
        // The size counts the NUL: "::1" gives 4.
        EXPECT_EQ(std::strlen(c.text) + 1, textSize);
    }
    u32 addr = 0;
    ASSERT_EQ(0, SMIPAddrASCIIToNetwork("10.0.0.1", &addr));
    EXPECT_EQ(0, std::memcmp(&addr, "\x0a\x00\x00\x01", 4)); // network order in memory
    char text[16];
    u32 size = sizeof text;
    ASSERT_EQ(0, SMIPAddrNetworkToASCII(addr, text, &size));
    EXPECT_STREQ("10.0.0.1", text);
}

TEST(SupportNet, RefusesBadInputAndShortBuffersWithoutWritingPastThem) {
    unsigned char net[16];
    u32 size = sizeof net;
    EXPECT_NE(0, SMInetAddrUTF8ToNetwork(SM_INET_ADDR_TYPE_IPV4, "1.2.3", net, &size));
    EXPECT_NE(0, SMInetAddrUTF8ToNetwork(SM_INET_ADDR_TYPE_IPV4, "::1", net, &size));
    EXPECT_NE(0, SMInetAddrUTF8ToNetwork(SM_INET_ADDR_TYPE_UNSPEC, "1.2.3.4", net, &size));
    EXPECT_NE(0, SMInetAddrUTF8ToNetwork(7, "1.2.3.4", net, &size));
    // Four bytes are offered as an IPv6 address, which needs 16, so the length alone has to make
    // the call fail.
    EXPECT_NE(0, SMInetAddrNetworkToUTF8(SM_INET_ADDR_TYPE_IPV6, net, 4, reinterpret_cast<char *>(net), &size));
    EXPECT_NE(0, SMIPAddrASCIIToNetwork("10.0.0.256", reinterpret_cast<u32 *>(net)));

    Guarded g(4);
    // The size says 3 although the vector owns 20 bytes, so a call that wrote the 16 address bytes
    // anyway would be caught by the guard check and not by a crash.
    size = 3;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMInetAddrUTF8ToNetwork(SM_INET_ADDR_TYPE_IPV6, "::1", g.data(), &size));
    EXPECT_EQ(16u, size);
    EXPECT_TRUE(g.guardsIntact(0));
    Guarded t(8);
    size = 8;
    u32 addr = 0x0100000A; // 10.0.0.1 in network order
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMIPAddrNetworkToASCII(addr, static_cast<char *>(t.data()), &size));
    // The text has 8 characters and needs 9 bytes with its NUL, one more than the 8 offered.
    EXPECT_EQ(9u, size);
    EXPECT_TRUE(t.guardsIntact(0));
}

TEST(SupportNet, ListsTheLoopbackAddressAndAsksForMoreRoom) {
    std::vector<SMInetAddrStr> entries(64);
    u32 count = static_cast<u32>(entries.size());
    // count goes in as the room in entries and comes back as the number filled, which bounds the
    // loop below.
    ASSERT_EQ(0, SMGetInetAddrStrList(SM_INET_ADDR_TYPE_IPV4, &count, entries.data()));
    bool loopback = false;
    for (u32 i = 0; i < count; ++i) {
        EXPECT_EQ(SM_INET_ADDR_TYPE_IPV4, entries[i].addrType);
        loopback = loopback || std::strcmp(entries[i].addr, "127.0.0.1") == 0;
    }
    EXPECT_TRUE(loopback);
    EXPECT_EQ(260u, sizeof(SMInetAddrStr));

    u32 all = static_cast<u32>(entries.size());
    ASSERT_EQ(0, SMGetInetAddrStrList(SM_INET_ADDR_TYPE_UNSPEC, &all, entries.data()));
    EXPECT_GE(all, count);
    u32 none = 0;
    // No room and no buffer is the way to ask for the count; the answer has to match what the full
    // listing gave.
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMGetInetAddrStrList(SM_INET_ADDR_TYPE_IPV4, &none, nullptr));
    EXPECT_EQ(count, none);
    EXPECT_NE(0, SMGetInetAddrStrList(3, &none, nullptr));

    std::vector<SMIPAddrStr> ips(4);
    u32 n = 4;
    ASSERT_EQ(0, SMGetIPAddrStrList("127.0.0.1", &n, ips.data()));
    ASSERT_EQ(1u, n);
    EXPECT_STREQ("127.0.0.1", ips[0].addr);
    n = 0;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMGetIPAddrStrList("127.0.0.1", &n, nullptr));
    EXPECT_EQ(1u, n);
}

TEST(SupportNet, HostNameInUtf8AndUcs2) {
    char expected[256] = {};
    // The call gets one byte less than the zeroed array has, so expected ends in a NUL even if the
    // name was cut.
    ASSERT_EQ(0, gethostname(expected, sizeof expected - 1));
    char name[256];
    u32 size = sizeof name;
    ASSERT_EQ(0, SMGetIPHostName(name, &size));
    EXPECT_STREQ(expected, name);
    EXPECT_EQ(std::strlen(expected) + 1, size);
    u32 need = 1;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMGetIPHostName(name, &need));
    EXPECT_EQ(size, need);

    u16 wide[256];
    u32 bytes = sizeof wide;
    ASSERT_EQ(0, SMUCS2GetIPHostName(wide, &bytes));
    // The size is in bytes, not in characters: a host name of 2 characters gives 2 * 3 = 6. The
    // last u16, at index 6 / 2 - 1 = 2, is then the terminator.
    EXPECT_EQ(2 * (std::strlen(expected) + 1), bytes);
    EXPECT_EQ(static_cast<u16>(expected[0]), wide[0]);
    EXPECT_EQ(0, wide[bytes / 2 - 1]);
    Guarded g(2);
    u32 small = 2;
    EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMUCS2GetIPHostName(static_cast<u16 *>(g.data()), &small));
    EXPECT_EQ(bytes, small);
    EXPECT_TRUE(g.guardsIntact(0));
}

TEST(SupportNet, DnsSuffixFromTheResolverFile) {
    qeltest::TempDir dir;
    struct Case {
        const char *text;
        s32 status;
        const char *suffix;
    };
    const Case cases[] = {
        {"nameserver 127.0.0.53\nsearch lab.example.org other.example\n", 0, "lab.example.org"},
        {"domain first.example\nsearch second.example\n", 0, "second.example"}, // the last line decides
        {"# search commented.example\nnameserver 127.0.0.1\n", SM_STATUS_DATA_NOT_FOUND, nullptr},
        {"search\n", SM_STATUS_DATA_NOT_FOUND, nullptr},
    };
    const std::string path = dir.Sub("resolv.conf");
    // The path is set once while the file behind it changes with each case, so the results below
    // also show that the call reads the file anew and keeps no earlier answer.
    setenv(SM_RESOLV_CONF_ENV, path.c_str(), 1);
    for (const Case &c : cases) {
        qeltest::WriteFile(path, c.text);
        char buf[64];
        u32 size = sizeof buf;
        EXPECT_EQ(c.status, SMGetDNSSuffixNameName(buf, &size)) << c.text;
        if (c.suffix != nullptr) {
            EXPECT_STREQ(c.suffix, buf);
            // One byte has no room for a suffix and its NUL, so the call must report the full
            // size, 16 for "lab.example.org".
            u32 one = 1;
            EXPECT_EQ(SM_STATUS_BUF_TOO_SMALL, SMGetDNSSuffixNameName(buf, &one));
            EXPECT_EQ(std::strlen(c.suffix) + 1, one);
        }
    }
    setenv(SM_RESOLV_CONF_ENV, dir.Sub("missing").c_str(), 1);
    u32 size = 8;
    char buf[8];
    EXPECT_EQ(SM_STATUS_FILE_NOT_FOUND, SMGetDNSSuffixNameName(buf, &size));
    // Left set, the variable would point later tests of this process at a file in a removed
    // folder.
    unsetenv(SM_RESOLV_CONF_ENV);
}

TEST(SupportMisc, EnvironmentCopiesAndBufferReuse) {
    setenv("QZSUPT_TEST_VALUE", "a value", 1);
    char *copy = SMEnvDup("QZSUPT_TEST_VALUE");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("a value", copy);
    SMFreeMem(copy);
    unsetenv("QZSUPT_TEST_VALUE");
    EXPECT_EQ(nullptr, SMEnvDup("QZSUPT_TEST_VALUE"));
    EXPECT_EQ(nullptr, SMEnvDup(nullptr));

    SMXGBuf *b = SMXGBufAlloc(16, 0);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(0, SMXGBufCatNode(b, "n", nullptr, "some text that grows the buffer", 0, SM_VT_STRING, 0));
    // The capacity after the text outgrew the 16 bytes asked for; a reset may raise it but must
    // not drop below it.
    u32 grown = b->capacity;
    ASSERT_EQ(0, SMXGBufReset(b, 256));
    EXPECT_EQ(0u, b->length);
    EXPECT_STREQ("", b->pStr);
    EXPECT_GE(b->capacity, 256u);
    EXPECT_GE(b->capacity, grown);
    ASSERT_EQ(0, SMXGBufCatEmptyNode(b, "e", nullptr));
    EXPECT_STREQ("<e/>", b->pStr);
    SMXGBufFree(b);
    EXPECT_NE(0, SMXGBufReset(nullptr, 256));
}
