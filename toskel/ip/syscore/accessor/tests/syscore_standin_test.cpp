// The settings accessors against the emulated controller: each test starts
// the controller-access layer on a fresh controller state of its own.
#include <gtest/gtest.h>

#include <string>

#include "fwcore.h"
#include "syscore_netsvc.h"
#include "syscore_nic.h"
#include "syscore_qel.h"
#include "syscore_standin_fixture.h"
#include "syscore_system.h"

namespace {

class StandIn : public SyscoreStandInTest {
protected:
    StandIn() : SyscoreStandInTest("syscore-standin") {}
    // Reads one value through a getter.
    static std::string Get(SyscoreGetFn get, uint16_t length = 600) {
        std::string buf(length, '\0');
        const SyscoreStatus st = get(buf.data(), length);
        EXPECT_EQ(st, 0u);
        return st == 0 ? std::string(buf.c_str()) : "<" + std::to_string(st) + ">";
    }
};

TEST_F(StandIn, FactoryNetworkSettings) {
    EXPECT_EQ(Get(NicGetIpAddress), "192.168.0.120");
    EXPECT_EQ(Get(NicGetSubnetMask), "255.255.255.0");
    EXPECT_EQ(Get(NicGetGatewayAddress), "192.168.0.1");
    EXPECT_EQ(Get(NicIsDhcpEnabled), "0");
    EXPECT_EQ(Get(DnsGetPrimaryServerAddress), "192.168.0.2");
    EXPECT_EQ(Get(DnsGetSecondaryServerAddress), "192.168.0.3");
    EXPECT_EQ(Get(DnsGetQelName), "qel-emulated");
    EXPECT_EQ(Get(DnsGetDomainName), "lab.example.com");
    EXPECT_EQ(Get(DnsEnabled), "1");
    EXPECT_EQ(Get(SnmpIsEnabled), "1");
    EXPECT_EQ(Get(SnmpGetCommunityNameForGet), "public");
    EXPECT_EQ(Get(SmtpGetServerIpAddress), "192.168.0.25");
    EXPECT_EQ(Get(RemoteSysLogGetEnable), "1");
    EXPECT_EQ(Get(RemoteSysLogGetPortNumber), "514");
    EXPECT_EQ(Get(RemoteSysLogGetServer1), "192.168.0.30");
    EXPECT_EQ(Get(RemoteSysLogGetServer2), "syslog.lab.example.com");
}

TEST_F(StandIn, WritesReachTheControllerAndOnlyTheirField) {
    ASSERT_EQ(NicSetIpAddress("10.1.2.3"), 0u);
    ASSERT_EQ(DnsSetQelName("bmc-7"), 0u);
    ASSERT_EQ(SnmpSetCommunityNameForGet("tavern"), 0u);
    ASSERT_EQ(RemoteSysLogSetServer3("log3.example"), 0u);
    ASSERT_EQ(RemoteSysLogSetPortNumber("1514"), 0u);
    ASSERT_EQ(SmtpSetServerIpAddress("mail.example"), 0u);
    ASSERT_EQ(NicSetTcpMsl("120"), 0u);
    ASSERT_EQ(NicSetOperatingMode("2"), 0u);
    ASSERT_EQ(QelSetTimezoneOffset("-3600"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(NicGetIpAddress), "10.1.2.3");
    EXPECT_EQ(Get(DnsGetQelName), "bmc-7");
    EXPECT_EQ(Get(DnsGetDomainName), "lab.example.com") << "the other DNS fields are kept";
    EXPECT_EQ(Get(SnmpGetCommunityNameForGet), "tavern");
    EXPECT_EQ(Get(SnmpIsEnabled), "1");
    EXPECT_EQ(Get(RemoteSysLogGetServer3), "log3.example");
    EXPECT_EQ(Get(RemoteSysLogGetServer2), "syslog.lab.example.com");
    EXPECT_EQ(Get(RemoteSysLogGetPortNumber), "1514");
    EXPECT_EQ(Get(SmtpGetServerIpAddress), "mail.example");
    EXPECT_EQ(Get(NicGetTcpMsl), "120");
    EXPECT_EQ(Get(NicGetOperatingMode), "2");
    EXPECT_EQ(Get(QelGetTimezoneOffset), "-3600");
}

TEST_F(StandIn, ControllerAndSystemReads) {
    // Values vary with the emulated controller; each read must succeed and
    // give a terminated text.
    for (SyscoreGetFn get : {QelGetName, QelGetFirmwareVersion, QelGetType, QelGetTime, QelFwUpdateTftpEnabled,
                             QelAsrEnabled, SystemGetPowerStatus, SystemGetQuorvel, SystemGetSysRevision,
                             SystemGetEth1Mac, NicGetMacAddress, NicIsEnabled, NicGetMtu}) {
        Get(get);
    }
    const std::string power = Get(SystemGetPowerStatus);
    EXPECT_TRUE(power == "ON" || power == "OFF") << power;
}

} // namespace
