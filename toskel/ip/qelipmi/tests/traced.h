// The trace lines a test body writes: every trace line goes to stdout while
// the body runs; tracing is off again afterwards. Header-only, as it needs
// gtest's capture and the scripted host library is also built without gtest.
#ifndef QELIPMI_TESTS_TRACED_H
#define QELIPMI_TESTS_TRACED_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tracelog.h"

inline std::string Traced(const std::function<void()> &body) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    return out;
}

#endif
