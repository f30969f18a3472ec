// Runs RemoteToskelMain in the test process with its standard output and
// standard error captured together (in the order written: every output call
// flushes), so tests can check the order of messages.  Error messages carry
// their "ERROR: " prefix.  They go to a file, or with `terminal` to a
// pseudo-terminal in raw mode (the bytes as written).
#pragma once

#include <string>
#include <vector>

#include "qeltest/process.h"
#include "remotetoskel.h"

// An argument vector that owns its words (argv[0] is the program name).
struct Argv {
    explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
        words_.insert(words_.begin(), "toskel");
        for (auto &w : words_) {
            ptrs_.push_back(w.data());
        }
        ptrs_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char **argv() { return ptrs_.data(); }

    std::vector<std::string> words_;
    std::vector<char *> ptrs_;
};

struct EntryRun {
    int result = -1;
    std::string output; // standard output and standard error, interleaved
};

inline EntryRun RunEntry(const std::vector<std::string> &words, bool terminal = false) {
    Argv av(words);
    EntryRun run;
    run.output = qeltest::CaptureOutput([&] { run.result = RemoteToskelMain(av.argc(), av.argv()); }, terminal);
    return run;
}
