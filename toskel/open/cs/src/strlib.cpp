// String validators and converters.
#include "strlib.h"
#include "tracelog.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *kModule = "strlib";
constexpr const char *kDigits = "0123456789";
constexpr const char *kHexDigits = "0123456789abcdefABCDEF";
constexpr size_t kMaxNumericLength = 10;

#define STR_ASSERT() TRACE_ASSERT(kModule)

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(char c) {
    return IsLetter(c) || IsDigit(c);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A number read the way the C library's strto* functions read it: blanks,
// a sign, an optional "0x" for base 16, then digits up to the first other
// character.  The magnitude saturates instead of overflowing.
struct ParsedNumber {
    bool negative = false;
    bool digits = false;
    bool overflow = false;
    unsigned long long magnitude = 0;
    const char *end = nullptr;
};

ParsedNumber ParseNumber(const char *text, int base) {
    ParsedNumber n;
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    if (*p == '+' || *p == '-') {
        n.negative = *p == '-';
        ++p;
    }
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexValue(p[2]) >= 0) {
        p += 2;
    }
    for (;; ++p) {
        int d = HexValue(*p);
        if (d < 0 || d >= base) {
            break;
        }
        n.digits = true;
        if (n.magnitude > (0xFFFFFFFFFFFFFFFFull - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) {
            n.overflow = true;
            n.magnitude = 0xFFFFFFFFFFFFFFFFull;
        } else if (!n.overflow) {
            n.magnitude = n.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
    }
    n.end = n.digits ? p : text;
    return n;
}

// 32-bit unsigned conversion: out-of-range magnitudes saturate, a sign
// negates modulo 2^32.
uint32_t ToU32(const char *text, int base) {
    ParsedNumber n = ParseNumber(text, base);
    if (n.overflow || n.magnitude > 0xFFFFFFFFull) {
        return 0xFFFFFFFFu;
    }
    uint32_t value = static_cast<uint32_t>(n.magnitude);
    return n.negative ? 0u - value : value;
}

// 32-bit signed conversion with saturation.
int32_t ToS32(const char *text, int base) {
    ParsedNumber n = ParseNumber(text, base);
    if (n.negative) {
        if (n.overflow || n.magnitude > 0x80000000ull) {
            return INT32_MIN;
        }
        return static_cast<int32_t>(0 - static_cast<int64_t>(n.magnitude));
    }
    if (n.overflow || n.magnitude > 0x7FFFFFFFull) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(n.magnitude);
}

int BaseOf(const char *text) {
    return StrIsHexValue(text) ? 16 : 10;
}

// Reads a validated numeric text in full (decimal, or hexadecimal after
// "0x") as a 64-bit value; false when characters are left over.
bool ReadWholeNumber(const char *text, long long *value, bool *hex) {
    *hex = StrIsHexValue(text) == 1;
    ParsedNumber n = ParseNumber(text, *hex ? 16 : 10);
    if (!n.digits || *n.end != '\0' || n.overflow) {
        return false;
    }
    // At most ten characters: the magnitude is far below 2^63.
    *value = n.negative ? -static_cast<long long>(n.magnitude) : static_cast<long long>(n.magnitude);
    return true;
}

bool InRange(long long v, long long low, long long high) {
    return v >= low && v <= high;
}

int ValidateNumber(const char *text, uint32_t type) {
    if (text == nullptr) {
        return 0;
    }
    size_t length = strlen(text);
    if (length == 0) {
        return 0;
    }
    if (length > kMaxNumericLength) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value is too long for datatype\n", kModule, __LINE__);
        return 0;
    }
    if (!StrIsNumeric(text) && !StrIsHexValue(text)) {
        return 0;
    }
    long long v = 0;
    bool hex = false;
    if (!ReadWholeNumber(text, &v, &hex)) {
        return 0;
    }
    switch (type) {
    case STR_TYPE_UINT8:
        return InRange(v, 0, 255);
    case STR_TYPE_INT8:
        return InRange(v, -128, 127);
    case STR_TYPE_UINT16:
        return InRange(v, 0, 65535);
    case STR_TYPE_INT16:
        return InRange(v, -32768, 32767);
    case STR_TYPE_UINT32:
        // A negative text stands for its 32-bit pattern ("-1" is 0xFFFFFFFF).
        return InRange(v, INT32_MIN, UINT32_MAX);
    case STR_TYPE_INT32:
        // Hexadecimal text is a 32-bit pattern.
        return hex ? InRange(v, 0, UINT32_MAX) : InRange(v, INT32_MIN, INT32_MAX);
    default:
        return 0;
    }
}

// Skips the "0x" prefix (lower-case x only) the character-set checks ignore.
const char *SkipHexPrefix(const char *text) {
    return (text[0] == '0' && text[1] == 'x') ? text + 2 : text;
}

} // namespace

