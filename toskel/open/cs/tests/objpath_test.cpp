// Object paths and name=value lists.
#include "objpath.h"
#include "tracelog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks object path parsing and name=value lookups through status codes and through what lands in
// the caller's buffers. The path tests run text through ObjectPathInit, which fills a buffer of a
// declared size, and then read the fields or ask ObjectPathGetPropertyValue. Parse wraps that
// sequence and copies the result out, while tests of bad arguments, guard bytes and lookups call
// the functions directly. The list tests need no such setup: each call gets the whole list and an
// output buffer. Expected statuses are written as plain numbers, so a changed code fails here.
struct Parsed {
    CIM_STATUS status;
    std::string host, ns, cls;
    std::vector<std::pair<std::string, std::string>> keys;
};

// The strings are copied because the buffer lives only for this call. After a failure they stay
// empty and only status means anything.
Parsed Parse(const char *text, uint16_t size = OBJECTPATH_BUFFER_SIZE) {
    ObjectPathBuffer buffer;
    Parsed p{ObjectPathInit(&buffer.path, size, text), "", "", "", {}};
    if (p.status == 0) {
        p.host = buffer.path.host;
        p.ns = buffer.path.nameSpace;
        p.cls = buffer.path.className;
        for (uint16_t k = 0; k < buffer.path.keyCount; ++k) {
            p.keys.emplace_back(buffer.path.keys[k].name, buffer.path.keys[k].value);
        }
    }
    return p;
}

using Keys = std::vector<std::pair<std::string, std::string>>;

// Without a namespace, root/cimv2 is filled in. A prefix with no slash, as in "host1:Class.A=1",
// yields neither host nor namespace. A value ends at the next comma but a key name runs to the
// next '=', so "A=1,B,C=2" gives A with 1 and then "B,C" with 2.
TEST(CsObjectPath, Parts) {
    struct Case {
        const char *text;
        const char *host, *ns, *cls;
        Keys keys;
    } cases[] = {
        {"Class.Index=3", "", "root/cimv2", "Class", {{"Index", "3"}}},
        {"host1:root/ns:Class.A=1,B=2", "host1", "root/ns", "Class", {{"A", "1"}, {"B", "2"}}},
        {"host1:Class.A=1", "", "root/cimv2", "Class", {{"A", "1"}}},
        {"root/other:Class.", "", "root/other", "Class", {}},
        {"Class.", "", "root/cimv2", "Class", {}},
        {"Class.A=1,B,C=2", "", "root/cimv2", "Class", {{"A", "1"}, {"B,C", "2"}}},
        {"Class.A=,B=x", "", "root/cimv2", "Class", {{"A", ""}, {"B", "x"}}},
        {"OEM_ZORV_User.Index=16", "", "root/cimv2", "OEM_ZORV_User", {{"Index", "16"}}},
    };
    for (const Case &c : cases) {
        Parsed p = Parse(c.text);
        ASSERT_EQ(p.status, 0u) << c.text;
        EXPECT_EQ(p.host, c.host) << c.text;
        EXPECT_EQ(p.ns, c.ns) << c.text;
        EXPECT_EQ(p.cls, c.cls) << c.text;
        EXPECT_EQ(p.keys, c.keys) << c.text;
    }
}

// Status 4 covers both malformed text (no dot after the class, a space in a key name, a second '='
// in one pair) and unusable arguments. Status 504 means the text is acceptable but the buffer is
// too small.
TEST(CsObjectPath, Refusals) {
    struct Case {
        const char *text;
        CIM_STATUS status;
    } cases[] = {
        {"Class", 4}, {"root/ns:Class", 4}, {"Class.Key Name=1", 4}, {"Class.A=1=2", 4}, {"Class.A=1,B=2=3", 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Parse(c.text).status, c.status) << c.text;
    }
    ObjectPathBuffer buffer;
    EXPECT_EQ(ObjectPathInit(nullptr, 256, "Class.A=1"), 4u);
    EXPECT_EQ(ObjectPathInit(&buffer.path, 0, "Class.A=1"), 4u);
    EXPECT_EQ(ObjectPathInit(&buffer.path, 256, nullptr), 4u);
    // The size covers the bare structure, yet the strings need room beyond it.
    EXPECT_EQ(ObjectPathInit(&buffer.path, sizeof(ObjectPath), "Class.A=1"), 504u);
    alignas(ObjectPath) char raw[300];
    // 299 bytes remain behind raw + 1, so the declared 256 do fit and the misaligned address is
    // the reason for the refusal.
    EXPECT_EQ(ObjectPathInit(reinterpret_cast<ObjectPath *>(raw + 1), 256, "Class.A=1"), 4u);
}

