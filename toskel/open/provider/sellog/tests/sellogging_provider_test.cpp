/* OEM_ZORV_SELLogging: the two switches through their firmware accessors. */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_doubles.h"

namespace {

using log_doubles::LogProviderTest;
using log_doubles::state;

constexpr const char *kPath = "OEM_ZORV_SELLogging";

class SELLoggingTest : public LogProviderTest {};

TEST_F(SELLoggingTest, EachPropertyUsesItsOwnAccessor) {
    state.values["LoggingSELOEFEnabled"] = "1";
    state.values["LoggingSELSLEnabled"] = "0";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(kPath, "EventFilter", &s), "1");
    EXPECT_EQ(Get(kPath, "CircularLogging", &s), "0");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Describe("OEM_ZORV_SELLogging", "EventFilter"), "10|");
    EXPECT_EQ(Describe("OEM_ZORV_SELLogging", "CircularLogging"), "10|");

    state.calls.clear();
    EXPECT_EQ(om->ObjMgrSetProperty(h, kPath, "CircularLogging", "1"), 0u);
    EXPECT_EQ(state.calls, std::vector<std::string>{"LoggingSELSLEnabled=1"});
}

TEST_F(SELLoggingTest, RefusalsAndFailures) {
    state.calls.clear();
    EXPECT_NE(om->ObjMgrSetProperty(h, kPath, "EventFilter", "2"), 0u);
    EXPECT_TRUE(state.calls.empty());

    state.failing["LoggingSELOEFEnabled"] = 11; // command service does not answer
    state.failing["LoggingSELSLEnable"] = 2;    // firmware refused the change
    CIM_STATUS s = 99;
    Get(kPath, "EventFilter", &s);
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, kPath, "CircularLogging", "0"), 1u);
}

} // namespace
