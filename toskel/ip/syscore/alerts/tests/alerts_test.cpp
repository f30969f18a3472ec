// E-mail alert, SEL and SEL-logging accessors against an in-test
// controller-access table whose slots are doubles recording their calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelext_records.h"
#include "syscore_alerts.h"
#include "syscore_test_table.h"

namespace {

// ------------------------------------------------------------ e-mail alerts

struct AlertCalls {
    QelEmailAlertCfg stored[5]{};
    QelIpmiStatus status = 0;
    int gets = 0;
    int sets = 0;
    uint8_t lastIndex = 0;
    uint16_t lastMask = 0;
    QelEmailAlertCfg lastSent{};
};
AlertCalls g_alert;

QelIpmiStatus FakeGetAlert(QelIpmiInterface *, uint8_t index, QelEmailAlertCfg *rec) {
    ++g_alert.gets;
    g_alert.lastIndex = index;
    if (g_alert.status != 0) {
        return g_alert.status;
    }
    *rec = g_alert.stored[index];
    return 0;
}
QelIpmiStatus FakeSetAlert(QelIpmiInterface *, uint8_t index, uint16_t mask, const QelEmailAlertCfg *rec) {
    ++g_alert.sets;
    g_alert.lastIndex = index;
    g_alert.lastMask = mask;
    g_alert.lastSent = *rec;
    return g_alert.status;
}

void Store(QelEmailAlertCfg &rec, bool on, const std::string &address, const std::string &message) {
    rec.Enabled = on ? 1 : 0;
    rec.EmailAddress.length = static_cast<uint8_t>(address.size());
    std::memcpy(rec.EmailAddress.text, address.data(), address.size());
    rec.CustomMessage.length = static_cast<uint8_t>(message.size());
    std::memcpy(rec.CustomMessage.text, message.data(), message.size());
}

class AlertTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_alert = AlertCalls{};
        Table().getQelEmailAlertCfg = FakeGetAlert;
        Table().setQelEmailAlertCfg = FakeSetAlert;
    }
};

