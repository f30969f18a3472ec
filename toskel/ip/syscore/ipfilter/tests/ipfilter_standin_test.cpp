// Address-security and local-configuration-lock accessors against the
// emulated controller, each test on a fresh controller state.
#include <gtest/gtest.h>

#include <string>

#include "fwcore.h"
#include "syscore_ipfilter.h"
#include "syscore_standin_fixture.h"

namespace {

class StandIn : public SyscoreStandInTest {
protected:
    StandIn() : SyscoreStandInTest("syscore-sec") {}
};

std::string Get(SyscoreGetFn get) {
    char buf[64] = {};
    const SyscoreStatus st = get(buf, sizeof(buf));
    return st == 0 ? std::string(buf) : "<" + std::to_string(st) + ">";
}

TEST_F(StandIn, SettingsReachTheNextRunOneFieldAtATime) {
    ASSERT_EQ(SecEnforcedClientIpEnable("1"), 0u);
    ASSERT_EQ(SecSetEnforcedClientIp("10.20.30.40"), 0u);
    ASSERT_EQ(SecSetEnforcedClientIpMask("255.255.0.0"), 0u);
    ASSERT_EQ(SecSetEnforcedIpBlockEnable("1"), 0u);
    ASSERT_EQ(SecSetEnforcedIpBlockFailcount("0x10"), 0u);
    ASSERT_EQ(SecSetEnforcedIpBlockFailWindow("600"), 0u);
    ASSERT_EQ(SecSetEnforcedIpBlockPenaltyTime("4000000000"), 0u);
    ASSERT_EQ(LocalCfgDisable("1"), 0u);
    EXPECT_EQ(SecSetEnforcedIpBlockFailcount("300"), SYSCORE_BAD_ARGUMENT);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Get(SecEnforcedClientIpEnabled), "1");
    EXPECT_EQ(Get(SecGetEnforcedClientIp), "10.20.30.40");
    EXPECT_EQ(Get(SecGetEnforcedClientIpMask), "255.255.0.0");
    EXPECT_EQ(Get(SecGetEnforcedIpBlockEnabled), "1");
    EXPECT_EQ(Get(SecGetEnforcedIpBlockFailcount), "16");
    EXPECT_EQ(Get(SecGetEnforcedIpBlockFailWindow), "600");
    EXPECT_EQ(Get(SecGetEnforcedIpBlockPenaltyTime), "4000000000");
    EXPECT_EQ(Get(LocalCfgDisabled), "1");
    EXPECT_EQ(Get(BbbCfgDisabled), "0") << "the POST lock was not touched";
    ASSERT_EQ(BbbCfgDisable("1"), 0u);
    ASSERT_EQ(LocalCfgDisable("0"), 0u);
    EXPECT_EQ(Get(BbbCfgDisabled), "1");
    EXPECT_EQ(Get(LocalCfgDisabled), "0");
}

} // namespace
