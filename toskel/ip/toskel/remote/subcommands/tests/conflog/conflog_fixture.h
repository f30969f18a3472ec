// Runs a configuration-file or log handler against the scripted session and
// captures what it printed.  Each test has its own scratch folder; keys for
// the --more prompt come from a file put on standard input.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_xmlhttp.h"
#include "remotesubcommands.h"

struct Outcome {
    int rc = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Carriage return, 77 blanks, carriage return.
inline std::string Clear() {
    return "\r" + std::string(77, ' ') + "\r";
}

inline FakeCommandReply Ok(const std::string &output = "") {
    return FakeCommandReply{0, 0, output};
}
inline FakeCommandReply Refused(uint32_t code, const std::string &output = "") {
    return FakeCommandReply{0, code, output};
}
inline FakeCommandReply NotSent() {
    return FakeCommandReply{1, 0, ""};
}

class ConflogTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        remoteEndpoint = nullptr;
        char pattern[] = "/tmp/remote_conflog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        FakeReset();
        remoteEndpoint = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }

    std::string Write(const std::string &name, const std::string &text) {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The names in the test folder, sorted (a left temporary file shows).
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned Mode(const std::string &path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
    }

    // Every command is answered by `answer`.
    static void Answer(std::function<FakeCommandReply(const std::string &)> answer) {
        Fake().onCommand = std::move(answer);
    }

    // Standard input holds exactly these keys, then end of file.
    void Keys(const std::string &keys) {
        const std::string path = Write("keys", keys);
        ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    }

    Outcome Call(RemoteToskelCommandFn handler, std::vector<std::string> words) {
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        XmlHttpSession *place = &session_;
        Outcome run;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run.rc = handler(&place, static_cast<int>(words.size()), argv.data());
        run.out = testing::internal::GetCapturedStdout();
        run.err = testing::internal::GetCapturedStderr();
        return run;
    }

    static const std::vector<std::string> &Sent() { return Fake().commands; }

    XmlHttpSession session_{};
    std::string dir_;
};
