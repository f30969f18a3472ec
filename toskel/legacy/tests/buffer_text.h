// The text in a test's buffer up to its first NUL, never read past the
// buffer's end (a buffer the code under test left without a NUL gives all of
// its bytes, and the comparison fails instead of overrunning).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace legacytest {

template <size_t N> std::string BufferText(const char (&buffer)[N]) {
    return std::string(buffer, strnlen(buffer, N));
}

inline std::string BufferText(const std::vector<char> &buffer) {
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

} // namespace legacytest
