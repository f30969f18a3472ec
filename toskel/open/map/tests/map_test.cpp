/* Bring-up and teardown of the object model. */
#include <gtest/gtest.h>

#include "map.h"
#include "memmgr.h"
#include "objmgr_provider.h"
#include "objmgr_test_support.h"
#include "ostime_hook.h"

namespace {

using objmgr_test::ForceTeardown;
using objmgr_test::fwcore;
using objmgr_test::ResetDoubles;

// Runs bring-up and teardown against test doubles that count the calls to the controller-access
// layer and can make it fail. The memory manager, the object manager and the flag are global, so
// each test must start with none of them present. The doubles are reset before a test and the
// layers are torn down after it.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDoubles(); }
    void TearDown() override {
        // MapUninit would not do here: one test creates a memory manager on its own while the flag
        // is clear, and MapUninit then returns early.
        ForceTeardown();
        OSSetSleepHook(nullptr);
    }
};

TEST_F(MapTest, BringUpCreatesPoolsObjectManagerAndStartsControllerAccess) {
    ASSERT_EQ(MapInit(), 0u);
    EXPECT_EQ(bMapInitialized, 1);
    EXPECT_EQ(fwcore.initCalls, 1);
    // The pause at the end of bring-up, as recorded by the doubles.
    EXPECT_EQ(objmgr_test::sleptMs, 20u);
    ASSERT_NE(pMemMgr, nullptr);
    ASSERT_NE(pObjMgr, nullptr);
    EXPECT_EQ(pObjMgr->magic, OBJMGR_MAGIC);
    EXPECT_EQ(pObjMgr->classLimit, 64);
    EXPECT_EQ(pObjMgr->propertyLimit, 600);
    EXPECT_EQ(pObjMgr->qualifierLimit, 1024);
    EXPECT_EQ(pObjMgr->providerLimit, 64);
    EXPECT_EQ(pObjMgr->handleLimit, 8);
    EXPECT_EQ(pObjMgr->parentNameLimit, 64);
    EXPECT_EQ(pObjMgr->classes, nullptr);
    EXPECT_EQ(pObjMgr->providers, nullptr);
    ASSERT_NE(pObjMgr->names, nullptr);
    EXPECT_EQ(pObjMgr->names->end - pObjMgr->names->start, 32768);

    /* Seven pools in plan order, each sized for the record it holds. */
    const uint32_t plan[][2] = {
        {sizeof(ObjMgrRecord), 1},       {sizeof(ListLink), 1752},     {sizeof(ClassRecord), 64},
        {sizeof(PropertyRecord), 600},   {sizeof(ProviderRecord), 64}, {sizeof(ObjMgrHandle), 8},
        {sizeof(QualifierRecord), 1024},
    };
    // The 1752 links match the limits for classes, properties, qualifiers and providers together:
    // 64 + 600 + 1024 + 64.
    MemPool *pool = pMemMgr->firstPool;
    for (const auto &p : plan) {
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->elementSize, p[0]);
        EXPECT_EQ(pool->count, p[1]);
        pool = pool->next;
    }
    // Nothing may follow the seventh pool.
    EXPECT_EQ(pool, nullptr);
    EXPECT_GT(MemMgrGetNumAllocatedBytes(), 0u);
}

TEST_F(MapTest, SecondBringUpCreatesNothing) {
    ASSERT_EQ(MapInit(), 0u);
    ObjMgrRecord *om = pObjMgr;
    // An equal byte count afterwards shows that the second call allocated nothing, even where the
    // pointer alone would not reveal it.
    uint32_t bytes = MemMgrGetNumAllocatedBytes();
    EXPECT_EQ(MapInit(), 0u);
    EXPECT_EQ(pObjMgr, om);
    EXPECT_EQ(MemMgrGetNumAllocatedBytes(), bytes);
    EXPECT_EQ(fwcore.initCalls, 1);
}

TEST_F(MapTest, TeardownUndoesEverythingAndCanBeRepeated) {
    ASSERT_EQ(MapInit(), 0u);
    ASSERT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
    EXPECT_EQ(MapUninit(), 0u);
    EXPECT_EQ(bMapInitialized, 0);
    EXPECT_EQ(pMemMgr, nullptr);
    EXPECT_EQ(pObjMgr, nullptr);
    EXPECT_EQ(fwcore.uninitCalls, 1);
    // The lookup has no object manager to search and must answer with null.
    EXPECT_EQ(ObjMgrFindClass("C"), nullptr);

    EXPECT_EQ(MapUninit(), 0u) << "teardown without bring-up does nothing";
    EXPECT_EQ(fwcore.uninitCalls, 1);

    ASSERT_EQ(MapInit(), 0u) << "the object model can be opened again";
    // Classes do not outlive a teardown, so the same name can be created again.
    EXPECT_EQ(ObjMgrFindClass("C"), nullptr);
    EXPECT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
}

TEST_F(MapTest, ControllerAccessFailureIsReturnedAndStopsBringUp) {
    // The status must reach the caller unchanged.
    fwcore.initStatus = 23;
    EXPECT_EQ(MapInit(), 23u);
    EXPECT_EQ(bMapInitialized, 0);
    EXPECT_EQ(pObjMgr, nullptr) << "the object manager is not initialised";
    EXPECT_EQ(fwcore.uninitCalls, 0);
}

TEST_F(MapTest, ExistingMemoryManagerGives12300) {
    // The second creation, inside MapInit, then fails, so controller access is never started.
    ASSERT_EQ(MemMgrInit(), 0u);
    EXPECT_EQ(MapInit(), CIM_STATUS_NO_MEMORY_MANAGER);
    EXPECT_EQ(fwcore.initCalls, 0);
    EXPECT_EQ(bMapInitialized, 0);
}

TEST_F(MapTest, ObjectManagerTeardownChecksTheRecord) {
    ASSERT_EQ(MapInit(), 0u);
    // A wrong mark makes the teardown refuse and keep the record. It is put back so that the next
    // call can release it.
    pObjMgr->magic = 0;
    EXPECT_EQ(ObjMgrUninit(), CIM_STATUS_BAD_RECORD);
    pObjMgr->magic = OBJMGR_MAGIC;
    EXPECT_EQ(ObjMgrUninit(), 0u);
    EXPECT_EQ(pObjMgr, nullptr);
    EXPECT_EQ(ObjMgrUninit(), 0u) << "no record: nothing to do";
    EXPECT_EQ(ObjMgrCreateClass("C", nullptr), CIM_STATUS_FAILED) << "no object manager to hold it";
    EXPECT_EQ(CimClassesInit(), 0u);
}

TEST_F(MapTest, ObjectManagerWithoutMemoryGives503) {
    // The object manager takes its record from the memory manager, so this test depends on none
    // being left over.
    ASSERT_EQ(pMemMgr, nullptr);
    EXPECT_EQ(ObjMgrInit(), CIM_STATUS_NO_MEMORY);
    EXPECT_EQ(pObjMgr, nullptr);
}

} // namespace
