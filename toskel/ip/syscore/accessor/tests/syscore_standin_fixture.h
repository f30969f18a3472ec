// Test fixture for the controller-access layer against the emulated
// controller: each test starts the layer on a fresh controller state of its
// own, and the layer can be restarted so that nothing is served from a cache.
#ifndef SYSCORE_STANDIN_FIXTURE_H
#define SYSCORE_STANDIN_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fwcore.h"
#include "ostime_hook.h"
#include "qeltest/emulator.h"
#include "qeltest/standin.h"

class SyscoreStandInTest : public ::testing::Test {
protected:
    // prefix: the name of the test's folder (controller state inside).
    explicit SyscoreStandInTest(const char *prefix) : prefix_(prefix) {}

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        emu_ = std::make_unique<qeltest::EmulatedController>(prefix_);
        ASSERT_TRUE(emu_->Dir().Valid());
        emu_->Export();
        OSSetSleepHook([](unsigned) {});
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override {
        if (up_) {
            EXPECT_EQ(FwcoreUninit(), 0u);
        }
        OSSetSleepHook(nullptr);
        emu_.reset();
    }
    // Restarts the layer, so that nothing is served from this run's caches
    // (call it under ASSERT_NO_FATAL_FAILURE).
    void Restart() {
        up_ = false;
        ASSERT_EQ(FwcoreUninit(), 0u);
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    // The emulator's tool with these words on this test's state; its exit status.
    int Tool(const std::vector<std::string> &words) const { return emu_->Tool(words).exitCode; }
    // The emulator's request journal (emptied after reading when clear).
    std::vector<std::string> Journal(bool clear = false) const { return emu_->Journal(clear); }

private:
    // Starts the layer over the stand-in host library, held by its full path while the layer loads it.
    void Start() {
        qeltest::StandInHold hold;
        ASSERT_EQ(hold.Error(), "");
        ASSERT_EQ(FwcoreInit(), 0u);
        up_ = true;
    }

    const char *prefix_;
    std::unique_ptr<qeltest::EmulatedController> emu_;
    bool up_ = false;
};

#endif