TEST(CsObjectPath, BufferNeverOverrun) {
    // A guard area behind the declared size must stay untouched, whatever fits.
    for (size_t length = 1; length < 400; length += 7) {
        std::string text = "Class." + std::string(length, 'k') + "=v";
        alignas(ObjectPath) char raw[512];
        memset(raw, 0x5A, sizeof(raw));
        CIM_STATUS status = ObjectPathInit(reinterpret_cast<ObjectPath *>(raw), 256, text.c_str());
        EXPECT_TRUE(status == 0 || status == 504) << length;
        for (size_t i = 256; i < sizeof(raw); ++i) {
            ASSERT_EQ(raw[i], 0x5A) << "length " << length;
        }
        if (status != 0) {
            // Later calls recognise a parsed path by its magic, so a failed parse must not leave
            // one behind.
            EXPECT_NE(reinterpret_cast<ObjectPath *>(raw)->magic, OBJECTPATH_MAGIC);
        }
    }
    // The limit holds for the default buffer too, whether the key name or the namespace is the
    // long part.
    EXPECT_EQ(Parse(("Class." + std::string(300, 'k') + "=v").c_str()).status, 504u);
    EXPECT_EQ(Parse(("host:root/" + std::string(300, 'n') + ":Class.A=1").c_str()).status, 504u);
}

TEST(CsObjectPath, PropertyValues) {
    ObjectPathBuffer buffer;
    ASSERT_EQ(ObjectPathInit(&buffer.path, sizeof(buffer), "Class.Index=3,Name=x"), 0u);
    EXPECT_STREQ(ObjectPathGetPropertyValue(&buffer.path, "Index"), "3");
    EXPECT_STREQ(ObjectPathGetPropertyValue(&buffer.path, "Name"), "x");
    EXPECT_EQ(ObjectPathGetPropertyValue(&buffer.path, "index"), nullptr); // case-sensitive
    // The whole name must match; the beginning of a stored name is not enough.
    EXPECT_EQ(ObjectPathGetPropertyValue(&buffer.path, "Ind"), nullptr);

    // A failed parse leaves no magic: the path is refused with a trace.
    EXPECT_EQ(ObjectPathInit(&buffer.path, sizeof(buffer), "NoDot"), 4u);
    // The level is changed only around the two refused lookups, and 0 is set again before the
    // checks so that later tests do not inherit -1.
    TraceLogSetLevel(-1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ObjectPathGetPropertyValue(&buffer.path, "Index"), nullptr);
    EXPECT_EQ(ObjectPathGetPropertyValue(nullptr, "Index"), nullptr);
    std::string trace = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_NE(trace.find("ERROR: objpath ["), std::string::npos);
    EXPECT_NE(trace.find("Invalid parameter"), std::string::npos);
}

struct ValueCase {
    const char *list, *name;
    uint32_t status;
    const char *value;
};

