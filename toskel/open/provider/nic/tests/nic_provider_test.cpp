/* OEM_ZORV_NIC: class tables, the address and mask checks, the property map and the methods. */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "me_nic.h"
#include "settings_doubles.h"

namespace {

using settings_doubles::ProviderTest;
using settings_doubles::state;

constexpr const char *kNic = "OEM_ZORV_NIC";

class NicTest : public ProviderTest {};

struct Row {
    const char *property;
    const char *description; /* type|qualifiers, or "-" when the class lacks the property */
};

/* Every property of the table for monolithic controllers, in class order. */
const Row kMonolithic[] = {
    {"Enabled", "10|"},
    {"IPv4Enabled", "10|"},
    {"IpAddress", "14|"},
    {"SubnetMask", "14|"},
    {"Gateway", "14|"},
    {"MacAddress", "0|Read="},
    {"DhcpEnabled", "10|"},
    {"Speed", "2|Min=0;Max=1"},
    {"Duplex", "2|Min=0;Max=1"},
    {"MTU", "4|Min=576;Max=1500"},
    {"AutoNegotiation", "10|"},
    {"TcpRetransmitMin", "6|Min=2;Max=1024"},
    {"TcpRetransmitMax", "6|Min=8;Max=1024"},
    {"TcpMsl", "6|Min=0;Max=200"},
    {"IpTtl", "6|Min=1;Max=255"},
    {"ReassTtl", "6|Min=0;Max=200"},
    {"SrttBase", "6|Min=0;Max=256"},
    {"SrttDefault", "6|Min=6;Max=384"},
    {"IpSubnetsLocal", "10|"},
    {"VLanEnabled", "10|"},
    {"VLanId", "4|Min=1;Max=4094"},
    {"VLanPriority", "2|Min=0;Max=7"},
    {"Mode", "2|ValueMap=0,1,2,3;Values=Shared NIC,Shared NIC with Teaming-LOM2,QEL Dedicated NIC,Shared NIC with "
             "Teaming-All LOMs"},
    {"TeamingMode", "2|ValueMap=0,1,2,3,4,5,6;Values=Balance-RR,Active-Backup,Balance XOR,Broadcast,802.3ad,Balance-"
                    "TLB,Balance-ALB"},
    {"TeamingPollMode", "2|ValueMap=0,1;Values=Link Status,ARP"},
    {"TeamingArpInterval", "6|Min=500;Max=65535"},
    {"TeamingArpTarget", "0|MaxLen=255"},
    {"TeamingLacpRate", "2|ValueMap=0,1;Values=Slow,Fast"},
    {"TeamingDownDelay", "6|Min=0;Max=65535"},
    {"TeamingUpDelay", "6|Min=0;Max=65535"},
    {"TeamingMiiMon", "6|Min=100;Max=65535"},
    {"TeamingPrimary", "2|ValueMap=0,1,2;Values=None,1,2"},
    {"NicSelection", "0|"},
    {"ActiveLOM", "0|"},
    {"LOMLinkStatus", "0|"},
    {"LOMLinkSpeed", "0|"},
    {"LOMLinkMode", "0|"},
};

TEST_F(NicTest, ClassTableOfMonolithicController) {
    for (const Row &r : kMonolithic) {
        EXPECT_EQ(Describe(kNic, r.property), r.description) << r.property;
    }
    EXPECT_EQ(Describe(kNic, "enabled"), "-");
    std::string text;
    ASSERT_TRUE(Qualifier(kNic, "MacAddress", "Read"));
}

TEST_F(NicTest, ModularControllerHasReadOnlyVlanAndNoLomRows) {
    state.qelType = 1;
    const Row differences[] = {
        {"VLanEnabled", "10|Read=1"},
        {"VLanId", "4|Read=1;Min=1;Max=4094"},
        {"VLanPriority", "2|Read=1;Min=0;Max=7"},
        {"TeamingPrimary", "2|ValueMap=0,1,2;Values=None,1,2"},
        {"NicSelection", "-"},
        {"ActiveLOM", "-"},
        {"LOMLinkStatus", "-"},
        {"LOMLinkSpeed", "-"},
        {"LOMLinkMode", "-"},
        {"MTU", "4|Min=576;Max=1500"},
    };
    for (const Row &r : differences) {
        EXPECT_EQ(Describe(kNic, r.property), r.description) << r.property;
    }
    /* The provider's map still serves the row the class lacks. */
    state.values["NicGetNicSelection"] = "Dedicated";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(kNic, "NicSelection", &s), "Dedicated");
    EXPECT_EQ(s, 0u);
}

