// Whole toskel runs against an emulated controller of its own: the fixture
// of the serial, console-redirection, event-filter, trap and session tests.
#ifndef CONSOLE_PROCESS_FIXTURE_H
#define CONSOLE_PROCESS_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"

class ConsoleProcess : public ::testing::Test {
protected:
    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
        Emulator({"reset"});
    }

    qeltest::RunResult Emulator(const std::vector<std::string> &args) {
        qeltest::RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    // toskel with its waits shortened a thousandfold.
    qeltest::RunResult Toskel(const std::vector<std::string> &args) {
        qeltest::RunOptions options;
        options.timeoutMs = 60000;
        options.workDir = emu_.Root();
        std::vector<std::string> command{qeltest::BinPath("toskel")};
        command.insert(command.end(), args.begin(), args.end());
        qeltest::RunResult r = qeltest::RunProgram(command, emu_.Env({"TOSKEL_SLEEP_DIVISOR=1000"}), options);
        EXPECT_FALSE(r.timedOut) << "program did not finish in time";
        return r;
    }

    // The value getconfig shows for one object (of entry index when not 0).
    std::string Read(const std::string &group, const std::string &object, int index = 0) {
        std::vector<std::string> args = {"getconfig", "-g", group};
        if (index != 0) {
            args.insert(args.end(), {"-i", std::to_string(index)});
        }
        args.insert(args.end(), {"-o", object});
        qeltest::RunResult r = Toskel(args);
        EXPECT_EQ(r.exitCode, 0) << group << " " << object << ": " << r.out << r.err;
        if (!r.out.empty() && r.out.back() == '\n') {
            r.out.pop_back();
        }
        return r.out;
    }

    qeltest::RunResult Set(const std::string &group, const std::string &object, const std::string &value,
                           int index = 0) {
        std::vector<std::string> args = {"config", "-g", group};
        if (index != 0) {
            args.insert(args.end(), {"-i", std::to_string(index)});
        }
        args.insert(args.end(), {"-o", object, value});
        return Toskel(args);
    }

    // Sets an object and reads it back in a second run.
    void SetAndReadBack(const std::string &group, const std::string &object, const std::string &value,
                        const std::string &readBack, int index = 0) {
        qeltest::RunResult r = Set(group, object, value, index);
        EXPECT_EQ(r.exitCode, 0) << object << "=" << value << ": " << r.out << r.err;
        EXPECT_EQ(r.out, "Object value modified successfully\n") << object;
        EXPECT_EQ(Read(group, object, index), readBack) << object;
    }

    // A refused set: its exit code and error text, and no request of the
    // given entry point reaches the controller.
    void Refused(const std::string &group, const std::string &object, const std::string &value, int exitCode,
                 const std::string &message, const std::string &entry, int index = 0) {
        emu_.Journal(true);
        qeltest::RunResult r = Set(group, object, value, index);
        EXPECT_EQ(r.exitCode, exitCode) << object << "=" << value << ": " << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(message), std::string::npos) << object << "=" << value << ": " << r.out << r.err;
        EXPECT_EQ(Requests(entry), 0u) << object << "=" << value;
    }

    // Journal lines of one entry point since the journal was last cleared.
    size_t Requests(const std::string &entry) {
        const std::vector<std::string> lines = emu_.Journal();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                 [&](const std::string &l) { return l.rfind(entry + " ", 0) == 0; }));
    }

    // Lines of a whole-group display.
    std::vector<std::string> Lines(const std::string &text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    qeltest::EmulatedController emu_;
};

#endif