// Status 4 means the name was not found, 1 that the list is malformed. The order matters: in
// "A=1,B" the last entry has no '=' and B counts as absent, but in "A,B=1" the entry without '='
// comes first and the search for B ends with 1.
TEST(CsNvPair, GetValue) {
    ValueCase cases[] = {
        {"A=1,B=2", "B", 0, "2"},
        {"A=1,B=2", "A", 0, "1"},
        {"A=1,B=2", "D", 4, ""},
        {"A=1,B", "B", 4, ""},
        {"A,B=1", "B", 1, ""},
        {"A=1=2", "A", 1, ""},
        {"User=a,UserName=b", "UserName", 0, "b"}, // names match exactly
        {"User=a,UserName=b", "User", 0, "a"},
        {"UserName=b", "User", 4, ""},
        {"=x,A=1", "A", 0, "1"},
        {"A=", "A", 0, ""},
        {"", "A", 4, ""},
        {nullptr, "A", 4, ""},
        {"FileName=/tmp/a b,Type=2", "FileName", 0, "/tmp/a b"},
    };
    for (const ValueCase &c : cases) {
        char buf[16];
        // The fill has no terminator, so the empty string expected with status 4 must have been
        // written by the call.
        memset(buf, 'z', sizeof(buf));
        EXPECT_EQ(NvPairListGetValue(c.list, c.name, sizeof(buf), buf), c.status) << (c.list ? c.list : "NULL");
        // With status 1 the buffer content is left unchecked.
        if (c.status == 0 || c.status == 4) {
            EXPECT_STREQ(buf, c.value) << (c.list ? c.list : "NULL");
        }
    }
}

TEST(CsNvPair, ValueBufferBounds) {
    char buf[4];
    // The size includes the terminator: "abc" needs exactly 4 bytes, "abcd" needs 5 and gets
    // status 3.
    EXPECT_EQ(NvPairListGetValue("A=abc", "A", sizeof(buf), buf), 0u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(NvPairListGetValue("A=abcd", "A", sizeof(buf), buf), 3u);
    EXPECT_EQ(buf[3], '\0');
    EXPECT_EQ(NvPairListGetValue("A=1", "A", 0, buf), 3u);

    // 70000 does not fit in 16 bits (it would wrap to 4464), so this shows that the long variant
    // carries full 32-bit sizes.
    std::string list = "Buffer=" + std::string(70000, '7') + ",Size=9";
    std::vector<char> big(70001);
    EXPECT_EQ(NvPairListGetLongValue(list.c_str(), "Buffer", static_cast<uint32_t>(big.size()), big.data()), 0u);
    EXPECT_EQ(strlen(big.data()), 70000u);
    // One byte less than the value and its terminator need.
    EXPECT_EQ(NvPairListGetLongValue(list.c_str(), "Buffer", 70000, big.data()), 3u);
}

// The index counts from 0. Index 3 of "5,6,7" is past the end and gives 2, while an empty list, or
// the nothing after a trailing comma, gives 0x0FFFFFFF. An empty name in front of '=' or a comma
// is still a valid entry with status 0. "LongName" needs 9 bytes, so the 8-byte buffer gives 3 and
// comes back empty.
TEST(CsNvPair, GetName) {
    struct Case {
        const char *list;
        uint16_t index;
        uint32_t status;
        const char *name;
    } cases[] = {
        {"5,6,7", 2, 0, "7"},    {"5,6,7", 3, 2, ""},    {"5,6,", 2, 0x0FFFFFFF, ""},
        {"", 0, 0x0FFFFFFF, ""}, {"A=1,B=2", 1, 0, "B"}, {"=1", 0, 0, ""},
        {",x", 0, 0, ""},        {nullptr, 0, 1, ""},    {"LongName=1", 0, 3, ""},
    };
    for (const Case &c : cases) {
        char buf[8];
        memset(buf, 'z', sizeof(buf));
        EXPECT_EQ(NvPairListGetName(c.list, c.index, sizeof(buf), buf), c.status) << (c.list ? c.list : "NULL");
        if (c.list != nullptr) {
            EXPECT_STREQ(buf, c.name) << c.list;
        }
    }
    char buf[8];
    EXPECT_EQ(NvPairListGetName("1234567", 0, sizeof(buf), buf), 0u); // exactly length - 1
    EXPECT_STREQ(buf, "1234567");
    // A single byte has room for the terminator only.
    EXPECT_EQ(NvPairListGetName("a", 0, 1, buf), 3u);
}

} // namespace
