#include "objmgr_test_support.h"

#include "fwcore.h"
#include "map.h"
#include "memmgr.h"
#include "objmgr_provider.h"
#include "oem_classes.h"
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

/*
 * The rest of what the controller-access start-up defines, so that a settings
 * accessor linked in by accident never drags the real start-up in beside the
 * double above.  No controller is reached in these tests.
 */
QelIpmiInterface *g_pQelIpmi = nullptr;
uint8_t *fwcoreConfig = nullptr;

uint32_t QelMwCheckAvail(void) {
    return 1;
}

uint32_t QelMwSetDebug(void) {
    return 0;
}

uint32_t QelMwProcessCmd(const char *, char *, uint32_t) {
    return 1;
}

/*
 * An empty class registry for the tests that bring the object model up with
 * classes of their own.  It is weak so that a test with a registry of its own
 * replaces it, and it keeps the product's registry (and with it every
 * provider and settings accessor) out of these test programs.
 */
__attribute__((weak)) extern const ClassRegistryEntry ClassRegistry[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

/* The registry the object model of these tests works from: the test's own, or the empty one above. */
namespace {
[[maybe_unused]] const bool g_registryInstalled = (ClassRegistryInstall(ClassRegistry), true);
} // namespace
