// Text pieces of the legacy engine: the word joiner, value checks, number
// finder, FTP reply reader and PORT text, the port settings, error-text forms
// and limitation lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "argv_words.h"
#include "buffer_text.h"
#include "libqel.h"
#include "spadm.h"
#include "spadm_cfg.h"
#include "spadm_cmdtable.h"
#include "tirn_os.h"

int spadm_util_find_num(char *text, long *number);

namespace {

TEST(SpadmText, WordJoinerKeepsItsBudget) {
    struct JoinCase {
        std::vector<std::string> words;
        std::string text;
    };
    const JoinCase cases[] = {
        {{"getsysinfo", "-d"}, "getsysinfo -d "},
        {{std::string(200, 'a'), std::string(60, 'b')}, "!?"},
        {{std::string(254, 'a')}, std::string(254, 'a') + " "},
        {{std::string(255, 'a')}, "!?"},
        {{std::string(250, 'a'), "bbbbbbbb", "c"}, "!?"},
        {{}, ""},
    };
    for (const JoinCase &c : cases) {
        Argv args(c.words);
        char text[SPADM_CMDCAT_BUDGET + 2] = "x";
        spadm_cmdcat(args.argc(), args.argv(), text);
        EXPECT_EQ(legacytest::BufferText(text), c.text);
    }
}

TEST(SpadmText, SmallHelpers) {
    int level = 9;
    EXPECT_EQ(check_msg_level("8", &level), 255);
    EXPECT_EQ(check_msg_level("x", &level), 255);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(check_msg_level("0", &level), 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(check_msg_level("7", &level), 0);
    const unsigned char bytes[] = {0x0A, 0xFF};
    char hex[8];
    bin2hex(bytes, 2, hex);
    EXPECT_EQ(legacytest::BufferText(hex), "0AFF");
    bin2hex(bytes, 0, hex);
    EXPECT_EQ(legacytest::BufferText(hex), "");
    unsigned char digest[16];
    md5_encrypt("abc", digest);
    char digestHex[33];
    bin2hex(digest, 16, digestHex);
    EXPECT_EQ(legacytest::BufferText(digestHex), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(spadm_delay(-1), 16);
    EXPECT_EQ(strsearch("", "a"), nullptr);
    EXPECT_STREQ(strsearch("abcabc", "ca"), "cabc");
}

TEST(SpadmText, LastNumberOfAText) {
    struct NumberCase {
        const char *text;
        int result;
        long number;
        const char *left;
    };
    const NumberCase cases[] = {
        {"records\n12", 0, 12, "records\n"},
        {"42", 0, 42, ""},
        {"a 7 b", 0, 7, "a "},
        {"none", 1, -1, "none"},
        {"", 1, -1, ""},
        {"x 010", 0, 8, "x "},
    };
    for (const NumberCase &c : cases) {
        std::string text = c.text;
        long number = -1;
        EXPECT_EQ(spadm_util_find_num(text.data(), &number), c.result) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_STREQ(text.c_str(), c.left);
    }
}

TEST(ConfigValues, TypeChecks) {
    struct CheckCase {
        uint32_t type;
        const char *value;
        int result;
        const char *message;
    };
    const std::string longText(255, 'x');
    const CheckCase cases[] = {
        {0x10, "10.0.0.1", 0, ""},
        {0x10, "10.0.0.256", 1, "invalid IP field, expecting dotted decimal format range of 0-255\n"},
        {0x10, "10.0.0", 1, "invalid IP field, expecting dotted decimal, a.b.c.d format\n"},
        {0x10, "10..0.1", 1, "invalid IP field, expecting dotted decimal format range of 0-255\n"},
        {0x20, "TRUE", 0, ""},
        {0x20, "true", 1, "invalid entry, expecting <0 | 1 | TRUE | FALSE>\n"},
        {0x30, "0xff", 0, ""},
        {0x30, "256", 1, "invalid integer \"256\", only 8 bit, 0-255 is allowed\n"},
        {0x30, "12a", 1, "invalid integer \"12a\"\n"},
        {0x40, "4294967296", 0, ""},
        {0x40, "-1", 1, "invalid integer \"-1\"\n"},
        {0x50, "abcd", 1, "invalid string length of 4, expected up to 3 characters\n"},
        {0x50, "abc", 0, ""},
        {0xB0, longText.c_str(), 1, "invalid string length of 255, expected up to 254 characters\n"},
        {0xC0, "anything", 0, ""},
    };
    for (const CheckCase &c : cases) {
        char message[CFG_MSG_SIZE] = "";
        EXPECT_EQ(verifyDataSize(c.type, c.value, message), c.result) << c.value;
        EXPECT_EQ(legacytest::BufferText(message), c.message) << c.value;
    }
}

TEST(ConfigTables, GroupListOrderAndLookups) {
    std::vector<std::string> names;
    for (const ConfigGroupRow *g = groupTbl; g->groupId != 0; ++g) {
        names.push_back(g->name);
    }
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names[13], "cfgNetTuning");
    EXPECT_EQ(names[14], "cfgOobSnmp"); // group 12 after group 15
    uint32_t id = 0, objectId = 0;
    const ConfigObjectRow *objects = nullptr;
    EXPECT_EQ(spcmpGetGroupIdByName("cfgUserAdmin", &id, &objects), 0);
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(spcmpGetColumnIdByName(objects, "cfgUserAdminPassword", &objectId), 0);
    EXPECT_EQ(objectId, 4u);
    EXPECT_EQ(spcmpGetColumnIdByName(objects, "cfguseradminpassword", &objectId), 255);
    EXPECT_EQ(spcmpGetGroupIdByName("nosuch", &id, nullptr), 254);
    uint32_t count = 0;
    EXPECT_EQ(getGroupIndexMax(&count, 4), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(getGroupIndexMax(&count, 99), 1);
}

TEST(FtpClient, PortTextServerAddressAndPreliminaryReplies) {
    char text[64];
    const unsigned char address[4] = {192, 168, 234, 1};
    uint32_t network = 0;
    std::memcpy(&network, address, 4);
    ftpPortText(network, 40000, text, sizeof(text));
    EXPECT_EQ(legacytest::BufferText(text), "PORT 192,168,234,1,156,64\r\n");
    struct AddressCase {
        const char *base;
        int result;
        const char *server;
    };
    const AddressCase cases[] = {
        {"192.168.234.234", 0, "192.168.234.235"},
        {"10.0.0.253", 0, "10.0.0.254"},
        {"10.0.0.254", -1, ""},
        {"10.0.0.0", -1, ""},
        {"nodots", -1, ""},
    };
    for (const AddressCase &c : cases) {
        char base[16];
        std::snprintf(base, sizeof(base), "%s", c.base);
        EXPECT_EQ(ftpServerAddress(base, sizeof(base)), c.result) << c.base;
        if (c.result == 0) {
            EXPECT_EQ(legacytest::BufferText(base), c.server);
        }
    }
    for (int code : {125, 150}) {
        EXPECT_TRUE(ftpPreliminaryOk(code)) << code;
    }
    for (int code : {120, 200, 226, 425, 550}) {
        EXPECT_FALSE(ftpPreliminaryOk(code)) << code;
    }
}

TEST(PortSettings, OneToTheHighestPortElseTheDefault) {
    const char kVariable[] = "QELTEST_LEGACY_PORT_SETTING";
    unsetenv(kVariable);
    EXPECT_EQ(tirnOsPortSetting(kVariable, 5869), 5869u);
    struct Case {
        const char *text;
        uint32_t port;
    };
    for (const Case &c :
         {Case{"1", 1}, Case{"65535", 65535}, Case{"2121", 2121}, Case{"", 21}, Case{"0", 21}, Case{"65536", 21},
          Case{"-5", 21}, Case{"21x", 21}, Case{"x", 21}, Case{"99999999999999999999", 21}}) {
        setenv(kVariable, c.text, 1);
        EXPECT_EQ(tirnOsPortSetting(kVariable, 21), c.port) << '"' << c.text << '"';
    }
    unsetenv(kVariable);
}

TEST(FtpClient, ReplyReader) {
    struct ReplyCase {
        std::string bytes;
        int code;
    };
    const ReplyCase cases[] = {
        {"220 ready\r\n", 220},
        {"220-first\r\nmore\r\n220 last\r\n", 220},
        {"hello\r\n", 500},
        {"000 skipped\r\n331 user ok\r\n", 331},
        {"230 cut", 421}, // the stream ends before the line feed
        {"", 421},
        {std::string(5000, '9') + "\n226 next\n", 421}, // an overflowing line fails
        // one reply takes at most 64 KiB, all its lines (skipped ones too) together
        {"220-" + std::string(60000, 'g') + "\r\n" + std::string(8000, 'h') + "\r\n220 end\r\n", 421},
        {[] {
             std::string zeros;
             for (int i = 0; i < 7000; ++i) {
                 zeros += "000 again\r\n";
             }
             return zeros + "220 end\r\n";
         }(),
         421},
        {"220-" + std::string(4000, 'g') + "\r\n220 end\r\n", 220},
    };
    for (const ReplyCase &c : cases) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ASSERT_EQ(write(pair[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        close(pair[1]);
        EXPECT_EQ(sockGetReply(pair[0]), c.code) << c.bytes.substr(0, 40);
        close(pair[0]);
    }
}

class SpadmOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedVerbo = g_verbo;
        g_verbo = 3;
        std::strcpy(g_hdr_str, "");
        pLibqel = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
    }
    void TearDown() override {
        g_verbo = savedVerbo;
        card_type = 0;
        std::strcpy(g_hdr_str, "");
    }
    int savedVerbo = 0;
};

TEST_F(SpadmOutputTest, TransportAndFirmwareTexts) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(spadm_tp_err_msg(520), 520);
    EXPECT_EQ(spadm_tp_err_msg(564), 564);
    std::strcpy(g_hdr_str, "toskel getsysinfo:");
    EXPECT_EQ(spadm_cmd_exit_msg(5, "NO\n"), 5);
    EXPECT_EQ(spadm_cmd_exit_msg(0, "fine\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " ERROR - A connection to the QEL controller could not be established\n"
              " ERROR \nLAN Proxy error - please make sure your proxy settings are configured correctly\n"
              "toskel getsysinfo: Firmware: NO\nfine\n");
    g_verbo = 3;
    testing::internal::CaptureStdout();
    spadm_msg(SPADM_MSG_NOTE, "note\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SpadmOutputTest, LimitationLines) {
    struct LimitCase {
        const char *command;
        int indent;
        int printed;
        std::string line;
    };
    const LimitCase cases[] = {
        {"getled", 1, 1, std::string(21, ' ') + "(BRAV/MC only)\n"},
        {"getled", 0, 1, "(BRAV/MC only)\n"},
        {"getsensors", 1, 1, std::string(21, ' ') + "(TIRN 3 only)\n"},
        {"vmdisconnect", 0, 1, "(TIRN 4 only)\n"},
        {"setqeltime", 0, 1, std::string(21, ' ') + "(not valid on TIRN 4)\n"},
        {"getsysinfo", 1, 0, ""},
    };
    for (const LimitCase &c : cases) {
        int row = 0;
        while (std::strcmp(spadm_cmdtable[row].name, c.command) != 0) {
            ++row;
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(DisplayTirnCommandLimitations(row, c.indent), c.printed) << c.command;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.command;
    }
    int rows = 0;
    while (spadm_cmdtable[rows].name != nullptr) {
        ++rows;
    }
    EXPECT_EQ(rows, 47);
}

TEST_F(SpadmOutputTest, UsageOfTheGenerationsOptions) {
    testing::internal::CaptureStdout();
    card_type = CARD_TIRN4;
    DisplayCommandUsage("setqel");
    card_type = CARD_TIRN3;
    DisplayCommandUsage("setqel");
    DisplayCommandUsage("clrsel");
    std::string out = testing::internal::GetCapturedStdout();
    const std::string tirn4 = "\nUsage:\n\ntoskel setqel [-h] [-o] [-T] [-d] \n\n";
    ASSERT_EQ(out.compare(0, tirn4.size(), tirn4), 0) << out;
    EXPECT_NE(out.find("toskel setqel [-t] [-h] [-o] [-T] [-d] \n\n -t : sets the time"), std::string::npos) << out;
    EXPECT_NE(out.find("\nUsage:\n\ntoskel clrsel \n"), std::string::npos) << out;
}

} // namespace
