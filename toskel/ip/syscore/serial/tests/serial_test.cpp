// IPMI serial, serial-console, serial-over-LAN and console-redirection
// accessors against an in-test controller-access table: what each setter
// accepts and sends, and the buffers the getters need.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelext_records.h"
#include "syscore_serial.h"
#include "syscore_test_table.h"

namespace {

struct Sent {
    std::vector<std::string> calls;
    uint32_t value = 0;
    QelSerialShell shell{};
    QelCrCfg cr{};
    QelConsredDisableGroup disable{};
    uint16_t mask = 0;
    uint32_t flow = 0x40;
};
Sent g_sent;

#define SET_U32(slot)                                                                                                  \
    [](QelIpmiInterface *, uint32_t v) -> QelIpmiStatus {                                                              \
        g_sent.calls.push_back(#slot " " + std::to_string(v));                                                         \
        return v == 0 && std::string(#slot).find("Priv") != std::string::npos ? QELIPMI_INVALID_PARAM                  \
                                                                              : QELIPMI_SUCCESS;                       \
    }
#define SET_U8(slot)                                                                                                   \
    [](QelIpmiInterface *, uint8_t v) -> QelIpmiStatus {                                                               \
        g_sent.calls.push_back(#slot " " + std::to_string(v));                                                         \
        return v == 0 ? QELIPMI_INVALID_PARAM : QELIPMI_SUCCESS;                                                       \
    }

class SerialTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_sent = Sent{};
        QelIpmiInterface &t = Table();
        t.setSerialConnectMode = SET_U32(setSerialConnectMode);
        t.setSerialFlowCtrl = SET_U32(setSerialFlowCtrl);
        t.getSerialFlowCtrl = [](QelIpmiInterface *, uint32_t *v) -> QelIpmiStatus {
            *v = g_sent.flow;
            return 0;
        };
        t.setSerialChanPrivLimit = SET_U32(setSerialChanPrivLimit);
        t.setSerialBaudRate = SET_U32(setSerialBaudRate);
        t.setSerialNewLineSeq = SET_U32(setSerialNewLineSeq);
        t.setSerialInputNewLineSeq = SET_U32(setSerialInputNewLineSeq);
        t.setSerialEchoCtrlState = SET_U32(setSerialEchoCtrlState);
        t.setSolMinReqPriv = SET_U32(setSolMinReqPriv);
        t.setSolBaudRate = SET_U32(setSolBaudRate);
        t.setSolAccumInterval = SET_U8(setSolAccumInterval);
        t.setSolSendThld = SET_U8(setSolSendThld);
        t.setQelSerialShell = [](QelIpmiInterface *, uint16_t mask, const QelSerialShell *r) -> QelIpmiStatus {
            g_sent.calls.push_back("shell");
            g_sent.mask = mask;
            g_sent.shell = *r;
            return 0;
        };
        t.getQelSerialShell = [](QelIpmiInterface *, QelSerialShell *r) -> QelIpmiStatus {
            *r = g_sent.shell;
            return 0;
        };
        t.setQelCrCfg = [](QelIpmiInterface *, uint16_t mask, const QelCrCfg *r) -> QelIpmiStatus {
            g_sent.calls.push_back("cr");
            g_sent.mask = mask;
            g_sent.cr = *r;
            return 0;
        };
        t.getQelCrCfg = [](QelIpmiInterface *, QelCrCfg *r) -> QelIpmiStatus {
            *r = g_sent.cr;
            return 0;
        };
        t.QelSetQelLocalConsredDisable = [](QelIpmiInterface *, uint16_t mask,
                                            const QelConsredDisableGroup *r) -> QelIpmiStatus {
            g_sent.calls.push_back("local");
            g_sent.mask = mask;
            g_sent.disable = *r;
            return 0;
        };
        t.QelSetQelPostConsRedDisable = [](QelIpmiInterface *, uint16_t mask,
                                           const QelConsredDisableGroup *r) -> QelIpmiStatus {
            g_sent.calls.push_back("post");
            g_sent.mask = mask;
            g_sent.disable = *r;
            return 0;
        };
        t.QelGetQelLocalConsredDisable = [](QelIpmiInterface *, QelConsredDisableGroup *r) -> QelIpmiStatus {
            *r = g_sent.disable;
            return 0;
        };
        t.QelGetQelPostConsRedDisable = t.QelGetQelLocalConsredDisable;
    }
};

using Setter = SyscoreStatus (*)(const char *);

TEST_F(SerialTest, SettersAcceptAndSend) {
    const std::string longValue(64, '1');
    const struct {
        Setter set;
        const char *value;
        SyscoreStatus status;
        const char *sent; // the call made, or "" for none
    } cases[] = {
        {IpmiSerialSetConnectionMode, "1", 0, "setSerialConnectMode 1"},
        {IpmiSerialSetConnectionMode, "0", 0, "setSerialConnectMode 4"},
        {IpmiSerialSetConnectionMode, "2", 2, ""},
        {IpmiSerialSetConnectionMode, "01", 2, ""},
        {IpmiSerialSetConnectionMode, "-1", 2, ""},
        {IpmiSerialSetConnectionMode, "10", 2, ""},
        {IpmiSerialSetConnectionMode, "0000", 2, ""},
        {IpmiSerialSetFlowControl, "2", 0, "setSerialFlowCtrl 128"},
        {IpmiSerialSetChannelPrivilegeLimit, "5", 2, ""},
        {IpmiSerialSetChannelPrivilegeLimit, "0", 11, "setSerialChanPrivLimit 0"},
        {IpmiSerialSetChannelPrivilegeLimit, "3", 0, "setSerialChanPrivLimit 3"},
        {IpmiSerialSetBaudRate, "38400", 0, "setSerialBaudRate 38400"},
        {IpmiSerialSetInputNLSequence, "0", 2, ""},
        {IpmiSerialSetInputNLSequence, "3", 2, ""},
        {IpmiSerialSetNewlineSequence, "5", 0, "setSerialNewLineSeq 5"},
        {IpmiSerialSetEchoControl, "true", 2, ""},
        {IpmiSerialSetEchoControl, "1 ", 2, ""},
        {IpmiSerialSetEchoControl, "", 2, ""},
        {SolSetChannelPrivilegeLimit, "1", 2, ""},
        {SolSetChannelPrivilegeLimit, "5", 2, ""},
        {SolSetChannelPrivilegeLimit, "0", 11, "setSolMinReqPriv 0"},
        {SolSetChannelPrivilegeLimit, "4", 0, "setSolMinReqPriv 4"},
        {SolSetAccumulateInterval, "256", 11, "setSolAccumInterval 0"},
        {SolSetAccumulateInterval, "255", 0, "setSolAccumInterval 255"},
        {SolSetBaudRate, "0", 0, "setSolBaudRate 0"},
        {SolSetSendThreshold, longValue.c_str(), 2, ""},
    };
    for (const auto &c : cases) {
        g_sent.calls.clear();
        EXPECT_EQ(c.set(c.value), c.status) << c.value;
        EXPECT_EQ(g_sent.calls.empty() ? std::string() : g_sent.calls.back(), c.sent) << c.value;
    }
}

TEST_F(SerialTest, FlowControlBufferFollowsTheLastSetting) {
    Buffer b(16);
    EXPECT_EQ(IpmiSerialSetFlowControl("0"), 0u);
    EXPECT_EQ(IpmiSerialGetFlowControl(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(IpmiSerialSetFlowControl("0123456789"), SYSCORE_BAD_ARGUMENT); // refused, but remembered
    EXPECT_EQ(IpmiSerialGetFlowControl(b.data(), 10), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(IpmiSerialGetFlowControl(b.data(), 11), 0u);
    g_sent.flow = 0xC0;
    EXPECT_EQ(IpmiSerialGetFlowControl(b.data(), 11), 0u);
    EXPECT_EQ(b.text(), "0");
    EXPECT_EQ(IpmiSerialSetFlowControl("1"), 0u);
}

TEST_F(SerialTest, SerialConsoleFields) {
    EXPECT_EQ(SerialSetEscKey(std::string(32, 'k').c_str()), 0u);
    EXPECT_EQ(g_sent.mask, 0x40);
    EXPECT_EQ(g_sent.shell.EscapeKey.length, 32);
    EXPECT_EQ(SerialSetEscKey(std::string(33, 'k').c_str()), SYSCORE_TEXT_TOO_LONG);
    EXPECT_EQ(SerialSetConsoleLoginCommand(std::string(129, 'c').c_str()), 0u);
    EXPECT_EQ(SerialSetConsoleLoginCommand(std::string(130, 'c').c_str()), SYSCORE_TEXT_TOO_LONG);
    EXPECT_EQ(SerialSetShellType("258"), 0u);
    EXPECT_EQ(g_sent.shell.ShellType, 2);
    EXPECT_EQ(g_sent.mask, 0x02);

    g_sent.shell.EscapeKey.length = 5;
    std::memcpy(g_sent.shell.EscapeKey.text, "<CR>~", 5);
    Buffer b(16);
    EXPECT_EQ(SerialGetEscKey(b.data(), 5), SYSCORE_BUFFER_TOO_SMALL);
    EXPECT_EQ(SerialGetEscKey(b.data(), 6), 0u);
    EXPECT_EQ(b.text(), "<CR>~");
    EXPECT_EQ(SerialGetIdleTimeout(b.data(), 10), SYSCORE_BAD_ARGUMENT); // even for 0
    EXPECT_EQ(SerialGetIdleTimeout(b.data(), 11), 0u);
    EXPECT_EQ(b.text(), "0");
    std::memset(b.data(), '#', 8);
    EXPECT_EQ(SerialGetMaxSessions(b.data(), 8), SYSCORE_NOT_SUPPORTED);
    EXPECT_TRUE(b.untouchedFrom(0));
}

TEST_F(SerialTest, ConsoleRedirectionFields) {
    EXPECT_EQ(ConsredSetKMPortNumber("65535"), 0u);
    EXPECT_EQ(g_sent.cr.KMPortNumber, 65535);
    EXPECT_EQ(g_sent.mask, 0x08);
    EXPECT_EQ(ConsredSetKMPortNumber("65536"), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(ConsredSetMaxConnections("255"), 0u);
    EXPECT_EQ(ConsredSetMaxConnections("256"), SYSCORE_BAD_ARGUMENT);
    for (const char *v : {"2", "-1", "01"}) {
        EXPECT_EQ(ConsredIEConsoleUsesJavaEnable(v), SYSCORE_BAD_ARGUMENT) << v;
    }
    EXPECT_EQ(ConsredSetAccessPriv("7"), 0u);
    EXPECT_EQ(g_sent.cr.AccessPrivilege, 7);
    EXPECT_EQ(ConsredSetAccessPriv("x"), 0u);
    EXPECT_EQ(g_sent.cr.AccessPrivilege, 0);
    EXPECT_EQ(g_sent.mask, 0x200);

    g_sent.cr.VideoPortNumber = 80;
    Buffer b(8);
    EXPECT_EQ(ConsredGetVideoPortNumber(b.data(), 4), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(ConsredGetVideoPortNumber(b.data(), 5), 0u);
    EXPECT_EQ(b.text(), "80");

    // The local switch goes into both bytes under mask 0x01, the POST switch
    // into byte 1 under 0x02; each getter reads its own byte.
    EXPECT_EQ(LocalConsredDisable("1"), 0u);
    EXPECT_EQ(g_sent.calls.back(), "local");
    EXPECT_EQ(g_sent.mask, 0x01);
    EXPECT_EQ(g_sent.disable.Local_disable, 1);
    EXPECT_EQ(g_sent.disable.Post_Disable, 1);
    EXPECT_EQ(PostConsredDisable("1"), 0u);
    EXPECT_EQ(g_sent.calls.back(), "post");
    EXPECT_EQ(g_sent.mask, 0x02);
    EXPECT_EQ(g_sent.disable.Local_disable, 0);
    EXPECT_EQ(g_sent.disable.Post_Disable, 1);
    EXPECT_EQ(LocalConsredDisabled(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "0");
    EXPECT_EQ(PostConsredDisabled(b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(LocalConsredDisable("2"), SYSCORE_BAD_ARGUMENT);
}

} // namespace
