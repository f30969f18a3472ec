// Web server, telnet, SSH, remote command service and SM-CLP accessors
// against an in-test controller-access table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_services.h"
#include "syscore_test_table.h"

namespace {

// What the doubles hold and what they were sent.
struct FakeServices {
    QelWebServerCfg web{};
    QelTelnetCfg telnet{};
    QelSshCfg ssh{};
    QelMisc misc{};
    bool failGet = false;
    bool failSet = false;
    int reads = 0;
    int sets = 0;
    char group = '-'; // W, T, S or M: the group of the last write
    uint16_t mask = 0;
    QelWebServerCfg sentWeb{};
    QelTelnetCfg sentTelnet{};
    QelSshCfg sentSsh{};
    QelMisc sentMisc{};
} fake;

template <typename R> QelIpmiStatus Read(const R &from, R *to) {
    ++fake.reads;
    if (fake.failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *to = from;
    return QELIPMI_SUCCESS;
}
template <typename R> QelIpmiStatus Write(char group, uint16_t mask, const R *rec, R *sent) {
    ++fake.sets;
    fake.group = group;
    fake.mask = mask;
    *sent = *rec;
    return fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

class ServiceSettingsTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = FakeServices{};
        Table().getQelWebServerCfg = [](QelIpmiInterface *, QelWebServerCfg *r) { return Read(fake.web, r); };
        Table().getQelTelnetCfg = [](QelIpmiInterface *, QelTelnetCfg *r) { return Read(fake.telnet, r); };
        Table().getQelSshCfg = [](QelIpmiInterface *, QelSshCfg *r) { return Read(fake.ssh, r); };
        Table().getQelMisc = [](QelIpmiInterface *, QelMisc *r) { return Read(fake.misc, r); };
        Table().setQelWebServerCfg = [](QelIpmiInterface *, uint16_t m, const QelWebServerCfg *r) {
            return Write('W', m, r, &fake.sentWeb);
        };
        Table().setQelTelnetCfg = [](QelIpmiInterface *, uint16_t m, const QelTelnetCfg *r) {
            return Write('T', m, r, &fake.sentTelnet);
        };
        Table().setQelSshCfg = [](QelIpmiInterface *, uint16_t m, const QelSshCfg *r) {
            return Write('S', m, r, &fake.sentSsh);
        };
        Table().setQelMisc = [](QelIpmiInterface *, uint16_t m, const QelMisc *r) {
            return Write('M', m, r, &fake.sentMisc);
        };
    }
};

// Only the setter's own field may be non-zero in what it sends.
template <typename R> bool OnlyField(const R &sent, const void *field, size_t width) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&sent);
    const auto *start = static_cast<const uint8_t *>(field);
    for (size_t i = 0; i < sizeof(R); ++i) {
        const bool inField = bytes + i >= start && bytes + i < start + width;
        if (!inField && bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(ServiceSettingsTest, SettersCheckConvertAndSendOneField) {
    const std::string s64(64, '1');
    struct Case {
        SyscoreSetFn setter;
        const char *value;
        SyscoreStatus want;
        char group; // group written, '-' when nothing may be sent
        uint16_t mask;
        uint32_t stored; // the field's value in what was sent
        std::function<uint32_t()> field;
        std::function<bool()> alone;
    };
    auto webHttp = [] { return uint32_t{fake.sentWeb.HttpPortNumber}; };
    auto webHttps = [] { return uint32_t{fake.sentWeb.HttpsPortNumber}; };
    auto webMax = [] { return uint32_t{fake.sentWeb.MaxSessions}; };
    auto webIdle = [] { return fake.sentWeb.IdleTimeout; };
    auto webOn = [] { return uint32_t{fake.sentWeb.Enabled}; };
    auto telMax = [] { return uint32_t{fake.sentTelnet.MaxSessions}; };
    auto telIdle = [] { return fake.sentTelnet.IdleTimeout; };
    auto telPort = [] { return uint32_t{fake.sentTelnet.PortNumber}; };
    auto telBs = [] { return uint32_t{fake.sentTelnet.Backspace7fEnabled}; };
    auto sshPort = [] { return uint32_t{fake.sentSsh.PortNumber}; };
    auto sshMax = [] { return uint32_t{fake.sentSsh.MaxSessions}; };
    auto sshIdle = [] { return fake.sentSsh.IdleTimeout; };
    auto sshOn = [] { return uint32_t{fake.sentSsh.Enabled}; };
    auto tosOn = [] { return uint32_t{fake.sentMisc.Enabled}; };
    auto tosMax = [] { return uint32_t{fake.sentMisc.MaxSessions}; };
    auto tosIdle = [] { return fake.sentMisc.IdleTimeout; };
    auto webAlone = [] { return OnlyField(fake.sentWeb, &fake.sentWeb.HttpPortNumber, 2); };
    auto none = [] { return true; };
    const Case cases[] = {
        {WebserverSetHttpPortNumber, "0", 2, '-', 0, 0, webHttp, none},
        {WebserverSetHttpPortNumber, "65536", 2, '-', 0, 0, webHttp, none},
        {WebserverSetHttpPortNumber, "8080", 0, 'W', 0x10, 8080, webHttp, webAlone},
        {WebserverSetHttpPortNumber, "65535", 0, 'W', 0x10, 65535, webHttp, webAlone},
        {WebserverSetHttpPortNumber, "-1", 2, '-', 0, 0, webHttp, none},
        {WebserverSetHttpPortNumber, "80abc", 2, '-', 0, 0, webHttp, none},
        {WebserverSetHttpPortNumber, s64.c_str(), 2, '-', 0, 0, webHttp, none},
        {WebserverSetHttpPortNumber, nullptr, 2, '-', 0, 0, webHttp, none},
        {WebserverSetHttpsPortNumber, "0x20FB", 0, 'W', 0x20, 8443, webHttps, none},
        {WebserverSetMaxConnections, "256", 2, '-', 0, 0, webMax, none},
        {WebserverSetMaxConnections, "4", 0, 'W', 0x02, 4, webMax, none},
        // A time-out wider than 16 bits is refused, not cut to its low bits.
        {WebserverSetIdleTimeout, "70000", 2, '-', 0, 0, webIdle, none},
        {WebserverSetIdleTimeout, "1800", 0, 'W', 0x08, 1800, webIdle, none},
        {WebserverSetIdleTimeout, s64.c_str(), 2, '-', 0, 0, webIdle, none},
        {WebserverEnable, "1", 0, 'W', 0x01, 1, webOn, none},
        {WebserverEnable, "true", 2, '-', 0, 0, webOn, none},
        {WebserverEnable, "01", 2, '-', 0, 0, webOn, none},
        {WebserverEnable, "", 2, '-', 0, 0, webOn, none},
        {TelnetSetMaxConnections, "256", 2, '-', 0, 0, telMax, none},
        {TelnetSetMaxConnections, "0x10", 0, 'T', 0x02, 16, telMax, none},
        {TelnetSetIdleTimeout, "70000", 0, 'T', 0x08, 70000, telIdle, none},
        {TelnetSetPortNumber, "0", 0, 'T', 0x10, 0, telPort, none},
        {TelnetSetPortNumber, "65536", 2, '-', 0, 0, telPort, none},
        {TelnetSetPortNumber, s64.c_str(), 2, '-', 0, 0, telPort, none},
        {Telnet7fBackspaceEnable, "1", 0, 'T', 0x20, 1, telBs, none},
        {SshSetPortNumber, "2222", 0, 'S', 0x10, 2222, sshPort, none},
        {SshSetPortNumber, "65536", 14, '-', 0, 0, sshPort, none},
        {SshSetPortNumber, "port", 2, '-', 0, 0, sshPort, none},
        {SshSetPortNumber, s64.c_str(), 2, '-', 0, 0, sshPort, none},
        {SshSetMaxConnections, "300", 2, '-', 0, 0, sshMax, none},
        {SshSetIdleTimeout, "4294967295", 0, 'S', 0x08, 4294967295u, sshIdle, none},
        {SshSetIdleTimeout, "4294967296", 2, '-', 0, 0, sshIdle, none},
        {SshEnable, "0", 0, 'S', 0x01, 0, sshOn, none},
        {ToskelEnable, "1", 0, 'M', 0x01, 1, tosOn, none},
        {ToskelSetMaxConnections, "300", 2, '-', 0, 0, tosMax, none},
        {ToskelSetMaxConnections, "3", 0, 'M', 0x04, 3, tosMax, none},
        {ToskelSetIdleTimeout, "1920", 0, 'M', 0x08, 1920, tosIdle, none},
        {ToskelSetIdleTimeout, s64.c_str(), 2, '-', 0, 0, tosIdle, none},
    };
    for (const Case &c : cases) {
        fake = FakeServices{};
        const std::string label = c.value != nullptr ? c.value : "(null)";
        EXPECT_EQ(c.setter(c.value), c.want) << label;
        if (c.group == '-') {
            EXPECT_EQ(fake.sets, 0) << label;
            continue;
        }
        EXPECT_EQ(fake.sets, 1) << label;
        EXPECT_EQ(fake.group, c.group) << label;
        EXPECT_EQ(fake.mask, c.mask) << label;
        EXPECT_EQ(c.field(), c.stored) << label;
        EXPECT_TRUE(c.alone()) << label;
    }
}

TEST_F(ServiceSettingsTest, FailedWriteIsControllerFailure) {
    fake.failSet = true;
    EXPECT_EQ(WebserverSetHttpsPortNumber("443"), 11u);
    EXPECT_EQ(TelnetEnable("1"), 11u);
    EXPECT_EQ(ToskelSetIdleTimeout("60"), 11u);
}

TEST_F(ServiceSettingsTest, GettersBoundTheCallersBuffer) {
    struct Case {
        SyscoreGetFn getter;
        uint16_t minimum;
    };
    const Case cases[] = {
        {WebserverEnabled, 2},
        {WebserverGetMaxConnections, 2},
        {WebserverGetActiveConnections, 2},
        {WebserverGetIdleTimeout, 3},
        {WebserverGetHttpPortNumber, 3},
        {WebserverGetHttpsPortNumber, 4},
        {TelnetEnabled, 2},
        {TelnetGetMaxConnections, 2},
        {TelnetGetActiveConnections, 2},
        {TelnetGetIdleTimeout, 3},
        {TelnetGetPortNumber, 3},
        {Telnet7fBackspaceEnabled, 2},
        {SshEnabled, 2},
        {SshGetMaxConnections, 2},
        {SshGetActiveConnections, 2},
        {SshGetIdleTimeout, 3},
        {SshGetPortNumber, 3},
        {ToskelEnabled, 2},
        {ToskelGetMaxConnections, 2},
        {ToskelGetIdleTimeout, 3},
    };
    for (const Case &c : cases) {
        Buffer b(64);
        EXPECT_EQ(c.getter(nullptr, 64), 2u);
        EXPECT_EQ(c.getter(b.data(), static_cast<uint16_t>(c.minimum - 1)), 2u) << c.minimum;
        EXPECT_TRUE(b.untouchedFrom(0));
        EXPECT_EQ(c.getter(b.data(), c.minimum), 0u) << c.minimum;
        EXPECT_EQ(b.text(), "0"); // everything is zero in the fake
    }
}

TEST_F(ServiceSettingsTest, GettersFormatTheirField) {
    fake.web = {1, 4, 2, 1800, 80, 443};
    fake.telnet = {2, 3, 1, 70000, 23, 1};
    fake.ssh = {1, 5, 0, 300, 22};
    fake.misc.Enabled = 1;
    fake.misc.MaxSessions = 4;
    fake.misc.IdleTimeout = 1920;
    struct Case {
        SyscoreGetFn getter;
        const char *want;
    };
    const Case cases[] = {
        {WebserverEnabled, "1"},
        {WebserverGetMaxConnections, "4"},
        {WebserverGetActiveConnections, "2"},
        {WebserverGetIdleTimeout, "1800"},
        {WebserverGetHttpPortNumber, "80"},
        {WebserverGetHttpsPortNumber, "443"},
        {TelnetEnabled, "0"}, // only 1 reads as on
        {TelnetGetIdleTimeout, "70000"},
        {TelnetGetPortNumber, "23"},
        {Telnet7fBackspaceEnabled, "1"},
        {SshGetMaxConnections, "5"},
        {SshGetPortNumber, "22"},
        {ToskelEnabled, "1"},
        {ToskelGetMaxConnections, "4"},
        {ToskelGetIdleTimeout, "1920"},
    };
    for (const Case &c : cases) {
        // The port-clash check reads ports so: a cleared 32-byte buffer.
        char buffer[32] = {};
        EXPECT_EQ(c.getter(buffer, sizeof(buffer)), 0u) << c.want;
        EXPECT_STREQ(buffer, c.want);
    }
}

TEST_F(ServiceSettingsTest, TextThatDoesNotFitLeavesTheBufferAlone) {
    fake.web.HttpsPortNumber = 8443;
    fake.web.IdleTimeout = 1800;
    Buffer b(4);
    EXPECT_EQ(WebserverGetHttpsPortNumber(b.data(), 4), 10u);
    EXPECT_TRUE(b.untouchedFrom(0));
    EXPECT_EQ(WebserverGetIdleTimeout(b.data(), 3), 10u);
    EXPECT_TRUE(b.untouchedFrom(0));
    fake.web.HttpsPortNumber = 443;
    EXPECT_EQ(WebserverGetHttpsPortNumber(b.data(), 4), 0u);
    EXPECT_EQ(b.text(), "443");
}

TEST_F(ServiceSettingsTest, FailedReadIsControllerFailure) {
    fake.failGet = true;
    char buffer[32] = {};
    EXPECT_EQ(WebserverGetHttpPortNumber(buffer, sizeof(buffer)), 11u);
    EXPECT_EQ(SshGetPortNumber(buffer, sizeof(buffer)), 11u);
    EXPECT_EQ(TelnetEnabled(buffer, sizeof(buffer)), 11u);
    EXPECT_EQ(ToskelGetIdleTimeout(buffer, sizeof(buffer)), 11u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ServiceSettingsTest, RemoteCommandActiveSessionsAreNotAvailable) {
    char buffer[256] = {};
    EXPECT_EQ(ToskelGetActiveConnections(buffer, sizeof(buffer)), 2u);
    EXPECT_EQ(fake.reads, 0);
}

TEST_F(ServiceSettingsTest, SmclpChecksButNeverTouchesTheController) {
    Buffer b(8);
    EXPECT_EQ(SmclpEnabled(b.data(), 2), 0u);
    EXPECT_EQ(SmclpEnabled(b.data(), 1), 2u);
    EXPECT_EQ(SmclpGetMaxConnections(b.data(), 1), 2u);
    EXPECT_EQ(SmclpGetMaxConnections(b.data(), 2), 0u);
    EXPECT_EQ(SmclpGetActiveConnections(b.data(), 2), 0u);
    EXPECT_EQ(SmclpGetIdleTimeout(b.data(), 2), 2u);
    EXPECT_EQ(SmclpGetIdleTimeout(b.data(), 3), 0u);
    EXPECT_EQ(SmclpGetIdleTimeout(nullptr, 3), 2u);
    EXPECT_TRUE(b.untouchedFrom(0));
    EXPECT_EQ(SmclpEnable("1"), 0u);
    EXPECT_EQ(SmclpEnable("yes"), 2u);
    EXPECT_EQ(SmclpSetIdleTimeout(std::string(63, 'x').c_str()), 0u);
    EXPECT_EQ(SmclpSetIdleTimeout(std::string(64, 'x').c_str()), 2u);
    EXPECT_EQ(SmclpSetMaxConnections(nullptr), 2u);
    EXPECT_EQ(fake.reads + fake.sets, 0);
}

} // namespace
