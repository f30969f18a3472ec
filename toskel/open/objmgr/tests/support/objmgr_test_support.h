/*
 * Test support for the object manager's unit tests: a controller-access
 * start-up double (FwcoreInit / FwcoreUninit) and a fixture that brings the
 * object model up and down around each test without real waits.
 */
#ifndef OBJMGR_TEST_SUPPORT_H
#define OBJMGR_TEST_SUPPORT_H

#include <cstdint>

#include <gtest/gtest.h>

namespace objmgr_test {

/* What the FwcoreInit double answers and how often both were called. */
struct FwcoreDouble {
    uint32_t initStatus = 0;
    int initCalls = 0;
    int uninitCalls = 0;
};
extern FwcoreDouble fwcore;

/* Milliseconds the code under test asked OSSleep for (the sleep hook). */
extern unsigned sleptMs;

/* Installs the sleep hook and resets the double. */
void ResetDoubles();

/* Tears down whatever a test left behind (object model, memory manager). */
void ForceTeardown();

/* Brings the object model up in SetUp and down in TearDown. */
class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace objmgr_test

#endif
