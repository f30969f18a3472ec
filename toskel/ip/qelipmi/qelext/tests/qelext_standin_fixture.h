// Test fixture for the controller-access layer over the stand-in host
// library and the emulated controller: each test starts the layer on a fresh
// controller state of its own.
#ifndef QELEXT_STANDIN_FIXTURE_H
#define QELEXT_STANDIN_FIXTURE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "ostime_hook.h"
#include "qelext.h"

class QelExtStandInTest : public ::testing::Test {
protected:
    // stateTemplate: the mkdtemp() template of the controller state folder.
    explicit QelExtStandInTest(const char *stateTemplate) : stateTemplate_(stateTemplate) {}

    void SetUp() override {
        std::string tmpl = stateTemplate_;
        const char *dir = mkdtemp(tmpl.data());
        ASSERT_NE(dir, nullptr);
        dir_ = dir;
        setenv("QEL_EMULATOR_STATE", dir_.c_str(), 1);
        OSSetSleepHook([](unsigned) {});
        Start();
    }
    void TearDown() override {
        if (started_) {
            QelIpmiUninit(&table);
        }
        OSSetSleepHook(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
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
    std::string Journal() const {
        std::ifstream in(dir_ + "/journal");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir_;
    QelIpmiInterface table{};
    bool started_ = false;

private:
    const char *stateTemplate_;
};

#endif
