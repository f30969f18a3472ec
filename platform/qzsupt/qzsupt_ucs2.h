// UCS-2 text of the support library (internal interface): strings of 16-bit characters ended by 0.
#ifndef QZSUPT_UCS2_H
#define QZSUPT_UCS2_H

#include <string>

#include "qzsupt.h"

// UTF-8 to UCS-2; false for malformed UTF-8 and for code points above U+FFFF or in the surrogate range.
bool qzsuptUtf8ToUcs2(const char *text, std::u16string &out);
// At most maxChars characters of a UCS-2 string (fewer at its terminator) to UTF-8; false for a surrogate.
bool qzsuptUcs2ToUtf8(const void *ucs2, size_t maxChars, std::string &out);

#endif