TEST_F(AlertTest, GettersReadTheirAlertsField) {
    Store(g_alert.stored[3], true, "ops@example.com", "rack 7");
    Store(g_alert.stored[4], false, "", "");
    Buffer b(64);
    ASSERT_EQ(AlertEnabled(3, b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(g_alert.lastIndex, 3);
    ASSERT_EQ(AlertGetEmailAddress(3, b.data(), 64), 0u);
    EXPECT_EQ(b.text(), "ops@example.com");
    ASSERT_EQ(AlertGetCustomMessage(3, b.data(), 33), 0u);
    EXPECT_EQ(b.text(), "rack 7");
    ASSERT_EQ(AlertEnabled(4, b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "0");
    ASSERT_EQ(AlertGetAlertID(2, b.data(), 64), 0u);
    EXPECT_EQ(b.text(), "2");

    // Only a stored 1 reads as enabled.
    g_alert.stored[1].Enabled = 2;
    ASSERT_EQ(AlertEnabled(1, b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "0");
}

TEST_F(AlertTest, GetterRefusals) {
    Store(g_alert.stored[1], true, std::string(64, 'a'), std::string(32, 'm'));
    Buffer b(100);
    struct Case {
        const char *what;
        SyscoreStatus got;
        SyscoreStatus want;
    } cases[] = {
        {"enabled: buffer of 1", AlertEnabled(1, b.data(), 1), 2},
        {"enabled: null buffer", AlertEnabled(1, nullptr, 2), 2},
        {"enabled: index 0", AlertEnabled(0, b.data(), 2), 2},
        {"enabled: index 5", AlertEnabled(5, b.data(), 2), 2},
        {"address: buffer of 63", AlertGetEmailAddress(1, b.data(), 63), 2},
        {"address: 64 characters do not fit 64 bytes", AlertGetEmailAddress(1, b.data(), 64), 10},
        {"address: index 5", AlertGetEmailAddress(5, b.data(), 64), 2},
        {"message: buffer of 32", AlertGetCustomMessage(1, b.data(), 32), 2},
        {"message: 32 characters fit 33 bytes", AlertGetCustomMessage(1, b.data(), 33), 0},
        {"alert id: index 0", AlertGetAlertID(0, b.data(), 8), 2},
        {"alert id: index 5", AlertGetAlertID(5, b.data(), 8), 2},
        {"alert id: null buffer", AlertGetAlertID(1, nullptr, 8), 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
    // A stored length beyond the field never reads past it.
    g_alert.stored[2].EmailAddress.length = 200;
    std::memset(g_alert.stored[2].EmailAddress.text, 'x', sizeof(g_alert.stored[2].EmailAddress.text));
    Buffer big(300);
    ASSERT_EQ(AlertGetEmailAddress(2, big.data(), 300), 0u);
    EXPECT_EQ(big.text(), std::string(64, 'x'));

    g_alert.status = QELIPMI_CMD_FAILED;
    Buffer c(64);
    EXPECT_EQ(AlertGetEmailAddress(1, c.data(), 64), 11u);
    EXPECT_TRUE(c.untouchedFrom(0)) << "nothing written on failure";
}

TEST_F(AlertTest, SettersSendOnlyTheirFieldUnderItsMask) {
    ASSERT_EQ(AlertEnable(2, "1"), 0u);
    EXPECT_EQ(g_alert.lastIndex, 2);
    EXPECT_EQ(g_alert.lastMask, 0x01);
    EXPECT_EQ(g_alert.lastSent.Enabled, 1);

    ASSERT_EQ(AlertSetEmailAddress(4, "admin@example.org"), 0u);
    EXPECT_EQ(g_alert.lastMask, 0x02);
    EXPECT_EQ(std::string(g_alert.lastSent.EmailAddress.text, g_alert.lastSent.EmailAddress.length),
              "admin@example.org");
    EXPECT_EQ(g_alert.lastSent.Enabled, 0);
    EXPECT_EQ(g_alert.lastSent.CustomMessage.length, 0);

    ASSERT_EQ(AlertSetEmailAddress(1, ""), 0u) << "the empty text clears the address";
    EXPECT_EQ(g_alert.lastMask, 0x02);
    EXPECT_EQ(g_alert.lastSent.EmailAddress.length, 0);

    ASSERT_EQ(AlertSetCustomMessage(3, std::string(32, 'c').c_str()), 0u);
    EXPECT_EQ(g_alert.lastMask, 0x04);
    EXPECT_EQ(g_alert.lastSent.CustomMessage.length, 32);
    EXPECT_EQ(g_alert.sets, 4);
}

TEST_F(AlertTest, SetterRefusalsSendNothing) {
    const std::string addr65(65, 'a'), msg33(33, 'm');
    struct Case {
        const char *what;
        SyscoreStatus got;
        SyscoreStatus want;
    } cases[] = {
        {"enable true", AlertEnable(1, "true"), 2},
        {"enable 01", AlertEnable(1, "01"), 2},
        {"enable null", AlertEnable(1, nullptr), 2},
        {"enable index 5", AlertEnable(5, "1"), 2},
        {"address of 65", AlertSetEmailAddress(1, addr65.c_str()), 9},
        {"address too long beats a bad index", AlertSetEmailAddress(9, addr65.c_str()), 9},
        {"address null", AlertSetEmailAddress(1, nullptr), 2},
        {"address index 0", AlertSetEmailAddress(0, "a@b"), 2},
        {"message of 33", AlertSetCustomMessage(1, msg33.c_str()), 9},
        {"message index 5", AlertSetCustomMessage(5, "x"), 2},
        {"message null", AlertSetCustomMessage(2, nullptr), 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
    EXPECT_EQ(g_alert.sets, 0);

    g_alert.status = QELIPMI_CMD_FAILED;
    EXPECT_EQ(AlertEnable(1, "0"), 11u);
    EXPECT_EQ(AlertSetEmailAddress(1, std::string(64, 'a').c_str()), 11u);
}

// ------------------------------------------------------------ SEL

struct SelCalls {
    uint16_t count = 0;
    QelIpmiStatus status = 0, convertStatus = 0;
    std::vector<uint16_t> reads;
    int converts = 0, clears = 0;
    uint16_t messageLen = 0, timeLen = 0;
};
SelCalls g_sel;

class SelTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_sel = SelCalls{};
        Table().getNumbOfSelEntries = [](QelIpmiInterface *, uint16_t *n) {
            *n = g_sel.count;
            return g_sel.status;
        };
        Table().getSel = [](QelIpmiInterface *, uint16_t index, uint8_t *rec, uint16_t *next) {
            g_sel.reads.push_back(index);
            for (unsigned i = 0; i < SEL_RECORD_SIZE; ++i) {
                rec[i] = static_cast<uint8_t>(index + i);
            }
            *next = static_cast<uint16_t>(index + 2);
            return g_sel.status;
        };
        Table().convertSelToString = [](QelIpmiInterface *, const uint8_t *rec, char *msg, uint16_t msgLen, char *time,
                                        uint16_t timeLen, uint8_t *severity) {
            ++g_sel.converts;
            g_sel.messageLen = msgLen;
            g_sel.timeLen = timeLen;
            std::snprintf(msg, msgLen, "event %u", rec[0]);
            std::snprintf(time, timeLen, "Mon Dec 21 10:00:00 2026");
            *severity = 3;
            return g_sel.convertStatus;
        };
        Table().clearSel = [](QelIpmiInterface *) {
            ++g_sel.clears;
            return g_sel.status;
        };
    }
};

TEST_F(SelTest, EntriesAreNumberedFromOne) {
    g_sel.count = 7;
    uint16_t n = 0, next = 0;
    ASSERT_EQ(SelGetNumberOfEntries(&n), 0u);
    EXPECT_EQ(n, 7u);

    uint8_t rec[SEL_RECORD_SIZE] = {};
    ASSERT_EQ(SelGetData(3, rec, &next), 0u);
    EXPECT_EQ(g_sel.reads.back(), 2u);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(next, 4u);

    char msg[256], time[64];
    uint8_t severity = 0;
    ASSERT_EQ(SelGetTextByIndex(1, msg, sizeof msg, time, sizeof time, &severity, rec), 0u);
    EXPECT_EQ(g_sel.reads.back(), 0u) << "entry 1 is the controller's index 0";
    EXPECT_STREQ(msg, "event 0");
    EXPECT_STREQ(time, "Mon Dec 21 10:00:00 2026");
    EXPECT_EQ(severity, 3);
    EXPECT_EQ(g_sel.messageLen, 256u);
    EXPECT_EQ(g_sel.timeLen, 64u);

    ASSERT_EQ(SelGet(5, &next, msg, sizeof msg, time, sizeof time, &severity, rec), 0u);
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(rec[0], 4);

    ASSERT_EQ(SelClear(), 0u);
    EXPECT_EQ(g_sel.clears, 1);
}

TEST_F(SelTest, MissingDestinationsSendNothing) {
    uint8_t rec[SEL_RECORD_SIZE];
    uint16_t next = 0;
    char msg[16], time[16];
    uint8_t sev = 0;
    struct Case {
        const char *what;
        SyscoreStatus got;
    } cases[] = {
        {"count", SelGetNumberOfEntries(nullptr)},
        {"data: next", SelGetData(1, rec, nullptr)},
        {"data: record", SelGetData(1, nullptr, &next)},
        {"data: entry 0", SelGetData(0, rec, &next)},
        {"get: next", SelGet(1, nullptr, msg, 16, time, 16, &sev, rec)},
        {"get: message", SelGet(1, &next, nullptr, 16, time, 16, &sev, rec)},
        {"get: time", SelGet(1, &next, msg, 16, nullptr, 16, &sev, rec)},
        {"get: severity", SelGet(1, &next, msg, 16, time, 16, nullptr, rec)},
        {"get: record", SelGet(1, &next, msg, 16, time, 16, &sev, nullptr)},
        {"text: message", SelGetTextByIndex(1, nullptr, 16, time, 16, &sev, rec)},
        {"text: entry 0", SelGetTextByIndex(0, msg, 16, time, 16, &sev, rec)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, 2u) << c.what;
    }
    EXPECT_TRUE(g_sel.reads.empty());
    EXPECT_EQ(g_sel.converts, 0);
}

TEST_F(SelTest, FailingSlotsGive11) {
    uint8_t rec[SEL_RECORD_SIZE];
    uint16_t n = 0;
    char msg[16], time[16];
    uint8_t sev = 0;
    g_sel.convertStatus = QELIPMI_CMD_FAILED;
    EXPECT_EQ(SelGetTextByIndex(1, msg, 16, time, 16, &sev, rec), 11u) << "conversion failed";
    g_sel.status = QELIPMI_CMD_FAILED;
    EXPECT_EQ(SelGetNumberOfEntries(&n), 11u);
    EXPECT_EQ(SelGetData(1, rec, &n), 11u);
    EXPECT_EQ(SelGet(1, &n, msg, 16, time, 16, &sev, rec), 11u);
    EXPECT_EQ(g_sel.converts, 1) << "no conversion after a failed read";
    EXPECT_EQ(SelClear(), 11u);
    // No operation in the slot at all.
    Table().getSel = nullptr;
    EXPECT_EQ(SelGetData(1, rec, &n), 11u);
}

// ------------------------------------------------------------ SEL logging

struct CmdCalls {
    std::vector<std::string> commands;
    std::string reply;
    QelIpmiStatus status = 0;
};
CmdCalls g_cmd;

class SelLoggingTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_cmd = CmdCalls{};
        Table().KcsPtQelProcessCmd = [](QelIpmiInterface *, const char *command, char *reply, uint32_t) {
            g_cmd.commands.push_back(command);
            std::memcpy(reply, g_cmd.reply.data(), g_cmd.reply.size());
            return g_cmd.status;
        };
    }
};

TEST_F(SelLoggingTest, CommandLinesOfBothSettings) {
    g_cmd.reply = "Object value modified successfully\r\n";
    ASSERT_EQ(LoggingSELOEFEnable("1"), 0u);
    ASSERT_EQ(LoggingSELSLEnable("0"), 0u);
    g_cmd.reply = "1\r\n";
    Buffer b(8);
    ASSERT_EQ(LoggingSELOEFEnabled(b.data(), 8), 0u);
    EXPECT_EQ(b.text(), "1");
    ASSERT_EQ(LoggingSELSLEnabled(b.data(), 8), 0u);
    EXPECT_EQ(g_cmd.commands, std::vector<std::string>({
                                  "toskel config -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable \"1\"",
                                  "toskel config -g cfgLogging -o cfgLoggingSELCircularLogging \"0\"",
                                  "toskel getconfig -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable",
                                  "toskel getconfig -g cfgLogging -o cfgLoggingSELCircularLogging",
                              }));
}

TEST_F(SelLoggingTest, GetterKeepsTheReplyWithoutItsLineEnd) {
    struct Case {
        std::string reply;
        uint16_t length;
        SyscoreStatus status;
        std::string value;
    } cases[] = {
        {"1\r\n", 8, 0, "1"},   {"1", 8, 0, ""},        {"", 8, 0, ""},
        {"60\r\n", 3, 0, "60"}, {"600\r\n", 3, 10, ""}, {"ERROR: no such object\r\n", 64, 0, "ERROR: no such object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        g_cmd.reply = c.reply;
        Buffer b(64);
        EXPECT_EQ(LoggingSELSLEnabled(b.data(), c.length), c.status);
        if (c.status == 0) {
            EXPECT_EQ(b.text(), c.value);
        } else {
            EXPECT_TRUE(b.untouchedFrom(0));
        }
    }
    EXPECT_EQ(LoggingSELSLEnabled(nullptr, 8), 2u);

    // A reply that fills the whole reply buffer without a terminator is cut
    // inside it.
    g_cmd.reply = std::string(512, 'r');
    Buffer big(600);
    ASSERT_EQ(LoggingSELOEFEnabled(big.data(), 600), 0u);
    EXPECT_EQ(big.text(), std::string(509, 'r'));
}

TEST_F(SelLoggingTest, SetterRefusalsSendNothing) {
    const std::string fits(511 - std::strlen("toskel config -g cfgLogging -o cfgLoggingSELCircularLogging \"\""), 'v');
    const std::string tooLong = fits + "v";
    for (const char *bad : {static_cast<const char *>(nullptr), "a\"b", "1\" ; racreset \"", "x\\", "1\nclrsel", "1\r",
                            tooLong.c_str()}) {
        EXPECT_EQ(LoggingSELSLEnable(bad), 2u) << (bad != nullptr ? bad : "null");
    }
    EXPECT_TRUE(g_cmd.commands.empty());
    ASSERT_EQ(LoggingSELSLEnable(fits.c_str()), 0u) << "a command of 511 characters still goes";
    EXPECT_EQ(g_cmd.commands.back().size(), 511u);
}

TEST_F(SelLoggingTest, RefusedByTheFirmwareOrFailed) {
    g_cmd.reply = "ERROR: Invalid object value\r\n";
    EXPECT_EQ(LoggingSELOEFEnable("7"), 2u);
    g_cmd.reply = "";
    g_cmd.status = QELIPMI_CMD_FAILED;
    EXPECT_EQ(LoggingSELOEFEnable("1"), 11u);
    Buffer b(8);
    EXPECT_EQ(LoggingSELOEFEnabled(b.data(), 8), 11u);
    EXPECT_TRUE(b.untouchedFrom(0));
}

} // namespace
