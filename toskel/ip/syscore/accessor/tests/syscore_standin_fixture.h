// Test fixture for the controller-access layer against the emulated
// controller: each test starts the layer on a fresh controller state of its
// own, and the layer can be restarted so that nothing is served from a cache.
#ifndef SYSCORE_STANDIN_FIXTURE_H
#define SYSCORE_STANDIN_FIXTURE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fwcore.h"
#include "ostime_hook.h"

class SyscoreStandInTest : public ::testing::Test {
protected:
    // stateTemplate: the mkdtemp() template of the controller state folder.
    explicit SyscoreStandInTest(const char *stateTemplate) : stateTemplate_(stateTemplate) {}

    void SetUp() override {
        std::string tmpl = stateTemplate_;
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        setenv("QEL_EMULATOR_STATE", dir_.c_str(), 1);
        OSSetSleepHook([](unsigned) {});
        const SyscoreStatus st = FwcoreInit();
        if (st == SYSCORE_NO_LIBRARY) {
            GTEST_SKIP() << "stand-in host library not built";
        }
        ASSERT_EQ(st, 0u);
        up_ = true;
    }
    void TearDown() override {
        if (up_) {
            EXPECT_EQ(FwcoreUninit(), 0u);
        }
        OSSetSleepHook(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Restarts the layer, so that nothing is served from this run's caches.
    void Restart() {
        ASSERT_EQ(FwcoreUninit(), 0u);
        ASSERT_EQ(FwcoreInit(), 0u);
    }

private:
    const char *stateTemplate_;
    std::string dir_;
    bool up_ = false;
};

#endif
