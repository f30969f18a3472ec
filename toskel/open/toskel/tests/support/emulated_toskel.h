// The fixture of the toskel process tests that run against one emulated
// controller of their own: skipped only in a build that makes no stand-in
// host library; the emulator tool and toskel runs with its environment.
#ifndef TOSKEL_TEST_EMULATED_TOSKEL_H
#define TOSKEL_TEST_EMULATED_TOSKEL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "bounded_run.h"

namespace toskel_test {

class EmulatedToskel : public ::testing::Test {
protected:
    explicit EmulatedToskel(const std::string &prefix) : emu_(prefix) {}

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
    }

    // qel-emulator with these words; one that fails fails the test.
    qeltest::RunResult Emulator(const std::vector<std::string> &args) {
        qeltest::RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    // toskel with these words against the controller.
    qeltest::RunResult Toskel(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(QEL_BIN_DIR) + "/toskel");
        return toskel_test::Run(args, emu_.Env());
    }

    qeltest::EmulatedController emu_;
};

} // namespace toskel_test

#endif