TEST_F(NicTest, SetChecksAddressesMasksAndDhcp) {
    struct Case {
        const char *property;
        const char *value;
        const char *dhcp; /* what NicIsDhcpEnabled reads; nullptr: the read fails */
        CIM_STATUS want;
        const char *setterCall; /* expected setter call, or nullptr when none */
    };
    const Case cases[] = {
        {"SubnetMask", "255.255.255.255", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"SubnetMask", "255.255.255.254", "0", 0, "NicSetSubnetMask=255.255.255.254"},
        {"SubnetMask", "255.255.254.0", "0", 0, "NicSetSubnetMask=255.255.254.0"},
        {"SubnetMask", "0.0.0.0", "0", 0, "NicSetSubnetMask=0.0.0.0"},
        {"SubnetMask", "255.0.255.0", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"SubnetMask", "255.255.253.0", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"SubnetMask", "255.255.255.0", "1", 0, "NicSetSubnetMask=255.255.255.0"}, /* DHCP does not matter */
        {"Gateway", "0.0.0.0", "1", 0, "NicSetGatewayAddress=0.0.0.0"},
        {"Gateway", "10.0.0.1", "1", CIM_STATUS_NOT_SUPPORTED, nullptr},
        {"Gateway", "10.0.0.1", "0", 0, "NicSetGatewayAddress=10.0.0.1"},
        {"IpAddress", "0.0.0.0", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"IpAddress", "127.0.0.1", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"IpAddress", "224.0.0.1", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"IpAddress", "223.255.255.1", "0", 0, "NicSetIpAddress=223.255.255.1"},
        {"IpAddress", "223.255.255.1", "1", CIM_STATUS_NOT_SUPPORTED, nullptr},
        {"IpAddress", "1.2.3", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"IpAddress", "10.1.2.3", nullptr, CIM_STATUS_FAILED, nullptr},
        {"MTU", "575", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"MTU", "0x5dc", "0", 0, "NicSetMtu=1500"},
        {"Mode", "4", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Mode", "3", "0", 0, "NicSetOperatingMode=3"},
        {"VLanId", "0", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Speed", "2", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Enabled", "yes", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"MacAddress", "00:11:22:33:44:55", "0", CIM_STATUS_NOT_SUPPORTED, nullptr},
        {"TeamingMode", "7", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"TeamingMode", "6", "0", 0, "NicSetTeamingMode=6"},
        {"TeamingArpTarget", "10.0.0.1,10.0.0.2", "0", 0, "NicSetTeamingArpIpTarget=10.0.0.1,10.0.0.2"},
        {"NoSuchProperty", "1", "0", CIM_STATUS_NOT_FOUND, nullptr},
    };
    for (const Case &c : cases) {
        settings_doubles::Reset();
        if (c.dhcp != nullptr) {
            state.values["NicIsDhcpEnabled"] = c.dhcp;
        } else {
            state.failing["NicIsDhcpEnabled"] = SYSCORE_CONTROLLER_FAILED;
        }
        EXPECT_EQ(Set(kNic, c.property, c.value), c.want) << c.property << " " << c.value;
        std::vector<std::string> setterCalls;
        for (const std::string &call : state.calls) {
            if (call.find('=') != std::string::npos) {
                setterCalls.push_back(call);
            }
        }
        EXPECT_EQ(setterCalls,
                  c.setterCall == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.setterCall})
            << c.property << " " << c.value;
    }
}

