// The runs of the toskel process tests: a program of the test with exactly
// the given environment; one still running after a minute is a failure and
// is killed.
#ifndef TOSKEL_TEST_BOUNDED_RUN_H
#define TOSKEL_TEST_BOUNDED_RUN_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qeltest/process.h"

namespace toskel_test {

inline qeltest::RunResult Run(const std::vector<std::string> &command, const std::vector<std::string> &env) {
    qeltest::RunOptions options;
    options.timeoutMs = 60000;
    qeltest::RunResult r = qeltest::RunProgram(command, env, options);
    EXPECT_FALSE(r.timedOut) << "program did not finish in time: " << command[0];
    return r;
}

} // namespace toskel_test

#endif
