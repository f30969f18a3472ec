// Objects read and written through the firmware's command service, and the
// wrappers over its slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelipmi.h"
#include "syscore_passthru.h"
#include "syscore_test_table.h"

namespace {

struct Calls {
    std::vector<std::string> commands;
    std::vector<uint32_t> capacities;
    std::string reply;
    QelIpmiStatus status = 0;
};
Calls g_calls;

class PassThruTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_calls = Calls{};
        Table().KcsPtQelProcessCmd = [](QelIpmiInterface *, const char *command, char *reply, uint32_t capacity) {
            g_calls.commands.push_back(command);
            g_calls.capacities.push_back(capacity);
            std::memcpy(reply, g_calls.reply.data(), std::min<size_t>(g_calls.reply.size(), capacity));
            return g_calls.status;
        };
    }
};

TEST_F(PassThruTest, CommandLinesOfGetterAndSetter) {
    g_calls.reply = "Object value modified successfully\r\n";
    ASSERT_EQ(PtSetObject("cfgKMSProfile", 2, "cfgKMSProfileTimeout", "60 s"), 0u);
    ASSERT_EQ(PtSetObject("cfgLogging", 0, "cfgLoggingSELCircularLogging", ""), 0u);
    g_calls.reply = "60\r\n";
    Buffer b(8);
    ASSERT_EQ(PtGetObject("cfgKMSProfile", 2, "cfgKMSProfileTimeout", b.data(), 8), 0u);
    EXPECT_EQ(b.text(), "60");
    EXPECT_EQ(g_calls.commands, (std::vector<std::string>{
                                    "toskel config -g cfgKMSProfile -i 2 -o cfgKMSProfileTimeout \"60 s\"",
                                    "toskel config -g cfgLogging -o cfgLoggingSELCircularLogging \"\"",
                                    "toskel getconfig -g cfgKMSProfile -i 2 -o cfgKMSProfileTimeout",
                                }));
    for (uint32_t capacity : g_calls.capacities) {
        EXPECT_EQ(capacity, PT_ACCESSOR_BUFFER_SIZE - 1) << "room for the terminator stays";
    }
}

TEST_F(PassThruTest, GetterReplies) {
    struct Case {
        std::string reply;
        uint16_t length;
        SyscoreStatus status;
        std::string value;
    };
    const Case cases[] = {
        {"60\r\n", 8, 0, "60"},
        {" ", 8, 0, ""},                                               // an empty reply arrives as one blank
        {"ERROR: no such object\r\n", 64, 0, "ERROR: no such object"}, // handed on as the value
        {"12345678\r\n", 8, 10, ""},                                   // does not fit with its terminator
        {std::string(600, 'x'), 8, 10, ""},                            // longer than the reply buffer: still terminated
    };
    for (const Case &c : cases) {
        g_calls.reply = c.reply;
        Buffer b(c.length);
        EXPECT_EQ(PtGetObject("g", 1, "o", b.data(), c.length), c.status) << c.reply.substr(0, 20);
        if (c.status == 0) {
            EXPECT_EQ(b.text(), c.value);
        }
    }
    EXPECT_EQ(PtGetObject("g", 1, "o", nullptr, 8), 2u);
    g_calls.status = 11;
    Buffer b(8);
    EXPECT_EQ(PtGetObject("g", 1, "o", b.data(), 8), 11u);
}

TEST_F(PassThruTest, SetterRefusals) {
    struct Case {
        std::string value;
        std::string reply;
        QelIpmiStatus callStatus;
        SyscoreStatus status;
        size_t sent;
    };
    const Case cases[] = {
        {"a\"b", "", 0, 2, 0}, // a quote would end the argument early
        {"a\rb", "", 0, 2, 0}, // CR or LF would end the command line
        {"a\nb", "", 0, 2, 0},
        {std::string(480, 'v'), "", 0, 2, 0}, // the line would not fit
        {"5", "ERROR: value out of range\r\n", 0, 2, 1},
        {"5", "", 11, 11, 1},
        {"5", "", 0xC0, 11, 1},
    };
    for (const Case &c : cases) {
        g_calls = Calls{};
        g_calls.reply = c.reply;
        g_calls.status = c.callStatus;
        EXPECT_EQ(PtSetObject("cfgKMSProfile", 1, "cfgKMSProfileTimeout", c.value.c_str()), c.status)
            << c.value.substr(0, 10);
        EXPECT_EQ(g_calls.commands.size(), c.sent);
    }
    EXPECT_EQ(PtSetObject("g", 1, "o", nullptr), 2u);
}

TEST(PassThruWrappers, NoTableIsATransferFailure) {
    QelIpmiInterface *saved = g_pQelIpmi;
    g_pQelIpmi = nullptr;
    char reply[4] = {};
    uint8_t file[4] = {};
    EXPECT_EQ(QelMwProcessCmd("toskel getversion", reply, 3), 11u);
    EXPECT_EQ(KcsPtSendFile(file, 0, 4), 11u);
    EXPECT_EQ(KcsPtReceiveFile(file, 0, 4), 11u);
    g_pQelIpmi = saved;
}

} // namespace
