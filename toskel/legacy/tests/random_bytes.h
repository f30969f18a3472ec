// Reproducible pseudo-random file contents for the transfer tests.
#pragma once

#include <cstddef>
#include <string>

namespace legacytest {

inline std::string RandomBytes(size_t n, unsigned seed) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = static_cast<char>(seed >> 16);
    }
    return b;
}

} // namespace legacytest