extern "C" uint32_t StrLength(const char *text) {
    return text == nullptr ? 0u : static_cast<uint32_t>(strlen(text));
}

extern "C" int StrEqual(const char *a, const char *b) {
    if (a == nullptr || b == nullptr) {
        STR_ASSERT();
        return 0;
    }
    return strcmp(a, b) == 0 ? 1 : 0;
}

extern "C" int StrEqualNoCase(const char *a, const char *b) {
    if (a == nullptr || b == nullptr) {
        STR_ASSERT();
        return 0;
    }
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) {
            return 0;
        }
        if (x == '\0') {
            return 1;
        }
    }
}

extern "C" int StrFind(const char *text, const char *pattern) {
    if (text == nullptr || pattern == nullptr) {
        STR_ASSERT();
        return 0;
    }
    return strstr(text, pattern) != nullptr ? 1 : 0;
}

extern "C" int StrIsEmpty(const char *text) {
    if (text == nullptr) {
        STR_ASSERT();
        return 0;
    }
    return text[0] == '\0' ? 1 : 0;
}

extern "C" int StrTrimLeft(char *text) {
    if (text == nullptr) {
        STR_ASSERT();
        return 0;
    }
    size_t skip = 0;
    while (text[skip] == ' ') {
        ++skip;
    }
    if (skip > 0) {
        memmove(text, text + skip, strlen(text + skip) + 1);
    }
    return 1;
}

extern "C" int StrTrimRight(char *text) {
    if (text == nullptr) {
        STR_ASSERT();
        return 0;
    }
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') {
        text[--length] = '\0';
    }
    return 1;
}

extern "C" int StrToUpper(char *text) {
    if (text == nullptr) {
        STR_ASSERT();
        return 0;
    }
    for (char *p = text; *p; ++p) {
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 32);
        }
    }
    return 1;
}

extern "C" int StrToLower(char *text) {
    if (text == nullptr) {
        STR_ASSERT();
        return 0;
    }
    for (char *p = text; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p + 32);
        }
    }
    return 1;
}

extern "C" int StrIsInCharacterDomain(const char *text, const char *set) {
    if (text == nullptr || set == nullptr || text[0] == '\0') {
        return 0;
    }
    const char *p = SkipHexPrefix(text);
    if (*p == '\0') {
        return 1;
    }
    for (; *p; ++p) {
        if (strchr(set, *p) == nullptr) {
            return 0;
        }
    }
    return 1;
}

extern "C" int StrCharactersExist(const char *text, const char *set) {
    if (text == nullptr || set == nullptr || text[0] == '\0') {
        return 0;
    }
    for (const char *p = SkipHexPrefix(text); *p; ++p) {
        if (strchr(set, *p) != nullptr) {
            return 0;
        }
    }
    return 1;
}

