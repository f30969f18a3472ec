#include "objmgr_test_support.h"

#include "fwcore.h"
#include "map.h"
#include "memmgr.h"
#include "objmgr_provider.h"
#include "ostime_hook.h"

namespace objmgr_test {

FwcoreDouble fwcore;
unsigned sleptMs = 0;

namespace {
void FakeSleep(unsigned ms) {
    sleptMs += ms;
}
} // namespace

void ResetDoubles() {
    fwcore = FwcoreDouble{};
    sleptMs = 0;
    OSSetSleepHook(FakeSleep);
}

void ForceTeardown() {
    MapUninit();
    /* A failed bring-up leaves its parts in place; drop them for the next test. */
    pObjMgr = nullptr;
    MemMgrUninit();
    bMapInitialized = 0;
}

void ObjectModelTest::SetUp() {
    ResetDoubles();
    ASSERT_EQ(MapInit(), 0u);
}

void ObjectModelTest::TearDown() {
    ForceTeardown();
    OSSetSleepHook(nullptr);
}

} // namespace objmgr_test

/* The controller-access start-up double. */
SyscoreStatus FwcoreInit(void) {
    objmgr_test::fwcore.initCalls++;
    return objmgr_test::fwcore.initStatus;
}

SyscoreStatus FwcoreUninit(void) {
    objmgr_test::fwcore.uninitCalls++;
    return SYSCORE_SUCCESS;
}
