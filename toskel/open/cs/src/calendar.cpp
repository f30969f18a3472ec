// Calendar texts of UTC instants.
#include "calendar.h"

#include <cstdio>
#include <cstring>

// Builds the text in a local buffer and copies it only when it fits, so `out` stays untouched on
// each failure. The checks on tm_wday and tm_mon guard the two table lookups; the other fields are
// printed as given.
bool CalendarFormat(const std::tm &parts, CalendarLayout layout, char *out, size_t size) {
    static const char *const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (out == nullptr || parts.tm_wday < 0 || parts.tm_wday > 6 || parts.tm_mon < 0 || parts.tm_mon > 11) {
        return false;
    }
    const long year = 1900L + parts.tm_year;
    char text[64];
    // Sunday 1 January 2023, midnight, gives "Sun Jan  1 00:00:00 2023" in the asctime layout,
    // with the day padded by blanks and no line feed, and "Sun Jan 01 2023 00:00:00" in the other.
    const int n =
        layout == CALENDAR_ASCTIME
            ? std::snprintf(text, sizeof(text), "%.3s %.3s%3d %.2d:%.2d:%.2d %ld", kDays[parts.tm_wday],
                            kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, year)
            : std::snprintf(text, sizeof(text), "%s %s %02d %ld %02d:%02d:%02d", kDays[parts.tm_wday],
                            kMonths[parts.tm_mon], parts.tm_mday, year, parts.tm_hour, parts.tm_min, parts.tm_sec);
    // snprintf does not count the NUL, so n equal to `size` is refused too: a 24-character text
    // needs 25 bytes.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(text) || static_cast<size_t>(n) >= size) {
        return false;
    }
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
    return true;
}

bool CalendarUtcText(int64_t seconds, char *out, size_t size, std::tm *parts) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr || !CalendarFormat(tm, CALENDAR_ASCTIME, out, size)) {
        return false;
    }
    if (parts != nullptr) {
        *parts = tm;
    }
    return true;
}
