// IPsec and IKE entry accessors against the emulated controller, each test
// on a fresh controller state.
#include <gtest/gtest.h>

#include <string>

#include "fwcore.h"
#include "syscore_ipsec.h"
#include "syscore_standin_fixture.h"

namespace {

class StandIn : public SyscoreStandInTest {
protected:
    StandIn() : SyscoreStandInTest("syscore-sec") {}
};

using IndexedGet = SyscoreStatus (*)(uint32_t, char *, uint16_t);
std::string Get(IndexedGet get, uint32_t index) {
    char buf[64] = {};
    const SyscoreStatus st = get(index, buf, sizeof(buf));
    return st == 0 ? std::string(buf) : "<" + std::to_string(st) + ">";
}

TEST_F(StandIn, IpsecEntriesKeepTheirOwnFields) {
    ASSERT_EQ(IPSecSetFrPlyName(16, "vpn-west"), 0u);
    ASSERT_EQ(IPSecSetRemoteAddr(16, "2001:db8::/32"), 0u);
    ASSERT_EQ(IPSecSetRemotePrefix(16, "32"), 0u);
    ASSERT_EQ(IPSecSetLocalPort(16, "0x1F4"), 0u);
    ASSERT_EQ(IPSecSetLocalPortDir(16, "1"), 0u);
    ASSERT_EQ(IPSecSetTrnfmGrp(16, "2"), 0u);
    ASSERT_EQ(IPSecSetTrnfmGrpSet(16, "10"), 0u);
    ASSERT_EQ(IPSecSetTunnelAddr(16, "192.0.2.1"), 0u);
    ASSERT_EQ(IPSecSetTunnelTrnfmGrpSet(16, "20"), 0u);
    ASSERT_EQ(IPSecSetFrPlyName(1, "other"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(IPSecGetFrPlyName, 16), "vpn-west");
    EXPECT_EQ(Get(IPSecGetRemoteAddr, 16), "2001:db8::/32");
    EXPECT_EQ(Get(IPSecGetRemotePrefix, 16), "32");
    EXPECT_EQ(Get(IPSecGetLocalPort, 16), "500");
    EXPECT_EQ(Get(IPSecGetLocalPortDir, 16), "1");
    EXPECT_EQ(Get(IPSecGetRemotePortDir, 16), "0");
    EXPECT_EQ(Get(IPSecGetTrnfmGrp, 16), "2");
    EXPECT_EQ(Get(IPSecGetTrnfmGrpSet, 16), "10");
    EXPECT_EQ(Get(IPSecGetTunnelAddr, 16), "192.0.2.1");
    EXPECT_EQ(Get(IPSecGetTunnelTrnfmGrpSet, 16), "20");
    EXPECT_EQ(Get(IPSecGetFrPlyName, 1), "other");
    EXPECT_EQ(Get(IPSecGetInstanceID, 16), "16");
}

TEST_F(StandIn, IkeReadImageCarriesNoPfsMode) {
    ASSERT_EQ(IkeSetFrPlyName(4, "ike-4"), 0u);
    ASSERT_EQ(IkeSetSaLifetime(4, "28800"), 0u);
    ASSERT_EQ(IkeSetPfsMode(4, "2"), 0u);
    ASSERT_EQ(IkeSetDhGrp(4, "1"), 0u);
    ASSERT_EQ(IkeSetAuth(4, "2"), 0u);
    ASSERT_EQ(IkeSetEncryption(4, "1"), 0u);
    ASSERT_EQ(IkeSetHash(4, "1"), 0u);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(IkeGetFrPlyName, 4), "ike-4");
    EXPECT_EQ(Get(IkeGetSaLifetime, 4), "28800");
    EXPECT_EQ(Get(IkeGetPfsMode, 4), "0") << "the mode is sent but never read back";
    EXPECT_EQ(Get(IkeGetDhGrp, 4), "1");
    EXPECT_EQ(Get(IkeGetAuth, 4), "2");
    EXPECT_EQ(Get(IkeGetEncryption, 4), "1");
    EXPECT_EQ(Get(IkeGetHash, 4), "1");
    EXPECT_EQ(Get(IkeGetHash, 1), "0");
}

} // namespace
