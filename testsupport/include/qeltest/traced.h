// The trace lines a test body writes, for the tests of code that traces
// through toskel's trace log: every trace line goes to stdout while the body
// runs; tracing is off again afterwards. Header-only, so that a test that
// links no trace log of its own never needs it.
#ifndef QELTEST_TRACED_H
#define QELTEST_TRACED_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tracelog.h"

namespace qeltest {

inline std::string Traced(const std::function<void()> &body) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(TRACE_ALL);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    return out;
}

} // namespace qeltest

#endif
