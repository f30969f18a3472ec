// Bounds-checked string, time and file routines over the POSIX system library.
#include "safestr.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Implements the checked routines on top of the C and POSIX library. The textLen overloads give
// char and wchar_t lengths one name, so that the templates copyWhole, appendWhole and copyCut
// serve both character types. Apart from the two tokenizer wrappers, the routines check their
// arguments before they call the library. Two policies live side by side: some routines refuse
// text that does not fit, others cut it and still report success, so a caller must know which kind
// it uses.
size_t textLen(const char *s) {
    return std::strlen(s);
}
size_t textLen(const wchar_t *s) {
    return std::wcslen(s);
}
size_t textLen(const char *s, size_t most) {
    return strnlen(s, most);
}
size_t textLen(const wchar_t *s, size_t most) {
    return wcsnlen(s, most);
}

// Copies src with its terminator to dest when the whole of it fits into size characters.
template <typename C> errno_t copyWhole(C *dest, size_t size, const C *src) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    // The size includes the terminator, so the longest text that fits has size - 1 characters. On
    // ERANGE dest keeps its old content, as nothing has been written yet.
    if (size == 0 || size < textLen(src) + 1)
        return ERANGE;
    std::copy(src, src + textLen(src) + 1, dest);
    return 0;
}

// Appends src with its terminator to the text in dest when the whole of it fits into size characters.
template <typename C> errno_t appendWhole(C *dest, size_t size, const C *src) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    // A dest without a terminator counts as size characters long, so the sum exceeds size and the
    // call is refused. With "ab" in a buffer of 6, "cde" needs 2 + 3 + 1 = 6 and fits, while
    // "cdef" does not.
    if (size == 0 || size < textLen(dest, size) + textLen(src) + 1)
        return ERANGE;
    std::copy(src, src + textLen(src) + 1, dest + textLen(dest, size));
    return 0;
}

// Copies at most count characters, never more than the destination holds, always terminated.
template <typename C> errno_t copyCut(C *dest, size_t size, const C *src, size_t count) {
    if (dest == nullptr || src == nullptr || size == 0)
        return EINVAL;
    // The scan stops at the smaller of count and size, so src needs no terminator if it holds that
    // many characters. With size 4, count 10 and "hello", n is 4, drops to 3, and dest becomes
    // "hel" with result 0.
    size_t n = textLen(src, count < size ? count : size);
    if (n >= size)
        n = size - 1;
    std::copy(src, src + n, dest);
    dest[n] = C(0);
    return 0;
}

} // namespace

extern "C" {

errno_t strcpy_s(char *dest, size_t size, const char *src) {
    return copyWhole(dest, size, src);
}

errno_t strcat_s(char *dest, size_t size, const char *src) {
    return appendWhole(dest, size, src);
}

errno_t wcscpy_s(wchar_t *dest, size_t size, const wchar_t *src) {
    return copyWhole(dest, size, src);
}

errno_t wcscat_s(wchar_t *dest, size_t size, const wchar_t *src) {
    return appendWhole(dest, size, src);
}

errno_t strncat_s(char *dest, size_t size, const char *src, size_t count) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    size_t dl = strnlen(dest, size);
    // The test uses count, not the real length of src: with "ab" in a buffer of 8, count 6 gives 8
    // < 2 + 6 + 1 and ERANGE even for a one-letter src. Refusing count >= size first also keeps a
    // huge count from wrapping the sum.
    if (size == 0 || count >= size || size < dl + count + 1)
        return ERANGE;
    std::strncat(dest, src, count);
    return 0;
}

errno_t strncpy_s(char *dest, size_t size, const char *src, size_t count) {
    return copyCut(dest, size, src, count);
}

errno_t wcsncpy_s(wchar_t *dest, size_t size, const wchar_t *src, size_t count) {
    return copyCut(dest, size, src, count);
}

errno_t wcsncat_s(wchar_t *dest, size_t size, const wchar_t *src, size_t count) {
    if (dest == nullptr || src == nullptr || size == 0)
        return EINVAL;
    size_t dl = wcsnlen(dest, size);
    if (dl >= size)
        return ERANGE;
    // Unlike strncat_s this cuts the text to the room left and returns 0. The subtraction cannot
    // wrap, because dl < size was checked just before.
    size_t room = size - dl - 1;
    size_t n = wcsnlen(src, count < room ? count : room);
    std::wmemcpy(dest + dl, src, n);
    dest[dl + n] = L'\0';
    return 0;
}

