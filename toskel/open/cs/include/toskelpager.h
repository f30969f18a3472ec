/*
 * Paged printing of a listing that arrives as text, such as the pages of log
 * records a controller sends: a screen holds 23 line units, a line of 80
 * characters or more takes two; before the line that would overflow the
 * screen "[more]" waits for one key (getch), and "q" or "Q" stops the
 * listing.  The count runs on from one page of text to the next.
 */
#ifndef TOSKELPAGER_H
#define TOSKELPAGER_H

#include <string>

class ToskelPager {
public:
    // `lineFeedsAlone`: a line's CR LF is printed as LF alone (the remote
    // roads, whose standard output a script reads); else as it came.
    explicit ToskelPager(bool lineFeedsAlone = false) : lineFeedsAlone_(lineFeedsAlone) {}

    // Prints one line (the text before its line feed) with a line end; false
    // when the user asked to stop at the prompt.
    bool Line(const std::string &line);
    // Prints a text line by line; text after its last line feed is printed
    // as a line of its own.  False when the user asked to stop.
    bool Page(const char *text);

private:
    bool lineFeedsAlone_;
    unsigned units_ = 0;
};

#endif
