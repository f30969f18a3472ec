// In-test controller-access table for the accessor tests: a zeroed table
// whose slots each test fills with its doubles, installed as g_pQelIpmi for
// the length of one test.
#ifndef SYSCORE_TEST_TABLE_H
#define SYSCORE_TEST_TABLE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fwcore.h"
#include "qelipmi_table.h"

class AccessorTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<QelIpmiInterface>();
        std::memset(static_cast<void *>(table_.get()), 0, sizeof(QelIpmiInterface));
        saved_ = g_pQelIpmi;
        g_pQelIpmi = table_.get();
    }
    void TearDown() override { g_pQelIpmi = saved_; }
    QelIpmiInterface &Table() { return *table_; }

private:
    std::unique_ptr<QelIpmiInterface> table_;
    QelIpmiInterface *saved_ = nullptr;
};

// A caller buffer filled with a marker, to tell what a getter wrote.
struct Buffer {
    explicit Buffer(size_t n) : bytes(n + 8, '#') {}
    char *data() { return bytes.data(); }
    std::string text() const { return std::string(bytes.c_str()); }
    bool untouchedFrom(size_t from) const {
        for (size_t i = from; i < bytes.size(); ++i) {
            if (bytes[i] != '#') {
                return false;
            }
        }
        return true;
    }
    std::string bytes;
};

#endif
