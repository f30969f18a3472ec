// DNS, SNMP, mail-server and remote-syslog accessors against an in-test
// controller-access table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_netsvc.h"
#include "syscore_test_table.h"

namespace {

struct FakeServices {
    QelDnsDdnsGroup dns{};
    QelSnmpGroup snmp{};
    QelMisc misc{};
    QelRemoteSysLogGroup syslog{};
    bool failGet = false;
    bool failSet = false;
    int sets = 0;
    uint16_t lastMask = 0;
    QelDnsDdnsGroup sentDns{};
    QelSnmpGroup sentSnmp{};
    QelMisc sentMisc{};
    QelRemoteSysLogGroup sentSyslog{};
};
FakeServices *fake = nullptr;

template <typename R> QelIpmiStatus Get(R *out, const R &stored) {
    if (fake->failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *out = stored;
    return QELIPMI_SUCCESS;
}
template <typename R> QelIpmiStatus Set(uint16_t mask, const R *in, R &sent) {
    ++fake->sets;
    fake->lastMask = mask;
    sent = *in;
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

QelIpmiStatus GetDns(QelIpmiInterface *, QelDnsDdnsGroup *r) {
    return Get(r, fake->dns);
}
QelIpmiStatus SetDns(QelIpmiInterface *, uint16_t m, const QelDnsDdnsGroup *r) {
    return Set(m, r, fake->sentDns);
}
QelIpmiStatus GetSnmp(QelIpmiInterface *, QelSnmpGroup *r) {
    return Get(r, fake->snmp);
}
QelIpmiStatus SetSnmp(QelIpmiInterface *, uint16_t m, const QelSnmpGroup *r) {
    return Set(m, r, fake->sentSnmp);
}
QelIpmiStatus GetMisc(QelIpmiInterface *, QelMisc *r) {
    return Get(r, fake->misc);
}
QelIpmiStatus SetMisc(QelIpmiInterface *, uint16_t m, const QelMisc *r) {
    return Set(m, r, fake->sentMisc);
}
QelIpmiStatus GetSyslog(QelIpmiInterface *, QelRemoteSysLogGroup *r) {
    return Get(r, fake->syslog);
}
QelIpmiStatus SetSyslog(QelIpmiInterface *, uint16_t m, const QelRemoteSysLogGroup *r) {
    return Set(m, r, fake->sentSyslog);
}

template <typename T> void StoreText(T &field, const std::string &text) {
    field.length = static_cast<decltype(field.length)>(text.size());
    std::memcpy(field.text, text.data(), text.size());
}
template <typename T> std::string TextOf(const T &field) {
    return std::string(field.text, field.length);
}
template <typename R> bool IsZero(const R &rec) {
    static const R zero{};
    return std::memcmp(&rec, &zero, sizeof(R)) == 0;
}

class NetServicesTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        state_ = std::make_unique<FakeServices>();
        fake = state_.get();
        QelIpmiInterface &t = Table();
        t.getQelDnsDdnsGroup = GetDns;
        t.setQelDnsDdnsGroup = SetDns;
        t.getQelSnmpGroup = GetSnmp;
        t.setQelSnmpGroup = SetSnmp;
        t.getQelMisc = GetMisc;
        t.setQelMisc = SetMisc;
        t.getQelRemoteSysLogGroup = GetSyslog;
        t.setQelRemoteSysLogGroup = SetSyslog;
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
    std::unique_ptr<FakeServices> state_;
};

// ---- booleans of the four groups -------------------------------------------

struct BoolCase {
    const char *name;
    SyscoreGetFn get;
    SyscoreSetFn set;
    uint16_t mask;
    uint16_t minBuffer;
    uint8_t *stored;     // in the fake's stored record
    const uint8_t *sent; // in the fake's last written record
    bool anyNonZero;     // the getter shows "1" for any non-zero byte
};

TEST_F(NetServicesTest, BooleansSendTheirByteUnderTheirMask) {
    const BoolCase cases[] = {
        {"DNS register", DnsEnabled, DnsEnable, 0x08, 2, &fake->dns.Enabled, &fake->sentDns.Enabled, false},
        {"DNS from DHCP", DnsFromDhcp, DnsEnableDhcp, 0x01, 2, &fake->dns.DhcpEnabled, &fake->sentDns.DhcpEnabled,
         false},
        {"domain from DHCP", DnsDomainNameFromDhcp, DnsDomainNameEnableDhcp, 0x20, 6, &fake->dns.DomainNameDhcp,
         &fake->sentDns.DomainNameDhcp, true},
        {"SNMP agent", SnmpIsEnabled, SnmpEnable, 0x01, 2, &fake->snmp.Enabled, &fake->sentSnmp.Enabled, false},
        {"syslog", RemoteSysLogGetEnable, RemoteSysLogSetEnable, 0x01, 2, &fake->syslog.Enabled,
         &fake->sentSyslog.Enabled, false},
    };
    for (const BoolCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.set("1"), 0u);
        EXPECT_EQ(fake->lastMask, c.mask);
        EXPECT_EQ(*c.sent, 1);
        ASSERT_EQ(c.set("0"), 0u);
        EXPECT_EQ(*c.sent, 0);

        Buffer buf(c.minBuffer);
        *c.stored = 2;
        ASSERT_EQ(c.get(buf.data(), c.minBuffer), 0u);
        EXPECT_EQ(buf.text(), c.anyNonZero ? "1" : "0");
        *c.stored = 1;
        ASSERT_EQ(c.get(buf.data(), c.minBuffer), 0u);
        EXPECT_EQ(buf.text(), "1");
        EXPECT_EQ(c.get(buf.data(), static_cast<uint16_t>(c.minBuffer - 1)), 2u);
        EXPECT_EQ(c.get(nullptr, c.minBuffer), 2u);
    }
    // Only the syslog switch takes any one-character text (as off).
    const int before = fake->sets;
    EXPECT_EQ(DnsEnable("true"), 2u);
    EXPECT_EQ(SnmpEnable("01"), 2u);
    EXPECT_EQ(fake->sets, before);
    ASSERT_EQ(RemoteSysLogSetEnable(""), 0u);
    EXPECT_EQ(fake->sentSyslog.Enabled, 0);
    ASSERT_EQ(RemoteSysLogSetEnable("x"), 0u);
    EXPECT_EQ(fake->sentSyslog.Enabled, 0);
    EXPECT_EQ(RemoteSysLogSetEnable("yes"), 2u);
    EXPECT_EQ(RemoteSysLogSetEnable(nullptr), 2u);
}

// ---- DNS servers ------------------------------------------------------------------

TEST_F(NetServicesTest, DnsServersAreFourNumbersOfAByte) {
    struct Case {
        const char *value;
        SyscoreStatus status;
        uint8_t bytes[4];
    } cases[] = {
        {"10.0.0.1", 0, {10, 0, 0, 1}},
        {"192.168.0.5 trailing", 0, {192, 168, 0, 5}},
        {"10.0.0", 14, {}},
        {"300.1.1.1", 2, {}},                        // never cut to 44.1.1.1
        {"1.2.3.4                         ", 2, {}}, // 32 characters
    };
    for (SyscoreSetFn set : {DnsSetPrimaryServerAddress, DnsSetSecondaryServerAddress}) {
        const bool primary = set == DnsSetPrimaryServerAddress;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.value);
            fake->sets = 0;
            fake->sentDns = QelDnsDdnsGroup{};
            EXPECT_EQ(set(c.value), c.status);
            if (c.status != 0) {
                EXPECT_EQ(fake->sets, 0);
                continue;
            }
            EXPECT_EQ(fake->lastMask, primary ? 0x02 : 0x04);
            QelDnsDdnsGroup expected{};
            std::memcpy(primary ? expected.Server1 : expected.Server2, c.bytes, 4);
            EXPECT_EQ(std::memcmp(&fake->sentDns, &expected, sizeof(expected)), 0);
        }
        EXPECT_EQ(set(nullptr), 2u);
    }
}

