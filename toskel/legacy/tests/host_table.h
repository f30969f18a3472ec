// A table of one loopback address per test case, so that the cases of a
// suite may bind the same port at the same time: its addresses, and the one
// of the running case.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace legacytest {

// Rows of {test name, address}; the first row's address is the default.
template <size_t N> using HostTable = const char *const[N][2];

template <size_t N> std::vector<std::string> AllHosts(HostTable<N> &table) {
    std::vector<std::string> all;
    for (const auto &row : table) {
        all.push_back(row[1]);
    }
    return all;
}

template <size_t N> std::string HostOfTest(HostTable<N> &table) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const auto &row : table) {
        if (name == row[0]) {
            return row[1];
        }
    }
    return table[0][1];
}

} // namespace legacytest
