/* OEM_ZORV_IPSec and OEM_ZORV_Ike: class tables, keys, indexed maps, instances and change lists. */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "me_ipsec.h"
#include "netsec_test.h"

namespace {

using netsec_test::NetSecTest;
using settings_doubles::state;

class IpSecTest : public NetSecTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NetSecTest::SetUp());
        for (int i = 1; i <= 16; ++i) {
            state.values["IPSecGetInstanceID[" + std::to_string(i) + "]"] = std::to_string(i);
        }
        for (int i = 1; i <= 4; ++i) {
            state.values["IkeGetInstanceID[" + std::to_string(i) + "]"] = std::to_string(i);
        }
    }
};

TEST_F(IpSecTest, ClassTables) {
    CIM_STATUS s = 99;
    Get("OEM_ZORV_IPSec.IPSecurityId=1", "FilterPolicyName", &s);
    ASSERT_EQ(s, 0u);
    Get("OEM_ZORV_Ike.IKeyExchangeId=1", "FilterPolicyName", &s);
    ASSERT_EQ(s, 0u);
    const struct {
        const char *cls, *property, *description;
    } rows[] = {
        {"OEM_ZORV_IPSec", "IPSecurityId", "2|Read=1;Key=1;Min=1;Max=16"},
        {"OEM_ZORV_IPSec", "FilterPolicyName", "0|MaxLen=20"},
        {"OEM_ZORV_IPSec", "RemotePrefix", "0|MaxLen=1"},
        {"OEM_ZORV_IPSec", "LocalPort", "4|Min=1;Max=65535"},
        {"OEM_ZORV_IPSec", "LocalPortDirection", "10|"},
        {"OEM_ZORV_IPSec", "TunnelTransformGroupSetting",
         "6|ValueMap=0,1,2,4,8,10,20;Values=NoEncryption,3DES-CBC,AES-CBC,AES-CTR,HMAC-SHA1,AES-XCBC-MAC,HMAC-MD5"},
        {"OEM_ZORV_Ike", "IKeyExchangeId", "2|Read=1;Key=1;Min=1;Max=4"},
        {"OEM_ZORV_Ike", "SAlifetime", "4|Min=1;Max=65535"},
        {"OEM_ZORV_Ike", "PFSmode", "2|Max=2"},
        {"OEM_ZORV_Ike", "Hash", "2|Max=1"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Describe(r.cls, r.property), r.description) << r.cls << "." << r.property;
    }
}

TEST_F(IpSecTest, KeysSelectTheEntry) {
    state.values["IPSecGetFrPlyName[16]"] = "vpn";
    state.values["IkeGetHash[4]"] = "1";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get("OEM_ZORV_IPSec.IPSecurityId=16", "FilterPolicyName", &s), "vpn");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Get("OEM_ZORV_Ike.IKeyExchangeId=4", "Hash", &s), "1");
    EXPECT_EQ(s, 0u);
    for (const char *path : {"OEM_ZORV_IPSec.IPSecurityId=17", "OEM_ZORV_IPSec.IPSecurityId=0",
                             "OEM_ZORV_IPSec.IPSecurityId=1,IPSecurityId=2", "OEM_ZORV_IPSec.ipsecurityid=1",
                             "OEM_ZORV_Ike.IKeyExchangeId=0", "OEM_ZORV_Ike.IKeyExchangeId=5",
                             "OEM_ZORV_Ike.IKeyExchangeId=2,X=1", "OEM_ZORV_Ike.IkeyExchangeId=2"}) {
        Get(path, "FilterPolicyName", &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << path;
    }
    EXPECT_EQ(Set("OEM_ZORV_IPSec.IPSecurityId=3", "IPSecurityId", "4"), CIM_STATUS_FAILED) << "no setter";
    Get("OEM_ZORV_IPSec.IPSecurityId=3", "NoSuchProperty", &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED);

    EXPECT_EQ(Set("OEM_ZORV_IPSec.IPSecurityId=5", "RemoteAddress", "2001:db8::5"), 0u);
    EXPECT_EQ(state.values["IPSecSetRemoteAddr[5]"], "2001:db8::5");
    EXPECT_EQ(Set("OEM_ZORV_Ike.IKeyExchangeId=2", "PFSmode", "3"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set("OEM_ZORV_Ike.IKeyExchangeId=2", "DHgroup", "1"), 0u);
    EXPECT_EQ(state.values["IkeSetDhGrp[2]"], "1");
    EXPECT_EQ(Set("OEM_ZORV_IPSec.IPSecurityId=1", "TransformGroupSetting", "3"), CIM_STATUS_INVALID_PARAMETER)
        << "not in the value map";
    state.failing["IkeSetSaLifetime[1]"] = 2;
    EXPECT_EQ(Set("OEM_ZORV_Ike.IKeyExchangeId=1", "SAlifetime", "3600"), CIM_STATUS_FAILED);
}

TEST_F(IpSecTest, InstancesAndChangeLists) {
    CIM_STATUS s = 99;
    const std::string all = Instance("OEM_ZORV_IPSec.IPSecurityId=3", nullptr, &s);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(all.rfind("IPSecurityId=3;IPSecurityId=3;FilterPolicyName=;", 0), 0u) << all;
    EXPECT_EQ(Instance("OEM_ZORV_IPSec.IPSecurityId=3", "Port", &s),
              "IPSecurityId=3;ProtocolPort=;ProtocolPortDirection=;LocalPort=;LocalPortDirection=;RemotePort=;"
              "RemotePortDirection=;");

    /* Rows are chosen by exact pair names: a shorter row name inside a longer pair name is not set. */
    settings_doubles::ClearCalls();
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_IPSec.IPSecurityId=3", "RemotePortDirection=1"), 0u);
    EXPECT_EQ(state.calls, std::vector<std::string>{"IPSecSetRemotePortDir[3]=1"});
    settings_doubles::ClearCalls();
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_IPSec.IPSecurityId=3", "TransformGroupSetting=2"), 0u);
    EXPECT_EQ(state.calls, std::vector<std::string>{"IPSecSetTrnfmGrpSet[3]=2"});
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_IPSec.IPSecurityId=3", "RemotePortDirection=1,RemotePort=500"), 0u);
    EXPECT_EQ(state.values["IPSecSetRemotePort[3]"], "500");
    EXPECT_EQ(state.values["IPSecSetRemotePortDir[3]"], "1");
    /* The change stops at the first failing row; rows before it stay set. */
    state.failing["IPSecSetLocalPort[4]"] = 2;
    settings_doubles::ClearCalls();
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_IPSec.IPSecurityId=4", "RemotePort=9,LocalPort=8,ProtocolPort=7"),
              CIM_STATUS_FAILED);
    EXPECT_EQ(state.calls, (std::vector<std::string>{"IPSecSetProtocolPort[4]=7", "IPSecSetLocalPort[4]=8"}));
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_Ike.IKeyExchangeId=2", "Encryption=1,Hash=0"), 0u);
    EXPECT_EQ(state.values["IkeSetEncryption[2]"], "1");
    EXPECT_EQ(state.values["IkeSetHash[2]"], "0");
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_Ike.IKeyExchangeId=9", "Hash=0"), CIM_STATUS_INVALID_PARAMETER);
}

} // namespace