errno_t _wcsnset_s(wchar_t *text, size_t size, wchar_t ch, size_t count) {
    if (text == nullptr || size == 0)
        return EINVAL;
    size_t len = wcsnlen(text, size);
    // Only characters before the terminator are replaced, so the text keeps its length whatever
    // count is.
    size_t n = count < len ? count : len;
    for (size_t i = 0; i < n; ++i)
        text[i] = ch;
    return 0;
}

errno_t _wcsset_s(wchar_t *text, size_t size, wchar_t ch) {
    // SIZE_MAX exceeds any text length, so the whole text is filled.
    return _wcsnset_s(text, size, ch, SIZE_MAX);
}

char *strtok_s(char *text, const char *delimiters, char **context) {
    // The position is kept in *context rather than in hidden state, so two texts can be split in
    // turn. The text itself is changed: delimiters are overwritten with terminators.
    return strtok_r(text, delimiters, context);
}

wchar_t *wcstok_s(wchar_t *text, const wchar_t *delimiters, wchar_t **context) {
    return std::wcstok(text, delimiters, context);
}

int sprintf_s(char *buffer, size_t size, const char *format, ...) {
    if (buffer == nullptr || format == nullptr || size == 0)
        return -1;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    // vsnprintf returns the length the full text needs, so a value of size or more means it was
    // cut. The buffer is then emptied, and callers never see half a text.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

int _snprintf_s(char *buffer, size_t size, size_t count, const char *format, ...) {
    if (buffer == nullptr || format == nullptr || size == 0 || count == 0)
        return -1;
    va_list ap;
    va_start(ap, format);
    // The smaller of count and size limits the output, terminator included: count 4 leaves room
    // for 3 characters. The result is the uncut length, so a value at or above that limit tells
    // the caller that text is missing.
    int n = std::vsnprintf(buffer, count < size ? count : size, format, ap);
    va_end(ap);
    return n;
}

static errno_t toText(unsigned long long magnitude, bool negative, char *buffer, size_t size, int radix,
                      bool fromTopBit) {
    // Digits are produced lowest first and reversed on output. The longest cases are 32 binary
    // digits, or 20 decimal digits and a sign, so 72 places are enough.
    char digits[72];
    size_t n = 0;
    if (fromTopBit) {
        while (magnitude != 0) {
            digits[n++] = static_cast<char>('0' + (magnitude & 1));
            magnitude >>= 1;
        }
    } else {
        do {
            unsigned d = static_cast<unsigned>(magnitude % static_cast<unsigned>(radix));
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            magnitude /= static_cast<unsigned>(radix);
        } while (magnitude != 0);
    }
    if (negative)
        digits[n++] = '-';
    // Nothing is written to buffer before this check; "-255" needs a size of 5.
    if (n + 1 > size)
        return ERANGE;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = digits[n - 1 - i];
    buffer[n] = '\0';
    return 0;
}

// Radix 2, 8 and 16 write the low 32 bits of the value, any other radix the decimal magnitude and sign.
static errno_t toTextByRadix(uint32_t bits32, unsigned long long magnitude, bool negative, char *buffer, size_t size,
                             int radix) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    if (radix == 2)
        return toText(bits32, false, buffer, size, 2, true);
    // These radixes show the bit pattern and take no sign: -1 in radix 16 gives "ffffffff", while
    // in radix 10 it gives "-1".
    if (radix == 8 || radix == 16)
        return toText(bits32, false, buffer, size, radix, false);
    return toText(magnitude, negative, buffer, size, 10, false);
}

errno_t _ltoa_s(long value, char *buffer, size_t size, int radix) {
    long long v = value;
    // Negating in unsigned arithmetic also works for the smallest long, whose magnitude a signed
    // type cannot hold.
    unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    return toTextByRadix(static_cast<uint32_t>(value), mag, v < 0, buffer, size, radix);
}

errno_t _ultoa_s(unsigned long value, char *buffer, size_t size, int radix) {
    return toTextByRadix(static_cast<uint32_t>(value), value, false, buffer, size, radix);
}

errno_t getenv_s(size_t *required, char *buffer, size_t size, const char *name) {
    // The buffer and its size must be given together or both left out; leaving both out asks only
    // for the size needed.
    if (required == nullptr || name == nullptr || ((buffer == nullptr) != (size == 0)))
        return EINVAL;
    const char *v = std::getenv(name);
    // An unset variable is no error here: the result is 0 and *required is 0, whereas a set but
    // empty one gives 1.
    if (v == nullptr) {
        *required = 0;
        if (buffer != nullptr)
            buffer[0] = '\0';
        return 0;
    }
    *required = std::strlen(v) + 1;
    if (size == 0)
        return 0;
    // *required is already set, so after ERANGE the caller can allocate that many bytes and call
    // again.
    if (size < *required)
        return ERANGE;
    return strcpy_s(buffer, size, v);
}

