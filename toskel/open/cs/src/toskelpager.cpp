// Paged printing of a listing that arrives as text (toskelpager.h).
#include "toskelpager.h"

#include <cstring>

#include "osservices.h"
#include "toskelout.h"

namespace {
constexpr unsigned kScreenUnits = 23;
constexpr size_t kWideLine = 80;
} // namespace

bool ToskelPager::Line(const std::string &line) {
    size_t width = line.size();
    if (width > 0 && line[width - 1] == '\r') {
        --width; // a carriage return takes no column
    }
    units_ += width >= kWideLine ? 2 : 1;
    if (units_ > kScreenUnits) {
        ToskelPrintNoNewline("[more]");
        const int key = getch();
        ToskelPrintClearLine(0); // the prompt above was printed: its wipe always follows
        if (key == 'q' || key == 'Q') {
            return false;
        }
        units_ = 0;
    }
    ToskelPrint("%s", line.c_str());
    return true;
}

bool ToskelPager::Page(const char *text) {
    const char *at = text;
    while (*at != '\0') {
        const char *lf = std::strchr(at, '\n');
        const size_t length = lf != nullptr ? static_cast<size_t>(lf - at) : std::strlen(at);
        const bool crlf = lf != nullptr && length > 0 && at[length - 1] == '\r';
        const size_t shown = lineFeedsAlone_ && crlf ? length - 1 : length;
        if (!Line(std::string(at, shown))) {
            return false;
        }
        at += length + (lf != nullptr ? 1 : 0);
    }
    return true;
}
