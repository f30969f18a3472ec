// Whole files read and written by the toskel process tests.
#ifndef TOSKEL_TEST_FILES_H
#define TOSKEL_TEST_FILES_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace toskel_test {

// The bytes of the file, empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file's content with `text`.
inline void WriteFile(const std::filesystem::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace toskel_test

#endif
