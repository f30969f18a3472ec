/* The product's class registry: every row defines and provides exactly the class it names. */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "oem_classes.h"
#include "settings_doubles.h"

namespace {

using settings_doubles::ProviderTest;

class OemRegistryTest : public ProviderTest {};

TEST_F(OemRegistryTest, EveryRowRegistersItsOwnClassName) {
    std::set<std::string> names;
    for (const ClassRegistryEntry *row = ClassRegistry; row->className != nullptr; ++row) {
        EXPECT_TRUE(names.insert(row->className).second) << "row twice: " << row->className;
        ProviderRecord *provider = ObjMgrGetProviderObject(row->className, OBJMGR_CAP_LOOKUP);
        ASSERT_NE(provider, nullptr) << row->className;
        EXPECT_STREQ(provider->className, row->className);
        EXPECT_NE(ObjMgrFindClass(row->className), nullptr) << row->className;
        EXPECT_EQ(provider->capabilities, PROVIDER_CAPABILITIES) << row->className;
    }
    for (const char *cls : {"OEM_ZORV_QEL", "OEM_ZORV_System", "OEM_ZORV_NIC", "OEM_ZORV_DNS", "OEM_ZORV_SMTP",
                            "OEM_ZORV_SNMP", "OEM_ZORV_RemoteSyslog", "OEM_ZORV_ServerInfo"}) {
        EXPECT_EQ(names.count(cls), 1u) << cls;
    }
    /* Teardown deletes every defined class. */
    EXPECT_EQ(OemClassesUninit(), 0u);
    EXPECT_EQ(ObjMgrFindClass("OEM_ZORV_NIC"), nullptr);
}

} // namespace
