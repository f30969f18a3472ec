// Runs RemoteToskelMain in the test process with its standard output and
// standard error captured together (in the order written: every output call
// flushes), so tests can check the order of messages.  Error messages carry
// their "ERROR: " prefix.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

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

inline EntryRun RunEntry(const std::vector<std::string> &words) {
    Argv av(words);
    EntryRun run;
    std::fflush(stdout);
    std::fflush(stderr);
    FILE *capture = std::tmpfile();
    if (capture == nullptr) {
        return run;
    }
    int savedOut = dup(1);
    int savedErr = dup(2);
    dup2(fileno(capture), 1);
    dup2(fileno(capture), 2);
    run.result = RemoteToskelMain(av.argc(), av.argv());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    std::rewind(capture);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), capture)) > 0) {
        run.output.append(buffer, n);
    }
    std::fclose(capture);
    return run;
}
