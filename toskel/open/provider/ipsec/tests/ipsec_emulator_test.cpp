/*
 * OEM_ZORV_IPSec and OEM_ZORV_Ike through the object manager over the whole
 * local stack (providers, settings accessors, IPMI access) against the
 * emulated controller.  No configuration group maps these classes, so this
 * is where their entries are proven to reach the controller and come back.
 */
#include <gtest/gtest.h>

#include <string>

#include "emulator_stack.h"
#include "objmgr.h"

namespace {

class IpSecStack : public EmulatorStack {
protected:
    IpSecStack() : EmulatorStack("ipsec-emu", 256) {}
};

struct Value {
    const char *property;
    const char *value;
};

TEST_F(IpSecStack, IpSecEntryRoundTripsThroughTheController) {
    const std::string path = "OEM_ZORV_IPSec.IPSecurityId=3";
    const Value values[] = {
        {"FilterPolicyName", "vpn-east"},
        {"RemoteAddress", "2001:db8::77"},
        {"RemotePrefix", "8"},
        {"ProtocolPort", "500"},
        {"ProtocolPortDirection", "1"},
        {"LocalPort", "4500"},
        {"LocalPortDirection", "0"},
        {"RemotePort", "4501"},
        {"RemotePortDirection", "1"},
        {"TransformGroup", "2"},
        {"TransformGroupSetting", "4"},
        {"TunnelAddress", "2001:db8::1"},
        {"TunnelTransformGroup", "3"},
        {"TunnelTransformGroupSetting", "20"},
    };
    CIM_STATUS s = 99;
    const std::string untouched = Instance("OEM_ZORV_IPSec.IPSecurityId=4", nullptr, &s);
    ASSERT_EQ(s, 0u);
    for (const Value &v : values) {
        EXPECT_EQ(Set(path, v.property, v.value), 0u) << v.property << "=" << v.value;
    }
    ASSERT_NO_FATAL_FAILURE(Reopen());
    for (const Value &v : values) {
        EXPECT_EQ(Get(path, v.property), v.value) << v.property;
    }
    EXPECT_EQ(Get(path, "IPSecurityId"), "3");
    EXPECT_EQ(Instance(path, "Port", &s), "IPSecurityId=3;ProtocolPort=500;ProtocolPortDirection=1;LocalPort=4500;"
                                          "LocalPortDirection=0;RemotePort=4501;RemotePortDirection=1;");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Instance("OEM_ZORV_IPSec.IPSecurityId=4", nullptr, &s), untouched) << "another entry stays";

    /* A change list reaches the controller too, entry 16 being the last. */
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_IPSec.IPSecurityId=16", "FilterPolicyName=last,LocalPort=22"), 0u);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get("OEM_ZORV_IPSec.IPSecurityId=16", "FilterPolicyName"), "last");
    EXPECT_EQ(Get("OEM_ZORV_IPSec.IPSecurityId=16", "LocalPort"), "22");
}

TEST_F(IpSecStack, IpSecRefusals) {
    const std::string path = "OEM_ZORV_IPSec.IPSecurityId=1";
    CIM_STATUS s = 99;
    Get("OEM_ZORV_IPSec.IPSecurityId=17", "FilterPolicyName", &s);
    EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "IPSecurityId", "2"), CIM_STATUS_FAILED);
    EXPECT_EQ(Set(path, "FilterPolicyName", std::string(21, 'p').c_str()), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "ProtocolPort", "0"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "ProtocolPort", "65536"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "TransformGroup", "4"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "TransformGroupSetting", "3"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "LocalPortDirection", "2"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "RemotePrefix", "64"), CIM_STATUS_INVALID_PARAMETER) << "one character at most";
}

TEST_F(IpSecStack, IkeEntryRoundTripsThroughTheController) {
    const std::string path = "OEM_ZORV_Ike.IKeyExchangeId=2";
    const Value values[] = {
        {"FilterPolicyName", "ike-east"},
        {"RemoteAddress", "2001:db8::78"},
        {"SAlifetime", "3600"},
        {"DHgroup", "1"},
        {"Authentication", "2"},
        {"Encryption", "1"},
        {"Hash", "1"},
    };
    for (const Value &v : values) {
        EXPECT_EQ(Set(path, v.property, v.value), 0u) << v.property << "=" << v.value;
    }
    /* The PFS mode is written, but the controller's read image carries none: it reads 0. */
    EXPECT_EQ(Set(path, "PFSmode", "2"), 0u);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    for (const Value &v : values) {
        EXPECT_EQ(Get(path, v.property), v.value) << v.property;
    }
    EXPECT_EQ(Get(path, "PFSmode"), "0");
    EXPECT_EQ(Get(path, "IKeyExchangeId"), "2");
    EXPECT_EQ(Get("OEM_ZORV_Ike.IKeyExchangeId=1", "FilterPolicyName"), "") << "another entry stays";
    EXPECT_EQ(Get("OEM_ZORV_Ike.IKeyExchangeId=3", "SAlifetime"), Get("OEM_ZORV_Ike.IKeyExchangeId=4", "SAlifetime"));

    CIM_STATUS s = 99;
    for (const char *bad : {"OEM_ZORV_Ike.IKeyExchangeId=0", "OEM_ZORV_Ike.IKeyExchangeId=5",
                            "OEM_ZORV_Ike.ikeyexchangeid=2", "OEM_ZORV_Ike.IKeyExchangeId=2,IKeyExchangeId=3"}) {
        Get(bad, "Hash", &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << bad;
    }
    EXPECT_EQ(Set(path, "PFSmode", "3"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "DHgroup", "2"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "SAlifetime", "0"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, path.c_str(), "Encryption=0,Hash=0"), 0u);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(path, "Encryption"), "0");
    EXPECT_EQ(Get(path, "Hash"), "0");
    EXPECT_EQ(Get(path, "SAlifetime"), "3600") << "fields outside the change keep their values";
}

} // namespace
