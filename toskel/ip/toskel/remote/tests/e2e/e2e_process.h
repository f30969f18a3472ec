// Child processes for the whole-process tests of the remote mode: the shared
// test support's runner, long-running helper and file helpers, under the
// names these tests use.
#ifndef E2E_PROCESS_H
#define E2E_PROCESS_H

#include <string>
#include <vector>

#include "qeltest/files.h"
#include "qeltest/process.h"

namespace e2e {

using qeltest::Background;
using qeltest::ReadFile;
using qeltest::RunOptions;
using qeltest::RunResult;
using qeltest::TerminalStep;
using qeltest::WaitFor;

// Runs a program with exactly the given environment (plus the sanitizer
// options of the test's own), killing it after the time-out.
inline RunResult RunChild(const std::vector<std::string> &command, const std::vector<std::string> &env,
                          const RunOptions &options = {}) {
    return qeltest::RunProgram(command, env, options);
}

inline void WriteFile(const std::string &path, const std::string &bytes) {
    qeltest::WriteFile(path, bytes);
}

} // namespace e2e

#endif
