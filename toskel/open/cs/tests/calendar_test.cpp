// Calendar texts: the asctime layout of UTC instants and the date-first
// layout of the SEL decoder, from one formatter.
#include <gtest/gtest.h>

#include <cstring>

#include "calendar.h"

namespace {

TEST(CalendarTest, UtcInstantsInTheAsctimeLayout) {
    struct Case {
        int64_t seconds;
        const char *text;
    } cases[] = {
        {0, "Thu Jan  1 00:00:00 1970"},
        {1, "Thu Jan  1 00:00:01 1970"},
        {951782400, "Tue Feb 29 00:00:00 2000"}, // a leap day
        {1700000000, "Tue Nov 14 22:13:20 2023"},
        {4294967295LL, "Sun Feb  7 06:28:15 2106"}, // the largest u32 time stamp
    };
    for (const Case &c : cases) {
        char text[CALENDAR_TEXT_SIZE];
        std::tm parts{};
        ASSERT_TRUE(CalendarUtcText(c.seconds, text, sizeof(text), &parts)) << c.seconds;
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(std::strlen(text), 24u) << "no newline";
    }
}

TEST(CalendarTest, DateFirstLayoutAndBrokenDownParts) {
    std::tm parts{};
    parts.tm_wday = 2;
    parts.tm_mon = 2;
    parts.tm_mday = 5;
    parts.tm_year = 124;
    parts.tm_hour = 7;
    parts.tm_min = 8;
    parts.tm_sec = 9;
    char text[CALENDAR_TEXT_SIZE];
    ASSERT_TRUE(CalendarFormat(parts, CALENDAR_DATE_FIRST, text, sizeof(text)));
    EXPECT_STREQ(text, "Tue Mar 05 2024 07:08:09");
    ASSERT_TRUE(CalendarFormat(parts, CALENDAR_ASCTIME, text, sizeof(text)));
    EXPECT_STREQ(text, "Tue Mar  5 07:08:09 2024");
}

TEST(CalendarTest, RefusesWhatItCannotFormatAndLeavesTheBufferAlone) {
    char text[CALENDAR_TEXT_SIZE];
    std::memset(text, 'x', sizeof(text));
    std::tm parts{};
    parts.tm_wday = 7; // no such weekday
    EXPECT_FALSE(CalendarFormat(parts, CALENDAR_ASCTIME, text, sizeof(text)));
    parts.tm_wday = 0;
    parts.tm_mon = 12; // no such month
    EXPECT_FALSE(CalendarFormat(parts, CALENDAR_ASCTIME, text, sizeof(text)));
    EXPECT_EQ(text[0], 'x');
    // 24 characters need 25 bytes.
    EXPECT_FALSE(CalendarUtcText(0, text, 24));
    EXPECT_EQ(text[0], 'x');
    EXPECT_TRUE(CalendarUtcText(0, text, 25));
}

} // namespace
