/*
 * The argument and environment arrays of a child process started by a test:
 * shared by the whole-process test runners, free of the test framework.
 */
#ifndef CHILD_ARGS_H
#define CHILD_ARGS_H

#include <cstdlib>
#include <string>
#include <vector>

namespace run_program {

// The words as an argv/envp array: pointers into `words`, ended by a null.
inline std::vector<char *> Pointers(const std::vector<std::string> &words) {
    std::vector<char *> p;
    for (const auto &w : words) {
        p.push_back(const_cast<char *>(w.c_str()));
    }
    p.push_back(nullptr);
    return p;
}

// `env` with the sanitizer options of the test's own environment added.
inline std::vector<std::string> WithSanitizerOptions(std::vector<std::string> env) {
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char *v = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + v);
        }
    }
    return env;
}

} // namespace run_program

#endif