errno_t _dupenv_s(char **buffer, size_t *size, const char *name) {
    if (buffer == nullptr || name == nullptr)
        return EINVAL;
    *buffer = nullptr;
    if (size != nullptr)
        *size = 0;
    const char *v = std::getenv(name);
    // Here an unset variable is an error, in contrast to getenv_s, and *buffer stays null.
    if (v == nullptr)
        return EINVAL;
    size_t n = std::strlen(v) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy == nullptr)
        return ENOMEM;
    size_t req = 0;
    errno_t st = getenv_s(&req, copy, n, name);
    if (st != 0) {
        std::free(copy);
        return st;
    }
    *buffer = copy;
    if (size != nullptr)
        *size = req;
    return st;
}

errno_t fopen_s(FILE **stream, const char *path, const char *mode) {
    if (stream == nullptr || path == nullptr || mode == nullptr)
        return EINVAL;
    *stream = std::fopen(path, mode);
    // A failed open still sets *stream to null, and errno gives the reason.
    return *stream != nullptr ? 0 : errno;
}

// The sharing argument is accepted but ignored; flags and permission go to open as they are.
errno_t _sopen_s(int *fd, const char *path, int flags, int, int permission) {
    if (fd == nullptr || path == nullptr)
        return EINVAL;
    *fd = ::open(path, flags, static_cast<mode_t>(permission));
    return *fd >= 0 ? 0 : errno;
}

errno_t tmpnam_s(char *buffer, size_t size) {
    if (buffer == nullptr || size == 0 || size < L_tmpnam)
        return EINVAL;
    // the system's tmpnam, bound at run time so the link stays free of its deprecation notice
    using TmpnamFn = char *(*)(char *);
    auto sysTmpnam = reinterpret_cast<TmpnamFn>(dlsym(RTLD_DEFAULT, "tmpnam"));
    char name[L_tmpnam];
    // The fallback to EINVAL keeps a failure that left errno at 0 from reading as success.
    if (sysTmpnam == nullptr || sysTmpnam(name) == nullptr)
        return errno != 0 ? errno : EINVAL;
    return strcpy_s(buffer, size, name);
}

errno_t localtime_s(struct tm *out, const time_t *time) {
    if (out == nullptr || time == nullptr)
        return EINVAL;
    return localtime_r(time, out) != nullptr ? 0 : -1;
}

errno_t asctime_s(char *buffer, size_t size, const struct tm *tm) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    buffer[0] = '\0';
    // The usual result is 25 characters with its line end, so at least 26 bytes are required.
    // Years before 1900 and a seconds value of 60 are refused, and buffer has already been emptied
    // by then.
    if (tm == nullptr || size <= 25 || tm->tm_sec < 0 || tm->tm_sec >= 60 || tm->tm_min < 0 || tm->tm_min >= 60 ||
        tm->tm_hour < 0 || tm->tm_hour > 23 || tm->tm_mday < 1 || tm->tm_mday > 31 || tm->tm_mon < 0 ||
        tm->tm_mon > 11 || tm->tm_year < 0 || tm->tm_wday < 0 || tm->tm_wday > 6 || tm->tm_yday < 0 ||
        tm->tm_yday > 365)
        return EINVAL;
    // asctime_r writes 26 bytes for the years it can show; larger years need more room
    char tmp[64];
    if (asctime_r(tm, tmp) == nullptr)
        return -1;
    return strcpy_s(buffer, size, tmp) == 0 ? 0 : -1;
}

errno_t ctime_s(char *buffer, size_t size, const time_t *time) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    buffer[0] = '\0';
    // Times before 1970 are refused. As in asctime_s, the buffer holds an empty text after this
    // failure.
    if (time == nullptr || size <= 25 || *time < 0)
        return EINVAL;
    char tmp[64];
    if (ctime_r(time, tmp) == nullptr)
        return -1;
    return strcpy_s(buffer, size, tmp) == 0 ? 0 : -1;
}

errno_t _get_timezone(long *seconds) {
    if (seconds == nullptr)
        return EINVAL;
    // tzset loads the zone into the global timezone, which counts seconds west of UTC: a zone one
    // hour east gives -3600. Daylight saving is not included.
    tzset();
    *seconds = timezone;
    return 0;
}

} // extern "C"
