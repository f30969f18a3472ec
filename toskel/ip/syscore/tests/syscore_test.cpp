// Accessor helpers and the command-service wrappers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fwcore.h"
#include "qelipmi.h"

namespace {

TEST(SyscoreIp, ScanTable) {
    const struct {
        const char *text;
        SyscoreStatus status;
        uint8_t bytes[4];
    } cases[] = {
        {"10.0.0.1", 0, {10, 0, 0, 1}},
        {"255.255.255.255", 0, {255, 255, 255, 255}},
        {"10.0.0.1 trailing", 0, {10, 0, 0, 1}}, // text after the fourth number is ignored
        {"10.0.0", 14, {}},
        {"", 14, {}},
        {"a.b.c.d", 14, {}},
        {"10..0.1", 14, {}},
        {"10.0.0.256", 2, {}},
        {"10.0.0.-1", 2, {}},
        {"99999999999999999999.0.0.1", 2, {}}, // never overflows
    };
    for (const auto &c : cases) {
        uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(SscanfIPaddress(c.text, out), c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(std::memcmp(out, c.bytes, 4), 0) << c.text;
        } else {
            EXPECT_EQ(out[0], 0xEE) << "nothing stored for " << c.text;
        }
    }
    uint8_t out[4];
    EXPECT_EQ(SscanfIPaddress(nullptr, out), 2u);
}

TEST(SyscoreIp, Print) {
    char buf[16];
    const uint8_t zero[4] = {0, 0, 0, 0};
    ASSERT_EQ(SprintfIPaddress(buf, zero), 0u);
    EXPECT_STREQ(buf, "0.0.0.0");
    const uint8_t full[4] = {255, 255, 255, 255};
    ASSERT_EQ(SprintfIPaddress(buf, full), 0u);
    EXPECT_STREQ(buf, "255.255.255.255");
    EXPECT_EQ(SprintfIPaddress(nullptr, full), 14u);
}

TEST(SyscoreBoolean, OnlyZeroAndOne) {
    EXPECT_TRUE(ValidateBooleanValue("0"));
    EXPECT_TRUE(ValidateBooleanValue("1"));
    for (const char *bad : {"00", "01", "1 ", "true", "", "2"}) {
        EXPECT_FALSE(ValidateBooleanValue(bad)) << bad;
    }
    EXPECT_FALSE(ValidateBooleanValue(nullptr));
}

TEST(SyscoreTokens, EmptyRunEndsTheList) {
    const struct {
        const char *text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,b,,c", {"a", "b"}}, {",a", {}}, {"abc", {"abc"}}, {"a,b,", {"a", "b"}}, {"", {}},
    };
    for (const auto &c : cases) {
        TokenList list{};
        ASSERT_EQ(TokenizeString(c.text, ',', &list), 0u) << c.text;
        std::vector<std::string> got;
        for (uint32_t i = 0; i < list.count; ++i) {
            got.emplace_back(list.tokens[i]);
        }
        EXPECT_EQ(got, c.tokens) << c.text;
        FreeTokens(&list);
        EXPECT_EQ(list.tokens, nullptr);
    }
    TokenList list{};
    EXPECT_EQ(TokenizeString(nullptr, ',', &list), 2u);
    EXPECT_EQ(TokenizeString("a", '\0', &list), 2u);
    EXPECT_EQ(TokenizeString("a", ',', nullptr), 2u);
    FreeTokens(nullptr);
}

// A table whose command-service slot answers as the test says.
uint32_t g_notAvailable = 1;
QelIpmiStatus g_checkStatus = 0;
int g_debugCalls = 0;
QelIpmiStatus FakeCheckMw(QelIpmiInterface *, uint32_t *word) {
    *word = g_notAvailable;
    return g_checkStatus;
}
QelIpmiStatus FakeSetDebug(QelIpmiInterface *) {
    ++g_debugCalls;
    return 0;
}

TEST(SyscoreCommandService, CheckAvailAndSetDebug) {
    QelIpmiInterface table;
    std::memset(static_cast<void *>(&table), 0, sizeof(table));
    g_pQelIpmi = &table;

    // empty slots: not available, nothing called
    EXPECT_EQ(QelMwCheckAvail(), 1u);
    EXPECT_EQ(QelMwSetDebug(), 0u);

    table.KcsPtQelCheckMw = FakeCheckMw;
    table.KcsPtSetDebug = FakeSetDebug;
    const struct {
        uint32_t word;
        QelIpmiStatus status;
        uint32_t expected;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 11, 1}, {0, 8, 1}};
    for (const auto &c : cases) {
        g_notAvailable = c.word;
        g_checkStatus = c.status;
        EXPECT_EQ(QelMwCheckAvail(), c.expected) << c.word << "/" << c.status;
    }
    EXPECT_EQ(QelMwSetDebug(), 0u);
    EXPECT_EQ(g_debugCalls, 1);

    g_pQelIpmi = nullptr;
    EXPECT_EQ(QelMwCheckAvail(), 1u) << "no table: not available";
}

} // namespace
