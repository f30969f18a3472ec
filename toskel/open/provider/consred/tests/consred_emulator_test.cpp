/*
 * The console-redirection switches through the object manager over the whole
 * local stack against the emulated controller: the class's own properties,
 * and the two switch methods of the base provider's dispatcher, which every
 * provider that uses it answers (here OEM_ZORV_SMTP).
 */
#include <gtest/gtest.h>

#include <string>

#include "emulator_stack.h"
#include "objmgr.h"

namespace {

class ConsredStack : public EmulatorStack {
protected:
    ConsredStack() : EmulatorStack("consred-emu", 256) {}

    uint32_t Invoke(const char *path, const char *method, const char *value, CIM_STATUS *status) {
        uint32_t methodStatus = 99;
        *status = om->ObjMgrInvokeMethod(h, path, method, value, 1, nullptr, &methodStatus);
        return methodStatus;
    }
};

TEST_F(ConsredStack, SwitchMethodsReachTheController) {
    const std::string cr = "OEM_ZORV_ConsoleRedirection";
    CIM_STATUS s = 99;
    EXPECT_EQ(Invoke("OEM_ZORV_SMTP", "Local_vKVM_disable", "1", &s), 0u);
    EXPECT_EQ(s, 0u);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(cr, "Local_disable", &s), "1");
    EXPECT_EQ(Get(cr, "Post_Disable", &s), "0"); // the local switch's second byte is not the POST flag's field

    EXPECT_EQ(Invoke("OEM_ZORV_SMTP", "Post_vKVM_disable", "1", &s), 0u);
    EXPECT_EQ(Invoke(cr.c_str(), "Local_vKVM_disable", "0", &s), 0u);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Get(cr, "Post_Disable", &s), "1");
    EXPECT_EQ(Get(cr, "Local_disable", &s), "0");

    // A value other than "0" or "1": the method runs and its status refuses.
    EXPECT_EQ(Invoke("OEM_ZORV_SMTP", "Local_vKVM_disable", "2", &s), 2u);
    EXPECT_EQ(s, 0u);
}

TEST_F(ConsredStack, PropertiesRoundTrip) {
    const std::string cr = "OEM_ZORV_ConsoleRedirection";
    EXPECT_EQ(Set(cr, "KMPortNumber", "5910"), 0u);
    EXPECT_EQ(Set(cr, "KMPortNumber", "1023"), 4u);  // Min
    EXPECT_EQ(Set(cr, "KMPortNumber", "65536"), 4u); // not a 16-bit number
    EXPECT_EQ(Set(cr, "KMPortNumber", "443"), 11u);  // the HTTPS port
    EXPECT_EQ(Set(cr, "AccessPrivilege", "3"), 4u);
    EXPECT_EQ(Set(cr, "IEConsoleRedirectUsesJava", "2"), 4u);
    EXPECT_EQ(Set(cr, "ActiveSessions", "1"), 7u); // read-only, no setter
    ASSERT_NO_FATAL_FAILURE(Reopen());
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(cr, "KMPortNumber", &s), "5910");
    EXPECT_EQ(s, 0u);
}

} // namespace
