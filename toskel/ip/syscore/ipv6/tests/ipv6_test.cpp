// IPv6 settings and IPv6 web address accessors against an in-test
// controller-access table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_ipv6.h"
#include "syscore_test_table.h"

namespace {

struct FakeIpv6 {
    QelIPv6ExtGroup stored{};
    QelIPv6URLGroup url{};
    bool failGet = false;
    bool failSet = false;
    int sets = 0;
    uint16_t mask = 0;
    QelIPv6ExtGroup sent{};
    QelIPv6URLGroup sentUrl{};
} fake;

void Store(QelText8<40> &field, const char *text) {
    field.length = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field.text, text, field.length);
}

std::string Sent(const QelText8<40> &field) {
    return std::string(field.text, field.length);
}

class Ipv6SettingsTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = FakeIpv6{};
        Table().getQelIPv6ExtGroup = [](QelIpmiInterface *, QelIPv6ExtGroup *rec) {
            if (fake.failGet) {
                return QelIpmiStatus{QELIPMI_CMD_FAILED};
            }
            *rec = fake.stored;
            return QelIpmiStatus{QELIPMI_SUCCESS};
        };
        Table().setQelIPv6ExtGroup = [](QelIpmiInterface *, uint16_t mask, const QelIPv6ExtGroup *rec) {
            ++fake.sets;
            fake.mask = mask;
            fake.sent = *rec;
            return QelIpmiStatus{fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS};
        };
        Table().getQelIPv6URLGroup = [](QelIpmiInterface *, QelIPv6URLGroup *rec) {
            if (fake.failGet) {
                return QelIpmiStatus{QELIPMI_CMD_FAILED};
            }
            *rec = fake.url;
            return QelIpmiStatus{QELIPMI_SUCCESS};
        };
        Table().setQelIPv6URLGroup = [](QelIpmiInterface *, uint16_t mask, const QelIPv6URLGroup *rec) {
            ++fake.sets;
            fake.mask = mask;
            fake.sentUrl = *rec;
            return QelIpmiStatus{fake.failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS};
        };
    }
};

TEST_F(Ipv6SettingsTest, SettersStoreOneFieldUnderItsMask) {
    const std::string a39(39, 'f');
    struct Case {
        SyscoreSetFn setter;
        std::string value;
        SyscoreStatus want;
        uint16_t mask; // 0: nothing may be sent
        std::function<std::string()> field;
        std::string stored;
    };
    auto address = [] { return Sent(fake.sent.Address); };
    auto gateway = [] { return Sent(fake.sent.Gateway); };
    auto dns1 = [] { return Sent(fake.sent.DnsServer1); };
    auto dns2 = [] { return Sent(fake.sent.DnsServer2); };
    auto prefix = [] { return std::to_string(fake.sent.PrefixLen); };
    auto enabled = [] { return std::to_string(fake.sent.Enabled); };
    auto autoConfig = [] { return std::to_string(fake.sent.AutoConfig); };
    auto autoDns = [] { return std::to_string(fake.sent.AutoDns); };
    const Case cases[] = {
        {IPv6SetIPAddress, a39, 0, 0x02, address, a39},
        {IPv6SetIPAddress, a39 + "f", 2, 0, address, ""},
        {IPv6SetIPAddress, "not checked here", 0, 0x02, address, "not checked here"},
        {IPv6SetIPAddress, "", 0, 0x02, address, ""},
        {IPv6SetIPGateway, "fe80::1", 0, 0x04, gateway, "fe80::1"},
        {IPv6SetDnsSr1Address, "2001:db8::53", 0, 0x100, dns1, "2001:db8::53"},
        {IPv6SetDnsSr2Address, "2001:db8::54", 0, 0x200, dns2, "2001:db8::54"},
        {IPv6SetDnsSr2Address, a39 + "ff", 2, 0, dns2, ""},
        {IPv6SetPrefixLen, "64", 0, 0x08, prefix, "64"},
        {IPv6SetPrefixLen, "128", 0, 0x08, prefix, "128"},
        {IPv6SetPrefixLen, "64/x", 0, 0x08, prefix, "64"}, // the leading number counts
        {IPv6SetPrefixLen, "12345", 2, 0, prefix, ""},
        {IPv6SetPrefixLen, "a64", 14, 0, prefix, ""},
        {IPv6SetPrefixLen, "", 14, 0, prefix, ""},
        // 300 does not fit the byte: refused, not stored as 44.
        {IPv6SetPrefixLen, "300", 2, 0, prefix, ""},
        {IPv6Enabled, "1", 0, 0x01, enabled, "1"},
        {IPv6Enabled, "2", 2, 0, enabled, ""},
        {IPv6SetAutoConfig, "1", 0, 0x10, autoConfig, "1"},
        {IPv6SetAutoDns, "0", 0, 0x80, autoDns, "0"},
        {IPv6SetAutoDns, "true", 2, 0, autoDns, ""},
    };
    for (const Case &c : cases) {
        fake = FakeIpv6{};
        EXPECT_EQ(c.setter(c.value.c_str()), c.want) << c.value;
        EXPECT_EQ(fake.sets, c.mask != 0 ? 1 : 0) << c.value;
        if (c.mask != 0) {
            EXPECT_EQ(fake.mask, c.mask) << c.value;
            EXPECT_EQ(c.field(), c.stored) << c.value;
        }
    }
    EXPECT_EQ(IPv6SetIPAddress(nullptr), 2u);
    EXPECT_EQ(IPv6SetPrefixLen(nullptr), 2u);
    fake.failSet = true;
    EXPECT_EQ(IPv6SetIPAddress("::1"), 11u);
}

