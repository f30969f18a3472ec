// UCS-2 strings: length, conversion to and from UTF-8.
#include "qzsupt_ucs2.h"

#include <cstring>

// On failure out keeps the characters converted before the malformed sequence, so callers must use
// it only when the result is true. text must not be null.
bool qzsuptUtf8ToUcs2(const char *text, std::u16string &out) {
    out.clear();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != 0) {
        u32 c;
        int more;
        if (*p < 0x80) {
            c = *p;
            more = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            c = *p & 0x1F;
            more = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            c = *p & 0x0F;
            more = 2;
        } else {
            return false; // four-byte forms lie above U+FFFF; other lead bytes are malformed
        }
        ++p;
        // A sequence cut short by the end of the string stops here: the terminating 0 fails the
        // continuation test, so nothing beyond it is read.
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (*p & 0x3F);
        }
        if ((more == 1 && c < 0x80) || (more == 2 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF))
            return false; // overlong forms and surrogates
        out.push_back(static_cast<char16_t>(c));
    }
    return true;
}

bool qzsuptUcs2ToUtf8(const void *ucs2, size_t maxChars, std::string &out) {
    out.clear();
    const unsigned char *bytes = static_cast<const unsigned char *>(ucs2);
    for (size_t i = 0; i < maxChars; ++i) {
        u16 c;
        // Copying the two bytes lets the string start at an odd address; they are taken in the
        // machine's own byte order.
        std::memcpy(&c, bytes + i * 2, 2);
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9: the top bits give 0xC0 | 3, the low six give 0x80 | 0x29.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

extern "C" {

u32 SMUCS2Strlen(const u16 *text) {
    if (text == nullptr)
        return 0;
    u32 n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

s32 SMUCS2StrToUTF8Str(char *buffer, u32 *size, const u16 *text) {
    if (size == nullptr || text == nullptr)
        return SM_STATUS_BAD_VALUE;
    std::string s;
    if (!qzsuptUcs2ToUtf8(text, SMUCS2Strlen(text), s))
        return SM_STATUS_BAD_VALUE;
    u32 need = static_cast<u32>(s.size() + 1);
    // A null buffer asks for the size alone. The size counts the terminator, so "AB" needs 3, and
    // it is stored on success too.
    if (buffer == nullptr || *size < need) {
        *size = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(buffer, s.c_str(), need);
    *size = need;
    return 0;
}

} // extern "C"