TEST_F(NetServicesTest, DnsServerGettersPrintDottedDecimal) {
    const uint8_t sample[4] = {192, 168, 0, 5};
    const uint8_t wide[4] = {192, 168, 100, 200};
    std::memcpy(fake->dns.Server1, sample, 4);
    std::memcpy(fake->dns.Server2, wide, 4);
    Buffer buf(12);
    EXPECT_EQ(DnsGetPrimaryServerAddress(buf.data(), 11), 2u);
    ASSERT_EQ(DnsGetPrimaryServerAddress(buf.data(), 12), 0u);
    EXPECT_EQ(buf.text(), "192.168.0.5");
    Buffer small(12);
    EXPECT_EQ(DnsGetSecondaryServerAddress(small.data(), 12), 10u);
    EXPECT_TRUE(small.untouchedFrom(0));
}

// ---- texts ----------------------------------------------------------------------------

struct TextCase {
    const char *name;
    SyscoreGetFn get;
    SyscoreSetFn set;
    size_t max;            // longest accepted text
    SyscoreStatus tooLong; // status of one character more
    uint16_t mask;
    uint16_t minBuffer;
    std::string (*sent)(); // the text of the last write
    void (*store)(const std::string &);
};

const TextCase kTexts[] = {
    {"controller DNS name", DnsGetQelName, DnsSetQelName, 64, 9, 0x10, 65, [] { return TextOf(fake->sentDns.QelName); },
     [](const std::string &s) { StoreText(fake->dns.QelName, s); }},
    {"domain name", DnsGetDomainName, DnsSetDomainName, 255, 2, 0x40, 9,
     [] { return TextOf(fake->sentDns.DomainName); }, [](const std::string &s) { StoreText(fake->dns.DomainName, s); }},
    {"read community", SnmpGetCommunityNameForGet, SnmpSetCommunityNameForGet, 32, 9, 0x02, 33,
     [] { return TextOf(fake->sentSnmp.CommunityName); },
     [](const std::string &s) { StoreText(fake->snmp.CommunityName, s); }},
    {"write community", SnmpGetCommunityNameForSet, SnmpSetCommunityNameForSet, 32, 9, 0x04, 33,
     [] { return TextOf(fake->sentSnmp.SetCommunityName); },
     [](const std::string &s) { StoreText(fake->snmp.SetCommunityName, s); }},
    {"SMTP server", SmtpGetServerIpAddress, SmtpSetServerIpAddress, 255, 2, 0x10, 257,
     [] { return TextOf(fake->sentMisc.ServerIpAddress); },
     [](const std::string &s) { StoreText(fake->misc.ServerIpAddress, s); }},
    {"syslog server 1", RemoteSysLogGetServer1, RemoteSysLogSetServer1, 512, 2, 0x04, 2,
     [] { return TextOf(fake->sentSyslog.Server1); }, [](const std::string &s) { StoreText(fake->syslog.Server1, s); }},
    {"syslog server 2", RemoteSysLogGetServer2, RemoteSysLogSetServer2, 512, 2, 0x08, 2,
     [] { return TextOf(fake->sentSyslog.Server2); }, [](const std::string &s) { StoreText(fake->syslog.Server2, s); }},
    {"syslog server 3", RemoteSysLogGetServer3, RemoteSysLogSetServer3, 512, 2, 0x10, 2,
     [] { return TextOf(fake->sentSyslog.Server3); }, [](const std::string &s) { StoreText(fake->syslog.Server3, s); }},
};

