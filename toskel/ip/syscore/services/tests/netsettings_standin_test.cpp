// The teaming, IPv6, IPMI-over-LAN and service accessors against the emulated
// controller: what a setter sends comes back through its getter after the
// controller-access layer restarts (so nothing is served from a cache), and
// the fields a setter does not name stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fwcore.h"
#include "syscore_ipmilan.h"
#include "syscore_ipv6.h"
#include "syscore_services.h"
#include "syscore_standin_fixture.h"
#include "syscore_teaming.h"

namespace {

class NetSettingsStandIn : public SyscoreStandInTest {
protected:
    NetSettingsStandIn() : SyscoreStandInTest("syscore-netsettings") {}
    static std::string Get(SyscoreGetFn get, uint16_t length = 300) {
        std::string buf(length, '\0');
        const SyscoreStatus st = get(buf.data(), length);
        return st == 0 ? std::string(buf.c_str()) : "<" + std::to_string(st) + ">";
    }

    struct Row {
        SyscoreSetFn set;
        SyscoreGetFn get;
        std::string value;
    };
    // Sets every row, then reads every row back after a restart.
    void RoundTrip(const std::vector<Row> &rows) {
        for (const Row &r : rows) {
            EXPECT_EQ(r.set(r.value.c_str()), 0u) << r.value;
        }
        ASSERT_NO_FATAL_FAILURE(Restart());
        for (const Row &r : rows) {
            EXPECT_EQ(Get(r.get), r.value);
        }
    }
};

TEST_F(NetSettingsStandIn, Teaming) {
    ASSERT_NO_FATAL_FAILURE(RoundTrip({
        {NicSetTeamingMode, NicGetTeamingMode, "4"},
        {NicSetTeamingPollMode, NicGetTeamingPollMode, "1"},
        {NicSetTeamingArpInterval, NicGetTeamingArpInterval, "1500"},
        {NicSetTeamingArpIpTarget, NicGetTeamingArpIpTarget, "10.0.0.1,10.0.0.2"},
        {NicSetTeamingLacpRate, NicGetTeamingLacpRate, "1"},
        {NicSetTeamingDownDelay, NicGetTeamingDownDelay, "200"},
        {NicSetTeamingUpDelay, NicGetTeamingUpDelay, "300"},
        {NicSetTeamingMiiMon, NicGetTeamingMiiMon, "65535"},
        {NicSetTeamingPrimary, NicGetTeamingPrimary, "2"},
    }));
    // A shorter target moves the later fields in the packed image: they must stay.
    EXPECT_EQ(NicSetTeamingArpIpTarget("10.9.9.9"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(NicGetTeamingArpIpTarget), "10.9.9.9");
    EXPECT_EQ(Get(NicGetTeamingLacpRate), "1");
    EXPECT_EQ(Get(NicGetTeamingMiiMon), "65535");
    EXPECT_EQ(Get(NicGetTeamingPrimary), "2");
}

TEST_F(NetSettingsStandIn, Ipv6AndItsWebAddress) {
    ASSERT_NO_FATAL_FAILURE(RoundTrip({
        {IPv6Enabled, IPv6Enable, "1"},
        {IPv6SetIPAddress, IPv6GetIPAddress, "2001:db8::10"},
        {IPv6SetIPGateway, IPv6GetIPGateway, "2001:db8::1"},
        {IPv6SetPrefixLen, IPv6GetPrefixLen, "64"},
        {IPv6SetAutoConfig, IPv6GetAutoConfig, "1"},
        {IPv6SetAutoDns, IPv6GetAutoDns, "1"},
        {IPv6SetDnsSr1Address, IPv6GetDnsSr1Address, "2001:db8::53"},
        {IPv6SetDnsSr2Address, IPv6GetDnsSr2Address, std::string(39, 'e')},
        {IPv6URLSet, IPv6URLGet, "https://[2001:db8::10]:443/"},
    }));
    EXPECT_EQ(IPv6SetIPAddress("::1"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(IPv6GetIPAddress), "::1");
    EXPECT_EQ(Get(IPv6GetDnsSr2Address), std::string(39, 'e'));
    EXPECT_EQ(Get(IPv6GetPrefixLen), "64");
}

TEST_F(NetSettingsStandIn, Services) {
    ASSERT_NO_FATAL_FAILURE(RoundTrip({
        {WebserverEnable, WebserverEnabled, "1"},
        {WebserverSetMaxConnections, WebserverGetMaxConnections, "3"},
        {WebserverSetIdleTimeout, WebserverGetIdleTimeout, "1800"},
        {WebserverSetHttpPortNumber, WebserverGetHttpPortNumber, "8080"},
        {WebserverSetHttpsPortNumber, WebserverGetHttpsPortNumber, "8443"},
        {TelnetEnable, TelnetEnabled, "1"},
        {TelnetSetMaxConnections, TelnetGetMaxConnections, "2"},
        {TelnetSetIdleTimeout, TelnetGetIdleTimeout, "70000"},
        {TelnetSetPortNumber, TelnetGetPortNumber, "2323"},
        {Telnet7fBackspaceEnable, Telnet7fBackspaceEnabled, "1"},
        {SshEnable, SshEnabled, "1"},
        {SshSetMaxConnections, SshGetMaxConnections, "4"},
        {SshSetIdleTimeout, SshGetIdleTimeout, "600"},
        {SshSetPortNumber, SshGetPortNumber, "2222"},
        {ToskelEnable, ToskelEnabled, "1"},
        {ToskelSetMaxConnections, ToskelGetMaxConnections, "4"},
        {ToskelSetIdleTimeout, ToskelGetIdleTimeout, "1920"},
    }));
    EXPECT_EQ(WebserverSetHttpPortNumber("81"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(WebserverGetHttpPortNumber), "81");
    EXPECT_EQ(Get(WebserverGetHttpsPortNumber), "8443");
    EXPECT_EQ(Get(WebserverGetIdleTimeout), "1800");
}

TEST_F(NetSettingsStandIn, IpmiOverLan) {
    ASSERT_NO_FATAL_FAILURE(RoundTrip({
        {IpmiLanEnable, IpmiLanEnabled, "1"},
        {IpmiLanSetPrivilege, IpmiLanGetPrivilege, "3"},
        {IpmiLanSetPetCommunityName, IpmiLanGetPetCommunityName, "trapcommunity18chr"},
        {IpmiLanAlertsEnable, IpmiLanAlertsEnabled, "1"},
    }));
    EXPECT_EQ(IpmiLanEnable("0"), 0u);
    EXPECT_EQ(Get(IpmiLanEnabled), "0");

    uint8_t key[IPMILAN_KEY_SIZE];
    for (uint8_t i = 0; i < IPMILAN_KEY_SIZE; ++i) {
        key[i] = static_cast<uint8_t>(0x11 * (i % 15 + 1));
    }
    EXPECT_EQ(IpmiLanSetEncryptionKey(key, sizeof(key)), 0u);
    uint8_t back[IPMILAN_KEY_SIZE] = {};
    EXPECT_EQ(IpmiLanGetEncryptionKey(back, sizeof(back)), 0u);
    EXPECT_EQ(std::memcmp(back, key, sizeof(key)), 0);
}

} // namespace
