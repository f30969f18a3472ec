/* The product's class registry: every row defines and provides exactly the class it names. */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "objmgr_provider.h"
#include "oem_classes.h"
#include "settings_doubles.h"
#include "toskelconfig.h"

namespace {

using settings_doubles::ProviderTest;

// Checks the registry through the same lazy path that requests take: looking up a provider defines
// the class and registers its provider. The first test examines the rows one by one, then the
// teardown. The second keeps all classes defined at once for each controller type, then resolves
// the configuration mapping against them. Both rely on the ProviderTest fixture for their
// surroundings.
class OemRegistryTest : public ProviderTest {};

TEST_F(OemRegistryTest, EveryRowRegistersItsOwnClassName) {
    std::set<std::string> names;
    for (const ClassRegistryEntry *row = ClassRegistry; row->className != nullptr; ++row) {
        // A repeated name would never be reached by lookup, because FindRow returns the first
        // match; the set makes such a row visible.
        EXPECT_TRUE(names.insert(row->className).second) << "row twice: " << row->className;
        ProviderRecord *provider = ObjMgrGetProviderObject(row->className, OBJMGR_CAP_LOOKUP);
        // Has to be an ASSERT: the checks that follow dereference the provider, so continuing with
        // null would crash the test.
        ASSERT_NE(provider, nullptr) << row->className;
        EXPECT_STREQ(provider->className, row->className);
        EXPECT_NE(ObjMgrFindClass(row->className), nullptr) << row->className;
        // Stricter than the lookup, which accepts a provider as soon as one capability bit is
        // shared.
        EXPECT_EQ(provider->capabilities, PROVIDER_CAPABILITIES) << row->className;
    }
    // The loop above can only judge rows that exist, so these names are listed separately to catch
    // a row that was dropped.
    for (const char *cls : {"OEM_ZORV_QEL", "OEM_ZORV_System", "OEM_ZORV_NIC", "OEM_ZORV_DNS", "OEM_ZORV_SMTP",
                            "OEM_ZORV_SNMP", "OEM_ZORV_RemoteSyslog", "OEM_ZORV_ServerInfo"}) {
        EXPECT_EQ(names.count(cls), 1u) << cls;
    }
    /* Teardown deletes every defined class. */
    EXPECT_EQ(OemClassesUninit(), 0u);
    // OemClassesUninit returns success whatever its row functions return, so this lookup is what
    // shows that a class defined earlier is really gone.
    EXPECT_EQ(ObjMgrFindClass("OEM_ZORV_NIC"), nullptr);
}

/*
 * One run defines every class that has a registry row, as getconfig -f does:
 * on both controller types (they choose between property tables) the object
 * manager's pools and name block must hold them all at once.
 */
class WholeRunTest : public ProviderTest, public ::testing::WithParamInterface<int> {};

// Walks the list without taking its lock and returns 0 when there is no first link.
size_t Count(ListLink *list) {
    size_t n = 0;
    for (ListLink *l = ListGetFirst(list); l != nullptr; l = ListGetNext(l)) {
        ++n;
    }
    return n;
}

// Classes are deleted only at the end, so storage use adds up over all rows, and the totals in a
// failure message tell how much fitted before the failing class.
TEST_P(WholeRunTest, EveryRegisteredClassFitsOneRun) {
    // Must come before the first lookup, since definitions read the controller type once to choose
    // their tables.
    settings_doubles::state.qelType = GetParam();
    size_t classes = 0, properties = 0, qualifiers = 0;
    for (const ClassRegistryEntry *row = ClassRegistry; row->className != nullptr; ++row) {
        ASSERT_NE(ObjMgrGetProviderObject(row->className, OBJMGR_CAP_LOOKUP), nullptr)
            << row->className << " could not be defined after " << classes << " classes, " << properties
            << " properties and " << qualifiers << " qualifiers";
        ClassRecord *cls = ObjMgrFindClass(row->className);
        ASSERT_NE(cls, nullptr) << row->className;
        ++classes;
        qualifiers += Count(cls->qualifiers);
        for (ListLink *l = ListGetFirst(cls->properties); l != nullptr; l = ListGetNext(l)) {
            ++properties;
            // Qualifiers are counted per property, in addition to those of the class itself.
            qualifiers += Count(static_cast<PropertyRecord *>(l->object)->qualifiers);
        }
    }
    // Every object of the mapping tables that this controller type shows finds its class property.
    ExecutionContext ctx{};
    ctx.interfaceMask = TOSKEL_INTERFACE_LOCAL;
    size_t rows = 0;
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        // Objects this controller type does not show are skipped, as their properties need not
        // exist in the tables chosen for it.
        if (!ToskelConfigObjectSupported(&ctx, row->supportMask)) {
            continue;
        }
        ++rows;
        EXPECT_NE(ObjMgrFindClassProperty(row->className, row->classProperty), nullptr)
            << row->group << "/" << row->object << ": " << row->className << "." << row->classProperty;
    }
    // Keeps the test from passing without having checked anything, should the filter reject every
    // mapping row.
    EXPECT_GT(rows, 0u);
    RecordProperty("mappedObjects", static_cast<int>(rows));
    RecordProperty("classes", static_cast<int>(classes));
    RecordProperty("properties", static_cast<int>(properties));
    RecordProperty("qualifiers", static_cast<int>(qualifiers));
    // The distance from the start to the next free position is the space used by names; it is
    // recorded while all classes are still defined.
    RecordProperty("nameBytes", static_cast<int>(pObjMgr->names->next - pObjMgr->names->start));
    EXPECT_EQ(OemClassesUninit(), 0u);
}

// The value 1 selects the modular tables, and 0 stands for the other branch, as the definitions
// only compare with 1.
INSTANTIATE_TEST_SUITE_P(ControllerTypes, WholeRunTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // GoogleTest needs unique parameter names made of letters, digits or
                             // underscores; these two also make the report readable.
                             return info.param == 1 ? std::string("Modular") : std::string("Monolithic");
                         });

} // namespace
