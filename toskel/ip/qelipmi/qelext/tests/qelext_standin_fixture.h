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

class QelExtStandInTest : public ::testing::Test {
protected:
    // prefix: the name of the test's folder (controller state inside).
    explicit QelExtStandInTest(const char *prefix) : prefix_(prefix) {}

    void SetUp() override {
        emu_ = std::make_unique<qeltest::EmulatedController>(prefix_);
        ASSERT_TRUE(emu_->Dir().Valid());
        emu_->Export();
        OSSetSleepHook([](unsigned) {});
        Start();
    }
    void TearDown() override {
        if (started_) {
            QelIpmiUninit(&table);
        }
        OSSetSleepHook(nullptr);
        emu_.reset();
    }
    void Start() {
        const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
        const QelIpmiStatus st = QelIpmiInit(&table, settings);
        if (st == QELIPMI_LOAD_FAILED) {
            GTEST_SKIP() << "stand-in host library not found";
        }
        ASSERT_EQ(st, 0u);
        started_ = true;
    }
    // A new run: the layer closes and starts again with empty caches.
    void Restart() {
        QelIpmiUninit(&table);
        started_ = false;
        Start();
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