extern "C" int StrIsAlphanumericUnderScore(const char *text) {
    return StrIsInCharacterDomain(text, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

extern "C" int StrIsAlphanumeric(const char *text) {
    return StrIsInCharacterDomain(text, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

extern "C" int StrIsAlphabetic(const char *text) {
    return StrIsInCharacterDomain(text, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

extern "C" int StrIsNumeric(const char *text) {
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    return StrIsInCharacterDomain(text[0] == '-' ? text + 1 : text, kDigits);
}

extern "C" int StrIsOctalValue(const char *text) {
    if (text == nullptr || text[0] != '0') {
        return 0;
    }
    return StrIsInCharacterDomain(text, "01234567");
}

extern "C" int StrIsHexValue(const char *text) {
    if (text == nullptr || text[0] != '0' || text[1] != 'x') {
        return 0;
    }
    return StrIsInCharacterDomain(text, kHexDigits);
}

extern "C" int StrIsDomainName(const char *text) {
    if (text == nullptr || !IsLetterOrDigit(text[0])) {
        return 0;
    }
    return StrIsInCharacterDomain(text, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.");
}

extern "C" int StrIsBoolean(const char *text) {
    return text != nullptr && (strcmp(text, "1") == 0 || strcmp(text, "0") == 0) ? 1 : 0;
}

extern "C" int32_t StrToBoolean(const char *text) {
    if (text == nullptr) {
        STR_ASSERT();
        return 0;
    }
    if (!StrIsBoolean(text)) {
        STR_ASSERT();
    }
    return ToS32(text, 10);
}

extern "C" int StrValidateType(const char *text, uint32_t type) {
    switch (type) {
    case STR_TYPE_STRING:
        return 1;
    case STR_TYPE_UINT8:
    case STR_TYPE_INT8:
    case STR_TYPE_UINT16:
    case STR_TYPE_INT16:
    case STR_TYPE_UINT32:
    case STR_TYPE_INT32:
        return ValidateNumber(text, type);
    case STR_TYPE_BOOLEAN:
        if (StrIsBoolean(text)) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]:  A VALID BOOLEAN VALUE\n", kModule, __LINE__);
            return 1;
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]:  AN  INVALID BOOLEAN VALUE\n", kModule, __LINE__);
        return 0;
    case STR_TYPE_IPV4:
        return StrIsIpAddress(text);
    default:
        return 0;
    }
}

extern "C" int StrIsUINT8(const char *text) {
    return StrValidateType(text, STR_TYPE_UINT8);
}
extern "C" int StrIsINT8(const char *text) {
    return StrValidateType(text, STR_TYPE_INT8);
}
extern "C" int StrIsUINT16(const char *text) {
    return StrValidateType(text, STR_TYPE_UINT16);
}
extern "C" int StrIsINT16(const char *text) {
    return StrValidateType(text, STR_TYPE_INT16);
}
extern "C" int StrIsUINT32(const char *text) {
    return StrValidateType(text, STR_TYPE_UINT32);
}
extern "C" int StrIsINT32(const char *text) {
    return StrValidateType(text, STR_TYPE_INT32);
}
extern "C" int StrIsUINT64(const char *text) {
    return StrValidateType(text, STR_TYPE_UINT64);
}
extern "C" int StrIsINT64(const char *text) {
    return StrValidateType(text, STR_TYPE_INT64);
}

namespace {

// Common front of the converters: NULL gives false (and 0); a text the
// validator refuses is traced and converted anyway.
bool ConverterInput(const char *text, int (*validator)(const char *)) {
    if (text == nullptr) {
        STR_ASSERT();
        return false;
    }
    if (!validator(text)) {
        STR_ASSERT();
    }
    return true;
}

} // namespace

extern "C" uint8_t StrToUINT8(const char *text) {
    if (!ConverterInput(text, StrIsUINT8)) {
        return 0;
    }
    return static_cast<uint8_t>(ToU32(text, BaseOf(text)));
}

extern "C" int8_t StrToINT8(const char *text) {
    if (!ConverterInput(text, StrIsINT8)) {
        return 0;
    }
    return static_cast<int8_t>(static_cast<uint8_t>(ToS32(text, BaseOf(text))));
}

extern "C" uint16_t StrToUINT16(const char *text) {
    if (!ConverterInput(text, StrIsUINT16)) {
        return 0;
    }
    return static_cast<uint16_t>(ToU32(text, BaseOf(text)));
}

extern "C" int16_t StrToINT16(const char *text) {
    if (!ConverterInput(text, StrIsINT16)) {
        return 0;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(ToS32(text, BaseOf(text))));
}

extern "C" uint32_t StrToUINT32(const char *text) {
    if (!ConverterInput(text, StrIsUINT32)) {
        return 0;
    }
    return ToU32(text, BaseOf(text));
}

extern "C" int32_t StrToINT32(const char *text) {
    if (!ConverterInput(text, StrIsINT32)) {
        return 0;
    }
    if (StrIsHexValue(text)) {
        return static_cast<int32_t>(ToU32(text, 16));
    }
    return ToS32(text, 10);
}

extern "C" uint64_t StrToUINT64(const char *text) {
    if (!ConverterInput(text, StrIsUINT64)) {
        return 0;
    }
    return static_cast<uint64_t>(ToU32(text, BaseOf(text)));
}

extern "C" int64_t StrToINT64(const char *text) {
    if (!ConverterInput(text, StrIsINT64)) {
        return 0;
    }
    return static_cast<int64_t>(ToS32(text, 10));
}

extern "C" int StrIsIpAddress(const char *text) {
    if (text == nullptr) {
        return 0;
    }
    size_t length = strlen(text);
    if (length < 7 || length > 15 || !StrIsInCharacterDomain(text, "0123456789.")) {
        return 0;
    }
    int dots = 0;
    int fieldDigits = 0;
    unsigned field = 0;
    for (const char *p = text;; ++p) {
        if (*p == '.' || *p == '\0') {
            // Every one of the four fields must hold a number below 256.
            if (fieldDigits == 0 || field >= 256) {
                return 0;
            }
            if (*p == '\0') {
                break;
            }
            if (++dots > 3) {
                return 0;
            }
            field = 0;
            fieldDigits = 0;
            continue;
        }
        if (!IsDigit(*p) || ++fieldDigits > 3) {
            return 0;
        }
        field = field * 10 + static_cast<unsigned>(*p - '0');
    }
    return dots == 3 ? 1 : 0;
}

extern "C" int StrToIpAddress(const char *text, uint8_t *out, uint8_t size) {
    if (size != 4 || text == nullptr || out == nullptr) {
        STR_ASSERT();
        return 0;
    }
    int fields = 0;
    const char *p = text;
    for (;;) {
        const char *end = strchr(p, '.');
        size_t fieldLength = end ? static_cast<size_t>(end - p) : strlen(p);
        if (fieldLength == 0 || fields == 4) {
            return 0;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < fieldLength && IsDigit(p[i]); ++i) {
            value = value * 10 + static_cast<uint32_t>(p[i] - '0');
            value &= 0xFFFF; // only the low 8 bits are kept; stay far from overflow
        }
        out[fields++] = static_cast<uint8_t>(value);
        if (end == nullptr) {
            break;
        }
        p = end + 1;
    }
    return fields == 4 ? 1 : 0;
}

namespace {

// Splits at ':' (empty pieces are skipped) into at most `room` 16-bit groups.
// Returns the number of groups, or -1 for too many groups or a group above
// 0xffff.
int SplitGroups(const char *begin, const char *end, unsigned *groups, int room) {
    int count = 0;
    const char *p = begin;
    while (p < end) {
        while (p < end && *p == ':') {
            ++p;
        }
        if (p >= end) {
            break;
        }
        if (count == room) {
            return -1;
        }
        unsigned long value = 0;
        while (p < end && *p != ':') {
            value = value * 16 + static_cast<unsigned>(HexValue(*p));
            if (value > 0xFFFF) {
                return -1;
            }
            ++p;
        }
        groups[count++] = static_cast<unsigned>(value);
    }
    return count;
}

} // namespace

extern "C" int StrExtractAddrFields(const char *text, char *out) {
    if (text == nullptr || out == nullptr) {
        return 0;
    }
    for (const char *p = text; *p; ++p) {
        if (HexValue(*p) < 0 && *p != ':') {
            return 0;
        }
    }
    unsigned groups[8] = {0};
    const char *textEnd = text + strlen(text);
    const char *gap = strstr(text, "::");
    const char *headEnd = gap ? gap : textEnd;
    if (gap == nullptr && text[0] == ':') {
        return 0;
    }
    int head = SplitGroups(text, headEnd, groups, 8);
    if (head < 0) {
        return 0;
    }
    if (gap == nullptr) {
        if (head != 8) {
            return 0;
        }
    } else {
        const char *tail = gap + 2;
        if (*tail == '\0' || *tail == ':' || strstr(tail, "::") != nullptr) {
            return 0;
        }
        unsigned tailGroups[8] = {0};
        int tailCount = SplitGroups(tail, textEnd, tailGroups, 8);
        if (tailCount < 0 || head + 1 + tailCount > 8) {
            return 0;
        }
        for (int i = 0; i < tailCount; ++i) {
            groups[8 - tailCount + i] = tailGroups[i];
        }
    }
    snprintf(out, 40, "%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", groups[0], groups[1], groups[2], groups[3], groups[4],
             groups[5], groups[6], groups[7]);
    return 1;
}

extern "C" int StrIsValidIPv6Address(const char *text) {
    if (text == nullptr || text[0] == '\0' || strlen(text) > 40 || strcmp(text, "::") == 0) {
        return 0;
    }
    char expanded[40];
    if (!StrExtractAddrFields(text, expanded)) {
        return 0;
    }
    unsigned g[8];
    if (sscanf(expanded, "%x:%x:%x:%x:%x:%x:%x:%x", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7]) != 8) {
        return 0;
    }
    bool leadingZero = true;
    for (int i = 0; i < 8; ++i) {
        if (g[i] > 0xffff) {
            return 0;
        }
        if (i < 7 && g[i] != 0) {
            leadingZero = false;
        }
    }
    if (leadingZero && g[7] == 1) {
        return 0; // loopback
    }
    unsigned first = g[0];
    if ((first & 0xff00) == 0xff00 || (first & 0xfe80) == 0xfe80 || (first & 0xfec0) == 0xfec0) {
        return 0;
    }
    return 1;
}

extern "C" int StrIsValidDomainName(const char *text) {
    if (text == nullptr || text[0] == '\0' || !IsLetterOrDigit(text[0])) {
        return 0;
    }
    bool letter = false;
    bool dot = false;
    for (const char *p = text; *p; ++p) {
        char c = *p;
        if (c >= 0x20 && c <= 0x40 && !IsDigit(c) && c != '.' && c != '-') {
            return 0;
        }
        if (c == '.') {
            if (p[1] == '.') {
                return 0;
            }
            dot = true;
        }
        if (IsLetter(c)) {
            letter = true;
        }
    }
    return letter && dot ? 1 : 0;
}

namespace {

bool EmailPartValid(const char *begin, size_t length) {
    if (length == 0 || !IsLetterOrDigit(begin[0]) || !IsLetterOrDigit(begin[length - 1])) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = begin[i];
        if (!IsLetterOrDigit(c) && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int StrIsValidEmailAddress(const char *text) {
    if (text == nullptr) {
        return 0;
    }
    size_t length = strlen(text);
    if (length < 1 || length > 128) {
        return 0;
    }
    const char *user = text;
    while (*user == '@') {
        ++user;
    }
    const char *at = strchr(user, '@');
    if (at == nullptr || at == user) {
        return 0;
    }
    const char *domain = at + 1;
    const char *domainEnd = strchr(domain, '\n');
    size_t domainLength = domainEnd ? static_cast<size_t>(domainEnd - domain) : strlen(domain);
    if (!EmailPartValid(user, static_cast<size_t>(at - user)) || !EmailPartValid(domain, domainLength)) {
        return 0;
    }
    return 1;
}

extern "C" int StrToDisplayTime(const char *stamp, char *out, uint32_t outLen) {
    if (stamp == nullptr || out == nullptr) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: StrToDisplayTime: Invalid parameters\n", kModule, __LINE__);
        return 0;
    }
    if (outLen < 20) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: destination buffer too small\n", kModule, __LINE__);
        return 0;
    }
    memset(out, 0, outLen);
    if (strlen(stamp) != 14) {
        TraceLogMessage(TRACE_ERROR,
                        "ERROR: %s [%d]: time string is in unexpected format. Should be YYYYMMDDHHMMSS. [%s]\n",
                        kModule, __LINE__, stamp);
        return 0;
    }
    snprintf(out, outLen, "%.2s/%.2s/%.4s %.2s:%.2s:%.2s", stamp + 4, stamp + 6, stamp, stamp + 8, stamp + 10,
             stamp + 12);
    return 1;
}