TEST_F(NetServicesTest, TextSettersStoreUpToTheirLimit) {
    for (const TextCase &c : kTexts) {
        SCOPED_TRACE(c.name);
        const std::string longest(c.max, 'n');
        ASSERT_EQ(c.set(longest.c_str()), 0u);
        EXPECT_EQ(fake->lastMask, c.mask);
        EXPECT_EQ(c.sent(), longest);
        ASSERT_EQ(c.set(""), 0u);
        EXPECT_EQ(c.sent(), "") << "the empty text clears the field";

        const int before = fake->sets;
        EXPECT_EQ(c.set((longest + "n").c_str()), c.tooLong);
        EXPECT_EQ(c.set(nullptr), 2u);
        EXPECT_EQ(fake->sets, before) << "refused texts send nothing";
    }
}

TEST_F(NetServicesTest, TextGettersNeedRoomForTheTerminator) {
    for (const TextCase &c : kTexts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.get(nullptr, 600), 2u);
        Buffer tiny(c.minBuffer);
        EXPECT_EQ(c.get(tiny.data(), static_cast<uint16_t>(c.minBuffer - 1)), 2u);

        const std::string stored(c.max, 's');
        c.store(stored);
        if (c.max >= c.minBuffer) {
            Buffer exact(c.max);
            EXPECT_EQ(c.get(exact.data(), static_cast<uint16_t>(c.max)), 10u);
            EXPECT_TRUE(exact.untouchedFrom(0));
        }
        const size_t room = std::max<size_t>(c.max + 1, c.minBuffer);
        Buffer fits(room);
        ASSERT_EQ(c.get(fits.data(), static_cast<uint16_t>(room)), 0u);
        EXPECT_EQ(fits.text(), stored);
    }
    // A stored length beyond the field never reads past it.
    fake->snmp.CommunityName.length = 200;
    std::memset(fake->snmp.CommunityName.text, 'c', sizeof(fake->snmp.CommunityName.text));
    Buffer buf(64);
    ASSERT_EQ(SnmpGetCommunityNameForGet(buf.data(), 64), 0u);
    EXPECT_EQ(buf.text(), std::string(32, 'c'));
}

