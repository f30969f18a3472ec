// The emulator tests that run the qel-emulator tool of the build: the words
// of `args` go to a shell, standard error joins standard output; the test's
// state folder `root_` is removed at the end.
#ifndef QEL_EMULATOR_TOOL_FIXTURE_H
#define QEL_EMULATOR_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace qel_emulator_test {

class ToolFixture : public ::testing::Test {
protected:
    void TearDown() override {
        std::string cmd = "rm -rf '" + root_ + "'";
        if (system(cmd.c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << root_;
    }
    // The tool's exit code (-1 when it could not be started or did not
    // exit); its output goes to `out` when given.
    int Run(const std::string &args, std::string *out = nullptr) {
        std::string cmd = std::string(QEL_BIN_DIR) + "/qel-emulator " + args + " 2>&1";
        FILE *p = popen(cmd.c_str(), "r");
        if (!p)
            return -1;
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        int st = pclose(p);
        if (out)
            *out = text;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string root_;
};

} // namespace qel_emulator_test

#endif
