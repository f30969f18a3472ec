/*
 * Reading a number out of a setter's text the way the controller tools
 * always have ("%d" / "%u": leading blanks skipped, the leading number
 * counts, what follows it is ignored), without the undefined behaviour of
 * sscanf on overflow: a number wider than its field is reported, never cut.
 */
#ifndef SYSCORE_NUMTEXT_H
#define SYSCORE_NUMTEXT_H

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

enum SyscoreScanResult {
    SYSCORE_SCAN_EMPTY,      /* nothing to convert: empty or blanks only */
    SYSCORE_SCAN_NOT_NUMBER, /* the text does not begin with a number */
    SYSCORE_SCAN_OK,
    SYSCORE_SCAN_TOO_WIDE, /* a number that does not fit the field */
};

inline const char *SyscoreSkipBlanks(const char *text) {
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return text;
}

/* "%d" into a signed 32-bit word. */
inline SyscoreScanResult SyscoreScanInt32(const char *text, int32_t *out) {
    const char *p = SyscoreSkipBlanks(text);
    if (*p == '\0') {
        return SYSCORE_SCAN_EMPTY;
    }
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(p, &end, 10);
    if (end == p) {
        return SYSCORE_SCAN_NOT_NUMBER;
    }
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        return SYSCORE_SCAN_TOO_WIDE;
    }
    *out = static_cast<int32_t>(value);
    return SYSCORE_SCAN_OK;
}

/* "%u" into an unsigned number of at most max; a sign that makes the number
 * negative is too wide for it. */
inline SyscoreScanResult SyscoreScanUnsigned(const char *text, uint32_t max, uint32_t *out) {
    const char *p = SyscoreSkipBlanks(text);
    if (*p == '\0') {
        return SYSCORE_SCAN_EMPTY;
    }
    const char *digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) {
        return SYSCORE_SCAN_NOT_NUMBER;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(digits, &end, 10);
    if (*p == '-' && value != 0) {
        return SYSCORE_SCAN_TOO_WIDE;
    }
    if (errno == ERANGE || value > max) {
        return SYSCORE_SCAN_TOO_WIDE;
    }
    *out = static_cast<uint32_t>(value);
    return SYSCORE_SCAN_OK;
}

#endif /* SYSCORE_NUMTEXT_H */