TEST_F(NetServicesTest, DomainNameGetterSizes) {
    StoreText(fake->dns.DomainName, "MYDOMAIN1");
    Buffer nine(9);
    EXPECT_EQ(DnsGetDomainName(nine.data(), 9), 10u);
    Buffer ten(10);
    ASSERT_EQ(DnsGetDomainName(ten.data(), 10), 0u);
    EXPECT_EQ(ten.text(), "MYDOMAIN1");
    StoreText(fake->syslog.Server2, std::string(20, 'h'));
    Buffer sixteen(16);
    EXPECT_EQ(RemoteSysLogGetServer2(sixteen.data(), 16), 10u);
}

// ---- syslog port -------------------------------------------------------------------------

TEST_F(NetServicesTest, SyslogPortTakesTheLeadingNumber) {
    struct Case {
        const char *value;
        SyscoreStatus status;
        uint16_t port;
    } cases[] = {
        {"0", 0, 0},     {"514", 0, 514}, {"514ab", 0, 514}, {"514abc", 2, 0}, {"65535", 0, 65535},
        {"65536", 2, 0}, {"-1", 2, 0},    {"abc", 14, 0},    {"", 14, 0},      {"123456", 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        fake->sets = 0;
        EXPECT_EQ(RemoteSysLogSetPortNumber(c.value), c.status);
        EXPECT_EQ(fake->sets, c.status == 0 ? 1 : 0);
        if (c.status == 0) {
            EXPECT_EQ(fake->sentSyslog.Port, c.port);
            EXPECT_EQ(fake->lastMask, 0x02);
        }
    }
    EXPECT_EQ(RemoteSysLogSetPortNumber(nullptr), 2u);

    fake->syslog.Port = 514;
    Buffer buf(4);
    ASSERT_EQ(RemoteSysLogGetPortNumber(buf.data(), 4), 0u);
    EXPECT_EQ(buf.text(), "514");
    Buffer small(2);
    EXPECT_EQ(RemoteSysLogGetPortNumber(small.data(), 2), 10u);
    EXPECT_EQ(RemoteSysLogGetPortNumber(small.data(), 1), 2u);
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(NetServicesTest, SettersSendOnlyTheirField) {
    ASSERT_EQ(DnsSetQelName("bmc"), 0u);
    QelDnsDdnsGroup rest = fake->sentDns;
    rest.QelName = {};
    EXPECT_TRUE(IsZero(rest));
    ASSERT_EQ(SmtpSetServerIpAddress("mail.example"), 0u);
    QelMisc misc = fake->sentMisc;
    misc.ServerIpAddress = {};
    EXPECT_TRUE(IsZero(misc));
    ASSERT_EQ(RemoteSysLogSetServer3("log"), 0u);
    QelRemoteSysLogGroup syslog = fake->sentSyslog;
    syslog.Server3 = {};
    EXPECT_TRUE(IsZero(syslog));
}

TEST_F(NetServicesTest, ControllerFailuresGiveEleven) {
    char buf[600];
    fake->failGet = true;
    for (SyscoreGetFn get :
         {DnsEnabled, DnsGetPrimaryServerAddress, DnsGetQelName, DnsGetDomainName, SnmpIsEnabled,
          SnmpGetCommunityNameForGet, SmtpGetServerIpAddress, RemoteSysLogGetPortNumber, RemoteSysLogGetServer1}) {
        EXPECT_EQ(get(buf, sizeof(buf)), 11u);
    }
    fake->failGet = false;
    fake->failSet = true;
    EXPECT_EQ(DnsEnable("1"), 11u);
    EXPECT_EQ(DnsSetPrimaryServerAddress("1.2.3.4"), 11u);
    EXPECT_EQ(SnmpSetCommunityNameForGet("public"), 11u);
    EXPECT_EQ(SmtpSetServerIpAddress("mail"), 11u);
    EXPECT_EQ(RemoteSysLogSetPortNumber("514"), 11u);
}

} // namespace