TEST_F(Ipv6SettingsTest, GettersCopyStoredTextsAndNumbers) {
    fake.stored.Enabled = 1;
    fake.stored.AutoConfig = 2; // only 1 reads as on
    fake.stored.AutoDns = 5;
    fake.stored.PrefixLen = 64;
    fake.stored.ExtAddr2PrefixLength = 48;
    fake.stored.LinkLocalPrefixLength = 10;
    Store(fake.stored.Address, "2001:db8::10");
    Store(fake.stored.DnsServer1, "2001:db8::53");
    Store(fake.stored.ExtendedAddress2, "2001:db8::2");
    fake.stored.ExtendedAddress[0].PrefixLength = 33; // address 3
    Store(fake.stored.ExtendedAddress[0].Address, "2001:db8::3");
    fake.stored.ExtendedAddress[12].PrefixLength = 99; // address 15
    Store(fake.stored.ExtendedAddress[12].Address, "2001:db8::15");
    struct Case {
        SyscoreGetFn getter;
        const char *want;
    };
    const Case cases[] = {
        {IPv6Enable, "1"},
        {IPv6GetAutoConfig, "0"},
        {IPv6GetAutoDns, "5"},
        {IPv6GetPrefixLen, "64"},
        {IPv6GetIPAddress, "2001:db8::10"},
        {IPv6GetIPGateway, ""},
        {IPv6GetDnsSr1Address, "2001:db8::53"},
        {IPv6GetDnsSr2Address, ""},
        {IPv6GetLinkAddress, ""},
        {IPv6GetExtAddr2, "2001:db8::2"},
        {IPv6GetExtAddr2PrefixLen, "48"},
        {IPv6GetLinkLocalPrefixLen, "10"},
        {IPv6GetExtAddr3, "2001:db8::3"},
        {IPv6GetExtAddr3PrefixLen, "33"},
        {IPv6GetExtAddr15, "2001:db8::15"},
        {IPv6GetExtAddr15PrefixLen, "99"},
        {IPv6GetExtAddr9, ""},
        {IPv6GetExtAddr9PrefixLen, "0"},
    };
    for (const Case &c : cases) {
        Buffer b(64);
        EXPECT_EQ(c.getter(b.data(), 64), 0u) << c.want;
        EXPECT_EQ(b.text(), c.want);
        // The text and its terminator, nothing else.
        EXPECT_TRUE(b.untouchedFrom(std::strlen(c.want) + 1)) << c.want;
    }
}

TEST_F(Ipv6SettingsTest, GettersBoundTheCallersBuffer) {
    Store(fake.stored.LinkLocalAddress, "fe80::1");
    Store(fake.stored.Address, "::1");
    Buffer b(64);
    EXPECT_EQ(IPv6GetLinkAddress(b.data(), 2), 10u);
    EXPECT_EQ(IPv6GetIPAddress(b.data(), 40), 2u);
    EXPECT_EQ(IPv6GetIPGateway(b.data(), 40), 2u);
    EXPECT_EQ(IPv6GetExtAddr15(b.data(), 1), 2u);
    EXPECT_EQ(IPv6Enable(nullptr, 2), 2u);
    EXPECT_TRUE(b.untouchedFrom(0));
    EXPECT_EQ(IPv6GetIPAddress(b.data(), 41), 0u);
    EXPECT_EQ(b.text(), "::1");

    // A stored length beyond the field never reads past it.
    fake.stored.DnsServer1.length = 200;
    std::memset(fake.stored.DnsServer1.text, 'd', sizeof(fake.stored.DnsServer1.text));
    Buffer wide(64);
    EXPECT_EQ(IPv6GetDnsSr1Address(wide.data(), 64), 0u);
    EXPECT_EQ(wide.text(), std::string(40, 'd'));

    fake.failGet = true;
    EXPECT_EQ(IPv6GetExtAddr2(wide.data(), 64), 11u);
}

TEST_F(Ipv6SettingsTest, WebAddress) {
    const std::string u80(80, 'u');
    EXPECT_EQ(IPv6URLSet((u80 + "u").c_str()), 2u);
    EXPECT_EQ(fake.sets, 0);
    EXPECT_EQ(IPv6URLSet(u80.c_str()), 0u);
    EXPECT_EQ(fake.mask, 0x01);
    EXPECT_EQ(std::string(fake.sentUrl.URL.text, fake.sentUrl.URL.length), u80);
    EXPECT_EQ(IPv6URLSet(nullptr), 2u);

    fake.url = fake.sentUrl;
    Buffer b(96);
    EXPECT_EQ(IPv6URLGet(b.data(), 81), 2u);
    EXPECT_TRUE(b.untouchedFrom(0));
    EXPECT_EQ(IPv6URLGet(b.data(), 82), 0u);
    EXPECT_EQ(b.text(), u80);

    fake.failGet = true;
    EXPECT_EQ(IPv6URLGet(b.data(), 82), 11u);
    fake.failSet = true;
    EXPECT_EQ(IPv6URLSet("http://[::1]/"), 11u);
}

} // namespace
