// Runs one remote handler against the scripted session and captures what it
// printed.  Each test gets its own scratch folder for the files it uploads
// or downloads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fake_xmlhttp.h"
#include "remotesubcommands.h"

struct HandlerRun {
    int rc = -1;
    std::string out; // standard output
    std::string err; // standard error
};

class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        char pattern[] = "/tmp/remote_uploads_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        FakeReset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A path inside the scratch folder.
    std::string Path(const std::string &name) const { return dir_ + "/" + name; }

    // Writes a file of `size` bytes (a repeating pattern) and returns its path.
    std::string MakeFile(const std::string &name, size_t size) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            data[i] = static_cast<char>('A' + i % 23);
        }
        return MakeFileWith(name, data);
    }
    std::string MakeFileWith(const std::string &name, const std::string &data) {
        const std::string path = Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }

    // Replaces every "{d}" in a word by the scratch folder.
    std::string Expand(std::string word) const {
        for (size_t at = word.find("{d}"); at != std::string::npos; at = word.find("{d}", at)) {
            word.replace(at, 3, dir_);
            at += dir_.size();
        }
        return word;
    }

    // Outputs and return codes by command text; other commands answer 0 with no output.
    void Answer(std::map<std::string, FakeCommandReply> replies) {
        Fake().onCommand = [replies](const std::string &command) {
            auto it = replies.find(command);
            return it != replies.end() ? it->second : FakeCommandReply{};
        };
    }

    HandlerRun Call(RemoteToskelCommandFn handler, const std::vector<std::string> &words) {
        std::vector<std::string> args;
        for (const auto &w : words) {
            args.push_back(Expand(w));
        }
        std::vector<char *> argv;
        for (auto &a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        XmlHttpSession *place = &session_;
        HandlerRun run;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run.rc = handler(&place, static_cast<int>(args.size()), argv.data());
        run.out = testing::internal::GetCapturedStdout();
        run.err = testing::internal::GetCapturedStderr();
        return run;
    }

    XmlHttpSession session_{};
    std::string dir_;
};
