// In-process calls of one toskel command handler: the words as its argument
// vector, what it printed on each stream and its exit code.
#ifndef TOSKEL_TEST_HANDLER_RUN_H
#define TOSKEL_TEST_HANDLER_RUN_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toskel.h"

namespace toskel_test {

struct Output {
    int code;
    std::string out;
    std::string err;
};

using Handler = int (*)(ExecutionContext *, int, char **);

inline Output RunHandler(ExecutionContext *ctx, Handler handler, std::vector<std::string> words) {
    std::vector<char *> argv;
    for (auto &w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = handler(ctx, static_cast<int>(words.size()), argv.data());
    return Output{code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

} // namespace toskel_test

#endif
