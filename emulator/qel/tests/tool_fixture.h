// The emulator tests that run the qel-emulator tool of the build: the words
// of `args` go to a shell, standard error joins standard output; the test's
// folder `root_` is removed at the end.
#ifndef QEL_EMULATOR_TOOL_FIXTURE_H
#define QEL_EMULATOR_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "qeltest/emulator.h"
#include "qeltest/files.h"

namespace qel_emulator_test {

class ToolFixture : public ::testing::Test {
protected:
    explicit ToolFixture(const char *prefix) : tmp_(prefix) {}

    // The tool's exit code (128 + the signal when killed); its output goes to
    // `out` when given.
    int Run(const std::string &args, std::string *out = nullptr) {
        const qeltest::RunResult r = qeltest::RunProgram(
            {"/bin/sh", "-c", qeltest::BinPath("qel-emulator") + " " + args + " 2>&1"}, qeltest::EnvironmentWith({}));
        if (out)
            *out = r.out;
        return r.exitCode;
    }
    qeltest::TempDir tmp_;
    std::string root_ = tmp_.Path();
};

} // namespace qel_emulator_test

#endif
