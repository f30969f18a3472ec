// The stand-in host library and the emulator's tool in a test's set-up: the
// test is skipped only when this build does not make them (QEL_COMPONENTS),
// and fails when the build makes them and they are missing.
#ifndef QELTEST_STANDIN_H
#define QELTEST_STANDIN_H

#include <gtest/gtest.h>

#include "qeltest/emulator.h"

// In the function of the set-up itself (its skip and failure end the test).
#define QELTEST_REQUIRE_STAND_IN()                                                                                     \
    do {                                                                                                               \
        if (!::qeltest::BuildMakesStandIn()) {                                                                         \
            GTEST_SKIP() << "this build makes no stand-in host library";                                               \
        }                                                                                                              \
        ASSERT_EQ(::qeltest::StandInMissing(), "") << "missing from this build";                                       \
    } while (0)

#endif
