// A writable argument vector that keeps its words alive, for the tests.
#pragma once

#include <string>
#include <vector>

struct Argv {
    explicit Argv(const std::vector<std::string> &w) : words(w) {
        for (auto &s : words) {
            ptrs.push_back(s.data());
        }
        ptrs.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
    char **argv() { return ptrs.data(); }
    std::vector<std::string> words;
    std::vector<char *> ptrs;
};
