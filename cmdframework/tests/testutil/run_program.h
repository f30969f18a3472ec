// Test helper of the utilities' tests: runs a program with the test's own
// environment plus extra settings and collects its exit status and output.
#ifndef TESTUTIL_RUN_PROGRAM_H
#define TESTUTIL_RUN_PROGRAM_H

#include <string>
#include <utility>
#include <vector>

#include "qeltest/process.h"

namespace testutil {

struct Result {
    int status = -1; // exit status (128 + the signal when killed)
    std::string out, err;
};

inline Result run(const std::vector<std::string> &args, const std::vector<std::pair<std::string, std::string>> &env) {
    std::vector<std::string> overrides;
    for (const auto &kv : env) {
        overrides.push_back(kv.first + "=" + kv.second);
    }
    const qeltest::RunResult r = qeltest::RunProgram(args, qeltest::EnvironmentWith(overrides));
    return {r.exitCode, r.out, r.err};
}

} // namespace testutil

#endif
