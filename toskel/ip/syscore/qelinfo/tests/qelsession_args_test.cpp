// The session listing's public entry point: its argument checks.  The text
// rows are all this file sees of the listing.
#include <gtest/gtest.h>

#include <vector>

#include "syscore_qelsession.h"
#include "syscore_test_table.h"

namespace {

int reads = 0;

class SessionArgsTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        reads = 0;
        Table().getQelSessionInfo = [](QelIpmiInterface *, uint16_t *count, QelSessionInfo *) {
            ++reads;
            *count = 0;
            return static_cast<QelIpmiStatus>(QELIPMI_SUCCESS);
        };
    }
};

TEST_F(SessionArgsTest, CallerOffersThirtyTwoRows) {
    std::vector<QelSessionRow> rows(32);
    uint16_t count = 31;
    EXPECT_EQ(QelGetSessionInfo(nullptr, rows.data(), &count), 2u);
    EXPECT_EQ(QelGetSessionInfo(nullptr, nullptr, &count), 2u);
    EXPECT_EQ(QelGetSessionInfo(nullptr, rows.data(), nullptr), 2u);
    EXPECT_EQ(reads, 0);
    count = 32;
    ASSERT_EQ(QelGetSessionInfo("*", rows.data(), &count), 0u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reads, 1);
}

} // namespace