TEST_F(NicTest, SubnetMaskCheckAcceptsEveryContiguousPrefixBelow32) {
    for (int prefix = 0; prefix <= 32; ++prefix) {
        uint32_t mask = prefix == 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
        std::string text = std::to_string(mask >> 24) + "." + std::to_string((mask >> 16) & 0xFF) + "." +
                           std::to_string((mask >> 8) & 0xFF) + "." + std::to_string(mask & 0xFF);
        const CIM_STATUS want = prefix < 32 ? CIM_STATUS_SUCCESS : CIM_STATUS_INVALID_PARAMETER;
        EXPECT_EQ(MeNicValidateSubnetMask(text.c_str()), want) << text;
    }
    EXPECT_EQ(MeNicValidateSubnetMask("255.255.255"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeNicPropertyValidate(nullptr, "OEM_ZORV_DNS", "MTU", "1500", nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeNicPropertyValidate(nullptr, kNic, "MTU", nullptr, nullptr), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(NicTest, GetAndInstanceFollowTheMap) {
    state.values["NicGetIpAddress"] = "10.1.2.3";
    state.values["NicGetMtu"] = "1500";
    state.values["NicGetOperatingMode"] = "2";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(kNic, "IpAddress", &s), "10.1.2.3");
    EXPECT_EQ(s, 0u);
    state.failing["NicGetSubnetMask"] = SYSCORE_CONTROLLER_FAILED;
    Get(kNic, "SubnetMask", &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED);
    state.values["NicGetTeamingMiiMon"] = "500";
    EXPECT_EQ(Get(kNic, "TeamingMiiMon", &s), "500");
    EXPECT_EQ(s, 0u);
    Get(kNic, "Bogus", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_FOUND);

    /* The instance follows the map, where Mode stands after MTU. */
    alignas(InstanceBuffer) char buf[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
    ASSERT_EQ(om->ObjMgrGetInstance(h, kNic, "Mode,MTU,IpAddress", inst), 0u);
    EXPECT_EQ(Names(inst), "IpAddress,MTU,Mode");
    EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "Mode"), "2");
}

TEST_F(NicTest, ModifyInstanceValidatesAndNormalisesEveryPair) {
    state.values["NicIsDhcpEnabled"] = "0";
    EXPECT_EQ(om->ObjMgrModifyInstance(h, kNic, "MTU=0x400,IpAddress=10.0.0.9"), 0u);
    std::vector<std::string> sets;
    for (const std::string &call : state.calls) {
        if (call.find('=') != std::string::npos) {
            sets.push_back(call);
        }
    }
    EXPECT_EQ(sets, (std::vector<std::string>{"NicSetIpAddress=10.0.0.9", "NicSetMtu=1024"}));

    settings_doubles::ClearCalls();
    state.values["NicIsDhcpEnabled"] = "1";
    EXPECT_EQ(om->ObjMgrModifyInstance(h, kNic, "MTU=1400,IpAddress=10.0.0.9"), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(state.values["NicSetMtu"], "1024") << "nothing is set when a pair is refused";
}

TEST_F(NicTest, MethodsNeedTheirRights) {
    for (const char *op : {"NicSendPing", "NicGetInterfaceInfo", "NicGetArpInfo", "NicGetNetStat", "NicGetTeamInfo"}) {
        state.results[op] = SYSCORE_BAD_ARGUMENT;
    }
    struct Case {
        uint32_t rights;
        const char *method;
        const char *in;
        CIM_STATUS want;
        uint32_t methodStatus;
    };
    const Case cases[] = {
        {0x1, "GetTeamingInfo", nullptr, 0, 2},
        {0x1, "Reset", nullptr, 0, 0},
        {0x1, "SendPing", "10.0.0.1", CIM_STATUS_ACCESS_DENIED, 0},
        {0x1, "GetInterfaceInfo", nullptr, CIM_STATUS_ACCESS_DENIED, 0},
        {0x1, "GetArpInfo", nullptr, CIM_STATUS_ACCESS_DENIED, 0},
        {0x1, "GetNetworkInfo", nullptr, CIM_STATUS_ACCESS_DENIED, 0},
        {0x2, "SendPing", "10.0.0.1", 0, 2},
        {0x2, "GetInterfaceInfo", nullptr, 0, 2},
        {0x2, "GetArpInfo", nullptr, CIM_STATUS_ACCESS_DENIED, 0},
        {0x100, "GetArpInfo", nullptr, 0, 2},
        {0x100, "GetNetworkInfo", nullptr, 0, 2},
        {0x100, "SendPing", nullptr, CIM_STATUS_NOT_SUPPORTED, 0},
        {0x100, "GetTeamingInfo", nullptr, CIM_STATUS_ACCESS_DENIED, 0},
        {0xFFFFFFFF, "reset", nullptr, CIM_STATUS_NOT_SUPPORTED, 0},
    };
    for (const Case &c : cases) {
        AuthContext rights = {c.rights, 0, 1};
        ASSERT_EQ(om->ObjMgrSetAuthContext(h, &rights), 0u);
        char out[64] = {};
        uint32_t methodStatus = 77;
        EXPECT_EQ(om->ObjMgrInvokeMethod(h, kNic, c.method, c.in, sizeof(out), out, &methodStatus), c.want)
            << c.method << " " << c.rights;
        EXPECT_EQ(methodStatus, c.methodStatus) << c.method << " " << c.rights;
    }
    uint32_t methodStatus = 0;
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, kNic, "Reset", nullptr, 0, nullptr, nullptr), CIM_STATUS_INVALID_PARAMETER);
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, nullptr), 0u);
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, kNic, "GetArpInfo", nullptr, 0, nullptr, &methodStatus), 0u);
    EXPECT_EQ(methodStatus, 2u);
}

} // namespace
