// Test fixture for the controller-access layer over the stand-in host
// library and the emulated controller: each test starts the layer on a fresh
// controller state of its own.
#ifndef QELEXT_STANDIN_FIXTURE_H
#define QELEXT_STANDIN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ostime_hook.h"
#include "qelext.h"
#include "qeltest/emulator.h"
#include "qeltest/standin.h"

class QelExtStandInTest : public ::testing::Test {
protected:
    // prefix: the name of the test's folder (controller state inside).
    explicit QelExtStandInTest(const char *prefix) : prefix_(prefix) {}

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        emu_ = std::make_unique<qeltest::EmulatedController>(prefix_);
        ASSERT_TRUE(emu_->Dir().Valid());
        emu_->Export();
        OSSetSleepHook([](unsigned) {});
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override {
        if (started_) {
            QelIpmiUninit(&table);
        }
        OSSetSleepHook(nullptr);
        emu_.reset();
    }
    // Starts the layer over the stand-in host library, held by its full path while the layer loads it
    // (call it under ASSERT_NO_FATAL_FAILURE, as Restart).
    void Start() {
        qeltest::StandInHold hold;
        ASSERT_EQ(hold.Error(), "");
        const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
        ASSERT_EQ(QelIpmiInit(&table, settings), 0u);
        started_ = true;
    }
    // A new run: the layer closes and starts again with empty caches.
    void Restart() {
        QelIpmiUninit(&table);
        started_ = false;
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    // The emulated controller's journal of the requests so far.
    std::string Journal() const { return qeltest::ReadFile(emu_->State() + "/journal"); }

    QelIpmiInterface table{};
    bool started_ = false;

private:
    const char *prefix_;
    std::unique_ptr<qeltest::EmulatedController> emu_;
};

#endif
