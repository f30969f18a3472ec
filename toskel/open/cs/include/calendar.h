/*
 * Calendar texts of UTC instants, with English weekday and month
 * abbreviations.  The one formatter of every calendar text the program shows.
 *
 *     char text[CALENDAR_TEXT_SIZE];
 *     CalendarUtcText(0, text, sizeof(text));   // "Thu Jan  1 00:00:00 1970"
 */
#ifndef CALENDAR_H
#define CALENDAR_H

#include <cstddef>
#include <cstdint>
#include <ctime>

/* Room for any text below with its terminator. */
constexpr size_t CALENDAR_TEXT_SIZE = 32;

enum CalendarLayout {
    CALENDAR_ASCTIME,    /* "Www Mmm dd hh:mm:ss yyyy", day padded with a blank (asctime without its newline) */
    CALENDAR_DATE_FIRST, /* "Www Mmm DD yyyy hh:mm:ss", day with a leading zero */
};

/* Formats broken-down time (tm_wday, tm_mon, tm_mday, tm_year and the time
 * of day are read).  false, with out untouched, when the weekday or month is
 * outside its range or the text does not fit `size` with its terminator. */
bool CalendarFormat(const std::tm &parts, CalendarLayout layout, char *out, size_t size);

/* The UTC instant `seconds` after 1970-01-01 00:00:00 in the asctime layout;
 * its broken-down time into *parts when given.  false as above. */
bool CalendarUtcText(int64_t seconds, char *out, size_t size, std::tm *parts = nullptr);

#endif /* CALENDAR_H */
